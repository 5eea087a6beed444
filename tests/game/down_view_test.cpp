// The lower view as the application makes it in the frame's chat area, at the test server's table
// over loopback: the chat control's set-up and login as the control sees them, the frame's lines
// and close going through it, the task panel's countdown on the virtual clock, and the web-page
// buttons: skinned, and the addresses they open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "../framework/control_module_fixture.h"
#include "../framework/grid_pictures.h"
#include "balloon_wnd.h"
#include "callback_socket.h"
#include "chat_pane_host.h"
#include "widgets/cool_button.h"
#include "dib_surface.h"
#include "chat_login.h"
#include "down_view.h"
#include "game_app.h"
#include "gdiplus.h"
#include "game_records.h"
#include "launch_record.h"
#include "launched_app.h"
#include "lobby.h"
#include "lower_view_fixture.h"
#include "main_frame.h"
#include "png_file.h"
#include "register_side.h"
#include "room_record.h"
#include "resource_ids.h"
#include "table_client.h"
#include "table.h"
#include "table_host.h"
#include "table_panes.h"
#include "test_env.h"
#include "tw_grid.h"
#include "up_view.h"
#include "user_events.h"
#include "window_pixel.h"
#include "win_olectl.h"
#include "win_modules.h"
#include "win_process.h"
#include "win_webbrowser.h"

using gametest::PumpFor;
using gametest::DownViewTest;

namespace {

// One daily task of the task list: number, minutes of play, prize.
TaskListRecord::Task MakeTask(DWORD number, DWORD minutes, const char* prize) {
  TaskListRecord::Task t;
  std::memcpy(t.bytes, &number, 4);
  std::memcpy(t.bytes + 4, &minutes, 4);
  std::strcpy(reinterpret_cast<char*>(t.bytes + 8), prize);
  return t;
}

}  // namespace

// The lower view hangs in the frame's chat area under the board; its chat control is set up, logged
// in with the member pane's columns and becomes the program's chat pane: the frame's lines and its
// "may I close" question reach it, and the frame's end takes the lower view with it.
TEST_F(DownViewTest, TheLowerViewFillsTheChatAreaAndCarriesTheChat) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CMainFrame* frame = Frame();
  ASSERT_NE(frame->m_pChatArea, nullptr);
  EXPECT_EQ(Lower()->GetParent(), frame);
  EXPECT_TRUE(Lower()->IsWindowVisible());
  CRect placed;
  Lower()->GetWindowRect(&placed);
  frame->ScreenToClient(&placed);
  EXPECT_EQ(placed, CRect(frame->m_pChatArea->m_rect));
  EXPECT_GT(placed.Height(), 0);

  // The chat control fills the view under the task panel and the web page.
  ASSERT_NE(Lower()->WebControl(), nullptr);
  CRect chat;
  Lower()->Chat().GetWindowRect(&chat);
  Lower()->ScreenToClient(&chat);
  EXPECT_EQ(chat.top, CDownView::kTaskAreaHeight + CDownView::kWebHeight);
  EXPECT_EQ(chat.Width(), placed.Width());

  const std::string board = std::to_string(reinterpret_cast<UINT_PTR>(g_pUpView->GetSafeHwnd()));
  const std::string columns = Res(IDS_CHAT_USER_NAME) + "/20|" + Res(IDS_CHAT_NICK_NAME) + "/20|" +
                              Res(IDS_CHAT_ROOM) + "/16|" + Res(IDS_CHAT_TABLE) + "/16";
  const std::vector<std::string> calls = ChatCalls();
  ASSERT_GE(calls.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
            (std::vector<std::string>{"70(0)", "41()", "53()", "72(150)", "76(" + board + ",1135,1136)"}));
  EXPECT_EQ(calls[5], "57(1)");
  EXPECT_EQ(calls[9], "49(" + columns + ")");
  EXPECT_EQ(calls[10].rfind("47(south|南方|Room|12,\"key-9\"", 0), 0u) << calls[10];
  EXPECT_EQ(g_pChatPane, &Lower()->Chat());

  frame->AddChatLine("一行话");
  EXPECT_NE(ChatCalls().back().find("一行话"), std::string::npos);

  // Asked whether it may close, the chat control lets the window go, and the lower view goes with it.
  const HWND chatWindow = Lower()->Chat().GetSafeHwnd();
  size_t asked = 0;
  tarvo::ole::RefuseControlMember(kChatMayClose, false);
  frame->PostMessage(WM_CLOSE_RETRY);
  ASSERT_TRUE(Until([&] {
    for (const auto& c : tarvo::ole::ControlCalls(chatWindow)) asked += c.id == kChatMayClose;
    return asked > 0 || !Frame();
  }));
  PumpFor(20);
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_EQ(app_.m_pDownView, nullptr);
  EXPECT_EQ(g_pChatPane, nullptr);
}

