// The library's list box: its items (insert, delete, find, select, sort), selection by the mouse in
// each selection style and by keys with the notifications its parent hears in order, scrolling in
// a container, and its painting under both themes of ours.
#include "od_list_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "od_sb_container.h"
#include "od_test_pictures.h"
#include "od_theme.h"
#include "test_env.h"
#include "user_events.h"

namespace {

using namespace tarvo::test;

constexpr int kId = 21;

// A top-level window at the screen's origin that writes down each WM_COMMAND's code.
class ListBoxParent : public CWnd {
 public:
  std::vector<UINT> codes;
  HWND from = nullptr;
  int measure = 0;  // the item height it answers WM_MEASUREITEM with, or none
  BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MEASUREITEM && measure) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(measure);
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kId) {
      codes.push_back(HIWORD(wParam));
      from = reinterpret_cast<HWND>(lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ODListBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.Make());
    ::SetActiveWindow(parent_.m_hWnd);
  }
  void TearDown() override {
    parent_.DestroyWindow();
    Pump();
    ODExit();
  }
  // 120 x 60 at (10, 10): five rows of 12 pixels; items "item 00" onwards.
  void Make(DWORD style = 0, int count = 20) {
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 130, 70), &parent_, kId));
    for (int i = 0; i < count; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "item %02d", i);
      list_.AddString(text, static_cast<DWORD>(100 + i));
    }
    Pump();
  }
  // A point on row `row` of the list, in screen coordinates.
  static POINT Row(int row) { return POINT{40, 10 + row * 12 + 6}; }
  static void Click(int row, bool control = false, bool shift = false) {
    const POINT p = Row(row);
    if (control) tarvo::user::InjectKey(VK_CONTROL, true);
    if (shift) tarvo::user::InjectKey(VK_SHIFT, true);
    tarvo::user::InjectMouseMove(p.x, p.y);
    tarvo::user::InjectClick(p.x, p.y);
    if (control) tarvo::user::InjectKey(VK_CONTROL, false);
    if (shift) tarvo::user::InjectKey(VK_SHIFT, false);
    Pump();
  }
  static void Key(int key) {
    tarvo::user::InjectKey(key, true);
    tarvo::user::InjectKey(key, false);
    Pump();
  }
  std::vector<int> Selected() const {
    std::vector<int> out;
    for (int i = 0; i < list_.GetCount(); ++i)
      if (list_.GetSel(i)) out.push_back(i);
    return out;
  }
  std::vector<UINT> Heard() { return std::exchange(parent_.codes, {}); }

  ListBoxParent parent_;
  CODListBox list_;
};

TEST_F(ODListBoxTest, ItemsAreInsertedFoundAndDeletedByIndex) {
  Make(0, 0);
  EXPECT_EQ(GetPropA(list_.m_hWnd, "ODListBox"), reinterpret_cast<HANDLE>(0x1006));
  EXPECT_EQ(list_.AddString("b", 7), 0);
  EXPECT_EQ(list_.InsertString(0, "a"), 0);      // first
  EXPECT_EQ(list_.InsertString(-3, "front"), 0);  // below zero: first
  EXPECT_EQ(list_.InsertString(list_.GetCount() + 5, "a"), 3);  // beyond the end: appended
  EXPECT_EQ(list_.InsertString(2, nullptr), 2);
  // front, a, (none), b, a
  CString text;
  struct Case { int index; const char* text; } texts[] = {{0, "front"}, {1, "a"}, {2, ""}, {3, "b"}, {4, "a"}};
  for (const Case& c : texts) {
    EXPECT_GE(list_.GetText(c.index, text), 0);
    EXPECT_STREQ(text, c.text) << c.index;
  }
  EXPECT_EQ(list_.GetItemData(3), 7u);
  EXPECT_EQ(list_.GetText(5, text), -1);
  EXPECT_EQ(list_.SetItemData(9, 1), -1);

  struct Find { int start; const char* text; int found; } finds[] = {
      {-1, "a", 1}, {0, "a", 1}, {1, "a", 4}, {4, "a", -1},  // no wrapping past the end
      {-1, "A", -1}, {-1, "", -1}, {-1, "front", 0},
  };
  for (const Find& f : finds) EXPECT_EQ(list_.FindStringExact(f.start, f.text), f.found) << f.start << f.text;

  list_.SetSel(3);
  EXPECT_EQ(list_.SelectString(1, "a"), 4);
  EXPECT_EQ(Selected(), (std::vector<int>{3, 4}));  // the earlier selection stays
  EXPECT_EQ(list_.GetCurSel(), 3);

  EXPECT_EQ(list_.DeleteString(0), 4);
  EXPECT_EQ(list_.DeleteString(4), -1);
  list_.SortItems();
  std::vector<std::string> order;
  for (int i = 0; i < list_.GetCount(); ++i) {
    list_.GetText(i, text);
    order.emplace_back(text);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"", "a", "a", "b"}));
  list_.ResetContent();
  EXPECT_EQ(list_.GetCount(), 0);
  EXPECT_EQ(list_.GetCurSel(), -1);
}

