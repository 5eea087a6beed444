// The list box driven through its messages and injected input: items sorted and found,
// selection by click and keys under each selection style, scrolling, owner-drawn items, what it
// draws, and what it tells its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_control_fixture.h"
#include "win_time.h"

using namespace tarvo::test;
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;

namespace {

// Tests send messages through Msg, inject input through Click and the inherited Key, then compare
// Selected and Notes with what they expect. The notes pile up in the Recorder, so a test clears it
// just before the step it wants to judge.
struct ListBox : ControlTest {
  HWND list = nullptr;
  // ASSERT_NE needs a void function and leaves only this one, so a failed creation does not stop
  // the calling test by itself. The id 7 comes back as the wParam of WM_MEASUREITEM in the
  // owner-drawn test.
  void Make(DWORD style, int height = 160) {
    list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, height, parent,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
  }
  LRESULT Msg(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageA(list, message, wParam, lParam); }
  int Add(const char* text) { return static_cast<int>(Msg(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  // Counting from 100 keeps the texts equally long: 30 items run from "item 100" to "item 129".
  void AddMany(int n) {
    for (int i = 0; i < n; ++i) Add(("item " + std::to_string(100 + i)).c_str());
  }
  // LB_GETTEXT is not told the size of the buffer, so test items must stay under 64 characters.
  // The zeroed buffer gives an empty string if nothing is copied.
  std::string Text(int index) {
    char text[64] = {};
    Msg(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // LB_GETITEMRECT answers in client coordinates for the current scroll position, while injected
  // input takes screen coordinates. Ask again after scrolling, since an old point then lies on
  // another item.
  POINT At(int index) {
    RECT r{};
    Msg(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
  }
  // A click of its own: never the second of a double click.
  void Click(int index, int modifier = 0) {
    tarvo::clock::Advance(GetDoubleClickTime() + 1);
    POINT p = At(index);
    // The modifier goes down before the click and comes up after it, so that the click falls while
    // it is held; 0 means no key.
    if (modifier) InjectKey(modifier, true);
    InjectClick(p.x, p.y);
    if (modifier) InjectKey(modifier, false);
    Pump();
  }
  // Comparing with > 0 leaves out both 0 for an unselected item and LB_ERR, which is negative. The
  // indexes come out ascending, so expected lists must be written that way too.
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int i = 0; i < Msg(LB_GETCOUNT); ++i)
      if (Msg(LB_GETSEL, static_cast<WPARAM>(i)) > 0) out.push_back(i);
    return out;
  }
  // Hides the base class's Notes and names the two focus codes to it. A first click also gives the
  // box the focus, yet the tests expect just selection and double-click codes here.
  std::vector<WORD> Notes() { return ControlTest::Notes(list, {LBN_SETFOCUS, LBN_KILLFOCUS}); }
};

TEST_F(ListBox, SortedItemsAreFoundByPrefixOrWholeTextWithoutCaseFromAfterTheStart) {
  Make(LBS_SORT | LBS_NOTIFY);
  // Sorted without regard to case, these become Apple 0, apricot 1, peach 2, pear 3, plum 4; the
  // indexes below rest on that order.
  for (const char* t : {"pear", "Apple", "plum", "apricot", "peach"}) Add(t);
  ASSERT_EQ(Msg(LB_GETCOUNT), 5);
  EXPECT_EQ(Text(0), "Apple");
  EXPECT_EQ(Text(1), "apricot");
  EXPECT_EQ(Text(4), "plum");
  EXPECT_EQ(Msg(LB_GETTEXTLEN, 1), 7);
  // The search begins with the item after start, and -1 begins at the top. "ap" after 1 passes 2,
  // 3 and 4 and comes round to Apple at 0. "pea" begins two items but is the whole text of
  // neither, so the exact search fails.
  struct Case {
    UINT message;
    int start;
    const char* text;
    LRESULT found;
  } cases[] = {
      {LB_FINDSTRING, -1, "AP", 0},   {LB_FINDSTRING, 0, "ap", 1},        {LB_FINDSTRING, 1, "ap", 0},  // wraps
      {LB_FINDSTRING, -1, "pe", 2},   {LB_FINDSTRINGEXACT, -1, "PEAR", 3}, {LB_FINDSTRINGEXACT, -1, "pea", LB_ERR},
      {LB_FINDSTRING, -1, "kiwi", LB_ERR}, {LB_FINDSTRING, 99, "plum", 4},  // a start out of range searches all
  };
  for (const Case& c : cases)
    EXPECT_EQ(Msg(c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found) << c.text << " after " << c.start;
  // Inserting in place ignores the sort; bad indexes answer LB_ERR.
  EXPECT_EQ(Msg(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zebra")), 0);
  EXPECT_EQ(Msg(LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(Msg(LB_GETTEXTLEN, 9), LB_ERR);
  // With zebra in front, item 2 is apricot. Deleting item 0 answers with the 5 items left and
  // moves apricot to 1, and its data must move with it.
  EXPECT_EQ(Msg(LB_SETITEMDATA, 2, 0x1234), TRUE);
  EXPECT_EQ(Msg(LB_GETITEMDATA, 2), 0x1234);
  EXPECT_EQ(Msg(LB_DELETESTRING, 0), 5);
  EXPECT_EQ(Msg(LB_GETITEMDATA, 1), 0x1234);
  // Messages change the selection without telling the parent.
  Recorder::Clear();
  EXPECT_EQ(Msg(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("PL")), 4);
  EXPECT_EQ(Msg(LB_GETCURSEL), 4);
  // LB_SETCURSEL with -1 clears the selection and answers LB_ERR even though it worked.
  EXPECT_EQ(Msg(LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(Msg(LB_GETCURSEL), LB_ERR);
  EXPECT_TRUE(Notes().empty());
}

// Steps within a case build on one another: selection, caret and anchor carry over, so changing
// one step changes what the later ones should expect.
TEST_F(ListBox, ClicksAndKeysSelectUnderEachStyleAndNotifyOnlyChanges) {
  struct Step {
    enum Kind { kClick, kKey } kind;
    int what;          // item clicked, or key
    int modifier;      // key held
    std::vector<int> selected;
    int notes;         // LBN_SELCHANGE heard for this step
  };
  // In the extended case the click on 1 sets the anchor, Shift on 3 takes 1 to 3, Control adds 5,
  // and a plain click on 2 drops the rest and anchors there. Shift+Down then reaches 3, and Down
  // alone selects 4.
  struct Case {
    const char* name;
    DWORD style;
    std::vector<Step> steps;
  } cases[] = {
      {"single",
       LBS_NOTIFY,
       {{Step::kClick, 2, 0, {2}, 1},
        {Step::kClick, 2, 0, {2}, 0},
        {Step::kKey, VK_DOWN, 0, {3}, 1},
        {Step::kKey, VK_END, 0, {5}, 1},
        {Step::kKey, VK_DOWN, 0, {5}, 0},
        {Step::kKey, VK_HOME, 0, {0}, 1},
        {Step::kKey, VK_UP, 0, {0}, 0}}},
      {"single without notify", 0, {{Step::kClick, 1, 0, {1}, 0}, {Step::kKey, VK_DOWN, 0, {2}, 0}}},
      {"multiple",
       LBS_NOTIFY | LBS_MULTIPLESEL,
       {{Step::kClick, 1, 0, {1}, 1},
        {Step::kClick, 3, 0, {1, 3}, 1},
        {Step::kClick, 1, 0, {3}, 1},
        {Step::kKey, VK_DOWN, 0, {3}, 0},  // the caret moves alone
        {Step::kKey, VK_SPACE, 0, {2, 3}, 1}}},
      {"extended",
       LBS_NOTIFY | LBS_EXTENDEDSEL,
       {{Step::kClick, 1, 0, {1}, 1},
        {Step::kClick, 3, VK_SHIFT, {1, 2, 3}, 1},
        {Step::kClick, 5, VK_CONTROL, {1, 2, 3, 5}, 1},
        {Step::kClick, 2, 0, {2}, 1},
        {Step::kKey, VK_DOWN, VK_SHIFT, {2, 3}, 1},
        {Step::kKey, VK_DOWN, 0, {4}, 1}}},
  };
  for (const Case& c : cases) {
    Make(c.style);
    AddMany(6);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      Recorder::Clear();
      if (step.kind == Step::kClick) Click(step.what, step.modifier);
      else Key(step.what, step.modifier);
      EXPECT_EQ(Selected(), step.selected) << c.name << " step " << i;
      // Builds as many copies of LBN_SELCHANGE as the step expects; 0 gives an empty list, so an
      // unexpected note fails as well.
      std::vector<WORD> want(static_cast<size_t>(step.notes), static_cast<WORD>(LBN_SELCHANGE));
      EXPECT_EQ(Notes(), want) << c.name << " step " << i;
    }
    EXPECT_EQ(GetFocus(), list) << c.name;
    // The next case puts its box at the same place with the same id, so this one has to go first.
    DestroyWindow(list);
  }
}

TEST_F(ListBox, ADoubleClickNotifiesAndTypingJumpsToTheNextItemWithThatLetter) {
  Make(LBS_NOTIFY);
  for (const char* t : {"alpha", "beta", "bravo", "charlie"}) Add(t);
  POINT p = At(1);
  Recorder::Clear();
  // Injected directly, since Click moves the clock past the double-click time and would turn these
  // into two single clicks.
  InjectClick(p.x, p.y);
  InjectClick(p.x, p.y);
  Pump();
  EXPECT_EQ(Notes(), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
  // Typing searches from after the selected item: from beta at 1 to bravo at 2, then past charlie
  // and alpha back round to beta.
  Key('B');
  EXPECT_EQ(Msg(LB_GETCURSEL), 2);
  Key('B');
  EXPECT_EQ(Msg(LB_GETCURSEL), 1);
  Key('C');
  EXPECT_EQ(Msg(LB_GETCURSEL), 3);
}

TEST_F(ListBox, KeysKeepTheSelectionInSightAndTheScrollBarAndWheelScroll) {
  Make(LBS_NOTIFY | WS_VSCROLL, 100);
  AddMany(30);
  int height = static_cast<int>(Msg(LB_GETITEMHEIGHT));
  ASSERT_GT(height, 0);
  int page = 100 / height;
  Msg(LB_SETCURSEL, 0);
  SetFocus(list);
  // Ends on item page + 2. Being the last whole row puts the top at page + 2 - (page - 1) = 3,
  // whatever the font height.
  for (int i = 0; i < page + 2; ++i) Key(VK_DOWN);
  EXPECT_EQ(Msg(LB_GETCURSEL), page + 2);
  EXPECT_EQ(Msg(LB_GETTOPINDEX), 3);  // the selected item is the last one shown whole
  Key(VK_HOME);
  EXPECT_EQ(Msg(LB_GETTOPINDEX), 0);
  // The scroll bar: the lower arrow scrolls by a line, the track below the thumb by a page.
  RECT window;
  GetWindowRect(list, &window);
  InjectClick(window.right - 4, window.bottom - 4);
  Pump();
  EXPECT_EQ(Msg(LB_GETTOPINDEX), 1);
  InjectClick(window.right - 4, window.bottom - 24);
  Pump();
  // A page scroll moves page - 1 items, keeping one in view, so the top goes from 1 to page. One
  // wheel notch up then takes off three lines.
  EXPECT_EQ(Msg(LB_GETTOPINDEX), 1 + page - 1);
  tarvo::user::InjectMouseWheel(WHEEL_DELTA, window.left + 5, window.top + 5);
  Pump();
  EXPECT_EQ(Msg(LB_GETTOPINDEX), page - 3);
  // Never past the point where the last item shows at the bottom.
  Msg(LB_SETTOPINDEX, 29);
  EXPECT_EQ(Msg(LB_GETTOPINDEX), 30 - page);
  // Scrolling leaves the selection alone: item 0 is still selected from the Home key, though out
  // of sight.
  EXPECT_EQ(Msg(LB_GETSEL, 0), 1);
}

TEST_F(ListBox, OwnerDrawnItemsAreMeasuredComparedDrawnAndLetGo) {
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<ULONG_PTR> deleted;
  int compares = 0;
  // Set before the box is made, because measuring and comparing happen while items are added. It
  // holds the locals by reference, so the box must be destroyed before this test returns.
  Recorder::Answer() = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    switch (message) {
      case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        EXPECT_EQ(wParam, 7u);
        // Copied before the height is filled in, so the record holds what the control sent.
        measured.push_back(*mis);
        mis->itemHeight = 20 + mis->itemData;
        return TRUE;
      }
      case WM_DRAWITEM: drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return TRUE;
      case WM_COMPAREITEM: {
        auto* cis = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        ++compares;
        // Item data is unsigned, so subtracting would wrap for a smaller first value; comparing
        // gives a proper -1, 0 or 1.
        return cis->itemData1 < cis->itemData2 ? -1 : cis->itemData1 > cis->itemData2 ? 1 : 0;
      }
      case WM_DELETEITEM: deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData); return TRUE;
      default: return std::nullopt;
    }
  };
  Make(LBS_OWNERDRAWVARIABLE | LBS_SORT);
  // Without LBS_HASSTRINGS the lParam is the item's data, not a text pointer. 3, 1, 2 sort to 1,
  // 2, 3 with heights 21, 22 and 23, which puts item 2 at 21 + 22 = 43.
  for (LPARAM data : {3, 1, 2}) Msg(LB_ADDSTRING, 0, data);
  EXPECT_GT(compares, 0);
  ASSERT_EQ(measured.size(), 3u);
  EXPECT_EQ(measured[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(Msg(LB_GETITEMDATA, 0), 1);
  EXPECT_EQ(Msg(LB_GETITEMDATA, 2), 3);
  EXPECT_EQ(Msg(LB_GETITEMHEIGHT, 2), 23);
  RECT r{};
  Msg(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.top, 21 + 22);
  EXPECT_EQ(Msg(LB_FINDSTRING, static_cast<WPARAM>(-1), 2), 1);  // without strings: by data
  Msg(LB_SETCURSEL, 1);
  // Drops earlier drawing so that the count covers this paint alone; the rows take 66 of 160
  // pixels, so the three are in view.
  drawn.clear();
  UpdateWindow(list);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1].itemData, 2u);
  EXPECT_EQ(drawn[1].itemState & ODS_SELECTED, ODS_SELECTED);
  EXPECT_EQ(drawn[0].itemState & ODS_SELECTED, 0u);
  EXPECT_EQ(drawn[1].rcItem.top, 21);
  // Deleting lets go of data 1, and destroying the box lets go of 2 and 3, which gives the order
  // checked below.
  Msg(LB_DELETESTRING, 0);
  DestroyWindow(list);
  EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{1, 2, 3}));
}

TEST_F(ListBox, TheSelectedItemIsDrawnInTheHighlightAndTheRestInTheWindowColour) {
  Make(0);
  AddMany(3);
  Msg(LB_SETCURSEL, 1);
  UpdateWindow(list);
  int height = static_cast<int>(Msg(LB_GETITEMHEIGHT));
  HDC dc = GetDC(list);
  // 150 pixels across is well right of the short text, so these read the row's background: the
  // middle of item 1, the middle of item 0, and just below the last item.
  EXPECT_EQ(GetPixel(dc, 150, height + height / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(GetPixel(dc, 150, height / 2), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetPixel(dc, 150, 3 * height + 2), GetSysColor(COLOR_WINDOW));
  ReleaseDC(list, dc);
}

}  // namespace

namespace {

// The drag list's lookup: the item under a screen point, and a point above or below the box
// scrolling it one item that way when asked.
TEST_F(ListBox, LBItemFromPtFindsTheItemUnderAScreenPointAndScrollsFromOutside) {
  Make(0, 60);
  AddMany(20);
  EXPECT_EQ(LBItemFromPt(list, At(2), FALSE), 2);
  RECT box{};
  GetWindowRect(list, &box);
  EXPECT_EQ(LBItemFromPt(list, POINT{box.right + 5, At(1).y}, TRUE), -1);
  Msg(LB_SETTOPINDEX, 5);
  // Item 5 is at the top now, so its centre gives an x inside the box, and only the height puts
  // the point outside.
  const POINT above{At(5).x, box.top - 4};
  EXPECT_EQ(LBItemFromPt(list, above, FALSE), -1);
  EXPECT_EQ(Msg(LB_GETTOPINDEX), 5);  // without auto-scroll nothing moves
  // The answer is -1 even when the call scrolls, so the move shows only in the top index: 5 to 4
  // from above, then back to 5 from below.
  EXPECT_EQ(LBItemFromPt(list, above, TRUE), -1);
  EXPECT_EQ(Msg(LB_GETTOPINDEX), 4);
  EXPECT_EQ(LBItemFromPt(list, POINT{above.x, box.bottom + 4}, TRUE), -1);
  EXPECT_EQ(Msg(LB_GETTOPINDEX), 5);
}

}  // namespace
