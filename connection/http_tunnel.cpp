// The HTTP tunnel's settings and session.
#include "http_tunnel.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "http_tunnel_text.h"
#include "platform_env.h"
#include "proxy_settings.h"

namespace {

// Carries a game connection over HTTP in one of two ways. With a proxy set, OpenSession first
// tries a CONNECT pipe, where one socket serves both directions. Without a proxy, or when the pipe
// fails, it opens a long GET to receive on, then a long POST to send on, joined by the serial
// number from the GET's reply. IsConfigured must run before OpenSession, since it fills the
// addresses and header texts the requests use. Reset clears these along with the sockets, so a new
// session needs the settings read again.
constexpr int kMaxRedirects = 3;
constexpr char kBrowserKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A host's first IPv4 address (network order), or INADDR_NONE.
u_long Resolve(LPCSTR host) {
  // A dotted address is taken as it stands; any other text goes to a name lookup, which blocks the
  // calling thread.
  u_long address = inet_addr(host);
  if (address != INADDR_NONE) return address;
  hostent* entry = gethostbyname(host);
  if (!entry || entry->h_length != 4 || !entry->h_addr_list[0]) return INADDR_NONE;
  std::memcpy(&address, entry->h_addr_list[0], 4);
  return address;
}

sockaddr_in Address(u_long address, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  a.sin_port = htons(static_cast<u_short>(port));
  return a;
}

// "address:port" with a numeric address, as the browser settings and Location headers give it.
bool ParseAddressAndPort(LPCSTR text, sockaddr_in& out) {
  const char* colon = std::strchr(text, ':');
  if (!colon) return false;
  CString host(text, static_cast<int>(colon - text));
  u_long address = inet_addr(host);
  if (address == INADDR_NONE) return false;
  out = Address(address, std::atoi(colon + 1));
  return true;
}

}  // namespace

CTWHttpTunnel::~CTWHttpTunnel() { Reset(); }

void CTWHttpTunnel::Failed(const char* format, ...) {
  char text[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_failure = text;
}

// Takes the socket by reference so that the caller's variable becomes INVALID_SOCKET; closing it a
// second time then does nothing.
void CTWHttpTunnel::CloseSocket(SOCKET& s) {
  if (s != INVALID_SOCKET) closesocket(s);
  s = INVALID_SOCKET;
}

// Also run by the constructor, which works because the socket members start as INVALID_SOCKET.
// m_failure is kept, so the cause of a failed open can still be read afterwards.
void CTWHttpTunnel::Reset() {
  CloseSocket(m_receiveSocket);
  CloseSocket(m_sendSocket);
  CloseSocket(m_connectSocket);
  std::memset(&m_target, 0, sizeof m_target);
  std::memset(&m_proxy, 0, sizeof m_proxy);
  m_bProxyMode = m_bUseBrowserProxy = m_bConnectMode = FALSE;
  m_szHost[0] = m_szSerialNo[0] = m_szAuthorization[0] = m_szRedirect[0] = 0;
  m_nLastError = 0;
}

// Reading the settings begins with Reset, so a call during a session closes its sockets.
void CTWHttpTunnel::IsConfigured(int& configured) { configured = ReadTunnelSettings() ? 1 : 0; }

bool CTWHttpTunnel::ReadBrowserProxy() {
  HKEY key;
  // Missing browser settings count as success: m_bProxyMode stays FALSE and the session goes
  // straight to the tunnel server.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kBrowserKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
  DWORD enable = 0;
  char server[128];
  bool ok = true;
  if (ReadRegistryDword(key, "ProxyEnable", enable) && ReadRegistryText(key, "ProxyServer", server)) {
    ok = ParseAddressAndPort(server, m_proxy);
    m_bProxyMode = ok;
  }
  RegCloseKey(key);
  return ok;
}

bool CTWHttpTunnel::ReadTunnelSettings() {
  Reset();
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kProxyKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD enable = 0, version = 0, type = 0, serverPort = 0, proxyPort = 0;
  char server[101], proxyServer[101], user[65], password[65];
  bool ok = ReadRegistryDword(key, "ProxyEnable", enable) && enable == 1 &&
            ReadRegistryDword(key, "SocksVersion", version) && version == 1 &&
            ReadRegistryDword(key, "HttpProxyType", type);
  if (ok) {
    ReadRegistryText(key, "HttpProxyUser", user);
    ReadRegistryText(key, "HttpProxyPass", password);
    std::snprintf(m_szAuthorization, sizeof m_szAuthorization, "%s",
                  static_cast<LPCSTR>(http_tunnel::AuthorizationLine(user, password)));
    // Type 0 goes directly to the tunnel server, 1 takes the browser's proxy and 2 the proxy named
    // in these settings; a higher type fails. The tunnel server is needed for each of them.
    ok = type <= 2 && ReadRegistryText(key, "TransServer", server) && server[0] &&
         ReadRegistryDword(key, "TransServerPort", serverPort) && serverPort != 0;
  }
  if (ok && type == 2)
    ok = ReadRegistryText(key, "HttpProxyServer", proxyServer) && ReadRegistryDword(key, "HttpProxyPort", proxyPort);
  RegCloseKey(key);
  if (!ok) return false;

  u_long address = Resolve(server);
  if (address == INADDR_NONE) return false;
  m_target = Address(address, static_cast<int>(serverPort));
  if (serverPort == 80)
    std::snprintf(m_szHost, sizeof m_szHost, "%.63s", server);  // cut to its field
  else
    std::snprintf(m_szHost, sizeof m_szHost, "%s:%d", inet_ntoa(m_target.sin_addr),
                  static_cast<int>(serverPort));
  m_bUseBrowserProxy = type == 1;
  if (type == 2) {
    u_long proxy = Resolve(proxyServer);
    if (proxy == INADDR_NONE) return false;
    m_proxy = Address(proxy, proxyPort ? static_cast<int>(proxyPort) : 80);
    m_bProxyMode = TRUE;
  } else if (type == 1) {
    return ReadBrowserProxy();
  }
  return true;
}

SOCKET CTWHttpTunnel::ConnectTo(const sockaddr_in& address) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    m_nLastError = WSAGetLastError();
    return s;
  }
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Read before CloseSocket, because closesocket may replace the thread's last error.
    // CloseSocket then turns s into INVALID_SOCKET, so the return below serves both outcomes.
    m_nLastError = WSAGetLastError();
    Failed("无法连接%s(错误%d)", m_bProxyMode ? "HTTP代理" : "隧道服务器", m_nLastError);
    CloseSocket(s);
  }
  return s;
}

