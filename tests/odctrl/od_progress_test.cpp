// The owner-drawn progress bar: its range and refusable position, the caption and tip texts, the
// gradient, block, bar-picture and growing-picture looks as pixels, the caption in its two colours,
// the snake stepping on the virtual clock, and the repaint on a theme change.
#include "od_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "od_test_pictures.h"
#include "od_theme.h"
#include "test_env.h"
#include "user_events.h"
#include "win_time.h"
#include "window_pixel.h"

namespace {

using namespace tarvo::test;

// Colours the screen's 16 bits keep as they are.
constexpr COLORREF kBack = kWhite, kBar = kBlue, kBorder = kRed, kOnBar = kYellow, kBeside = kBlack;

class ODProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    ini_ = MakeTempDir("progress") + "/theme.ini";
    WriteTheme("#0#0#255", "");
    ASSERT_EQ(ODInit(("C:" + ini_).c_str(), 1), 1);
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                 nullptr));
  }
  void TearDown() override {
    parent_.DestroyWindow();
    Pump();
    ODExit();
  }
  void WriteTheme(const char* bar, const std::string& more) {
    WriteFile(ini_, "[Resource]\nResFile=" + InstallDir() + "/odctrls/ODCtrlRes.dll\n[ODProgress]\n"
                    "BkgndColor=#255#255#255\nTextColor=#0#0#0\nTextOnBarColor=#255#255#0\nBorderColor=#255#0#0\n"
                    "BorderWidth=1\nBarStartColor=" + std::string(bar) + "\nBarEndColor=" + bar + "\n"
                    "BlockFaceColor=#0#255#255\nBlockFaceHIColor=#0#255#0\nBlockEdgeColor=#0#0#0\n"
                    "BlockEdgeHIColor=#0#0#0\nBlockCount=10\nBlockSpace=0\nBlockFill=1\n" + more);
  }
  void ChangeTheme(const char* bar, const std::string& more = "") {
    WriteTheme(bar, more);
    EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
    EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
    Pump();
  }
  // A bar of 102 x 22 pixels: 100 x 20 inside its border.
  void Make(CODProgressCtrl& bar, DWORD style = 0, int y = 10) {
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, y, 112, y + 22), &parent_, 5));
    Pump();
  }
  static COLORREF At(CWnd& window, int x, int y) {
    Pump();
    return WindowPixel(window.m_hWnd, x, y);
  }
  // How many pixels of the colour lie in columns [from, to) of the window.
  static int CountIn(CWnd& window, COLORREF colour, int from, int to) {
    Pump();
    CRect client;
    window.GetClientRect(&client);
    HDC dc = GetDC(window.m_hWnd);
    int count = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = from; x < to; ++x) count += GetPixel(dc, x, y) == colour;
    ReleaseDC(window.m_hWnd, dc);
    return count;
  }
  std::string ini_;
  CWnd parent_;
};

TEST_F(ODProgressTest, TheCaptionAndTipJoinTheirTextAndNumber) {
  CODProgressCtrl bar;
  Make(bar);
  EXPECT_EQ(GetPropA(bar.m_hWnd, "ODProgressCtrl"), reinterpret_cast<HANDLE>(0x1002));
  struct Case {
    const char* base;
    DWORD bits;
    short lower, upper;
    int pos;
    const char* caption;
  } cases[] = {
      {"", CODProgressCtrl::kPercent, 0, 100, 37, "37%"},
      {"Loading", CODProgressCtrl::kPercent, 0, 200, 50, "Loading : 25%"},
      {"Loading", CODProgressCtrl::kValue, 0, 200, 50, "Loading : 50"},
      {"Loading", CODProgressCtrl::kNumberBits, 0, 200, 50, "Loading"},
      {"", 0, 0, 100, 5, ""},
      {"", CODProgressCtrl::kPercent, 5, 5, 9, "0%"},  // an empty range: no division by zero
  };
  for (const Case& c : cases) {
    bar.SetOwnStyle(CODProgressCtrl::kNumberBits, c.bits);
    bar.SetBarText(c.base);
    bar.SetRange(c.lower, c.upper);
    bar.SetPos(c.pos);
    EXPECT_EQ(bar.GetCaption(), c.caption) << c.caption;
  }
  Pump();  // an empty range paints too
  EXPECT_EQ(bar.SetTipText("tip", 0x1100), "");
  EXPECT_EQ(bar.GetTipCaption(), "tip : 0%");
  // The bar's tooltip (made by its owner) is told the tip with each position.
  ASSERT_TRUE(bar.GetTooltip().Create(&parent_, FALSE));
  bar.GetTooltip().AddTool(bar.m_hWnd, "", nullptr, 0);
  bar.SetRange(0, 10);
  bar.SetPos(4);
  EXPECT_EQ(bar.GetTooltip().GetTool(0)->text, "tip : 40%");
  EXPECT_EQ(bar.SetColor(kGreen, 5), static_cast<COLORREF>(-1));
  EXPECT_EQ(bar.GetColor(5), static_cast<COLORREF>(-1));
  EXPECT_EQ(bar.SetColor(kGreen, CODProgressCtrl::kBarStart), kBar);
}

