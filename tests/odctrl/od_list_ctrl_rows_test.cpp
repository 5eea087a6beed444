// The list control's rows: display order, selection ranges with their notifications and vetoes,
// the caret, the item tree (levels, links, expanding, sorting) and cell editing.
#include "od_list_fixture.h"

namespace {

using namespace tarvo::test;

// Drives the list through its own calls instead of mouse and keyboard input. A test makes a list,
// fills it with rows or tree nodes, performs an operation, and compares the row texts, the
// selection, the caret and the parent's notes with what it expects. Through parent_.answer the
// parent can refuse a change or open an editor of its own. Items keep their index while rows are
// reordered, so the tests keep the two apart.
class ODListRows : public ListTest {
 protected:
  std::vector<int> Selected() {
    // One slot more than there are items, since the insert row can be selected too; the returned
    // count cuts the vector to what was filled.
    std::vector<int> items(static_cast<size_t>(list_.GetItemCount()) + 1);
    items.resize(static_cast<size_t>(list_.GetSelected(items.data(), static_cast<int>(items.size()))));
    return items;
  }
};

TEST_F(ODListRows, SelectRangeSelectsTogglesKeepsOthersAndMovesTheCaret) {
  MakeList(0, 1);
  Fill({"0", "1", "2", "3", "4", "5"});
  struct Step {
    int first, last;
    BOOL select, keep, toggle;
    std::vector<int> selected;
    int caret;
  } steps[] = {
      {2, 4, TRUE, FALSE, FALSE, {2, 3, 4}, 2},
      {5, 5, TRUE, TRUE, FALSE, {2, 3, 4, 5}, 5},
      {4, 3, TRUE, TRUE, TRUE, {2, 5}, 4},          // reversed range, toggled
      {0, 0, TRUE, FALSE, FALSE, {0}, 0},           // the others go
      {3, 3, FALSE, FALSE, FALSE, {0}, 3},          // caret only
  };
  // The steps work on one selection. Toggling 4 to 3 takes both out of {2, 3, 4, 5} and leaves {2,
  // 5}. The caret goes to the first row given, 4, even though the range runs backwards. With
  // `select` false the selection is untouched and only the caret moves.
  for (const Step& s : steps) {
    list_.SelectRange(s.first, s.last, s.select, s.keep, s.toggle, TRUE);
    EXPECT_EQ(Selected(), s.selected) << s.first << "-" << s.last;
    EXPECT_EQ(list_.GetCaret(), s.caret) << s.first << "-" << s.last;
    EXPECT_EQ(list_.GetRowState(s.caret, ODLCIS_CARET), static_cast<UINT>(ODLCIS_CARET));
  }
  // Row 0 had the caret in the fourth step, so its bit must have gone when the caret moved on to
  // row 3.
  EXPECT_EQ(list_.GetRowState(0, ODLCIS_CARET), 0u);
}

TEST_F(ODListRows, CopyingTheSelectionPutsItsRowTextsOnTheClipboardInRowOrder) {
  MakeList(0, 2);
  Fill({"b", "a", "c"});
  list_.SetItemText(0, 1, "2");
  // The rows now read a, b, c, that is, the items 1, 0, 2.
  list_.SortByColumn(0, TRUE);
  // The items are given as c, then b, so a copy in the order of selecting would differ from one in
  // row order.
  list_.SelectItems(std::vector<int>{2, 0}.data(), 2, FALSE);
  ASSERT_TRUE(list_.CopySelectionToClipboard());
  ASSERT_TRUE(::OpenClipboard(nullptr));
  // The handle belongs to the clipboard, so it is locked for reading and not freed.
  HANDLE data = ::GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  // The tab between the columns stays even where the second cell is empty, as in row "c".
  EXPECT_STREQ(static_cast<const char*>(::GlobalLock(data)), "b\t2\nc\t\n");
  ::GlobalUnlock(data);
  ::CloseClipboard();
}

TEST_F(ODListRows, SingleSelectionTakesOnlyTheFirstRow) {
  MakeList(ODLCS_SINGLESEL, 1);
  Fill({"0", "1", "2", "3", "4", "5"});
  list_.SelectRange(0, 0, TRUE, FALSE, FALSE, FALSE);
  // The range asks for four rows and for keeping row 0, but single selection takes row 2 alone.
  list_.SelectRange(2, 5, TRUE, TRUE, FALSE, FALSE);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
}

TEST_F(ODListRows, TheParentIsOfferedEachChangingRowAndCanVetoOne) {
  MakeList(0, 1);
  Fill({"0", "1", "2", "3"});
  list_.SelectRange(0, 0, TRUE, FALSE, FALSE, FALSE);
  parent_.answer = [](NMHDR* header) -> LRESULT {
    auto* record = reinterpret_cast<NM_ODLISTCTRL*>(header);
    // The refusal is for row 2 and the question before the change; other notifications get 0.
    return static_cast<int>(header->code) == ODLCN_SELCHANGING && record->item == 2 ? 1 : 0;
  };
  parent_.notes.clear();
  list_.SelectRange(1, 3, TRUE, FALSE, FALSE, TRUE);
  // A veto skips its own row and does not stop the range, so row 3 is still selected.
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  // In order: each row of the range offered then reported (row 2 vetoed), then row 0 leaves.
  std::vector<std::pair<int, int>> seen;
  for (const ListNote& note : parent_.notes) seen.emplace_back(note.code, note.item);
  const std::vector<std::pair<int, int>> expected = {
      {ODLCN_SELCHANGING, 1}, {ODLCN_SELCHANGED, 1}, {ODLCN_SELCHANGING, 2}, {ODLCN_SELCHANGING, 3},
      {ODLCN_SELCHANGED, 3},  {ODLCN_SELCHANGING, 0}, {ODLCN_SELCHANGED, 0}};
  EXPECT_EQ(seen, expected);
  // The second note is the report for row 1 and carries the state after the change; the last one,
  // for row 0, has the bit cleared.
  EXPECT_EQ(parent_.notes[1].state & ODLCIS_SELECTED, static_cast<UINT>(ODLCIS_SELECTED));
  EXPECT_EQ(parent_.notes.back().state & ODLCIS_SELECTED, 0u);
  EXPECT_EQ(parent_.notes.back().value, 0);
}

TEST_F(ODListRows, SelectAllAndInvertWithoutNotifications) {
  MakeList(0, 1);
  Fill({"0", "1", "2", "3"});
  list_.SelectItems(std::vector<int>{1, 2}.data(), 2, FALSE);
  parent_.notes.clear();
  list_.SelectAll();
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3}));
  list_.SelectItems(std::vector<int>{1, 2}.data(), 2, FALSE);
  list_.InvertSelection();
  EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));
  EXPECT_TRUE(parent_.notes.empty());
  // No item was given a user value, so all four match 0.
  EXPECT_EQ(list_.SelectByUserValue(0, FALSE), 4);
  list_.ClearSelection();
  // With nothing selected the answer is -2, because -1 stands for the insert row.
  EXPECT_EQ(list_.GetFirstSelected(), -2);
  EXPECT_EQ(list_.GetRowState(0, ODLCIS_SELECTED), 0u);
}

