// Input injected at screen coordinates and seen where the platform delivers it: clicks and
// activation, capture, disabled and transparent windows, double clicks, dragging the frame, keys.
#include <gtest/gtest.h>

#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"

using namespace tarvo::test;
using tarvo::user::Button;
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;
using tarvo::user::InjectMouseButton;
using tarvo::user::InjectMouseMove;

namespace {

// Drives windows with injected mouse and key input and compares the messages they receive with an
// expected order. A scenario makes its windows, usually settles them, injects events that wait in
// the queue, then pumps; the recorder logs what the window procedures see, and ExpectSequence
// compares it. The log, the recorder's Answer hook, the capture and the set of top-level windows
// are shared by the tests, so SetUp and TearDown reset them. Cursor tests use window classes of
// their own and look at the current cursor, and the task bar test stands outside the fixture and
// checks screen areas.
struct Input : testing::Test {
  void SetUp() override {
    Recorder::Clear();
    Recorder::Answer() = nullptr;
  }
  void TearDown() override {
    // The hook goes first, because destroying windows sends them messages that could still run the
    // finished test's answer.
    Recorder::Answer() = nullptr;
    if (GetCapture()) ReleaseCapture();
    // The top window is asked for anew each round: destroying one window can take others with it,
    // so a handle saved beforehand might be dead.
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  }
  // The rectangle holds edges, not a size: {10, 10, 60, 60} makes a window 50 by 50 at 10, 10,
  // counted from the parent's client area for a child.
  static HWND Make(DWORD style, RECT r, HWND parent = nullptr, const char* cls = nullptr) {
    return CreateWindowExA(0, cls ? cls : Recorder::Class(), "", style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
  }
  // What came after a pump, less the noise of cursor queries, hit tests and painting.
  static std::vector<Seen> Delivered() {
    // Clearing empties the log but not the queue, so input injected before the call is still
    // waiting and is what the pump delivers.
    Recorder::Clear();
    Pump();
    // Mouse moves are dropped too, so a test that checks them has to read the log itself.
    return Recorder::Without({WM_NCHITTEST, WM_SETCURSOR, WM_NCMOUSEMOVE, WM_MOUSEMOVE, WM_PAINT,
                              WM_NCPAINT, WM_ERASEBKGND});
  }
  // Paints what creating the windows left to paint, so that a scenario starts quiet.
  static void Settle() {
    Pump();
    Recorder::Clear();
  }
};

// Packs a point as mouse messages carry it, x in the low word and y in the high. Negative values
// keep their low 16 bits, so -60 becomes 0xFFC4.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace

TEST_F(Input, AClickActivatesAnInactiveWindowThenReachesItsClientArea) {
  HWND back = Make(WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
  // Made last, this window becomes the active one and leaves the first inactive.
  HWND front = Make(WS_POPUP | WS_VISIBLE, {500, 100, 700, 300});
  ASSERT_EQ(GetActiveWindow(), front);
  InjectClick(150, 120);
  Recorder::Clear();
  Pump();
  // Hit tests and cursor queries stay in this list, unlike in Delivered, because their place
  // around the activation is part of what is checked.
  auto seen = Recorder::Without({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP,
                                 WM_NCACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_PAINT, WM_NCPAINT,
                                 WM_ERASEBKGND});
  // The flags name the fields to compare; the rest are placeholders. Hit tests carry screen
  // coordinates and button messages client ones, so 150, 120 in a window at 100, 100 arrives as
  // 50, 20. Activation must be complete before the press is delivered.
  ExpectSequence(seen, {{WM_NCHITTEST, kHwnd | kLParam, 0, At(150, 120), back},
                        {WM_MOUSEACTIVATE, kHwnd | kWParam | kLParam, reinterpret_cast<WPARAM>(back),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), back},
                        {WM_ACTIVATE, kHwnd | kWParam, WA_INACTIVE, 0, front},
                        {WM_ACTIVATE, kHwnd | kWParam, WA_CLICKACTIVE, 0, back},
                        {WM_SETCURSOR, kHwnd | kLParam, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), back},
                        {WM_LBUTTONDOWN, kHwnd | kWParam | kLParam, MK_LBUTTON, At(50, 20), back},
                        {WM_NCHITTEST, kHwnd, 0, 0, back},
                        {WM_SETCURSOR, kHwnd | kLParam, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONUP), back},
                        {WM_LBUTTONUP, kHwnd | kWParam | kLParam, 0, At(50, 20), back}},
                 "click into an inactive window");
  EXPECT_EQ(GetActiveWindow(), back);
  // A window may refuse activation and the click both.
  Recorder::Answer() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // This answer refuses the activation and discards the press; an empty answer leaves other
    // messages to their usual handling.
    if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
    return std::nullopt;
  };
  InjectClick(550, 150);
  auto got = Delivered();
  // The release is not eaten with the press, so the front window still gets a WM_LBUTTONUP without
  // a WM_LBUTTONDOWN.
  ExpectSequence(got, {{WM_MOUSEACTIVATE, kHwnd, 0, 0, front}, {WM_LBUTTONUP, kHwnd, 0, 0, front}},
                 "activation refused, the press eaten");
  EXPECT_EQ(GetActiveWindow(), back);
}

