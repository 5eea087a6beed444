// CODComboBase and its drop-down: opening and closing the list, where it opens, the focus passing
// among the parts, the drop button and the keys that open and close the list.
#include <algorithm>

#include "od_combo_base.h"

// ---- the edit part ----

LRESULT CODComboEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CODEdit::WindowProc(message, wParam, lParam);
  if (m_pCombo && (message == WM_SETFOCUS || message == WM_KILLFOCUS))
    m_pCombo->OnEditFocus(message == WM_SETFOCUS, reinterpret_cast<HWND>(wParam));
  return result;
}

// ---- the drop-down ----

IMPLEMENT_DYNAMIC(CODComboDropDown, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboDropDown, CODNcMgrWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEWHEEL()
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CODComboDropDown::CODComboDropDown() = default;

CODComboDropDown::~CODComboDropDown() {
  if (m_hWnd) DestroyWindow();
}

BOOL CODComboDropDown::Make(CWnd* combo, SIZE size) {
  return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER, 0, 0, size.cx, size.cy,
                  combo ? combo->m_hWnd : nullptr, nullptr);
}

int CODComboDropDown::OnCreate(LPCREATESTRUCT create) {
  if (CODNcMgrWnd::OnCreate(create) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  m_pContainer = std::make_unique<CSBContainerWnd>();
  if (!m_pContainer->Create(WS_CHILD | WS_VISIBLE, client, this, kContainerId)) return -1;
  if (!CreateList(client, kListId)) return -1;
  m_pContainer->SetHostedWnd(GetListWnd());
  return 0;
}

void CODComboDropDown::OnSize(UINT, int cx, int cy) {
  Default();
  if (m_pContainer && m_pContainer->GetSafeHwnd()) m_pContainer->MoveWindow(0, 0, cx, cy);
}

BOOL CODComboDropDown::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (m_pContainer && m_pContainer->GetSafeHwnd())
    m_pContainer->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(point.x, point.y));
  return TRUE;
}

BOOL CODComboDropDown::IsContainerBar(HWND window) const {
  if (!window || !m_pContainer) return FALSE;
  for (int bar : {CSBContainerWnd::kHorizontal, CSBContainerWnd::kVertical})
    if (CODScrollBarCtrl* control = m_pContainer->GetScrollBarCtrl(bar); control && control->m_hWnd == window)
      return TRUE;
  return FALSE;
}

void CODComboDropDown::CloseUp(BOOL cancel) {
  // A click in the list may have put the focus there: it goes back to the combo.
  const HWND focus = ::GetFocus();
  if (m_pOwner && m_hWnd && focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus))) m_pOwner->TakeFocusBack();
  if (m_hWnd) ShowWindow(SW_HIDE);
  if (m_pOwner) m_pOwner->SetDroppedState(FALSE, cancel);
}

// F4, Alt+Down and Alt+Up close the open list as the drop button does.
BOOL CODComboDropDown::TranslateDropKey(MSG* msg) {
  if (!CODComboBase::IsDropKey(msg) || !m_pOwner) return FALSE;
  m_pOwner->ToggleDropDown();
  return TRUE;
}

// ---- opening and closing ----

// Below the control, or above it where the screen ends; left-aligned, or right-aligned where the
// screen ends.
RECT CODComboBase::DropDownRect() const {
  CRect window;
  GetWindowRect(&window);
  CRect r(window.left, window.bottom, window.left + m_nDropWidth, window.bottom + m_nDropHeight);
  if (r.bottom > GetSystemMetrics(SM_CYSCREEN)) r.OffsetRect(0, window.top - m_nDropHeight - r.top);
  if (r.right > GetSystemMetrics(SM_CXSCREEN)) r.OffsetRect(window.right - r.right, 0);
  return r;
}

