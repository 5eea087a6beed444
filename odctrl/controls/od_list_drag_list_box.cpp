// CODListDragListBox: the column chooser: filling it with the hidden columns, dragging one with a
// picture of its header item over the list's header, showing it at the hot divider, and drawing
// each entry as a header button.
#include "od_list_drag_list_box.h"

#include <cstring>

#include "afx_gdi.h"
#include "od_header_ctrl.h"
#include "od_list_ctrl.h"

// Fills the chooser from the hidden columns of its list and carries one of them to the header.
// Each entry holds its column number as item data, which drawing and dragging read back. A drag
// runs BeginDrag, Dragging, then Dropped or CancelDrag, sharing the dragged column, the last drop
// position and the screen rectangles taken at the start.
IMPLEMENT_DYNAMIC(CODListDragListBox, CDragListBox)

CODListDragListBox::CODListDragListBox() = default;

CODListDragListBox::~CODListDragListBox() {
  if (m_pDragWnd && m_pDragWnd->GetSafeHwnd()) m_pDragWnd->DestroyWindow();
  // Another box may have taken over this list through SetListCtrl, so the list's pointer is
  // cleared only while it still names this box.
  if (m_pList && m_pList->m_pChooser == this) m_pList->m_pChooser = nullptr;
}

BOOL CODListDragListBox::SetListCtrl(CODListCtrl* list) {
  if (!list) return FALSE;
  if (m_pList && m_pList->m_pChooser == this) m_pList->m_pChooser = nullptr;
  m_pList = list;
  list->m_pChooser = this;
  if (m_hWnd) ResetContent();
  return TRUE;
}

BOOL CODListDragListBox::AcceptColumn(int) { return TRUE; }

BOOL CODListDragListBox::RefuseDrag(int) { return FALSE; }

BOOL CODListDragListBox::FillColumns() {
  if (!m_hWnd || !m_pList) return FALSE;
  ResetContent();
  for (int column = 0; column < m_pList->GetColumnCount(); ++column) {
    ODLCCOLUMN d;
    if (m_pList->IsColumnShown(column) || !AcceptColumn(column) || !m_pList->GetColumn(column, &d)) continue;
    const int index = AddString(d.title ? d.title : "");
    // Entry and column numbers differ: with columns 1 and 3 of four hidden, an unsorted box gets
    // entries 0 and 1 with item data 1 and 3.
    if (index >= 0) SetItemData(index, static_cast<DWORD_PTR>(column));
  }
  return TRUE;
}

BOOL CODListDragListBox::BeginDrag(CPoint pt) {
  if (!m_pList || GetCount() == 0) return FALSE;
  const int index = ItemFromPt(pt, TRUE);
  if (index < 0) return FALSE;
  const int column = static_cast<int>(GetItemData(index));
  if (RefuseDrag(column)) return FALSE;
  ODLCCOLUMN d;
  m_pList->GetColumn(column, &d);
  // At most 79 characters are copied, so the zero that ends the 80-byte buffer stays in place; the
  // buffer is a member because m_dragItem points at it.
  std::strncpy(m_szTitle, d.title ? d.title : "", sizeof m_szTitle - 1);
  GetClientRect(&m_rcItem);
  m_rcItem.bottom = m_rcItem.top + GetItemHeight(0);
  m_dragItem = HDITEMA{};
  m_dragItem.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  m_dragItem.cxy = m_rcItem.right - m_rcItem.left;
  m_dragItem.pszText = m_szTitle;
  m_dragItem.cchTextMax = sizeof m_szTitle;
  m_dragItem.fmt = HDF_STRING;
  CODHeaderCtrl* header = m_pList->GetHeaderCtrl();
  RECT screen = m_rcItem;
  ClientToScreen(&screen);
  m_pDragWnd = new CODHeaderDragWnd;  // deletes itself with its window
  // The drag goes on without a picture when this fails, as Dragging and CancelDrag test the
  // pointer.
  if (!m_pDragWnd->Create(screen, header, -2, m_dragItem)) {
    delete m_pDragWnd;
    m_pDragWnd = nullptr;
  }
  // Both rectangles are compared with the drag's screen points and are not refreshed until the
  // next BeginDrag.
  GetWindowRect(&m_rcBox);
  header->GetWindowRect(&m_rcHeader);
  m_nDragColumn = column;
  // No divider has been hit yet; a drop with -1 shows the column only when the list shows none.
  m_nDropPos = -1;
  return TRUE;
}

UINT CODListDragListBox::Dragging(CPoint pt) {
  if (m_pDragWnd) m_pDragWnd->CentreOn(pt);
  // Over the box itself the header is not asked, so m_nDropPos keeps its earlier value.
  if (::PtInRect(&m_rcBox, pt)) return DL_MOVECURSOR;
  CODHeaderCtrl* header = m_pList->GetHeaderCtrl();
  POINT client = pt;
  header->ScreenToClient(&client);
  // With TRUE the header reads the point as client coordinates and answers the index of the
  // divider it marks, which becomes the drop position.
  m_nDropPos = static_cast<int>(header->SendMessage(HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(client.x, client.y)));
  return ::PtInRect(&m_rcHeader, pt) ? DL_MOVECURSOR : DL_STOPCURSOR;
}