TEST_F(ODListRows, TheCaretRefusesRowsAndColumnsOutOfRangeAndColumnsThatCannotTakeIt) {
  MakeList(ODLCS_CELLCARET, 2);
  ODLCCOLUMN fixed;
  fixed.flags = ODLCCF_NOCARET;
  list_.InsertColumn(2, &fixed);
  list_.ShowColumn(2, 2);
  Fill({"0", "1"});
  struct Case {
    int row, column;
    BOOL accepted;
  } cases[] = {{1, 1, TRUE}, {-1, -1, TRUE}, {-2, -1, TRUE}, {-3, 0, FALSE}, {2, 0, FALSE}, {0, 3, FALSE}, {0, 2, FALSE}};
  // The list has the rows 0 and 1. Row -1 is the insert row and -2 takes the caret away; -3 and 2
  // lie outside. Column 3 does not exist, and column 2 refuses the caret by its flag.
  for (const Case& c : cases) EXPECT_EQ(list_.SetCaret(c.row, c.column), c.accepted) << c.row << "," << c.column;
  int column = 9;
  // The four refused calls left the caret as the last accepted one set it, with no row and no
  // column.
  EXPECT_EQ(list_.GetCaret(&column), -2);
  EXPECT_EQ(column, -1);
}

TEST_F(ODListRows, TheDisplayOrderMovesRowsAndTakesOnlyAWholeOrder) {
  MakeList(0, 1);
  Fill({"a", "b", "c"});
  list_.SetCaret(0, -1);
  ASSERT_TRUE(list_.MoveRowDown(0));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b", "a", "c"}));
  // The caret belongs to the item: "a" moved from row 0 to row 1 and took it along.
  EXPECT_EQ(list_.GetCaret(), 1);
  EXPECT_FALSE(list_.MoveRowUp(0));
  EXPECT_FALSE(list_.MoveRowDown(2));
  // An order must name each item once. `twice` repeats 0 and lacks 2, and `short_` has two entries
  // for three items.
  const int reversed[] = {2, 1, 0}, twice[] = {0, 0, 1}, short_[] = {0, 1};
  EXPECT_FALSE(list_.SetDisplayOrder(twice, 3));
  EXPECT_FALSE(list_.SetDisplayOrder(short_, 2));
  ASSERT_TRUE(list_.SetDisplayOrder(reversed, 3));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(list_.ItemToRow(0), 2);
  EXPECT_EQ(list_.RowToItem(-1), -1);
  // The insert row maps to itself, while a row past the end gives -2, the value for none.
  EXPECT_EQ(list_.RowToItem(3), -2);
  EXPECT_EQ(list_.GetCaret(), 2);  // still on item 0
}

