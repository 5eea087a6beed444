// The picture controls: the blink button's frames on the virtual clock while visible, the bitmap
// button's pictures, states, hover focus and sounds, and the image button's face, all through
// injected input and what the screen shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "afx.h"
#include "media_record.h"
#include "mem_bitmap.h"
#include "sound_player.h"
#include "test_env.h"
#include "user_events.h"
#include "widgets/blink_button.h"
#include "widgets/tw_bitmap_button.h"
#include "widgets/tw_image_button.h"
#include "widgets/tw_skin_env.h"
#include "window_pixel.h"
#include "windows.h"
#include "toolkit_env.h"

using tarvo::user::InjectMouseButton;
using tarvo::user::InjectMouseMove;
using tarvo::user::Button;

namespace {

// The host's background differs from each colour the tests expect of a picture, so reading it at a
// point inside a control means that nothing was drawn there and the parent shows through.
constexpr COLORREF kHostColour = RGB(0, 128, 128);
constexpr COLORREF kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 200), kYellow = RGB(230, 200, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128), kRed = RGB(255, 0, 0);
constexpr UINT kTurnBlink = 3101;
using tarvo::test::kResDll;
const std::string kButtonsDll = tarvo::test::BinaryDir() + "/tests/picture_button_modules/PictureButtons.dll";

// The window the controls live in: a plain colour, and the commands it hears.
class CHost : public CWnd {
 public:
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The low word of wParam is the control's id. The notification code in the high word is
    // dropped, so any notification adds an entry, and the tests' exact comparisons of the list
    // also catch surplus ones.
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
};

// Gives each test a fresh host window with the picture DLL as the resource module. The tests put
// controls on the host, inject input or advance the clock, and then read pixels, focus, commands
// and sounds.
class PictureControls : public testing::Test {
 protected:
  void SetUp() override {
    brush_ = CreateSolidBrush(kHostColour);
    ASSERT_TRUE(host_.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, nullptr, brush_), "host",
                               WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 250), nullptr, 0));
    UseModule(kButtonsDll);
    // Sounds() is compared as a whole list, so entries left by an earlier test would break the
    // comparison.
    tarvo::media::ClearPlayed();
  }
  void TearDown() override {
    // The sound switch and the sound ids belong to the class, not to a button, so they outlive the
    // test unless they are reset here.
    CTWBitmapButton::SetSoundsOn(FALSE);
    CTWBitmapButton::SetSounds(0, 0);
    // The order matters: the window goes while its brush still exists, and the resource handle is
    // pointed back at the program before the libraries are freed, or it would name an unloaded
    // module.
    host_.DestroyWindow();
    AfxSetResourceHandle(AfxGetInstanceHandle());
    for (HMODULE m : modules_) FreeLibrary(m);
    DeleteObject(brush_);
  }
  // Later resource lookups go to this module, while earlier ones stay loaded until TearDown, so a
  // test can switch modules halfway. A failed assertion leaves only this helper, not the test that
  // called it.
  void UseModule(const std::string& path) {
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr) << path;
    modules_.push_back(module);
    AfxSetResourceHandle(module);
  }
  // A child of the host as a dialog template would have made it.
  HWND Item(LPCSTR cls, LPCSTR text, DWORD style, UINT id, CRect r = CRect(10, 10, 50, 40)) {
    // A child window takes its id through the menu parameter. The default rectangle gives a 40 by
    // 30 item at (10, 10), which is where the pixel positions in the tests come from.
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.Width(), r.Height(),
                           host_.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  static void Pump() {
    MSG msg;
    // PeekMessage does not wait, so the loop ends as soon as the queue is empty. Tests call this
    // after injecting input or advancing the clock, before they check the outcome.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // What the screen shows at a point of a window's client area.
  static COLORREF Pixel(CWnd& wnd, int x, int y) {
    // Waiting messages are handled first because they may change the state, and UpdateWindow then
    // forces the pending paint, so the pixel read is the current one. Since this pumps, reading a
    // pixel can also let a due timer tick run.
    Pump();
    wnd.UpdateWindow();
    return tarvo::test::WindowPixel(wnd.m_hWnd, x, y);
  }
  // Mouse input is injected in screen coordinates, while the tests think in client ones.
  static CPoint ScreenPoint(CWnd& wnd, int x, int y) {
    CPoint p(x, y);
    wnd.ClientToScreen(&p);
    return p;
  }
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const auto& p : tarvo::media::PlayedSounds()) out.push_back(p.what);
    return out;
  }

  CHost host_;
  HBRUSH brush_ = nullptr;
  // Holds one handle for each successful UseModule call, so each load is matched by one
  // FreeLibrary.
  std::vector<HMODULE> modules_;
};

