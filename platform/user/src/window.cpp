// Windows: the handle table, creation and destruction in the platform's message order.
#include <unordered_map>
#include <utility>

#include "hot_path.h"
#include "user_events.h"
#include "user_internal.h"
#include "win_threads.h"

namespace tarvo::user {
namespace {

// Keeps every window of this process in one table keyed by handle value, and runs the sequences
// that bring a window into the table and take it out again. CreateWindowExA allocates and links
// the object first, then sends the creation messages; DestroyWindow sends messages down and up the
// tree, and Free erases each entry on the way up. Lock() guards the table and the window tree,
// while messages go out after it is released. Lookups return shared pointers, so an object
// outlives its table entry while a caller still holds one. The desktop window is made on first
// need and is the parent of top-level windows.
struct WindowTable {
  std::unordered_map<uintptr_t, std::shared_ptr<Window>> windows;
  uintptr_t next = 1;  // index of the next handle within this process's range
  HWND desktop = nullptr;
};

TARVO_HOT WindowTable& Table() {
  static auto* table = new WindowTable;
  return *table;
}

LRESULT CALLBACK DesktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Handles are this process's base plus a multiple of four, as the platform's handles are; after
// the range wraps, indices still in use are skipped.
HWND NewHandle() {
  constexpr uintptr_t kIndices = 1u << 19;
  WindowTable& t = Table();
  uintptr_t base = HandleBase();
  for (;;) {
    uintptr_t value = base | (t.next << 2);
    t.next = t.next + 1 < kIndices ? t.next + 1 : 1;
    if (!t.windows.count(value)) return reinterpret_cast<HWND>(value);
  }
}

// Links a window into its parent's z-order: on top, but below topmost siblings unless topmost.
void LinkOnTop(Window& parent, const Window& w) {
  // The children list runs from top to bottom, so the front is the highest sibling. With topmost
  // T1 and T2 ahead of A, a plain window goes in before A, and a topmost one before T1.
  auto it = parent.children.begin();
  if (!(w.exStyle & WS_EX_TOPMOST)) {
    while (it != parent.children.end()) {
      auto sibling = Find(*it);
      if (!sibling || !(sibling->exStyle & WS_EX_TOPMOST)) break;
      ++it;
    }
  }
  parent.children.insert(it, w.handle);
}

// Where CW_USEDEFAULT puts and sizes an overlapped window: cascaded from the top left.
void ApplyDefaults(bool overlapped, int* x, int* y, int* cx, int* cy) {
  static int cascade = 0;
  SIZE screen = ScreenSize();
  if (*x == CW_USEDEFAULT) {
    // The counter moves only for overlapped windows: they start at 0, 26, 52 and so on up to 182,
    // and the ninth is back at 0. A defaulted x decides y as well, whatever y held.
    int step = overlapped ? (cascade++ % 8) * 26 : 0;
    *x = step;
    *y = step;
  }
  // A defaulted width decides the height too. On a 1024 by 768 screen an overlapped window gets
  // 768 by 576; other kinds get an empty size.
  if (*cx == CW_USEDEFAULT) {
    *cx = overlapped ? screen.cx * 3 / 4 : 0;
    *cy = overlapped ? screen.cy * 3 / 4 : 0;
  }
}

// Parents hear WM_DESTROY before their children, while the whole tree is still linked. The window
// is looked up after the Send because its procedure may have removed it, and the child list is
// copied because procedures may change it during the walk.
void SendDestroyDown(HWND window) {
  Send(window, WM_DESTROY, 0, 0);
  auto w = Find(window);
  if (!w) return;
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    children = w->children;
  }
  for (HWND c : children) SendDestroyDown(c);
}

// The helpers run first, while the handle still resolves. The count taken down on the class is the
// one Allocate raised. Erasing the entry ends the handle; the object itself lives until the last
// shared pointer to it goes.
void Free(HWND window) {
  KillWindowTimers(window);
  ForgetInputFor(window);
  ForgetCaretOf(window);
  ReleaseWindowResources(window);
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto w = Find(window);
  if (!w) return;
  if (auto p = Find(w->parent)) std::erase(p->children, window);
  --w->cls->windows;
  Table().windows.erase(reinterpret_cast<uintptr_t>(window));
}

// Children go before their parent, the reverse of SendDestroyDown: for P with child C the order is
// WM_NCDESTROY to C, Free C, WM_NCDESTROY to P, Free P. The copy of the list is needed because
// each Free erases the child from its parent's own list.
void SendNcDestroyUp(HWND window) {
  auto w = Find(window);
  if (!w) return;
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    children = w->children;
  }
  for (HWND c : children) SendNcDestroyUp(c);
  Send(window, WM_NCDESTROY, 0, 0);
  Free(window);
}

