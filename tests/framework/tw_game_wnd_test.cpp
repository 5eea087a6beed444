// The framework's game window: its load chain with the log lines of broken layout files, the
// skinned frame's pixels, caption buttons under injected input, keys, timers with the keep-alive
// against the test server, the lobby's message, chat lines, placement and closing.
#include "tw_game_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../connection/loopback.h"
#include "../toolkit/bmp_bytes.h"
#include "advert_pane_host.h"
#include "callback_socket.h"
#include "chat_pane_host.h"
#include "control_module_fixture.h"
#include "launch_record.h"
#include "enter_side.h"
#include "server.h"
#include "test_env.h"
#include "tw_game_app.h"
#include "user_events.h"
#include "win_time.h"
#include "window_pixel.h"
#include "windows_path.h"

namespace {

using tarvo::test::ColorGrid;
using tarvo::test::kGameFrameStyle;
using tarvo::test::Lines;
using tarvo::test::PumpAsTheApp;
using tarvo::test::ReadFile;
using tarvo::test::Windows;
using tarvo::test::WriteFile;

// Colours of the fixture's pictures.
constexpr COLORREF kTopBorder = RGB(40, 60, 200), kTopBorderInactive = RGB(90, 90, 90);
constexpr COLORREF kLeftBorder = RGB(200, 40, 40), kRightBorder = RGB(40, 200, 40),
                   kBottomBorder = RGB(200, 200, 40);
constexpr COLORREF kCorner = RGB(10, 10, 10), kArea = RGB(0, 0, 128);
// The close button's strip: normal, hover, pressed, disabled.
constexpr COLORREF kButton[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(128, 128, 128)};

std::string Bmp(int w, int h, COLORREF c) {
  return tarvo::test::BmpFile(tarvo::test::PackedDib24(ColorGrid(h, std::vector<COLORREF>(w, c))));
}

std::string CloseButtonStrip(int frameW, int h) {
  ColorGrid rows(h);
  for (auto& row : rows)
    for (COLORREF c : kButton) row.insert(row.end(), frameW, c);
  return tarvo::test::BmpFile(tarvo::test::PackedDib24(rows));
}

// A Windows path for a host folder.
// The fixture's layout: a 24-pixel title with a close button at its right, a 4-pixel border, and
// the client area one solid area.
const char kLayout[] =
    "[pack]\nbk=look\n"
    "[title]\npos=T,24\nbtncount=1\nbtn1=exit,rt,(4,4,20,20),close.bmp\nbtn_tip1=Close\n"
    "aboutrect=0,0,16,16\nresize=6\n"
    "[border]\ntop=top.bmp\nbottom=bottom.bmp\nleft=left.bmp\nright=right.bmp\nlt=corner.bmp\n"
    "[border_dis]\ntop=top_dis.bmp\n"
    "[area]\nframe=\nname=_main\nborder=4,24,4,4\nbkp_draw=S,(0,0,128)\n";

// An application whose install folder, run log and profile are this test's own.
class FrameApp : public CTWGameApp {
 public:
  explicit FrameApp(const std::string& folder) {
    m_strGameName = "FrameTest";
    SetRegistryKey("Tessarwind\\Game");
    m_strPath = (Windows(folder) + "\\").c_str();
    m_nScreenWidth = 1024;
    m_nScreenHeight = 768;
    WriteProfileString("MainFrame", nullptr, nullptr);
    OpenLog();
  }
  ~FrameApp() override { WriteProfileString("MainFrame", nullptr, nullptr); }
};

// A frame that records what reaches its hooks.
class TestFrame : public CTWGameWnd {
 public:
  std::vector<int> commands;
  int maxRestores = 0;
  int secondTicks = 0;
  void OnItemCommand(int id) override { commands.push_back(id); }
  void OnMaxRestore() override {
    ++maxRestores;
    CTWGameWnd::OnMaxRestore();
  }
  void OnSecondTick() override { ++secondTicks; }
  int backImages = 0;  // frames built
  void OnBackImage1(CTWPicture*) override { ++backImages; }
  // As a game that asks before it leaves and is told to stay.
  bool refuseClose = false;
  bool refuseLoad = false;
  int OnLoadGameInfo(CIniFile&, CTWPicturePack&) override { return refuseLoad ? 0 : 1; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE && refuseClose) return 0;
    return CTWGameWnd::WindowProc(message, wParam, lParam);
  }
};

