// The list's header: it is the library's header, holding each shown column's id, width limits and
// tip, and the list's sort mark with its direction.
#include <functional>

#include "od_list_fixture.h"

namespace tarvo::test {
namespace {

class ODListHeader : public ListTest {
 protected:
  // Defines `titles.size()` columns with titles and flags, shown in their order.
  void Columns(const std::vector<const char*>& titles, UINT flags) {
    for (size_t c = 0; c < titles.size(); ++c) {
      ODLCCOLUMN column;
      column.width = 50;
      column.minWidth = 10 + static_cast<int>(c);
      column.maxWidth = 90 + static_cast<int>(c);
      column.flags = flags | ODLCCF_HEADERTITLE;
      column.title = titles[c];
      ASSERT_EQ(list_.InsertColumn(static_cast<int>(c), &column), static_cast<int>(c));
      list_.ShowColumn(static_cast<int>(c), static_cast<int>(c));
    }
  }
  OD_HEADERITEM Record(int position) {
    OD_HEADERITEM record;
    CODListHeaderCtrl* header = list_.GetHeaderCtrl();
    EXPECT_TRUE(header->GetItemEx(header->OrderToIndex(position), &record));
    return record;
  }
};

TEST_F(ODListHeader, EachShownColumnGivesItsHeaderItemItsIdLimitsAndTip) {
  MakeList(0, 0);
  ASSERT_TRUE(list_.GetHeaderCtrl()->IsKindOf(RUNTIME_CLASS(CODHeaderCtrl)));
  Columns({"Name", "Rank"}, ODLCCF_HEADERTIP);
  EXPECT_EQ(Record(0).nColumnId, 0);
  EXPECT_EQ(Record(1).nColumnId, 1);
  EXPECT_EQ(Record(1).nMinWidth, 11);
  EXPECT_EQ(Record(1).nMaxWidth, 91);
  EXPECT_EQ(Record(0).strTip, "Sort by: Name");

  // A column inserted before the shown ones renumbers their ids; showing it gives it its own.
  ODLCCOLUMN first;
  first.title = "Seat";
  ASSERT_EQ(list_.InsertColumn(0, &first), 0);
  EXPECT_EQ(Record(0).nColumnId, 1);
  EXPECT_EQ(Record(1).nColumnId, 2);
  list_.ShowColumn(0, 2);
  EXPECT_EQ(Record(2).nColumnId, 0);
  EXPECT_EQ(Record(2).strTip, "");  // no tip without the header behaviour bit
  ASSERT_TRUE(list_.DeleteColumn(1));
  EXPECT_EQ(Record(0).nColumnId, 1);
  EXPECT_EQ(list_.GetColumnFromHeaderPosition(0), 1);
}

TEST_F(ODListHeader, TheTipFormatTakesOnlyTheTitleAndPercentSigns) {
  MakeList(0, 0);
  struct Case {
    const char* format;
    const char* tip;
  } cases[] = {
      {"Sort by: %s", "Sort by: Name"},
      {"%s (%d%%) %s %n", "Name (%d%) %s %n"},
      {"100%", "100%"},
  };
  for (const Case& c : cases) {
    list_.DeleteAllColumns();
    ASSERT_TRUE(list_.SetProperty(5, reinterpret_cast<LPARAM>(c.format)));
    Columns({"Name"}, ODLCCF_HEADERTIP);
    EXPECT_EQ(Record(0).strTip, c.tip) << c.format;
  }
}

TEST_F(ODListHeader, TheSortMarkLivesOnTheHeaderAndFollowsItsColumn) {
  MakeList(0, 0);
  Columns({"A", "B", "C"}, 0);
  for (const char* text : {"b", "a", "c"}) list_.InsertItem(text);
  for (int item = 0; item < 3; ++item) list_.SetItemText(item, 2, std::string(1, static_cast<char>('z' - item)).c_str());
  CODListHeaderCtrl* header = list_.GetHeaderCtrl();
  ASSERT_TRUE(list_.SortByColumn(2, FALSE));
  BOOL ascending = TRUE;
  EXPECT_EQ(header->GetSortState(&ascending), header->OrderToIndex(2));
  EXPECT_FALSE(ascending);
  EXPECT_EQ(list_.GetSortColumn(), 2);

  // Hiding an earlier column moves the mark with its column; Resort repeats that sort.
  ASSERT_TRUE(list_.HideColumn(0));
  EXPECT_EQ(list_.GetSortColumn(&ascending), 2);
  EXPECT_FALSE(ascending);
  list_.SetItemText(0, 2, "a");
  ASSERT_TRUE(list_.Resort());
  EXPECT_EQ(Rows(2), (std::vector<std::string>{"y", "x", "a"}));

  // Hiding the sorted column takes the mark away.
  ASSERT_TRUE(list_.HideColumn(2));
  EXPECT_EQ(header->GetSortState(), -1);
  EXPECT_EQ(list_.GetSortColumn(), -1);
  EXPECT_FALSE(list_.Resort());
}

}  // namespace
}  // namespace tarvo::test

