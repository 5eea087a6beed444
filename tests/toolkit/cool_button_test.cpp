// CCoolButton: the strip its skin value names (files, masked strips, the default, the theme
// module), the frame each state shows, the hover and press sounds, the command it posts itself,
// the hover blink on the virtual clock, and keyed and masked drawing, through injected input.
#include <gtest/gtest.h>

#include "button_env.h"
#include "widgets/cool_button.h"

namespace tarvo::test {

namespace {

constexpr UINT kCoolButtonId = 41;

struct CoolButton : ButtonTest {
  CCoolButton button;
  void TearDown() override {
    if (button.m_hWnd) button.DestroyWindow();
    ButtonTest::TearDown();
  }
  // A skinned button from a new item at (20, 20), with the fixture's sounds.
  BOOL Skinned(LPCSTR section = "TWDLG_MsgBox", LPCSTR key = "IDOK") {
    MakeItem(kCoolButtonId);
    return button.LoadSkin(&parent, kCoolButtonId, section, key, kHoverSound, kPressSound, TRUE);
  }
  CPoint Inside() const { return OnScreen(button, CPoint(10, 10)); }
  CPoint Outside() const { return OnScreen(parent, CPoint(300, 250)); }
};

TEST_F(CoolButton, TheSkinValueNamesTheStripAndItsShape) {
  struct Case {
    const char* skin;
    CSize frame;
    CRect shape;  // empty: no window region
  } cases[] = {
      {"[TWDLG_MsgBox]\r\nIDOK=strip4.bmp\r\n", {50, 20}, {}},
      // The own section wins over the common one, which stands in when the own one is silent.
      {"[TWDLG]\r\nIDOK=strip4.bmp\r\n[TWDLG_MsgBox]\r\nIDOK=strip4_wide.bmp\r\n", {40, 24}, {}},
      {"[TWDLG]\r\nIDOK=strip4_wide.bmp\r\n", {40, 24}, {}},
      // Anything, a comma, blanks and a file name: a masked strip of 5 frames from that file.
      {"[TWDLG_MsgBox]\r\nIDOK=round,   strip5.bmp\r\n", {50, 20}, {0, 0, 30, 20}},
      // Neither section names one: the skin's "dlgbutton.bmp".
      {"[TWDLG_Wait]\r\nIDOK=strip4.bmp\r\n", {30, 16}, {}},
  };
  for (const Case& c : cases) {
    WriteSkin(c.skin);
    ASSERT_TRUE(Skinned()) << c.skin;
    EXPECT_EQ(button.GetCommandId(), kCoolButtonId);
    EXPECT_EQ(InParent(button), CRect(CPoint(20, 20), c.frame)) << c.skin;
    EXPECT_EQ(RegionBox(button), c.shape) << c.skin;
    button.DestroyWindow();
  }
  // A file that is not there: no strip, false.
  WriteSkin("[TWDLG_MsgBox]\r\nIDOK=missing.bmp\r\n");
  EXPECT_FALSE(Skinned());
}

TEST_F(CoolButton, InThemeModuleModeTheValueIsABitmapOfTheModule) {
  TWSetSkinEnvironment(ini.c_str(), "", TRUE, module);
  for (const char* value : {"300", "300, 0"}) {
    WriteSkin(std::string("[TWDLG_MsgBox]\r\nIDOK=") + value + "\r\n");
    ASSERT_TRUE(Skinned()) << value;
    EXPECT_EQ(InParent(button), CRect(20, 20, 70, 40)) << value;
    EXPECT_EQ(Shown(button, 5, 5), kRed);
    button.DestroyWindow();
  }
  WriteSkin("[TWDLG_MsgBox]\r\nIDOK=999\r\n");
  EXPECT_FALSE(Skinned());
}

TEST_F(CoolButton, StatesSoundsAndTheCommandFollowTheMouse) {
  WriteSkin("[TWDLG_MsgBox]\r\nIDOK=strip4.bmp\r\n");
  ASSERT_TRUE(Skinned());
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  EXPECT_EQ(button.GetLastState(), CCoolButton::kNormal);

  MoveTo(Inside());
  EXPECT_EQ(Shown(button, 5, 5), kGreen);
  EXPECT_EQ(Sounds(), Heard({kHoverSound}));
  EXPECT_EQ(GetCapture(), button.m_hWnd);
  MoveTo(Inside() + CPoint(3, 0));
  EXPECT_TRUE(Sounds().empty());

  Press(Inside(), true);
  EXPECT_EQ(Shown(button, 5, 5), kBlue);
  EXPECT_EQ(Sounds(), Heard({kPressSound}));
  Press(Inside(), false);
  Pump();
  // The button posts its own command (lParam 0), and shows its hover frame again.
  EXPECT_EQ(parent.commands, std::vector<WPARAM>{kCoolButtonId});
  EXPECT_EQ(Shown(button, 5, 5), kGreen);
  EXPECT_EQ(Sounds(), Heard({kHoverSound}));

  MoveTo(Outside());
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CoolButton, ReleasedOutsideItSendsNoCommand) {
  WriteSkin("[TWDLG_MsgBox]\r\nIDOK=strip4.bmp\r\n");
  ASSERT_TRUE(Skinned());
  MoveTo(Inside());
  Press(Inside(), true);
  MoveTo(Outside());
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  Press(Outside(), false);
  Pump();
  EXPECT_TRUE(parent.commands.empty());
}

TEST_F(CoolButton, ADisabledButtonShowsItsFourthFrameWhateverTheMouseDoes) {
  WriteSkin("[TWDLG_MsgBox]\r\nIDOK=strip4.bmp\r\n");
  ASSERT_TRUE(Skinned());
  button.EnableWindow(FALSE);
  EXPECT_EQ(Shown(button, 5, 5), kGrey);
  Sounds();
  for (bool down : {false, true}) {
    MoveTo(Inside());
    Press(Inside(), down);
    EXPECT_EQ(Shown(button, 5, 5), kGrey);
  }
  Press(Inside(), false);
  Pump();
  EXPECT_EQ(button.GetLastState(), CCoolButton::kDisabled);
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(CoolButton, AHoveredButtonBlinksOnItsTimer) {
  WriteSkin("[TWDLG_MsgBox]\r\nIDOK=strip4.bmp\r\n");
  ASSERT_TRUE(Skinned());
  button.SetHoverTimer(7);
  Sleep(300);  // not hovered: the tick draws nothing
  Pump();
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  MoveTo(Inside());
  EXPECT_EQ(Shown(button, 5, 5), kGreen);
  const COLORREF frames[] = {kGreen, kRed, kGreen, kRed};
  for (COLORREF expected : frames) {
    Sleep(300);
    Pump();
    CClientDC dc(&button);
    EXPECT_EQ(dc.GetPixel(5, 5), expected);
  }
  // A second timer replaces the first.
  button.SetHoverTimer(8);
  EXPECT_FALSE(::KillTimer(button.m_hWnd, 7));
  EXPECT_TRUE(::KillTimer(button.m_hWnd, 8));
}

TEST_F(CoolButton, KeyedStripsShowTheParentAndMaskedOnesTheirShape) {
  MakeItem(kCoolButtonId);
  ASSERT_TRUE(button.LoadFileStripKeyed(&parent, kCoolButtonId, (Folder() + "keyed.bmp").c_str(), TRUE));
  EXPECT_EQ(InParent(button), CRect(20, 20, 70, 40));
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  EXPECT_EQ(Shown(button, 40, 5), kBackground);  // the key colour shows the parent
  EXPECT_EQ(Shown(button, 5, 0), kBackground);   // the top row is the key too
  button.DestroyWindow();

  MakeItem(kCoolButtonId);
  ASSERT_TRUE(button.LoadMaskedStrip(&parent, kCoolButtonId, "STRIP5", TRUE, 0, 0, TRUE));
  EXPECT_EQ(RegionBox(button), CRect(0, 0, 30, 20));
  EXPECT_EQ(Shown(button, 5, 5), kRed);
  EXPECT_EQ(OnParent(20 + 40, 20 + 5), kBackground);
  button.DestroyWindow();

  MakeItem(kCoolButtonId);
  ASSERT_TRUE(button.LoadModuleStrip(&parent, kCoolButtonId, module, 300, 0, 0, TRUE));
  EXPECT_EQ(InParent(button), CRect(20, 20, 70, 40));
  ASSERT_TRUE(button.LoadAltPicture("STRIP4WIDE"));
  button.UseAltPicture(TRUE);
  EXPECT_EQ(Shown(button, 45, 5), kGreen);  // frame 0 of the 50-wide button reaches into the alternate's second
  EXPECT_FALSE(button.LoadFileStrip(&parent, kCoolButtonId, (Folder() + "missing.bmp").c_str(), FALSE));
}

}  // namespace
}  // namespace tarvo::test
