// The scroll container and the scroll control: the bars laid out around the hosted window (either
// side), the document's bars with their ranges and pages, the bars' clicks, drags and the wheel
// scrolling the hosted window, messages relayed to the container's parent, and the themes' skins.
#include "od_sb_container.h"

#include <gtest/gtest.h>

#include <vector>

#include "od_scroll_ctrl.h"
#include "od_scroll_view.h"
#include "od_test_pictures.h"
#include "od_theme.h"
#include "test_env.h"
#include "user_events.h"
#include "win_registry.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

// A top-level window at the screen's origin that writes down the notifications it is relayed.
class ContainerParent : public CWnd {
 public:
  std::vector<std::pair<UINT, WPARAM>> heard;
  BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND || message == WM_NOTIFY) heard.emplace_back(message, wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A scrolling window that counts the scroll messages it receives and paints its document in
// bands of colour 10 pixels high, so a pixel shows how far it scrolled.
class BandedScrollView : public CODScrollCtrl {
 public:
  int scrolls = 0;

 protected:
  void OnDraw(CDC* dc) override {
    for (int y = 0; y < GetTotalSize().cy; y += 10)
      dc->FillSolidRect(0, y, GetTotalSize().cx, 10, RGB(0, (y / 10) % 256, 100));
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VSCROLL || message == WM_HSCROLL || message == WM_MOUSEWHEEL) ++scrolls;
    return CODScrollCtrl::WindowProc(message, wParam, lParam);
  }
};

RECT InParent(CWnd& window, CWnd& parent) {
  CRect r;
  window.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  return r;
}

class ODScrollContainerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The library's own sizes, whatever theme an earlier case of this process loaded.
    CSBContainerWnd::LoadThemeSettings();
    ASSERT_TRUE(parent_.Make());
    ::SetActiveWindow(parent_.m_hWnd);
  }
  void TearDown() override {
    parent_.DestroyWindow();
    Pump();
    ODExit();
  }
  // The container over the parent's top-left 200 x 150, hosting the canvas or another window.
  void Make(DWORD exStyle = 0, CWnd* hosted = nullptr) {
    ASSERT_TRUE(box_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &parent_, 5));
    if (exStyle) box_.ModifyStyleEx(0, exStyle);
    if (hosted) {
      ASSERT_TRUE(hosted->Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &box_, 6));
    } else {
      ASSERT_TRUE(canvas_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &box_, 6));
    }
    box_.SetHostedWnd(hosted ? hosted : &canvas_);
    Pump();
  }
  ContainerParent parent_;
  CSBContainerWnd box_;
  BandedScrollView canvas_;
};

