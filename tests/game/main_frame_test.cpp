// The game's main frame as the application opens it, with the install folder's look, at the test
// server's table over loopback: the board view in the game area, the close and leave flow (514,
// 515, 0x8004 and the leave dialog's three answers), the close retry while the chat control
// refuses, the screenshot command, the video command with the recorder library, the splitters on
// small screens and the recording guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "../framework/control_module_fixture.h"
#include "../framework/grid_pictures.h"
#include "adv_area.h"
#include "callback_socket.h"
#include "chat_pane_host.h"
#include "dialog_env.h"
#include "dialog_person.h"
#include "game_app.h"
#include "resource_text.h"
#include "table_client.h"
#include "jump_doc.h"
#include "launched_app.h"
#include "launch_record.h"
#include "main_frame.h"
#include "main_frame_fixture.h"
#include "picture_loader.h"
#include "platform_records.h"
#include "mmsystem.h"
#include "resource_ids.h"
#include "sound_player.h"
#include "table_host.h"
#include "test_env.h"
#include "tw_button_item.h"
#include "tw_game_wnd_panes.h"
#include "tw_splitter_grid.h"
#include "up_view.h"
#include "user_events.h"
#include "win_process.h"
#include "win_time.h"
#include "wire_ids.h"

using gametest::PumpFor;
using tarvo::testserver::Connection;
using tarvo::testserver::Server;
using tarvo::testserver::TableHost;

