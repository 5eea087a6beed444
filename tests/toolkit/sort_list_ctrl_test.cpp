// The sortable list: its profile, sorting and reversing by heading clicks, type-ahead, the action
// hooks behind clicks and keys, and its owner-drawn rows, all through injected input.
#include "resource_ids.h"
#include "widgets/sort_list_ctrl.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "afx.h"
#include "resource_text.h"
#include "test_env.h"
#include "user_events.h"
#include "windows.h"

using tarvo::user::Button;
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;
using tarvo::user::InjectMouseButton;

namespace {

// A row of the owner's table: the item value is its index + 1.
struct Player {
  const char* name;
  int score;
};

// The owner's list: texts and comparison from its table, every action hook logged.
class CPlayerList : public CSortListCtrl {
 public:
  // The comparison is set at construction, so the list can sort as soon as it has rows.
  explicit CPlayerList(LPCSTR name = nullptr) : CSortListCtrl(name) { SetCompareFunction(&ByColumn); }

  // Static because the comparison is a plain function that gets no list to work from. All lists
  // share this table, and Make replaces it.
  static inline std::vector<Player> players;
  // One line for each hook call in the order they came, so a test can check the sequence as well
  // as the calls.
  std::vector<std::string> log;

  // Item values are 1-based, so value 1 is players[0]. Column 1 compares scores as numbers and any
  // other column compares names, with capitals before small letters.
  static int ByColumn(DWORD_PTR a, DWORD_PTR b, int column) {
    const Player& pa = players[a - 1];
    const Player& pb = players[b - 1];
    if (column == 1) return pa.score - pb.score;
    return std::string(pa.name).compare(pb.name);
  }
  void GetCellText(DWORD_PTR value, int column, CString& text) override {
    const Player& p = players[value - 1];
    text = column == 0 ? CString(p.name) : CString(std::to_string(p.score).c_str());
  }
  // The prefix lets a test see which of the two text hooks filled a row: "new Di" came through
  // this one, "Ab" through GetCellText.
  void GetCellTextForInsert(DWORD_PTR value, int column, CString& text) override {
    GetCellText(value, column, text);
    text = "new " + text;
  }
  // The drawing test finds selected and other rows by these two colours.
  COLORREF GetBackColor(DWORD_PTR value, UINT state) override {
    return (state & ODS_SELECTED) ? RGB(0, 0, 0x80) : RGB(0xF0, 0xF0, 0xE0);
  }
  // Red appears in neither background nor in the grid colour, so a red pixel can only be text.
  COLORREF GetTextColor(DWORD_PTR, UINT) override { return RGB(0xFF, 0, 0); }
  void OnItemClick(DWORD_PTR v) override { log.push_back("click " + std::to_string(v)); }
  void OnItemActivate(DWORD_PTR v) override { log.push_back("activate " + std::to_string(v)); }
  void OnItemRClick(DWORD_PTR v) override { log.push_back("rclick " + std::to_string(v)); }
  void OnEmptyRClick() override { log.push_back("rclick empty"); }
  void OnItemDelete(DWORD_PTR v) override { log.push_back("delete " + std::to_string(v)); }
  void OnItemInsert(DWORD_PTR v) override { log.push_back("insert " + std::to_string(v)); }
};

// Makes lists as children of a visible popup and drives them through queued input. The tests
// create a list with Make, inject clicks or keys, and let Pump deliver them before they look at
// rows, settings or pixels.
class SortList : public testing::Test {
 protected:
  void SetUp() override {
    app_.SetRegistryKey("Tessarwind");
    // Settings left by an earlier test would choose the sort column of the next list, so they are
    // reset before one is made.
    ForgetSettings();
    ASSERT_TRUE(host_.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "host", WS_POPUP | WS_VISIBLE,
                               CRect(100, 100, 500, 400), nullptr, 0));
  }
  void TearDown() override {
    // Destroying the host also destroys a list still in it. The handle is null if creating the
    // host failed in SetUp.
    if (host_.m_hWnd) host_.DestroyWindow();
  }