void CODComboBase::ShowDropDown() {
  CODComboDropDown* dropDown = GetDropDown();
  if (!dropDown || !dropDown->GetSafeHwnd()) return;
  const CRect r(DropDownRect());
  BeforeOpen();
  dropDown->SetWindowPos(&wndTopMost, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetDroppedState(TRUE, FALSE);
  if (CWnd* focus = FocusOnOpen(); focus && focus->GetSafeHwnd()) focus->SetFocus();
  // The window the combo sits in keeps its caption active while the popup has the focus (told
  // once the focus has moved, which made the popup the active window).
  if (CWnd* owner = GetTopLevelParent(); owner && owner->GetSafeHwnd()) {
    owner->SendMessage(WM_NCACTIVATE, TRUE, 0);
    owner->SendMessage(WM_SETREDRAW, TRUE, 0);
  }
}

void CODComboBase::ToggleDropDown() {
  if (!m_bDropped) {
    // As the platform's combo box does: the parent may fill the list before it shows.
    NotifyParent(CBN_DROPDOWN);
    ShowDropDown();
  } else if (CODComboDropDown* dropDown = GetDropDown()) {
    dropDown->CloseUp(FALSE);
  }
  RepaintEdit();
}

void CODComboBase::SetDroppedState(BOOL dropped, BOOL cancel) {
  dropped = dropped ? TRUE : FALSE;
  if (dropped == m_bDropped) return;
  m_bDropped = dropped;
  if (dropped) return;
  OnClosing(cancel);
  NotifyParent(cancel ? CBN_SELENDCANCEL : CBN_SELENDOK);
  NotifyParent(CBN_CLOSEUP);
}

// ---- focus ----

BOOL CODComboBase::IsPartWindow(HWND window) const {
  return window && (window == m_hWnd || window == m_edit.GetSafeHwnd() || window == m_button.GetSafeHwnd());
}

BOOL CODComboBase::IsOwnWindow(HWND window) const {
  if (!window || !m_hWnd) return FALSE;
  if (window == m_hWnd || ::IsChild(m_hWnd, window)) return TRUE;
  CODComboDropDown* dropDown = const_cast<CODComboBase*>(this)->GetDropDown();
  const HWND popup = dropDown ? dropDown->GetSafeHwnd() : nullptr;
  return popup && (window == popup || ::IsChild(popup, window));
}

BOOL CODComboBase::HasFocus() const { return IsPartWindow(::GetFocus()); }

BOOL CODComboBase::IsCursorOver(HWND window) const {
  if (!window) return FALSE;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT r{};
  ::GetWindowRect(window, &r);
  return ::PtInRect(&r, cursor);
}

// The parent hears of the focus entering and leaving the control as a whole: moving among the
// control, its parts and its drop-down says nothing.
void CODComboBase::OnSetFocus(CWnd* old) {
  if (!m_bRefocusing && !IsOwnWindow(AfxSafeHwnd(old))) NotifyParent(CBN_SETFOCUS);
  Default();
  // A drop-down list has no edit to type into: the face itself keeps the focus.
  if (!IsDropDownList() && ::GetFocus() != m_button.GetSafeHwnd() && m_edit.GetSafeHwnd()) m_edit.SetFocus();
}

void CODComboBase::OnKillFocus(CWnd* next) {
  Default();
  if (!m_bRefocusing && !IsOwnWindow(AfxSafeHwnd(next))) {
    if (m_bDropped && GetDropDown()) GetDropDown()->CloseUp(TRUE);
    NotifyParent(CBN_KILLFOCUS);
  }
  RepaintEdit();
}

void CODComboBase::OnEditFocus(BOOL gained, HWND other) {
  if (m_bRefocusing || IsOwnWindow(other)) return;
  if (gained) {
    NotifyParent(CBN_SETFOCUS);
    return;
  }
  if (m_bDropped && GetDropDown()) GetDropDown()->CloseUp(TRUE);
  NotifyParent(CBN_KILLFOCUS);
}

// The focus comes back from the list, which may pass through the window the combo sits in on the
// way: the parent is told nothing of it.
void CODComboBase::TakeFocusBack() {
  m_bRefocusing = TRUE;
  SetFocus();
  m_bRefocusing = FALSE;
}

// ---- the parts' commands and the mouse ----

BOOL CODComboBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  const UINT code = HIWORD(wParam);
  if (from && from == m_button.GetSafeHwnd()) {
    if (code == BN_CLICKED) ToggleDropDown();
    else if (code == BN_KILLFOCUS) RepaintEdit();
    return TRUE;
  }
  if (from && from == m_edit.GetSafeHwnd() && code == EN_CHANGE) {
    NotifyParent(CBN_EDITCHANGE);
    return TRUE;
  }
  return CODNcMgrWnd::OnCommand(wParam, lParam);
}

// In the drop-down-list style the whole face is the drop button.
void CODComboBase::OnLButtonDown(UINT, CPoint) {
  Default();
  if (!IsDropDownList() || m_bDropped) return;
  if (!HasFocus()) SetFocus();
  ToggleDropDown();
}

BOOL CODComboBase::IsDropKey(const MSG* msg) {
  return (msg->message == WM_KEYDOWN && msg->wParam == VK_F4) ||
         (msg->message == WM_SYSKEYDOWN && (msg->wParam == VK_DOWN || msg->wParam == VK_UP));
}

BOOL CODComboBase::PreTranslateMessage(MSG* msg) {
  if (IsPartWindow(msg->hwnd)) {
    // F4 and Alt+Down (or Up) open and close the list from the edit, the button or the face.
    if (IsDropKey(msg)) {
      ToggleDropDown();
      return TRUE;
    }
    if (m_bDropped && (msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONDBLCLK)) {
      if (CODComboDropDown* dropDown = GetDropDown()) dropDown->CloseUp(TRUE);
      if (!IsOwnWindow(::GetFocus())) TakeFocusBack();
      // The press that closed the list does not open it again.
      return msg->hwnd == m_button.GetSafeHwnd();
    }
    // While the list is open the wheel scrolls it, and its keys reach it, even where the focus
    // stays in the edit.
    if (m_bDropped && msg->message == WM_MOUSEWHEEL && GetDropDown()) {
      GetDropDown()->SendMessage(WM_MOUSEWHEEL, msg->wParam, msg->lParam);
      return TRUE;
    }
    if (m_bDropped && msg->message == WM_KEYDOWN && GetDropDown() && GetDropDown()->PreTranslateMessage(msg))
      return TRUE;
  }
  return CODNcMgrWnd::PreTranslateMessage(msg);
}
