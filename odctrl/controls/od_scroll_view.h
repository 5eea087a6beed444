// CODScrollView: a document view that fills its client area with a scroll container holding a
// scroll control, so that the view scrolls with the library's own bars.
#pragma once

#include "afx_frame.h"
#include "od_sb_container.h"
#include "od_scroll_ctrl.h"

class CODScrollView : public CView {
  DECLARE_DYNCREATE(CODScrollView)

 public:
  CODScrollView();
  ~CODScrollView() override;

  CSBContainerWnd& GetContainer() { return m_container; }
  CODScrollCtrl& GetScrollCtrl() { return m_ctrl; }

  // The view's scroll calls, answered by its scroll control.
  void SetScrollSizes(int mapMode, SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
  CPoint GetScrollPosition() const { return m_ctrl.GetScrollPosition(); }
  void ScrollToPosition(POINT pt) { m_ctrl.ScrollToPosition(pt); }
  CSize GetTotalSize() const { return m_ctrl.GetTotalSize(); }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnSetFocus(CWnd* old);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  CSBContainerWnd m_container;
  CODScrollCtrl m_ctrl;
  DWORD m_dwCtrlStyle = 0;
  BOOL m_bCreated = FALSE;
};
