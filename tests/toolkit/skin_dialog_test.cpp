// The skinned dialog kit: the frame drawn from the skin's pictures (files or the theme module),
// the window region cut from the transparent colour, the hit tests of borders, caption and
// caption buttons, dragging and the caption buttons through injected input, the hide and show
// requests, and the plain dialog an empty section leaves.
#include <gtest/gtest.h>

#include "resource_ids.h"
#include "widget_env.h"
#include "widgets/tw_skin_dialog.h"

namespace tarvo::test {
using tarvo::user::Button;
using tarvo::user::InjectClick;
using tarvo::user::InjectMouseButton;
using tarvo::user::InjectMouseMove;

namespace {

// The same template id goes to the constructor and to Create, so the modal and the modeless tests
// build the same dialog.
constexpr UINT kTemplate = 100;
// Open places the dialog at this position and size, and HitAt and ScreenOf add kX and kY to get
// screen points. Changing the numbers moves the probes that are written as plain values, such as x
// 100 for the middle column.
constexpr int kX = 100, kY = 100, kW = 200, kH = 120;

std::string Str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// The colours of the fixture pictures.
COLORREF Cell(int cx, int cy) { return RGB(40 + cx * 80, 40 + cy * 80, 100); }
// Cell gives a blue of 100 whatever the cell, so this colour can't be mistaken for a part of the
// active frame.
constexpr COLORREF kInactive = RGB(10, 10, 10);
// Indexed by button state: 0 at rest, 1 under the mouse, 2 pressed.
constexpr COLORREF kClose[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
constexpr COLORREF kMaximise = RGB(100, 0, 0);
constexpr COLORREF kRestore = RGB(50, 0, 50);

// The text ends inside the dialog's own section, so a test that appends a key, such as "Resize=1",
// sets it for this dialog and not in the common section.
const char kBasicSkin[] =
    "[TWDLG]\r\nbackgrdbmp=frame.bmp\r\ntitleclose=close.bmp\r\n[TWDLG_Test]\r\n";

class CTestSkinDlg : public CTWSkinDialog {
 public:
  // A null section skips SetSkinSection, which leaves the section empty and the dialog plain. The
  // default "Test" matches the heading [TWDLG_Test] in the skins.
  explicit CTestSkinDlg(const char* section = "Test") : CTWSkinDialog(kTemplate) {
    if (section) SetSkinSection(section);
  }
};
using CScriptedSkinDlg = Scripted<CTestSkinDlg>;

// The helpers turn client points into screen points by adding kX and kY alone. That holds only for
// a skinned dialog, whose client area starts at the window's corner, and only while it stays where
// Open put it.
struct SkinDialogs : WidgetTest {
  // A modeless skinned dialog placed at (kX, kY), kW x kH, shown and painted.
  void Open(CTestSkinDlg& dlg) {
    // ASSERT_TRUE returns from the function it stands in, so Open has to be void.
    ASSERT_TRUE(dlg.Create(kTemplate));
    // The size from the template is replaced before the window is shown, so the first painting
    // already has the size the probes expect.
    dlg.SetWindowPos(nullptr, kX, kY, kW, kH, SWP_NOZORDER);
    dlg.ShowWindow(SW_SHOW);
    // Painting is forced here because the tests read pixels straight after Open.
    dlg.UpdateWindow();
    PumpMessages();
  }
  // WM_NCHITTEST takes screen coordinates: the client point (1, 60) is sent as (101, 160).
  LRESULT HitAt(CWnd& dlg, int x, int y) { return dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(kX + x, kY + y)); }
  // The centre of a client rectangle on the screen. A button at 182,3-194,13 gives (288, 108).
  POINT ScreenOf(const RECT& client) { return POINT{kX + (client.left + client.right) / 2, kY + (client.top + client.bottom) / 2}; }
};

TEST_F(SkinDialogs, TheFrameIsANineGridOfThePictureWithTheCloseButtonAtTheRight) {
  WriteSkin(kBasicSkin);
  CTestSkinDlg dlg;
  Open(dlg);
  // The mark in the window's user data tells a skinned dialog from a plain one; the tests of plain
  // and bare dialogs check that it is missing.
  EXPECT_EQ(GetWindowLongA(dlg.m_hWnd, GWL_USERDATA), kTWSkinDialogMark);
  CRect client;
  dlg.GetClientRect(&client);
  EXPECT_EQ(client.Width(), kW);  // no system frame
  EXPECT_EQ(client.Height(), kH);
  // One probe for each of the nine cells. The top right one is at x 197 because the close button
  // covers 182 to 193 on that row.
  struct Probe {
    int x, y;
    COLORREF want;
  } probes[] = {
      {5, 5, Cell(0, 0)},          {100, 5, Cell(1, 0)},          {kW - 3, 5, Cell(2, 0)},
      {5, 100, Cell(0, 1)},        {100, 100, Cell(1, 1)},        {kW - 5, 100, Cell(2, 1)},
      {5, kH - 5, Cell(0, 2)},     {100, kH - 5, Cell(1, 2)},     {kW - 5, kH - 5, Cell(2, 2)},
  };
  for (const Probe& p : probes) EXPECT_EQ(WindowPixel(dlg.m_hWnd, p.x, p.y), p.want) << p.x << "," << p.y;
  // The close button: 12 x 10 frames, 6 pixels from the right edge, 3 from the top.
  RECT button = dlg.GetCaptionButtons().GetButtonRect(0);
  // 200 - 12 - 6 puts the left edge at 182.
  EXPECT_EQ(button.left, kW - 12 - 6);
  EXPECT_EQ(button.top, 3);
  EXPECT_EQ(button.right - button.left, 12);
  // Five pixels in from the corner is well inside the 12 x 10 frame, and with no mouse over the
  // button its first frame is showing.
  EXPECT_EQ(WindowPixel(dlg.m_hWnd, button.left + 5, button.top + 5), kClose[0]);
  // The controls are painted on the control brush ("ctrlcolor", grey by default).
  CRect edit;
  // GetWindowRect answers in screen coordinates, so the rectangle is brought back to the dialog's
  // client area before its centre is probed.
  dlg.GetDlgItem(1001)->GetWindowRect(&edit);
  dlg.ScreenToClient(&edit);
  EXPECT_EQ(WindowPixel(dlg.m_hWnd, edit.CenterPoint().x, edit.CenterPoint().y), RGB(128, 128, 128));
  RECT inner;
  dlg.GetInnerRect(&inner);
  // The inner area leaves out a border of 4 on the left, right and bottom and the caption of 20 at
  // the top, which gives 4,20-196,116.
  EXPECT_EQ(Str(inner), Str(RECT{4, 20, kW - 4, kH - 4}));
}

TEST_F(SkinDialogs, TheInactivePictureIsDrawnWhileAnotherWindowIsActive) {
  // The key for the inactive picture is appended to the dialog's own section; without it the basic
  // skin names only the active frame.
  WriteSkin(std::string(kBasicSkin) + "backgrdbmpNA=frame_na.bmp\r\n");
  CTestSkinDlg dlg;
  Open(dlg);
  dlg.SetActiveWindow();
  dlg.RedrawWindow();
  EXPECT_EQ(WindowPixel(dlg.m_hWnd, 100, 100), Cell(1, 1));
  CWnd other;
  // The second window lies at (500, 500), clear of the dialog's 100,100-300,220, so it takes the
  // activation without covering the probed pixel.
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "other", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, nullptr, nullptr));
  other.SetActiveWindow();
  // The redraw makes sure the pixel read next was painted after the activation changed.
  dlg.RedrawWindow();
  EXPECT_EQ(WindowPixel(dlg.m_hWnd, 100, 100), kInactive);
  other.DestroyWindow();
}

