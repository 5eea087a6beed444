// The game-server connection's route choice against the test server, with Debian's microsocks (an
// account of the test's own) as the platform's relay: straight, the user's own proxy, marked for
// the relay, the fallbacks, port-80 mode and its header, and the speed comparison.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "enter_side.h"
#include "loopback.h"
#include "real_proxies.h"
#include "resource_ids.h"
#include "server.h"
#include "socks_side.h"
#include "test_env.h"
#include "test_registry.h"
#include "tw_socket.h"

using tarvo::test::RealProxy;
using tarvo::test::SetRegistryDword;
using tarvo::test::SetRegistryText;
using tarvo::testserver::Server;

namespace {

constexpr char kShareKey[] = "Software\\Tessarwind\\Game\\Share";

// Real proxies take real time, which the waits on the virtual clock run through much faster: the
// 30-second question (asked even where the relay shows nothing) is answered Yes.
int QuietHook(UINT id, UINT, int) { return id == IDS_NET_KEEP_WAITING ? IDYES : IDOK; }

class Routes : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1);
    ASSERT_TRUE(AfxSocketInit());
    shared_ = tarvo::test::MakeTempDir("share");
    SetRegistryText(kShareKey, "Path", shared_.c_str());
    SetRegistryText("Software\\Tessarwind\\Game\\share", "Path", shared_.c_str());
    SetRegistryDword(kShareKey, "Use80PortSvr", 0);
    SetRegistryDword(kProxyKey, "ProxyEnable", 0);
    tarvo::test::WriteFile(shared_ + "/VaruDirid.dat", "[Debug]\nlog=1\n");
  }
  // The relay list of the language file: the relay at relayPort serves the test server's port.
  void ConfigureRelay(int relayPort, const std::string& extra = "") {
    tarvo::test::WriteFile(shared_ + "/LangRsc.ini",
                           "[VaruDirid]\nPort=" + std::to_string(relayPort) + "\n1=127.0.0.1;" +
                               std::to_string(server_.Port()) + "\nWellUser=" + tarvo::test::kSocksUser +
                               "\nWellPwd=" + tarvo::test::kSocksPassword + "\n" + extra);
  }
  std::unique_ptr<CTWSocket> MakeSocket() {
    auto s = std::make_unique<CTWSocket>();
    s->SetMessageHooks(nullptr, QuietHook);
    s->SetAskWhenQuiet(TRUE);
    return s;
  }
  // The server's index-th connection got a record as its first: the stream reaches it, and
  // nothing (no port header) went ahead of it.
  bool Reaches(CTWSocket& s, size_t index, uint32_t id = 0x8001) {
    TW_MSG ping{id, 0, 0};
    if (!s.SendMsg(&ping, kTWSendOnly, 0)) return false;
    auto c = server_.WaitConnection(index);
    return c && c->WaitRecords(1) && c->Records().front().id == id;
  }
  std::string Log() { return tarvo::test::ReadFile(shared_ + "/VaruDirid.log"); }

  Server server_;
  std::string shared_;
};

TEST_F(Routes, StraightWhenNoRelayServesThePortOrTheRelayIsOff) {
  ConfigureRelay(1);
  auto s = MakeSocket();
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kStraightFirst);  // configured, not marked
  EXPECT_TRUE(s->IsOnRelay());
  EXPECT_TRUE(Reaches(*s, 0));
  s->Close();
  s->SetRelayEnabled(FALSE);
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kRelayOff);
  EXPECT_FALSE(s->IsOnRelay());
  s->Close();
  s->SetRelayEnabled(TRUE);
  tarvo::test::WriteFile(shared_ + "/LangRsc.ini", "[VaruDirid]\n1=127.0.0.1;1\n");
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kNoRelayForPort);
  EXPECT_NE(Log().find("[连接]当前游戏没有配置支持互联代理，127.0.0.1:" + std::to_string(server_.Port())),
            std::string::npos);
}