  // Lists write their settings when destroyed; each case starts without them.
  void ForgetSettings() {
    // Column 0 in forward direction is what a list starts with after this. Stored widths and the
    // sections of named lists are not touched.
    app_.WriteProfileInt("Settings", "Sort", 0);
    app_.WriteProfileInt("Settings", "SortReverse", 0);
  }
  // Creates the list with the columns Name and Score and a row for every player.
  void Make(CPlayerList& list, std::vector<Player> players, int height = 200) {
    // The table is filled before the rows are added because the list asks GetCellText for their
    // texts.
    CPlayerList::players = std::move(players);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, height), &host_, 7));
    ASSERT_TRUE(list.InsertColumn(0, "Name", 100));
    ASSERT_TRUE(list.InsertColumn(1, "Score", 60));
    // The values are index + 1, and the rows keep the order of the table until a test sorts them.
    for (size_t i = 0; i < CPlayerList::players.size(); ++i) list.AddItem(i + 1, FALSE, FALSE);
  }
  // The item values from the top row down.
  static std::vector<DWORD_PTR> Order(const CSortListCtrl& list) {
    std::vector<DWORD_PTR> out;
    for (int r = 0; r < list.GetItemCount(); ++r) out.push_back(list.GetItemData(r));
    return out;
  }
  // Answers -1 when no row is selected.
  static int Selected(const CSortListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

  // Dispatches what is queued, offering each message to the windows' PreTranslateMessage first.
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message taken by PreTranslateMessage must not be dispatched as well, or a key would be
      // handled twice. With preTranslate_ off the key goes straight to the window procedure.
      if (preTranslate_ && CWnd::WalkPreTranslateTree(host_.m_hWnd, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  void ClickHeading(CSortListCtrl& list, int column) {
    CRect r;
    // The rectangle is in the header's own client coordinates, so the header's handle and not the
    // list's is used to convert its centre to the screen.
    list.GetHeaderCtrl()->GetItemRect(column, &r);
    CPoint p = r.CenterPoint();
    ::ClientToScreen(list.GetHeaderCtrl()->m_hWnd, &p);
    tarvo::clock::Advance(1000);  // each a click of its own, not the second of a double click
    InjectClick(p.x, p.y);
    Pump();
  }
  CPoint RowPoint(CSortListCtrl& list, int row) {
    CRect r;
    list.GetItemRect(row, &r, LVIR_BOUNDS);
    // Twenty pixels in from the left keeps the point inside the first column, at half the row's
    // height.
    CPoint p(r.left + 20, (r.top + r.bottom) / 2);
    list.ClientToScreen(&p);
    return p;
  }
  void Key(int vk) {
    InjectKey(vk, true);
    InjectKey(vk, false);
    Pump();
  }

  CWinApp app_{"Lists"};
  CWnd host_;
  // Cleared by the type-ahead test to check that keys also work when only dispatched.
  bool preTranslate_ = true;
};

UINT ProfileInt(const char* section, const char* name, int fallback) {
  // The answer is unsigned, so a fallback of -1 comes back as the largest UINT and marks a missing
  // value.
  return AfxGetApp()->GetProfileInt(section, name, fallback);
}

TEST_F(SortList, KeepsSortAndWidthsInItsOwnProfileSection) {
  // A list without a name and one with an empty name share the plain section; a name adds a
  // section below it.
  EXPECT_EQ(CSortListCtrl().GetProfileSection(), "Settings");
  EXPECT_EQ(CSortListCtrl("").GetProfileSection(), "Settings");
  // These are written before the list is constructed, since it already answers with the stored
  // sort column and direction before its window exists.
  app_.WriteProfileInt("Settings\\Currency", "Sort", 1);
  app_.WriteProfileInt("Settings\\Currency", "SortReverse", 1);
  app_.WriteProfileInt("Settings\\Currency", "Score", 77);
  {
    CPlayerList list("Currency");
    EXPECT_EQ(list.GetProfileSection(), "Settings\\Currency");
    EXPECT_EQ(list.GetSortColumn(), 1);
    EXPECT_TRUE(list.IsReverse());
    Make(list, {{"An", 5}, {"Bo", 9}, {"Cy", 7}});
    EXPECT_EQ(list.GetColumnWidth("Name"), 100);
    // The stored 77 wins over the 60 that Make asks for; "Name" has no stored width and keeps its
    // 100.
    EXPECT_EQ(list.GetColumnWidth("Score"), 77);
    list.Sort();
    // Score in reverse: Bo with 9, Cy with 7, An with 5.
    EXPECT_EQ(Order(list), (std::vector<DWORD_PTR>{2, 3, 1}));
    list.SetColumnWidth("Name", 123);
    list.SetAllowReverse(TRUE);
    // The click moves the sort to Name but keeps the reverse direction, which is why 0 and 1 are
    // expected in the profile afterwards.
    ClickHeading(list, 0);
    // Destroying the window is what writes the settings, so it has to come before the profile is
    // read.
    list.DestroyWindow();
  }
  EXPECT_EQ(ProfileInt("Settings\\Currency", "Sort", -1), 0u);
  EXPECT_EQ(ProfileInt("Settings\\Currency", "SortReverse", -1), 1u);
  EXPECT_EQ(ProfileInt("Settings\\Currency", "Name", -1), 123u);
  EXPECT_EQ(ProfileInt("Settings\\Currency", "Score", -1), 77u);
  EXPECT_EQ(ProfileInt("Settings", "Name", -1), static_cast<UINT>(-1));  // nothing under the plain section
}

TEST_F(SortList, RowsAndColumnsAreFoundByValueAndHeading) {
  CPlayerList list;
  Make(list, {{"Cy", 3}, {"An", 1}, {"Bo", 2}});
  // The player has to be in the table before AddItem, which asks for the texts of value 4.
  CPlayerList::players.push_back({"Ab", 7});
  EXPECT_EQ(list.AddItem(4, TRUE, TRUE), 0);  // sorted by name: Ab, An, Bo, Cy
  EXPECT_EQ(list.GetItemText(0, 0), "Ab");
  EXPECT_EQ(list.GetItemText(0, 1), "7");
  CPlayerList::players.push_back({"Di", 4});
  // Di would sort last by name, so row 0 shows that this row was put at the top without sorting.
  EXPECT_EQ(list.AddItemWithImage(5, 5, FALSE, TRUE), 0);
  EXPECT_EQ(list.GetItemText(0, 0), "new Di");
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 0;
  ASSERT_TRUE(list.GetItem(&item));
  EXPECT_EQ(item.iImage, 5);
  // The rows are now Di, Ab, An, Bo, Cy, and Cy has value 1.
  EXPECT_EQ(list.FindItemByData(1), 4);
  EXPECT_TRUE(list.RemoveItem(1));
  EXPECT_FALSE(list.RemoveItem(99));
  EXPECT_EQ(list.FindItemByData(1), -1);
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(list.FindColumn("Score"), 1);
  EXPECT_EQ(list.FindColumn("score"), -1);  // headings match exactly
  EXPECT_TRUE(list.DeleteColumn(0));
  EXPECT_EQ(list.GetColumnCount(), 1);
  // With the first column gone, Score moves from index 1 to 0, so a column index must not be kept
  // across a deletion.
  EXPECT_EQ(list.FindColumn("Score"), 0);
  EXPECT_FALSE(list.DeleteColumn(4));
  EXPECT_EQ(list.GetColumnCount(), 1);
  // A heading from the resources (the library's code-page string).
  HMODULE resources = LoadLibraryA(tarvo::test::kResDll.c_str());
  ASSERT_NE(resources, nullptr);
  AfxSetResourceHandle(resources);
  EXPECT_TRUE(list.InsertColumnId(1, IDS_CODE_PAGE, 40));
  // The resource handle is set back before the library is freed, so that nothing is looked up in
  // an unloaded module. The heading is still found afterwards because the list holds its own text.
  AfxSetResourceHandle(AfxGetInstanceHandle());
  FreeLibrary(resources);
  EXPECT_EQ(list.FindColumn("936"), 1);
  EXPECT_EQ(list.GetColumnWidth("936"), 40);
}

// Heading clicks in turn, with or without reversing allowed, and the order each leaves.
struct SortCase {
  const char* name;
  bool allowReverse;
  std::vector<int> clicks;
  // With Bo 30, Cy 10 and An 20 as values 1, 2 and 3, the order by name is 3, 1, 2 and the order
  // by score is 2, 3, 1.
  std::vector<DWORD_PTR> order;
  int sortColumn;
  bool reverse;
};

TEST_F(SortList, HeadingClicksSortAndReverseOnlyWhenAllowed) {
  const SortCase cases[] = {
      {"first click on the sort column without reverse does nothing", false, {0}, {3, 1, 2}, 0, false},
      {"another column sorts by it", false, {1}, {2, 3, 1}, 1, false},
      {"clicking it again without reverse keeps the order", false, {1, 1}, {2, 3, 1}, 1, false},
      {"with reverse a click on the sort column reverses", true, {0}, {2, 1, 3}, 0, true},
      {"twice reverses back", true, {0, 0}, {3, 1, 2}, 0, false},
      {"another column keeps the direction", true, {0, 1}, {1, 3, 2}, 1, true},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of the case before wrote its sort column and direction when it was destroyed, and
    // the next one would start with them.
    ForgetSettings();
    CPlayerList list;
    Make(list, {{"Bo", 30}, {"Cy", 10}, {"An", 20}});
    list.SetAllowReverse(c.allowReverse);
    list.Sort();
    for (int column : c.clicks) ClickHeading(list, column);
    EXPECT_EQ(Order(list), c.order);
    EXPECT_EQ(list.GetSortColumn(), c.sortColumn);
    EXPECT_EQ(list.IsReverse(), c.reverse);
    list.DestroyWindow();
  }
}

TEST_F(SortList, ValuesFarApartCompareWithoutOverflow) {
  CSortListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host_, 8));
  ASSERT_TRUE(list.InsertColumn(0, "Value", 100));
  // Taken as a signed 32-bit difference, 0xF0000000 - 1 is negative and would put the larger value
  // first. The built-in comparison has to order these as unsigned numbers.
  const DWORD_PTR values[] = {0x80000000u, 1, 0xF0000000u, 0x7FFFFFFFu, 0};
  for (DWORD_PTR v : values) list.AddItem(v, FALSE, FALSE);
  list.Sort();
  EXPECT_EQ(Order(list), (std::vector<DWORD_PTR>{0, 1, 0x7FFFFFFFu, 0x80000000u, 0xF0000000u}));
  list.SetAllowReverse(TRUE);
  // Value is already the sort column, so with reversing allowed this turns the direction round, as
  // a click on its heading would.
  list.SortOnColumn("Value");
  EXPECT_EQ(Order(list), (std::vector<DWORD_PTR>{0xF0000000u, 0x80000000u, 0x7FFFFFFFu, 1, 0}));
  // An owner's comparison answering INT_MIN still reverses.
  list.SetCompareFunction([](DWORD_PTR a, DWORD_PTR b, int) { return a < b ? INT_MIN : a > b ? INT_MAX : 0; });
  // Sort applies the present direction without turning it, so the order stays reversed.
  list.Sort();
  EXPECT_EQ(Order(list), (std::vector<DWORD_PTR>{0xF0000000u, 0x80000000u, 0x7FFFFFFFu, 1, 0}));
  // Without a comparison or with a column out of range nothing moves.
  list.SetCompareFunction(nullptr);
  list.AddItem(5, TRUE, FALSE);
  // Sorted in, 5 would land at row 3, between 0x7FFFFFFF and 1; it stays at the end instead.
  EXPECT_EQ(list.GetItemData(5), 5u);
  list.DestroyWindow();
}

