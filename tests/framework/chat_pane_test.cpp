// The chat pane and the platform's chat control: the version gates over old, current and missing
// control files, the chat login as the control sees it, the member list it keeps, the members at
// the table meeting through the test server's chat server, the score list reaching the pane
// through the game socket, the pane set and cleared together with the socket's chat control, and
// what the control draws.
#include "chat_pane_host.h"

#include <gtest/gtest.h>

#include "test_env.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../connection/loopback.h"
#include "callback_socket.h"
#include "chat_login.h"
#include "chat_side.h"
#include "chat_wire.h"
#include "control_module_fixture.h"
#include "launch_record.h"
#include "list_view_reader.h"
#include "platform_env.h"
#include "platform_messages.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "server.h"
#include "tw_game_app.h"

using tarvo::test::CallsOf;
using tarvo::test::HostWindow;
using tarvo::test::IdsOf;
using tarvo::test::Release;

namespace {

std::string Res(UINT id) {
  char text[256] = "";
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return text;
}

class ChatPane : public testing::Test {
 protected:
  void SetUp() override {
    tarvo::test::RegisterControl("VERaraDo.dll");
    tarvo::test::InstallSharedFile("VERaraDo.dll", Release::kCurrent);
  }
  // A chat pane made the way the game window makes it, in a host of 300 x 200.
  std::unique_ptr<CVERaraDo> MakePane() {
    auto pane = std::make_unique<CVERaraDo>();
    EXPECT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &host_.window, 1));
    pane->MoveWindow(0, 0, 300, 200);
    return pane;
  }
  HostWindow host_;
};

// Each newer member reaches the control only when the control file is at least its version.
TEST_F(ChatPane, NewerMembersFollowTheVersionOfTheControlFile) {
  struct Case {
    Release release;
    const char* version;
    std::vector<DISPID> reached;
    LONG answer88;
  } cases[] = {
      {Release::kCurrent, "2.8.4.1", {81, 82, 83, 84, 85, 86, 87, 88, 89}, TRUE},
      {Release::kOld, "2.5.1.29", {81, 82, 83}, 0},
      {Release::kMissing, "0.0.0.0", {}, 0},
  };
  for (const Case& c : cases) {
    tarvo::test::InstallSharedFile("VERaraDo.dll", c.release);
    auto pane = MakePane();
    const WORD* parts = pane->GetControlVersion().parts;
    EXPECT_EQ(std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
                  std::to_string(parts[3]),
              c.version);
    pane->Invoke81(1);
    pane->Invoke82("text");
    pane->Invoke83(3);
    pane->Invoke84();
    pane->Invoke85(TRUE);
    pane->Invoke86(FALSE);
    pane->Invoke87(TRUE);
    EXPECT_EQ(pane->Invoke88(4, 5), c.answer88) << c.version;
    pane->Invoke89("last");
    EXPECT_EQ(IdsOf(*pane), c.reached) << c.version;
  }
}

TEST_F(ChatPane, ArgumentsOfTheNewerMembersReachTheControl) {
  auto pane = MakePane();
  pane->Invoke82("你好");
  pane->Invoke85(TRUE);
  pane->Invoke88(-4, 5);
  EXPECT_EQ(CallsOf(*pane), (std::vector<std::string>{"82(\"你好\")", "85(1)", "88(-4,5)"}));
}

