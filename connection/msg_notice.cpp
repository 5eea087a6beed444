// CTWMsgSocket: the notice boxes and lines of the platform messages, the base behaviour of their
// events, the process registration, and the platform messages the client sends.
#include <cstring>

#include "launch_record.h"
#include "msg_socket.h"
#include "net_log.h"
#include "platform_env.h"
#include "tw_msg_box.h"
#include "widgets/notice_wnd.h"
#include "widgets/tip_dlg.h"

namespace {

constexpr LPCSTR kProcessKey = "Software\\Tessarwind\\Game\\Share\\Settings\\MPID";
constexpr UINT kSwitchWindowMessage = 0x1212;

// The program's file name, without its folder.
CString ProgramFileName() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  // The CString return type copies the text out of the local buffer before it goes out of scope.
  // If no path could be read, the result is empty.
  const char* name = std::strrchr(path, '\\');
  return name ? name + 1 : path;
}

}  // namespace

int CTWMsgSocket::ShowTextNotice(LPCSTR text, UINT style, int seconds) {
  CancelModesOfMainWindow();
  if (m_textHook) return m_textHook(text, style, seconds);
  return TWMessageBoxEx(text, style, static_cast<UINT>(seconds));
}

int CTWMsgSocket::ShowResourceNotice(UINT id, UINT style, int seconds) {
  CancelModesOfMainWindow();
  if (m_resourceHook) return m_resourceHook(id, style, seconds);
  return TWMessageBox(id, style, static_cast<UINT>(seconds));
}

void CTWMsgSocket::ShowNoticeLine(LPCSTR text) {
  if (m_noticeWnd) m_noticeWnd->ShowNotice(text);
}

void CTWMsgSocket::ShowTipPopup(LPCSTR title, LPCSTR address, int width, int height) {
  // The window object is made once and reused by later calls until DestroyTipPopup, which Close
  // calls.
  if (!m_tipPopup) m_tipPopup = new CTWTipDlg;
  m_tipPopup->CreatePopup(width, height);
  m_tipPopup->SetTitleText(title);
  m_tipPopup->ShowUrl(address);
}

void CTWMsgSocket::DestroyTipPopup() {
  delete m_tipPopup;
  // Cleared because Close can run more than once, and so that the next ShowTipPopup makes a new
  // window.
  m_tipPopup = nullptr;
}

void CTWMsgSocket::OnRecordProcess(TW_MSG*) {
  // This flag is what makes OnClose call UnregisterProcess when the connection ends.
  m_processRegistered = TRUE;
  RegisterProcessId(ProgramFileName(), GetCurrentProcessId(), 1);
}

void CTWMsgSocket::UnregisterProcess() {
  m_processRegistered = FALSE;
  RegisterProcessId(ProgramFileName(), GetCurrentProcessId(), 0);
}

// The file name serves as the value's name and the process id as its DWORD data, so removal uses
// the name alone.
void CTWMsgSocket::RegisterProcessId(LPCSTR name, DWORD processId, int mode) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kProcessKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    if (mode == 1)
      RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&processId),
                     sizeof processId);
    else
      RegDeleteValueA(key, name);
    RegCloseKey(key);
  }
  // The window is told even when the key could not be opened. Posting does not wait for it to
  // respond.
  if (HWND switcher = FindWindowA(nullptr, "switch window"))
    PostMessageA(switcher, kSwitchWindowMessage, static_cast<WPARAM>(mode), 0);
}

void CTWMsgSocket::SendTrusteeRequest() {
  const CString own = FieldText(g_LaunchRecord.UserName);
  // The body has the field's full size whatever the name's length; the bytes after the name stay
  // zero from the allocation.
  TW_MSG* request = TWAllocMsg(MSG_TRUSTEE_REQUEST, sizeof g_LaunchRecord.UserName);
  if (!request) return;
  std::memcpy(MsgBody(request), static_cast<LPCSTR>(own), static_cast<size_t>(own.GetLength()));
  TW_MSG* reply = nullptr;
  // Passing the pointer's address makes SendMsg hand the reply over undispatched, so it must be
  // handled and freed here. If the wait times out, SendMsg has already closed the connection
  // through OnClose.
  BOOL answered = SendMsg(request, reinterpret_cast<INT_PTR>(&reply), MSG_TRUSTEE_EXIT);
  TWFreeMsg(request);
  if (!answered || !reply) {
    // No answer counts as a refusal for the own name.
    TWFreeMsg(reply);
    // One byte more than the name leaves a zero terminator: a name of 5 characters gives a body of
    // 6.
    reply = TWAllocMsg(MSG_TRUSTEE_EXIT, static_cast<DWORD>(own.GetLength()) + 1);
    if (!reply) return;
    reply->result = 0;
    std::memcpy(MsgBody(reply), static_cast<LPCSTR>(own), static_cast<size_t>(own.GetLength()));
  }
  OnTrusteeExit(reply);
  TWFreeMsg(reply);
}

//   0 id MSG_VALUE_FLAGS | 4 length 28 | 8 value | 12 six flags, by kind 1-4 the second, third, fourth or
//   sixth set
void CTWMsgSocket::SendMessage372(int kind, DWORD value) {
  // Nine words make 36 bytes: the 8-byte header and the stated 28. Words not listed start as zero.
  DWORD record[9] = {MSG_VALUE_FLAGS, 28, value};
  static const int kFlagOfKind[] = {-1, 1, 2, 3, 5};
  // Kind 3 sets record[6], the fourth flag, at byte 24. Other kinds send all six flags as zero,
  // and the range check keeps the -1 entry unused.
  if (kind >= 1 && kind <= 4) record[3 + kFlagOfKind[kind]] = 1;
  Send(record, sizeof record, 0);
}