void CODListDragListBox::CancelDrag(CPoint) {
  // FALSE with -1 takes the divider mark off again.
  if (m_pList) m_pList->GetHeaderCtrl()->SendMessage(HDM_SETHOTDIVIDER, FALSE, -1);
  if (m_pDragWnd && m_pDragWnd->GetSafeHwnd()) m_pDragWnd->DestroyWindow();
  m_pDragWnd = nullptr;
  m_nDragColumn = -1;
}

void CODListDragListBox::Dropped(int, CPoint pt) {
  // Copied first, because CancelDrag resets the dragged column.
  const int column = m_nDragColumn, position = m_nDropPos;
  CancelDrag(pt);
  if (!m_pList || column < 0) return;
  // Only a drop over the header shows the column (or any drop when no column is shown at all).
  if (m_pList->GetShownColumnCount() == 0) m_pList->ShowColumn(column, 0);
  else if (position >= 0 && ::PtInRect(&m_rcHeader, pt)) m_pList->ShowColumn(column, position);
  // Refilled so that a column now shown leaves the chooser.
  FillColumns();
}

BOOL CODListDragListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CDragListBox::Create(style, rect, parent, id)) return FALSE;
  // The stand-in's creation does not pass through PreSubclassWindow: the taller items come here.
  GrowItems();
  return TRUE;
}

void CODListDragListBox::PreSubclassWindow() {
  CDragListBox::PreSubclassWindow();
  GrowItems();
}

// Create and PreSubclassWindow may both come here for one window; the flag lets the 2 pixels be
// added once, so 16 becomes 18 and not 20.
void CODListDragListBox::GrowItems() {
  if (m_bItemsGrown) return;
  m_bItemsGrown = true;
  SetItemHeight(0, static_cast<UINT>(GetItemHeight(0) + 2));
}

LRESULT CODListDragListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A disabled box gets a face-coloured background; answering 1 tells Windows that the erasing is
  // done, and the base class is not asked.
  if (message == WM_ERASEBKGND && !IsWindowEnabled()) {
    RECT client{};
    GetClientRect(&client);
    ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_3DFACE));
    return 1;
  }
  return CDragListBox::WindowProc(message, wParam, lParam);
}

// With a static edge the entry gets a one-pixel edge in the list's colours, or the system's when
// there is no list; otherwise it is a system push button whose selected fill stays 2 pixels inside
// the frame. The rectangle is a copy, so shrinking it does not affect DrawItem.
void CODListDragListBox::DrawFace(CDC* dc, RECT rect, bool selected) {
  if (GetExStyle() & WS_EX_STATICEDGE) {
    const COLORREF light = m_pList ? m_pList->m_colors[8] : ::GetSysColor(COLOR_3DLIGHT);
    const COLORREF shadow = m_pList ? m_pList->m_colors[9] : ::GetSysColor(COLOR_3DSHADOW);
    const COLORREF face = m_pList ? m_pList->m_colors[7] : ::GetSysColor(COLOR_3DFACE);
    dc->Draw3dRect(&rect, light, shadow);
    ::InflateRect(&rect, -1, -1);
    dc->FillSolidRect(&rect, selected ? ::GetSysColor(COLOR_3DSHADOW) : face);
    return;
  }
  ::DrawFrameControl(dc->m_hDC, &rect, DFC_BUTTON, DFCS_BUTTONPUSH);
  if (selected) {
    ::InflateRect(&rect, -2, -2);
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_3DSHADOW));
  }
}

void CODListDragListBox::DrawItem(LPDRAWITEMSTRUCT draw) {
  CDC* dc = CDC::FromHandle(draw->hDC);
  RECT rect = draw->rcItem;
  // An empty list box can ask for item -1, which arrives unsigned and turns negative in the cast;
  // only the background is drawn then.
  if (static_cast<int>(draw->itemID) < 0 || GetCount() == 0) {
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_WINDOW));
    return;
  }
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  DrawFace(dc, rect, selected);
  CString title;
  GetText(static_cast<int>(draw->itemID), title);
  ::InflateRect(&rect, -2, -2);
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;
  const int mode = dc->SetBkMode(TRANSPARENT);
  if (selected) {
    // DrawFace filled a selected entry with the shadow colour, so its text takes the lighter face
    // colour.
    dc->SetTextColor(::GetSysColor(COLOR_3DFACE));
  } else if (!RefuseDrag(static_cast<int>(draw->itemData))) {
    dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  } else {
    // Embossed: a light copy one pixel down and right under the shadow.
    RECT raised = rect;
    ::OffsetRect(&raised, 1, 1);
    dc->SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
    dc->DrawText(title, -1, &raised, format);
    dc->SetTextColor(::GetSysColor(COLOR_3DSHADOW));
  }
  dc->DrawText(title, -1, &rect, format);
  dc->SetBkMode(mode);
}
