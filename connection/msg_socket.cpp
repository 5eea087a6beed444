// CTWMsgSocket: sending, the reply waiters and their wait, the notification guard, closing and
// the disconnect messages.
#include "msg_socket.h"

#include <cstring>
#include <new>

#include "hot_path.h"
#include "net_log.h"
#include "resource_ids.h"
#include "tw_msg_box.h"

namespace {

constexpr LONG kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

// The resource text shown for a disconnect error; 0 for none.
UINT DisconnectMessage(int error) {
  switch (error) {
    case 0: case WSAECONNRESET: return IDS_NET_CLOSED;
    case WSAECONNREFUSED: return IDS_NET_REFUSED;
    case WSAENETRESET: return IDS_NET_RESET;
    case WSAECONNABORTED: return IDS_NET_ABORTED;
    case kTWErrProxyConnect: return IDS_NET_PROXY_UNREACHABLE;
    case kTWErrProxyHandshake: return IDS_NET_PROXY_REFUSED;
    case WSAETIMEDOUT: return IDS_NET_TIMED_OUT;
    case WSAHOST_NOT_FOUND: return IDS_NET_HOST_NOT_FOUND;
    case -1: case kTWErrWaitCancelled: return 0;
    default: return IDS_NET_ERROR;
  }
}

}  // namespace

CTWMsgSocket::CTWMsgSocket() { ResetState(); }

CTWMsgSocket::~CTWMsgSocket() {
  CTWMsgSocket::Close();
  for (TW_MSG* reply : m_enterReplies) TWFreeMsg(reply);
}

TARVO_HOT BOOL CTWMsgSocket::SendMsg(const TW_MSG* message, INT_PTR reply, DWORD replyId) {
  if (!HasHandle() || m_loginPending) return FALSE;
  if (message) {
    uint64_t total = MsgTotalSize(message->id, message->length);
    if (total > kMsgMaxSend) {
      ShowMessage(IDS_NET_TOO_LONG, MB_ICONINFORMATION);
      return FALSE;
    }
    if (Send(message, static_cast<int>(total), 0) == 0) return FALSE;
  }
  if (reply == kTWSendOnly) return TRUE;
  DWORD expected = replyId ? replyId : ((message ? message->id : 0) | kMsgLongHeader);
  Waiter* slot = nullptr;
  for (Waiter& w : m_waiters)
    if (!w.active) {
      slot = &w;
      break;
    }
  if (!slot) {
    OnClose(m_lastError);
    return FALSE;
  }
  slot->expected = expected;
  TWFreeMsg(slot->message);
  slot->message = nullptr;
  slot->arrived = FALSE;
  slot->active = TRUE;
  slot->handOver = reply != kTWWaitDispatched;
  if (message && (message->id == MSG_LOGIN || message->id == MSG_ENTER)) m_loginPending = TRUE;
  DWORD start = GetTickCount();
  ++m_waitDepth;
  auto leave = [this] {
    if (m_waitDepth > 0) --m_waitDepth;
    m_loginPending = FALSE;  // a failed login wait must not refuse every later send
  };
  while (!slot->arrived) {
    if (!HasHandle()) {
      slot->active = FALSE;
      leave();
      return FALSE;
    }
    // Only a message can bring the reply (or set the cancel word from a handler): the wait
    // sleeps until one comes or the question is due, not in steps of a millisecond.
    if (!PumpWait(start, TRUE, kUntilQuestion)) {
      slot->active = FALSE;
      if (reply != kTWWaitDispatched) OnClose(m_lastError);
      WSASetLastError(kTWErrNoReply);
      leave();
      return FALSE;
    }
  }
  if (!HasHandle()) {
    leave();
    return FALSE;
  }
  slot->active = FALSE;
  if (reply != kTWWaitDispatched) *reinterpret_cast<TW_MSG**>(reply) = slot->message;
  else TWFreeMsg(slot->message);
  slot->message = nullptr;
  leave();
  return TRUE;
}

TARVO_HOT int CTWMsgSocket::SendAndWait(const TW_MSG* message, DWORD replyId) {
  return SendMsg(message, kTWWaitDispatched, replyId) ? 0 : 1;
}

TARVO_HOT int CTWMsgSocket::Send(const void* bytes, int count, int flags) {
  if (count <= 0 || !bytes) return 0;
  const void* out = bytes;
  BYTE* copy = nullptr;
  if (m_sendTransformOn) {
    copy = new (std::nothrow) BYTE[static_cast<size_t>(count)];
    if (!copy) {
      OnClose(-1);
      return 0;
    }
    std::memcpy(copy, bytes, static_cast<size_t>(count));
    m_sendTransform.Apply(copy, static_cast<DWORD>(count), &m_sendState);
    out = copy;
  }
  int sent = m_tunnelMode ? m_tunnel->SendData(static_cast<const char*>(out), count, flags)
                         : CSocket::Send(out, count, flags);
  delete[] copy;
  return sent == SOCKET_ERROR ? 0 : sent;
}

