// The library's scroll bar: its range, page and position arithmetic, the thumb where the page
// covers the whole range, the held arrow's auto-repeat on the virtual clock, a thumb drag, page
// areas, the wheel and keys, each checked in what its parent heard; and its flat and skinned pixels.
#include "od_scroll_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "od_test_pictures.h"
#include "test_env.h"
#include "user_events.h"
#include "win_time.h"
#include "window_pixel.h"

namespace {

using namespace tarvo::test;

struct Heard {
  UINT message;
  UINT code;
  int pos;
  LPARAM lParam;
  bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << "{" << h.message << ", code " << h.code << ", pos " << h.pos << ", " << h.lParam << "}";
}

// A top-level window at the screen's origin that writes down what its bars tell it.
class ScrollBarParent : public CWnd {
 public:
  std::vector<Heard> heard;
  BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 240, nullptr, nullptr); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HSCROLL || message == WM_VSCROLL || message == WM_COMMAND) {
      heard.push_back({message, LOWORD(wParam), static_cast<int>(static_cast<SHORT>(HIWORD(wParam))), lParam});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ODScrollBarTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.Make());
    ::SetActiveWindow(parent_.m_hWnd);
    // Vertical: 18 wide, 150 high at (10, 10): arrows 18 long, the track from y 28 to 142.
    ASSERT_TRUE(vbar_.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(10, 10, 28, 160), &parent_, 7));
    ASSERT_TRUE(hbar_.Create(WS_CHILD | WS_VISIBLE, CRect(40, 200, 240, 218), &parent_, 8));
    vbar_.SetScrollRange(0, 100);
    hbar_.SetScrollRange(0, 100);
    Pump();
  }
  void TearDown() override {
    tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, 0, 0);
    parent_.DestroyWindow();
    Pump();
  }
  static void Press(int x, int y) {
    tarvo::user::InjectMouseMove(x, y);
    tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, x, y);
    Pump();
  }
  static void Release(int x, int y) {
    tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, x, y);
    Pump();
  }
  static void Move(int x, int y) {
    tarvo::user::InjectMouseMove(x, y);
    Pump();
  }
  static void Run(DWORD ms) {
    tarvo::clock::Advance(ms);
    Pump();
  }
  std::vector<Heard> Take() { return std::exchange(parent_.heard, {}); }
  static Heard V(UINT code, int pos) { return {WM_VSCROLL, code, pos, 0}; }

  ScrollBarParent parent_;
  CODScrollBarCtrl vbar_, hbar_;
};