namespace tarvo::test {
namespace {

TEST_F(ODListHeader, TheFirstColumnsExtraWidthShowsButIsNeverReported) {
  MakeList(0, 0);
  Columns({"Name", "Rank"}, 0);
  list_.SetFirstColumnExtra(30);
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  CODListHeaderCtrl* header = list_.GetHeaderCtrl();
  ASSERT_TRUE(header->GetItem(header->OrderToIndex(0), &item));
  EXPECT_EQ(item.cxy, 80);
  EXPECT_EQ(list_.GetColumnWidth(0), 50);
  EXPECT_EQ(list_.GetColumnWidth(1), 50);
  EXPECT_EQ(list_.GetTotalWidth(), 130);
  // The stored column state holds the widths without it.
  const std::string state = static_cast<LPCSTR>(list_.FormatColumnState());
  EXPECT_NE(state.find(" 50 50"), std::string::npos) << state;
  list_.SetFirstColumnExtra(0);
  ASSERT_TRUE(header->GetItem(header->OrderToIndex(0), &item));
  EXPECT_EQ(item.cxy, 50);
  EXPECT_EQ(list_.GetTotalWidth(), 100);
}


TEST_F(ODListHeader, TheFirstColumnsExtraWidthMovesWithTheFirstPlaceAndNeverIntoAStoredWidth) {
  MakeList(0, 0);
  Columns({"Name", "Rank", "Seat"}, 0);  // 50 pixels each, limits 10..90, 11..91, 12..92
  list_.HideColumn(2);
  list_.SetFirstColumnExtra(30);
  CODListHeaderCtrl* header = list_.GetHeaderCtrl();
  const auto shownWidth = [&](int column) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    EXPECT_TRUE(header->GetItem(header->OrderToIndex(list_.GetHeaderPosition(column)), &item));
    return item.cxy;
  };
  const struct {
    const char* step;
    std::function<void()> act;
    std::vector<int> own;  // each column's own width
    int first;             // the column shown first, 30 pixels wider
    const char* state;
  } steps[] = {
      {"shown first", [&] { list_.ShowColumn(2, 0); }, {50, 50, 50}, 2, "(3,3) 50 50 50 2 0 1"},
      {"first hidden", [&] { list_.HideColumn(2); }, {50, 50, 50}, 0, "(3,2) 50 50 50 0 1"},
      {"first sized", [&] { list_.SetColumnWidth(0, 70); }, {70, 50, 50}, 0, "(3,2) 70 50 50 0 1"},
      // Shown columns stay where they are; the hidden one comes last.
      {"loaded", [&] { list_.ApplyColumnState("(3,3) 60 40 45 1 0 2"); }, {60, 40, 45}, 0, "(3,3) 60 40 45 0 1 2"},
  };
  for (const auto& step : steps) {
    step.act();
    int total = 30;
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(list_.GetColumnWidth(column), step.own[static_cast<size_t>(column)]) << step.step << " " << column;
      ODLCCOLUMN read;
      ASSERT_TRUE(list_.GetColumn(column, &read));
      EXPECT_EQ(read.width, step.own[static_cast<size_t>(column)]) << step.step << " " << column;
      if (!list_.IsColumnShown(column)) continue;
      total += step.own[static_cast<size_t>(column)];
      EXPECT_EQ(shownWidth(column), step.own[static_cast<size_t>(column)] + (column == step.first ? 30 : 0))
          << step.step << " " << column;
    }
    EXPECT_EQ(list_.GetTotalWidth(), total) << step.step;
    EXPECT_EQ(list_.FormatColumnState(), step.state) << step.step;
  }
}

}  // namespace
}  // namespace tarvo::test
