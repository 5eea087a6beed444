// The list control under the user's hands: keys and clicks moving the caret and the selection,
// tree branches by keys and by the tree button, editing a cell in place (committed, cancelled,
// started by a second click or by typing), the wheel, and notifications gated by the mask.
#include <cstdio>

#include "od_list_edit.h"
#include "od_list_inplace_combo.h"
#include "od_list_fixture.h"
#include "user_events.h"
#include "win_registry.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;
using tarvo::user::Button;

// Keys held while a key is pressed.
enum Mods { kNone = 0, kShift = 1, kCtrl = 2 };

// A key with the modifiers held around it; {VK_DOWN} alone means no modifier.
struct Stroke {
  int key;
  int mods = kNone;
};

// Gives the tests a keyboard and a mouse for the list. Press and the click helpers put events into
// the input queue and run it with PumpInput before they return, so a test can read the caret, the
// selection and the parent's notes at once. Rows are named by their place on screen and turned
// into items where the list asks for them. The tree and edit fixtures below build on this one and
// add their own content.
class ODListInput : public ListTest {
 protected:
  // Takes and dispatches what is queued, through the windows' PreTranslateMessage as the
  // program's own loop does.
  static void PumpInput() {
    MSG msg;
    // The null window takes the messages of every window of this thread, so those for an in-place
    // editor or its button are run too.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message taken here is not dispatched. The in-place editor handles keys such as Enter and
      // Escape in its PreTranslateMessage, so a loop without this walk would not end an edit by
      // key.
      if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  // The modifiers are bits, so kShift | kCtrl holds both keys.
  static void Hold(int mods, bool down) {
    if (mods & kShift) tarvo::user::InjectKey(VK_SHIFT, down);
    if (mods & kCtrl) tarvo::user::InjectKey(VK_CONTROL, down);
  }
  // The modifiers go down before the key and come up after it, so none is left held for the next
  // stroke.
  void Press(const Stroke& s) {
    Hold(s.mods, true);
    tarvo::user::InjectKey(s.key, true);
    tarvo::user::InjectKey(s.key, false);
    Hold(s.mods, false);
    PumpInput();
  }
  // The screen point in the middle of a cell's label (or of the cell for part 0).
  POINT CellPoint(int row, int column, int part = 3) {
    RECT rect{};
    // GetSubItemRect takes an item, not a row; the two part once the rows are sorted or a branch
    // is opened.
    EXPECT_TRUE(list_.GetSubItemRect(list_.RowToItem(row), column, part, &rect)) << row << "," << column;
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    list_.ClientToScreen(&point);
    return point;
  }
  // A click of its own: long enough after the last one not to make a double click.
  void ClickAt(POINT point, int mods = kNone, Button button = Button::Left) {
    tarvo::clock::Advance(1000);
    Hold(mods, true);
    tarvo::user::InjectMouseButton(button, true, point.x, point.y);
    tarvo::user::InjectMouseButton(button, false, point.x, point.y);
    Hold(mods, false);
    PumpInput();
  }
  void ClickRow(int row, int mods = kNone, int column = 0) { ClickAt(CellPoint(row, column), mods); }
  std::vector<int> Selected() {
    // The extra slot leaves room for the insert row, which is reported as -1 beside the items. The
    // list returns how many entries it filled, and the vector is cut to that.
    std::vector<int> items(static_cast<size_t>(list_.GetItemCount()) + 1);
    items.resize(static_cast<size_t>(list_.GetSelected(items.data(), static_cast<int>(items.size()))));
    return items;
  }
  // The text of a row added to an empty list equals its item index.
  void AddRows(int count) {
    for (int i = 0; i < count; ++i) list_.InsertItem(std::to_string(i).c_str());
  }
};

// The caret and the selection are checked apart because Ctrl separates them. After a click on row
// 2, two Ctrl+Down strokes take the caret to 4 while {2} stays selected; with Shift the same
// strokes select 2 to 4. Where the list has an insert row, it is row -1, above row 0.
TEST_F(ODListInput, KeysMoveTheCaretAndTheSelection) {
  struct Case {
    const char* name;
    DWORD style;
    int clicked;  // the row clicked first; -2 none
    std::vector<Stroke> keys;
    int caret;
    std::vector<int> selected;
  } cases[] = {
      {"down", 0, 2, {{VK_DOWN}}, 3, {3}},
      {"down on the last row", 0, 5, {{VK_DOWN}}, 5, {5}},
      {"up on row 0 without insert row", 0, 0, {{VK_UP}}, 0, {0}},
      {"up on row 0 to the insert row", ODLCS_INSERTROW, 0, {{VK_UP}}, -1, {-1}},
      {"down without caret", 0, -2, {{VK_DOWN}}, 0, {0}},
      {"down without caret to the insert row", ODLCS_INSERTROW, -2, {{VK_DOWN}}, -1, {-1}},
      {"shift extends from the anchor", 0, 2, {{VK_DOWN, kShift}, {VK_DOWN, kShift}}, 4, {2, 3, 4}},
      {"shift back over the anchor", 0, 2, {{VK_UP, kShift}, {VK_UP, kShift}}, 0, {0, 1, 2}},
      {"ctrl moves the caret alone", 0, 2, {{VK_DOWN, kCtrl}, {VK_DOWN, kCtrl}}, 4, {2}},
      {"space adds the caret row", 0, 2, {{VK_DOWN, kCtrl}, {VK_SPACE}}, 3, {2, 3}},
      {"ctrl space toggles", 0, 2, {{VK_SPACE, kCtrl}}, 2, {}},
      {"home", 0, 3, {{VK_HOME}}, 0, {0}},
      {"end", 0, 1, {{VK_END}}, 5, {5}},
      {"shift end", 0, 2, {{VK_END, kShift}}, 5, {2, 3, 4, 5}},
      {"single selection keeps one", ODLCS_SINGLESEL, 2, {{VK_DOWN, kShift}}, 3, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeList(c.style, 1);
    AddRows(6);
    // A case without a click has nothing else in the test to give the list the focus, and the keys
    // go to the focused window.
    list_.SetFocus();
    if (c.clicked >= 0) ClickRow(c.clicked);
    for (const Stroke& s : c.keys) Press(s);
    EXPECT_EQ(list_.GetCaret(), c.caret);
    EXPECT_EQ(Selected(), c.selected);
    FreshList();
  }
}

TEST_F(ODListInput, PageKeysGoToThePageEdgeThenTurnThePage) {
  MakeList(0, 1);
  AddRows(100);
  list_.SetFocus();
  ClickRow(0);
  const int page = list_.GetVisibleRowCount();
  // On a smaller page the edge and the turned page could hardly be told apart: with a page of 1
  // the first key would have nowhere to go.
  ASSERT_GT(page, 2);
  Press({VK_NEXT});
  EXPECT_EQ(list_.GetCaret(), page - 1);  // the last whole row
  EXPECT_EQ(list_.GetTopRow(), 0);
  // The caret already stands on the last whole row, so this stroke turns the page. With a page of
  // 9 the top row goes from 0 to 9 and the caret from 8 to 17.
  Press({VK_NEXT});
  EXPECT_EQ(list_.GetTopRow(), page);  // the page turned
  EXPECT_EQ(list_.GetCaret(), 2 * page - 1);
  Press({VK_PRIOR});
  EXPECT_EQ(list_.GetCaret(), page);  // the top row first
  Press({VK_PRIOR, kShift});
  EXPECT_EQ(list_.GetTopRow(), 0);
  EXPECT_EQ(list_.GetCaret(), 0);
  // The unshifted stroke before left the caret and the anchor on row `page`. From there up to row
  // 0 makes page + 1 rows, 10 with a page of 9.
  EXPECT_EQ(Selected().size(), static_cast<size_t>(page + 1));  // from the anchor up
}

TEST_F(ODListInput, ClicksSelectAloneAddToggleAndExtendFromTheAnchor) {
  MakeList(0, 2);
  AddRows(6);
  struct Step {
    int row, mods;
    std::vector<int> selected;
  } steps[] = {
      {2, kNone, {2}},
      {4, kCtrl, {2, 4}},
      {2, kCtrl, {4}},              // toggled off
      {1, kShift, {1, 2}},          // from the anchor, the row clicked last
      {5, kShift | kCtrl, {1, 2, 3, 4, 5}},
      {0, kNone, {0}},
  };
  // The steps build on one another. Ctrl on row 2 takes it out but leaves the anchor there, so
  // Shift on row 1 selects 1 and 2 and drops row 4; Shift with Ctrl then extends without losing
  // row 1.
  for (const Step& s : steps) {
    parent_.notes.clear();
    ClickRow(s.row, s.mods);
    EXPECT_EQ(Selected(), s.selected) << s.row;
    EXPECT_EQ(list_.GetCaret(), s.row);
    ASSERT_FALSE(parent_.notes.empty());
    EXPECT_EQ(parent_.notes.back().code, ODLCN_BUTTONDOWN);  // after the selection changed
  }
  // The test never calls SetFocus itself; the clicks bring the focus to the list.
  EXPECT_EQ(::GetFocus(), list_.m_hWnd);
  // Below the rows: nothing hit, the selection goes without notifications.
  parent_.notes.clear();
  POINT below = CellPoint(5, 0, 0);
  // From the middle of the last row, three heights down is two and a half rows past its lower
  // edge.
  below.y += 3 * list_.GetRowHeight();
  ClickAt(below);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(parent_.Codes(), std::vector<int>{ODLCN_BUTTONDOWN});
}

TEST_F(ODListInput, TheRightButtonSelectsAnUnselectedRowAndTellsTheParent) {
  MakeList(0, 1);
  AddRows(4);
  ClickRow(0);
  // With two rows selected, a right press that keeps the selection can be told from one that
  // selects its row alone.
  ClickRow(2, kCtrl);
  parent_.notes.clear();
  ClickAt(CellPoint(2, 0), kNone, Button::Right);  // selected: the selection stays
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
  EXPECT_EQ(parent_.Codes(), std::vector<int>{ODLCN_RBUTTONDOWN});
  // Row 3 is not selected, so the press selects it alone and moves the caret there, as a left
  // click would.
  ClickAt(CellPoint(3, 0), kNone, Button::Right);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  EXPECT_EQ(list_.GetCaret(), 3);
}

TEST_F(ODListInput, NotificationsGoOnlyWhereTheMaskLetsThem) {
  MakeList(0, 1);
  AddRows(3);
  // The codes count down from -2048 and the bits count up: -2048 is bit 0, -2050 is bit 2. The &
  // 31 keeps the shift within the 32 bits of the mask.
  auto bit = [](int code) { return 1u << ((-2048 - code) & 31); };
  struct Case {
    UINT mask;
    std::vector<int> codes;
  } cases[] = {
      {0xFFFFFFFF, {ODLCN_SELCHANGING, ODLCN_SELCHANGED, ODLCN_BUTTONDOWN}},
      // The new row is selected, then the old one deselected.
      {~bit(ODLCN_BUTTONDOWN), {ODLCN_SELCHANGING, ODLCN_SELCHANGED, ODLCN_SELCHANGING, ODLCN_SELCHANGED}},
      {bit(ODLCN_BUTTONDOWN), {ODLCN_BUTTONDOWN}},
  };
  // Each case clicks the next row, which is not selected yet. The first click finds nothing to
  // deselect and brings one pair of selection codes; the second also deselects row 0 and brings
  // two.
  int row = 0;
  for (const Case& c : cases) {
    list_.SetProperty(6, static_cast<LPARAM>(c.mask));
    parent_.notes.clear();
    ClickRow(row++);
    EXPECT_EQ(parent_.Codes(), c.codes) << std::hex << c.mask;
  }
}

TEST_F(ODListInput, AKeyTheParentTakesIsNotHandled) {
  MakeList(0, 1);
  AddRows(3);
  ClickRow(0);
  // Nonzero for the key notification alone; other codes get 0.
  parent_.answer = [](NMHDR* header) -> LRESULT { return static_cast<int>(header->code) == ODLCN_KEYDOWN; };
  parent_.notes.clear();
  Press({VK_DOWN});
  EXPECT_EQ(list_.GetCaret(), 0);
  // No selection codes follow, so the key was dropped before it moved anything.
  EXPECT_EQ(parent_.Codes(), std::vector<int>{ODLCN_KEYDOWN});
  parent_.answer = nullptr;
  // The same key with no answer set moves the caret, which shows that the answer stopped it above.
  Press({VK_DOWN});
  EXPECT_EQ(list_.GetCaret(), 1);
}

// A list with the branch "a", holding "a1" and "a2", and the leaf "b". The branch starts closed,
// so the tests begin with the rows "a" and "b".
class ODListTreeInput : public ODListInput {
 protected:
  void SetUp() override {
    ODListInput::SetUp();
    MakeList(ODLCS_TREESORT, 1);
    // TVI_ROOT is a reserved handle value that stands for the root; the cast pointer must not be
    // dereferenced.
    ODLCNODE* root = reinterpret_cast<ODLCNODE*>(TVI_ROOT);
    a_ = Add("a", root);
    Add("a1", a_);
    Add("a2", a_);
    Add("b", root);
  }
  // The middle of a row's tree button: the square left of its indented cell.
  POINT ButtonPoint(int row) {
    RECT cell{};
    EXPECT_TRUE(list_.GetSubItemRect(list_.RowToItem(row), 0, 0, &cell));
    // The button is as wide as a row is high, so half a row height left of the cell is its middle:
    // 9 pixels for a height of 18.
    POINT point{cell.left - list_.GetRowHeight() / 2, (cell.top + cell.bottom) / 2};
    list_.ClientToScreen(&point);
    return point;
  }
  ODLCNODE* a_ = nullptr;
};

TEST_F(ODListTreeInput, RightAndLeftOpenCloseAndWalkTheBranches) {
  ASSERT_EQ(Rows(), (std::vector<std::string>{"a", "b"}));
  ClickRow(0);
  struct Step {
    int key;
    std::vector<std::string> rows;
    const char* caret;
  } steps[] = {
      {VK_RIGHT, {"a", "a1", "a2", "b"}, "a"},   // expands
      {VK_RIGHT, {"a", "a1", "a2", "b"}, "a1"},  // to the first child
      {VK_LEFT, {"a", "a1", "a2", "b"}, "a"},    // a leaf: to its parent
      {VK_LEFT, {"a", "b"}, "a"},                // collapses
  };
  // Each key starts from what the one before left, so the order of the steps matters.
  for (const Step& s : steps) {
    Press({s.key});
    EXPECT_EQ(Rows(), s.rows);
    // The caret is compared by text because row numbers shift as the branch opens: "b" is row 1
    // while it is closed and row 3 while it is open.
    EXPECT_EQ(list_.GetItemText(list_.RowToItem(list_.GetCaret()), 0), s.caret);
  }
}

TEST_F(ODListTreeInput, TheTreeButtonTogglesUnlessTheParentVetoes) {
  parent_.notes.clear();
  ClickAt(ButtonPoint(0));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "a1", "a2", "b"}));
  EXPECT_EQ(parent_.Codes(), (std::vector<int>{ODLCN_TREETOGGLING, ODLCN_TREETOGGLED}));
  EXPECT_EQ(list_.GetCaret(), CODListCtrl::kNoCaret);  // the press did nothing else
  // The parent refuses the question asked before the toggle, not the report sent after it.
  parent_.answer = [](NMHDR* header) -> LRESULT { return static_cast<int>(header->code) == ODLCN_TREETOGGLING; };
  parent_.notes.clear();
  ClickAt(ButtonPoint(0));
  EXPECT_EQ(Rows().size(), 4u);
  // A refused toggle is not reported as done, and the branch stays open with its four rows.
  EXPECT_EQ(parent_.Codes(), std::vector<int>{ODLCN_TREETOGGLING});
}

