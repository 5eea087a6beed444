// The combo box of each style driven through injected input: opening and closing the drop-down
// by click, F4, Alt+Down, Enter and Escape with the notifications in their order, keys on a closed
// box, the edit's text and the simple box's list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system_control_fixture.h"

using namespace tarvo::test;
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;

namespace {

struct ComboBox : ControlTest {
  HWND combo = nullptr;
  void Make(DWORD style, int height = 150) {
    combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, height, parent,
                            reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (const char* t : {"red", "green", "blue", "black"}) Msg(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  }
  LRESULT Msg(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageA(combo, message, wParam, lParam); }
  std::string Text() { return ControlTest::Text(combo); }
  POINT Button() {
    RECT r;
    GetWindowRect(combo, &r);
    return POINT{r.right - 8, (r.top + r.bottom) / 2};
  }
  // A point on an item of the open drop-down.
  POINT Item(int index) {
    RECT drop{};
    Msg(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
    RECT face;
    GetWindowRect(combo, &face);
    int height = static_cast<int>(Msg(CB_GETITEMHEIGHT, 0));
    return POINT{drop.left + 20, face.bottom + 1 + index * height + height / 2};
  }
  static void Click(POINT p) {
    InjectClick(p.x, p.y);
    Pump();
  }
  std::vector<WORD> Notes() { return ControlTest::Notes(combo); }
};

TEST_F(ComboBox, ADropDownListOpensAndClosesByMouseAndKeysWithItsNotifications) {
  Make(CBS_DROPDOWNLIST);
  RECT face;
  GetWindowRect(combo, &face);
  EXPECT_LT(face.bottom - face.top, 40);  // the window is the face; the height asked for is the list's
  struct Case {
    const char* name;
    std::vector<int> keys;  // before: opened by a click on the face when empty
    bool pick;              // then a click on item 2
    std::vector<WORD> notes;
    int selection;
  } cases[] = {
      {"click, click an item", {}, true, {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 2},
      {"F4, Down, Enter", {VK_F4, VK_DOWN, VK_RETURN}, false, {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 3},
      {"F4, Escape", {VK_F4, VK_ESCAPE}, false, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, 3},
      {"Alt+Down, F4", {-VK_DOWN, VK_F4}, false, {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}, 3},
      {"closed: Up", {VK_UP}, false, {CBN_SELCHANGE}, 2},
      {"closed: Home", {VK_HOME}, false, {CBN_SELCHANGE}, 0},
  };
  for (const Case& c : cases) {
    Recorder::Clear();
    if (c.keys.empty()) {
      Click(Button());
      EXPECT_EQ(Msg(CB_GETDROPPEDSTATE), TRUE) << c.name;
    }
    for (int key : c.keys) Key(key < 0 ? -key : key, key < 0 ? VK_MENU : 0);
    if (c.pick) Click(Item(2));
    EXPECT_EQ(Msg(CB_GETDROPPEDSTATE), FALSE) << c.name;
    EXPECT_EQ(Notes(), c.notes) << c.name;
    EXPECT_EQ(Msg(CB_GETCURSEL), c.selection) << c.name;
  }
  EXPECT_EQ(Text(), "red");
  EXPECT_EQ(GetFocus(), combo);
}

TEST_F(ComboBox, APressOutsideTheOpenListCancelsAndTypingPicksByFirstLetter) {
  Make(CBS_DROPDOWNLIST);
  Msg(CB_SETCURSEL, 1);
  Click(Button());
  ASSERT_EQ(Msg(CB_GETDROPPEDSTATE), TRUE);
  // Hovering lights an item but picks nothing until a release on it.
  POINT over = Item(3);
  tarvo::user::InjectMouseMove(over.x, over.y);
  Pump();
  Recorder::Clear();
  Click(POINT{350, 250});
  EXPECT_EQ(Msg(CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(Msg(CB_GETCURSEL), 1);
  EXPECT_EQ(Text(), "green");
  Recorder::Clear();
  Key('B');
  EXPECT_EQ(Text(), "blue");
  Key('B');
  EXPECT_EQ(Text(), "black");
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE}));
  // WM_SETTEXT picks the item of that text, and only such an item.
  EXPECT_EQ(SetWindowTextA(combo, "RED"), TRUE);
  EXPECT_EQ(Msg(CB_GETCURSEL), 0);
  EXPECT_EQ(Msg(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("pink")), CB_ERR);
}

TEST_F(ComboBox, ADropDownsEditTakesTypingAndFollowsTheList) {
  Make(CBS_DROPDOWN | CBS_AUTOHSCROLL);
  HWND edit = GetWindow(combo, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), edit);
  Recorder::Clear();
  InjectKey('X', true);
  InjectKey('X', false);
  Pump();
  EXPECT_EQ(Text(), "x");
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  // A click on the edit part does not open the list; the button does.
  RECT r;
  GetWindowRect(combo, &r);
  Click(POINT{r.left + 20, (r.top + r.bottom) / 2});
  EXPECT_EQ(Msg(CB_GETDROPPEDSTATE), FALSE);
  Recorder::Clear();
  Click(Button());
  EXPECT_EQ(Msg(CB_GETDROPPEDSTATE), TRUE);
  Key(VK_DOWN);
  EXPECT_EQ(Text(), "red");
  Click(Item(1));
  EXPECT_EQ(Text(), "green");
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(GetFocus(), edit);
  // Focus leaving the edit is the combo's.
  Recorder::Clear();
  SetFocus(parent);
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_KILLFOCUS}));
  EXPECT_EQ(Msg(CB_LIMITTEXT, 3), TRUE);
  EXPECT_EQ(Msg(CB_SETEDITSEL, 0, MAKELPARAM(0, 2)), TRUE);
  EXPECT_EQ(Msg(CB_GETEDITSEL), MAKELONG(0, 2));
}

