// Popup menus on the screen: the menu window "#32768", its layout and painting (owner-drawn items
// measured and drawn by the owner), and TrackPopupMenu's modal loop over mouse and keys.
#include <algorithm>

#include "dialog_internal.h"
#include "menu_internal.h"

namespace tarvo::user {
namespace {

// Shows a menu as a popup window and runs a modal loop until a row is chosen or the menu is
// dismissed. TrackPopupMenu keeps the Tracking state on its stack, has Layout compute the rows,
// then creates the window and stores a pointer to the state in it for Paint. RunLoop gives mouse
// and key messages to Input, which changes the highlight, the choice and the done flag; the rest
// is dispatched, painting included. A row index is also an item index throughout, so the number of
// items must not change once Layout has run.
constexpr int kCheckColumn = 20;
constexpr int kSeparatorHeight = 8;

// What one tracking shows and where its rows are.
struct Tracking {
  HMENU menu = nullptr;
  // Shared ownership keeps the items alive even if the owner destroys the menu while it is
  // showing.
  std::shared_ptr<Menu> items;
  HWND owner = nullptr;
  HWND window = nullptr;
  std::vector<RECT> rows;  // client rectangles, one per item
  int hot = -1;
  // Stays -1 when the menu is dismissed, which TrackPopupMenu turns into FALSE.
  int chosen = -1;
  bool done = false;
  UINT flags = 0;
};

// Null until TrackPopupMenu stores the pointer, so messages that arrive while the window is being
// created must cope with that.
Tracking* Current(HWND window) { return reinterpret_cast<Tracking*>(GetWindowLongPtrA(window, 0)); }

// Says whether a row can be chosen, not whether it can be highlighted: Step and the mouse also
// stop on greyed rows.
bool Selectable(const MenuItem& item) {
  return !(item.type & MF_SEPARATOR) && !(item.state & (MF_GRAYED | MF_DISABLED)) && !item.submenu;
}

SIZE MeasureItem(Tracking& t, HDC dc, size_t i) {
  const MenuItem& item = t.items->items[i];
  if (item.type & MF_OWNERDRAW) {
    // The owner writes its sizes into this structure during the call. If it does not answer, both
    // stay 0 and the row has no height.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, static_cast<UINT>(item.id), 0, 0, item.data};
    Send(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
  }
  if (item.type & MF_SEPARATOR) return SIZE{0, kSeparatorHeight};
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // A column on each side holds the check mark and the submenu arrow: text of 60 by 13 gives a row
  // of 100 by 19.
  return SIZE{r.right + 2 * kCheckColumn, r.bottom + 6};
}

// Rows stacked top to bottom, all as wide as the widest; returns the window's size.
SIZE Layout(Tracking& t) {
  // The menu window does not exist yet, as its size is what is being computed, so the screen's
  // context is used. The font must be the one Paint selects, or texts would not fit their rows.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int y = 0, width = 0;
  t.rows.clear();
  for (size_t i = 0; i < t.items->items.size(); ++i) {
    SIZE s = MeasureItem(t, dc, i);
    t.rows.push_back(RECT{0, y, 0, y + s.cy});
    y += s.cy;
    width = std::max(width, static_cast<int>(s.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The common width is known only after the last item is measured. Rows 19, 8 and 19 high with a
  // widest of 100 give a window of 102 by 48.
  for (RECT& r : t.rows) r.right = width;
  return SIZE{width + 2, y + 2};  // the border
}

void DrawCheck(HDC dc, const RECT& row, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 2, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  int cx = row.left + kCheckColumn / 2, cy = (row.top + row.bottom) / 2;
  MoveToEx(dc, cx - 4, cy, nullptr);
  LineTo(dc, cx - 1, cy + 3);
  LineTo(dc, cx + 4, cy - 3);
  // A pen must not be deleted while selected into a context, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawItem(const Tracking& t, HDC dc, size_t i) {
  const MenuItem& item = t.items->items[i];
  RECT row = t.rows[i];
  bool hot = static_cast<int>(i) == t.hot;
  bool grey = item.state & (MF_GRAYED | MF_DISABLED);
  if (item.type & MF_OWNERDRAW) {
    // The owner paints the whole row, background included; nothing below runs for such an item.
    UINT state = (hot ? ODS_SELECTED : 0) | ((item.state & MF_CHECKED) ? ODS_CHECKED : 0) |
                 ((item.state & MF_GRAYED) ? ODS_GRAYED : 0) | ((item.state & MF_DISABLED) ? ODS_DISABLED : 0);
    DRAWITEMSTRUCT dis{ODT_MENU, 0, static_cast<UINT>(item.id), ODA_DRAWENTIRE, state,
                       reinterpret_cast<HWND>(t.menu), dc, row, item.data};
    Send(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // A greyed row keeps the plain background even under the highlight.
  FillRect(dc, &row, GetSysColorBrush(hot && !grey ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (item.type & MF_SEPARATOR) {
    RECT line{row.left + 2, (row.top + row.bottom) / 2 - 1, row.right - 2, (row.top + row.bottom) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  COLORREF text = GetSysColor(grey ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  if (item.state & MF_CHECKED) DrawCheck(dc, row, text);
  SetTextColor(dc, text);
  RECT label{row.left + kCheckColumn, row.top, row.right - kCheckColumn, row.bottom};
  std::string text1 = item.text, shortcut;
  // A tab splits the label from its shortcut: "Close\tAlt+F4" draws "Close" at the left and
  // "Alt+F4" at the right.
  if (size_t tab = text1.find('\t'); tab != std::string::npos) {
    shortcut = text1.substr(tab + 1);
    text1.resize(tab);
  }
  DrawTextA(dc, text1.c_str(), static_cast<int>(text1.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  DrawTextA(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  if (item.submenu) DrawTextA(dc, ">", 1, &label, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  // BeginPaint and EndPaint run even without a state, because they validate the window; otherwise
  // WM_PAINT would keep coming.
  if (Tracking* t = Current(window)) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < t->rows.size(); ++i) DrawItem(*t, dc, i);
    SelectObject(dc, old);
  }
  EndPaint(window, &ps);
}

LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(window); return 0;
    // Claims the background is erased, since Paint fills the whole client area itself; this avoids
    // flicker.
    case WM_ERASEBKGND: return 1;
    // Clicking the menu must not take activation from the owner's window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

int RowAt(const Tracking& t, POINT screen) {
  POINT p = screen;
  // Message points are in screen coordinates, the rows in client ones. PtInRect leaves out the
  // bottom edge, so a point on the border of two rows belongs to the lower one.
  ScreenToClient(t.window, &p);
  for (size_t i = 0; i < t.rows.size(); ++i)
    if (PtInRect(&t.rows[i], p)) return static_cast<int>(i);
  return -1;
}

void SetHot(Tracking& t, int hot) {
  // Mouse moves within one row end here, without a repaint or another WM_MENUSELECT.
  if (hot == t.hot) return;
  t.hot = hot;
  InvalidateRect(t.window, nullptr, FALSE);
  const MenuItem* item = hot >= 0 ? &t.items->items[static_cast<size_t>(hot)] : nullptr;
  Send(t.owner, WM_MENUSELECT, MAKEWPARAM(item ? static_cast<WORD>(item->id) : 0, item ? item->state | item->type : 0xFFFF),
       reinterpret_cast<LPARAM>(t.menu));
}

void Choose(Tracking& t, int row) {
  // Tracking ends in either case. For -1, a separator, a greyed row or one with a submenu, chosen
  // stays -1 and no command results.
  if (row >= 0 && Selectable(t.items->items[static_cast<size_t>(row)])) t.chosen = row;
  t.done = true;
}

// Moves the highlight to the next selectable row in a direction, wrapping.
void Step(Tracking& t, int direction) {
  int n = static_cast<int>(t.rows.size());
  for (int k = 1; k <= n; ++k) {
    // Adding n * k keeps the sum from going negative before the remainder is taken. With 4 rows,
    // down from row 3 gives (3 + 1 + 4) % 4 = 0. With no highlight, down starts at row 0 and up at
    // row 3.
    int i = ((t.hot < 0 ? (direction > 0 ? -1 : 0) : t.hot) + direction * k + n * k) % n;
    if (!(t.items->items[static_cast<size_t>(i)].type & MF_SEPARATOR)) {
      SetHot(t, i);
      return;
    }
  }
}

int MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Such a byte is taken as the first of a pair, and the next one is stepped over without being
    // examined.
    if (c >= 0x81) {
      ++i;
      continue;
    }
    if (c == '&' && text[i + 1] != '&') {
      int m = static_cast<unsigned char>(text[i + 1]);
      // Letters are folded to upper case as in Character, so "&open" and a typed o both give 'O'.
      return m >= 'a' && m <= 'z' ? m - 'a' + 'A' : m;
    }
  }
  return 0;
}

// A character picks the item of that mnemonic; without one the owner is asked (WM_MENUCHAR).
void Character(Tracking& t, int ch) {
  int upper = ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
  for (size_t i = 0; i < t.items->items.size(); ++i) {
    // MnemonicOf returns 0 for a text without a mnemonic, so a character of 0 must not count as a
    // match.
    if (MnemonicOf(t.items->items[i].text) == upper && upper) {
      Choose(t, static_cast<int>(i));
      return;
    }
  }
  LRESULT answer = Send(t.owner, WM_MENUCHAR, MAKEWPARAM(ch, MF_POPUP), reinterpret_cast<LPARAM>(t.menu));
  // The owner's answer has the row in the low word and the action in the high word. A row past the
  // end closes the menu without a choice on MNC_EXECUTE and is ignored on MNC_SELECT.
  int index = LOWORD(answer);
  switch (HIWORD(answer)) {
    case MNC_EXECUTE: Choose(t, index < static_cast<int>(t.rows.size()) ? index : -1); break;
    case MNC_SELECT:
      if (index < static_cast<int>(t.rows.size())) SetHot(t, index);
      break;
    case MNC_CLOSE: t.done = true; break;
    default: MessageBeep(0); break;
  }
}

void Input(Tracking& t, const MSG& msg) {
  bool rightToo = t.flags & TPM_RIGHTBUTTON;
  switch (msg.message) {
    case WM_MOUSEMOVE: SetHot(t, RowAt(t, msg.pt)); return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (RowAt(t, msg.pt) < 0) t.done = true;  // a press outside closes the menu
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // The right button chooses only if TPM_RIGHTBUTTON was given. A release outside the rows
      // does nothing, so the click that opened the menu may end beside it.
      if (msg.message == WM_RBUTTONUP && !rightToo) return;
      if (int row = RowAt(t, msg.pt); row >= 0) Choose(t, row);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Keys not handled here go through TranslateMessage, whose character message comes back
      // through the loop to Character. Return without a highlight closes the menu with no choice.
      if (msg.wParam == VK_ESCAPE) t.done = true;
      else if (msg.wParam == VK_UP) Step(t, -1);
      else if (msg.wParam == VK_DOWN) Step(t, 1);
      else if (msg.wParam == VK_RETURN) Choose(t, t.hot);
      else TranslateMessage(&msg);
      return;
    case WM_CHAR:
    case WM_SYSCHAR: Character(t, static_cast<int>(msg.wParam & 0xFF)); return;
    default: return;
  }
}

bool IsInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

// Where the menu goes: aligned to the point as asked, kept on the screen.
POINT Place(UINT flags, int x, int y, SIZE size) {
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  // Alignment is applied first, then the screen limits: on a screen 800 wide, a menu 102 wide
  // asked for at 750 goes to 698. The inner max keeps the upper bound from falling below 0, which
  // std::clamp requires; a menu wider than the screen starts at 0.
  x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(size.cx)));
  y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(size.cy)));
  return POINT{x, y};
}

void RunLoop(Tracking& t) {
  // With the capture, presses outside the menu also reach this loop, which is how Input sees them
  // and closes it.
  SetCapture(t.window);
  while (!t.done) {
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // GetMessageA has taken WM_QUIT off the queue, so it is posted again for the outer message
      // loop to end as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (GetCapture() != t.window) t.done = true;  // another window took the mouse
    // Input for any window of the thread goes to the menu instead of its target, which makes the
    // loop modal.
    if (IsInput(msg.message)) Input(t, msg);
    else DispatchMessageA(&msg);
  }
  if (GetCapture() == t.window) ReleaseCapture();
}

void Register() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = MenuWindowProc;
  // Room for the Tracking pointer that Current reads at offset 0.
  wc.cbWndExtra = sizeof(void*);
  // 0x8000 is 32768, so this atom is the class name "#32768"; TrackPopupMenu creates its window by
  // the same value.
  wc.lpszClassName = MAKEINTATOM(0x8000);
  RegisterClassExA(&wc);
}

}  // namespace

void RegisterMenuClass() { Register(); }

}  // namespace tarvo::user

using namespace tarvo::user;

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  Tracking t;
  t.menu = menu;
  t.items = FindMenu(menu);
  t.owner = owner;
  t.flags = flags;
  if (!t.items || !IsWindow(owner) || t.items->items.empty()) {
    SetLastError(t.items ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  Send(owner, WM_ENTERMENULOOP, TRUE, 0);
  // Sent before Layout, because owners commonly add, grey or check items in response. The high
  // word tells a system menu from others.
  Send(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, t.items->systemOf ? 1 : 0));
  SIZE size = Layout(t);
  POINT at = Place(flags, x, y, size);
  t.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MAKEINTATOM(0x8000), "", WS_POPUP | WS_BORDER, at.x, at.y,
                             size.cx, size.cy, owner, nullptr, nullptr, nullptr);
  if (!t.window) return FALSE;
  // Must come before the window is shown, since the first paint finds its rows through this
  // pointer.
  SetWindowLongPtrA(t.window, 0, reinterpret_cast<LONG_PTR>(&t));
  ShowWindow(t.window, SW_SHOWNA);
  UpdateWindow(t.window);
  RunLoop(t);
  // The window holds a raw pointer to the local state, so it must be gone before this function
  // returns.
  DestroyWindow(t.window);
  Send(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  Send(owner, WM_EXITMENULOOP, TRUE, 0);
  if (t.chosen < 0) return FALSE;
  UINT_PTR id = t.items->items[static_cast<size_t>(t.chosen)].id;
  // The caller gets the command itself and nothing is posted; 0 also means that nothing was
  // chosen.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  if (!(flags & TPM_NONOTIFY)) {
    // Posted rather than sent, so the owner handles the command after the menu is closed. The
    // system form also carries the requested point.
    if (t.items->systemOf) PostMessageA(owner, WM_SYSCOMMAND, id, MAKELPARAM(x, y));
    else PostMessageA(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
  return TRUE;
}

BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*) {
  return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}