// A bar whose owner refuses every position change it did not force.
class RefusingBar : public CODProgressCtrl {
 public:
  std::vector<int> told;

 protected:
  BOOL OnPosChanging(int, int) override { return FALSE; }
  void OnPosChanged(int pos) override { told.push_back(pos); }
};

TEST_F(ODProgressTest, TheRangeClampsThePositionAndOnlyForcedChangesPassARefusal) {
  CODProgressCtrl bar;
  Make(bar);
  bar.SetRange(50, -10);
  int lower = 0, upper = 0;
  bar.GetRange(lower, upper);
  EXPECT_EQ(lower, -10);
  EXPECT_EQ(upper, 50);
  EXPECT_EQ(bar.SetPos(70), 0);
  EXPECT_EQ(bar.GetPos(), 50);
  bar.SetStep(-15);
  bar.StepIt();
  EXPECT_EQ(bar.GetPos(), 35);
  EXPECT_EQ(bar.OffsetPos(-100), 35);
  EXPECT_EQ(bar.GetPos(), -10);

  RefusingBar refusing;
  Make(refusing, 0, 40);
  refusing.SetPos(30);
  refusing.StepIt();
  EXPECT_EQ(refusing.GetPos(), 0);
  refusing.SetRange(10, 20);  // the clamp is forced
  EXPECT_EQ(refusing.GetPos(), 10);
  EXPECT_EQ(refusing.told, std::vector<int>{10});
}

TEST_F(ODProgressTest, TheGradientFillsTheBarFromItsStartSideAndFollowsATheme) {
  CODProgressCtrl bar, vertical, reversed;
  Make(bar);
  bar.SetPos(40);
  EXPECT_EQ(At(bar, 0, 0), kBorder);
  EXPECT_EQ(At(bar, 1, 10), kBar);
  EXPECT_EQ(At(bar, 40, 10), kBar);
  EXPECT_EQ(At(bar, 41, 10), kBack);
  EXPECT_EQ(At(bar, 100, 10), kBack);

  ASSERT_TRUE(vertical.Create(WS_CHILD | WS_VISIBLE | PBS_VERTICAL, CRect(150, 10, 172, 112), &parent_, 6));
  vertical.SetPos(25);
  EXPECT_EQ(At(vertical, 10, 100), kBar);  // from the bottom up
  EXPECT_EQ(At(vertical, 10, 76), kBar);
  EXPECT_EQ(At(vertical, 10, 74), kBack);
  Make(reversed, 0, 40);
  reversed.SetOwnStyle(0, CODProgressCtrl::kReversed);
  reversed.SetPos(40);
  EXPECT_EQ(At(reversed, 100, 10), kBar);
  EXPECT_EQ(At(reversed, 61, 10), kBar);
  EXPECT_EQ(At(reversed, 59, 10), kBack);

  reversed.SetColor(kMagenta, CODProgressCtrl::kBarStart);
  reversed.SetColor(kMagenta, CODProgressCtrl::kBarEnd);
  ChangeTheme("#0#255#0");
  EXPECT_EQ(At(bar, 20, 10), kGreen);
  EXPECT_EQ(At(reversed, 90, 10), kMagenta);  // set by hand: kept
}

