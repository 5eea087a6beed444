// The Button control: push and default buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons; mouse and Space clicks, check states, notifications and a plain look.
#include "control_base.h"

namespace tarvo::user {
namespace {

// ButtonProc makes one of these for a window at WM_NCCREATE and drops it at WM_NCDESTROY. The
// check is the lasting BST_ state and pushed the momentary pressed look; they change through
// SetCheck and SetPushed, which ask for the repaint. The font and image are handles given by the
// caller: they are kept and handed back here, not deleted.
struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;  // the left button went down on it and the capture is ours
  HFONT font = nullptr;
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

// The type is read from the window style at each call, so a BM_SETSTYLE takes effect without a
// second copy to keep in step.
UINT Type(HWND b) { return ControlStyle(b) & BS_TYPEMASK; }

bool IsPush(UINT type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON; }
bool IsCheck(UINT type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

UINT DialogCode(UINT type) {
  // This test must come before IsPush, which accepts the default type too and would report it as
  // an ordinary push button.
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (IsPush(type) || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

void SetPushed(HWND b, ButtonState& s, bool pushed) {
  // Mouse moves and the repeats of a held Space come through here, so an unchanged state returns
  // without a repaint.
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  InvalidateRect(b, nullptr, FALSE);
}

// A checked radio button is the one Tab stops at in its group.
void SetCheck(HWND b, ButtonState& s, UINT check) {
  UINT type = Type(b);
  if (!IsCheck(type) && !IsRadio(type)) return;
  // The two-state kinds have no indeterminate state: a 2 (BST_INDETERMINATE) sent to one is kept
  // as 1 (BST_CHECKED).
  if (type != BS_3STATE && type != BS_AUTO3STATE && check > BST_CHECKED) check = BST_CHECKED;
  // The tab stop is settled before the equality test below, so a radio button that has WS_TABSTOP
  // and is sent BST_UNCHECKED while already unchecked still loses its tab stop.
  if (IsRadio(type)) {
    DWORD style = ControlStyle(b);
    DWORD want = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (want != style) SetWindowLongA(b, GWL_STYLE, static_cast<LONG>(want));
  }
  if (s.check == check) return;
  s.check = check;
  InvalidateRect(b, nullptr, FALSE);
}

// The other automatic radio buttons of the group lose their check.
void ClearGroup(HWND b) {
  HWND parent = GetParent(b);
  if (!parent) return;
  // GetNextDlgGroupItem wraps round at the end of the group, so meeting the starting button again
  // ends the walk.
  for (HWND other = GetNextDlgGroupItem(parent, b, FALSE); other && other != b;
       other = GetNextDlgGroupItem(parent, other, FALSE)) {
    // The dialog code tells radio buttons from other controls in the group. BM_SETCHECK then goes
    // through the sibling's own SetCheck, which also takes its tab stop away.
    if (Send(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) Send(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// The common end of a mouse click, a Space click and BM_CLICK. The automatic kinds change their
// check first, so a parent that asks for BM_GETCHECK while handling BN_CLICKED gets the new value;
// the other kinds leave the check to the parent.
void Click(HWND b, ButtonState& s) {
  switch (Type(b)) {
    case BS_AUTOCHECKBOX: SetCheck(b, s, s.check ? BST_UNCHECKED : BST_CHECKED); break;
    // The state runs 0 (unchecked), 1 (checked), 2 (indeterminate) and back to 0.
    case BS_AUTO3STATE: SetCheck(b, s, (s.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(b, s, BST_CHECKED);
      ClearGroup(b);
      break;
    default: break;
  }
  // The notification stays last: the parent may destroy the button while handling it, and s goes
  // away with the window. The callers do not touch s after Click either.
  NotifyParent(b, BN_CLICKED);
}

void SetStyle(HWND b, WPARAM style, bool redraw) {
  DWORD old = ControlStyle(b);
  // The dialog manager passes only the type; a caller may pass the whole low word.
  DWORD now = (style & ~BS_TYPEMASK) ? ((old & 0xFFFF0000u) | LOWORD(style))
                                     : ((old & ~BS_TYPEMASK) | (static_cast<DWORD>(style) & BS_TYPEMASK));
  // With BS_MULTILINE (0x2000) set, a passed 1 turns a low word of 0x2000 into 0x2001, while a
  // passed 0x4001 replaces the whole low word. The WS_ bits in the high word stay in both cases.
  if (now != old) SetWindowLongA(b, GWL_STYLE, static_cast<LONG>(now));
  if (redraw) InvalidateRect(b, nullptr, TRUE);
}

void DrawLabel(HWND b, HDC dc, RECT r, UINT format) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(b) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  std::string text = ControlText(b);
  // DrawTextA centres vertically only together with DT_SINGLELINE, so the two flags go together
  // and multi-line text starts at the top.
  if (!(ControlStyle(b) & BS_MULTILINE)) format |= DT_SINGLELINE | DT_VCENTER;
  else format |= DT_WORDBREAK;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void DrawImage(HDC dc, const ButtonState& s, const RECT& r) {
  if (s.imageType == IMAGE_ICON) {
    int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    DrawIconEx(dc, (r.left + r.right - cx) / 2, (r.top + r.bottom - cy) / 2, static_cast<HICON>(s.image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  BITMAP bm{};
  // GetObjectA gives 0 for a handle that is not a GDI object, and then nothing is drawn.
  if (!GetObjectA(s.image, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, s.image);
  BitBlt(dc, (r.left + r.right - bm.bmWidth) / 2, (r.top + r.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  // The bitmap is the caller's and can be selected into one DC at a time, so it is taken out
  // before the memory DC goes.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Works inwards: face, black frame of a default button, edge, then content and focus rectangle.
// Each step shrinks or shifts the local copy of r, so the order decides where the next part lands.
void DrawPush(HWND b, HDC dc, const ButtonState& s, RECT r, bool isDefault) {
  // The parent hears WM_CTLCOLORBTN (it may set the DC's colours), but a push button's face keeps
  // the system's colour whatever brush it answers: only owner-drawn buttons use that brush.
  ControlBrush(b, dc, WM_CTLCOLORBTN);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (isDefault) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -1, -1);
  }
  // A checked push-like check box or radio button stays sunken after the mouse is released; an
  // indeterminate one is drawn raised.
  bool down = s.pushed || s.check == BST_CHECKED;
  // BF_ADJUST cuts r down to the inside of the edge, which keeps the label and focus rectangle off
  // it.
  DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  if (down) OffsetRect(&r, 1, 1);
  // An image is shown only when the style asks for one as well; without BS_BITMAP or BS_ICON the
  // text is drawn even if an image is set.
  if (s.image && (ControlStyle(b) & (BS_BITMAP | BS_ICON))) DrawImage(dc, s, r);
  else DrawLabel(b, dc, r, DT_CENTER);
  if (s.focused) {
    InflateRect(&r, -1, -1);
    DrawFocusRect(dc, &r);
  }
}

// The box of a check box or the circle of a radio button, 13 pixels square.
void DrawMark(HDC dc, RECT box, bool radio, UINT check) {
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(check == BST_INDETERMINATE ? LTGRAY_BRUSH : WHITE_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  if (radio) {
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (check) {
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      // Four pixels off each side of the 13-pixel circle leave a dot 5 pixels wide.
      Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
    }
  } else {
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (check == BST_CHECKED) {
      for (int i = 0; i < 2; ++i) {  // a two-pixel tick
        // For a box at 0,0 the first stroke runs from 3,6 down to 5,8 and up towards 10,3; the
        // second repeats it one pixel lower.
        MoveToEx(dc, box.left + 3, box.top + 6 + i, nullptr);
        LineTo(dc, box.left + 5, box.top + 8 + i);
        LineTo(dc, box.left + 10, box.top + 3 + i);
      }
    }
  }
  // Stock objects need no deleting, but the DC gets back the pen and brush it came with.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void DrawCheck(HWND b, HDC dc, const ButtonState& s, RECT r, bool radio) {
  FillRect(dc, &r, ControlBrush(b, dc, WM_CTLCOLORSTATIC));
  bool leftText = ControlStyle(b) & BS_LEFTTEXT;
  // In a control 21 pixels high the box starts at (21 - 13) / 2 = 4 and ends at 17.
  int top = (r.top + r.bottom - 13) / 2;
  RECT box = leftText ? RECT{r.right - 13, top, r.right, top + 13} : RECT{r.left, top, r.left + 13, top + 13};
  DrawMark(dc, box, radio, s.check);
  RECT text = r;
  // Four pixels are kept between box and text, on whichever side the text lies.
  if (leftText) text.right = box.left - 4;
  else text.left = box.right + 4;
  DrawLabel(b, dc, text, DT_LEFT);
  if (s.focused) DrawFocusRect(dc, &text);
}

void DrawGroup(HWND b, HDC dc, RECT r) {
  HBRUSH brush = ControlBrush(b, dc, WM_CTLCOLORSTATIC);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  RECT frame = r;
  // The frame starts at half the text height, so its top line runs through the middle of the
  // caption.
  frame.top += tm.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  std::string text = ControlText(b);
  if (text.empty()) return;
  RECT label{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
  // DT_CALCRECT draws nothing; it shrinks the label to the measured text. Filling that area, two
  // pixels wider at both ends, breaks the frame line behind the caption.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_CALCRECT | DT_SINGLELINE);
  InflateRect(&label, 2, 0);
  FillRect(dc, &label, brush);
  InflateRect(&label, -2, 0);
  DrawLabel(b, dc, label, DT_LEFT);
}

// The parent does the drawing, in a DC that already has the button's font selected, and learns the
// pressed, focus and disabled states from the structure. It is sent, not posted, as the structure
// lives on this stack.
void OwnerDraw(HWND b, HDC dc, const ButtonState& s, const RECT& r) {
  UINT state = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) | (IsWindowEnabled(b) ? 0 : ODS_DISABLED);
  DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(b)), 0, ODA_DRAWENTIRE, state, b, dc, r, 0};
  Send(GetParent(b), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void Paint(HWND b, const ButtonState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(b, &ps);
  RECT r;
  GetClientRect(b, &r);
  HGDIOBJ oldFont = UseFont(dc, s.font);
  UINT type = Type(b);
  bool pushLike = ControlStyle(b) & BS_PUSHLIKE;
  // Owner-drawn buttons and group boxes are tested before BS_PUSHLIKE, so that flag changes the
  // look of check boxes and radio buttons only.
  if (type == BS_OWNERDRAW) OwnerDraw(b, dc, s, r);
  else if (type == BS_GROUPBOX) DrawGroup(b, dc, r);
  else if (IsPush(type) || pushLike) DrawPush(b, dc, s, r, type == BS_DEFPUSHBUTTON);
  else DrawCheck(b, dc, s, r, IsRadio(type));
  SelectObject(dc, oldFont);
  EndPaint(b, &ps);
}

void Focus(HWND b, ButtonState& s, bool gained) {
  s.focused = gained;
  if (!gained) {
    // ReleaseCapture sends WM_CAPTURECHANGED back to this window at once, and its handler clears
    // tracking. Losing the focus thus ends a press without a click, and a later Space release
    // finds pushed already false.
    if (s.tracking && GetCapture() == b) ReleaseCapture();
    SetPushed(b, s, false);
  }
  InvalidateRect(b, nullptr, FALSE);
  if (ControlStyle(b) & BS_NOTIFY) NotifyParent(b, gained ? BN_SETFOCUS : BN_KILLFOCUS);
}

bool NotifiesDoubleClick(HWND b) {
  const UINT type = Type(b);
  return type == BS_OWNERDRAW || type == BS_RADIOBUTTON || type == BS_USERBUTTON ||
         (ControlStyle(b) & BS_NOTIFY);
}

bool Inside(HWND b, LPARAM lParam) {
  RECT r;
  GetClientRect(b, &r);
  // The signed macros matter while the mouse is captured: one pixel left of the button is x = -1,
  // which LOWORD would turn into 65535.
  return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

LRESULT Mouse(HWND b, ButtonState& s, UINT message, LPARAM lParam) {
  if (Type(b) == BS_GROUPBOX) return 0;
  switch (message) {
    case WM_LBUTTONDBLCLK:
      // These kinds report the second click as a double click instead of pressing again.
      if (NotifiesDoubleClick(b)) {
        NotifyParent(b, BN_DOUBLECLICKED);
        return 0;
      }
      // For the remaining kinds a double click is a second press, so a quick pair of clicks on an
      // automatic check box toggles it twice.
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      SetCapture(b);
      s.tracking = true;
      if (GetFocus() != b) SetFocus(b);
      SetPushed(b, s, true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button lifts it and dragging back presses it again; the press itself
      // lasts until the button is released or the capture is lost.
      if (s.tracking) SetPushed(b, s, Inside(b, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!s.tracking) return 0;
      bool click = Inside(b, lParam);
      // Tracking is cleared before the capture is released, so the WM_CAPTURECHANGED that follows
      // finds nothing to cancel. Click comes last because the parent's handler may do anything to
      // the window.
      s.tracking = false;
      SetPushed(b, s, false);
      if (GetCapture() == b) ReleaseCapture();
      if (click) Click(b, s);
      return 0;
    }
    default: return 0;
  }
}

LRESULT ButtonMessage(HWND b, ButtonState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return DialogCode(Type(b));
    case WM_NCHITTEST:
      // Lets the mouse through to the sibling controls that lie inside the frame.
      if (Type(b) == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(b, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SETTEXT: {
      // The default procedure stores the text first; the repaint then asked for shows the new one.
      LRESULT r = DefWindowProcA(b, message, wParam, lParam);
      InvalidateRect(b, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(b, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(b, s); return 0;
    case WM_SETFOCUS: Focus(b, s, true); return 0;
    case WM_KILLFOCUS: Focus(b, s, false); return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture in the middle of a press, which is given up without a
      // click.
      if (s.tracking) {
        s.tracking = false;
        SetPushed(b, s, false);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return Mouse(b, s, message, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && Type(b) != BS_GROUPBOX) SetPushed(b, s, true);
      return 0;
    case WM_KEYUP:
      // Space clicks on release, and only if the button is still down, so a Space pressed in
      // another control and released here does nothing.
      if (wParam == VK_SPACE && s.pushed) {
        SetPushed(b, s, false);
        Click(b, s);
      }
      return 0;
    case BM_GETCHECK: return s.check;
    case BM_SETCHECK: SetCheck(b, s, static_cast<UINT>(wParam)); return 0;
    // The check takes the low two bits, with BST_PUSHED (4) and BST_FOCUS (8) above it: checked
    // with the focus gives 9.
    case BM_GETSTATE: return s.check | (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(b, s, wParam != 0); return 0;
    case BM_SETSTYLE: SetStyle(b, wParam, lParam != 0); return 0;
    case BM_CLICK: Click(b, s); return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s.image);
    case BM_SETIMAGE: {
      HANDLE old = s.image;
      s.image = reinterpret_cast<HANDLE>(lParam);
      s.imageType = static_cast<UINT>(wParam);
      InvalidateRect(b, nullptr, TRUE);
      // The previous image goes back to the caller, who can then free it.
      return reinterpret_cast<LRESULT>(old);
    }
    default: break;
  }
  return DefWindowProcA(b, message, wParam, lParam);
}

LRESULT CALLBACK ButtonProc(HWND b, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeControlState<ButtonState>(b);
  auto* s = ControlState<ButtonState>(b);
  // Messages that come before WM_NCCREATE find no state and get the default handling.
  if (!s) return DefWindowProcA(b, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message a window gets, so s must not be used from here on.
    DropControlState<ButtonState>(b);
    return DefWindowProcA(b, message, wParam, lParam);
  }
  return ButtonMessage(b, *s, message, wParam, lParam);
}

}  // namespace

// Without CS_DBLCLKS Windows would not send WM_LBUTTONDBLCLK, and BN_DOUBLECLICKED would never be
// raised.
void RegisterButtonClass() { RegisterControlClass("Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC); }

}  // namespace tarvo::user
