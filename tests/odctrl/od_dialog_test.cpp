// The skinned dialog: its frame, caption and client drawn from the theme's pictures, the client
// inset by the frame, the caption buttons under injected mouse input, Tab and Enter through the
// dialog manager, its title text, and a caller's colours surviving a theme change.
#include "od_dialog.h"

#include "od_button.h"

#include <gtest/gtest.h>

#include <functional>

#include "od_dialog_theme.h"
#include "scripted_dialog.h"
#include "user_events.h"
#include "win_time.h"
#include "window_pixel.h"

namespace {

using namespace tarvo::test;

// The template's edit comes first in the tab order, so this is the control a modal dialog starts
// with the focus on; the Tab test compares against it.
constexpr int kEditItemId = 11;
constexpr DWORD kCaptionStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// A template in memory: an edit, a default OK button and a Cancel button.
std::string Template(DWORD style, const char* title) {
  // Each item is style, x, y, width, height in dialog units, id, class and text. The class values
  // are the dialog template's predefined atoms: 0x81 an edit, 0x80 a button. The order of the
  // items is the tab order, which the Tab test relies on.
  return TemplateBuilder::Make(style, title,
                               {{WS_BORDER | WS_TABSTOP, 5, 5, 100, 12, kEditItemId, 0x81, ""},
                                {BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 30, 40, 14, IDOK, 0x80, "OK"},
                                {BS_PUSHBUTTON | WS_TABSTOP, 50, 30, 40, 14, IDCANCEL, 0x80, "Cancel"}});
}

// Starts the plain test theme before each test. A test that needs other pictures ends that theme
// with ODExit and starts its own section.
class ODDialogTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on without a theme.
  void SetUp() override { ASSERT_TRUE(theme_.Start(DialogSection())); }
  // Runs the messages that a test's destroyed windows leave behind, so that they don't reach the
  // next test.
  void TearDown() override { Pump(); }
  void Make(CODDialog& dialog, DWORD style, const char* title = "Sk") {
    // The fixture owns the template bytes, so they outlive each dialog a test makes from them. The
    // pointer below is taken after the push, because a later push may move the strings.
    templates_.push_back(Template(style | WS_VISIBLE, title));
    // An ASSERT in a helper returns from the helper only; after a failure here the calling test
    // still runs on.
    ASSERT_TRUE(dialog.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(templates_.back().data())));
    Pump();
  }
  // A pixel of the window, in window coordinates.
  static COLORREF At(CWnd& window, int x, int y) {
    // With kWindow, (0, 0) is the corner of the frame, not of the client, so the frame and the
    // caption can be read too.
    return WindowPixel(window.m_hWnd, x, y, PixelArea::kWindow);
  }
  // The client rectangle's insets within the window: left, top, right, bottom.
  static RECT Insets(CWnd& window) {
    // The client rectangle starts at (0, 0) of the client, so it is mapped to the screen before
    // the two are subtracted. Right and bottom are taken outer minus inner, which makes all four
    // insets positive widths.
    CRect outer, inner;
    window.GetWindowRect(&outer);
    window.GetClientRect(&inner);
    window.ClientToScreen(&inner);
    return RECT{inner.left - outer.left, inner.top - outer.top, outer.right - inner.right, outer.bottom - inner.bottom};
  }
  // Injected mouse input takes screen points, while the tests reckon from the window's own corner,
  // as At does.
  static POINT Screen(CWnd& window, int x, int y) {
    CRect outer;
    window.GetWindowRect(&outer);
    return POINT{outer.left + x, outer.top + y};
  }
  DialogTheme theme_;
  std::vector<std::string> templates_;
};