TEST_F(Input, CaptureTakesTheMouseWherEverItIs) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, top);
  HWND other = Make(WS_POPUP | WS_VISIBLE, {600, 100, 700, 200});
  SetActiveWindow(top);
  SetCapture(child);
  Settle();
  // This point lies over the other window, which would get the input if the child had no capture.
  InjectMouseMove(650, 150);
  InjectMouseButton(Button::Left, true, 650, 150);
  InjectMouseButton(Button::Left, false, 50, 50);
  Recorder::Clear();
  Pump();
  // The log is compared unfiltered, so the list also shows that no hit test or cursor query comes
  // during capture. The child's client area starts at screen 110, 110: a press at 650, 150 is 540,
  // 40 to the child but 550, 50 to the parent told of it, and a release at 50, 50 is -60, -60.
  ExpectSequence(Recorder::Log(),
                 {{WM_MOUSEMOVE, kHwnd | kLParam, 0, At(650 - 110, 150 - 110), child},
                  {WM_PARENTNOTIFY, kHwnd | kWParam | kLParam, WM_LBUTTONDOWN, At(550, 50), top},
                  {WM_LBUTTONDOWN, kHwnd | kLParam, 0, At(540, 40), child},
                  {WM_LBUTTONUP, kHwnd | kLParam, 0, At(50 - 110, 50 - 110), child}},
                 "captured");
  EXPECT_TRUE(Recorder::For(other).empty());
  ReleaseCapture();
  // The same spot now reaches the other window, which shows that the capture alone kept it quiet
  // before.
  InjectClick(650, 150);
  Recorder::Clear();
  Pump();
  EXPECT_FALSE(Recorder::For(other).empty());
}

TEST_F(Input, DisabledWindowsPassClicksToTheirParentOrDropThem) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
  HWND child = Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, {10, 10, 60, 60}, top);
  Settle();
  // The point is inside the disabled child, which covers 110 to 160 on both axes; the parent gets
  // it in its own coordinates, 20, 20.
  InjectClick(120, 120);
  auto got = Delivered();
  ExpectSequence(got, {{WM_LBUTTONDOWN, kHwnd | kLParam, 0, At(20, 20), top},
                       {WM_LBUTTONUP, kHwnd, 0, 0, top}},
                 "disabled child");
  EXPECT_TRUE(Recorder::For(child).empty());
  // The top window has no parent to fall back on, so with it disabled the click is lost.
  EnableWindow(top, FALSE);
  InjectClick(300, 200);
  EXPECT_TRUE(Delivered().empty());
}

TEST_F(Input, TransparentHitsFallToTheWindowBeneath) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
  HWND below = Make(WS_CHILD | WS_VISIBLE, {10, 10, 110, 110}, top);
  HWND above = Make(WS_CHILD | WS_VISIBLE, {50, 50, 150, 150}, top);
  // The hook sees the messages of all the recorded windows, so it must check the handle as well as
  // the message.
  Recorder::Answer() = [above](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == above && m == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  };
  // 60, 60 lies in both children, so the transparent one yields to its sibling. 140, 140 lies in
  // the transparent one alone, and the hit goes on to the parent.
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), below);
  EXPECT_EQ(WindowFromPoint(POINT{140, 140}), top);
  InjectClick(60, 60);
  auto got = Delivered();
  ExpectSequence(got, {{WM_PARENTNOTIFY, kHwnd | kLParam, 0, At(60, 60), top},
                       {WM_LBUTTONDOWN, kHwnd | kLParam, 0, At(50, 50), below}, {WM_LBUTTONUP, kHwnd, 0, 0, below}},
                 "transparent sibling");
}

