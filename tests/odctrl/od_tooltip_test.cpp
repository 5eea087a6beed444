// The tooltip window: its tools found under the cursor by injected mouse moves, the show and pop
// timers on the virtual clock, its place on the screen, its balloon shape and shadow, the handles
// of direct tips, and theme colours the caller set.
#include "od_tooltip.h"

#include <gtest/gtest.h>

#include "od_test_pictures.h"
#include "od_theme.h"
#include "test_env.h"
#include "user_events.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

// A window that hands its mouse and key messages to its tooltip, as the library's controls do.
class TipOwner : public CWnd {
 public:
  CODTooltip tip;
  std::string notified;  // the text of the tip the owner was asked about; it answers "adjusted"
  BOOL Make(int x, int y) {
    return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, x, y, 200, 100, nullptr, nullptr);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_KEYDOWN) {
      MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
      tip.RelayEvent(&msg);
    }
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == CODTooltip::kNotifyShow) {
      auto* record = reinterpret_cast<NM_ODTOOLTIP*>(lParam);
      notified = record->pTip->text;
      record->pTip->text = "adjusted";
      record->pTip->rect = RECT{1, 2, 3, 4};  // not taken back
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ODTooltipTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.Make(100, 100));
    ::SetActiveWindow(owner_.m_hWnd);
    ASSERT_TRUE(owner_.tip.Create(&owner_, TRUE));
  }
  void TearDown() override {
    owner_.tip.DestroyWindow();
    owner_.DestroyWindow();
    Pump();
  }
  // Moves the mouse to a point of the owner's client area and lets the clock run `ms`.
  void MoveTo(int x, int y, DWORD ms = 0) {
    tarvo::user::InjectMouseMove(100 + x, 100 + y);
    Pump();
    if (ms) {
      tarvo::clock::Advance(ms);
      Pump();
    }
  }
  bool Shown() { return owner_.tip.IsWindowVisible() != FALSE; }
  TipOwner owner_;
};

TEST_F(ODTooltipTest, ATipComesAfterTheDelayForTheFirstToolUnderTheCursor) {
  CODTooltip& tip = owner_.tip;
  const RECT left{0, 0, 100, 100}, overlap{50, 0, 200, 100};
  tip.AddTool(owner_.m_hWnd, "first", &left, 1);
  EXPECT_EQ(tip.GetToolCount(), 1);
  tip.AddTool(owner_.m_hWnd, "left", &left, 2);  // the same window: replaced in place
  EXPECT_EQ(tip.GetToolCount(), 1);
  EXPECT_EQ(tip.GetTool(0)->text, "left");
  EXPECT_EQ(tip.GetDelayTime(3), 500u);

  MoveTo(60, 50, 499);
  EXPECT_FALSE(Shown());
  tarvo::clock::Advance(1);
  Pump();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(tip.GetShownTool(), 0);
  EXPECT_EQ(tip.GetCurrentTip().text, "left");
  (void)overlap;

  // Outside every tool: hidden.
  tip.UpdateTipText("changed", owner_.m_hWnd, 2);
  EXPECT_EQ(tip.GetTool(0)->text, "changed");
  MoveTo(150, 50);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(tip.GetShownTool(), -1);

  // A key hides a tip; the auto-pop time does too.
  MoveTo(10, 10, 500);
  ASSERT_TRUE(Shown());
  tarvo::user::InjectKey(VK_SHIFT, true);
  tarvo::user::InjectKey(VK_SHIFT, false);
  Pump();
  EXPECT_FALSE(Shown());
  MoveTo(12, 10, 500);
  ASSERT_TRUE(Shown());
  tarvo::clock::Advance(5000);
  Pump();
  EXPECT_FALSE(Shown());
}

