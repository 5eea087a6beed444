// The framework's drag list: a press on an item starts a drag, the release moves the item to the
// place it was dropped on, and Escape cancels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx_ctrl.h"
#include "system_control_fixture.h"
#include "win_time.h"

using namespace tarvo::test;
using tarvo::user::Button;
using tarvo::user::InjectKey;
using tarvo::user::InjectMouseButton;
using tarvo::user::InjectMouseMove;

namespace {

// Drives a list box with injected mouse and key input and checks the order its items end in. The
// fixture creates the box with four items, a to d, under the parent window once the base SetUp has
// run, and TearDown goes in reverse. The test turns item indexes into screen points with At, pumps
// messages so the box acts on the input, then reads the order back with Items.
struct DragList : ControlTest {
  CDragListBox box;
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 150), CWnd::FromHandle(parent), 3));
    for (const char* text : {"a", "b", "c", "d"}) box.AddString(text);
  }
  void TearDown() override {
    box.DestroyWindow();
    ControlTest::TearDown();
  }
  POINT At(int index) {
    RECT r{};
    box.GetItemRect(index, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    box.ClientToScreen(&p);
    return p;
  }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (int i = 0; i < box.GetCount(); ++i) {
      CString text;
      box.GetText(i, text);
      items.emplace_back(static_cast<LPCSTR>(text));
    }
    return items;
  }
};

TEST_F(DragList, ADroppedItemMovesToTheItemItWasDroppedOnAndEscapeCancels) {
  struct Case {
    int from, to;
    bool escape;
    std::vector<std::string> items;
  } cases[] = {{0, 2, false, {"b", "c", "a", "d"}}, {3, 0, true, {"b", "c", "a", "d"}}};
  // Both rows use one box, so their order matters: dropping a on c turns a b c d into b c a d, and
  // the cancelled second drag must leave that result as it is.
  for (const Case& c : cases) {
    tarvo::clock::Advance(1000);
    box.SetFocus();
    const POINT from = At(c.from), to = At(c.to);
    InjectMouseMove(from.x, from.y);
    InjectMouseButton(Button::Left, true, from.x, from.y);
    Pump();
    EXPECT_TRUE(box.IsDragging());
    EXPECT_EQ(::GetCapture(), box.m_hWnd);
    InjectMouseMove(to.x, to.y);
    if (c.escape) {
      InjectKey(VK_ESCAPE, true);
      InjectKey(VK_ESCAPE, false);
    }
    InjectMouseButton(Button::Left, false, to.x, to.y);
    Pump();
    EXPECT_FALSE(box.IsDragging());
    EXPECT_EQ(Items(), c.items) << c.from << " " << c.escape;
  }
}

}  // namespace
