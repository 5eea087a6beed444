// The frame's commands: a screenshot that cannot be written and a video file name that does not
// fit its folder say so in the chat pane, never that a file was saved; F4 loads the layout again
// with the views docked in its new areas; the system menu's About entry shows the game's own About
// box; the context-help command holds the mouse until Escape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "../framework/control_module_fixture.h"
#include "chat_pane_host.h"
#include "down_view.h"
#include "dib_surface.h"
#include "main_frame_fixture.h"
#include "picture_loader.h"
#include "resource_ids.h"
#include "tw_button_item.h"
#include "tw_game_wnd_panes.h"
#include "scripted_dialog.h"
#include "user_events.h"
#include "widgets/about_dlg.h"

namespace {

class FrameCommands : public gametest::FrameFixture {
 protected:
  void OpenWithChat() {
    app_.ClearPlayers();
    OpenInInstallFolder();
    ASSERT_NE(Frame(), nullptr);
    ASSERT_TRUE(chat_.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 20, 20), Frame(), 77));
    SetChatPane(&chat_);
  }
  // The board's first paint and the hint box it shows are over: a box would end a loop of the
  // frame's own (it disables the frame).
  void SettleBoard() {
    View()->UpdateWindow();
    gametest::PumpFor(200);
  }
  void TearDown() override {
    SetChatPane(nullptr);
    FrameFixture::TearDown();
  }
  void Click(int command) {
    CTWButtonItem* button = nullptr;
    for (int i = 0; i < Frame()->m_arrTitleBtns.GetCount(); ++i)
      if (Frame()->m_arrTitleBtns.GetAt(i)->GetCommand() == command) button = Frame()->m_arrTitleBtns.GetAt(i);
    ASSERT_NE(button, nullptr);
    CRect frame;
    Frame()->GetWindowRect(&frame);
    const RECT& r = button->GetRect();
    tarvo::user::InjectClick(frame.left + (r.left + r.right) / 2, frame.top + (r.top + r.bottom) / 2);
    gametest::PumpFor(50);
  }
  std::string Lines() {
    std::string lines;
    for (const auto& call : tarvo::ole::ControlCalls(chat_.GetSafeHwnd()))
      if (call.id == kChatAddLine) lines += call.args + "\n";
    return lines;
  }
  // A folder of at least `length` characters in the Windows form, of components of 40.
  static std::string LongFolder(const std::string& base, size_t length) {
    std::string folder = base;
    while (gridtest::Win(folder).size() < length) folder += "/" + std::string(40, 'd');
    std::filesystem::create_directories(folder);
    return folder;
  }

  CVERaraDo chat_;
};

TEST_F(FrameCommands, AScreenshotThatIsNotWrittenIsReportedAsAFailure) {
  const std::string notAFolder = tarvo::test::WriteFile(shots_ + "/file", "x");
  const std::string deep = LongFolder(shots_ + "/deep", 230);  // and the name's 33 more
  for (const std::string& folder : {notAFolder, deep}) {
    SCOPED_TRACE(folder.size());
    OpenWithChat();
    g_pJumpDoc->m_strScrnShotPath = gridtest::Win(folder).c_str();
    Click(kCmdPhoto);
    EXPECT_NE(Lines().find("<s=10,c=#0#0#FF,b>截图失败"), std::string::npos) << Lines();
    EXPECT_EQ(Lines().find("截图保存在"), std::string::npos);
    SetChatPane(nullptr);
    chat_.DestroyWindow();
    CloseTable();
  }
  size_t jpegs = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(shots_)) jpegs += f.path().extension() == ".jpg";
  EXPECT_EQ(jpegs, 0u);
}