TEST_F(SkinDialogs, TheRegionCutsTheTransparentCornersAndFollowsTheSize) {
  WriteSkin(kBasicSkin);
  CTestSkinDlg dlg;
  Open(dlg);
  // GetWindowRgn copies into a region that must already exist, so an empty one is made first. The
  // copy belongs to the test, which deletes it at the end.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(dlg.GetWindowRgn(region), ERROR);
  // The probes fit corners cut where the distances to the two edges add up to less than 3: (2, 0)
  // and (1, 1) are out, (3, 0) and (0, 3) are in. On the right, x 197 is 2 from the last column
  // and out, while 196 is 3 from it and in.
  struct Probe {
    int x, y;
    bool inside;
  } probes[] = {
      {0, 0, false},           {2, 0, false},           {3, 0, true},            {0, 3, true},
      {1, 1, false},           {kW - 1, 0, false},      {kW - 3, 0, false},      {kW - 4, 0, true},
      {0, kH - 1, false},      {kW - 1, kH - 1, false}, {kW - 1, kH - 4, true},  {100, 0, true},
      {kW - 1, 60, true},      {100, kH - 1, true},     {100, 60, true},
  };
  for (const Probe& p : probes) EXPECT_EQ(PtInRegion(region, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
  // A larger window keeps its corners at its new edges.
  dlg.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
  // The same region object is filled again, replacing the shape read for the old size.
  ASSERT_NE(dlg.GetWindowRgn(region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 299, 199));
  EXPECT_TRUE(PtInRegion(region, 296, 196));
  // This point lies outside the old 200 x 120 window, so it is inside only if the region was built
  // anew for the larger size.
  EXPECT_TRUE(PtInRegion(region, 250, 150));
  DeleteObject(region);
}

TEST_F(SkinDialogs, WithoutAShapedFrameTheRegionIsTheWholeWindow) {
  WriteSkin(std::string(kBasicSkin) + "AnomalyFrame=0\r\n");
  CTestSkinDlg dlg;
  Open(dlg);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(dlg.GetWindowRgn(region), ERROR);
  // This corner and the opposite one are cut in the shaped frame of the test above.
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, kW - 1, kH - 1));
  DeleteObject(region);
}

