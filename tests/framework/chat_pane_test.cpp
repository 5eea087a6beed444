// The chat pane and the platform's chat control: the version gates over old, current and missing
// control files, the chat login as the control sees it, the score list reaching the pane through
// the game socket, the pane set and cleared together with the socket's chat control, and what the
// control draws.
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
#include "control_fixture.h"
#include "launch_record.h"
#include "platform_env.h"
#include "platform_messages.h"
#include "resource_ids.h"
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
    resources_ = LoadLibraryA((tarvo::test::InstallDir() + "/Tarvo_Res.dll").c_str());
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
  EXPECT_EQ(tarvo::test::Shown(*pane, 290, 2), RGB(0xD8, 0xE2, 0xEE));  // header band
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