TEST_F(ODProgressTest, BlocksLightUpToThePositionOrOnlyAtIt) {
  CODProgressCtrl bar;
  Make(bar);
  bar.SetPrgMode(CODProgressCtrl::kBlocks);
  bar.SetPos(35);  // blocks of 10: three lit, the fourth lit inside its outline for 5 pixels
  struct Probe {
    int x;
    COLORREF colour;
  } filled[] = {{6, kGreen}, {26, kGreen}, {33, kGreen}, {38, kCyan}, {56, kCyan}, {96, kCyan}};
  for (const Probe& p : filled) EXPECT_EQ(At(bar, p.x, 10), p.colour) << p.x;
  EXPECT_EQ(At(bar, 1, 10), kBlack);  // an outline

  bar.GetBlockSkin().SetFill(0);
  bar.Invalidate();
  const Probe single[] = {{6, kCyan}, {26, kCyan}, {36, kGreen}, {46, kCyan}};
  for (const Probe& p : single) EXPECT_EQ(At(bar, p.x, 10), p.colour) << p.x;

  // Counts and spaces that leave no block draw none rather than dividing by zero.
  CODBlockSkin& skin = bar.GetBlockSkin();
  skin.SetCount(20);
  skin.SetSpace(1);
  EXPECT_EQ(skin.BlockLength(219), 10);
  skin.SetCount(0);
  EXPECT_EQ(skin.BlockLength(219), 0);
  bar.Invalidate();
  EXPECT_EQ(At(bar, 6, 10), kBack);
  skin.SetSpace(0);
  skin.SetCount(500);  // blocks of no length and no space between them
  EXPECT_EQ(skin.BlockLength(100), 0);
  bar.Invalidate();
  EXPECT_EQ(At(bar, 6, 10), kBack);
}

TEST_F(ODProgressTest, TheBarAndGrowingPicturesStandAtThePosition) {
  ChangeTheme("#0#0#255", "PrgMode=3\nGrowImg=0,150\nBarImg=0,150\n");
  CODProgressCtrl growing, marked;
  Make(growing);
  growing.SetPos(50);
  EXPECT_NE(At(growing, 25, 10), kBack);
  EXPECT_NE(At(growing, 25, 10), kBar);
  EXPECT_EQ(At(growing, 75, 10), kBack);

  BITMAP info{};
  HBITMAP picture = ODLoadImage(150, "TWImage");
  GetObjectA(picture, sizeof info, &info);
  DeleteObject(picture);
  ASSERT_LT(info.bmWidth, 40);
  Make(marked, 0, 40);
  EXPECT_EQ(marked.SetPrgMode(CODProgressCtrl::kBarImage), CODProgressCtrl::kGrowImage);
  marked.SetPos(50);
  // The marker's leading edge is 2 pixels beyond the position (51 inside the border).
  EXPECT_NE(At(marked, 52, 10), kBack);
  EXPECT_EQ(At(marked, 54, 10), kBack);
  EXPECT_NE(At(marked, 53 - info.bmWidth, 10), kBack);
  EXPECT_EQ(At(marked, 51 - info.bmWidth, 10), kBack);
  ChangeTheme("#0#0#255", "PrgMode=0\n");  // the class's look outlives the theme's file otherwise
}

TEST_F(ODProgressTest, TheCaptionIsOneColourOnTheBarAndAnotherBesideIt) {
  CODProgressCtrl bar;
  Make(bar);
  LOGFONTA font{};
  bar.GetFont(&font);
  EXPECT_EQ(font.lfHeight, -12);
  font.lfHeight = -18;
  font.lfWeight = 700;
  bar.SetFont(font);
  bar.SetBarText("MMMMMMMM");
  bar.SetPos(50);
  EXPECT_GT(CountIn(bar, kOnBar, 1, 51), 5);
  EXPECT_GT(CountIn(bar, kBeside, 51, 101), 5);
  EXPECT_EQ(CountIn(bar, kOnBar, 51, 101), 0);
  EXPECT_EQ(CountIn(bar, kBeside, 1, 51), 0);

  bar.SetColor(kBeside, CODProgressCtrl::kTextOnBar);  // one colour: drawn once, all over
  EXPECT_GT(CountIn(bar, kBeside, 1, 51), 5);
  bar.SetBarText("");
  EXPECT_EQ(CountIn(bar, kBeside, 1, 101), 0);
}