TEST_F(ODListTreeInput, ADoubleClickTogglesABranch) {
  const POINT point = CellPoint(0, 0);
  // ClickAt would move the clock by 1000 and keep the clicks apart, so both are injected directly
  // and pumped together.
  tarvo::user::InjectClick(point.x, point.y);
  tarvo::user::InjectClick(point.x, point.y);
  PumpInput();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "a1", "a2", "b"}));
  // The presses may leave notes of their own; the toggle has to be the last one.
  EXPECT_EQ(parent_.Codes().back(), ODLCN_TREETOGGLED);
}

// Three rows of two columns, "r0" with "cr0" and so on, in a list whose caret can stand on a
// single cell. Editing starts from that cell.
class ODListEditInput : public ODListInput {
 protected:
  void SetUp() override {
    ODListInput::SetUp();
    MakeList(ODLCS_CELLCARET, 2);
    for (const char* text : {"r0", "r1", "r2"}) {
      const int item = list_.InsertItem(text);
      list_.SetItemText(item, 1, (std::string("c") + text).c_str());
    }
  }
  std::string EditorText() {
    char text[64] = {};
    ::GetWindowTextA(list_.GetEditor(), text, sizeof text);
    return text;
  }
  // Injects finished characters, not keys, so no keyboard layout or Shift state plays a part. The
  // cast keeps a char above 127 from turning negative.
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) tarvo::user::InjectChar(static_cast<unsigned char>(*p));
    PumpInput();
  }
};

