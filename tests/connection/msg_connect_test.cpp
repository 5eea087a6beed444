// The message socket's connect against the test game server: straight, through Debian's SOCKS and
// HTTP proxies and the test server's SOCKS 4a side, with the platform's port remap, and its
// failures with their messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loopback.h"
#include "msg_socket.h"
#include "real_proxies.h"
#include "resource_ids.h"
#include "scripted_boxes.h"
#include "server.h"
#include "socks_side.h"
#include "test_env.h"
#include "test_registry.h"
#include "tunnel_server.h"

using tarvo::test::BoxIds;
using tarvo::test::g_boxes;
using tarvo::test::RealProxy;
using tarvo::test::SetRegistryDword;
using tarvo::test::SetRegistryText;
using tarvo::testserver::Record;
using tarvo::testserver::Server;

namespace {

// The answer to the 30-second question. Real proxies take real time, which the waits on the
// virtual clock run through much faster: a person who keeps waiting answers Yes, unrecorded.
int g_question = IDYES;

int QuestionAnsweringHook(UINT id, UINT style, int seconds) {
  if (id == IDS_NET_KEEP_WAITING && g_question == IDYES) return IDYES;
  tarvo::test::ScriptedResourceHook(id, style, seconds);
  return id == IDS_NET_KEEP_WAITING ? g_question : IDOK;
}

// Keeps the ids of what the dispatcher did not consume.
struct IdRecordingSocket : CTWMsgSocket {
  std::vector<DWORD> got;
  BOOL OnMessage(TW_MSG* m) override {
    if (!CTWMsgSocket::OnMessage(m)) got.push_back(m->id);
    return TRUE;
  }
};

class MsgConnect : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1);
    ASSERT_TRUE(AfxSocketInit());
    tarvo::test::ResetBoxes();
    g_question = IDYES;
    socket_.SetMessageHooks(nullptr, QuestionAnsweringHook);
    SetRegistryDword(kProxyKey, "ProxyEnable", 0);  // no proxy unless a test sets one
  }
  void TearDown() override { socket_.Close(); }
  void UseSocksProxy(int port, DWORD version, const char* user = "", const char* password = "") {
    SetRegistryDword(kProxyKey, "ProxyEnable", 1);
    SetRegistryText(kProxyKey, "SocksServer", "127.0.0.1");
    SetRegistryDword(kProxyKey, "SocksPort", port);
    SetRegistryDword(kProxyKey, "SocksVersion", version);
    SetRegistryText(kProxyKey, "UserName", user);
    SetRegistryText(kProxyKey, "Password", password);
  }
  // A record the server must have got from the client: proves the connection carries the stream.
  bool ServerGets(uint32_t id) {
    TW_MSG ping{id, 0, 0};
    if (!socket_.SendMsg(&ping, kTWSendOnly, 0)) return false;
    auto c = server_.WaitConnection(0);
    return c && c->WaitRecords(1) && c->Records().back().id == id;
  }
  // The server answers every record with its bit-31 form, result 1 and "pong:" before the body.
  void ServerAnswers() {
    server_.SetHandler([](tarvo::testserver::Connection& c, const Record& r) {
      c.SendRecord(r.id | kMsgLongHeader, "pong:" + r.body, 1);
    });
  }
  // A send-and-wait of "ping" whose reply is the server's answer: records pass both ways.
  void ExpectPingAnswered(DWORD id) {
    TW_MSG* ping = TWAllocMsg(id, 4);
    std::memcpy(MsgBody(ping), "ping", 4);
    TW_MSG* reply = nullptr;
    const BOOL answered = socket_.SendMsg(ping, reinterpret_cast<INT_PTR>(&reply), 0);
    TWFreeMsg(ping);
    ASSERT_TRUE(answered);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->id, id | kMsgLongHeader);
    EXPECT_EQ(reply->result, 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(MsgBody(reply)), reply->length), "pong:ping");
    TWFreeMsg(reply);
  }
  Server server_;
  IdRecordingSocket socket_;
};

TEST_F(MsgConnect, StraightToTheServer) {
  ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_TRUE(ServerGets(0x8001));
  EXPECT_TRUE(g_boxes.empty());
}