TEST_F(ODListBoxTest, SetCurSelSelectsOneItemOnlyInASingleSelectionList) {
  Make();
  EXPECT_EQ(list_.SetCurSel(4), 4);
  EXPECT_EQ(Selected(), std::vector<int>{4});
  EXPECT_EQ(Heard(), std::vector<UINT>{LBN_SELCHANGE});
  EXPECT_EQ(parent_.from, list_.m_hWnd);
  list_.DestroyWindow();
  Make(LBS_EXTENDEDSEL);
  EXPECT_EQ(list_.SetCurSel(4), -1);
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(Heard().empty());
  // The flag off, nothing is said.
  list_.DestroyWindow();
  Make();
  list_.SetNotify(FALSE);
  list_.SetCurSel(2);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(ODListBoxTest, AClickSelectsAndTellsTheParentAndTheMouseSelectsSilently) {
  Make();
  Click(2);
  EXPECT_EQ(Selected(), std::vector<int>{2});
  EXPECT_EQ(Heard(), (std::vector<UINT>{CODListBox::kNotifyItemClick, LBN_SELCHANGE}));
  tarvo::user::InjectMouseMove(Row(4).x, Row(4).y);
  Pump();
  EXPECT_EQ(Selected(), std::vector<int>{4});
  EXPECT_EQ(list_.GetHotItem(), 4);
  EXPECT_TRUE(Heard().empty());
  // A double click: the second press is the double click, told after the first's notifications.
  Click(4);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, Row(4).x, Row(4).y);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, Row(4).x, Row(4).y);
  Pump();
  EXPECT_EQ(Heard(), (std::vector<UINT>{CODListBox::kNotifyItemClick, LBN_SELCHANGE, LBN_DBLCLK}));
  EXPECT_EQ(list_.ItemFromPoint(30, 5 * 12 + 1), 5);  // below the visible rows, still an item
  EXPECT_EQ(list_.ItemFromPoint(30, -1), -1);
}

TEST_F(ODListBoxTest, EachSelectionStyleTreatsClicksItsOwnWay) {
  struct Step { int row; bool control, shift; std::vector<int> selected; };
  struct Case { DWORD style; std::vector<Step> steps; } cases[] = {
      {0, {{1, false, false, {1}}, {3, true, false, {3}}, {0, false, true, {0}}}},
      {LBS_MULTIPLESEL, {{1, false, false, {1}}, {3, false, false, {1, 3}}, {1, false, false, {3}}}},
      {LBS_EXTENDEDSEL,
       {{1, false, false, {1}}, {3, true, false, {1, 3}}, {1, true, false, {3}},  // control toggles
        {4, false, true, {1, 2, 3, 4}},                                              // shift: from the anchor (1)
        {0, false, true, {0, 1}}, {2, false, false, {2}}, {4, false, true, {2, 3, 4}}}},
  };
  for (const Case& c : cases) {
    Make(c.style, 6);
    for (const Step& s : c.steps) {
      Click(s.row, s.control, s.shift);
      EXPECT_EQ(Selected(), s.selected) << std::hex << c.style << " row " << s.row;
      EXPECT_EQ(Heard(), (std::vector<UINT>{CODListBox::kNotifyItemClick, LBN_SELCHANGE}));
    }
    list_.DestroyWindow();
    Pump();
  }
}