TEST_F(ODListEditInput, ASecondClickOnTheCaretCellStartsAnEditAClickOnAnotherRowDoesNot) {
  ClickRow(1, kNone, 1);
  EXPECT_EQ(list_.GetEditor(), nullptr);
  // A start value that is not a column, so the 1 below has to come from GetCaret.
  int column = -2;
  EXPECT_EQ(list_.GetCaret(&column), 1);
  EXPECT_EQ(column, 1);
  ClickRow(2, kNone, 1);  // another row
  EXPECT_EQ(list_.GetEditor(), nullptr);
  ClickRow(2, kNone, 1);  // the caret cell again
  ASSERT_NE(list_.GetEditor(), nullptr);
  EXPECT_EQ(EditorText(), "cr2");
  // Opening the editor also moves the focus to it, so that typing goes there.
  EXPECT_EQ(::GetFocus(), list_.GetEditor());
  EXPECT_EQ(list_.GetEditItem(), 2);
  EXPECT_EQ(list_.GetEditColumn(), 1);
}

TEST_F(ODListEditInput, EnterCommitsAndEscapeCancels) {
  struct Case {
    int key;
    const char* kept;
  } cases[] = {{VK_RETURN, "cr1+"}, {VK_ESCAPE, "cr1+"}, {VK_TAB, "cr1+-"}};
  const char* typed[] = {"+", "x", "-"};
  // The rounds share one cell. "+" with Enter makes "cr1+", the "x" is dropped by Escape, and "-"
  // with Tab makes "cr1+-", so Tab commits as Enter does.
  for (size_t i = 0; i < std::size(cases); ++i) {
    ClickRow(1, kNone, 1);
    ClickRow(1, kNone, 1);
    ASSERT_NE(list_.GetEditor(), nullptr);
    // The handle is kept because GetEditor() is null after the edit; with it the test can see that
    // the window is destroyed and not merely forgotten.
    const HWND editor = list_.GetEditor();
    Type(typed[i]);  // the mouse start left the caret at the end
    Press({cases[i].key});
    EXPECT_FALSE(::IsWindow(editor));
    EXPECT_EQ(list_.GetEditor(), nullptr);
    EXPECT_EQ(list_.GetItemText(1, 1), cases[i].kept) << cases[i].key;
    EXPECT_EQ(::GetFocus(), list_.m_hWnd);
  }
}