// Builds the window object and links it; the messages of creation follow.
std::shared_ptr<Window> Allocate(const std::shared_ptr<WindowClass>& cls, const CREATESTRUCTA& cs,
                                 HWND parent, HWND owner) {
  ThisQueue();  // a thread that makes a window has a queue from then on
  auto w = std::make_shared<Window>();
  std::lock_guard<std::recursive_mutex> g(Lock());
  w->handle = NewHandle();
  w->cls = cls;
  w->proc = cls->info.lpfnWndProc;
  // The window starts hidden even when WS_VISIBLE was asked for; CreateWindowExA shows it through
  // ShowWindow after the creation messages.
  w->style = static_cast<DWORD>(cs.style) & ~WS_VISIBLE;
  w->exStyle = cs.dwExStyle;
  w->id = reinterpret_cast<LONG_PTR>(cs.hMenu);
  w->instance = cs.hInstance;
  w->parent = parent;
  w->owner = owner;
  // Position and size become edges: x 10, y 20, cx 100, cy 50 give {10, 20, 110, 70}. The client
  // area equals the window until WM_NCCALCSIZE is answered.
  w->window = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
  w->client = w->window;
  w->normal = w->window;
  w->extra.assign(static_cast<size_t>(cls->info.cbWndExtra), 0);
  w->threadId = GetCurrentThreadId();
  ++cls->windows;
  Table().windows[reinterpret_cast<uintptr_t>(w->handle)] = w;
  LinkOnTop(*Find(parent), *w);
  return w;
}

// Resizable and overlapped windows start within the track sizes the window asks for.
void ClampToTrackSize(Window& w, CREATESTRUCTA* cs) {
  MINMAXINFO mm = QueryMinMax(w.handle);
  // The minimum is applied last, so it wins if the two limits conflict: a width of 50 with a
  // minimum of 112 becomes 112. The result is written back to cs so that the creation messages
  // carry the size actually used.
  cs->cx = std::max(std::min<int>(cs->cx, mm.ptMaxTrackSize.x), static_cast<int>(mm.ptMinTrackSize.x));
  cs->cy = std::max(std::min<int>(cs->cy, mm.ptMaxTrackSize.y), static_cast<int>(mm.ptMinTrackSize.y));
  std::lock_guard<std::recursive_mutex> g(Lock());
  w.window = w.client = w.normal = RECT{cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy};
}

// WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE; false (the window gone) when the window refuses.
bool SendCreationMessages(Window& w, CREATESTRUCTA* cs) {
  HWND hwnd = w.handle;
  if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(cs))) {
    // A refusal at WM_NCCREATE skips WM_DESTROY and goes straight to WM_NCDESTROY and Free.
    SendNcDestroyUp(hwnd);
    return false;
  }
  // With wParam FALSE the message carries one rectangle: the window's on the way in, the client
  // area on the way out. A local copy is passed so that the lock is taken only for the store.
  RECT client = w.window;
  Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    w.client = client;
  }
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(cs)) == -1) {
    DestroyWindow(hwnd);
    return false;
  }
  // A handler may destroy its own window and still return success, so the handle is checked again.
  return IsWindow(hwnd);
}