namespace {

// ffprobe's stream type and codec tag of a recorded file.
std::string FileProbe(const std::string& path) {
  std::string out;
  const std::string command = "ffprobe -v error -show_entries stream=codec_type,codec_tag_string "
                              "-of default=noprint_wrappers=1 '" + path + "' 2>&1";
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}


// A person at the screen who answers the leave dialog by clicking one of its buttons; asked to,
// they first try to close the window once more while the dialog is up, or wait until `ready`.
class Person {
 public:
  Person(int button, HWND closeAgain = nullptr, std::function<bool()> ready = {})
      : button_(button), closeAgain_(closeAgain), ready_(std::move(ready)) {
    Current() = this;
    timer_ = SetTimer(nullptr, 0, 100, Tick);
  }
  ~Person() {
    KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  int asked = 0;  // the dialogs answered

 private:
  static Person*& Current() {
    static Person* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Person* self = Current();
    HWND box = FindWindowA(WC_DIALOG_NAME, "离开游戏");
    HWND button = box ? GetDlgItem(box, self ? self->button_ : 0) : nullptr;
    if (!self || !button || !IsWindowVisible(box)) return;
    if (self->closeAgain_) {
      PostMessageA(self->closeAgain_, WM_CLOSE, 0, 0);
      self->closeAgain_ = nullptr;
      return;
    }
    if (self->ready_ && !self->ready_()) return;
    RECT r;
    GetWindowRect(button, &r);
    ++self->asked;
    tarvo::user::InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  int button_;
  HWND closeAgain_;
  std::function<bool()> ready_;
  UINT_PTR timer_ = 0;
};

class MainFrameTest : public gametest::FrameFixture {};

}  // namespace

TEST_F(MainFrameTest, TheBoardViewFillsTheGameAreaUnderTheLaunchTitle) {
  Open();
  CMainFrame* frame = Frame();
  EXPECT_TRUE(frame->IsWindowVisible());
  CString title;
  frame->GetWindowText(title);
  EXPECT_STREQ(title, "Tarvo 南方 [south]");
  // The document's title: the table's kind and players before the rule the view gave it.
  ASSERT_NE(g_pJumpDoc, nullptr);
  EXPECT_STREQ(g_pJumpDoc->GetTitle(), "Tarvo 两人对局 rule STD ");
  ASSERT_NE(frame->m_pGameArea, nullptr);
  EXPECT_EQ(View()->GetParent(), frame);
  EXPECT_TRUE(View()->IsWindowVisible());
  CRect view;
  View()->GetWindowRect(&view);
  frame->ScreenToClient(&view);
  const RECT& area = frame->m_pGameArea->m_rect;
  EXPECT_EQ(view, CRect(area));
  EXPECT_GT(view.Width(), 300);
  // Without the recorder library the video button is there but disabled.
  ASSERT_NE(frame->m_pVideoButton, nullptr);
  EXPECT_FALSE(frame->m_pVideoButton->IsEnabled());
  EXPECT_EQ(app_.GetProfileInt("", "KeyValue1", 0), 0x108000u);
  EXPECT_EQ(app_.GetProfileInt("", "KeyValue3", 0), 0x8001u);
  // The advert area is the game's own pane.
  auto* root = dynamic_cast<CTWSpliteGrid*>(frame->m_pRoot);
  ASSERT_NE(root, nullptr);
  auto* advchat = dynamic_cast<CTWSpliteGrid*>(root->m_pRight);
  ASSERT_NE(advchat, nullptr);
  EXPECT_NE(dynamic_cast<CAdvArea*>(advchat->m_pLeft), nullptr);

  // A larger window: the view follows the game area.
  frame->MoveWindow(0, 0, 1000, 720);
  View()->GetWindowRect(&view);
  frame->ScreenToClient(&view);
  EXPECT_EQ(view, CRect(frame->m_pGameArea->m_rect));
}

// The close request by the state of the table and the leave dialog's answer: what goes to the
// server and whether the window goes.
TEST_F(MainFrameTest, TheCloseRequestLeavesAsTheTableAndTheAnswerSay) {
  struct Case {
    const char* what;
    bool inPlay;
    int moves;      // own moves made before closing
    int button;     // the leave dialog's answer (0: no dialog expected)
    std::vector<uint32_t> sent;
    bool closed;
  } cases[] = {
      {"layout phase", false, 0, 0, {MSG_LOGOUT}, true},
      {"cancel", true, 0, IDCANCEL, {}, false},
      {"no", true, 0, IDNO, {MSG_LEAVE}, true},
      {"yes before the minimum", true, 0, IDYES, {}, false},
      // The computer agrees: the game ends and the client settles.
      {"yes after the minimum", true, 20, IDYES, {GM_AGREE, GM_SETTLE}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_.ClearPlayers();
    Open();
    if (c.inPlay) StartGame();
    if (c.moves) PlayTo(c.moves);
    const size_t before = SentCount();
    {
      // A second request while the dialog is up is kept out: one dialog, one answer.
      Person person(c.button, Frame()->m_hWnd);
      Frame()->SendMessage(WM_CLOSE);
      EXPECT_EQ(person.asked, c.button ? 1 : 0);
    }
    PumpFor(300);
    // The server reads on a thread of its own, and the computer's agreement comes back over the
    // socket: what was sent is there once the server has read it, however late that is.
    EXPECT_TRUE(gametest::Play([&] { return SentIds(before).size() >= c.sent.size(); }));
    EXPECT_EQ(SentIds(before), c.sent);
    EXPECT_EQ(Frame() == nullptr, c.closed);
    if (Frame()) {
      EXPECT_EQ(Frame()->m_bCloseGuard, 0u) << "a later request is taken again";
    }
    CloseTable();
  }
}

// The connection ends while the leave dialog is up: whatever the answer, there is no table to
// stay at, and the window goes.
TEST_F(MainFrameTest, AConnectionThatEndsWhileTheLeaveDialogIsUpLeaves) {
  Open();
  StartGame();
  bool ended = false;
  {
    Person person(IDCANCEL, nullptr, [&] {
      if (!ended) conn_->Close();
      ended = true;
      return Table().Stopped();
    });
    Frame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(person.asked, 1);
  }
  ASSERT_TRUE(ended);
  PumpFor(300);
  EXPECT_EQ(Frame(), nullptr);
}

TEST_F(MainFrameTest, ACloseTheServerDoesNotAllowIsDropped) {
  Open();
  StartGame();
  conn_->SendRecord(MSG_MAY_LEAVE, std::string(4, '\0'));
  ASSERT_TRUE(gametest::Play([] { return !GetGameSocket().GetMayLeave(); }));
  const size_t before = SentCount();
  Frame()->SendMessage(WM_CLOSE);
  PumpFor(300);
  EXPECT_NE(Frame(), nullptr);
  EXPECT_TRUE(SentIds(before).empty());
  EXPECT_EQ(Frame()->m_bCloseGuard, 0u);
}

// The server marked the table free to leave and asks the window to close: the game so far is kept
// as a history file, then the client leaves the table with 514.
TEST_F(MainFrameTest, TheServerEndingTheTableSavesTheHistoryAndLeavesWith514) {
  const std::string& histories = game_;
  Open();
  Table().Doc().autoSave = true;
  StartGame();
  PlayTo(2);
  conn_->SendRecord(MSG_SERVER_EXIT, "");
  ASSERT_TRUE(gametest::Play([&] { return Frame() == nullptr; }));
  const std::vector<uint32_t> sent = SentIds();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), static_cast<uint32_t>(MSG_LOGOUT));
  int kept = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(histories))
    kept += f.path().extension() == ".KXH";
  EXPECT_EQ(kept, 1);
}