TEST_F(ODListEditInput, TypingOnTheCaretCellStartsAnEditWithThatCharacter) {
  ClickRow(0, kNone, 1);
  // 'Q' is the virtual key; without Shift it is translated to the character "q".
  Press({'Q'});
  ASSERT_NE(list_.GetEditor(), nullptr);
  EXPECT_EQ(EditorText(), "q");  // replaces the text
  Press({VK_RETURN});
  EXPECT_EQ(list_.GetItemText(0, 1), "q");
  // Ctrl with a key does not start one; nor does a key the list uses.
  Press({'W', kCtrl});
  Press({VK_DOWN});
  EXPECT_EQ(list_.GetEditor(), nullptr);
}

TEST_F(ODListEditInput, LeftAndRightMoveTheCellCaretSkippingColumnsThatRefuseIt) {
  ODLCCOLUMN third;
  third.width = 40;
  third.flags = ODLCCF_NOCARET;
  list_.InsertColumn(2, &third);
  list_.ShowColumn(2, 1);  // positions: 0, 2 (refuses), 1
  ClickRow(0, kNone, 0);
  int column = -2;
  struct Step {
    int key, position;
  } steps[] = {{VK_RIGHT, 2}, {VK_RIGHT, 2}, {VK_LEFT, 0}, {VK_LEFT, -1}, {VK_RIGHT, 0}};
  // The caret moves from position 0 over position 1 to 2, stays there on another Right, and comes
  // back to 0. One more Left gives -1, the whole row without a cell, and Right enters the cells
  // again at 0.
  for (const Step& s : steps) {
    Press({s.key});
    // GetCaret reports the position in the header, not the column index: the 2 expected here is
    // where column 1 stands.
    list_.GetCaret(&column);
    EXPECT_EQ(column, s.position) << s.key;
  }
}

