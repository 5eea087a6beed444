// The button drawn and clicked: each state of a push button as pixels under two themes, the check
// box and the radio group as tables of clicks, what the parent hears and when, the theme change,
// and the setters' refusals.
#include "od_button_fixture.h"

namespace {

using namespace tarvo::test;

// The caption's part of an 80 x 24 push button, clear of its edges.
constexpr RECT kCaption{20, 3, 60, 21};

struct StateCase {
  const char* state;
  int background;  // colour index at (4, 4); -1: the parent's colour
  int text;        // colour index the caption shows; -1: the disabled grey
};

TEST_F(ODButtonTest, APushButtonShowsEachStateInTheThemesColours) {
  const StateCase cases[] = {
      {"normal", CODButton::kBkOut, CODButton::kFgOut},
      {"hover", CODButton::kBkIn, CODButton::kFgIn},
      {"pressed", CODButton::kBkIn, CODButton::kFgIn},
      {"focused", CODButton::kBkFocus, CODButton::kFgFocus},
      {"disabled", CODButton::kBkOut, -1},
  };
  for (const ButtonTheme* theme : {&kThemeA, &kThemeB}) {
    ChangeTheme(*theme);
    for (const StateCase& c : cases) {
      SCOPED_TRACE(std::string(theme->name) + " " + c.state);
      CODButton button;
      Make(button, BS_PUSHBUTTON, 10, 10, 1);
      MoveAway();
      const std::string state = c.state;
      if (state == "hover" || state == "pressed") MoveTo(50, 20);
      if (state == "pressed") {
        tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, 150, 120);
        Pump();
      }
      if (state == "focused") button.SetFocus();
      if (state == "disabled") button.EnableWindow(FALSE);
      EXPECT_EQ(At(button, 4, 4), theme->colours[c.background]);
      const COLORREF text = c.text < 0 ? kDisabledText : theme->colours[c.text];
      EXPECT_TRUE(Shows(button, kCaption, text));
      if (c.text < 0) {
        EXPECT_FALSE(Shows(button, kCaption, theme->colours[CODButton::kFgOut]));
      }
      if (state == "pressed") {
        tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, 150, 120);
        Pump();
      }
      button.DestroyWindow();
    }
  }
}

TEST_F(ODButtonTest, AFlatButtonWithItsBorderRaisesOnHoverAndSinksWhenPressed) {
  CODButton flat, solid, raised;
  Make(flat, BS_PUSHBUTTON, 10, 10, 1);
  Make(solid, BS_PUSHBUTTON | WS_BORDER, 10, 50, 2);
  Make(raised, BS_PUSHBUTTON, 10, 90, 3);
  flat.SetDrawBorder(TRUE);
  raised.SetFlat(FALSE);
  MoveAway();
  const COLORREF* c = kThemeA.colours;
  EXPECT_EQ(At(flat, 0, 0), c[CODButton::kBkOut]);  // no border until hovered
  MoveTo(50, 20);
  EXPECT_EQ(At(flat, 0, 0), c[CODButton::k3DTopLeft]);
  EXPECT_EQ(At(flat, 79, 23), c[CODButton::k3DBottomRight]);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, 150, 120);
  Pump();
  EXPECT_EQ(At(flat, 0, 0), c[CODButton::k3DBottomRight]);
  EXPECT_EQ(At(flat, 79, 23), c[CODButton::k3DTopLeft]);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, 150, 120);
  MoveAway();
  EXPECT_EQ(At(flat, 0, 0), c[CODButton::kBkFocus]);  // the leave ended the hover; the click left focus
  EXPECT_FALSE(flat.IsMouseOver());

  // A bordered button frames itself in the solid colour; none is drawn when that is "none".
  CRect client;
  solid.GetClientRect(&client);
  EXPECT_EQ(At(solid, 0, 0), c[CODButton::kSolidBorder]);
  solid.SetColor(CODButton::kSolidBorder, CODButton::kNoColour);
  EXPECT_EQ(At(solid, 0, 0), c[CODButton::kBkOut]);
  // Nor a background: what lies under the button shows.
  CODButton hollow;
  ASSERT_TRUE(hollow.Create("", WS_CHILD | BS_PUSHBUTTON, CRect(200, 10, 280, 34), &parent_, 4));
  hollow.SetColor(CODButton::kBkOut, CODButton::kNoColour, FALSE);
  hollow.ShowWindow(SW_SHOW);
  EXPECT_EQ(At(hollow, 4, 4), kParentColour);

  // Not flat: the raised double edge, and no hover.
  EXPECT_EQ(At(raised, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(raised, 79, 23), GetSysColor(COLOR_3DDKSHADOW));
  MoveTo(50, 100);
  EXPECT_FALSE(raised.IsMouseOver());
  EXPECT_EQ(At(raised, 4, 4), c[CODButton::kBkOut]);
}