TEST_F(Input, DoubleClicksNeedTheClassStyleAndAQuickCloseRepeat) {
  const char* dbl = Recorder::Class("DoubleClicks", CS_DBLCLKS);
  HWND plain = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND wants = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100}, nullptr, dbl);
  auto presses = [](HWND h) {
    std::vector<UINT> list;
    for (const Seen& s : Recorder::For(h))
      if (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONDBLCLK) list.push_back(s.message);
    return list;
  };
  // Three clicks are made for a case, moved by dx and spaced by pause. In the quick case the third
  // is a plain press again, because a double click uses up its pair and the next click starts a
  // new count.
  struct Case {
    const char* what;
    HWND window;
    int dx;
    ULONGLONG pause;
    std::vector<UINT> expected;
  } cases[] = {
      {"quick repeat", wants, 0, 100, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
      {"no class style", plain, 0, 100, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"too slow", wants, 0, 600, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"too far", wants, 3, 100, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
  };
  for (const Case& c : cases) {
    RECT r;
    GetWindowRect(c.window, &r);
    Recorder::Clear();
    // The long gap keeps the first click from pairing with the last one of the case before.
    tarvo::clock::Advance(1000);
    for (int i = 0; i < 3; ++i) {
      // With dx 3 the clicks fall 20, 23 and 26 pixels from the left edge, so neighbours are 3
      // apart.
      InjectClick(r.left + 20 + i * c.dx, r.top + 20);
      Pump();
      tarvo::clock::Advance(c.pause);
    }
    EXPECT_EQ(presses(c.window), c.expected) << c.what;
  }
}

TEST_F(Input, ATrackedWindowHearsOnceThatTheMouseLeftItsClientArea) {
  HWND outer = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
  HWND inner = Make(WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, outer);
  auto leaves = [](HWND h) {
    int count = 0;
    for (const Seen& s : Recorder::For(h)) count += s.message == WM_MOUSELEAVE;
    return count;
  };
  // The mouse must be over the inner window before tracking is asked for, or the leave message
  // would come at once.
  InjectMouseMove(20, 20);
  Pump();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, inner, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&track));
  // A query fills the structure with the tracking in force instead of starting one.
  TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(query.hwndTrack, inner);
  EXPECT_EQ(query.dwFlags, static_cast<DWORD>(TME_LEAVE));
  Recorder::Clear();
  InjectMouseMove(30, 30);  // still inside: nothing
  Pump();
  EXPECT_EQ(leaves(inner), 0);
  InjectMouseMove(100, 50);  // onto the parent
  Pump();
  InjectMouseMove(20, 20);  // and back: the one tracking was used up
  Pump();
  EXPECT_EQ(leaves(inner), 1);
  EXPECT_EQ(leaves(outer), 0);

  // Cancelled, it hears nothing; asked while the mouse is elsewhere, it hears at once.
  ASSERT_TRUE(TrackMouseEvent(&track));
  // Cancelling names the same window and the same kind of tracking, with TME_CANCEL added.
  TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, inner, 0};
  ASSERT_TRUE(TrackMouseEvent(&cancel));
  Recorder::Clear();
  InjectMouseMove(150, 50);
  Pump();
  EXPECT_EQ(leaves(inner), 0);
  // The mouse now rests at 150, 50, outside the inner window, so no further move is needed. The
  // log was cleared after the cancel, so the one leave counted below belongs to this request.
  ASSERT_TRUE(TrackMouseEvent(&track));
  Pump();
  EXPECT_EQ(leaves(inner), 1);
  // A structure that does not state its size is rejected.
  TRACKMOUSEEVENT bad{0, TME_LEAVE, inner, 0};
  EXPECT_FALSE(TrackMouseEvent(&bad));
}

