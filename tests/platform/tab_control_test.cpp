// The tab control driven through injected input: tabs chosen by click and key with the parent
// asked and told, its arrows made when the tabs overflow and scrolling the row, the display
// area and owner-drawn tabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_control_fixture.h"

using namespace tarvo::test;
using tarvo::user::InjectClick;

namespace {

struct TabControl : ControlTest {
  HWND tab = nullptr;
  std::vector<UINT> notes;  // TCN_* codes the parent heard, in order
  bool refuse = false;

  void Make(DWORD style, int width, std::initializer_list<const char*> texts) {
    tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, width, 120, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(7)), nullptr, nullptr);
    ASSERT_NE(tab, nullptr);
    int i = 0;
    for (const char* text : texts) {
      ASSERT_EQ(Insert(i, text), i);
      ++i;
    }
    Recorder::Answer() = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      auto* nm = reinterpret_cast<NMHDR*>(lParam);
      if (message != WM_NOTIFY || nm->hwndFrom != tab) return std::nullopt;
      notes.push_back(nm->code);
      return nm->code == TCN_SELCHANGING && refuse ? 1 : 0;
    };
  }
  int Insert(int index, const char* text) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPSTR>(text);
    item.lParam = 100 + index;
    return static_cast<int>(SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  }
  RECT Item(int index) {
    RECT r{};
    EXPECT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // A click in the middle of a client rectangle of the window.
  static void ClickIn(HWND window, RECT r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    InjectClick(p.x, p.y);
    Pump();
  }
  int Sel() { return static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0)); }
  HWND Arrows() { return FindWindowExA(tab, nullptr, UPDOWN_CLASSA, nullptr); }
};

TEST_F(TabControl, AClickOrAnArrowKeyChoosesATabAskingTheParentFirstAndTellingItAfter) {
  Make(0, 300, {"one", "two", "three"});
  EXPECT_EQ(Sel(), 0);  // the first tab inserted is selected
  RECT one = Item(0), two = Item(1);
  EXPECT_EQ(one.right, two.left);
  EXPECT_GT(one.right - one.left, 0);

  ClickIn(tab, Item(2));
  EXPECT_EQ(Sel(), 2);
  EXPECT_EQ(notes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(GetFocus(), tab);

  notes.clear();
  refuse = true;
  ClickIn(tab, Item(0));
  EXPECT_EQ(Sel(), 2);
  EXPECT_EQ(notes, (std::vector<UINT>{TCN_SELCHANGING}));

  notes.clear();
  refuse = false;
  Key(VK_LEFT);
  EXPECT_EQ(Sel(), 1);
  Key(VK_RIGHT);
  Key(VK_RIGHT);  // past the last tab: nothing to choose, nothing asked
  EXPECT_EQ(Sel(), 2);
  EXPECT_EQ(notes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE}));

  // The program's own choice tells nobody.
  notes.clear();
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 9, 0), -1);
  EXPECT_EQ(Sel(), 0);
  EXPECT_TRUE(notes.empty());
}

TEST_F(TabControl, ItemsKeepTheirRecordsAndTheSelectionFollowsInsertionsAndDeletions) {
  Make(0, 300, {"one", "two", "three"});
  SendMessageA(tab, TCM_SETCURSEL, 1, 0);
  Insert(0, "zero");
  EXPECT_EQ(Sel(), 2);
  char text[8] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = text;
  item.cchTextMax = 4;  // cut to the buffer, terminated
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "thr");
  EXPECT_EQ(item.lParam, 102);
  EXPECT_FALSE(SendMessageA(tab, TCM_GETITEMA, 4, reinterpret_cast<LPARAM>(&item)));

  EXPECT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 0, 0));
  EXPECT_EQ(Sel(), 1);
  EXPECT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 1, 0));
  EXPECT_EQ(Sel(), -1);
  EXPECT_FALSE(SendMessageA(tab, TCM_DELETEITEM, 5, 0));
  EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 2);

  TCHITTESTINFO hit{{Item(1).left + 2, Item(1).top + 2}, 0};
  EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, TCHT_ONITEMLABEL);
  hit.pt = {280, 100};
  EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