TEST_F(ODProgressTest, TheSnakeRunsPastTheEndWrapsAndTurnsOnTheClock) {
  CODProgressCtrl bar;
  Make(bar);
  bar.SetOwnStyle(0, CODProgressCtrl::kSnake | CODProgressCtrl::kNumberBits);
  bar.SetStep(10);
  TimerWnd ticker;
  ASSERT_TRUE(ticker.Make());
  ticker.onTimer = [&](UINT_PTR) { bar.StepIt(); };
  ticker.SetTimer(1, 50, nullptr);
  auto tick = [] {
    tarvo::clock::Advance(50);
    Pump();
  };
  for (int i = 0; i < 6; ++i) tick();
  EXPECT_EQ(bar.GetPos(), 60);
  EXPECT_EQ(bar.GetSnakeTail(), 20);
  EXPECT_EQ(At(bar, 15, 10), kBack);  // behind the tail
  EXPECT_EQ(At(bar, 40, 10), kBar);
  EXPECT_EQ(At(bar, 65, 10), kBack);
  for (int i = 0; i < 8; ++i) tick();  // the head runs 40 past the upper end while the tail follows
  EXPECT_EQ(bar.GetPos(), 100);
  EXPECT_EQ(bar.GetSnakeTail(), 100);
  EXPECT_FALSE(bar.GetOwnStyle() & CODProgressCtrl::kReversed);
  tick();  // 150: past 140, back to the start, turned round
  EXPECT_EQ(bar.GetPos(), 10);
  EXPECT_EQ(bar.GetSnakeTail(), 0);
  EXPECT_TRUE(bar.GetOwnStyle() & CODProgressCtrl::kReversed);
  EXPECT_EQ(At(bar, 95, 10), kBar);  // now from the other side
  EXPECT_EQ(At(bar, 5, 10), kBack);
  ticker.DestroyWindow();
}

TEST_F(ODProgressTest, AnExistingBarIsTakenOverAndATurnedCaptionStaysOnIt) {
  HWND plain = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_VERTICAL, 10, 10, 30, 152,
                               parent_.m_hWnd, nullptr, nullptr, nullptr);
  CODProgressCtrl bar;
  ASSERT_TRUE(bar.SubclassWindow(plain));
  EXPECT_EQ(GetPropA(plain, "ODProgressCtrl"), reinterpret_cast<HANDLE>(0x1002));
  EXPECT_TRUE(bar.GetOwnStyle() & CODProgressCtrl::kVertical);
  LOGFONTA font{};
  bar.GetFont(&font);
  font.lfHeight = -18;
  font.lfWeight = 700;
  bar.SetFont(font);
  bar.SetColor(kBeside, CODProgressCtrl::kTextOnBar);
  bar.SetBarText("MMMM");
  bar.SetTextAngle(90);
  bar.SetPos(100);
  // Turned upright, the caption runs along the narrow bar: its ink is far taller than wide.
  Pump();
  HDC dc = GetDC(bar.m_hWnd);
  RECT ink{1000, 1000, -1, -1};
  for (int y = 0; y < 152; ++y)
    for (int x = 0; x < 30; ++x)
      if (GetPixel(dc, x, y) == kBeside) ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                                                     std::max<LONG>(ink.right, x), std::max<LONG>(ink.bottom, y)};
  ReleaseDC(bar.m_hWnd, dc);
  ASSERT_GE(ink.right, ink.left);
  EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
  EXPECT_GT(ink.left, 0);
  EXPECT_LT(ink.right, 29);
  EXPECT_EQ(At(bar, 15, 5), kBar);  // past the caption, still the bar
}

TEST_F(ODProgressTest, TheParentsPixelsShowBehindTheBarAndARegionClipsItsPainting) {
  HBRUSH brush = CreateSolidBrush(kMagenta);
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, nullptr, brush), "", WS_POPUP | WS_VISIBLE, 450, 100, 200, 100,
                            nullptr, nullptr));
  CODProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 112, 32), &host, 1));
  Pump();
  EXPECT_EQ(bar.SetBkMode(CODProgressCtrl::kBkParent), CODProgressCtrl::kBkColour);
  bar.SetPos(30);
  EXPECT_EQ(At(bar, 10, 10), kBar);
  EXPECT_EQ(At(bar, 60, 10), kMagenta);

  // Painting keeps to the region: the right half keeps what it showed.
  bar.SetWindowRegion(CreateRectRgn(0, 0, 51, 22));
  bar.SetBkMode(CODProgressCtrl::kBkColour);
  bar.SetPos(90);
  EXPECT_EQ(At(bar, 45, 10), kBar);
  EXPECT_EQ(At(bar, 80, 10), kMagenta);
  bar.SetWindowRegion(nullptr);
  EXPECT_EQ(At(bar, 80, 10), kBar);
  host.DestroyWindow();
  DeleteObject(brush);
}

TEST_F(ODProgressTest, TheMouseOverTheBarIsTracked) {
  CODProgressCtrl bar;
  Make(bar);
  tarvo::user::InjectMouseMove(130, 120);
  Pump();
  EXPECT_TRUE(bar.IsHover());
  tarvo::user::InjectMouseMove(250, 150);
  Pump();
  EXPECT_FALSE(bar.IsHover());
}

}  // namespace
