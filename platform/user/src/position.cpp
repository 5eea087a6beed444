// Window geometry: coordinates, SetWindowPos and its messages, ShowWindow, minimise and maximise.
#include "user_internal.h"

namespace tarvo::user {
namespace {


// Reorders a window among its siblings as SetWindowPos's insertAfter asks. An owned window never
// goes below its owner.
void Restack(Window& w, HWND after) {
  auto p = Find(w.parent);
  if (!p) return;
  std::lock_guard<std::recursive_mutex> g(Lock());
  // The front of the list is the top of the z-order and its end the bottom. With no parent found,
  // the order stays as it was.
  auto& list = p->children;
  // The window comes out before a place is sought, so the search never sees it and it is not
  // listed twice.
  std::erase(list, w.handle);
  if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
  auto isTopmost = [](HWND h) {
    auto s = Find(h);
    return s && (s->exStyle & WS_EX_TOPMOST);
  };
  auto it = list.begin();
  if (after == HWND_BOTTOM) {
    it = list.end();
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    // A topmost window goes to the very front; any other goes just below the leading run of
    // topmost ones.
    if (!(w.exStyle & WS_EX_TOPMOST))
      while (it != list.end() && isTopmost(*it)) ++it;
  } else {
    // The window goes directly below `after`; if `after` is not a sibling, the iterator stays at
    // the end and the window lands at the bottom.
    it = std::find(list.begin(), list.end(), after);
    if (it != list.end()) ++it;
  }
  if (w.owner) {
    // Only the part above the chosen place is searched. Finding the owner there means the window
    // would end up below it, so it takes the owner's own place and pushes the owner down by one.
    auto owner = std::find(list.begin(), it, w.owner);
    if (owner != it) {
      it = owner;
      // Above a topmost owner is the topmost band: the window joins it.
      if (isTopmost(w.owner)) w.exStyle |= WS_EX_TOPMOST;
    }
  }
  list.insert(it, w.handle);
}

// The windows owned by `owner` (at any depth) that lie below it, bottom first.
std::vector<HWND> OwnedBelow(HWND owner) {
  auto o = Find(owner);
  auto p = o ? Find(o->parent) : nullptr;
  std::vector<HWND> below;
  // Only children of the desktop are considered, so for a child window the result is empty.
  if (!p || p->handle != Desktop()) return below;
  std::lock_guard<std::recursive_mutex> g(Lock());
  const auto& list = p->children;
  auto at = std::find(list.begin(), list.end(), owner);
  if (at == list.end()) return below;
  // The walk goes up from the bottom and needs no end check, because the owner was just found in
  // this list under the same lock.
  for (auto it = list.rbegin(); *it != owner; ++it)
    if (OwnedBy(*it, owner)) below.push_back(*it);
  return below;
}

// Brings the windows an owner owns back above it after it moved up, keeping their order.
void RaiseOwned(HWND owner) {
  // With O above A above B, OwnedBelow gives B, A. B goes just above O, then A just above B,
  // leaving A, B, O, so A and B keep their order.
  HWND above = owner;
  for (HWND owned : OwnedBelow(owner)) {
    if (!IsWindow(owned) || !IsWindow(above)) return;
    // Placing goes below a given window, so the target is the one above `above`; with none there,
    // the top. SWP_NOOWNERZORDER keeps each of these calls from moving owner groups again.
    HWND after = GetWindow(above, GW_HWNDPREV);
    PlaceWindow(owned, after ? after : HWND_TOP, 0, 0, 0, 0,
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    above = owned;
  }
}

// The new client rectangle for a new window rectangle: asks the window when its size or frame
// changes, else moves the old client rectangle along.
RECT NewClientRect(HWND hwnd, const Window& w, const RECT& to, WINDOWPOS* wp) {
  bool resized = Width(to) != Width(w.window) || Height(to) != Height(w.window);
  if (!resized && !(wp->flags & SWP_FRAMECHANGED)) {
    // A pure move from (10, 10) to (30, 15) shifts the client rectangle by (20, 5) without asking
    // the window.
    RECT c = w.client;
    OffsetRect(&c, to.left - w.window.left, to.top - w.window.top);
    return c;
  }
  // The window gets the new window rectangle, the old one and the old client rectangle, and leaves
  // the new client rectangle in the first slot. The caller must not have stored the new geometry
  // yet.
  NCCALCSIZE_PARAMS params{{to, w.window, w.client}, wp};
  Send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  return params.rgrc[0];
}

// Limits a requested size to the window's tracking range, except for minimised or maximised
// windows and for popups or children without a sizing frame. The minimum is applied last and so
// wins over a smaller maximum: with limits 100 to 800, a width of 50 becomes 100.
void ClampToTrackSize(HWND hwnd, const Window& w, WINDOWPOS* wp) {
  if (wp->flags & SWP_NOSIZE) return;
  if (w.style & (WS_MINIMIZE | WS_MAXIMIZE)) return;
  if (!(w.style & WS_THICKFRAME) && (w.style & (WS_POPUP | WS_CHILD))) return;
  MINMAXINFO mm = QueryMinMax(hwnd);
  wp->cx = std::max<int>(std::min<int>(wp->cx, mm.ptMaxTrackSize.x), mm.ptMinTrackSize.x);
  wp->cy = std::max<int>(std::min<int>(wp->cy, mm.ptMaxTrackSize.y), mm.ptMinTrackSize.y);
}

// Saves the restored placement before the window leaves it.
void SaveNormal(Window& w) {
  if (!(w.style & (WS_MINIMIZE | WS_MAXIMIZE))) w.normal = w.window;
}

// Swaps both state bits at once, so a window is never both minimised and maximised; 0 means
// restored. Other style bits stay.
void SetState(Window& w, DWORD state) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  w.style = (w.style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state;
}

// Asks for the limits while the window still has its old state, then marks it maximised. The
// result is always true, so StateRect can return it directly.
bool MaximizedRect(HWND hwnd, Window& w, RECT* to) {
  MINMAXINFO mm = QueryMinMax(hwnd);
  SetState(w, WS_MAXIMIZE);
  *to = RECT{mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + mm.ptMaxSize.x,
             mm.ptMaxPosition.y + mm.ptMaxSize.y};
  return true;
}

// Where the window goes for a ShowWindow command that changes its state; false for none.
bool StateRect(HWND hwnd, Window& w, int command, RECT* to) {
  // The style changes here, before the window moves; the caller must follow up with PlaceWindow to
  // bring the geometry in line.
  switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
      if (w.style & WS_MINIMIZE) return false;
      SaveNormal(w);
      // Read before SetState clears the bit, so that a later restore can go back to maximised.
      w.restoreMaximized = (w.style & WS_MAXIMIZE) != 0;
      SetState(w, WS_MINIMIZE);
      // Minimised windows are parked off the screen, as the platform parks them.
      *to = RECT{-32000, -32000, -32000 + GetSystemMetrics(SM_CXMINTRACK), -32000 + GetSystemMetrics(SM_CYMIN)};
      return true;
    }
    case SW_SHOWMAXIMIZED: {
      if (w.style & WS_MAXIMIZE) return false;
      // Coming from minimised, this saves nothing, so the parked position never replaces the
      // restored one.
      SaveNormal(w);
      return MaximizedRect(hwnd, w, to);
    }
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: {
      if (!(w.style & (WS_MINIMIZE | WS_MAXIMIZE))) return false;
      // A window minimised from maximised returns to maximised first; a second restore then brings
      // back `normal`.
      if ((w.style & WS_MINIMIZE) && w.restoreMaximized) return MaximizedRect(hwnd, w, to);
      SetState(w, 0);
      *to = w.normal;
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Follows the owner chain upwards. A window counts as owned by itself, so callers that mind must
// leave it out.
bool OwnedBy(HWND window, HWND owner) {
  for (auto w = Find(window); w; w = Find(w->owner))
    if (w->handle == owner) return true;
  return false;
}

// Client rectangles are relative to the parent's client area, so the offsets are summed up to the
// desktop: a child client at (5, 20) in a parent client at (100, 200) gives (105, 220).
POINT ClientOrigin(const Window& w) {
  POINT p{w.client.left, w.client.top};
  for (auto parent = Find(w.parent); parent && parent->handle != Desktop(); parent = Find(parent->parent)) {
    p.x += parent->client.left;
    p.y += parent->client.top;
  }
  return p;
}

// A top-level window's rectangle is already in screen coordinates; only a child's needs its
// parent's client origin added.
RECT ScreenWindowRect(const Window& w) {
  RECT r = w.window;
  if (auto p = Find(w.parent); p && p->handle != Desktop()) {
    POINT o = ClientOrigin(*p);
    OffsetRect(&r, o.x, o.y);
  }
  return r;
}

RECT ScreenClientRect(const Window& w) {
  POINT o = ClientOrigin(w);
  return RECT{o.x, o.y, o.x + Width(w.client), o.y + Height(w.client)};
}

// Fills in defaults, then lets the window change them through WM_GETMINMAXINFO. Scroll bars are
// left out of the frame width. A handle that is not found gives all zeros.
MINMAXINFO QueryMinMax(HWND window) {
  MINMAXINFO mm{};
  auto w = Find(window);
  if (!w) return mm;
  RECT insets = NonClientInsets(w->style & ~(WS_VSCROLL | WS_HSCROLL), w->exStyle, false);
  int frameX = insets.left, frameY = insets.bottom;
  RECT area{};
  if (w->style & WS_CHILD) {
    if (auto p = Find(w->parent)) area = RECT{0, 0, Width(p->client), Height(p->client)};
  } else {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  // Maximised, the frame lies just outside the area, as on the platform.
  mm.ptMaxSize = POINT{Width(area) + 2 * frameX, Height(area) + 2 * frameY};
  // With a work area of 800 x 600 at (0, 0) and a frame of 4, the window becomes 808 x 608 at (-4,
  // -4).
  mm.ptMaxPosition = POINT{area.left - frameX, area.top - frameY};
  mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  SIZE screen = ScreenSize();
  mm.ptMaxTrackSize = POINT{screen.cx + 2 * frameX, screen.cy + 2 * frameY};
  Send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  return mm;
}

// Settles the request with the window, stores the geometry, restacks, activates and then reports
// the change. Handlers run between these steps and may destroy the window, hence the repeated
// IsWindow checks.
BOOL PlaceWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto w = Find(hwnd);
  if (!w) return FALSE;
  WINDOWPOS wp{hwnd, insertAfter, x, y, std::max(cx, 0), std::max(cy, 0), flags};
  // Unused fields get the current values, so handlers and the code below can rely on the whole
  // structure.
  if (flags & SWP_NOMOVE) wp.x = w->window.left, wp.y = w->window.top;
  if (flags & SWP_NOSIZE) wp.cx = Width(w->window), wp.cy = Height(w->window);
  if (!(w->style & WS_VISIBLE) && !(flags & SWP_SHOWWINDOW)) wp.flags |= SWP_NOACTIVATE;
  ClampToTrackSize(hwnd, *w, &wp);
  // Sent after the clamp, so a handler has the last word on size, position and order; everything
  // below reads `wp`, not the arguments.
  if (!(wp.flags & SWP_NOSENDCHANGING)) Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!IsWindow(hwnd)) return FALSE;
  RECT to{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  if (to.left == w->window.left && to.top == w->window.top) wp.flags |= SWP_NOMOVE;
  if (Width(to) == Width(w->window) && Height(to) == Height(w->window)) wp.flags |= SWP_NOSIZE;
  RECT oldClient = w->client;
  RECT oldWindow = w->window;
  RECT client = NewClientRect(hwnd, *w, to, &wp);
  // Taken before the visible bit changes, as NoteMoved needs the earlier state.
  bool wasShown = IsShown(hwnd);
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    w->window = to;
    w->client = client;
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  }
  bool restacked = !(wp.flags & SWP_NOZORDER);
  // Raised to the top, an owned window brings its owners' group up with it (the owners' own
  // windows kept above them), then goes on top of that group.
  if (restacked && wp.hwndInsertAfter == HWND_TOP && !(wp.flags & SWP_NOOWNERZORDER) && !(w->style & WS_CHILD)) {
    // The root owner has no owner above it, so the nested call does not climb further. It raises
    // the root and its group, and the restack below then puts this window on top.
    HWND root = GetAncestor(hwnd, GA_ROOTOWNER);
    if (root && root != hwnd) PlaceWindow(root, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!IsWindow(hwnd)) return FALSE;
  }
  if (restacked) Restack(*w, wp.hwndInsertAfter);
  // Compared with the rectangles saved before the update, so NoteMoved and WM_WINDOWPOSCHANGED
  // both see whether the client area changed.
  if (Width(client) == Width(oldClient) && Height(client) == Height(oldClient)) wp.flags |= kNoClientSize;
  if (client.left == oldClient.left && client.top == oldClient.top) wp.flags |= kNoClientMove;
  NoteMoved(hwnd, oldWindow, wasShown, wp.flags);
  if (restacked && !(wp.flags & SWP_NOOWNERZORDER)) RaiseOwned(hwnd);
  if (!IsWindow(hwnd)) return TRUE;
  // A window shown or placed without SWP_NOACTIVATE is activated before it hears of the change.
  bool topLevel = !(w->style & WS_CHILD);
  if (topLevel && !(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && (w->style & WS_VISIBLE))
    ActivateWindow(hwnd, WA_ACTIVE);
  if (!IsWindow(hwnd)) return TRUE;
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (!IsWindow(hwnd)) return TRUE;
  // Another window is activated only after this one has heard that it was hidden.
  if ((wp.flags & SWP_HIDEWINDOW) && topLevel && Input().active == hwnd) ActivateOtherThan(hwnd);
  return TRUE;
}

}  // namespace tarvo::user

using namespace tarvo::user;

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto w = FindOrFail(window);
  if (!w || window == Desktop()) return FALSE;
  // HWND_TOP is null and passes without a check; any other value must be a special one or an
  // existing window, even with SWP_NOZORDER.
  if (insertAfter && insertAfter != HWND_BOTTOM && insertAfter != HWND_TOPMOST &&
      insertAfter != HWND_NOTOPMOST && !IsWindow(insertAfter)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Restack removes the window before searching, so placing it after itself would otherwise send
  // it to the bottom.
  if (insertAfter == window) flags |= SWP_NOZORDER;
  return PlaceWindow(window, insertAfter, x, y, cx, cy, flags);
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
  return SetWindowPos(window, nullptr, x, y, width, height, flags);
}

// Without SWP_NOACTIVATE, a visible top-level window is also activated.
BOOL WINAPI BringWindowToTop(HWND window) {
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL WINAPI ShowWindow(HWND window, int command) {
  auto w = FindOrFail(window);
  if (!w || window == Desktop()) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool child = (w->style & WS_CHILD) != 0;
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    Send(window, WM_SHOWWINDOW, FALSE, 0);
    PlaceWindow(window, nullptr, 0, 0, 0, 0,
                SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  bool activate = command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
                  command == SW_RESTORE || command == SW_SHOWDEFAULT || command == SW_SHOWMINIMIZED;
  bool minimising = command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE || command == SW_FORCEMINIMIZE;
  RECT to{};
  bool stateChange = StateRect(window, *w, command, &to);
  // Nothing is left to do for a visible window whose state stays the same, unless the command
  // should activate it.
  if (wasVisible && !stateChange && (!activate || child)) return TRUE;
  if (!wasVisible) Send(window, WM_SHOWWINDOW, TRUE, 0);
  if (!IsWindow(window)) return wasVisible;
  // A state change forces a new client rectangle even at equal size; otherwise `to` is empty and
  // must be ignored.
  UINT flags = SWP_SHOWWINDOW | (stateChange ? SWP_FRAMECHANGED : SWP_NOMOVE | SWP_NOSIZE);
  if (!activate || child) flags |= SWP_NOACTIVATE;
  if (wasVisible && !stateChange) flags |= SWP_NOZORDER;
  PlaceWindow(window, HWND_TOP, to.left, to.top, to.right - to.left, to.bottom - to.top, flags);
  // SW_SHOWMINIMIZED is not among these commands, since it activates the window it minimises.
  if (minimising && Input().active == window) ActivateOtherThan(window);
  return wasVisible;
}

BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  auto w = FindOrFail(window);
  if (!w || !placement) return FALSE;
  placement->flags = 0;
  placement->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                       : (w->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // `normal` is only refreshed when the window leaves its restored state, so a restored window
  // reports its live rectangle.
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal : w->window;
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  auto w = FindOrFail(window);
  if (!w || !rect) return FALSE;
  *rect = ScreenWindowRect(*w);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  auto w = FindOrFail(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

// A null or desktop handle stands for screen coordinates. From origin (100, 50) to origin (30, 20)
// the shift is (70, 30), so (5, 5) becomes (75, 35). Null `points` still yields the shift.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{}, b{};
  if (from && from != Desktop()) {
    auto w = FindOrFail(from);
    if (!w) return 0;
    a = ClientOrigin(*w);
  }
  if (to && to != Desktop()) {
    auto w = FindOrFail(to);
    if (!w) return 0;
    b = ClientOrigin(*w);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // A shift of zero also returns 0, so the error is cleared to tell it from a failure.
  SetLastError(0);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
  // The window is checked here because MapWindowPoints returns 0 both for a failure and for no
  // shift.
  if (!point || !FindOrFail(window)) return FALSE;
  MapWindowPoints(window, nullptr, point, 1);
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
  if (!point || !FindOrFail(window)) return FALSE;
  MapWindowPoints(nullptr, window, point, 1);
  return TRUE;
}

// Grows a client rectangle outwards by the frame: insets of 3 left and 22 top move (0, 0) to (-3,
// -22). Scroll bar styles add nothing, so callers must allow for them.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in = NonClientInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, menu != FALSE);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}
