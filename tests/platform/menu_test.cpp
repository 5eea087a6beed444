// Menus: items and states, menu resources, the system menu, and popup menus picked by click, by
// keys and mnemonics, owner-drawn items and WM_MENUCHAR.
#include <gtest/gtest.h>

#include <functional>

#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"
#include "test_env.h"
#include "test_programs.h"

using namespace tarvo::test;

namespace {

// What to do once the popup shows: a thread timer fires inside the menu's loop.
std::function<void()>& WhileShown() {
  // Shared through a static because a timer procedure gets no pointer of the caller's own.
  static std::function<void()> action;
  return action;
}

void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until killed. Killing it first keeps the action from running again if it
  // handles messages itself.
  KillTimer(nullptr, id);
  if (WhileShown()) WhileShown()();
}

// Fixture with a visible owner and a four-row popup. Track opens the popup and acts on it from
// inside its loop, and Commands then shows what the owner was told.
struct Menus : testing::Test {
  HWND owner = nullptr;
  HMENU menu = nullptr;
  void SetUp() override {
    Recorder::Clear();
    owner = CreateWindowExA(0, Recorder::Class(), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
    // The tests count on these positions: Open 0, greyed Save 1, separator 2, Exit 3.
    menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 100, "&Open");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 101, "&Save");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 102, "E&xit\tAlt+X");
  }
  void TearDown() override {
    WhileShown() = nullptr;
    // An answer may hold references to a finished test's locals, and destroying windows sends
    // messages, so it is removed first.
    Recorder::Answer() = nullptr;
    DestroyMenu(menu);
    // Takes the top window again each time, since destroying one can take others along.
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  }
  // TrackPopupMenu returns only once the menu has closed, so the action is stored and its timer
  // set beforehand. With TPM_RETURNCMD the result is the chosen id, or 0 for none; without it,
  // whether the call succeeded.
  int Track(UINT flags, std::function<void()> action) {
    WhileShown() = std::move(action);
    SetTimer(nullptr, 0, 10, Fire);
    return TrackPopupMenu(menu, flags, 50, 40, 0, owner, nullptr);
  }
  std::vector<Seen> Commands() {
    // Drops what was recorded while the menu was up. The command is posted, so it arrives only in
    // the pump that follows.
    Recorder::Clear();
    Pump();
    std::vector<Seen> out;
    for (const Seen& s : Recorder::For(owner))
      if (s.message == WM_COMMAND || s.message == WM_SYSCOMMAND) out.push_back(s);
    return out;
  }
};

