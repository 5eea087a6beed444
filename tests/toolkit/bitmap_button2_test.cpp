// CTWBitmapButton2: the sizes and shapes its loaders give, the picture or frame each state shows,
// the focus that follows the mouse, and its hover and press sounds, through injected input.
#include <gtest/gtest.h>

#include "button_env.h"
#include "widgets/tw_bitmap_button2.h"

namespace tarvo::test {

namespace {

constexpr UINT kButtonId = 40;

struct BitmapButton2 : ButtonTest {
  CTWBitmapButton2 button;
  void TearDown() override {
    if (button.m_hWnd) button.DestroyWindow();
    ButtonTest::TearDown();
  }
  // A strip button subclassed from a new item at (20, 20).
  void Strip(LPCSTR resource, BOOL masked) {
    MakeItem(kButtonId);
    ASSERT_TRUE(button.LoadStrip(kButtonId, resource, &parent, kHoverSound, kPressSound, TRUE, masked));
  }
  CPoint Inside() const { return OnScreen(button, CPoint(10, 10)); }
  CPoint Outside() const { return OnScreen(parent, CPoint(300, 250)); }
};

TEST_F(BitmapButton2, StripLoadersSizeTheButtonToOneFrameAtItsPlace) {
  struct Case {
    LPCSTR resource;
    BOOL masked;
    UINT mode;
    CSize frame;
    CRect shape;  // empty: no window region
  } cases[] = {
      {"STRIP4", FALSE, CTWBitmapButton2::kStrip, {50, 20}, {}},
      // The fifth frame's black columns 0..29, grown one pixel to the right.
      {"STRIP5", TRUE, CTWBitmapButton2::kStripMasked, {50, 20}, {0, 0, 31, 20}},
      {"STRIP4WIDE", FALSE, CTWBitmapButton2::kStrip, {40, 24}, {}},
  };
  for (const Case& c : cases) {
    Strip(c.resource, c.masked);
    EXPECT_EQ(button.GetMode(), c.mode) << c.resource;
    EXPECT_EQ(InParent(button), CRect(CPoint(20, 20), c.frame)) << c.resource;
    EXPECT_EQ(RegionBox(button), c.shape) << c.resource;
    button.DestroyWindow();
  }
  // A missing resource fails and leaves no picture.
  MakeItem(kButtonId);
  EXPECT_FALSE(button.LoadStrip(kButtonId, "NOSUCH", &parent, 0, 0, TRUE, FALSE));
}

TEST_F(BitmapButton2, EachStateShowsItsFrame) {
  Strip("STRIP4", FALSE);
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  MoveTo(Inside());  // the focus follows the mouse: the focus frame
  EXPECT_EQ(GetFocus(), button.m_hWnd);
  EXPECT_EQ(Shown(button, 5, 5), kGreen);
  Press(Inside(), true);
  EXPECT_EQ(Shown(button, 5, 5), kBlue);
  Press(Inside(), false);
  EXPECT_EQ(parent.commands, std::vector<WPARAM>{MAKEWPARAM(kButtonId, BN_CLICKED)});
  // Released over it, it keeps the focus until the mouse, moving on, leaves it.
  EXPECT_EQ(Shown(button, 5, 5), kGreen);
  MoveTo(Inside() + CPoint(1, 1));
  MoveTo(Outside());
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  button.EnableWindow(FALSE);
  EXPECT_EQ(Shown(button, 5, 5), kGrey);
  // The extra picture stands in for the strip while it is shown.
  button.EnableWindow(TRUE);
  ASSERT_TRUE(button.LoadExtraPicture(301));
  button.ShowExtraPicture(TRUE);
  EXPECT_EQ(Shown(button, 5, 5), kBlue);
  button.ShowExtraPicture(FALSE);
  EXPECT_EQ(Shown(button, 5, 5), kRed);
}

TEST_F(BitmapButton2, AMaskedStripDrawsOnlyItsShape) {
  Strip("STRIP5", TRUE);
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  EXPECT_EQ(OnParent(20 + 40, 20 + 5), kBackground);
  MoveTo(Inside());
  EXPECT_EQ(Shown(button, 29, 5), kGreen);
  MoveTo(OnScreen(button, CPoint(60, 5)));
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(BitmapButton2, TheHoverSoundPlaysOnEachNewEntryAndThePressSoundOnAPressWithTheFocus) {
  Strip("STRIP4", FALSE);
  MoveTo(Inside());
  EXPECT_EQ(GetCapture(), button.m_hWnd);
  EXPECT_EQ(Sounds(), Heard({kHoverSound}));
  MoveTo(Inside() + CPoint(2, 0));  // still over it: nothing new
  EXPECT_TRUE(Sounds().empty());
  MoveTo(Outside());
  EXPECT_EQ(GetCapture(), nullptr);
  MoveTo(Inside());
  EXPECT_EQ(Sounds(), Heard({kHoverSound}));

  // A click, then a second press at once: the button has the focus, so the press sound plays.
  Press(Inside(), true);
  Press(Inside(), false);
  EXPECT_TRUE(Sounds().empty());
  Press(Inside(), true);
  Press(Inside(), false);
  EXPECT_EQ(Sounds(), Heard({kPressSound}));
  // Moving on it again after the release: it already has the focus, so no hover sound.
  MoveTo(Inside() + CPoint(3, 3));
  EXPECT_EQ(GetFocus(), button.m_hWnd);
  EXPECT_TRUE(Sounds().empty());

  // Silent when the player is switched off.
  MoveTo(Outside());
  g_soundPlayer.m_bEnabled = FALSE;
  MoveTo(Inside());
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(BitmapButton2, StatePicturesByNameAndAutoLoad) {
  // The item's text names the pictures: BTNU, BTND, BTNF, BTNX.
  CreateWindowExA(0, "Button", "BTN", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 20, 20, 10, 10, parent.m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kButtonId)), nullptr, nullptr);
  ASSERT_TRUE(button.AutoLoad(kButtonId, &parent));
  EXPECT_EQ(button.GetMode(), CTWBitmapButton2::kSeparate);
  EXPECT_EQ(InParent(button), CRect(20, 20, 60, 36));
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  MoveTo(Inside());
  EXPECT_EQ(Shown(button, 5, 5), kGreen);
  Press(Inside(), true);
  EXPECT_EQ(Shown(button, 5, 5), kBlue);
  Press(Inside(), false);
  MoveTo(Outside());
  button.EnableWindow(FALSE);
  EXPECT_EQ(Shown(button, 5, 5), kGrey);
  button.DestroyWindow();
  Pump();
  parent.UpdateWindow();

  // Image and mask side by side: half the width, the image's clear half shows the parent.
  CreateWindowExA(0, "Button", "MSK", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 20, 20, 10, 10, parent.m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kButtonId)), nullptr, nullptr);
  ASSERT_TRUE(button.AutoLoad(kButtonId, &parent, TRUE));
  EXPECT_EQ(button.GetMode(), CTWBitmapButton2::kSeparateMasked);
  EXPECT_EQ(InParent(button), CRect(20, 20, 60, 36));
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  EXPECT_EQ(Shown(button, 30, 5), kBackground);