bool CTWHttpTunnel::SendText(SOCKET s, const CString& text) {
  const char* p = text;
  // send may take only part of the text: if 300 of 500 bytes go out, the next round starts at byte
  // 300 with 200 left.
  for (int left = text.GetLength(); left > 0;) {
    int sent = send(s, p, left, 0);
    if (sent <= 0) {
      m_nLastError = WSAGetLastError();
      Failed("HTTP请求发送失败(错误%d)", m_nLastError);
      return false;
    }
    p += sent;
    left -= sent;
  }
  return true;
}

// Reads single bytes so that nothing after the blank line is consumed: those bytes already belong
// to the server's stream, which is read later from the same socket. The time-out starts anew for
// each byte, so it limits silence and not the whole header.
bool CTWHttpTunnel::ReadHeader(SOCKET s, CString& header) {
  http_tunnel::HeaderReader reader;
  while (reader.GetState() == http_tunnel::HeaderReader::kReading) {
    // Set up again in each round, as select overwrites the set with its result.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval limit{m_nTimeoutSeconds, 0};
    int ready = select(0, &readable, nullptr, nullptr, &limit);
    char c;
    const int got = ready > 0 ? recv(s, &c, 1, 0) : -1;
    if (got != 1) {
      m_nLastError = ready == 0 ? WSAETIMEDOUT : got == 0 ? WSAECONNRESET : WSAGetLastError();
      if (ready == 0) Failed("HTTP回复超时");
      else if (got == 0) Failed("HTTP回复未完就断开");  // closed: no error number to give
      else Failed("HTTP回复未完就断开(错误%d)", m_nLastError);
      return false;
    }
    reader.Add(c);
  }
  header = reader.Text();
  if (reader.GetState() == http_tunnel::HeaderReader::kComplete) return true;
  Failed("HTTP回复头过长");
  return false;
}

SOCKET CTWHttpTunnel::OpenConnectPipe(const sockaddr_in& gameServer) {
  SOCKET s = ConnectTo(m_proxy);
  if (s == INVALID_SOCKET) return s;
  CString header;
  // The port is turned to host order here because ConnectRequest prints it as a plain decimal;
  // SessionRequest takes it in network order.
  if (SendText(s, http_tunnel::ConnectRequest(gameServer.sin_addr.s_addr, ntohs(gameServer.sin_port),
                                              m_szAuthorization)) &&
      ReadHeader(s, header)) {
    const int status = http_tunnel::StatusOf(header);
    if (status == 200) return s;
    Failed("HTTP代理拒绝了CONNECT(状态%d)", status);
  }
  CloseSocket(s);
  return s;
}