// A chat control that is not ready to close is asked again after a pause, until it is; the
// window waits meanwhile without spinning the message loop.
TEST_F(MainFrameTest, AChatControlThatRefusesIsAskedAgainLater) {
  tarvo::test::RegisterControl("VERaraDo.dll");
  tarvo::test::InstallSharedFile("VERaraDo.dll", tarvo::test::Release::kCurrent);
  Open();
  // The chat control outlives the frame here, so that its calls can be read afterwards.
  CFrameWnd* host = new CFrameWnd;
  ASSERT_TRUE(host->Create(nullptr, "chat host", WS_POPUP, CRect(0, 0, 10, 10)));
  CVERaraDo chat;
  ASSERT_TRUE(chat.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 20, 20), host, 77));
  SetChatPane(&chat);
  HMODULE module = LoadLibraryA((tarvo::test::InstallDir() + "/VERaraDo.dll").c_str());
  auto refuse = tarvo::modules::EntryAs<void (*)(int)>(GetProcAddress(module, "ChatRefuseClose"));
  ASSERT_NE(refuse, nullptr);
  refuse(3);
  auto asks = [&] {
    int n = 0;
    for (const auto& call : tarvo::ole::ControlCalls(chat.GetSafeHwnd())) n += call.id == kChatMayClose;
    return n;
  };
  Frame()->SendMessage(WM_CLOSE);
  PumpFor(CMainFrame::kCloseRetryMs / 2);
  EXPECT_NE(Frame(), nullptr);
  EXPECT_LE(asks(), 2) << "asked again without a pause";
  PumpFor(CMainFrame::kCloseRetryMs * 4);
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_EQ(asks(), 4);
  SetChatPane(nullptr);
  host->DestroyWindow();
}

// A close while the board view pauses, or while one of its boxes is up, waits until that has
// ended: it runs on the table that the close frees.
TEST_F(MainFrameTest, ACloseWhileTheViewIsBusyWaitsUntilItIsNot) {
  Open();
  static HWND frame;
  frame = Frame()->m_hWnd;
  const UINT_PTR closer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostMessageA(frame, WM_CLOSE, 0, 0);
  });
  View()->Wait(300);
  KillTimer(nullptr, closer);
  EXPECT_NE(Frame(), nullptr);
  PumpFor(CMainFrame::kCloseRetryMs * 2);
  EXPECT_EQ(Frame(), nullptr);
}

