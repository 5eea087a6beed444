// Scrolling a window's pixels, and LockWindowUpdate.
#include "paint_internal.h"

namespace tarvo::user {
namespace {

// Null while no window is locked. One variable serves the whole process, so at most one window is
// locked at a time.
HWND g_locked = nullptr;

// The part of the update region inside `area` moves with the pixels.
void ShiftUpdate(HWND window, const RECT& area, int dx, int dy) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  PaintState* st = FindState(window);
  if (!st || !st->update) return;
  HRGN inside = CreateRectRgnIndirect(&area);
  CombineRgn(inside, inside, st->update, RGN_AND);
  // Taken out of the old place before being added at the new one; otherwise both places would stay
  // marked for repaint.
  CombineRgn(st->update, st->update, inside, RGN_DIFF);
  OffsetRgn(inside, dx, dy);
  HRGN bounds = CreateRectRgnIndirect(&area);
  // Cuts off what was shifted past the edge: with an area 0 to 100 high and dy -10, a dirty band
  // at 20-30 becomes 10-20, while one at 0-5 is dropped.
  CombineRgn(inside, inside, bounds, RGN_AND);
  CombineRgn(st->update, st->update, inside, RGN_OR);
  DeleteObject(inside);
  DeleteObject(bounds);
  Recount(window, *st);
}

void MoveChildren(HWND window, const RECT* scroll, int dx, int dy) {
  std::vector<HWND> children;
  // The children are gathered before the first move, since SetWindowPos can run window procedures
  // that change the sibling list; the Find below then skips a child that is gone.
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (HWND c : children) {
    auto cw = Find(c);
    RECT meet;
    if (!cw || (scroll && !IntersectRect(&meet, scroll, &cw->window))) continue;
    SetWindowPos(c, nullptr, cw->window.left + dx, cw->window.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace

HWND LockedWindow() { return g_locked; }

}  // namespace tarvo::user

using namespace tarvo::user;

int WINAPI ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip,
                          HRGN update, LPRECT updateRect, UINT flags) {
  auto w = FindOrFail(window);
  if (!w) return ERROR;
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  RECT area = client;
  if (scroll) IntersectRect(&area, &area, scroll);
  if (clip) IntersectRect(&area, &area, clip);
  if (IsShown(window) && !IsRectEmpty(&area)) {
    Visibility v = StyleVisibility(window, false);
    v.clipChildren = true;
    HDC dc = MakeWindowDC(window, v, nullptr);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    BitBlt(dc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, dc,
           area.left, area.top, SRCCOPY);
    ReleaseWindowDC(window, dc);
  }
  // Has to run before the RedrawWindow below: the freshly uncovered strip would otherwise be
  // shifted along with the older damage.
  ShiftUpdate(window, area, dx, dy);
  // What the move uncovered.
  HRGN uncovered = CreateRectRgnIndirect(&area);
  RECT moved = area;
  OffsetRect(&moved, dx, dy);
  HRGN kept = CreateRectRgnIndirect(&moved);
  // With an area 100 wide and 80 high and dy -10, the moved copy covers -10 to 70, which leaves
  // the strip 70-80. A shift larger than the area leaves all of it.
  CombineRgn(uncovered, uncovered, kept, RGN_DIFF);
  DeleteObject(kept);
  if (flags & SW_INVALIDATE)
    RedrawWindow(window, nullptr, uncovered, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0));
  // Gets the caller's `scroll`, not `area`, so the clip rectangle does not limit which children
  // move, and a null `scroll` moves every child.
  if (flags & SW_SCROLLCHILDREN) MoveChildren(window, scroll, dx, dy);
  int kind = update ? CombineRgn(update, uncovered, nullptr, RGN_COPY) : NULLREGION;
  RECT box{};
  int boxKind = GetRgnBox(uncovered, &box);
  if (!update) kind = boxKind;
  if (updateRect) *updateRect = box;
  DeleteObject(uncovered);
  return kind;
}

BOOL WINAPI ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip) {
  UINT flags = SW_INVALIDATE | SW_ERASE | (rect ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(window, dx, dy, rect, clip, nullptr, nullptr, flags) != ERROR;
}

BOOL WINAPI LockWindowUpdate(HWND window) {
  if (window) {
    // Locking the same window again succeeds; another window is refused until the lock is released
    // with null.
    if (!FindOrFail(window) || (g_locked && g_locked != window)) return FALSE;
    g_locked = window;
    return TRUE;
  }
  HWND was = g_locked;
  // Cleared ahead of the redraw, so LockedWindow already returns null while that redraw runs.
  g_locked = nullptr;
  if (was && IsWindow(was))
    RedrawWindow(was, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}