TEST_F(Routes, AMarkedServerGoesThroughTheRelay) {
  RealProxy relay(RealProxy::kSocksAccount);
  ASSERT_NE(relay.Port(), 0) << relay.Error();
  ConfigureRelay(relay.Port());
  auto s = MakeSocket();
  s->MarkServerRelay("127.0.0.1", server_.Port());
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kMarkedRelay);
  EXPECT_TRUE(Reaches(*s, 0, 0x8002));
  EXPECT_NE(Log().find("[连接]当前使用互联代理连接 GSIP:127.0.0.1:"), std::string::npos);
}

TEST_F(Routes, TheRelaysReplyIsReadWholeWhateverFormItsBoundAddressTakes) {
  using Bound = tarvo::testserver::SocksSide::Bound;
  tarvo::testserver::SocksSide relay;
  ConfigureRelay(relay.Port());
  server_.SetHandler([](tarvo::testserver::Connection& c, const tarvo::testserver::Record& r) {
    if (r.id == 0x111) c.SendRecord(0x80000111, "through", 1);
  });
  size_t index = 0;
  for (Bound form : {Bound::kIPv4, Bound::kName, Bound::kIPv6}) {
    SCOPED_TRACE(static_cast<int>(form));
    relay.SetBound(form);
    auto s = MakeSocket();
    s->MarkServerRelay("127.0.0.1", server_.Port());
    ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
    EXPECT_EQ(s->GetConnectionType(), CTWSocket::kMarkedRelay);
    ASSERT_TRUE(server_.WaitConnection(index++));
    // The first record from the server is read as what it is, not behind the reply's rest.
    TW_MSG ask{0x111, 0, 0};
    TW_MSG* answer = nullptr;
    ASSERT_TRUE(s->SendMsg(&ask, reinterpret_cast<INT_PTR>(&answer), 0x80000111));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(MsgBody(answer)), answer->length), "through");
    TWFreeMsg(answer);
  }
}

TEST_F(Routes, ARelayThatRefusesIsLoggedWithItsReasonBeforeTheFallback) {
  tarvo::testserver::SocksSide relay;
  // The relay is asked for a port where nothing listens: it refuses with code 5.
  int closed = 0;
  closesocket(tarvo::test::ListenOnLoopback(closed));
  tarvo::test::WriteFile(shared_ + "/LangRsc.ini", "[VaruDirid]\nPort=" + std::to_string(relay.Port()) +
                                                       "\n1=127.0.0.1;" + std::to_string(closed) + "\n");
  auto s = MakeSocket();
  s->MarkServerRelay("127.0.0.1", closed);
  EXPECT_FALSE(s->Connect("127.0.0.1", closed, FALSE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kRelayRefused);
  const std::string log = Log();
  const size_t cause = log.find("[连接]SOCKS5代理拒绝了连接请求，回复码0x05");
  ASSERT_NE(cause, std::string::npos) << log;
  EXPECT_LT(cause, log.find("[连接]Socket5代理协议发送失败切回直连方式")) << log;
}

TEST_F(Routes, AnUnreachableRelayFallsBackToStraight) {
  int deadPort;
  {
    Server gone;
    deadPort = gone.Port();
  }
  ConfigureRelay(deadPort);
  auto s = MakeSocket();
  s->MarkServerRelay("127.0.0.1", server_.Port());
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kRelayUnreachable);
  EXPECT_FALSE(s->IsOnRelay());
  EXPECT_TRUE(Reaches(*s, 0));
}

