// CTWSocket: the route choice, the straight and relay connects, the relay's SOCKS 5 exchange.
#include "tw_socket.h"

#include "tw_socket_speed.h"

#include <cstdarg>
#include <cstdio>

#include "platform_env_internal.h"

namespace {

// Chooses a route for each game-server connect, carries it out and logs the decisions. Connect
// asks in turn about the user's proxy, port-80 mode, the relay switch, a relay for the port and
// the server's mark; ConnectDirect or ConnectViaRelay then does the work over CTWMsgSocket.
// m_connType records the route taken, and m_cancelledKept carries the user's cancel past Close,
// which decides whether a failed attempt may fall back to another route. The remembered target,
// m_relayAddress and m_onRelay outlive the connect, because the speed comparison works from them.
constexpr int kRelayQuestionSeconds = 10;

// A missing key and a missing value both give 0, so the callers cannot tell them from a setting
// that is switched off.
DWORD ReadShareDword(LPCSTR key, LPCSTR name) {
  HKEY k;
  DWORD value = 0;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return 0;
  if (!ReadRegistryDword(k, name, value)) value = 0;
  RegCloseKey(k);
  return value;
}

CString ReadIni(LPCSTR section, LPCSTR key, LPCSTR fallback, LPCSTR file, DWORD size) {
  CString value;
  GetPrivateProfileStringA(section, key, fallback, value.GetBuffer(size), size, file);
  // Sets the string's length from the zero the call above wrote. The size counts that zero, so a
  // size of 40 leaves room for 39 characters.
  value.ReleaseBuffer();
  return value;
}

}  // namespace

CTWSocket::CTWSocket() {
  ReadSettings();
  SetTunnelAllowed(TRUE);
}

CTWSocket::~CTWSocket() {
  // Stopped by hand before the members go: they are destroyed in reverse order of declaration,
  // which would take m_proxyWnd before m_timing while the thread still posts to that window.
  StopTimingThread();
  m_log.Close();
}

void CTWSocket::ReadSettings() {
  m_sharedFolder = ReadRegistryString(platform_env::kShareKey, "Path", "");
  // The file names are appended directly to this folder, so it needs its backslash.
  if (!m_sharedFolder.IsEmpty() && m_sharedFolder.Right(1) != "\\") m_sharedFolder += "\\";
  m_use80PortSvr = ReadShareDword(platform_env::kShareKey, "Use80PortSvr");
  m_userProxyOn = ReadShareDword(kProxyKey, "ProxyEnable") != 0;
  CString lang = LangRscFile();
  m_relayPort = GetPrivateProfileIntA("VaruDirid", "Port", 80, lang);
  std::snprintf(m_relayUser, sizeof m_relayUser, "%s",
                static_cast<LPCSTR>(ReadIni("VaruDirid", "WellUser", "", lang, sizeof m_relayUser)));
  std::snprintf(m_relayPassword, sizeof m_relayPassword, "%s",
                static_cast<LPCSTR>(ReadIni("VaruDirid", "WellPwd", "", lang, sizeof m_relayPassword)));
  m_routes.SetPath(m_sharedFolder + "VaruDirid.dat");
  relay::DebugSettings debug = m_routes.ReadDebug();
  m_routes.SetScramble(debug.encrypt != 0);
  if (debug.log > 0) m_log.Open(m_sharedFolder + "VaruDirid.log");
}

BOOL CTWSocket::IsOnRelay() const {
  // Goes by m_connType, not by m_onRelay. kStraightFirst counts although that connection runs
  // straight: a relay serves its port, so SetSpeedTestParams starts the timing there too and the
  // relay gets samples to compare.
  switch (m_connType) {
    case kP80Port80: case kP80Relay: case kStraightFirst: case kRelayAfterStraight: case kMarkedRelay:
      return TRUE;
    default:
      return FALSE;
  }
}

void CTWSocket::WriteProxyLog(LPCSTR format, ...) {
  if (!m_log.IsOpen()) return;
  char text[1025];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes in as an argument, so a percent sign inside it is not read as a format
  // again.
  m_log.Write("%s", text);
}

void CTWSocket::Close() {
  StopTimingThread();
  ResetSpeedSamples();
  // Taken before the base class closes, because Connect and RelayFailed ask about the cancel when
  // the connection is already gone.
  m_cancelledKept = m_cancelled;
  CTWMsgSocket::Close();
}

void CTWSocket::OnClose(int error) {
  StopTimingThread();
  ResetSpeedSamples();
  CTWMsgSocket::OnClose(error);
  WriteProxyLog("[连接]收到OnClose消息网络断开");
}

