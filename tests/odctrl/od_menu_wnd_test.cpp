// The skinned popup menu: where it opens on the screen, walked with injected keys and mouse moves,
// a submenu after the hover delay on the virtual clock, the chosen command posted to the owner,
// the chain closed when the focus leaves it, its colours, image-list icons, background picture
// and title under both themes, its tips, and what it tells of its chain.
#include "od_menu_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "od_test_pictures.h"
#include "od_theme.h"
#include "test_env.h"
#include "user_events.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

// A top-level window that records the commands it is sent.
class MenuCommandOwner : public CWnd {
 public:
  // Holds command ids in the order they arrived, so comparing the whole vector also shows that no
  // command ran twice.
  std::vector<UINT> commands;
  BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr); }

 protected:
  // The id sits in the low word of wParam; returning TRUE marks the command as handled.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
};

class ODMenuWndTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(owner_.Make()); }
  // The task bar is set through a global function and not a fixture member, so a bar left by one
  // test would shift the menus of the next. The menu is destroyed before the owner it was opened
  // for, and Pump then drains what both left in the queue.
  void TearDown() override {
    tarvo::user::SetTaskBar(ABE_BOTTOM, 0);
    menu_.DestroyWindow();
    owner_.DestroyWindow();
    Pump();
  }
  // Three items, a separator, two more (ids 1, 2, 3, 4, 5), opened at (100, 100).
  void MakeAndOpen() {
    ASSERT_TRUE(menu_.Create(1, nullptr));
    for (UINT id : {1u, 2u, 3u}) menu_.AddItem(("item " + std::to_string(id)).c_str(), id);
    // The separator takes up a row of its own: ids 1, 2, 3 are rows 0, 1, 2, the separator is row
    // 3, and ids 4 and 5 are rows 4 and 5.
    menu_.AddItem("", 0);
    menu_.AddItem("four", 4);
    menu_.AddItem("five", 5);
    ASSERT_TRUE(menu_.TrackPopup(0, 100, 100, &owner_));
    Pump();
  }
  // Presses and releases one key, then pumps, so the caller can check the result at once. To hold
  // a key across others, inject its press and release separately, as the Control test does.
  void Key(int key) {
    tarvo::user::InjectKey(key, true);
    tarvo::user::InjectKey(key, false);
    Pump();
  }
  // The pair is column first, while GetItem, GetItemRect and ItemPoint take the row first. No
  // selection reads as (-1, -1).
  std::pair<int, int> Sel() {
    int column = 0, row = 0;
    menu_.GetCurSel(&column, &row);
    return {column, row};
  }
  // The screen point at the centre of an item of `menu`.
  static POINT ItemPoint(CODMenuWnd& menu, int row, int column = 0) {
    // The item's rectangle is in the menu's client coordinates, but injected mouse events take
    // screen ones. The point holds just for where the menu is now, so it is worked out after the
    // menu has opened.
    RECT r = menu.GetItemRect(row, column);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    menu.ClientToScreen(&p);
    return p;
  }
  void MoveTo(POINT p) {
    tarvo::user::InjectMouseMove(p.x, p.y);
    Pump();
  }
  MenuCommandOwner owner_;
  CODMenuWnd menu_;
};

