// CTWSocket: the game-server connection that chooses its route for every connect: straight,
// through the platform's relay (reached over SOCKS 5), or through the relay in port-80 mode.
#pragma once

#include <memory>

#include "msg_socket.h"
#include "relay_config.h"

class CTWSpeedTestSocket;

class CTWSocket : public CTWMsgSocket {
 public:
  // How the last Connect went (see Connect).
  enum ConnectionType {
    kNotConnected = 0,
    kUserProxy = 1,        // the user's own proxy: straight through it
    kP80NoRelay = 2,       // port-80 mode without a relay address: straight
    kP80Port80 = 3,        // port-80 mode to port 80: relay, no port header
    kP80Relay = 4,         // port-80 mode: relay with the port header
    kRelayOff = 5,         // relay switched off in the route file: straight
    kNoRelayForPort = 6,   // no relay serves the port: straight
    kStraightFirst = 7,    // relay configured, server not marked: straight first
    kRelayAfterStraight = 8,
    kMarkedRelay = 9,      // server marked for the relay
    kRelayUnreachable = 10,  // fell back to straight
    kRelayRefused = 11,      // the relay's SOCKS 5 exchange failed: fell back to straight
    kRelaySlower = 12,       // set only by the speed comparison
  };

  CTWSocket();
  ~CTWSocket() override;

  // Picks the route (writing each decision to the connection log) and connects.
  BOOL Connect(LPCSTR host, UINT port, BOOL showErrors) override;
  using CTWMsgSocket::Connect;
  BOOL ConnectDirect(LPCSTR host, UINT port, BOOL showErrors);
  BOOL ConnectViaRelay(LPCSTR host, UINT port, BOOL showErrors, BOOL withP80Header);
  // Keeps the cancelled flag of the connection it closes (the route code reads it afterwards).
  void Close() override;

  BOOL IsRelayEnabled() { return m_routes.IsRelayEnabled(); }
  void SetRelayEnabled(BOOL on) { m_routes.SetRelayEnabled(on); }
  BOOL IsServerOnRelay(LPCSTR host, UINT port) { return m_routes.IsServerOnRelay(host, port); }
  void MarkServerRelay(LPCSTR host, UINT port) { m_routes.MarkServerRelay(host, port); }
  void MarkServerDirect(LPCSTR host, UINT port) { m_routes.MarkServerDirect(host, port); }
  BOOL IsOnRelay() const;
  int GetConnectionType() const { return m_connType; }
  void WriteProxyLog(LPCSTR format, ...);

  /// The speed comparison of the two routes (nothing in this client starts it). Takes the
  /// server's parameters and, on the relay, starts the timing thread, which every GSTestTick
  /// seconds has the hidden window "VaruDiridWnd" run RunSpeedTest; enable 0 marks the server
  /// straight for the next time.
  void SetSpeedTestParams(BOOL enable, int valve, int roomAvgCnt, int gsAvgCnt, int gsTestTick,
                          int sendStat);
  /// A speed sample of the room (10 ms units): compared with the other route's average, it may
  /// mark the server for the relay or straight; sends the statistics (425) now and then.
  void OnRoomSpeedSample(int value);
  /// One round trip over the route not in use (the straight one while on the relay), through a
  /// connection of its own: two echoes of message 272, the second timed. Its time in 10 ms units
  /// (1 to 9999) goes into that route's samples; 0 when the test failed.
  int RunSpeedTest();
  int GetDirectAverage() const { return m_directSamples.Average(); }
  int GetRelayAverage() const { return m_relaySamples.Average(); }

 protected:
  void OnClose(int error) override;
  // The SOCKS 5 exchange with the relay, with the relay's account.
  BOOL Socks5Handshake(LPCSTR host, UINT port);
  friend class CTWProxyWnd;

 private:
  void ReadSettings();
  void RememberTarget(LPCSTR host, UINT port);
  // Undoes what a relay attempt changed: the port remap looked up again, the question interval.
  void EndRelayAttempt(int oldInterval);
  void ClearCancelWord();
  void StartTimingThread();
  void StopTimingThread();
  void ResetSpeedSamples();
  // Connects a test socket by the route not in use; 1 connected.
  BOOL ConnectOtherRoute(CTWSpeedTestSocket& test);
  // A relay attempt that failed: ends it, then stops when the user cancelled (writing
  // cancelledLine) or falls back to the straight route as `type` (writing fallbackLine).
  BOOL RelayFailed(LPCSTR host, UINT port, BOOL showErrors, int oldInterval, int type,
                   LPCSTR cancelledLine, LPCSTR fallbackLine);
  CString LangRscFile() const { return m_sharedFolder + "LangRsc.ini"; }

  CString m_sharedFolder;  // with its final '\'
  DWORD m_use80PortSvr = 0;
  BOOL m_userProxyOn = FALSE;
  char m_targetHost[40] = {};
  UINT m_targetPort = 0;
  UINT m_relayPort = 80;
  CString m_relayAddress;
  BOOL m_onRelay = FALSE;
  char m_relayUser[64] = {};
  char m_relayPassword[64] = {};
  int m_connType = kNotConnected;
  BOOL m_cancelledKept = FALSE;
  relay::CRouteFile m_routes;
  // The speed comparison.
  int m_valve = -1, m_roomAvgCnt = -1, m_gsAvgCnt = -1, m_gsTestTick = -1, m_sendStat = -1;
  relay::CSpeedSamples m_roomSamples, m_directSamples, m_relaySamples;
  int m_roomSampleCount = 0;
  int m_lastSpeedResult = 0;
  DWORD m_lastStatTick = 0;
  BOOL m_statSent = FALSE;
  struct TimingThread;
  std::unique_ptr<TimingThread> m_timing;
  std::unique_ptr<class CTWProxyWnd> m_proxyWnd;
  relay::CProxyLog m_log;
};