// Takes the thread's messages as the application's loop does.

class GameWnd : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = tarvo::test::MakeTempDir("gamewnd");
    WriteFile(folder_ + "/look/top.bmp", Bmp(10, 24, kTopBorder));
    WriteFile(folder_ + "/look/top_dis.bmp", Bmp(10, 24, kTopBorderInactive));
    WriteFile(folder_ + "/look/bottom.bmp", Bmp(10, 4, kBottomBorder));
    WriteFile(folder_ + "/look/left.bmp", Bmp(4, 10, kLeftBorder));
    WriteFile(folder_ + "/look/right.bmp", Bmp(4, 10, kRightBorder));
    WriteFile(folder_ + "/look/corner.bmp", Bmp(4, 4, kCorner));
    WriteFile(folder_ + "/look/close.bmp", CloseButtonStrip(16, 16));
    SetLayout(kLayout);
    app_ = std::make_unique<FrameApp>(folder_);
  }
  void TearDown() override {
    if (frame_ && IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    app_.reset();
  }
  void SetLayout(const std::string& text) { WriteFile(folder_ + "/FrameTest_bk.bgd", text); }
  std::vector<std::string> Log() { return Lines(ReadFile(folder_ + "/FrameTest.log")); }
  // The log lines after the start line.
  std::vector<std::string> LogAfterStart() {
    std::vector<std::string> lines = Log();
    return lines.size() > 2 ? std::vector<std::string>(lines.begin() + 2, lines.end()) : std::vector<std::string>{};
  }
  // A frame of w x h at the screen's top-left corner (so screen and client points agree).
  bool Open(int w = 200, int h = 150) {
    frame_ = new TestFrame;
    if (!frame_->Create(nullptr, nullptr, kGameFrameStyle, CRect(0, 0, 10, 10), nullptr, nullptr)) {
      frame_ = nullptr;  // a window that failed to be made deletes its object
      return false;
    }
    frame_->MoveWindow(0, 0, w, h);
    frame_->ShowWindow(SW_SHOW);
    frame_->SetForegroundWindow();
    frame_->SetFocus();
    PumpAsTheApp();
    return true;
  }
  // An 800 x 600 frame remembered right of a 1280 x 1024 screen: it opens at (480, 0).
  void RememberAPlaceOffTheScreen() {
    app_->m_nScreenWidth = 1280;
    app_->m_nScreenHeight = 1024;
    app_->WriteProfileInt("MainFrame", "left", 5000);
    app_->WriteProfileInt("MainFrame", "top", 0);
    app_->WriteProfileInt("MainFrame", "width", 800);
    app_->WriteProfileInt("MainFrame", "height", 600);
  }
  // The pixel shown on the window at a client point.
  COLORREF Shown(int x, int y) {
    return tarvo::test::WindowPixel(frame_->m_hWnd, x, y);
  }

  std::string folder_;
  std::unique_ptr<FrameApp> app_;
  TestFrame* frame_ = nullptr;
};

TEST_F(GameWnd, TheSkinnedFrameShowsTitleBorderAreaAndCaptionButton) {
  ASSERT_TRUE(Open());
  EXPECT_TRUE(LogAfterStart().empty());
  struct Probe {
    const char* what;
    int x, y;
    COLORREF colour;
  } probes[] = {
      {"title", 100, 10, kTopBorder},
      {"title's last row", 60, 23, kTopBorder},
      {"left border", 1, 80, kLeftBorder},
      {"right border", 198, 80, kRightBorder},
      {"bottom border", 100, 148, kBottomBorder},
      {"corner", 2, 2, kCorner},
      {"area", 100, 80, kArea},
      {"area's first pixel", 4, 24, kArea},
      {"area's last pixel", 195, 145, kArea},
      {"close button", 188, 12, kButton[0]},
      {"beside the button", 175, 12, kTopBorder},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(frame_->m_picFrame.GetPixel(p.x, p.y), p.colour) << p.what;
    EXPECT_EQ(Shown(p.x, p.y), p.colour) << p.what;
  }
  const RECT title = frame_->m_rcTitle;
  EXPECT_EQ(title.right, 200);
  EXPECT_EQ(title.bottom, 24);
  EXPECT_EQ(frame_->m_nGrip, 6);

  // Inactive: the border's inactive pieces; active again: the active ones.
  frame_->SetActive(0);
  EXPECT_EQ(Shown(100, 10), kTopBorderInactive);
  frame_->SetActive(1);
  EXPECT_EQ(Shown(100, 10), kTopBorder);
}