// The server ended the last session; the next one starts as any other.
TEST_F(MsgConnect, ANewSessionDoesNotKeepTheServersEndOfTheLast) {
  ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), FALSE));
  auto first = server_.WaitConnection(0);
  ASSERT_NE(first, nullptr);
  first->SendRecord(MSG_SERVER_EXIT, "");
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return socket_.IsServerExit() != FALSE; }));
  ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), FALSE));
  EXPECT_FALSE(socket_.IsServerExit());
}

TEST_F(MsgConnect, RefusedConnectShowsItsMessageOnlyWhenAsked) {
  int port;
  {
    Server gone;  // a port nobody listens on once this server is gone
    port = gone.Port();
  }
  EXPECT_FALSE(socket_.Connect("127.0.0.1", port, TRUE));
  EXPECT_EQ(BoxIds(), std::vector<UINT>{IDS_NET_REFUSED});
  g_boxes.clear();
  EXPECT_FALSE(socket_.Connect("127.0.0.1", port, FALSE));
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(MsgConnect, ThroughRealProxiesBySocks5WithAnAccountAndSocks4) {
  RealProxy account(RealProxy::kSocksAccount);
  ASSERT_NE(account.Port(), 0) << account.Error();
  UseSocksProxy(account.Port(), 5, tarvo::test::kSocksUser, tarvo::test::kSocksPassword);
  ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_TRUE(ServerGets(0x8002));
  socket_.Close();

  RealProxy open(RealProxy::kSocksOpen);
  ASSERT_NE(open.Port(), 0) << open.Error();
  UseSocksProxy(open.Port(), 4);
  ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  TW_MSG ping{0x8003, 0, 0};
  ASSERT_TRUE(socket_.SendMsg(&ping, kTWSendOnly, 0));
  auto c = server_.WaitConnection(1);
  ASSERT_TRUE(c && c->WaitRecords(1));
  EXPECT_EQ(c->Records()[0].id, 0x8003u);
}

// SOCKS 4a, which dante does not speak, against the test server's own SOCKS side: a game server
// named, not numbered, goes to the proxy by name after the user id, and the pipe carries records.
TEST_F(MsgConnect, Socks4aTakesTheServerByName) {
  tarvo::testserver::SocksSide proxy;
  ServerAnswers();
  UseSocksProxy(proxy.Port(), 4);
  ASSERT_TRUE(socket_.Connect("localhost", server_.Port(), TRUE));
  ExpectPingAnswered(0x8006);
  if (HasFatalFailure()) return;
  char user[257] = "";
  DWORD size = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &size));
  const std::vector<tarvo::testserver::SocksRequest> requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].address, "0.0.0.1");
  EXPECT_EQ(requests[0].name, "localhost");
  EXPECT_EQ(requests[0].userId, user);
  EXPECT_EQ(requests[0].port, server_.Port());
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(MsgConnect, Socks4aRefusalFailsTheHandshake) {
  tarvo::testserver::SocksSide proxy;
  int deadPort;
  {
    Server gone;  // the proxy finds nobody at the target
    deadPort = gone.Port();
  }
  UseSocksProxy(proxy.Port(), 4);
  EXPECT_FALSE(socket_.Connect("localhost", deadPort, TRUE));
  EXPECT_EQ(BoxIds(), std::vector<UINT>{IDS_NET_PROXY_REFUSED});
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].name, "localhost");
  EXPECT_EQ(proxy.Requests()[0].port, deadPort);
}

TEST_F(MsgConnect, ProxyRefusalsAndAnUnreachableProxy) {
  RealProxy proxy(RealProxy::kSocksAccount);
  ASSERT_NE(proxy.Port(), 0) << proxy.Error();
  UseSocksProxy(proxy.Port(), 5, tarvo::test::kSocksUser, "wrong");
  EXPECT_FALSE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(BoxIds(), std::vector<UINT>{IDS_NET_PROXY_REFUSED});  // the handshake failed
  EXPECT_EQ(socket_.GetProxyFailure().rfind("SOCKS5代理拒绝了用户名和密码", 0), 0u) << socket_.GetProxyFailure();

  g_boxes.clear();
  int deadPort;
  {
    Server gone;
    deadPort = gone.Port();
  }
  UseSocksProxy(deadPort, 5);
  EXPECT_FALSE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(BoxIds(), std::vector<UINT>{IDS_NET_PROXY_UNREACHABLE});  // the proxy itself could not be reached
  EXPECT_EQ(socket_.GetProxyFailure(), "无法连接SOCKS5代理");
  UseSocksProxy(proxy.Port(), 5, tarvo::test::kSocksUser, tarvo::test::kSocksPassword);
  ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(socket_.GetProxyFailure(), "");
}