TEST_F(Input, DraggingTheCaptionMovesAndTheFrameSizes) {
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
  // The caption lies below the 4-pixel frame.
  InjectMouseButton(Button::Left, true, 200, 110);
  InjectMouseMove(230, 150);
  InjectMouseMove(250, 170);
  // The whole drag is queued before the pump, so the size-move loop that the press starts finds
  // its moves and its release waiting.
  InjectMouseButton(Button::Left, false, 250, 170);
  Recorder::Clear();
  Pump();
  RECT r;
  GetWindowRect(w, &r);
  // From 200, 110 to 250, 170 the mouse goes 50 right and 60 down, which takes the corner from
  // 100, 100 to 150, 160 and keeps the width at 300.
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 160);
  EXPECT_EQ(r.right - r.left, 300);
  // Entries without flags compare the message alone. The press carries screen coordinates, the
  // capture ends before the loop reports its exit, and no non-client release reaches the window,
  // since the loop takes it.
  ExpectSequence(Recorder::Without({WM_NCHITTEST, WM_SETCURSOR, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                                    WM_MOVING, WM_MOVE, WM_MOUSEMOVE, WM_GETMINMAXINFO, WM_PAINT,
                                    WM_NCPAINT, WM_ERASEBKGND}),
                 {{WM_NCLBUTTONDOWN, kWParam | kLParam, HTCAPTION, At(200, 110)},
                  {WM_SYSCOMMAND, kWParam, SC_MOVE | HTCAPTION},
                  {WM_ENTERSIZEMOVE},
                  {WM_CAPTURECHANGED},
                  {WM_EXITSIZEMOVE}},
                 "caption drag");
  EXPECT_EQ(GetCapture(), nullptr);

  // The bottom-right corner sizes, within the smallest track size.
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, At(449, 359)), HTBOTTOMRIGHT);
  InjectMouseButton(Button::Left, true, 449, 359);
  // The corner moves 30 both ways, which makes 300 by 200 into 330 by 230.
  InjectMouseMove(479, 389);
  InjectMouseButton(Button::Left, false, 479, 389);
  Pump();
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 330);
  EXPECT_EQ(r.bottom - r.top, 230);
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, At(151, 250)), HTLEFT);
  InjectMouseButton(Button::Left, true, 151, 250);
  // Moving the left edge 300 to the right would leave a width of 30. The width stops at the
  // smallest track size, and the edge not being dragged stays at 480.
  InjectMouseMove(451, 250);
  InjectMouseButton(Button::Left, false, 451, 250);
  Pump();
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.right, 480);
}

TEST_F(Input, TheCloseButtonClosesTheWindow) {
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
  RECT r;
  GetWindowRect(w, &r);
  // The 4 is the frame and the 5 a step further into the button: with the right edge at 400 and
  // the top at 100 the point is 391, 109.
  POINT close{r.right - 4 - 5, r.top + 4 + 5};
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, At(close.x, close.y)), HTCLOSE);
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, At(r.left + 150, r.top + 10)), HTCAPTION);
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, At(r.left + 150, r.top + 100)), HTCLIENT);
  // Released elsewhere, the press does nothing.
  InjectMouseButton(Button::Left, true, close.x, close.y);
  InjectMouseButton(Button::Left, false, close.x - 100, close.y);
  Pump();
  EXPECT_TRUE(IsWindow(w));
  // Press and release both fall on the button here, and the default handling of the close destroys
  // the window.
  InjectClick(close.x, close.y);
  Pump();
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(Input, KeysGoToTheFocusWindowAndSetTheKeyState) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND edit = Make(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, top);
  SetFocus(edit);
  InjectKey(VK_SHIFT, true);
  InjectKey('Q', true);
  // The async state follows the injected input at once, while GetKeyState follows the messages
  // taken from the queue, so the two differ until the pump.
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);  // not yet taken from the queue
  InjectKey('Q', false);
  InjectKey(VK_SHIFT, false);
  auto got = Delivered();
  // The pump also translates keys, so WM_CHAR comes between the press and the release of Q. In
  // 0xC0000001 the low word is a repeat count of 1, and the two top bits say that the key was down
  // and is now going up.
  ExpectSequence(got, {{WM_KEYDOWN, kHwnd | kWParam, VK_SHIFT, 0, edit},
                       {WM_KEYDOWN, kHwnd | kWParam, 'Q', 0, edit},
                       {WM_CHAR, kHwnd | kWParam, 'Q', 0, edit},
                       {WM_KEYUP, kHwnd | kWParam | kLParam, 'Q', static_cast<LPARAM>(0xC0000001u), edit},
                       {WM_KEYUP, kHwnd | kWParam, VK_SHIFT, 0, edit}},
                 "keys to the focus window");
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1);  // toggled by the one press

  // Alt makes system keys; Alt+F4 closes the top-level window.
  InjectKey(VK_MENU, true);
  // The focus is still on the child, yet the window that closes is its top-level one.
  InjectKey(VK_F4, true);
  InjectKey(VK_F4, false);
  InjectKey(VK_MENU, false);
  Pump();
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(Input, TheWheelGoesToTheFocusWindowAndUpToItsParent) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, top);
  SetFocus(child);
  // The point 150, 150 is outside the child, which spans 10 to 50: the focus chooses the receiver,
  // not the position. The message carries that point in screen coordinates, and it goes on to the
  // parent when the child does not handle it.
  tarvo::user::InjectMouseWheel(-WHEEL_DELTA, 150, 150);
  auto got = Delivered();
  ExpectSequence(got, {{WM_MOUSEWHEEL, kHwnd | kLParam, 0, At(150, 150), child},
                       {WM_MOUSEWHEEL, kHwnd, 0, 0, top}},
                 "wheel");
  // The delta is a signed value in the high word of wParam; a turn towards the user is negative.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wParam), -WHEEL_DELTA);
  POINT p;
  GetCursorPos(&p);
  // Injecting the wheel also moves the cursor to the given point.
  EXPECT_EQ(p.x, 150);
}

