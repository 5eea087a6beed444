// The library's combo box: its strings and the standard answers to its parent, the list opened by
// the button, the keys and the face, a choice by the mouse and by the keys with the notifications
// in their order, the focus, where the list opens, taking over a dialog's combo box, and its look
// under both themes of ours.
#include "od_combo_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "od_combo_fixture.h"
#include "od_theme.h"

namespace {

using namespace tarvo::test;

// SetUp makes the parent alone; the combo comes from Make or from the test itself. Heard empties
// the parent's record as it returns it, so each check covers just the notifications since the call
// before. That is why some tests call it and drop the answer: it clears what the preparation
// caused.
class ODComboBoxTest : public ComboTest<CODComboBox> {
 protected:
  // 120 wide at (10, 10) with a one-pixel border; items "item 0" onwards.
  void Make(DWORD style = 0, int count = 5, CRect rect = CRect(10, 10, 130, 40)) { MakeAt(rect, style, count, "item "); }
  HWND DropDown() { return combo_.GetDropDown()->GetSafeHwnd(); }
  // The middle of item `index` of the open list, on the screen.
  POINT Item(int index) {
    // GetItemRect answers in the list box's client coordinates, while the injected mouse takes
    // screen points, hence the conversion.
    RECT r{};
    combo_.GetListBox()->GetItemRect(index, &r);
    POINT p{r.left + 30, (r.top + r.bottom) / 2};
    ::ClientToScreen(combo_.GetListBox()->m_hWnd, &p);
    return p;
  }
};

TEST_F(ODComboBoxTest, StringsGoToTheListBoxAndTheParentsSelectionAnswersCheckTheIndex) {
  Make(0, 0);
  EXPECT_EQ(GetPropA(combo_.m_hWnd, "ODCtrl"), reinterpret_cast<HANDLE>(0x1000));
  EXPECT_EQ(GetPropA(combo_.m_hWnd, "ODComboBox"), reinterpret_cast<HANDLE>(0x100A));
  EXPECT_EQ(combo_.AddString("b"), 0);
  // Inserting "a" before "b" gives a, b, c, so the "c" added next lands at index 2.
  EXPECT_EQ(combo_.InsertString(0, "a"), 0);
  EXPECT_EQ(combo_.AddString("c"), 2);
  EXPECT_EQ(combo_.FindStringExact(-1, "c"), 2);
  EXPECT_EQ(combo_.SetItemData(1, 77), 0);
  EXPECT_EQ(combo_.GetItemData(1), 77u);
  CString text;
  combo_.GetLBText(1, text);
  EXPECT_STREQ(text, "b");
  char buffer[8] = "";
  EXPECT_EQ(combo_.GetLBText(2, buffer), 1);
  EXPECT_STREQ(buffer, "c");
  EXPECT_EQ(combo_.GetLBText(3, buffer), -1);

  // A refused index answers 0, and so does choosing item 0, so the answer alone does not tell them
  // apart; the current index and the notification do. Unlike the system's combo box, this one
  // sends CBN_SELCHANGE for a selection made by message.
  struct Case { int index; LRESULT answer; int current; const char* text; std::vector<UINT> heard; } cases[] = {
      {-1, 0, -1, "", {}}, {3, 0, -1, "", {}},  // out of range: nothing changes, nothing is said
      {1, 1, 1, "b", {CBN_SELCHANGE}}, {0, 0, 0, "a", {CBN_SELCHANGE}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(combo_.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(c.index)), c.answer) << c.index;
    EXPECT_EQ(combo_.SendMessage(CB_GETCURSEL), c.current) << c.index;
    EXPECT_EQ(EditText(), c.text) << c.index;
    EXPECT_EQ(parent_.Heard(), c.heard) << c.index;
  }
  EXPECT_EQ(parent_.from, combo_.m_hWnd);
  EXPECT_EQ(combo_.SelectString(-1, "c"), 2);
  EXPECT_EQ(EditText(), "c");
  // The answer is the number of strings left, not the index deleted.
  EXPECT_EQ(combo_.DeleteString(0), 2);
  combo_.ResetContent();
  EXPECT_EQ(combo_.GetCount(), 0);
}

TEST_F(ODComboBoxTest, TheTextAnswersCountWhatWasCopiedAndAPasswordEditRevealsNothing) {
  Make();
  EXPECT_EQ(combo_.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdef")), 1);
  EXPECT_EQ(EditText(), "abcdef");
  EXPECT_EQ(combo_.SendMessage(WM_GETTEXTLENGTH), 6);
  // The size counts the terminating null: 4 leaves room for "abc" and answers 3, and 1 holds just
  // the null. Size 0 must write nothing at all, not even the null.
  struct Case { WPARAM size; LRESULT answer; const char* copied; } cases[] = {
      {0, 0, "xxxxxxxxx"}, {1, 0, ""}, {4, 3, "abc"}, {6, 5, "abcde"}, {7, 6, "abcdef"}, {50, 6, "abcdef"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    // Ends the filler after nine x's, so that a buffer left alone still reads as a string.
    buffer[9] = '\0';
    EXPECT_EQ(combo_.SendMessage(WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.answer) << c.size;
    EXPECT_STREQ(buffer, c.copied) << c.size;
  }
  // With the password style on, reading answers 0 and leaves the buffer as it was, and setting is
  // refused. The old text, read once the style is off again, shows that "new" never got in.
  combo_.GetEdit()->ModifyStyle(0, ES_PASSWORD);
  char buffer[16] = "untouched";
  EXPECT_EQ(combo_.SendMessage(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(combo_.SendMessage(WM_GETTEXTLENGTH), 0);
  EXPECT_EQ(combo_.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new")), 0);
  combo_.GetEdit()->ModifyStyle(ES_PASSWORD, 0);
  EXPECT_EQ(EditText(), "abcdef");
}

TEST_F(ODComboBoxTest, TheButtonOpensTheListBelowAndAClickOnAnItemChoosesItAtOnce) {
  Make();
  ClickAt(Middle(combo_.GetButton()->m_hWnd));
  ASSERT_TRUE(Shown());
  EXPECT_TRUE(combo_.IsDroppedDown());
  EXPECT_EQ(parent_.Heard(), std::vector<UINT>{CBN_DROPDOWN});
  const RECT window = ScreenRect(combo_.m_hWnd), list = ScreenRect(DropDown());
  EXPECT_EQ(list.left, window.left);
  EXPECT_EQ(list.top, window.bottom);
  EXPECT_EQ(list.right - list.left, window.right - window.left);
  EXPECT_EQ(list.bottom - list.top, 200);
  EXPECT_EQ(::GetFocus(), combo_.GetEdit()->m_hWnd);  // the focus stays in the edit

  // The notifications come in a fixed order: the change first, then the acceptance, and the
  // closing last, so a parent that acts on CBN_SELENDOK already finds the new choice.
  ClickAt(Item(2));
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(combo_.IsDroppedDown());
  EXPECT_EQ(EditText(), "item 2");
  EXPECT_EQ(combo_.GetCurSel(), 2);
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ODComboBoxTest, APressOnTheButtonOfTheOpenListClosesItWithoutOpeningItAgain) {
  Make();
  ClickAt(Middle(combo_.GetButton()->m_hWnd));
  parent_.Heard();
  // The press closes the list, and the rest of the same click must not count as a new request to
  // open it. Nothing was chosen, so the end is told as a cancel.
  ClickAt(Middle(combo_.GetButton()->m_hWnd));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(EditText(), "");
}

// The keys open and close the list from the edit; the arrows move the choice one item at a time.
TEST_F(ODComboBoxTest, KeysOpenTheListMoveTheChoiceAndTakeOrDropIt) {
  Make();
  combo_.SetFocus();
  parent_.Heard();
  // The steps are one run, each starting from the state the last one left, so their order matters.
  // Down with nothing chosen goes to item 0. Return and F4 close the list as accepted, Escape as
  // cancelled; none of them repeats CBN_SELCHANGE, since the arrows already told it.
  struct Step { int key; bool alt; bool open; const char* text; std::vector<UINT> heard; } steps[] = {
      {VK_F4, false, true, "", {CBN_DROPDOWN}},
      {VK_DOWN, false, true, "item 0", {CBN_SELCHANGE}},
      {VK_DOWN, false, true, "item 1", {CBN_SELCHANGE}},
      {VK_UP, false, true, "item 0", {CBN_SELCHANGE}},
      {VK_DOWN, false, true, "item 1", {CBN_SELCHANGE}},
      {VK_RETURN, false, false, "item 1", {CBN_SELENDOK, CBN_CLOSEUP}},  // item 1 was told already
      {VK_DOWN, true, true, "item 1", {CBN_DROPDOWN}},
      {VK_ESCAPE, false, false, "item 1", {CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {VK_UP, true, true, "item 1", {CBN_DROPDOWN}},
      {VK_F4, false, false, "item 1", {CBN_SELENDOK, CBN_CLOSEUP}},
  };
  int n = 0;
  for (const Step& s : steps) {
    if (s.alt) AltPress(s.key);
    else Press(s.key);
    EXPECT_EQ(Shown(), s.open) << n;
    EXPECT_EQ(combo_.IsDroppedDown(), s.open) << n;
    EXPECT_EQ(EditText(), s.text) << n;
    EXPECT_EQ(parent_.Heard(), s.heard) << n;
    EXPECT_EQ(::GetFocus(), combo_.GetEdit()->m_hWnd) << n;
    ++n;
  }
  EXPECT_EQ(combo_.GetCurSel(), 1);
}

TEST_F(ODComboBoxTest, EnterWithNothingSelectedTakesTheItemUnderTheMouse) {
  Make();
  combo_.SetFocus();
  Press(VK_F4);
  tarvo::user::InjectMouseMove(Item(3).x, Item(3).y);
  PumpAll();
  // Clears the selection the mouse made while the pointer stays over item 3, so Return has just
  // the pointer to go by. The choice is new to the parent, so CBN_SELCHANGE comes before the
  // closing pair.
  combo_.GetListBox()->SetSel(-1, FALSE);
  ASSERT_EQ(combo_.GetListBox()->GetCurSel(), -1);
  parent_.Heard();
  Press(VK_RETURN);
  EXPECT_EQ(EditText(), "item 3");
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

// The selection follows the mouse over the open list; Escape puts it back on the chosen item.
TEST_F(ODComboBoxTest, EscapePutsTheSelectionTheMouseMovedBackOnTheChosenItem) {
  Make(CBS_DROPDOWNLIST);
  combo_.SetCurSel(1);
  combo_.SetFocus();
  Press(VK_F4);
  tarvo::user::InjectMouseMove(Item(3).x, Item(3).y);
  PumpAll();
  // The item under the mouse already counts as the current selection while the list is open, which
  // is why Escape has something to undo. It does so without a CBN_SELCHANGE.
  ASSERT_EQ(combo_.GetCurSel(), 3);
  parent_.Heard();
  Press(VK_ESCAPE);
  EXPECT_EQ(combo_.GetCurSel(), 1);
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

// The focus stays in the edit, and the wheel scrolls the open list all the same.
TEST_F(ODComboBoxTest, TheWheelScrollsTheOpenList) {
  // Forty rows of 12 pixels need 480, more than the list's 200, so there is something to scroll.
  Make(0, 40);
  combo_.SetFocus();
  Press(VK_F4);
  ASSERT_EQ(combo_.GetTopIndex(), 0);
  const POINT p = Item(2);
  // A negative delta turns the wheel towards the user, which moves the list down.
  tarvo::user::InjectMouseWheel(-WHEEL_DELTA, p.x, p.y);
  PumpAll();
  EXPECT_GT(combo_.GetTopIndex(), 0);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(::GetFocus(), combo_.GetEdit()->m_hWnd);
}

// A combo that goes while it has the focus and its list is open takes its windows with it.
TEST_F(ODComboBoxTest, AComboGoingWithItsListOpenTakesItsWindowsWithIt) {
  // The handles are kept outside the block because the combo object is gone when they are checked.
  // No DestroyWindow is called: the destructor has to take down the popup and the edit.
  HWND popup = nullptr, edit = nullptr;
  {
    CODComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 130, 40), &parent_, kComboId));
    combo.AddString("one");
    combo.SetFocus();
    Press(VK_F4);
    ASSERT_TRUE(combo.IsDroppedDown());
    popup = combo.GetDropDown()->m_hWnd;
    edit = combo.GetEdit()->m_hWnd;
  }
  // Messages still waiting for the combo's windows are handled after the object has gone, so a
  // late one that reached for it would show up here.
  PumpAll();
  EXPECT_FALSE(::IsWindow(popup));
  EXPECT_FALSE(::IsWindow(edit));
}

TEST_F(ODComboBoxTest, TypingChangesTheEditAndTellsTheParentEachTime) {
  Make();
  ClickAt(Middle(combo_.GetEdit()->m_hWnd));
  EXPECT_EQ(parent_.Heard(), std::vector<UINT>{CBN_SETFOCUS});
  Type("ab");
  EXPECT_EQ(EditText(), "ab");
  // One notification for each character, not one for the whole input.
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_EDITCHANGE, CBN_EDITCHANGE}));
  Press(VK_BACK);
  EXPECT_EQ(EditText(), "a");
  EXPECT_EQ(parent_.Heard(), std::vector<UINT>{CBN_EDITCHANGE});
}

// The parent hears of the focus entering and leaving the whole control, once each; leaving it
// with the list open drops the list first.
TEST_F(ODComboBoxTest, TheFocusEnteringAndLeavingTheControlIsToldOnce) {
  Make();
  CWnd other;
  ASSERT_TRUE(other.Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(200, 200, 250, 220), &parent_, 99));
  other.ModifyStyle(0, WS_TABSTOP);
  // The focus starts outside the combo, so that entering it is a real change. It then passes on to
  // the edit inside, and that inner move must not be told as a second entry or as a leaving.
  parent_.SetFocus();
  combo_.SetFocus();
  EXPECT_EQ(::GetFocus(), combo_.GetEdit()->m_hWnd);
  EXPECT_TRUE(combo_.HasFocus());
  EXPECT_EQ(parent_.Heard(), std::vector<UINT>{CBN_SETFOCUS});
  Press(VK_F4);
  parent_.Heard();
  other.SetFocus();
  PumpAll();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(combo_.HasFocus());
  // The list is cancelled and closed before the loss of focus is told, so CBN_KILLFOCUS is the
  // last the parent hears.
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

// Below and left-aligned, or above where the screen ends below, right-aligned where it ends right.
TEST_F(ODComboBoxTest, TheListOpensWhereTheScreenHasRoomForIt) {
  parent_.MoveWindow(0, 0, 1024, 768);
  // A combo at 700 is 22 high and ends at 722; a list of 200 below it would reach 922, past the
  // 768 the parent is stretched to, so it opens above.
  struct Case { CRect rect; bool above, rightAligned; } cases[] = {
      {CRect(10, 10, 130, 40), false, false},
      {CRect(10, 700, 130, 730), true, false},
      {CRect(950, 10, 1020, 40), false, true},
      {CRect(950, 700, 1020, 730), true, true},
  };
  for (const Case& c : cases) {
    Make(0, 3, c.rect);
    combo_.SetFocus();
    Press(VK_F4);
    const RECT window = ScreenRect(combo_.m_hWnd), list = ScreenRect(DropDown());
    const int width = window.right - window.left;
    EXPECT_EQ(list.bottom - list.top, 200);
    EXPECT_EQ(list.right - list.left, width);
    EXPECT_EQ(c.above ? list.bottom : list.top, c.above ? window.top : window.bottom) << c.rect.top;
    EXPECT_EQ(c.rightAligned ? list.right : list.left, c.rightAligned ? window.right : window.left) << c.rect.left;
    Press(VK_ESCAPE);
    // Make creates the same combo_ again in the next round, so its window has to go first.
    combo_.DestroyWindow();
  }
}

TEST_F(ODComboBoxTest, TheControlIsAsHighAsTheEditAndTheButtonKeepsItsWidthAtTheRight) {
  Make();
  auto heightOf = [](HWND w) { const RECT r = ScreenRect(w); return r.bottom - r.top; };
  const RECT window = ScreenRect(combo_.m_hWnd);
  // Make asks for a height of 30, but the control takes its height from the edit and does not keep
  // it.
  EXPECT_EQ(window.bottom - window.top, 20 + 2);  // the edit's height and the border
  struct Case { int editHeight, buttonWidth; } cases[] = {{20, 20}, {30, 20}, {30, 36}, {16, 10}};
  for (const Case& c : cases) {
    // Index -1 stands for the edit's height, as in the system's combo box. The edit gets what the
    // button leaves: with a button of 36 in a window from 10 to 130, the button covers 93 to 129
    // and the edit 11 to 93.
    combo_.SetItemHeight(-1, c.editHeight);
    combo_.SetButtonWidth(c.buttonWidth);
    const RECT w = ScreenRect(combo_.m_hWnd), b = ScreenRect(combo_.GetButton()->m_hWnd),
               e = ScreenRect(combo_.GetEdit()->m_hWnd);
    EXPECT_EQ(w.bottom - w.top, c.editHeight + 2);
    EXPECT_EQ(b.right - b.left, c.buttonWidth);
    EXPECT_EQ(b.right, w.right - 1);
    EXPECT_EQ(heightOf(combo_.GetButton()->m_hWnd), c.editHeight);
    EXPECT_EQ(e.left, w.left + 1);
    EXPECT_EQ(e.right, b.left);
    EXPECT_EQ(heightOf(combo_.GetEdit()->m_hWnd), c.editHeight);
  }
  EXPECT_EQ(combo_.SetItemHeight(0, 15), 0);  // other indexes: the list box's rows
  EXPECT_EQ(combo_.GetItemHeight(0), 15);
}

TEST_F(ODComboBoxTest, FitDropDownHeightLowersTheListToItsItemsAndNeverRaisesIt) {
  // Three rows of 12 and 2 more pixels make 38, below the standing 200, so the list shrinks. Forty
  // rows would need 482 and keep 200, and an empty list keeps 200 too instead of shrinking to a
  // sliver.
  struct Case { int count; int height; } cases[] = {{0, 200}, {3, 3 * 12 + 2}, {40, 200}};
  for (const Case& c : cases) {
    // A new combo for each case, because a height lowered in one round would carry over into the
    // next.
    CODComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 130, 40), &parent_, kComboId));
    for (int i = 0; i < c.count; ++i) combo.AddString("item");
    combo.FitDropDownHeight();
    EXPECT_EQ(combo.GetDropDownSize().cy, c.height) << c.count;
  }
}

// The face of a drop-down list is its button: a press on it opens the list, and it shows the
// current item in the list box's text colour.
TEST_F(ODComboBoxTest, ADropDownListOpensFromItsFaceAndShowsTheCurrentItem) {
  Make(CBS_DROPDOWNLIST);
  EXPECT_FALSE(combo_.GetEdit()->IsWindowVisible());
  combo_.SetBackgroundColor(kWhite, TRUE);
  combo_.GetListBox()->SetNormalTextColor(kRed, FALSE);
  auto redPixels = [&] {
    combo_.UpdateWindow();
    HDC dc = ::GetDC(combo_.m_hWnd);
    int red = 0;
    // 98 is the face alone: 120 less the two border pixels and the button's 20. The colour limits
    // are loose so that the smoothed edges of letters count as red too.
    for (int x = 0; x < 98; ++x)
      for (int y = 0; y < 20; ++y) {
        const COLORREF c = GetPixel(dc, x, y);
        red += GetRValue(c) > 200 && GetGValue(c) < 100 && GetBValue(c) < 100;
      }
    ::ReleaseDC(combo_.m_hWnd, dc);
    return red;
  };
  EXPECT_EQ(redPixels(), 0);  // nothing current, nothing drawn
  combo_.SetCurSel(1);
  PumpAll();
  EXPECT_GT(redPixels(), 10);
  parent_.Heard();
  const RECT face = ScreenRect(combo_.m_hWnd);
  ClickAt(POINT{face.left + 20, (face.top + face.bottom) / 2});
  EXPECT_TRUE(Shown());
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN}));
  EXPECT_EQ(::GetFocus(), combo_.m_hWnd);  // no edit to type into
  Press(VK_DOWN);
  EXPECT_EQ(combo_.GetCurSel(), 2);
  Press(VK_RETURN);
  EXPECT_FALSE(Shown());
  // The change comes from Down and the other two from Return, which does not tell the change
  // again.
  EXPECT_EQ(parent_.Heard(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // A drop-down list takes no typing: the text stays that of the current item and the parent hears
  // nothing.
  Type("x");
  EXPECT_EQ(EditText(), "item 2");
  EXPECT_TRUE(parent_.Heard().empty());
}

TEST_F(ODComboBoxTest, ReplacingADialogsComboBoxTakesItsPlaceSizeAndStrings) {
  CWnd box;
  ASSERT_TRUE(box.Create("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(20, 30, 140, 150), &parent_, kComboId));
  for (const char* s : {"one", "two", "three"}) box.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT dropped{};
  // Read while the old box still exists, since the replacement destroys it; the new drop-down must
  // take this size.
  box.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  const HWND old = box.m_hWnd;
  // A failed replacement must leave the dialog as it was, so that the next call still finds the
  // box.
  EXPECT_FALSE(combo_.ReplaceDlgItem(kComboId + 1, &parent_));  // no such item
  ASSERT_TRUE(combo_.ReplaceDlgItem(kComboId, &parent_));
  EXPECT_FALSE(::IsWindow(old));
  EXPECT_EQ(parent_.GetDlgItem(kComboId)->m_hWnd, combo_.m_hWnd);
  EXPECT_EQ(combo_.GetCount(), 3);
  CString text;
  combo_.GetLBText(2, text);
  EXPECT_STREQ(text, "three");
  EXPECT_EQ(combo_.GetDropDownSize().cx, dropped.right - dropped.left);
  EXPECT_EQ(combo_.GetDropDownSize().cy, dropped.bottom - dropped.top);
  const RECT w = ScreenRect(combo_.m_hWnd);
  EXPECT_EQ(w.left, 20);
  EXPECT_EQ(w.top, 30);
  // The old box was made without WS_TABSTOP; the combo has it all the same.
  EXPECT_TRUE(combo_.GetStyle() & WS_TABSTOP);
}

TEST_F(ODComboBoxTest, TakingOverADialogItemLeavesOneWindowOfItsId) {
  CWnd item;
  ASSERT_TRUE(item.Create("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, CRect(20, 30, 140, 150),
                          &parent_, kComboId));
  const HWND old = item.m_hWnd;
  // Takes the window itself, where ReplaceDlgItem takes an id and the parent. The old window must
  // be gone afterwards, or GetDlgItem could still find it under the shared id.
  ASSERT_TRUE(combo_.TakeOverItem(old));
  EXPECT_FALSE(::IsWindow(old));
  EXPECT_EQ(parent_.GetDlgItem(kComboId)->m_hWnd, combo_.m_hWnd);
  EXPECT_EQ(ScreenRect(combo_.m_hWnd).left, 20);
}

// The face's fill and the drop button's picture are the theme's own.
TEST_F(ODComboBoxTest, PaintsTheFaceAndTheButtonInEachThemesColours) { ExpectThemeLooks(); }

}  // namespace