TEST_F(ODListInput, TheWheelScrollsByTheDesktopsLinesOrByPages) {
  struct Case {
    const char* lines;  // "WheelScrollLines"; null: the value is absent (3)
    int delta;
    int top;            // from row 20
  } cases[] = {
      {nullptr, 240, 14},  // six lines up
      {"1", -120, 21},
      {"0", 240, 20},
      {"2", 40, 20},       // a part of a notch: nothing
  };
  // One notch is a delta of 120 and a positive delta scrolls up: 240 with the default of three
  // lines is six lines, from 20 to 14. A delta of 40 is a third of a notch and moves nothing.
  for (const Case& c : cases) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr),
              ERROR_SUCCESS);
    // Two bytes are one digit and its terminating null, so a line count in the table must have a
    // single digit.
    if (c.lines) ::RegSetValueExA(key, "WheelScrollLines", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.lines), 2);
    else ::RegDeleteValueA(key, "WheelScrollLines");
    ::RegCloseKey(key);
    // The list is created after the registry value is written, so a setting read at creation is
    // the one of this case.
    CODListCtrl list;
    RECT rect{0, 0, 280, 180};
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, rect, &parent_, 8));
    ODLCCOLUMN column;
    list.InsertColumn(0, &column);
    list.ShowColumn(0, 0);
    for (int i = 0; i < 100; ++i) list.InsertItem("row");
    // Starting from the top makes the twenty line steps end on row 20.
    list.SendMessage(WM_VSCROLL, SB_TOP);
    for (int i = 0; i < 20; ++i) list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    ASSERT_EQ(list.GetTopRow(), 20);
    list.SetFocus();
    tarvo::user::InjectMouseWheel(c.delta, 20, 20);
    PumpInput();
    EXPECT_EQ(list.GetTopRow(), c.top) << (c.lines ? c.lines : "absent") << " " << c.delta;
    list.DestroyWindow();
  }
  HKEY key = nullptr;
  // The value is deleted at the end so that the last case's line count does not stay for later
  // tests.
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    ::RegDeleteValueA(key, "WheelScrollLines");
    ::RegCloseKey(key);
  }
}