// The default WM_SETCURSOR: the parent's answer first, then the class cursor of the window under
// the mouse, the sizing arrows on the frame and the arrow elsewhere on it.
TEST_F(Input, MovesShowTheClassCursorOfTheWindowUnderTheMouse) {
  // These are static because the window procedures below are lambdas turned into plain function
  // pointers, which cannot capture locals.
  static HWND s_claimed = nullptr;  // the child whose cursor the top window chooses itself
  static int s_asked = 0;
  auto registerClass = [](const char* name, LPCSTR cursor, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hCursor = cursor ? LoadCursorA(nullptr, cursor) : nullptr;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  };
  registerClass("CursorTop", IDC_IBEAM, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The child's default handling offers WM_SETCURSOR to its parent first, with the child in
    // wParam. Returning TRUE ends the matter, so the child's class cursor is not set; otherwise
    // the default goes on.
    if (m == WM_SETCURSOR && reinterpret_cast<HWND>(wp) == s_claimed && s_claimed) {
      ++s_asked;
      SetCursor(LoadCursorA(nullptr, IDC_WAIT));
      return TRUE;
    }
    return DefWindowProcA(h, m, wp, lp);
  });
  registerClass("CursorHand", IDC_HAND, DefWindowProcA);
  registerClass("CursorNone", nullptr, DefWindowProcA);
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300}, nullptr, "CursorTop");
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, top, "CursorHand");
  HWND bare = Make(WS_CHILD | WS_VISIBLE, {100, 10, 150, 60}, top, "CursorNone");
  ASSERT_TRUE(child && bare);
  POINT c{0, 0};
  // The client area starts inside the frame and below the caption, so points within it are counted
  // from here, while the frame cases use screen positions directly.
  ClientToScreen(top, &c);
  Settle();
  // The order of the cases matters: the third expects the I-beam that the second left showing,
  // because its own class sets no cursor.
  struct Case {
    int x, y;
    LPCSTR shown;
  } cases[] = {
      {c.x + 20, c.y + 20, IDC_HAND},     // the child's class cursor
      {c.x + 200, c.y + 150, IDC_IBEAM},  // the top window's own client area
      {c.x + 120, c.y + 20, IDC_IBEAM},   // a class without a cursor leaves the last one
      {101, 200, IDC_SIZEWE},             // left border
      {200, 101, IDC_SIZENS},             // top border
      {399, 299, IDC_SIZENWSE},           // bottom-right corner
      {399, 101, IDC_SIZENESW},           // top-right corner
      {200, 110, IDC_ARROW},              // caption
  };
  for (const Case& k : cases) {
    InjectMouseMove(k.x, k.y);
    Pump();
    // A system cursor is shared, so loading it again gives the same handle and the two can be
    // compared directly.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, k.shown)) << k.x << "," << k.y;
  }
  // The top window answers for its child first, and its choice stands.
  s_claimed = child;
  InjectMouseMove(c.x + 30, c.y + 30);
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(s_asked, 1);
  // The variable outlives the test, so it must not keep the handle of a window about to be
  // destroyed.
  s_claimed = nullptr;
  // A window that captures the mouse while it is hit-tested keeps the cursor it chose: no
  // WM_SETCURSOR follows while the mouse is captured.
  registerClass("CursorGrab", IDC_HAND, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The capture check makes this happen on the first hit test alone. The cross must then
    // survive, although the class cursor is the hand.
    if (m == WM_NCHITTEST && GetCapture() != h) {
      SetCursor(LoadCursorA(nullptr, IDC_CROSS));
      SetCapture(h);
    }
    return DefWindowProcA(h, m, wp, lp);
  });
  HWND grab = Make(WS_CHILD | WS_VISIBLE, {200, 10, 250, 60}, top, "CursorGrab");
  InjectMouseMove(c.x + 220, c.y + 20);
  Pump();
  EXPECT_EQ(GetCapture(), grab);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_CROSS));
  ReleaseCapture();
}

