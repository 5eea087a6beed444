// The list control's header under the mouse: a click sorts (ascending, then descending, unless
// the parent or the style says no), a dragged column takes its new place or is hidden when dropped
// off the header, and a right press tells the list's parent which column it fell on.
#include "od_list_fixture.h"
#include "user_events.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;
using tarvo::user::Button;
using tarvo::user::InjectMouseButton;
using tarvo::user::InjectMouseMove;

// Drives the list's header with injected mouse input. Make builds a three-column list; HeaderPoint
// turns a position in the header into a screen point; Press and Drag queue the mouse events there
// and pump them. The tests then read the outcome from Rows(), Positions() and the parent's
// recorded codes. Make has to come first, since the other helpers work on the header of the list
// it creates.
class ODListHeaderInput : public ListTest {
 protected:
  void Make(DWORD style) {
    MakeList(style, 3);
    // The order b, c, a is neither ascending nor descending, so a sort in either direction shows
    // as a change.
    for (const char* text : {"b", "c", "a"}) list_.InsertItem(text);
    CHeaderCtrl* header = list_.GetHeaderCtrl();
    CRect rect;
    header->GetClientRect(&rect);
    // Until the list lays itself out the header has no height of its own.
    if (rect.Height() == 0) header->MoveWindow(0, 0, 280, 20);
  }
  // The screen point in a header item (at `fraction` of its width), by the item's position.
  POINT HeaderPoint(int position, double fraction = 0.5) {
    CHeaderCtrl* header = list_.GetHeaderCtrl();
    RECT rect{};
    // GetItemRect wants an item index while the tests count from left to right; after a drag the
    // two differ, hence OrderToIndex.
    EXPECT_TRUE(header->GetItemRect(header->OrderToIndex(position), &rect));
    // A fraction of 1.0 gives the right edge, which is already one pixel outside the item.
    POINT point{rect.left + static_cast<int>((rect.right - rect.left) * fraction), (rect.top + rect.bottom) / 2};
    header->ClientToScreen(&point);
    return point;
  }
  void Press(POINT point, Button button = Button::Left) {
    tarvo::clock::Advance(1000);  // never a double click
    InjectMouseMove(point.x, point.y);
    InjectMouseButton(button, true, point.x, point.y);
    InjectMouseButton(button, false, point.x, point.y);
    Pump();
  }
  void Drag(POINT from, POINT to) {
    tarvo::clock::Advance(1000);
    InjectMouseMove(from.x, from.y);
    InjectMouseButton(Button::Left, true, from.x, from.y);
    // A short step with the button down starts the movement near the pressed item, before the jump
    // to the target.
    InjectMouseMove(from.x + 10, from.y);
    InjectMouseMove(to.x, to.y);
    InjectMouseButton(Button::Left, false, to.x, to.y);
    Pump();
  }
  // Lists the column at each header position from left to right. A hidden column has no position,
  // so {1, 2} means that column 0 is hidden.
  std::vector<int> Positions() {
    std::vector<int> columns;
    for (int p = 0; p < list_.GetShownColumnCount(); ++p) columns.push_back(list_.GetColumnFromHeaderPosition(p));
    return columns;
  }
};

TEST_F(ODListHeaderInput, AClickSortsAscendingThenDescending) {
  Make(0);
  // The second column, shown first: its cells sort the rows.
  list_.HideColumn(1);
  // The header now reads 1, 0, 2: position 0 below is column 1, and position 1 is column 0.
  list_.ShowColumn(1, 0);
  // Items 0, 1, 2 get "z", "y", "x", so ascending by this column gives the items 2, 1, 0, which
  // read "a", "c", "b" in column 0.
  for (int item = 0; item < 3; ++item) list_.SetItemText(item, 1, std::string(1, static_cast<char>('z' - item)).c_str());
  Press(HeaderPoint(0));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "c", "b"}));  // by "x", "y", "z"
  Press(HeaderPoint(0));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b", "c", "a"}));
  Press(HeaderPoint(1));  // another column: ascending again
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(parent_.Codes(), (std::vector<int>{ODLCN_COLUMNCLICK, ODLCN_COLUMNCLICK, ODLCN_COLUMNCLICK}));
}

TEST_F(ODListHeaderInput, AClickDoesNotSortWhenTheParentOrTheStyleSaysNo) {
  struct Case {
    DWORD style;
    LRESULT answer;
  } cases[] = {{0, 1}, {ODLCS_NOSORTHEADER, 0}};
  for (const Case& c : cases) {
    Make(c.style);
    parent_.answer = [&c](NMHDR*) { return c.answer; };
    parent_.notes.clear();
    Press(HeaderPoint(0));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b", "c", "a"})) << c.style;
    // The parent is told of the click even when the style rules out sorting.
    EXPECT_EQ(parent_.Codes(), std::vector<int>{ODLCN_COLUMNCLICK});
    FreshList();
  }
}