TEST_F(ODMenuWndTest, OpensAtThePointOrOnTheOtherSideOfItNearTheEdges) {
  ASSERT_TRUE(menu_.Create(1, nullptr));
  menu_.AddItem("an item of some width", 1);
  menu_.AddItem("another", 2);
  // This first opening is there to measure the menu: the expected positions in the table are built
  // from its width and height.
  ASSERT_TRUE(menu_.TrackPopup(0, 0, 0, &owner_));
  RECT r{};
  menu_.GetWindowRect(&r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  ASSERT_GT(w, 20);
  ASSERT_GT(h, 20);
  // With flags 0 a menu that does not fit flips to the other side of the point; with 0x4000 it is
  // moved just far enough to fit. Asked for x = 1020 with a 40-pixel bar on the right, it ends at
  // 1024 - 40 = 984, so its left edge is 984 - w and not 1020 - w.
  struct Case {
    UINT flags;
    int x, y;
    UINT barEdge;
    int bar;
    POINT expected;
  } cases[] = {
      {0, 100, 100, ABE_BOTTOM, 0, {100, 100}},
      {0, 1020, 760, ABE_BOTTOM, 0, {1020 - w, 760 - h}},  // bottom-right: up and to the left
      {CODMenuWnd::kCentre | CODMenuWnd::kVCentre, 300, 300, ABE_BOTTOM, 0, {300 - w / 2, 300 - h / 2}},
      {CODMenuWnd::kRight | CODMenuWnd::kBottom, 300, 300, ABE_BOTTOM, 0, {300 - w, 300 - h}},
      {0x4000, 100, 0, ABE_TOP, 30, {100, 30}},                 // under the task bar
      {0x4000, 1020, 300, ABE_RIGHT, 40, {1024 - 40 - w, 300}},  // pushed inside, left of the bar
      {0, 100, 750, ABE_BOTTOM, 40, {100, 750 - h}},            // the bar counts as the edge
      {0, -50, -50, ABE_BOTTOM, 0, {-50, -50}},                 // left of and above: as asked
  };
  for (const Case& c : cases) {
    // The bar has to be in place before TrackPopup, which picks the position. The menu is still
    // open from the case before, so each call also moves an open menu.
    tarvo::user::SetTaskBar(c.barEdge, c.bar);
    ASSERT_TRUE(menu_.TrackPopup(c.flags, c.x, c.y, &owner_));
    menu_.GetWindowRect(&r);
    EXPECT_EQ(r.left, c.expected.x) << c.flags << " " << c.x << "," << c.y;
    EXPECT_EQ(r.top, c.expected.y) << c.flags << " " << c.x << "," << c.y;
    EXPECT_TRUE(menu_.IsWindowVisible());
  }
}

TEST_F(ODMenuWndTest, TheKeyboardWalksTheItemsSkippingSeparators) {
  MakeAndOpen();
  ASSERT_EQ(::GetFocus(), menu_.m_hWnd);
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
  // Each step starts from the row the last one left. Down from row 5 wraps to 0 and Up from 0
  // wraps to 5; Up from 4 passes the separator at 3 and lands on 2. Tab acts as Down and Backspace
  // as Up. A digit counts items without the separator, so '4' is row 4 and '2' is row 1.
  struct Step {
    int key;
    int row;
  } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 5}, {VK_DOWN, 0}, {VK_UP, 5}, {VK_UP, 4},
               {VK_UP, 2},   {VK_HOME, 0}, {VK_TAB, 1}, {VK_BACK, 0}, {'4', 4},   {'2', 1}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Sel(), std::make_pair(0, s.row)) << "key " << s.key;
    EXPECT_EQ(menu_.GetItem(s.row)->GetState(), CODMenuItem::kHover);
  }
  // The walk ended on row 1, so row 0, which was lit several times on the way, must be back to
  // normal.
  EXPECT_EQ(menu_.GetItem(0)->GetState(), CODMenuItem::kNormal);
  // Row 1 carries id 2, the command expected here. The Pump inside Key delivers it to the owner
  // before the check.
  Key(VK_RETURN);
  EXPECT_EQ(owner_.commands, std::vector<UINT>{2});
  EXPECT_FALSE(::IsWindow(menu_.m_hWnd));
}

TEST_F(ODMenuWndTest, ADigitCountsOnlyItemsAndASeparatorSecondSelectsTheThird) {
  ASSERT_TRUE(menu_.Create(1, nullptr));
  menu_.AddItem("one", 1);
  menu_.AddItem("", 0);
  menu_.AddItem("two", 2);
  ASSERT_TRUE(menu_.TrackPopup(0, 10, 10, &owner_));
  Pump();
  Key('2');
  EXPECT_EQ(Sel(), std::make_pair(0, 2));
  // Control with a digit runs an item that asks for it; others are only selected.
  Key('1');
  // Control is pressed by itself so that it stays down through both Key('2') calls. It must be
  // released again below, because TearDown does not do it and later tests would run with Control
  // held.
  tarvo::user::InjectKey(VK_CONTROL, true);
  Key('2');
  EXPECT_TRUE(owner_.commands.empty());
  // The same keys are sent before and after this line, so the item's flag alone decides between
  // selecting it and running it.
  menu_.GetItem(2)->SetDirectKey(TRUE);
  Key('2');
  tarvo::user::InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(owner_.commands, std::vector<UINT>{2});
  // The menu's flag goes to the items added after it is set.
  ASSERT_TRUE(menu_.Create(1, nullptr));
  menu_.AddItem("before", 1);
  menu_.SetDirectKey(TRUE);
  menu_.AddItem("after", 2);
  EXPECT_FALSE(menu_.GetItem(0)->GetDirectKey());
  EXPECT_TRUE(menu_.GetItem(1)->GetDirectKey());
}