TEST_F(Input, TheMouseLeavingATrackedWindowIsToldOnce) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, top);
  InjectMouseMove(20, 20);
  Settle();
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, child, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  InjectMouseMove(30, 30);  // still inside
  auto inside = Delivered();
  for (const Seen& s : inside) EXPECT_NE(s.message, WM_MOUSELEAVE);
  InjectMouseMove(100, 100);
  // A second move outside the child shows that one request gives one message, however far the
  // mouse goes on.
  InjectMouseMove(110, 110);
  auto left = Delivered();
  ExpectSequence(left, {{WM_MOUSELEAVE, kHwnd, 0, 0, child}}, "one leave, to the tracked child");

  // Asked while the cursor is elsewhere: told at once. Cancelled: not told.
  ASSERT_TRUE(TrackMouseEvent(&track));
  ExpectSequence(Delivered(), {{WM_MOUSELEAVE, kHwnd, 0, 0, child}}, "not over it when asked");
  // The mouse goes back over the child before the next request, or a leave would be posted before
  // the cancel could stop it.
  InjectMouseMove(20, 20);
  Settle();
  ASSERT_TRUE(TrackMouseEvent(&track));
  track.dwFlags = TME_LEAVE | TME_CANCEL;
  ASSERT_TRUE(TrackMouseEvent(&track));
  InjectMouseMove(100, 100);
  EXPECT_TRUE(Delivered().empty());
}

TEST_F(Input, TheRightButtonsReleaseAsksForAContextMenuUpThroughTheParents) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, top);
  Settle();
  InjectMouseButton(Button::Right, true, 130, 140);
  InjectMouseButton(Button::Right, false, 130, 140);
  auto got = Delivered();
  // The button messages come first, and the release then produces the menu request. wParam stays
  // the child even when the request is passed to the parent, and the point stays in screen
  // coordinates, 130, 140.
  ExpectSequence(got, {{WM_PARENTNOTIFY, kHwnd, 0, 0, top},
                       {WM_RBUTTONDOWN, kHwnd, 0, 0, child},
                       {WM_RBUTTONUP, kHwnd, 0, 0, child},
                       {WM_CONTEXTMENU, kHwnd | kWParam | kLParam, reinterpret_cast<WPARAM>(child), At(130, 140), child},
                       {WM_CONTEXTMENU, kHwnd | kWParam | kLParam, reinterpret_cast<WPARAM>(child), At(130, 140), top}},
                 "the child's context menu, then its parent's");
}

TEST_F(Input, ShiftF10AndTheMenuKeyAskTheFocusWindowForAContextMenuWithNoPoint) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, top);
  SetFocus(child);
  Settle();
  // The keys are injected in list order and asks says whether a request must follow. The last case
  // leaves the menu key down on purpose of the check, so it has to stay last or be released before
  // another case.
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> keys;  // key, down
    bool asks;
  } cases[] = {
      {"Shift+F10", {{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}, true},
      {"the menu key pressed and released", {{VK_APPS, true}, {VK_APPS, false}}, true},
      {"F10 alone", {{VK_F10, true}, {VK_F10, false}}, false},
      {"the menu key only pressed", {{VK_APPS, true}}, false},
  };
  for (const Case& c : cases) {
    for (auto [key, down] : c.keys) InjectKey(key, down);
    std::vector<Seen> menus;
    for (const Seen& s : Delivered())
      if (s.message == WM_CONTEXTMENU) menus.push_back(s);
    if (!c.asks) {
      EXPECT_TRUE(menus.empty()) << c.name;
      continue;
    }
    // A request from the keyboard has no mouse position; -1 in both words marks that.
    const LPARAM none = MAKELPARAM(-1, -1);
    ExpectSequence(menus, {{WM_CONTEXTMENU, kHwnd | kWParam | kLParam, reinterpret_cast<WPARAM>(child), none, child},
                           {WM_CONTEXTMENU, kHwnd | kWParam | kLParam, reinterpret_cast<WPARAM>(child), none, top}},
                   c.name);
  }
  // Releases the key that the last case left down, so that its held state does not reach later
  // tests.
  InjectKey(VK_APPS, false);
  Settle();
}