TEST_F(ChatPane, AnUnregisteredControlFailsToCreate) {
  tarvo::test::UnregisterControl("VERaraDo.dll");
  CVERaraDo pane;
  EXPECT_FALSE(pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &host_.window, 1));
  EXPECT_EQ(pane.GetSafeHwnd(), nullptr);
  // The members that need no version still go to the (missing) control and fail there.
  EXPECT_THROW(
      {
        try {
          pane.SetVerticalLayout();
        } catch (COleException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
}

// The game window's set-up calls and the formatter's result, as the control receives them.
TEST_F(ChatPane, SetUpMembersReachTheControl) {
  auto pane = MakePane();
  LONG formatted = 0;
  pane->SetVerticalLayout();
  pane->SetOtherLayout();
  pane->SetNameButton(FALSE);
  pane->SecureDisplay();
  pane->SetNotifyWindow(reinterpret_cast<HWND>(static_cast<UINT_PTR>(77)), 0x544, 0x545);
  pane->SetFormatResult(&formatted);
  pane->AddText(4, "[甲]：你好");
  pane->SetMemberWidth(150);
  EXPECT_NE(pane->MayClose(), 0);
  EXPECT_EQ(CallsOf(*pane), (std::vector<std::string>{"53()", "54()", "70(0)", "41()", "76(77,1348,1349)", "77(&)",
                                                      "52(4,\"[甲]：你好\")", "72(150)", "56()"}));
}

class ChatLogin : public ChatPane {
 protected:
  void SetUp() override {
    ChatPane::SetUp();
    resources_ = LoadLibraryA(tarvo::test::kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    g_LaunchRecord = TW_LAUNCH_REC{};
    std::strcpy(g_LaunchRecord.UserName, "Zhang");
    std::strcpy(g_LaunchRecord.NickName, "张三");
    std::strcpy(g_LaunchRecord.EnterKey, "key-42");
    std::strcpy(g_LaunchRecord.RoomTag, "Room");
    g_LaunchRecord.RoomNumber = 17;
    std::strcpy(g_LaunchRecord.ChatServerAddress, "chat.example");
    g_LaunchRecord.ChatServerPort = 4000;
    g_nServerValue = 7;
  }
  void TearDown() override {
    g_LaunchRecord = TW_LAUNCH_REC{};
    AfxSetResourceHandle(nullptr);
    FreeLibrary(resources_);
  }
  HMODULE resources_ = nullptr;
};

// The control takes the chat server, the member pane's columns and the own row in their order.
TEST_F(ChatLogin, TheControlSeesTheServerColumnsAndOwnRow) {
  auto pane = MakePane();
  ASSERT_TRUE(pane->InitFromLaunchInfo(IDS_CHAT_ROOM, IDS_CHAT_TABLE, "watching"));
  const std::string columns = Res(IDS_CHAT_USER_NAME) + "/20|" + Res(IDS_CHAT_NICK_NAME) + "/20|" +
                              Res(IDS_CHAT_ROOM) + "/16|" + Res(IDS_CHAT_TABLE) + "/16|" + Res(IDS_CHAT_EXTRA) + "/20";
  EXPECT_EQ(CallsOf(*pane), (std::vector<std::string>{"57(1)", "18=\"chat.example\"", "19=4000", "35()",
                                                      "49(" + columns + ")",
                                                      "47(Zhang|张三|Room|17|watching,\"key-42\",0,0,7,0)"}));
  CString server;
  short port = 0;
  pane->GetProperty(kChatServerAddress, VT_BSTR, &server);
  pane->GetProperty(kChatServerPort, VT_I2, &port);
  EXPECT_STREQ(server, "chat.example");
  EXPECT_EQ(port, 4000);
}

TEST_F(ChatLogin, WithoutOptionalColumnsOnlyTheNamesAreSent) {
  auto pane = MakePane();
  ASSERT_TRUE(pane->InitFromLaunchInfo(0, 0, nullptr));
  const std::vector<std::string> calls = CallsOf(*pane);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[4], "49(" + Res(IDS_CHAT_USER_NAME) + "/20|" + Res(IDS_CHAT_NICK_NAME) + "/20)");
  EXPECT_EQ(calls[5], "47(Zhang|张三,\"key-42\",0,0,7,0)");
}

// The score list of the server reaches the chat pane through the game socket once the pane is the
// program's chat pane, and no longer once that pane is gone.
TEST_F(ChatLogin, TheScoreListReachesThePaneThroughTheGameSocket) {
  namespace pm = tarvo::testserver::platform;
  setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1);
  ASSERT_TRUE(AfxSocketInit());
  tarvo::testserver::Server server;
  CTWCallbackSocket& socket = GetGameSocket();
  ASSERT_TRUE(tarvo::test::AttachToLoopback(socket, server.Port()));
  auto peer = server.WaitConnection(0);
  ASSERT_NE(peer, nullptr);

  auto pane = MakePane();
  SetChatPane(pane.get());
  EXPECT_EQ(g_pChatPane, pane.get());
  EXPECT_EQ(socket.GetChatControl(), pane.get());
  peer->Send(pm::ScoreList(0, {{"Bob", 7, 8}, {"李四", 12, 3}}));
  EXPECT_TRUE(tarvo::test::PumpUntil([&] { return IdsOf(*pane).size() >= 2; }));
  EXPECT_EQ(CallsOf(*pane), (std::vector<std::string>{"64(\"Bob\",7)", "64(\"李四\",12)"}));

  // The pane clears both pointers when it goes; a later list finds no chat control.
  pane.reset();
  EXPECT_EQ(g_pChatPane, nullptr);
  EXPECT_EQ(socket.GetChatControl(), nullptr);
  peer->Send(pm::ScoreList(0, {{"Bob", 1, 1}}));
  tarvo::test::Pump();
  socket.Close();
}

// The member pane is a list window of the control's: its columns are the header call's (three pixels
// a byte of each field), its rows the own row, then the score and currency rows as they come; a
// new header starts the list afresh.
TEST_F(ChatLogin, TheMemberListTakesTheHeaderAndTheRows) {
  auto pane = MakePane();
  ASSERT_TRUE(pane->InitFromLaunchInfo(IDS_CHAT_ROOM, IDS_CHAT_TABLE, "watching"));
  HWND list = FindWindowExA(pane->GetSafeHwnd(), nullptr, WC_LISTVIEWA, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & LVS_REPORT);
  const UINT titles[] = {IDS_CHAT_USER_NAME, IDS_CHAT_NICK_NAME, IDS_CHAT_ROOM, IDS_CHAT_TABLE, IDS_CHAT_EXTRA};
  const int widths[] = {60, 60, 48, 48, 60};
  ASSERT_EQ(tarvo::test::ColumnCount(list), 5);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(tarvo::test::ColumnTitle(list, c), Res(titles[c]));
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0), widths[c]);
  }
  pane->SetMemberValue("Bob", "本局", "30");
  ASSERT_EQ(tarvo::test::RowCount(list), 2);
  EXPECT_EQ(tarvo::test::RowTexts(list, 0), "Zhang|张三|Room|17|watching");
  EXPECT_EQ(tarvo::test::RowTexts(list, 1), "Bob|本局|30||");

  ASSERT_TRUE(pane->InitFromLaunchInfo(0, 0, nullptr));
  ASSERT_EQ(tarvo::test::ColumnCount(list), 2);
  ASSERT_EQ(tarvo::test::RowCount(list), 1);
  EXPECT_EQ(tarvo::test::RowTexts(list, 0), "Zhang|张三");
}