TEST_F(ComboBox, ASimpleBoxShowsItsListAlwaysAndAClickPicks) {
  Make(CBS_SIMPLE);
  HWND list = FindWindowExA(combo, nullptr, "ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  POINT p{r.left + 10, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  Recorder::Clear();
  Click(p);
  EXPECT_EQ(Text(), "blue");
  EXPECT_EQ(Msg(CB_GETCURSEL), 2);
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_SELCHANGE}));
  EXPECT_EQ(Msg(CB_SHOWDROPDOWN, TRUE), TRUE);
  EXPECT_EQ(Msg(CB_GETDROPPEDSTATE), FALSE);  // nothing drops
  Msg(CB_RESETCONTENT);
  EXPECT_EQ(Msg(CB_GETCOUNT), 0);
  EXPECT_EQ(Text(), "");
}

TEST_F(ComboBox, AnOwnerDrawnListDrawsItsFaceAndItemsThroughTheParent) {
  std::vector<DRAWITEMSTRUCT> drawn;
  Recorder::Answer() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 18;
      return TRUE;
    }
    if (message != WM_DRAWITEM) return std::nullopt;
    drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  };
  Make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  Msg(CB_SETITEMDATA, 1, 77);
  Msg(CB_SETCURSEL, 1);
  EXPECT_EQ(Msg(CB_GETITEMHEIGHT, 0), 18);
  drawn.clear();
  UpdateWindow(combo);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(drawn.back().hwndItem, combo);
  EXPECT_EQ(drawn.back().itemID, 1u);
  EXPECT_EQ(drawn.back().itemData, 77u);
  EXPECT_EQ(drawn.back().itemState & ODS_COMBOBOXEDIT, ODS_COMBOBOXEDIT);
  drawn.clear();
  Click(Button());
  HWND list = FindWindowExA(nullptr, nullptr, "ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  UpdateWindow(list);
  std::vector<DRAWITEMSTRUCT> items;
  for (const DRAWITEMSTRUCT& d : drawn)
    if (d.hwndItem == list) items.push_back(d);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(items[1].CtlID, 5u);
  EXPECT_EQ(items[1].itemID, 1u);
  EXPECT_EQ(items[1].itemState & ODS_SELECTED, ODS_SELECTED);
  Key(VK_ESCAPE);
}

// A new font (as a dialog gives each item once it is made) refits the face's height to it and
// keeps the width the box was made with.
TEST_F(ComboBox, ANewFontRefitsTheFaceAndKeepsItsWidth) {
  for (DWORD style : {CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
    Make(style);
    LOGFONTA big{};
    big.lfHeight = -30;
    std::strcpy(big.lfFaceName, "SimSun");
    HFONT font = CreateFontIndirectA(&big);
    RECT before{}, after{};
    GetWindowRect(combo, &before);
    Msg(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    GetWindowRect(combo, &after);
    EXPECT_EQ(after.right - after.left, 200) << style;
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top) << style;
    DestroyWindow(combo);
    DeleteObject(font);
  }
}

}  // namespace
