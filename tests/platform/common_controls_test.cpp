// The tooltip, progress bar and up-down control driven through injected input and the virtual
// clock: a tip after hovering, gone on leaving, on a click or after its time; steps of a
// progress bar and what it draws; an up-down stepping its buddy, refused by its parent, wrapping
// and repeating while held.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system_control_fixture.h"
#include "win_time.h"

using namespace tarvo::test;
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;
using tarvo::user::InjectMouseButton;
using tarvo::user::InjectMouseMove;

namespace {

struct CommonControls : ControlTest {
  void SetUp() override {
    ControlTest::SetUp();
    SetActiveWindow(parent);
  }
  HWND Child(const char* cls, const char* text, DWORD style, int id, RECT r) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                           nullptr);
  }
  // Lets the virtual clock run, taking what comes due on the way.
  static void Wait(DWORD ms) {
    for (DWORD done = 0; done < ms; done += 50) {
      tarvo::clock::Advance(50);
      Pump();
    }
  }
};

// ---- Tooltip ----

struct ToolTip : CommonControls {
  HWND tip = nullptr;
  HWND button = nullptr;
  void MakeTip(const char* text, UINT flags) {
    button = Child("Button", "go", BS_PUSHBUTTON, 3, {50, 50, 150, 80});
    tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    TOOLINFOA info{sizeof info, flags | TTF_IDISHWND, parent, reinterpret_cast<UINT_PTR>(button), {}, nullptr,
                   const_cast<LPSTR>(text), 0};
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  }
  // The tooltip's notifications as the parent heard them.
  std::vector<UINT> notes;
  void HearNotes() {
    Recorder::Answer() = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->hwndFrom != tip) return std::nullopt;
      notes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
      return 0;
    };
  }
};

TEST_F(ToolTip, ATipShowsAfterTheInitialDelayBelowThePointerAndGoesWhenThePointerLeaves) {
  MakeTip("Start the game", TTF_SUBCLASS);
  HearNotes();
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 400);
  EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 4000);
  InjectMouseMove(200, 165);
  Pump();
  Wait(300);
  EXPECT_FALSE(IsWindowVisible(tip));
  Wait(150);
  ASSERT_TRUE(IsWindowVisible(tip));
  RECT r;
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_GT(r.top, 165);
  EXPECT_GT(r.right - r.left, 20);
  EXPECT_EQ(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, 0), TRUE);
  // Moving within the tool keeps it; leaving the tool for the parent's own area hides it.
  InjectMouseMove(210, 170);
  Pump();
  EXPECT_TRUE(IsWindowVisible(tip));
  InjectMouseMove(350, 350);
  Pump();
  Wait(200);
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(notes, (std::vector<UINT>{TTN_SHOW, TTN_POP}));
  EXPECT_EQ(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, 0), FALSE);
}

TEST_F(ToolTip, AClickOrTheAutomaticPopHidesTheTipAndItStaysAwayUntilThePointerComesBack) {
  MakeTip("Start the game", TTF_SUBCLASS);
  InjectMouseMove(200, 165);
  Pump();
  Wait(GetDoubleClickTime() + 100);
  ASSERT_TRUE(IsWindowVisible(tip));
  InjectClick(200, 165);
  Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  Wait(2000);
  EXPECT_FALSE(IsWindowVisible(tip));
  // Out and back in: it shows again, then pops by itself after the automatic-pop time.
  InjectMouseMove(350, 350);
  Pump();
  Wait(200);
  InjectMouseMove(205, 165);
  Pump();
  Wait(GetDoubleClickTime() + 100);
  ASSERT_TRUE(IsWindowVisible(tip));
  Wait(GetDoubleClickTime() * 10);
  EXPECT_FALSE(IsWindowVisible(tip));
  // Deactivated, it shows nothing.
  SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
  InjectMouseMove(350, 350);
  Pump();
  InjectMouseMove(200, 165);
  Pump();
  Wait(GetDoubleClickTime() * 2);
  EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(ToolTip, RelayedRectangleToolsAskForCallbackTextsAndTakeNewRectanglesAndTexts) {
  tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
  TOOLINFOA info{sizeof info, 0, parent, 256, {0, 0, 50, 50}, nullptr, LPSTR_TEXTCALLBACKA, 99};
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 0);
  EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), GetDoubleClickTime() * 10);
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  LPARAM asked = 0;
  Recorder::Answer() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_NOTIFY) return std::nullopt;
    auto* di = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    if (di->hdr.code != TTN_GETDISPINFOA) return 0;
    EXPECT_EQ(di->hdr.idFrom, 256u);
    asked = di->lParam;
    std::strcpy(di->szText, "from the owner");
    return 0;
  };
  auto relay = [&](int x, int y) {
    MSG msg{parent, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {}};
    POINT screen{x, y};
    ClientToScreen(parent, &screen);
    InjectMouseMove(screen.x, screen.y);
    Pump();
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    Wait(50);
  };
  relay(10, 10);
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(asked, 99);
  RECT r;
  GetWindowRect(tip, &r);
  int wide = r.right - r.left;
  // Outside the rectangle: gone. The rectangle moves, and the text becomes a short one.
  relay(100, 100);
  EXPECT_FALSE(IsWindowVisible(tip));
  info.rect = RECT{90, 90, 150, 150};
  SendMessageA(tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
  info.lpszText = const_cast<LPSTR>("ok");
  SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
  relay(101, 101);
  relay(100, 100);
  ASSERT_TRUE(IsWindowVisible(tip));
  GetWindowRect(tip, &r);
  EXPECT_LT(r.right - r.left, wide);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(tip));
}

