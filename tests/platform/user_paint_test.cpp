// Painting: when WM_PAINT comes and for which windows, update regions and RedrawWindow, erasing
// with the class brush (in the system's colours as they change), DCs clipped to their windows,
// scrolling, window regions, layered windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gdi_surface.h"
#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"

using namespace tarvo::test;

namespace {

// Surface pixels, as 0xRRGGBB.
constexpr uint32_t kWhitePixel = 0xFFFFFF, kBlackPixel = 0x000000, kRedPixel = 0xFF0000,
                   kBluePixel = 0x0000FF;

// Checks painting through real window handles, reading results from the recorded message log, from
// update rectangles and from pixels. The tests share one registered class and the Recorder's
// static log and answer hook, so the fixture resets the hook around each test and destroys the
// windows left over. A typical test makes windows, lets Painted settle the first paint, draws with
// Fill and then reads Pixel. That order matters: an erase still pending would cover what Fill
// drew. Pixel sees one top-level window's own surface, so tests about overlap, shape or blending
// compose a small screen in memory instead.
struct Painting : testing::Test {
  void SetUp() override {
    Recorder::Clear();
    Recorder::Answer() = nullptr;
  }
  void TearDown() override {
    // The hook goes first because DestroyWindow sends messages to the window procedure, and an
    // answer left over from the test would still be consulted for them.
    Recorder::Answer() = nullptr;
    // The top window is asked for afresh on each pass: destroying one window can take others with
    // it, so a next handle saved beforehand could already be dead.
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  }
  // Windows of a class with a white background brush.
  static HWND Make(DWORD style, RECT r, HWND parent = nullptr, DWORD ex = 0) {
    WNDCLASSA wc{};
    // The class is registered on first use and outlives the test that did so. A test that changes
    // a class attribute, such as the background brush, therefore has to put it back.
    if (!GetClassInfoA(nullptr, "Painted", &wc)) {
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = "Painted";
      // A system colour index plus one, cast to a brush handle, stands for that colour as it is at
      // the time of erasing. The one is added so that index 0 does not look like a null brush.
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      RegisterClassA(&wc);
    }
    // The rectangle holds edges, not a size: {10, 10, 40, 40} gives a 30 x 30 window at (10, 10),
    // counted from the parent's client area for a child.
    return CreateWindowExA(ex, "Painted", "", style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, nullptr, nullptr, nullptr);
  }
  // Clearing before pumping drops the messages of creation and earlier steps, so the result holds
  // what this round brought. Hit-test and cursor messages are left out because they depend on the
  // pointer, not on painting. Callers that ignore the result use it to bring pending paints up to
  // date.
  static std::vector<Seen> Painted() {
    Recorder::Clear();
    Pump();
    return Recorder::Without({WM_NCHITTEST, WM_SETCURSOR});
  }
};

// The colour of a top-level window's surface pixel (window coordinates), as 0xRRGGBB.
uint32_t Pixel(HWND top, int x, int y) {
  tarvo::gdi::Surface* s = tarvo::user::WindowSurface(top);
  // The mask drops the top byte, so comparisons do not depend on what is stored there. Neither
  // coordinate is checked here: both must lie inside the window. A child's pixels are read through
  // its top-level window, with the child's offset added.
  return reinterpret_cast<const uint32_t*>(s->Row(y))[x] & 0xFFFFFF;
}

// Draws at once, without a WM_PAINT, and leaves the update region as it was. The rectangle is in
// client coordinates, or in window coordinates when whole is true, which is how the border can be
// reached. FillRect leaves out the right and bottom edges.
void Fill(HWND window, RECT r, COLORREF colour, bool whole = false) {
  HDC dc = whole ? GetWindowDC(window) : GetDC(window);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

}  // namespace

TEST_F(Painting, WmPaintComesLastParentsFirstAndStopsOnceValidated) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 40, 40}, top);
  SetTimer(top, 1, 10, nullptr);
  // The clock is virtual, so this makes the 10 ms timer due without waiting. The timer is then due
  // before the message is even posted, yet it is expected last.
  tarvo::clock::Advance(10);
  PostMessageA(top, WM_USER, 0, 0);
  auto got = Painted();
  ExpectSequence(got, {{WM_USER}, {WM_PAINT, kHwnd, 0, 0, top}, {WM_NCPAINT, kHwnd | kOptional, 0, 0, top},
                       {WM_ERASEBKGND, kHwnd, 0, 0, top}, {WM_PAINT, kHwnd, 0, 0, child},
                       {WM_NCPAINT, kHwnd | kOptional, 0, 0, child}, {WM_ERASEBKGND, kHwnd, 0, 0, child},
                       {WM_TIMER, kHwnd, 0, 0, top}},
                 "posted, paint, timer");
  // Nothing has moved the clock since, so the timer cannot be due again, and the first round left
  // both windows with nothing invalid.
  EXPECT_EQ(Painted().size(), 0u);
  KillTimer(top, 1);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(top, &r, FALSE));
  EXPECT_TRUE(IsRectEmpty(&r));
}