TARVO_HOT BOOL CTWMsgSocket::PumpWait(DWORD& start, BOOL pump, DWORD idleMs) {
  DWORD now = GetTickCount();
  const uint64_t intervalMs = uint64_t{static_cast<DWORD>(m_questionInterval)} * 1000;
  if (now - start >= intervalMs) {
    if (!m_showMessages && !m_askWhenQuiet) {
      m_lastError = WSAETIMEDOUT;
      return FALSE;
    }
    if (ShowMessage(IDS_NET_KEEP_WAITING, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      if (m_cancelFlag) *m_cancelFlag = 1;
      m_cancelled = TRUE;
      m_lastError = WSAETIMEDOUT;
      return FALSE;
    }
    start = GetTickCount();
  }
  if (m_cancelFlag && *m_cancelFlag) {
    m_cancelled = TRUE;
    m_lastError = kTWErrWaitCancelled;
    return FALSE;
  }
  if (idleMs == kUntilQuestion) {
    const uint64_t left = intervalMs - (GetTickCount() - start);
    idleMs = static_cast<DWORD>(left > 0 && left < kUntilQuestion ? left : 1);
  }
  if (!pump) {
    Sleep(10);
  } else if (!PumpOneMessage(idleMs)) {
    // The program is ending: a wait that went on would meet the quit again at once, forever.
    m_lastError = kTWErrWaitCancelled;
    return FALSE;
  }
  return TRUE;
}

TARVO_HOT BOOL CTWMsgSocket::PumpOneMessage(DWORD idleMs) {
  // A socket's bytes, a posted or sent message and a due timer all end the wait at once (it does
  // not wait when one is there already). Then the message is taken in one step: the wait has
  // looked at the sockets, so what their bytes post is dispatched in this round, without a second
  // look before the wait.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, idleMs, QS_ALLINPUT);
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return TRUE;
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside the wait
    return FALSE;
  }
  // Keys in a dialog or a frame's accelerators work inside a wait as outside it. The application
  // looks at its own thread's windows only.
  CWinApp* app = AfxGetApp();
  if (app && app->m_nThreadID == GetCurrentThreadId() && app->PreTranslateMessage(&msg)) return TRUE;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return TRUE;
}

void CTWMsgSocket::SuspendNotify() {
  m_notifyOn = FALSE;
  if (m_hSocket != INVALID_SOCKET) AsyncSelect(0);
}

void CTWMsgSocket::ResumeNotify() {
  if (m_notifyOn) return;
  m_notifyOn = TRUE;
  if (m_hSocket != INVALID_SOCKET) Rearm();
}

void CTWMsgSocket::EnterQuiet() {
  ++m_quietDepth;
  if (m_hSocket != INVALID_SOCKET) AsyncSelect(0);
}

void CTWMsgSocket::LeaveQuiet() {
  if (m_quietDepth) --m_quietDepth;
  if (m_hSocket != INVALID_SOCKET) Rearm();
}

void CTWMsgSocket::Rearm() {
  if (!m_notifyOn || m_quietDepth) return;
  AsyncSelect(kAllEvents);
  if (m_receivePending) {
    m_receivePending = FALSE;
    OnReceive(0);
  }
}

void CTWMsgSocket::Close() {
  m_mayLeave = TRUE;
  m_closing = TRUE;
  StopConnectThread();
  if (m_tunnelMode) {
    Detach();  // the tunnel closes its own sockets
    if (m_tunnel) m_tunnel->Reset();
    m_tunnelMode = FALSE;
  }
  CSocket::Close();
  ResetState();
  m_closing = FALSE;
  DestroyTipPopup();
}

void CTWMsgSocket::ResetState() {
  m_hSocket = INVALID_SOCKET;
  m_lastError = kTWErrInitial;
  m_cancelled = FALSE;
  for (Waiter& w : m_waiters) {
    TWFreeMsg(w.message);
    w = Waiter{};
  }
  m_notifyOn = TRUE;
  m_receivePending = FALSE;
  m_quietDepth = 0;
  std::free(m_receiveBuffer);
  m_receiveBuffer = nullptr;
  TWFreeMsg(m_spareRecord);
  m_spareRecord = m_takenRecord = nullptr;
  m_receiveRoom = m_held = m_unmasked = 0;
  m_userProxy = FALSE;
  m_waitDepth = 0;
  m_dispatchDepth = 0;
  m_loginPending = FALSE;
  m_sendTransformOn = m_receiveTransformOn = FALSE;
  m_sendTransform.Clear();
  m_receiveTransform.Clear();
}