// The task panel: mode 0 shows the help button alone; a progress record of mode 1 shows a task
// button and starts the countdown, which at zero goes on to the next task's time and, with no task
// after it, stops for good with every task done.
TEST_F(DownViewTest, TheTaskCountdownRunsOnToTheNextTaskAndStopsAfterTheLast) {
  ASSERT_NO_FATAL_FAILURE(Open());
  auto shown = [&](UINT id) { return Lower()->GetDlgItem(id)->IsWindowVisible() != FALSE; };
  EXPECT_FALSE(shown(IDC_LOWER_OPEN_PAGE219));
  EXPECT_FALSE(shown(IDC_LOWER_OPEN_PAGE220));
  EXPECT_TRUE(shown(IDC_LOWER_OPEN_PAGE221));

  TaskListRecord list;
  std::strcpy(list.header, "每日任务");
  list.tasks = {MakeTask(1, 10, "金币"), MakeTask(2, 12, "道具"), MakeTask(3, 13, "称号")};
  Send(list);
  TaskProgressRecord progress;
  progress.a = 1;  // task 1 under way, 5 seconds left of it
  progress.b = 1;
  progress.c = 5;
  Send(progress);
  ASSERT_TRUE(Until([&] { return Lower()->CountdownRunning(); }));
  EXPECT_TRUE(shown(IDC_LOWER_OPEN_PAGE220));
  EXPECT_FALSE(shown(IDC_LOWER_OPEN_PAGE219));
  EXPECT_FALSE(shown(IDC_LOWER_OPEN_PAGE221));
  EXPECT_EQ(Lower()->TaskText(), "离下次奖励还需游戏:");
  EXPECT_EQ(Lower()->Countdown().Seconds(), 5);
  EXPECT_EQ(Lower()->Countdown().Height(), 18);  // the digit strip of the resource library
  // The pointer over the task panel brings up the balloon with the task text, for ten seconds.
  CRect panel = Lower()->TaskRect();
  Lower()->ClientToScreen(&panel);
  tarvo::user::InjectMouseMove(panel.left + 20, panel.top + 20);
  PumpFor(1500);
  ASSERT_NE(Lower()->Balloon(), nullptr);
  EXPECT_TRUE(Lower()->Balloon()->IsShown());
  std::string said;
  for (const std::string& line : Lower()->Balloon()->Lines()) said += line;
  EXPECT_EQ(said, "离下次奖励还需游戏:");
  if (const char* path = std::getenv("TARVO_DOWN_PNG")) Shoot(path);

  // Six ticks take it through zero: task 2 is 2 minutes after task 1.
  PumpFor(2500);
  EXPECT_EQ(Panes().TaskProgressValue(), 1);
  PumpFor(2000);
  EXPECT_EQ(Panes().TaskProgressValue(), 2);
  EXPECT_EQ(Lower()->Countdown().Minutes(), 2);
  EXPECT_TRUE(Lower()->CountdownRunning());

  // Task 3 one minute after task 2; then there is none.
  PumpFor(121 * 1000 + 500);
  EXPECT_FALSE(Lower()->Balloon()->IsShown());  // its ten seconds are over
  EXPECT_EQ(Panes().TaskProgressValue(), 3);
  PumpFor(61 * 1000 + 500);
  EXPECT_FALSE(Lower()->CountdownRunning());
  EXPECT_EQ(Panes().TaskState(), 3);
  EXPECT_EQ(Lower()->TaskText(), "恭喜您，您今天的任务已经做完啦!");
  const int left = Lower()->Countdown().Seconds();
  PumpFor(5000);
  EXPECT_EQ(Lower()->Countdown().Seconds(), left);  // stopped for good
}

