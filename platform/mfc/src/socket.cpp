// The framework's sockets: the per-thread notification window, CAsyncSocket and CSocket.
#include <mutex>
#include <unordered_map>

#include "afx_sock.h"
#include "hot_path.h"
#include "net_events.h"

namespace {

// Winsock events reach the socket objects as window messages. Each thread has a hidden window
// whose procedure passes them to DoCallBack, which finds the object by handle in the thread's map
// and calls Dispatch to pick the handler, so a thread has to pump messages to hear from its
// sockets. CSocket builds waiting calls on top: when an operation would block, PumpMessages runs a
// message loop until the awaited event, a close or a cancel, while Dispatch holds other events
// back for later. AfxSocketInit has to succeed before a socket is created.
constexpr char kNotifyClass[] = "TarvoSocketNotify";

// Sockets attached on this thread, by handle.
std::unordered_map<SOCKET, CAsyncSocket*>& ThreadSockets() {
  // Per thread, so no lock is needed; a socket attached on one thread cannot be found from
  // another.
  thread_local std::unordered_map<SOCKET, CAsyncSocket*> sockets;
  return sockets;
}

TARVO_HOT LRESULT CALLBACK NotifyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SOCKET_NOTIFY) {
    CAsyncSocket::DoCallBack(wParam, lParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Null or empty text means every local interface. On failure the last error is WSAEINVAL, which
// inet_addr does not set itself.
bool AddressOf(LPCSTR text, u_long* address) {
  if (!text || !*text) {
    *address = htonl(INADDR_ANY);
    return true;
  }
  *address = inet_addr(text);
  if (*address != INADDR_NONE) return true;
  WSASetLastError(WSAEINVAL);
  return false;
}

}  // namespace

BOOL AfxSocketInit(WSADATA* data) {
  static std::once_flag once;
  static int result = -1;
  // Startup is tried once per process and its result kept: after a failure, later calls return
  // FALSE without trying again.
  std::call_once(once, [] {
    WSADATA local;
    result = WSAStartup(MAKEWORD(1, 1), &local);
  });
  if (result != 0) return FALSE;
  // Winsock counts startups, so the extra one is paired with a cleanup at once and the first stays
  // in force.
  if (data && WSAStartup(MAKEWORD(1, 1), data) == 0) WSACleanup();  // only to fill the record
  return TRUE;
}

// ---- CAsyncSocket ----

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() {
  if (m_hSocket != INVALID_SOCKET) CAsyncSocket::Close();
}

// The window belongs to the calling thread, since its messages are delivered there. It is created
// on first use and again if it has been destroyed; the class is registered once for the process.
HWND CAsyncSocket::NotifyWindow() {
  thread_local HWND window = nullptr;
  if (window && IsWindow(window)) return window;
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kNotifyClass;
    RegisterClassA(&wc);
  });
  window = CreateWindowExA(0, kNotifyClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  return window;
}

TARVO_HOT CAsyncSocket* CAsyncSocket::FromHandle(SOCKET socket) {
  auto it = ThreadSockets().find(socket);
  return it == ThreadSockets().end() ? nullptr : it->second;
}