TEST_F(SkinDialogs, HitTestsOfTheResizeBordersCaptionAndButtons) {
  // Each point has two answers, for a skin with "Resize=1" and for one without. The point (15, 1)
  // shows that a corner reaches further along the edge than the border is thick, and (6, 6)
  // answers HTSYSMENU only in a resizable dialog. Rows 19 and 20 are the last of the caption and
  // the first of the client area.
  struct Case {
    int x, y;
    LRESULT resizable, fixed;
  } cases[] = {
      {1, 1, HTTOPLEFT, HTCAPTION},        {15, 1, HTTOPLEFT, HTCAPTION},       {1, 60, HTLEFT, HTCLIENT},
      {kW - 2, 60, HTRIGHT, HTCLIENT},     {100, 1, HTTOP, HTCAPTION},          {100, kH - 2, HTBOTTOM, HTCLIENT},
      {1, kH - 2, HTBOTTOMLEFT, HTCLIENT}, {kW - 2, kH - 2, HTBOTTOMRIGHT, HTCLIENT},
      {kW - 2, 1, HTTOPRIGHT, HTCAPTION},  {6, 6, HTSYSMENU, HTCAPTION},        {kW - 12, 8, HTCLOSE, HTCLOSE},
      {100, 10, HTCAPTION, HTCAPTION},     {100, 60, HTCLIENT, HTCLIENT},       {100, 19, HTCAPTION, HTCAPTION},
      {100, 20, HTCLIENT, HTCLIENT},
  };
  for (bool resizable : {true, false}) {
    SCOPED_TRACE(resizable ? "resizable" : "fixed");
    // The skin has to be written before Open, because the dialog takes its values from it when it
    // is made.
    WriteSkin(std::string(kBasicSkin) + (resizable ? "Resize=1\r\n" : ""));
    CTestSkinDlg dlg;
    Open(dlg);
    for (const Case& c : cases)
      EXPECT_EQ(HitAt(dlg, c.x, c.y), resizable ? c.resizable : c.fixed) << c.x << "," << c.y;
    // The hit rectangles are kept in screen coordinates, so the caption is 100,100-300,120 here.
    RECT caption = dlg.GetHitRect(CTWSkinDialog::kCaption);
    EXPECT_EQ(Str(caption), Str(RECT{kX, kY, kX + kW, kY + 20}));
    dlg.DestroyWindow();
  }
}

TEST_F(SkinDialogs, NumbersOfTheOwnSectionWinOverTheCommonOnes) {
  // The two sections overlap only in BorderWidth. Its own value 0 must win over the common 6, so a
  // zero counts as a value and not as a missing key; the other numbers come from whichever section
  // has them.
  WriteSkin(
      "[TWDLG]\r\nbackgrdbmp=frame.bmp\r\ntitleclose=close.bmp\r\nBorderWidth=6\r\nCaptionHeight=30\r\n"
      "SysBtnRight=10\r\n[TWDLG_Test]\r\nBorderWidth=0\r\nSysBtnTop=7\r\n");
  CTestSkinDlg dlg;
  Open(dlg);
  EXPECT_EQ(dlg.GetBorderWidth(), 0);
  EXPECT_EQ(dlg.GetCaptionHeight(), 30);
  RECT button = dlg.GetCaptionButtons().GetButtonRect(0);
  // 200 - 12 - 10 puts the button at 178, using the common SysBtnRight.
  EXPECT_EQ(button.left, kW - 12 - 10);
  EXPECT_EQ(button.top, 7);
  // Row 25 is caption only with the height of 30; with the height of 20 seen in the other tests it
  // would be client area.
  EXPECT_EQ(HitAt(dlg, 100, 25), HTCAPTION);
}