// The web-page buttons open their template with its macros filled, the login ticket asked of the
// register server that the lobby's room record names; a button without a template opens nothing.
TEST_F(DownViewTest, TheWebPageButtonsOpenTheirAddresses) {
  std::unique_ptr<tarvo::testserver::RegisterSide> tickets;  // outlives its server, whose thread calls it
  tarvo::testserver::Server registrar;
  tickets = std::make_unique<tarvo::testserver::RegisterSide>(registrar);
  tickets->SetAnswer(tarvo::testserver::RegisterSide::Answer::Grant, "tk-7");
  tarvo::lobby::Lobby lobby;
  ASSERT_TRUE(lobby.IsOpen());
  TW_ROOM_FIELDS room;
  room.registerServer = "127.0.0.1";
  room.registerPort = registrar.Port();
  lobby.PublishRoom(room);
  ASSERT_NO_FATAL_FAILURE(Open());
  auto click = [&](UINT id) {
    CWnd* button = Lower()->GetDlgItem(id);
    ASSERT_TRUE(button->IsWindowVisible()) << id;
    CRect r;
    button->GetWindowRect(&r);
    tarvo::user::InjectClick(r.CenterPoint().x, r.CenterPoint().y);
    PumpFor(50);
  };
  tarvo::process::StartRecording();
  click(IDC_LOWER_OPEN_PAGE221);
  EXPECT_TRUE(tarvo::process::RecordedLaunches().empty());

  TaskTextsRecord texts;
  std::strcpy(texts.first, "第一个任务");
  std::strcpy(texts.second, "http://task.example/t?u=%UserName%&t=%Ticket%");
  Send(texts);
  TaskProgressRecord progress;
  progress.a = 2;
  progress.b = 0;
  Send(progress);
  ASSERT_TRUE(Until([&] { return Lower()->GetDlgItem(IDC_LOWER_OPEN_PAGE220)->IsWindowVisible(); }));
  click(IDC_LOWER_OPEN_PAGE220);
  const auto launches = tarvo::process::RecordedLaunches();
  tarvo::process::StopRecording();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].verb, "open");
  EXPECT_EQ(launches[0].program, "http://task.example/t?u=south&t=tk-7");
  EXPECT_EQ(tickets->Requests().size(), 1u);
}

// The web-page buttons are the skinned buttons with their captions: each shows its strip's frame
// for its state, and the one shown opens its page when clicked (above).
TEST_F(DownViewTest, TheWebPageButtonsAreSkinnedButtonsShowingTheirStrips) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const struct {
    UINT id, strip;
    const char* caption;
  } buttons[] = {{IDC_LOWER_OPEN_PAGE220, IDB_LOWER_PAGE220, "领取任务"},
                 {IDC_LOWER_OPEN_PAGE219, IDB_LOWER_PAGE219, "查看任务"},
                 {IDC_LOWER_OPEN_PAGE221, IDB_LOWER_PAGE221, "活动详情"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.caption);
    auto* button = dynamic_cast<CCoolButton*>(Lower()->GetDlgItem(b.id));
    ASSERT_NE(button, nullptr);
    CString caption;
    button->GetWindowText(caption);
    EXPECT_STREQ(caption, b.caption);
    EXPECT_EQ(button->GetCommandId(), b.id);
    CRect r;
    button->GetClientRect(&r);
    EXPECT_EQ(r.Size(), CSize(CDownView::kButtonWidth, CDownView::kButtonHeight));  // one frame of four
    CBitmap strip;
    ASSERT_TRUE(strip.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(b.strip))));
    BITMAP info{};
    strip.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 4 * CDownView::kButtonWidth);
    if (!button->IsWindowVisible()) continue;
    // The frame of the state, pixel for pixel: hover with the pointer over it, then normal.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&strip);
    auto differing = [&](int frame) {
      int count = 0;
      for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
          count += tarvo::test::WindowPixel(button->m_hWnd, x, y) != mem.GetPixel(frame * r.Width() + x, y);
      return count;
    };
    CRect onScreen;
    button->GetWindowRect(&onScreen);
    tarvo::user::InjectMouseMove(onScreen.CenterPoint().x, onScreen.CenterPoint().y);
    PumpFor(50);
    EXPECT_EQ(button->GetLastState(), CCoolButton::kHover);
    EXPECT_EQ(differing(CCoolButton::kHover), 0);
    tarvo::user::InjectMouseMove(onScreen.right + 40, onScreen.bottom + 40);
    PumpFor(50);
    EXPECT_EQ(button->GetLastState(), CCoolButton::kNormal);
    EXPECT_EQ(differing(CCoolButton::kNormal), 0);
    mem.SelectObject(old);
  }
}