namespace {

// The programs at one table, each with its chat control logged in to the chat server from its own
// launch record: a player, and a watcher whose extra column names the seat it watches.
class ChatMembers : public ChatLogin {
 protected:
  void SetUp() override {
    ChatLogin::SetUp();
    ASSERT_TRUE(AfxSocketInit());
    server_ = std::make_unique<tarvo::testserver::Server>();
    side_ = std::make_unique<tarvo::testserver::ChatSide>(*server_);
    std::strcpy(g_LaunchRecord.ChatServerAddress, "127.0.0.1");
    g_LaunchRecord.ChatServerPort = server_->Port();
  }
  void TearDown() override {
    server_.reset();
    side_.reset();
    ChatLogin::TearDown();
  }
  std::unique_ptr<CVERaraDo> LogIn(const char* user, const char* nick, const char* watched) {
    std::strcpy(g_LaunchRecord.UserName, user);
    std::strcpy(g_LaunchRecord.NickName, nick);
    auto pane = MakePane();
    EXPECT_TRUE(pane->InitFromLaunchInfo(IDS_CHAT_ROOM, IDS_CHAT_TABLE, watched));
    return pane;
  }
  static HWND List(CVERaraDo& pane) { return FindWindowExA(pane.GetSafeHwnd(), nullptr, WC_LISTVIEWA, nullptr); }
  static std::vector<std::string> Rows(CVERaraDo& pane) {
    std::vector<std::string> rows;
    for (int r = 0; r < tarvo::test::RowCount(List(pane)); ++r) rows.push_back(tarvo::test::RowTexts(List(pane), r));
    return rows;
  }
  std::unique_ptr<tarvo::testserver::Server> server_;
  std::unique_ptr<tarvo::testserver::ChatSide> side_;
};

}  // namespace

