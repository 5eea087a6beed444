// The HTTP tunnel's settings and sessions, against a scripted tunnel server and Debian's tinyproxy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http_tunnel.h"
#include "loopback.h"
#include "proxy_settings.h"
#include "real_proxies.h"
#include "resource_ids.h"
#include "test_env.h"
#include "test_registry.h"
#include "tw_socket.h"
#include "winsock2.h"

namespace {

using tarvo::test::SetRegistryDword;
using tarvo::test::SetRegistryText;

using tarvo::test::Loopback;

// A loopback HTTP peer: each connection's request header is recorded and answered with the next
// scripted reply ("{self}" stands for its own port, "{close}" at the end closes the connection after
// it); other connections stay open until the peer goes.
class ScriptedHttpPeer {
 public:
  // On a port of the test's choice, else one of the system's; listening is false when the port
  // cannot be had.
  explicit ScriptedHttpPeer(std::deque<std::string> replies, int fixedPort = 0)
      : port(fixedPort), m_replies(std::move(replies)) {
    // The port is passed by reference: with 0 the system's choice is written back into it, and the
    // tests then read it from here.
    m_listener = tarvo::test::ListenOnLoopback(port);
    listening = m_listener != INVALID_SOCKET;
    // Started in the constructor's body, when every member, the lock and the reply queue included,
    // has been built; Serve uses them from its first connection on.
    if (listening) m_thread = std::thread([this] { Serve(); });
  }
  ~ScriptedHttpPeer() {
    // The shutdown makes the accept that Serve waits in fail, which ends the thread. Only after
    // the join may m_open be walked, as Serve changes it without the lock, and the listener is
    // closed last so that its handle is not reused under a running accept.
    shutdown(m_listener, SD_BOTH);
    if (m_thread.joinable()) m_thread.join();
    for (SOCKET c : m_open) closesocket(c);
    closesocket(m_listener);
  }
  std::vector<std::string> Requests() {
    // Returns a copy, as the serving thread may add to the list as soon as the lock is released.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
  }
  int port = 0;
  bool listening = false;

 private:
  void Serve() {
    for (;;) {
      SOCKET c = accept(m_listener, nullptr, nullptr);
      if (c == INVALID_SOCKET) return;
      // Kept open so that a client sees silence rather than a disconnect; the destructor closes
      // what is left here.
      m_open.push_back(c);
      // Read byte by byte up to the blank line, so a body that follows stays unread. One request
      // is taken per connection, and connections are served one after another: a client that sends
      // half a header holds up the next one until it closes.
      std::string request;
      char ch;
      while (request.find("\r\n\r\n") == std::string::npos && recv(c, &ch, 1, 0) == 1) request += ch;
      // Taken only after the blocking read, so Requests never waits for a slow client.
      std::lock_guard<std::mutex> lock(m_lock);
      // Recorded before the reply goes out, so a client that has its reply can count on finding
      // its request in the list.
      m_requests.push_back(request);
      // With the script used up the request is still recorded, and the connection stays open
      // without an answer. An empty reply text has the same effect but uses up one place in the
      // script.
      if (m_replies.empty()) continue;
      std::string reply = m_replies.front();
      m_replies.pop_front();
      if (size_t at = reply.find("{self}"); at != std::string::npos)
        reply.replace(at, 6, std::to_string(port));
      const bool close = reply.ends_with("{close}");
      // Cuts the 7 characters of the marker, which must not reach the client.
      if (close) reply.resize(reply.size() - 7);
      send(c, reply.data(), static_cast<int>(reply.size()), 0);
      if (close) {
        // This connection is the last one pushed, as only this thread pushes; it is dropped from
        // the list so that the destructor does not close the handle a second time.
        m_open.pop_back();
        closesocket(c);
      }
    }
  }
  SOCKET m_listener;
  std::thread m_thread;
  std::mutex m_lock;
  std::deque<std::string> m_replies;
  std::vector<std::string> m_requests;
  std::vector<SOCKET> m_open;
};

class HttpTunnel : public testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    // The common ground of the HTTP modes: the proxy is switched on and the version is not a SOCKS
    // one. A test changes only what it is about.
    SetRegistryDword(kProxyKey, "ProxyEnable", 1);
    SetRegistryDword(kProxyKey, "SocksVersion", 1);
  }
  void TearDown() override { WSACleanup(); }
  // HTTP mode "type" with the tunnel server on a loopback port.
  void Configure(DWORD type, int serverPort) {
    // As used below, 0 goes straight to the tunnel server, 1 takes the browser's proxy and 2 the
    // proxy that UseProxy sets; 3 is no HTTP mode.
    SetRegistryDword(kProxyKey, "HttpProxyType", type);
    SetRegistryText(kProxyKey, "TransServer", "127.0.0.1");
    SetRegistryDword(kProxyKey, "TransServerPort", serverPort);
  }
  void UseProxy(int port, const char* user, const char* password) {
    SetRegistryText(kProxyKey, "HttpProxyServer", "127.0.0.1");
    SetRegistryDword(kProxyKey, "HttpProxyPort", port);
    SetRegistryText(kProxyKey, "HttpProxyUser", user);
    SetRegistryText(kProxyKey, "HttpProxyPass", password);
  }
  int Configured() {
    // Starts at -1, so an answer that was never written differs from both 0 and 1. The tests call
    // this after the last change of settings and before each OpenSession.
    int configured = -1;
    tunnel.IsConfigured(configured);
    return configured;
  }
  CTWHttpTunnel tunnel;
  sockaddr_in gameServer = Loopback(7000);
};

