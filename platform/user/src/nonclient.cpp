// The non-client area: frame sizes, hit testing, and the default actions of a press on the frame
// (moving and sizing as a modal loop over the mouse input, the caption buttons, system commands).
#include "user_internal.h"
#include "win_input.h"

namespace tarvo::user {
namespace {


bool HasThickFrame(DWORD style) { return (style & WS_THICKFRAME) != 0; }
// WS_CAPTION contains the WS_DLGFRAME bit, so a captioned window without a sizing frame counts as
// dialog-framed here. The sizing frame wins when both are set.
bool HasDialogFrame(DWORD style, DWORD exStyle) {
  if (HasThickFrame(style)) return false;
  return (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME);
}
// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a test for non-zero
// would give a plain bordered window a caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The caption bar in screen coordinates (empty without a caption).
RECT CaptionRect(const Window& w) {
  if (!HasCaption(w.style)) return RECT{};
  RECT r = ScreenWindowRect(w);
  // The frame alone: the insets without edges, scroll bars, menu, and less the caption.
  RECT in = NonClientInsets(w.style & ~(WS_VSCROLL | WS_HSCROLL),
                            w.exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false);
  // The insets came back with the caption height in their top, as the style has one; taking it off
  // leaves the frame's thickness, where the bar starts.
  in.top -= GetSystemMetrics(SM_CYCAPTION);
  return RECT{r.left + in.left, r.top + in.top, r.right - in.right,
              r.top + in.top + GetSystemMetrics(SM_CYCAPTION) - 1};
}

// Which caption button a point is on, or 0.
int CaptionButton(const Window& w, POINT p, const RECT& caption) {
  // Without a system menu the bar has no buttons, and DefHitTest reports all of it as HTCAPTION.
  if (!(w.style & WS_SYSMENU)) return 0;
  int size = GetSystemMetrics(SM_CXSIZE);
  int right = caption.right;
  // Slots are counted from the right edge. With right at 200 and a size of 18, close takes x from
  // 182, maximise from 164 and minimise from 146. Either box style reserves both slots, as
  // PaintCaptionButtons draws them, so the two must change together.
  if (p.x >= right - size) return HTCLOSE;
  right -= size;
  if (w.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
    if (p.x >= right - size) return HTMAXBUTTON;
    right -= size;
    if (p.x >= right - size) return HTMINBUTTON;
  }
  if (p.x < caption.left + size) return HTSYSMENU;
  return 0;
}

// Corners reach further along an edge than the frame is thick, to be easier to grab: with a frame
// of 4 and SM_CXSIZE of 18, a point on the top edge 10 pixels from the left is HTTOPLEFT, one 30
// pixels in is HTTOP. HTNOWHERE means the point is inside the frame.
LRESULT SizingCode(const RECT& r, POINT p, int frame) {
  int corner = GetSystemMetrics(SM_CXSIZE) + frame;
  bool left = p.x < r.left + frame, right = p.x >= r.right - frame;
  bool top = p.y < r.top + frame, bottom = p.y >= r.bottom - frame;
  bool nearLeft = p.x < r.left + corner, nearRight = p.x >= r.right - corner;
  bool nearTop = p.y < r.top + corner, nearBottom = p.y >= r.bottom - corner;
  if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
  if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
  if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
  if (right) return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
  return HTNOWHERE;
}

// Applies a drag of (dx, dy) to the edges a sizing code moves.
RECT Dragged(RECT r, int code, int dx, int dy) {
  if (code == HTCAPTION) {
    OffsetRect(&r, dx, dy);
    return r;
  }
  if (code == HTLEFT || code == HTTOPLEFT || code == HTBOTTOMLEFT) r.left += dx;
  if (code == HTRIGHT || code == HTTOPRIGHT || code == HTBOTTOMRIGHT) r.right += dx;
  if (code == HTTOP || code == HTTOPLEFT || code == HTTOPRIGHT) r.top += dy;
  if (code == HTBOTTOM || code == HTBOTTOMLEFT || code == HTBOTTOMRIGHT) r.bottom += dy;
  return r;
}

// Keeps a sized rectangle within the track sizes, holding the edge opposite the dragged one.
void ClampSize(RECT* r, int code, const MINMAXINFO& mm) {
  // Both axes are clamped whichever edge is dragged. Dragging the left edge to 280 with the right
  // at 300 and a minimum width of 100 puts left back to 200, so the window doesn't get pushed
  // along. std::clamp needs each minimum to be no greater than its maximum.
  int cx = std::clamp<int>(r->right - r->left, mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x);
  int cy = std::clamp<int>(r->bottom - r->top, mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y);
  if (code == HTLEFT || code == HTTOPLEFT || code == HTBOTTOMLEFT) r->left = r->right - cx;
  else r->right = r->left + cx;
  if (code == HTTOP || code == HTTOPLEFT || code == HTTOPRIGHT) r->top = r->bottom - cy;
  else r->bottom = r->top + cy;
}

// The modal loop of a move or size: follows the mouse until the button comes up (or Escape).
void DragLoop(HWND window, int code, POINT start) {
  auto w = Find(window);
  if (!w) return;
  RECT origin = w->window;  // in the parent's client coordinates
  MINMAXINFO mm = QueryMinMax(window);
  Send(window, WM_ENTERSIZEMOVE, 0, 0);
  // Capture keeps the mouse messages coming to this window when the pointer leaves it; losing it
  // ends the loop.
  SetCapture(window);
  bool moving = code == HTCAPTION;
  for (;;) {
    MSG msg;
    // GetMessageA returns 0 for WM_QUIT and has removed it, so it is posted again for the outer
    // message loop to end on.
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (GetCapture() != window) break;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      SetWindowPos(window, nullptr, origin.left, origin.top, Width(origin), origin.bottom - origin.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    if (msg.message == WM_LBUTTONUP) break;
    if (msg.message != WM_MOUSEMOVE) {
      // Other messages are dispatched so that painting and timers go on during the drag; mouse
      // messages are swallowed.
      if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) DispatchMessageA(&msg);
      continue;
    }
    // Each step is worked out from the original rectangle and the press point, not from the last
    // step, so clamping and changes by the window don't add up. A left edge at 100, pressed at x
    // 500 and now at 530, goes to 130.
    RECT r = Dragged(origin, code, msg.pt.x - start.x, msg.pt.y - start.y);
    if (!moving) ClampSize(&r, code, mm);
    // WM_SIZING numbers the edges from 1 in hit code order, so HTLEFT (10) becomes 1 and
    // HTBOTTOMRIGHT (17) becomes 8. The window may alter the rectangle, and what it leaves there
    // is applied below.
    Send(window, moving ? WM_MOVING : WM_SIZING, moving ? 0 : static_cast<WPARAM>(code - HTLEFT + 1),
         reinterpret_cast<LPARAM>(&r));
    SetWindowPos(window, nullptr, r.left, r.top, Width(r), r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
  }
  // If another window has taken the capture, it keeps it.
  if (GetCapture() == window) ReleaseCapture();
  Send(window, WM_EXITSIZEMOVE, 0, 0);
}

// A press on a caption button counts when the button comes up over the same button.
bool TrackButton(HWND window, int code) {
  // Blocks in its own message loop until the button is released. Losing the capture or a WM_QUIT
  // counts as no press.
  SetCapture(window);
  bool pressed = false;
  for (;;) {
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (GetCapture() != window) break;
    if (msg.message == WM_LBUTTONUP) {
      pressed = DefHitTest(window, msg.pt) == code;
      break;
    }
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) DispatchMessageA(&msg);
  }
  if (GetCapture() == window) ReleaseCapture();
  return pressed;
}

LRESULT SysCommand(HWND window, WPARAM command, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The low four bits carry the hit code or sizing direction and are masked off to find the
  // command: SC_MOVE | HTCAPTION is 0xF012 and matches SC_MOVE (0xF010).
  switch (command & 0xFFF0) {
    case SC_MOVE: DragLoop(window, HTCAPTION, p); break;
    // Undoes the encoding of NcButtonDown: direction 8 gives 8 + 10 - 1 = 17, HTBOTTOMRIGHT.
    case SC_SIZE: DragLoop(window, static_cast<int>(command & 0x000F) + HTLEFT - 1, p); break;
    case SC_CLOSE: Send(window, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
    default: break;
  }
  return 0;
}

// Actions go out as WM_SYSCOMMAND instead of being run here, so the window's procedure can see or
// refuse them before SysCommand acts.
LRESULT NcButtonDown(HWND window, WPARAM hit, LPARAM lParam) {
  auto w = Find(window);
  if (!w) return 0;
  if (hit == HTCAPTION) {
    if (w->style & WS_MAXIMIZE) return 0;  // a maximised window stays put
    Send(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
  } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
    if (HasThickFrame(w->style) && !(w->style & WS_MAXIMIZE))
      Send(window, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + 1), lParam);
  } else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
    if (!TrackButton(window, static_cast<int>(hit))) return 0;
    WPARAM command = hit == HTCLOSE ? SC_CLOSE : hit == HTMINBUTTON ? SC_MINIMIZE
                     : (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    Send(window, WM_SYSCOMMAND, command, lParam);
  }
  return 0;
}

void CalcClient(const Window& w, RECT* r) {
  if (w.style & WS_MINIMIZE) {
    r->right = r->left;
    r->bottom = r->top;
    return;
  }
  // For a top-level window a non-zero id stands for a menu; a child's id doesn't, so it gets no
  // menu row.
  bool menu = !(w.style & WS_CHILD) && w.id != 0;
  RECT in = NonClientInsets(w.style, w.exStyle, menu);
  r->left += in.left;
  r->top += in.top;
  // A window smaller than its insets gets an empty client area, not an inverted one: a width of 5
  // with insets of 4 gives left 4 and right 4.
  r->right = std::max(r->left, r->right - in.right);
  r->bottom = std::max(r->top, r->bottom - in.bottom);
}

}  // namespace

// One kind of frame is chosen, then the edges add to it on all four sides. With a frame of 4, a
// client edge of 2 and a caption of 19, the top is 25 and the other sides are 6. Layout, hit
// testing and frame painting all measure with this.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool menu) {
  int frameX = 0, frameY = 0;
  if (HasThickFrame(style)) {
    frameX = GetSystemMetrics(SM_CXFRAME);
    frameY = GetSystemMetrics(SM_CYFRAME);
  } else if (HasDialogFrame(style, exStyle)) {
    frameX = GetSystemMetrics(SM_CXDLGFRAME);
    frameY = GetSystemMetrics(SM_CYDLGFRAME);
  } else if (style & WS_BORDER) {
    frameX = GetSystemMetrics(SM_CXBORDER);
    frameY = GetSystemMetrics(SM_CYBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    frameX += GetSystemMetrics(SM_CXEDGE);
    frameY += GetSystemMetrics(SM_CYEDGE);
  }
  if (exStyle & WS_EX_STATICEDGE) {
    frameX += GetSystemMetrics(SM_CXBORDER);
    frameY += GetSystemMetrics(SM_CYBORDER);
  }
  RECT in{frameX, frameY, frameX, frameY};
  if (HasCaption(style)) in.top += GetSystemMetrics(SM_CYCAPTION);
  if (menu) in.top += GetSystemMetrics(SM_CYMENU);
  if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

// The order decides overlaps: client area first, then the sizing frame, the caption, the scroll
// bars and the menu.
LRESULT DefHitTest(HWND window, POINT p) {
  auto w = Find(window);
  if (!w) return HTNOWHERE;
  RECT r = ScreenWindowRect(*w);
  if (!PtInRect(&r, p)) return HTNOWHERE;
  // A minimised window is caption all over, so a press anywhere on it starts a move.
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  RECT client = ScreenClientRect(*w);
  if (PtInRect(&client, p)) return HTCLIENT;
  if (HasThickFrame(w->style)) {
    // Passing the thick frame bit alone leaves edges, caption and scroll bars out of the grab
    // width.
    RECT in = NonClientInsets(w->style & (WS_THICKFRAME), 0, false);
    LRESULT code = SizingCode(r, p, in.left);
    if (code != HTNOWHERE) return code;
  }
  RECT caption = CaptionRect(*w);
  if (PtInRect(&caption, p)) {
    int button = CaptionButton(*w, p, caption);
    return button ? button : HTCAPTION;
  }
  // The corner where both scroll bars meet fails both tests and ends as HTBORDER.
  if ((w->style & WS_VSCROLL) && p.x >= client.right && p.y < client.bottom) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && p.y >= client.bottom && p.x < client.right) return HTHSCROLL;
  if (!(w->style & WS_CHILD) && w->id && p.y < client.top && p.y >= caption.bottom) return HTMENU;
  return HTBORDER;
}

// Returns whether the message was handled here; the result is 0 unless a case sets it.
bool DefNonClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_NCCALCSIZE: {
      auto w = Find(window);
      if (w) CalcClient(*w, reinterpret_cast<RECT*>(lParam));  // rgrc[0] starts both forms
      return true;
    }
    case WM_NCHITTEST:
      *result = DefHitTest(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case WM_NCLBUTTONDOWN: *result = NcButtonDown(window, wParam, lParam); return true;
    case WM_NCLBUTTONDBLCLK: {
      auto w = Find(window);
      if (w && wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        Send(window, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      // A quick second press on a caption button is a press like the first.
      if (wParam == HTCLOSE || wParam == HTMINBUTTON || wParam == HTMAXBUTTON)
        *result = NcButtonDown(window, wParam, lParam);
      return true;
    }
    case WM_SYSCOMMAND: *result = SysCommand(window, wParam, lParam); return true;
    // TRUE lets the change of activation go ahead; FALSE would refuse a deactivation.
    case WM_NCACTIVATE:
      DefaultNcPaint(window, wParam != FALSE);
      *result = TRUE;
      return true;
    // The root is compared, so a captioned child paints as active while its top-level window is.
    case WM_NCPAINT: DefaultNcPaint(window, Input().active == Root(window)); return true;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP: return true;
    default: return false;
  }
}

}  // namespace tarvo::user
