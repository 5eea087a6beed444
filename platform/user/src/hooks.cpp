// Thread hooks of kind WH_CALLWNDPROC: a chain per thread, newest first, shown each message sent
// to the thread's windows before the window procedure runs.
#include <algorithm>
#include <atomic>
#include <vector>

#include "user_internal.h"
#include "win_threads.h"

namespace tarvo::user {
namespace {

struct ThreadHook {
  HHOOK handle;
  HOOKPROC proc;
};

thread_local std::vector<ThreadHook> t_hooks;
// The hook being called, and its place when the call began: CallNextHookEx goes on from there
// (the handle it is given is not needed, as on the platform).
thread_local HHOOK t_current = nullptr;
thread_local size_t t_currentIndex = 0;
std::atomic<uintptr_t> g_nextHook{0x4000};

// Hooks are found by handle, never followed: one may unhook itself while it is being called.
long IndexOf(HHOOK hook) {
  auto it = std::find_if(t_hooks.begin(), t_hooks.end(), [hook](const ThreadHook& h) { return h.handle == hook; });
  return it == t_hooks.end() ? -1 : static_cast<long>(it - t_hooks.begin());
}

LRESULT CallFrom(size_t index, int code, WPARAM wParam, LPARAM lParam) {
  if (index >= t_hooks.size()) return 0;
  HHOOK outer = t_current;
  size_t outerIndex = t_currentIndex;
  t_current = t_hooks[index].handle;
  t_currentIndex = index;
  LRESULT result = t_hooks[index].proc(code, wParam, lParam);
  t_current = outer;
  t_currentIndex = outerIndex;
  return result;
}

}  // namespace

void CallSendHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool otherThread) {
  if (t_hooks.empty()) return;
  CWPSTRUCT cwp{lParam, wParam, message, window};
  CallFrom(0, HC_ACTION, otherThread ? 1 : 0, reinterpret_cast<LPARAM>(&cwp));
}

}  // namespace tarvo::user

using namespace tarvo::user;

HHOOK WINAPI SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (kind != WH_CALLWNDPROC || !proc || threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto handle = reinterpret_cast<HHOOK>(g_nextHook.fetch_add(1));
  t_hooks.insert(t_hooks.begin(), ThreadHook{handle, proc});
  return handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  long index = IndexOf(hook);
  if (index < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_hooks.erase(t_hooks.begin() + index);
  return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  if (!t_current) return 0;  // not inside a hook
  long index = IndexOf(t_current);
  // A hook that unhooked itself during its call left its successor in its place.
  size_t next = index < 0 ? t_currentIndex : static_cast<size_t>(index) + 1;
  return CallFrom(next, code, wParam, lParam);
}