// A watcher's row in the member pane carries the watched seat's name in the extra column.
TEST_F(DownViewTest, AWatchersMemberRowNamesTheWatchedSeat) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  ASSERT_EQ(g_pUpView->Session()->Table().Board().TableState(), kTableWatching);
  const std::string columns = Res(IDS_CHAT_USER_NAME) + "/20|" + Res(IDS_CHAT_NICK_NAME) + "/20|" +
                              Res(IDS_CHAT_ROOM) + "/16|" + Res(IDS_CHAT_TABLE) + "/16|" + Res(IDS_CHAT_EXTRA) + "/20";
  const std::vector<std::string> calls = ChatCalls();
  ASSERT_GE(calls.size(), 11u);
  EXPECT_EQ(calls[9], "49(" + columns + ")");
  EXPECT_EQ(calls[10].rfind("47(watcher|旁观者|Room|12|south,", 0), 0u) << calls[10];
}

// Without the browser module the web page is reported and left out: the chat starts under the task
// panel. Without the chat control the view stays, with nothing for the frame's lines to reach.
TEST_F(DownViewTest, AMissingWebPageOrChatControlLeavesTheRestStanding) {
  tarvo::user::ResetMessageBoxes();
  tarvo::modules::HideModule(WEBBROWSER_MODULEA);
  ASSERT_NO_FATAL_FAILURE(Open());
  tarvo::modules::ResetHidden();
  EXPECT_EQ(Lower()->WebControl(), nullptr);
  int reported = 0;
  for (const auto& box : tarvo::user::ShownMessageBoxes()) reported += box.text == "Create WebCtrl Failed";
  EXPECT_EQ(reported, 1);
  CRect chat;
  Lower()->Chat().GetWindowRect(&chat);
  Lower()->ScreenToClient(&chat);
  EXPECT_EQ(chat.top, CDownView::kTaskAreaHeight);
  EXPECT_TRUE(Lower()->GetDlgItem(IDC_LOWER_OPEN_PAGE221)->IsWindowVisible());
}

TEST_F(DownViewTest, WithoutTheChatControlTheViewStaysWithoutAChatPane) {
  tarvo::test::UnregisterControl("VERaraDo.dll");
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Lower()->Chat().GetSafeHwnd(), nullptr);
  EXPECT_EQ(g_pChatPane, nullptr);
  Frame()->AddChatLine("无处可去");
  EXPECT_TRUE(Lower()->IsWindowVisible());
  // Where the chat would be, the pane's own colour.
  Lower()->UpdateWindow();
  CRect client;
  Lower()->GetClientRect(&client);
  HDC dc = ::GetDC(Lower()->m_hWnd);
  EXPECT_EQ(GetPixel(dc, 10, client.bottom - 10), RGB(60, 36, 20));
  ::ReleaseDC(Lower()->m_hWnd, dc);
}

// On a table that plays for currency (a table value in the enter data) the member pane's number
// column is the currency column, and the players' amounts go to the member pane.
TEST_F(DownViewTest, OnACurrencyTableTheMemberPaneShowsTheAmounts) {
  enter_.assign(13, 0);
  enter_[4] = 30;    // seconds per move
  enter_[7] = 180;   // automatic start
  enter_[9] = 1;     // table value: a currency table
  enter_[11] = 1;    // table flag: set 1 with the base amount
  enter_[12] = 500;  // per-seat base
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::string columns = Res(IDS_CHAT_USER_NAME) + "/20|" + Res(IDS_CHAT_NICK_NAME) + "/20|" +
                              Res(IDS_CHAT_ROOM) + "/16|" + Res(IDS_CHAT_CURRENCY) + "/16";
  const std::vector<std::string> calls = ChatCalls();
  ASSERT_GE(calls.size(), 11u);
  EXPECT_EQ(calls[9], "49(" + columns + ")");
  int amounts = 0;
  for (size_t i = 11; i < calls.size(); ++i) amounts += calls[i].rfind("68(", 0) == 0;
  EXPECT_EQ(amounts, 2) << ::testing::PrintToString(calls);
}

