// The tip window and its round frame: made with its pictures and browser, sized and centred, its
// corners cut, its caption, and closing by the close button, Esc or the page, which hides it
// until the next page; its pictures go with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx_res.h"
#include "afx_wnd.h"
#include "resource_ids.h"
#include "user_events.h"
#include "widgets/tip_dlg.h"
#include "win_webbrowser.h"
#include "windows.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace {

using tarvo::test::kResDll;

// A browser double: a plain child window that keeps the addresses it was sent.
class FakeBrowser : public CTWTipBrowser {
 public:
  static inline FakeBrowser* last = nullptr;
  std::vector<std::string> pages;
  std::function<void()> closing;
  CWnd window;

  BOOL Create(CWnd* parent, UINT id, const RECT& rect, std::function<void()> onClosing) override {
    closing = std::move(onClosing);
    last = this;
    return window.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, rect, parent, id);
  }
  void Navigate(LPCSTR url) override { pages.emplace_back(url); }
  CWnd* GetWnd() override { return &window; }
  ~FakeBrowser() override {
    if (last == this) last = nullptr;
  }
};

std::unique_ptr<CTWTipBrowser> MakeFake() { return std::make_unique<FakeBrowser>(); }

class Tip : public testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    SetTipBrowserFactory(MakeFake);
  }
  void TearDown() override {
    SetTipBrowserFactory(nullptr);
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  HMODULE resources_ = nullptr;
};

TEST_F(Tip, WithoutABrowserControlThereIsNoTipWindow) {
  SetTipBrowserFactory([]() -> std::unique_ptr<CTWTipBrowser> { return nullptr; });
  CTWTipDlg tip;
  EXPECT_FALSE(tip.CreatePopup(400, 300));
  EXPECT_FALSE(tip.ShowUrl("http://tips.example/1.html"));
  EXPECT_EQ(tip.m_hWnd, nullptr);
}

TEST_F(Tip, ByDefaultThePlatformsBrowserControlShowsThePageAndClosesIt) {
  ASSERT_NE(LoadLibraryA((tarvo::test::InstallDir() + "/" WEBBROWSER_MODULEA).c_str()), nullptr);
  SetTipBrowserFactory(nullptr);
  CTWTipDlg tip;
  ASSERT_TRUE(tip.CreatePopup(400, 300));
  CWnd* control = tip.GetBrowser()->GetWnd();
  char className[32] = "";
  GetClassNameA(control->m_hWnd, className, sizeof className);
  EXPECT_STREQ(className, WC_WEBBROWSERA);
  ASSERT_TRUE(tip.ShowUrl("http://tips.example/a.html"));
  char text[64] = "";
  control->GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "http://tips.example/a.html");
  EXPECT_TRUE(tip.IsWindowVisible());

  // The page asks to close its window: the tip goes blank and hides.
  control->SendMessage(WBM_RAISECLOSING);
  EXPECT_FALSE(tip.IsWindowVisible());
  control->GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "about:blank");
}

TEST_F(Tip, MadeHiddenAndCentredWithTheBrowserFillingTheFrame) {
  CTWTipDlg tip;
  ASSERT_TRUE(tip.CreatePopup(400, 300));
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_FALSE(tip.GetStyle() & (WS_SYSMENU | WS_BORDER | WS_CAPTION));
  CRect window;
  tip.GetWindowRect(&window);
  EXPECT_EQ(window.Size(), CSize(400, 300));
  EXPECT_LE(std::abs(window.CenterPoint().x - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  // The frame: 28 above, 6 at the sides, 10 below; the browser fills what is inside.
  CRect client;
  tip.GetClientRect(&client);
  EXPECT_EQ(client.Size(), CSize(400 - 12, 300 - 38));
  CRect browser;
  FakeBrowser::last->window.GetWindowRect(&browser);
  tip.ScreenToClient(&browser);
  EXPECT_EQ(browser, client);
  EXPECT_EQ(FakeBrowser::last->window.GetDlgCtrlID(), IDC_TW_TIP_BROWSER);
  // The corners are cut to their pictures: the very corner pixel lies outside the window.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(tip.GetWindowRgn(region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_FALSE(PtInRegion(region, 399, 299));
  EXPECT_FALSE(PtInRegion(region, 399, 0));
  EXPECT_TRUE(PtInRegion(region, 8, 8));
  EXPECT_TRUE(PtInRegion(region, 200, 150));
  EXPECT_TRUE(PtInRegion(region, 200, 0));
  DeleteObject(region);
  // A new size keeps it centred and the browser filling it.
  tip.SetSize(300, 200);
  FakeBrowser::last->window.GetWindowRect(&browser);
  EXPECT_EQ(browser.Size(), CSize(300 - 12, 200 - 38));
}

TEST_F(Tip, ShowUrlShowsThePageAndTheCloseButtonHidesItUntilTheNext) {
  CTWTipDlg tip;
  ASSERT_TRUE(tip.CreatePopup(400, 300));
  FakeBrowser* browser = FakeBrowser::last;
  ASSERT_TRUE(tip.ShowUrl("http://tips.example/1.html"));
  EXPECT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(tip.GetCurrentUrl(), "http://tips.example/1.html");
  // The close button stands in the caption at the right.
  CRect window;
  tip.GetWindowRect(&window);
  CRect close = tip.GetCloseRect();
  close.OffsetRect(window.left, window.top);
  EXPECT_EQ(tip.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(close.CenterPoint().x, close.CenterPoint().y)), HTSYSMENU);
  EXPECT_TRUE(tip.IsCloseHovered());
  EXPECT_EQ(tip.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 100, window.top + 5)), HTCAPTION);
  EXPECT_EQ(tip.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 100, window.top + 100)), HTCLIENT);
  EXPECT_FALSE(tip.IsCloseHovered());
  tarvo::user::InjectClick(close.CenterPoint().x, close.CenterPoint().y);
  Pump();
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_TRUE(IsWindow(tip.m_hWnd));  // hidden, not destroyed
  EXPECT_EQ(browser->pages, (std::vector<std::string>{"http://tips.example/1.html", "about:blank"}));
  EXPECT_EQ(tip.GetCurrentUrl(), "about:blank");
  ASSERT_TRUE(tip.ShowUrl("http://tips.example/2.html"));
  EXPECT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(browser->pages.back(), "http://tips.example/2.html");
}

