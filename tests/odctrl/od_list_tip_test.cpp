// The list tip: a list that shows it from its hover hook over cells whose text does not fit,
// the tip's place over the cell, its fade in on the virtual clock and its hiding.
#include "od_list_tip.h"

#include "od_list_fixture.h"
#include "user_events.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

// A list that shows a tip over the cell under the mouse, as the hover hook is meant to be used.
class TipList : public CODListCtrl {
 public:
  CODListTipCtrl tip;
  int hovered = 0;

 protected:
  void OnCellHover(const ODLCITEM* cell) override {
    ++hovered;
    RECT rect{};
    GetSubItemRect(cell->item, cell->subItem, 3, &rect);
    tip.Show(rect, cell->text);
  }
};

class ODListTipTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.Make());
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | ODLCS_CELLHOVER, CRect(0, 0, 280, 180), &parent_, 7));
    ASSERT_TRUE(list_.tip.Create(&list_));
    ODLCCOLUMN column;
    column.width = 60;
    list_.InsertColumn(0, &column);
    list_.ShowColumn(0, 0);
    list_.InsertItem("ok");
    list_.InsertItem("a text far too long for its column");
    list_.SetFocus();
    Pump();
  }
  void TearDown() override {
    list_.tip.DestroyWindow();
    list_.DestroyWindow();
    parent_.DestroyWindow();
    Pump();
  }
  void HoverRow(int row) {
    RECT rect{};
    list_.GetSubItemRect(row, 0, 3, &rect);
    POINT point{rect.left + 5, (rect.top + rect.bottom) / 2};
    list_.ClientToScreen(&point);
    tarvo::user::InjectMouseMove(point.x, point.y);
    Pump();
  }
  BYTE Alpha() {
    BYTE alpha = 0;
    ::GetLayeredWindowAttributes(list_.tip.m_hWnd, nullptr, &alpha, nullptr);
    return alpha;
  }
  ListParent parent_;
  TipList list_;
};

TEST_F(ODListTipTest, ATextThatDoesNotFitShowsOverItsCellAndFadesIn) {
  ASSERT_TRUE(LoadLayeredWindowApi());
  HoverRow(0);
  EXPECT_EQ(list_.hovered, 1);
  EXPECT_FALSE(list_.tip.IsWindowVisible());  // "ok" fits
  tarvo::clock::Advance(100);  // the hide's tick: a later tip fades in from nothing
  Pump();
  HoverRow(1);
  ASSERT_TRUE(list_.tip.IsWindowVisible());
  CRect tip, cell;
  list_.tip.GetWindowRect(&tip);
  list_.GetSubItemRect(1, 0, 3, &cell);
  list_.ClientToScreen(&cell);
  EXPECT_LT(tip.left, cell.left);
  EXPECT_GT(tip.right, cell.right);  // wide enough for the whole text
  EXPECT_LE(tip.top, cell.top);
  EXPECT_GE(tip.bottom, cell.bottom);
  EXPECT_EQ(Alpha(), 0);
  for (int tick = 1; tick <= 3; ++tick) {
    tarvo::clock::Advance(20);
    Pump();
    EXPECT_EQ(Alpha(), 10 * tick);
  }
  for (int tick = 4; tick <= 30; ++tick) {
    tarvo::clock::Advance(20);
    Pump();
  }
  EXPECT_EQ(Alpha(), 255);
  EXPECT_EQ(list_.tip.GetAlpha(), 255);
}

TEST_F(ODListTipTest, TheSameCellAgainAnEmptyCellOrAKeyHidesTheTip) {
  RECT cell{};
  list_.GetSubItemRect(1, 0, 3, &cell);
  const char* text = "a text far too long for its column";
  EXPECT_TRUE(list_.tip.Show(cell, text));
  EXPECT_FALSE(list_.tip.Show(cell, text));  // the rectangle shown last
  EXPECT_FALSE(list_.tip.IsWindowVisible());
  EXPECT_FALSE(list_.tip.Show(RECT{}, text));
  RECT other = cell;
  ::OffsetRect(&other, 0, 1);
  EXPECT_TRUE(list_.tip.Show(other, text));
  tarvo::clock::Advance(1000);
  Pump();
  // A key caught by the tip goes on to the list; the tip hides and its alpha starts again.
  MSG key{list_.tip.m_hWnd, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  EXPECT_TRUE(list_.tip.PreTranslateMessage(&key));
  EXPECT_FALSE(list_.tip.IsWindowVisible());
  Pump();
  tarvo::clock::Advance(100);
  Pump();
  EXPECT_EQ(list_.tip.GetAlpha(), 0);
  EXPECT_EQ(list_.GetCaret(), 0);  // Down reached the list
}

}  // namespace
