// The list view's geometry, painting (plain rows or owner-drawn ones), mouse and keys.
#include <algorithm>

#include "listview_internal.h"

namespace tarvo::user {
namespace {

// Both CLR_NONE and CLR_DEFAULT stand for "not set", so the caller names the system colour to use
// instead.
COLORREF ListColour(COLORREF colour, int system) { return (colour == CLR_NONE || colour == CLR_DEFAULT) ? GetSysColor(system) : colour; }

// The text keeps 2 pixels clear on each side, so a cell from 0 to 80 draws between 2 and 78.
// DT_NOPREFIX makes an ampersand print as itself instead of underlining the next letter.
void DrawCell(HDC dc, const std::string& text, RECT r, int format) {
  r.left += 2;
  r.right -= 2;
  // The format can carry bits besides the alignment, so only the masked part is compared; whatever
  // is neither right nor centred is drawn left.
  int justify = format & LVCFMT_JUSTIFYMASK;
  UINT align = justify == LVCFMT_RIGHT ? DT_RIGHT : justify == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
            align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void DrawRow(HWND list, HDC dc, ListState& s, int row) {
  const ListRow& r = s.rows[static_cast<size_t>(row)];
  // An unfocused list hides its selection unless LVS_SHOWSELALWAYS is set; the row's state bit
  // stays as it is.
  bool selected = (r.state & LVIS_SELECTED) && (s.focused || (ControlStyle(list) & LVS_SHOWSELALWAYS));
  bool full = s.exStyle & LVS_EX_FULLROWSELECT;
  COLORREF text = ListColour(s.text, COLOR_WINDOWTEXT);
  for (int c = 0; c < ColumnCount(s); ++c) {
    RECT cell = CellRect(list, s, row, c);
    bool lit = selected && (c == 0 || full);
    if (c == 0 && s.images[LVSIL_SMALL] && r.image >= 0) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(s.images[LVSIL_SMALL], &cx, &cy);
      ImageList_Draw(s.images[LVSIL_SMALL], r.image, dc, cell.left + 1, (cell.top + cell.bottom - cy) / 2, ILD_TRANSPARENT);
      // Moving the left edge past the icon before the fill leaves the icon outside the highlight
      // and starts the text to its right.
      cell.left += cx + 2;
    }
    if (lit) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    // A column picks its text by its subItem, not by its position. A row may hold fewer texts than
    // there are columns, and such a cell is left without text.
    size_t sub = static_cast<size_t>(s.columns[static_cast<size_t>(c)].subItem);
    if (sub < r.texts.size()) DrawCell(dc, r.texts[sub], cell, s.columns[static_cast<size_t>(c)].format);
  }
  if (s.focused && (r.state & LVIS_FOCUSED)) {
    RECT focus = full ? RowRect(list, s, row) : CellRect(list, s, row, 0);
    DrawFocusRect(dc, &focus);
  }
}

// The parent paints the row into the DC that PaintList has prepared, so the list's font and
// transparent background mode are already selected. The row's param travels as itemData.
void OwnerDrawRow(HWND list, HDC dc, ListState& s, int row) {
  const ListRow& r = s.rows[static_cast<size_t>(row)];
  UINT state = ((r.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
               ((s.focused && (r.state & LVIS_FOCUSED)) ? ODS_FOCUS : 0) | (IsWindowEnabled(list) ? 0 : ODS_DISABLED);
  DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(list)), static_cast<UINT>(row), ODA_DRAWENTIRE, state,
                     list, dc, RowRect(list, s, row), static_cast<ULONG_PTR>(r.param)};
  Send(GetParent(list), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void GridLines(HWND list, HDC dc, ListState& s, int bottom) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, pen);
  RECT client;
  GetClientRect(list, &client);
  int height = RowHeight(list, s);
  // Each line lies on the last pixel row of its list row: with a 20 pixel header and 17 pixel
  // rows, at y 36, 53 and so on. The lines go on below the last item, down to the bottom.
  for (int y = HeaderHeight(s) + height - 1; y < bottom; y += height) {
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, client.right, y);
  }
  for (int c = 0; c < ColumnCount(s); ++c) {
    int x = ColumnLeft(s, c) + ColumnWidth(s, c) - 1;
    MoveToEx(dc, x, HeaderHeight(s), nullptr);
    LineTo(dc, x, bottom);
  }
  // The old pen goes back first, because a pen still selected into a DC must not be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

int RowAt(HWND list, ListState& s, POINT p) {
  LVHITTESTINFO hit = HitTest(list, s, p);
  return (hit.flags & LVHT_ONITEM) ? hit.iItem : -1;
}

}  // namespace

int HeaderHeight(const ListState& s) {
  // A hidden header takes no space, so the rows then start at the top of the client area.
  if (!s.header || !IsWindowVisible(s.header)) return 0;
  RECT r;
  GetWindowRect(s.header, &r);
  return r.bottom - r.top;
}

int RowHeight(HWND list, ListState& s) {
  // The height is measured once and kept. Whatever changes the font, the small images or the
  // owner-draw style has to set rowHeight back to 0 for a new measurement.
  if (s.rowHeight) return s.rowHeight;
  int height = FontHeight(list, s.font) + 3;
  int cx = 0, cy = 0;
  if (ImageList_GetIconSize(s.images[LVSIL_SMALL], &cx, &cy)) height = std::max(height, cy + 1);
  if (ControlStyle(list) & LVS_OWNERDRAWFIXED) {
    // The computed height is filled in beforehand, so it stands if the parent leaves itemHeight
    // alone.
    MEASUREITEMSTRUCT mis{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(list)), 0, 0, static_cast<UINT>(height), 0};
    Send(GetParent(list), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    height = static_cast<int>(mis.itemHeight);
  }
  // At least 1, since RowsPerPage and HitTest divide by this value and 0 would also read as not
  // yet measured.
  s.rowHeight = std::max(1, height);
  return s.rowHeight;
}

int ColumnCount(const ListState& s) { return static_cast<int>(s.columns.size()); }

int ColumnWidth(const ListState& s, int column) {
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  // The header is asked every time because it owns the widths; no copy here can fall out of step
  // when a column is resized.
  if (!s.header || !Send(s.header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item))) return 0;
  return item.cxy;
}