TEST_F(ODListRows, VisibleRowsFollowTheRowHeightAndEnsureVisibleScrolls) {
  MakeList(ODLCS_NOHEADER, 1);  // the rows have the whole client area
  for (int i = 0; i < 50; ++i) list_.InsertItem(std::to_string(i).c_str());
  list_.SetRowHeight(18);  // 180 pixels high: ten rows
  EXPECT_EQ(list_.GetVisibleRowCount(), 10);
  EXPECT_TRUE(list_.EnsureVisible(30, FALSE));
  // Scrolling down goes just far enough to make row 30 the last of the ten visible rows: 30 - 10 +
  // 1 = 21.
  EXPECT_EQ(list_.GetTopRow(), 21);
  EXPECT_TRUE(list_.IsItemVisible(30));
  EXPECT_FALSE(list_.IsItemVisible(31));
  list_.EnsureVisible(5, FALSE);
  // Scrolling up puts the wanted row at the top.
  EXPECT_EQ(list_.GetTopRow(), 5);
  list_.PageDown();
  EXPECT_EQ(list_.GetTopRow(), 15);
  list_.PageUp();
  list_.PageUp();
  // From 15 one page up gives 5; the next would pass the start and stops at 0.
  EXPECT_EQ(list_.GetTopRow(), 0);
  for (int i = 0; i < 10; ++i) list_.PageDown();
  // Ten pages would lead to row 100; the top row stops at 50 - 10 = 40, where the last page is
  // full.
  EXPECT_EQ(list_.GetTopRow(), 40);
}

class ODListTree : public ListTest {
 protected:
  // The reserved handle value that Add accepts as the parent of top-level items. It is not a node;
  // GetRootNode() returns one whose links can be read.
  ODLCNODE* Root() { return reinterpret_cast<ODLCNODE*>(TVI_ROOT); }
};