TEST_F(ODDialogTest, TheFrameCaptionAndClientComeFromTheThemesPictures) {
  CODDialog dialog;
  Make(dialog, kCaptionStyle);
  EXPECT_EQ(GetPropA(dialog.m_hWnd, "ODDialog"), reinterpret_cast<HANDLE>(0x1004));
  EXPECT_EQ(GetPropA(dialog.m_hWnd, "ODCtrl"), reinterpret_cast<HANDLE>(0x1000));
  // The system's own menu is gone; the caption keeps the style to draw its buttons by.
  EXPECT_FALSE(dialog.GetStyle() & WS_SYSMENU);
  EXPECT_TRUE(dialog.GetCaption().GetWindowStyle() & WS_SYSMENU);
  EXPECT_EQ(dialog.GetCaptionHeight(), kTitleHeight);
  const RECT in = Insets(dialog);
  EXPECT_EQ(in.left, kFrameWidth);
  EXPECT_EQ(in.top, kTitleHeight);
  EXPECT_EQ(in.right, kFrameWidth);
  EXPECT_EQ(in.bottom, kFrameWidth);

  CRect window;
  dialog.GetWindowRect(&window);
  const int w = window.Width(), h = window.Height();
  EXPECT_EQ(At(dialog, 1, h / 2), kFrameColour);
  EXPECT_EQ(At(dialog, w - 2, h / 2), kFrameColour);
  EXPECT_EQ(At(dialog, w / 2, h - 2), kFrameColour);
  EXPECT_EQ(At(dialog, w / 2, 2), kTitleColour);
  // Close 4 pixels from the right edge, centred in the bar; maximise and minimise 2 apart.
  EXPECT_EQ(At(dialog, w - 4 - kButtonSize / 2, kTitleHeight / 2), kCloseColour);
  // Counted from the right: the margin of 4, the whole close button, the gap of 2, then half a
  // button to the centre. With buttons 20 wide that would be w - 36, and for minimise, past two
  // buttons and two gaps, w - 58.
  EXPECT_EQ(At(dialog, w - 4 - kButtonSize - 2 - kButtonSize / 2, kTitleHeight / 2), kMaxColour);
  EXPECT_EQ(At(dialog, w - 4 - 2 * kButtonSize - 4 - kButtonSize / 2, kTitleHeight / 2), kMinColour);
  EXPECT_EQ(At(dialog, in.left + 1, h - in.bottom - 2), kCyan);  // the client's gradient

  // The keyed pixels of the title's start and of the lower-left corner are cut from the window.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist, hence the empty one above. It
  // returns ERROR for a window without a region, so this also proves that the dialog has set one.
  // The copy belongs to the test, which deletes it.
  ASSERT_NE(GetWindowRgn(dialog.m_hWnd, shape), ERROR);
  EXPECT_FALSE(PtInRegion(shape, 0, 0));
  EXPECT_TRUE(PtInRegion(shape, 1, 0));
  EXPECT_FALSE(PtInRegion(shape, 0, h - 1));
  EXPECT_TRUE(PtInRegion(shape, 1, h - 1));
  EXPECT_TRUE(PtInRegion(shape, 0, h - 2));
  DeleteObject(shape);
  dialog.DestroyWindow();
}

TEST_F(ODDialogTest, AFramePictureOfSeveralFramesRunsOnTheDialogsTimer) {
  // SetUp has already started the plain theme, so it is ended before the altered section is
  // started.
  ODExit();
  std::string section = DialogSection();
  // The text searched for must match the section exactly; if it were not there, find would give
  // npos and replace would throw.
  section.replace(section.find("EdgeLeftImg=0,206"), std::strlen("EdgeLeftImg=0,206"), "EdgeLeftImg=0,210,-1,2,1,2,100");
  ASSERT_TRUE(theme_.Start(section));
  CODDialog dialog;
  Make(dialog, kCaptionStyle);
  CRect window;
  dialog.GetWindowRect(&window);
  // Which of the two frames shows first is left open: the checks below ask only that the pixel
  // changes and that one of the two readings is red.
  const COLORREF first = At(dialog, 1, window.Height() / 2);
  // The test clock is moved on instead of waiting, and the timer's message is handled when Pump
  // runs.
  tarvo::clock::Advance(100);
  Pump();
  const COLORREF second = At(dialog, 1, window.Height() / 2);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first == kRed || second == kRed);
  EXPECT_EQ(At(dialog, window.Width() - 2, window.Height() / 2), kFrameColour);  // the right edge stays
  dialog.DestroyWindow();
}