TEST_F(ODTooltipTest, MovingInsideTheShownToolHidesItUnlessItFollowsOrStays) {
  CODTooltip& tip = owner_.tip;
  const RECT left{0, 0, 100, 100};
  tip.AddTool(owner_.m_hWnd, "left half", &left);
  struct Case {
    UINT behaviour;
    bool shownAfterMove;
    bool shownAfterDelay;
  } cases[] = {{0, false, false}, {CODTooltip::kFollow, false, true}, {CODTooltip::kStayOverTip, true, true}};
  for (const auto& c : cases) {
    tip.SetBehaviour(c.behaviour, 0);
    MoveTo(20, 20, 500);
    ASSERT_TRUE(Shown()) << c.behaviour;
    MoveTo(25, 22);
    EXPECT_EQ(Shown(), c.shownAfterMove) << c.behaviour;
    tarvo::clock::Advance(500);
    Pump();
    EXPECT_EQ(Shown(), c.shownAfterDelay) << c.behaviour;
    MoveTo(150, 50);  // out of the tool: hidden, and the tool no longer the one shown
    EXPECT_FALSE(Shown());
    EXPECT_EQ(tip.GetShownTool(), -1);
  }
}

TEST_F(ODTooltipTest, TheOwnerAdjustsEachTipBeforeItShows) {
  CODTooltip& tip = owner_.tip;
  const RECT area{0, 0, 50, 50};
  tip.AddTool(owner_.m_hWnd, "original", &area, 3);
  tip.SetNotify(TRUE);
  MoveTo(20, 20, 500);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(owner_.notified, "original");
  EXPECT_EQ(tip.GetCurrentTip().text, "adjusted");
  EXPECT_TRUE(EqualRect(&tip.GetCurrentTip().rect, &area));
  EXPECT_EQ(tip.GetTool(0)->text, "original");  // the tool itself keeps its text
  tip.SetNotify(FALSE);
  owner_.notified.clear();
  tip.ShowTipAt(POINT{5, 5}, "direct");
  EXPECT_TRUE(owner_.notified.empty());
}

TEST_F(ODTooltipTest, NothingIsShownWithoutTextAndIconOrWhileDisabled) {
  CODTooltip& tip = owner_.tip;
  tip.AddTool(owner_.m_hWnd, "");
  MoveTo(20, 20, 500);
  EXPECT_FALSE(Shown());
  tip.UpdateTipText("text", owner_.m_hWnd, 0);
  tip.Enable(FALSE);
  MoveTo(30, 20, 500);
  EXPECT_FALSE(Shown());
  tip.Enable(TRUE);
  MoveTo(40, 20, 500);
  EXPECT_TRUE(Shown());
}

TEST_F(ODTooltipTest, TipsNearTheScreensEdgesTurnToStayOnIt) {
  CODTooltip& tip = owner_.tip;
  HDC screen = GetDC(nullptr);
  const int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  struct Case {
    POINT screenPoint;
    UINT effective;
  } cases[] = {{{300, 300}, 3}, {{width - 5, 300}, 2}, {{300, height - 5}, 1}, {{width - 5, height - 5}, 0}};
  for (const auto& c : cases) {
    POINT client = c.screenPoint;
    owner_.ScreenToClient(&client);
    tip.ShowTipAt(client, "a tip near the edge");
    Pump();
    EXPECT_EQ(tip.GetEffectiveDirection(), c.effective) << c.screenPoint.x << "," << c.screenPoint.y;
    CRect window;
    tip.GetWindowRect(&window);
    EXPECT_GE(window.left, 0);
    // A shadowed tip lying to the left is moved by the shadow's offset: at most that beyond.
    EXPECT_LE(window.right, width + 2 + tip.GetMetric(CODTooltip::kShadowX));
    EXPECT_LE(window.bottom, height + 2 + tip.GetMetric(CODTooltip::kShadowY));
    tip.Hide();
  }
}