// ---- Blink button ----

TEST_F(PictureControls, BlinkFramesAdvanceOnTheClockOnlyWhileVisible) {
  UseModule(kResDll);
  // The placeholder is 40 by 30 at (10, 10). Create keeps that corner and sizes the button to one
  // 16 by 16 frame, hence the right and bottom edges at 26.
  Item("STATIC", "", 0, 50);
  CBlinkButton blink;
  ASSERT_TRUE(blink.Create(&host_, 50, kTurnBlink, 16, 16, RGB(255, 0, 255), 200));
  CRect r;
  blink.GetWindowRect(&r);
  host_.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(10, 10, 26, 26));  // one frame, top-left kept
  EXPECT_EQ(blink.GetFrameCount(), 3);
  const COLORREF shades[] = {RGB(255, 216, 0), RGB(240, 144, 0), RGB(176, 80, 0)};

  std::vector<int> frames;
  // Each pass notes the frame before advancing one 200 ms period, so the passes see 0, 1, 2, 0.
  // The fourth advance then leaves the button on frame 1, where the hidden part starts.
  for (int tick = 0; tick < 4; ++tick) {
    frames.push_back(blink.GetFrame());
    EXPECT_EQ(Pixel(blink, 4, 7), shades[blink.GetFrame()]) << tick;
    EXPECT_EQ(Pixel(blink, 0, 0), kHostColour) << "the mask colour shows the parent";
    tarvo::clock::Advance(200);
    Pump();
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0}));

  // Hidden by its style it stays on its frame; shown again it goes on from there.
  blink.ShowWindow(SW_HIDE);
  // Five periods are not a multiple of the three frames: had the button kept counting it would
  // stand at (1 + 5) % 3 = 0, not 1.
  for (int tick = 0; tick < 5; ++tick) {
    tarvo::clock::Advance(200);
    Pump();
  }
  EXPECT_EQ(blink.GetFrame(), 1);
  // The button sits at (10, 10), so this host point is the button's own (4, 7).
  EXPECT_EQ(Pixel(host_, 14, 17), kHostColour);
  blink.ShowWindow(SW_SHOW);
  // One period moves the frame from 1 to 2, which shows that the periods spent hidden are not made
  // up.
  tarvo::clock::Advance(200);
  Pump();
  EXPECT_EQ(blink.GetFrame(), 2);
  EXPECT_EQ(Pixel(blink, 4, 7), shades[2]);

  // The hidden flag keeps the frames advancing but draws none.
  blink.SetHidden(TRUE);
  tarvo::clock::Advance(200);
  // Pixel pumps the tick that has just come due, so it must run before the frame is checked. The
  // frame wraps from 2 to 0.
  EXPECT_EQ(Pixel(blink, 4, 7), kHostColour);
  EXPECT_EQ(blink.GetFrame(), 0);
  blink.SetHidden(FALSE);
  EXPECT_EQ(Pixel(blink, 4, 7), shades[0]);

  // Destroyed, its timer goes with it.
  blink.DestroyWindow();
  // This is five periods; a timer still running would have moved frame 0 to frame 2.
  tarvo::clock::Advance(1000);
  Pump();
  EXPECT_EQ(blink.GetFrame(), 0);
}

// Each attempt lacks one thing only: the first has its item but no strip 9999, the second has the
// strip but no item 51. After a failure for want of the strip the object is not attached to the
// item.
TEST_F(PictureControls, BlinkWithoutItsStripOrItemFails) {
  UseModule(kResDll);
  Item("STATIC", "", 0, 50);
  CBlinkButton missingStrip, missingItem;
  EXPECT_FALSE(missingStrip.Create(&host_, 50, 9999, 16, 16, RGB(255, 0, 255), 200));
  EXPECT_EQ(missingStrip.m_hWnd, nullptr);
  EXPECT_FALSE(missingItem.Create(&host_, 51, kTurnBlink, 16, 16, RGB(255, 0, 255), 200));
}

// ---- Bitmap button ----