// Shows a window created with WS_VISIBLE, maximised or minimised as its style asks.
void ShowCreated(HWND window, DWORD style) {
  int command = SW_SHOW;
  if (style & WS_MINIMIZE) command = SW_SHOWMINIMIZED;
  else if (style & WS_MAXIMIZE) command = SW_SHOWMAXIMIZED;
  ShowWindow(window, command);
}

}  // namespace

void ParentNotify(HWND child, UINT event, const POINT* screen) {
  auto w = Find(child);
  // Only child windows report, and WS_EX_NOPARENTNOTIFY silences them. The same two tests on each
  // ancestor decide below whether the walk climbs further.
  if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  // Each ancestor hears of it, up to the first top-level window; a press comes with the point in
  // the hearer's own client coordinates.
  for (HWND p = w->parent; p && p != Desktop();) {
    LPARAM lParam = reinterpret_cast<LPARAM>(child);
    WORD id = static_cast<WORD>(w->id);
    if (screen) {
      POINT at = *screen;
      ScreenToClient(p, &at);
      lParam = MAKELPARAM(at.x, at.y);
      id = 0;
    }
    Send(p, WM_PARENTNOTIFY, MAKEWPARAM(event, id), lParam);
    // Looked up after the Send, since the ancestor may have been destroyed while handling it.
    auto pw = Find(p);
    if (!pw || !(pw->style & WS_CHILD) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
    p = pw->parent;
  }
}

// Recursive because holders call functions that lock again, as Free does with Find. The mutex is
// allocated once and never deleted, so it stays usable while static objects are being destroyed.
TARVO_HOT std::recursive_mutex& Lock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

HWND Desktop() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  WindowTable& t = Table();
  if (t.desktop) return t.desktop;
  auto cls = std::make_shared<WindowClass>();
  cls->atom = 32769;
  cls->name = "#32769";
  cls->info.lpfnWndProc = DesktopProc;
  auto w = std::make_shared<Window>();
  w->handle = NewHandle();
  w->cls = cls;
  w->proc = DesktopProc;
  w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  SIZE s = ScreenSize();
  w->window = w->client = RECT{0, 0, s.cx, s.cy};
  t.windows[reinterpret_cast<uintptr_t>(w->handle)] = w;
  // Recorded before the calls below, so that a Find made during them sees a desktop and does not
  // enter this function's setup again.
  t.desktop = w->handle;
  InstallPaintHooks();
  // The pointer shows as the arrow until a window sets another.
  if (!GetCursor()) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return t.desktop;
}

// The first lookup of a non-null handle creates the desktop. The shared pointer keeps the object
// valid after the lock is released, but the window may leave the table meanwhile, so callers look
// it up again after sending messages.
std::shared_ptr<Window> Find(HWND handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!Table().desktop) Desktop();
  auto& windows = Table().windows;
  auto it = windows.find(reinterpret_cast<uintptr_t>(handle));
  return it == windows.end() ? nullptr : it->second;
}

// Does Find's lookup but copies the thread and procedure out under the lock, without taking a
// shared pointer. Either output may be null, and both are left untouched when it returns false.
TARVO_HOT bool WindowRoute(HWND handle, DWORD* thread, WNDPROC* proc) {
  if (!handle) return false;
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!Table().desktop) Desktop();
  auto& windows = Table().windows;
  auto it = windows.find(reinterpret_cast<uintptr_t>(handle));
  if (it == windows.end()) return false;
  if (thread) *thread = it->second->threadId;
  if (proc) *proc = it->second->proc;
  return true;
}

std::shared_ptr<Window> FindOrFail(HWND handle) {
  auto w = Find(handle);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// A snapshot in the table's hash order, not z-order, with child windows included and the desktop
// left out.
std::vector<HWND> AllWindows() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  std::vector<HWND> all;
  for (auto& [value, w] : Table().windows)
    if (w->handle != Table().desktop) all.push_back(w->handle);
  return all;
}