void CTWMsgSocket::OnClose(int error) {
  if (m_processRegistered) UnregisterProcess();
  if (m_tunnelMode) Detach();  // the tunnel owns the handle and closes it now
  if (m_tunnel) m_tunnel->OnSocketClose(error);
  m_mayLeave = TRUE;
  m_lastError = error;
  if (m_closing) return;
  // Read before Close resets it: a wait the user gave up shows no message.
  BOOL cancelled = m_cancelled;
  CSocket::OnClose(error);
  Close();
  if (!cancelled) NotifyDisconnect(error);
}

void CTWMsgSocket::NotifyDisconnect(int error) {
  UINT id = DisconnectMessage(error);
  if (m_showMessages && !m_cancelled && id) ShowMessage(id, MB_ICONEXCLAMATION);
}

BOOL CTWMsgSocket::ReceiveExact(void* buffer, int count, int flags) {
  BYTE* out = static_cast<BYTE*>(buffer);
  DWORD start = GetTickCount();
  for (int got = 0; got < count;) {
    if (m_hSocket == INVALID_SOCKET) return FALSE;
    int n = CAsyncSocket::Receive(out + got, count - got, flags);
    if (n == 0) return FALSE;
    if (n == SOCKET_ERROR) {
      if (WSAGetLastError() != WSAEWOULDBLOCK || !PumpWait(start, TRUE)) return FALSE;
      continue;
    }
    got += Unmask(out + got, n);
  }
  return TRUE;
}

void CTWMsgSocket::SendMessage513() {
  if (m_hSocket == INVALID_SOCKET) return;
  m_keepAlive = TW_MSG{MSG_KEEP_ALIVE, 0, 0};
  SendMsg(&m_keepAlive, kTWSendOnly, 0);
}

void CTWMsgSocket::Logout() {
  if (m_hSocket == INVALID_SOCKET) return;
  TW_MSG leave{MSG_LOGOUT, 0, 0};
  SendMsg(&leave, kTWSendOnly, 0);
  WaitBriefly();
  Close();
}

void CTWMsgSocket::SendMessage515() {
  if (m_hSocket == INVALID_SOCKET) return;
  TW_MSG leave{MSG_LEAVE, 0, 0};
  SendMsg(&leave, kTWSendOnly, 0);
  WaitBriefly();
  Close();
}

void CTWMsgSocket::SendMessage520() {
  TW_MSG m{MSG_520, 0, 0};
  SendMsg(&m, kTWSendOnly, 0);
}

void CTWMsgSocket::WaitBriefly() { Sleep(2000); }

int CTWMsgSocket::ShowMessage(UINT id, UINT style) {
  if (m_resourceHook) return m_resourceHook(id, style, -1);
  return TWMessageBox(id, style, 0);
}

int CTWMsgSocket::ShowText(LPCSTR text, UINT style) {
  if (m_textHook) return m_textHook(text, style, 0);
  return TWMessageBoxEx(text, style, 0);
}

int CTWMsgSocket::SetQuestionInterval(int seconds) {
  int old = m_questionInterval;
  m_questionInterval = seconds;
  return old;
}

LONG* CTWMsgSocket::SetCancelFlag(LONG* flag) {
  LONG* old = m_cancelFlag;
  m_cancelFlag = flag;
  if (flag) *flag = 0;
  return old;
}

void CTWMsgSocket::SetMessageHooks(TW_TEXT_HOOK text, TW_RESOURCE_HOOK resource) {
  m_textHook = text;
  m_resourceHook = resource;
}

void CTWMsgSocket::SetP80Ports(int remapped, DWORD companion) {
  m_p80Port = remapped;
  m_p80Companion = companion;
}

int CTWMsgSocket::SetWaitPopup(int option, int value) {
  if (option != 1) return m_waitPopup;
  m_waitPopup = value != 0;
  return m_waitPopup;
}

DWORD CTWMsgSocket::ResolveAddress(LPCSTR host) {
  if (!host) return INADDR_NONE;
  DWORD address = inet_addr(host);
  if (address != INADDR_NONE) return address;
  hostent* entry = gethostbyname(host);
  if (!entry || !entry->h_addr_list[0]) return INADDR_NONE;
  std::memcpy(&address, entry->h_addr_list[0], 4);
  return address;
}

DWORD CTWMsgSocket::GetReadableCount() {
  if (m_hSocket == INVALID_SOCKET) return 0;
  DWORD readable = 0;
  return IOCtl(FIONREAD, &readable) ? readable : 0;
}