TEST_F(ODTooltipTest, ABalloonPointsAtItsAnchorAndCastsAShadow) {
  CODTooltip& tip = owner_.tip;
  tip.SetColor(CODTooltip::kColourBorder, kRed);
  tip.SetColor(CODTooltip::kColourShadow, RGB(0, 0, 0));
  tip.SetBkColors(kWhite, kWhite, kWhite);
  tip.ShowTipAt(POINT{50, 50}, "balloon");
  Pump();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(tip.GetEffectiveDirection(), 3u);
  CRect window;
  tip.GetWindowRect(&window);
  // Below and to the right: the anchor's tip is the anchor point, 16 pixels in from the left.
  const POINT anchor{150 - window.left, 150 - window.top};
  EXPECT_EQ(anchor.x, 16);
  EXPECT_EQ(anchor.y, 0);
  EXPECT_TRUE(PtInRegion(tip.GetBodyRegion(), anchor.x + 1, anchor.y + 2));
  EXPECT_FALSE(PtInRegion(tip.GetBodyRegion(), 2, 2));  // the anchor band beside the anchor is open

  HDC dc = GetWindowDC(tip.m_hWnd);
  const int body = 16;  // the body's top edge lies below the anchor band
  EXPECT_EQ(GetPixel(dc, 40, body), kRed) << "frame";
  EXPECT_EQ(GetPixel(dc, 40, body + 6), kWhite) << "inside";
  CRect client;
  tip.GetClientRect(&client);
  // The shadow: the body moved 4 right and down, masked with black.
  EXPECT_EQ(GetPixel(dc, client.right / 2, client.bottom - 4), RGB(0, 0, 0)) << "shadow";
  ReleaseDC(tip.m_hWnd, dc);

  // A plain tip has no anchor band and no shadow.
  tip.Hide();
  tip.SetToolStyle(0, CODTooltip::kBalloon | CODTooltip::kShadow | CODTooltip::kRounded);
  tip.SetBalloonMetrics(FALSE);
  tip.ShowTipAt(POINT{50, 50}, "plain");
  Pump();
  RECT box;
  GetRgnBox(tip.GetBodyRegion(), &box);
  tip.GetClientRect(&client);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, client.right - 2);
}

TEST_F(ODTooltipTest, BackgroundEffectsRunFromBeginToEndColour) {
  CODTooltip& tip = owner_.tip;
  tip.SetToolStyle(0, CODTooltip::kBalloon | CODTooltip::kShadow | CODTooltip::kRounded);
  tip.SetBkColors(kRed, RGB(128, 0, 128), kBlue);
  // Where the body's corners are: inside the frame and the margins, clear of the text.
  struct Case {
    UINT effect;
    bool leftRed, rightRed, bottomRed;  // red (begin) or blue (end) there
  } cases[] = {
      {0, true, true, true},     // filled with the begin colour
      {1, true, false, true},    // a horizontal blend
      {2, true, true, false},    // a vertical blend
      {3, true, true, true},     // out and back across
      {9, false, false, true},   // the pattern picture: top to bottom, from the end colour
  };
  for (const auto& c : cases) {
    tip.SetEffect(c.effect, 0);
    tip.ShowTipAt(POINT{20, 20}, "WWWWWWWWWWWWWWWW");
    Pump();
    CRect client;
    tip.GetClientRect(&client);
    HDC dc = GetWindowDC(tip.m_hWnd);
    const int top = tip.GetMetric(CODTooltip::kAnchorHeight) + 3, right = client.right - 6, bottom = client.bottom - 6;
    auto red = [&](int x, int y) {
      const COLORREF p = GetPixel(dc, x, y);
      return GetRValue(p) > GetBValue(p);
    };
    EXPECT_EQ(red(4, top), c.leftRed) << c.effect;
    EXPECT_EQ(red(right, top), c.rightRed) << c.effect;
    EXPECT_EQ(red(4, bottom), c.bottomRed) << c.effect;
    ReleaseDC(tip.m_hWnd, dc);
    tip.Hide();
  }
}