TEST_F(SkinDialogs, DraggingTheCaptionMovesTheDialog) {
  WriteSkin(kBasicSkin);
  CTestSkinDlg dlg;
  Open(dlg);
  // The button goes down at (200, 110) and comes up at (230, 130), so the window must move by (30,
  // 20), from (100, 100) to (130, 120).
  InjectMouseButton(Button::Left, true, kX + 100, kY + 10);
  InjectMouseMove(kX + 110, kY + 15);
  InjectMouseMove(kX + 130, kY + 30);
  InjectMouseButton(Button::Left, false, kX + 130, kY + 30);
  PumpMessages();
  CRect r;
  dlg.GetWindowRect(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(kX + 30, kY + 20));
  EXPECT_EQ(r.Width(), kW);
  // The hit rectangles moved with it.
  EXPECT_EQ(dlg.GetHitRect(CTWSkinDialog::kCaption).left, kX + 30);
}

TEST_F(SkinDialogs, TheCloseButtonHoversPressesAndCancelsTheModalRun) {
  WriteSkin(kBasicSkin);
  CScriptedSkinDlg dlg;
  std::vector<int> states;
  std::vector<COLORREF> shown;
  // The button's centre on the screen, taken by the first step and used by the later ones, which
  // works because the dialog stays in place between them.
  POINT button{};
  // Records the button's state together with the pixel on the screen, so that a state change
  // without a repaint also fails the test.
  auto look = [&](CScriptedSkinDlg& d) {
    RECT r = d.GetCaptionButtons().GetButtonRect(0);
    states.push_back(d.GetCaptionButtons().GetState(0));
    shown.push_back(WindowPixel(d.m_hWnd, r.left + 5, r.top + 5));
  };
  // Each step looks at what the input of the step before it did, so a look comes first in a step
  // and new input last. This one has nothing to look at yet and only moves the mouse onto the
  // button.
  dlg.steps.push_back([&](CScriptedSkinDlg& d) {
    RECT r = d.GetCaptionButtons().GetButtonRect(0);
    d.ClientToScreen(&r);
    button = CentreOf(r);
    InjectMouseMove(button.x, button.y);
  });
  dlg.steps.push_back([&](CScriptedSkinDlg& d) {
    look(d);
    // The button is 12 pixels wide, so 40 to the left of its centre is well clear of it.
    InjectMouseMove(button.x - 40, button.y);  // off the button, still on the caption
  });
  dlg.steps.push_back([&](CScriptedSkinDlg& d) {
    look(d);
    InjectMouseMove(button.x, button.y);
    InjectMouseButton(Button::Left, true, button.x, button.y);
  });
  dlg.steps.push_back([&](CScriptedSkinDlg& d) {
    look(d);
    // The release over the pressed button is what closes the dialog, so no further step follows.
    InjectMouseButton(Button::Left, false, button.x, button.y);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Hovered after the first move, at rest after leaving, pressed after the button went down. The
  // pixels below follow the same order.
  EXPECT_EQ(states, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(shown, (std::vector<COLORREF>{kClose[1], kClose[0], kClose[2]}));
  EXPECT_FALSE(dlg.IsInModalRun());
}

TEST_F(SkinDialogs, TheMaximiseButtonAndACaptionDoubleClickToggleTheSize) {
  WriteSkin(
      "[TWDLG]\r\nbackgrdbmp=frame.bmp\r\ntitleclose=close.bmp\r\ntitlemax=max.bmp\r\n"
      "titlerestore=5,  restore.bmp\r\n[TWDLG_Test]\r\nusetitlemax=1\r\n");
  CTestSkinDlg dlg;
  Open(dlg);
  // The reference stays in use while the window is maximised and restored, so the later checks see
  // the same buttons change.
  CTWCaptionButtonSet& buttons = dlg.GetCaptionButtons();
  ASSERT_EQ(buttons.GetCount(), 2);
  // The maximise button exists because the own section has "usetitlemax=1"; it comes before the
  // close button in the set.
  EXPECT_EQ(buttons.GetCommand(0), IDC_TW_SKIN_MAXIMIZE);
  EXPECT_EQ(buttons.GetCommand(1), IDC_TW_SKIN_CLOSE);
  EXPECT_EQ(HitAt(dlg, buttons.GetButtonRect(0).left + 2, 8), HTMAXBUTTON);
  EXPECT_EQ(WindowPixel(dlg.m_hWnd, buttons.GetButtonRect(0).left + 5, 8), kMaximise);
  POINT max = ScreenOf(buttons.GetButtonRect(0));
  InjectClick(max.x, max.y);
  PumpMessages();
  // The checks that follow make sense only for a maximised window, so the test stops here
  // otherwise.
  ASSERT_TRUE(dlg.IsZoomed());
  EXPECT_TRUE(buttons.IsUsingAlternate(0));
  // The dialog is expected to fill the work area, which leaves out the taskbar, and not the whole
  // screen.
  RECT area, window;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  dlg.GetWindowRect(&window);
  EXPECT_EQ(window.left, area.left);
  EXPECT_EQ(window.right - window.left, area.right - area.left);
  dlg.UpdateWindow();
  // The rectangle is asked for again because the buttons are placed from the right edge, which has
  // moved. The pixel shows the alternate picture.
  EXPECT_EQ(WindowPixel(dlg.m_hWnd, buttons.GetButtonRect(0).left + 5, 8), kRestore);
  // A maximised dialog does not move when its caption is dragged.
  InjectMouseButton(Button::Left, true, area.left + 100, area.top + 10);
  InjectMouseMove(area.left + 150, area.top + 50);
  InjectMouseButton(Button::Left, false, area.left + 150, area.top + 50);
  PumpMessages();
  dlg.GetWindowRect(&window);
  EXPECT_EQ(window.left, area.left);
  EXPECT_EQ(window.top, area.top);
  // A double click on the caption restores it.
  InjectClick(area.left + 100, area.top + 10);
  // The clock is not advanced between the two clicks, so the second counts as a double click.
  InjectClick(area.left + 100, area.top + 10);
  PumpMessages();
  EXPECT_FALSE(dlg.IsZoomed());
  EXPECT_FALSE(buttons.IsUsingAlternate(0));
  dlg.GetWindowRect(&window);
  // The size and place from before the maximising come back, 100,100-300,220.
  EXPECT_EQ(Str(window), Str(RECT{kX, kY, kX + kW, kY + kH}));
}

TEST_F(SkinDialogs, ASkinWithoutItsFrameOrCloseButtonMakesNoDialog) {
  // In file mode both pictures are required: the first skin has no close button, the second names
  // a frame file that does not exist, and the third names no frame at all.
  const char* skins[] = {
      "[TWDLG]\r\nbackgrdbmp=frame.bmp\r\n",
      "[TWDLG]\r\nbackgrdbmp=missing.bmp\r\ntitleclose=close.bmp\r\n",
      "[TWDLG]\r\ntitleclose=close.bmp\r\n",  // the default frame picture is not in the folder
  };
  for (const char* skin : skins) {
    SCOPED_TRACE(skin);
    WriteSkin(skin);
    CScriptedSkinDlg dlg;
    // No steps are queued, since creation fails and the modal loop must never start.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
  }
}

TEST_F(SkinDialogs, AnEmptySectionLeavesAPlainDialog) {
  WriteSkin(kBasicSkin);
  CScriptedSkinDlg dlg(nullptr);
  EXPECT_FALSE(dlg.IsSkinned());
  // The results are kept outside the step because the window is gone once DoModal returns.
  LONG mark = 0;
  CRect window, client, inner;
  LRESULT caption = 0, border = 0;
  dlg.steps.push_back([&](CScriptedSkinDlg& d) {
    mark = GetWindowLongA(d.m_hWnd, GWL_USERDATA);
    d.GetWindowRect(&window);
    d.GetClientRect(&client);
    d.GetInnerRect(&inner);
    // A point half way along the system caption, 4 pixels below the top frame.
    POINT top{window.left + window.Width() / 2, window.top + GetSystemMetrics(SM_CYFRAME) + 4};
    caption = d.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(top.x, top.y));
    border = d.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 5, window.top + window.Height() / 2));
    // Escape ends the modal run with IDCANCEL; without it DoModal would not return.
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_NE(mark, kTWSkinDialogMark);
  EXPECT_LT(client.Height(), window.Height());  // the system caption is kept
  // With no skin there is no border or caption to take off, so the inner area is the whole client
  // area.
  EXPECT_EQ(Str(inner), Str(client));
  EXPECT_EQ(caption, HTCAPTION);
  EXPECT_NE(border, HTLEFT);
}

TEST_F(SkinDialogs, InThemeModuleModeThePicturesComeFromTheModule) {
  // In this mode a picture is named by its number and its kind instead of a file.
  WriteSkin("[TWDLG]\r\nbackgrdbmp=300,0\r\ntitleclose=302,0\r\n[TWDLG_Test]\r\nbackgrdbmpNA=301,0\r\n");
  UseThemeModule();
  CTestSkinDlg dlg;
  Open(dlg);
  // This skin has an inactive picture too, so the dialog is made active before the active frame is
  // probed.
  dlg.SetActiveWindow();
  dlg.RedrawWindow();
  EXPECT_EQ(WindowPixel(dlg.m_hWnd, 5, 5), Cell(0, 0));
  EXPECT_EQ(WindowPixel(dlg.m_hWnd, 100, 100), Cell(1, 1));
  RECT button = dlg.GetCaptionButtons().GetButtonRect(0);
  EXPECT_EQ(WindowPixel(dlg.m_hWnd, button.left + 5, button.top + 5), kClose[0]);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(dlg.GetWindowRgn(region), ERROR);
  // The corners are cut from the module's picture just as from a file.
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 3, 0));
  DeleteObject(region);
}

