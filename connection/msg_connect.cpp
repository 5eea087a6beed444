// CTWMsgSocket's connect: the worker thread, the user's SOCKS proxy and HTTP modes, the port remap.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "msg_socket.h"

// What a connect worker shares with its socket. The socket may abandon the attempt; the worker
// then keeps this alive, closes what it opened and touches nothing else.
struct TW_CONNECT_ATTEMPT {
  std::mutex lock;
  int state = 1;  // 1 running, 2 connected, 0 failed
  bool abandoned = false;
  SOCKET handle = INVALID_SOCKET;
  int error = 0;
  // What the socket set before starting the worker.
  std::string host;
  UINT port = 0;
  bool userProxy = false;
  bool tunnelMode = false;
  sockaddr_in tunnelTarget{};
  std::unique_ptr<CTWHttpTunnel> tunnel;

  int State() {
    std::lock_guard<std::mutex> hold(lock);
    return state;
  }
};

namespace {


// The message socket's blocking Send and ReceiveExact as the SOCKS exchanges' channel.
class SocketChannel : public socks::ByteChannel {
 public:
  explicit SocketChannel(CTWMsgSocket& socket) : m_socket(socket) {}
  bool SendAll(const BYTE* bytes, int count) override { return m_socket.Send(bytes, count, 0) == count; }
  bool ReceiveExact(BYTE* buffer, int count) override { return m_socket.ReceiveExact(buffer, count, 0); }

 private:
  CTWMsgSocket& m_socket;
};

// The worker's plain TCP connect: any local address, the target looked up, then connect.
void ConnectDirect(TW_CONNECT_ATTEMPT& a, SOCKET& s, int& error) {
  s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  DWORD address = s == INVALID_SOCKET ? INADDR_NONE : INADDR_ANY;
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      (address = CTWMsgSocket::ResolveAddress(a.host.c_str())) == INADDR_NONE) {
    error = WSAGetLastError();
  } else {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    target.sin_port = htons(static_cast<u_short>(a.port));
    if (connect(s, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) return;
    error = a.userProxy ? kTWErrProxyConnect : WSAGetLastError();
  }
  if (s != INVALID_SOCKET) closesocket(s);
  s = INVALID_SOCKET;
}

void RunAttempt(std::shared_ptr<TW_CONNECT_ATTEMPT> a) {
  SOCKET s = INVALID_SOCKET;
  int error = 0;
  if (a->tunnelMode) {
    s = a->tunnel->OpenSession(a->tunnelTarget);
    if (s == INVALID_SOCKET) error = a->tunnel->GetLastError();
  } else {
    ConnectDirect(*a, s, error);
  }
  std::lock_guard<std::mutex> hold(a->lock);
  if (a->abandoned) {
    // Nobody takes the result: close what was opened (the tunnel closes its own with the attempt).
    if (s != INVALID_SOCKET && !a->tunnelMode) closesocket(s);
    return;
  }
  a->handle = s;
  a->error = error;
  a->state = s != INVALID_SOCKET ? 2 : 0;
}

}  // namespace

void CTWMsgSocket::ReadSocksSettings() {
  m_proxySettings = ::ReadSocksSettings();
  m_userProxy = m_proxySettings.enabled;
}

BOOL CTWMsgSocket::Socks5Exchange(LPCSTR host, UINT port, LPCSTR user, LPCSTR password) {
  SocketChannel channel(*this);
  socks::Result result = socks::Socks5Exchange(channel, host, static_cast<WORD>(port), user, password);
  m_proxyFailure = result.Granted() ? "" : socks::Describe(result, 5);
  return result.Granted();
}

BOOL CTWMsgSocket::SendSocks4Request(LPCSTR host, UINT port) {
  char user[257] = "";
  DWORD size = sizeof user;
  if (!GetUserNameA(user, &size)) user[0] = 0;  // an empty user id: the single terminator
  SocketChannel channel(*this);
  socks::Result result = socks::Socks4Exchange(channel, host, static_cast<WORD>(AskedPort(port)), user);
  m_proxyFailure = result.Granted() ? "" : socks::Describe(result, 4);
  return result.Granted();
}

BOOL CTWMsgSocket::SendSocks5Request(LPCSTR host, UINT port) {
  return Socks5Exchange(host, AskedPort(port), m_proxySettings.user, m_proxySettings.password);
}

void CTWMsgSocket::StopConnectThread() {
  if (m_attempt) {
    std::lock_guard<std::mutex> hold(m_attempt->lock);
    m_attempt->abandoned = true;
    // An attempt that already connected hands nothing over any more: close it here.
    if (m_attempt->state == 2 && !m_attempt->tunnelMode && m_attempt->handle != INVALID_SOCKET)
      closesocket(m_attempt->handle);
    m_attempt->handle = INVALID_SOCKET;
  }
  m_attempt.reset();
}