TARVO_HOT void CAsyncSocket::DoCallBack(WPARAM wParam, LPARAM lParam) {
  // The handle is looked up instead of carrying an object pointer in the message, because a
  // notification can still be queued when its object is gone.
  CAsyncSocket* socket = FromHandle(static_cast<SOCKET>(wParam));
  if (!socket) return;  // closed or detached since the notification was posted
  socket->Dispatch(WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
}

TARVO_HOT void CAsyncSocket::Dispatch(LONG event, int error) {
  switch (event) {
    case FD_READ: {
      // A read notification with nothing left to read (taken meanwhile) is not passed on. Bytes
      // no recv has touched since they were announced are still there without counting them.
      DWORD readable = 0;
      if (tarvo::net::ReadAnnounced(m_hSocket)) readable = 1;
      else if (!IOCtl(FIONREAD, &readable)) error = WSAGetLastError();
      // An error goes to the handler even when no bytes are readable.
      if (readable || error) OnReceive(error);
      break;
    }
    case FD_WRITE: OnSend(error); break;
    case FD_OOB: OnOutOfBandData(error); break;
    case FD_ACCEPT: OnAccept(error); break;
    case FD_CONNECT: OnConnect(error); break;
    case FD_CLOSE: OnClose(error); break;
    default: break;
  }
}

BOOL CAsyncSocket::AttachHandle(SOCKET socket, LONG events) {
  m_hSocket = socket;
  // The map entry goes in before notifications are requested, so the first one already finds its
  // object.
  ThreadSockets()[socket] = this;
  if (events && WSAAsyncSelect(socket, NotifyWindow(), WM_SOCKET_NOTIFY, events) == SOCKET_ERROR) {
    // Undoing the attachment must not hide why it failed, so the error is saved and put back. The
    // handle itself stays open and remains the caller's to close.
    int error = WSAGetLastError();
    DetachHandle();
    WSASetLastError(error);
    return FALSE;
  }
  return TRUE;
}

void CAsyncSocket::DetachHandle() {
  auto it = ThreadSockets().find(m_hSocket);
  // The entry is erased only if it still names this object; another object may have attached the
  // same handle since.
  if (it != ThreadSockets().end() && it->second == this) ThreadSockets().erase(it);
  m_hSocket = INVALID_SOCKET;
}

BOOL CAsyncSocket::Create(UINT port, int type, LONG events, LPCSTR address) {
  if (m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  SOCKET s = socket(AF_INET, type, 0);
  if (s == INVALID_SOCKET) return FALSE;
  // Bind works on m_hSocket, so the handle has to be attached first; a failed attach skips the
  // bind.
  if (!AttachHandle(s, events) || !Bind(port, address)) {
    int error = WSAGetLastError();
    Close();
    closesocket(s);
    WSASetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL CAsyncSocket::Attach(SOCKET socket, LONG events) {
  if (socket == INVALID_SOCKET || m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  return AttachHandle(socket, events);
}

SOCKET CAsyncSocket::Detach() {
  SOCKET s = m_hSocket;
  if (s == INVALID_SOCKET) return s;
  int error = WSAGetLastError();
  // An event mask of 0 stops further notifications for the handle. Messages already queued still
  // arrive, but find no map entry once DetachHandle has run.
  WSAAsyncSelect(s, NotifyWindow(), 0, 0);
  // Detach leaves the thread's last error as it found it, whatever the cancelling call did.
  WSASetLastError(error);
  DetachHandle();
  return s;
}

void CAsyncSocket::Close() {
  if (m_hSocket == INVALID_SOCKET) return;
  SOCKET s = m_hSocket;
  // The map entry goes before the handle is closed, because Windows may give the same value to the
  // next socket.
  DetachHandle();
  closesocket(s);
}

BOOL CAsyncSocket::AsyncSelect(LONG events) {
  if (m_hSocket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  // The new mask replaces the old one; events not named in it are no longer reported.
  return WSAAsyncSelect(m_hSocket, NotifyWindow(), WM_SOCKET_NOTIFY, events) != SOCKET_ERROR;
}

// Port 0 lets the system choose a free port, which GetSockName then reports.
BOOL CAsyncSocket::Bind(UINT port, LPCSTR address) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(static_cast<u_short>(port));
  if (!AddressOf(address, &in.sin_addr.s_addr)) return FALSE;
  return bind(m_hSocket, reinterpret_cast<sockaddr*>(&in), sizeof in) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Connect(LPCSTR host, UINT port) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(static_cast<u_short>(port));
  // Dotted addresses are used directly; other text goes through gethostbyname, which blocks the
  // thread while it resolves. The first address of the result is taken.
  in.sin_addr.s_addr = host ? inet_addr(host) : INADDR_NONE;
  if (in.sin_addr.s_addr == INADDR_NONE) {
    hostent* entry = host ? gethostbyname(host) : nullptr;
    if (!entry) {
      if (!host) WSASetLastError(WSAEINVAL);
      return FALSE;
    }
    in.sin_addr = *reinterpret_cast<in_addr*>(entry->h_addr);
  }
  return Connect(reinterpret_cast<SOCKADDR*>(&in), sizeof in);
}

BOOL CAsyncSocket::Connect(const SOCKADDR* address, int length) {
  return connect(m_hSocket, address, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int backlog) { return listen(m_hSocket, backlog) != SOCKET_ERROR; }

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, SOCKADDR* address, int* length) {
  if (connected.m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  SOCKET s = accept(m_hSocket, address, length);
  if (s == INVALID_SOCKET) return FALSE;
  // An accepted socket inherits the listener's event selection, so it is selected again for its
  // own object. FD_ACCEPT is left out because a connected socket accepts nothing.
  if (!connected.AttachHandle(s, FD_READ | FD_WRITE | FD_OOB | FD_CONNECT | FD_CLOSE)) {
    closesocket(s);
    return FALSE;
  }
  return TRUE;
}

TARVO_HOT int CAsyncSocket::Send(const void* buffer, int length, int flags) {
  return send(m_hSocket, static_cast<const char*>(buffer), length, flags);
}

TARVO_HOT int CAsyncSocket::Receive(void* buffer, int length, int flags) {
  return recv(m_hSocket, static_cast<char*>(buffer), length, flags);
}

BOOL CAsyncSocket::ShutDown(int how) { return shutdown(m_hSocket, how) != SOCKET_ERROR; }

BOOL CAsyncSocket::IOCtl(LONG command, DWORD* argument) {
  return ioctlsocket(m_hSocket, command, argument) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* address, int* length) {
  return getsockname(m_hSocket, address, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* address, int* length) {
  return getpeername(m_hSocket, address, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(CString& address, UINT& port) {
  sockaddr_in in{};
  int length = sizeof in;
  if (!GetSockName(reinterpret_cast<SOCKADDR*>(&in), &length)) return FALSE;
  address = inet_ntoa(in.sin_addr);
  port = ntohs(in.sin_port);
  return TRUE;
}

BOOL CAsyncSocket::GetPeerName(CString& address, UINT& port) {
  sockaddr_in in{};
  int length = sizeof in;
  if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&in), &length)) return FALSE;
  address = inet_ntoa(in.sin_addr);
  port = ntohs(in.sin_port);
  return TRUE;
}

BOOL CAsyncSocket::SetSockOpt(int name, const void* value, int length, int level) {
  return setsockopt(m_hSocket, level, name, static_cast<const char*>(value), length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockOpt(int name, void* value, int* length, int level) {
  return getsockopt(m_hSocket, level, name, static_cast<char*>(value), length) != SOCKET_ERROR;
}

// The default handlers ignore their event; derived classes override those they need.
void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}

// ---- CSocket ----

CSocket::CSocket() = default;

CSocket::~CSocket() {
  // Closing here cancels a wait and drops held events; the base destructor then finds no handle
  // and does nothing.
  if (m_hSocket != INVALID_SOCKET) CSocket::Close();
}

BOOL CSocket::Create(UINT port, int type, LPCSTR address) {
  return CAsyncSocket::Create(port, type, FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
                              address);
}

void CSocket::CancelBlockingCall() {
  // Clears the local flag in PumpMessages, whose loop then ends and reports WSAEINTR.
  if (m_pbBlocking) *m_pbBlocking = FALSE;
}

void CSocket::Close() {
  CancelBlockingCall();
  m_heldCount = 0;
  CAsyncSocket::Close();
}

BOOL CSocket::OnMessagePending() { return FALSE; }

// Outside a blocking call events go straight to the handlers. During one, the awaited event just
// ends the wait and its handler is not called.
TARVO_HOT void CSocket::Dispatch(LONG event, int error) {
  if (!m_pbBlocking) {
    CAsyncSocket::Dispatch(event, error);
    return;
  }
  if (event == m_awaited || event == FD_CLOSE) {
    // A close ends any wait, since the awaited event may never come. Unlike the awaited event it
    // is also held, so that OnClose still runs afterwards.
    m_arrived = true;
    if (event == FD_CONNECT) m_nConnectError = error;
    if (event != FD_CLOSE) return;
  }
  // Kept for after the call (once per event), so no handler runs inside a blocking call.
  for (int i = 0; i < m_heldCount; ++i)
    if (m_held[i].event == event) return;
  // A repeated event keeps the error of its first arrival, and an event that finds the array full
  // is dropped.
  if (m_heldCount < static_cast<int>(sizeof m_held / sizeof m_held[0])) m_held[m_heldCount++] = {event, error};
}

// Returns TRUE when the awaited event or a close arrived, which tells the caller to try its
// operation again. Cancelling or WM_QUIT gives FALSE with WSAEINTR, even if the event arrived too.
BOOL CSocket::PumpMessages(LONG event) {
  BOOL blocking = TRUE;
  m_pbBlocking = &blocking;
  m_awaited = event;
  m_arrived = false;
  while (blocking && !m_arrived) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside the call
      blocking = FALSE;
      break;
    }
    // A TRUE result means the override has dealt with the message, which is then neither
    // translated nor dispatched.
    if (OnMessagePending()) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Cleared before the held events are reposted, so they can reach their handlers. Each is packed
  // as Winsock packs it, event in the low word and error in the high one: FD_CLOSE (32) with error
  // 10054 becomes 0x27460020.
  m_pbBlocking = nullptr;
  m_awaited = 0;
  // What arrived for the socket meanwhile is delivered now, in order.
  for (int i = 0; i < m_heldCount && m_hSocket != INVALID_SOCKET; ++i)
    PostMessageA(NotifyWindow(), WM_SOCKET_NOTIFY, m_hSocket,
                 static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(m_held[i].event, m_held[i].error))));
  m_heldCount = 0;
  if (!blocking) {
    WSASetLastError(WSAEINTR);
    return FALSE;
  }
  return TRUE;
}

BOOL CSocket::Connect(LPCSTR host, UINT port) { return CAsyncSocket::Connect(host, port); }

BOOL CSocket::Connect(const SOCKADDR* address, int length) {
  // Handlers run by PumpMessages may call back into this socket. There is one flag and one awaited
  // event, so a second blocking call is refused with WSAEINPROGRESS.
  if (m_pbBlocking) {
    WSASetLastError(WSAEINPROGRESS);
    return FALSE;
  }
  // -1 marks that no FD_CONNECT has come. If a close ends the wait the mark is still there, and is
  // turned into WSAECONNABORTED below.
  m_nConnectError = -1;
  if (CAsyncSocket::Connect(address, length)) return TRUE;
  if (WSAGetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_CONNECT)) return FALSE;
  if (m_nConnectError == -1) m_nConnectError = WSAECONNABORTED;  // closed before it connected
  if (m_nConnectError == 0) return TRUE;
  WSASetLastError(m_nConnectError);
  return FALSE;
}

BOOL CSocket::Accept(CAsyncSocket& connected, SOCKADDR* address, int* length) {
  if (m_pbBlocking) {
    WSASetLastError(WSAEINPROGRESS);
    return FALSE;
  }
  // Readiness is only a hint, so accept is tried again after each wait and may wait once more.
  while (!CAsyncSocket::Accept(connected, address, length)) {
    if (WSAGetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_ACCEPT)) return FALSE;
  }
  return TRUE;
}

TARVO_HOT int CSocket::Send(const void* buffer, int length, int flags) {
  if (m_pbBlocking) {
    WSASetLastError(WSAEINPROGRESS);
    return SOCKET_ERROR;
  }
  const char* p = static_cast<const char*>(buffer);
  int left = length;
  // Loops until everything is handed over. With 10000 bytes of which send takes 6000, p moves on
  // by 6000 and 4000 are left; if that would block, it waits for FD_WRITE and retries the same
  // 4000.
  while (left > 0) {
    int n = CAsyncSocket::Send(p, left, flags);
    if (n == SOCKET_ERROR) {
      if (WSAGetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_WRITE)) return SOCKET_ERROR;
      continue;
    }
    p += n;
    left -= n;
  }
  return length;
}

TARVO_HOT int CSocket::Receive(void* buffer, int length, int flags) {
  if (m_pbBlocking) {
    WSASetLastError(WSAEINPROGRESS);
    return SOCKET_ERROR;
  }
  int n;
  // Unlike Send, this returns as soon as recv yields something: asking for 1000 bytes when 200 are
  // there returns 200, and 0 means the peer has closed its side.
  while ((n = CAsyncSocket::Receive(buffer, length, flags)) == SOCKET_ERROR) {
    if (WSAGetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_READ)) return SOCKET_ERROR;
  }
  return n;
}