TEST_F(MsgConnect, Socks5RecordsPassWhateverFormTheProxysBoundAddressTakes) {
  using Bound = tarvo::testserver::SocksSide::Bound;
  tarvo::testserver::SocksSide proxy;
  ServerAnswers();
  UseSocksProxy(proxy.Port(), 5);
  DWORD id = 0x8100;
  for (Bound form : {Bound::kIPv4, Bound::kName, Bound::kIPv6}) {
    SCOPED_TRACE(static_cast<int>(form));
    proxy.SetBound(form);
    ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
    ExpectPingAnswered(id++);
    socket_.Close();
  }
}

TEST_F(MsgConnect, RemappedPortGoesOutAndTheServerIsToldThePortMeant) {
  std::string shared = tarvo::test::MakeTempDir("shared");
  tarvo::test::WriteFile(shared + "/LangRsc.ini",
                         "[P80Port]\n7000=" + std::to_string(server_.Port()) + "\n");
  SetRegistryText("Software\\Tessarwind\\Game\\share", "Path", shared.c_str());
  ASSERT_TRUE(socket_.Connect("127.0.0.1", 7000, TRUE)) << (g_boxes.empty() ? 0 : g_boxes[0].id);
  auto c = server_.WaitConnection(0);
  ASSERT_TRUE(c && c->WaitRecords(1));
  Record header = c->Records()[0];
  EXPECT_EQ(header.id, MSG_PORT_HEADER);
  ASSERT_EQ(header.body.size(), 8u);
  EXPECT_EQ(std::string(header.body.data(), 4), std::string("\x58\x1b\0\0", 4));  // 7000
}

TEST_F(MsgConnect, HttpConnectPipeThroughTinyproxy) {
  RealProxy proxy(RealProxy::kHttpConnect);
  ASSERT_NE(proxy.Port(), 0) << proxy.Error();
  SetRegistryDword(kProxyKey, "ProxyEnable", 1);
  SetRegistryDword(kProxyKey, "SocksVersion", 1);
  SetRegistryDword(kProxyKey, "HttpProxyType", 2);
  SetRegistryText(kProxyKey, "TransServer", "127.0.0.1");
  SetRegistryDword(kProxyKey, "TransServerPort", 8000);
  SetRegistryText(kProxyKey, "HttpProxyServer", "127.0.0.1");
  SetRegistryDword(kProxyKey, "HttpProxyPort", proxy.Port());
  SetRegistryText(kProxyKey, "HttpProxyUser", tarvo::test::kHttpUser);
  SetRegistryText(kProxyKey, "HttpProxyPass", tarvo::test::kHttpPassword);
  // Not allowed: the HTTP mode is ignored and the user proxy switched off; straight it goes.
  ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  socket_.Close();
  socket_.SetTunnelAllowed(TRUE);
  ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  TW_MSG ping{0x8004, 0, 0};
  ASSERT_TRUE(socket_.SendMsg(&ping, kTWSendOnly, 0));
  auto c = server_.WaitConnection(1);
  ASSERT_TRUE(c && c->WaitRecords(1));
  EXPECT_EQ(c->Records()[0].id, 0x8004u);
  // Records come back through the pipe too.
  c->SendRecord(0x8005, "ok");
  for (int i = 0; i < 3000 && socket_.got.empty(); ++i) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    else MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  EXPECT_EQ(socket_.got, std::vector<DWORD>{0x8005});
}

