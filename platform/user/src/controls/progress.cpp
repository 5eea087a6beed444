// The progress bar: a position within a range, moved by steps or set, drawn as blocks or as a
// smooth bar (PBS_SMOOTH), left to right or bottom to top (PBS_VERTICAL).
#include <algorithm>

#include "control_base.h"
#include "win_commctrl.h"

namespace tarvo::user {
namespace {

// Each progress window owns one ProgressState, made by ProgressProc at WM_NCCREATE and dropped at
// WM_NCDESTROY. ProgressProc sees to lifetime, erasing and painting and hands the rest to
// ProgressMessage. Every change of position ends in Clamp, by way of Move or SetRange, so `pos`
// stays within the range. Paint only reads the state and works out the filled length afresh each
// time.
struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_DEFAULT;
  COLORREF back = CLR_DEFAULT;
};

// The bounds may be set in reverse order, and std::clamp needs the lower one first: with low 100
// and high 0, a position of 130 becomes 100.
int Clamp(const ProgressState& s, int pos) { return std::clamp(pos, std::min(s.low, s.high), std::max(s.low, s.high)); }

// Sets the position (within the range) and repaints when it moved; answers the old one.
int Move(HWND bar, ProgressState& s, int pos) {
  int old = s.pos;
  s.pos = Clamp(s, pos);
  if (s.pos != old) InvalidateRect(bar, nullptr, TRUE);
  return old;
}

LRESULT SetRange(HWND bar, ProgressState& s, int low, int high) {
  // The old range goes back as two 16-bit halves, low bound in the low word, so wider bounds lose
  // their upper bits here.
  LRESULT old = MAKELONG(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
  s.low = low;
  s.high = high;
  // Must follow the new bounds: position 80 becomes 50 when the range shrinks to 0..50.
  s.pos = Clamp(s, s.pos);
  InvalidateRect(bar, nullptr, TRUE);
  return old;
}

COLORREF BarColour(COLORREF colour, int system) { return colour == CLR_DEFAULT ? GetSysColor(system) : colour; }

void Paint(HWND bar, const ProgressState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  RECT r;
  GetClientRect(bar, &r);
  HBRUSH back = CreateSolidBrush(BarColour(s.back, COLOR_BTNFACE));
  FillRect(dc, &r, back);
  DeleteObject(back);
  // BF_ADJUST shrinks `r` to the inside of the edge, so the lengths below leave the border out.
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  bool vertical = ControlStyle(bar) & PBS_VERTICAL;
  int length = vertical ? r.bottom - r.top : r.right - r.left;
  // 64 bits, since the difference of two ints, and its product with the length, can overflow an
  // int.
  long long span = static_cast<long long>(s.high) - s.low;
  // An empty range draws no bar and avoids dividing by zero. Length 200, range 0..100 and position
  // 25 fill 50 pixels; a reversed range 100..0 fills 150, as both differences are negative.
  int filled = span == 0 ? 0 : static_cast<int>(length * (static_cast<long long>(s.pos) - s.low) / span);
  HBRUSH brush = CreateSolidBrush(BarColour(s.bar, COLOR_HIGHLIGHT));
  if (ControlStyle(bar) & PBS_SMOOTH) {
    RECT part = vertical ? RECT{r.left, r.bottom - filled, r.right, r.bottom} : RECT{r.left, r.top, r.left + filled, r.bottom};
    FillRect(dc, &part, brush);
  } else {
    // Whole blocks with a gap, as many as reach the filled length (the last one rounded up).
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    // A thickness of 15 gives blocks of 10, one every 12 pixels; a filled length of 50 then draws
    // five, the last from 48 to 58. The minimum of 2 keeps very thin bars visible.
    int block = std::max(2, thickness * 2 / 3), gap = 2;
    for (int at = 0; at < filled && at < length; at += block + gap) {
      int end = std::min(at + block, length);
      RECT part = vertical ? RECT{r.left, r.bottom - end, r.right, r.bottom - at} : RECT{r.left + at, r.top, r.left + end, r.bottom};
      FillRect(dc, &part, brush);
    }
  }
  DeleteObject(brush);
  EndPaint(bar, &ps);
}

LRESULT ProgressMessage(HWND bar, ProgressState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE: return SetRange(bar, s, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32: return SetRange(bar, s, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{s.low, s.high};
      return wParam ? s.low : s.high;
    case PBM_SETPOS: return Move(bar, s, static_cast<int>(wParam));
    case PBM_DELTAPOS: return Move(bar, s, s.pos + static_cast<int>(wParam));
    case PBM_GETPOS: return s.pos;
    case PBM_SETSTEP: {
      int old = s.step;
      s.step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts over from the beginning.
      int next = s.pos + s.step;
      // The excess carries over: in 0..100, 95 plus a step of 10 gives 5, and 5 with a step of -10
      // gives 95. Landing exactly on 100 does not wrap.
      if (next > std::max(s.low, s.high)) next = s.low + (next - std::max(s.low, s.high));
      else if (next < std::min(s.low, s.high)) next = s.high - (std::min(s.low, s.high) - next);
      // Move clamps once more, for steps longer than the whole range.
      return Move(bar, s, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& colour = message == PBM_SETBARCOLOR ? s.bar : s.back;
      COLORREF old = colour;
      colour = static_cast<COLORREF>(lParam);
      InvalidateRect(bar, nullptr, TRUE);
      return old;
    }
    default: return DefWindowProcA(bar, message, wParam, lParam);
  }
}

LRESULT CALLBACK ProgressProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeControlState<ProgressState>(bar);
  auto* s = ControlState<ProgressState>(bar);
  if (!s) return DefWindowProcA(bar, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      DropControlState<ProgressState>(bar);
      return DefWindowProcA(bar, message, wParam, lParam);
    // Paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(bar, *s); return 0;
    default: return ProgressMessage(bar, *s, message, wParam, lParam);
  }
}

}  // namespace

void RegisterProgressClass() { RegisterControlClass(PROGRESS_CLASSA, ProgressProc, 0); }

}  // namespace tarvo::user
