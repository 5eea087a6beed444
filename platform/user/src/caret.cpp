// The caret: one per thread, owned by a window. Its owner draws it (the edit control paints the
// bar as part of its picture); moving, showing or hiding it invalidates the area it covers.
#include "dialog_internal.h"

namespace tarvo::user {
namespace {

// Keeps one caret per thread in thread-local state, so calls from another thread act on a
// different caret. Creating one replaces the thread's previous caret and leaves it hidden; later
// calls change this state and invalidate what they affect, and Caret() gives painters a snapshot.
// Visibility is a count: the caret shows only at zero, so hides must be balanced by shows. The
// blink time is shared by all threads.
struct ThreadCaret {
  CaretState state;
  int hidden = 1;  // a new caret starts hidden
};

thread_local ThreadCaret t_caret;
UINT g_blinkTime = 530;

void InvalidateCaret() {
  const CaretState& c = t_caret.state;
  // The stored handle can outlive its window.
  if (!c.window || !IsWindow(c.window)) return;
  // At least one column is covered: width 0 at x 10 gives 10 to 11.
  RECT r{c.pos.x, c.pos.y, c.pos.x + std::max(1, static_cast<int>(c.size.cx)), c.pos.y + c.size.cy};
  InvalidateRect(c.window, &r, FALSE);
}

}  // namespace

CaretState Caret() {
  CaretState c = t_caret.state;
  // Derived from the count on each call; the stored flag stays false.
  c.shown = c.window && t_caret.hidden == 0;
  return c;
}

void ForgetCaretOf(HWND window) {
  if (window && t_caret.state.window == window) DestroyCaret();
}

}  // namespace tarvo::user

using namespace tarvo::user;

BOOL WINAPI CreateCaret(HWND window, HBITMAP bitmap, int width, int height) {
  if (!FindOrFail(window)) return FALSE;
  // Must precede the new state, because it invalidates the old caret's rectangle.
  DestroyCaret();
  if (bitmap && bitmap != reinterpret_cast<HBITMAP>(1)) {
    BITMAP bm{};
    if (GetObjectA(bitmap, sizeof bm, &bm)) {
      width = bm.bmWidth;
      height = bm.bmHeight;
    }
  }
  t_caret.state = CaretState{window, POINT{0, 0},
                             SIZE{width ? width : GetSystemMetrics(SM_CXBORDER), height ? height : GetSystemMetrics(SM_CYBORDER)},
                             false};
  t_caret.hidden = 1;
  return TRUE;
}

BOOL WINAPI DestroyCaret() {
  if (!t_caret.state.window) return FALSE;
  InvalidateCaret();
  t_caret.state = CaretState{};
  t_caret.hidden = 1;
  return TRUE;
}

BOOL WINAPI ShowCaret(HWND window) {
  if (!t_caret.state.window || (window && window != t_caret.state.window)) return FALSE;
  // Extra shows stop at zero. After creation and one hide the count is 2, so two shows are needed.
  if (t_caret.hidden > 0 && --t_caret.hidden == 0) InvalidateCaret();
  return TRUE;
}

BOOL WINAPI HideCaret(HWND window) {
  if (!t_caret.state.window || (window && window != t_caret.state.window)) return FALSE;
  if (t_caret.hidden++ == 0) InvalidateCaret();
  return TRUE;
}

BOOL WINAPI SetCaretPos(int x, int y) {
  if (!t_caret.state.window) return FALSE;
  if (t_caret.state.pos.x == x && t_caret.state.pos.y == y) return TRUE;
  // The old rectangle is invalidated before the move and the new one after it.
  if (t_caret.hidden == 0) InvalidateCaret();
  t_caret.state.pos = POINT{x, y};
  if (t_caret.hidden == 0) InvalidateCaret();
  return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = t_caret.state.pos;
  return TRUE;
}

UINT WINAPI GetCaretBlinkTime() { return g_blinkTime; }

BOOL WINAPI SetCaretBlinkTime(UINT milliseconds) {
  g_blinkTime = milliseconds;
  return TRUE;
}