// HTTP mode straight to the platform's tunnel server: the session's GET, after a redirect and a
// "100 Continue", brings the server's records and the POST takes the client's; closing ends the
// game server's connection too.
TEST_F(MsgConnect, TheTunnelServersSessionCarriesRecordsBothWays) {
  tarvo::testserver::TunnelServer tunnel, moved;
  moved.SetContinue(true);
  tunnel.RedirectNext(moved.Port(), "r7");
  ServerAnswers();
  SetRegistryDword(kProxyKey, "ProxyEnable", 1);
  SetRegistryDword(kProxyKey, "SocksVersion", 1);
  SetRegistryDword(kProxyKey, "HttpProxyType", 0);
  SetRegistryText(kProxyKey, "TransServer", "127.0.0.1");
  SetRegistryDword(kProxyKey, "TransServerPort", tunnel.Port());
  socket_.SetTunnelAllowed(TRUE);
  ASSERT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(moved.Sessions(), 1);

  ExpectPingAnswered(0x8010);
  if (HasFatalFailure()) return;

  ASSERT_EQ(tunnel.Requests().size(), 1u);
  EXPECT_EQ(tunnel.Requests()[0].find("GET /default.asp?SERIALNO=&METHOD=CONNECT&USERID=&"), 0u);
  const std::vector<std::string> requests = moved.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].find("\r\nRedirect-Route: r7\r\n"), std::string::npos);
  EXPECT_EQ(requests[1].find("POST /default.asp HTTP/1.0\r\n"), 0u);
  EXPECT_NE(requests[1].find("\r\nSERIALNO: 4701\r\n"), std::string::npos);
  socket_.Close();
  auto c = server_.WaitConnection(0);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->WaitPeerClosed());
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(MsgConnect, AHangingConnectAsksAfterThirtySecondsAndNoAbandonsIt) {
  tarvo::test::FullListener full;
  g_question = IDNO;
  DWORD start = GetTickCount();
  EXPECT_FALSE(socket_.Connect("127.0.0.1", full.port, TRUE));
  EXPECT_GE(GetTickCount() - start, 30000u);
  EXPECT_EQ(BoxIds(), std::vector<UINT>{IDS_NET_KEEP_WAITING});  // the question, and no disconnect message
  // The socket is free for the next attempt while the abandoned worker still hangs.
  g_boxes.clear();
  EXPECT_TRUE(socket_.Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_TRUE(g_boxes.empty());
}

// A Connect asked for while one runs (from inside its wait) fails at once, touching nothing: the
// running attempt goes on and connects once the listener has room.
TEST_F(MsgConnect, ASecondConnectWhileOneRunsFailsAtOnceAndLeavesItAlone) {
  tarvo::test::FullListener full;
  BOOL second = TRUE;
  DWORD secondTicks = ~DWORD{0};
  tarvo::test::RunInPump([&] {
    const DWORD before = GetTickCount();
    second = socket_.Connect("127.0.0.1", server_.Port(), TRUE);
    secondTicks = GetTickCount() - before;
    // Room in the listener's queue: the running attempt's next try gets in.
    for (SOCKET s : full.queued) closesocket(s);
    full.queued.clear();
    u_long nonBlocking = 1;
    ioctlsocket(full.listener, FIONBIO, &nonBlocking);
    for (SOCKET s; (s = accept(full.listener, nullptr, nullptr)) != INVALID_SOCKET;) closesocket(s);
  });
  // The running attempt gets in when its connection request is tried again, in real time: the
  // question is answered Yes for up to a minute of it (the host retries at 1, 3, 7, 15 and 31
  // seconds; a loaded machine may be late), then No.
  static uint64_t giveUpAt;
  giveUpAt = tarvo::test::RealMilliseconds() + 60000;
  socket_.SetMessageHooks(nullptr, [](UINT id, UINT style, int value) {
    if (id == IDS_NET_KEEP_WAITING) return tarvo::test::RealMilliseconds() < giveUpAt ? IDYES : IDNO;
    return QuestionAnsweringHook(id, style, value);
  });
  EXPECT_TRUE(socket_.Connect("127.0.0.1", full.port, TRUE));
  EXPECT_FALSE(second);
  EXPECT_EQ(secondTicks, 0u);
  EXPECT_EQ(server_.ConnectionCount(), 0u);
  EXPECT_TRUE(g_boxes.empty());
  sockaddr_in peer{};
  int length = sizeof peer;
  ASSERT_EQ(getpeername(socket_.m_hSocket, reinterpret_cast<sockaddr*>(&peer), &length), 0);
  EXPECT_EQ(ntohs(peer.sin_port), full.port);
}

}  // namespace
