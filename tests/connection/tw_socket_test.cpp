// The game-server connection's route choice against the test server, with Debian's dante as the
// platform's relay: straight, marked for the relay, the fallbacks, port-80 mode and its header.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "real_proxies.h"
#include "server.h"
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
int QuietHook(UINT id, UINT, int) { return id == 29910 ? IDYES : IDOK; }

class Routes : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TARVO_PATH", TARVO_INSTALL_DIR, 1);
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
  // The server got a record on its index-th connection: the stream reaches it.
  bool Reaches(CTWSocket& s, size_t index, uint32_t id = 0x8001) {
    TW_MSG ping{id, 0, 0};
    if (!s.SendMsg(&ping, kTWSendOnly, 0)) return false;
    auto c = server_.WaitConnection(index);
    return c && c->WaitRecords(1) && c->Records().back().id == id;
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
  RealProxy relay(RealProxy::kSocks);
  ASSERT_NE(relay.Port(), 0) << relay.Error();
  ConfigureRelay(relay.Port());
  auto s = MakeSocket();
  s->MarkServerRelay("127.0.0.1", server_.Port());
  ASSERT_TRUE(s->Connect("127.0.0.1", server_.Port(), TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kMarkedRelay);
  EXPECT_TRUE(Reaches(*s, 0, 0x8002));
  EXPECT_NE(Log().find("[连接]当前使用互联代理连接 GSIP:127.0.0.1:"), std::string::npos);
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
  RealProxy relay(RealProxy::kSocks);
  ASSERT_NE(relay.Port(), 0) << relay.Error();
  ConfigureRelay(relay.Port(), "80PortIP=127.0.0.1\n[P80Port]\n7000=" + std::to_string(server_.Port()) + "\n");
  SetRegistryDword(kShareKey, "Use80PortSvr", 1);
  auto s = MakeSocket();
  ASSERT_TRUE(s->Connect("127.0.0.1", 7000, TRUE));
  EXPECT_EQ(s->GetConnectionType(), CTWSocket::kP80Relay) << Log();
  auto c = server_.WaitConnection(0);
  ASSERT_TRUE(c && c->WaitRecords(1));
  EXPECT_EQ(c->Records()[0].id, 1635u);
  EXPECT_EQ(c->Records()[0].body, std::string("\x58\x1b\0\0\0\0\0\0", 8));  // 7000, then 0
}

}  // namespace