TEST_F(ODScrollContainerTest, TheBarsTakeTheirEdgesAndTheHostedWindowTheRest) {
  struct Case {
    BOOL h, v;
    DWORD exStyle;
    RECT hosted, hbar, vbar;
  } cases[] = {
      {FALSE, FALSE, 0, {0, 0, 200, 150}, {}, {}},
      {TRUE, FALSE, 0, {0, 0, 200, 137}, {0, 137, 200, 150}, {}},
      {FALSE, TRUE, 0, {0, 0, 187, 150}, {}, {187, 0, 200, 150}},
      {TRUE, TRUE, 0, {0, 0, 187, 137}, {0, 137, 187, 150}, {187, 0, 200, 137}},
      {TRUE, TRUE, WS_EX_LEFTSCROLLBAR, {13, 0, 200, 137}, {13, 137, 200, 150}, {0, 0, 13, 137}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << c.v << c.exStyle);
    CWnd plain;  // any window: it leaves the bars to the test
    Make(c.exStyle, &plain);
    EXPECT_EQ(GetPropA(box_.m_hWnd, "SBContainer"), reinterpret_cast<HANDLE>(0x100D));
    EXPECT_EQ(GetPropA(box_.m_hWnd, "ODNcMgrWnd"), reinterpret_cast<HANDLE>(0x1007));
    box_.ShowScrollBar(CSBContainerWnd::kBoth, FALSE);
    box_.ShowScrollBar(CSBContainerWnd::kHorizontal, c.h);
    box_.ShowScrollBar(CSBContainerWnd::kVertical, c.v);
    Pump();
    EXPECT_EQ(CRect(InParent(plain, box_)), CRect(c.hosted));
    EXPECT_EQ(box_.GetScrollBar(0)->IsWindowVisible(), c.h);
    EXPECT_EQ(box_.GetScrollBar(1)->IsWindowVisible(), c.v);
    if (c.h) {
      EXPECT_EQ(CRect(InParent(*box_.GetScrollBar(0), box_)), CRect(c.hbar));
    }
    if (c.v) {
      EXPECT_EQ(CRect(InParent(*box_.GetScrollBar(1), box_)), CRect(c.vbar));
    }
    if (c.h && c.v) {
      // The square where they meet is the vertical bar's size box, in its face colour.
      HDC dc = ::GetDC(box_.m_hWnd);
      const int x = c.exStyle ? 5 : 193;
      EXPECT_EQ(GetPixel(dc, x, 143), GetSysColor(COLOR_BTNFACE));
      ::ReleaseDC(box_.m_hWnd, dc);
    }
    EXPECT_EQ(box_.GetScrollBar(2), nullptr);
    box_.DestroyWindow();
    Pump();
  }
}

TEST_F(ODScrollContainerTest, TheDocumentSizeShowsTheBarsItNeedsAndResizingFollows) {
  Make();
  canvas_.SetScrollSizes(MM_TEXT, CSize(400, 300));
  Pump();
  EXPECT_EQ(CRect(InParent(canvas_, box_)), CRect(0, 0, 187, 137));
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(canvas_.GetScrollInfo(SB_VERT, &info));
  EXPECT_EQ(info.nMax, 299);
  EXPECT_EQ(info.nPage, 137u);
  ASSERT_TRUE(canvas_.GetScrollInfo(SB_HORZ, &info));
  EXPECT_EQ(info.nMax, 399);
  EXPECT_EQ(info.nPage, 187u);
  EXPECT_EQ(canvas_.GetScrollLimit(SB_VERT), 163);

  // Only taller than the window: the vertical bar alone, and the full width stays.
  canvas_.SetScrollSizes(MM_TEXT, CSize(150, 300));
  Pump();
  EXPECT_EQ(CRect(InParent(canvas_, box_)), CRect(0, 0, 187, 150));
  // 190 wide fits 200 but not the 187 beside the vertical bar: both bars.
  canvas_.SetScrollSizes(MM_TEXT, CSize(190, 300));
  Pump();
  EXPECT_EQ(CRect(InParent(canvas_, box_)), CRect(0, 0, 187, 137));

  canvas_.SetScrollSizes(MM_TEXT, CSize(400, 300));
  canvas_.ScrollToPosition(CPoint(0, 150));
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 150));
  // A taller container: the page grows and the position is pulled back inside the new limit.
  box_.MoveWindow(0, 0, 200, 250);
  Pump();
  ASSERT_TRUE(canvas_.GetScrollInfo(SB_VERT, &info));
  EXPECT_EQ(info.nPage, 237u);
  EXPECT_EQ(canvas_.GetScrollPosition().y, 300 - 237);
  // Large enough for everything: no bars, the window fills the container.
  box_.MoveWindow(0, 0, 420, 320);
  Pump();
  EXPECT_EQ(CRect(InParent(canvas_, box_)), CRect(0, 0, 420, 320));
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 0));
}

