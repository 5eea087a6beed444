// The framework's main frame: its placement from the profile, its closing, the lobby's message.
#include "tw_game_wnd.h"

#include <gtest/gtest.h>

#include "tw_game_app.h"

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME;

// An application whose profile lives under a key of this test's own.
class FrameApp : public CTWGameApp {
 public:
  FrameApp() {
    m_strGameName = "FrameTest";
    SetRegistryKey("Tessarwind\\Game");
    m_nScreenWidth = 1280;
    m_nScreenHeight = 1024;
    WriteProfileString("MainFrame", nullptr, nullptr);  // no placement remembered yet
  }
  void Remember(int left, int top, int width, int height) {
    WriteProfileInt("MainFrame", "left", left);
    WriteProfileInt("MainFrame", "top", top);
    WriteProfileInt("MainFrame", "width", width);
    WriteProfileInt("MainFrame", "height", height);
  }
};

CTWGameWnd* NewFrame() {
  auto* frame = new CTWGameWnd;
  EXPECT_TRUE(frame->Create(nullptr, nullptr, kStyle, CRect(0, 0, 10, 10), nullptr, nullptr));
  return frame;
}

TEST(GameWnd, PlacementComesFromTheProfileAndStaysOnTheScreen) {
  FrameApp app;
  struct Case {
    RECT stored;  // left, top, width, height; a width of 0 stores nothing
    RECT placed;  // left, top, width, height
  } cases[] = {
      {{5000, 0, 800, 600}, {480, 0, 800, 600}},     // past the right edge
      {{100, 2000, 900, 700}, {100, 324, 900, 700}},  // past the bottom
      {{-900, -700, 800, 600}, {0, 0, 800, 600}},     // off the top-left corner
      {{30, 40, 300, 200}, {30, 40, 800, 600}},       // raised to the normal size
  };
  for (const Case& c : cases) {
    app.Remember(c.stored.left, c.stored.top, c.stored.right, c.stored.bottom);
    CTWGameWnd* frame = NewFrame();
    frame->PlaceFrame();
    EXPECT_TRUE(IsWindowVisible(frame->m_hWnd));
    RECT r{};
    GetWindowRect(frame->m_hWnd, &r);
    EXPECT_EQ(r.left, c.placed.left) << c.stored.left;
    EXPECT_EQ(r.top, c.placed.top) << c.stored.left;
    EXPECT_EQ(r.right - r.left, c.placed.right) << c.stored.left;
    EXPECT_EQ(r.bottom - r.top, c.placed.bottom) << c.stored.left;
    frame->DestroyWindow();
  }
  // Nothing remembered: the maximum size at the top-left corner.
  app.WriteProfileString("MainFrame", nullptr, nullptr);
  CTWGameWnd* frame = NewFrame();
  frame->PlaceFrame();
  RECT r{};
  GetWindowRect(frame->m_hWnd, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, frame->m_szMax.cx);
  EXPECT_EQ(r.bottom - r.top, frame->m_szMax.cy);
  frame->DestroyWindow();
  app.WriteProfileString("MainFrame", nullptr, nullptr);
}

TEST(GameWnd, TheLobbyHidesAndShowsItAndClosingRemembersWhereItWas) {
  FrameApp app;
  app.Remember(60, 70, 820, 610);
  CTWGameWnd* frame = NewFrame();
  HWND window = frame->m_hWnd;
  frame->PlaceFrame();
  EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), 65230);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~WS_VISIBLE,
            kStyle | WS_MINIMIZEBOX);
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
  EXPECT_EQ(app.GetProfileInt("MainFrame", "left", -1), 10u);
  EXPECT_EQ(app.GetProfileInt("MainFrame", "top", -1), 20u);
  EXPECT_EQ(app.GetProfileInt("MainFrame", "width", -1), 830u);
  EXPECT_EQ(app.GetProfileInt("MainFrame", "height", -1), 620u);
  app.WriteProfileString("MainFrame", nullptr, nullptr);
}

}  // namespace
