// CODButton's messages: hover tracking, cursor, dialog code, check and style messages, the theme
// change, and the click (radio group, check toggle, drop-down menu, link, sound); its tooltip.
#include <set>

#include "od_button.h"
#include "od_theme.h"
#include "win_process.h"

// Turns window messages into the button's state and a click into its action. Hover is one flag,
// m_mouseOver, raised by a mouse move and lowered through CancelHover. Messages pass WindowProc
// first, which feeds the tooltip and answers some menu messages, then the map below; those left to
// default handling reach DefWindowProc, where the theme change is caught. A click ends in
// OnClicked, which updates the check state and may open the menu or else the link. The tooltip is
// created when a text is first set.
BEGIN_MESSAGE_MAP(CODButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_CANCELMODE()
  ON_WM_KILLFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_ENABLE()
  ON_WM_SETCURSOR()
  ON_WM_GETDLGCODE()
  ON_WM_SYSCOLORCHANGE()
  ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
  ON_MESSAGE(BM_SETCHECK, OnSetCheck)
  ON_MESSAGE(BM_GETCHECK, OnGetCheck)
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

LRESULT CODButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tooltip follows the mouse through what its owner hands it.
  if (m_tooltipCreated && ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_KEYDOWN)) {
    // RelayEvent wants a whole MSG, while only its parts arrive here, so one is rebuilt with the
    // current cursor position.
    MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
    ::GetCursorPos(&msg.pt);
    m_tooltip.RelayEvent(&msg);
  } else if (m_tooltipCreated && message == WM_MOUSELEAVE) {
    // The button hears no moves once the mouse is elsewhere: the tip is told where it went.
    MSG msg{m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
    ::GetCursorPos(&msg.pt);
    POINT client = msg.pt;
    ScreenToClient(&client);
    // A mouse move carries client coordinates in lParam. Outside the button they may be negative;
    // each is packed into 16 bits, so -5 becomes 0xFFFB.
    msg.lParam = MAKELPARAM(client.x, client.y);
    m_tooltip.RelayEvent(&msg);
  }
  // WM_MENUCHAR carries the typed character in the low word of wParam, the menu type in the high
  // word and the menu handle in lParam.
  if (message == WM_MENUCHAR && CODDrawnMenu::IsMenu(reinterpret_cast<HMENU>(lParam)))
    return CODDrawnMenu::FindKeyboardShortcut(LOWORD(wParam), HIWORD(wParam),
                                              CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
  // The button owns its popup, because OpenMenu passes `this` to TrackPopupMenu, so the measuring
  // requests for its items arrive here.
  if (message == WM_MEASUREITEM && m_menu.GetSafeHmenu()) {
    auto* measure = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
    if (measure->CtlType == ODT_MENU) {
      m_menu.MeasureItem(measure);
      return TRUE;
    }
  }
  return CButton::WindowProc(message, wParam, lParam);
}

LRESULT CODButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The class-wide look has to be read again before ApplyTheme copies it into this button.
  if (message == ODThemeChangeMessage()) {
    LoadThemeSettings();
    ApplyTheme();
    Invalidate();
  } else if (message == WM_NCDESTROY) {
    // m_hWnd is still valid here, since CWnd detaches the handle only after the default handling
    // of WM_NCDESTROY.
    ODUnmarkWindow(m_hWnd, kODButtonMark);
  }
  return CButton::DefWindowProc(message, wParam, lParam);
}

BOOL CODButton::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

void CODButton::OnMouseMove(UINT flags, CPoint point) {
  Default();
  ClientToScreen(&point);
  const HWND under = ::WindowFromPoint(point);
  // While the left button is held, moves can arrive from outside through mouse capture; the hover
  // state is then left as it is.
  if ((flags & MK_LBUTTON) && under != m_hWnd) return;
  if (!m_flat) return;
  if (under == m_hWnd && (m_trackWhenInactive || ::GetActiveWindow())) {
    // Stops later moves within one visit from repainting and playing the hover sound again.
    if (m_mouseOver) return;
    m_mouseOver = TRUE;
    Invalidate();
    PlaySoundOf(0);
    // Windows drops the leave request once it has delivered WM_MOUSELEAVE, so it is made anew on
    // each entry.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
  } else {
    CancelHover();
  }
}

void CODButton::CancelHover() {
  // The callers may overlap, as when a leave follows a lost focus; only the first one repaints.
  if (!m_flat || !m_mouseOver) return;
  m_mouseOver = FALSE;
  Invalidate();
}

