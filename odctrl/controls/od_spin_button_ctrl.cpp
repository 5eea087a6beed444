// CODSpinButtonCtrl: the two library buttons over the up-down control, their clicks turned into
// clicks on the control beneath, and the step refusal on the reflected UDN_DELTAPOS.
#include "od_spin_button_ctrl.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CODSpinButtonCtrl, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CODSpinButtonCtrl, CSpinButtonCtrl)
  ON_CONTROL_RANGE(BN_CLICKED, CODSpinButtonCtrl::kFirstButtonId, CODSpinButtonCtrl::kSecondButtonId, OnButton)
  ON_NOTIFY_REFLECT_EX(UDN_DELTAPOS, OnDeltaPos)
  ON_WM_LBUTTONUP()
  ON_WM_MOVE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

HHOOK CODSpinButtonCtrl::s_hook = nullptr;

namespace {

// The hook a spin with an edit buddy installs: it only passes each call on.
LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

CODSpinButtonCtrl::CODSpinButtonCtrl() = default;

CODSpinButtonCtrl::~CODSpinButtonCtrl() = default;

BOOL CODSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CSpinButtonCtrl::Create(style, rect, parent, id)) return FALSE;
  PreSubclassWindow();
  return TRUE;
}

void CODSpinButtonCtrl::Init() {
  m_buddy = reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY));
  if (GetStyle() & UDS_WRAP) {
    m_active = 0;
    return;
  }
  int first = 0, second = 0;
  GetRange32(first, second);
  m_minimum = std::min(first, second);
  m_maximum = std::max(first, second);
  m_position = static_cast<short>(LOWORD(SendMessage(UDM_GETPOS)));
  if (m_position < m_minimum || m_position > m_maximum) m_position = m_minimum;
  char className[8] = "";
  if (m_buddy && ::GetClassNameA(m_buddy, className, sizeof className) && std::strncmp(className, "Edit", 5) == 0) {
    m_buddyIsEdit = 1;
    if (!s_hook) s_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, PassOn, nullptr, ::GetCurrentThreadId());
  }
  Invalidate(FALSE);
}

CODButton* CODSpinButtonCtrl::GetButton(int index) {
  return index == 0 || index == 1 ? &m_buttons[index] : nullptr;
}

void CODSpinButtonCtrl::Enable(BOOL on) {
  m_active = on ? 1 : 0;
  Init();
}

void CODSpinButtonCtrl::ButtonRects(RECT* first, RECT* second) {
  CRect client;
  GetClientRect(&client);
  *first = *second = client;
  if (GetStyle() & UDS_HORZ) first->right = second->left = (client.left + client.right) / 2;
  else first->bottom = second->top = (client.top + client.bottom) / 2;
}

void CODSpinButtonCtrl::PreSubclassWindow() {
  Init();
  CSpinButtonCtrl::PreSubclassWindow();
  RECT first, second;
  ButtonRects(&first, &second);
  m_buttons[0].Create("<", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, first, this, kFirstButtonId);
  m_buttons[1].Create(">", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, second, this, kSecondButtonId);
}

LRESULT CODSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
  if (message == UDM_SETRANGE || message == UDM_SETRANGE32) {
    Init();
  } else if (message == UDM_SETBUDDY) {
    Init();
    // Right behind the buddy in the tab order.
    if (::IsWindow(reinterpret_cast<HWND>(wParam)))
      ::SetWindowPos(m_hWnd, reinterpret_cast<HWND>(wParam), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  }
  return result;
}

// A button's click is a click on the control under the cursor: the control counts it.
void CODSpinButtonCtrl::OnButton(UINT) {
  POINT cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  LPARAM at = MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y));
  SendMessage(WM_LBUTTONDOWN, 0, at);
  SendMessage(WM_LBUTTONUP, 0, at);
}

BOOL CODSpinButtonCtrl::OnDeltaPos(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (!m_active) return TRUE;
  auto* change = reinterpret_cast<NMUPDOWN*>(header);
  // The control's own position is the one the step starts from: one set by the program or typed
  // into the buddy since the last step is not in our copy yet.
  m_position = std::clamp(change->iPos, m_minimum, m_maximum);
  long long next = std::clamp(static_cast<long long>(change->iPos) + change->iDelta, static_cast<long long>(m_minimum),
                              static_cast<long long>(m_maximum));
  if (next == m_position) {
    *result = 1;
    return TRUE;
  }
  m_position = static_cast<int>(next);
  Invalidate(FALSE);
  return TRUE;
}

void CODSpinButtonCtrl::OnLButtonUp(UINT, CPoint) {
  Invalidate(TRUE);
  UpdateWindow();
  Default();
}

void CODSpinButtonCtrl::OnMove(int, int) {
  Default();
  RECT first, second;
  ButtonRects(&first, &second);
  if (m_buttons[0].GetSafeHwnd()) m_buttons[0].MoveWindow(&first);
  if (m_buttons[1].GetSafeHwnd()) m_buttons[1].MoveWindow(&second);
}

// The buttons cover the control: there is nothing of it to paint. (Begun and ended, the paint
// also takes a pending frame with it, which validating the client area alone would leave.)
void CODSpinButtonCtrl::OnPaint() { CPaintDC validated(this); }