TEST_F(SkinDialogs, InThemeModuleModeASkinWithoutAFrameGivesABareDialog) {
  // No frame is named, and this mode has no default picture to fall back on. The dialog is still
  // made, where file mode makes DoModal answer -1.
  WriteSkin("[TWDLG]\r\ntitleclose=302,0\r\n");
  UseThemeModule();
  CTestSkinDlg dlg;
  Open(dlg);
  // The close picture is named in the skin, yet without a frame no button is added.
  EXPECT_EQ(dlg.GetCaptionButtons().GetCount(), 0);
  EXPECT_NE(GetWindowLongA(dlg.m_hWnd, GWL_USERDATA), kTWSkinDialogMark);
  // The bare dialog still answers as caption near its top.
  EXPECT_EQ(HitAt(dlg, 100, 10), HTCAPTION);
}

TEST_F(SkinDialogs, PicturesTheDialogMadeAreFreedWithIt) {
  WriteSkin(kBasicSkin);
  CTestSkinDlg dlg;
  Open(dlg);
  // The raw handle is kept because the picture object can't be asked for it once the dialog is
  // destroyed.
  HGDIOBJ frame = dlg.GetFramePicture().GetSafeHandle();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(GetObjectType(frame), static_cast<DWORD>(OBJ_BITMAP));
  dlg.DestroyWindow();
  // GetObjectType answers 0 for a handle that is no longer a GDI object, which proves that the
  // bitmap was deleted.
  EXPECT_EQ(GetObjectType(frame), 0u);
  EXPECT_EQ(dlg.GetCaptionButtons().GetCount(), 0);
  // The same object made again reads its skin afresh: one close button, not two.
  Open(dlg);
  EXPECT_EQ(dlg.GetCaptionButtons().GetCount(), 1);
}