// Each animated part of the dialog steps on a timer of its own on the dialog's window: a picture
// of two frames put in one place must move on, and only on its own timer.
TEST_F(ODDialogTest, EachAnimatedPartStepsOnItsOwnTimer) {
  using Picture = std::function<CODImage&(CODDialog&)>;
  // The inner lambda outlives this call, so it captures the index by value. Its return type is
  // spelled out as a reference, since a deduced one would drop the reference and the test would
  // not be watching the dialog's own picture.
  const auto caption = [](int which) -> Picture {
    return [which](CODDialog& d) -> CODImage& { return d.GetCaption().GetPicture(which); };
  };
  const auto frame = [](int part) -> Picture {
    return [part](CODDialog& d) -> CODImage& { return d.GetBorder().m_images[part]; };
  };
  // Each row ties a theme key to the timer id its picture must use and to the way to reach that
  // picture in a finished dialog. The ids have a gap, 60003 being followed by 60006, so they can't
  // be reckoned from the row's position.
  struct Case {
    const char* key;
    UINT timer;
    Picture picture;
  } cases[] = {
      {"TitleStartImg", 60001, caption(CODCaption::kStart)},
      {"TitleCenterImg", 60002, caption(CODCaption::kCenter)},
      {"TitleEndImg", 60003, caption(CODCaption::kEnd)},
      {"TitleSyeMenuImg", 60006, caption(CODCaption::kSysMenu)},
      {"TitleMinBtnImg", 60007, caption(CODCaption::kMinBtn)},
      {"TitleMaxBtnImg", 60008, caption(CODCaption::kMaxBtn)},
      {"TitleExitBtnImg", 60009, caption(CODCaption::kExitBtn)},
      {"TitleZoomBtnImg", 60010, caption(CODCaption::kZoomBtn)},
      {"EdgeLeftImg", 60011, frame(CODBorder::kLeft)},
      {"EdgeRightImg", 60012, frame(CODBorder::kRight)},
      {"EdgeTopImg", 60013, frame(CODBorder::kTop)},
      {"EdgeBottomImg", 60014, frame(CODBorder::kBottom)},
      {"EdgeLeftTopImg", 60015, frame(CODBorder::kTopLeft)},
      {"EdgeRightTopImg", 60016, frame(CODBorder::kTopRight)},
      {"EdgeLeftBottomImg", 60017, frame(CODBorder::kBottomLeft)},
      {"EdgeRightBottomImg", 60018, frame(CODBorder::kBottomRight)},
  };
  // Each case gets a fresh theme and a fresh dialog, so just one part is switched to the animated
  // value at a time.
  for (const Case& c : cases) {
    ODExit();
    std::string section = DialogSection();
    // The line break before the key and the equals sign after it make the search match a whole
    // key, not the tail of a longer one. The key must therefore stand at the start of a line, and
    // not on the section's first.
    const std::string key = std::string("\n") + c.key + "=";
    const size_t at = section.find(key) + key.size();
    // Replaces the value up to the end of its line, whatever its length. In
    // "\nEdgeLeftImg=0,206\n", at points to the first 0 and the line break is 5 further on, so
    // just "0,206" is exchanged.
    section.replace(at, section.find('\n', at) - at, "0,210,-1,2,1,2,100");
    ASSERT_TRUE(theme_.Start(section)) << c.key;
    CODDialog dialog;
    Make(dialog, kCaptionStyle);
    CODImage& picture = c.picture(dialog);
    EXPECT_EQ(picture.GetTimerId(), c.timer) << c.key;
    EXPECT_EQ(picture.GetFrameCount(), 2) << c.key;
    const int before = picture.GetCurrentFrame();
    // The foreign id is 60001, or 60002 when 60001 is the part's own. SendMessage returns after
    // the dialog has handled it, so the frame can be compared at once.
    dialog.SendMessage(WM_TIMER, c.timer == 60001 ? 60002 : 60001, 0);  // another part's step
    EXPECT_EQ(picture.GetCurrentFrame(), before) << c.key;
    // Now the part's real timer is let run out, which shows that it was set as well as answered.
    tarvo::clock::Advance(100);
    Pump();
    EXPECT_NE(picture.GetCurrentFrame(), before) << c.key;
    dialog.DestroyWindow();
  }
}

