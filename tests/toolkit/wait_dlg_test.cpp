// The skinned wait box and the skinned About box: sized around the text inside the skin's frame,
// caption and cancel button when asked for, cancelled (never closed) by its button or Esc, Enter
// ignored; the skin's icon; the About box laid out in the frame with its texts and icon.
#include <gtest/gtest.h>

#include <string>

#include "afx_res.h"
#include "resource_ids.h"
#include "widget_env.h"
#include "widgets/skin_about_dlg.h"
#include "widgets/wait_dlg.h"
#include "windows.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace tarvo::test {

namespace {

// The two empty sections matter by their order: the icon test inserts a key just before
// "[TWDLG_About]", which puts it at the end of [TWDLG_Wait].
const char kSkin[] =
    "[TWDLG]\r\nbackgrdbmp=frame.bmp\r\ntitleclose=close.bmp\r\nIDCANCEL=close.bmp\r\nIDOK=close.bmp\r\n"
    "[TWDLG_Wait]\r\n[TWDLG_About]\r\n";

// Gives each test a written skin, the resource module as the current one and a visible owner
// window, so a test only has to build its box. The static helpers return rectangles in one
// coordinate system, so that they can be compared directly.
struct SkinnedBoxes : WidgetTest {
  HMODULE resources = nullptr;
  CWnd owner;

  void SetUp() override {
    WidgetTest::SetUp();
    resources = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources, nullptr);
    // Strings asked for by id come from the current resource module, so this must be set before a
    // test makes its box.
    AfxSetResourceHandle(resources);
    WriteSkin(kSkin);
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                               nullptr, nullptr));
  }
  void TearDown() override {
    // The handle is put back before the library is freed, so the current resource module never
    // refers to an unloaded one.
    AfxSetResourceHandle(module);
    WidgetTest::TearDown();
    FreeLibrary(resources);
  }
  static CRect Inner(CTWSkinDialog& dlg) {
    CRect r;
    dlg.GetInnerRect(&r);
    return r;
  }
  // The control's screen rectangle is converted to the dialog's client coordinates, the ones Inner
  // is compared in. The control must exist, since its pointer is used directly.
  static CRect ChildRect(CWnd& dlg, int id) {
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
  }
  // Measures with the dialog's own font; a fresh DC holds the system font, whose widths would not
  // match the layout.
  static int TextWidth(CWnd& dlg, const char* text) {
    CClientDC dc(&dlg);
    dc.SelectObject(dlg.GetFont());
    return dc.GetTextExtent(text, static_cast<int>(strlen(text))).cx;
  }
};

TEST_F(SkinnedBoxes, AShortTextGivesTheLeastWidthAndALongOneItsOwnPlus56) {
  CTWWaitDlg wait("等待", TRUE, &owner);
  ASSERT_TRUE(wait.IsCreated());
  EXPECT_TRUE(wait.IsWindowVisible());
  CRect window, inner = Inner(wait);
  wait.GetWindowRect(&window);
  // Both side borders together. Without a caption the same sum also serves as top plus bottom in
  // the height checks below.
  const int sides = window.Width() - inner.Width();
  ASSERT_GE(sides, 0);
  // Makes sure the least width is what decides: a text 30 wide would need 86, so the box stays at
  // 200.
  ASSERT_LT(TextWidth(wait, "等待") + 56, 200);
  EXPECT_EQ(window.Width(), 200 + sides);
  EXPECT_EQ(window.Height(), 48 + sides);  // no caption, no button
  EXPECT_FALSE(wait.GetDlgItem(IDC_TW_POPUP_CANCEL)->IsWindowVisible());
  // The icon and the text sit 8 pixels into the frame, the text centred on the icon's row.
  EXPECT_EQ(ChildRect(wait, IDC_TW_POPUP_ICON).TopLeft(), CPoint(inner.left + 8, inner.top + 8));
  EXPECT_EQ(ChildRect(wait, IDC_TW_POPUP_TEXT).left, inner.left + 48);
  // Centred on the owner.
  CRect o;
  owner.GetWindowRect(&o);
  EXPECT_LE(std::abs(window.CenterPoint().x - o.CenterPoint().x), 1);

  const char* longText = "正在连接游戏服务器，网络较慢时请耐心等待，不要关闭游戏窗口";
  wait.SetText(longText, FALSE, FALSE);
  wait.GetWindowRect(&window);
  // The text starts 48 into the inner area, so the 56 leaves 8 to its right.
  EXPECT_EQ(window.Width(), TextWidth(wait, longText) + 56 + sides);
  EXPECT_EQ(ChildRect(wait, IDC_TW_POPUP_TEXT).Width(), TextWidth(wait, longText));
}