TEST_F(Painting, ValidatingTheWholeClientOfAShrunkWindowLeavesNothingToPaint) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  Pump();
  InvalidateRect(top, nullptr, TRUE);
  // SWP_NOREDRAW keeps the resize from invalidating anything itself. The invalid area still dates
  // from the 100 x 100 client, and validating the present 30 x 20 client must not leave a
  // remainder outside it that keeps asking for paints.
  SetWindowPos(top, nullptr, 0, 0, 30, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
  ValidateRect(top, nullptr);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(top, &r, FALSE));
  EXPECT_EQ(Painted().size(), 0u);
}

TEST_F(Painting, InvalidationReachesChildrenUnlessTheParentClipsThem) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 40, 40}, top);
  Painted();
  RECT r{20, 20, 60, 60};
  InvalidateRect(top, &r, TRUE);
  RECT box;
  ASSERT_TRUE(GetUpdateRect(top, &box, FALSE));
  EXPECT_TRUE(EqualRect(&box, &r));
  // The child covers (10, 10) to (40, 40) of the parent, so its overlap with r is (20, 20) to (40,
  // 40). Less the child's origin, that is 10 to 30.
  ASSERT_TRUE(GetUpdateRect(child, &box, FALSE));
  EXPECT_EQ(box.left, 10);  // the child's share, in its own coordinates
  EXPECT_EQ(box.right, 30);
  // Each window has its own update region. Validating the parent does not reach down, so the
  // child's share stays until the child paints, which the Painted call below lets it do before the
  // next part.
  ValidateRect(top, nullptr);
  EXPECT_FALSE(GetUpdateRect(top, &box, FALSE));
  EXPECT_TRUE(GetUpdateRect(child, &box, FALSE));
  Painted();

  SetWindowLongA(top, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  // The same rectangle as before, which still overlaps the child. With WS_CLIPCHILDREN the child's
  // area does not belong to what the parent draws, so the child stays valid.
  InvalidateRect(top, &r, TRUE);
  EXPECT_FALSE(GetUpdateRect(child, &box, FALSE));
  // RedrawWindow can take the children along anyway, and paint at once.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_FALSE(GetUpdateRect(top, &box, FALSE));
  EXPECT_FALSE(GetUpdateRect(child, &box, FALSE));
  // An internal paint comes with nothing invalid.
  RedrawWindow(child, nullptr, nullptr, RDW_INTERNALPAINT);
  auto got = Painted();
  // Both update regions were emptied above, so this single WM_PAINT comes from the request alone.
  // No WM_ERASEBKGND goes with it, since there is nothing to erase.
  ExpectSequence(got, {{WM_PAINT, kHwnd, 0, 0, child}}, "internal paint");
}