TEST_F(ODButtonTest, ACheckBoxTogglesOnEachClickAndTellsItsParentAfterwards) {
  CODButton box;
  Make(box, BS_AUTOCHECKBOX, 10, 10, 7, "Check");
  EXPECT_TRUE(box.IsCheckBox());
  EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_EQ(GetPropA(box.m_hWnd, "ODButton"), reinterpret_cast<HANDLE>(0x1005));
  // The mark lies 3 pixels in, centred on the height; its tick crosses (4, 7) of the mark.
  const int markX = 3 + 4, markY = (24 - 13) / 2 + 7;
  struct Step {
    const char* what;
    int expected;
  } steps[] = {{"click", 1}, {"click", 0}, {"indeterminate", 1}, {"uncheck", 0}, {"click", 1}};
  std::vector<int> heard;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const std::string what = s.what;
    if (what == "click") {
      Click(50, 20);
      MoveAway();
    } else {
      box.SendMessage(BM_SETCHECK, what == "uncheck" ? BST_UNCHECKED : BST_INDETERMINATE);
    }
    EXPECT_EQ(box.GetCheck(), s.expected);
    EXPECT_EQ(box.SendMessage(BM_GETCHECK), s.expected);
    EXPECT_EQ(At(box, markX, markY) != kWhite, s.expected == 1);
  }
  // Each click told the parent once, with the new state already in place.
  ASSERT_EQ(parent_.CodesFrom(box), (std::vector<WORD>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));
  for (const auto& note : parent_.notes) heard.push_back(note.checkAtNote);
  EXPECT_EQ(heard, (std::vector<int>{1, 0, 1}));
  // A check box takes the parent's pixels as background and its own text colours.
  const COLORREF under = At(box, 78, 2);  // kept in a 16-bit snapshot
  EXPECT_NEAR(GetRValue(under), GetRValue(kParentColour), 8);
  EXPECT_NEAR(GetGValue(under), GetGValue(kParentColour), 4);
  EXPECT_NEAR(GetBValue(under), GetBValue(kParentColour), 8);
  box.SetFocus();
  MoveAway();
  EXPECT_TRUE(Shows(box, RECT{18, 2, 78, 22}, kThemeA.colours[CODButton::kCheckFgFocus]));
}