TEST_F(MainFrameTest, TheServerEndingTheTableWhileAViewBoxIsUpClosesAfterTheBox) {
  Open();
  static HWND frame;
  static Connection* server;
  static bool sent, frameWhileBoxUp;
  frame = Frame()->m_hWnd;
  server = conn_.get();
  sent = frameWhileBoxUp = false;
  // A person at the screen reads the box; meanwhile the server ends the table. Once the client has
  // taken that, the person closes the box.
  tarvo::user::SetPersonPresent(true);
  const UINT_PTR person = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    if (!sent) {
      sent = true;
      server->SendRecord(MSG_SERVER_EXIT, "");
      return;
    }
    if (!GetGameSocket().IsServerExit()) return;
    frameWhileBoxUp = ::IsWindow(frame) != FALSE;
    HWND box = GetActiveWindow();
    if (box && box != frame) EndDialog(box, IDOK);
  });
  View()->ShowText("box", MB_OK, 0);
  KillTimer(nullptr, person);
  tarvo::user::SetPersonPresent(false);
  EXPECT_TRUE(sent);
  EXPECT_TRUE(frameWhileBoxUp);
  EXPECT_TRUE(gametest::Play([&] { return Frame() == nullptr; }));
}

// The install folder's look has the advert control in its advert area, where an advert the server
// sends at the table goes, with the launch's names in its address.
TEST_F(MainFrameTest, AnAdvertAtTheTableGoesToTheAdvertPane) {
  tarvo::test::RegisterControl("VAReZoro.ocx");
  tarvo::test::InstallSharedFile("VAReZoro.ocx", tarvo::test::Release::kCurrent);
  std::strcpy(g_LaunchRecord.UserName, "south");
  std::strcpy(g_LaunchRecord.NickName, "nan");
  Open();
  CVAReZoro& pane = Frame()->m_pPanes->m_wndAdv;
  ASSERT_TRUE(::IsWindow(pane.m_hWnd));
  EXPECT_TRUE(pane.IsWindowVisible());
  auto* advchat = dynamic_cast<CTWSpliteGrid*>(dynamic_cast<CTWSpliteGrid*>(Frame()->m_pRoot)->m_pRight);
  ASSERT_NE(advchat, nullptr);
  CRect area(advchat->m_pLeft->m_rect), placed;
  area.DeflateRect(1, 1);
  pane.GetWindowRect(&placed);
  Frame()->ScreenToClient(&placed);
  EXPECT_EQ(placed, area);  // inside the area's one-pixel edge
  EXPECT_GT(placed.Height(), 50);
  auto word = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  // For the pane's position (its id), number 5, pages 7 and 8, an address and a text.
  const std::string address = "http://ads.example/?u=%1&n=%2", text = "ad";
  const std::string advert = word(3) + word(5) + word(7u << 16 | 8) + word(0) + word(0) + word(0) +
                             static_cast<char>(address.size()) + std::string(2, '\0') +
                             static_cast<char>(text.size()) + address + text;
  auto shown = [&] {
    for (const std::string& call : tarvo::test::CallsOf(pane))
      if (call.starts_with("9(")) return call;
    return std::string();
  };
  conn_->SendRecord(MSG_ADVERT, advert);
  ASSERT_TRUE(gametest::Play([&] { return !shown().empty(); }));
  EXPECT_EQ(shown(), "9(5,\"http://ads.example/?u=south&n=nan\",null,\"ad\",8,7)");
}