TEST_F(ODMenuWndTest, ColumnsWrapIntoEachOtherAndADisabledItemRunsNothing) {
  ASSERT_TRUE(menu_.Create(2, nullptr));
  menu_.AddItem("a", 1, nullptr, 0);
  menu_.AddItem("b", 2, nullptr, 0);
  // A grayed item can still be reached with the keyboard, as the walk below shows; being disabled
  // stops it from running, not from being selected.
  menu_.AddItem("c", 3, nullptr, 1, MF_GRAYED);
  ASSERT_TRUE(menu_.TrackPopup(0, 10, 10, &owner_));
  Pump();
  // Pairs are (column, row). Down leaves the last row of column 0 for the top of column 1, and
  // from the last item of all returns to (0, 0); Up from there goes back to (1, 0).
  const std::pair<int, int> walk[] = {{0, 0}, {0, 1}, {1, 0}, {0, 0}};
  for (auto expected : walk) {
    Key(VK_DOWN);
    EXPECT_EQ(Sel(), expected);
  }
  Key(VK_UP);
  EXPECT_EQ(Sel(), std::make_pair(1, 0));
  // Enter on the disabled item sends no command and also leaves the menu open, unlike Enter on an
  // enabled one. Its state stays kDisabled even while it is selected.
  Key(VK_RETURN);
  EXPECT_TRUE(owner_.commands.empty());
  EXPECT_TRUE(menu_.IsWindowVisible());
  EXPECT_EQ(menu_.GetItem(0, 1)->GetState(), CODMenuItem::kDisabled);
  // The two columns sit side by side.
  EXPECT_GT(menu_.GetItemRect(0, 1).left, menu_.GetItemRect(0, 0).right);
  Key(VK_ESCAPE);
  EXPECT_FALSE(::IsWindow(menu_.m_hWnd));
  EXPECT_TRUE(owner_.commands.empty());
}

// A system menu with a submenu: "open", "more" > ("deep", "deeper"), "quit".
HMENU MakeSystemMenu() {
  // The caller owns the returned menu. Once appended with MF_POPUP the submenu belongs to it, so a
  // single DestroyMenu on the result frees both.
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 21, "deep");
  AppendMenuA(sub, MF_STRING | MF_CHECKED, 22, "deeper");
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 11, "open");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "more");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | MF_GRAYED, 13, "quit");
  return menu;
}

TEST_F(ODMenuWndTest, TheMouseOpensASubmenuAfterTheHoverDelayAndItsCommandReachesTheOwner) {
  HMENU system = MakeSystemMenu();
  ASSERT_TRUE(menu_.Create(1, nullptr));
  ASSERT_TRUE(menu_.LoadFromMenu(system, 0));
  // The system menu can go as soon as it is loaded: the skinned menu has built its own items and
  // submenu from it and works on without the handle.
  DestroyMenu(system);
  // The separator counts as a row, yet GetItem gives null for it, so code that goes through the
  // rows must check before using an item.
  ASSERT_EQ(menu_.GetRowCount(0), 4);
  EXPECT_EQ(menu_.GetItem(2), nullptr);
  EXPECT_FALSE(menu_.GetItem(3)->IsEnabled());
  CODMenuWnd* sub = menu_.GetItem(1)->GetSubMenu();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->GetItem(1)->IsChecked());
  EXPECT_EQ(sub->GetParentMenu(), &menu_);
  ASSERT_TRUE(menu_.TrackPopup(0, 200, 200, &owner_));
  Pump();

  MoveTo(ItemPoint(menu_, 1));
  EXPECT_EQ(menu_.GetItem(1)->GetState(), CODMenuItem::kHover);
  // The delay is 500 ms: at 499 the submenu is still hidden, and one more millisecond opens it.
  // Pump has to follow each Advance so that the timer's message is handled.
  tarvo::clock::Advance(499);
  Pump();
  EXPECT_FALSE(sub->IsWindowVisible());
  tarvo::clock::Advance(1);
  Pump();
  ASSERT_TRUE(sub->IsWindowVisible());
  EXPECT_EQ(menu_.GetOpenSubMenu(), sub);
  RECT parent{}, child{};
  menu_.GetWindowRect(&parent);
  sub->GetWindowRect(&child);
  EXPECT_EQ(child.left, parent.right);  // to the right of its parent

  // A click on the item that opened it runs nothing; one in the submenu runs its command.
  tarvo::user::InjectClick(ItemPoint(menu_, 1).x, ItemPoint(menu_, 1).y);
  Pump();
  EXPECT_TRUE(owner_.commands.empty());
  // Taken now that the submenu is open and has its place on the screen.
  const POINT deep = ItemPoint(*sub, 0);
  MoveTo(deep);
  EXPECT_EQ(sub->GetItem(0)->GetState(), CODMenuItem::kHover);
  tarvo::user::InjectClick(deep.x, deep.y);
  Pump();
  EXPECT_EQ(owner_.commands, std::vector<UINT>{21});
  EXPECT_FALSE(::IsWindow(menu_.m_hWnd));
  // The submenu's window is gone but its object is not: closing the chain destroys the windows and
  // leaves the items and their submenus readable.
  EXPECT_FALSE(::IsWindow(sub->m_hWnd));
}