SOCKET CTWHttpTunnel::OpenGetSession(const sockaddr_in& gameServer) {
  // The first try plus three redirects makes at most four connections. A redirect replaces
  // m_target, which OpenSendChannel uses too, so without a proxy the POST follows the GET to the
  // new server.
  for (int attempt = 0; attempt <= kMaxRedirects; ++attempt) {
    SOCKET s = ConnectTo(m_bProxyMode ? m_proxy : m_target);
    if (s == INVALID_SOCKET) return s;
    CString header;
    bool sent = SendText(s, http_tunnel::SessionRequest(gameServer.sin_addr.s_addr,
                                                        gameServer.sin_port, m_szHost, m_szRedirect,
                                                        m_szAuthorization));
    // Starting at 100 enters the loop, which also skips interim 100 replies. A failed send or read
    // gives -1, which leaves the cause already noted in place.
    int status = sent ? 100 : -1;
    while (status == 100) status = ReadHeader(s, header) ? http_tunnel::StatusOf(header) : -1;
    // A 200 without a serial number is refused, since the POST could not name its session.
    if (status == 200 && http_tunnel::HeaderValue(header, "SERIALNO", m_szSerialNo, sizeof m_szSerialNo) &&
        m_szSerialNo[0])
      return s;
    CloseSocket(s);
    char location[64], route[100];
    if (status == 200) Failed("隧道服务器没有给出会话号");
    else if (status != 302 && status >= 0) Failed("隧道服务器回复状态%d", status);
    if (status != 302) return INVALID_SOCKET;
    if (!http_tunnel::HeaderValue(header, "Location", location, sizeof location) ||
        !ParseAddressAndPort(location, m_target)) {
      Failed("隧道服务器的转向地址无效");
      return INVALID_SOCKET;
    }
    // Kept as a whole header line and repeated in the next GET. The name, separator and at most 99
    // bytes of value make 115, which fits the field.
    if (http_tunnel::HeaderValue(header, "Redirect-Route", route, sizeof route))
      std::snprintf(m_szRedirect, sizeof m_szRedirect, "%s: %s", "Redirect-Route", route);
  }
  Failed("隧道服务器转向次数过多");
  return INVALID_SOCKET;
}

bool CTWHttpTunnel::OpenSendChannel() {
  m_sendSocket = ConnectTo(m_bProxyMode ? m_proxy : m_target);
  if (m_sendSocket == INVALID_SOCKET) return false;
  // No reply is awaited: the POST's body is still open, and SendData supplies it.
  if (SendText(m_sendSocket, http_tunnel::SendChannelRequest(m_szSerialNo, m_szHost, m_szAuthorization)))
    return true;
  CloseSocket(m_sendSocket);
  return false;
}

SOCKET CTWHttpTunnel::OpenSession(const sockaddr_in& gameServer) {
  m_failure.clear();
  std::string pipeFailure;
  if (m_bProxyMode) {
    m_connectSocket = OpenConnectPipe(gameServer);
    if (m_connectSocket != INVALID_SOCKET) {
      m_bConnectMode = TRUE;
      return m_connectSocket;
    }
    // Saved because the GET attempt overwrites m_failure with its own cause.
    pipeFailure = m_failure;
  }
  m_receiveSocket = OpenGetSession(gameServer);
  if (m_receiveSocket == INVALID_SOCKET) {
    // Both ways failed: the log names each cause, once when they are the same.
    if (!pipeFailure.empty() && pipeFailure != m_failure) m_failure = pipeFailure + "，" + m_failure;
    return INVALID_SOCKET;
  }
  // A session that can receive but not send is of no use, so the GET's socket is closed too.
  if (!OpenSendChannel()) {
    CloseSocket(m_receiveSocket);
    return INVALID_SOCKET;
  }
  return m_receiveSocket;
}

// May send fewer bytes than count, as send does; the caller has to handle the rest.
int CTWHttpTunnel::SendData(const char* bytes, int count, int flags) {
  SOCKET s = m_bConnectMode ? m_connectSocket : m_sendSocket;
  if (s == INVALID_SOCKET) {
    WSASetLastError(WSAENOTCONN);
    return SOCKET_ERROR;
  }
  return send(s, bytes, count, flags);
}
