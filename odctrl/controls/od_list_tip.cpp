// CODListTipCtrl: placing the tip over a cell, its fade in and out on the layered-window entries
// bound at run time, and the input it passes on.
#include "od_list_tip.h"

#include <algorithm>

#include "afx_gdi.h"
#include "od_list_ctrl.h"
#include "od_theme.h"

namespace {

using SetLayeredAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
using UpdateLayeredFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
// Shows a cell's full text in a popup over the cell and gets out of the way on input. Show
// measures the text, places the window and starts a timer that raises m_nAlpha; Hide restarts the
// same timer to reset it. Mouse moves off the cell, presses and keys first hide the tip and are
// then posted to the window beneath or to the owner. Without the layered-window entries no timer
// runs and there is no fade.
SetLayeredAttributesFn g_setLayeredAttributes = nullptr;
UpdateLayeredFn g_updateLayered = nullptr;

constexpr COLORREF kColourKey = 0xFF00FF;

}  // namespace

BOOL LoadLayeredWindowApi() {
  // Only UpdateLayeredWindow marks the binding as done, so a failed lookup is tried again at the
  // next call.
  if (g_updateLayered) return TRUE;
  HMODULE user = ::GetModuleHandleA("USER32.DLL");
  if (!user) return FALSE;
  using tarvo::modules::EntryAs;
  g_updateLayered = EntryAs<UpdateLayeredFn>(::GetProcAddress(user, "UpdateLayeredWindow"));
  g_setLayeredAttributes = EntryAs<SetLayeredAttributesFn>(::GetProcAddress(user, "SetLayeredWindowAttributes"));
  return g_updateLayered != nullptr;
}

CODListTipCtrl::CODListTipCtrl() {
  ODRegisterControlClass(kClassName, CS_SAVEBITS, reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1));
  // The fade calls SetLayeredWindowAttributes through its pointer, so the flag needs both entries.
  m_bLayered = LoadLayeredWindowApi() && g_setLayeredAttributes;
  m_nDblClickTime = ::GetDoubleClickTime();
}

CODListTipCtrl::~CODListTipCtrl() {
  if (m_hWnd) DestroyWindow();
}

BOOL CODListTipCtrl::Create(CWnd* owner) {
  m_pOwner = owner;
  return CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                  owner ? owner->m_hWnd : nullptr, nullptr);
}

int CODListTipCtrl::CellGap() const {
  auto* list = dynamic_cast<CODListCtrl*>(m_pOwner);
  return list ? list->GetCellGap() : 6;
}

