// A window's own scroll bars: their range, page, position and track position kept as documented,
// and WS_HSCROLL / WS_VSCROLL shown or hidden. The stand-in does not draw standard bars.
#include <algorithm>

#include "user_internal.h"

namespace tarvo::user {
namespace {

using Bar = Window::ScrollBar;

// The window's bar of SB_HORZ or SB_VERT; null (and an error) for anything else.
Bar* FindBar(const std::shared_ptr<Window>& w, int bar) {
  // Callers pass FindOrFail's result straight in, so a null window is handled here too. Refusing
  // other values also keeps the index into `scroll` to its two bars.
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &w->scroll[bar];
}

// Page at most the range's length; position within [min, max - page + 1].
void Clamp(Bar& b) {
  // Computed in 64 bits because the length can exceed an int: 0 to 0x7FFFFFFF holds 0x80000000
  // positions.
  const long long length = static_cast<long long>(b.max) - b.min + 1;
  b.page = static_cast<int>(std::clamp<long long>(b.page, 0, std::max<long long>(length, 0)));
  // For a range of 0 to 100 and a page of 10 the last position is 91, so 95 becomes 91. Pages of 0
  // and 1 both allow the full 100.
  const long long last = std::max<long long>(b.min, static_cast<long long>(b.max) - std::max(b.page - 1, 0));
  b.pos = static_cast<int>(std::clamp<long long>(b.pos, b.min, last));
}

}  // namespace
}  // namespace tarvo::user

using namespace tarvo::user;

int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Bar* b = FindBar(FindOrFail(window), bar);
  if (!b || !info) return 0;
  if (info->fMask & SIF_RANGE) {
    b->min = info->nMin;
    // A maximum below the minimum collapses to it: 5 and 3 are stored as 5 and 5.
    b->max = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) b->page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
  if (info->fMask & SIF_POS) b->pos = info->nPos;
  // Runs once all fields are in, so a new range, page and position are judged together. It also
  // pulls in an old position that a smaller range or larger page no longer allows.
  Clamp(*b);
  return b->pos;
}

BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Bar* b = FindBar(FindOrFail(window), bar);
  if (!b || !info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = b->min;
    info->nMax = b->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(b->page);
  if (info->fMask & SIF_POS) info->nPos = b->pos;
  // No separate track value is kept here, so the current position is reported.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b->pos;
  return TRUE;
}

int WINAPI SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  const int old = GetScrollPos(window, bar);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return old;
}

int WINAPI GetScrollPos(HWND window, int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  // A result of 0 can mean either position 0 or a failed look-up.
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Checked separately because SetScrollInfo returns a position, where 0 does not tell failure. It
  // takes the same lock again, which works only because the mutex is recursive.
  if (!FindBar(FindOrFail(window), bar)) return FALSE;
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND window, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  const BOOL ok = GetScrollInfo(window, bar, &info);
  // On failure these still receive the zeros that `info` started with.
  if (minPos) *minPos = info.nMin;
  if (maxPos) *maxPos = info.nMax;
  return ok;
}

BOOL WINAPI ShowScrollBar(HWND window, int bar, BOOL show) {
  // Other values, SB_CTL among them, give no bits and are refused below.
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
  if (!bits || !IsWindow(window)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  const DWORD wanted = show ? style | bits : style & ~bits;
  if (wanted != style) SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(wanted));
  return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto w = FindOrFail(window);
  // `bar` is unsigned, so a negative argument turns into a large number and fails here as well.
  if (!w || bar > SB_BOTH || bar == SB_CTL) return FALSE;
  // The arrow bits replace the earlier state instead of adding to it, so 0 enables both arrows
  // again.
  for (int b : {SB_HORZ, SB_VERT})
    if (bar == SB_BOTH || static_cast<int>(bar) == b) w->scroll[b].disabled = arrows & ESB_DISABLE_BOTH;
  return TRUE;
}
