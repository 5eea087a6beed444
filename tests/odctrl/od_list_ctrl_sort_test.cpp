// The list control's text side: sorting (text, numbers, code-page text, a compare function),
// finding, row text, the wildcard match, and the column state written to the profile and read back.
#include "afx_app.h"
#include "od_list_fixture.h"

namespace {

using namespace tarvo::test;

class ODListSort : public ListTest {};

// Sorting reorders the rows and leaves item indexes alone, so RowToItem leads back from a row to
// its item. With "b", "a", "c" ascending, item 0 ends in row 1, and the caret must have moved
// there with it.
TEST_F(ODListSort, SortingByAColumnOrdersTheRowsAndTheCaretFollowsItsItem) {
  MakeList(0, 2);
  struct Case {
    std::vector<std::string> texts;
    BOOL ascending;
    std::vector<std::string> sorted;
  } cases[] = {
      {{"b", "a", "c"}, TRUE, {"a", "b", "c"}},
      {{"b", "a", "c"}, FALSE, {"c", "b", "a"}},
      {{"10", "9", "B", "a", ""}, TRUE, {"", "10", "9", "B", "a"}},  // bytes, case first
      // Double-byte text sorts by the code page's order after single-byte text.
      {{"中", "吧", "z", "啊"}, TRUE, {"z", "啊", "吧", "中"}},
  };
  for (const Case& c : cases) {
    list_.DeleteAllItems();
    Fill(c.texts);
    list_.SetCaret(0, -1);
    ASSERT_TRUE(list_.SortByColumn(0, c.ascending));
    EXPECT_EQ(Rows(), c.sorted);
    EXPECT_EQ(list_.RowToItem(list_.GetCaret()), 0);
  }
  // The column must be defined and shown and the list must have rows: column 5 of two, a hidden
  // column and an empty list are each refused.
  EXPECT_FALSE(list_.SortByColumn(5, TRUE));
  list_.HideColumn(1);
  EXPECT_FALSE(list_.SortByColumn(1, TRUE));
  list_.DeleteAllItems();
  EXPECT_FALSE(list_.SortByColumn(0, TRUE));
}

TEST_F(ODListSort, CellsWithoutTextCompareByCheckThenImage) {
  MakeList(0, 1);
  struct Row {
    int image, check;
  } rows[] = {{3, -1}, {1, -1}, {2, -1}};
  for (const Row& r : rows) list_.InsertItem(list_.GetItemCount(), nullptr, r.image, r.check);
  list_.SortByColumn(0, TRUE);
  std::vector<int> images;
  for (int row = 0; row < 3; ++row) images.push_back(list_.GetItemImage(list_.RowToItem(row), 0));
  EXPECT_EQ(images, (std::vector<int>{1, 2, 3}));
  // With checks present they decide, whatever the images.
  list_.SetItemCheck(0, 0, 0);
  // Items keep their indexes through the first sort, so check 2 goes to the item with image 1.
  // Descending by check gives 2, 1, 0; descending by image would give the checks as 0, 1, 2.
  list_.SetItemCheck(1, 0, 2);
  list_.SetItemCheck(2, 0, 1);
  list_.SortByColumn(0, FALSE);
  std::vector<int> checks;
  for (int row = 0; row < 3; ++row) checks.push_back(list_.GetItemCheck(list_.RowToItem(row), 0));
  EXPECT_EQ(checks, (std::vector<int>{2, 1, 0}));
}

TEST_F(ODListSort, AUserCompareFunctionDecidesAndResortRepeatsTheLastSort) {
  MakeList(0, 1);
  Fill({"bb", "a", "ccc"});
  // The lambda captures nothing, so the list it reads comes in through data, the second value
  // given to SetCompareFunction. It returns a length difference, and SortByColumn with FALSE turns
  // that order round: 3, 2, 1.
  auto byLength = [](int a, int column1, int b, int column2, LPARAM data) -> int {
    auto* list = reinterpret_cast<CODListCtrl*>(data);
    return list->GetItemText(a, column1).GetLength() - list->GetItemText(b, column2).GetLength();
  };
  list_.SetCompareFunction(byLength, reinterpret_cast<LPARAM>(&list_));
  list_.SortByColumn(0, FALSE);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"ccc", "bb", "a"}));
  list_.SetCompareFunction(nullptr, 0);
  list_.InsertItem("0");
  // Resort takes no column or direction and reuses column 0, descending. With the compare function
  // gone the texts decide again, and "0" comes last because its byte is lower than any letter's.
  ASSERT_TRUE(list_.Resort());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"ccc", "bb", "a", "0"}));
}

