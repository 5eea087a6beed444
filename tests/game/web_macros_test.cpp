// Web-page addresses: the macros as a table over a room record the lobby double published and
// with none; the register servers' order from the platform's files; the ticket exchange against
// register servers on loopback: granted, refused, silent, a reply too short and one unterminated.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "afx_res.h"
#include "afx_sock.h"
#include "launch_record.h"
#include "lobby.h"
#include "register_side.h"
#include "resource_text.h"
#include "test_env.h"
#include "test_registry.h"
#include "web_macros.h"
#include "win_user.h"
#include "windows.h"

using tarvo::testserver::RegisterSide;
using tarvo::testserver::Server;

namespace {

// 127.0.N.1 in host order: one /24 per host, as the speed file keys a host by its first three parts.
uint32_t Host(int n) { return (127u << 24) | (static_cast<uint32_t>(n) << 8) | 1u; }
std::string HostText(int n) { return "127.0." + std::to_string(n) + ".1"; }

class WebPages : public testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(tarvo::test::kResDll.c_str());
    AfxSetResourceHandle(resources_);
    ASSERT_TRUE(AfxSocketInit());
    std::memset(&g_LaunchRecord, 0, sizeof g_LaunchRecord);
    std::strcpy(g_LaunchRecord.UserName, "Ming Li");
    std::strcpy(g_LaunchRecord.NickName, "小明");
    folder_ = tarvo::test::MakeTempDir("platform" + std::to_string(++run_));
    tarvo::test::SetRegistryText("SOFTWARE\\Tessarwind\\Game\\Share", "Path", folder_.c_str());
    tarvo::user::ResetMessageBoxes();
  }
  void TearDown() override {
    lobby_.reset();
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }
  void Publish(const TW_ROOM_FIELDS& fields) {
    lobby_ = std::make_unique<tarvo::lobby::Lobby>();
    ASSERT_TRUE(lobby_->IsOpen());
    lobby_->PublishRoom(fields);
  }
  void WritePlatformFile(const std::string& name, const std::string& text) {
    tarvo::test::WriteFile(folder_ + "/" + name, text);
  }

  static inline int run_ = 0;
  HMODULE resources_ = nullptr;
  std::string folder_;
  std::unique_ptr<tarvo::lobby::Lobby> lobby_;
};

TW_ROOM_FIELDS FixtureRoom(uint16_t registerPort) {
  TW_ROOM_FIELDS f;
  f.password = "p w?&%";
  f.money = 1200;
  f.coin = 35;
  f.faction = "青龙帮";
  f.duty = "长老";
  f.sex = 1;
  f.member = 2;
  f.registerServer = "127.0.0.1;backup";
  f.registerPort = registerPort;
  f.digitalId = 123456789012345LL;
  f.memberRank = 7;
  f.coinScore = 88;
  f.ticketLong = "LONG-TICKET";
  return f;
}

}  // namespace

TEST(UrlEncode, OnlyAsciiLettersAndDigitsStay) {
  EXPECT_EQ(UrlEncodeBytes("aZ09"), "aZ09");
  EXPECT_EQ(UrlEncodeBytes("a b"), "a+b");
  EXPECT_EQ(UrlEncodeBytes("x=1&y/.-_~"), "x%3D1%26y%2F%2E%2D%5F%7E");
  // The bytes of a double-byte character are never taken for letters, whatever their value.
  EXPECT_EQ(UrlEncodeBytes("\xC3\xF7\xC1\xC1"), "%C3%F7%C1%C1");
  EXPECT_EQ(UrlEncodeBytes(std::string("\x80\xFF\x01", 3)), "%80%FF%01");
  EXPECT_EQ(UrlEncodeBytes(""), "");
}

