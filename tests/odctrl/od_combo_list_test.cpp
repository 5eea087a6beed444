// The library's combo list: its first column and further columns of their widths, its items and
// the standard answers to its parent, the list opened by the button and the keys with the focus in
// it, choices taken from the list's notifications and by the keys with the notifications in their
// order, the focus leaving, and its look under both themes of ours.
#include "od_combo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "od_combo_fixture.h"
#include "od_theme.h"

namespace {

using namespace tarvo::test;

class ODComboListTest : public ComboTest<CODComboList> {
 protected:
  // 150 wide at (10, 10) with a one-pixel border; rows "row 0" onwards.
  void Make(DWORD style = 0, int count = 5) { MakeAt(CRect(10, 10, 160, 40), style, count, "row "); }
  CODListCtrl* List() { return combo_.GetListCtrl(); }
  // The middle of row `item`'s first cell in the open list, on the screen.
  POINT Row(int item) {
    RECT r{};
    EXPECT_TRUE(List()->GetSubItemRect(item, 0, 0, &r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(List()->m_hWnd, &p);
    return p;
  }
  void Open() {
    ClickAt(Middle(combo_.GetButton()->m_hWnd));
    ASSERT_TRUE(Shown());
    parent_.Heard();
  }
};

TEST_F(ODComboListTest, TheListStartsWithOneTitledColumnAndTheItemsLiveInIt) {
  combo_.SetColumnTitle("Name");
  Make(0, 0);
  EXPECT_EQ(GetPropA(combo_.m_hWnd, "ODComboBox"), reinterpret_cast<HANDLE>(0x100A));
  ASSERT_EQ(List()->GetColumnCount(), 1);
  EXPECT_EQ(List()->GetHeaderPosition(0), 0);
  ODLCCOLUMN column;
  ASSERT_TRUE(List()->GetColumn(0, &column));
  EXPECT_EQ(column.flags, static_cast<UINT>(ODLCCF_HEADERTITLE));
  EXPECT_STREQ(column.title, "Name");
  EXPECT_EQ(List()->GetColumnWidth(0), CODListCtrl::kDefaultColumnWidth);
  EXPECT_TRUE(List()->GetStyle() & ODLCS_SINGLESEL);

  EXPECT_EQ(combo_.AddString("b"), 0);
  EXPECT_EQ(combo_.InsertString(0, "a"), 0);
  EXPECT_EQ(combo_.AddString("c"), 2);
  EXPECT_EQ(combo_.GetCount(), 3);
  EXPECT_EQ(combo_.SetItemData(1, 55), 0);
  EXPECT_EQ(combo_.GetItemData(1), 55u);
  char buffer[8] = "";
  EXPECT_EQ(combo_.GetLBText(2, buffer), 1);
  EXPECT_STREQ(buffer, "c");
  EXPECT_EQ(combo_.GetLBText(3, buffer), -1);
  CString text;
  combo_.GetLBText(0, text);
  EXPECT_STREQ(text, "a");
  EXPECT_EQ(combo_.DeleteString(0), 2);
  EXPECT_EQ(combo_.DeleteString(7), -1);
  EXPECT_EQ(combo_.SetItemHeight(0, 30), 0);  // the list has items
}

// SetTopIndex puts the row at the top of the list, as far as the rows below it allow.
TEST_F(ODComboListTest, SetTopIndexPutsTheRowAtTheTop) {
  Make(0, 40);
  const int shown = List()->GetVisibleRowCount();
  ASSERT_GT(shown, 2);
  struct Case { int index; int answer; int top; } cases[] = {
      {10, 0, 10}, {0, 0, 0}, {39, 0, 40 - shown}, {40, -1, 40 - shown}, {-1, -1, 40 - shown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(combo_.SetTopIndex(c.index), c.answer) << c.index;
    EXPECT_EQ(combo_.GetTopIndex(), c.top) << c.index;
  }
}

TEST_F(ODComboListTest, ReplacingADialogsComboBoxPutsItsStringsInTheFirstColumn) {
  CWnd box;
  ASSERT_TRUE(box.Create("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(20, 30, 180, 160), &parent_, kComboId));
  for (const char* text : {"one", "two"}) box.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  const HWND old = box.m_hWnd;
  ASSERT_TRUE(combo_.ReplaceDlgItem(kComboId, &parent_));
  EXPECT_FALSE(::IsWindow(old));
  EXPECT_EQ(parent_.GetDlgItem(kComboId)->m_hWnd, combo_.m_hWnd);
  ASSERT_EQ(List()->GetItemCount(), 2);
  EXPECT_EQ(List()->GetItemText(1, 0), CString("two"));
  EXPECT_EQ(List()->GetColumnCount(), 1);
}

// Further columns keep the widths they are given within their limits; the list's width is theirs.
TEST_F(ODComboListTest, TheMultiColumnListKeepsEachColumnsWidth) {
  Make(0, 3);
  struct Case { int width, minWidth, maxWidth, kept; } cases[] = {
      {80, 0, 0, 80}, {-1, 0, 0, CODListCtrl::kDefaultColumnWidth}, {20, 40, 0, 40}, {300, 0, 120, 120},
  };
  int total = CODListCtrl::kDefaultColumnWidth;  // the first column
  int index = 1;
  for (const Case& c : cases) {
    ODLCCOLUMN column;
    column.flags = ODLCCF_HEADERTITLE;
    column.width = c.width;
    column.minWidth = c.minWidth;
    column.maxWidth = c.maxWidth;
    column.title = "more";
    ASSERT_EQ(List()->InsertColumn(index, &column), index);
    ASSERT_EQ(List()->ShowColumn(index, index), index);
    EXPECT_EQ(List()->GetColumnWidth(index), c.kept) << index;
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    ASSERT_TRUE(List()->GetHeaderCtrl()->GetItem(index, &item));
    EXPECT_EQ(item.cxy, c.kept) << index;
    total += c.kept;
    ++index;
  }
  EXPECT_EQ(List()->GetTotalWidth(), total);
  List()->SetItemText(1, 1, "second");
  EXPECT_EQ(List()->GetItemText(1, 1), CString("second"));
  CString text;
  combo_.GetLBText(1, text);
  EXPECT_STREQ(text, "row 1");  // the combo's text is the first column's
}

TEST_F(ODComboListTest, SetCurSelPutsTheCaretAndTheSelectionOnTheRowAndTellsItsText) {
  Make();
  List()->SetItemText(4, 0, "");
  struct Case { int index; LRESULT answer; int current; const char* text; std::vector<UINT> heard; } cases[] = {
      {-1, 0, -1, "", {}}, {5, 0, -1, "", {}},
      {2, 2, 2, "row 2", {CBN_SELCHANGE}}, {4, 4, 4, "row 2", {}},  // a row without text says nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(combo_.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(c.index)), c.answer) << c.index;
    EXPECT_EQ(combo_.SendMessage(CB_GETCURSEL), c.current) << c.index;
    if (c.current >= 0) {
      EXPECT_EQ(List()->GetFirstSelected(), c.current);
    }
    EXPECT_EQ(EditText(), c.text) << c.index;
    EXPECT_EQ(parent_.Heard(), c.heard) << c.index;
  }
}

TEST_F(ODComboListTest, TheTextAnswersCountWhatWasCopiedAndAPasswordEditRevealsNothing) {
  Make();
  EXPECT_EQ(combo_.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("combo")), 1);
  struct Case { WPARAM size; LRESULT answer; const char* copied; } cases[] = {
      {0, 0, "zzz"}, {1, 0, ""}, {3, 2, "co"}, {5, 4, "comb"}, {6, 5, "combo"}, {40, 5, "combo"},
  };
  for (const Case& c : cases) {
    char buffer[48] = "zzz";
    EXPECT_EQ(combo_.SendMessage(WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.answer) << c.size;
    EXPECT_STREQ(buffer, c.copied) << c.size;
  }
  EXPECT_EQ(combo_.SendMessage(WM_GETTEXTLENGTH), 5);
  char text[8] = "";
  EXPECT_EQ(combo_.GetWindowText(text, sizeof text), 5);
  EXPECT_STREQ(text, "combo");
  combo_.GetEdit()->ModifyStyle(0, ES_PASSWORD);
  char buffer[16] = "untouched";
  EXPECT_EQ(combo_.SendMessage(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(combo_.SendMessage(WM_GETTEXTLENGTH), 0);
}

// The open list has the focus; Enter takes its selection, Escape leaves the text as it was.
TEST_F(ODComboListTest, TheButtonOpensTheListWithTheFocusAndEnterOrEscapeCloseIt) {
  Make();
  ClickAt(Middle(combo_.GetButton()->m_hWnd));
  ASSERT_TRUE(Shown());
  EXPECT_EQ(parent_.Heard(), std::vector<UINT>{CBN_DROPDOWN});
  EXPECT_EQ(::GetFocus(), List()->m_hWnd);
  EXPECT_EQ(parent_.ncActive, 1);  // the window keeps its caption active while the list has the focus
  const RECT window = ScreenRect(combo_.m_hWnd), list = ScreenRect(combo_.GetDropDown()->m_hWnd);
  EXPECT_EQ(list.left, window.left);
  EXPECT_EQ(list.top, window.bottom);
  EXPECT_EQ(list.right - list.left, 150);
  EXPECT_EQ(list.bottom - list.top, 200);

  List()->SelectItem(3, FALSE);
  Press(VK_RETURN);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(EditText(), "row 3");
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(::GetFocus(), combo_.GetEdit()->m_hWnd);

  Open();
  List()->SelectItem(1, FALSE);
  Press(VK_ESCAPE);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(EditText(), "row 3");
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(::GetFocus(), combo_.GetEdit()->m_hWnd);
}

TEST_F(ODComboListTest, F4AndAltDownOpenTheListFromTheEditAndF4ClosesItFromTheList) {
  Make();
  combo_.SetFocus();
  parent_.Heard();
  struct Step { int key; bool alt; bool open; std::vector<UINT> heard; } steps[] = {
      {VK_F4, false, true, {CBN_DROPDOWN}},
      {VK_F4, false, false, {CBN_SELENDOK, CBN_CLOSEUP}},
      {VK_DOWN, true, true, {CBN_DROPDOWN}},
      {VK_UP, true, false, {CBN_SELENDOK, CBN_CLOSEUP}},
  };
  int n = 0;
  for (const Step& s : steps) {
    if (s.alt) AltPress(s.key);
    else Press(s.key);
    EXPECT_EQ(Shown(), s.open) << n;
    EXPECT_EQ(parent_.Heard(), s.heard) << n;
    EXPECT_EQ(::GetFocus(), s.open ? List()->m_hWnd : combo_.GetEdit()->m_hWnd) << n;
    ++n;
  }
}

// A click on a row of the open list chooses it at once, told once; the arrow keys move the choice
// through the list, told once per move, and Enter takes it.
TEST_F(ODComboListTest, AClickOnARowOrTheArrowsAndEnterChooseIt) {
  Make();
  Open();
  ClickAt(Row(3));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(EditText(), "row 3");
  EXPECT_EQ(combo_.GetCurSel(), 3);
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(::GetFocus(), combo_.GetEdit()->m_hWnd);

  Press(VK_F4);
  parent_.Heard();
  Press(VK_DOWN);
  EXPECT_EQ(EditText(), "row 4");
  EXPECT_EQ(parent_.Heard(), std::vector<UINT>{CBN_SELCHANGE});
  Press(VK_UP);
  Press(VK_UP);
  EXPECT_EQ(EditText(), "row 2");
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELCHANGE}));
  EXPECT_TRUE(Shown());
  Press(VK_RETURN);  // row 2 was told already
  EXPECT_FALSE(Shown());
  EXPECT_EQ(EditText(), "row 2");
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP}));
}

// What the list tells of a click, a double click, Enter, a moved selection or another key.
TEST_F(ODComboListTest, TheListsNotificationsChooseOrFollowTheSelection) {
  struct Case { int code; int key; bool closes; std::vector<UINT> heard; } cases[] = {
      {ODLCN_BUTTONDOWN, 0, true, {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {ODLCN_DBLCLK, 0, true, {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {ODLCN_KEYDOWN, VK_RETURN, true, {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {ODLCN_SELCHANGED, 0, false, {CBN_SELCHANGE}},
      {ODLCN_KEYDOWN, VK_DOWN, false, {}},  // the moved selection is told after it
  };
  Make();
  for (const Case& c : cases) {
    Open();
    List()->SelectItem(2, FALSE);
    NM_ODLISTCTRL record{};
    record.hdr.code = static_cast<UINT>(c.code);
    record.data[0] = c.key;
    record.item = 2;
    List()->NotifyParent(&record.hdr);
    PumpAll();
    EXPECT_EQ(Shown(), !c.closes) << c.code;
    EXPECT_EQ(EditText(), c.heard.empty() ? "" : "row 2") << c.code;
    EXPECT_EQ(parent_.Heard(), c.heard) << c.code;
    if (c.closes) {
      EXPECT_EQ(::GetFocus(), combo_.GetEdit()->m_hWnd) << c.code;
    } else {
      Press(VK_ESCAPE);
    }
    combo_.SetWindowText("");
  }
  // Any other notification reaches the parent as it came.
  parent_.notes.clear();
  List()->NotifyItem(ODLCN_COLUMNCLICK, -1, 0, 0, 0);
  EXPECT_EQ(parent_.notes, std::vector<int>{ODLCN_COLUMNCLICK});
}

// The focus leaving the open list for another window closes the list and stays there; for a
// scroll bar of the container, the list stays open and the drop-down takes the focus back.
TEST_F(ODComboListTest, TheFocusLeavingTheOpenListClosesItWithCancel) {
  Make(0, 40);
  CWnd other;
  ASSERT_TRUE(other.Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(200, 200, 260, 220), &parent_, 99));
  combo_.SetFocus();
  Open();
  CODScrollBarCtrl* bar = combo_.GetDropDown()->GetContainer()->GetScrollBarCtrl(SB_VERT);
  ASSERT_TRUE(bar && bar->GetSafeHwnd());
  bar->SetFocus();
  PumpAll();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(::GetFocus(), combo_.GetDropDown()->m_hWnd);
  EXPECT_TRUE(parent_.Heard().empty());

  List()->SetFocus();
  other.SetFocus();
  PumpAll();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(::GetFocus(), other.m_hWnd);
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(ODComboListTest, APressOnTheButtonOfTheOpenListClosesItWithoutOpeningItAgain) {
  Make();
  Open();
  ClickAt(Middle(combo_.GetButton()->m_hWnd));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ODComboListTest, TheCursorTestsSayWhichPartTheMouseIsOver) {
  Make();
  struct Case {
    POINT at;
    bool button, edit, control;
  } cases[] = {
      {Middle(combo_.GetButton()->m_hWnd), true, false, true},
      {Middle(combo_.GetEdit()->m_hWnd), false, true, true},
      {POINT{Middle(combo_.m_hWnd).x, 300}, false, false, false},
  };
  for (const Case& c : cases) {
    tarvo::user::InjectMouseMove(c.at.x, c.at.y);
    PumpAll();
    EXPECT_EQ(combo_.IsCursorOverButton() != FALSE, c.button) << c.at.x << "," << c.at.y;
    EXPECT_EQ(combo_.IsCursorOverEdit() != FALSE, c.edit) << c.at.x << "," << c.at.y;
    EXPECT_EQ(combo_.IsCursorOverControl() != FALSE, c.control) << c.at.x << "," << c.at.y;
  }
}

TEST_F(ODComboListTest, PaintsTheFaceAndTheButtonInEachThemesColours) { ExpectThemeLooks(); }

}  // namespace