// Caption button 6: a JPEG of the window in the screenshot folder, named by the local time, and
// its path in the chat pane.
TEST_F(MainFrameTest, TheScreenshotButtonSavesTheWindowAndSaysWhere) {
  tarvo::test::RegisterControl("VERaraDo.dll");
  tarvo::test::InstallSharedFile("VERaraDo.dll", tarvo::test::Release::kCurrent);
  SetImageLibraryFolder(tarvo::test::InstallDir().c_str());
  Open();
  CVERaraDo chat;
  ASSERT_TRUE(chat.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 20, 20), Frame(), 77));
  SetChatPane(&chat);
  CTWButtonItem* shot = nullptr;
  for (int i = 0; i < Frame()->m_arrTitleBtns.GetCount(); ++i)
    if (Frame()->m_arrTitleBtns.GetAt(i)->GetCommand() == kCmdPhoto) shot = Frame()->m_arrTitleBtns.GetAt(i);
  ASSERT_NE(shot, nullptr);
  CRect frame;
  Frame()->GetWindowRect(&frame);
  const RECT& r = shot->GetRect();
  // The click is taken without the clock moving: the shot is named by this moment.
  SYSTEMTIME t;
  GetLocalTime(&t);
  tarvo::user::InjectClick(frame.left + (r.left + r.right) / 2, frame.top + (r.top + r.bottom) / 2);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  std::vector<std::filesystem::path> files;
  for (const auto& f : std::filesystem::directory_iterator(shots_)) files.push_back(f.path());
  ASSERT_EQ(files.size(), 1u);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%04d年%02d月%02d日%02d时%02d分%02d秒%03d.jpg", t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  EXPECT_EQ(files[0].filename().string(), tarvo::text::Cp936ToUtf8(expected));
  EXPECT_EQ(FreeImage_GetFileType(files[0].c_str(), 0), FIF_JPEG);
  if (FIBITMAP* b = FreeImage_Load(FIF_JPEG, files[0].c_str(), 0)) {
    EXPECT_EQ(static_cast<int>(FreeImage_GetWidth(b)), frame.Width());
    EXPECT_EQ(static_cast<int>(FreeImage_GetHeight(b)), frame.Height());
    FreeImage_Unload(b);
  }
  bool said = false;
  for (const auto& call : tarvo::ole::ControlCalls(chat.GetSafeHwnd()))
    said = said || (call.id == kChatAddLine && call.args.find("<s=10,c=#0#0#FF,b>截图保存在") != std::string::npos &&
                    call.args.find(expected) != std::string::npos);
  EXPECT_TRUE(said);
  SetChatPane(nullptr);
}

// Caption button 7 records the frame through the recorder library (loaded from the working
// folder): a second press stops it, and the chat pane tells where the video is.
TEST_F(MainFrameTest, TheVideoButtonRecordsTheFrameUntilPressedAgain) {
  OpenInInstallFolder();
  CVERaraDo chat;
  ASSERT_TRUE(chat.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 20, 20), Frame(), 77));
  SetChatPane(&chat);
  const std::string videos = tarvo::test::MakeTempDir("videos") + "/day";  // made when missing
  if (g_pJumpDoc) g_pJumpDoc->m_strVideoPath = gridtest::Win(videos).c_str();
  CTWButtonItem* video = Frame()->m_pVideoButton;
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->IsEnabled());
  CRect frame;
  Frame()->GetWindowRect(&frame);
  const RECT& r = video->GetRect();
  const POINT at{frame.left + (r.left + r.right) / 2, frame.top + (r.top + r.bottom) / 2};
  auto said = [&](const char* text) {
    for (const auto& call : tarvo::ole::ControlCalls(chat.GetSafeHwnd()))
      if (call.id == kChatAddLine && call.args.find(text) != std::string::npos) return true;
    return false;
  };
  tarvo::user::InjectClick(at.x, at.y);
  ASSERT_TRUE(gametest::Play([&] { return Frame()->m_bRecording != 0; }));
  EXPECT_TRUE(said("开始录像（录像中"));
  EXPECT_TRUE(Frame()->GetExStyle() & WS_EX_TOPMOST);
  PumpFor(1500);
  tarvo::user::InjectClick(at.x, at.y);
  ASSERT_TRUE(gametest::Play([&] { return said("本盘游戏录像已完成,录像保存在"); }));
  EXPECT_FALSE(Frame()->m_bRecording);
  EXPECT_FALSE(Frame()->GetExStyle() & WS_EX_TOPMOST);
  SYSTEMTIME t;
  GetLocalTime(&t);
  char name[32];
  std::snprintf(name, sizeof name, "%04d%02d%02d0001.avi", t.wYear, t.wMonth, t.wDay);
  EXPECT_TRUE(said(name));
  const std::string file = videos + "/" + name;
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(FileProbe(file), "codec_type=video\ncodec_tag_string=MSVC\n");
  SetChatPane(nullptr);
}