TEST_F(ODScrollBarTest, RangePageAndPositionKeepTheirBounds) {
  int minPos = -1, maxPos = -1;
  vbar_.GetScrollRange(&minPos, &maxPos);
  EXPECT_EQ(minPos, 0);
  EXPECT_EQ(maxPos, 100);
  EXPECT_EQ(vbar_.GetMaxPos(), 91);  // 100 - page 10 + 1
  // The proportional thumb: 10 x 100 / 101 percent of the 114-pixel track.
  const RECT thumb = vbar_.GetPartRect(CODScrollBarCtrl::kThumb);
  EXPECT_EQ(thumb.bottom - thumb.top, static_cast<int>(114 * 9 * 0.01f));

  struct Case { int asked, kept; } cases[] = {{200, 91}, {-5, 0}, {50, 50}, {91, 91}, {92, 91}};
  for (const Case& c : cases) {
    vbar_.SetScrollPos(c.asked);
    EXPECT_EQ(vbar_.GetScrollPos(), c.kept) << c.asked;
    vbar_.SetTrackPos(c.asked);
    EXPECT_EQ(vbar_.GetTrackPos(), c.kept) << c.asked;
  }
  // A larger page moves the last position back and pulls the position with it.
  vbar_.SetPage(30);
  EXPECT_EQ(vbar_.GetMaxPos(), 71);
  EXPECT_EQ(vbar_.GetScrollPos(), 71);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(vbar_.GetScrollInfo(&info));
  EXPECT_EQ(info.nMax, 100);
  EXPECT_EQ(info.nPage, 30u);
  EXPECT_EQ(info.nPos, 71);

  SCROLLINFO set{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 10, 60, 11, 0, 0};
  EXPECT_TRUE(vbar_.SetScrollInfo(&set));
  EXPECT_EQ(vbar_.GetMaxPos(), 50);
  EXPECT_EQ(vbar_.GetScrollPos(), 10);  // position 0 is below the new minimum
  SCROLLINFO nothing{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(vbar_.SetScrollInfo(&nothing));

  // An empty range hides and disables the bar; a real one brings it back.
  vbar_.SetScrollRange(0, 0);
  EXPECT_FALSE(vbar_.IsWindowVisible());
  EXPECT_FALSE(vbar_.IsWindowEnabled());
  EXPECT_EQ(vbar_.GetPage(), 0);
  vbar_.SetScrollRange(0, 40);
  EXPECT_TRUE(vbar_.IsWindowVisible());
  EXPECT_TRUE(vbar_.IsWindowEnabled());
}

TEST_F(ODScrollBarTest, APageCoveringTheWholeRangeRestsTheThumbAtTheTrackStart) {
  vbar_.SetPage(101);  // the last position is the minimum: no positions to move through
  ASSERT_EQ(vbar_.GetMaxPos(), 0);
  const RECT thumb = vbar_.GetPartRect(CODScrollBarCtrl::kThumb);
  EXPECT_EQ(thumb.top, 18);
  EXPECT_EQ(thumb.bottom, 18 + 114);  // the whole track
  // Dragging it goes nowhere and says so.
  Press(19, 10 + 60);
  Move(19, 10 + 90);
  Release(19, 10 + 90);
  EXPECT_EQ(Take(), (std::vector<Heard>{V(SB_THUMBTRACK, 0), V(SB_THUMBPOSITION, 0), V(SB_ENDSCROLL, 0)}));
}

TEST_F(ODScrollBarTest, HitCodesFollowTheOrientation) {
  vbar_.SetScrollPos(50);
  hbar_.SetScrollPos(50);
  const RECT vt = vbar_.GetPartRect(CODScrollBarCtrl::kThumb), ht = hbar_.GetPartRect(CODScrollBarCtrl::kThumb);
  struct Case { CODScrollBarCtrl* bar; POINT at; int hit; } cases[] = {
      {&vbar_, {9, 5}, 30},           {&vbar_, {9, 145}, 31},         {&vbar_, {9, (vt.top + vt.bottom) / 2}, 10},
      {&vbar_, {9, vt.top - 1}, 32},  {&vbar_, {9, vt.bottom}, 33},   {&vbar_, {9, vt.top}, 10},
      {&hbar_, {5, 9}, 0},            {&hbar_, {195, 9}, 1},          {&hbar_, {(ht.left + ht.right) / 2, 9}, 10},
      {&hbar_, {ht.left - 1, 9}, 2},  {&hbar_, {ht.right, 9}, 3},     {&hbar_, {400, 9}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bar->HitTest(c.at), c.hit) << c.at.x << "," << c.at.y;
}

TEST_F(ODScrollBarTest, AHeldArrowRepeatsAfterTheDelayWhileTheMouseStaysOnIt) {
  Press(19, 155);  // the down arrow
  EXPECT_EQ(Take(), std::vector<Heard>{V(SB_LINEDOWN, 0)});
  Run(429);
  EXPECT_TRUE(Take().empty());
  Run(1);  // the delay is over: repeating starts, the first step one interval later
  EXPECT_TRUE(Take().empty());
  Run(50);
  EXPECT_EQ(Take(), std::vector<Heard>{V(SB_LINEDOWN, 0)});
  Run(50);
  Run(50);
  EXPECT_EQ(Take().size(), 2u);
  Move(19, 80);  // off the arrow: no steps, but the repeat keeps running
  Run(200);
  EXPECT_TRUE(Take().empty());
  Move(19, 155);
  Run(50);
  EXPECT_EQ(Take(), std::vector<Heard>{V(SB_LINEDOWN, 0)});
  Release(19, 155);
  EXPECT_EQ(Take(), std::vector<Heard>{V(SB_ENDSCROLL, 0)});
  Run(500);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ODScrollBarTest, LosingTheCaptureEndsAHeldArrow) {
  Press(19, 155);
  Run(430);
  Take();
  parent_.SetCapture();  // a window that takes the mouse away
  Run(50);
  Run(50);
  EXPECT_TRUE(Take().empty());
  ::ReleaseCapture();
  Release(19, 155);
  EXPECT_TRUE(Take().empty());  // the press already ended
}

TEST_F(ODScrollBarTest, ADisabledArrowIsNotPressedAndTheUpArrowStepsUp) {
  vbar_.SetScrollPos(30);
  vbar_.EnableScrollBar(ESB_DISABLE_RTDN);
  Press(19, 155);
  Release(19, 155);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(vbar_.EnableScrollBar(4));
  vbar_.EnableScrollBar(ESB_ENABLE_BOTH);
  Press(19, 12);
  Release(19, 12);
  EXPECT_EQ(Take(), (std::vector<Heard>{V(SB_LINEUP, 30), V(SB_ENDSCROLL, 30)}));
}

TEST_F(ODScrollBarTest, PageAreasPageTowardsTheClick) {
  vbar_.SetScrollPos(50);
  const RECT thumb = vbar_.GetPartRect(CODScrollBarCtrl::kThumb);
  Press(19, 10 + thumb.top - 5);
  Release(19, 10 + thumb.top - 5);
  Press(19, 10 + thumb.bottom + 5);
  Release(19, 10 + thumb.bottom + 5);
  EXPECT_EQ(Take(), (std::vector<Heard>{V(SB_PAGEUP, 50), V(SB_ENDSCROLL, 50), V(SB_PAGEDOWN, 50),
                                        V(SB_ENDSCROLL, 50)}));
}

TEST_F(ODScrollBarTest, ADragSendsOnlyThumbTrackUntilTheRelease) {
  vbar_.SetScrollPos(0);
  const RECT thumb = vbar_.GetPartRect(CODScrollBarCtrl::kThumb);
  const int length = thumb.bottom - thumb.top, room = 114 - length;
  const int grab = 10 + thumb.top + 3;  // 3 pixels into the thumb
  Press(19, grab);
  EXPECT_TRUE(Take().empty());
  std::vector<Heard> want;
  for (int dy : {10, 40, 70, 500, -30}) {
    Move(19, grab + dy);
    const int along = dy;  // the grab point moved by dy from the track's start
    const int pos = std::clamp(static_cast<int>(static_cast<double>(along) / room * 91), 0, 91);
    want.push_back(V(SB_THUMBTRACK, pos));
  }
  EXPECT_EQ(Take(), want);
  EXPECT_EQ(vbar_.GetScrollPos(), 0);  // the parent moves the position, not the bar
  Move(19, grab + 40);
  Take();
  Release(19, grab + 40);
  const int last = static_cast<int>(40.0 / room * 91);
  EXPECT_EQ(Take(), (std::vector<Heard>{V(SB_THUMBPOSITION, last), V(SB_ENDSCROLL, 0)}));
}

TEST_F(ODScrollBarTest, TheWheelPagesAndKeysGoToTheEnds) {
  vbar_.SetScrollPos(40);
  vbar_.SetFocus();
  Pump();
  tarvo::user::InjectMouseWheel(WHEEL_DELTA, 19, 80);
  tarvo::user::InjectMouseWheel(-WHEEL_DELTA, 19, 80);
  Pump();
  EXPECT_EQ(Take(), (std::vector<Heard>{V(SB_PAGEUP, 40), V(SB_PAGEDOWN, 40)}));

  struct Case { int key; std::vector<Heard> heard; int pos; } cases[] = {
      {VK_HOME, {V(SB_TOP, 0)}, 0},     {VK_HOME, {}, 0},  // already there: nothing said
      {VK_END, {V(SB_BOTTOM, 91)}, 91}, {VK_END, {}, 91},
      {VK_UP, {V(SB_LINEUP, 91)}, 91},  {VK_NEXT, {V(SB_PAGEDOWN, 91)}, 91},
  };
  for (const Case& c : cases) {
    tarvo::user::InjectKey(c.key, true);
    tarvo::user::InjectKey(c.key, false);
    Pump();
    EXPECT_EQ(Take(), c.heard) << c.key;
    EXPECT_EQ(vbar_.GetScrollPos(), c.pos) << c.key;
  }
  EXPECT_EQ(vbar_.SendMessage(WM_GETDLGCODE), DLGC_WANTARROWS);

  parent_.SetFocus();
  Pump();
  EXPECT_EQ(Take(), (std::vector<Heard>{{WM_COMMAND, 7, 10, reinterpret_cast<LPARAM>(vbar_.m_hWnd)}}));
}

TEST_F(ODScrollBarTest, FlatPartsUseTheBarsColours) {
  vbar_.SetColors(kBlue, kYellow, kMagenta);
  vbar_.SetScrollPos(0);
  Pump();
  HDC dc = ::GetDC(vbar_.m_hWnd);
  const RECT thumb = vbar_.GetPartRect(CODScrollBarCtrl::kThumb);
  EXPECT_EQ(GetPixel(dc, 9, thumb.bottom + 10), kBlue);         // the track
  EXPECT_EQ(GetPixel(dc, 16, thumb.top + 2), kYellow);          // the thumb's face beside its grips
  EXPECT_EQ(GetPixel(dc, 17, thumb.top + 2), kMagenta);         // its shadow edge
  EXPECT_EQ(GetPixel(dc, 0, thumb.top + 2), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(GetPixel(dc, 2, 140), kYellow);                     // the down arrow's face
  ::ReleaseDC(vbar_.m_hWnd, dc);
  // A held page area is checkered in grey and the track colour.
  Press(19, 10 + thumb.bottom + 20);
  dc = ::GetDC(vbar_.m_hWnd);
  const COLORREF a = GetPixel(dc, 4, thumb.bottom + 30), b = GetPixel(dc, 5, thumb.bottom + 30);
  EXPECT_TRUE((a == 0x7F7F7F && b == kBlue) || (a == kBlue && b == 0x7F7F7F)) << std::hex << a << " " << b;
  ::ReleaseDC(vbar_.m_hWnd, dc);
}

TEST_F(ODScrollBarTest, ASkinPaintsEachPartFromItsPieceAndState) {
  // Sizes of 4: each piece a 4-pixel cell; colour each state column and each row apart.
  const int s = 4;
  HBITMAP skin = MakeBitmap(3 * s, 13 * s, [&](int x, int y) {
    return RGB(40 * (x / s + 1), 15 * (y / s + 1), 0);
  });
  vbar_.SetSkin(s, s, s, s);
  ASSERT_TRUE(vbar_.SetSkinBitmap(skin));
  DeleteObject(skin);
  vbar_.SetScrollPos(0);
  Pump();
  // The skin is kept in 16 bits: each channel comes back with its top bits repeated below.
  auto cell = [&](int column, int row) {
    const int r = (40 * (column + 1)) >> 3, g = (15 * (row + 1)) >> 2;
    return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), 0);
  };
  auto at = [&](int x, int y) {
    return WindowPixel(vbar_.m_hWnd, x, y);
  };
  const RECT thumb = vbar_.GetPartRect(CODScrollBarCtrl::kThumb);
  EXPECT_EQ(at(9, 5), cell(0, 0));                                 // up arrow, normal
  EXPECT_EQ(at(9, 145), cell(0, 1));                               // down arrow, normal
  EXPECT_EQ(at(9, thumb.bottom + 10), cell(0, 4));                 // vertical track
  EXPECT_EQ(at(9, thumb.top + 1), cell(0, 6));                     // the thumb's near end
  EXPECT_EQ(at(9, (thumb.top + thumb.bottom) / 2), cell(0, 7));    // its stretched middle
  EXPECT_EQ(at(9, thumb.bottom - 2), cell(0, 8));                  // its far end
  Move(19, 10 + 145);
  EXPECT_EQ(at(9, 145), cell(1, 1));  // hot
  Press(19, 10 + 145);
  EXPECT_EQ(at(9, 145), cell(2, 1));  // pressed
  Release(19, 10 + 145);
  RECT box{0, 0, 20, 20};
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap target;
  HDC screen = ::GetDC(nullptr);
  target.Attach(CreateCompatibleBitmap(screen, 20, 20));
  ::ReleaseDC(nullptr, screen);
  CBitmap* old = memory.SelectObject(&target);
  vbar_.DrawSizeBox(&memory, box, CODScrollBarCtrl::kSizeBoxLeft);
  EXPECT_EQ(memory.GetPixel(10, 10), cell(1, 12));
  memory.SelectObject(old);
}

}  // namespace
