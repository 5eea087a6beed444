// The caption bar: where its buttons stand (drawn and hit), the frames their states and an inactive
// bar show, the restore picture of a maximised or minimised window, and the moving title.
#include "od_caption.h"

#include <gtest/gtest.h>

#include "od_dialog.h"
#include "od_dialog_theme.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

// The bar stands at the origin, so a point in it is also the canvas pixel it is drawn on, and one
// POINT serves HitTest and Drawn alike.
constexpr RECT kCaptionBar{0, 0, 100, kTitleHeight};
constexpr DWORD kAllButtons = WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;

class ODCaptionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Make());
    // The timer the title runs on belongs to host_, so its ticks are handed on to the text here;
    // without this the moving title would stand still.
    host_.onTimer = [this](UINT_PTR id) {
      if (id == kTextTimer) caption_.GetText().Advance();
    };
    caption_.GetText().Attach(&host_, kTextTimer, FALSE);
  }
  void TearDown() override { host_.DestroyWindow(); }
  // Starts a theme whose [Bar] section is the dialog's look with `extra` lines after it.
  void Load(const std::string& extra, bool restore = true) {
    std::string section = DialogSection();
    // Cuts the whole TitleZoomBtnImg line, its newline included (hence the + 1). The key must be
    // in DialogSection: otherwise find gives npos and erase throws std::out_of_range.
    if (!restore) section.erase(section.find("TitleZoomBtnImg"), section.find('\n', section.find("TitleZoomBtnImg")) - section.find("TitleZoomBtnImg") + 1);
    ODExit();
    ASSERT_TRUE(theme_.Start(section + extra));
    CODCaption::Settings look;
    CODCaption::Settings::Read("ODDialog", &look);
    caption_.LoadSettings(look);
  }
  COLORREF Drawn(POINT at) {
    // A fresh canvas for each call keeps the picture of an earlier state out of this one.
    Canvas canvas(kCaptionBar.right, kCaptionBar.bottom, kBlack);
    caption_.Draw(CDC::FromHandle(canvas.dc()), kCaptionBar);
    return canvas.At(at.x, at.y);
  }
  static constexpr UINT kTextTimer = 7;
  TimerWnd host_;
  DialogTheme theme_;
  CODCaption caption_;
};

TEST_F(ODCaptionTest, ButtonsStandWhereTheirPositionsSayWhenDrawnAndWhenHit) {
  // Close at the top, maximise 12 pixels above the bottom, minimise centred.
  Load("TitleExitBtnPos=(4,0)\nTitleMaxBtnPos=(2,-12)\n");
  struct Case {
    DWORD style;
    POINT at;
    int hit;
    COLORREF colour;
  } cases[] = {
      {kAllButtons, {90, 5}, CODCaption::kHitClose, kCloseColour},
      {kAllButtons, {90, 15}, CODCaption::kHitNone, kTitleColour},
      {kAllButtons, {78, 15}, CODCaption::kHitMax, kMaxColour},
      {kAllButtons, {78, 5}, CODCaption::kHitNone, kTitleColour},
      {kAllButtons, {66, 10}, CODCaption::kHitMin, kMinColour},
      {kAllButtons, {66, 3}, CODCaption::kHitNone, kTitleColour},
      {kAllButtons, {5, 10}, CODCaption::kHitSysMenu, kRed},
      {kAllButtons, {40, 10}, CODCaption::kHitNone, kTitleColour},
      // Without the system menu neither icon nor close button; maximise takes the close's place.
      {WS_MAXIMIZEBOX, {5, 10}, CODCaption::kHitNone, kTitleColour},
      {WS_MAXIMIZEBOX, {90, 5}, CODCaption::kHitNone, kTitleColour},
      {WS_MAXIMIZEBOX, {93, 15}, CODCaption::kHitMax, kMaxColour},
      {WS_MAXIMIZEBOX, {66, 10}, CODCaption::kHitNone, kTitleColour},
  };
  // The buttons are placed from the right: close covers x 86 to 96 (100 - 4 - 10), maximise 74 to
  // 84 (86 - 2 - 10), minimise 62 to 72. Maximise alone moves to 88 to 98, so (90, 5) misses it by
  // height, not by side. Hit and pixel are checked at the same point so that the two cannot drift
  // apart.
  for (const Case& c : cases) {
    caption_.SetWindowStyle(c.style);
    EXPECT_EQ(caption_.HitTest(kCaptionBar, c.at), c.hit) << c.at.x << "," << c.at.y << " style " << c.style;
    EXPECT_EQ(Drawn(c.at), c.colour) << c.at.x << "," << c.at.y << " style " << c.style;
  }
}