TEST_F(ODListTree, ItemsTakeLevelsLinksAndRowsOfExpandedBranches) {
  MakeList(ODLCS_TREESORT, 1);
  ODLCNODE* fruit = Add("fruit", Root());
  ODLCNODE* apple = Add("apple", fruit);
  ODLCNODE* pear = Add("pear", fruit);
  // TVI_FIRST puts "fig" before its older siblings, so the children are in the order fig, apple,
  // pear.
  ODLCNODE* first = Add("fig", fruit, reinterpret_cast<ODLCNODE*>(TVI_FIRST));
  ODLCNODE* stone = Add("stone", Root());
  ODLCNODE* seed = Add("seed", apple);
  ASSERT_TRUE(fruit && apple && pear && first && stone && seed);
  EXPECT_EQ(list_.GetItem(nullptr), FALSE);
  ODLCITEM levels;
  levels.item = seed->item;
  list_.GetItem(&levels);
  // Levels count from 1 for the top items: fruit 1, apple 2, seed 3.
  EXPECT_EQ(levels.level, 3);
  EXPECT_EQ(fruit->level, 1);
  EXPECT_EQ(apple->level, 2);

  EXPECT_EQ(Rows(), (std::vector<std::string>{"fruit", "stone"}));
  EXPECT_EQ(list_.GetRowState(0, ODLCIS_COLLAPSED | ODLCIS_EXPANDED), static_cast<UINT>(ODLCIS_COLLAPSED));
  // Opens this branch alone. "apple" is still closed, so "seed" gets no row until ExpandAll.
  ASSERT_TRUE(list_.Expand(fruit, 1));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"fruit", "fig", "apple", "pear", "stone"}));
  EXPECT_EQ(list_.GetRowState(0, ODLCIS_COLLAPSED | ODLCIS_EXPANDED), static_cast<UINT>(ODLCIS_EXPANDED));
  list_.ExpandAll(Root(), 1, -1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"fruit", "fig", "apple", "seed", "pear", "stone"}));

  struct Case {
    ODLCNODE* node;
    int code;
    ODLCNODE* result;
  } cases[] = {{seed, 0, fruit}, {fruit, 0, fruit}, {first, 1, apple}, {pear, 1, nullptr}, {apple, 2, first},
               {first, 2, nullptr}, {fruit, 3, nullptr}, {seed, 3, apple}, {fruit, 4, first}};
  // By the table, code 0 gives the top-level ancestor, or the node itself when it is one; 1 the
  // next sibling, 2 the previous, 3 the parent, 4 the first child. The result is null where there
  // is none, also for the parent of a top item.
  for (const Case& c : cases) EXPECT_EQ(list_.GetNextItem(c.node, c.code), c.result) << c.code;
  EXPECT_EQ(list_.CountChildren(fruit, FALSE), 3);
  // TRUE counts the deeper levels too, which adds "seed" to the three children.
  EXPECT_EQ(list_.CountChildren(fruit, TRUE), 4);
  // Two blanks for each level below the first, then one character for the branch mark, a blank on
  // a leaf: 4 + 1 before "seed". The open "apple" has 2 blanks and a minus sign.
  EXPECT_EQ(list_.GetRowText(seed->item, '\t'), "    \x20seed\n");
  EXPECT_EQ(list_.GetRowText(apple->item, '\t'), "  -apple\n");
}

TEST_F(ODListTree, CollapsingMovesTheCaretToTheNearestShownAncestor) {
  MakeList(ODLCS_TREESORT, 1);
  ODLCNODE* top = Add("top", Root());
  ODLCNODE* mid = Add("mid", top);
  ODLCNODE* leaf = Add("leaf", mid);
  // Opens the ancestors of the leaf, so that the leaf itself has a row.
  list_.ExpandPath(leaf);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"top", "mid", "leaf"}));
  list_.SetCaret(2, -1);
  // Code 5 needs no node and gives the one with the caret.
  EXPECT_EQ(list_.GetNextItem(nullptr, 5), leaf);
  list_.Expand(top, 2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"top"}));
  // Closing "top" hides "mid" as well, so the caret passes over it to "top".
  EXPECT_EQ(list_.GetCaret(), 0);
  EXPECT_EQ(list_.GetNextItem(nullptr, 5), top);
}