TEST_F(MainFrameTest, WithoutTheRecorderLibraryTheVideoButtonOnlySaysSo) {
  tarvo::test::RegisterControl("VERaraDo.dll");
  tarvo::test::InstallSharedFile("VERaraDo.dll", tarvo::test::Release::kCurrent);
  tarvo::modules::HideModule("Rekkam.dll");
  Open();
  CVERaraDo chat;
  ASSERT_TRUE(chat.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 20, 20), Frame(), 77));
  SetChatPane(&chat);
  Frame()->StartVideo();
  bool said = false;
  for (const auto& call : tarvo::ole::ControlCalls(chat.GetSafeHwnd()))
    said = said || (call.id == kChatAddLine && call.args.find("系统文件丢失，无法进行录像") != std::string::npos);
  EXPECT_TRUE(said);
  EXPECT_FALSE(Frame()->m_bRecording);
  SetChatPane(nullptr);
  tarvo::modules::ResetHidden();
}

// Caption button 4 opens the game's web page; without the language file's address, the
// resource library's.
TEST_F(MainFrameTest, TheWebPageButtonOpensTheGamesPage) {
  Open();
  CTWButtonItem* home = nullptr;
  for (int i = 0; i < Frame()->m_arrTitleBtns.GetCount(); ++i)
    if (Frame()->m_arrTitleBtns.GetAt(i)->GetCommand() == kCmdHelp) home = Frame()->m_arrTitleBtns.GetAt(i);
  ASSERT_NE(home, nullptr);
  tarvo::process::StartRecording();
  CRect frame;
  Frame()->GetWindowRect(&frame);
  const RECT& r = home->GetRect();
  tarvo::user::InjectClick(frame.left + (r.left + r.right) / 2, frame.top + (r.top + r.bottom) / 2);
  PumpFor(50);
  const auto launches = tarvo::process::RecordedLaunches();
  tarvo::process::StopRecording();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].verb, "open");
  char page[256] = {};
  LoadStringA(resources_, IDS_HOME_PAGE, page, sizeof page);
  EXPECT_EQ(launches[0].program, page);
}

// The music's end: the player hears that nothing plays any more, and music set to repeat starts
// again; an end that was not the music's own changes nothing.
TEST_F(MainFrameTest, AtTheMusicsEndItRepeatsWhenSetTo) {
  Open();
  ASSERT_NE(g_pJumpDoc, nullptr);
  g_pJumpDoc->m_strMidiFile = (gridtest::Win(tarvo::test::InstallDir()) + "\\none.mid").c_str();
  struct Case {
    WPARAM how;
    DWORD repeat;
    BOOL playingAfter;
  } cases[] = {{MCI_NOTIFY_SUCCESSFUL, 0, FALSE}, {MCI_NOTIFY_SUCCESSFUL, 1, TRUE}, {MCI_NOTIFY_ABORTED, 0, TRUE}};
  for (const Case& c : cases) {
    g_pJumpDoc->m_bMusicRepeat = c.repeat;
    g_soundPlayer.m_bMusicPlaying = TRUE;
    Frame()->SendMessage(MM_MCINOTIFY, c.how, 0);
    EXPECT_EQ(g_soundPlayer.m_bMusicPlaying, c.playingAfter) << c.how << " " << c.repeat;
  }
  g_soundPlayer.StopMusic();
}