TEST_F(Painting, BeginPaintErasesWithTheClassBrushOnlyWhatWasInvalid) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  Painted();
  EXPECT_EQ(Pixel(top, 5, 5), kWhitePixel);  // COLOR_WINDOW
  // Red over the whole client makes the next erase visible: a pixel that turns white was erased,
  // one still red was left alone.
  Fill(top, RECT{0, 0, 50, 50}, RGB(255, 0, 0));
  EXPECT_EQ(Pixel(top, 5, 5), kRedPixel);
  RECT r{10, 10, 20, 20};
  InvalidateRect(top, &r, TRUE);
  static RECT painted;
  static BOOL mustErase;
  Recorder::Answer() = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // WM_ERASEBKGND, sent from inside BeginPaint, passes through this hook too. Returning nullopt
    // for it leaves the default erase with the class brush in place.
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted = ps.rcPaint;
    mustErase = ps.fErase;
    EndPaint(h, &ps);
    return 0;
  };
  Painted();
  EXPECT_TRUE(EqualRect(&painted, &r));
  // The flag tells the painter whether erasing is still left to do. The class brush has already
  // done it here, so it is FALSE.
  EXPECT_FALSE(mustErase);
  // The invalid square runs from 10 up to but not including 20, so 10 and 19 turn white while 9
  // and 20 keep the red.
  EXPECT_EQ(Pixel(top, 10, 10), kWhitePixel);
  EXPECT_EQ(Pixel(top, 19, 19), kWhitePixel);
  EXPECT_EQ(Pixel(top, 20, 20), kRedPixel);
  EXPECT_EQ(Pixel(top, 9, 10), kRedPixel);
  // Without a brush nothing erases, and the painter hears it must.
  SetClassLongPtrA(top, GCLP_HBRBACKGROUND, 0);
  InvalidateRect(top, nullptr, TRUE);
  Painted();
  EXPECT_TRUE(mustErase);
  EXPECT_EQ(Pixel(top, 5, 5), kRedPixel);
  // The brush belongs to the class, not to this window. Left at 0, it would stop erasing in later
  // tests that use the same class.
  SetClassLongPtrA(top, GCLP_HBRBACKGROUND, COLOR_WINDOW + 1);
}

TEST_F(Painting, ChangedSystemColoursReachTheirBrushesTheClassBrushAndEveryTopLevelWindow) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  Painted();
  // Taken before the change, to show further down that a handle obtained earlier can still be used
  // after the colour is replaced.
  const HBRUSH before = GetSysColorBrush(COLOR_WINDOW);
  static const INT index = COLOR_WINDOW;
  // Static, because the member functions of the local struct below cannot refer to the automatic
  // variables of the enclosing function.
  static const COLORREF saved = GetSysColor(index);
  const COLORREF red = RGB(255, 0, 0);
  struct Restore {
    // Runs on every way out, including a failed ASSERT, which returns early. System colours are
    // not part of the fixture's cleanup and would otherwise stay red for later tests. After a full
    // run it sets the same value a second time.
    ~Restore() { SetSysColors(1, &index, &saved); }
  } restore;
  ASSERT_TRUE(SetSysColors(1, &index, &red));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), red);
  LOGBRUSH brush{};
  ASSERT_EQ(GetObjectA(GetSysColorBrush(COLOR_WINDOW), sizeof brush, &brush), static_cast<int>(sizeof brush));
  EXPECT_EQ(brush.lbColor, red);
  ASSERT_EQ(GetObjectA(before, sizeof brush, &brush), static_cast<int>(sizeof brush));  // still usable
  InvalidateRect(top, nullptr, TRUE);
  const auto seen = Painted();
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const Seen& m) {
    return m.hwnd == top && m.message == WM_SYSCOLORCHANGE;
  }));
  // The class was registered with a colour index, not a fixed brush, so the erase picks up the new
  // red without any change to the class.
  EXPECT_EQ(Pixel(top, 5, 5), kRedPixel);
  ASSERT_TRUE(SetSysColors(1, &index, &saved));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), saved);
  const INT outside = 99;
  EXPECT_TRUE(SetSysColors(1, &outside, &red));  // an unknown index is passed over
  EXPECT_EQ(GetSysColor(outside), 0u);
  EXPECT_FALSE(SetSysColors(1, nullptr, &red));
}