TEST_F(TabControl, TheDisplayAreaLiesBelowTheRowAndAdjustingGoesBothWays) {
  Make(0, 300, {"one"});
  RECT r{0, 0, 300, 120};
  SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  EXPECT_GE(r.top, Item(0).bottom);
  EXPECT_GT(r.left, 0);
  EXPECT_LT(r.right, 300);
  SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 120);
}

// Horizontal and vertical rows alike: no arrows while the tabs fit, arrows at the row's end once
// they do not, the arrow towards later tabs scrolling the row by one tab, gone once they fit.
class TabOverflow : public TabControl, public testing::WithParamInterface<DWORD> {};

TEST_P(TabOverflow, ArrowsAppearWhenTheTabsOverflowAndScrollTheRow) {
  const DWORD style = GetParam();
  Make(style, 200, {"alpha", "beta"});
  HWND arrows = Arrows();
  EXPECT_TRUE(!arrows || !IsWindowVisible(arrows));
  for (int i = 2; i < 10; ++i) Insert(i, "gamma");
  if (style & TCS_VERTICAL) MoveWindow(tab, 10, 10, 120, 200, TRUE);
  arrows = Arrows();
  ASSERT_NE(arrows, nullptr);
  EXPECT_TRUE(IsWindowVisible(arrows));
  EXPECT_EQ(GetDlgCtrlID(arrows), 1);
  EXPECT_EQ((GetWindowLongA(arrows, GWL_STYLE) & UDS_HORZ) != 0, !(style & TCS_VERTICAL));

  RECT first = Item(0), second = Item(1);
  RECT a;
  GetClientRect(arrows, &a);
  RECT forward = a, back = a;
  if (style & TCS_VERTICAL) forward.top = back.bottom = a.bottom / 2;
  else forward.left = back.right = a.right / 2;
  ClickIn(arrows, forward);  // the second tab now starts the row
  EXPECT_EQ(Item(1).left, first.left);
  EXPECT_EQ(Item(1).top, first.top);
  ClickIn(arrows, back);
  EXPECT_EQ(Item(1).left, second.left);
  EXPECT_EQ(Item(1).top, second.top);
  // A tab scrolled out of the row cannot be clicked.
  ClickIn(arrows, forward);
  TCHITTESTINFO hit{{Item(0).left + 2, Item(0).top + 2}, 0};
  EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);

  SendMessageA(tab, TCM_DELETEALLITEMS, 0, 0);
  Insert(0, "alpha");
  EXPECT_FALSE(IsWindowVisible(arrows));
  EXPECT_EQ(Item(0).left, 2);
  EXPECT_EQ(Item(0).top, 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, TabOverflow,
                         testing::Values(0u, TCS_VERTICAL));

TEST_F(TabControl, OwnerDrawnTabsAreAskedOfTheParentTheSelectedOneLast) {
  Make(TCS_OWNERDRAWFIXED, 300, {"one", "two", "three"});
  SendMessageA(tab, TCM_SETCURSEL, 1, 0);
  std::vector<DRAWITEMSTRUCT> drawn;
  Recorder::Answer() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_DRAWITEM) return std::nullopt;
    drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  };
  UpdateWindow(tab);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].itemID, 0u);
  EXPECT_EQ(drawn[1].itemID, 2u);
  EXPECT_EQ(drawn[2].itemID, 1u);
  EXPECT_EQ(drawn[2].itemState, ODS_SELECTED);
  EXPECT_EQ(drawn[0].CtlType, static_cast<UINT>(ODT_TAB));
  EXPECT_EQ(drawn[0].CtlID, 7u);
  EXPECT_EQ(drawn[0].itemData, 100u);
}

}  // namespace
