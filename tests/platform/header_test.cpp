// The header control's display order: items drawn, measured and hit in the order the order array
// gives, kept in step with inserting and deleting, and points off the header found nowhere.
#include <gtest/gtest.h>

#include <vector>

#include "windows.h"

namespace {

struct Header : testing::Test {
  HWND parent = nullptr, header = nullptr;
  void SetUp() override {
    parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
    header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | HDS_BUTTONS, 0, 0, 400, 20, parent, nullptr,
                             nullptr, nullptr);
    for (int i = 0; i < 3; ++i) Insert(i, 50 + 10 * i);  // widths 50, 60, 70
  }
  // Destroying the parent destroys the header too, as it is a child window.
  void TearDown() override { DestroyWindow(parent); }
  LRESULT Insert(int at, int width) {
    HDITEMA item{};
    item.mask = HDI_WIDTH | HDI_LPARAM;
    item.cxy = width;
    item.lParam = width;
    return SendMessageA(header, HDM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
  // The count is asked first, so the array has exactly the size the control is told to fill.
  std::vector<int> Order() {
    std::vector<int> order(static_cast<size_t>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)));
    SendMessageA(header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
    return order;
  }
  RECT Rect(int index) {
    RECT r{};
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  HDHITTESTINFO Hit(int x, int y) {
    // Flags and item start at 0, which is also a valid item index, so a miss shows only if the
    // control writes -1 itself.
    HDHITTESTINFO hit{{x, y}, 0, 0};
    SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit;
  }
};

TEST_F(Header, TheOrderArrayPlacesMeasuresAndHitsItems) {
  // The position is the index and the item is the value: item 2 comes first, then 0, then 1.
  int order[] = {2, 0, 1};
  ASSERT_TRUE(SendMessageA(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
  EXPECT_EQ(Order(), (std::vector<int>{2, 0, 1}));
  // The widths in display order are 70, 50 and 60, so the items start at 0, 70 and 120.
  EXPECT_EQ(Rect(2).left, 0);
  EXPECT_EQ(Rect(0).left, 70);
  EXPECT_EQ(Rect(1).left, 120);
  EXPECT_EQ(SendMessageA(header, HDM_ORDERTOINDEX, 1, 0), 0);
  EXPECT_EQ(Hit(30, 10).iItem, 2);
  EXPECT_EQ(Hit(100, 10).iItem, 0);
  HDITEMA got{};
  got.mask = HDI_ORDER;
  SendMessageA(header, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&got));
  // Item 1 is shown last, at position 2.
  EXPECT_EQ(got.iOrder, 2);
  // Not a permutation of the items: refused, the order stays.
  int bad[] = {0, 0, 1};
  EXPECT_FALSE(SendMessageA(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)));
  EXPECT_EQ(Order(), (std::vector<int>{2, 0, 1}));
  // A move through HDI_ORDER.
  got.iOrder = 0;
  // The mask still holds HDI_ORDER alone, so only the position changes: item 1 moves to the front
  // and the others keep their sequence.
  SendMessageA(header, HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
}

TEST_F(Header, InsertingAndDeletingKeepTheOrderOfTheOthers) {
  int order[] = {2, 0, 1};
  SendMessageA(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
  ASSERT_EQ(Insert(1, 40), 1);  // old items 1 and 2 become 2 and 3; the new one shows last
  // {2, 0, 1} is renumbered to {3, 0, 2}, and the new item 1 goes to the end.
  EXPECT_EQ(Order(), (std::vector<int>{3, 0, 2, 1}));
  ASSERT_TRUE(SendMessageA(header, HDM_DELETEITEM, 0, 0));
  // Taking item 0 out of {3, 0, 2, 1} leaves {3, 2, 1}, and each higher index drops by one.
  EXPECT_EQ(Order(), (std::vector<int>{2, 1, 0}));
}

TEST_F(Header, PointsOffTheHeaderHitNoItem) {
  struct Case {
    int x, y;
    UINT flags;
  } cases[] = {{10, -3, HHT_ABOVE}, {10, 25, HHT_BELOW}, {300, 10, HHT_TORIGHT}, {-5, 10, HHT_TOLEFT}};
  for (const Case& c : cases) {
    HDHITTESTINFO hit = Hit(c.x, c.y);
    EXPECT_EQ(hit.flags, c.flags) << c.x << "," << c.y;
    EXPECT_EQ(hit.iItem, -1) << c.x << "," << c.y;
  }
  // Item 1 ends at 50 + 60 = 110. The divider there belongs to the item on its left, not to item
  // 2, which starts at that point.
  EXPECT_EQ(Hit(110, 10).flags, HHT_ONDIVIDER);
  EXPECT_EQ(Hit(110, 10).iItem, 1);
}

}  // namespace