TEST_F(ODCaptionTest, ButtonStatesPickTheirFramesAndAnInactiveBarShowsTheLastAtRest) {
  Load("");
  caption_.SetWindowStyle(kAllButtons);
  const POINT close{90, 12}, icon{5, 12};
  struct Case {
    BOOL inactive;
    int state;
    COLORREF button, icon;
  } cases[] = {
      {FALSE, 0, kCloseColour, kRed},        {FALSE, 1, kHoverColour, kRed},
      {FALSE, 2, kPressedColour, kRed},      {TRUE, 0, kInactiveColour, kInactiveColour},
      {TRUE, 1, kHoverColour, kInactiveColour}, {TRUE, 2, kPressedColour, kInactiveColour},
  };
  // Being inactive changes the button only in state 0; hover and pressed keep their own frames.
  // The icon follows the inactive flag alone, whatever the button's state.
  for (const Case& c : cases) {
    caption_.SetInactive(c.inactive);
    caption_.SetButtonState(CODCaption::kClose, c.state);
    EXPECT_EQ(Drawn(close), c.button) << "inactive " << c.inactive << " state " << c.state;
    EXPECT_EQ(Drawn(icon), c.icon) << "inactive " << c.inactive << " state " << c.state;
  }
  // The setter answers the state it replaces: 2, left by the last row of the table.
  EXPECT_EQ(caption_.SetButtonState(CODCaption::kClose, 0), 2);
  // Index 3 names no button, so the set is ignored and both calls answer 0.
  EXPECT_EQ(caption_.SetButtonState(3, 1), 0);
  EXPECT_EQ(caption_.GetButtonState(3), 0);
  EXPECT_EQ(caption_.GetButtonState(CODCaption::kMin), 0);
}

TEST_F(ODCaptionTest, AMaximisedOrMinimisedWindowShowsTheRestorePictureWhenThereIsOne) {
  const POINT max{78, 12}, min{66, 12};
  // The second round has no restore picture, and a button must then fall back on its own.
  for (const bool restore : {true, false}) {
    Load("", restore);
    caption_.SetWindowStyle(kAllButtons);
    caption_.SetMaximized(TRUE);
    EXPECT_EQ(Drawn(max), restore ? kRestoreColour : kMaxColour);
    EXPECT_EQ(Drawn(min), kMinColour);
    // Each flag may change its own button alone, so this one is cleared before the other is set.
    caption_.SetMaximized(FALSE);
    caption_.SetMinimized(TRUE);
    EXPECT_EQ(Drawn(max), kMaxColour);
    EXPECT_EQ(Drawn(min), restore ? kRestoreColour : kMinColour);
    caption_.SetMinimized(FALSE);
  }
}