TEST_F(Routes, PortEightyModeAsksTheRelayForTheRemappedPortAndSendsTheHeader) {
  RealProxy relay(RealProxy::kSocksAccount);
  ASSERT_NE(relay.Port(), 0) << relay.Error();
  ConfigureRelay(relay.Port(), "80PortIP=127.0.0.1\n[P80Port]\n7000=" + std::to_string(server_.Port()) + "\n");
  SetRegistryDword(kShareKey, "Use80PortSvr", 1);
  auto s = MakeSocket();
  ASSERT_TRUE(s->Connect("127.0.0.1", 7000, TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kP80Relay) << Log();
  auto c = server_.WaitConnection(0);
  ASSERT_TRUE(c && c->WaitRecords(1));
  EXPECT_EQ(c->Records()[0].id, MSG_PORT_HEADER);
  EXPECT_EQ(c->Records()[0].body, std::string("\x58\x1b\0\0\0\0\0\0", 8));  // 7000, then 0
}

// Routes that the user's proxy or port-80 mode decide before the relay list is looked at: the
// server is marked for the relay each time, and only port-80 mode with a relay address takes it.
TEST_F(Routes, TheUsersProxyAndPortEightyModeDecideFirst) {
  RealProxy relay(RealProxy::kSocksAccount);
  ASSERT_NE(relay.Port(), 0) << relay.Error();
  tarvo::testserver::SocksSide userProxy;
  const std::string serverPort = std::to_string(server_.Port());
  struct Case {
    const char* what;
    DWORD proxyEnable, use80;
    std::string langExtra;
    UINT port;  // asked for; 80 is remapped to the server by [P80Port]
    int type;
    bool onRelay;
    size_t userProxyRequests;
    std::string logLine;
  } cases[] = {
      {"the user's own proxy", 1, 1, "80PortIP=127.0.0.1\n", server_.Port(), CTWSocket::kUserProxy, false, 1,
       "[连接]当前使用了其它代理服务器，互联代理不启用。"},
      {"port-80 mode without a relay address", 0, 1, "", server_.Port(), CTWSocket::kP80NoRelay, false, 0,
       "[连接]当前使用了破突防火墙功能，但配置中没有找到对应的互联代理IP地址"},
      {"port-80 mode to port 80", 0, 1, "80PortIP=127.0.0.1\n[P80Port]\n80=" + serverPort + "\n", 80,
       CTWSocket::kP80Port80, true, 0, "[连接]当前使用互联代理连接 GSIP:127.0.0.1:80 WPIP:127.0.0.1:"},
  };
  size_t connections = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigureRelay(relay.Port(), c.langExtra);
    SetRegistryDword(kShareKey, "Use80PortSvr", c.use80);
    SetRegistryDword(kProxyKey, "ProxyEnable", c.proxyEnable);
    SetRegistryText(kProxyKey, "SocksServer", "127.0.0.1");
    SetRegistryDword(kProxyKey, "SocksPort", userProxy.Port());
    SetRegistryDword(kProxyKey, "SocksVersion", 4);
    const size_t requestsBefore = userProxy.Requests().size();
    auto s = MakeSocket();
    s->MarkServerRelay("127.0.0.1", c.port);
    ASSERT_TRUE(s->Connect("127.0.0.1", c.port, TRUE)) << Log();
    EXPECT_EQ(s->GetConnectionType(), c.type);
    EXPECT_EQ(s->IsOnRelay(), c.onRelay);
    EXPECT_TRUE(Reaches(*s, connections++));
    EXPECT_EQ(userProxy.Requests().size() - requestsBefore, c.userProxyRequests);
    EXPECT_NE(Log().find(c.logLine), std::string::npos) << Log();
    s->Close();
  }
  // The user's proxy was asked for the game server itself.
  ASSERT_EQ(userProxy.Requests().size(), 1u);
  EXPECT_EQ(userProxy.Requests()[0].port, server_.Port());
}