TEST_F(ODListTree, DeletingABranchRenumbersTheRestAndTellsTheOwner) {
  MakeList(ODLCS_TREESORT, 1);
  ODLCNODE* a = Add("a", Root());
  ODLCNODE* a1 = Add("a1", a);
  Add("a2", a);
  ODLCNODE* b = Add("b", Root());
  Add("b1", b);
  list_.ExpandAll(Root(), 1, -1);
  list_.SelectItem(b->item, FALSE);
  parent_.notes.clear();
  // TRUE removes the children and keeps the node itself: two items go, the owner is told of both,
  // and "b" moves from item 3 to item 1.
  ASSERT_TRUE(list_.DeleteTreeItem(a, TRUE));
  EXPECT_EQ(parent_.Codes(), std::vector<int>(2, ODLCN_DELETEITEM));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "b1"}));
  EXPECT_EQ(b->item, 1);
  // The selection stays with "b" under its new number.
  EXPECT_EQ(list_.GetFirstSelected(), 1);
  // FALSE removes the node itself.
  ASSERT_TRUE(list_.DeleteTreeItem(a, FALSE));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b", "b1"}));
  EXPECT_EQ(list_.GetItemCount(), 2);
  (void)a1;
  EXPECT_TRUE(list_.DeleteAllItems());
  EXPECT_EQ(list_.GetItemCount(), 0);
  EXPECT_EQ(list_.GetRootNode()->firstChild, nullptr);
}

TEST_F(ODListTree, SortingTheTreeOrdersEverySiblingList) {
  MakeList(ODLCS_TREESORT, 1);
  ODLCNODE* b = Add("b", Root());
  Add("z", b);
  Add("y", b);
  Add("a", Root());
  list_.Expand(b, 1);
  ASSERT_TRUE(list_.SortByColumn(0, TRUE));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "y", "z"}));
  ASSERT_TRUE(list_.SortByColumn(0, FALSE));
  // The order is reversed within each list of siblings, so "z" and "y" still follow their parent
  // "b".
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b", "z", "y", "a"}));
  // Sorted insertion finds its place among the siblings.
  list_.SortByColumn(0, TRUE);
  Add("m", Root(), reinterpret_cast<ODLCNODE*>(TVI_SORT));
  Add("c", Root(), reinterpret_cast<ODLCNODE*>(TVI_SORT));
  // "c" goes between the siblings "b" and "m"; its row comes after the open branch of "b", not
  // directly after "b".
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "y", "z", "c", "m"}));
}

TEST_F(ODListTree, TreeOperationsNeedTheTreeStyles) {
  MakeList(0, 1);
  EXPECT_EQ(Add("x", Root()), nullptr);
  // The root node exists even in a list without the tree style, so it is the style that makes this
  // fail.
  EXPECT_FALSE(list_.Expand(list_.GetRootNode(), 1));
}