// ---- Progress bar ----

TEST_F(CommonControls, AProgressBarKeepsItsPositionInRangeStepsRoundAndFillsItsShare) {
  HWND bar = Child(PROGRESS_CLASSA, "", PBS_SMOOTH, 4, {10, 10, 112, 30});
  ASSERT_NE(bar, nullptr);
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
    int pos;
  } cases[] = {
      {PBM_SETRANGE32, 0, 50, MAKELONG(0, 100), 0},
      {PBM_SETPOS, 20, 0, 0, 20},
      {PBM_SETPOS, 80, 0, 20, 50},  // held within the range
      {PBM_DELTAPOS, static_cast<WPARAM>(-30), 0, 50, 20},
      {PBM_SETSTEP, 20, 0, 10, 20},
      {PBM_STEPIT, 0, 0, 20, 40},
      {PBM_STEPIT, 0, 0, 40, 10},  // past the end it starts over
      {PBM_GETRANGE, TRUE, 0, 0, 10},
      {PBM_GETRANGE, FALSE, 0, 50, 10},
      {PBM_SETPOS, 25, 0, 10, 25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(bar, c.message, c.wParam, c.lParam), c.answer) << std::hex << c.message;
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), c.pos) << std::hex << c.message;
  }
  EXPECT_EQ(SendMessageA(bar, PBM_SETBARCOLOR, 0, RGB(0, 128, 0)), static_cast<LRESULT>(CLR_DEFAULT));
  UpdateWindow(bar);
  // Half of the 100 pixels inside the edge is the bar's colour, the rest the face.
  HDC dc = GetDC(bar);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(dc, 49, 10), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(dc, 53, 10), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(bar, dc);
}

// ---- Up-down ----