// Each member's list shows the others by column title: the player's gains the watcher's extra
// column with the watched seat's name; a member who leaves, and all of them once the chat server
// is gone, leave the list.
TEST_F(ChatMembers, EveryMemberSeesTheOthersUntilTheyLeave) {
  auto player = LogIn("Zhang", "张三", nullptr);
  auto watcher = LogIn("Li", "李四", "Zhang");
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return Rows(*player).size() == 2 && Rows(*watcher).size() == 2; }));
  EXPECT_EQ(Rows(*player), (std::vector<std::string>{"Zhang|张三|Room|17|", "Li|李四|Room|17|Zhang"}));
  EXPECT_EQ(tarvo::test::ColumnTitle(List(*player), 4), Res(IDS_CHAT_EXTRA));
  EXPECT_EQ(Rows(*watcher), (std::vector<std::string>{"Li|李四|Room|17|Zhang", "Zhang|张三|Room|17|"}));

  watcher.reset();
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return Rows(*player).size() == 1; }));
  EXPECT_EQ(Rows(*player)[0], "Zhang|张三|Room|17|");

  auto again = LogIn("Wang", "王五", "Zhang");
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return Rows(*player).size() == 2; }));
  EXPECT_EQ(Rows(*player)[1], "Wang|王五|Room|17|Zhang");
  server_.reset();
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return Rows(*player).size() == 1 && Rows(*again).size() == 1; }));
  EXPECT_EQ(Rows(*player)[0], "Zhang|张三|Room|17|");
}

// A chat server that breaks the protocol (a record longer than any member's) is left, and a
// member row that does not hold together adds nothing; without a chat server the pane shows the
// own row alone.
TEST_F(ChatMembers, ABrokenOrMissingChatServerLeavesTheOwnRow) {
  namespace chat = tarvo::chat;
  tarvo::testserver::Server hostile;
  hostile.SetAcceptHandler([](const std::shared_ptr<tarvo::testserver::Connection>& c) {
    c->SendRecord(chat::kMember, tarvo::testserver::U32(5) + tarvo::testserver::U32(900) + "short");
    c->SendRecord(chat::kMember, std::string(chat::kMaxBody + 1, 'x'));
  });
  g_LaunchRecord.ChatServerPort = hostile.Port();
  auto pane = LogIn("Zhang", "张三", nullptr);
  auto peer = hostile.WaitConnection(0);
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(tarvo::test::PumpUntil([&] { return peer->PeerClosed(); }));
  EXPECT_EQ(Rows(*pane), std::vector<std::string>{"Zhang|张三|Room|17"});

  g_LaunchRecord.ChatServerAddress[0] = '\0';
  auto alone = LogIn("Li", "李四", nullptr);
  tarvo::test::PumpUntil([n = 0]() mutable { return ++n > 100; });
  EXPECT_EQ(Rows(*alone), std::vector<std::string>{"Li|李四|Room|17"});
}

// Lines keep their mark-up colours; the member pane shows its header band and rows.
TEST_F(ChatLogin, TheControlDrawsItsLinesAndMemberPane) {
  auto pane = MakePane();
  ASSERT_TRUE(pane->InitFromLaunchInfo(0, 0, nullptr));
  pane->AddLine("<s=12,c=FF0000,b>红色的话");
  pane->AddLine("<c=0000FF>蓝");
  tarvo::test::Pump();
  pane->UpdateWindow();
  // Text is drawn smoothed: a pixel counts when it is clearly of the ink's hue.
  auto count = [&](bool (*ink)(COLORREF), int top, int bottom) {
    CClientDC dc(pane.get());
    int found = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 300; ++x) found += ink(dc.GetPixel(x, y));
    return found;
  };
  auto red = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 90 && GetBValue(c) < 90; };
  auto blue = [](COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 90 && GetGValue(c) < 90; };
  auto dark = [](COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; };
  // Vertical layout: the member pane takes the top two fifths (80 pixels), the lines the rest.
  EXPECT_EQ(tarvo::test::Shown(*pane, 290, 2), GetSysColor(COLOR_BTNFACE));  // the list's header
  EXPECT_EQ(tarvo::test::Shown(*pane, 290, 60), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(tarvo::test::Shown(*pane, 150, 80), RGB(0xA0, 0xA8, 0xB4));  // the divider
  EXPECT_GT(count(dark, 16, 32), 10);  // the own row's text
  EXPECT_EQ(count(dark, 32, 80), 0);   // no other row
  EXPECT_GT(count(red, 81, 97), 20);   // the first line in red
  EXPECT_EQ(count(red, 97, 200), 0);
  EXPECT_GT(count(blue, 97, 113), 5);  // the second in blue
  EXPECT_EQ(count(blue, 113, 200), 0);
}

}  // namespace
