// The chat pane: the chat control hosted as a window, its members, and the version gates that keep
// the newer members away from older installations of the control.
#include "chat_pane_host.h"

#include "callback_socket.h"
#include "chat_login.h"

// Hosts the platform's chat control as an MFC window and forwards calls to it through
// InvokeHelper, which throws COleException* when the control refuses one. The constructor reads
// the version of the control's file once, and the numbered Invoke methods test that stored version
// before they call. Create has to succeed before a member is called. SetChatPane makes one pane
// known to the global pointer and the game socket together, and the destructor withdraws it again.
IMPLEMENT_DYNCREATE(CVERaraDo, CWnd)

namespace {

const CLSID kChatControlClass = {0x0B2509BD, 0x60AE, 0x1444, {0x94, 0x21, 0x92, 0x22, 0xD9, 0xD5, 0xDB, 0x9A}};

// One type byte per argument. InvokeHelper reads its variadic arguments by this list, so the types
// and their order must match the call; the compiler does not check them.
const BYTE kNone[] = VTS_NONE;
const BYTE kLong[] = VTS_I4;
const BYTE kText[] = VTS_BSTR;
const BYTE kBool[] = VTS_BOOL;

}  // namespace

CVERaraDo::CVERaraDo() {
  InitVersionInfo(&m_version);
  LoadSharedFileVersion(&m_version, "VERaraDo.dll", nullptr);
}

CVERaraDo::~CVERaraDo() {
  // Withdrawn before anything is torn down, or the global pointer and the game socket would keep a
  // pointer to a dead pane. If another pane has been set since, it stays.
  if (g_pChatPane == this) SetChatPane(nullptr);
  FreeVersionInfo(&m_version);
  DestroyWindow();
}

BOOL CVERaraDo::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, void*) {
  return CreateControl(kChatControlClass, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CVERaraDo::InitFromLaunchInfo(UINT roomColumnId, UINT numberColumnId, LPCSTR extraText) {
  return ::InitFromLaunchInfo(this, roomColumnId, numberColumnId, extraText);
}

void CVERaraDo::SecureDisplay() { InvokeHelper(kChatSecureDisplay, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone); }

void CVERaraDo::AddText(LONG kind, LPCSTR text) {
  static const BYTE kParams[] = VTS_I4 VTS_BSTR;
  InvokeHelper(kChatAddText, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, kind, text);
}

void CVERaraDo::SetVerticalLayout() { InvokeHelper(kChatVerticalLayout, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone); }

void CVERaraDo::SetOtherLayout() { InvokeHelper(kChatOtherLayout, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone); }

LONG CVERaraDo::MayClose() {
  LONG result = 0;
  InvokeHelper(kChatMayClose, DISPATCH_METHOD, VT_I4, &result, kNone);
  return result;
}

void CVERaraDo::SetMemberValue(LPCSTR name, LPCSTR label, LPCSTR value) {
  // The VTS macros are string literals that join into one list: three texts here, in the order of
  // the arguments below.
  static const BYTE kParams[] = VTS_BSTR VTS_BSTR VTS_BSTR;
  InvokeHelper(kChatMemberValue, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, name, label, value);
}

void CVERaraDo::SetNameButton(BOOL show) {
  InvokeHelper(kChatNameButton, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, show);
}

void CVERaraDo::SetMemberWidth(LONG width) {
  InvokeHelper(kChatMemberWidth, DISPATCH_METHOD, VT_EMPTY, nullptr, kLong, width);
}

void CVERaraDo::AddLine(LPCSTR text) { InvokeHelper(kChatAddLine, DISPATCH_METHOD, VT_EMPTY, nullptr, kText, text); }

void CVERaraDo::SetNotifyWindow(HWND window, UINT textMessage, UINT formatMessage) {
  static const BYTE kParams[] = VTS_I4 VTS_I4 VTS_I4;
  // Window handles of the stand-in are small numbers: they fit the control's 32-bit argument.
  InvokeHelper(kChatNotifyWindow, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams,
               static_cast<LONG>(reinterpret_cast<UINT_PTR>(window)), static_cast<LONG>(textMessage),
               static_cast<LONG>(formatMessage));
}

void CVERaraDo::SetFormatResult(LONG* result) {
  // The control receives the address, not a copy of the number, so the LONG must be valid at least
  // until the call returns.
  static const BYTE kParams[] = VTS_PI4;
  InvokeHelper(kChatFormatResult, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, result);
}

// ---- Members of newer controls ----

LONG CVERaraDo::Invoke81(LONG value) {
  // 81 to 83 share this gate. The return value is 0 whether the call was made or skipped, so
  // callers cannot tell the two apart.
  if (!IsVersionAtLeast(&m_version, "2.5.1.29")) return 0;
  InvokeHelper(81, DISPATCH_METHOD, VT_EMPTY, nullptr, kLong, value);
  return 0;
}

LONG CVERaraDo::Invoke82(LPCSTR text) {
  if (!IsVersionAtLeast(&m_version, "2.5.1.29")) return 0;
  InvokeHelper(82, DISPATCH_METHOD, VT_EMPTY, nullptr, kText, text);
  return 0;
}

LONG CVERaraDo::Invoke83(LONG value) {
  if (!IsVersionAtLeast(&m_version, "2.5.1.29")) return 0;
  InvokeHelper(83, DISPATCH_METHOD, VT_EMPTY, nullptr, kLong, value);
  return 0;
}

LONG CVERaraDo::Invoke84() {
  if (!IsVersionAtLeast(&m_version, "2.5.1.30")) return 0;
  InvokeHelper(84, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone);
  return 0;
}

LONG CVERaraDo::Invoke85(BOOL value) {
  if (!IsVersionAtLeast(&m_version, "2.5.1.30")) return 0;
  InvokeHelper(85, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, value);
  return 0;
}

LONG CVERaraDo::Invoke86(BOOL value) {
  if (!IsVersionAtLeast(&m_version, "2.5.1.30")) return 0;
  InvokeHelper(86, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, value);
  return 0;
}

LONG CVERaraDo::Invoke87(BOOL value) {
  if (!IsVersionAtLeast(&m_version, "2.7.0.13")) return 0;
  InvokeHelper(87, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, value);
  return 0;
}

LONG CVERaraDo::Invoke88(LONG a, LONG b) {
  if (!IsVersionAtLeast(&m_version, "2.7.0.13")) return 0;
  static const BYTE kParams[] = VTS_I4 VTS_I4;
  // The one numbered member with a result. A 0 can mean a control that is too old or an answer of
  // FALSE. InvokeHelper stores VT_BOOL through a BOOL pointer, hence this type.
  BOOL result = FALSE;
  InvokeHelper(88, DISPATCH_METHOD, VT_BOOL, &result, kParams, a, b);
  return result;
}

LONG CVERaraDo::Invoke89(LPCSTR text) {
  if (!IsVersionAtLeast(&m_version, "2.8.4.1")) return 0;
  InvokeHelper(89, DISPATCH_METHOD, VT_EMPTY, nullptr, kText, text);
  return 0;
}

// The pane is not owned here; it must stay alive while it is set, which its destructor ensures by
// passing null.
void SetChatPane(CVERaraDo* pane) {
  g_pChatPane = pane;
  GetGameSocket().SetChatControl(pane);
}