TEST_F(ODMenuWndTest, MovingToAnotherItemBeforeTheDelayOpensNothingAndKeysWalkIntoTheSubmenu) {
  HMENU system = MakeSystemMenu();
  ASSERT_TRUE(menu_.Create(1, nullptr));
  ASSERT_TRUE(menu_.LoadFromMenu(system, 0));
  DestroyMenu(system);
  CODMenuWnd* sub = menu_.GetItem(1)->GetSubMenu();
  ASSERT_TRUE(menu_.TrackPopup(0, 200, 200, &owner_));
  Pump();
  MoveTo(ItemPoint(menu_, 1));
  // The mouse leaves "more" after 300 ms. The next 300 bring the total to 600, past the 500 ms
  // delay, so the submenu would show below if moving away had not cancelled the wait.
  tarvo::clock::Advance(300);
  MoveTo(ItemPoint(menu_, 0));
  tarvo::clock::Advance(300);
  Pump();
  EXPECT_FALSE(sub->IsWindowVisible());
  EXPECT_EQ(menu_.GetItem(1)->GetState(), CODMenuItem::kNormal);
  // The disabled item does not light up under the mouse.
  MoveTo(ItemPoint(menu_, 3));
  EXPECT_EQ(menu_.GetItem(3)->GetState(), CODMenuItem::kDisabled);

  // Home gives a known start whatever the mouse had selected: row 0, then Down to "more" at row 1,
  // then Right to open its submenu, which takes the focus and selects its first item.
  Key(VK_HOME);
  Key(VK_DOWN);
  Key(VK_RIGHT);
  ASSERT_TRUE(sub->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), sub->m_hWnd);
  int column = 0, row = 0;
  sub->GetCurSel(&column, &row);
  EXPECT_EQ(row, 0);
  Key(VK_LEFT);
  EXPECT_FALSE(sub->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), menu_.m_hWnd);
  Key(VK_RETURN);  // "more" has a submenu: Enter opens it
  ASSERT_TRUE(sub->IsWindowVisible());
  // Enter also opened the submenu with its first item selected, so one Down reaches "deeper" and
  // the command is 22. Had nothing been selected, Down would have stopped at "deep" and run 21.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(owner_.commands, std::vector<UINT>{22});
}

TEST_F(ODMenuWndTest, TheFocusLeavingTheChainOrTheApplicationLosingActivationClosesIt) {
  MakeAndOpen();
  ASSERT_TRUE(menu_.IsWindowVisible());
  owner_.SetFocus();
  Pump();
  EXPECT_FALSE(::IsWindow(menu_.m_hWnd));
  EXPECT_TRUE(owner_.commands.empty());

  // The same object is created and opened again after its window was destroyed, so closing leaves
  // it fit for reuse.
  MakeAndOpen();
  menu_.SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(menu_.IsWindowVisible());
  // The message is sent, not posted, and the check follows without a Pump: the menu closes while
  // it handles the message. With TRUE, above, it stays open.
  menu_.SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(::IsWindow(menu_.m_hWnd));
}

TEST_F(ODMenuWndTest, TheMouseLeavingReturnsTheItemToItsState) {
  MakeAndOpen();
  // A checked item is used because its resting state is not kNormal: the hover must hide the check
  // state and then give it back, not reset it.
  menu_.SetItemChecked(1, TRUE);
  MoveTo(ItemPoint(menu_, 1));
  EXPECT_EQ(menu_.GetItem(1)->GetState(), CODMenuItem::kHover);
  // The owner covers (0, 0) to (200, 100) and the menu starts at (100, 100), so this point is
  // outside the menu.
  MoveTo(POINT{5, 5});  // over the owner
  EXPECT_EQ(menu_.GetItem(1)->GetState(), CODMenuItem::kChecked);
  EXPECT_EQ(Sel(), std::make_pair(-1, -1));
}

TEST_F(ODMenuWndTest, ItemsNeedAColumnThatExists) {
  EXPECT_FALSE(menu_.Create(-1, nullptr));
  // Zero columns is a valid menu that can hold nothing: adding an item gives null and loading a
  // system menu fails. A negative count is refused outright.
  ASSERT_TRUE(menu_.Create(0, nullptr));
  EXPECT_EQ(menu_.AddItem("lost", 1), nullptr);
  EXPECT_EQ(menu_.GetRowCount(0), 0);
  EXPECT_FALSE(menu_.LoadFromMenu(CreatePopupMenu(), 0));
  ASSERT_TRUE(menu_.Create(1, nullptr));
  // Columns count from 0, so in a menu with one column, column 1 is already past the end.
  EXPECT_EQ(menu_.AddItem("right", 1, nullptr, 1), nullptr);
  EXPECT_NE(menu_.AddItem("kept", 1, nullptr, 0), nullptr);
  EXPECT_EQ(menu_.GetRowCount(0), 1);
  EXPECT_FALSE(menu_.SetItemChecked(3, TRUE));
  // Out-of-range arguments are reported by the return value, -1 for the colour and state calls and
  // FALSE for SetItemChecked, so callers need not check the range first.
  EXPECT_EQ(menu_.SetItemColor(0x123456, 4, 0), -1);
  EXPECT_EQ(menu_.SetItemColor(0x123456, 0, 5), -1);
  EXPECT_EQ(menu_.GetItem(0)->SetState(5), -1);
  EXPECT_EQ(menu_.GetItem(0)->GetColor(0, 5), static_cast<COLORREF>(-1));
  // SetTipText returns the text it replaced, which for a new item is empty.
  EXPECT_EQ(menu_.GetItem(0)->SetTipText("new"), "");
  EXPECT_EQ(menu_.GetItem(0)->SetTipText("newer"), "new");
}