// How a button loads, and what it shows in each state.
struct LoadCase {
  const char* name;
  const char* text;
  int how;  // 0 AutoLoad, 1 AutoLoad masked, 2 LoadStrip, 3 LoadStrip masked
  bool loads;
  // Compared with GetLayout only when the load succeeds. In the table a masked load gives the
  // number of its plain counterpart plus 4: 1 becomes 5 and 2 becomes 6.
  int layout;
  CSize frame;
  // The colour expected at (3, 2) in each state. A button with only a normal picture repeats that
  // colour in all four.
  COLORREF normal, focused, selected, disabled;
  // When set, the corner pixel is masked out and must show the host's colour instead of the
  // picture.
  bool transparentCorner;
};

TEST_F(PictureControls, BitmapButtonsLoadTheirPicturesAndShowOnePerState) {
  const LoadCase cases[] = {
      {"OK loads OKU, OKD, OKF and OKX", "OK", 0, true, 1, {8, 6}, kGreen, kYellow, kBlue, kGrey, false},
      {"only a normal picture serves every state", "GO", 0, true, 1, {8, 6}, kGreen, kGreen, kGreen, kGreen, false},
      {"no normal picture fails", "NONE", 0, false, 1, {0, 0}, 0, 0, 0, 0, false},
      {"a masked picture is half as wide", "MASKED", 1, true, 5, {8, 6}, kRed, kRed, kRed, kRed, true},
      {"a strip of four frames", "STRIP", 2, true, 2, {8, 6}, kGreen, kYellow, kBlue, kGrey, false},
      {"a masked strip of eight halves", "STRIP_MASKED", 3, true, 6, {8, 6}, kGreen, kYellow, kBlue, kGrey, true},
      {"a strip that is not there", "NOSTRIP", 2, false, 1, {0, 0}, 0, 0, 0, 0, false},
  };
  UINT id = 60;
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new id for each case keeps the lookup by id from finding another case's item.
    ++id;
    Item("BUTTON", c.text, BS_PUSHBUTTON, id);
    CTWBitmapButton button;
    // AutoLoad is given no picture name, so the item's text has to supply it; LoadStrip gets the
    // name directly.
    BOOL loaded = c.how < 2 ? button.AutoLoad(id, &host_, c.how == 1) : button.LoadStrip(id, c.text, &host_, c.how == 3);
    ASSERT_EQ(loaded != FALSE, c.loads);
    if (!c.loads) {
      EXPECT_EQ(button.m_hWnd, nullptr);
      // With no button attached, the plain item is still there and has to be removed, or it would
      // lie under the next case's control at the same place.
      DestroyWindow(GetDlgItem(host_.m_hWnd, static_cast<int>(id)));
      continue;
    }
    EXPECT_EQ(button.GetLayout(), c.layout);
    EXPECT_EQ(button.GetFrameSize(), c.frame);
    CRect r;
    button.GetClientRect(&r);
    EXPECT_EQ(r.Size(), c.frame);
    EXPECT_EQ(Pixel(button, 3, 2), c.normal);
    EXPECT_EQ(Pixel(button, 0, 0), c.transparentCorner ? kHostColour : c.normal);
    // BM_SETSTATE sets the pressed look without any mouse input, so neither focus nor a click gets
    // mixed into this check.
    button.SendMessage(BM_SETSTATE, TRUE);
    EXPECT_EQ(Pixel(button, 3, 2), c.selected);
    button.SendMessage(BM_SETSTATE, FALSE);
    // The focus is the hover state, so only the pointer gives it.
    CPoint over = ScreenPoint(button, 3, 2);
    InjectMouseMove(over.x, over.y);
    Pump();
    EXPECT_EQ(CWnd::GetFocus(), &button);
    EXPECT_EQ(Pixel(button, 3, 2), c.focused);
    // The button is 8 pixels wide, so 100 to the right is well off it. The hover ends before the
    // disabled picture is checked, and the next case starts with the pointer elsewhere.
    InjectMouseMove(over.x + 100, over.y);
    Pump();
    button.EnableWindow(FALSE);
    EXPECT_EQ(Pixel(button, 3, 2), c.disabled);
    button.DestroyWindow();
  }
}

// Only the first name is required. A null name means there is no such picture and is accepted,
// while a name that cannot be found fails the load. No window is needed for this.
TEST_F(PictureControls, LoadImagesNeedsTheNormalPictureAndReportsAMissingNamedOne) {
  CTWBitmapButton button;
  EXPECT_FALSE(button.LoadImages("NONEU"));
  EXPECT_TRUE(button.LoadImages("OKU", nullptr, "OKF"));
  EXPECT_FALSE(button.LoadImages("OKU", "OKD", "NOF"));
  EXPECT_TRUE(button.LoadImages("OKU", "OKD", "OKF", "OKX"));
}