TEST_F(GameWnd, HitTestingOfTitleButtonAboutGripAndArea) {
  ASSERT_TRUE(Open());
  struct Case {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {100, 10, HTCAPTION},      {188, 12, HTCLIENT},        // title; the caption button
      {5, 5, HTCLIENT},          {100, 80, HTCLIENT},        // the about area; inside the area
      {1, 80, HTCAPTION},        {197, 147, HTBOTTOMRIGHT},  // the border; the grip square
      {193, 147, HTCAPTION},                                 // just left of the grip
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageA(frame_->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit) << c.x << "," << c.y;
}

TEST_F(GameWnd, ACaptionButtonThroughItsStatesReachesOnItemCommand) {
  ASSERT_TRUE(Open());
  using tarvo::user::InjectMouseButton;
  using tarvo::user::InjectMouseMove;
  using tarvo::user::Button;
  auto step = [&](auto inject, COLORREF expected, const char* what) {
    inject();
    PumpAsTheApp();
    EXPECT_EQ(Shown(188, 12), expected) << what;
    EXPECT_EQ(frame_->m_picFrame.GetPixel(188, 12), expected) << what;
  };
  step([] { InjectMouseMove(188, 12); }, kButton[1], "hover");
  step([] { InjectMouseMove(100, 80); }, kButton[0], "left again");
  step([] { InjectMouseMove(188, 12); }, kButton[1], "hover again");
  step([] { InjectMouseButton(Button::Left, true, 188, 12); }, kButton[2], "pressed");
  step([] { InjectMouseMove(100, 80); }, kButton[0], "pressed, the mouse outside");
  step([] { InjectMouseMove(190, 10); }, kButton[2], "pressed, back inside");
  EXPECT_TRUE(frame_->commands.empty());
  step([] { InjectMouseButton(Button::Left, false, 190, 10); }, kButton[0], "released");
  EXPECT_EQ(frame_->commands, std::vector<int>{kCmdExit});
  // Released outside: no command. (A second press at once would be a double click.)
  tarvo::clock::Advance(1000);
  step([] { InjectMouseButton(Button::Left, true, 188, 12); }, kButton[2], "pressed once more");
  step([] { InjectMouseMove(100, 80); }, kButton[0], "dragged out");
  step([] { InjectMouseButton(Button::Left, false, 100, 80); }, kButton[0], "released outside");
  EXPECT_EQ(frame_->commands, std::vector<int>{kCmdExit});
  // The border around the button never changed.
  EXPECT_EQ(Shown(175, 12), kTopBorder);
}

TEST_F(GameWnd, KeysF3ToF7AreTakenAndF3CyclesTheSize) {
  ASSERT_TRUE(Open(800, 600));
  for (int key : {VK_F5, VK_F6, VK_F7}) {
    tarvo::user::InjectKey(key, true);
    tarvo::user::InjectKey(key, false);
    PumpAsTheApp();
  }
  EXPECT_EQ(frame_->maxRestores, 0);
  tarvo::user::InjectKey(VK_F3, true);
  tarvo::user::InjectKey(VK_F3, false);
  PumpAsTheApp();
  EXPECT_EQ(frame_->maxRestores, 1);
  // On the 1024 x 768 screen large is the maximum: the normal window is maximised.
  CRect r;
  frame_->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 1024, 768));
  EXPECT_EQ(frame_->m_picFrame.GetWidth(), 1024);
  EXPECT_EQ(frame_->m_picFrame.GetPixel(1023, 80), kRightBorder);  // redrawn at the new size
  SendMessageA(frame_->m_hWnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);  // a double click on the caption
  EXPECT_EQ(frame_->maxRestores, 2);
  frame_->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 800, 600));  // normal again, where it was

  // F4 reloads the layout: the window stays, drawn anew.
  tarvo::user::InjectKey(VK_F4, true);
  PumpAsTheApp();
  EXPECT_TRUE(IsWindow(frame_->m_hWnd));
  EXPECT_EQ(Shown(100, 10), kTopBorder);
}

