// The list box's geometry, painting (plain or owner-drawn items, its scroll bar), mouse and keys;
// a combo box's drop-down follows the mouse and hands the pick to its combo.
#include <algorithm>

#include "listbox_internal.h"
#include "win_text.h"

namespace tarvo::user {
namespace {

// Turns item indexes into pixels and back, and builds scrolling, painting and input on that.
// Positions are summed from ItemHeight starting at s.top, so ItemRect, ItemAt and PageItems agree
// only while they share that walk. Outside a drop-down, clicks and keys that select go through
// Choose, which changes the selection, scrolls the item into view and tells its caller whether to
// send LBN_SELCHANGE. SetTop is the one function here that writes s.top, and it keeps the value
// between 0 and MaxTop. A dropped combo list takes its own mouse path and answers its combo with
// kListPicked or kListCancelled.
constexpr int kScrollArrow = 16;

// WS_POPUP tells the drop-down from a combo's list that is a child window; the latter follows the
// ordinary mouse path in ListBoxMouse.
bool DroppedList(HWND list, const ListBoxState& s) { return s.combo && (ControlStyle(list) & WS_POPUP); }

RECT Client(HWND list) {
  RECT r;
  GetClientRect(list, &r);
  return r;
}

// The largest top index that still fills the client area.
int MaxTop(HWND list, ListBoxState& s) {
  // Walks back from the last item, spending the client height until the next item no longer fits
  // whole. With 20 items of height 16 and a client height of 100, six items use 96 and the result
  // is 14.
  int room = Client(list).bottom, top = Count(s);
  while (top > 0 && room - ItemHeight(list, s, top - 1) >= 0) room -= ItemHeight(list, s, --top);
  // If even the last item is taller than the client area, the walk ends at Count, so the last
  // index is the cap. An empty list gives 0.
  return std::min(top, std::max(0, Count(s) - 1));
}

void DrawItem(HWND list, HDC dc, ListBoxState& s, int index, RECT r) {
  const ListItem& item = s.items[static_cast<size_t>(index)];
  bool focus = s.focused && index == s.caret && !s.combo;
  bool enabled = IsWindowEnabled(list);
  if (OwnerDrawn(list)) {
    UINT state = (item.selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    // The control ID and type come from the combo helpers, while hwndItem stays the list that is
    // being drawn.
    HWND control = OwnerDrawControl(list, s);
    DRAWITEMSTRUCT dis{OwnerDrawType(s), static_cast<UINT>(GetDlgCtrlID(control)), static_cast<UINT>(index),
                       ODA_DRAWENTIRE, state, list, dc, r, item.data};
    SendOwnerDraw(list, s, WM_DRAWITEM, &dis);
    return;
  }
  // One device context serves all items of a paint, so the colour is restored below; otherwise a
  // selected item would colour the texts after it.
  COLORREF text = GetTextColor(dc);
  if (item.selected) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (!enabled) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  RECT label{r.left + 2, r.top, r.right - 2, r.bottom};
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((ControlStyle(list) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
  DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &label, format);
  SetTextColor(dc, text);
  if (focus) DrawFocusRect(dc, &r);
}

// The scroll bar beside the client area, in window coordinates.
RECT ScrollBarRect(HWND list) {
  // GetWindowDC draws from the window's corner, not the client's, so the client rectangle is
  // shifted by the distance between the two before the bar is placed at its right edge.
  RECT window, client = Client(list);
  GetWindowRect(list, &window);
  POINT origin{0, 0};
  ClientToScreen(list, &origin);
  OffsetRect(&client, origin.x - window.left, origin.y - window.top);
  return RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
}

// The thumb inside the bar's track (empty when everything shows).
RECT Thumb(HWND list, ListBoxState& s, const RECT& bar) {
  int maxTop = MaxTop(list, s);
  RECT track{bar.left, bar.top + kScrollArrow, bar.right, bar.bottom - kScrollArrow};
  int length = track.bottom - track.top;
  if (maxTop <= 0 || length < 8) return RECT{};
  int page = PageItems(list, s);
  // The thumb takes the page's share of the track, but at least 8 pixels. For a track of 100 with
  // 20 items and 5 to a page it is 25 high; at the largest top it starts 75 down and ends flush
  // with the track.
  int size = std::max(8, length * page / std::max(1, Count(s)));
  int y = track.top + (length - size) * std::min(s.top, maxTop) / maxTop;
  return RECT{track.left, y, track.right, y + size};
}

// Where a navigation key moves from `from`; false for other keys.
bool Moved(HWND list, ListBoxState& s, int from, WPARAM key, int* to) {
  // A page step is one item short of a page, so one item stays in sight as a landmark. A page of
  // one item still moves by 1.
  int page = std::max(1, PageItems(list, s) - 1);
  switch (key) {
    case VK_UP:
    case VK_LEFT: *to = from - 1; return true;
    case VK_DOWN:
    case VK_RIGHT: *to = from + 1; return true;
    case VK_PRIOR: *to = from - page; return true;
    case VK_NEXT: *to = from + page; return true;
    case VK_HOME: *to = 0; return true;
    case VK_END: *to = Count(s) - 1; return true;
    default: return false;
  }
}

// Selects what a click or a key on `index` selects under the list's style and the modifiers;
// true when the selection changed.
bool Choose(HWND list, ListBoxState& s, int index, bool control, bool shift, bool toggle) {
  // The selection is copied first and compared at the end, because several helpers may each touch
  // it and only the net difference should be reported.
  std::vector<bool> before;
  for (const ListItem& item : s.items) before.push_back(item.selected);
  DWORD style = ControlStyle(list);
  if (style & LBS_NOSEL) {
    SetCaret(list, s, index);
  } else if (style & LBS_MULTIPLESEL) {
    SetCaret(list, s, index);
    if (toggle) SetSelected(list, s, index, !s.items[static_cast<size_t>(index)].selected);
  } else if (style & LBS_EXTENDEDSEL) {
    // Shift needs a valid anchor; without one the click falls through to the Control or plain
    // case. The anchor itself stays put, so a later Shift click or drag measures its range from
    // the same item.
    if (shift && Valid(s, s.anchor)) {
      int low = std::min(s.anchor, index), high = std::max(s.anchor, index);
      // Shift alone makes the range the whole selection and clears the rest. With Control also
      // down, items outside the range keep their state.
      for (int i = 0; i < Count(s); ++i)
        if (!control || (i >= low && i <= high)) SetSelected(list, s, i, i >= low && i <= high);
    } else if (control) {
      if (toggle) SetSelected(list, s, index, !s.items[static_cast<size_t>(index)].selected);
      s.anchor = index;
    } else {
      SelectOnly(list, s, index);
    }
    SetCaret(list, s, index);
  } else {
    SelectOnly(list, s, index);
  }
  EnsureVisible(list, s, index);
  for (int i = 0; i < Count(s); ++i)
    if (before[static_cast<size_t>(i)] != s.items[static_cast<size_t>(i)].selected) return true;
  return false;
}

// The drop-down of a combo box: it holds the capture while open; the pointer lights items, a
// release on an item picks it, and a press outside closes it.
LRESULT DropDownMouse(HWND list, ListBoxState& s, UINT message, POINT p) {
  // Starts as true because ItemAt leaves it unwritten when the list is empty.
  bool outside = true;
  int index = ItemAt(list, s, p, &outside);
  bool onItem = index >= 0 && !outside;
  RECT client = Client(list);
  switch (message) {
    case WM_MOUSEMOVE:
      if (onItem) {
        s.entered = true;
        if (CurrentItem(s, list) != index) SelectOnly(list, s, index);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!PtInRect(&client, p)) {
        NotifyOwner(list, s, kListCancelled);
        return 0;
      }
      // A press inside the list counts as reaching it, so its release can pick an item even if no
      // move came first.
      s.entered = true;
      if (onItem) SelectOnly(list, s, index);
      return 0;
    case WM_LBUTTONUP:
      // The release of the press that opened the list comes here too: it picks nothing.
      if (onItem && s.entered) {
        SelectOnly(list, s, index);
        NotifyOwner(list, s, kListPicked);
      }
      return 0;
    default: return 0;
  }
}

}  // namespace

int ItemHeight(HWND list, ListBoxState& s, int index) {
  if ((ControlStyle(list) & LBS_OWNERDRAWVARIABLE) && Valid(s, index) && s.items[static_cast<size_t>(index)].height > 0)
    return s.items[static_cast<size_t>(index)].height;
  // The common height is measured once and kept; setting it to 0 makes the next call measure the
  // font again. It is at least 1, so walks that add up heights always advance.
  if (s.itemHeight) return s.itemHeight;
  s.itemHeight = std::max(1, FontHeight(list, s.font));
  return s.itemHeight;
}

RECT ItemRect(HWND list, ListBoxState& s, int index) {
  // An item above the top gets a negative y. With height 16 and top 3, item 5 starts at 32 and
  // item 1 at -32.
  int y = 0;
  for (int i = s.top; i < index; ++i) y += ItemHeight(list, s, i);
  for (int i = index; i < s.top; ++i) y -= ItemHeight(list, s, i);
  return RECT{0, y, Client(list).right, y + ItemHeight(list, s, index)};
}

int ItemAt(HWND list, ListBoxState& s, POINT p, bool* outside) {
  if (s.items.empty()) return -1;
  RECT client = Client(list);
  bool out = p.x < 0 || p.x >= client.right;
  int index = s.top;
  if (p.y < 0) {
    out = true;
    // A point above the list yields the item just before the top one, so each drag move up there
    // scrolls back by one item through Choose and EnsureVisible.
    index = std::max(0, s.top - 1);
  } else {
    // The walk stops at the last item, so a point below it still yields that item, marked as
    // outside. It may also run past the client's bottom edge, which lets a drag below the list
    // reach hidden items.
    int y = 0;
    while (index < Count(s) - 1 && y + ItemHeight(list, s, index) <= p.y) y += ItemHeight(list, s, index++);
    if (p.y >= y + ItemHeight(list, s, index) || p.y >= client.bottom) out = true;
  }
  if (outside) *outside = out;
  return index;
}

int PageItems(HWND list, ListBoxState& s) {
  int room = Client(list).bottom, n = 0;
  for (int i = s.top; i < Count(s) && room >= ItemHeight(list, s, i); ++i, ++n) room -= ItemHeight(list, s, i);
  return std::max(1, n);
}

void SetTop(HWND list, ListBoxState& s, int top) {
  // Callers may pass any number, such as -1 or Count, and rely on this clamp.
  top = std::clamp(top, 0, MaxTop(list, s));
  if (top == s.top) return;
  s.top = top;
  // RDW_FRAME is needed because the scroll bar lies outside the client area and its thumb has to
  // move too.
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void EnsureVisible(HWND list, ListBoxState& s, int index) {
  if (!Valid(s, index)) return;
  int top = std::min(s.top, index);
  int bottom = ItemRect(list, s, index).bottom, limit = Client(list).bottom;
  // Drops items from the top until the wanted one fits. With height 16, a client height of 64 and
  // top 0, item 5 ends at 96; dropping two items brings that to 64 and the top to 2. Stopping at
  // the item itself keeps the start of an oversized one visible.
  for (int i = s.top; i < index && bottom > limit; ++i, top = i) bottom -= ItemHeight(list, s, i);
  SetTop(list, s, top);
}

void InvalidateItem(HWND list, ListBoxState& s, int index) {
  if (!Valid(s, index)) return;
  RECT r = ItemRect(list, s, index);
  InvalidateRect(list, &r, TRUE);
}

void PaintListBox(HWND list, ListBoxState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  RECT client = Client(list);
  FillRect(dc, &client, ControlBrush(list, dc, WM_CTLCOLORLISTBOX));
  HGDIOBJ oldFont = UseFont(dc, s.font);
  SetBkMode(dc, TRANSPARENT);
  for (int i = s.top; i < Count(s); ++i) {
    RECT r = ItemRect(list, s, i);
    // Only items that start below the client area are skipped; one cut off by the bottom edge is
    // still drawn.
    if (r.top >= client.bottom) break;
    DrawItem(list, dc, s, i, r);
  }
  SelectObject(dc, oldFont);
  EndPaint(list, &ps);
}

void PaintScrollBar(HWND list, ListBoxState& s) {
  if (!(ControlStyle(list) & WS_VSCROLL)) return;
  RECT bar = ScrollBarRect(list);
  HDC dc = GetWindowDC(list);
  FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
  bool enabled = MaxTop(list, s) > 0 && IsWindowEnabled(list);
  DrawArrowButton(dc, RECT{bar.left, bar.top, bar.right, bar.top + kScrollArrow}, Arrow::Up, false, enabled);
  DrawArrowButton(dc, RECT{bar.left, bar.bottom - kScrollArrow, bar.right, bar.bottom}, Arrow::Down, false, enabled);
  RECT thumb = Thumb(list, s, bar);
  if (!IsRectEmpty(&thumb)) {
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
  ReleaseDC(list, dc);
}

void ListBoxScroll(HWND list, ListBoxState& s, int code) {
  int page = std::max(1, PageItems(list, s) - 1);
  switch (code) {
    case SB_LINEUP: SetTop(list, s, s.top - 1); break;
    case SB_LINEDOWN: SetTop(list, s, s.top + 1); break;
    case SB_PAGEUP: SetTop(list, s, s.top - page); break;
    case SB_PAGEDOWN: SetTop(list, s, s.top + page); break;
    case SB_TOP: SetTop(list, s, 0); break;
    case SB_BOTTOM: SetTop(list, s, Count(s)); break;
    default: break;
  }
}

void ListBoxScrollBarClick(HWND list, ListBoxState& s, POINT screen) {
  RECT window;
  GetWindowRect(list, &window);
  int y = screen.y - window.top;
  RECT bar = ScrollBarRect(list);
  // On the thumb itself nothing happens, and without a thumb only the arrows act. Only the height
  // of the click is looked at.
  RECT thumb = Thumb(list, s, bar);
  if (y < bar.top + kScrollArrow) ListBoxScroll(list, s, SB_LINEUP);
  else if (y >= bar.bottom - kScrollArrow) ListBoxScroll(list, s, SB_LINEDOWN);
  else if (!IsRectEmpty(&thumb) && y < thumb.top) ListBoxScroll(list, s, SB_PAGEUP);
  else if (!IsRectEmpty(&thumb) && y >= thumb.bottom) ListBoxScroll(list, s, SB_PAGEDOWN);
}

LRESULT ListBoxMouse(HWND list, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (DroppedList(list, s)) return DropDownMouse(list, s, message, p);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!s.combo && GetFocus() != list) SetFocus(list);
      int index = ItemAt(list, s, p);
      if (index < 0) return 0;
      // The capture keeps moves and the release coming after the pointer leaves the list, which
      // dragging past its edge depends on.
      s.tracking = true;
      SetCapture(list);
      if (Choose(list, s, index, wParam & MK_CONTROL, wParam & MK_SHIFT, true)) NotifyOwner(list, s, LBN_SELCHANGE);
      if (message == WM_LBUTTONDBLCLK) NotifyOwner(list, s, LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEMOVE: {
      // Dragging extends a range or moves a single selection; a multiple list only follows.
      if (!s.tracking || (ControlStyle(list) & LBS_MULTIPLESEL)) return 0;
      int index = ItemAt(list, s, p);
      bool extended = ControlStyle(list) & LBS_EXTENDEDSEL;
      // Comparing with the caret keeps small moves within one item from selecting and notifying
      // again. In an extended list the move acts like a Shift click, so the range runs from the
      // anchor.
      if (index >= 0 && index != s.caret && Choose(list, s, index, false, extended, false))
        NotifyOwner(list, s, LBN_SELCHANGE);
      return 0;
    }
    case WM_LBUTTONUP:
      if (s.tracking) {
        // Cleared before the release, since ReleaseCapture sends WM_CAPTURECHANGED at once. The
        // capture is given up only if this window still holds it.
        s.tracking = false;
        if (GetCapture() == list) ReleaseCapture();
      }
      return 0;
    default: return 0;
  }
}

LRESULT ListBoxKey(HWND list, ListBoxState& s, WPARAM key) {
  if (s.items.empty()) return 0;
  int from = s.caret >= 0 ? s.caret : CurrentItem(s, list);
  bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  DWORD style = ControlStyle(list);
  if (key == VK_SPACE && (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) {
    // Space passes Control as down, so in an extended list it toggles the one item instead of
    // clearing the others.
    if (Valid(s, from) && Choose(list, s, from, true, false, true)) NotifyOwner(list, s, LBN_SELCHANGE);
    return 0;
  }
  int to = 0;
  if (!Moved(list, s, from, key, &to)) return 0;
  if (from < 0 && key != VK_END) to = 0;  // nothing current yet: the first item
  to = std::clamp(to, 0, Count(s) - 1);
  // These keys move only the focus rectangle: in a multiple list Space does the selecting, and in
  // an extended one Control lets the caret travel without losing the selection.
  bool caretOnly = (style & LBS_MULTIPLESEL) || ((style & LBS_EXTENDEDSEL) && control && !shift);
  if (caretOnly) {
    SetCaret(list, s, to);
    EnsureVisible(list, s, to);
  } else if (Choose(list, s, to, false, shift, false)) {
    NotifyOwner(list, s, LBN_SELCHANGE);
  }
  return 0;
}

void ListBoxChar(HWND list, ListBoxState& s, char c) {
  if (!HasStrings(list) || static_cast<unsigned char>(c) < 0x20) return;
  char prefix[2] = {c, '\0'};
  int from = s.caret;
  for (int n = 1; n <= Count(s); ++n) {
    // The search starts after the caret and reaches the caret's own item last, so typing the same
    // letter again steps through the matches. With the caret on 2 of 5 items the order is 3, 4, 0,
    // 1, 2; with no caret it begins at 0.
    int i = (from + n + Count(s)) % Count(s);
    const std::string& text = s.items[static_cast<size_t>(i)].text;
    if (!text.empty() && _strnicmp(text.c_str(), prefix, 1) == 0) {
      if ((ControlStyle(list) & LBS_MULTIPLESEL) != 0) {
        SetCaret(list, s, i);
        EnsureVisible(list, s, i);
      } else if (Choose(list, s, i, false, false, false)) {
        NotifyOwner(list, s, LBN_SELCHANGE);
      }
      return;
    }
  }
}

}  // namespace tarvo::user