TEST_F(PictureControls, BitmapButtonTakesTheFocusUnderThePointerWithItsSoundsAndClicks) {
  Item("BUTTON", "OK", BS_PUSHBUTTON, 61);
  Item("BUTTON", "GO", BS_PUSHBUTTON, 62, CRect(60, 10, 100, 40));
  CTWBitmapButton ok, go;
  ASSERT_TRUE(ok.AutoLoad(61, &host_));
  ASSERT_TRUE(go.AutoLoad(62, &host_));
  // Both buttons have loaded their pictures by now, while the resource handle still named the
  // picture DLL.
  UseModule(kResDll);  // the sounds come from the resource library
  CTWBitmapButton::SetSounds(133, 135);
  CTWBitmapButton::SetSoundsOn(TRUE);
  g_soundPlayer.m_bEnabled = TRUE;
  const CPoint overOk = ScreenPoint(ok, 4, 3), overGo = ScreenPoint(go, 4, 3), away = ScreenPoint(host_, 150, 100);

  // The keyboard cannot give it the focus: it goes back at once.
  host_.SetFocus();
  ok.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &host_);

  InjectMouseMove(overOk.x, overOk.y);
  Pump();
  EXPECT_EQ(CWnd::GetFocus(), &ok);
  EXPECT_EQ(CWnd::GetCapture(), &ok);
  // IsArmed is the reverse of hovering: false while the pointer is on the button, true again once
  // it has left.
  EXPECT_FALSE(ok.IsArmed());
  InjectMouseMove(overOk.x + 1, overOk.y);  // still over it: no second hover sound
  Pump();
  InjectMouseButton(Button::Left, true, overOk.x, overOk.y);
  InjectMouseButton(Button::Left, false, overOk.x, overOk.y);
  Pump();
  EXPECT_EQ(host_.commands, std::vector<UINT>{61});
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"#133", "#135"}));

  // The click's release ended the capture; the next button under the pointer takes the focus.
  InjectMouseMove(overGo.x, overGo.y);
  Pump();
  EXPECT_EQ(CWnd::GetFocus(), &go);
  EXPECT_TRUE(ok.IsArmed());
  // Leaving gives the focus and the capture away.
  InjectMouseMove(away.x, away.y);
  Pump();
  EXPECT_NE(CWnd::GetFocus(), &go);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_TRUE(go.IsArmed());
  // A press that ends outside does not click, and drops the focus.
  InjectMouseMove(overGo.x, overGo.y);
  // Move, press and release are queued together and handled in that order by the one Pump below.
  InjectMouseButton(Button::Left, true, overGo.x, overGo.y);
  InjectMouseButton(Button::Left, false, away.x, away.y);
  Pump();
  EXPECT_EQ(host_.commands, std::vector<UINT>{61});
  EXPECT_NE(CWnd::GetFocus(), &go);
  EXPECT_TRUE(go.IsArmed());
  // In order: entering OK, pressing it, entering GO, entering it again, pressing it. The last #135
  // is there although no command followed, so that sound goes with the press and not with a
  // completed click.
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"#133", "#135", "#133", "#133", "#135"}));

  // With sounds off the same play nothing.
  CTWBitmapButton::SetSoundsOn(FALSE);
  // Emptying the record makes the final check cover only what happens with sounds off. The host's
  // command list is not emptied, so it grows to two entries.
  tarvo::media::ClearPlayed();
  InjectMouseMove(overOk.x, overOk.y);
  InjectMouseButton(Button::Left, true, overOk.x, overOk.y);
  InjectMouseButton(Button::Left, false, overOk.x, overOk.y);
  Pump();
  EXPECT_EQ(host_.commands, (std::vector<UINT>{61, 61}));
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(PictureControls, AnOverlayReplacesEveryStateUntilCleared) {
  Item("BUTTON", "OK", BS_PUSHBUTTON, 61);
  CTWBitmapButton ok;
  ASSERT_TRUE(ok.AutoLoad(61, &host_));
  const std::string strip = tarvo::test::TestData() + "/../fixtures/picture_buttons/strip.bmp";
  EXPECT_FALSE(ok.LoadOverlay((strip + ".missing.bmp").c_str()));
  ASSERT_TRUE(ok.LoadOverlay(strip.c_str()));
  EXPECT_EQ(Pixel(ok, 3, 2), kYellow);  // the overlay's first pixels
  ok.EnableWindow(FALSE);
  EXPECT_EQ(Pixel(ok, 3, 2), kYellow);
  ok.SetOverlay(nullptr);
  // The button is still disabled, so clearing the overlay brings back its own disabled picture,
  // not the normal one.
  EXPECT_EQ(Pixel(ok, 3, 2), kGrey);
}

