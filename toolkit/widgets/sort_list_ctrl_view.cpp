// The sortable list's looks and input: owner-drawn rows, the strip right of the columns, clicks,
// keys and type-ahead.
#include <algorithm>
#include <string>

#include "sort_list_ctrl.h"
#include "text_font.h"

namespace {

// Longest cell text in bytes; DrawItem cuts anything beyond it before fitting the text to the
// column.
constexpr int kMaxCellText = 259;

// Changes only a to z, so digits and characters outside ASCII are compared as they are.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Virtual key codes of the main digits and letters equal their ASCII capitals. The numeric keypad
// has codes of its own, above 'Z', and is not included.
bool IsTypeAheadKey(UINT key) { return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'); }

// The colour hooks expect owner-draw bits. List-view bits cannot be passed as they are:
// LVIS_FOCUSED has the same value as ODS_SELECTED, so a focused row would look selected.
UINT DrawState(UINT listState) { return (listState & LVIS_SELECTED) ? ODS_SELECTED : 0; }

void Line(CDC* dc, COLORREF colour, int x0, int y0, int x1, int y1) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  // The pen must leave the DC before its destructor deletes it.
  dc->SelectObject(old);
}

}  // namespace

// ---- Looks ----

COLORREF CSortListCtrl::GetTextColor(DWORD_PTR, UINT state) {
  return GetSysColor((state & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

COLORREF CSortListCtrl::GetBackColor(DWORD_PTR, UINT state) {
  return GetSysColor((state & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW);
}

void CSortListCtrl::DrawImage(CDC* dc, int index, int x, int y) {
  if (!m_images) return;
  m_images->SetBkColor(RGB(0xFF, 0xFF, 0xFF));
  m_images->Draw(dc, index, CPoint(x, y), ILD_TRANSPARENT);
}

CString CSortListCtrl::CellText(int row, DWORD_PTR value, int column) {
  CString text;
  // The control's texts are found by row, the hook's by item value. DrawItem and TypeAhead both
  // come here, so typing matches what is shown.
  if (m_textsInControl) text = GetItemText(row, column);
  else GetCellText(value, column, text);
  return text;
}

// Paints from back to front: background, grid line and focus rectangle, then the image and the
// texts with a transparent background so that the colour below stays visible.
void CSortListCtrl::DrawItem(LPDRAWITEMSTRUCT draw) {
  CDC* dc = CDC::FromHandle(draw->hDC);
  const int row = static_cast<int>(draw->itemID);
  const DWORD_PTR value = draw->itemData;
  const UINT state = draw->itemState;
  const CRect rect(draw->rcItem);
  dc->FillSolidRect(&rect, GetBackColor(value, state));
  // A list scrolled sideways has a negative rect.left, so the line starts at 0 instead.
  if (m_horizontalLines) Line(dc, m_gridColour, std::max(0, static_cast<int>(rect.left)), rect.bottom - 1, rect.right, rect.bottom - 1);
  if ((state & ODS_FOCUS) && GetFocus() == this) dc->DrawFocusRect(&rect);

  int imageWidth = 0;
  const int image = GetImageIndex(value);
  if (image >= 0 && m_images) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(*m_images, &cx, &cy);
    imageWidth = GetImageWidth(value);
    // A hook width of 0 falls back to the icon's own. An image wider than column 0 is not drawn,
    // and its room goes back to the text.
    if (imageWidth <= 0) imageWidth = cx;
    if (imageWidth <= GetColumnWidth(0)) DrawImage(dc, image, rect.left, rect.top + (rect.Height() - cy) / 2);
    else imageWidth = 0;
  }
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetTextColor(value, state));
  int left = rect.left;
  for (int c = 0; c < m_columnCount; ++c) {
    const int width = GetColumnWidth(c);
    // Only column 0 gives up room for the image. With left 0, width 100 and a 16 wide image, the
    // cell runs from 16 to 100; its text is fitted to 84 - 4 = 80 and starts at 18, leaving 2 on
    // each side.
    CRect cell(left + (c == 0 ? imageWidth : 0), rect.top, left + width, rect.bottom);
    std::string text = static_cast<LPCSTR>(CellText(row, value, c));
    if (text.size() > kMaxCellText) text.resize(kMaxCellText);
    const char* shown = FitTextToWidth(dc, text.c_str(), cell.Width() - 4, 0);
    cell.left += 2;
    dc->DrawText(shown, -1, &cell, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    left += width;
    // left already points to the next column, so the line takes the last pixel of this one.
    if (m_verticalLines) Line(dc, m_gridColour, left - 1, rect.top, left - 1, rect.bottom);
  }
}

void CSortListCtrl::OnPaint() {
  // Default paints the rows and validates the update region, so the strips are added afterwards
  // through a client DC.
  Default();
  // The list paints rows only as wide as its columns; the row background reaches the edge.
  const int count = GetItemCount();
  const int top = GetTopIndex();
  // One more than a full page, to include a row only partly visible at the bottom.
  const int last = std::min(count, top + GetCountPerPage() + 1);
  CRect first;
  // Nothing to add in an empty list or when the columns already reach the edge. All rows share the
  // columns' width, so the first one decides: columns ending at 300 in a client area of 400 leave
  // a strip from 300 to 400.
  if (top >= count || !GetItemRect(top, &first, LVIR_BOUNDS) || first.right >= m_clientWidth) return;
  CClientDC dc(this);
  for (int row = top; row < last; ++row) {
    CRect strip;
    GetItemRect(row, &strip, LVIR_BOUNDS);
    strip.left = strip.right;
    strip.right = m_clientWidth;
    dc.FillSolidRect(&strip, GetBackColor(GetItemData(row), DrawState(GetItemState(row, LVIS_SELECTED))));
    if (m_horizontalLines) Line(&dc, m_gridColour, strip.left, strip.bottom - 1, strip.right, strip.bottom - 1);
  }
}

// ---- Mouse ----

int CSortListCtrl::RowUnderCursor() const {
  // Where the cursor was when the click happened, not where it is now.
  const DWORD pos = GetMessagePos();
  // The casts keep the sign, as screen coordinates are negative on a monitor left of or above the
  // primary one: 65526 becomes -10.
  CPoint at(static_cast<SHORT>(LOWORD(pos)), static_cast<SHORT>(HIWORD(pos)));
  ScreenToClient(&at);
  return HitTest(at);
}

int CSortListCtrl::SelectRowUnderCursor() {
  const int row = RowUnderCursor();
  if (row < 0) return -1;
  // GetNextItem searches after the given row, so clearing row i does not disturb the walk. The
  // clicked row is left alone and not deselected in between.
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
    if (i != row) SetItemState(i, 0, LVIS_SELECTED);
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return row;
}

void CSortListCtrl::OnClick(NMHDR*, LRESULT* result) {
  const int row = SelectRowUnderCursor();
  // A row whose value is 0 looks the same to the hook as a click beside the rows.
  OnItemClick(row >= 0 ? GetItemData(row) : 0);
  *result = 0;
}

void CSortListCtrl::OnDblClick(NMHDR*, LRESULT* result) {
  const int row = SelectRowUnderCursor();
  // Rows with value 0 are not activated by a double click.
  if (row >= 0 && GetItemData(row) != 0) OnItemActivate(GetItemData(row));
  *result = 0;
}

void CSortListCtrl::OnRClick(NMHDR*, LRESULT* result) {
  // The selection is not changed here; the hook gets the row under the cursor even if another is
  // selected.
  const int row = RowUnderCursor();
  if (row >= 0) OnItemRClick(GetItemData(row));
  else OnEmptyRClick();
  *result = 0;
}

void CSortListCtrl::OnHeadingClick(NMHDR* note, LRESULT* result) {
  OnColumnClick(reinterpret_cast<NMLISTVIEW*>(note)->iSubItem);
  *result = 0;
}

// ---- Keys ----

UINT CSortListCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

void CSortListCtrl::OnKeyDown(UINT key, UINT, UINT) {
  // Default runs first, so HandleKey sees the selection as the control has left it after the key.
  Default();
  HandleKey(key);
}

BOOL CSortListCtrl::PreTranslateMessage(MSG* msg) {
  // Letters and digits go to the type-ahead before anything translates them.
  if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd && IsTypeAheadKey(static_cast<UINT>(msg->wParam))) {
    TypeAhead(static_cast<UINT>(msg->wParam));
    // The message ends here: OnKeyDown does not see it, and no WM_CHAR follows to start the
    // control's own search.
    return TRUE;
  }
  return CListCtrl::PreTranslateMessage(msg);
}

// Enter and Delete count as used even when no row is current; Insert still calls its hook then,
// with value 0.
BOOL CSortListCtrl::HandleKey(UINT key) {
  if (IsTypeAheadKey(key)) {
    TypeAhead(key);
    return TRUE;
  }
  const int row = GetCurrentRow();
  switch (key) {
    case VK_RETURN:
      if (row >= 0) OnItemActivate(GetItemData(row));
      return TRUE;
    case VK_INSERT: OnItemInsert(row >= 0 ? GetItemData(row) : 0); return TRUE;
    case VK_DELETE:
      if (row >= 0) OnItemDelete(GetItemData(row));
      return TRUE;
    default: return FALSE;
  }
}

void CSortListCtrl::TypeAhead(UINT key) {
  const int count = GetItemCount();
  const int current = GetCurrentRow();
  const char wanted = Upper(static_cast<char>(key));
  // Starts after the current row and wraps round: with 5 rows and current row 3 it tries 4, 0, 1,
  // 2 and 3, so repeating a key steps through the matches. Without a current row, -1 makes row 0
  // the first. An empty list never enters the loop, so there is no division by zero.
  for (int step = 1; step <= count; ++step) {
    const int row = (current + step) % count;
    CString text = CellText(row, GetItemData(row), 0);
    if (text.IsEmpty() || Upper(text[0]) != wanted) continue;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) SetItemState(i, 0, LVIS_SELECTED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Moves the anchor too, so that a later Shift selection starts from the found row.
    SetSelectionMark(row);
    EnsureVisible(row, FALSE);
    return;
  }
}