TEST_F(ODListRows, EditingACellCommitsOrCancelsThroughTheEndNotification) {
  MakeList(0, 2);
  Fill({"old", "locked"});
  list_.SetRowState(1, ODLCIS_READONLY, ODLCIS_READONLY);
  EXPECT_FALSE(list_.BeginEdit(1, 0, 1));
  EXPECT_FALSE(list_.BeginEdit(-2, 0, 1));
  EXPECT_FALSE(list_.BeginEdit(-1, 0, 1));  // no insert row
  EXPECT_FALSE(list_.BeginEdit(0, 1, 1));   // a cell without text
  struct Case {
    UINT key;
    LRESULT parentAnswer;
    const char* kept;
  } cases[] = {{VK_RETURN, 0, "new"}, {VK_ESCAPE, 0, "new"}, {VK_RETURN, 1, "new"}};
  // Enter commits "new". In the other two rounds the editor holds "other", which is dropped, once
  // by Escape and once because the parent answers the end notification with 1, so the cell keeps
  // "new".
  for (const Case& c : cases) {
    ASSERT_TRUE(list_.BeginEdit(0, 0, 'n'));
    HWND editor = list_.GetEditor();
    ASSERT_TRUE(::IsWindow(editor));
    char typed[16];
    ::GetWindowTextA(editor, typed, sizeof typed);
    EXPECT_STREQ(typed, "n");  // a character key replaces the text
    ::SetWindowTextA(editor, c.key == VK_RETURN && c.parentAnswer == 0 ? "new" : "other");
    parent_.answer = [&c](NMHDR* header) -> LRESULT {
      return static_cast<int>(header->code) == ODLCN_ENDEDIT ? c.parentAnswer : 0;
    };
    MSG key{editor, WM_KEYDOWN, c.key, 0, 0, {}};
    CWnd* edit = CWnd::FromHandlePermanent(editor);
    ASSERT_NE(edit, nullptr);
    // The key is handed straight to the editor, without the input queue; TRUE means that the
    // editor used it up.
    EXPECT_TRUE(edit->PreTranslateMessage(&key));
    // The queue runs before the window is looked for, so that a destruction still waiting there is
    // done.
    Pump();
    EXPECT_FALSE(::IsWindow(editor));
    EXPECT_EQ(list_.GetEditor(), nullptr);
    EXPECT_EQ(list_.GetItemText(0, 0), c.kept);
  }
}

TEST_F(ODListRows, TheKeyThatOpensAnEditDecidesItsTextAndSelection) {
  MakeList(0, 1);
  Fill({"abc"});
  struct Case {
    UINT key;
    const char* text;
    int selStart, selEnd;
  } cases[] = {
      {1, "abc", 3, 3},          // the mouse: caret at the end
      {VK_RETURN, "abc", 3, 3},
      {VK_BACK, "ab", 2, 2},     // the last character goes
      {VK_TAB, "abc", 0, 3},     // all selected
      {VK_DOWN, "abc", 0, 3},
      {'x', "x", 1, 1},          // replaces the text
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(list_.BeginEdit(0, 0, c.key)) << c.key;
    HWND editor = list_.GetEditor();
    char text[16];
    ::GetWindowTextA(editor, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.key;
    DWORD start = 0, end = 0;
    ::SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(static_cast<int>(start), c.selStart) << c.key;
    EXPECT_EQ(static_cast<int>(end), c.selEnd) << c.key;
    // Ending without a commit drops the text, so the next case again starts from "abc".
    list_.EndEdit(FALSE, nullptr);
    Pump();
    EXPECT_FALSE(::IsWindow(editor));
  }
  EXPECT_EQ(list_.GetItemText(0, 0), "abc");
}

TEST_F(ODListRows, AParentMayOpenItsOwnEditor) {
  MakeList(0, 1);
  Fill({"text"});
  CWnd own;
  // The editor is a child of the list with an empty text of its own, so nothing the cell gets
  // later can come from this window.
  ASSERT_TRUE(own.CreateEx(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, list_.m_hWnd, nullptr));
  parent_.answer = [&own](NMHDR* header) -> LRESULT {
    if (static_cast<int>(header->code) != ODLCN_BEGINEDIT) return 0;
    auto* request = reinterpret_cast<NM_ODLCBEGINEDIT*>(header);
    EXPECT_STREQ(request->text, "text");
    request->editor = own.m_hWnd;
    // The answer 1 with a window in the record makes the list use that window and give it the
    // focus.
    return 1;
  };
  ASSERT_TRUE(list_.BeginEdit(0, 0, 1));
  EXPECT_EQ(list_.GetEditor(), own.m_hWnd);
  EXPECT_EQ(::GetFocus(), own.m_hWnd);
  NM_ODLCENDEDIT result{};
  result.text = "set";
  // With a result passed in, the cell takes the text from the record.
  list_.EndEdit(TRUE, &result);
  EXPECT_EQ(list_.GetItemText(0, 0), "set");
  // Runs what the end of the edit left in the queue while `own` still exists.
  Pump();
}

}  // namespace