void CODButton::OnMouseLeave() {
  Default();
  CancelHover();
}

void CODButton::OnCancelMode() {
  Default();
  CancelHover();
}

void CODButton::OnKillFocus(CWnd*) {
  Default();
  CancelHover();
}

void CODButton::OnActivate(UINT state, CWnd*, BOOL) {
  Default();
  if (state == WA_INACTIVE) CancelHover();
}

void CODButton::OnEnable(BOOL enable) {
  Default();
  if (enable) return;
  CWnd* parent = GetParent();
  // Only a focus this button held moves on (disabling it left the focus nowhere): disabling it must
  // not take the focus from the control the user is in.
  const HWND focus = ::GetFocus();
  if (parent && (!focus || focus == m_hWnd)) {
    CWnd* next = parent->GetNextDlgTabItem(this);
    // The tab search can come back to this button when there is no other candidate; the parent
    // then takes the focus.
    if (next && next != this) next->SetFocus();
    else parent->SetFocus();
  }
  CancelHover();
}

BOOL CODButton::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_hoverCursor) {
    ::SetCursor(m_hoverCursor);
    // Returning without Default keeps the default handling from setting another cursor over this
    // one.
    return TRUE;
  }
  return static_cast<BOOL>(Default());
}

UINT CODButton::OnGetDlgCode() {
  UINT code = static_cast<UINT>(Default());
  // The window style always says owner-drawn, so the dialog manager learns from m_isDefault which
  // button is the default one.
  code |= m_isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
  if (m_isRadio) code |= DLGC_RADIOBUTTON;
  return code;
}

void CODButton::OnSysColorChange() {
  CWnd::OnSysColorChange();
  SetDefaultColors(TRUE);
}

LRESULT CODButton::OnSetStyle(WPARAM style, LPARAM redraw) {
  const UINT requested = static_cast<UINT>(style) & 0x1F;
  if (requested == BS_PUSHBUTTON) m_isDefault = FALSE;
  else if (requested == BS_DEFPUSHBUTTON) m_isDefault = TRUE;
  // Whatever type is asked for, the low five bits end up as 0x0B, BS_OWNERDRAW: BS_DEFPUSHBUTTON,
  // 1, becomes 0x0B. Without this a dialog moving its default button would end the control's own
  // painting.
  const WPARAM owner = (style & ~static_cast<WPARAM>(0x14)) | 0x0B;
  return DefWindowProc(BM_SETSTYLE, owner, redraw);
}

LRESULT CODButton::OnSetCheck(WPARAM state, LPARAM) {
  // The control has two states only, so BST_INDETERMINATE counts as checked.
  SetCheck(state == BST_CHECKED || state == BST_INDETERMINATE ? 1 : 0, TRUE);
  return 0;
}

LRESULT CODButton::OnGetCheck(WPARAM, LPARAM) { return GetCheck(); }

HBRUSH CODButton::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

BOOL CODButton::OnClicked() {
  SetFocus();
  PlaySoundOf(1);
  if (m_isRadio) {
    SetCheck(1);
    // This button is checked first and the walk then clears the others. A radio button goes on to
    // its menu or link, while a check box returns before them.
    UncheckGroup();
  } else if (m_isCheckBox) {
    SetCheck(!m_checked);
    return FALSE;
  }
  // The menu takes precedence: a link is opened only when no menu is loaded.
  if (m_menu.GetSafeHmenu()) OpenMenu();
  else if (m_link[0]) OpenLink();
  return FALSE;  // the parent hears the click too
}

// Walks the dialog group from this button. The walk ends where it started, and also when the
// group walk answers nothing or comes back to a button already seen without passing this one:
// either would otherwise loop for ever.
void CODButton::UncheckGroup() {
  CWnd* parent = GetParent();
  if (!parent) return;
  std::set<HWND> seen;
  for (CWnd* other = parent->GetNextDlgGroupItem(this); other && other->m_hWnd != m_hWnd;
       other = parent->GetNextDlgGroupItem(other)) {
    if (!seen.insert(other->m_hWnd).second) break;
    // The permanent map gives null for windows without a lasting CWnd, and the cast gives null for
    // other classes, so foreign controls in the group are passed over.
    auto* button = dynamic_cast<CODButton*>(CWnd::FromHandlePermanent(other->m_hWnd));
    if (button && button->m_isRadio && button->m_checked) button->SetCheck(0);
  }
}