TEST_F(ODListHeaderInput, ADraggedColumnTakesItsPlaceOrIsHiddenOffTheHeader) {
  struct Case {
    DWORD style;
    bool offHeader;
    std::vector<int> positions;
  } cases[] = {
      {0, false, {1, 2, 0}},
      {0, true, {0, 1, 2}},                   // refused, kept
      {ODLCS_HIDEDRAGGED, false, {1, 2, 0}},
      {ODLCS_HIDEDRAGGED, true, {1, 2}},      // hidden
  };
  for (const Case& c : cases) {
    Make(c.style);
    // A point near the right end of the last item drops the column behind it, so 0, 1, 2 becomes
    // 1, 2, 0.
    POINT to = HeaderPoint(2, 0.9);
    if (c.offHeader) to.y += 120;
    Drag(HeaderPoint(0), to);
    EXPECT_EQ(Positions(), c.positions) << c.style << " " << c.offHeader;
    // Three expected positions mean that column 0 is still shown, two that it was hidden.
    EXPECT_EQ(list_.IsColumnShown(0), c.positions.size() == 3);
    FreshList();
  }
}

TEST_F(ODListHeaderInput, TheFirstColumnsExtraWidthGoesToTheColumnDraggedIntoFirstPlace) {
  Make(0);  // three columns of 60
  list_.SetFirstColumnExtra(30);
  Drag(HeaderPoint(0), HeaderPoint(2, 0.9));
  ASSERT_EQ(Positions(), (std::vector<int>{1, 2, 0}));
  CHeaderCtrl* header = list_.GetHeaderCtrl();
  for (int position = 0; position < 3; ++position) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    ASSERT_TRUE(header->GetItem(header->OrderToIndex(position), &item));
    // The extra belongs to the place, not to the column: the header item in first place is 60 + 30
    // = 90 wide, while the columns' own widths stay 60.
    EXPECT_EQ(item.cxy, position == 0 ? 90 : 60) << position;
    EXPECT_EQ(list_.GetColumnWidth(position), 60) << position;
  }
  // Three columns of 60 and the extra of 30 once.
  EXPECT_EQ(list_.GetTotalWidth(), 210);
  EXPECT_EQ(list_.FormatColumnState(), "(3,3) 60 60 60 1 2 0");
}

TEST_F(ODListHeaderInput, ADividerDoubleClickFitsTheColumnToItsWidestCell) {
  struct Case {
    const char* name;
    bool items;
    LRESULT answer;
    bool fits;
  } cases[] = {
      {"fits", true, 0, true},
      {"the parent says no", true, 1, false},
      {"an empty list keeps the width", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(0);
    if (!c.items) list_.DeleteAllItems();
    list_.SetItemText(0, 0, "a rather longer text than the column holds");
    parent_.answer = [&c](NMHDR*) { return c.answer; };
    const int before = list_.GetColumnWidth(0);
    POINT divider = HeaderPoint(0, 1.0);
    // One pixel back from the right edge is still inside column 0, next to its divider.
    divider.x -= 1;
    // The clock moves before the pair and not between the clicks, so that they count as one double
    // click.
    tarvo::clock::Advance(1000);
    for (int click = 0; click < 2; ++click) {
      InjectMouseButton(Button::Left, true, divider.x, divider.y);
      InjectMouseButton(Button::Left, false, divider.x, divider.y);
    }
    Pump();
    EXPECT_EQ(parent_.Codes().back(), ODLCN_DIVIDERDBLCLK);
    if (c.fits) EXPECT_GT(list_.GetColumnWidth(0), before);
    else EXPECT_EQ(list_.GetColumnWidth(0), before);
    FreshList();
  }
}

TEST_F(ODListHeaderInput, ARightPressTellsTheColumnAndTheParentsAnswerStands) {
  Make(0);
  int column = -3;
  parent_.answer = [&column](NMHDR* header) -> LRESULT {
    if (static_cast<int>(header->code) != ODLCN_HEADERRCLICK) return 0;
    column = reinterpret_cast<NM_ODLISTCTRL*>(header)->column;
    return 1;
  };
  Press(HeaderPoint(1), Button::Right);
  EXPECT_EQ(column, 1);
  // The right press brings no column click, so it does not sort.
  EXPECT_EQ(parent_.Codes(), std::vector<int>{ODLCN_HEADERRCLICK});
}

}  // namespace