TEST_F(ODListBoxTest, ArrowKeysMoveTheSelectionAroundTheEndsAndScrollItIntoView) {
  Make();
  list_.SetFocus();
  list_.SetCurSel(3);
  Heard();
  Key(VK_DOWN);
  EXPECT_EQ(Selected(), std::vector<int>{4});
  EXPECT_EQ(Heard(), std::vector<UINT>{LBN_SELCHANGE});
  EXPECT_EQ(list_.GetTopIndex(), 0);
  Key(VK_DOWN);  // row 5 is below the five shown: two rows further
  EXPECT_EQ(Selected(), std::vector<int>{5});
  EXPECT_EQ(Heard(), std::vector<UINT>{LBN_SELCHANGE});
  EXPECT_EQ(list_.GetScrollPosition().y, 24);
  EXPECT_EQ(list_.GetTopIndex(), 2);
  Key(VK_SPACE);  // another key keeps the item, and says nothing
  EXPECT_EQ(Selected(), std::vector<int>{5});
  EXPECT_TRUE(Heard().empty());

  list_.SetCurSel(0);
  Heard();
  Key(VK_UP);  // from the first to the last, shown at its place
  EXPECT_EQ(Selected(), std::vector<int>{19});
  EXPECT_EQ(list_.GetHotItem(), 19);
  EXPECT_EQ(Heard(), std::vector<UINT>{LBN_SELCHANGE});
  EXPECT_EQ(list_.GetScrollPosition().y, 20 * 12 - 60);
  Key(VK_DOWN);  // from the last to the first, at the top
  EXPECT_EQ(Selected(), std::vector<int>{0});
  EXPECT_EQ(list_.GetScrollPosition().y, 0);
}

TEST_F(ODListBoxTest, InAContainerTheBarScrollsTheItemsAndNotificationsReachTheParent) {
  CSBContainerWnd box;
  ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 73), &parent_, 20));
  ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 73), &box, kId));
  box.SetHostedWnd(&list_);
  for (int i = 0; i < 40; ++i) list_.AddString("row");
  Pump();
  ASSERT_TRUE(box.IsScrollBarVisible(SB_VERT));
  EXPECT_FALSE(box.IsScrollBarVisible(SB_HORZ));
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  box.GetScrollInfo(SB_VERT, &info);
  EXPECT_EQ(info.nMax, 40 * 12 - 1);
  EXPECT_EQ(info.nPage, 73u);
  tarvo::user::InjectMouseMove(143, 68);
  tarvo::user::InjectClick(143, 68);  // the down arrow: one line of 14 pixels
  Pump();
  EXPECT_EQ(list_.GetScrollPosition().y, 14);
  EXPECT_EQ(list_.GetTopIndex(), 1);
  tarvo::user::InjectMouseMove(30, 30);
  tarvo::user::InjectClick(30, 30);  // y 30 + 14 scrolled: row 3
  Pump();
  EXPECT_EQ(list_.GetCurSel(), 3);
  EXPECT_EQ(parent_.codes, (std::vector<UINT>{CODListBox::kNotifyItemClick, LBN_SELCHANGE}));
}