// A straight attempt (type 7) that fails goes through the relay (8) and stays there. A remap left
// on the socket sends the straight attempt to a port where nothing listens, as a firewall would
// stop it; the relay looks the server's port up afresh.
TEST_F(Routes, ARefusedStraightAttemptIsEstablishedThroughTheRelay) {
  int deadPort;
  {
    Server gone;
    deadPort = gone.Port();
  }
  RealProxy relay(RealProxy::kSocksAccount);
  ASSERT_NE(relay.Port(), 0) << relay.Error();
  ConfigureRelay(relay.Port());
  auto s = MakeSocket();
  s->SetP80Ports(deadPort, 0);
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE)) << Log();
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kRelayAfterStraight);
  EXPECT_TRUE(s->IsOnRelay());
  EXPECT_TRUE(Reaches(*s, 0, 0x8003));  // no port header: the server's port is not remapped
  const std::string target = "127.0.0.1:" + std::to_string(server_.Port());
  const std::string log = Log();
  const size_t failed = log.find("[连接]直连方式连接失败 GSIP:" + target);
  const size_t retried = log.find("[连接]直连游戏服务器失败，使用互联代理再次尝试连接，" + target);
  const size_t relayed = log.find("[连接]当前使用互联代理连接 GSIP:" + target + " WPIP:127.0.0.1:" +
                                  std::to_string(relay.Port()));
  ASSERT_NE(failed, std::string::npos) << log;
  ASSERT_NE(retried, std::string::npos) << log;
  ASSERT_NE(relayed, std::string::npos) << log;
  EXPECT_LT(failed, retried);
  EXPECT_LT(retried, relayed);
  EXPECT_EQ(log.find("切回直连方式"), std::string::npos);  // no fallback after the relay
  EXPECT_EQ(server_.ConnectionCount(), 1u);
}

int GiveUpHook(UINT id, UINT, int) { return id == IDS_NET_KEEP_WAITING ? IDNO : IDOK; }