TEST_F(SkinnedBoxes, AStringIdShowsThatStringOfTheResourceModuleWithTheFlagsGiven) {
  const char* connecting = "正在连接游戏服务器，请稍候……";  // IDS_NET_CONNECTING
  CTWWaitDlg wait(UINT{IDS_NET_CONNECTING}, TRUE, &owner);
  ASSERT_TRUE(wait.IsCreated());
  CString shown;
  wait.GetDlgItemText(IDC_TW_POPUP_TEXT, shown);
  EXPECT_EQ(shown, connecting);
  CRect window, inner = Inner(wait);
  wait.GetWindowRect(&window);
  const int sides = window.Width() - inner.Width();
  // The string must need more than the least width, or the next check would not show that the text
  // sets the size.
  ASSERT_GT(TextWidth(wait, connecting) + 56, 200);
  EXPECT_EQ(window.Width(), TextWidth(wait, connecting) + 56 + sides);
  EXPECT_FALSE(wait.GetDlgItem(IDC_TW_POPUP_CANCEL)->IsWindowVisible());  // shown at once without it
  // The flags pass through: the cancel button, and a cancellation cleared.
  wait.SendMessage(WM_COMMAND, IDC_TW_POPUP_CANCEL);
  // The mark has to be set first, otherwise finding it cleared after SetTextId would prove
  // nothing.
  ASSERT_TRUE(wait.IsCancelled());
  wait.SetTextId(IDS_NET_ERROR, TRUE, FALSE);
  EXPECT_FALSE(wait.IsCancelled());
  wait.GetDlgItemText(IDC_TW_POPUP_TEXT, shown);
  EXPECT_EQ(shown, "网络出错，与游戏服务器的连接已断开。");
  EXPECT_TRUE(wait.GetDlgItem(IDC_TW_POPUP_CANCEL)->IsWindowVisible());
}

TEST_F(SkinnedBoxes, TheCancelButtonBringsTheCaptionAndStandsCentred48BelowTheTop) {
  CTWWaitDlg wait("请稍候", FALSE, &owner);
  wait.SetText("正在进入", TRUE, FALSE);
  CRect inner = Inner(wait), window;
  wait.GetWindowRect(&window);
  CRect button = ChildRect(wait, IDC_TW_POPUP_CANCEL);
  ASSERT_TRUE(wait.GetDlgItem(IDC_TW_POPUP_CANCEL)->IsWindowVisible());
  EXPECT_EQ(button.top, inner.top + 48);
  EXPECT_LE(std::abs(button.CenterPoint().x - inner.CenterPoint().x), 1);
  // The caption's height now counts: the inner area starts below it.
  const int side = (window.Width() - inner.Width()) / 2;
  // What remains of the height difference once top and bottom borders are taken off. If the window
  // is 10 wider and 30 taller than its inner area, side is 5 and the caption 20.
  const int caption = window.Height() - inner.Height() - 2 * side;
  EXPECT_GT(caption, 0);
  // The 56 is the 48 above the button plus 8 below it.
  EXPECT_EQ(window.Height(), button.Height() + 56 + caption + 2 * side);
  // Pressing it only marks the box cancelled.
  POINT p = WindowCentre(wait.GetDlgItem(IDC_TW_POPUP_CANCEL)->m_hWnd);
  // The click is only queued as input, so the messages must be pumped before its effect can be
  // seen.
  tarvo::user::InjectClick(p.x, p.y);
  PumpMessages();
  EXPECT_TRUE(wait.IsCancelled());
  EXPECT_TRUE(wait.IsWindowVisible());
  // Setting the text again clears the mark, so the next one can only come from the close command.
  wait.SetText("正在进入", TRUE, FALSE);
  EXPECT_FALSE(wait.IsCancelled());
  wait.SendMessage(WM_COMMAND, IDC_TW_SKIN_CLOSE);  // the caption's close button
  EXPECT_TRUE(wait.IsCancelled());
}

TEST_F(SkinnedBoxes, EnterDoesNothingAndEscOnlyMarksTheBoxCancelled) {
  CTWWaitDlg wait("请稍候", FALSE, &owner);
  // Injected keys go to the window with the focus. Enter is tested before Esc because Esc leaves
  // the mark set.
  wait.SetFocus();
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_FALSE(wait.IsCancelled());
  EXPECT_TRUE(wait.IsWindowVisible());
  PressKey(VK_ESCAPE);
  PumpMessages();
  EXPECT_TRUE(wait.IsCancelled());
  EXPECT_TRUE(wait.IsWindowVisible());
}