void CTWSocket::RememberTarget(LPCSTR host, UINT port) {
  std::snprintf(m_targetHost, sizeof m_targetHost, "%s", host);
  m_targetPort = port;
}

void CTWSocket::ClearCancelWord() {
  if (LONG* word = GetCancelFlag()) *word = 0;
}

BOOL CTWSocket::Connect(LPCSTR host, UINT port, BOOL showErrors) {
  if (!host) return FALSE;
  m_connType = kNotConnected;
  WriteProxyLog("[连接]客户端创建连接，%s:%d", host, port);
  // The user's own proxy comes before every other choice and rules out the relay, even in port-80
  // mode.
  if (m_userProxyOn) {
    WriteProxyLog("[连接]当前使用了其它代理服务器，互联代理不启用。");
    m_connType = kUserProxy;
    return ConnectDirect(host, port, showErrors);
  }
  WriteProxyLog("[连接]当前没有使用其它代理服务器");
  if (m_use80PortSvr) {
    WriteProxyLog("[连接]当前使用了突破防火墙功能，Port=%d", port);
    m_relayAddress = ReadIni("VaruDirid", "80PortIP", "", LangRscFile(), 40);
    if (m_relayAddress.IsEmpty()) {
      WriteProxyLog("[连接]当前使用了破突防火墙功能，但配置中没有找到对应的互联代理IP地址");
      m_connType = kP80NoRelay;
      return ConnectDirect(host, port, showErrors);
    }
    WriteProxyLog("[连接]找到互联代理的IP地址：%s", static_cast<LPCSTR>(m_relayAddress));
    if (port == 80) {
      WriteProxyLog("[连接]当前使用了破突防火墙功能，但GameList中配置还是使用了80端口");
      m_connType = kP80Port80;
      return ConnectViaRelay(host, port, showErrors, FALSE);
    }
    WriteProxyLog("[连接]当前使用了破突防火墙功能，GameList已配置成使用P80服务, Port:%d", port);
    m_connType = kP80Relay;
    return ConnectViaRelay(host, port, showErrors, TRUE);
  }
  WriteProxyLog("[连接]当前没有使用突破防火墙功能");
  if (!IsRelayEnabled()) {
    WriteProxyLog("[连接]当前手动禁用了互联代理功能");
    m_connType = kRelayOff;
    return ConnectDirect(host, port, showErrors);
  }
  WriteProxyLog("[连接]当前没有手动禁用互联代理功能");
  m_relayAddress = relay::FindRelayForPort(LangRscFile(), port);
  if (m_relayAddress.IsEmpty()) {
    WriteProxyLog("[连接]当前游戏没有配置支持互联代理，%s:%d", host, port);
    m_connType = kNoRelayForPort;
    return ConnectDirect(host, port, showErrors);
  }
  WriteProxyLog("[连接]当前游戏配置了支持互联代理");
  if (IsServerOnRelay(host, port)) {
    WriteProxyLog("[连接]此游戏服务器连接使用互联代理方式");
    m_connType = kMarkedRelay;
    return ConnectViaRelay(host, port, showErrors, TRUE);
  }
  WriteProxyLog("[连接]游戏配置了支持互联代理，但此台游戏服务器不支持，%s:%d", host, port);
  m_connType = kStraightFirst;
  // Silent, because the relay may still succeed after a failure here. ConnectDirect stores that
  // FALSE in m_showMessages, so the caller's wish is put back right after it.
  BOOL connected = ConnectDirect(host, port, FALSE);
  m_showMessages = showErrors;
  if (connected) return TRUE;
  if (m_cancelledKept) {
    WriteProxyLog("[连接]手动取消了与游戏服务器直连操作，%s:%d", host, port);
    return FALSE;
  }
  WriteProxyLog("[连接]直连游戏服务器失败，使用互联代理再次尝试连接，%s:%d", host, port);
  // Without this a cancel word left from the first attempt would carry over into the second.
  ClearCancelWord();
  m_connType = kRelayAfterStraight;
  return ConnectViaRelay(host, port, showErrors, TRUE);
}

BOOL CTWSocket::ConnectDirect(LPCSTR host, UINT port, BOOL showErrors) {
  RememberTarget(host, port);
  m_onRelay = FALSE;
  m_showMessages = showErrors;
  WriteProxyLog("[连接]当前使用直连方式连接 GSIP:%s:%d", host, port);
  BOOL connected = CTWMsgSocket::Connect(host, port, showErrors);
  if (!connected && !GetProxyFailure().empty()) WriteProxyLog("[连接]%s", GetProxyFailure().c_str());
  WriteProxyLog(connected ? "[连接]直连方式连接成功 GSIP:%s:%d" : "[连接]直连方式连接失败 GSIP:%s:%d", host,
                port);
  return connected;
}