TEST_F(PictureControls, SkinnedStripComesFromTheSkinFolderWithTheCommonSectionAsFallback) {
  const std::string ini = tarvo::test::MakeTempDir("skin") + "/skin.ini";
  // Leave stands only in [TWDLG], so asking for it under Table exercises the fallback. Broken has
  // an entry whose file is missing, and Nothing has no entry in either section.
  tarvo::test::WriteFile(ini, "[Table]\nStart=strip.bmp\nBroken=missing.bmp\n[TWDLG]\nLeave=strip_masked.bmp\n");
  const std::string folder = tarvo::test::TestData() + "/../fixtures/picture_buttons/";
  TWSetSkinEnvironment(ini.c_str(), folder.c_str(), FALSE, nullptr);
  Item("BUTTON", "", BS_PUSHBUTTON, 81);
  Item("BUTTON", "", BS_PUSHBUTTON, 82, CRect(60, 10, 100, 40));
  Item("BUTTON", "", BS_PUSHBUTTON, 83, CRect(110, 10, 150, 40));
  CTWBitmapButton start, leave, broken, none;
  ASSERT_TRUE(start.SubclassAndSkin(81, "Table", "Start", &host_));
  EXPECT_EQ(start.GetLayout(), 2);
  EXPECT_EQ(Pixel(start, 3, 2), kGreen);
  ASSERT_TRUE(leave.SubclassAndSkin(82, "Table", "Leave", &host_, TRUE, TRUE));
  // The same layout number as the masked strip in the load table.
  EXPECT_EQ(leave.GetLayout(), 6);
  EXPECT_EQ(leave.GetFrameSize(), CSize(8, 6));
  EXPECT_EQ(Pixel(leave, 3, 2), kGreen);
  EXPECT_EQ(Pixel(leave, 0, 0), kHostColour);
  EXPECT_FALSE(broken.SubclassAndSkin(83, "Table", "Broken", &host_));
  // Item 83 can be used for a second attempt because the first failure left it unattached.
  EXPECT_FALSE(none.SubclassAndSkin(83, "Table", "Nothing", &host_));
  EXPECT_EQ(broken.m_hWnd, nullptr);
  // The skin environment is shared by all buttons rather than held by one, so it is cleared for
  // the tests that follow.
  TWSetSkinEnvironment(nullptr, nullptr, FALSE, nullptr);
}

// ---- Image button ----

TEST_F(PictureControls, ImageButtonFaceFollowsHoverPressAndDisabled) {
  CTWImageButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 70, 40), &host_, 70));
  // The low four bits hold the button type. The button was created as BS_PUSHBUTTON, so this shows
  // that it turned itself into an owner-drawn one.
  EXPECT_EQ(button.GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_EQ(Pixel(button, 30, 10), RGB(0xFF, 0xFF, 0xFF));  // no picture: the background colour
  CBitmap strip;  // frames: normal yellow, hover green, pressed blue, disabled grey
  // Attach makes the CBitmap the owner of the handle. The bitmap button reads this same strip
  // differently: there the first frame, yellow, is the focused picture and the second, green, the
  // normal one.
  ASSERT_TRUE(strip.Attach(LoadBitmapA(AfxGetResourceHandle(), "STRIP")));
  button.SetImage(strip);
  CRect r;
  button.GetClientRect(&r);
  EXPECT_EQ(r.Size(), CSize(60, 6));  // the picture's height
  EXPECT_EQ(Pixel(button, 30, 3), kYellow);
  // A frame is only 8 by 6, so yellow at x = 58 means the frame was spread over the full width of
  // 60.
  EXPECT_EQ(Pixel(button, 58, 5), kYellow);  // the face is covered to its edges

  const CPoint over = ScreenPoint(button, 30, 3), away = ScreenPoint(host_, 150, 100);
  InjectMouseMove(over.x, over.y);
  Pump();
  EXPECT_TRUE(button.IsHover());
  EXPECT_EQ(Pixel(button, 30, 3), kGreen);
  InjectMouseButton(Button::Left, true, over.x, over.y);
  Pump();
  EXPECT_TRUE(button.IsPressed());
  EXPECT_EQ(Pixel(button, 30, 3), kBlue);
  InjectMouseButton(Button::Left, false, over.x, over.y);
  Pump();
  EXPECT_EQ(host_.commands, std::vector<UINT>{70});
  EXPECT_FALSE(button.IsPressed());
  EXPECT_EQ(Pixel(button, 30, 3), kGreen);
  InjectMouseMove(over.x + 1, over.y);  // the release ended the capture; a move over takes it again
  Pump();
  // With the capture held, the move outside still reaches the button, which lets it notice that
  // the pointer has left.
  InjectMouseMove(away.x, away.y);
  Pump();
  EXPECT_FALSE(button.IsHover());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(Pixel(button, 30, 3), kYellow);
  button.EnableWindow(FALSE);
  EXPECT_EQ(Pixel(button, 30, 3), kGrey);
}