TEST_F(HttpTunnel, SettingsThatMakeAnHttpMode) {
  Configure(0, 8000);
  EXPECT_EQ(Configured(), 1);
  SetRegistryDword(kProxyKey, "HttpProxyType", 3);
  EXPECT_EQ(Configured(), 0);
  Configure(0, 0);
  EXPECT_EQ(Configured(), 0);  // no tunnel server port
  Configure(0, 8000);
  SetRegistryDword(kProxyKey, "SocksVersion", 5);
  EXPECT_EQ(Configured(), 0);  // a SOCKS proxy, not an HTTP mode
  SetRegistryDword(kProxyKey, "SocksVersion", 1);
  // The browser's proxy must be "address:port" with a numeric address.
  const char* browser = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  Configure(1, 8000);
  SetRegistryDword(browser, "ProxyEnable", 1);
  SetRegistryText(browser, "ProxyServer", "proxy.example:3128");
  EXPECT_EQ(Configured(), 0);
  SetRegistryText(browser, "ProxyServer", "127.0.0.1:3128");
  EXPECT_EQ(Configured(), 1);
}

TEST_F(HttpTunnel, SessionFollowsContinueAndRedirectThenPosts) {
  // Built before the first peer, whose redirect needs this one's port. Its first reply carries two
  // headers in one send, so the client must pass over the 100 and go on to the 200 behind it; the
  // empty second reply leaves the POST unanswered.
  ScriptedHttpPeer second({"HTTP/1.0 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nSERIALNO: 4711\r\n\r\n", ""});
  ScriptedHttpPeer first({"HTTP/1.0 302 Found\r\nLocation: 127.0.0.1:" + std::to_string(second.port) +
                          "\r\nRedirect-Route: r9\r\n\r\n"});
  Configure(0, first.port);
  ASSERT_EQ(Configured(), 1);
  SOCKET s = tunnel.OpenSession(gameServer);
  ASSERT_NE(s, INVALID_SOCKET) << tunnel.GetLastError();
  EXPECT_STREQ(tunnel.GetSerialNo(), "4711");
  EXPECT_FALSE(tunnel.IsConnectMode());
  ASSERT_EQ(first.Requests().size(), 1u);
  // SERVERIP and SERVERPORT: the game server's network-order bytes read as little-endian numbers.
  EXPECT_EQ(first.Requests()[0].find("GET /default.asp?SERIALNO=&METHOD=CONNECT&USERID=&SERVERIP=16777343"
                                     "&SERVERPORT=22555 HTTP/1.0\r\n"),
            0u);
  // The result counts the caller's 3 bytes, not the POST header sent with them.
  ASSERT_EQ(tunnel.SendData("abc", 3, 0), 3);
  // The peer records the POST on its own thread some time after SendData returns, so this polls
  // for at most 500 times 2 ms, about a second.
  for (int i = 0; i < 500 && second.Requests().size() < 2; ++i) usleep(2000);  // real time
  std::vector<std::string> requests = second.Requests();
  // The peer reads one request per connection, so a second entry also shows that the POST came
  // over a connection of its own.
  ASSERT_EQ(requests.size(), 2u);
  // The route header from the redirect is handed on to the new server as the last line of the
  // request.
  EXPECT_NE(requests[0].find("\r\nRedirect-Route: r9\r\n\r\n"), std::string::npos);
  EXPECT_EQ(requests[1].find("POST /default.asp HTTP/1.0\r\n"), 0u);
  EXPECT_NE(requests[1].find("SERIALNO: 4711\r\n"), std::string::npos);
}