// Screens of at most 800 usable pixels give the side columns less room; 801 keeps the layout's.
TEST_F(MainFrameTest, TheSplittersShrinkOnSmallScreensOnly) {
  const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  struct Case {
    int usable;
    short minRight, minTop;
  } cases[] = {{800, 160, 120}, {801, 180, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usable);
    tarvo::user::SetScreenSize(1024, c.usable + GetSystemMetrics(SM_CYCAPTION));
    ASSERT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), c.usable);
    app_.ClearPlayers();
    Open();
    auto* area = dynamic_cast<CTWSpliteGrid*>(Frame()->m_pRoot);
    ASSERT_NE(area, nullptr);
    ASSERT_STREQ(area->m_strName, "area");
    EXPECT_EQ(area->m_nMinRight, c.minRight);
    auto* advchat = dynamic_cast<CTWSpliteGrid*>(area->m_pRight);
    ASSERT_NE(advchat, nullptr);
    EXPECT_EQ(advchat->m_nMinLeft, c.minTop);
    CloseTable();
  }
  tarvo::user::SetScreenSize(screen.cx, screen.cy);
}

// While recording the frame keeps its place and size: the caption's maximise and minimise, the
// system menu's move, size and restore, and sizing itself do nothing.
TEST_F(MainFrameTest, WhileRecordingTheFrameStaysAsItIs) {
  Open();
  CMainFrame* frame = Frame();
  CRect before;
  frame->GetWindowRect(&before);
  frame->m_bRecording = 1;
  frame->OnItemCommand(kCmdMax);
  frame->OnItemCommand(kCmdMin);
  for (UINT command : {SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE, SC_SIZE, SC_MOVE})
    frame->SendMessage(WM_SYSCOMMAND, command, 0);
  PumpFor(50);
  CRect now;
  frame->GetWindowRect(&now);
  EXPECT_EQ(now, before);
  EXPECT_FALSE(frame->IsIconic());

  frame->m_bRecording = 0;
  frame->OnItemCommand(kCmdMax);
  frame->GetWindowRect(&now);
  EXPECT_NE(now, before);
  EXPECT_EQ(frame->m_dwWidth, static_cast<DWORD>(now.Width()));
}

namespace {
// A person at the settings dialog who clicks the given items in turn, one per tick, then OK.
std::vector<gametest::DialogPerson::Step> SettingsClicks(std::vector<int> items) {
  items.push_back(IDOK);
  return gametest::DialogPerson::Clicks(items);
}
constexpr char kSettingsCaption[] = "游戏设置";

void ClickCaptionButton(CMainFrame* frame, int command) {
  CTWButtonItem* button = nullptr;
  for (int i = 0; i < frame->m_arrTitleBtns.GetCount(); ++i)
    if (frame->m_arrTitleBtns.GetAt(i)->GetCommand() == command) button = frame->m_arrTitleBtns.GetAt(i);
  ASSERT_NE(button, nullptr);
  CRect at;
  frame->GetWindowRect(&at);
  const RECT& r = button->GetRect();
  tarvo::user::InjectClick(at.left + (r.left + r.right) / 2, at.top + (r.top + r.bottom) / 2);
  PumpFor(50);
}
}  // namespace

// Caption button 5: the settings dialog; what OK changed reaches the game (the board turned, the
// direction button's text) and a changed rule on the own first turn is proposed to the table.
TEST_F(MainFrameTest, TheSettingsButtonRunsTheDialogAndTheGameTakesItsOutcome) {
  Open();
  StartGame();
  PlayTo(0);
  ASSERT_TRUE(Table().Doc().clockWise);
  const DWORD ruleA = Table().Doc().ruleA;
  const size_t before = SentCount();
  {
    gametest::DialogPerson person(kSettingsCaption, SettingsClicks({IDC_SETTINGS_COUNTER_CLOCKWISE, IDC_SETTINGS_RULE_A}));
    ClickCaptionButton(Frame(), kCmdSetting);
    EXPECT_GE(person.shown, 3);
  }
  EXPECT_FALSE(Table().Doc().clockWise);
  char caption[64] = "";
  View()->GetDlgItemTextA(IDC_GAME_DIRECTION, caption, sizeof caption);
  EXPECT_STREQ(caption, "变成顺时针走棋");
  const auto sent = SentIds(before);
  EXPECT_NE(std::find(sent.begin(), sent.end(), uint32_t{GM_RULE_CHANGE}), sent.end());
  EXPECT_NE(Table().Doc().ruleA, ruleA) << "the computer accepts: the new rule holds";
}