TEST_F(PictureControls, ImageButtonDrawsItsIconKeyedAtTheIconOffset) {
  CTWImageButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 30), &host_, 72));
  CTWMemBitmap icon;
  ASSERT_TRUE(icon.Create(6, 6));
  // In 565 format magenta is full red and full blue, 31 in each five-bit field, and red is the top
  // field alone.
  const WORD magenta = 0xF81F, red = 0xF800;
  icon.FillRect(0, 0, 6, 6, magenta);
  icon.FillRect(2, 2, 2, 2, red);
  icon.SetKeyColor565(magenta);
  // The offset shifts the icon sideways only: its red square starts at (2, 2), so it appears at x
  // = 4 + 2 = 6 and y = 2. Button points (4, 0) and (5, 2) fall on key-coloured icon pixels.
  button.SetIconOffset(4);
  button.SetIconBitmap(&icon);
  // A range is used because a five-bit channel need not widen to exactly 255; 31 shifted up by
  // three bits gives 248.
  auto reddish = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 40 && GetBValue(c) < 40; };
  EXPECT_TRUE(reddish(Pixel(button, 6, 2)));
  EXPECT_TRUE(reddish(Pixel(button, 7, 3)));
  EXPECT_EQ(Pixel(button, 4, 0), RGB(0xFF, 0xFF, 0xFF));  // the key colour lets the face show
  EXPECT_EQ(Pixel(button, 5, 2), RGB(0xFF, 0xFF, 0xFF));
  button.SetIconBitmap(nullptr);
  EXPECT_EQ(Pixel(button, 6, 2), RGB(0xFF, 0xFF, 0xFF));
}

TEST_F(PictureControls, ImageButtonTextTakesTheColourOfItsState) {
  CTWImageButton button;
  ASSERT_TRUE(button.Create("WWW", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host_, 71));
  // The focused colour is deliberately left unset, so the check further down sees the default.
  button.SetTextColor(CTWImageButton::kNormal, kBlue);
  button.SetTextColor(CTWImageButton::kDisabled, kGrey);
  // Text is smoothed, so its pixels are counted by their hue rather than the exact colour.
  enum Hue { kBluish, kReddish, kGreyish };
  auto count = [&](Hue hue) {
    Pump();
    button.UpdateWindow();
    HDC dc = ::GetDC(button.m_hWnd);
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        // White also has three equal channels, with a sum of 765. The limit of 600 keeps the
        // background from being counted as grey text, while kGrey itself sums to 384.
        bool dark = r + g + b < 600;
        // The margin of 40 still accepts smoothed edges: blue mixed half with white is about (128,
        // 128, 228) and counts as bluish, while white does not.
        n += hue == kBluish ? b > r + 40 && b > g + 40
             : hue == kReddish ? r > b + 40 && r > g + 40
                               : dark && std::abs(r - g) < 8 && std::abs(g - b) < 8;
      }
    ::ReleaseDC(button.m_hWnd, dc);
    return n;
  };
  // The number of glyph pixels depends on the font and its smoothing, so only a low minimum is
  // asked for.
  EXPECT_GT(count(kBluish), 10);
  EXPECT_EQ(count(kReddish), 0);
  // Unlike the bitmap button, this one keeps a focus given to it directly.
  button.SetFocus();
  EXPECT_EQ(count(kBluish), 0);
  EXPECT_GT(count(kReddish), 10);  // focused: red by default
  // The focus is taken away first, so the colour seen next comes from the disabled state alone.
  host_.SetFocus();
  button.EnableWindow(FALSE);
  EXPECT_EQ(count(kBluish), 0);
  EXPECT_GT(count(kGreyish), 10);
}

}  // namespace