// Both ends of ConnectViaRelay pass through here, success directly and failure by RelayFailed;
// otherwise later questions would keep the relay's 10-second interval.
void CTWSocket::EndRelayAttempt(int oldInterval) {
  m_p80Port = 0;  // looked up again by the next connect
  SetQuestionInterval(oldInterval);
}

// Both lines are used as formats and must take the host as %s and the port as %d, in this order.
// After a cancel m_connType keeps what Connect had set; only the fallback replaces it with type.
BOOL CTWSocket::RelayFailed(LPCSTR host, UINT port, BOOL showErrors, int oldInterval, int type,
                            LPCSTR cancelledLine, LPCSTR fallbackLine) {
  EndRelayAttempt(oldInterval);
  if (m_cancelledKept) {
    WriteProxyLog(cancelledLine, host, port);
    return FALSE;
  }
  m_connType = type;
  WriteProxyLog(fallbackLine, host, port);
  ClearCancelWord();
  return ConnectDirect(host, port, showErrors);
}

BOOL CTWSocket::ConnectViaRelay(LPCSTR host, UINT port, BOOL showErrors, BOOL withP80Header) {
  RememberTarget(host, port);
  // Points into m_relayAddress, which must not change until this method returns.
  LPCSTR relayAddress = m_relayAddress;
  WriteProxyLog("[连接]准备与互联代理进行连接 %s:%d", relayAddress, m_relayPort);
  m_p80Port = -1;  // the relay is reached at its own port
  m_showMessages = FALSE;
  int oldInterval = SetQuestionInterval(kRelayQuestionSeconds);
  if (!CTWMsgSocket::Connect(relayAddress, m_relayPort, FALSE))
    return RelayFailed(host, port, showErrors, oldInterval, kRelayUnreachable,
                       "[连接]手动取消了与互联代理服务器连接操作，%s:%d",
                       "[连接]连接互联代理服务器失败切回直连方式 %s:%d");
  WriteProxyLog("[连接]互联代理服务器连接成功 %s:%d", relayAddress, m_relayPort);
  int p80 = GetP80Port(static_cast<int>(port));
  // If port 5000 were mapped to 8000, the relay would be asked for 8000 and the header below would
  // name 5000. With no mapping the relay is asked for the port itself and no header follows.
  UINT asked = p80 > 0 ? static_cast<UINT>(p80) : port;
  if (!Socks5Handshake(host, asked)) {
    WriteProxyLog("[连接]%s", GetProxyFailure().c_str());
    // Also refreshes m_cancelledKept, which RelayFailed reads next to tell a cancel during the
    // handshake from a refusal.
    Close();
    return RelayFailed(host, port, showErrors, oldInterval, kRelayRefused,
                       "[连接]手动取消了向互联代理服务发送Socket5消息操作，%s:%d",
                       "[连接]Socket5代理协议发送失败切回直连方式 %s:%d");
  }
  WriteProxyLog("[连接]Socket5代理协议发送成功 %s:%d", host, port);
  m_showMessages = showErrors;
  EndRelayAttempt(oldInterval);
  if (withP80Header && p80 > 0) {
    // u32 MSG_PORT_HEADER, u32 8, u32 the game server's port, u32 0.
    struct {
      TW_MSG head;
      DWORD companion;
    } portHeader{{MSG_PORT_HEADER, 8, port}, 0};
    // Sent before Connect returns, so it precedes whatever the caller sends. Its length of 8
    // counts the port and the companion, the two words behind id and length.
    SendMsg(&portHeader.head, kTWSendOnly, 0);
    WriteProxyLog("[连接]发送了P80服务使用的消息头%d", port);
  }
  m_onRelay = TRUE;
  WriteProxyLog("[连接]当前使用互联代理连接 GSIP:%s:%d WPIP:%s:%d", host, port, relayAddress, m_relayPort);
  return TRUE;
}

BOOL CTWSocket::Socks5Handshake(LPCSTR host, UINT port) {
  // The relay's replies are read here, not framed as records by the notifications.
  SuspendNotify();
  BOOL agreed = Socks5Exchange(host, port, m_relayUser, m_relayPassword);
  // Runs whether or not the relay agreed, since the fallback and the game traffic both need the
  // notifications back.
  ResumeNotify();
  return agreed;
}