TEST_F(Painting, WindowDcsStayInsideTheirWindowsAndOutOfClippedChildren) {
  HWND top = Make(WS_POPUP | WS_VISIBLE | WS_BORDER, {0, 0, 100, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, top);
  Painted();
  // The rectangle reaches far beyond the 20 x 20 child on all sides, so the blue area shows the
  // clipping alone: surface pixels 11 to 30 each way.
  Fill(child, RECT{-50, -50, 200, 200}, RGB(0, 0, 255));
  // The child's client area sits at (11, 11) of the surface: inside the parent's border.
  EXPECT_EQ(Pixel(top, 11, 11), kBluePixel);
  EXPECT_EQ(Pixel(top, 30, 30), kBluePixel);
  EXPECT_EQ(Pixel(top, 31, 31), kWhitePixel);
  EXPECT_EQ(Pixel(top, 10, 10), kWhitePixel);
  SetWindowLongA(top, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN);
  // The parent now clips its children, so its red flows around the child: (20, 20) keeps the blue
  // of the fill above, while (50, 50), outside the child, turns red.
  Fill(top, RECT{0, 0, 200, 200}, RGB(255, 0, 0));
  EXPECT_EQ(Pixel(top, 20, 20), kBluePixel);
  EXPECT_EQ(Pixel(top, 50, 50), kRedPixel);
  EXPECT_EQ(Pixel(top, 0, 0), kBlackPixel);  // the border is not the client's
  Fill(top, RECT{0, 0, 200, 200}, RGB(255, 0, 0), true);
  EXPECT_EQ(Pixel(top, 0, 0), kRedPixel);
  // GetDCEx: the whole window, narrowed by a region in the DC's coordinates.
  HRGN corner = CreateRectRgn(0, 0, 5, 5);
  // DCX_WINDOW puts the origin at the window's corner, border included. The fill asks for 100 x
  // 100, but the region lets through pixels 0 to 4 each way, so (5, 5) keeps its red.
  HDC dc = GetDCEx(top, corner, DCX_WINDOW | DCX_INTERSECTRGN);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, green);
  ReleaseDC(top, dc);
  DeleteObject(green);
  DeleteObject(corner);
  EXPECT_EQ(Pixel(top, 0, 0), 0x00FF00u);
  EXPECT_EQ(Pixel(top, 4, 4), 0x00FF00u);
  EXPECT_EQ(Pixel(top, 5, 5), kRedPixel);
  // Hidden, a child draws nothing.
  ShowWindow(child, SW_HIDE);
  Fill(child, RECT{0, 0, 20, 20}, RGB(0, 0, 0));
  // No messages are pumped after hiding, so the parent has not repainted the uncovered area and
  // the old blue is still there. Black would mean the hidden child's fill got through.
  EXPECT_EQ(Pixel(top, 20, 20), kBluePixel);
}

TEST_F(Painting, AShapedChildKeepsOnlyItsShapeFromAParentThatClipsChildren) {
  HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 100, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, top);
  // The window takes ownership of the region, so it is not deleted here. On the surface the shape
  // covers (10, 10) to (20, 20) of a child reaching to 30, which leaves (25, 25) to the parent and
  // (15, 15) to the child.
  SetWindowRgn(child, CreateRectRgn(0, 0, 10, 10), FALSE);  // its top-left quarter only
  Painted();
  Fill(top, RECT{0, 0, 100, 100}, RGB(255, 0, 0));
  EXPECT_EQ(Pixel(top, 25, 25), kRedPixel);   // outside the shape the parent draws
  EXPECT_NE(Pixel(top, 15, 15), kRedPixel);   // inside it, not
}

TEST_F(Painting, AWindowDcKnowsItsWindowUntilReleased) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, top);
  HDC client = GetDC(child), whole = GetWindowDC(top), ex = GetDCEx(child, nullptr, DCX_WINDOW);
  EXPECT_EQ(WindowFromDC(client), child);
  EXPECT_EQ(WindowFromDC(whole), top);
  EXPECT_EQ(WindowFromDC(ex), child);
  ReleaseDC(child, client);
  // The handle is merely looked up here, not drawn with: once released it leads to no window.
  EXPECT_EQ(WindowFromDC(client), nullptr);
  ReleaseDC(top, whole);
  ReleaseDC(child, ex);
  InvalidateRect(top, nullptr, FALSE);
  PAINTSTRUCT ps;
  HDC painting = BeginPaint(top, &ps);
  EXPECT_EQ(WindowFromDC(painting), top);
  EndPaint(top, &ps);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(WindowFromDC(memory), nullptr);
  DeleteDC(memory);
  // Held across the window's destruction on purpose. The DC is released only afterwards, when its
  // link to the window is already cut.
  HDC held = GetDC(child);
  DestroyWindow(child);
  EXPECT_EQ(WindowFromDC(held), nullptr) << "a destroyed window's DC draws for nobody";
  ReleaseDC(child, held);
}