// Keys typed on a list with rows in the given order and one row current; the row selected after
// each key.
struct TypeAheadCase {
  const char* name;
  std::vector<Player> rows;
  // A value of -1 leaves the list without a current row.
  int current;
  std::vector<int> keys;
  std::vector<int> selected;
};

TEST_F(SortList, TypeAheadFindsTheNextRowByItsFirstLetter) {
  // The search starts below the current row, wraps and ignores case. In the first case it goes
  // from row 2 round to "Bo" at row 0, then on to "bea" at row 1. In the second, C finds row 0 and
  // then row 2, and A wraps to row 1.
  const TypeAheadCase cases[] = {
      {"b twice from the last row", {{"Bo", 1}, {"bea", 2}, {"Al", 3}}, 2, {'B', 'B'}, {0, 1}},
      {"wraps past the end", {{"Cy", 1}, {"Al", 2}, {"cat", 3}}, 2, {'C', 'C', 'A'}, {0, 2, 1}},
      {"no row current starts at the top", {{"Al", 1}, {"Bo", 2}, {"Bea", 3}}, -1, {'B'}, {1}},
      {"no match keeps the selection", {{"Al", 1}, {"Bo", 2}}, 1, {'Z'}, {1}},
      {"digits match too", {{"3rd", 1}, {"1st", 2}}, 0, {'1'}, {1}},
  };
  for (bool viaPreTranslate : {true, false}) {
    preTranslate_ = viaPreTranslate;
    for (const TypeAheadCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (viaPreTranslate ? " (translated)" : " (dispatched)"));
      ForgetSettings();
      CPlayerList list;
      Make(list, c.rows);
      list.SetFocus();
      // The row gets both the selection and the focus, as a click would leave it.
      if (c.current >= 0) list.SetItemState(c.current, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      std::vector<int> got;
      for (int key : c.keys) {
        Key(key);
        got.push_back(Selected(list));
        // Moving to a match has to clear the old selection, and a key without a match must not
        // clear it.
        EXPECT_EQ(list.GetSelectedCount(), 1);
      }
      EXPECT_EQ(got, c.selected);
      list.DestroyWindow();
    }
  }
}