  // Only the up picture is required; a missing one fails.
  EXPECT_FALSE(button.LoadBitmaps("BTNU", "NOSUCH"));
  EXPECT_TRUE(button.LoadBitmaps("ONLYU"));
  EXPECT_FALSE(button.LoadBitmaps("NOSUCH", "BTND"));
  EXPECT_FALSE(button.LoadBitmapIds(9999));
}

TEST_F(BitmapButton2, SkinStripsComeFromTheSkinFolder) {
  WriteSkin("[TWDLG]\r\nShared=strip4_wide.bmp\r\n[Lower]\r\nOwn=strip5.bmp\r\nExtra=strip4.bmp\r\n");
  MakeItem(kButtonId);
  ASSERT_TRUE(button.LoadSkinStrip(kButtonId, "Lower", "Own", &parent, 0, 0, TRUE, TRUE));
  EXPECT_EQ(InParent(button), CRect(20, 20, 70, 40));
  EXPECT_EQ(RegionBox(button), CRect(0, 0, 31, 20));
  EXPECT_TRUE(button.LoadSkinStrip(kButtonId, "Lower", "Shared", &parent, 0, 0, FALSE, FALSE));
  EXPECT_EQ(InParent(button), CRect(20, 20, 60, 44));
  EXPECT_FALSE(button.LoadSkinStrip(kButtonId, "Lower", "Missing", &parent, 0, 0, FALSE, FALSE));
  // The extra picture is read from the own section only.
  EXPECT_TRUE(button.LoadSkinExtraPicture("Lower", "Extra"));
  EXPECT_FALSE(button.LoadSkinExtraPicture("Lower", "Shared"));
}

TEST_F(BitmapButton2, ReloadingTheStripResizesAndReshapesTheButton) {
  Strip("STRIP5", TRUE);
  ASSERT_TRUE(button.ReloadStrip(0, "STRIP5"));
  EXPECT_EQ(InParent(button), CRect(20, 20, 70, 40));
  EXPECT_EQ(RegionBox(button), CRect(0, 0, 31, 20));
  button.DestroyWindow();
  Strip("STRIP4", FALSE);
  ASSERT_TRUE(button.ReloadStrip(0, "STRIP4WIDE"));
  EXPECT_EQ(InParent(button), CRect(20, 20, 60, 44));
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  ASSERT_TRUE(button.ReloadStrip(1, "BTND"));
  button.ShowExtraPicture(TRUE);
  EXPECT_EQ(Shown(button, 5, 5), kBlue);
  EXPECT_FALSE(button.ReloadStrip(0, "NOSUCH"));
}

}  // namespace
}  // namespace tarvo::test