TEST_F(ODListBoxTest, RowsTakeTheOwnersHeightOrEachItsOwn) {
  parent_.measure = 20;
  Make(LBS_OWNERDRAWFIXED, 6);
  EXPECT_EQ(list_.GetItemHeight(0), 20);
  EXPECT_EQ(list_.ItemFromPoint(5, 45), 2);
  list_.DestroyWindow();

  // Each row its own height: 12, 30, 12, 5, 12, ...
  Make(LBS_OWNERDRAWVARIABLE, 8);
  list_.SetItemHeight(1, 30);
  list_.SetItemHeight(3, 5);
  struct Case { int index, top, bottom; } rects[] = {{0, 0, 12}, {1, 12, 42}, {2, 42, 54}, {3, 54, 59}, {4, 59, 71}};
  for (const Case& c : rects) {
    RECT r{};
    ASSERT_EQ(list_.GetItemRect(c.index, &r), 0);
    EXPECT_EQ(r.top, c.top) << c.index;
    EXPECT_EQ(r.bottom, c.bottom) << c.index;
  }
  struct Hit { int y, item; } hits[] = {{0, 0}, {11, 0}, {12, 1}, {41, 1}, {42, 2}, {56, 3}, {59, 4}, {200, -1}};
  for (const Hit& h : hits) EXPECT_EQ(list_.ItemFromPoint(5, h.y), h.item) << h.y;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  list_.GetScrollInfo(SB_VERT, &info);
  EXPECT_EQ(info.nMax, 12 * 6 + 30 + 5 - 1);  // the sum of the heights
  list_.SetTopIndex(2);
  EXPECT_EQ(list_.GetScrollPosition().y, 42);
  EXPECT_EQ(list_.GetTopIndex(), 2);
}

TEST_F(ODListBoxTest, AnItemWithAnImageShowsItAtTheIndent) {
  Make(0, 0);
  list_.SetNormalBkColor(kWhite, FALSE);
  CImageList images;
  ASSERT_TRUE(images.Create(8, 8, ILC_COLOR32, 1, 1));
  HBITMAP red = MakeBitmap(8, 8, [](int, int) { return kRed; });
  CBitmap picture;
  picture.Attach(red);
  ASSERT_EQ(images.Add(&picture, static_cast<CBitmap*>(nullptr)), 0);
  list_.SetImageList(images.Detach(), 4);
  list_.AddString("with", 0, CODListBox::kHasImage, 0);
  list_.AddString("without", 0, 0, 0);  // no image flag: no image
  Pump();
  HDC dc = ::GetDC(list_.m_hWnd);
  EXPECT_EQ(GetPixel(dc, 3, 6), kWhite);
  EXPECT_EQ(GetPixel(dc, 4, 6), kRed);
  EXPECT_EQ(GetPixel(dc, 11, 6), kRed);
  EXPECT_EQ(GetPixel(dc, 12, 6), kWhite);
  for (int x = 0; x < 20; ++x) EXPECT_NE(GetPixel(dc, x, 12 + 6), kRed) << x;
  ::ReleaseDC(list_.m_hWnd, dc);
}

TEST_F(ODListBoxTest, PaintsTheHotRowInTheSelectionColoursOfEachTheme) {
  struct Theme { const char* name; COLORREF selBk, normalBk; } themes[] = {
      {"blue", RGB(40, 90, 200), RGB(243, 245, 251)}, {"green", RGB(40, 140, 60), RGB(247, 251, 243)}};
  for (const Theme& t : themes) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(UseOurTheme(t.name), 1);
    Make(0, 3);
    tarvo::user::InjectMouseMove(Row(1).x, Row(1).y);
    Pump();
    HDC dc = ::GetDC(list_.m_hWnd);
    EXPECT_EQ(GetPixel(dc, 115, 12 + 1), t.selBk);   // the hot row, right of its text
    EXPECT_EQ(GetPixel(dc, 115, 1), t.normalBk);      // an ordinary row
    EXPECT_EQ(GetPixel(dc, 115, 50), t.normalBk);     // below the rows
    // Its text in the selected text colour (white), the others' in the theme's text colour.
    int white = 0, dark = 0;
    for (int x = 2; x < 60; ++x)
      for (int y = 0; y < 12; ++y) {
        const COLORREF lit = GetPixel(dc, x, 12 + y);
        white += GetRValue(lit) > 200 && GetGValue(lit) > 200;
        dark += GetPixel(dc, x, y) != t.normalBk;
      }
    EXPECT_GT(white, 10);
    EXPECT_GT(dark, 10);
    ::ReleaseDC(list_.m_hWnd, dc);
    list_.DestroyWindow();
    ODExit();
  }
}

}  // namespace