TEST_F(Painting, ScrollingMovesPixelsAndInvalidatesWhatItUncovers) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 60, 60});
  Painted();
  Fill(top, RECT{5, 5, 10, 10}, RGB(255, 0, 0));
  RECT uncovered;
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  // The red square moves from rows 5 to 9 down to rows 25 to 29. The strip left behind at the top,
  // 60 wide and 20 high, is a single rectangle, hence SIMPLEREGION. The update region has to exist
  // before the call, which fills it in.
  EXPECT_EQ(ScrollWindowEx(top, 0, 20, nullptr, nullptr, update, &uncovered, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(Pixel(top, 5, 25), kRedPixel);
  EXPECT_EQ(Pixel(top, 5, 24), kWhitePixel);
  RECT want{0, 0, 60, 20};
  EXPECT_TRUE(EqualRect(&uncovered, &want));
  RECT box;
  ASSERT_TRUE(GetUpdateRect(top, &box, FALSE));
  EXPECT_TRUE(EqualRect(&box, &want));
  DeleteObject(update);
  // ScrollWindow without a rectangle moves the children along.
  HWND child = Make(WS_CHILD | WS_VISIBLE, {0, 30, 10, 40}, top);
  // The child moves from (0, 30) by (5, -10) to (5, 20). The parent is borderless and sits at the
  // screen's origin, so the screen coordinates read below equal client ones.
  ScrollWindow(top, 5, -10, nullptr, nullptr);
  RECT cr;
  GetWindowRect(child, &cr);
  EXPECT_EQ(cr.left, 5);
  EXPECT_EQ(cr.top, 20);
}

TEST_F(Painting, ALockedWindowDrawsNothingUntilUnlocked) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 40, 40});
  HWND other = Make(WS_POPUP | WS_VISIBLE, {50, 0, 90, 40});
  Painted();
  EXPECT_TRUE(LockWindowUpdate(top));
  // One window can be locked at a time, so this second request is refused while the first lock
  // stands.
  EXPECT_FALSE(LockWindowUpdate(other));
  Fill(top, RECT{0, 0, 40, 40}, RGB(255, 0, 0));
  EXPECT_EQ(Pixel(top, 5, 5), kWhitePixel);
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  RECT box;
  // What was drawn under the lock is lost from the surface, but unlocking marks it invalid so that
  // the window can paint it again.
  EXPECT_TRUE(GetUpdateRect(top, &box, FALSE));
  Fill(top, RECT{0, 0, 40, 40}, RGB(255, 0, 0));
  EXPECT_EQ(Pixel(top, 5, 5), kRedPixel);
}

TEST_F(Painting, AWindowRegionShapesHitTestingAndTheScreen) {
  HWND below = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND round = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  Painted();
  Fill(round, RECT{0, 0, 100, 100}, RGB(255, 0, 0));
  EXPECT_EQ(SetWindowRgn(round, CreateEllipticRgn(0, 0, 100, 100), TRUE), 1);
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), round);
  // Both windows cover the same square. (2, 2) lies 48 from the centre each way, and 48² + 48² =
  // 4608 exceeds the squared radius of 2500, so the point falls through to the window beneath.
  EXPECT_EQ(WindowFromPoint(POINT{2, 2}), below);  // outside the ellipse
  tarvo::user::InjectClick(2, 2);
  auto got = Painted();
  EXPECT_FALSE(Recorder::For(below).empty());
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region the caller has made, so the copy is deleted here, unlike the
  // one handed over to SetWindowRgn above.
  EXPECT_NE(GetWindowRgn(round, copy), ERROR);
  EXPECT_TRUE(PtInRegion(copy, 50, 50));
  DeleteObject(copy);

  // The screen shows the shape: the red ellipse's centre, the white window in the corner (the
  // click brought the window below to the top: put the round one back).
  SetWindowPos(round, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Fill(round, RECT{0, 0, 100, 100}, RGB(255, 0, 0));
  std::vector<uint32_t> pixels(100 * 100);
  tarvo::gdi::Surface screen;
  screen.width = screen.height = 100;
  screen.top = reinterpret_cast<uint8_t*>(pixels.data());
  // The pitch counts bytes: 100 pixels of 4 bytes each. The indexes below count pixels, so row 50,
  // column 50 is 50 * 100 + 50 = 5050.
  screen.pitch = 400;
  tarvo::user::ComposeScreen(screen, RECT{0, 0, 100, 100});
  EXPECT_EQ(pixels[50 * 100 + 50] & 0xFFFFFF, kRedPixel);
  EXPECT_EQ(pixels[2 * 100 + 2] & 0xFFFFFF, kWhitePixel);
}