TEST_F(ODListInput, TheScrollMessagesMoveTheTopRowWithinTheRows) {
  MakeList(0, 1);
  AddRows(100);
  const int page = list_.GetVisibleRowCount();
  struct Step {
    UINT code;
    int top;
  } steps[] = {
      {SB_LINEUP, 0},      {SB_LINEDOWN, 1},         {SB_PAGEDOWN, 1 + page}, {SB_PAGEUP, 1},
      {SB_BOTTOM, 100 - page}, {SB_LINEDOWN, 100 - page}, {SB_TOP, 0},
  };
  // The steps run on from each other. With a page of 9 the top row goes 0, 1, 10, 1, 91, 91, 0; it
  // stops at 100 minus the page, where the last row is at the bottom.
  for (const Step& s : steps) {
    list_.SendMessage(WM_VSCROLL, s.code);
    EXPECT_EQ(list_.GetTopRow(), s.top) << s.code;
  }
}

// Rows added or removed one at a time reach the vertical bar once the queue runs.
TEST_F(ODListInput, TheVerticalBarFollowsTheRowsAddedAndRemoved) {
  MakeList(0, 1);
  auto range = [this] {
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    list_.GetScrollInfo(SB_VERT, &info);
    return std::pair<int, UINT>(info.nMax, info.nPage);
  };
  AddRows(100);
  PumpInput();
  // The range ends at the last row's index, 99 for a hundred rows, and the page is the number of
  // visible rows.
  EXPECT_EQ(range(), std::make_pair(99, static_cast<UINT>(list_.GetVisibleRowCount())));
  list_.DeleteAllItems();
  PumpInput();
  EXPECT_EQ(range().first, 0);
}