BOOL CTWMsgSocket::CancelConnect() {
  if (!m_attempt || m_attempt->State() != 1) return TRUE;
  StopConnectThread();
  return FALSE;
}

BOOL CTWMsgSocket::Connect(LPCSTR host, UINT port, BOOL showErrors) {
  if (m_connectInProgress || !host) return FALSE;
  Close();
  m_connectInProgress = TRUE;
  // A new session: how an earlier one ended does not decide how this one may be left.
  m_reasonCode = 0;
  m_serverExit = m_ownExit = FALSE;
  m_proxyFailure.clear();
  ReadSocksSettings();
  if (m_p80Port == 0) m_p80Port = GetP80Port(static_cast<int>(port));
  if (!m_tunnel) m_tunnel = std::make_unique<CTWHttpTunnel>();
  int configured = 0;
  m_tunnel->IsConfigured(configured);
  m_tunnelMode = configured && m_tunnelAllowed;
  if (configured && !m_tunnelAllowed) m_userProxy = FALSE;

  auto attempt = std::make_shared<TW_CONNECT_ATTEMPT>();
  attempt->userProxy = m_userProxy;
  attempt->port = AskedPort(port);
  attempt->host = host;
  if (m_tunnelMode) {
    DWORD address = ResolveAddress(host);
    if (address == INADDR_NONE) {
      m_tunnelMode = FALSE;
      m_connectInProgress = FALSE;
      return FALSE;
    }
    m_tunnelTarget = sockaddr_in{};
    m_tunnelTarget.sin_family = AF_INET;
    m_tunnelTarget.sin_addr.s_addr = address;
    m_tunnelTarget.sin_port = htons(static_cast<u_short>(AskedPort(port)));
    attempt->tunnelMode = true;
    attempt->tunnelTarget = m_tunnelTarget;
    attempt->tunnel = std::move(m_tunnel);
  } else if (m_userProxy && (m_proxySettings.version == 4 || m_proxySettings.version == 5)) {
    attempt->host = m_proxySettings.server;
    attempt->port = m_proxySettings.port;
  }

  BOOL oldShow = m_showMessages;
  m_showMessages = showErrors;
  BOOL connected = RunConnect(attempt, host, port);
  m_showMessages = oldShow;
  m_connectInProgress = FALSE;
  return connected;
}

BOOL CTWMsgSocket::RunConnect(const std::shared_ptr<TW_CONNECT_ATTEMPT>& attempt, LPCSTR host, UINT port) {
  m_attempt = attempt;
  try {
    std::thread(RunAttempt, attempt).detach();
  } catch (const std::system_error&) {
    m_attempt.reset();
    OnClose(m_lastError);
    return FALSE;
  }
  DWORD start = GetTickCount();
  while (attempt->State() == 1) {
    if (!PumpWait(start, m_pumpDuringConnect)) {
      StopConnectThread();
      OnClose(m_lastError);
      return FALSE;
    }
  }
  m_attempt.reset();
  if (attempt->tunnel) m_tunnel = std::move(attempt->tunnel);  // the worker is done with it
  if (attempt->state != 2 && attempt->tunnelMode) m_proxyFailure = m_tunnel->GetFailure();
  if (attempt->state != 2 && !attempt->tunnelMode && attempt->userProxy && m_proxySettings.version >= 4)
    m_proxyFailure = "无法连接SOCKS" + std::to_string(m_proxySettings.version) + "代理";
  if (attempt->state != 2) {
    OnClose(attempt->error);
    return FALSE;
  }
  if (!Attach(attempt->handle)) {
    if (!m_tunnelMode) closesocket(attempt->handle);
    OnClose(WSAGetLastError());
    return FALSE;
  }
  if (m_userProxy && !m_tunnelMode) {
    // The proxy's replies are read here, not framed as records by the notifications.
    SuspendNotify();
    BOOL agreed = m_proxySettings.version == 4   ? SendSocks4Request(host, port)
                  : m_proxySettings.version == 5 ? SendSocks5Request(host, port)
                                                 : TRUE;
    ResumeNotify();
    if (!agreed) {
      OnClose(m_cancelled ? m_lastError : kTWErrProxyHandshake);
      return FALSE;
    }
  }
  if (m_p80Port >= 1) {
    // u32 MSG_PORT_HEADER, u32 8, u32 the port asked for, u32 the companion word.
    struct {
      TW_MSG head;
      DWORD companion;
    } portHeader{{MSG_PORT_HEADER, 8, port}, m_p80Companion};
    static_assert(sizeof portHeader == 16);
    SendMsg(&portHeader.head, kTWSendOnly, 0);
  }
  return TRUE;
}
