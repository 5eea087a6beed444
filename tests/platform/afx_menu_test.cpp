// Menu objects: items and states through CMenu, menu resources, the handle maps and ownership,
// popups picked by keys, and owner-drawn items measured and drawn by the menu object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afx.h"
#include "user_recorder.h"
#include "test_env.h"
#include "test_programs.h"

using namespace tarvo::test;

namespace {

// The popup's owner: its timer, which fires inside the popup's loop, plays the person.
class COwnerWnd : public CWnd {
 public:
  std::function<void()> whileShown;
  void OnTimer(UINT_PTR id) {
    // Stopped first so the action runs once per popup; a timer left running would fire again every
    // 10 ms and repeat the keys.
    KillTimer(id);
    if (whileShown) whileShown();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

// A menu whose items draw themselves: it records what it was asked.
class CDrawnMenu : public CMenu {
 public:
  std::vector<std::string> calls;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    // itemData is the pointer AppendMenu was given, so an owner-drawn item in this menu must carry
    // a zero-terminated string.
    calls.push_back("measure " + std::to_string(mis->itemID) + " " + reinterpret_cast<LPCSTR>(mis->itemData));
    mis->itemWidth = 80;
    mis->itemHeight = 20;
  }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    calls.push_back("draw " + std::to_string(dis->itemID));
    ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
  }
};

struct AfxMenus : testing::Test {
  COwnerWnd owner;
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, Recorder::Class(), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  }
  void TearDown() override {
    owner.DestroyWindow();
    // Temporary wrappers live in a shared map; emptying it keeps those made in one test from
    // reaching the next.
    CMenu::DeleteTempMap();
  }
  // Shows the popup and returns what TrackPopupMenu does. That call blocks in its own message loop
  // until the popup closes, so the action has to be armed beforehand: the timer set here fires in
  // that loop and OnTimer runs it. With TPM_RETURNCMD the result is the picked item's id, or 0 if
  // nothing was picked.
  int Track(CMenu& menu, UINT flags, std::function<void()> action) {
    owner.whileShown = std::move(action);
    owner.SetTimer(1, 10);
    return menu.TrackPopupMenu(flags, 50, 40, &owner);
  }
};