// A chat control that refuses the login is reported, and is the program's chat pane all the same:
// the frame's lines reach it and the currency amounts are filled in.
TEST_F(DownViewTest, AChatLoginThatFailsStillMakesTheChatPane) {
  enter_.assign(13, 0);
  enter_[4] = 30;
  enter_[7] = 180;
  enter_[9] = 1;
  enter_[11] = 1;
  enter_[12] = 500;
  tarvo::user::ResetMessageBoxes();
  tarvo::ole::RefuseControlMember(kChatLogin, true);
  ASSERT_NO_FATAL_FAILURE(Open());
  tarvo::ole::RefuseControlMember(kChatLogin, false);
  int reported = 0;
  for (const auto& box : tarvo::user::ShownMessageBoxes()) reported += box.text == "SetMemberPaneHeader Failed!";
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(g_pChatPane, &Lower()->Chat());
  int amounts = 0;
  for (const std::string& call : ChatCalls()) amounts += call.rfind("68(", 0) == 0;
  EXPECT_EQ(amounts, 2) << ::testing::PrintToString(ChatCalls());
  Frame()->AddChatLine("截图保存在某处。");
  EXPECT_EQ(ChatCalls().back().rfind("75(", 0), 0u);
}

// The pane notice is shown in the notice window where the chat begins, a later one in its place; a
// click puts it away.
TEST_F(DownViewTest, ThePaneNoticeIsShownInTheNoticeWindow) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const CPaneNoticeWnd& notice = Lower()->Notice();
  EXPECT_FALSE(notice.IsWindowVisible());
  PaneNoticeRecord first;
  std::strcpy(first.text, "欢迎来到测试服务器的桌子");
  Send(first);
  ASSERT_TRUE(Until([&] { return notice.IsWindowVisible() != FALSE; }));
  EXPECT_EQ(notice.Text(), "欢迎来到测试服务器的桌子");
  CRect r;
  notice.GetWindowRect(&r);
  Lower()->ScreenToClient(&r);
  const int top = CDownView::kTaskAreaHeight + CDownView::kWebHeight;
  EXPECT_EQ(r, CRect(0, top, CDownView::kNoticeWidth, top + CDownView::kNoticeHeight));
  PaneNoticeRecord later;
  std::strcpy(later.text, "今晚八点有比赛");
  Send(later);
  ASSERT_TRUE(Until([&] { return notice.Text() == "今晚八点有比赛"; }));
  // The chat drawn again under it leaves the notice as it is.
  Lower()->Chat().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::UpdateWindow(notice.m_hWnd);
  EXPECT_EQ(tarvo::test::WindowPixel(Lower()->m_hWnd, 20, top + CDownView::kNoticeHeight - 20), CDownView::kPaneColour);
  Lower()->UpdateWindow();
  if (const char* path = std::getenv("TARVO_NOTICE_PNG")) Shoot(path);
  notice.GetWindowRect(&r);
  tarvo::user::InjectClick(r.CenterPoint().x, r.CenterPoint().y);
  ASSERT_TRUE(Until([&] { return !notice.IsWindowVisible(); }));
}

// A watcher's task panel shows the table's notice, and a new one as it comes.
TEST_F(DownViewTest, AWatchersPanelShowsTheTableNotice) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  TableNoticeRecord first;
  std::strcpy(first.text, "本桌由测试服务器开设，电脑玩家陪您下棋");
  Send(first);
  ASSERT_TRUE(Until([&] { return Lower()->TaskText() == "本桌由测试服务器开设，电脑玩家陪您下棋"; }));
  TableNoticeRecord later;
  std::strcpy(later.text, "本桌只许旁观");
  Send(later);
  ASSERT_TRUE(Until([&] { return Lower()->TaskText() == "本桌只许旁观"; }));
  Lower()->UpdateWindow();
  if (const char* path = std::getenv("TARVO_TABLE_NOTICE_PNG")) Shoot(path);
}