TEST_F(ODScrollContainerTest, TheBarsScrollTheHostedWindow) {
  Make();
  canvas_.SetScrollSizes(MM_TEXT, CSize(400, 300), CSize(100, 100), CSize(10, 10));
  Pump();
  auto click = [](int x, int y) {
    tarvo::user::InjectMouseMove(x, y);
    tarvo::user::InjectClick(x, y);
    Pump();
  };
  click(193, 130);  // the vertical bar's down arrow
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 10));
  click(180, 143);  // the horizontal bar's right arrow
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(10, 10));
  click(193, 110);  // the vertical page area below the thumb
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(10, 110));
  // The pixels moved with it: the band at the top is the one 110 pixels down.
  HDC dc = ::GetDC(canvas_.m_hWnd);
  EXPECT_EQ(GetPixel(dc, 50, 0), RGB(0, 11, 100));
  ::ReleaseDC(canvas_.m_hWnd, dc);

  // Dragging the vertical thumb to the bottom scrolls to the last position.
  CODScrollBarCtrl* bar = box_.GetScrollBarCtrl(1);
  const RECT thumb = bar->GetPartRect(CODScrollBarCtrl::kThumb);
  const int grab = (thumb.top + thumb.bottom) / 2;
  tarvo::user::InjectMouseMove(193, grab);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, 193, grab);
  tarvo::user::InjectMouseMove(193, grab + 200);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, 193, grab + 200);
  Pump();
  EXPECT_EQ(canvas_.GetScrollPosition().y, canvas_.GetScrollLimit(SB_VERT));
  EXPECT_EQ(bar->GetScrollPos(), canvas_.GetScrollLimit(SB_VERT));
}

TEST_F(ODScrollContainerTest, TheHostedWindowsRedrawSwitchReachesTheBars) {
  Make();
  canvas_.SetScrollSizes(MM_TEXT, CSize(400, 300), CSize(100, 100), CSize(10, 10));
  Pump();
  CODScrollBarCtrl* bar = box_.GetScrollBarCtrl(1);
  box_.SetColors(CSBContainerWnd::kBoth, kBlue, kYellow, kMagenta);
  // The first row below the up arrow in the thumb's face colour (the track is another).
  auto thumbTop = [&] {
    HDC dc = ::GetDC(bar->m_hWnd);
    int row = 13;
    while (row < 124 && GetPixel(dc, 2, row) != kYellow) ++row;
    ::ReleaseDC(bar->m_hWnd, dc);
    return row;
  };
  EXPECT_EQ(thumbTop(), 14);  // inside its highlight edge
  canvas_.SetRedraw(FALSE);
  canvas_.ScrollToPosition(CPoint(0, 163));
  Pump();
  EXPECT_EQ(thumbTop(), 14);  // the bar did not paint
  canvas_.SetRedraw(TRUE);
  Pump();
  EXPECT_EQ(thumbTop(), bar->GetPartRect(CODScrollBarCtrl::kThumb).top + 1);
  EXPECT_GT(thumbTop(), 14);
}

TEST_F(ODScrollContainerTest, TheWheelReachesTheHostedWindowUnlessControlIsHeld) {
  Make();
  canvas_.SetScrollSizes(MM_TEXT, CSize(400, 300), CSize(100, 100), CSize(10, 10));
  canvas_.SetFocus();
  Pump();
  tarvo::user::InjectMouseWheel(-WHEEL_DELTA, 50, 50);
  Pump();
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 30));  // three lines
  tarvo::user::InjectMouseWheel(-5 * WHEEL_DELTA, 50, 50);
  Pump();
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 130));  // at most a page
  tarvo::user::InjectMouseWheel(WHEEL_DELTA, 50, 50);
  Pump();
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 100));

  // The container passes the wheel on only without Shift or Control.
  box_.SetFocus();
  Pump();
  const int before = canvas_.scrolls;
  tarvo::user::InjectMouseWheel(-WHEEL_DELTA, 50, 50);
  Pump();
  EXPECT_EQ(canvas_.scrolls, before + 1);
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 130));
  tarvo::user::InjectKey(VK_CONTROL, true);
  tarvo::user::InjectMouseWheel(-WHEEL_DELTA, 50, 50);
  tarvo::user::InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(canvas_.scrolls, before + 1);
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 130));
}