TEST_F(GameWnd, F4WithABrokenLayoutClosesTheWindow) {
  ASSERT_TRUE(Open());
  HWND window = frame_->m_hWnd;
  SetLayout("[pack]\nbk=look\n[area]\nframe=\nname=game\n");
  tarvo::user::InjectKey(VK_F4, true);
  PumpAsTheApp();
  EXPECT_FALSE(IsWindow(window));
  frame_ = nullptr;
  const std::vector<std::string> expected = {"[LoadAreaInfo] AREA(area) NAME ERROR!",
                                             "[LoadGameInfo] LoadAreaInfo failed!"};
  EXPECT_EQ(LogAfterStart(), expected);
}

TEST_F(GameWnd, BrokenLayoutFilesEndCreationWithTheirLogLines) {
  const std::string folder = Windows(folder_) + "\\";
  const std::string head = "[pack]\nbk=look\n";
  struct Case {
    const char* what;
    std::string layout;  // empty: no file
    std::vector<std::string> lines;
  } cases[] = {
      {"no file", "", {"[LoadGameInfo] load inifile " + folder + "FrameTest_bk.bgd failed!"}},
      {"no persistent pack", "[pack]\nneverclose=gone.dud\nbk=look\n",
       {"[LoadGameInfo] load neverclose packfile " + folder + "gone.dud failed!"}},
      {"no title pack", "[pack]\nneverclose=look\nbk=gone\n",
       {"[LoadGameInfo] load bk packfile " + folder + "gone failed!"}},
      {"an area without a name", head + "[area]\nframe=w\n",
       {"[LoadAreaInfo] AREA(area) NONAME!", "[LoadGameInfo] LoadAreaInfo failed!"}},
      {"an area named without _", head + "[area]\nframe=W\nname=game\n",
       {"[LoadAreaInfo] AREA(area) NAME ERROR!", "[LoadGameInfo] LoadAreaInfo failed!"}},
      {"a splitter without a name", head + "[area]\nframe=h\nname=  \n",
       {"[LoadAreaInfo] SPLITE(area) NONAME!", "[LoadGameInfo] LoadAreaInfo failed!"}},
      {"a splitter whose left child is broken", head + "[area]\nframe=h\nname=area\nleft=a1\nright=a2\n[a1]\n[a2]\nname=_b\n",
       {"[LoadAreaInfo] AREA(a1) NONAME!", "[CreateSplite] Load Left Child failed!",
        "[LoadAreaInfo] CreateSplite failed!", "[LoadGameInfo] LoadAreaInfo failed!"}},
      {"a splitter whose right child is broken", head + "[area]\nframe=h\nname=area\nleft=a1\nright=a2\n[a1]\nname=_b\n[a2]\nname=c\n",
       {"[LoadAreaInfo] AREA(a2) NAME ERROR!", "[CreateSplite] Load Right Child failed!",
        "[LoadAreaInfo] CreateSplite failed!", "[LoadGameInfo] LoadAreaInfo failed!"}},
  };
  for (Case& c : cases) {
    DeleteFileA((folder + "FrameTest_bk.bgd").c_str());
    if (!c.layout.empty()) SetLayout(c.layout);
    app_->OpenLog();
    EXPECT_FALSE(Open()) << c.what;
    c.lines.push_back("[OnCreate] LoadGameInfo failed!");
    EXPECT_EQ(LogAfterStart(), c.lines) << c.what;
  }
  // A splitter of two good areas loads.
  SetLayout(head + "[area]\nframe=h\nname=area\nleft=a1\nright=a2\n[a1]\nname=_b\n[a2]\nframe=W\nname=_c\n");
  app_->OpenLog();
  EXPECT_TRUE(Open());
  EXPECT_TRUE(LogAfterStart().empty());
  ASSERT_NE(frame_->m_pRoot, nullptr);
  EXPECT_EQ(frame_->m_pRoot->m_nType, 1);
}