// The title moves on its own timer, the client's picture is drawn over the client and steps on
// its timer, and a dialog without a client picture fills the client with its gradient.
TEST_F(ODDialogTest, TheTitleAndTheClientPictureMoveOnTheirTimers) {
  ODExit();
  std::string section = DialogSection();
  section.replace(section.find("TitleMove=0"), std::strlen("TitleMove=0"), "TitleMove=2");
  ASSERT_TRUE(theme_.Start(section + "ClientBkMode=1\nClientBkImg=0,210,-1,2,1,2,100\n"));
  CODDialog dialog;
  Make(dialog, kCaptionStyle);
  CODTxtMov& title = dialog.GetCaption().GetText();
  EXPECT_TRUE(title.IsMoving());
  // The text may have moved already while Make pumped, so the step is measured from here and not
  // from zero.
  const float offset = title.GetRowOffset(0);
  // Sending the timer message by hand gives exactly one step, whose length of 2 is the TitleMove
  // value set above.
  dialog.SendMessage(WM_TIMER, CODDialog::kTextTimer, 0);
  EXPECT_FLOAT_EQ(title.GetRowOffset(0) - offset, 2.0f);

  const RECT in = Insets(dialog);
  const auto client = [&] { return At(dialog, in.left + 1, in.top + 1); };
  const COLORREF first = client();
  EXPECT_TRUE(first == kFrameColour || first == kRed);
  // The message steps the picture at once; Pump then lets the dialog repaint before the pixel is
  // read again.
  dialog.SendMessage(WM_TIMER, CODDialog::kClientTimer, 0);
  Pump();
  const COLORREF second = client();
  EXPECT_TRUE(second == kFrameColour || second == kRed);
  EXPECT_NE(first, second);

  // Back to the gradient once the caller asks for it; the theme's picture comes back with mode 1.
  EXPECT_EQ(dialog.SetClientBkMode(0), 1);
  Pump();
  EXPECT_EQ(client(), kCyan);
  // SetClientBkMode answers with the mode it replaces: 1 from the theme on the first call, 0 here.
  EXPECT_EQ(dialog.SetClientBkMode(1), 0);
  Pump();
  // Either frame may be showing by now, so the check is only that the gradient is gone.
  EXPECT_NE(client(), kCyan);
  dialog.DestroyWindow();
}