// Adds up the widths before the column. Passing ColumnCount gives the total: widths 80, 60 and 40
// put column 2 at 140 and make RowRect 180 wide.
int ColumnLeft(const ListState& s, int column) {
  int x = 0;
  for (int c = 0; c < column; ++c) x += ColumnWidth(s, c);
  return x;
}

RECT RowRect(HWND list, ListState& s, int row) {
  int height = RowHeight(list, s);
  // Rows scrolled off above get a top smaller than the header height. With top row 3, a 20 pixel
  // header and 17 pixel rows, row 5 starts at 54.
  int top = HeaderHeight(s) + (row - s.top) * height;
  int width = ColumnLeft(s, ColumnCount(s));
  return RECT{0, top, width, top + height};
}

RECT CellRect(HWND list, ListState& s, int row, int column) {
  RECT r = RowRect(list, s, row);
  r.left = ColumnLeft(s, column);
  r.right = r.left + ColumnWidth(s, column);
  return r;
}

int RowsPerPage(HWND list, ListState& s) {
  RECT client;
  GetClientRect(list, &client);
  // Counts whole rows only, and at least 1, so paging still moves in a very small window.
  return std::max(1, static_cast<int>(client.bottom - HeaderHeight(s)) / RowHeight(list, s));
}

LVHITTESTINFO HitTest(HWND list, ListState& s, POINT p) {
  LVHITTESTINFO hit{p, LVHT_NOWHERE, -1, 0};
  int top = HeaderHeight(s);
  if (p.y < top) {
    hit.flags = LVHT_ABOVE;
    return hit;
  }
  // The inverse of RowRect: with top row 3, a 20 pixel header and 17 pixel rows, y 60 gives 3 + 40
  // / 17 = row 5.
  int row = s.top + (p.y - top) / RowHeight(list, s);
  if (row >= static_cast<int>(s.rows.size())) {
    hit.flags = LVHT_BELOW;
    return hit;
  }
  for (int c = 0; c < ColumnCount(s); ++c) {
    RECT cell = CellRect(list, s, row, c);
    if (p.x < cell.left || p.x >= cell.right) continue;
    hit.iItem = row;
    // The column stays set even where the item is reset to -1 below. A point right of the last
    // column matches no cell and stays LVHT_NOWHERE.
    hit.iSubItem = c;
    // Only the first column is the item itself, unless the whole row selects.
    if (c == 0 || (s.exStyle & LVS_EX_FULLROWSELECT) || (ControlStyle(list) & LVS_OWNERDRAWFIXED))
      hit.flags = (c == 0 && s.rows[static_cast<size_t>(row)].image >= 0 && s.images[LVSIL_SMALL]) ? LVHT_ONITEMICON
                                                                                                 : LVHT_ONITEMLABEL;
    else
      hit.iItem = -1;
    return hit;
  }
  return hit;
}

