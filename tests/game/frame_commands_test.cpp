// The frame's commands: a screenshot that cannot be written and a video file name that does not
// fit its folder say so in the chat pane, never that a file was saved; F4 loads the layout again
// with the views docked in its new areas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../framework/control_module_fixture.h"
#include "chat_pane_host.h"
#include "down_view.h"
#include "dib_surface.h"
#include "main_frame_fixture.h"
#include "picture_loader.h"
#include "resource_ids.h"
#include "tw_button_item.h"
#include "tw_game_wnd_panes.h"
#include "user_events.h"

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

}  // namespace