TEST_F(ODTooltipTest, ADirectTipGivesBackTheHandlesOfTheOneItReplaces) {
  CODTooltip& tip = owner_.tip;
  HICON first = CopyIcon(LoadIconA(nullptr, IDI_APPLICATION));
  HICON second = CopyIcon(LoadIconA(nullptr, IDI_APPLICATION));
  tip.ShowTipAt(POINT{10, 10}, "one", first);
  Pump();
  EXPECT_EQ(tip.GetShownTool(), -2);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(first, &info));
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  tip.ShowTipAt(POINT{10, 10}, "two", second);
  EXPECT_FALSE(GetIconInfo(first, &info));  // destroyed with the tip it belonged to
  MoveTo(40, 40);                            // a direct tip ignores the mouse
  EXPECT_TRUE(Shown());
  tip.DestroyWindow();
  EXPECT_FALSE(GetIconInfo(second, &info));
}

TEST_F(ODTooltipTest, AToolsTipAfterADirectOneLeavesTheToolsHandlesToTheRegistry) {
  CODTooltip& tip = owner_.tip;
  auto iconAlive = [](HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return true;
  };
  auto bitmapAlive = [](HBITMAP bitmap) {
    BITMAP info{};
    return GetObjectA(bitmap, sizeof info, &info) != 0;
  };
  HICON direct = CopyIcon(LoadIconA(nullptr, IDI_APPLICATION));
  HICON toolIcon = CopyIcon(LoadIconA(nullptr, IDI_APPLICATION));
  HBITMAP toolBitmap = MakeBitmap(4, 4, [](int, int) { return kRed; });
  const RECT whole{0, 0, 200, 100};
  tip.AddTool(owner_.m_hWnd, "tool", &whole, 1, toolIcon, toolBitmap);
  tip.ShowTipAt(POINT{10, 10}, "direct", direct);
  Pump();
  tip.Hide();
  MoveTo(60, 50, 500);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(tip.GetShownTool(), 0);
  EXPECT_FALSE(iconAlive(direct));  // given back when the tool's tip took its place

  tip.ShowTipAt(POINT{10, 10}, "again");  // replaces the tool's tip, which owns nothing
  Pump();
  EXPECT_TRUE(iconAlive(toolIcon));
  EXPECT_TRUE(bitmapAlive(toolBitmap));
  tip.DestroyWindow();
  EXPECT_TRUE(iconAlive(toolIcon));  // the registry still holds them
  EXPECT_TRUE(bitmapAlive(toolBitmap));
  tip.RemoveAllTools();
  EXPECT_FALSE(iconAlive(toolIcon));
}

TEST_F(ODTooltipTest, ColoursTheCallerSetOutliveATheme) {
  const std::string folder = MakeTempDir("tiptheme");
  const std::string ini = folder + "/theme.ini";
  auto write = [&](const char* colour) {
    WriteFile(ini, "[Resource]\nResFile=" + InstallDir() + "/Tarvo_Res.dll\n[ODToolTip]\nColorFg=" + colour +
                       "\nColorBorder=" + colour + "\n");
  };
  write("#1#2#3");
  ASSERT_EQ(ODInit(("C:" + ini).c_str(), 1), 1);
  CODTooltip& tip = owner_.tip;
  tip.SetColor(CODTooltip::kColourBorder, kRed);
  write("#4#5#6");
  EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  Pump();
  EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  Pump();
  EXPECT_EQ(tip.GetColor(CODTooltip::kColourText), RGB(4, 5, 6));
  EXPECT_EQ(tip.GetColor(CODTooltip::kColourBorder), kRed);
  EXPECT_EQ(tip.GetColor(99), RGB(4, 5, 6));
  EXPECT_EQ(GetPropA(tip.m_hWnd, "ODToolTip"), reinterpret_cast<HANDLE>(0x1008));
  ODExit();
}

}  // namespace
