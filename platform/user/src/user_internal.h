// What the window system's sources share: windows, classes, per-thread queues, the input state.
#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "win_input.h"
#include "win_time.h"
#include "win_user.h"

namespace tarvo::user {

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

struct WindowClass {
  std::string name;  // as registered; empty for an atom-only class
  ATOM atom = 0;
  HINSTANCE instance = nullptr;
  WNDCLASSEXA info{};  // lpszClassName and lpszMenuName point into the strings below
  std::string menuName;
  bool menuIsId = false;
  std::vector<uint8_t> extra;
  int windows = 0;  // live windows of the class
};

// Internal SetWindowPos flags: what of the client area stayed put.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;  // child id, or the menu of a top-level window
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // the desktop window for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  RECT window{};               // in the parent's client coordinates
  RECT client{};               // in the parent's client coordinates
  RECT normal{};               // where a minimised or maximised window returns
  bool restoreMaximized = false;
  std::string text;
  std::vector<uint8_t> extra;
  std::map<std::string, HANDLE> props;  // names upper-cased
  DWORD threadId = 0;
  bool destroying = false;
  HRGN region = nullptr;  // window region (window coordinates), owned
  // Layered windows.
  COLORREF layerKey = 0;
  BYTE layerAlpha = 255;
  DWORD layerFlags = 0;
  // The window's own scroll bars (SB_HORZ, SB_VERT): range, page, position, track position.
  struct ScrollBar {
    int min = 0, max = 0, page = 0, pos = 0, track = 0;
    UINT disabled = 0;
  } scroll[2];
};

// The one lock over windows and classes; never held while a window procedure runs.
std::recursive_mutex& Lock();
// A window by handle (null when it is not a window). The desktop window is one.
std::shared_ptr<Window> Find(HWND handle);
// Sets ERROR_INVALID_WINDOW_HANDLE when the handle is not a window.
std::shared_ptr<Window> FindOrFail(HWND handle);
// A window's thread and procedure, read without holding the window (posting and dispatching do
// so for every message); false when the handle is not a window.
bool WindowRoute(HWND handle, DWORD* thread, WNDPROC* proc);
HWND Desktop();
// Every window (top-level and child), for enumeration; in no particular order.
std::vector<HWND> AllWindows();

// WM_PARENTNOTIFY up the chain of a child (creation, destruction, or a press at a screen point).
void ParentNotify(HWND child, UINT event, const POINT* screen);
// A thread that ends takes its windows with it, without messages (it can no longer take any).
void DropThreadWindows(DWORD threadId);

// Geometry: the client and window rectangles' origins on the screen.
POINT ClientOrigin(const Window& w);
RECT ScreenWindowRect(const Window& w);
RECT ScreenClientRect(const Window& w);
// Visible and all ancestors visible.
bool IsShown(HWND handle);
HWND Root(HWND handle);  // the top-level ancestor (itself when top-level)
// Whether `window` is `owner` or owned by it, directly or through other owned windows.
bool OwnedBy(HWND window, HWND owner);
// The client rectangle's offsets from the window rectangle for a style (frame, caption, edges).
RECT NonClientInsets(DWORD style, DWORD exStyle, bool menu);

// Classes by name or atom: the instance's own first, then any.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance);
// A procedure as a value that fits 32 bits (a handle when the address does not), and back.
WNDPROC ProcHandle(WNDPROC proc);
WNDPROC ProcAddress(WNDPROC proc);
// Calls a procedure (address or 32-bit handle).
LRESULT CallProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The thread's WH_CALLWNDPROC hooks, shown a message sent to one of its windows.
void CallSendHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool otherThread);
// Sends, on this thread or across threads; 0 when the window is gone.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts to the window's thread (or the calling thread for NULL).
bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Per-thread message queue.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;       // under the sender queue's lock
  bool abandoned = false;  // the sender stopped waiting (time-out); under its lock
  bool unanswered = false; // the receiving thread ended first; under the sender queue's lock
  std::shared_ptr<struct Queue> sender;
};

