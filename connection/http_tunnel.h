// The HTTP tunnel: the message stream carried through an HTTP proxy's CONNECT pipe, or through the
// platform's tunnel server as one long GET (server to client) and one long POST (client to server).
#pragma once

#include <string>

#include "afx.h"
#include "winsock2.h"

class CTWHttpTunnel {
 public:
  CTWHttpTunnel() { Reset(); }
  virtual ~CTWHttpTunnel();
  CTWHttpTunnel(const CTWHttpTunnel&) = delete;
  CTWHttpTunnel& operator=(const CTWHttpTunnel&) = delete;

  // Reads the HTTP-mode settings; configured = 1 when one is set up.
  void IsConfigured(int& configured);
  // Opens a session to the game server through the proxy's CONNECT pipe or the tunnel server;
  // the socket to read the server's stream from, or INVALID_SOCKET. Blocking: the connect worker
  // runs it.
  SOCKET OpenSession(const sockaddr_in& gameServer);
  // The client's stream: through the CONNECT pipe, else through the POST. Bytes sent or
  // SOCKET_ERROR.
  virtual int SendData(const char* bytes, int count, int flags);
  // The connection ended: every socket closed, every member but the time-out cleared.
  virtual void OnSocketClose(int error) { Reset(); }
  void Reset();

  int GetLastError() const { return m_nLastError; }
  // Why the last OpenSession failed, for the connection log.
  const std::string& GetFailure() const { return m_failure; }
  bool IsConnectMode() const { return m_bConnectMode; }
  const char* GetSerialNo() const { return m_szSerialNo; }

 private:
  bool ReadTunnelSettings();
  bool ReadBrowserProxy();
  SOCKET ConnectTo(const sockaddr_in& address);
  bool SendText(SOCKET s, const CString& text);
  // Reads one reply header into header; false on a time-out, a closed socket or an overlong header.
  bool ReadHeader(SOCKET s, CString& header);
  SOCKET OpenConnectPipe(const sockaddr_in& gameServer);
  SOCKET OpenGetSession(const sockaddr_in& gameServer);
  bool OpenSendChannel();
  void CloseSocket(SOCKET& s);
  // Keeps the cause of a failed step (printf-style); the last one stands.
  void Failed(const char* format, ...) __attribute__((format(printf, 2, 3)));

  SOCKET m_receiveSocket = INVALID_SOCKET, m_sendSocket = INVALID_SOCKET,
         m_connectSocket = INVALID_SOCKET;
  sockaddr_in m_target;   // the tunnel server
  sockaddr_in m_proxy;    // the HTTP proxy
  BOOL m_bProxyMode;
  BOOL m_bUseBrowserProxy;
  char m_szHost[64];      // the tunnel server for the Host header
  int m_nLastError;
  char m_szSerialNo[128];
  BOOL m_bConnectMode;
  char m_szAuthorization[128];
  char m_szRedirect[128];
  int m_nTimeoutSeconds = 60;
  std::string m_failure;
};