// A straight attempt the user gave up (type 7) ends the connect: the relay is not tried.
TEST_F(Routes, AStraightAttemptTheUserGaveUpDoesNotTryTheRelay) {
  tarvo::test::FullListener hanging;
  tarvo::test::WriteFile(shared_ + "/LangRsc.ini", "[VaruDirid]\nPort=1\n1=127.0.0.1;" +
                                                       std::to_string(hanging.port) + "\n");
  auto s = MakeSocket();
  s->SetMessageHooks(nullptr, GiveUpHook);
  EXPECT_FALSE(s->Connect("127.0.0.1", hanging.port, TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kStraightFirst);
  const std::string target = "127.0.0.1:" + std::to_string(hanging.port);
  EXPECT_NE(Log().find("[连接]手动取消了与游戏服务器直连操作，" + target), std::string::npos);
  EXPECT_EQ(Log().find("[连接]准备与互联代理进行连接"), std::string::npos);
}

// A refused straight attempt (type 7) tries the relay (8); when the relay cannot reach the server
// either (its SOCKS 5 reply refuses), the route falls back to straight once more (11).
TEST_F(Routes, ARefusedStraightAttemptTriesTheRelayThenFallsBackOnceMore) {
  int deadPort;
  {
    Server gone;
    deadPort = gone.Port();
  }
  RealProxy relay(RealProxy::kSocksAccount);
  ASSERT_NE(relay.Port(), 0) << relay.Error();
  tarvo::test::WriteFile(shared_ + "/LangRsc.ini", "[VaruDirid]\nPort=" + std::to_string(relay.Port()) +
                                                       "\n1=127.0.0.1;" + std::to_string(deadPort) +
                                                       "\nWellUser=" + tarvo::test::kSocksUser +
                                                       "\nWellPwd=" + tarvo::test::kSocksPassword + "\n");
  auto s = MakeSocket();
  EXPECT_FALSE(s->Connect("127.0.0.1", deadPort, TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kRelayRefused);
  const std::string target = "127.0.0.1:" + std::to_string(deadPort);
  const std::string log = Log();
  const size_t fellBack = log.find("[连接]直连游戏服务器失败，使用互联代理再次尝试连接，" + target);
  const size_t refused = log.find("[连接]Socket5代理协议发送失败切回直连方式 " + target);
  ASSERT_NE(fellBack, std::string::npos);
  ASSERT_NE(refused, std::string::npos);
  EXPECT_LT(fellBack, refused);
  EXPECT_NE(log.find("[连接]直连方式连接失败 GSIP:" + target, refused), std::string::npos);
}

// The speed comparison: microsocks as the relay, the test server echoing the test's 272.
class SpeedTest : public Routes {
 protected:
  void SetUp() override {
    Routes::SetUp();
    ASSERT_NE(relay_.Port(), 0) << relay_.Error();
    ConfigureRelay(relay_.Port());
    side_.Serve(server_);
  }
  RealProxy relay_{RealProxy::kSocksAccount};
  tarvo::testserver::EnterSide side_;
};

TEST(SpeedSamples, TheAverageWaitsForAFullRingAndLeavesOutTheExtremes) {
  struct Case {
    int size;
    std::vector<int> added;
    int average;
  } cases[] = {
      {1, {}, -1},         {1, {5}, 5},          {1, {5, 7}, 7},  // the oldest goes
      {2, {3}, -1},        {2, {3, 6}, 4},       {3, {1, 2, 9}, 2},
      {3, {1, 2, 9, 4}, 4},  // [4, 2, 9] without 2 and 9
      {4, {10, 1, 30, 20}, 15}, {0, {5}, -1},
  };
  for (const Case& c : cases) {
    relay::CSpeedSamples ring;
    ring.SetSize(c.size);
    for (int v : c.added) ring.Add(v);
    EXPECT_EQ(ring.Average(), c.average) << c.size << " " << c.added.size();
  }
}

TEST_F(SpeedTest, TimesTheOtherRouteAndTheRoomsSamplesChooseTheNextOne) {
  auto s = MakeSocket();
  // Relay configured, server not marked: straight, the relay being the other route.
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
  ASSERT_EQ(s->GetConnectionType(), CTWSocket::kStraightFirst);
  s->SetSpeedTestParams(TRUE, 1, 1, 1, 1, 1);
  EXPECT_NE(Log().find("[设置]测速参数：Valve=30, RoomAvgCnt=1, GSAvgCnt=1, GSTestTick=30, nSendStat=300"),
            std::string::npos);
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return s->GetRelayAverage() >= 1; }));
  EXPECT_EQ(s->GetDirectAverage(), -1);
  // The test went through the relay on a connection of its own: two echoes.
  auto test = server_.WaitConnection(1);
  ASSERT_NE(test, nullptr);
  ASSERT_TRUE(test->WaitRecords(2));
  EXPECT_EQ(test->Records()[0].id, 272u);
  EXPECT_EQ(test->Records()[1].id, 272u);
  EXPECT_EQ(test->Records()[1].body.size(), 8u);

  // The first three room samples are ignored; a slow straight room then prefers the relay.
  for (int i = 0; i < 3; ++i) s->OnRoomSpeedSample(9999);
  EXPECT_FALSE(s->IsServerOnRelay("127.0.0.1", server_.Port()));
  EXPECT_NE(Log().find("[切换]第[3]个Room单次测速传入值 = 9999，忽略"), std::string::npos);
  s->OnRoomSpeedSample(9999);
  EXPECT_TRUE(s->IsServerOnRelay("127.0.0.1", server_.Port()));
  // The statistics went to the server: relay speed, straight speed, connection type.
  auto game = server_.WaitConnection(0);
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return game->Records().size() >= 1; }));
  const tarvo::testserver::Record stat = game->Records().back();
  ASSERT_EQ(stat.id, 425u);
  ASSERT_EQ(stat.body.size(), 8u);
  WORD speeds[2];
  DWORD type;
  std::memcpy(speeds, stat.body.data(), 4);
  std::memcpy(&type, stat.body.data() + 4, 4);
  EXPECT_EQ(speeds[0], static_cast<WORD>(s->GetRelayAverage()));
  EXPECT_EQ(speeds[1], 9999);
  EXPECT_EQ(type, static_cast<DWORD>(CTWSocket::kStraightFirst));
  // Within nSendStat seconds no second one goes.
  s->OnRoomSpeedSample(9999);
  s->SendMessage513();
  ASSERT_TRUE(game->WaitRecords(2));
  EXPECT_EQ(game->Records().back().id, 513u);

  // Switched off by the server: the server goes straight next time.
  s->SetSpeedTestParams(FALSE, 30, 1, 1, 30, 300);
  EXPECT_FALSE(s->IsServerOnRelay("127.0.0.1", server_.Port()));
  EXPECT_NE(Log().find("[设置]游戏服务器设置了下次登录禁用互联代理标志"), std::string::npos);
}