TEST_F(ODMenuWndTest, ItemsAndAreasTakeTheThemesColoursAndTheHoverColours) {
  const std::string folder = MakeTempDir("menu");
  struct Theme {
    const char* ini;
    COLORREF normal, move, imageBack;
  } themes[] = {{"ItemBkNormalColor=#200#0#0\nItemBkMoveColor=#0#0#200\nImageBkColor=#0#100#0\n", RGB(200, 0, 0),
                 RGB(0, 0, 200), RGB(0, 100, 0)},
                {"ItemBkNormalColor=#10#20#30\nItemBkMoveColor=#90#80#70\nImageBkColor=#1#2#3\n", RGB(10, 20, 30),
                 RGB(90, 80, 70), RGB(1, 2, 3)}};
  for (const Theme& t : themes) {
    // Both themes are written to the same path, so the second replaces the first. The ODExit at
    // the end of each round lets the next ODInit read the file afresh.
    const std::string ini = WriteFile(folder + "/theme.ini", "[Resource]\nResFile=" + InstallDir() +
                                                                  "/Tarvo_Res.dll\n[ODMenu]\n" + t.ini);
    ASSERT_EQ(ODInit(("C:" + ini).c_str(), 1), 1);
    MakeAndOpen();
    RECT first = menu_.GetItemRect(0);
    const POINT inside{first.left + 2, first.top + 2};  // in the icon column, clear of the text
    EXPECT_EQ(WindowPixel(menu_.m_hWnd, inside), t.normal);
    EXPECT_EQ(WindowPixel(menu_.m_hWnd, POINT{first.left - 1, first.top}), t.imageBack);  // the side padding
    MoveTo(ItemPoint(menu_, 0));
    EXPECT_EQ(WindowPixel(menu_.m_hWnd, inside), t.move);
    // The same spot one row down keeps the normal colour, which shows that the hover colour is
    // limited to the item under the mouse.
    EXPECT_EQ(WindowPixel(menu_.m_hWnd, POINT{first.left + 2, menu_.GetItemRect(1).top + 2}), t.normal);
    // The menu paints with the theme's colours, so its window goes before the theme is unloaded.
    menu_.DestroyWindow();
    ODExit();
  }
}

// ---- pictures, title, tips and notifications, under both of our themes ----

// Every pixel of `area` of the window's client area, row by row.
std::vector<COLORREF> PixelsOf(CWnd& window, const RECT& area) {
  // `area` is in client coordinates, since GetDC gives the client area's context; its right and
  // bottom edges are left out, as usual for a RECT.
  std::vector<COLORREF> pixels;
  HDC dc = ::GetDC(window.m_hWnd);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  ::ReleaseDC(window.m_hWnd, dc);
  return pixels;
}

class ODMenuWndThemeTest : public ODMenuWndTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ODMenuWndTest::SetUp();
    ASSERT_EQ(UseOurTheme(GetParam()), 1);
  }
  void TearDown() override {
    // The base class destroys the windows first and ODExit follows, so nothing is left that could
    // paint with an unloaded theme.
    ODMenuWndTest::TearDown();
    ODExit();
  }
  // A key missing from the theme gives 0xFFFFFFFF, which is no RGB colour, so an equality check
  // against a painted pixel fails instead of passing by chance.
  static COLORREF ThemeColour(const char* key) { return static_cast<COLORREF>(ODGetColor("ODMenu", key, -1)); }
};