// While the game waits inside a nested loop, the settings are not opened over it.
TEST_F(MainFrameTest, TheSettingsAreRefusedWhileTheViewIsBusy) {
  Open();
  static CMainFrame* frame;
  frame = Frame();
  gametest::DialogPerson person(kSettingsCaption, SettingsClicks({}));
  const UINT_PTR asker = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    frame->OnItemCommand(kCmdSetting);
  });
  View()->Wait(300);
  KillTimer(nullptr, asker);
  EXPECT_EQ(person.shown, 0);
}

namespace {
void ClickViewButton(CUpView* view, int id) {
  CWnd* button = view->GetDlgItem(id);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsWindowVisible()) << id;
  CRect r;
  button->GetWindowRect(&r);
  tarvo::user::InjectClick(r.CenterPoint().x, r.CenterPoint().y);
  PumpFor(50);
}
}  // namespace

// The currency dialog is made hidden with the frame; the server's amounts fill it, and the
// show-pane button brings it up.
TEST_F(MainFrameTest, TheCurrencyDialogFollowsTheAmountsAndTheShowPaneButtonShowsIt) {
  Open();
  CDialog* dialog = app_.m_pCurrencyDlg;
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(::IsWindow(dialog->m_hWnd));
  EXPECT_FALSE(dialog->IsWindowVisible());
  const LONG amounts[8] = {150, 0, -150, 0, 7, 0, -7, 0};  // totals, then the game's values
  conn_->SendRecord(GM_SETTLE, std::string_view(reinterpret_cast<const char*>(amounts), sizeof amounts));
  HWND list = ::GetDlgItem(dialog->m_hWnd, IDC_CURRENCY_LIST);
  ASSERT_TRUE(gametest::Play([&] { return tarvo::test::CellText(list, 0, 1) == "150"; }));
  EXPECT_EQ(tarvo::test::CellText(list, 0, 0), "south");
  EXPECT_EQ(tarvo::test::CellText(list, 1, 0), "north");
  EXPECT_EQ(tarvo::test::CellText(list, 1, 1), "-150");
  ClickViewButton(View(), IDC_GAME_SHOW_PANE);
  EXPECT_TRUE(dialog->IsWindowVisible());
  CloseTable();
  EXPECT_EQ(app_.m_pCurrencyDlg, nullptr);
}

// The shop button opens the platform's shop until the server names the table's own, whose
// macros are filled in.
TEST_F(MainFrameTest, TheShopButtonOpensTheTablesShopOrElseThePlatforms) {
  std::strcpy(g_LaunchRecord.NickName, "nan");
  Open();
  tarvo::process::StartRecording();
  ClickViewButton(View(), IDC_GAME_SHOP);
  std::string info(268, '\0');
  const std::string shop = "http://shop.example/table7?n=%NickName%";
  info.replace(0, shop.size(), shop);
  conn_->SendRecord(GM_TABLE_INFO, info);
  ASSERT_TRUE(gametest::Play([&] { return View()->Session()->Panes().ShopAddress() == shop; }));
  ClickViewButton(View(), IDC_GAME_SHOP);
  const auto launches = tarvo::process::RecordedLaunches();
  tarvo::process::StopRecording();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].verb, "Open");
  EXPECT_EQ(launches[0].program.rfind("https://", 0), 0u) << launches[0].program;
  EXPECT_NE(launches[0].program, shop);
  EXPECT_EQ(launches[1].verb, "Open");
  EXPECT_EQ(launches[1].program, "http://shop.example/table7?n=nan");
}
