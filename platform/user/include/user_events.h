// What other stand-in areas and tests use of the window system's inside: descriptors the event
// loop watches, input injected at the top, and the screen's size.
#pragma once

#include <functional>
#include <future>

#include "win_types.h"

struct MSG;

namespace tarvo::gdi {
struct Surface;
}

namespace tarvo::user {

// Watching a descriptor. The calling thread's message loop includes `fd` in its one poll; when
// poll reports any of `events` (POLLIN, POLLOUT...), the loop calls `callback(fd, revents)` on that
// thread, outside the wait, before it looks at the queue again. The callback posts messages (a
// socket's notification, the display's input); it must not wait. Returns an id for Unwatch.
// Each descriptor is watched at most once per thread (a second Watch replaces the first).
int WatchDescriptor(int fd, short events, std::function<void(int fd, short revents)> callback);
// Stops watching (on the calling thread). Safe inside the callback itself.
void UnwatchDescriptor(int id);
// Changes what a watch of the calling thread waits for; 0 pauses it (the descriptor stays out of
// the poll until events are set again). Cheaper than unwatching and watching again, as a socket
// does between each notification and its read. False when the watch is gone.
bool SetWatchEvents(int id, short events);

// A message posted to `window` once `delayMs` have passed on the one clock, as a device posts its
// completion (a finished piece of music). When due it joins the window thread's posted messages in
// its turn; a thread waiting for messages waits for it as for a timer. Returns an id for
// CancelLaterPost, 0 when the window is not one of this process.
UINT_PTR PostMessageLater(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD delayMs);
// Withdraws a message PostMessageLater has not yet posted; false when it already was (or the id
// or window is unknown).
bool CancelLaterPost(HWND window, UINT_PTR id);

// Mouse buttons for injected input.
enum class Button { Left, Right, Middle };

// Input enters at the top: at SCREEN coordinates, as a display or a person would produce it. Each
// call updates the cursor and the asynchronous key state and queues the raw input for the thread
// of the capture window, else of the top-level window under the point, else of the active window.
// That thread routes it when it takes it, as the platform does: WM_NCHITTEST, capture, disabled
// and transparent windows, double clicks, then WM_MOUSEACTIVATE and WM_SETCURSOR before the
// message itself. Keys and the wheel go to the focus window. Call these on the windows' thread
// (the display does so from its watched descriptor's callback; a test simply calls them).
void InjectMouseMove(int x, int y);
void InjectMouseButton(Button button, bool down, int x, int y);
// One notch is WHEEL_DELTA; positive rolls away from the user. Goes to the focus window.
void InjectMouseWheel(int delta, int x, int y);
// A key press or release (virtual-key code) to the focus window (else the active window, as
// WM_SYSKEYDOWN). Keys held with Alt become WM_SYSKEY messages.
void InjectKey(int virtualKey, bool down);
// A character as an input method delivers it: WM_CHAR to the focus window (a double-byte
// character comes as two, lead byte first).
void InjectChar(UINT character);
// Convenience for tests: a press and release of the left button at a screen point.
void InjectClick(int x, int y);

// Tests: the process's window service sees its next `count` accepts fail with `error` (EMFILE
// when the process runs out of descriptors), as the system would report them.
void FailNextAccepts(int count, int error);

// The screen's size (from the display, default 1024 x 768); GetSystemMetrics and the desktop
// window follow it.
void SetScreenSize(int width, int height);
// Places the shell's task bar along an edge (ABE_*) of the screen, `thickness` pixels deep; a
// thickness of 0 takes it away. The work area and SHAppBarMessage follow it.
void SetTaskBar(UINT edge, int thickness);

// Whether a person can answer on the screen (a display with input of its own is running): a
// message box or common dialog without a scripted answer then waits for the person instead of
// taking its default answer at once. The display sets it: while its output is still opening, to
// the opening's outcome, which PersonPresent then waits for.
void SetPersonPresent(bool present);
void SetPersonPresent(std::shared_future<bool> opened);
bool PersonPresent();

// The entries of the platform's window module ("USER32.DLL") that code binds by name at run time
// (GetProcAddress): SetLayeredWindowAttributes and UpdateLayeredWindow. Null for other names.
// The module calls answer GetProcAddress on that module through it.
FARPROC ExportedEntry(const char* name);

// Called on the creating thread with each new window before it receives any message (the
// framework attaches its window object and subclasses the window here). One hook per thread;
// returns the previous one.
using CreationHook = void (*)(HWND window);
CreationHook SetCreationHook(CreationHook hook);

// The modal loops of dialogs offer each message to the thread's filter (with MSGF_DIALOGBOX) before
// the dialog manager sees it; a filter that answers true has handled the message. The framework
// runs its windows' PreTranslateMessage here. One filter per thread; returns the previous one.
using MessageFilter = bool (*)(MSG* msg, int code);
MessageFilter SetMessageFilter(MessageFilter filter);

// Window surfaces. Each top-level window owns a 32-bit surface as large as its window rectangle
// (row 0 its top edge); its children draw into it through their origin and clip. The display
// composes the screen from them.
// The surface of a top-level window (null for other windows).
tarvo::gdi::Surface* WindowSurface(HWND topLevel);
// Paints what the screen shows within `area` (screen coordinates) onto a 32-bit target whose
// (0,0) is the screen's: the desktop colour, then each shown top-level window bottom to top,
// through its window region and layered attributes.
void ComposeScreen(tarvo::gdi::Surface& target, const RECT& area);
// Called (on the thread that changed it) with the screen rectangle whose composition may have
// changed: drawing into a window, a window shown, hidden, moved or restacked. One handler.
void SetScreenDamageHandler(std::function<void(const RECT& screen)> handler);

}  // namespace tarvo::user
