// Focus, capture, activation and enabling, with the messages each change sends.
#include "hot_path.h"
#include "user_internal.h"
#include "win_threads.h"

namespace tarvo::user {
namespace {

// Top-level windows of a thread, in z-order.
std::vector<HWND> TopLevelsOf(DWORD threadId) {
  // The list is complete before the caller sends anything, so handlers that reorder or destroy
  // windows cannot upset the walk.
  std::vector<HWND> list;
  for (HWND h = GetWindow(Desktop(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (auto w = Find(h); w && w->threadId == threadId) list.push_back(h);
  return list;
}

void SendActivateApp(DWORD threadId, bool active, DWORD otherThread) {
  for (HWND h : TopLevelsOf(threadId)) Send(h, WM_ACTIVATEAPP, active, static_cast<LPARAM>(otherThread));
}

bool CanActivate(HWND h) {
  auto w = Find(h);
  return w && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
         !(w->exStyle & WS_EX_NOACTIVATE);
}

// First among its siblings, or first below the topmost ones when it is not topmost itself;
// the windows it owns, kept above it, do not count.
bool OnTopOfGroup(HWND window) {
  // With a topmost `window`, any window above it that it does not own gives false. Otherwise only
  // a non-topmost one does, since topmost windows belong above it anyway.
  auto w = Find(window);
  if (!w) return false;
  for (HWND prev = GetWindow(window, GW_HWNDPREV); prev; prev = GetWindow(prev, GW_HWNDPREV)) {
    auto p = Find(prev);
    if (!p) return false;
    if (OwnedBy(prev, window)) continue;
    if ((w->exStyle & WS_EX_TOPMOST) || !(p->exStyle & WS_EX_TOPMOST)) return false;
  }
  return true;
}

}  // namespace

TARVO_HOT InputState& Input() {
  // Allocated once and never freed, so the state stays usable while other statics are being
  // destroyed.
  static auto* state = new InputState;
  return *state;
}

// Does nothing when the window is already active. Otherwise the old window hears of its loss
// first, then the threads, then the new window. For a non-null window no focus is set here.
void ActivateWindow(HWND window, int how) {
  InputState& in = Input();
  HWND old = in.active;
  if (old == window) return;
  if (window && !OnTopOfGroup(window)) {
    // The window comes to the top of its group first.
    PlaceWindow(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (old && IsWindow(old)) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(window));
  }
  // Changed between the two halves: handlers of the deactivation messages still see the old window
  // as active, those of the later messages see the new one.
  in.active = window;
  // The old window is checked again because its handlers may have destroyed it. A thread id of 0
  // stands for no window, and no WM_ACTIVATEAPP is sent for it.
  DWORD oldThread = old && IsWindow(old) ? GetWindowThreadProcessId(old, nullptr) : 0;
  DWORD newThread = window ? GetWindowThreadProcessId(window, nullptr) : 0;
  // Moving between two windows of one thread sends no WM_ACTIVATEAPP.
  if (!old || oldThread != newThread) {
    if (oldThread) SendActivateApp(oldThread, false, newThread);
    if (newThread) SendActivateApp(newThread, true, oldThread);
  }
  in.foreground = window;
  if (!window) {
    // With no active window left, no window may keep the focus.
    if (in.focus) SetFocus(nullptr);
    return;
  }
  Send(window, WM_NCACTIVATE, TRUE, 0);
  Send(window, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(window)), reinterpret_cast<LPARAM>(old));
}

// Prefers the owner, even a minimised one, then the first window in z-order that can be activated
// and is not minimised. If none is found, null is passed on and nothing stays active.
void ActivateOtherThan(HWND window) {
  auto w = Find(window);
  HWND next = nullptr;
  if (w && w->owner && CanActivate(w->owner)) next = w->owner;
  for (HWND h = GetWindow(Desktop(), GW_CHILD); !next && h; h = GetWindow(h, GW_HWNDNEXT))
    if (h != window && CanActivate(h) && !IsIconic(h)) next = h;
  ActivateWindow(next, WA_ACTIVE);
}

// Clears the state without sending any message.
void ForgetInputFor(HWND window) {
  InputState& in = Input();
  if (in.focus == window) in.focus = nullptr;
  if (in.active == window) in.active = nullptr;
  if (in.capture == window) in.capture = nullptr;
  if (in.foreground == window) in.foreground = nullptr;
  if (in.lastClickWindow == window) in.lastClickValid = false;
  if (in.leaveTracked == window) in.leaveTracked = nullptr;
}

}  // namespace tarvo::user

using namespace tarvo::user;

HWND WINAPI SetFocus(HWND window) {
  InputState& in = Input();
  // Kept apart from `old`, which is read again after activation to learn who must get
  // WM_KILLFOCUS.
  HWND before = in.focus;  // what the caller hears, though activation may move the focus first
  HWND old = before;
  if (window) {
    auto w = FindOrFail(window);
    if (!w || w->threadId != GetCurrentThreadId()) return nullptr;
    if (window == old) return old;
    HWND root = Root(window);
    if (IsIconic(root)) return nullptr;
    if (in.active != root) {
      // Activation sends messages whose handlers may set the focus themselves, so both the active
      // window and the focus are read again afterwards.
      ActivateWindow(root, WA_ACTIVE);
      if (in.active != root) return nullptr;  // refused
      old = in.focus;
      if (old == window) return before;
    }
  }
  // Set before the messages go out, so GetFocus inside either handler returns the new window.
  in.focus = window;
  if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window, and then
  // WM_SETFOCUS would be false news.
  if (window && in.focus == window && IsWindow(window))
    Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return before;
}

HWND WINAPI GetFocus() { return Input().focus; }

HWND WINAPI SetCapture(HWND window) {
  InputState& in = Input();
  HWND old = in.capture;
  if (window && !FindOrFail(window)) return nullptr;
  in.capture = window;
  // Setting the capture to the window that already has it sends nothing.
  if (old && old != window && IsWindow(old))
    Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL WINAPI ReleaseCapture() {
  InputState& in = Input();
  HWND old = in.capture;
  // Cleared before the message, so GetCapture returns null inside the WM_CAPTURECHANGED handler.
  in.capture = nullptr;
  if (old && IsWindow(old)) Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture() { return Input().capture; }

HWND WINAPI SetActiveWindow(HWND window) {
  HWND old = Input().active;
  if (window) {
    auto w = FindOrFail(window);
    if (!w || (w->style & WS_CHILD)) return nullptr;
  }
  ActivateWindow(window, WA_ACTIVE);
  return old;
}

HWND WINAPI GetActiveWindow() { return Input().active; }

BOOL WINAPI SetForegroundWindow(HWND window) {
  if (!FindOrFail(window)) return FALSE;
  // A child is accepted here, unlike in SetActiveWindow: its root is what gets activated.
  ActivateWindow(Root(window), WA_ACTIVE);
  return TRUE;
}

HWND WINAPI GetForegroundWindow() { return Input().foreground; }

// Returns whether the window was disabled before, not whether the call worked. A call that changes
// nothing sends nothing.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  auto w = FindOrFail(window);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    {
      // The lock covers the style change alone and is given up before Send, so this function holds
      // no lock while a handler runs.
      std::lock_guard<std::recursive_mutex> g(Lock());
      w->style &= ~WS_DISABLED;
    }
    Send(window, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window still counts as enabled, so it can end a drag or other mode first.
    Send(window, WM_CANCELMODE, 0, 0);
    {
      std::lock_guard<std::recursive_mutex> g(Lock());
      w->style |= WS_DISABLED;
    }
    HWND focus = Input().focus;
    // The focus leaves a disabled window, and also any child inside it.
    if (focus && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
    Send(window, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}