TEST_F(ODDialogTest, OnlyACaptionOrABorderGetsAFrame) {
  // A caption makes the top inset as high as the title bar, a border alone makes all four as wide
  // as the frame, and a bare popup has none.
  struct Case {
    DWORD style;
    RECT insets;
    bool framed;
  } cases[] = {
      {kCaptionStyle, {kFrameWidth, kTitleHeight, kFrameWidth, kFrameWidth}, true},
      {WS_POPUP | WS_BORDER, {kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth}, true},
      {WS_POPUP, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    CODDialog dialog;
    Make(dialog, c.style);
    const RECT in = Insets(dialog);
    EXPECT_EQ(in.left, c.insets.left) << c.style;
    EXPECT_EQ(in.top, c.insets.top) << c.style;
    EXPECT_EQ(in.right, c.insets.right) << c.style;
    EXPECT_EQ(in.bottom, c.insets.bottom) << c.style;
    // The template's size is the client's, with a frame or without one.
    CRect made(0, 0, 160, 80), client;
    // Dialog units depend on the dialog's font, so the expected pixel size is asked of the dialog
    // and not written as a number.
    dialog.MapDialogRect(&made);
    dialog.GetClientRect(&client);
    EXPECT_EQ(client.Size(), made.Size()) << c.style;
    CRect window;
    dialog.GetWindowRect(&window);
    // Compared with the flag, so a frameless dialog fails if the frame's colour does turn up at
    // its edge.
    EXPECT_EQ(At(dialog, 1, window.Height() / 2) == kFrameColour, c.framed) << c.style;
    dialog.DestroyWindow();
  }
}

TEST_F(ODDialogTest, CaptionButtonsFollowTheMouseAndActOnRelease) {
  CODDialog dialog;
  Make(dialog, kCaptionStyle);
  CRect window;
  dialog.GetWindowRect(&window);
  // These are centres in window coordinates at the original size; maximise lies one button and a
  // gap of 2 to the left of close.
  const int closeX = window.Width() - 4 - kButtonSize / 2, maxX = closeX - kButtonSize - 2, y = kTitleHeight / 2;
  // Keeps a point's distance from the right edge when the window's width has changed, because the
  // buttons hang on that edge. With an original width of 300, x = 280 becomes 480 once the window
  // is 500 wide. It relies on window keeping the original rectangle.
  const auto at = [&](int x) {
    CRect now;
    dialog.GetWindowRect(&now);
    return Screen(dialog, x - window.Width() + now.Width(), y);
  };

  POINT p = at(maxX);
  tarvo::user::InjectMouseMove(p.x, p.y);
  Pump();
  // The button states seen in this test are 0 at rest, 1 under the mouse and 2 pressed.
  EXPECT_EQ(dialog.GetCaption().GetButtonState(CODCaption::kMax), 1);
  EXPECT_EQ(At(dialog, maxX, y), kHoverColour);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, p.x, p.y);
  Pump();
  EXPECT_EQ(dialog.GetCaption().GetButtonState(CODCaption::kMax), 2);
  EXPECT_EQ(At(dialog, maxX, y), kPressedColour);
  // The press alone changed only the look; the release is what maximises the dialog.
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, p.x, p.y);
  Pump();
  EXPECT_TRUE(dialog.IsZoomed());
  EXPECT_TRUE(dialog.GetCaption().GetMaximized());
  EXPECT_EQ(dialog.GetCaption().GetButtonState(CODCaption::kMax), 0);

  // A press on the bar of a maximised dialog does not drag it.
  CRect zoomed;
  dialog.GetWindowRect(&zoomed);
  const POINT bar = Screen(dialog, zoomed.Width() / 2, 5);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, bar.x, bar.y);
  tarvo::user::InjectMouseMove(bar.x + 30, bar.y + 30);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, bar.x + 30, bar.y + 30);
  Pump();
  CRect after;
  dialog.GetWindowRect(&after);
  EXPECT_EQ(after, zoomed);

  // Maximise again restores; the mouse leaving for the client puts the buttons at rest.
  p = Screen(dialog, zoomed.Width() - 4 - kButtonSize - 2 - kButtonSize / 2, y);
  // While the dialog is maximised the same place shows the restore picture instead of the maximise
  // one.
  EXPECT_EQ(At(dialog, zoomed.Width() - 4 - kButtonSize - 2 - kButtonSize / 2, y), kRestoreColour);
  tarvo::user::InjectClick(p.x, p.y);
  Pump();
  EXPECT_FALSE(dialog.IsZoomed());
  EXPECT_FALSE(dialog.GetCaption().GetMaximized());
  p = at(maxX);
  tarvo::user::InjectMouseMove(p.x + 1, p.y);
  Pump();
  EXPECT_EQ(dialog.GetCaption().GetButtonState(CODCaption::kMax), 1);
  const POINT client = Screen(dialog, window.Width() / 2, window.Height() - 10);
  tarvo::user::InjectMouseMove(client.x, client.y);
  Pump();
  EXPECT_EQ(dialog.GetCaption().GetButtonState(CODCaption::kMax), 0);

  // Close closes.
  p = at(closeX);
  tarvo::user::InjectClick(p.x, p.y);
  Pump();
  // Closing is checked by the window no longer being visible; the test still destroys the dialog
  // itself.
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.DestroyWindow();
}