void DropThreadWindows(DWORD threadId) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Handles are gathered first because erasing from the table inside the range loop would
  // invalidate its iterator.
  std::vector<HWND> doomed;
  for (auto& [value, w] : Table().windows)
    if (w->threadId == threadId && w->handle != Table().desktop) doomed.push_back(w->handle);
  for (HWND h : doomed) {
    ForgetInputFor(h);
    ReleaseWindowResources(h);
    auto w = Find(h);
    // The parent may be a window of the same thread that was dropped earlier in this loop, so it
    // can be missing.
    if (auto p = Find(w->parent)) std::erase(p->children, h);
    --w->cls->windows;
    Table().windows.erase(reinterpret_cast<uintptr_t>(h));
  }
}

void ResizeDesktop(SIZE size) {
  auto d = Find(Desktop());
  std::lock_guard<std::recursive_mutex> g(Lock());
  d->window = d->client = RECT{0, 0, size.cx, size.cy};
}

}  // namespace tarvo::user

using namespace tarvo::user;

namespace {

thread_local CreationHook t_creationHook = nullptr;

}  // namespace

CreationHook tarvo::user::SetCreationHook(CreationHook hook) {
  // Returns the previous hook so that a caller can put it back. The hook belongs to the calling
  // thread and affects only windows created there.
  return std::exchange(t_creationHook, hook);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  auto cls = FindClass(className, instance);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  if (parent && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (child && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  bool overlapped = !(style & (WS_CHILD | WS_POPUP));
  // An overlapped window always has a caption and clips its siblings.
  if (overlapped) {
    style |= WS_CAPTION | WS_CLIPSIBLINGS;
    exStyle |= WS_EX_WINDOWEDGE;
  }
  ApplyDefaults(overlapped, &x, &y, &width, &height);
  // The structure's own field order puts height before width and y before x.
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x,
                   static_cast<LONG>(style), windowName, className, exStyle};
  HWND realParent = child ? parent : Desktop();
  // Only a child keeps the given parent as its parent. For other windows it names the owner,
  // raised to its root: passing a button inside a dialog makes the dialog the owner.
  HWND owner = (!child && parent) ? GetAncestor(parent, GA_ROOT) : nullptr;
  auto w = Allocate(cls, cs, realParent, owner);
  HWND hwnd = w->handle;
  // The handle already resolves here, and WM_NCCREATE has not been sent yet.
  if (CreationHook hook = t_creationHook) hook(hwnd);
  if ((style & WS_THICKFRAME) || overlapped) ClampToTrackSize(*w, &cs);
  if (!SendCreationMessages(*w, &cs)) return nullptr;
  RECT rc = w->client;
  Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
  Send(hwnd, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));
  ParentNotify(hwnd, WM_CREATE, nullptr);
  if (IsWindow(hwnd) && (style & WS_VISIBLE)) ShowCreated(hwnd, style);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
  auto w = FindOrFail(window);
  if (!w) return FALSE;
  if (window == Desktop() || w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A handler may call DestroyWindow again for the same window; the flag makes that call succeed
  // at once without repeating the messages.
  if (w->destroying) return TRUE;
  w->destroying = true;
  ParentNotify(window, WM_DESTROY, nullptr);
  if (w->style & WS_VISIBLE) {
    UINT flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    if (w->style & WS_CHILD) flags |= SWP_NOACTIVATE;
    PlaceWindow(window, nullptr, 0, 0, 0, 0, flags);
  }
  // Owned windows go first.
  for (HWND other : AllWindows()) {
    auto o = Find(other);
    if (o && o->owner == window && !(o->style & WS_CHILD)) DestroyWindow(other);
  }
  // Activation, focus and capture move away while the tree is intact, since IsChild needs the
  // parent links to recognise a descendant.
  if (Input().active == window) ActivateOtherThan(window);
  HWND focus = Input().focus;
  if (focus && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
  HWND capture = Input().capture;
  if (capture && (capture == window || IsChild(window, capture))) ReleaseCapture();
  SendDestroyDown(window);
  SendNcDestroyUp(window);
  return TRUE;
}