TEST_F(SortList, ClicksAndKeysReachTheActionHooks) {
  CPlayerList list;
  Make(list, {{"An", 1}, {"Bo", 2}, {"Cy", 3}});
  list.SetFocus();
  // With no current row the insert hook still runs, with value 0.
  Key(VK_INSERT);  // no row current yet
  CPoint row1 = RowPoint(list, 1);
  InjectClick(row1.x, row1.y);
  Pump();
  EXPECT_EQ(Selected(list), 1);
  // The second click arrives as a double click and logs "activate 2" instead of another "click 2".
  InjectClick(row1.x, row1.y);  // soon after: a double click
  Pump();
  Key(VK_RETURN);
  Key(VK_DELETE);
  Key(VK_INSERT);
  CPoint below = RowPoint(list, 2);
  // Sixty pixels further down is past the last row but still inside the list.
  below.y += 60;
  Pump();
  // Time passes so that the next click does not count as part of the double click.
  tarvo::clock::Advance(1000);
  InjectClick(below.x, below.y);
  Pump();
  CPoint row2 = RowPoint(list, 2);
  InjectMouseButton(Button::Right, true, row2.x, row2.y);
  InjectMouseButton(Button::Right, false, row2.x, row2.y);
  InjectMouseButton(Button::Right, true, below.x, below.y);
  InjectMouseButton(Button::Right, false, below.x, below.y);
  Pump();
  // The values are index + 1, so the middle row is 2 and the last one 3. The two "activate 2"
  // entries come from the double click and the Return key, and "click 0" from the click on empty
  // space.
  EXPECT_EQ(list.log, (std::vector<std::string>{"insert 0", "click 2", "activate 2", "activate 2", "delete 2",
                                                "insert 2", "click 0", "rclick 3", "rclick empty"}));
}