TEST_F(Painting, LayeredWindowsBlendOntoTheScreen) {
  HWND below = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  HWND layered = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, nullptr, WS_EX_LAYERED);
  Painted();
  Fill(below, RECT{0, 0, 10, 10}, RGB(0, 0, 0));
  Fill(layered, RECT{0, 0, 10, 10}, RGB(255, 255, 255));
  // The left half is now red and the right half white, over a black window, so one composed row
  // shows the effect of a colour key and of alpha on two colours at once.
  Fill(layered, RECT{0, 0, 5, 10}, RGB(255, 0, 0));
  EXPECT_FALSE(SetLayeredWindowAttributes(below, 0, 128, LWA_ALPHA));
  std::vector<uint32_t> pixels(10 * 10);
  tarvo::gdi::Surface screen;
  screen.width = screen.height = 10;
  screen.top = reinterpret_cast<uint8_t*>(pixels.data());
  screen.pitch = 40;
  // Over black, alpha 128 leaves 255 * 128 / 255 = 128, so red becomes 0x800000 and white
  // 0x808080. A pixel of the key colour vanishes and shows the black below. The last case does
  // both: the white half is keyed out and the red half is dimmed.
  struct Case {
    COLORREF key;
    BYTE alpha;
    DWORD flags;
    uint32_t left, right;  // composed pixels at (2, 2) and (7, 2)
  } cases[] = {
      {0, 255, 0, kRedPixel, kWhitePixel},
      {0, 128, LWA_ALPHA, 0x800000, 0x808080},
      {RGB(255, 0, 0), 255, LWA_COLORKEY, kBlackPixel, kWhitePixel},
      {RGB(255, 255, 255), 128, LWA_COLORKEY | LWA_ALPHA, 0x800000, kBlackPixel},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, c.key, c.alpha, c.flags));
    tarvo::user::ComposeScreen(screen, RECT{0, 0, 10, 10});
    EXPECT_EQ(pixels[2 * 10 + 2] & 0xFFFFFF, c.left) << "flags " << c.flags;
    EXPECT_EQ(pixels[2 * 10 + 7] & 0xFFFFFF, c.right) << "flags " << c.flags;
  }
  COLORREF key;
  BYTE alpha;
  DWORD flags;
  ASSERT_TRUE(GetLayeredWindowAttributes(layered, &key, &alpha, &flags));
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
  // Code binds the call by name, as from the platform's window module.
  using SetAttributes = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  auto bound = reinterpret_cast<SetAttributes>(
      reinterpret_cast<void (*)()>(tarvo::user::ExportedEntry("SetLayeredWindowAttributes")));
  ASSERT_NE(bound, nullptr);
  // The alpha read back next shows that the entry found by name acts on the same window state as
  // the direct call.
  EXPECT_TRUE(bound(layered, 0, 10, LWA_ALPHA));
  GetLayeredWindowAttributes(layered, &key, &alpha, &flags);
  EXPECT_EQ(alpha, 10);
  EXPECT_NE(tarvo::user::ExportedEntry("UpdateLayeredWindow"), nullptr);
  EXPECT_EQ(tarvo::user::ExportedEntry("setlayeredwindowattributes"), nullptr);
}