TEST_F(ODDialogTest, MinimiseOnAnIconicDialogRestoresIt) {
  CODDialog dialog;
  Make(dialog, kCaptionStyle);
  CRect window;
  dialog.GetWindowRect(&window);
  // Reads the rectangle anew on each call, because the minimised window may have another place and
  // size. The point is in screen coordinates, as non-client mouse messages carry it.
  const auto minButton = [&] {
    dialog.GetWindowRect(&window);
    return MAKELPARAM(window.right - 4 - 2 * kButtonSize - 4 - kButtonSize / 2, window.top + kTitleHeight / 2);
  };
  // Only the release is sent, since that is what the caption acts on. The hit code says just
  // caption, so the dialog has to find the button from the point.
  dialog.SendMessage(WM_NCLBUTTONUP, HTCAPTION, minButton());
  EXPECT_TRUE(dialog.IsIconic());
  EXPECT_TRUE(dialog.GetCaption().GetMinimized());
  dialog.SendMessage(WM_NCLBUTTONUP, HTCAPTION, minButton());
  EXPECT_FALSE(dialog.IsIconic());
  EXPECT_FALSE(dialog.GetCaption().GetMinimized());
  dialog.DestroyWindow();
}

TEST_F(ODDialogTest, TabAndEnterGoThroughTheDialogManager) {
  Scripted<CODDialog> dialog;
  // The template has to live until DoModal returns, as the dialog is created from it in there.
  std::string t = Template(kCaptionStyle, "Keys");
  ASSERT_TRUE(dialog.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data())));
  int focused[2] = {};
  // Pressing a key and reading the focus are separate steps, so the Tab has gone through the
  // message loop before the focus is read. Enter then reaches the OK button, which ends the dialog
  // with IDOK.
  dialog.steps = {
      [&](auto& d) { focused[0] = GetDlgCtrlID(GetFocus()); },
      [&](auto& d) { PressKey(VK_TAB); },
      [&](auto& d) { focused[1] = GetDlgCtrlID(GetFocus()); },
      [&](auto& d) { PressKey(VK_RETURN); },
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(focused[0], kEditItemId);
  EXPECT_EQ(focused[1], IDOK);
}