// Layouts whose area tree would never end: a splitter that names its own section or an
// ancestor's, a chain deeper than 32 areas, and splitters whose children share sections so that
// the tree doubles at each level. Each is refused with a log line, and creation ends.
TEST_F(GameWnd, AreaTreesThatLoopOrGrowWithoutEndAreRefused) {
  const std::string head = "[pack]\nbk=look\n";
  std::string deep = head + "[area]\nframe=h\nname=area\nleft=s2\nright=leaf\n[leaf]\nname=_b\n";
  for (int i = 2; i <= 40; ++i)
    deep += "[s" + std::to_string(i) + "]\nframe=h\nname=s\nleft=s" + std::to_string(i + 1) + "\nright=leaf\n";
  std::string wide = head + "[area]\nframe=h\nname=area\nleft=d1\nright=d1\n[d9]\nname=_b\n";
  for (int i = 1; i <= 8; ++i)
    wide += "[d" + std::to_string(i) + "]\nframe=h\nname=d\nleft=d" + std::to_string(i + 1) + "\nright=D" +
            std::to_string(i + 1) + "\n";  // sections are named without regard to case
  const struct {
    const char* what;
    std::string layout;
    std::string refusal;
  } cases[] = {
      {"itself", head + "[area]\nframe=h\nname=area\nleft=area\nright=a2\n[a2]\nname=_b\n",
       "[LoadAreaInfo] AREA(area) LOOP!"},
      {"an ancestor", head + "[area]\nframe=h\nname=area\nleft=s1\nright=a2\n[a2]\nname=_b\n"
                            "[s1]\nframe=v\nname=s\nleft=a2\nright=AREA\n",
       "[LoadAreaInfo] AREA(AREA) LOOP!"},
      {"too deep", deep, "[LoadAreaInfo] AREA(s33) TOO DEEP!"},
      {"too many", wide, "[LoadAreaInfo] AREA(D9) TOO MANY!"},
  };
  for (const auto& c : cases) {
    SetLayout(c.layout);
    app_->OpenLog();
    EXPECT_FALSE(Open()) << c.what;
    const std::vector<std::string> lines = LogAfterStart();
    ASSERT_GE(lines.size(), 3u) << c.what;
    EXPECT_EQ(lines.front(), c.refusal) << c.what;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.refusal), 1) << c.what;
    EXPECT_EQ(lines[lines.size() - 2], "[LoadGameInfo] LoadAreaInfo failed!") << c.what;
  }
  // 32 areas deep still loads.
  std::string deepest = head + "[area]\nframe=h\nname=area\nleft=s2\nright=leaf\n[leaf]\nname=_b\n[s32]\nname=_c\n";
  for (int i = 2; i <= 31; ++i)
    deepest += "[s" + std::to_string(i) + "]\nframe=h\nname=s\nleft=s" + std::to_string(i + 1) + "\nright=leaf\n";
  SetLayout(deepest);
  app_->OpenLog();
  EXPECT_TRUE(Open());
  EXPECT_TRUE(LogAfterStart().empty());
}

