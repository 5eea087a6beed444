// The game window on the scene look of data/scene: its "game" area becomes the game grid with the
// scene's real files, which the window's timer animates, F5 to F7 change and chat lines speak in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "control_module_fixture.h"
#include "grid_pictures.h"
#include "tw_game_app.h"
#include "tw_game_grid.h"
#include "tw_game_wnd.h"
#include "tw_seat_balloon.h"
#include "user_events.h"
#include "win_time.h"

namespace {

namespace fs = std::filesystem;

using tarvo::test::kGameFrameStyle;
using tarvo::test::PumpAsTheApp;

// An application whose install folder holds the scene look's layout as its own and the packs.
class SceneApp : public CTWGameApp {
 public:
  explicit SceneApp(const std::string& folder) {
    m_strGameName = "SceneTest";
    SetRegistryKey("Tessarwind\\Game");
    m_strPath = (gridtest::Win(folder) + "\\").c_str();
    m_nScreenWidth = 1024;
    m_nScreenHeight = 768;
    WriteProfileString("MainFrame", nullptr, nullptr);
    OpenLog();
  }
};

// Takes the thread's messages as the application's loop does.

class SceneWnd : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = tarvo::test::MakeTempDir("scenewnd");
    const fs::path skin = fs::path(tarvo::test::BinaryDir()) / "share-scene/skin/Tarvo/scene";
    fs::copy_file(skin / "tarvo_bk.bgd", fs::path(folder_) / "SceneTest_bk.bgd");
    fs::copy_file(skin / "tarvo_bk.dud", fs::path(folder_) / "tarvo_bk.dud");
    fs::copy(skin / "picture", fs::path(folder_) / "picture", fs::copy_options::recursive);
    fs::copy_file(fs::path(tarvo::test::InstallDir()) / "scene.dud", fs::path(folder_) / "scene.dud");
    app_ = std::make_unique<SceneApp>(folder_);
    frame_ = new CTWGameWnd;
    if (!frame_->Create(nullptr, nullptr, kGameFrameStyle, CRect(0, 0, 10, 10), nullptr, nullptr)) {
      frame_ = nullptr;  // a window that failed to be made deletes its object
      FAIL() << tarvo::test::ReadFile(folder_ + "/SceneTest.log");
    }
    frame_->MoveWindow(0, 0, 1024, 768);
    frame_->ShowWindow(SW_SHOW);
    frame_->SetForegroundWindow();
    frame_->SetFocus();
    PumpAsTheApp();
    grid_ = frame_->m_pGameGrid;
    ASSERT_NE(grid_, nullptr);
  }
  void TearDown() override {
    if (frame_ && IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    app_.reset();
  }
  void Key(UINT key) {
    tarvo::user::InjectKey(key, true);
    tarvo::user::InjectKey(key, false);
    PumpAsTheApp();
  }
  // The window's timers run as the clock moves on.
  void Run(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 30) {
      tarvo::clock::Advance(30);
      PumpAsTheApp();
    }
  }

  std::string folder_;
  std::unique_ptr<SceneApp> app_;
  CTWGameWnd* frame_ = nullptr;
  CTWGameGrid* grid_ = nullptr;
};

TEST_F(SceneWnd, TheSceneLooksLoadsEveryLayerAndDrawsItsItems) {
  const std::string log = tarvo::test::ReadFile(folder_ + "/SceneTest.log");
  EXPECT_EQ(log.find("[LoadScene]"), std::string::npos) << log;
  EXPECT_EQ(log.find("[LoadData]"), std::string::npos) << log;
  std::vector<int> kinds;
  for (int i = 0; i < grid_->LayerCount(); ++i) kinds.push_back(grid_->GetLayer(i)->kind);
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 3, 4, 5, 2, 6}));
  EXPECT_EQ(grid_->GetLayer(0)->items.GetCount(), 6);
  EXPECT_EQ(grid_->GetLayer(3)->items.GetCount(), 5);
  EXPECT_EQ(grid_->GetLayer(4)->items.GetCount(), 7);
  EXPECT_EQ(grid_->m_arrAvatarPos.GetCount(), 4);

  // The emblem at the area's centre is drawn through its channel: the star's red.
  const RECT& area = grid_->m_rect;
  const COLORREF centre = frame_->m_picFrame.GetPixel((area.left + area.right) / 2, (area.top + area.bottom) / 2 + 2);
  EXPECT_GT(GetRValue(centre), 150);
  EXPECT_LT(GetGValue(centre), 80);
  // The deal button at the bottom-right corner shows its first frame.
  auto* deal = static_cast<CTWSceneButton*>(grid_->FindItem("deal"));
  ASSERT_NE(deal, nullptr);
  const RECT button = deal->ItemRect();
  EXPECT_EQ(button.right, area.right - 80 + 64);
  EXPECT_EQ(frame_->m_picFrame.GetPixel(button.left + 10, button.top + 14), RGB(70, 120, 190));
}

TEST_F(SceneWnd, TheTimerAnimatesAndKeysShowHideAndMoveItems) {
  auto* comet = static_cast<CTWEffectItem*>(grid_->FindItem("comet"));
  ASSERT_NE(comet, nullptr);
  Run(60);
  const short before = comet->m_instance.GetSprite(0).x;
  Run(750);
  EXPECT_GT(comet->m_instance.GetSprite(0).x, before + 100);  // half a segment of 260 on its path

  EXPECT_EQ(grid_->IsItemShown("gang"), 1);
  Key(VK_F5);
  EXPECT_EQ(grid_->IsItemShown("gang"), 0);
  Key(VK_F5);
  EXPECT_EQ(grid_->IsItemShown("gang"), 1);
  Key(VK_F6);
  EXPECT_EQ(grid_->IsItemShown("ren_2"), 0);
  CTWSceneItem* star = grid_->FindItem("star");
  ASSERT_NE(star, nullptr);
  Key(VK_F7);
  EXPECT_EQ(star->m_x, 20);
  EXPECT_EQ(star->m_y, 60 - 30);
}

TEST_F(SceneWnd, TheOwnChatLineSpeaksInTheFirstSeatsBalloon) {
  frame_->OnChatText("  你好  ", 0);
  CTWGameGrid::Balloon* seat = grid_->m_arrBalloons.GetAt(0);
  ASSERT_NE(seat, nullptr);
  ASSERT_NE(seat->wnd, nullptr);
  EXPECT_TRUE(seat->wnd->IsShown());
  EXPECT_EQ(seat->wnd->GetText(), "你好");
  EXPECT_EQ(seat->wnd->GetSettings().showTime, frame_->m_nBalloonTime);
  // The stem points at the seat's avatar point plus the balloon's offsets, in the window.
  POINT avatar;
  ASSERT_TRUE(grid_->AnchorPoint(seat->anchor, &avatar));
  CRect window;
  seat->wnd->GetWindowRect(&window);
  EXPECT_EQ(window.left, grid_->m_rect.left + avatar.x + seat->x2);
}

}  // namespace