TEST_P(ODMenuWndThemeTest, ItemsWithoutAPictureTakeTheirIconFromAnImageList) {
  CImageList list;
  ASSERT_TRUE(list.Create(20, 20, ILC_COLOR32, 2, 0));
  // The 40-pixel strip is cut into two 20-pixel images: index 0 is red and index 1 is blue.
  // ImageList_Add returns the index of the first new image and copies the bits, so the strip can
  // be deleted right after.
  HBITMAP strip = MakeBitmap(40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; });
  ASSERT_EQ(ImageList_Add(list.GetSafeHandle(), strip, nullptr), 0);
  DeleteObject(strip);
  ASSERT_TRUE(menu_.Create(2, nullptr));
  for (UINT id : {1u, 2u, 3u, 4u}) menu_.AddItem(("item " + std::to_string(id)).c_str(), id);
  menu_.AddItem("no icons here", 5, nullptr, 1);
  EXPECT_TRUE(menu_.SetItemImageList(0, &list, 0));
  EXPECT_TRUE(menu_.SetItemImageList(1, &list, 1));
  // An index past the end is accepted and returns TRUE; it simply draws no icon. A row that does
  // not exist, as in the next call, returns FALSE.
  EXPECT_TRUE(menu_.SetItemImageList(2, &list, 7));  // past the list's end: no icon
  EXPECT_FALSE(menu_.SetItemImageList(9, &list, 0));
  // A picture of its own wins over the list.
  char icon[128] = {};
  ODGetString("ODGalleryMenus", "Icon", "", icon, sizeof icon);
  // Row 3 gets the list's red image first and its own picture second. Further down its centre must
  // be neither red nor the bare background, so the picture was drawn and the list's image was not.
  EXPECT_TRUE(menu_.SetItemImageList(3, &list, 0));
  ASSERT_TRUE(menu_.SetItemImage(3, CODMenuItem::kIcon, icon));
  ASSERT_TRUE(menu_.TrackPopup(0, 100, 100, &owner_));
  Pump();

  const RECT first = menu_.GetItemRect(0);
  EXPECT_EQ(first.bottom - first.top, 20 + 2 + 2) << "the row is as tall as the listed icon and its spacing";
  // A 20-pixel icon in a 21-pixel column, one pixel down and right of centre.
  auto iconCentre = [&](int row) {
    // In a row 24 pixels tall the spare height is 4, so the icon starts at 4 / 2 + 1 = 3 pixels
    // down and its centre is at 13; across, it starts at 1 and its centre is at 11.
    const RECT r = menu_.GetItemRect(row);
    return POINT{r.left + 1 + 10, r.top + (r.bottom - r.top - 20) / 2 + 1 + 10};
  };
  auto iconEdge = [&](int row) {  // the icon's top-left pixel
    const RECT r = menu_.GetItemRect(row);
    return POINT{r.left + 1, r.top + (r.bottom - r.top - 20) / 2 + 1};
  };
  EXPECT_EQ(WindowPixel(menu_.m_hWnd, iconCentre(0)), kRed);
  // Checking the top-left pixel as well as the centre pins the icon's position; the centre alone
  // would still be red if the icon were a few pixels off.
  EXPECT_EQ(WindowPixel(menu_.m_hWnd, iconEdge(0)), kRed);
  EXPECT_EQ(WindowPixel(menu_.m_hWnd, iconCentre(1)), kBlue);
  EXPECT_EQ(WindowPixel(menu_.m_hWnd, iconCentre(2)), ThemeColour("ImageBkColor"));
  // Each column's icon column is as wide as its own icons need: 21 pixels, and 8 without icons.
  const RECT plain = menu_.GetItemRect(2), second = menu_.GetItemRect(0, 1);
  // Offsets count from 0, so 20 is the last pixel of the 21-pixel icon column. In the second
  // column 7 is the last of 8, and 8 is the first pixel of the text background.
  EXPECT_EQ(WindowPixel(menu_.m_hWnd, POINT{plain.left + 20, plain.top + 1}), ThemeColour("ImageBkColor"));
  EXPECT_EQ(WindowPixel(menu_.m_hWnd, POINT{second.left + 7, second.top + 1}), ThemeColour("ImageBkColor"));
  EXPECT_EQ(WindowPixel(menu_.m_hWnd, POINT{second.left + 8, second.top + 1}), ThemeColour("TextBkColor"));
  const COLORREF picture = WindowPixel(menu_.m_hWnd, iconCentre(3));
  EXPECT_NE(picture, kRed);
  EXPECT_NE(picture, ThemeColour("ImageBkColor"));
  // Under the mouse the item's background is the theme's, and its icon stays on it.
  MoveTo(ItemPoint(menu_, 0));
  EXPECT_EQ(WindowPixel(menu_.m_hWnd, iconCentre(0)), kRed);
  const RECT r = menu_.GetItemRect(0);
  EXPECT_EQ(WindowPixel(menu_.m_hWnd, POINT{r.right - 3, r.top + 2}), ThemeColour("ItemBkMoveColor"));
  // The image list is a local that is destroyed before TearDown runs, so the window that draws
  // from it is closed here.
  menu_.DestroyWindow();
}

TEST_P(ODMenuWndThemeTest, ABackgroundPictureShowsBehindItemsThatLeaveTheirBackgroundUnpainted) {
  char spec[128] = {};
  ODGetString("ODGalleryMenus", "Icon", "", spec, sizeof spec);
  // The picture's own centre colour, drawn alone.
  CODImage alone;
  ODLoadImageFromSpec(spec, &alone);
  ASSERT_FALSE(alone.IsEmpty());
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  HBITMAP canvas = MakeBitmap(alone.GetSize().cx, alone.GetSize().cy, [](int, int) { return kBlack; });
  HGDIOBJ old = SelectObject(memory.GetSafeHdc(), canvas);
  RECT at{0, 0, alone.GetSize().cx, alone.GetSize().cy};
  alone.Draw(&memory, &at, 0);
  // This colour is the marker for the rest of the test: finding it in the menu means the picture
  // shows there.
  const COLORREF centre = GetPixel(memory.GetSafeHdc(), alone.GetSize().cx / 2, alone.GetSize().cy / 2);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one is put
  // back first.
  SelectObject(memory.GetSafeHdc(), old);
  DeleteObject(canvas);

  auto count = [&](const RECT& area) {
    const auto pixels = PixelsOf(menu_, area);
    return std::count(pixels.begin(), pixels.end(), centre);
  };
  MakeAndOpen();
  RECT client{};
  menu_.GetClientRect(&client);
  // The baseline: the menu as painted without the picture has no pixel of the marker colour, so
  // any found later comes from the picture.
  ASSERT_EQ(count(client), 0);
  ASSERT_TRUE(menu_.SetBackgroundImage(spec));
  Pump();
  EXPECT_GT(count(client), 0);
  // The separator row and the items, whose background the theme leaves unpainted, show it.
  EXPECT_GT(count(menu_.GetItemRect(3)), 0);
  EXPECT_GT(count(menu_.GetItemRect(1)), 0);
  // An item under the mouse paints its background over it.
  MoveTo(ItemPoint(menu_, 1));
  EXPECT_EQ(count(menu_.GetItemRect(1)), 0);
  EXPECT_FALSE(menu_.SetBackgroundImage("0,99999"));  // no such picture
  EXPECT_TRUE(menu_.SetBackgroundImage(""));
  Pump();
  EXPECT_EQ(count(client), 0);
}