TEST_F(ODListSort, FindingWalksTheRowsWithWrapAndDirectionIncludingTheInsertRow) {
  MakeList(ODLCS_INSERTROW, 1);
  Fill({"apple", "banana", "apricot", "cherry"});
  list_.SetItemUserValue(3, 42);
  list_.SetItemText(-1, 0, "apex");
  // The start row itself is not examined: "ap" from 0 passes over "apple" and finds "apricot" at
  // 2. A start of -2 lies before the insert row, whose index is -1, so a search without a hit
  // answers -2. With wrap, "ap" from 2 passes "cherry" and goes on to "apex" at -1.
  struct Case {
    UINT flags;
    const char* text;
    int start;
    int found;
  } cases[] = {
      {ODLCFI_TEXT, "banana", -2, 1},
      {ODLCFI_TEXT | ODLCFI_PARTIAL, "ap", -2, -1},          // the insert row comes first
      {ODLCFI_TEXT | ODLCFI_PARTIAL, "ap", 0, 2},
      {ODLCFI_TEXT | ODLCFI_PARTIAL, "ap", 2, -2},           // past the end, no wrap
      {ODLCFI_TEXT | ODLCFI_PARTIAL | ODLCFI_WRAP, "ap", 2, -1},
      {ODLCFI_TEXT | ODLCFI_BACKWARD, "apple", 2, 0},
      {ODLCFI_TEXT | ODLCFI_BACKWARD | ODLCFI_WRAP, "cherry", 0, 3},
      {ODLCFI_TEXT, "banana", 1, -2},                         // back at the start
      {ODLCFI_TEXT, "grape", -2, -2},
      {ODLCFI_TEXT | ODLCFI_WRAP, "grape", 50, -2},          // a start outside still ends
      {ODLCFI_USERVALUE, nullptr, -2, 3},
  };
  for (const Case& c : cases) {
    ODLCFINDINFO find;
    find.flags = c.flags;
    find.text = c.text;
    find.userValue = 42;
    EXPECT_EQ(list_.FindItem(&find, 0, c.start), c.found) << (c.text ? c.text : "value") << " from " << c.start;
  }
  EXPECT_EQ(list_.FindItem(nullptr, 0, -2), -1);

  LVFINDINFOA lv{};
  lv.flags = LVFI_STRING | LVFI_PARTIAL;
  lv.psz = "ap";
  EXPECT_EQ(list_.SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&lv)), -1);
  // The wParam is the row to start after, so 0 gives "apricot" at 2. A miss is -1 here, as with
  // the common list, and not FindItem's -2.
  EXPECT_EQ(list_.SendMessage(LVM_FINDITEMA, 0, reinterpret_cast<LPARAM>(&lv)), 2);
  lv.psz = "zzz";
  EXPECT_EQ(list_.SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&lv)), -1);
}

TEST_F(ODListSort, RowTextShowsTextsOrNumbersInHeaderOrder) {
  MakeList(0, 3);
  Fill({"x"});
  list_.SetItemImage(0, 1, 3);
  // A tab inside a text would read as a column break in tab-separated output, so it becomes a
  // space there; with ',' as the separator it stays. Column 1 has no text and shows its image
  // number.
  list_.SetItemText(0, 2, "z\tz");
  EXPECT_EQ(list_.GetRowText(0, '\t'), "x\t3\tz z\n");
  list_.HideColumn(0);
  list_.ShowColumn(0, 2);
  EXPECT_EQ(list_.GetRowText(0, ','), "3,z\tz,x\n");
}

