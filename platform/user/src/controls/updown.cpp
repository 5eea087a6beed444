// The up-down control: two arrow buttons that step a position within a range (wrapping with
// UDS_WRAP), ask the parent first (UDN_DELTAPOS), tell it after (WM_VSCROLL or WM_HSCROLL), write
// the position into a buddy window (UDS_SETBUDDYINT), sit beside that buddy (UDS_ALIGNRIGHT or
// UDS_ALIGNLEFT) and take its arrow keys (UDS_ARROWKEYS). A held button repeats on the clock.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control_base.h"
#include "win_commctrl.h"

namespace tarvo::user {
namespace {

// Keeps one UpDownState per window and turns clicks, timer ticks and arrow keys into moves of its
// position. UpDownProc looks the state up, WindowMessage handles input and painting, and what it
// doesn't know goes on to UpDownMessage, which answers the UDM_ requests. Mouse, timer and keys,
// including keys caught in the subclassed buddy, meet in Step; it rereads the buddy, asks the
// parent, then stores through SetPos and reports. With UDS_SETBUDDYINT a valid number in the buddy
// takes precedence over the stored position.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 500;  // ms before a held button starts repeating
constexpr UINT kRepeat = 100;

struct UpDownState {
  int lower = 100;  // the platform's default range runs from 100 down to 0
  int upper = 0;
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  // Seconds held and the increment from then on: by default 1 at once, 5 after 2 seconds, 20 after
  // 5. Increment lets the last match win, so entries have to come in rising order of seconds.
  std::vector<UDACCEL> accel{{0, 1}, {2, 5}, {5, 20}};
  int held = 0;  // +1 the up (right) button, -1 the down (left) one, 0 none
  DWORD heldSince = 0;
};

bool Horizontal(HWND ud) { return ControlStyle(ud) & UDS_HORZ; }

// +1 for the half of the up (or right) arrow, -1 for the other.
int HalfAt(HWND ud, POINT p) {
  // The split has to match the one in Paint, or a click would press the other button from the one
  // drawn there. At a width of 17 the middle is 8, and x = 8 belongs to the right arrow in both.
  RECT r;
  GetClientRect(ud, &r);
  if (Horizontal(ud)) return p.x >= (r.left + r.right) / 2 ? 1 : -1;
  return p.y < (r.top + r.bottom) / 2 ? 1 : -1;
}

std::string Format(const UpDownState& s, int pos, bool thousands) {
  char text[32];
  if (s.base == 16) {
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(pos));
    return text;
  }
  std::string digits = std::to_string(std::abs(static_cast<long long>(pos)));
  std::string out = pos < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: in 12345 that is at i = 2,
    // giving 12,345. The i > 0 test keeps 123 from starting with a comma.
    if (thousands && i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void WriteBuddy(HWND ud, const UpDownState& s) {
  if (!s.buddy || !(ControlStyle(ud) & UDS_SETBUDDYINT)) return;
  SetWindowTextA(s.buddy, Format(s, s.pos, !(ControlStyle(ud) & UDS_NOTHOUSANDS)).c_str());
}

// The buddy's text as a position: false when it is no number within the range.
bool ReadBuddy(const UpDownState& s, int* pos) {
  char text[64] = "";
  GetWindowTextA(s.buddy, text, sizeof text);
  std::string digits;
  for (const char* c = text; *c; ++c)
    if (*c != ',' && *c != ' ') digits += *c;
  if (digits.empty()) return false;
  char* end = nullptr;
  long value = std::strtol(digits.c_str(), &end, s.base == 16 ? 16 : 10);
  // Anything left after the number, such as the x in 12x, rejects the text. The range test also
  // makes the cast to int lossless.
  if (*end || value < std::min(s.lower, s.upper) || value > std::max(s.lower, s.upper)) return false;
  *pos = static_cast<int>(value);
  return true;
}

// The position UDM_GETPOS answers: taken from the buddy when it holds the number.
int CurrentPos(HWND ud, UpDownState& s, bool* error) {
  bool bad = false;
  // When ReadBuddy fails it leaves s.pos alone, so the caller gets the last good position together
  // with the error flag.
  if (s.buddy && (ControlStyle(ud) & UDS_SETBUDDYINT)) bad = !ReadBuddy(s, &s.pos);
  if (error) *error = bad;
  return s.pos;
}

int SetPos(HWND ud, UpDownState& s, int pos) {
  int old = s.pos;
  // The limits may stand in either order, while std::clamp needs the smaller one first.
  s.pos = std::clamp(pos, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
  WriteBuddy(ud, s);
  return old;
}

// One step of `direction` arrows (towards the upper end for +1): the parent may refuse it.
void Step(HWND ud, UpDownState& s, int direction, int increment) {
  CurrentPos(ud, s, nullptr);
  // With an inverted range the up arrow lowers the number: at the default 100 down to 0, direction
  // 1 and increment 5 give a delta of -5.
  int delta = direction * increment * (s.upper >= s.lower ? 1 : -1);
  NMUPDOWN nm{{ud, static_cast<UINT_PTR>(GetDlgCtrlID(ud)), UDN_DELTAPOS}, s.pos, delta};
  HWND parent = GetParent(ud);
  // A non-zero answer cancels the step. The parent can also change nm.iDelta during this call, and
  // the sum below uses the value it leaves there.
  if (parent && Send(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
  int low = std::min(s.lower, s.upper), high = std::max(s.lower, s.upper);
  // Wrapping lands on the opposite end and drops the excess: in 0 to 10, 9 plus 5 gives 0 with
  // UDS_WRAP and 10 without. The sum is wider than int so that it cannot overflow.
  long long next = static_cast<long long>(s.pos) + nm.iDelta;
  if (next > high) next = (ControlStyle(ud) & UDS_WRAP) ? low : high;
  if (next < low) next = (ControlStyle(ud) & UDS_WRAP) ? high : low;
  if (next == s.pos) return;
  SetPos(ud, s, static_cast<int>(next));
  // Just the low 16 bits of the position fit here: 70000 arrives as 4464, so a parent with a wider
  // range has to ask with UDM_GETPOS32.
  if (parent) Send(parent, Horizontal(ud) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)),
                   reinterpret_cast<LPARAM>(ud));
}

// The increment for a button held this long, by the acceleration table.
int Increment(const UpDownState& s) {
  // Unsigned subtraction stays right when the tick count wraps to zero. Whole seconds count, so
  // 1999 ms is still 1.
  DWORD seconds = (GetTickCount() - s.heldSince) / 1000;
  int increment = 1;
  for (const UDACCEL& a : s.accel)
    if (seconds >= a.nSec) increment = static_cast<int>(a.nInc);
  return std::max(1, increment);
}

LRESULT CALLBACK BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam);
const PropSubclass kBuddy{"tarvo.updown", "tarvo.updown.proc", BuddyProc};

LRESULT CALLBACK BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND ud;
  WNDPROC base = kBuddy.Base(buddy, message, &ud);
  if (!base) return DefWindowProcA(buddy, message, wParam, lParam);
  auto* s = ud ? ControlState<UpDownState>(ud) : nullptr;
  if (s && message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
    Step(ud, *s, wParam == VK_UP ? 1 : -1, 1);
    return 0;
  }
  // A dying buddy is forgotten here, so later writes don't go to a dead handle; the message still
  // reaches the buddy's own procedure.
  if (message == WM_NCDESTROY && s && s->buddy == buddy) s->buddy = nullptr;
  return CallWindowProcA(base, buddy, message, wParam, lParam);
}

// Sits inside the buddy's right (or left) edge, which gives up the room.
void Align(HWND ud, HWND buddy) {
  DWORD style = ControlStyle(ud);
  if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  HWND parent = GetParent(ud);
  RECT b, own;
  GetWindowRect(buddy, &b);
  GetWindowRect(ud, &own);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
  int width = own.right - own.left;
  bool right = style & UDS_ALIGNRIGHT;
  // For a buddy from 10 to 110 and a width of 20, right alignment leaves the buddy 10 to 90 with
  // the control at 90; left alignment puts the control at 10 and the buddy at 30 to 110.
  int buddyLeft = right ? b.left : b.left + width;
  MoveWindow(buddy, buddyLeft, b.top, b.right - b.left - width, b.bottom - b.top, TRUE);
  MoveWindow(ud, right ? b.right - width : b.left, b.top, width, b.bottom - b.top, TRUE);
}

HWND SetBuddy(HWND ud, UpDownState& s, HWND buddy) {
  HWND old = s.buddy;
  kBuddy.Unhook(old, ud);
  // A handle that is no window clears the buddy. A new buddy's text isn't written here; that waits
  // for the next SetPos or base change.
  s.buddy = IsWindow(buddy) ? buddy : nullptr;
  if (!s.buddy) return old;
  Align(ud, s.buddy);
  if (ControlStyle(ud) & UDS_ARROWKEYS) kBuddy.Hook(s.buddy, ud);
  return old;
}

void Paint(HWND ud, const UpDownState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(ud, &ps);
  RECT r;
  GetClientRect(ud, &r);
  bool enabled = IsWindowEnabled(ud);
  if (Horizontal(ud)) {
    int mid = (r.left + r.right) / 2;
    DrawArrowButton(dc, RECT{r.left, r.top, mid, r.bottom}, Arrow::Left, s.held == -1, enabled);
    DrawArrowButton(dc, RECT{mid, r.top, r.right, r.bottom}, Arrow::Right, s.held == 1, enabled);
  } else {
    int mid = (r.top + r.bottom) / 2;
    DrawArrowButton(dc, RECT{r.left, r.top, r.right, mid}, Arrow::Up, s.held == 1, enabled);
    DrawArrowButton(dc, RECT{r.left, mid, r.right, r.bottom}, Arrow::Down, s.held == -1, enabled);
  }
  EndPaint(ud, &ps);
}

void Release(HWND ud, UpDownState& s) {
  if (!s.held) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so leads back into Release;
  // the check above then ends that second call and SB_ENDSCROLL goes out once.
  s.held = 0;
  KillTimer(ud, kRepeatTimer);
  if (GetCapture() == ud) ReleaseCapture();
  InvalidateRect(ud, nullptr, FALSE);
  if (HWND parent = GetParent(ud))
    Send(parent, Horizontal(ud) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s.pos)),
         reinterpret_cast<LPARAM>(ud));
}

