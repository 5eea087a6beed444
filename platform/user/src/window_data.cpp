// What a window holds: longs, extra bytes, properties, text; and the tree's queries.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "user_internal.h"
#include "win_process.h"
#include "win_threads.h"
#include "win_time.h"

namespace tarvo::user {
namespace {

// How often a wait for another process's first window looks, and how long it waits at least
// when the clock is virtual.
constexpr DWORD kIdlePollMs = 10;
constexpr DWORD kRealStartLimitMs = 5000;

// The first top-level window of another process with that class (without regard to case) and
// that title.
ULONGLONG MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole milliseconds, rounded down: 12 s and 345678901 ns give 12345.
  return static_cast<ULONGLONG>(now.tv_sec) * 1000 + static_cast<ULONGLONG>(now.tv_nsec) / 1000000;
}

// A null class or title matches anything. The class is compared without regard to case, the title
// exactly, and windows whose class and text cannot be fetched are passed over.
HWND FindRemoteTopLevel(LPCSTR className, LPCSTR windowName) {
  if (className && IS_INTRESOURCE(className)) return nullptr;  // atoms are per process
  for (HWND window : RemoteTopLevelWindows()) {
    std::string cls, text;
    if (!RemoteClassText(window, &cls, &text)) continue;
    if (className && UpperAscii(className) != UpperAscii(cls.c_str())) continue;
    if (windowName && text != windowName) continue;
    return window;
  }
  return nullptr;
}

// An integer atom becomes a decimal key, so atom 5 is stored under "#5", the same key the string
// "#5" gives. String names are folded to upper case, so "Icon" and "ICON" are one property.
std::string PropKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return UpperAscii(name);
}

bool ReadExtra(const Window& w, int index, void* out, size_t size) {
  // With 8 extra bytes, a 4-byte read at index 4 fits and one at index 6 fails. Negative indices
  // are refused before the cast, which would turn them into huge offsets. On failure the output is
  // untouched, so callers start it at zero.
  if (index < 0 || static_cast<size_t>(index) + size > w.extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return false;
  }
  std::memcpy(out, &w.extra[index], size);
  return true;
}

// Style changes tell the window before and after, as the platform does.
LONG_PTR ChangeStyle(HWND window, Window& w, int index, DWORD value) {
  // A reference into the window object, valid across both messages because the caller holds the
  // shared pointer.
  DWORD& field = index == GWL_STYLE ? w.style : w.exStyle;
  STYLESTRUCT ss{field, value};
  Send(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  // Read after WM_STYLECHANGING, whose handler may have altered the style itself or the proposed
  // value in ss. What is stored is ss.styleNew as the handler left it, and the return value is the
  // style just before the store.
  DWORD old = field;
  if (index == GWL_STYLE) {
    // Visibility is changed by ShowWindow, not by writing the bit.
    ss.styleNew = (ss.styleNew & ~WS_VISIBLE) | (old & WS_VISIBLE);
  }
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    field = ss.styleNew;
  }
  // Only the step from layered to not layered drops the picture; setting the bit, or writing it
  // again, leaves it alone.
  if (index == GWL_EXSTYLE && (old & WS_EX_LAYERED) && !(field & WS_EX_LAYERED)) DropLayerPicture(window);
  Send(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  return static_cast<LONG_PTR>(old);
}

// Visits each window before its descendants. A false from the callback ends the whole walk, passed
// up through every level of the recursion. The handles are a snapshot, so one destroyed by an
// earlier callback is skipped.
bool Enumerate(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM param, bool deep) {
  for (HWND h : list) {
    if (!IsWindow(h)) continue;
    if (!proc(h, param)) return false;
    if (deep) {
      auto w = Find(h);
      if (!w) continue;
      // Copied after the window's own callback, so children that callback added or removed are
      // taken into account.
      std::vector<HWND> children;
      {
        std::lock_guard<std::recursive_mutex> g(Lock());
        children = w->children;
      }
      if (!Enumerate(children, proc, param, true)) return false;
    }
  }
  return true;
}

// Returns a copy in z-order, top first, so callers can walk it without the lock. An unknown handle
// gives an empty list.
std::vector<HWND> ChildrenOf(HWND parent) {
  auto w = Find(parent);
  if (!w) return {};
  std::lock_guard<std::recursive_mutex> g(Lock());
  return w->children;
}

}  // namespace