TEST_F(WebPages, MacrosTakeTheRoomRecordsValues) {
  Server registrar;
  RegisterSide side(registrar);
  side.SetAnswer(RegisterSide::Answer::Grant, "T-42");
  Publish(FixtureRoom(registrar.Port()));
  char windows[MAX_PATH], system[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  GetSystemDirectoryA(system, sizeof system);
  struct Case {
    std::string templ, expected;
  } cases[] = {
      {"http://example.org/page.htm", "http://example.org/page.htm"},
      {"u=%UserName%&n=%NickName%&u2=%UserName%", "u=Ming Li&n=小明&u2=Ming Li"},
      {"http://login.tessarwind.com/?u=%UserName%", "http://login.tessarwind.com/?u=Ming+Li"},
      {"p=%Password%", "p=p%20w%3F&%25"},
      {"m=%Money%&c=%Coin%&s=%Sex%&v=%Member%", "m=1200&c=35&s=1&v=2"},
      {"f=%Faction%&d=%Duty%", "f=%C7%E0%C1%FA%B0%EF&d=%B3%A4%C0%CF"},
      {"r=%RegisterServerIP%:%RegisterServerPort%",
       "r=127.0.0.1;backup:" + std::to_string(registrar.Port())},
      {"id=%DigitalID%&rank=%MemberRank%&score=%CoinScore%", "id=123456789012345&rank=7&score=88"},
      {"w=%WinDir%&s=%SysDir%", std::string("w=") + windows + "&s=" + system},
      {"t=%Ticket%&l=%TicketLong%", "t=T-42&l=LONG-TICKET"},
      {"go?returnurl=http://a.b/c?d=%Coin% e", "go?returnurl=http%3A%2F%2Fa%2Eb%2Fc%3Fd%3D35+e"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandUrlMacros(c.templ), c.expected) << c.templ;
  ASSERT_EQ(side.Requests().size(), 1u);  // only the template naming %Ticket% asked
  EXPECT_EQ(side.Requests()[0].user, "Ming Li");
  EXPECT_EQ(side.Requests()[0].ticketLong, "LONG-TICKET");
  EXPECT_EQ(side.Requests()[0].bodySize, 148u);
}

TEST_F(WebPages, WithoutARoomRecordTextsAreEmptyAndNumbersZero) {
  struct Case {
    std::string templ, expected;
  } cases[] = {
      {"c=%Coin%&p=%Password%&m=%Money%", "c=0&p=&m=0"},
      {"f=%Faction%&r=%RegisterServerIP%:%RegisterServerPort%&id=%DigitalID%", "f=&r=:0&id=0"},
      {"t=%Ticket%&l=%TicketLong%", "t=&l="},
      {"u=%UserName%", "u=Ming Li"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandUrlMacros(c.templ), c.expected) << c.templ;
}

// Hosts 127.0.1.1 ... 127.0.5.1 share one port: only those with a server answer.
class TicketExchange : public WebPages {
 protected:
  void SetUp() override {
    WebPages::SetUp();
    servers_[2] = std::make_unique<Server>(Host(2), 0);
    port_ = servers_[2]->Port();
  }
  RegisterSide& Serve(int n) {
    if (!servers_[n]) servers_[n] = std::make_unique<Server>(Host(n), port_);
    sides_[n] = std::make_unique<RegisterSide>(*servers_[n]);
    return *sides_[n];
  }
  int Request(std::string* ticket, const char* server = "127.0.0.1(main)") {
    return RequestLoginTicket(ticket, server, port_, "Ming Li", "LONG", folder_.c_str());
  }
  // The register list of the language file and the speeds of netspeed1.dat.
  void ListHosts(const std::string& list, const std::string& speeds) {
    WritePlatformFile("LangRsc.ini", "[RegisterIP]\n127.0.0.1=" + list + "\n");
    WritePlatformFile("netspeed1.dat", "[NetSpeed]\n" + speeds);
  }

  uint16_t port_ = 0;
  std::unique_ptr<Server> servers_[7];
  std::unique_ptr<RegisterSide> sides_[7];
};

TEST_F(TicketExchange, TheFastestReachableOfTheFirstThreeGivesTheTicket) {
  // Ranked: host 4 (never measured), 5 (speed 5), 2 (10), 1 (50); "nodot" is no address.
  ListHosts(HostText(1) + ",," + HostText(2) + ",nodot," + HostText(4) + "," + HostText(5),
            "127.0.1=50\n127.0.2=10\n127.0.5=5\n");
  Serve(1).SetAnswer(RegisterSide::Answer::Grant, "from-1");
  Serve(2).SetAnswer(RegisterSide::Answer::Grant, "from-2", 9);
  std::string ticket;
  EXPECT_EQ(Request(&ticket), 1);  // 4 and 5 refuse the connection, 2 answers
  EXPECT_EQ(ticket, "from-2");
  EXPECT_TRUE(tarvo::user::ShownMessageBoxes().empty());  // refused connections say nothing
  ASSERT_EQ(sides_[2]->Requests().size(), 1u);
  EXPECT_EQ(sides_[1]->Requests().size(), 0u);

  // With 2 silent too, the fourth host is never tried.
  sides_[2].reset();
  servers_[2].reset();
  servers_[2] = std::make_unique<Server>(Host(2), port_);  // listening, but nothing answers 1627
  EXPECT_EQ(Request(&ticket), 0);
  EXPECT_EQ(ticket, "");
  EXPECT_EQ(sides_[1]->Requests().size(), 0u);
}

TEST_F(TicketExchange, WithoutAListTheServerItselfIsAsked) {
  Serve(2).SetAnswer(RegisterSide::Answer::Grant, "own");
  std::string ticket;
  EXPECT_EQ(Request(&ticket, (HostText(2) + ";other").c_str()), 1);
  EXPECT_EQ(ticket, "own");
  ListHosts("x", "");  // a value shorter than two characters is no list
  EXPECT_EQ(Request(&ticket, (HostText(2) + "(main)").c_str()), 1);
  EXPECT_EQ(sides_[2]->Requests().size(), 2u);
}

TEST_F(TicketExchange, ARefusalOrASpoiledReplyEndsTheRequestWithoutATicket) {
  ListHosts(HostText(2) + "," + HostText(3), "127.0.2=1\n127.0.3=2\n");
  Serve(3).SetAnswer(RegisterSide::Answer::Grant, "never");
  RegisterSide& second = Serve(2);
  for (auto answer : {RegisterSide::Answer::Refuse, RegisterSide::Answer::Short}) {
    second.SetAnswer(answer, "no");
    std::string ticket = "old";
    EXPECT_EQ(Request(&ticket), 0);
    EXPECT_EQ(ticket, "");
  }
  EXPECT_EQ(sides_[3]->Requests().size(), 0u);  // a reached server decides

  // A ticket without its terminator is read to the body's end, and no further than the cap.
  std::string ticket;
  second.SetAnswer(RegisterSide::Answer::Unterminated, "abc");
  EXPECT_EQ(Request(&ticket), 1);
  EXPECT_EQ(ticket, "abc");
  second.SetAnswer(RegisterSide::Answer::Unterminated, std::string(5000, 'k'));
  EXPECT_EQ(Request(&ticket), 1);
  EXPECT_EQ(ticket, std::string(kMaxTicketText, 'k'));
}

// The request is made in the background of opening a page: a silent server is given up after the
// wait's 30 seconds without asking the user.
TEST_F(TicketExchange, ASilentServerIsGivenUpAfterTheWaitWithoutAQuestion) {
  ListHosts(HostText(2) + "," + HostText(3), "");
  Serve(3).SetAnswer(RegisterSide::Answer::Grant, "never");
  Serve(2).SetAnswer(RegisterSide::Answer::Silent);
  std::string ticket;
  const DWORD start = GetTickCount();
  EXPECT_EQ(Request(&ticket), 0);
  EXPECT_GE(GetTickCount() - start, 30000u);
  // The servers' threads move the same virtual clock with their own waits, by more under load: the
  // bound only shows that the request gave up after one wait, not a second.
  EXPECT_LT(GetTickCount() - start, 60000u);
  EXPECT_TRUE(tarvo::user::ShownMessageBoxes().empty());
  EXPECT_EQ(sides_[2]->Requests().size(), 1u);
  EXPECT_EQ(sides_[3]->Requests().size(), 0u);
}