// A reload (F4) that fails at any step, in a game that then declines to close, leaves no grid and
// no pane drawing from a picture of the reopened persistent pack: a layout that cannot be read
// keeps the old tree whole; a failure once the packs are reopened leaves no old tree, and a tree
// that fails after its game area leaves no game grid behind.
TEST_F(GameWnd, AReloadThatFailsAtAnyStepLeavesNothingOnAFreedPicture) {
  constexpr COLORREF kBack = RGB(0, 128, 64);
  WriteFile(folder_ + "/keep/back.bmp", Bmp(8, 8, kBack));
  const std::string rest = std::string(kLayout).substr(std::string(kLayout).find("[title]"));
  const std::string tree = rest.substr(0, rest.find("[area]")) +
                           "[area]\nframe=h\nname=area\nleft=a1\nright=a2\nborder=4,24,4,4\n"
                           "[a1]\nname=_main\nbkp_draw=P\nbkp_pic=back.bmp\n"
                           "[a2]\nname=_tool\ntool_bk=P\ntoolbkp_ct=back.bmp\n";
  const std::string good = "[pack]\nneverclose=keep\nbk=look\n" + tree;
  const struct {
    const char* what;
    std::string layout;  // empty: no file
    const char* line;    // the failing step's log line, from its start; null: it logs none
    bool tree;           // a tree stands: the old one, or the new one the game refused
  } cases[] = {
      {"no layout file", "", "[LoadGameInfo] load inifile ", true},
      {"no persistent pack", "[pack]\nneverclose=gone\nbk=look\n" + tree, "[LoadGameInfo] load neverclose packfile ", false},
      {"no advert control", "[pack]\nneverclose=keep\nbk=look\ncreateadvwnd=1\n" + tree, nullptr, false},
      {"no title pack", "[pack]\nneverclose=keep\nbk=gone\n" + tree, "[LoadGameInfo] load bk packfile ", false},
      {"a broken area", "[pack]\nneverclose=keep\nbk=look\n[area]\nname=game\n", "[LoadAreaInfo] AREA(area) NAME ERROR!", false},
      {"a broken area after a game area", "[pack]\nneverclose=keep\nbk=look\n[area]\nframe=h\nname=area\nleft=g\nright=x\n"
       "[g]\nname=_game\n[x]\nname=x\n", "[LoadAreaInfo] AREA(x) NAME ERROR!", false},
      {"the game's refusal", good, "[LoadGameInfo] OnLoadGameInfo failed!", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLayout(good);
    ASSERT_TRUE(Open());
    ASSERT_NE(frame_->m_pRoot, nullptr);
    frame_->refuseClose = true;
    frame_->refuseLoad = c.layout == good;
    DeleteFileA((Windows(folder_) + "\\FrameTest_bk.bgd").c_str());
    if (!c.layout.empty()) SetLayout(c.layout);
    app_->OpenLog();
    tarvo::user::InjectKey(VK_F4, true);
    PumpAsTheApp();
    ASSERT_TRUE(IsWindow(frame_->m_hWnd));
    const std::vector<std::string> lines = LogAfterStart();
    if (c.line) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.front().rfind(c.line, 0), 0u) << lines.front();
    } else {
      EXPECT_TRUE(lines.empty()) << lines.front();
    }
    // What a grid's or the tool pane's next redraw does.
    frame_->InvalidateGridRect(RECT{0, 0, 200, 150}, nullptr);
    ::RedrawWindow(frame_->m_wndTool.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    frame_->SendMessage(WM_TIMER, kTickTimer);  // the game grid's tick
    EXPECT_EQ(frame_->m_pRoot != nullptr, c.tree);
    if (c.tree) {
      EXPECT_EQ(Shown(20, 40), kBack);
    }
    frame_->refuseClose = false;
    frame_->DestroyWindow();
    frame_ = nullptr;
  }
}

TEST_F(GameWnd, AnAdvertControlThatRefusesItsPageStillLoadsAndIsLogged) {
  tarvo::test::RegisterControl("VAReZoro.ocx");
  tarvo::test::InstallSharedFile("VAReZoro.ocx", tarvo::test::Release::kCurrent);
  SetLayout("[pack]\nbk=look\ncreateadvwnd=1\nadvlogo=logo.swf\n"
            "[area]\nframe=h\nname=area\nleft=a1\nright=a2\n[a1]\nname=_b\n[a2]\nframe=W\nname=_adv\n");
  tarvo::ole::RefuseControlMember(kAdvertSetPage, true);
  const bool opened = Open();
  tarvo::ole::RefuseControlMember(kAdvertSetPage, false);
  ASSERT_TRUE(opened) << testing::PrintToString(LogAfterStart());
  const std::vector<std::string> expected = {"CreateAdvert show page fail!", "CreateAdvert show page fail!"};
  EXPECT_EQ(LogAfterStart(), expected);
  // With the control willing, the same layout shows its page and logs nothing.
  frame_->DestroyWindow();
  app_->OpenLog();
  ASSERT_TRUE(Open());
  EXPECT_TRUE(LogAfterStart().empty());
}

// The members of the chat control that follow the layout's chat keys.
std::vector<std::string> LayoutCalls(const CWnd& control) {
  std::vector<std::string> kept;
  for (const std::string& call : tarvo::test::CallsOf(control))
    for (const char* id : {"53(", "54(", "70(", "41(", "76("})
      if (call.rfind(id, 0) == 0) kept.push_back(call);
  return kept;
}