TEST_F(FrameCommands, AVideoNameThatDoesNotFitItsFolderIsRefused) {
  OpenWithChat();
  const std::string folder = LongFolder(tarvo::test::MakeTempDir("videos"), 245);
  g_pJumpDoc->m_strVideoPath = gridtest::Win(folder).c_str();
  ASSERT_NE(Frame()->m_pVideoButton, nullptr);
  Click(kCmdMute);
  EXPECT_FALSE(Frame()->m_bRecording);
  EXPECT_NE(Lines().find("的路径太长"), std::string::npos) << Lines();
  EXPECT_EQ(Lines().find("开始录像"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// F4 loads the layout again: the board view and the lower view go into the new areas and are
// shown, the video button is the new caption button, and the window is drawn again.
TEST_F(FrameCommands, F4DocksTheViewsInTheNewAreas) {
  OpenWithChat();
  CMainFrame* frame = Frame();
  CDownView* lower = app_.m_pDownView;
  ASSERT_NE(lower, nullptr);
  // The key as the frame's own window receives it, through the program's loop.
  frame->PostMessage(WM_KEYDOWN, VK_F4, 0);
  tarvo::test::PumpAsTheApp();
  gametest::PumpFor(100);
  ASSERT_NE(Frame(), nullptr);  // the layout loaded: the window stays
  ASSERT_NE(frame->m_pGameArea, nullptr);
  ASSERT_NE(frame->m_pChatArea, nullptr);
  for (auto [view, area] : {std::pair<CWnd*, CTWNameGrid*>{View(), frame->m_pGameArea}, {lower, frame->m_pChatArea}}) {
    EXPECT_TRUE(view->IsWindowVisible());
    CRect r;
    view->GetWindowRect(&r);
    frame->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(area->m_rect));
    EXPECT_GT(r.Width(), 100);
  }
  bool found = false;
  for (int i = 0; i < frame->m_arrTitleBtns.GetCount(); ++i) found = found || frame->m_arrTitleBtns.GetAt(i) == frame->m_pVideoButton;
  EXPECT_TRUE(found);
  frame->UpdateWindow();
  if (const char* path = std::getenv("TARVO_F4_PNG")) {
    EXPECT_TRUE(ShootWindow(frame->m_hWnd, path));
  }
}

// A reload that fails after the old areas went (here at the layout's packs) leaves the frame no
// area: a resize while the window stays open fits the views into none of the freed ones.
TEST_F(FrameCommands, AReloadThatFailsLeavesNoAreaToFitTheViewsInto) {
  OpenWithChat();
  CMainFrame* frame = Frame();
  const std::string skins = tarvo::test::MakeTempDir("broken_skin");
  tarvo::test::WriteFile(skins + "/" + static_cast<LPCSTR>(app_.m_strGameName) + "_bk.bgd",
                         "[pack]\nneverclose=gone\nbk=gone\n");
  app_.m_strSkinFolder = gridtest::Win(skins).c_str();
  EXPECT_EQ(frame->LoadGameInfo(), 0);
  EXPECT_EQ(frame->m_pGameArea, nullptr);
  EXPECT_EQ(frame->m_pChatArea, nullptr);
  CRect r;
  frame->GetWindowRect(&r);
  frame->MoveWindow(r.left, r.top, r.Width() + 40, r.Height() + 30);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
}

// What a person does while the frame runs a loop of its own (a menu, a modal box, context help):
// one step a tick of a thread timer.
class Steps {
 public:
  using Step = std::function<void()>;
  explicit Steps(std::vector<Step> steps) {
    Queue() = std::move(steps);
    timer_ = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
      if (Queue().empty()) return;
      Step next = std::move(Queue().front());
      Queue().erase(Queue().begin());
      next();
    });
  }
  ~Steps() {
    KillTimer(nullptr, timer_);
    Queue().clear();
  }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;

 private:
  static std::vector<Step>& Queue() {
    static std::vector<Step> queue;
    return queue;
  }
  UINT_PTR timer_;
};

// The visible dialog of that class, if one is up.
template <class Box>
Box* ShownBox() {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (auto* box = dynamic_cast<Box*>(CWnd::FromHandlePermanent(h)); box && IsWindowVisible(h)) return box;
  return nullptr;
}

// The About entry of the system menu, opened by a click on the caption's icon, shows the game's
// own About box: the plain one with the game's icon.
TEST_F(FrameCommands, TheAboutEntryShowsTheGamesPlainAboutBoxWithItsIcon) {
  OpenWithChat();
  SettleBoard();
  CMainFrame* frame = Frame();
  CPoint icon((frame->m_rcAbout.left + frame->m_rcAbout.right) / 2 + frame->m_rcTitle.left,
              (frame->m_rcAbout.top + frame->m_rcAbout.bottom) / 2 + frame->m_rcTitle.top);
  frame->ClientToScreen(&icon);
  static bool plain;
  static HICON shownIcon;
  plain = false;
  shownIcon = nullptr;
  {
    Steps person({[] { tarvo::user::InjectChar('a'); },  // 关于(&A)
                  [] {
                    CTWAboutDlg* box = ShownBox<CTWAboutDlg>();
                    plain = box != nullptr;
                    if (!box) return;
                    shownIcon = reinterpret_cast<HICON>(box->SendDlgItemMessage(IDC_TW_ABOUT_ICON, STM_GETICON));
                    tarvo::test::ClickItem(box->m_hWnd, IDOK);
                  }});
    tarvo::user::InjectClick(icon.x, icon.y);
    gametest::PumpFor(500);
  }
  EXPECT_TRUE(plain);
  EXPECT_NE(shownIcon, nullptr);
  EXPECT_EQ(shownIcon, LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)));
  EXPECT_EQ(ShownBox<CTWAboutDlg>(), nullptr);  // OK closed it
}

// The context-help command puts the frame in help mode: it keeps the mouse until Escape.
TEST_F(FrameCommands, TheContextHelpCommandHoldsTheMouseUntilEscape) {
  OpenWithChat();
  SettleBoard();
  static CMainFrame* frame;
  static bool held;
  frame = Frame();
  held = false;
  {
    Steps person({[] { held = frame->m_bHelpMode && GetCapture() == frame->m_hWnd; },
                  [] { tarvo::user::InjectKey(VK_ESCAPE, true); }});
    frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);  // returns when the mode ends
  }
  EXPECT_TRUE(held);
  EXPECT_FALSE(frame->m_bHelpMode);
  EXPECT_NE(GetCapture(), frame->m_hWnd);
}

}  // namespace