TEST_F(ODScrollContainerTest, AMiddleClickPansByATenthOfTheCursorsDistanceUntilAKeyOrButton) {
  Make();
  canvas_.SetScrollSizes(MM_TEXT, CSize(400, 300), CSize(100, 100), CSize(10, 10));
  canvas_.SetFocus();
  Pump();
  auto tick = [] {
    tarvo::clock::Advance(CPanAnchorWnd::kInterval);
    Pump();
  };
  tarvo::user::InjectMouseMove(100, 70);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Middle, true, 100, 70);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Middle, false, 100, 70);
  Pump();
  CPanAnchorWnd* anchor = canvas_.GetPanAnchor();
  ASSERT_NE(anchor, nullptr);  // the release of the opening click leaves it open
  CRect placed;
  anchor->GetWindowRect(&placed);
  EXPECT_EQ(placed, CRect(84, 54, 116, 86));
  EXPECT_TRUE(anchor->IsWindowVisible());
  tick();
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 0));  // the cursor rests on the anchor
  tarvo::user::InjectMouseMove(100, 170);
  Pump();
  tick();
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 10));
  EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_SIZENS));
  tarvo::user::InjectMouseMove(40, 190);  // down and to the left
  Pump();
  tick();
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 22));  // no room to the left
  EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_SIZENESW));

  tarvo::user::InjectKey(VK_ESCAPE, true);
  tarvo::user::InjectKey(VK_ESCAPE, false);
  Pump();
  EXPECT_EQ(canvas_.GetPanAnchor(), nullptr);
  tick();
  EXPECT_EQ(canvas_.GetScrollPosition(), CPoint(0, 22));

  // Opened again (after the double-click time), a left press ends it; a middle click with Control
  // held opens none.
  tarvo::clock::Advance(GetDoubleClickTime());
  tarvo::user::InjectMouseMove(100, 70);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Middle, true, 100, 70);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Middle, false, 100, 70);
  Pump();
  ASSERT_NE(canvas_.GetPanAnchor(), nullptr);
  tarvo::user::InjectClick(100, 70);
  Pump();
  EXPECT_EQ(canvas_.GetPanAnchor(), nullptr);
  tarvo::clock::Advance(GetDoubleClickTime());
  tarvo::user::InjectKey(VK_CONTROL, true);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Middle, true, 100, 70);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Middle, false, 100, 70);
  tarvo::user::InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(canvas_.GetPanAnchor(), nullptr);
}

TEST_F(ODScrollContainerTest, NotificationsAndCommandsOfTheHostedWindowReachTheParent) {
  Make();
  NMHDR header{canvas_.m_hWnd, 6, 0xFFFFF800u};
  canvas_.GetParent()->SendMessage(WM_NOTIFY, 6, reinterpret_cast<LPARAM>(&header));
  canvas_.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(6, 1), reinterpret_cast<LPARAM>(canvas_.m_hWnd));
  ASSERT_EQ(parent_.heard.size(), 2u);
  EXPECT_EQ(parent_.heard[0], std::make_pair(static_cast<UINT>(WM_NOTIFY), static_cast<WPARAM>(6)));
  EXPECT_EQ(parent_.heard[1], std::make_pair(static_cast<UINT>(WM_COMMAND), MAKEWPARAM(6, 1)));
}