TEST_P(ODMenuWndThemeTest, TheTitleRunsUpTheLeftBandOrAlongTheTopOne) {
  struct Case {
    const char* name;
    int band;  // -1: none shown
    const char* title;
    bool ink, upright;
  } cases[] = {
      {"left band", CODMenuWnd::kLeftBand, "Tarvo title", true, true},
      {"top band", CODMenuWnd::kTopBand, "Tarvo title", true, false},
      {"left band, no title", CODMenuWnd::kLeftBand, "", false, false},
      {"no band", -1, "Tarvo title", false, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(menu_.Create(1, nullptr));
    // Seven long items make the menu both tall and wide, giving the title a length to run along in
    // either band.
    for (UINT id : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) menu_.AddItem(("a longer item " + std::to_string(id)).c_str(), id);
    menu_.SetTitle(c.title);
    EXPECT_EQ(menu_.GetTitle(), c.title);
    for (int band = 0; band < CODMenuWnd::kBands; ++band) {
      // Both ends of the gradient are black, so the band is plain black and any other colour found
      // in it is the title's ink.
      menu_.GetBand(band)->gradient.SetColors(kBlack, kBlack);
      menu_.GetBand(band)->thickness = 20;
      // Every band is set up in each round but at most one is shown; with c.band at -1 the
      // comparison fails for all of them.
      menu_.SetBandVisible(band == c.band, band);
    }
    ASSERT_TRUE(menu_.TrackPopup(0, 100, 100, &owner_));
    Pump();
    RECT client{};
    menu_.GetClientRect(&client);
    // The ink's bounding box in the band (or where one would be).
    const RECT item = menu_.GetItemRect(0, 0);
    // The bands lie outside the items: the left one is the 20 pixels that end 2 before the item's
    // left edge, the top one the 20 that end 1 above its top.
    const RECT area = c.band == CODMenuWnd::kTopBand ? RECT{item.left, item.top - 1 - 20, item.right, item.top - 1}
                                                       : RECT{item.left - 2 - 20, item.top, item.left - 2, client.bottom - 3};
    // The box starts inside out, so if no ink is found its right edge (-1) stays below its left
    // (10000) and it reads as empty. The first ink pixel sets all four edges; right and bottom are
    // one past the last ink.
    RECT ink{10000, 10000, -1, -1};
    HDC dc = ::GetDC(menu_.m_hWnd);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (c.band >= 0 && GetPixel(dc, x, y) != kBlack) {
          ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                     std::max<LONG>(ink.bottom, y + 1)};
        }
    ::ReleaseDC(menu_.m_hWnd, dc);
    EXPECT_EQ(ink.right > ink.left, c.ink) << c.name;
    if (c.ink) {
      // Text running up the band gives a box taller than wide, and text along the top one wider
      // than tall; that is enough to tell the direction without reading the letters.
      EXPECT_EQ(ink.bottom - ink.top > ink.right - ink.left, c.upright) << c.name;
    }
    menu_.DestroyWindow();
  }
}

// What the application's message loop does: each window sees its messages first.
void PumpThroughWindows() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A message that some window takes in PreTranslateMessage is finished and must not be
    // dispatched as well. The tips depend on this walk to see the mouse moves.
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