// Climbs until the parent is the desktop or null. A handle that is not found comes back unchanged.
HWND Root(HWND handle) {
  HWND desktop = Desktop();
  for (;;) {
    auto w = Find(handle);
    if (!w || w->parent == desktop || !w->parent) return handle;
    handle = w->parent;
  }
}

// True only if the window and each ancestor below the desktop have WS_VISIBLE: a visible button in
// a hidden dialog is not shown. A missing window anywhere on the path also gives false.
bool IsShown(HWND handle) {
  HWND desktop = Desktop();
  for (HWND h = handle; h && h != desktop;) {
    auto w = Find(h);
    if (!w || !(w->style & WS_VISIBLE)) return false;
    h = w->parent;
  }
  return handle != nullptr;
}

std::vector<HWND> LocalTopLevelWindows() { return ChildrenOf(Desktop()); }

}  // namespace tarvo::user

using namespace tarvo::user;

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
  auto w = FindOrFail(window);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(Lock());
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // One index serves two links: the parent for a child window, the owner for any other.
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    default: break;
  }
  // Other indices address the extra bytes. A bad one leaves the result 0 and the last error set,
  // which is how a caller tells it from a stored zero.
  LONG_PTR value = 0;
  ReadExtra(*w, index, &value, sizeof value);
  return value;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  auto w = FindOrFail(window);
  if (!w) return 0;
  // Styles are handled before the lock is taken, because ChangeStyle sends messages to the window.
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return ChangeStyle(window, *w, index, static_cast<DWORD>(value));
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Read under the same lock as the write, so no other change falls between them; this relies on
  // the mutex being recursive.
  LONG_PTR old = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = ProcAddress(reinterpret_cast<WNDPROC>(value)); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT:
      // A child's parent is left as it is, and its current value is returned. SetParent does the
      // relinking a move needs.
      if (w->style & WS_CHILD) return old;
      // An owner chain that loops back would never end.
      if (OwnedBy(reinterpret_cast<HWND>(value), window)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID: w->id = value; return old;
    case GWLP_USERDATA: w->userData = value; return old;
    default: break;
  }
  // The write makes its own range check, since the read above reports a bad index only through a
  // zero and the last error.
  if (index < 0 || static_cast<size_t>(index) + sizeof value > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(&w->extra[index], &value, sizeof value);
  return old;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
  // Another process's window answers from there (its user data and styles are what others read).
  if (LONG value = 0; !Find(window) && RemoteWindowLong(window, index, &value)) return value;
  // A procedure's address may not fit in a LONG, so ProcHandle supplies the value returned here
  // and SetWindowLongA turns such a value back with ProcAddress.
  if (index == GWL_WNDPROC) {
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, index));
    return static_cast<LONG>(reinterpret_cast<uintptr_t>(ProcHandle(proc)));
  }
  if (index >= 0) {
    auto w = FindOrFail(window);
    LONG value = 0;
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> g(Lock());
    // Reads four bytes, not the size of a pointer. With 8 extra bytes, index 4 works here, while
    // GetWindowLongPtrA refuses it where LONG_PTR has eight bytes.
    ReadExtra(*w, index, &value, sizeof value);
    return value;
  }
  return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
  if (index == GWL_WNDPROC) {
    // Going through DWORD stops sign extension: a LONG of -1 becomes 0xFFFFFFFF, not a pointer
    // with all its upper bits set.
    auto proc = reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(static_cast<DWORD>(value)));
    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, index, reinterpret_cast<LONG_PTR>(ProcAddress(proc))));
    return static_cast<LONG>(reinterpret_cast<uintptr_t>(ProcHandle(old)));
  }
  if (index >= 0) {
    auto w = FindOrFail(window);
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> g(Lock());
    LONG old = 0;
    if (!ReadExtra(*w, index, &old, sizeof old)) return 0;
    std::memcpy(&w->extra[index], &value, sizeof value);
    return old;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtrA(window, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  // The remaining indices are sign-extended, so user data of -1 reads back as -1 through either
  // call. The old value is cut to 32 bits on return.
  return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

// Reads only the extra bytes, two at a time. A negative index is an error here and gives 0, not
// one of the window's fields.
WORD WINAPI GetWindowWord(HWND window, int index) {
  auto w = FindOrFail(window);
  WORD value = 0;
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(Lock());
  ReadExtra(*w, index, &value, sizeof value);
  return value;
}

BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE data) {
  auto w = FindOrFail(window);
  if (!w || !name) return FALSE;
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Setting a name that exists replaces its handle; the old one is neither returned nor released.
  w->props[PropKey(name)] = data;
  return TRUE;
}

HANDLE WINAPI GetPropA(HWND window, LPCSTR name) {
  auto w = Find(window);
  if (!w || !name) return nullptr;
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto it = w->props.find(PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE WINAPI RemovePropA(HWND window, LPCSTR name) {
  auto w = Find(window);
  if (!w || !name) return nullptr;
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  // Only the entry is removed. The handle goes back to the caller and is not closed or freed here.
  return data;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  if (!FindOrFail(window)) return FALSE;
  // The window's procedure decides what the text becomes. A null text is sent as an empty string,
  // so handlers get a valid pointer.
  return Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  // Terminated before anything can fail, so the caller has a valid empty string even if the window
  // is unknown or does not answer.
  text[0] = '\0';
  if (!FindOrFail(window)) return 0;
  return static_cast<int>(Send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthA(HWND window) {
  if (!FindOrFail(window)) return 0;
  return static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI IsWindow(HWND window) { return Find(window) != nullptr || RemoteIsWindow(window); }
BOOL WINAPI IsWindowVisible(HWND window) { return IsShown(window); }

BOOL WINAPI IsWindowEnabled(HWND window) {
  auto w = Find(window);
  return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI IsIconic(HWND window) {
  auto w = Find(window);
  return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND window) {
  auto w = Find(window);
  return w && (w->style & WS_MAXIMIZE);
}

// Follows parent links only while the window at hand is a child, so the walk ends at the first
// top-level window. Ownership does not count, and a window is not its own child.
BOOL WINAPI IsChild(HWND parent, HWND window) {
  HWND desktop = Desktop();
  for (auto w = Find(window); w && (w->style & WS_CHILD);) {
    if (w->parent == parent) return TRUE;
    if (w->parent == desktop) break;
    w = Find(w->parent);
  }
  return FALSE;
}

HWND WINAPI GetDesktopWindow() { return Desktop(); }

// Gives the owner only for popups: an overlapped window that has an owner still returns null here,
// though GetWindow with GW_OWNER reports it.
HWND WINAPI GetParent(HWND window) {
  auto w = FindOrFail(window);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND WINAPI GetAncestor(HWND window, UINT kind) {
  auto w = FindOrFail(window);
  if (!w || window == Desktop()) return nullptr;
  switch (kind) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return Root(window);
    // Alternates between climbing to the root and stepping to its owner: for a dialog owned by a
    // popup that is owned by a main window, the result is the main window. It ends only if owner
    // links never form a loop, which is why SetWindowLongPtrA refuses one.
    case GA_ROOTOWNER: {
      HWND h = Root(window);
      while (auto o = Find(h)) {
        if (!o->owner) break;
        h = Root(o->owner);
      }
      return h;
    }
    default: return nullptr;
  }
}

HWND WINAPI GetWindow(HWND window, UINT relation) {
  auto w = FindOrFail(window);
  if (!w) return nullptr;
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) {
    auto children = ChildrenOf(window);
    return children.empty() ? nullptr : children.front();
  }
  if (relation == GW_ENABLEDPOPUP) return nullptr;
  // The list runs from top to bottom, so GW_HWNDNEXT is the sibling just below and GW_HWNDPREV the
  // one just above.
  auto siblings = ChildrenOf(w->parent);
  auto it = std::find(siblings.begin(), siblings.end(), window);
  if (it == siblings.end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND window) { return GetWindow(window ? window : Desktop(), GW_CHILD); }

DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  // Other processes are asked only when the handle is not in this one. If they do not know it
  // either, FindOrFail below sets the error.
  if (DWORD pid = 0, tid = 0; !Find(window) && RemoteProcessThread(window, &pid, &tid)) {
    if (processId) *processId = pid;
    return tid;
  }
  auto w = FindOrFail(window);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

int WINAPI GetDlgCtrlID(HWND window) {
  auto w = FindOrFail(window);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  // Looks at direct children only, top first, so with duplicate ids the highest in z-order is
  // returned.
  for (HWND c : ChildrenOf(dialog)) {
    auto w = Find(c);
    if (w && w->id == id) return c;
  }
  return nullptr;
}

HWND WINAPI SetParent(HWND window, HWND newParent) {
  auto w = FindOrFail(window);
  HWND target = newParent ? newParent : Desktop();
  auto p = FindOrFail(target);
  // Moving a window under itself or one of its descendants would turn the tree into a loop, and
  // walks such as Root would not end.
  if (!w || !p || window == target || IsChild(window, target)) return nullptr;
  HWND old = w->parent;
  bool shown = (w->style & WS_VISIBLE) != 0;
  // A visible window is hidden under its old parent and shown again under the new one. Both calls
  // stay outside the lock, which covers only the relinking.
  if (shown) ShowWindow(window, SW_HIDE);
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // The window keeps its position relative to the new parent's client area.
    if (auto op = Find(old)) std::erase(op->children, window);
    p->children.insert(p->children.begin(), window);
    w->parent = target;
  }
  if (shown) ShowWindow(window, SW_SHOWNA);
  return old == Desktop() ? Desktop() : old;
}

// This process's windows first, then those of the other processes of this TARVO_HOME (there is
// no z-order across processes).
BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  std::vector<HWND> windows = ChildrenOf(Desktop());
  std::vector<HWND> others = RemoteTopLevelWindows();
  windows.insert(windows.end(), others.begin(), others.end());
  return Enumerate(windows, proc, param, false);
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  return Enumerate(ChildrenOf(parent ? parent : Desktop()), proc, param, true);
}

// Covers only this process's top-level windows. The list is filtered before the first callback, so
// windows created by a callback are not visited.
BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  std::vector<HWND> mine;
  for (HWND h : ChildrenOf(Desktop()))
    if (auto w = Find(h); w && w->threadId == threadId) mine.push_back(h);
  return Enumerate(mine, proc, param, false);
}

HWND WINAPI FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
  auto list = ChildrenOf(parent ? parent : Desktop());
  auto it = list.begin();
  if (after) {
    // The search resumes below this window, which must be a direct child of the searched parent;
    // otherwise nothing is found.
    it = std::find(list.begin(), list.end(), after);
    if (it == list.end()) return nullptr;
    ++it;
  }
  auto cls = className ? FindClass(className, nullptr) : nullptr;
  // A class unknown here can match no local window, so the loop is skipped, but the search in
  // other processes below can still find it.
  if (className && !cls) it = list.end();
  for (; it != list.end(); ++it) {
    auto w = Find(*it);
    // Classes are compared as objects, not by name, and the title is read from the stored text
    // without sending WM_GETTEXT.
    if (!w || (cls && w->cls != cls)) continue;
    if (windowName && w->text != windowName) continue;
    return *it;
  }
  // Other processes are searched only for a fresh top-level search, with neither a parent nor a
  // starting window.
  return parent || after ? nullptr : FindRemoteTopLevel(className, windowName);
}

// A process counts as idle once it has a top-level window. Each round looks for one before testing
// for exit or the deadline, so a limit of 0 still looks once, and a process that ends without a
// window gives WAIT_FAILED.
DWORD WINAPI WaitForInputIdle(HANDLE process, DWORD milliseconds) {
  const DWORD id = GetProcessId(process);
  if (!id) return WAIT_FAILED;
  // Under a virtual clock a request for 100 ms waits up to 5000, while one for 8000 stays 8000.
  // The deadline is measured with MonotonicMs, so it arrives even if virtual time stands still.
  const DWORD limit = tarvo::clock::IsVirtual() ? std::max<DWORD>(milliseconds, kRealStartLimitMs) : milliseconds;
  const ULONGLONG deadline = MonotonicMs() + limit;
  for (;;) {
    for (HWND window : RemoteTopLevelWindows()) {
      DWORD processId = 0, threadId = 0;
      if (RemoteProcessThread(window, &processId, &threadId) && processId == id) return 0;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code) || code != STILL_ACTIVE) return WAIT_FAILED;
    if (MonotonicMs() >= deadline) return WAIT_TIMEOUT;
    // With no descriptors, poll is simply a sleep in real time between rounds.
    poll(nullptr, 0, static_cast<int>(kIdlePollMs));
  }
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  return FindWindowExA(nullptr, nullptr, className, windowName);
}
