// Seat balloons: the text cut into lines without splitting a double-byte character, the body's size
// and stem, its show time on the virtual clock and the click that hides it.
#include "tw_seat_balloon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_module_fixture.h"
#include "tw_balloon_text.h"
#include "win_time.h"

namespace {

// No line may end in the middle of a double-byte character.
void ExpectWhole(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    size_t at = 0;
    while (at < line.size()) at += IsDBCSLeadByte(static_cast<BYTE>(line[at])) ? 2 : 1;
    EXPECT_EQ(at, line.size()) << "a character is split in: " << line;
  }
}

TEST(BalloonText, LinesAreCutWithoutSplittingADoubleByteCharacter) {
  const std::string text = "ab中文cd";
  EXPECT_EQ(WrapBalloonLine(text, 3), (std::vector<std::string>{"ab", "中", "文c", "d"}));
  EXPECT_EQ(WrapBalloonLine(text, 4), (std::vector<std::string>{"ab中", "文cd"}));
  // A width below one character still moves on a whole character at a time.
  EXPECT_EQ(WrapBalloonLine("中文", 1), (std::vector<std::string>{"中", "文"}));
  std::string many;
  for (int i = 0; i < 40; ++i) many += i % 3 ? "将" : "x";
  for (int bytes = 1; bytes < 12; ++bytes) ExpectWhole(WrapBalloonLine(many, bytes));
}

TEST(BalloonText, TooMuchTextEndsWithAnEllipsisOnTheLastLineThatFits) {
  // Lines 12 high with a gap of 2 in a body of 40: three lines fit.
  const std::vector<std::string> lines = WrapBalloonText("一二三四五六七八九十甲乙丙丁", 6, 12, 2, 40);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "一二三");
  EXPECT_EQ(lines[1], "四五六");
  EXPECT_EQ(lines[2], "七 ...");  // four bytes made room for the dots: two whole characters
  // Line breaks start new lines and are dropped; a short last line needs no dots.
  EXPECT_EQ(WrapBalloonText("ab\ncd", 6, 12, 2, 40), (std::vector<std::string>{"ab", "cd"}));
  // A line shorter than the dots loses what it has, never more.
  EXPECT_EQ(WrapBalloonText("a\nb\nc\nd", 6, 12, 2, 20), (std::vector<std::string>{" ..."}));
}

TEST(SeatBalloon, TheStemSitsOnTheEdgeFacingTheTarget) {
  const RECT body{100, 100, 200, 150};
  struct {
    POINT target;
    int position;
  } const cases[] = {{{90, 50}, 0},  {{50, 90}, 3},  {{50, 120}, 4}, {{90, 200}, 6}, {{40, 160}, 5},
                     {{150, 60}, 1}, {{150, 170}, 7}, {{210, 40}, 2}, {{260, 90}, 9}, {{250, 120}, 10},
                     {{210, 190}, 8}, {{290, 160}, 11}};
  for (const auto& c : cases)
    EXPECT_EQ(CTWSeatBalloonWnd::StemPosition(c.target, body), c.position) << c.target.x << "," << c.target.y;
}

TEST(SeatBalloon, SizesAreKeptWithinTheirLimits) {
  CTWSeatBalloonWnd balloon;
  EXPECT_EQ(balloon.SetMaxSize(0, 10), 0);
  EXPECT_EQ(balloon.SetMaxSize(10, -2), 0);
  EXPECT_EQ(balloon.GetSettings().maxWidth, 150);
  balloon.SetMinSize(70, 45);
  EXPECT_EQ(balloon.SetMaxSize(50, 30), 1);
  EXPECT_EQ(balloon.GetSettings().maxWidth, 70);
  EXPECT_EQ(balloon.GetSettings().maxHeight, 45);
  EXPECT_EQ(balloon.SetMaxSize(126, -1), 1);
  EXPECT_EQ(balloon.GetSettings().maxHeight, -1);
  balloon.SetMinSize(0, -5);  // only positive values count
  EXPECT_EQ(balloon.GetSettings().minWidth, 70);
}

// A balloon set up as the game grid sets it up.
class ShownBalloon : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(balloon.Create(nullptr));
    balloon.SetShowTime(2000);
    balloon.SetStem(16, 8);
    balloon.SetMinSize(70, 45);
    balloon.SetMaxSize(126, 100);
    balloon.SetAlpha(60);
    balloon.SelectFont(0);
  }
  CTWSeatBalloonWnd balloon;
};

TEST_F(ShownBalloon, AShortTextIsOneLineOfTheMinimumSizeAndHidesAfterItsShowTime) {
  balloon.Show("你好", 300, 200, 280, 260, 0);
  EXPECT_TRUE(balloon.IsShown());
  EXPECT_TRUE(balloon.IsWindowVisible());
  EXPECT_TRUE(balloon.IsSingleLine());
  EXPECT_EQ(balloon.GetBodySize().cx, 70);
  EXPECT_EQ(balloon.GetBodySize().cy, 45);
  EXPECT_EQ(balloon.GetStemPosition(), 5);  // farther left than below: the left edge's lower end
  // The window reaches from the body's corner down to the stem's tip.
  CRect window;
  balloon.GetWindowRect(&window);
  EXPECT_EQ(window.left, 280);
  EXPECT_EQ(window.top, 200);
  EXPECT_GT(window.bottom, 245);  // the stem hangs below the body
  tarvo::test::Pump();

  tarvo::clock::Advance(1999);
  tarvo::test::Pump();
  EXPECT_TRUE(balloon.IsShown());
  tarvo::clock::Advance(1);
  tarvo::test::Pump();
  EXPECT_FALSE(balloon.IsShown());
  EXPECT_FALSE(balloon.IsWindowVisible());
}

TEST_F(ShownBalloon, ALongLineWrapsAndAClickHidesIt) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "字";  // 200 bytes
  balloon.SetShowTime(0);
  balloon.Show(text.c_str(), 10, 10, 5, 5, 0);
  EXPECT_FALSE(balloon.IsSingleLine());
  EXPECT_EQ(balloon.GetBodySize().cy, 100);  // cut to the maximum height
  const RECT text_rect = balloon.GetTextRect();
  EXPECT_EQ(text_rect.left - balloon.GetBodyOrigin().x + balloon.GetWindowOrigin().x, 8 + 0);
  tarvo::clock::Advance(60'000);
  tarvo::test::Pump();
  EXPECT_TRUE(balloon.IsShown());  // show time 0: it stays
  balloon.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(balloon.IsShown());
  // With clicks passed on, the balloon stays.
  balloon.SetClickHides(0);
  balloon.Show("再见", 10, 10, 5, 5, 0);
  balloon.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_TRUE(balloon.IsShown());
}

}  // namespace