TEST_F(ODDialogTest, TheTitleIsTheCaptionsTextAndReadingItKeepsRoomForTheEnd) {
  CODDialog dialog;
  Make(dialog, kCaptionStyle, "Skinned");
  char text[64];
  EXPECT_EQ(dialog.GetWindowText(text, sizeof text), 7);
  EXPECT_STREQ(text, "Skinned");
  EXPECT_EQ(dialog.GetCaption().GetText().GetText(), "Skinned");

  dialog.SetWindowText("天地ab");  // two double-byte characters, then two single bytes
  EXPECT_EQ(dialog.GetWindowTextLength(), 6);
  // The size counts the terminating zero, and a double-byte character is never split. Size 6 has
  // room for 5 bytes, 2 + 2 + 1, which is both characters and the a; size 4 has room for 3, so
  // only the first character fits; size 2 has room for 1 and yields nothing.
  struct Case {
    int size;
    const char* read;
  } cases[] = {{7, "天地ab"}, {6, "天地a"}, {5, "天地"}, {4, "天"}, {3, "天"}, {2, ""}, {1, ""}};
  for (const Case& c : cases) {
    // Filled afresh for each size, so that the x just behind the buffer shows whether the copy
    // stayed inside it.
    std::memset(text, 'x', sizeof text);
    const LRESULT copied = dialog.SendMessage(WM_GETTEXT, static_cast<WPARAM>(c.size), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, c.read) << c.size;
    EXPECT_EQ(copied, static_cast<LRESULT>(std::strlen(c.read))) << c.size;
    EXPECT_EQ(text[c.size], 'x') << c.size;  // nothing written past the buffer
  }

  // A null text is accepted and empties the title.
  dialog.SendMessage(WM_SETTEXT, 0, 0);
  EXPECT_EQ(dialog.GetWindowTextLength(), 0);
  EXPECT_EQ(dialog.GetWindowText(text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  dialog.DestroyWindow();
}

TEST_F(ODDialogTest, ACallersClientColourOutlivesAThemeChangeAndTheOthersFollowIt) {
  CODDialog own, follower;
  Make(own, kCaptionStyle);
  Make(follower, kCaptionStyle);
  own.SetClientColors(kYellow, static_cast<COLORREF>(-1));
  const auto client = [&](CODDialog& dialog) {
    const RECT in = Insets(dialog);
    return At(dialog, in.left + 1, in.top + 1);
  };
  Pump();
  EXPECT_EQ(client(own), kYellow);
  EXPECT_EQ(client(follower), kCyan);

  std::string changed = DialogSection();
  // Start and end are searched for as one piece and set to the same colour, so the gradient is
  // flat and any clear client pixel shows it.
  changed.replace(changed.find("ClientStartColor=#0#255#255\nClientEndColor=#0#255#255"),
                  std::strlen("ClientStartColor=#0#255#255\nClientEndColor=#0#255#255"),
                  "ClientStartColor=#255#0#255\nClientEndColor=#255#0#255");
  theme_.Rewrite(changed);
  // Both walks go over this thread's top-level windows, which takes in both popups, and carry the
  // theme's broadcast message.
  EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  Pump();
  EXPECT_EQ(client(own), kYellow);
  EXPECT_EQ(client(follower), kMagenta);
  own.DestroyWindow();
  follower.DestroyWindow();
}

TEST_F(ODDialogTest, ItsTooltipShowsTheTextOverTheDialogOnceTheMouseRests) {
  Scripted<CODDialog> dialog;
  std::string t = Template(kCaptionStyle, "Tips");
  ASSERT_TRUE(dialog.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data())));
  // The setter answers with the text it replaces, which is empty at first.
  EXPECT_EQ(dialog.SetTooltipText("A skinned tip"), "");
  // Each flag starts with the value that fails its check, so a step that never ran can't pass
  // unnoticed.
  bool before = true, after = false;
  const auto tipShown = [] {
    HWND tip = FindWindowA("CODTooltip", nullptr);
    return tip && IsWindowVisible(tip);
  };
  // The tooltip is created and the mouse put at rest in the client's lower right, away from the
  // controls. The next step notes that no tip shows yet and moves the clock on; the empty step
  // gives the message loop a turn to show it before the last step looks.
  dialog.steps = {
      [&](auto& d) {
        d.CreateTooltip();
        CRect client;
        d.GetClientRect(&client);
        POINT p{client.right - 5, client.bottom - 5};
        d.ClientToScreen(&p);
        tarvo::user::InjectMouseMove(p.x, p.y);
      },
      [&](auto&) { before = tipShown(); tarvo::clock::Advance(2000); },
      [&](auto&) {},
      [&](auto& d) {
        after = tipShown();
        d.EndDialog(IDOK);
      },
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_EQ(dialog.GetTooltipText(), "A skinned tip");
}

// A dialog whose check box and push button are the library's buttons.
class ButtonsDialog : public CODDialog {
 public:
  static constexpr int kCheckId = 12;
  CODButton check, push;

 protected:
  // DDX_Control ties the members to the controls the template made, during the exchange that runs
  // as the dialog is initialised. Later exchanges find them attached and leave them so.
  void DoDataExchange(CDataExchange* dx) override {
    CODDialog::DoDataExchange(dx);
    DDX_Control(dx, kCheckId, check);
    DDX_Control(dx, IDOK, push);
  }
};

TEST_F(ODDialogTest, ItsCheckBoxesShowTheDialogsBackgroundThroughThem) {
  ButtonsDialog dialog;
  // This dialog needs other controls than Make's template has, so it is built here and WS_VISIBLE
  // is added by hand.
  templates_.push_back(TemplateBuilder::Make(
      kCaptionStyle | WS_VISIBLE, "Buttons",
      {{BS_AUTOCHECKBOX | WS_TABSTOP, 5, 5, 100, 14, ButtonsDialog::kCheckId, 0x80, "Check"},
       {BS_PUSHBUTTON | WS_TABSTOP, 5, 30, 60, 14, IDOK, 0x80, "OK"}}));
  ASSERT_TRUE(dialog.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(templates_.back().data())));
  Pump();
  // Reads through the control's own client DC, so the colour is what the check box shows and not
  // the dialog beside it.
  const auto inside = [](CWnd& control) {  // a pixel near the control's right end, clear of its text
    CRect r;
    control.GetClientRect(&r);
    HDC dc = GetDC(control.m_hWnd);
    const COLORREF colour = GetPixel(dc, r.right - 4, r.bottom / 2);
    ReleaseDC(control.m_hWnd, dc);
    return colour;
  };
  EXPECT_EQ(inside(dialog.check), kCyan);  // the dialog's client gradient
  // A new client colour reaches the check box with the dialog's next background.
  dialog.SetClientColors(kMagenta, static_cast<COLORREF>(-1));
  Pump();
  EXPECT_EQ(inside(dialog.check), kMagenta);
  dialog.DestroyWindow();
}