TEST_F(ODListInput, LosingTheFocusTellsTheParentWhereItWent) {
  MakeList(0, 1);
  AddRows(2);
  list_.SetFocus();
  // Notes from gaining the focus are dropped, so that only the loss is compared.
  parent_.notes.clear();
  parent_.SetFocus();
  EXPECT_EQ(parent_.Codes(), std::vector<int>{ODLCN_KILLFOCUS});
}

}  // namespace

namespace {

using namespace tarvo::test;

// A parent that asks for the "..." button at each edit and answers the button with a text.
TEST_F(ODListEditInput, TheEditButtonAsksTheParentForAText) {
  std::string shown;
  parent_.answer = [&shown](NMHDR* header) -> LRESULT {
    switch (static_cast<int>(header->code)) {
      // The answer 0 leaves the editing to the list's own editor; the flag merely asks for a
      // button beside it.
      case ODLCN_BEGINEDIT: reinterpret_cast<NM_ODLCBEGINEDIT*>(header)->withButton = TRUE; return 0;
      case ODLCN_EDITBUTTON: {
        auto* record = reinterpret_cast<NM_ODLCEDITBUTTON*>(header);
        shown = record->text;
        // The text goes back in the record's own buffer, so its size is the limit. The answer 1
        // makes the editor take it over.
        std::snprintf(record->text, sizeof record->text, "picked");
        return 1;
      }
      default: return 0;
    }
  };
  ClickRow(0, kNone, 1);
  ClickRow(0, kNone, 1);
  const HWND editor = list_.GetEditor();
  ASSERT_NE(editor, nullptr);
  // FromHandlePermanent finds the object attached to the window, and the cast gives null if it is
  // not the list's own edit class.
  auto* edit = dynamic_cast<CODListInPlaceEdit*>(CWnd::FromHandlePermanent(editor));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->HasButton());
  CRect box, button;
  edit->GetWindowRect(&box);
  edit->GetButton().GetWindowRect(&button);
  // With a box from x 10 to 90 and y 5 to 23, the button spans x 90 to 108 at the same height.
  EXPECT_EQ(button, CRect(box.right, box.top, box.right + box.Height(), box.bottom));  // square, beside
  ClickAt(button.CenterPoint());
  EXPECT_EQ(shown, "cr0");
  EXPECT_EQ(EditorText(), "picked");
  // The click on the button neither ended the edit nor kept the focus.
  EXPECT_EQ(::GetFocus(), editor);
  // Until Enter the picked text is in the editor only; the commit writes it into the cell.
  Press({VK_RETURN});
  EXPECT_EQ(list_.GetItemText(0, 1), "picked");
  EXPECT_FALSE(::IsWindow(editor));
}