TEST_F(ODButtonTest, ClickingARadioButtonUnchecksTheOthersOfItsGroupOnly) {
  CODButton radios[4];
  for (int i = 0; i < 4; ++i) {
    const DWORD group = i == 0 || i == 3 ? WS_GROUP : 0;
    Make(radios[i], BS_AUTORADIOBUTTON | group, 10, 10 + i * 30, 20 + i, "Radio");
  }
  InDialogOrder({&radios[0], &radios[1], &radios[2], &radios[3]});
  EXPECT_TRUE(radios[0].IsRadio());
  EXPECT_NE(radios[0].SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON, 0);
  struct Step {
    int clicked;
    int checks[4];
  } steps[] = {{0, {1, 0, 0, 0}}, {2, {0, 0, 1, 0}}, {3, {0, 0, 1, 1}}, {1, {0, 1, 0, 1}}, {1, {0, 1, 0, 1}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.clicked);
    Click(50, 20 + s.clicked * 30);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(radios[i].GetCheck(), s.checks[i]) << i;
    EXPECT_EQ(GetFocus(), radios[s.clicked].m_hWnd);
  }
  EXPECT_EQ(parent_.CodesFrom(radios[1]), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(ODButtonTest, AHiddenRadioButtonClickedStillEndsItsGroupWalk) {
  // The group walk skips hidden buttons, so from a hidden one it never comes back to its start.
  CODButton radios[3];
  for (int i = 0; i < 3; ++i) Make(radios[i], BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 10, 10 + i * 30, 30 + i);
  InDialogOrder({&radios[0], &radios[1], &radios[2]});
  radios[0].SetCheck(1);
  radios[2].SetCheck(1);
  radios[1].ShowWindow(SW_HIDE);
  radios[1].SendMessage(BM_CLICK);
  EXPECT_EQ(radios[1].GetCheck(), 1);
  EXPECT_EQ(radios[0].GetCheck(), 0);
  EXPECT_EQ(radios[2].GetCheck(), 0);
}

TEST_F(ODButtonTest, AThemeChangeRepaintsEveryButtonButKeepsWhatTheCallerSet) {
  CODButton follower, own, box, pictured;
  Make(follower, BS_PUSHBUTTON, 10, 10, 1);
  Make(own, BS_PUSHBUTTON, 10, 50, 2);
  Make(box, BS_AUTOCHECKBOX, 10, 90, 3, "");
  Make(pictured, BS_AUTOCHECKBOX, 10, 130, 4, "");
  pictured.SetBitmaps(TRUE, MakeBitmap(13, 13, [](int, int) { return kRed; }), CODButton::kNoColour);
  MoveAway();
  own.SetColor(CODButton::kBkOut, kRed);
  // The marks' frame: our blue theme's colour, then our green theme's; a picture of its own stays.
  const int frameX = (80 - 13) / 2, frameY = (24 - 13) / 2 + 6;
  EXPECT_GT(GetBValue(At(box, frameX, frameY)), 150);
  EXPECT_EQ(At(pictured, frameX, frameY), kRed);
  EXPECT_EQ(At(follower, 4, 4), kThemeA.colours[CODButton::kBkOut]);
  ChangeTheme(kThemeB);
  EXPECT_EQ(At(follower, 4, 4), kThemeB.colours[CODButton::kBkOut]);
  EXPECT_TRUE(Shows(follower, kCaption, kThemeB.colours[CODButton::kFgOut]));
  EXPECT_EQ(At(own, 4, 4), kRed);
  EXPECT_LT(GetBValue(At(box, frameX, frameY)), 100);
  EXPECT_GT(GetGValue(At(box, frameX, frameY)), 100);
  EXPECT_EQ(At(pictured, frameX, frameY), kRed);
  COLORREF colour = 0;
  EXPECT_EQ(own.GetColor(CODButton::kFgOut, &colour), 0);
  EXPECT_EQ(colour, kThemeB.colours[CODButton::kFgOut]);  // the colours it did not set follow
  own.SetDefaultColors();
  EXPECT_EQ(At(own, 4, 4), kThemeB.colours[CODButton::kBkOut]);
}

TEST_F(ODButtonTest, SettersRefuseBadValuesAndChangeNothing) {
  CODButton button;
  Make(button, BS_PUSHBUTTON, 10, 10, 1);
  COLORREF colour = 0;
  CClientDC parentDC(&parent_);
  struct Case {
    const char* what;
    int result, expected;
  } cases[] = {
      {"align 4", button.SetAlign(4), CODButton::kBadAlign},
      {"align 3", button.SetAlign(3), 0},
      {"colour 15", button.SetColor(15, kRed), CODButton::kBadIndex},
      {"get colour -1", button.GetColor(-1, &colour), CODButton::kBadIndex},
      {"shift 256", button.ShiftColor(0, 256), CODButton::kBadRange},
      {"shift index 15", button.ShiftColor(15, 10), CODButton::kBadIndex},
      {"pressed style 2", button.SetPressedShift(2), CODButton::kBadStyle},
      {"pressed offset", button.SetPressedOffset(5, 1), 5},
      {"snapshot while opaque", button.TakeBackgroundSnapshot(&parentDC), CODButton::kBadRange},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  // A shade is limited so that the channel nearest its limit just reaches it.
  struct Shade {
    COLORREF from;
    int shade;
    COLORREF to;
  } shades[] = {{RGB(100, 200, 250), 20, RGB(105, 205, 255)},
                {RGB(10, 50, 90), -30, RGB(0, 40, 80)},
                {RGB(10, 50, 90), 30, RGB(40, 80, 120)}};
  for (const Shade& s : shades) {
    button.SetColor(0, s.from);
    EXPECT_EQ(button.ShiftColor(0, s.shade), 0);
    button.GetColor(0, &colour);
    EXPECT_EQ(colour, s.to) << s.shade;
  }
  // A push button has no check; a link is cut to 259 bytes.
  button.SetCheck(1);
  EXPECT_EQ(button.GetCheck(), 0);
  button.SetLink(std::string(300, 'x').c_str());
  EXPECT_EQ(std::string(button.GetLink()).size(), 259u);
  button.SetLink(nullptr);
  EXPECT_STREQ(button.GetLink(), "");
}

TEST_F(ODButtonTest, TheDefaultStyleAndDialogCodeFollowTheRequestedType) {
  CODButton button, other;
  Make(button, BS_DEFPUSHBUTTON, 10, 10, 1);
  Make(other, BS_PUSHBUTTON, 10, 50, 2);
  EXPECT_TRUE(button.IsDefault());
  EXPECT_NE(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0);
  EXPECT_NE(other.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON, 0);
  EXPECT_EQ(other.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0);
  button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_FALSE(button.IsDefault());
  other.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_TRUE(other.IsDefault());
  EXPECT_EQ(other.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));  // it stays drawn by us
}

TEST_F(ODButtonTest, DisablingAButtonHandsOnOnlyAFocusItHolds) {
  CODButton first, second, third;
  Make(first, BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 1);
  Make(second, BS_PUSHBUTTON | WS_TABSTOP, 10, 50, 2);
  Make(third, BS_PUSHBUTTON | WS_TABSTOP, 10, 90, 3);
  InDialogOrder({&first, &second, &third});
  second.SetFocus();
  third.EnableWindow(FALSE);  // the focus is elsewhere: it stays there
  EXPECT_EQ(GetFocus(), second.m_hWnd);
  second.EnableWindow(FALSE);
  EXPECT_NE(GetFocus(), second.m_hWnd);
  EXPECT_EQ(GetFocus(), first.m_hWnd);  // the next tab item able to take it
}

TEST_F(ODButtonTest, TheParentHearsWhatThePlatformsOwnButtonTellsIt) {
  struct Case {
    DWORD style;
    std::vector<WORD> expected;  // a quick double click, then a click on another button
  } cases[] = {
      {BS_PUSHBUTTON, {BN_CLICKED, BN_DOUBLECLICKED}},
      {BS_AUTOCHECKBOX, {BN_CLICKED, BN_DOUBLECLICKED}},
      {BS_PUSHBUTTON | BS_NOTIFY, {BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED, BN_KILLFOCUS}},
  };
  UINT id = 1;
  for (const Case& c : cases) {
    CODButton button, other;
    Make(button, c.style, 10, 10, id++);
    Make(other, BS_PUSHBUTTON, 10, 50, id++);
    Click(50, 20);
    tarvo::clock::Advance(100);
    tarvo::user::InjectClick(150, 120);
    Pump();
    Click(50, 60);
    EXPECT_EQ(parent_.CodesFrom(button), c.expected) << c.style;
  }
}

}  // namespace