TEST_F(HttpTunnel, FourRedirectsInARowEndTheAttempt) {
  std::string redirect = "HTTP/1.0 302 Found\r\nLocation: 127.0.0.1:{self}\r\n\r\n";
  // The fifth reply would open a session. That only four requests arrive shows that three
  // redirects are followed and the fourth ends the attempt before this reply is asked for.
  ScriptedHttpPeer peer({redirect, redirect, redirect, redirect, "HTTP/1.0 200 OK\r\nSERIALNO: 1\r\n\r\n"});
  Configure(0, peer.port);
  ASSERT_EQ(Configured(), 1);
  EXPECT_EQ(tunnel.OpenSession(gameServer), INVALID_SOCKET);
  EXPECT_EQ(peer.Requests().size(), 4u);
}

TEST_F(HttpTunnel, RefusedConnectFallsBackToTheSessionThroughTheSameProxy) {
  // The replies answer the CONNECT, then the GET sent through the same proxy, and the empty one a
  // possible further request.
  ScriptedHttpPeer proxy({"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n",
                          "HTTP/1.0 200 OK\r\nSERIALNO: 9\r\n\r\n", ""});
  Configure(2, 8000);
  UseProxy(proxy.port, "", "");
  ASSERT_EQ(Configured(), 1);
  ASSERT_NE(tunnel.OpenSession(gameServer), INVALID_SOCKET);
  std::vector<std::string> requests = proxy.Requests();
  // At least two, as a further request may or may not have been recorded by now.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].find("CONNECT 127.0.0.1:7000 HTTP/1.1\r\n"), 0u);
  EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos);  // no credentials
  EXPECT_EQ(requests[1].find("GET /default.asp?"), 0u);
  // The connection goes to the proxy, but Host names the tunnel server; nothing has to listen on
  // port 8000.
  EXPECT_NE(requests[1].find("\r\nHost: 127.0.0.1:8000\r\n"), std::string::npos);
}

// An HTTP proxy given without a port is asked at port 80.
TEST_F(HttpTunnel, AProxyWithoutAPortIsAskedAtPortEighty) {
  ScriptedHttpPeer proxy({"HTTP/1.0 200 Connection established\r\n\r\n"}, 80);
  if (!proxy.listening) GTEST_SKIP() << "port 80 on loopback is taken or not ours to have";
  Configure(2, 8000);
  UseProxy(0, "", "");
  // A proxy port of 0 still counts as configured, unlike a tunnel server port of 0, which switches
  // the mode off.
  ASSERT_EQ(Configured(), 1);
  ASSERT_NE(tunnel.OpenSession(gameServer), INVALID_SOCKET) << tunnel.GetLastError();
  EXPECT_TRUE(tunnel.IsConnectMode());
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].find("CONNECT 127.0.0.1:7000 HTTP/1.1\r\n"), 0u);
}

TEST_F(HttpTunnel, ConnectPipeThroughTinyproxy) {
  tarvo::test::RealProxy proxy(tarvo::test::RealProxy::kHttpConnect);
  ASSERT_NE(proxy.Port(), 0) << proxy.Error();
  // Serves as a plain peer behind the proxy: it answers once it has read a blank line, which is
  // why the "ping" below ends in one, 4 + 4 = 8 bytes.
  ScriptedHttpPeer target({"pong"});
  Configure(2, 8000);
  UseProxy(proxy.Port(), tarvo::test::kHttpUser, tarvo::test::kHttpPassword);
  ASSERT_EQ(Configured(), 1);
  SOCKET s = tunnel.OpenSession(Loopback(target.port));
  ASSERT_NE(s, INVALID_SOCKET);
  EXPECT_TRUE(tunnel.IsConnectMode());
  ASSERT_EQ(tunnel.SendData("ping\r\n\r\n", 8, 0), 8);
  char reply[8] = {};
  int got = 0;
  // A recv may bring fewer bytes than asked for, so it is repeated until 4 are there; the buffer
  // of 8 zeros leaves the text terminated.
  for (int n; got < 4 && (n = recv(s, reply + got, 4 - got, 0)) > 0;) got += n;
  EXPECT_STREQ(reply, "pong");

  // Without the account the proxy refuses CONNECT, and the session it falls back to fails too.
  UseProxy(proxy.Port(), "", "");
  ASSERT_EQ(Configured(), 1);
  EXPECT_EQ(tunnel.OpenSession(Loopback(target.port)), INVALID_SOCKET);
}