void PlaceHeader(HWND list, ListState& s) {
  if (!s.header) return;
  RECT client;
  GetClientRect(list, &client);
  WINDOWPOS pos{};
  HDLAYOUT layout{&client, &pos};
  // The header works out its own place from the client rectangle and writes it into pos.
  Send(s.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  bool hidden = ControlStyle(list) & LVS_NOCOLUMNHEADER;
  SetWindowPos(s.header, nullptr, pos.x, pos.y, pos.cx, pos.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (hidden ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
}

void PaintList(HWND list, ListState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  RECT client;
  GetClientRect(list, &client);
  // A disabled list shows the face colour behind its rows, as the platform's does.
  HBRUSH back = CreateSolidBrush(IsWindowEnabled(list) ? ListColour(s.back, COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &client, back);
  DeleteObject(back);
  HGDIOBJ oldFont = UseFont(dc, s.font);
  SetBkMode(dc, TRANSPARENT);
  bool owner = ControlStyle(list) & LVS_OWNERDRAWFIXED;
  // One row beyond the full page covers the one cut off at the bottom: 80 pixels of 17 pixel rows
  // hold 4 whole rows, so up to 5 are drawn.
  int last = std::min(static_cast<int>(s.rows.size()), s.top + RowsPerPage(list, s) + 1);
  for (int row = s.top; row < last; ++row) {
    if (owner) OwnerDrawRow(list, dc, s, row);
    else DrawRow(list, dc, s, row);
  }
  if (s.exStyle & LVS_EX_GRIDLINES) GridLines(list, dc, s, client.bottom);
  SelectObject(dc, oldFont);
  EndPaint(list, &ps);
}

// Clicks select the row under them (Ctrl toggles, Shift extends from the mark); NM_CLICK and
// NM_RCLICK follow when the button comes up, NM_DBLCLK on a double click.
LRESULT ListMouse(HWND list, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int row = RowAt(list, s, p);
  bool single = ControlStyle(list) & LVS_SINGLESEL;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (GetFocus() != list) SetFocus(list);
      if (row < 0) {
        if (message == WM_LBUTTONDOWN && !(wParam & MK_CONTROL))
          for (int i = NextRow(s, -1, LVNI_SELECTED); i >= 0; i = NextRow(s, i, LVNI_SELECTED)) SetRowState(list, s, i, 0, LVIS_SELECTED);
      } else if ((wParam & MK_CONTROL) && !single && message == WM_LBUTTONDOWN) {
        // The mask limits the toggle to the selected bit; the other rows keep their selection.
        SetRowState(list, s, row, s.rows[static_cast<size_t>(row)].state ^ LVIS_SELECTED, LVIS_SELECTED);
        SetRowState(list, s, row, LVIS_FOCUSED, LVIS_FOCUSED);
        s.selectionMark = row;
      } else if ((wParam & MK_SHIFT) && !single && s.selectionMark >= 0 && message == WM_LBUTTONDOWN) {
        // The mark may lie on either side of the click: mark 5 and a click on 2 select rows 2 to 5
        // and clear the rest. The mark itself stays, so the next Shift click extends from the same
        // row.
        int from = std::min(row, s.selectionMark), to = std::max(row, s.selectionMark);
        for (int i = 0; i < static_cast<int>(s.rows.size()); ++i)
          SetRowState(list, s, i, (i >= from && i <= to) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        SetRowState(list, s, row, LVIS_FOCUSED, LVIS_FOCUSED);
      } else if (!(message == WM_RBUTTONDOWN && (s.rows[static_cast<size_t>(row)].state & LVIS_SELECTED))) {
        // Not reached for a right press on a selected row, so a multiple selection survives for a
        // context menu.
        SelectOnly(list, s, row);
      }
      // A press on no row stores -1 and still notifies on release; -2 means no press is pending.
      s.pressedRow = row;
      s.rightPressed = message == WM_RBUTTONDOWN;
      SetCapture(list);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      if (s.pressedRow == -2 || s.rightPressed != (message == WM_RBUTTONUP)) return 0;
      int pressed = s.pressedRow;
      // The press is closed before the parent is told, so messages handled during the notification
      // don't find it still pending.
      s.pressedRow = -2;
      if (GetCapture() == list) ReleaseCapture();
      LVHITTESTINFO hit = HitTest(list, s, p);
      NotifyList(list, s.rightPressed ? NM_RCLICK : NM_CLICK, pressed, hit.iSubItem, p);
      return 0;
    }
    // This message replaces the second button down, so pressedRow stays -2 and the release after
    // it sends no further NM_CLICK.
    case WM_LBUTTONDBLCLK: {
      if (row >= 0) SelectOnly(list, s, row);
      LVHITTESTINFO hit = HitTest(list, s, p);
      NotifyList(list, NM_DBLCLK, row, hit.iSubItem, p);
      if (row >= 0) NotifyList(list, LVN_ITEMACTIVATE, row, hit.iSubItem, p);
      return 0;
    }
    default: return 0;
  }
}

LRESULT ListKey(HWND list, ListState& s, WPARAM key) {
  NMLVKEYDOWN nm{{list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), LVN_KEYDOWN}, static_cast<WORD>(key), 0};
  Send(GetParent(list), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  // Counted after LVN_KEYDOWN, since the parent's handler may add or remove rows. An empty list
  // has still sent that notification.
  int count = static_cast<int>(s.rows.size());
  if (!count) return 0;
  int focus = NextRow(s, -1, LVNI_FOCUSED);
  int page = RowsPerPage(list, s);
  int to;
  switch (key) {
    case VK_UP: to = focus < 0 ? 0 : focus - 1; break;
    case VK_DOWN: to = focus + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    case VK_PRIOR: to = std::max(0, focus - page); break;
    case VK_NEXT: to = focus + page; break;
    case VK_RETURN:
      NotifyList(list, NM_RETURN, -1);
      if (focus >= 0) NotifyList(list, LVN_ITEMACTIVATE, focus);
      return 0;
    default: return 0;
  }
  // The clamp catches steps past either end: with 10 rows, focus 8 and a page of 4, VK_NEXT asks
  // for 12 and lands on 9. It needs a count of at least 1, which the early return ensures.
  SelectOnly(list, s, std::clamp(to, 0, count - 1));
  return 0;
}

}  // namespace tarvo::user