TEST_F(Painting, UpdateLayeredWindowShowsTheGivenPixelsWithTheirAlpha) {
  constexpr uint32_t kGreenPixel = 0x00FF00;
  HWND below = Make(WS_POPUP | WS_VISIBLE, {0, 0, 20, 10});
  HWND layered = Make(WS_POPUP | WS_VISIBLE, {50, 50, 54, 54}, nullptr, WS_EX_LAYERED);
  Painted();
  Fill(below, RECT{0, 0, 20, 10}, RGB(0, 0, 255));
  // The picture, premultiplied, 12 x 10: two columns the source position skips, then opaque red,
  // half-transparent white, transparent, green.
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so y * 12 + x addresses row y counted from the
  // top.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 12, -10, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(picture, nullptr);
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      px[y * 12 + x] = x < 2 ? 0xFFFFFF00u : x < 5 ? 0xFFFF0000u : x < 8 ? 0x80808080u : x < 10 ? 0u : 0xFF00FF00u;
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, picture);
  std::vector<uint32_t> pixels(20 * 10);
  tarvo::gdi::Surface screen;
  screen.width = 20;
  screen.height = 10;
  screen.top = reinterpret_cast<uint8_t*>(pixels.data());
  screen.pitch = 80;
  // Source column = window column + 2, so columns 1, 4, 7 and 9 show red, half white, clear and
  // green. With per-pixel alpha, half white over blue gives 0x80 + 0xFF * 127 / 255 = 0xFF in
  // blue, hence 0x8080FF. With constant alpha alone, the pixel's own alpha is ignored: blue is
  // 0x40 + 0x7F = 0xBF, hence 0x4040BF. With the colour key, green vanishes and clear shows as
  // plain black.
  struct Case {
    const char* what;
    DWORD flags;
    bool perPixel;
    BYTE constant;
    COLORREF key;
    uint32_t red, half, clear, green;  // composed at window columns 1, 4, 7 and 9
  } cases[] = {
      {"per-pixel alpha", ULW_ALPHA, true, 255, 0, kRedPixel, 0x8080FF, kBluePixel, kGreenPixel},
      {"per-pixel alpha at half strength", ULW_ALPHA, true, 128, 0, 0x80007F, 0x4040FF, kBluePixel, 0x00807F},
      {"constant alpha alone", ULW_ALPHA, false, 128, 0, 0x80007F, 0x4040BF, 0x00007F, 0x00807F},
      {"colour key", ULW_COLORKEY, false, 255, RGB(0, 255, 0), kRedPixel, 0x808080, kBlackPixel, kBluePixel},
  };
  // Compares channel by channel and allows a difference of 1, since blending can round either way.
  auto near = [](uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 1) return false;
    return true;
  };
  for (const Case& c : cases) {
    POINT at{0, 0}, from{2, 0};
    SIZE size{10, 10};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, static_cast<BYTE>(c.perPixel ? AC_SRC_ALPHA : 0)};
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, source, &from, c.key, &blend, c.flags)) << c.what;
    RECT r;
    GetWindowRect(layered, &r);
    EXPECT_EQ(r.left, 0) << c.what;
    EXPECT_EQ(r.right, 10) << c.what;
    EXPECT_EQ(r.bottom, 10) << c.what;
    Painted();  // the window's own painting does not replace the picture it was given
    tarvo::user::ComposeScreen(screen, RECT{0, 0, 20, 10});
    const int row = 5 * 20;
    EXPECT_PRED2(near, pixels[row + 1] & 0xFFFFFF, c.red) << c.what;
    EXPECT_PRED2(near, pixels[row + 4] & 0xFFFFFF, c.half) << c.what;
    EXPECT_PRED2(near, pixels[row + 7] & 0xFFFFFF, c.clear) << c.what;
    EXPECT_PRED2(near, pixels[row + 9] & 0xFFFFFF, c.green) << c.what;
    EXPECT_EQ(pixels[row + 15] & 0xFFFFFF, kBluePixel) << c.what;  // beside it, the window below
    // Puts the window back to 4 x 4 at (50, 50), so that the next case must again move and resize
    // it for the rectangle checks to pass.
    SetWindowPos(layered, nullptr, 50, 50, 4, 4, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Not a layered window: refused.
  POINT at{0, 0};
  EXPECT_FALSE(UpdateLayeredWindow(below, nullptr, &at, nullptr, source, nullptr, 0, nullptr, ULW_OPAQUE));
  // A bitmap has to be out of its DC before it is deleted, so the old one is selected back first.
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(picture);
}