struct UpDown : CommonControls {
  HWND edit = nullptr;
  HWND spin = nullptr;
  void Make(DWORD style) {
    edit = Child("Edit", "", WS_BORDER, 10, {10, 10, 110, 34});
    spin = Child(UPDOWN_CLASSA, "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | style, 11, {0, 0, 16, 24});
    ASSERT_NE(spin, nullptr);
    SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageA(spin, UDM_SETRANGE32, 0, 5);
    SendMessageA(spin, UDM_SETPOS32, 0, 3);
  }
  POINT Half(bool up) {
    RECT r;
    GetWindowRect(spin, &r);
    return POINT{(r.left + r.right) / 2, up ? r.top + 3 : r.bottom - 3};
  }
  void Press(bool up) {
    POINT p = Half(up);
    InjectClick(p.x, p.y);
    Pump();
  }
  int Pos() { return static_cast<int>(SendMessageA(spin, UDM_GETPOS32, 0, 0)); }
};

TEST_F(UpDown, ArrowsStepTheBuddyWithinTheRangeAndTellTheParentBeforeAndAfter) {
  Make(0);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), edit);
  RECT e, s;
  GetWindowRect(edit, &e);
  GetWindowRect(spin, &s);
  EXPECT_EQ(s.right, 110 + 100);  // inside the buddy's right edge
  EXPECT_EQ(e.right, s.left);
  EXPECT_EQ(Text(edit), "3");
  std::vector<NMUPDOWN> asked;
  bool refuse = false;
  Recorder::Answer() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != UDN_DELTAPOS) return std::nullopt;
    asked.push_back(*reinterpret_cast<NMUPDOWN*>(lParam));
    return refuse ? 1 : 0;
  };
  Press(true);
  Press(true);
  Press(true);  // at the top: asked, nothing moves
  EXPECT_EQ(Text(edit), "5");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].iPos, 3);
  EXPECT_EQ(asked[0].iDelta, 1);
  EXPECT_EQ(asked[2].iPos, 5);
  refuse = true;
  Press(false);
  EXPECT_EQ(Pos(), 5);
  refuse = false;
  Recorder::Clear();
  Press(false);
  EXPECT_EQ(Text(edit), "4");
  std::vector<WORD> scrolls;
  for (const Seen& seen : Recorder::For(parent))
    if (seen.message == WM_VSCROLL && reinterpret_cast<HWND>(seen.lParam) == spin) scrolls.push_back(LOWORD(seen.wParam));
  EXPECT_EQ(scrolls, (std::vector<WORD>{SB_THUMBPOSITION, SB_ENDSCROLL}));
  // The buddy's arrow keys step too; a number typed into it is the position.
  SetFocus(edit);
  InjectKey(VK_DOWN, true);
  InjectKey(VK_DOWN, false);
  Pump();
  EXPECT_EQ(Text(edit), "3");
  SetWindowTextA(edit, "1");
  EXPECT_EQ(SendMessageA(spin, UDM_GETPOS, 0, 0), MAKELONG(1, 0));
  SetWindowTextA(edit, "x");
  EXPECT_EQ(HIWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 1);
}

TEST_F(UpDown, ArrowKeysInTheBuddyStepItAndOnlyTheHookingControlUnhooksIt) {
  Make(0);
  SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Pos(), 4);
  // A second up-down on the same buddy finds it hooked; its end leaves the first one's keys.
  HWND second = Child(UPDOWN_CLASSA, "", UDS_ARROWKEYS, 13, {200, 40, 216, 64});
  SendMessageA(second, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  DestroyWindow(second);
  SendMessageA(edit, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Pos(), 3);
  // Its own end gives the buddy its procedure back: keys no longer step anything.
  DestroyWindow(spin);
  spin = Child(UPDOWN_CLASSA, "", UDS_SETBUDDYINT, 11, {0, 0, 16, 24});
  SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageA(spin, UDM_SETRANGE32, 0, 5);
  SendMessageA(spin, UDM_SETPOS32, 0, 3);
  SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Pos(), 3);
}

TEST_F(UpDown, TheDefaultRangeRunsDownwardsAWrappingOneGoesRoundAndAHeldArrowRepeats) {
  HWND plain = Child(UPDOWN_CLASSA, "", 0, 12, {200, 10, 216, 34});
  EXPECT_EQ(SendMessageA(plain, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
  RECT r;
  GetWindowRect(plain, &r);
  SendMessageA(plain, UDM_SETPOS, 0, 50);
  InjectClick(r.left + 5, r.top + 3);  // up, towards the upper end: 0
  Pump();
  EXPECT_EQ(SendMessageA(plain, UDM_GETPOS, 0, 0), 49);

  Make(UDS_WRAP);
  Press(true);
  Press(true);
  Press(true);
  EXPECT_EQ(Text(edit), "0");
  Press(false);
  EXPECT_EQ(Text(edit), "5");
  // Held: one step at once, the next after half a second, then every tenth of one.
  SendMessageA(spin, UDM_SETRANGE32, 0, 1000);
  SendMessageA(spin, UDM_SETPOS32, 0, 0);
  POINT up = Half(true);
  InjectMouseButton(tarvo::user::Button::Left, true, up.x, up.y);
  Pump();
  EXPECT_EQ(Pos(), 1);
  Wait(450);
  EXPECT_EQ(Pos(), 1);
  Wait(100);
  EXPECT_EQ(Pos(), 2);
  Wait(1000);
  EXPECT_EQ(Pos(), 12);
  InjectMouseButton(tarvo::user::Button::Left, false, up.x, up.y);
  Pump();
  Wait(1000);
  EXPECT_EQ(Pos(), 12);
  EXPECT_EQ(Text(edit), "12");
}

}  // namespace