TEST(ODListWildcard, MatchesWholeTextsWithoutRegardToCase) {
  // "*" stands for any run, even an empty one, and "?" for exactly one character, with a
  // double-byte character counting as one. "*a" on "aba" needs a second try, since stopping at the
  // first "a" would leave "ba" over.
  struct Case {
    const char* pattern;
    const char* text;
    BOOL match;
  } cases[] = {
      {"a*c", "ABC", TRUE},     {"a?c", "ac", FALSE},      {"*a", "aba", TRUE},   {"*a", "ab", FALSE},
      {"a*b*c", "aXbYbZc", TRUE}, {"*ab*", "xaxab", TRUE}, {"*", "", TRUE},       {"?", "", FALSE},
      {"", "", TRUE},           {"a", "ab", FALSE},         {"**x", "yx", TRUE},   {"*c*c", "cacbc", TRUE},
      {"?文", "中文", TRUE},     {"中?", "中文", TRUE},       {"??", "中", FALSE},   {"*A*", "中文", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(CODListCtrl::MatchWildcard(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

TEST_F(ODListSort, SelectMatchingUsesTheWildcardOnOneColumn) {
  MakeList(0, 1);
  Fill({"Alpha", "beta", "alphabet", "gamma"});
  // The answer counts the rows matched by this call, not the whole selection. With TRUE, "*ma"
  // adds row 3 to rows 0 and 2 and answers 1; with FALSE the old selection goes first.
  EXPECT_EQ(list_.SelectMatching("al*", 0, FALSE), 2);
  std::vector<int> selected(4);
  selected.resize(static_cast<size_t>(list_.GetSelected(selected.data(), 4)));
  EXPECT_EQ(selected, (std::vector<int>{0, 2}));
  EXPECT_EQ(list_.SelectMatching("*ma", 0, TRUE), 1);
  EXPECT_EQ(list_.GetSelectedCount(), 3);
  EXPECT_EQ(list_.SelectMatching("*ma", 0, FALSE), 1);
  EXPECT_EQ(list_.GetFirstSelected(), 3);
}

class ODListColumnState : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // With a registry key set, MFC keeps the profile in the registry instead of an INI file, so
    // this has to come before a test saves or loads.
    app_.SetRegistryKey("Maker");
  }
  CWinApp app_{"Lists"};
};

TEST_F(ODListColumnState, WrittenToTheProfileAndReadBackIntoAnotherList) {
  MakeList(0, 0);
  const int widths[] = {100, 80, 60};
  for (int c = 0; c < 3; ++c) {
    ODLCCOLUMN column;
    column.width = widths[c];
    list_.InsertColumn(c, &column);
  }
  list_.ShowColumn(2, 0);
  list_.ShowColumn(0, 1);
  // The string holds the column count and the shown count, then a width for each column by index,
  // then the shown columns from left to right. Column 1 is hidden: its width 80 is written, but
  // its index is missing from "2 0".
  EXPECT_EQ(list_.FormatColumnState(), "(3,2) 100 80 60 2 0");
  ASSERT_TRUE(list_.SaveColumnState("Columns", "Main"));
  EXPECT_EQ(app_.GetProfileStringA("Columns", "Main"), "(3,2) 100 80 60 2 0");

  CODListCtrl other;
  RECT rect{0, 0, 200, 100};
  ASSERT_TRUE(other.Create(WS_CHILD, rect, &parent_, 2));
  // The column count has to match the saved one or the string is refused. Width 10 differs from
  // the saved widths, so a total of 60 + 100 proves they were read.
  for (int c = 0; c < 3; ++c) {
    ODLCCOLUMN column;
    column.width = 10;
    other.InsertColumn(c, &column);
  }
  ASSERT_TRUE(other.LoadColumnState("Columns", "Main"));
  EXPECT_EQ(other.FormatColumnState(), "(3,2) 100 80 60 2 0");
  EXPECT_EQ(other.GetTotalWidth(), 160);
  other.DestroyWindow();
}

TEST_F(ODListColumnState, AShortCorruptOrMismatchedStringIsRefusedAndChangesNothing) {
  MakeList(0, 0);
  for (int c = 0; c < 3; ++c) {
    ODLCCOLUMN column;
    column.width = 50;
    column.maxWidth = c == 1 ? 70 : 0;
    list_.InsertColumn(c, &column);
  }
  list_.ShowColumn(1, 0);
  const std::string before = static_cast<LPCSTR>(list_.FormatColumnState());
  const char* refused[] = {
      "",
      "(3,2)",                         // no widths
      "(3,2) 100 80",                  // short
      "(3,2) 100 80 60 2",             // a position missing
      "(2,1) 100 80 0",                // another column count
      "(3,0) 100 80 60",               // nothing shown
      "(3,4) 100 80 60 0 1 2 0",       // more shown than defined
      "(3,2) 100 -8 60 2 0",           // a negative width
      "(3,2) 100 99999999 60 2 0",     // an absurd width
      "(3,2) 100 80 60 2 3",           // no such column
      "(3,2) 100 80 60 2 2",           // a column twice
      "(3,2) 100 x 60 2 0",            // not a number
      "(3;2) 100 80 60 2 0",
      "(3,2) 100 80 60 2 99999999999999999999",
  };
  // A string must be checked to its end before any of it is applied: in "(3,2) 100 80 60 2 3" the
  // widths are fine and the last number is not, yet the widths must still be 50.
  for (const char* state : refused) {
    EXPECT_FALSE(list_.ApplyColumnState(state)) << state;
    EXPECT_EQ(list_.FormatColumnState(), before.c_str()) << state;
  }
  EXPECT_FALSE(list_.LoadColumnState("Columns", "Missing"));
  // A width within the range is kept to its column's limits.
  ASSERT_TRUE(list_.ApplyColumnState("(3,2) 100 500 60 2 1"));
  // 500 is cut to column 1's limit of 70, while 100 and 60 pass because a maxWidth of 0 sets no
  // limit.
  EXPECT_EQ(list_.FormatColumnState(), "(3,2) 100 70 60 2 1");
}

}  // namespace