LRESULT Mouse(HWND ud, UpDownState& s, UINT message, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (message == WM_LBUTTONUP) {
    Release(ud, s);
    return 0;
  }
  if (s.held) return 0;
  s.held = HalfAt(ud, p);
  s.heldSince = GetTickCount();
  SetCapture(ud);
  InvalidateRect(ud, nullptr, FALSE);
  Step(ud, s, s.held, 1);
  SetTimer(ud, kRepeatTimer, kFirstRepeat, nullptr);
  return 0;
}

void Create(HWND ud, UpDownState& s) {
  if (!(ControlStyle(ud) & UDS_AUTOBUDDY)) return;
  // The buddy is the previous window in the z-order: in a dialog, the control before it.
  SetBuddy(ud, s, GetWindow(ud, GW_HWNDPREV));
}

LRESULT UpDownMessage(HWND ud, UpDownState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case UDM_SETRANGE:
      // The casts to short restore the sign of 16-bit limits: 0xFFFF becomes -1. The stored
      // position isn't clamped to the new range until the next SetPos.
      s.upper = static_cast<short>(LOWORD(lParam));
      s.lower = static_cast<short>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32:
      s.lower = static_cast<int>(wParam);
      s.upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s.lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s.upper;
      return 0;
    case UDM_SETPOS: return SetPos(ud, s, static_cast<short>(LOWORD(lParam)));
    case UDM_SETPOS32: return SetPos(ud, s, static_cast<int>(lParam));
    case UDM_GETPOS: {
      bool error = false;
      int pos = CurrentPos(ud, s, &error);
      return MAKELONG(static_cast<WORD>(pos), error ? 1 : 0);
    }
    case UDM_GETPOS32: {
      bool error = false;
      int pos = CurrentPos(ud, s, &error);
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = error;
      return pos;
    }
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(SetBuddy(ud, s, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s.buddy);
    case UDM_SETBASE: {
      if (wParam != 10 && wParam != 16) return 0;
      int old = s.base;
      s.base = static_cast<int>(wParam);
      // The text must follow the base at once, since ReadBuddy would take an old decimal 10 for 16
      // after a switch to hexadecimal.
      WriteBuddy(ud, s);
      return old;
    }
    case UDM_GETBASE: return s.base;
    case UDM_SETACCEL: {
      auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
      if (!accel || wParam == 0) return FALSE;
      s.accel.assign(accel, accel + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* out = reinterpret_cast<UDACCEL*>(lParam);
      size_t n = std::min(static_cast<size_t>(wParam), s.accel.size());
      if (out) std::copy_n(s.accel.begin(), n, out);
      return static_cast<LRESULT>(s.accel.size());
    }
    default: return DefWindowProcA(ud, message, wParam, lParam);
  }
}

LRESULT WindowMessage(HWND ud, UpDownState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: Create(ud, s); return 0;
    case WM_DESTROY: kBuddy.Unhook(s.buddy, ud); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(ud, s); return 0;
    case WM_ENABLE: InvalidateRect(ud, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: return Mouse(ud, s, message, lParam);
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != ud) Release(ud, s);
      return 0;
    case WM_TIMER:
      if (wParam != kRepeatTimer || !s.held) return 0;
      // Setting the same timer id again replaces the 500 ms delay with the 100 ms pace. It comes
      // before Step, so a release during the parent's notification can still kill the timer.
      SetTimer(ud, kRepeatTimer, kRepeat, nullptr);
      Step(ud, s, s.held, Increment(s));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) Step(ud, s, wParam == VK_UP ? 1 : -1, 1);
      return 0;
    default: return UpDownMessage(ud, s, message, wParam, lParam);
  }
}

LRESULT CALLBACK UpDownProc(HWND ud, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeControlState<UpDownState>(ud);
  // Messages that arrive before WM_NCCREATE find no state and get the default handling.
  auto* s = ControlState<UpDownState>(ud);
  if (!s) return DefWindowProcA(ud, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    DropControlState<UpDownState>(ud);
    return DefWindowProcA(ud, message, wParam, lParam);
  }
  return WindowMessage(ud, *s, message, wParam, lParam);
}

}  // namespace

void RegisterUpDownClass() { RegisterControlClass(UPDOWN_CLASSA, UpDownProc, CS_DBLCLKS); }

}  // namespace tarvo::user
