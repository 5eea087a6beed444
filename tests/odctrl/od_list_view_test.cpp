// The list view: its container and list made once at the first initial update, fitted to the
// view, given its focus, and the list's own style bits taken from the view's style.
#include <gtest/gtest.h>

#include "od_list_view.h"
#include "od_test_pictures.h"
#include "user_events.h"

namespace {

using namespace tarvo::test;

class ODListViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 260, 180, nullptr, nullptr));
  }
  void TearDown() override {
    frame_.DestroyWindow();
    Pump();
  }
  // A view (deleted with its window) over the frame's client area.
  CODListView* MakeView(DWORD ownStyle) {
    auto* view = new CODListView;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | ownStyle, CRect(0, 0, 260, 180), &frame_, 1, nullptr))
      return nullptr;
    return view;
  }
  static CRect InParent(CWnd& child) {
    CRect rect;
    child.GetWindowRect(&rect);
    child.GetParent()->ScreenToClient(&rect);
    return rect;
  }
  CWnd frame_;
};

TEST_F(ODListViewTest, TheFirstInitialUpdateMakesTheContainerAndTheListOnce) {
  CODListView* view = MakeView(0);
  ASSERT_NE(view, nullptr);
  CODListCtrl& list = view->GetListCtrl();
  EXPECT_EQ(list.GetSafeHwnd(), nullptr);  // nothing before the update
  view->SendMessage(WM_INITIALUPDATE);
  ASSERT_NE(list.GetSafeHwnd(), nullptr);
  const HWND first = list.m_hWnd;
  view->SendMessage(WM_INITIALUPDATE);
  EXPECT_EQ(list.m_hWnd, first);
  CSBContainerWnd& box = view->GetContainer();
  EXPECT_EQ(box.GetParent(), view);
  EXPECT_EQ(list.GetParent(), &box);
  EXPECT_EQ(box.GetHostedWnd(), &list);
  EXPECT_EQ(::GetWindow(box.m_hWnd, GW_HWNDNEXT), nullptr);  // the view's only child
  EXPECT_TRUE(list.GetStyle() & WS_TABSTOP);
  EXPECT_EQ(InParent(box), CRect(0, 0, 260, 180));

  view->MoveWindow(0, 0, 200, 120);
  Pump();
  EXPECT_EQ(InParent(box), CRect(0, 0, 200, 120));
  view->SetFocus();
  Pump();
  EXPECT_EQ(::GetFocus(), list.m_hWnd);
}

TEST_F(ODListViewTest, TheViewsLowStyleBitsAreTheLists) {
  struct Case {
    DWORD style;
    int caretAfterDown;  // with the insert row, Down from no caret goes there
  } cases[] = {{0, 0}, {ODLCS_INSERTROW, CODListCtrl::kInsertRow}};
  for (const Case& c : cases) {
    CODListView* view = MakeView(c.style);
    ASSERT_NE(view, nullptr);
    view->SendMessage(WM_INITIALUPDATE);
    CODListCtrl& list = view->GetListCtrl();
    EXPECT_EQ(list.GetStyle() & 0xFFFF, c.style);
    ODLCCOLUMN column;
    list.InsertColumn(0, &column);
    list.ShowColumn(0, 0);
    list.InsertItem("row");
    view->SetFocus();
    tarvo::user::InjectKey(VK_DOWN, true);
    tarvo::user::InjectKey(VK_DOWN, false);
    Pump();
    EXPECT_EQ(list.GetCaret(), c.caretAfterDown);
    // The insert row's band lies above the rows only with the style.
    const RECT band = list.GetInsertRowRect();
    EXPECT_EQ(band.bottom > band.top, c.style == ODLCS_INSERTROW);
    view->DestroyWindow();
    Pump();
  }
}

}  // namespace
