// CODListDragListBox: the column chooser of a CODListCtrl, an owner-drawn drag list listing the
// list's hidden columns; a column dragged onto the list's header is shown where it is dropped.
#pragma once

#include "afx_ctrl.h"
#include "win_commctrl.h"

class CODListCtrl;
class CODHeaderDragWnd;

class CODListDragListBox : public CDragListBox {
  DECLARE_DYNAMIC(CODListDragListBox)

 public:
  CODListDragListBox();
  ~CODListDragListBox() override;

  /// The list served (0 for null); the box is emptied.
  BOOL SetListCtrl(CODListCtrl* list);
  CODListCtrl* GetListCtrl() const { return m_pList; }
  /// Items are 2 pixels taller than the list box would make them.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  /// Lists, in column order, the title of every defined column that is hidden and accepted.
  BOOL FillColumns();
  /// Whether a column is listed (all are).
  virtual BOOL AcceptColumn(int column);
  /// Whether a column may not be dragged (none is refused).
  virtual BOOL RefuseDrag(int column);

  BOOL BeginDrag(CPoint pt) override;
  UINT Dragging(CPoint pt) override;
  void CancelDrag(CPoint pt) override;
  void Dropped(int nSrcIndex, CPoint pt) override;
  void DrawItem(LPDRAWITEMSTRUCT draw) override;

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CODListCtrl;  // forgets it when it goes
  void DrawFace(CDC* dc, RECT rect, bool selected);
  void GrowItems();
  bool m_bItemsGrown = false;
  CODListCtrl* m_pList = nullptr;
  int m_nDragColumn = -1;
  CODHeaderDragWnd* m_pDragWnd = nullptr;
  HDITEMA m_dragItem{};
  char m_szTitle[80] = {};
  RECT m_rcItem{};    // the client rectangle, one item high
  RECT m_rcBox{};     // screen
  RECT m_rcHeader{};  // screen
  int m_nDropPos = -1;
};
