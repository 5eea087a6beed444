// The relay list, the route file with its scrambled names, the connection log, the user proxy
// settings and the port remap.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "proxy_settings.h"
#include "relay_config.h"
#include "test_env.h"
#include "test_registry.h"

namespace {

using tarvo::test::SetRegistryDword;
using tarvo::test::SetRegistryText;

TEST(RelayList, FirstRelayServingThePortUpToTheFirstGap) {
  std::string dir = tarvo::test::MakeTempDir("relay");
  std::string file = tarvo::test::WriteFile(dir + "/LangRsc.ini",
                                            "[VaruDirid]\n"
                                            "1=10.0.0.1;7000;7001\n"
                                            "2=;8000\n"          // no address: serves nothing
                                            "4=10.0.0.4;9000\n"  // after the gap at 3
                                            "[Other]\n5=x\n");
  EXPECT_STREQ(relay::FindRelayForPort(file.c_str(), 7001), "10.0.0.1");
  EXPECT_STREQ(relay::FindRelayForPort(file.c_str(), 8000), "");
  EXPECT_STREQ(relay::FindRelayForPort(file.c_str(), 9000), "");
  EXPECT_STREQ(relay::FindRelayForPort(file.c_str(), 700), "");  // whole numbers only
}

TEST(RouteFile, ScrambledAndPlainNames) {
  std::string path = tarvo::test::MakeTempDir("routes") + "/VaruDirid.dat";
  relay::CRouteFile routes(path.c_str());
  // Missing "UseWellNet" counts as on and is written.
  EXPECT_TRUE(routes.IsRelayEnabled());
  routes.MarkServerRelay("gs1", 7000);
  EXPECT_TRUE(routes.IsServerOnRelay("gs1", 7000));
  EXPECT_FALSE(routes.IsServerOnRelay("gs1", 7001));
  std::string text = tarvo::test::ReadFile(path);
  EXPECT_EQ(text.find("UseWellNet"), std::string::npos);
  EXPECT_EQ(text.find("gs1"), std::string::npos);
  EXPECT_NE(text.find("[6B6C6C6C]"), std::string::npos);  // "7000" ^ 0x5C
  routes.MarkServerDirect("gs1", 7000);
  EXPECT_FALSE(routes.IsServerOnRelay("gs1", 7000));
  routes.SetRelayEnabled(false);
  EXPECT_FALSE(routes.IsRelayEnabled());

  routes.SetScramble(false);
  routes.MarkServerRelay("gs2", 80);
  EXPECT_NE(tarvo::test::ReadFile(path).find("[80]\r\ngs2=1"), std::string::npos) << tarvo::test::ReadFile(path);
}

TEST(RouteFile, DebugSectionIsNeverScrambled) {
  std::string path = tarvo::test::WriteFile(tarvo::test::MakeTempDir("dbg") + "/VaruDirid.dat",
                                            "[Debug]\nlog=1\nEncrypt=0\ngstick=45\n");
  relay::DebugSettings d = relay::CRouteFile(path.c_str()).ReadDebug();
  EXPECT_EQ(d.log, 1);
  EXPECT_EQ(d.encrypt, 0);
  EXPECT_EQ(d.gsTick, 45);
  EXPECT_EQ(d.valve, -1);
}

TEST(ProxyLog, SeparatorThenStampedLines) {
  std::string path = tarvo::test::MakeTempDir("log") + "/VaruDirid.log";
  {
    relay::CProxyLog log;
    log.Write("before opening");
    ASSERT_TRUE(log.Open(path.c_str()));
    log.Write("[连接]%s:%d", "gs", 7000);
  }
  SYSTEMTIME t;
  GetLocalTime(&t);  // the virtual clock stands still
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d:%02d ", t.wYear % 100, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond);
  std::string text = tarvo::test::ReadFile(path);
  ASSERT_EQ(text.substr(0, 86), std::string(85, '-') + "\n");
  EXPECT_EQ(text.substr(86, 18), stamp);
  EXPECT_TRUE(text.ends_with(" [连接]gs:7000\n")) << text;
  EXPECT_EQ(text.find("before"), std::string::npos);
  EXPECT_FALSE(relay::CProxyLog().Open("/no/such/folder/x.log"));
}

TEST(ProxySettings, InForceOnlyWhenComplete) {
  struct Case {
    const char* name;
    DWORD enable, port, version;
    const char* server;
    bool enabled;
  } cases[] = {
      {"SOCKS 5", 1, 1080, 5, "proxy", true},
      {"HTTP modes", 1, 8080, 1, "proxy", true},
      {"switched off", 0, 1080, 5, "proxy", false},
      {"unknown version", 1, 1080, 3, "proxy", false},
      {"no port", 1, 0, 4, "proxy", false},
      {"no host", 1, 1080, 4, "", false},
  };
  for (const auto& c : cases) {
    SetRegistryDword(kProxyKey, "ProxyEnable", c.enable);
    SetRegistryDword(kProxyKey, "SocksPort", c.port);
    SetRegistryDword(kProxyKey, "SocksVersion", c.version);
    SetRegistryText(kProxyKey, "SocksServer", c.server);
    SetRegistryText(kProxyKey, "UserName", "me");
    TW_PROXY_SETTINGS s = ReadSocksSettings();
    EXPECT_EQ(!!s.enabled, c.enabled) << c.name;
    if (!c.enabled) {
      EXPECT_EQ(s.port, 0u) << c.name;
      EXPECT_EQ(s.version, 0u) << c.name;
      EXPECT_STREQ(s.server, "") << c.name;
    }
    EXPECT_STREQ(s.user, "me") << c.name;
  }
}

TEST(ProxySettings, OverlongServerNameIsNotRead) {
  SetRegistryDword(kProxyKey, "ProxyEnable", 1);
  SetRegistryDword(kProxyKey, "SocksPort", 1080);
  SetRegistryDword(kProxyKey, "SocksVersion", 5);
  SetRegistryText(kProxyKey, "SocksServer", std::string(41, 'h').c_str());
  EXPECT_FALSE(ReadSocksSettings().enabled);
}

TEST(PortRemap, FromTheSharedFoldersLanguageFile) {
  std::string shared = tarvo::test::MakeTempDir("shared");
  tarvo::test::WriteFile(shared + "/LangRsc.ini", "[P80Port]\n7000=80\n");
  SetRegistryText("Software\\Tessarwind\\Game\\share", "Path", shared.c_str());
  EXPECT_EQ(GetP80Port(7000), 80);
  EXPECT_EQ(GetP80Port(7001), 0);
}

}  // namespace