TEST_P(ODMenuWndThemeTest, AnItemsOwnTipElseTheMenusIsShown) {
  ASSERT_TRUE(menu_.Create(1, nullptr));
  menu_.AddItem("with a tip", 1, "the item's tip");
  menu_.AddItem("", 0);
  menu_.AddItem("without", 2);
  menu_.SetTipText("the menu's tip");
  EXPECT_EQ(menu_.GetTipText(), "the menu's tip");
  ASSERT_TRUE(menu_.TrackPopup(0, 100, 100, &owner_));
  PumpThroughWindows();
  // Row 1 is the separator, which has no item and so falls back to the menu's tip. Ending on row 0
  // again shows that an item's own tip replaces the menu's as well as the other way round.
  struct Step {
    int row;
    const char* tip;
  } steps[] = {{0, "the item's tip"}, {2, "the menu's tip"}, {1, "the menu's tip"}, {0, "the item's tip"}};
  for (const Step& s : steps) {
    const POINT p = ItemPoint(menu_, s.row);
    // MoveTo is not used because it handles the messages with Pump instead of the loop above.
    tarvo::user::InjectMouseMove(p.x, p.y);
    PumpThroughWindows();
    ASSERT_NE(menu_.GetTooltip().GetTool(0), nullptr);
    EXPECT_EQ(menu_.GetTooltip().GetTool(0)->text, s.tip) << "row " << s.row;
  }
}

// Each TEST_P of the class runs once for every theme named here; the plain TEST_F tests of the
// base class are not repeated.
INSTANTIATE_TEST_SUITE_P(Themes, ODMenuWndThemeTest, testing::Values("blue", "green"));

// A menu that writes down what it is told of its chain.
class RecordingMenu : public CODMenuWnd {
 public:
  std::vector<std::string> told;
  // Any menu other than this one is called "sub", which is clear enough while the chain has a
  // single submenu.
  std::string Name(CODMenuWnd* menu) { return menu == this ? "root" : "sub"; }
  void NotifyOpen(CODMenuWnd* menu) override { told.push_back("open " + Name(menu)); }
  // `item` is null when a menu's selection is cleared, and that is written down as "none".
  void NotifySelect(CODMenuWnd* menu, CODMenuItem* item) override {
    told.push_back("select " + Name(menu) + " " + (item ? item->GetText() : std::string("none")));
  }
  void NotifyClose(UINT command) override { told.push_back("close " + std::to_string(command)); }
};

TEST_F(ODMenuWndTest, TheRootHearsItsChainOpenSelectAndCloseWithTheCommandThatRan) {
  RecordingMenu menu;
  HMENU system = MakeSystemMenu();
  ASSERT_TRUE(menu.Create(1, nullptr));
  ASSERT_TRUE(menu.LoadFromMenu(system, 0));
  DestroyMenu(system);
  CODMenuWnd* sub = menu.GetItem(1)->GetSubMenu();
  ASSERT_TRUE(menu.TrackPopup(0, 200, 200, &owner_));
  Pump();
  MoveTo(ItemPoint(menu, 0));
  MoveTo(ItemPoint(menu, 1));
  tarvo::clock::Advance(500);
  Pump();
  ASSERT_TRUE(sub->IsWindowVisible());
  // The hover opened the submenu without selecting anything in it; Right moves into it, and that
  // is when "deep" is reported.
  Key(VK_RIGHT);  // into the submenu: its first item
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(owner_.commands, std::vector<UINT>{22});
  // On Enter the selections are cleared from the submenu up to the root, and the close comes last
  // with the id that ran. All of it is told to the root, including what happens in the submenu.
  const std::vector<std::string> expected = {"open root",       "select root open", "select root more",
                                             "open sub",        "select sub deep",  "select sub deeper",
                                             "select sub none", "select root none", "close 22"};
  EXPECT_EQ(menu.told, expected);
}

TEST_F(ODMenuWndTest, EveryWayOfClosingWithoutAChoiceTellsTheRootOnce) {
  RecordingMenu menu;
  // The lambdas capture nothing, so they fit a plain function pointer and are handed the menu and
  // the owner as arguments.
  struct Case {
    const char* name;
    void (*close)(RecordingMenu&, CWnd&);
  } cases[] = {
      {"Esc", [](RecordingMenu&, CWnd&) { tarvo::user::InjectKey(VK_ESCAPE, true); }},
      {"the focus elsewhere", [](RecordingMenu&, CWnd& owner) { owner.SetFocus(); }},
      {"the application inactive", [](RecordingMenu& m, CWnd&) { m.SendMessage(WM_ACTIVATEAPP, FALSE, 0); }},
      {"made again", [](RecordingMenu& m, CWnd&) { m.Create(1, nullptr); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(menu.Create(1, nullptr));
    menu.AddItem("one", 1);
    ASSERT_TRUE(menu.TrackPopup(0, 100, 100, &owner_));
    Pump();
    // Drops the "open root" of this round, so that what is left comes from the closing alone.
    menu.told.clear();
    c.close(menu, owner_);
    // Only the Esc case pressed the key, but releasing it after every case keeps the key state the
    // same for the next.
    tarvo::user::InjectKey(VK_ESCAPE, false);
    Pump();
    EXPECT_EQ(menu.told, std::vector<std::string>{"close 0"}) << c.name;
    EXPECT_TRUE(owner_.commands.empty()) << c.name;
    // The menu has already closed, or in the last case was made again and not opened, so
    // destroying it must add no second "close".
    menu.DestroyWindow();
    EXPECT_EQ(menu.told.size(), 1u) << c.name << ": told once";
  }
}

}  // namespace