TEST_F(ODCaptionTest, TheTitleStaysBetweenIconAndButtonsAndMovesByItsStep) {
  Load("TxtMovNormalColor=#255#0#0\n");
  caption_.SetWindowStyle(kAllButtons);
  caption_.SetTitle("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  Canvas canvas(kCaptionBar.right, kCaptionBar.bottom, kBlack);
  caption_.Draw(CDC::FromHandle(canvas.dc()), kCaptionBar);
  // The scan starts at 11, the icon's right edge (3 + 8), since the icon is as red as the title.
  // If no red is found, right stays -1 and the last of the three checks fails, though the first
  // two would pass.
  int left = kCaptionBar.right, right = -1;
  for (int y = 0; y < kCaptionBar.bottom; ++y)
    for (int x = 11; x < kCaptionBar.right; ++x)  // right of the red icon
      if (canvas.At(x, y) == kRed) left = std::min(left, x), right = std::max(right, x);
  EXPECT_GE(left, 3 + 8 + 6);  // the icon's right edge and the text offset
  EXPECT_LT(right, 62);        // the minimise button's left edge
  EXPECT_GT(right, 50);        // the long title fills the room it has

  struct Case {
    const char* move;
    float step;
    bool moving;
  } cases[] = {{"2.5", 2.5f, true}, {"3", 3.0f, true}, {"0", 0.0f, false}, {"fast", 0.0f, false}};
  for (const Case& c : cases) {
    Load(std::string("TitleMove=") + c.move + "\n");
    EXPECT_EQ(caption_.GetText().IsMoving() != FALSE, c.moving) << c.move;
    EXPECT_FLOAT_EQ(caption_.GetText().GetRowMovingPos(0), c.step) << c.move;
    const float before = caption_.GetText().GetRowOffset(0);
    EXPECT_FLOAT_EQ(before, 0.0f) << c.move;  // a new look starts the title from its place
    // The clock goes forward by one interval and Pump delivers the tick this makes due, so the row
    // moves by a single step: 2.5 in the first case.
    tarvo::clock::Advance(static_cast<ULONGLONG>(caption_.GetText().GetInterval()));
    Pump();
    EXPECT_FLOAT_EQ(caption_.GetText().GetRowOffset(0) - before, c.moving ? c.step : 0.0f) << c.move;
  }
}

TEST_F(ODCaptionTest, TheRequiredWidthHoldsTheButtonsTheWindowHasAndTheTitle) {
  Load("");
  Canvas canvas(kCaptionBar.right, kCaptionBar.bottom, kBlack);
  CDC* dc = CDC::FromHandle(canvas.dc());
  // Offsets: icon 3, close 4, maximise 2, minimise 2, text 6; the icon 8 wide, each button 10.
  struct Case {
    DWORD style;
    int width;
  } cases[] = {
      {0, 6}, {WS_SYSMENU, 6 + 3 + 8 + 4 + 10}, {WS_MAXIMIZEBOX, 6 + 2 + 10}, {WS_MINIMIZEBOX, 6 + 2 + 10},
      {kAllButtons, 6 + 3 + 8 + 4 + 10 + 2 + 10 + 2 + 10},
  };
  for (const char* title : {"", "A title"}) {
    caption_.SetTitle(title);
    const int text = static_cast<int>(caption_.GetText().Measure(dc).cx);
    // Each button adds its offset and its width, and the system menu brings both icon and close: 6
    // + 11 + 14 + 12 + 12 = 55 for all of them, before the text.
    for (const Case& c : cases) {
      caption_.SetWindowStyle(c.style);
      EXPECT_EQ(caption_.GetRequiredWidth(dc), c.width + text) << c.style << " " << title;
    }
  }
  // A longer title needs more room.
  caption_.SetTitle("A");
  const int shorter = caption_.GetRequiredWidth(dc);
  caption_.SetTitle("A much longer title");
  EXPECT_GT(caption_.GetRequiredWidth(dc), shorter);
}

TEST_F(ODCaptionTest, ACallersTitleColoursAndModeOutliveTheTheme) {
  Load("");
  caption_.SetWindowStyle(0);
  caption_.SetTitleBkMode(0);
  // An end colour of -1 means the same as the start, so the gradient is one flat yellow.
  caption_.SetTitleColors(kYellow, static_cast<COLORREF>(-1));
  COLORREF start = 0, end = 0;
  caption_.GetTitleColors(&start, &end);
  EXPECT_EQ(start, kYellow);
  EXPECT_EQ(end, kYellow);
  // Loading the look again is where the theme's values could replace the caller's; those set by
  // call must win.
  CODCaption::Settings look;
  CODCaption::Settings::Read("ODDialog", &look);
  caption_.LoadSettings(look);
  EXPECT_EQ(caption_.GetTitleBkMode(), 0);
  EXPECT_EQ(Drawn(POINT{50, 12}), kYellow);  // the gradient, not the title pictures
}

}  // namespace