// A "chat" area on the platform docks the program's chat pane: logged in once, set as the program's
// and the socket's chat control until the window goes, set up by the area's keys, and reached by the
// chat messages sent to the window.
TEST_F(GameWnd, TheChatAreaDocksTheChatPaneThatTheWindowsChatMessagesReach) {
  tarvo::test::RegisterControl("VERaraDo.dll");
  tarvo::test::InstallSharedFile("VERaraDo.dll", tarvo::test::Release::kCurrent);
  const std::string head = "[pack]\nbk=look\n[area]\nframe=h\nname=area\nleft=a1\nright=a2\n[a1]\nname=_b\n";
  SetLayout(head + "[a2]\nframe=W\nname=_chat\nChatVerLayout=2\nChatDisSecure=3\n");
  app_->m_bPlatform = 1;
  ASSERT_TRUE(Open(300, 200));
  ASSERT_NE(g_pChatPane, nullptr);
  const CWnd& chat = *g_pChatPane;
  EXPECT_EQ(GetGameSocket().GetChatControl(), g_pChatPane);
  const HWND window = frame_->m_hWnd;
  const std::string notify = "76(" + std::to_string(reinterpret_cast<UINT_PTR>(window)) + ",1348,1349)";
  EXPECT_EQ(LayoutCalls(chat), (std::vector<std::string>{"53()", "70(0)", "41()", notify}));
  const std::vector<DISPID> made = tarvo::test::IdsOf(chat);
  EXPECT_EQ(std::count(made.begin(), made.end(), 57), 1);  // the login

  tarvo::ole::ForgetControlCalls(chat.GetSafeHwnd());
  ::SendMessageA(window, WM_TW_CHATTEXT, reinterpret_cast<WPARAM>("hello"), 0);
  ::SendMessageA(window, WM_TW_RICHTEXT, 0, reinterpret_cast<LPARAM>("<c=FF0000>[Bob]：hi"));
  const std::vector<DISPID> ids = tarvo::test::IdsOf(chat);
  EXPECT_EQ(ids, (std::vector<DISPID>{kChatAddText, kChatAddLine, kChatFormatResult, kChatAddLine}));
  const std::vector<std::string> calls = tarvo::test::CallsOf(chat);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "52(4,\"hello\")");
  EXPECT_EQ(calls[2], "77(&)");

  // Other keys on a reload keep the pane and its login; the window's going clears both pointers.
  SetLayout(head + "[a2]\nframe=W\nname=_chat\nChatVerLayout=0\nChatNameBtn=1\nChatDisSecure=0\n");
  tarvo::ole::ForgetControlCalls(chat.GetSafeHwnd());
  tarvo::user::InjectKey(VK_F4, true);
  PumpAsTheApp();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(LayoutCalls(chat), (std::vector<std::string>{"54()"}));
  const std::vector<DISPID> reloaded = tarvo::test::IdsOf(chat);
  EXPECT_EQ(std::count(reloaded.begin(), reloaded.end(), 57), 0);
  frame_->DestroyWindow();
  frame_ = nullptr;
  EXPECT_EQ(g_pChatPane, nullptr);
  EXPECT_EQ(GetGameSocket().GetChatControl(), nullptr);
  app_->m_bPlatform = 0;
}

TEST_F(GameWnd, TimerCountsSecondsRoundAMinuteWithoutThePlatform) {
  ASSERT_TRUE(Open());
  g_nSecondCount = 0;
  for (int i = 0; i < 61; ++i) {
    tarvo::clock::Advance(1000);
    PumpAsTheApp();
  }
  EXPECT_EQ(frame_->secondTicks, 61);
  EXPECT_EQ(g_nSecondCount, 1);  // wrapped at 60
}

TEST_F(GameWnd, OnThePlatformTheKeepAliveReachesTheServerEveryIdleSecond) {
  HKEY share = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\Share", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &share, nullptr),
            ERROR_SUCCESS);
  const DWORD idle = 10;  // the shortest interval taken
  RegSetValueExA(share, "IdleSecond", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&idle), sizeof idle);
  ASSERT_TRUE(AfxSocketInit());
  tarvo::testserver::Server server;
  tarvo::testserver::EnterSide side;
  side.Serve(server);
  ASSERT_TRUE(tarvo::test::AttachToLoopback(GetGameSocket(), server.Port()));
  auto conn = server.WaitConnection(0);
  ASSERT_NE(conn, nullptr);
  app_->m_bPlatform = 1;
  ASSERT_TRUE(Open());
  g_nSecondCount = 0;
  for (int second = 1; second <= 21; ++second) {
    tarvo::clock::Advance(1000);
    PumpAsTheApp();
  }
  // Seconds 10 and 20.
  EXPECT_TRUE(tarvo::test::PumpUntil([&] { return side.KeepAlives() >= 2; }));
  EXPECT_EQ(side.KeepAlives(), 2);
  EXPECT_EQ(frame_->secondTicks, 0);
  app_->m_bPlatform = 0;
  GetGameSocket().Close();
  RegDeleteValueA(share, "IdleSecond");
  RegCloseKey(share);
}