void CODButton::OpenMenu() {
  m_menuOpen = TRUE;
  Invalidate();
  // TrackPopupMenu does not return until the menu closes, so the open look is painted now.
  UpdateWindow();
  CODDrawnMenu* popup = m_menu.GetODSubMenu(0);
  if (popup) {
    // Sent, not posted: the receiver has finished with the popup, for instance enabling items,
    // before it is shown.
    if (m_menuNotify.window)
      ::SendMessageA(m_menuNotify.window, m_menuNotify.message, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()),
                     m_menuNotify.parameter);
    CRect window;
    GetWindowRect(&window);
    const UINT command = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, window.left, window.bottom, this));
    m_menuOpen = FALSE;
    Invalidate();
    // TPM_RETURNCMD gives the chosen id, or 0 when the menu was dismissed, and TPM_NONOTIFY keeps
    // the menu from reporting it. The command is therefore posted here, and the owner handles it
    // after this click has been dealt with.
    if (command && m_menuOwner) ::PostMessageA(m_menuOwner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return;
  }
  m_menuOpen = FALSE;
  Invalidate();
}

void CODButton::OpenLink() {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  // The flag suppresses the system's error box, so a link that cannot be opened fails silently.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = m_link;
  info.nShow = SW_MAXIMIZE;
  ::ShellExecuteExA(&info);
}

int CODButton::SetPopupMenu(UINT menuId, CWnd* owner, BOOL newLook, UINT toolbarId, int iconSize,
                            COLORREF toolbarBackground, BOOL redraw) {
  // The old menu goes first, so a menuId of 0 simply removes it and a failed load leaves the
  // button without one.
  m_menu.DestroyMenu();
  m_menuOwner = nullptr;
  m_menuOpen = FALSE;
  if (menuId) {
    // These two are static members: the choice made for this button applies to the other drawn
    // menus as well.
    CODDrawnMenu::s_bFlatNewLook = newLook;
    CODDrawnMenu::s_bFlatClassic = newLook;
    if (!m_menu.LoadMenu(menuId)) return kNoImage;
    if (toolbarId) {
      m_menu.SetBitmapBackground(toolbarBackground);
      m_menu.SetIconSize(iconSize, iconSize);
      if (!m_menu.LoadToolbar(toolbarId)) {
        m_menu.DestroyMenu();
        return kNoImage;
      }
    }
    m_menuOwner = owner ? owner->m_hWnd : nullptr;
  }
  Redraw(redraw);
  return kOk;
}

int CODButton::SetMenuNotify(CWnd* window, UINT message, LPARAM parameter) {
  // A null window switches the notification off, since OpenMenu tests the handle before sending.
  m_menuNotify = MenuNotify{window ? window->m_hWnd : nullptr, message, 0, parameter};
  return kOk;
}

// ---- tooltip ----

void CODButton::EnsureTooltip() {
  if (m_tooltipCreated) return;
  m_tooltip.Create(this, m_balloon);
  m_tooltip.SetDirection(1);
  // The tip starts disabled and ActivateTooltip turns it on. m_tooltipCreated is set last, so
  // WindowProc relays nothing to a tip still being set up.
  m_tooltip.Enable(FALSE);
  m_tooltipCreated = TRUE;
}

void CODButton::SetTooltipText(LPCSTR text, BOOL activate) {
  if (!text || !m_hWnd) return;
  EnsureTooltip();
  // One tool with id 1 covers the client area as it is at the first call; later calls only replace
  // its text.
  if (m_tooltip.GetToolCount() == 0) {
    CRect client;
    GetClientRect(&client);
    m_tooltip.AddTool(m_hWnd, text, &client, 1);
  }
  m_tooltip.UpdateTipText(text, m_hWnd, 1);
  ActivateTooltip(activate);
}

void CODButton::SetTooltipText(UINT stringId, BOOL activate) {
  char text[512] = "";
  // A missing string leaves the present tip unchanged. Longer strings are cut to the 511
  // characters that fit.
  if (!::LoadStringA(ODGetThemeModule(), stringId, text, sizeof text)) return;
  SetTooltipText(text, activate);
}

void CODButton::ActivateTooltip(BOOL on) {
  if (m_tooltipCreated && m_tooltip.GetToolCount() > 0) m_tooltip.Enable(on);
}

void CODButton::SetBalloonTooltip() {
  // The flag serves a tooltip yet to be created; one that exists is restyled at once.
  m_balloon = TRUE;
  if (m_tooltipCreated) m_tooltip.SetToolStyle(CODTooltip::kBalloon | CODTooltip::kShadow | CODTooltip::kRounded, 0x7);
}