TEST_F(Menus, ItemsKeepTheirStatesTextsAndPlaces) {
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(GetMenuItemID(menu, 3), 102u);
  EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  // The return value is the state before the change, here and for EnableMenuItem below.
  EXPECT_EQ(CheckMenuItem(menu, 100, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(menu, 100, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(menu, 101, MF_ENABLED), MF_GRAYED);
  // Moves every row down by one, so the submenu appended later lands at position 5.
  InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 99, "First");
  // Replaces the id as well as the text: from here on the row answers to 104, not 102.
  ModifyMenuA(menu, 102, MF_BYCOMMAND | MF_STRING, 104, "Quit");
  char text[16];
  EXPECT_EQ(GetMenuStringA(menu, 104, text, sizeof text, MF_BYCOMMAND), 4);
  EXPECT_STREQ(text, "Quit");
  EXPECT_EQ(GetMenuItemID(menu, 0), 99u);
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 200, "Inner");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
  EXPECT_EQ(GetSubMenu(menu, 5), sub);
  EXPECT_EQ(GetMenuState(menu, 200, MF_BYCOMMAND), 0u);  // found inside the submenu
  EXPECT_TRUE(DeleteMenu(menu, 5, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));  // deleting destroys the submenu
  // A missing id gives all bits set, which keeps it apart from 0, the state of a plain enabled
  // row.
  EXPECT_EQ(GetMenuState(menu, 555, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(Menus, ResourcesOfBothFormsLoad) {
  HMODULE module = LoadLibraryA(kDialogTest.c_str());
  ASSERT_NE(module, nullptr);
  HMENU bar = LoadMenuA(module, MAKEINTRESOURCEA(200));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuState(file, 101, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(file, 102, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  // The bar's second entry is a command of its own, not a submenu, so it has an id.
  EXPECT_EQ(GetMenuItemID(bar, 1), 103u);
  HMENU ex = LoadMenuA(module, MAKEINTRESOURCEA(201));
  ASSERT_NE(ex, nullptr);
  HMENU game = GetSubMenu(ex, 0);
  ASSERT_NE(game, nullptr);
  char text[16];
  GetMenuStringA(game, 301, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&New");
  EXPECT_EQ(GetMenuState(game, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  DestroyMenu(bar);
  DestroyMenu(ex);
  // The submenu belonged to the bar and went with it, so it needs no destroying of its own.
  EXPECT_FALSE(IsMenu(file));
  FreeLibrary(module);
}

TEST_F(Menus, KeysWalkPastSeparatorsAndEnterOrAMnemonicChooses) {
  // Down goes Open, Save (greyed rows are highlighted too), then past the separator to Exit;
  // Up from the first row wraps to the last.
  EXPECT_EQ(Track(TPM_RETURNCMD, [] { Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}); }), 102);
  // Down highlights Open, and Up from there wraps round to Exit.
  EXPECT_EQ(Track(TPM_RETURNCMD, [] { Keys({VK_DOWN, VK_UP, VK_RETURN}); }), 102);
  EXPECT_EQ(Track(TPM_RETURNCMD, [] { Keys({VK_DOWN, VK_DOWN, VK_RETURN}); }), 0);  // Save is greyed
  EXPECT_EQ(Track(TPM_RETURNCMD, [] { Keys({'X'}); }), 102);
  EXPECT_EQ(Track(TPM_RETURNCMD, [] { Keys({'S'}); }), 0);  // greyed: nothing chosen
  EXPECT_EQ(Track(TPM_RETURNCMD, [] { Keys({VK_ESCAPE}); }), 0);
  // Without TPM_RETURNCMD the owner is told by WM_COMMAND.
  EXPECT_TRUE(Track(0, [] { Keys({'O'}); }));
  // The id is in the low word; a high word and an lParam of 0 mark the command as coming from a
  // menu.
  ExpectSequence(Commands(), {{WM_COMMAND, kWParam | kLParam, MAKEWPARAM(100, 0), 0}}, "a chosen item");
  // This is the window class of popup menus: none may stay open after all these choices.
  EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);
}

TEST_F(Menus, AnUnknownCharacterAsksTheOwner) {
  // Returning a value replaces the window's handling of the message; nullopt leaves it as it was.
  Recorder::Answer() = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_MENUCHAR) return std::nullopt;
    // MNC_EXECUTE takes a position, not an id: row 3 is Exit, hence 102 below. The key arrives as
    // the character 'q', in lower case since Shift is not down.
    return LOWORD(wParam) == 'q' ? MAKELRESULT(3, MNC_EXECUTE) : MAKELRESULT(0, MNC_CLOSE);
  };
  EXPECT_EQ(Track(TPM_RETURNCMD, [] { Keys({'Q'}); }), 102);
  EXPECT_EQ(Track(TPM_RETURNCMD, [] { Keys({'Z'}); }), 0);
}

TEST_F(Menus, OwnerDrawnItemsAreMeasuredDrawnAndPickedByClick) {
  HMENU drawn = CreatePopupMenu();
  // For an owner-drawn row the text argument is a plain value of the program's, handed back as
  // itemData when the row is measured and drawn.
  AppendMenuA(drawn, MF_OWNERDRAW, 300, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0xA1)));
  AppendMenuA(drawn, MF_OWNERDRAW, 301, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0xA2)));
  std::vector<ULONG_PTR> measured, painted;
  Recorder::Answer() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      EXPECT_EQ(mis->CtlType, static_cast<UINT>(ODT_MENU));
      // These sizes set the layout of the rows, and the click below is computed from the height of
      // 20.
      mis->itemWidth = 100;
      mis->itemHeight = 20;
      measured.push_back(mis->itemData);
      return TRUE;
    }
    if (message == WM_DRAWITEM) {
      painted.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->itemData);
      return TRUE;
    }
    return std::nullopt;
  };
  // Track always opens the fixture's menu, so the drawn one takes its place and is swapped back
  // afterwards. TearDown then destroys the original, and this test its own.
  std::swap(menu, drawn);
  // The second row's middle: the border, one row of 20, then half a row.
  int chosen = Track(TPM_RETURNCMD, [] {
    RECT r;
    GetWindowRect(FindWindowA("#32768", nullptr), &r);
    // 31 pixels below the top edge: the second row covers 21 to 40.
    tarvo::user::InjectMouseMove(r.left + 50, r.top + 1 + 20 + 10);
    tarvo::user::InjectClick(r.left + 50, r.top + 1 + 20 + 10);
  });
  std::swap(menu, drawn);
  DestroyMenu(drawn);
  EXPECT_EQ(chosen, 301);
  // Each row is measured once, in order.
  EXPECT_EQ(measured, (std::vector<ULONG_PTR>{0xA1, 0xA2}));
  // Rows may be painted again when the highlight moves, so only the least number and the first row
  // are fixed.
  ASSERT_GE(painted.size(), 2u);
  EXPECT_EQ(painted[0], 0xA1u);
}

TEST_F(Menus, TheSystemMenuChoosesSystemCommands) {
  HMENU system = GetSystemMenu(owner, FALSE);
  ASSERT_NE(system, nullptr);
  // Asking again gives the same menu, not a new copy.
  EXPECT_EQ(GetSystemMenu(owner, FALSE), system);
  EXPECT_NE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), 0xFFFFFFFFu);
  // The owner stays: its default handling of Close would destroy it.
  Recorder::Answer() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return message == WM_SYSCOMMAND ? std::optional<LRESULT>(0) : std::nullopt;
  };
  std::swap(menu, system);
  // No TPM_RETURNCMD, so the choice goes to the owner as a message and the result only reports
  // success.
  EXPECT_TRUE(Track(TPM_RIGHTBUTTON, [] { Keys({'C'}); }));
  std::swap(menu, system);
  // Rows of the system menu arrive as WM_SYSCOMMAND, not WM_COMMAND. Only wParam is compared here.
  ExpectSequence(Commands(), {{WM_SYSCOMMAND, kWParam, SC_CLOSE}}, "the system menu's Close");
  // TRUE puts the default menu back: the window's own copy is destroyed, and the call returns
  // null.
  EXPECT_EQ(GetSystemMenu(owner, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(system));
}

}  // namespace