TEST_F(Input, AnInjectedCharacterReachesTheFocusWindowByteByByte) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND edit = Make(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, top);
  SetFocus(edit);
  Settle();
  // The expected values are 0xD6 and 0xD0 as unsigned bytes, so a sign-extended wParam would fail.
  // No key messages go with the characters.
  tarvo::user::InjectChar(0xD6);
  tarvo::user::InjectChar(0xD0);
  ExpectSequence(Delivered(), {{WM_CHAR, kHwnd | kWParam, 0xD6, 0, edit}, {WM_CHAR, kHwnd | kWParam, 0xD0, 0, edit}},
                 "both bytes, lead first");
}

TEST(TaskBar, TheWorkAreaAndTheShellLeaveItOut) {
  APPBARDATA bar{};
  // The structure must state its size before it is passed to the shell.
  bar.cbSize = sizeof bar;
  RECT area{};
  EXPECT_EQ(SHAppBarMessage(ABM_GETTASKBARPOS, &bar), 0u);  // none at first
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.bottom, GetSystemMetrics(SM_CYSCREEN));
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // The bar and the area split the screen between them: with a height of 600, a bottom bar 30
  // thick covers 570 to 600 and leaves 0 to 570.
  struct Case {
    UINT edge;
    RECT bar, area;
  } cases[] = {{ABE_LEFT, {0, 0, 30, h}, {30, 0, w, h}},
               {ABE_TOP, {0, 0, w, 30}, {0, 30, w, h}},
               {ABE_RIGHT, {w - 30, 0, w, h}, {0, 0, w - 30, h}},
               {ABE_BOTTOM, {0, h - 30, w, h}, {0, 0, w, h - 30}}};
  for (const Case& c : cases) {
    // A new bar replaces the one before: the areas expected are cut from the full screen, not from
    // what the last case left.
    tarvo::user::SetTaskBar(c.edge, 30);
    ASSERT_NE(SHAppBarMessage(ABM_GETTASKBARPOS, &bar), 0u);
    EXPECT_EQ(bar.uEdge, c.edge);
    EXPECT_TRUE(EqualRect(&bar.rc, &c.bar)) << c.edge;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_TRUE(EqualRect(&area, &c.area)) << c.edge;
  }
  // A thickness of 0 takes the bar away; without this, later tests would see a smaller work area.
  tarvo::user::SetTaskBar(ABE_BOTTOM, 0);
  EXPECT_EQ(SHAppBarMessage(ABM_GETTASKBARPOS, &bar), 0u);
}

// ClipCursor holds the cursor and the mouse input inside its rectangle until it is lifted.
TEST_F(Input, AClippedCursorDeliversTheNearestPointInsideTheRectangle) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 300, 200});
  Settle();
  const RECT box{50, 20, 100, 60};
  ClipCursor(&box);
  // The rectangle's right and bottom edges are exclusive, so x 250 becomes 99 and y 10 becomes 20.
  InjectMouseMove(250, 10);
  Recorder::Clear();
  Pump();
  auto moves = Recorder::Without({WM_NCHITTEST, WM_SETCURSOR, WM_PAINT, WM_NCPAINT, WM_ERASEBKGND});
  ExpectSequence(moves, {{WM_MOUSEMOVE, kHwnd | kLParam, 0, At(99, 20), top}}, "clipped move");
  RECT got;
  GetClipCursor(&got);
  EXPECT_TRUE(EqualRect(&got, &box));
  // The clip belongs to the whole screen and TearDown does not lift it, so the test must do it
  // here.
  ClipCursor(nullptr);
  InjectMouseMove(250, 10);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 250);
  GetClipCursor(&got);
  // With no clip set, the call reports the full screen.
  EXPECT_EQ(got.right, GetSystemMetrics(SM_CXSCREEN));
}