// Input waiting its turn in the queue: raw as injected until it is routed ("cooked") into a
// message for a window when the thread comes to it, as the platform routes input at retrieval.
struct InputMessage {
  enum class Kind { Mouse, Wheel, Key } kind = Kind::Mouse;
  UINT raw = 0;         // the client form of the mouse message, or the key message
  POINT pt{};           // screen
  DWORD time = 0;
  WPARAM keyFlags = 0;  // MK_ flags (mouse), the virtual key (keys), the delta (wheel)
  LPARAM keyData = 0;   // a key message's lParam
  bool cooked = false;
  MSG msg{};
  int hitCode = HTCLIENT;
  HWND cursorWindow = nullptr;  // window WM_SETCURSOR goes to (null under capture)
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  ULONGLONG deadline = 0;
  uint64_t sequence = 0;
};

struct Watch {
  int id;
  int fd;
  short events;
  std::function<void(int, short)> callback;
};

struct Queue {
  DWORD threadId = 0;
  int wakeFd = -1;
  std::mutex lock;  // guards what other threads touch: posted, sent, input, timers, changed
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  // Whether `sent` holds any, kept with it under the lock and read without it: the loop looks
  // for sent messages several times a round, and a sender wakes the thread after it adds one.
  std::atomic<bool> sentWaiting{false};
  std::deque<InputMessage> input;
  bool quit = false;
  int quitCode = 0;
  bool closed = false;  // the thread ended: nothing more is taken in
  std::map<std::pair<HWND, UINT_PTR>, Timer> timers;
  std::set<std::tuple<ULONGLONG, uint64_t, HWND, UINT_PTR>> timerOrder;  // (deadline, sequence)
  std::map<std::pair<ULONGLONG, uint64_t>, MSG> later;  // (due, id): posts that wait their time
  DWORD changed = 0;  // QS_ bits arrived since the last GetQueueStatus
  std::vector<Watch> watches;  // owner thread only
  // Owner thread only: the one poll's entries and what fired, kept for their room.
  std::vector<pollfd> pollScratch;
  std::vector<std::pair<int, short>> firedScratch;
  int inSend = 0;              // depth of handling messages from other threads
  MSG last{};                  // the message last taken

  ~Queue();
  // Wakes the owning thread's wait. Call without holding `lock` or with it; never blocks.
  void Wake();
  // The owning thread ends: later sends are refused, and senders still waiting get 0.
  void Close();
};

// The calling thread's queue (made on first use) and another thread's (null when it has none).
Queue& ThisQueue();
// The same, or null when the thread has no queue and no descriptor is free to make one.
Queue* TryThisQueue();
std::shared_ptr<Queue> QueueOf(DWORD threadId);
// Handles every message other threads have sent to this thread.
void HandleSentMessages(Queue& q);
// Queues an input message for the target's thread.
void QueueInput(const InputMessage& input);
// Waits until something is pending for the thread (or the time-out passes): posted and sent
// messages, watched descriptors, the next timer. Handles sent messages and runs watch callbacks.
// True when it polled the descriptors (false when something was pending already).
bool WaitForWork(Queue& q, DWORD milliseconds);
// Timer removal when a window goes.
void KillWindowTimers(HWND window);
// Whether a window or thread message passes a GetMessage filter.
bool PassesFilter(HWND hwnd, UINT message, HWND filter, UINT min, UINT max);

// The process's input state: focus, active, capture, foreground, keys and the cursor.
struct InputState {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND foreground = nullptr;
  BYTE keys[256] = {};       // as the thread has taken messages (GetKeyState)
  BYTE asyncKeys[256] = {};  // as injected (GetAsyncKeyState)
  POINT cursor{};
  RECT clip{};  // ClipCursor's rectangle; empty: the cursor goes anywhere
  // Double clicks.
  HWND lastClickWindow = nullptr;
  UINT lastClickMessage = 0;
  DWORD lastClickTime = 0;
  POINT lastClickPoint{};
  bool lastClickValid = false;
  UINT doubleClickTime = 500;
  HWND leaveTracked = nullptr;  // TrackMouseEvent's TME_LEAVE window
};
InputState& Input();  // under Lock()
// The keys state of the mouse buttons and Shift/Control as MK_ flags.
WPARAM MouseKeyFlags(const BYTE* keys);
// Updates GetKeyState's view when a message is taken from the queue.
void NoteTakenInput(const MSG& msg);
// Routes raw input to its window (hit test, capture, focus, double clicks); false to drop it.
bool CookInput(InputMessage& input);
// Mouse activation and WM_SETCURSOR for an input message about to be returned; false to eat it.
bool DeliverInput(InputMessage& input);
// The client area the mouse is over now (null: none); a tracked window it left hears WM_MOUSELEAVE.
void NoteMouseOver(HWND client);