TEST_F(Painting, AGivenPictureShowsUntilTheWindowStopsBeingLayeredThatWay) {
  HWND layered = Make(WS_POPUP | WS_VISIBLE, {0, 0, 8, 8}, nullptr, WS_EX_LAYERED);
  Painted();
  std::vector<uint32_t> pixels(8 * 8);
  tarvo::gdi::Surface screen;
  screen.width = screen.height = 8;
  screen.top = reinterpret_cast<uint8_t*>(pixels.data());
  screen.pitch = 32;
  // Paints the window blue before composing, so the result tells the two sources apart: blue means
  // the window's own surface is on screen, another colour means the given picture is.
  auto shown = [&] {
    Painted();
    Fill(layered, RECT{0, 0, 8, 8}, RGB(0, 0, 255));  // what the window paints itself
    tarvo::user::ComposeScreen(screen, RECT{0, 0, 8, 8});
    return pixels[4 * 8 + 4] & 0xFFFFFF;
  };
  // A one-colour picture of the window's size, given as it is.
  HDC source = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(source, picture);
  auto give = [&](COLORREF colour) {
    RECT all{0, 0, 8, 8};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(source, &all, brush);
    DeleteObject(brush);
    POINT from{0, 0};
    // Null position and size leave the window where it is, and ULW_OPAQUE shows the pixels
    // unblended, so no blend function is given.
    return UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, source, &from, 0, nullptr, ULW_OPAQUE);
  };
  // Pictures of the same size one after another each show as given, not an earlier one.
  for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 255), RGB(255, 0, 0)}) {
    ASSERT_TRUE(give(c));
    // A COLORREF keeps red in its lowest byte while the surface keeps it in the third, so the
    // channels are swapped before comparing.
    EXPECT_EQ(shown(), (uint32_t{GetRValue(c)} << 16) | (GetGValue(c) << 8) | GetBValue(c));
  }
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 255, LWA_ALPHA));
  EXPECT_EQ(shown(), kBluePixel) << "attributes set: the window's painting shows";
  ASSERT_TRUE(give(RGB(255, 0, 0)));
  EXPECT_EQ(shown(), kRedPixel);
  // Taking the style away must drop the picture, not just hide it: setting the style again below
  // still shows the window's own blue.
  SetWindowLongPtrA(layered, GWL_EXSTYLE, 0);
  EXPECT_EQ(shown(), kBluePixel) << "no longer layered";
  SetWindowLongPtrA(layered, GWL_EXSTYLE, WS_EX_LAYERED);
  EXPECT_EQ(shown(), kBluePixel) << "layered again, the old picture is gone";
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(picture);
}

TEST_F(Painting, TheDefaultCaptionShowsTheTitleAndTheButtonsTheHitTestFinds) {
  HWND top = Make(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
                  {0, 0, 300, 120});
  const uint32_t text = GetSysColor(COLOR_CAPTIONTEXT), face = GetSysColor(COLOR_BTNFACE);
  auto rgb = [](COLORREF c) -> uint32_t { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  RECT window, client;
  GetWindowRect(top, &window);
  GetClientRect(top, &client);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  const int barTop = 3, barBottom = origin.y - window.top - 2;
  // Counts pixels of the caption's text colour. The columns stop at 150 of 300, away from the
  // buttons at the right end. A count of 0 for the empty title shows that nothing else there has
  // that colour, so later matches come from the title.
  auto titlePixels = [&] {
    Painted();
    int n = 0;
    for (int y = barTop; y < barBottom; ++y)
      for (int x = 4; x < 150; ++x) n += Pixel(top, x, y) == rgb(text);
    return n;
  };
  EXPECT_EQ(titlePixels(), 0);
  SetWindowTextA(top, "Tarvo");
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));  // the client is not painted again for it
  EXPECT_GT(titlePixels(), 10);  // the new title reached the frame without another paint request
  // Three buttons, where a click closes, maximises and minimises.
  const int y = (window.top + origin.y) / 2, size = GetSystemMetrics(SM_CXSIZE);
  const int right = window.right - 4;
  // The buttons are taken as size wide, side by side from the right edge. Were size 18, the
  // centres would be at 287, 269 and 251. The style has no WS_MAXIMIZEBOX, yet the middle place is
  // still expected to answer as the maximise button.
  const std::pair<int, LRESULT> buttons[] = {
      {right - size / 2, HTCLOSE}, {right - size - size / 2, HTMAXBUTTON},
      {right - 2 * size - size / 2, HTMINBUTTON}};
  for (auto [x, hit] : buttons) {
    EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(x, y)), hit) << x;
    // A quarter of a button left of the centre, meant to hit the button's face. The hit test above
    // takes screen coordinates, while the surface is read in window coordinates, hence the
    // subtraction.
    EXPECT_EQ(Pixel(top, x - window.left - size / 4, y - window.top), rgb(face)) << x;
  }
}
