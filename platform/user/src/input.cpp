// Input entering at the top: hit testing, routing (capture, disabled windows, double clicks), key
// state, mouse activation and WM_SETCURSOR when the message is taken, and TranslateMessage.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "hot_path.h"
#include "user_events.h"
#include "win_threads.h"
#include "user_internal.h"

namespace tarvo::user {
namespace {

// What HitChildren found at a point. With hwnd null, no window at that level took the point, and
// the caller goes on to test the parent itself.
struct Hit {
  HWND hwnd = nullptr;
  int code = HTNOWHERE;
  bool stop = false;  // a disabled child covers the point: its parent takes it
};

// `askOthers` false: a window of another thread is not asked for its hit test (its thread may be
// waiting for the caller), and counts as hit in its client area.
Hit HitChildren(HWND parent, POINT p, bool askOthers) {
  auto pw = Find(parent);
  if (!pw) return {};
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // The list is copied under the lock and walked without it, because the Send below runs window
    // procedures that may create, destroy or reorder windows. Each handle is looked up again for
    // the same reason.
    children = pw->children;
  }
  for (HWND h : children) {
    auto w = Find(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r = ScreenWindowRect(*w);
    if (!PtInRect(&r, p) || !InWindowRegion(*w, p)) continue;
    if (w->style & WS_DISABLED) {
      // No sibling below is tried. The empty result makes the call one level up skip its early
      // return and hit test the parent, so a click on a greyed button lands in the dialog behind
      // it.
      if (w->style & WS_CHILD) return Hit{nullptr, HTNOWHERE, true};
      // A disabled window that is not a child still covers whatever lies below it. CookMouse drops
      // input that comes back with HTERROR, while WindowFromPoint hands out the window.
      return Hit{h, HTERROR};
    }
    RECT client = ScreenClientRect(*w);
    // Children are searched only inside the client area, so a point on a caption or border goes
    // straight to the window's own hit test. Deeper windows are asked before the windows that
    // contain them.
    if (PtInRect(&client, p) && !(w->style & WS_MINIMIZE)) {
      Hit inner = HitChildren(h, p, askOthers);
      if (inner.hwnd) return inner;
    }
    if (!askOthers && w->threadId != GetCurrentThreadId()) return Hit{h, HTCLIENT};
    auto code = static_cast<int>(Send(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
    // The window lets the point through: the next sibling below gets its chance, and if none takes
    // it, the parent does.
    if (code == HTTRANSPARENT) continue;
    return Hit{h, code};
  }
  return {};
}

UINT ButtonMessage(Button b, bool down) {
  switch (b) {
    case Button::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Button::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Button::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return WM_NULL;
}

int ButtonKey(Button b) {
  return b == Button::Left ? VK_LBUTTON : b == Button::Right ? VK_RBUTTON : VK_MBUTTON;
}

// Client mouse messages map to their non-client twins by a fixed offset.
UINT NonClient(UINT message) { return message - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

// The window whose thread gets raw mouse input at a point: the capture window, else the topmost
// shown top-level window there (by geometry; the hit test proper happens when it is taken), else
// the active window, whose thread may set capture before it comes to the input (a drag loop).
HWND MouseOwner(POINT p) {
  if (HWND capture = Input().capture) return capture;
  for (HWND h = GetWindow(Desktop(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    auto w = Find(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r = ScreenWindowRect(*w);
    if (PtInRect(&r, p) && InWindowRegion(*w, p)) return h;
  }
  return Input().active;
}

HWND KeyTarget() {
  InputState& in = Input();
  return in.focus ? in.focus : in.active;
}

// Input goes to the queue of the thread that owns the window and is dropped if the window or its
// queue is gone. It is stored raw; the final target is worked out by CookInput when that thread
// takes it.
void Enqueue(HWND owner, const InputMessage& input) {
  auto w = Find(owner);
  if (!w) return;
  auto q = QueueOf(w->threadId);
  if (!q) return;
  {
    std::lock_guard<std::mutex> g(q->lock);
    // Moves coalesce: the newest position replaces one still waiting raw at the end.
    bool move = input.kind == InputMessage::Kind::Mouse && input.raw == WM_MOUSEMOVE;
    // Only the last entry may be replaced, so a move never jumps over a press queued after it. A
    // cooked move has already been routed, perhaps for a peek that left it in place, and stays as
    // it is.
    if (move && !q->input.empty() && !q->input.back().cooked &&
        q->input.back().kind == InputMessage::Kind::Mouse && q->input.back().raw == WM_MOUSEMOVE) {
      q->input.back() = input;
    } else {
      q->input.push_back(input);
    }
    // GetQueueStatus reports and clears these bits. A wheel turn is neither key nor move, so it
    // counts as QS_MOUSEBUTTON.
    q->changed |= input.kind == InputMessage::Kind::Key ? QS_KEY : move ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
  }
  // Woken after the lock is released, so the thread does not wake just to wait for it.
  q->Wake();
}

bool IsPress(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

// Turns a press into a double click when it repeats the last one closely enough.
UINT DoubleClick(HWND target, UINT message, int code, POINT p, DWORD now) {
  InputState& in = Input();
  // Same window, same button, in time and near enough. The metrics give the full width and height
  // of the allowed box, hence the halves: a width of 4 lets the second press be 2 pixels off to
  // either side.
  bool repeat = in.lastClickValid && in.lastClickWindow == target && in.lastClickMessage == message &&
                now - in.lastClickTime <= in.doubleClickTime &&
                std::abs(p.x - in.lastClickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(p.y - in.lastClickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  auto w = Find(target);
  // Non-client double clicks come to every window; client ones only to CS_DBLCLKS classes.
  bool wants = code != HTCLIENT || (w && (w->cls->info.style & CS_DBLCLKS));
  if (repeat && wants) {
    in.lastClickValid = false;  // a third press starts over
    // Each button's messages run down, up, double click, so one offset of 2 serves all three:
    // 0x0201 becomes 0x0203 and 0x0204 becomes 0x0206.
    return message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
  }
  // Also reached by a repeat the window does not want as a double click; it then counts as a new
  // first press.
  in.lastClickValid = true;
  in.lastClickWindow = target;
  in.lastClickMessage = message;
  in.lastClickTime = now;
  in.lastClickPoint = p;
  return message;
}

bool InClient(HWND window, POINT screen) {
  RECT r;
  GetClientRect(window, &r);
  ScreenToClient(window, &screen);
  return PtInRect(&r, screen) != FALSE;
}

// Client messages carry the position relative to the target, which is negative left of or above
// its client area when the mouse is captured. The button flags are those of the moment of
// injection.
void SetClientMessage(InputMessage& input, HWND target, UINT message) {
  POINT c = input.pt;
  ScreenToClient(target, &c);
  input.msg.hwnd = target;
  input.msg.message = message;
  input.msg.wParam = input.keyFlags;
  input.msg.lParam = MAKELPARAM(c.x, c.y);
}

// A window that asked for WM_MOUSELEAVE hears it once the mouse is over anything but its client area.
bool CookMouse(InputMessage& input) {
  InputState& in = Input();
  UINT message = input.raw;
  // Capture bypasses the hit test: the window gets client messages wherever the mouse is.
  // cursorWindow is not set on this path, and DeliverInput needs it for both mouse activation and
  // WM_SETCURSOR.
  if (in.capture) {
    if (IsPress(message)) message = DoubleClick(in.capture, message, HTCLIENT, input.pt, input.time);
    SetClientMessage(input, in.capture, message);
    NoteMouseOver(InClient(in.capture, input.pt) ? in.capture : nullptr);
    return true;
  }
  Hit hit = HitChildren(Desktop(), input.pt, true);
  // Done before the early return below, so a tracked window hears of the leave even when the mouse
  // has moved onto a disabled window and the input itself is dropped.
  NoteMouseOver(hit.code == HTCLIENT ? hit.hwnd : nullptr);
  if (!hit.hwnd || hit.code == HTERROR || hit.code == HTNOWHERE) return false;  // disabled: nothing
  if (IsPress(message)) message = DoubleClick(hit.hwnd, message, hit.code, input.pt, input.time);
  // Kept with the input for DeliverInput, which needs the hit code and window later without asking
  // the window again.
  input.hitCode = hit.code;
  input.cursorWindow = hit.hwnd;
  if (hit.code == HTCLIENT) {
    SetClientMessage(input, hit.hwnd, message);
  } else {
    input.msg.hwnd = hit.hwnd;
    // For example 0x0201 becomes 0x00A1. Non-client messages carry the hit code where client ones
    // have button flags, and screen instead of client coordinates.
    input.msg.message = NonClient(message);
    input.msg.wParam = static_cast<WPARAM>(hit.code);
    input.msg.lParam = MAKELPARAM(input.pt.x, input.pt.y);
  }
  return true;
}


// Indexed by the digit itself, so d must be 0 to 9: 0 gives ')', 1 gives '!'. This is the US
// layout, like the table in CharForKey.
char ShiftedDigit(int d) { return ")!@#$%^&*("[d]; }

// The character a key produces with the modifiers held, or 0.
int CharForKey(int vk, const BYTE* keys) {
  bool shift = keys[VK_SHIFT] & 0x80, ctrl = keys[VK_CONTROL] & 0x80, caps = keys[VK_CAPITAL] & 1;
  if (vk >= 'A' && vk <= 'Z') {
    // Control with a letter gives the control codes 1 to 26: Ctrl+C is 67 - 65 + 1 = 3.
    if (ctrl) return vk - 'A' + 1;
    // Shift and Caps Lock cancel out, so both together give a lower-case letter. Caps Lock affects
    // letters only.
    return (shift != caps) ? vk : vk - 'A' + 'a';
  }
  // Apart from letters, only Enter and Backspace yield a character with Control held; for other
  // keys the 0 keeps TranslateMessage from posting anything.
  if (ctrl) return vk == VK_RETURN ? '\n' : vk == VK_BACK ? 0x7F : 0;
  if (vk >= '0' && vk <= '9') return shift ? ShiftedDigit(vk - '0') : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
  struct Pair {
    int vk;
    char plain, shifted;
  };
  static const Pair kKeys[] = {
      {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},   {VK_BACK, 8, 8},
      {VK_TAB, 9, 9},            {VK_ESCAPE, 27, 27},       {VK_MULTIPLY, '*', '*'},
      {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},
      {VK_DIVIDE, '/', '/'},     {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
      {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'},
      {VK_OEM_2, '/', '?'},      {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},
      {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},
  };
  for (const Pair& k : kKeys)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return 0;
}

void SetKey(BYTE* keys, int vk, bool down) {
  // Must run before the held bit is set, as that bit tells a new press from auto-repeat. From 0x00
  // a press gives 0x81, a repeat leaves 0x81, the release gives 0x01 and the next press 0x80.
  if (down && !(keys[vk] & 0x80)) keys[vk] ^= 1;  // the toggle flips on each press
  keys[vk] = static_cast<BYTE>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
}

// Left and right modifier keys also move the generic one, as the platform reports them.
int GenericKey(int vk) {
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) return VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) return VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) return VK_MENU;
  return vk;
}

}  // namespace

// Takes the key array as a parameter; the Inject functions pass asyncKeys, so a message's flags
// describe the moment it was injected, however late it is taken.
WPARAM MouseKeyFlags(const BYTE* keys) {
  WPARAM flags = 0;
  if (keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

// Input().keys follows the messages a thread has taken, while asyncKeys follows injection.
// TakeInput calls this once a message has been removed and delivered, so a peek that leaves it
// queued changes nothing.
void NoteTakenInput(const MSG& msg) {
  BYTE* keys = Input().keys;
  UINT m = msg.message;
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_KEYUP || m == WM_SYSKEYUP) {
    bool down = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    SetKey(keys, static_cast<int>(msg.wParam & 0xFF), down);
    return;
  }
  // Non-client messages lie outside this range; their wParam is a hit code and must not be read as
  // button flags. All three buttons are set from the flags, and one that stays held keeps its
  // toggle, since SetKey flips it only on a new press.
  if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST && m != WM_MOUSEMOVE && m != WM_MOUSEWHEEL) {
    WPARAM flags = msg.wParam;
    SetKey(keys, VK_LBUTTON, flags & MK_LBUTTON);
    SetKey(keys, VK_RBUTTON, flags & MK_RBUTTON);
    SetKey(keys, VK_MBUTTON, flags & MK_MBUTTON);
  }
}

// Turns raw input into a message on the thread that takes it. TakeInput marks the result cooked,
// so this runs once per input, and removes the input when the answer is false.
bool CookInput(InputMessage& input) {
  input.msg.time = input.time;
  input.msg.pt = input.pt;
  if (input.kind == InputMessage::Kind::Mouse) return CookMouse(input);
  // The focus is read now, not at injection, so keys typed ahead follow a focus change made by an
  // earlier message.
  HWND target = KeyTarget();
  if (!target) return false;
  input.msg.hwnd = target;
  if (input.kind == InputMessage::Kind::Wheel) {
    input.msg.message = WM_MOUSEWHEEL;
    // InjectMouseWheel has already packed the key flags into the low word and the delta into the
    // high word.
    input.msg.wParam = input.keyFlags;
    input.msg.lParam = MAKELPARAM(input.pt.x, input.pt.y);
    return true;
  }
  // Without a focus window keys are system keys, as they are with Alt (and not Control) held.
  bool down = input.raw == WM_KEYDOWN;
  bool alt = input.keyData & (1L << 29);
  // InjectKey clears Alt's state before it builds the release, so bit 29 is not set there; the
  // VK_MENU test is what still makes it WM_SYSKEYUP. F10 is a system key by itself.
  bool system = !Input().focus || alt || input.keyFlags == VK_F10 || input.keyFlags == VK_MENU;
  input.msg.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  input.msg.wParam = input.keyFlags;
  input.msg.lParam = input.keyData;
  return true;
}

// Takes the window whose client area the mouse is over, or null for none. The request is used up
// by one WM_MOUSELEAVE, so the window must call TrackMouseEvent again for the next.
void NoteMouseOver(HWND client) {
  InputState& in = Input();
  if (!in.leaveTracked || in.leaveTracked == client) return;
  PostMessageA(in.leaveTracked, WM_MOUSELEAVE, 0, 0);
  in.leaveTracked = nullptr;
}

// Runs after the input has left the queue and sends what must come before the message itself. On
// false, TakeInput discards the message and goes on to the next input.
bool DeliverInput(InputMessage& input) {
  if (!IsWindow(input.msg.hwnd)) return false;
  if (input.kind != InputMessage::Kind::Mouse) return true;
  // Non-client messages are numbered below WM_MOUSEFIRST and are mapped back to their client
  // twins, so that the tests below and the sent parameters use one numbering.
  UINT client = input.msg.message >= WM_MOUSEFIRST ? input.msg.message
                                                   : input.msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  bool press = IsPress(client) || client == WM_LBUTTONDBLCLK || client == WM_RBUTTONDBLCLK ||
               client == WM_MBUTTONDBLCLK;
  HWND top = Root(input.msg.hwnd);
  if (press && input.cursorWindow && top != Input().active) {
    LRESULT answer = Send(input.msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                          MAKELPARAM(input.hitCode, client));
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) {
      // Looked up only now, as the WM_MOUSEACTIVATE handler may have destroyed the window.
      auto t = Find(top);
      if (t && !(t->exStyle & WS_EX_NOACTIVATE)) ActivateWindow(top, WA_CLICKACTIVE);
    }
    // The two EAT answers lose the press, but MA_ACTIVATEANDEAT has activated the window first.
    if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return false;
  }
  // As documented: only while the mouse is not captured (a hit test may have just captured it).
  if (input.cursorWindow && IsWindow(input.cursorWindow) && !Input().capture)
    Send(input.cursorWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(input.cursorWindow),
         MAKELPARAM(input.hitCode, client));
  if (IsPress(client) && input.hitCode == HTCLIENT) ParentNotify(input.msg.hwnd, client, &input.pt);
  // Any of the messages sent above may have destroyed the target.
  return IsWindow(input.msg.hwnd);
}

namespace {

InputMessage Raw(InputMessage::Kind kind, UINT raw, POINT pt, WPARAM flags) {
  InputMessage input;
  input.kind = kind;
  input.raw = raw;
  input.pt = pt;
  input.time = GetTickCount();
  input.keyFlags = flags;
  return input;
}

// A point held inside ClipCursor's rectangle, as the cursor is.
POINT Confined(const InputState& in, int x, int y) {
  // An empty rectangle means that no clip is set.
  if (IsRectEmpty(&in.clip)) return POINT{x, y};
  // The right and bottom edges lie outside the rectangle, hence the - 1: with a clip from 0 to
  // 800, x = 900 becomes 799.
  return POINT{std::clamp(x, in.clip.left, in.clip.right - 1), std::clamp(y, in.clip.top, in.clip.bottom - 1)};
}

}  // namespace

void InjectMouseMove(int x, int y) {
  InputState& in = Input();
  POINT p = Confined(in, x, y);
  in.cursor = p;
  if (HWND owner = MouseOwner(p)) Enqueue(owner, Raw(InputMessage::Kind::Mouse, WM_MOUSEMOVE, p, MouseKeyFlags(in.asyncKeys)));
}

void InjectMouseButton(Button button, bool down, int x, int y) {
  InputState& in = Input();
  POINT p = Confined(in, x, y);
  in.cursor = p;
  // Set before the flags are computed, so a press carries its own MK_ flag and a release does not.
  SetKey(in.asyncKeys, ButtonKey(button), down);
  if (HWND owner = MouseOwner(p))
    Enqueue(owner, Raw(InputMessage::Kind::Mouse, ButtonMessage(button, down), p, MouseKeyFlags(in.asyncKeys)));
}

void InjectClick(int x, int y) {
  InjectMouseButton(Button::Left, true, x, y);
  InjectMouseButton(Button::Left, false, x, y);
}

void InjectMouseWheel(int delta, int x, int y) {
  InputState& in = Input();
  in.cursor = POINT{x, y};
  // A negative delta keeps its 16-bit pattern in the high word: -120 is stored as 0xFF88.
  WPARAM flags = MAKEWPARAM(MouseKeyFlags(in.asyncKeys), static_cast<WORD>(static_cast<SHORT>(delta)));
  if (HWND target = KeyTarget()) Enqueue(target, Raw(InputMessage::Kind::Wheel, WM_MOUSEWHEEL, in.cursor, flags));
}

void InjectKey(int virtualKey, bool down) {
  InputState& in = Input();
  int vk = GenericKey(virtualKey & 0xFF);
  // Must be read before SetKey changes the state, as it becomes bit 30, the previous key state.
  bool wasDown = in.asyncKeys[vk] & 0x80;
  SetKey(in.asyncKeys, vk, down);
  if (vk != virtualKey) SetKey(in.asyncKeys, virtualKey & 0xFF, down);
  HWND target = KeyTarget();
  // The key state above is updated even when no window is there to receive the key.
  if (!target) return;
  bool alt = (in.asyncKeys[VK_MENU] & 0x80) && !(in.asyncKeys[VK_CONTROL] & 0x80);
  InputMessage input = Raw(InputMessage::Kind::Key, down ? WM_KEYDOWN : WM_KEYUP, in.cursor, static_cast<WPARAM>(vk));
  // A repeat count of 1 plus the flag bits: a first press without Alt gives 1, its release
  // 0xC0000001.
  input.keyData = static_cast<LPARAM>(1 | (alt ? (1UL << 29) : 0) | (wasDown ? (1UL << 30) : 0) |
                                      (down ? 0 : (1UL << 31)));
  Enqueue(target, input);
}

// Posts the character directly, with no key message or key state change. TakeMessage looks at
// posted messages before input, so it can arrive ahead of keys still queued.
void InjectChar(UINT character) {
  HWND target = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    target = KeyTarget();
  }
  if (target) PostMessageA(target, WM_CHAR, character, 1);
}

}  // namespace tarvo::user

using namespace tarvo::user;

TARVO_HOT BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
  // Uses the state as of the messages taken, so Shift counts if it was down when this key was
  // pressed, even if it has been released since.
  int ch = CharForKey(static_cast<int>(msg->wParam & 0xFF), Input().keys);
  if (ch) PostMessageA(msg->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch), msg->lParam);
  // TRUE means a key message was seen, not that a character was posted.
  return TRUE;
}

SHORT WINAPI GetKeyState(int key) {
  BYTE state = Input().keys[key & 0xFF];
  // 0xFF80 makes the result negative while the key is held, and the low bit is the toggle: a state
  // of 0x81 gives 0xFF81.
  return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 1));
}

// Reads the injected state, which may run ahead of GetKeyState while input waits in the queue.
// Only the high bit is reported.
SHORT WINAPI GetAsyncKeyState(int key) {
  return static_cast<SHORT>((Input().asyncKeys[key & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL WINAPI GetKeyboardState(PBYTE state) {
  if (!state) return FALSE;
  std::copy(std::begin(Input().keys), std::end(Input().keys), state);
  return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = Input().cursor;
  return TRUE;
}

BOOL WINAPI AttachThreadInput(DWORD attach, DWORD to, BOOL) {
  if (!attach || !to || attach == to) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI ClipCursor(const RECT* rect) {
  Input().clip = rect ? *rect : RECT{};
  // The cursor is pulled inside at once, without a mouse move being queued.
  if (rect) Input().cursor = Confined(Input(), Input().cursor.x, Input().cursor.y);
  return TRUE;
}

BOOL WINAPI GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  *rect = IsRectEmpty(&Input().clip) ? RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)} : Input().clip;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  // Goes the way of real movement: the position is held inside the clip and a WM_MOUSEMOVE is
  // queued.
  InjectMouseMove(x, y);
  return TRUE;
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  InputState& in = Input();
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = in.leaveTracked ? TME_LEAVE : 0;
    track->hwndTrack = in.leaveTracked;
    track->dwHoverTime = 0;
    return TRUE;
  }
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;  // hover tracking is not asked for by the system
  if (!IsWindow(track->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (track->dwFlags & TME_CANCEL) {
    // A cancel from a window that is not the tracked one leaves the other's request alone.
    if (in.leaveTracked == track->hwndTrack) in.leaveTracked = nullptr;
    return TRUE;
  }
  // There is one request at a time, so this replaces another window's. It must be stored before
  // the check below, because NoteMouseOver posts to the window recorded here.
  in.leaveTracked = track->hwndTrack;
  // Not over the window now: it hears of leaving at once, as the platform does.
  if (WindowFromPoint(in.cursor) != track->hwndTrack || !InClient(track->hwndTrack, in.cursor))
    NoteMouseOver(nullptr);
  return TRUE;
}

UINT WINAPI GetDoubleClickTime() { return Input().doubleClickTime; }

BOOL WINAPI SetDoubleClickTime(UINT milliseconds) {
  // Zero restores the default of 500 ms.
  Input().doubleClickTime = milliseconds ? milliseconds : 500;
  return TRUE;
}

HWND WINAPI WindowFromPoint(POINT point) {
  Hit hit = HitChildren(Desktop(), point, false);
  return hit.hwnd;
}

// Looks at direct children only, with the point in the parent's client coordinates. Null means the
// point is outside the parent; the parent itself comes back when no child qualifies.
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  auto p = FindOrFail(parent);
  if (!p) return nullptr;
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (parent != Desktop() && !PtInRect(&client, point)) return nullptr;
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    children = p->children;
  }
  for (HWND h : children) {
    auto w = Find(h);
    if (!w || !PtInRect(&w->window, point)) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    return h;
  }
  return parent;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
  // CWP_ALL skips nothing, so hidden and disabled children are found too.
  return ChildWindowFromPointEx(parent, point, CWP_ALL);
}