TEST_F(SortList, RowsDrawTheirColoursGridAndCutTextsInsideTheirCells) {
  CPlayerList list;
  Make(list, {{"An extraordinarily long name that cannot fit", 1}, {"Bo", 2}});
  // With the middle column at width 0, the empty third column begins right at x 100, where a long
  // name drawn too far would show.
  list.SetColumnWidth(1, 0);  // the column after the long name stays empty
  list.InsertColumn(2, "Empty", 60);
  list.SetGridLines(TRUE, TRUE, RGB(0, 0xC0, 0));
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  // The rows have to be painted before their pixels are read.
  list.UpdateWindow();
  CRect row0, row1;
  list.GetItemRect(0, &row0, LVIR_BOUNDS);
  list.GetItemRect(1, &row1, LVIR_BOUNDS);
  HDC dc = ::GetDC(list.m_hWnd);
  // Column 0 ends at x 100 and carries text; nothing red spills into the empty column.
  int redInside = 0, redOutside = 0;
  // The last pixel row is left out because the horizontal grid line is drawn there, and x 99 is
  // left out below for the vertical one.
  for (int y = row0.top; y < row0.bottom - 1; ++y) {
    for (int x = 0; x < 99; ++x) redInside += GetPixel(dc, x, y) == RGB(0xFF, 0, 0);
    for (int x = 100; x < 159; ++x) redOutside += GetPixel(dc, x, y) == RGB(0xFF, 0, 0);
  }
  // A low count is enough to show that text was drawn, without depending on the shapes of the
  // font.
  EXPECT_GT(redInside, 20);
  EXPECT_EQ(redOutside, 0);
  const int mid0 = (row0.top + row0.bottom) / 2;
  // x 130 is in the empty column, so only the row's background can be there.
  EXPECT_EQ(GetPixel(dc, 130, mid0), RGB(0xF0, 0xF0, 0xE0));
  EXPECT_EQ(GetPixel(dc, 130, row0.bottom - 1), RGB(0, 0xC0, 0));   // horizontal line
  EXPECT_EQ(GetPixel(dc, 99, mid0), RGB(0, 0xC0, 0));               // vertical line
  // The background of a row reaches the client's edge, past the last column.
  EXPECT_EQ(GetPixel(dc, 250, mid0), RGB(0xF0, 0xF0, 0xE0));
  // The second row is the selected one, and its colour also runs on past the last column, which
  // ends at 160.
  EXPECT_EQ(GetPixel(dc, 250, (row1.top + row1.bottom) / 2), RGB(0, 0, 0x80));
  EXPECT_EQ(GetPixel(dc, 250, row1.bottom - 1), RGB(0, 0xC0, 0));
  ::ReleaseDC(list.m_hWnd, dc);
}

}  // namespace