// Hears one registered message, counting what arrives.
template <class Base>
class Hearing : public Base {
 public:
  // Adds up wParam rather than counting messages, so broadcasts sent with 1, 2 and 4 can be told
  // apart by the sum.
  int heard = 0;
  // Each instantiation of the template has a static of its own, but registering the same name
  // gives the same number, so Hearing<CWnd> and Hearing<CODDialog> listen for one message.
  static UINT Message() {
    static const UINT message = RegisterWindowMessageA("ODDialogTestBroadcast");
    return message;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == Message()) heard += static_cast<int>(wParam);
    return Base::WindowProc(message, wParam, lParam);
  }
};

TEST_F(ODDialogTest, ABroadcastReachesTheSkinnedDialogAndItsSkinnedChildrenOnly) {
  Hearing<CODDialog> dialog;
  Make(dialog, kCaptionStyle);
  Hearing<CWnd> marked, plain;
  ASSERT_TRUE(marked.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &dialog, 90));
  ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &dialog, 91));
  // The two children differ only in this mark, so it alone decides which of them hears the
  // broadcast.
  ODMarkWindow(marked.m_hWnd, kODDialogMark);
  const UINT message = Hearing<CWnd>::Message();
  CODDialog::Broadcast(dialog.m_hWnd, message, 1, 0, TRUE);  // sent: heard at once
  EXPECT_EQ(dialog.heard, 1);
  EXPECT_EQ(marked.heard, 1);
  CODDialog::Broadcast(dialog.m_hWnd, message, 2, 0, FALSE);  // posted: heard once the queue runs
  // Still 1: the posted message is waiting in the queue. After Pump the sum is 1 + 2 = 3.
  EXPECT_EQ(dialog.heard, 1);
  Pump();
  EXPECT_EQ(dialog.heard, 3);
  EXPECT_EQ(marked.heard, 3);
  EXPECT_EQ(plain.heard, 0);
  CODDialog::Broadcast(plain.m_hWnd, message, 4, 0, TRUE);  // an unmarked window is not one
  EXPECT_EQ(plain.heard, 0);
  // Destroyed while both child objects are still alive, because their windows go down with the
  // dialog's.
  dialog.DestroyWindow();
}

}  // namespace