// Each way an HTTP-mode connect fails has its own cause, which the connection log gets after the
// failed attempt: through the game-server connection, as the program connects.
TEST_F(HttpTunnel, EachFailureNamesItsCauseInTheConnectionLog) {
  const std::string shared = tarvo::test::MakeTempDir("share");
  setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1);
  ASSERT_TRUE(AfxSocketInit());
  // The path is stored under both spellings of the key, so it does not matter which of them is
  // read.
  SetRegistryText("Software\\Tessarwind\\Game\\Share", "Path", shared.c_str());
  SetRegistryText("Software\\Tessarwind\\Game\\share", "Path", shared.c_str());
  // Switches the connection log on; the log is read back from the same directory.
  tarvo::test::WriteFile(shared + "/VaruDirid.dat", "[Debug]\nlog=1\n");
  int deadPort;
  {
    ScriptedHttpPeer gone({});  // a port nobody listens on once this peer is gone
    deadPort = gone.port;
  }
  const std::string redirect = "HTTP/1.0 302 Found\r\nLocation: 127.0.0.1:{self}\r\n\r\n";
  const std::string noSerial = "HTTP/1.0 200 OK\r\n\r\n";
  struct Case {
    const char* what;
    DWORD type;  // 0: straight to the tunnel server; 2: through the HTTP proxy
    // Empty means that nobody listens: the address this type connects to first then gets deadPort.
    std::deque<std::string> replies;
    std::string cause;
  } cases[] = {
      {"no tunnel server", 0, {}, "无法连接隧道服务器(错误" + std::to_string(WSAECONNREFUSED) + ")"},
      {"no HTTP proxy", 2, {}, "无法连接HTTP代理(错误" + std::to_string(WSAECONNREFUSED) + ")"},
      {"a 200 without SERIALNO", 0, {noSerial}, "隧道服务器没有给出会话号"},
      {"an error status", 0, {"HTTP/1.0 503 Busy\r\n\r\n"}, "隧道服务器回复状态503"},
      {"a redirect nowhere", 0, {"HTTP/1.0 302 Found\r\nLocation: elsewhere\r\n\r\n"}, "隧道服务器的转向地址无效"},
      {"a redirect loop", 0, {redirect, redirect, redirect, redirect}, "隧道服务器转向次数过多"},
      {"a header cut short", 0, {"HTTP/1.0 200 OK\r\nSERIAL{close}"}, "HTTP回复未完就断开"},
      {"an endless header", 0, {"HTTP/1.0 200 OK\r\nX: " + std::string(2000, 'x')}, "HTTP回复头过长"},
      {"407 on CONNECT", 2, {"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n",
                             "HTTP/1.0 407 Proxy Authentication Required\r\n\r\n"},
       "HTTP代理拒绝了CONNECT(状态407)，隧道服务器回复状态407"},
      {"a refused CONNECT", 2, {"HTTP/1.0 403 Forbidden\r\n\r\n", noSerial},
       "HTTP代理拒绝了CONNECT(状态403)，隧道服务器没有给出会话号"},
  };
  // Most cases leave the connection open, so a cause there comes from the reply itself. The
  // endless header, for one, has over 2000 bytes without a blank line and must fail on its length,
  // not on a disconnect.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new peer for each case, so that no reply left over from one script answers the next.
    ScriptedHttpPeer peer(c.replies);
    const bool unreachable = c.replies.empty();
    // For type 2 the proxy's port decides, and the peer sees both the CONNECT and the GET that
    // follows its refusal; that is why those cases script two replies and their cause has two
    // parts.
    Configure(c.type, c.type == 0 && unreachable ? deadPort : peer.port);
    UseProxy(unreachable ? deadPort : peer.port, "", "");
    CTWSocket socket;
    // Answers Yes to the question whether to keep waiting and OK to any other box, so no case
    // stops for a user.
    socket.SetMessageHooks(nullptr, [](UINT id, UINT, int) { return id == IDS_NET_KEEP_WAITING ? IDYES : IDOK; });
    EXPECT_FALSE(socket.Connect("127.0.0.1", 7000, FALSE));
    EXPECT_EQ(socket.GetProxyFailure(), c.cause);
    const std::string log = tarvo::test::ReadFile(shared + "/VaruDirid.log");
    // The loop never clears the log, so the match takes in the tag before the cause and the line
    // end after it; a cause that is the tail of a longer one cannot match by mistake.
    EXPECT_NE(log.find("[连接]" + c.cause + "\n"), std::string::npos) << log;
    socket.Close();
  }
}

}  // namespace