TEST_F(SkinnedBoxes, TopmostOrAForcedCaptionShowTheTitle) {
  // A null text leaves the box without a window; the first SetText makes it.
  CTWWaitDlg wait(static_cast<LPCSTR>(nullptr), FALSE, &owner);
  EXPECT_FALSE(wait.IsCreated());
  wait.SetText("一", FALSE, TRUE);
  CRect window, inner = Inner(wait);
  wait.GetWindowRect(&window);
  const int sides = window.Width() - inner.Width();
  EXPECT_GT(window.Height() - inner.Height(), sides);  // a caption above the inner area
  EXPECT_EQ(window.Height(), 48 + sides);              // but not counted without topmost
  wait.SetTopMost();
  // Lays the box out again after SetTopMost. The caption is no longer forced, so the topmost state
  // alone must bring it.
  wait.SetText("二", FALSE, FALSE);
  EXPECT_TRUE(wait.GetExStyle() & WS_EX_TOPMOST);
  wait.GetWindowRect(&window);
  inner = Inner(wait);
  const int caption = window.Height() - inner.Height() - sides;
  // With sides 10 and a caption of 20, the box was 58 high with 28 inside; topmost makes it 78
  // with 48 inside.
  EXPECT_EQ(window.Height(), 48 + caption + sides);
}

TEST_F(SkinnedBoxes, TheSkinsIconIsDrawnInPlaceOfTheIconControl) {
  std::string folder = MakeTempDir("waiticon") + "/";
  // The skin still names these pictures, so they are copied next to the icon in the temporary
  // folder.
  for (const char* f : {"frame.bmp", "close.bmp"})
    WriteFile(folder + f, ReadFile(SkinFixtureFolder() + f));
  std::string data = tarvo::test::TestData();
  // Cuts the test data path at its last "/tests/" to reach the source root: "/src/tests/data"
  // gives "/src".
  std::string icon = data.substr(0, data.rfind("/tests/")) + "/data/res/bitmaps/tarvo.ico";
  WriteFile(folder + "wait.ico", ReadFile(icon));
  TWSetSkinEnvironment(ini.c_str(), folder.c_str(), FALSE, nullptr);
  std::string skin = kSkin;
  skin.insert(skin.find("[TWDLG_About]"), "Icon=wait.ico\r\n");
  WriteSkin(skin);
  CTWWaitDlg wait("请稍候", FALSE, &owner);
  ASSERT_NE(wait.GetSkinIcon(), nullptr);
  EXPECT_FALSE(wait.GetDlgItem(IDC_TW_POPUP_ICON)->IsWindowVisible());
  wait.RedrawWindow();
  // The hidden control keeps its place, which tells where the skin's icon is drawn.
  CRect at = ChildRect(wait, IDC_TW_POPUP_ICON);
  EXPECT_EQ(WindowPixel(wait.m_hWnd, at.left + 16, at.top + 16), RGB(200, 30, 30));  // the icon's red middle
  // Without the key the control stays.
  WriteSkin(kSkin);
  CTWWaitDlg plain("请稍候", FALSE, &owner);
  EXPECT_EQ(plain.GetSkinIcon(), nullptr);
  EXPECT_TRUE(plain.GetDlgItem(IDC_TW_POPUP_ICON)->IsWindowVisible());
}

TEST_F(SkinnedBoxes, TheSkinnedAboutBoxLaysItsControlsInsideTheFrame) {
  using About = Scripted<CTWSkinAboutDlg>;
  About box(128, &owner);
  box.SetTexts("Tarvo 军棋 1.0", "http://www.example.com", "Tarvo 军棋");
  CRect window, inner, ok, text1;
  HICON icon = nullptr;
  CString title, second;
  // The step measures while the modal window exists and then ends it, which lets DoModal return;
  // the captured values are checked afterwards.
  box.steps.push_back([&](About& b) {
    b.GetWindowRect(&window);
    b.GetInnerRect(&inner);
    ok = ChildRect(b, IDOK);
    text1 = ChildRect(b, IDC_TW_ABOUT_TEXT1);
    icon = reinterpret_cast<HICON>(b.SendDlgItemMessage(IDC_TW_ABOUT_ICON, STM_GETICON));
    b.GetWindowText(title);
    b.GetDlgItemText(IDC_TW_ABOUT_TEXT2, second);
    b.EndDialog(IDOK);
  });
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_EQ(window.Width(), 332 + 2 * box.GetBorderWidth());
  // The width counts the border twice, the height once plus the caption: border 4 and caption 20
  // give 340 by 109.
  EXPECT_EQ(window.Height(), 85 + box.GetBorderWidth() + box.GetCaptionHeight());
  EXPECT_TRUE(inner.PtInRect(text1.TopLeft()));
  EXPECT_GE(ok.top, inner.top);
  EXPECT_NE(icon, nullptr);
  // The third text given to SetTexts ends up in the title, the second in the second text control.
  EXPECT_EQ(title, "关于Tarvo 军棋");
  EXPECT_EQ(second, "http://www.example.com");
}

}  // namespace
}  // namespace tarvo::test