BOOL CODListTipCtrl::Show(const RECT& cell, LPCSTR text, CFont* font) {
  if (!m_hWnd || ::IsRectEmpty(&cell) || !::GetFocus() || ::EqualRect(&cell, &m_rcLast)) {
    Hide();
    return FALSE;
  }
  // Kept even when the text turns out to fit, and Hide does not clear it, so a repeated call for
  // the same cell stops at the test above.
  m_rcLast = cell;
  m_text = text ? text : "";
  // The font handle is borrowed, so it must stay valid as long as the tip may paint.
  m_font = font ? static_cast<HFONT>(font->m_hObject)
                : (m_pOwner ? reinterpret_cast<HFONT>(m_pOwner->SendMessage(WM_GETFONT)) : nullptr);
  if (!m_font) m_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, m_font);
  SIZE size{};
  ::GetTextExtentPoint32A(dc, m_text.c_str(), static_cast<int>(m_text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  if (size.cx <= cell.right - cell.left) {
    Hide();
    return FALSE;
  }
  const int gap = CellGap();
  RECT place{cell.left - gap, cell.top, cell.right + gap, cell.bottom};
  // With a gap of 6, a cell from 50 to 110 and text 100 wide, the band runs from 44 to 156: the
  // text plus a gap on each side.
  place.right = std::max(place.right, static_cast<LONG>(place.left + size.cx + 2 * gap));
  if (m_pOwner) m_pOwner->ClientToScreen(&place);
  // The window's border stands around its client area, which covers the cell's band exactly.
  ::AdjustWindowRectEx(&place, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
  SetWindowPos(&CWnd::wndTopMost, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  GetClientRect(&m_rcClient);
  m_rcClient.left = gap;
  // The same cell becomes 6 to 66 here; OnMouseMove keeps the tip while the pointer is inside this
  // part.
  m_rcClient.right = std::min(m_rcClient.right, static_cast<LONG>(gap + (cell.right - cell.left)));
  Invalidate();
  if (m_bLayered) {
    m_bHiding = false;
    // With LWA_ALPHA alone the colour key plays no part. The fade goes on from the current
    // m_nAlpha, which is not reset here.
    g_setLayeredAttributes(m_hWnd, kColourKey, static_cast<BYTE>(m_nAlpha), LWA_ALPHA);
    SetTimer(kFadeTimer, 20, nullptr);
  }
  return TRUE;
}

void CODListTipCtrl::Hide() {
  if (!m_hWnd) return;
  if (m_bLayered) {
    // Alpha stays full for 100 ms, so a tip shown for the next cell within that time is opaque at
    // once; after that OnTimer sets 0 and the next tip fades in.
    m_nAlpha = 255;
    m_bHiding = true;
    SetTimer(kFadeTimer, 100, nullptr);
  }
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

void CODListTipCtrl::OnTimer() {
  if (m_bHiding) {
    m_nAlpha = 0;
    m_bHiding = false;
    KillTimer(kFadeTimer);
    return;
  }
  // From 0 the 26th tick is capped at 255 and ends the timer, after about half a second at 20 ms a
  // tick.
  m_nAlpha = std::min(255, m_nAlpha + 10);
  g_setLayeredAttributes(m_hWnd, kColourKey, static_cast<BYTE>(m_nAlpha), LWA_ALPHA);
  if (m_nAlpha >= 255) KillTimer(kFadeTimer);
}

void CODListTipCtrl::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  HGDIOBJ old = ::SelectObject(dc, m_font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
  ::TextOutA(dc, CellGap() - 1, 1, m_text.c_str(), static_cast<int>(m_text.size()));
  ::SelectObject(dc, old);
  ::EndPaint(m_hWnd, &paint);
}

void CODListTipCtrl::OnMouseMove(POINT client) {
  if (::PtInRect(&m_rcClient, client)) return;
  // Hidden before the lookup, so that WindowFromPoint finds what lay beneath.
  Hide();
  POINT screen = client;
  ClientToScreen(&screen);
  HWND under = ::WindowFromPoint(screen);
  if (!under || under == m_hWnd) under = m_pOwner ? m_pOwner->m_hWnd : nullptr;
  if (!under) return;
  // The target's own hit test decides between a client move, in its client coordinates, and a
  // non-client move, in screen coordinates with the hit code.
  const LRESULT hit = ::SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (hit == HTCLIENT) {
    POINT inside = screen;
    ::ScreenToClient(under, &inside);
    ::PostMessageA(under, WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
  } else {
    ::PostMessageA(under, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
  }
}

void CODListTipCtrl::PassPress(const MSG& msg) {
  // The cursor is asked because the message's own point is in client coordinates for one kind of
  // press and in screen coordinates for the other.
  POINT screen{};
  ::GetCursorPos(&screen);
  HWND under = ::WindowFromPoint(screen);
  if (!under || under == m_hWnd) under = m_pOwner ? m_pOwner->m_hWnd : nullptr;
  if (!under) return;
  UINT message = msg.message;
  // Client presses become the window's own; non-client ones keep their kind.
  static const UINT kClient[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  // Same button order as kClient, so one index converts between the two kinds.
  static const UINT kNonClient[] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};
  int button = 0;
  for (int i = 0; i < 3; ++i)
    if (message == kClient[i] || message == kNonClient[i]) button = i;
  const DWORD now = ::GetTickCount();
  // The unsigned subtraction stays right when the tick count wraps. With a limit of 500 ms, a left
  // press 300 ms after the last press counts as a second click.
  const bool twice = button == 0 && now - m_dwLastPress <= m_nDblClickTime;
  m_dwLastPress = now;
  const LRESULT hit = ::SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (hit == HTCLIENT) {
    POINT inside = screen;
    ::ScreenToClient(under, &inside);
    message = twice ? WM_LBUTTONDBLCLK : kClient[button];
    ::PostMessageA(under, message, msg.wParam, MAKELPARAM(inside.x, inside.y));
  } else {
    message = twice ? WM_LBUTTONDBLCLK : kNonClient[button];
    ::PostMessageA(under, message, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
  }
}

BOOL CODListTipCtrl::PreTranslateMessage(MSG* msg) {
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Hide();
      if (m_pOwner) m_pOwner->PostMessage(msg->message, msg->wParam, msg->lParam);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      Hide();
      PassPress(*msg);
      return TRUE;
    default:
      // GetFocus sees only this thread's windows; when none has the focus the tip goes away and
      // the message is dropped.
      if (!::GetFocus()) {
        Hide();
        return TRUE;
      }
      return CWnd::PreTranslateMessage(msg);
  }
}

LRESULT CODListTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kFadeTimer) {
        OnTimer();
        return 0;
      }
      break;
    case WM_PAINT: OnPaint(); return 0;
    case WM_MOUSEMOVE: OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