// Straight, with the threshold lowered by hand to 1 (below the 30 the server's value is held to):
// a room speed at the threshold meets a relay that is no faster, so the route stays straight and
// the statistics report the relay as slower (12).
TEST_F(SpeedTest, ARelayNoFasterThanTheStraightRoomIsReportedSlower) {
  tarvo::test::WriteFile(shared_ + "/VaruDirid.dat", "[Debug]\nlog=1\nvalve=1\n");
  auto s = MakeSocket();
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
  ASSERT_EQ(s->GetConnectionType(), CTWSocket::kStraightFirst);
  s->SetSpeedTestParams(TRUE, 30, 1, 1, 30, 300);
  EXPECT_NE(Log().find("[调试]valve=1"), std::string::npos);
  EXPECT_NE(Log().find("Valve=1, RoomAvgCnt=1"), std::string::npos);
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return s->GetRelayAverage() >= 1; }));
  for (int i = 0; i < 4; ++i) s->OnRoomSpeedSample(1);  // 1 is the fastest a round trip can count
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kRelaySlower);
  EXPECT_FALSE(s->IsOnRelay());
  EXPECT_FALSE(s->IsServerOnRelay("127.0.0.1", server_.Port()));
  EXPECT_NE(Log().find("[切换]直连速度1超过阀值1，但互联代理速度"), std::string::npos) << Log();
  auto game = server_.WaitConnection(0);
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return game->Records().size() >= 1; }));
  const tarvo::testserver::Record stat = game->Records().back();
  ASSERT_EQ(stat.id, 425u);
  ASSERT_EQ(stat.body.size(), 8u);
  DWORD type;
  std::memcpy(&type, stat.body.data() + 4, 4);
  EXPECT_EQ(type, static_cast<DWORD>(CTWSocket::kRelaySlower));
  EXPECT_EQ(stat.body.substr(2, 2), std::string("\x01\x00", 2));  // the room's straight speed
}

TEST_F(SpeedTest, OnTheRelayTimesTheStraightRouteAndASlowRelayIsLeftNextTime) {
  auto s = MakeSocket();
  s->MarkServerRelay("127.0.0.1", server_.Port());
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
  ASSERT_EQ(s->GetConnectionType(), CTWSocket::kMarkedRelay);
  s->SetSpeedTestParams(TRUE, 30, 1, 1, 30, 300);
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return s->GetDirectAverage() >= 1; }));
  EXPECT_EQ(s->GetRelayAverage(), -1);
  for (int i = 0; i < 3; ++i) s->OnRoomSpeedSample(1);
  EXPECT_TRUE(s->IsServerOnRelay("127.0.0.1", server_.Port()));
  s->OnRoomSpeedSample(9999);  // the relay is far slower than the straight way
  EXPECT_FALSE(s->IsServerOnRelay("127.0.0.1", server_.Port()));
  s->Close();  // stops the timing thread with the connection
  EXPECT_EQ(s->GetDirectAverage(), -1);
}

}  // namespace