TEST_F(SkinDialogs, HideAndShowRequestsByCopyData) {
  WriteSkin(kBasicSkin);
  CTestSkinDlg dlg;
  Open(dlg);
  // SendMessage returns only after the dialog has handled the request, so the structure can live
  // on the stack. The code alone carries the request; there is no data.
  auto request = [&](ULONG_PTR code) {
    COPYDATASTRUCT data{code, 0, nullptr};
    return dlg.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  };
  EXPECT_EQ(request(kTWSkinHideRequest), 1);
  EXPECT_FALSE(dlg.IsWindowVisible());
  // This code is answered with 1 but does not bring the hidden dialog back.
  EXPECT_EQ(request(0xEBEBEB7F), 1);
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_EQ(request(kTWSkinShowRequest), 1);
  EXPECT_TRUE(dlg.IsWindowVisible());
  // An unknown code is answered with 0, so a sender can tell that it was not taken.
  EXPECT_EQ(request(0x12345678), 0);
  // A dialog that was hidden before the request stays hidden.
  dlg.ShowWindow(SW_HIDE);
  // The hide request finds the dialog already hidden, and the show request after it must restore
  // that state instead of showing the window.
  request(kTWSkinHideRequest);
  request(kTWSkinShowRequest);
  EXPECT_FALSE(dlg.IsWindowVisible());
}

}  // namespace
}  // namespace tarvo::test
