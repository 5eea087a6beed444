// CODListView: a document view that fills its client area with a scroll-bar container holding a
// CODListCtrl, so that the list scrolls with the library's own bars.
#pragma once

#include "afx_frame.h"
#include "od_list_ctrl.h"
#include "od_sb_container.h"

class CODListView : public CView {
  DECLARE_DYNCREATE(CODListView)

 public:
  CODListView();
  ~CODListView() override;

  /// The list the view shows.
  virtual CODListCtrl& GetListCtrl() { return m_list; }
  CSBContainerWnd& GetContainer() { return m_container; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnSetFocus(CWnd* old);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  BOOL m_bCreated = FALSE;
  CSBContainerWnd m_container;
  CODListCtrl m_list;
  DWORD m_dwListStyle = 0;  // the list's own style bits, from the view's creation style
};
