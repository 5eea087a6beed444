// A window's own scroll bars (range, page and position kept within their bounds, shown through the
// window's style), the wheel's lines from the registry, and WM_MOUSELEAVE asked for with
// TrackMouseEvent.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"

using namespace tarvo::test;

namespace {

// Checks scroll bar values, the wheel setting and mouse-leave tracking on one visible 200 x 100
// popup at the screen's corner. The fixture clears the log after creating the window, so a test
// sees only what its own calls cause. The scroll test reads values back through the getters, the
// wheel test writes the registry and asks again, and the mouse test injects moves, pumps, and
// counts messages in the log.
struct ScrollBars : testing::Test {
  void SetUp() override {
    window = CreateWindowExA(0, Recorder::Class(), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(window);
    Recorder::Clear();
  }
  void TearDown() override { DestroyWindow(window); }
  HWND window = nullptr;
};

}  // namespace

TEST_F(ScrollBars, ValuesStayWithinTheRangeLessThePage) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
  // The highest position is the range's end less the page, plus one: 99 - 10 + 1 = 90, so the 500
  // asked for comes back as 90.
  EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), 90);
  struct Case { int pos, kept; } cases[] = {{-4, 0}, {45, 45}, {90, 90}, {91, 90}};
  for (const Case& c : cases) {
    SetScrollPos(window, SB_VERT, c.pos, TRUE);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), c.kept) << c.pos;
  }
  // Only the page is set, so the range 0 to 99 stands. The page is cut to its 100 values, which
  // leaves 99 - 100 + 1 = 0 as the only position and pulls the earlier 90 down to it.
  info = SCROLLINFO{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 500, 0, 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);  // a page beyond the range is cut to it
  SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, -1, -1, 0, -1, -1};
  ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &got));
  EXPECT_EQ(got.nPage, 100u);
  EXPECT_EQ(got.nPos, 0);
  int low = -1, high = -1;
  ASSERT_TRUE(GetScrollRange(window, SB_HORZ, &low, &high));  // the other bar is untouched
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  EXPECT_FALSE(GetScrollInfo(window, SB_CTL, &got));
  EXPECT_FALSE(SetScrollRange(nullptr, SB_VERT, 0, 5, TRUE));

  EXPECT_TRUE(ShowScrollBar(window, SB_BOTH, TRUE));
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), static_cast<LONG>(WS_HSCROLL | WS_VSCROLL));
  ShowScrollBar(window, SB_HORZ, FALSE);
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), static_cast<LONG>(WS_VSCROLL));
}

TEST_F(ScrollBars, TheWheelLinesComeFromTheRegistry) {
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  // Expected while the registry holds no value of its own; the delete at the end of the test keeps
  // this true for a repeated run.
  EXPECT_EQ(lines, 3u);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  // The text "-1" must come back as WHEEL_PAGESCROLL, the UINT with all bits set.
  for (auto [text, want] : {std::pair{"-1", WHEEL_PAGESCROLL}, std::pair{"7", 7u}}) {
    // The size of REG_SZ data includes the terminating null, so "7" is written as two bytes.
    RegSetValueExA(key, "WheelScrollLines", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, want) << text;
  }
  RegDeleteValueA(key, "WheelScrollLines");
  RegCloseKey(key);
}

TEST_F(ScrollBars, MouseLeaveComesOnceWhenTheMouseGoesElsewhere) {
  // This window spans x from 300 to 400 and the fixture's from 0 to 200, so x = 50 and 60 lie in
  // the first and 350 and 360 in the other.
  HWND other = CreateWindowExA(0, Recorder::Class(), "", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  tarvo::user::InjectMouseMove(50, 50);
  Pump();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  // Counts over the whole log, which is not cleared in between, so the expected numbers add up: 0,
  // 1, then 2.
  auto leaves = [&] {
    int n = 0;
    for (const Seen& s : Recorder::For(window)) n += s.message == WM_MOUSELEAVE;
    return n;
  };
  tarvo::user::InjectMouseMove(60, 50);  // still inside
  Pump();
  EXPECT_EQ(leaves(), 0);
  // Two moves outside give one message, because the first one uses up the request.
  tarvo::user::InjectMouseMove(350, 50);
  tarvo::user::InjectMouseMove(360, 50);
  Pump();
  EXPECT_EQ(leaves(), 1);
  // Asked while the mouse is already outside: told at once.
  ASSERT_TRUE(TrackMouseEvent(&track));
  Pump();
  EXPECT_EQ(leaves(), 2);
  // Cancelled: nothing more.
  tarvo::user::InjectMouseMove(50, 50);
  Pump();
  ASSERT_TRUE(TrackMouseEvent(&track));
  // The cancel names TME_LEAVE as well, to say which request is withdrawn; the count then stays at
  // 2 when the mouse leaves.
  track.dwFlags = TME_CANCEL | TME_LEAVE;
  ASSERT_TRUE(TrackMouseEvent(&track));
  tarvo::user::InjectMouseMove(350, 50);
  Pump();
  EXPECT_EQ(leaves(), 2);
  track.cbSize = 0;
  EXPECT_FALSE(TrackMouseEvent(&track));
  DestroyWindow(other);
}