TEST_F(GameWnd, TheLobbyHidesAndShowsItAndClosingRemembersWhereItWas) {
  ASSERT_TRUE(Open(820, 610));
  HWND window = frame_->m_hWnd;
  EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), kLobbyGameWindowData);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~WS_VISIBLE,
            kGameFrameStyle | WS_MINIMIZEBOX);
  ASSERT_EQ(g_nLobbyFindGameMsg, RegisterWindowMessageA("TW_LOBBYFINDGAME_MESSAGE_ID"));
  struct Step {
    LPARAM lParam;
    bool visible;
  } steps[] = {{0, false}, {2, false}, {1, true}, {-1, true}, {0, false}, {1, true}};
  for (const Step& s : steps) {
    EXPECT_EQ(SendMessageA(window, g_nLobbyFindGameMsg, 0, s.lParam), 0);
    EXPECT_EQ(IsWindowVisible(window) != FALSE, s.visible) << s.lParam;
  }

  MoveWindow(window, 10, 20, 830, 620, TRUE);
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  frame_ = nullptr;
  EXPECT_EQ(app_->GetProfileInt("MainFrame", "left", -1), 10u);
  EXPECT_EQ(app_->GetProfileInt("MainFrame", "top", -1), 20u);
  EXPECT_EQ(app_->GetProfileInt("MainFrame", "width", -1), 830u);
  EXPECT_EQ(app_->GetProfileInt("MainFrame", "height", -1), 620u);
}

TEST_F(GameWnd, PlacementComesFromTheProfile) {
  RememberAPlaceOffTheScreen();
  ASSERT_TRUE(Open());
  frame_->PlaceFrame();
  CRect r;
  frame_->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(480, 0, 1280, 600));
  EXPECT_TRUE(frame_->IsWindowVisible());
  EXPECT_EQ(frame_->m_picFrame.GetWidth(), 800);  // drawn at its size
}

// The program makes its frame at the default place: it is built once, where it will open.
TEST_F(GameWnd, AFrameMadeAtTheDefaultPlaceIsBuiltWherePlaceFrameShowsIt) {
  RememberAPlaceOffTheScreen();
  frame_ = new TestFrame;
  ASSERT_TRUE(frame_->Create(nullptr, nullptr, kGameFrameStyle, CFrameWnd::rectDefault, nullptr, nullptr));
  CRect r;
  frame_->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(480, 0, 1280, 600));
  EXPECT_FALSE(frame_->IsWindowVisible());
  EXPECT_EQ(frame_->backImages, 1);
  frame_->PlaceFrame();
  frame_->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(480, 0, 1280, 600));
  EXPECT_TRUE(frame_->IsWindowVisible());
  EXPECT_EQ(frame_->backImages, 1);
}

TEST_F(GameWnd, ASizeOf40OrLessKeepsThePictures) {
  ASSERT_TRUE(Open());
  // The window's own minimum size is larger; the sizes reach the frame as the system reports them.
  SendMessageA(frame_->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(40, 300));
  EXPECT_EQ(frame_->m_picFrame.GetWidth(), 200);
  SendMessageA(frame_->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 40));
  EXPECT_EQ(frame_->m_picFrame.GetHeight(), 150);
  SendMessageA(frame_->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(41, 41));
  EXPECT_EQ(frame_->m_picFrame.GetWidth(), 41);
  EXPECT_EQ(frame_->m_picBack.GetHeight(), 41);
}

TEST_F(GameWnd, SystemMenuAboutEntryAndMinimise) {
  ASSERT_TRUE(Open());
  frame_->AddAboutMenu(0x7010);
  EXPECT_EQ(frame_->m_nAboutCmd, 0x7010);
  HMENU menu = ::GetSystemMenu(frame_->m_hWnd, FALSE);
  ASSERT_NE(menu, nullptr);
  const int count = ::GetMenuItemCount(menu);
  EXPECT_EQ(::GetMenuItemID(menu, count - 1), 0x7010u);
  SendMessageA(frame_->m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(frame_->IsIconic());
  SendMessageA(frame_->m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(frame_->IsIconic());
  EXPECT_EQ(frame_->maxRestores, 0);  // a minimised window is only restored
}

}  // namespace