TEST_F(AfxMenus, ItemsKeepTheirStatesTextsAndPlaces) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  EXPECT_FALSE(menu.CreatePopupMenu());  // one menu per object
  CMenu sub;
  ASSERT_TRUE(sub.CreatePopupMenu());
  sub.AppendMenu(MF_STRING, 201, "&Red");
  menu.AppendMenu(MF_STRING, 100, "&Open");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.m_hMenu), "&Colour");
  // Inserting at 0 shifts the rest: New is 0, Open 1, the separator 2 and Colour 3, the positions
  // used below.
  menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 99, "&New");
  EXPECT_EQ(menu.GetMenuItemCount(), 4u);
  EXPECT_EQ(menu.GetMenuItemID(0), 99u);
  EXPECT_EQ(menu.GetMenuItemID(3), static_cast<UINT>(-1));  // a submenu has no id

  menu.ModifyMenu(100, MF_BYCOMMAND | MF_STRING, 100, "&Load");
  CString text;
  menu.GetMenuString(100, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Load");

  // Each call returns the state from before it, so the second sees the check mark the first one
  // set; an unknown id such as 555 gives -1.
  EXPECT_EQ(menu.CheckMenuItem(100, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
  EXPECT_EQ(menu.CheckMenuItem(100, MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(menu.EnableMenuItem(99, MF_GRAYED), static_cast<UINT>(MF_ENABLED));
  EXPECT_TRUE(menu.GetMenuState(99, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(menu.CheckMenuItem(555, MF_CHECKED), static_cast<UINT>(-1));

  // The submenu has its object; a menu without one is seen through a temporary.
  EXPECT_EQ(menu.GetSubMenu(3), &sub);
  EXPECT_EQ(menu.GetSubMenu(0), nullptr);
  HMENU loose = ::CreatePopupMenu();
  CMenu* temp = CMenu::FromHandle(loose);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(CMenu::FromHandlePermanent(loose), nullptr);
  EXPECT_EQ(CMenu::FromHandle(loose), temp);
  CMenu::DeleteTempMap();
  EXPECT_TRUE(::IsMenu(loose));  // a temporary never owns its menu
  ::DestroyMenu(loose);
  // RemoveMenu only unhooks the submenu, where DeleteMenu would destroy it under sub. New, Open
  // and the separator remain, and deleting New then leaves two.
  EXPECT_TRUE(menu.RemoveMenu(3, MF_BYPOSITION));  // the submenu stays with its object
  EXPECT_TRUE(::IsMenu(sub.m_hMenu));
  EXPECT_TRUE(menu.DeleteMenu(0, MF_BYPOSITION));
  EXPECT_EQ(menu.GetMenuItemCount(), 2u);
}

TEST_F(AfxMenus, AnObjectOwnsItsMenuUntilDetached) {
  HMENU kept;
  HMENU destroyed;
  {
    CMenu a, b;
    ASSERT_TRUE(a.CreateMenu());
    ASSERT_TRUE(b.CreatePopupMenu());
    kept = a.Detach();
    // Read while b is alive: its destructor destroys the menu at the end of the block, while a,
    // once detached, has nothing left to destroy.
    destroyed = b.m_hMenu;
    EXPECT_EQ(CMenu::FromHandlePermanent(kept), nullptr);
    EXPECT_EQ(CMenu::FromHandlePermanent(destroyed), &b);
  }
  EXPECT_TRUE(::IsMenu(kept));
  EXPECT_FALSE(::IsMenu(destroyed));
  CMenu c;
  ASSERT_TRUE(c.Attach(kept));
  CMenu d;
  EXPECT_FALSE(d.Attach(kept));  // one object per menu
  EXPECT_TRUE(c.DestroyMenu());
  EXPECT_EQ(c.m_hMenu, nullptr);
  EXPECT_FALSE(::IsMenu(kept));
  EXPECT_FALSE(c.DestroyMenu());
}

TEST_F(AfxMenus, MenusLoadFromTheResourceModule) {
  HMODULE module = LoadLibraryA(kDialogTest.c_str());
  ASSERT_NE(module, nullptr);
  HINSTANCE previous = AfxGetResourceHandle();
  // LoadMenu looks in this module. The inner block ends bar first, and the previous handle is
  // restored before FreeLibrary, so the framework is not left pointing at an unloaded module.
  AfxSetResourceHandle(module);
  {
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(200));
    EXPECT_EQ(bar.GetMenuItemCount(), 2u);
    CMenu* file = bar.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    CString text;
    file->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Open");
    EXPECT_TRUE(file->GetMenuState(101, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(file->GetMenuState(102, MF_BYCOMMAND) & MF_CHECKED);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(999));
  }
  AfxSetResourceHandle(previous);
  FreeLibrary(module);
}

TEST_F(AfxMenus, APopupIsPickedByKeysAndReportsItsCommand) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 100, "&Open");
  menu.AppendMenu(MF_STRING, 101, "&Save");
  // With nothing highlighted at first, one Down reaches Open and the next Save, which Return
  // picks.
  EXPECT_EQ(Track(menu, TPM_RETURNCMD, [] { Keys({VK_DOWN, VK_DOWN, VK_RETURN}); }), 101);
  EXPECT_EQ(Track(menu, TPM_RETURNCMD, [] { Keys({VK_ESCAPE}); }), 0);
}

TEST_F(AfxMenus, OwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuObject) {
  CDrawnMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // Owner-drawn items keep the pointer, not a copy of the text, so the strings must outlive the
  // menu.
  static const char kFirst[] = "first";
  static const char kSecond[] = "second";
  menu.AppendMenu(MF_OWNERDRAW, 300, kFirst);
  menu.AppendMenu(MF_OWNERDRAW, 301, kSecond);
  EXPECT_EQ(Track(menu, TPM_RETURNCMD, [] { Keys({VK_DOWN, VK_RETURN}); }), 300);
  // Two measures and at least two draws; the draw count stays open because moving the highlight
  // can draw an item again.
  ASSERT_GE(menu.calls.size(), 4u);
  EXPECT_EQ(menu.calls[0], "measure 300 first");
  EXPECT_EQ(menu.calls[1], "measure 301 second");
  int draws = 0;
  // rfind with position 0 matches only at the start of the string, and each match adds 1.
  for (const std::string& c : menu.calls) draws += c.rfind("draw ", 0) == 0;
  EXPECT_GE(draws, 2);
  // Outside a popup of its own, a window's measure of a menu item finds no object.
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, 300, 0, 0, 0};
  EXPECT_FALSE(AfxOwnerDrawMenu(owner.m_hWnd, WM_MEASUREITEM, reinterpret_cast<LPARAM>(&mis)));
}

}  // namespace