// Activation helpers.
void ActivateWindow(HWND window, int how);  // WA_ACTIVE / WA_CLICKACTIVE
// A window going away or hiding hands activation on.
void ActivateOtherThan(HWND window);
// Forgets focus, capture and activation a destroyed window held.
void ForgetInputFor(HWND window);
// A destroyed window's caret goes with it.
void ForgetCaretOf(HWND window);

// Internal SetWindowPos without argument checks.
BOOL PlaceWindow(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Sends WM_GETMINMAXINFO and returns the answer.
MINMAXINFO QueryMinMax(HWND window);

// Painting: whether a window of the thread needs WM_PAINT, and the next such message (it stays
// until the window is validated); DispatchMessageA validates what a WM_PAINT handler left.
bool HasPaintFor(DWORD threadId);
bool TakePaint(DWORD threadId, MSG* out, HWND filter, UINT min, UINT max);
// A window moved, sized, shown or hidden (SetWindowPos flags; `before` its old window rectangle
// in its parent's client coordinates): what it uncovers needs painting.
void NoteMoved(HWND window, const RECT& before, bool wasShown, UINT flags);
// DefWindowProc's frame painting (WM_NCPAINT) and the hooks GDI calls back through.
void DefaultNcPaint(HWND window, bool active);
void InstallPaintHooks();
// Frees what painting kept for a window that is going away.
void ReleaseWindowResources(HWND window);
// Whether a screen point lies in the window's region (always, without one).
bool InWindowRegion(const Window& w, POINT screen);
// Forgets the picture UpdateLayeredWindow gave: the screen shows what the window paints again.
void DropLayerPicture(HWND window);
// DefWindowProc's painting: WM_ERASEBKGND with the class brush, WM_PAINT validating.
LRESULT EraseBackground(HWND window, HDC dc);
void DefaultPaint(HWND window);
// DefWindowProc's WM_SETCURSOR for a window that its parent left alone.
LRESULT DefaultSetCursor(HWND window, WORD hitCode, WORD mouseMessage);
// The desktop window follows the screen size.
void ResizeDesktop(SIZE size);

// The screen size.
SIZE ScreenSize();

// The default handling of non-client messages (nonclient.cpp).
bool DefNonClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
LRESULT DefHitTest(HWND window, POINT screen);

// Other processes' windows (remote.cpp). Handles of this process start at HandleBase().
uintptr_t HandleBase();
bool IsRemote(HWND window);
bool RemoteIsWindow(HWND window);
// False with the last error set, as RemoteSend.
bool RemotePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A send waits at most `timeout` ms (INFINITE: a fixed limit); false with the last error set
// (ERROR_TIMEOUT when the other process did not answer in time).
bool RemoteSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout, LRESULT* result);
bool RemoteWindowLong(HWND window, int index, LONG* value);
bool RemoteProcessThread(HWND window, DWORD* processId, DWORD* threadId);
// A window's class name and text; false when it is not there.
bool RemoteClassText(HWND window, std::string* className, std::string* text);
// The top-level windows of every other process of this TARVO_HOME, process by process.
std::vector<HWND> RemoteTopLevelWindows();
// This process's top-level windows in z-order (window_data.cpp).
std::vector<HWND> LocalTopLevelWindows();

// Upper-cases ASCII letters (names compared without regard to case).
std::string UpperAscii(const char* text);

}  // namespace tarvo::user