TEST_F(ODListEditInput, ACellTooNarrowForTheButtonEditsWithoutIt) {
  parent_.answer = [](NMHDR* header) -> LRESULT {
    if (static_cast<int>(header->code) == ODLCN_BEGINEDIT) reinterpret_cast<NM_ODLCBEGINEDIT*>(header)->withButton = TRUE;
    return 0;
  };
  // With a row height of 18 the column is 12 + 18 + 10 = 40 wide and the label 28.
  list_.SetColumnWidth(1, 2 * 6 + list_.GetRowHeight() + 10);  // the label no wider than its height + 10
  ASSERT_TRUE(list_.BeginEdit(0, 1, 1));
  auto* edit = dynamic_cast<CODListInPlaceEdit*>(CWnd::FromHandlePermanent(list_.GetEditor()));
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->HasButton());
  EXPECT_EQ(edit->GetButton().GetSafeHwnd(), nullptr);
}

}  // namespace

namespace {

using namespace tarvo::test;

// A parent that edits column 1 with a drop-down combo of its own.
TEST_F(ODListEditInput, AParentsInPlaceComboEndsTheEditAsTheEditDoes) {
  struct Case {
    int typed, key;
    const char* kept;
  } cases[] = {{'X', VK_RETURN, "x"}, {'Y', VK_ESCAPE, "x"}};
  for (const Case& c : cases) {
    parent_.answer = [this](NMHDR* header) -> LRESULT {
      if (static_cast<int>(header->code) != ODLCN_BEGINEDIT) return 0;
      auto* request = reinterpret_cast<NM_ODLCBEGINEDIT*>(header);
      auto* combo = new CODListInPlaceCombo(request->item, request->column);  // deletes itself
      CRect rect(request->rect);
      // The height given when a drop-down combo is created includes its list, so the cell's
      // rectangle alone would leave the list no room.
      rect.bottom += 60;
      if (!combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, rect, &list_, 0)) return 0;
      combo->AddString("picked");
      // The combo needs its window before it can take the text for the starting key, so this
      // follows Create.
      combo->StartWithKey(request->key);
      // The parent hands over its window here, and the answer 1 tells the list to use it as the
      // editor; GetEditor() then returns it.
      request->editor = combo->m_hWnd;
      return 1;
    };
    ClickRow(2, kNone, 1);
    Press({c.typed});  // typed on the caret cell: the combo starts with it
    const HWND editor = list_.GetEditor();
    ASSERT_NE(editor, nullptr);
    // In ASCII a small letter is 32 above its capital, so 'X' becomes "x".
    EXPECT_EQ(EditorText(), std::string(1, static_cast<char>(c.typed + 32)));
    Press({c.key});
    EXPECT_FALSE(::IsWindow(editor));
    EXPECT_EQ(list_.GetEditor(), nullptr);
    // Enter writes "x" into the cell; the "y" of the second round is dropped by Escape and the "x"
    // stays.
    EXPECT_EQ(list_.GetItemText(2, 1), c.kept);
  }
}

}  // namespace