TEST_F(ODScrollContainerTest, EachThemeSkinsTheBarsInItsOwnColours) {
  for (const char* name : {"blue", "green"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(UseOurTheme(name), 1);
    Make();
    canvas_.SetScrollSizes(MM_TEXT, CSize(400, 300));
    Pump();
    EXPECT_EQ(CSBContainerWnd::s_nScrollSize, 14);
    EXPECT_EQ(box_.GetVerticalWidth(), 14);
    EXPECT_EQ(box_.GetScrollBarCtrl(1)->GetMinThumbLength(), 12);
    EXPECT_EQ(CRect(InParent(canvas_, box_)), CRect(0, 0, 186, 136));
    // The vertical track just above the down arrow: the theme's own tint of its background.
    HDC dc = ::GetDC(box_.GetScrollBar(1)->m_hWnd);
    const COLORREF track = GetPixel(dc, 7, 136 - 14 - 3);
    ::ReleaseDC(box_.GetScrollBar(1)->m_hWnd, dc);
    if (std::string(name) == "blue") EXPECT_GT(GetBValue(track), GetGValue(track)) << std::hex << track;
    else EXPECT_GT(GetGValue(track), GetBValue(track)) << std::hex << track;
    EXPECT_NE(track, GetSysColor(COLOR_SCROLLBAR));
    box_.DestroyWindow();
    Pump();
    ODExit();
  }
}

TEST_F(ODScrollContainerTest, AScrollViewFillsItselfWithAContainerAndItsScrollControl) {
  auto* frame = new CFrameWnd;  // deletes itself with its window
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CODScrollView);
  ASSERT_TRUE(frame->Create(nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 160), nullptr, nullptr, 0,
                            &context));
  auto* view = dynamic_cast<CODScrollView*>(
      CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST))));
  ASSERT_NE(view, nullptr);
  view->SendMessage(WM_INITIALUPDATE);
  view->SendMessage(WM_INITIALUPDATE);  // made once
  Pump();
  CSBContainerWnd& box = view->GetContainer();
  CODScrollCtrl& ctrl = view->GetScrollCtrl();
  ASSERT_TRUE(box.GetSafeHwnd() && ctrl.GetSafeHwnd());
  EXPECT_EQ(box.GetParent(), view);
  EXPECT_EQ(ctrl.GetParent(), &box);
  EXPECT_EQ(box.GetHostedWnd(), &ctrl);
  EXPECT_TRUE(ctrl.GetStyle() & WS_TABSTOP);
  EXPECT_EQ(::GetWindow(box.m_hWnd, GW_HWNDNEXT), nullptr);  // the only child of the view
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(CRect(InParent(box, *view)), client);

  view->SetScrollSizes(MM_TEXT, CSize(600, 500), CSize(50, 50), CSize(5, 5));
  Pump();
  EXPECT_TRUE(box.IsScrollBarVisible(SB_HORZ) && box.IsScrollBarVisible(SB_VERT));
  view->ScrollToPosition(CPoint(30, 40));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(30, 40));
  frame->MoveWindow(0, 0, 300, 220);
  Pump();
  view->GetClientRect(&client);
  EXPECT_EQ(CRect(InParent(box, *view)), client);
  view->SetFocus();
  Pump();
  EXPECT_EQ(CWnd::GetFocus(), &ctrl);
  frame->DestroyWindow();
  Pump();
}

// Alone in its process: the wheel setting is asked once.
TEST(ODScrollWheelPage, OneNotchScrollsAPageWhenTheSystemSaysSo) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "WheelScrollLines", 0, REG_SZ, reinterpret_cast<const BYTE*>("-1"), 3);
  RegCloseKey(key);
  ContainerParent parent;
  ASSERT_TRUE(parent.Make());
  BandedScrollView canvas;
  ASSERT_TRUE(canvas.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 200, 150), &parent, 6));
  canvas.SetScrollSizes(MM_TEXT, CSize(100, 1000), CSize(100, 120), CSize(10, 10));
  canvas.ScrollToPosition(CPoint(0, 500));
  canvas.SetFocus();
  Pump();
  tarvo::user::InjectMouseWheel(WHEEL_DELTA, 50, 50);
  Pump();
  EXPECT_EQ(canvas.GetScrollPosition(), CPoint(0, 380));
  tarvo::user::InjectMouseWheel(-WHEEL_DELTA, 50, 50);
  Pump();
  EXPECT_EQ(canvas.GetScrollPosition(), CPoint(0, 500));
  parent.DestroyWindow();
  Pump();
}

}  // namespace