TEST_F(Tip, ThePageAskingToCloseAndEscBothBlankAndHideIt) {
  CTWTipDlg tip;
  ASSERT_TRUE(tip.CreatePopup(400, 300));
  FakeBrowser* browser = FakeBrowser::last;
  tip.ShowUrl("http://tips.example/a.html");
  browser->closing();
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_EQ(tip.GetCurrentUrl(), "about:blank");
  tip.ShowUrl("http://tips.example/b.html");
  tip.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_EQ(browser->pages.back(), "about:blank");
}

TEST_F(Tip, TheTitleTextJoinsTheCaptionAndAnEmptyOneKeepsIt) {
  CTWTipDlg tip;
  ASSERT_TRUE(tip.CreatePopup(400, 300));
  EXPECT_EQ(tip.GetCaption(), "温馨提示");
  tip.SetTitleText("");
  EXPECT_EQ(tip.GetCaption(), "温馨提示");
  tip.SetTitleText("新活动");
  EXPECT_EQ(tip.GetCaption(), "温馨提示 - 新活动");
  tip.SetTitleText(nullptr);
  EXPECT_EQ(tip.GetCaption(), "温馨提示 - 新活动");
}

TEST_F(Tip, TheFramePicturesGoWithTheWindowAndAreMadeAnewByTheNextCreation) {
  CTWTipDlg tip;
  ASSERT_TRUE(tip.CreatePopup(400, 300));
  std::vector<HBITMAP> first;
  for (int i = 0; i < CRoundDialog::kParts; ++i) {
    first.push_back(tip.GetFrameBitmap(i));
    EXPECT_EQ(GetObjectType(first.back()), static_cast<DWORD>(OBJ_BITMAP)) << i;
  }
  EXPECT_EQ(tip.GetFrameSize(CRoundDialog::kCloseStrip).cx, 64);
  ASSERT_TRUE(tip.CreatePopup(300, 200));  // again: the old window and pictures go
  for (HBITMAP b : first) EXPECT_EQ(GetObjectType(b), 0u);
  HBITMAP close = tip.GetFrameBitmap(CRoundDialog::kCloseStrip);
  tip.DestroyWindow();
  EXPECT_EQ(GetObjectType(close), 0u);
}

TEST_F(Tip, RoundCornersCutTheWindowToARoundedRectangleUntilAskedForNone) {
  CRoundDialog dialog(IDD_TW_TIP);
  ASSERT_TRUE(dialog.Create(IDD_TW_TIP));
  dialog.SetWindowPos(nullptr, 200, 150, 120, 90, SWP_NOZORDER | SWP_SHOWWINDOW);
  struct Case {
    int w, h;
    bool rounded;
  } cases[] = {{20, 16, true}, {1, 1, true}, {0, 16, false}, {20, 0, false}, {-8, 8, false}};
  for (const Case& c : cases) {
    dialog.SetRoundCorners(40, 40);  // something to replace
    dialog.SetRoundCorners(c.w, c.h);
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(dialog.m_hWnd, got);
    if (!c.rounded) {
      EXPECT_EQ(kind, ERROR) << c.w << "x" << c.h;
      EXPECT_EQ(WindowFromPoint(CPoint(200, 150)), dialog.m_hWnd);
    } else {
      // The round rectangle covers the window and one more pixel each way.
      HRGN want = CreateRoundRectRgn(0, 0, 121, 91, c.w, c.h);
      EXPECT_TRUE(EqualRgn(got, want)) << c.w << "x" << c.h;
      DeleteObject(want);
    }
    DeleteObject(got);
  }
  dialog.SetRoundCorners(20, 16);
  // The cut corner is no longer the window's; the edge between the corners still is.
  EXPECT_NE(WindowFromPoint(CPoint(200, 150)), dialog.m_hWnd);
  EXPECT_NE(WindowFromPoint(CPoint(319, 239)), dialog.m_hWnd);
  EXPECT_EQ(WindowFromPoint(CPoint(260, 150)), dialog.m_hWnd);
  EXPECT_EQ(WindowFromPoint(CPoint(200, 195)), dialog.m_hWnd);
  dialog.DestroyWindow();
}

TEST(RoundDialog, FramePicturesLoadAllOrNothing) {
  HMODULE resources = LoadLibraryA(kResDll.c_str());
  ASSERT_NE(resources, nullptr);
  CRoundDialog dialog;
  EXPECT_TRUE(dialog.LoadFrameBitmaps(IDB_TW_TIP_TOP_LEFT, nullptr, resources));
  EXPECT_EQ(dialog.GetFrameSize(CRoundDialog::kTopLeft).cx, 16);
  EXPECT_EQ(dialog.GetFrameSize(CRoundDialog::kTop).cy, 28);
  // One past the last: the tenth is missing, so none is kept.
  EXPECT_FALSE(dialog.LoadFrameBitmaps(IDB_TW_TIP_TOP_LEFT + 1, nullptr, resources));
  for (int i = 0; i < CRoundDialog::kParts; ++i) EXPECT_EQ(dialog.GetFrameBitmap(i), nullptr);
  FreeLibrary(resources);
}

}  // namespace
