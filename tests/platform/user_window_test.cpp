// Windows: classes, creation and destruction sequences, longs and subclassing, properties, text,
// the tree, geometry and SetWindowPos, ShowWindow states, focus, activation, enabling, capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"

using namespace tarvo::test;

namespace {

// Checks window behaviour from the outside: a test makes windows, performs one action, then
// compares the messages logged, the return values and the state read back. The fixture starts with
// an empty log and no answer hook, and ends by destroying top-level windows until none is left,
// which takes children and owned windows along. Z-order lists and window counts depend on that
// empty start. Table-driven tests either make new windows for each case or run their steps on the
// same windows, where each step starts from the order the last one left.
struct Windows : testing::Test {
  void SetUp() override {
    Recorder::Clear();
    Recorder::Answer() = nullptr;
  }
  void TearDown() override {
    // The hook is removed before the windows go, since it would otherwise still answer the
    // messages that their destruction sends.
    Recorder::Answer() = nullptr;
    // The top window is asked for afresh each time, because destroying an owner also destroys what
    // it owns and a handle fetched earlier could be dead.
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  }
  // Takes edges and passes on position and size: the default rectangle gives a 200 x 150 window at
  // (10, 20). A child gets the control id 7, which later tests look for in WM_PARENTNOTIFY and
  // GetDlgItem; an owned popup gets 0, because for it the same argument would be a menu.
  static HWND Make(DWORD style, HWND parent = nullptr, RECT r = {10, 20, 210, 170}, DWORD ex = 0,
                   LPVOID param = nullptr, const char* text = "") {
    return CreateWindowExA(ex, Recorder::Class(), text, style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(parent && (style & WS_CHILD) ? 7 : 0),
                           nullptr, param);
  }
  // The messages of interest: the recorder's log without hit tests and cursor queries.
  static std::vector<Seen> Log() { return Recorder::Without({WM_NCHITTEST, WM_SETCURSOR, WM_GETTEXT}); }
};

// Message parameters carry window handles as integers; these two casts let expected entries name a
// window in either parameter.
LPARAM Param(HWND h) { return reinterpret_cast<LPARAM>(h); }
WPARAM WParam(HWND h) { return reinterpret_cast<WPARAM>(h); }

}  // namespace

TEST_F(Windows, CreationSendsItsMessagesInThePlatformsOrder) {
  static CREATESTRUCTA seen;
  // lp points to a structure that belongs to the creating call, so it is copied while the message
  // is being handled. The copy is static because the lambda captures nothing, and nullopt lets the
  // creation go on as usual.
  Recorder::Answer() = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCTA*>(lp);
    return std::nullopt;
  };
  int token = 5;
  HWND top = Make(WS_OVERLAPPEDWINDOW, nullptr, {10, 20, 310, 220}, 0, &token, "Main");
  ASSERT_NE(top, nullptr);
  // Entries without flags check only the message and its place. For WM_NCCALCSIZE, FALSE is the
  // form used at creation, where lParam points to a single rectangle and not to the old and new
  // ones.
  ExpectSequence(Log(), {{WM_GETMINMAXINFO}, {WM_NCCREATE}, {WM_NCCALCSIZE, kWParam, FALSE},
                         {WM_CREATE}, {WM_SIZE, kWParam, SIZE_RESTORED}, {WM_MOVE}},
                 "hidden overlapped window");
  EXPECT_EQ(seen.lpCreateParams, &token);
  // The structure holds sizes, not edges: 310 - 10 = 300 wide and 220 - 20 = 200 high.
  EXPECT_EQ(seen.cx, 300);
  EXPECT_EQ(seen.cy, 200);
  EXPECT_EQ(seen.x, 10);
  EXPECT_STREQ(seen.lpszName, "Main");
  char text[16];
  // The count returned leaves out the terminator, so "Main" gives 4.
  EXPECT_EQ(GetWindowTextA(top, text, sizeof text), 4);
  EXPECT_STREQ(text, "Main");

  Recorder::Clear();
  HWND child = Make(WS_CHILD | WS_VISIBLE, top, {5, 5, 55, 35});
  // WM_PARENTNOTIFY is the one entry here that goes to the parent: its wParam joins WM_CREATE in
  // the low word with the child's id 7 in the high word, and its lParam is the child. It comes
  // before the child is shown.
  ExpectSequence(Log(), {{WM_NCCREATE, kHwnd, 0, 0, child}, {WM_NCCALCSIZE}, {WM_CREATE}, {WM_SIZE},
                         {WM_MOVE}, {WM_PARENTNOTIFY, kHwnd | kWParam | kLParam, MAKEWPARAM(WM_CREATE, 7), Param(child), top},
                         {WM_SHOWWINDOW, kWParam, TRUE}, {WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}},
                 "visible child");

  Recorder::Clear();
  HWND shown = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // (Every top-level window of the thread hears WM_ACTIVATEAPP; this one's messages alone here.)
  ExpectSequence(Recorder::For(shown), {{WM_GETMINMAXINFO}, {WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE}, {WM_SIZE}, {WM_MOVE},
                         {WM_SHOWWINDOW, kWParam, TRUE}, {WM_WINDOWPOSCHANGING},
                         {WM_WINDOWPOSCHANGING, kOptional}, {WM_ACTIVATEAPP, kWParam, TRUE},
                         {WM_NCACTIVATE, kWParam | kHwnd, TRUE, 0, shown},
                         {WM_ACTIVATE, kWParam | kHwnd, WA_ACTIVE, 0, shown}, {WM_SETFOCUS, kHwnd, 0, 0, shown},
                         {WM_WINDOWPOSCHANGED}},
                 "visible overlapped window");
  EXPECT_EQ(GetActiveWindow(), shown);
  EXPECT_EQ(GetFocus(), shown);
  EXPECT_EQ(GetForegroundWindow(), shown);
}

TEST_F(Windows, CreationFailsWhenTheWindowRefusesOrTheArgumentsAreWrong) {
  Recorder::Answer() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // A WM_CREATE answer of -1 makes the creation fail; other messages keep their default
    // handling.
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(Make(WS_POPUP), nullptr);
  // By WM_CREATE the window already exists in full, so it is taken down with both WM_DESTROY and
  // WM_NCDESTROY.
  ExpectSequence(Log(), {{WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE}, {WM_DESTROY}, {WM_NCDESTROY}},
                 "WM_CREATE answers -1");
  Recorder::Clear();
  Recorder::Answer() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCCREATE) return FALSE;
    return std::nullopt;
  };
  EXPECT_EQ(Make(WS_POPUP), nullptr);
  // Refused at the first step, the window gets no WM_DESTROY, only the WM_NCDESTROY that pairs
  // with WM_NCCREATE.
  ExpectSequence(Log(), {{WM_NCCREATE}, {WM_NCDESTROY}}, "WM_NCCREATE answers FALSE");
  Recorder::Answer() = nullptr;
  // With the hook off, the remaining failures come from the arguments alone: here a child without
  // a parent, then a class nobody registered.
  EXPECT_EQ(Make(WS_CHILD), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(Windows, DestructionGoesDownForDestroyAndUpForNcDestroy) {
  // The top window has the children first and second, first has the child inner, and the popup is
  // owned by the top window, not its child. Since second is made after first, it lies above it and
  // is visited earlier. WM_DESTROY therefore runs top, second, first, inner, while WM_NCDESTROY
  // runs second, inner, first, top, each parent after its children.
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND first = Make(WS_CHILD | WS_VISIBLE, top);
  HWND inner = Make(WS_CHILD, first);
  HWND second = Make(WS_CHILD, top, {0, 0, 10, 10}, WS_EX_NOPARENTNOTIFY);
  HWND owned = Make(WS_POPUP, top);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  // Drops the creation messages, so the table below starts with the destruction.
  Recorder::Clear();
  ASSERT_TRUE(DestroyWindow(top));
  // Hidden and deactivated first (every top-level window of the thread hears the application go
  // inactive), then the owned popup goes, then the window and its children.
  ExpectSequence(Log(), {{WM_WINDOWPOSCHANGING, kHwnd, 0, 0, top}, {WM_WINDOWPOSCHANGED, kHwnd, 0, 0, top},
                         {WM_NCACTIVATE, kHwnd | kWParam, FALSE, 0, top},
                         {WM_ACTIVATE, kHwnd | kWParam, WA_INACTIVE, 0, top},
                         {WM_ACTIVATEAPP, kHwnd | kWParam, FALSE, 0, owned},
                         {WM_ACTIVATEAPP, kHwnd | kWParam, FALSE, 0, top}, {WM_KILLFOCUS, kHwnd, 0, 0, top},
                         {WM_DESTROY, kHwnd, 0, 0, owned}, {WM_NCDESTROY, kHwnd, 0, 0, owned},
                         {WM_DESTROY, kHwnd, 0, 0, top}, {WM_DESTROY, kHwnd, 0, 0, second},
                         {WM_DESTROY, kHwnd, 0, 0, first}, {WM_DESTROY, kHwnd, 0, 0, inner},
                         {WM_NCDESTROY, kHwnd, 0, 0, second}, {WM_NCDESTROY, kHwnd, 0, 0, inner},
                         {WM_NCDESTROY, kHwnd, 0, 0, first}, {WM_NCDESTROY, kHwnd, 0, 0, top}},
                 "destroying a shown window with children and an owned popup");
  for (HWND h : {top, first, inner, second, owned}) EXPECT_FALSE(IsWindow(h));
  // No other visible window remains to take over, so both activation and focus end up with none.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(Windows, ClassesRegisterOnceAndDescribeThemselves) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = RecordingProc;
  // Eight extra class bytes hold two LONGs, at 0 and 4; index 8 is the first one past them.
  wc.cbClsExtra = 8;
  wc.lpszClassName = "Described";
  ATOM atom = RegisterClassExA(&wc);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASSA info{};
  // Looked up in lower case on purpose: class names match without regard to case, while
  // GetClassNameA below returns the spelling registered.
  ASSERT_TRUE(GetClassInfoA(nullptr, "described", &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(info.lpfnWndProc, RecordingProc);
  // The atom stands in for the class name, passed through the same pointer argument.
  HWND w = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  char name[32];
  EXPECT_EQ(GetClassNameA(w, name, sizeof name), 9);
  EXPECT_STREQ(name, "Described");
  // The buffer size counts the terminator, so 4 leaves room for three characters and the result is
  // cut to "Des".
  EXPECT_EQ(GetClassNameA(w, name, 4), 3);
  EXPECT_STREQ(name, "Des");
  // The setter returns the value replaced; extra bytes start at zero, hence 0.
  EXPECT_EQ(SetClassLongA(w, 4, 0x1234), 0u);
  EXPECT_EQ(GetClassLongA(w, 4), 0x1234u);
  EXPECT_EQ(GetClassLongA(w, 8), 0u);  // past the extra bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(GetClassLongA(w, GCL_STYLE), static_cast<DWORD>(CS_DBLCLKS));
  // A class cannot go while a window of it exists. Once the window is destroyed the same call
  // succeeds, and the name is free again for a repeated run.
  EXPECT_FALSE(UnregisterClassA("Described", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA("Described", nullptr));
  EXPECT_FALSE(GetClassInfoA(nullptr, "Described", &info));
}

TEST_F(Windows, SubclassingChainsProceduresThroughCallWindowProc) {
  HWND w = Make(WS_POPUP);
  // Both are static because the replacement procedure is a plain function pointer and can capture
  // nothing.
  static WNDPROC previous;
  static std::vector<UINT> order;
  // A static keeps its contents from one run to the next, so a repeated run must empty it first.
  order.clear();
  WNDPROC sub = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) order.push_back(1);
    LRESULT r = CallWindowProcA(previous, h, m, wp, lp);
    // The 10 added on the way out shows that the answer passes back through the replacement: the
    // hook's 5 becomes 15. The order 1, 2 shows that the replacement ran before the recording
    // procedure.
    return m == WM_USER ? r + 10 : r;
  };
  // The call returns the procedure being replaced, which the new one needs for each message it
  // passes on.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
  EXPECT_EQ(previous, RecordingProc);
  Recorder::Answer() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      order.push_back(2);
      return 5;
    }
    return std::nullopt;
  };
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 15);
  EXPECT_EQ(order, (std::vector<UINT>{1, 2}));
  // The 32-bit form hands out a value that fits and works the same way.
  LONG asLong = GetWindowLongA(w, GWL_WNDPROC);
  // The step through DWORD widens the value without spreading its sign bit, so a value with the
  // top bit set is not changed on a 64-bit build.
  EXPECT_EQ(CallWindowProcA(reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(static_cast<DWORD>(asLong))), w, WM_USER, 0, 0), 15);
  // Sets the value that is already there, so old and new are the same, and the window must keep
  // working through it.
  EXPECT_EQ(SetWindowLongA(w, GWL_WNDPROC, asLong), asLong);
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 15);
  // User data, the id and extra bytes.
  EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, 0x55), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 0x55);
  // Offset 4 lies within the class's 16 extra bytes. Offset 14 below does not, as a LONG there
  // would end at 18, so that read returns 0 and sets the error.
  EXPECT_EQ(SetWindowLongA(w, 4, 99), 0);
  EXPECT_EQ(GetWindowLongA(w, 4), 99);
  EXPECT_EQ(GetWindowLongA(w, 14), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(Windows, StyleChangesAreAnnouncedAndPropertiesKeptByName) {
  HWND w = Make(WS_POPUP);
  Recorder::Clear();
  // The setter returns the old style. The product is 0 and binds before the OR, so the expected
  // value is WS_POPUP alone.
  EXPECT_EQ(static_cast<DWORD>(SetWindowLongA(w, GWL_STYLE, WS_POPUP | WS_BORDER)), WS_POPUP | WS_CLIPSIBLINGS * 0);
  // wParam tells which long is changing, so a listener can tell a style change from an extended
  // style change. No position message follows, since the style alone does not recompute the frame.
  ExpectSequence(Log(), {{WM_STYLECHANGING, kWParam, static_cast<WPARAM>(GWL_STYLE)},
                         {WM_STYLECHANGED, kWParam, static_cast<WPARAM>(GWL_STYLE)}},
                 "style change");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), WS_POPUP | WS_BORDER);
  SetWindowLongA(w, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_TOOLWINDOW));

  int a = 1, b = 2;
  EXPECT_TRUE(SetPropA(w, "Tarvo.Owner", &a));
  EXPECT_TRUE(SetPropA(w, "tarvo.owner", &b));  // names without regard to case
  EXPECT_EQ(GetPropA(w, "TARVO.OWNER"), &b);
  // There is one entry, not two: the second SetPropA replaced the first one's value. Its removal
  // returns &b and leaves nothing for the lookup and the second removal.
  EXPECT_EQ(RemovePropA(w, "Tarvo.Owner"), &b);
  EXPECT_EQ(GetPropA(w, "Tarvo.Owner"), nullptr);
  EXPECT_EQ(RemovePropA(w, "Tarvo.Owner"), nullptr);
}

TEST_F(Windows, TextGoesThroughTheWindowsMessages) {
  HWND w = Make(WS_POPUP);
  EXPECT_TRUE(SetWindowTextA(w, "棋局"));
  char buffer[8];
  // Lengths are counted in bytes, not characters: two characters of two bytes each make 4.
  EXPECT_EQ(GetWindowTextLengthA(w), 4);
  // A buffer of 3 keeps one byte for the terminator and leaves 2 for text, which is exactly the
  // first character.
  EXPECT_EQ(GetWindowTextA(w, buffer, 3), 2);
  EXPECT_EQ(std::string(buffer), std::string("棋局").substr(0, 2));
  // A window that answers WM_GETTEXT itself decides what the caller reads.
  Recorder::Answer() = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    // Only WM_GETTEXT is answered here: the hook fills the caller's buffer through lp and returns
    // the length without the terminator, and GetWindowTextA must pass on both.
    if (m != WM_GETTEXT) return std::nullopt;
    std::strcpy(reinterpret_cast<char*>(lp), "own");
    return 3;
  };
  EXPECT_EQ(GetWindowTextA(w, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "own");
}

TEST_F(Windows, TheTreeAnswersParentOwnerSiblingsAndSearches) {
  HWND top = Make(WS_OVERLAPPEDWINDOW, nullptr, {0, 0, 300, 300}, 0, nullptr, "Frame");
  HWND a = Make(WS_CHILD, top);
  HWND b = Make(WS_CHILD, top);
  HWND inner = Make(WS_CHILD, a);
  HWND popup = Make(WS_POPUP, a);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetParent(popup), top);  // a popup's parent is its owner, the root of the given one
  EXPECT_EQ(GetAncestor(inner, GA_PARENT), a);
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
  EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  // New children go on top.
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
  EXPECT_TRUE(IsChild(top, inner));
  // Ownership is not parenthood: the popup has the frame as its owner but is no descendant of it.
  EXPECT_FALSE(IsChild(top, popup));
  EXPECT_EQ(GetDlgCtrlID(a), 7);
  // Both children carry the id 7 that Make gives them, so the search returns the one higher in the
  // order, b.
  EXPECT_EQ(GetDlgItem(top, 7), b);
  std::vector<HWND> seen;
  EnumChildWindows(top, [](HWND h, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&seen));
  // A window's descendants follow it before the walk goes on: b has none yet, then comes a, then
  // its child inner.
  EXPECT_EQ(seen, (std::vector<HWND>{b, a, inner}));
  EXPECT_EQ(FindWindowA(Recorder::Class(), "Frame"), top);
  EXPECT_EQ(FindWindowA(nullptr, "Frame"), top);
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
  // Returns the parent given up, which is a. After this inner sits below b, so the next attempt to
  // put b below inner would close a loop.
  EXPECT_EQ(SetParent(inner, b), a);
  EXPECT_EQ(GetParent(inner), b);
  EXPECT_EQ(SetParent(b, inner), nullptr);  // never below its own descendant
  int count = 0;
  EnumWindows([](HWND, LPARAM p) {
    ++*reinterpret_cast<int*>(p);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&count));
  // Children are not enumerated, so the number does not depend on how many of them were made
  // above.
  EXPECT_EQ(count, 2);  // the frame and the popup
}

TEST_F(Windows, FramesFollowTheStyles) {
  // The insets show what each style adds. A caption puts 19 on top of its frame: 3 + 19 = 22 with
  // the dialog frame and 4 + 19 = 23 with the sizing frame. The vertical scroll bar takes 16 on
  // the right, next to the 2 of the client edge, which gives 18.
  struct Case {
    DWORD style, ex;
    RECT insets;  // client offsets from the window rectangle: left, top, right, bottom
  } cases[] = {
      {WS_POPUP, 0, {0, 0, 0, 0}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
      {WS_POPUP | WS_CAPTION, 0, {3, 22, 3, 3}},
      {WS_OVERLAPPEDWINDOW, 0, {4, 23, 4, 4}},
      {WS_CHILD | WS_VSCROLL, WS_EX_CLIENTEDGE, {2, 2, 18, 2}},
      {WS_POPUP | WS_THICKFRAME, WS_EX_DLGMODALFRAME, {4, 4, 4, 4}},
  };
  HWND parent = Make(WS_POPUP, nullptr, {0, 0, 400, 400});
  for (const Case& c : cases) {
    HWND w = Make(c.style, (c.style & WS_CHILD) ? parent : nullptr, {10, 10, 210, 110}, c.ex);
    RECT window, client;
    GetWindowRect(w, &window);
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // The client rectangle starts at (0, 0), so its right and bottom are sizes and must be added
    // to the client's screen origin. For the WS_CAPTION case the window spans 10 to 210, the
    // origin is 13 and the client is 194 wide: 13 - 10 = 3 on the left and 210 - 207 = 3 on the
    // right.
    RECT got{origin.x - window.left, origin.y - window.top, window.right - (origin.x + client.right),
             window.bottom - (origin.y + client.bottom)};
    EXPECT_TRUE(EqualRect(&got, &c.insets)) << "style " << std::hex << c.style << ": " << std::dec
                                           << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    RECT adjusted{0, 0, 100, 50};
    // AdjustWindowRectEx does not allow for scroll bars, so that style is masked out and its case
    // is left out of the comparison. For WS_CAPTION the width grows from 100 to 100 + 3 + 3 = 106.
    AdjustWindowRectEx(&adjusted, c.style & ~WS_VSCROLL, FALSE, c.ex);
    if (!(c.style & WS_VSCROLL)) {
      EXPECT_EQ(adjusted.right - adjusted.left, 100 + c.insets.left + c.insets.right);
    }
    DestroyWindow(w);
  }
}

TEST_F(Windows, PointsMapThroughNestedClientAreas) {
  HWND top = Make(WS_POPUP | WS_BORDER, nullptr, {100, 50, 500, 450});
  HWND child = Make(WS_CHILD | WS_BORDER, top, {10, 20, 110, 120});
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // The sum runs outside in: the top window's position and border, then the child's position in
  // the client area and the child's own border.
  EXPECT_EQ(p.x, 100 + 1 + 10 + 1);
  EXPECT_EQ(p.y, 50 + 1 + 20 + 1);
  // The top window's client area starts at (101, 51), so the point (112, 72) becomes (11, 21).
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 21);
  POINT pts[2] = {{0, 0}, {5, 5}};
  // The return value packs the shift, x in the low word and y in the high word. The same shift
  // moves the second point from 5 to 5 + 11 = 16.
  int offset = MapWindowPoints(child, top, pts, 2);
  EXPECT_EQ(LOWORD(offset), 11);
  EXPECT_EQ(HIWORD(offset), 21);
  EXPECT_EQ(pts[1].x, 16);
  RECT r;
  GetWindowRect(child, &r);
  // The window rectangle includes the child's border, so it starts one pixel before the client
  // origin: 100 + 1 + 10 = 111, and 100 wide it ends at 211.
  EXPECT_EQ(r.left, 111);
  EXPECT_EQ(r.right, 211);
  // The child was made without WS_VISIBLE and is found all the same; only the call that skips
  // invisible windows falls back to the top window.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 25}), child);
  EXPECT_EQ(ChildWindowFromPointEx(top, POINT{15, 25}, CWP_SKIPINVISIBLE), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{500, 25}), nullptr);
}

TEST_F(Windows, SetWindowPosReportsMovesSizesAndZOrder) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  Recorder::Clear();
  // The null second argument equals HWND_TOP, so SWP_NOZORDER is what keeps the order as it is. A
  // plain move brings neither WM_NCCALCSIZE nor WM_SIZE, and WM_MOVE reports the client origin,
  // which for a window without a frame is its corner.
  SetWindowPos(w, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectSequence(Log(), {{WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}, {WM_MOVE, kLParam, 0, MAKELPARAM(30, 40)}},
                 "move");
  Recorder::Clear();
  // The position is the one it already has, so only the size changes and no WM_MOVE is expected.
  MoveWindow(w, 30, 40, 120, 60, TRUE);
  ExpectSequence(Log(), {{WM_WINDOWPOSCHANGING}, {WM_NCCALCSIZE, kWParam, TRUE}, {WM_WINDOWPOSCHANGED},
                         {WM_SIZE, kWParam | kLParam, SIZE_RESTORED, MAKELPARAM(120, 60)}},
                 "size");
  // A window may change the position it is given.
  Recorder::Answer() = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    // The structure is the caller's own, and what the window writes there takes effect: the
    // requested x of 70 becomes 0, while the y of 80 stays.
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->x = 0;
    return std::nullopt;
  };
  SetWindowPos(w, nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 80);
  // Without this the hook would go on rewriting x in the calls that follow.
  Recorder::Answer() = nullptr;

  // Each new window goes to the top of its band: a above w, then b above a, with the topmost one
  // above all of them although it is not shown.
  HWND a = Make(WS_POPUP), b = Make(WS_POPUP), topmost = Make(WS_POPUP, nullptr, {}, WS_EX_TOPMOST);
  auto order = [] {
    std::vector<HWND> list;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) list.push_back(h);
    return list;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{topmost, b, a, w}));
  SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{topmost, w, b, a}));
  SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Inserted after a means directly below it: the order b, a, w becomes a, b, w.
  SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{topmost, a, b, w}));
  // The window moves to the top of the topmost band and gains WS_EX_TOPMOST, so it passes the one
  // that was topmost from the start.
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, topmost, b, w}));
  EXPECT_TRUE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// Top-level windows from the top down.
std::vector<HWND> TopOrder() {
  std::vector<HWND> list;
  // Lists hidden and owned windows as well, so an expected order must name each top-level window
  // that exists.
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) list.push_back(h);
  return list;
}

TEST_F(Windows, OwnedWindowsStayAboveTheirOwner) {
  HWND main = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 400, 300});
  HWND dialog = Make(WS_POPUP | WS_VISIBLE, main, {100, 100, 200, 200});
  HWND tip = Make(WS_POPUP | WS_VISIBLE, dialog, {150, 150, 250, 170});  // owned by the dialog
  HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {50, 50, 450, 350});
  ASSERT_EQ(GetWindow(tip, GW_OWNER), dialog);
  // Fixes the starting order, on which the first step of the table builds.
  ASSERT_EQ(TopOrder(), (std::vector<HWND>{other, tip, dialog, main}));
  // The steps share the same windows and nothing is reset between them, so adding, removing or
  // reordering one changes what the later steps start from.
  struct Step {
    const char* what;
    HWND window, after;
    UINT flags;
    std::vector<HWND> order;
  } steps[] = {
      {"an owner raised brings what it owns, at any depth, along above it", main, HWND_TOP, 0, {tip, dialog, main, other}},
      {"another window raised covers them all", other, HWND_TOP, 0, {other, tip, dialog, main}},
      {"an owned window raised brings its owner's group along", dialog, HWND_TOP, 0, {tip, dialog, main, other}},
      {"so does one owned at a second remove, on top of it", tip, HWND_TOP, 0, {tip, dialog, main, other}},
      {"another window raised covers them again", other, HWND_TOP, 0, {other, tip, dialog, main}},
      {"SWP_NOOWNERZORDER raises the owner alone", main, HWND_TOP, SWP_NOOWNERZORDER, {main, other, tip, dialog}},
      {"an owned owner raised above its owner keeps its own owned window above it", dialog, HWND_TOP, 0, {tip, dialog, main, other}},
      {"an owner lowered leaves what it owns above", main, HWND_BOTTOM, 0, {tip, dialog, other, main}},
      {"an owned window sent to the bottom stops just above its owner", dialog, HWND_BOTTOM, 0, {tip, other, dialog, main}},
      {"so does one owned by an owned window", tip, HWND_BOTTOM, 0, {other, tip, dialog, main}},
      {"nor does it go below its owner after a given window", dialog, main, 0, {other, tip, dialog, main}},
  };
  for (const Step& s : steps) {
    // SWP_NOACTIVATE keeps the activation out of these steps, which is why the window made last is
    // still active after the loop.
    ASSERT_TRUE(SetWindowPos(s.window, s.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | s.flags));
    EXPECT_EQ(TopOrder(), s.order) << s.what;
  }

  // A person clicks the owner's frame where nothing covers it: activation raises it, and the
  // dialog and its tip still show above it.
  ASSERT_EQ(GetActiveWindow(), other);
  // The point lies in the owner alone: x = 20 is left of the other window's edge at 50 and of the
  // dialog's at 100, while y = 250 is within the owner's height of 300.
  tarvo::user::InjectClick(20, 250);
  Pump();
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(TopOrder(), (std::vector<HWND>{tip, dialog, main, other}));
  // The first point is in the dialog but above and left of the tip, which starts at (150, 150).
  // The second is right of the dialog's edge at 200 and still in the tip.
  EXPECT_EQ(WindowFromPoint(POINT{120, 120}), dialog);
  EXPECT_EQ(WindowFromPoint(POINT{220, 160}), tip);
  // With what it owns already above it, the owner activated again is not moved at all.
  SetActiveWindow(other);
  // Lowers the other window while it stays active. The owner's group is then already on top, so
  // activating the owner leaves nothing to move and no window should hear WM_WINDOWPOSCHANGING.
  SetWindowPos(other, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Recorder::Clear();
  SetActiveWindow(main);
  EXPECT_EQ(GetActiveWindow(), main);
  for (const Seen& seen : Log()) EXPECT_NE(seen.message, static_cast<UINT>(WM_WINDOWPOSCHANGING)) << seen.hwnd;
  EXPECT_EQ(TopOrder(), (std::vector<HWND>{tip, dialog, main, other}));
}

TEST_F(Windows, AWindowOwnedByATopmostOneStaysInTheTopmostBand) {
  HWND t1 = Make(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100}, WS_EX_TOPMOST);
  // Made without WS_EX_TOPMOST: it has to take on the topmost state from its owner, which the loop
  // checks after each step, also after HWND_NOTOPMOST.
  HWND owned = Make(WS_POPUP | WS_VISIBLE, t1, {10, 10, 50, 50});
  HWND t2 = Make(WS_POPUP | WS_VISIBLE, nullptr, {200, 0, 300, 100}, WS_EX_TOPMOST);
  HWND normal = Make(WS_POPUP | WS_VISIBLE, nullptr, {0, 200, 100, 300});
  auto topmost = [](HWND h) { return (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  // The steps run in order on the same four windows. For example, t2 raised above the group gives
  // t2, owned, t1, and raising the owned window next brings its owner past t2 as well.
  struct Step {
    const char* what;
    HWND window, after;
    std::vector<HWND> order;
  } steps[] = {
      {"the topmost owner raised lifts what it owns above it", t1, HWND_TOPMOST, {owned, t1, t2, normal}},
      {"a normal window raised stays below the topmost band", normal, HWND_TOP, {owned, t1, t2, normal}},
      {"another topmost window raised covers the group", t2, HWND_TOP, {t2, owned, t1, normal}},
      {"the owned window raised brings its owner along", owned, HWND_TOP, {owned, t1, t2, normal}},
      {"made not topmost, it still stays above its topmost owner", owned, HWND_NOTOPMOST, {owned, t1, t2, normal}},
      {"sent to the bottom, it stops above its owner", owned, HWND_BOTTOM, {owned, t1, t2, normal}},
      {"the other topmost window raised covers the group again", t2, HWND_TOP, {t2, owned, t1, normal}},
      {"a normal window raised again still stays below", normal, HWND_TOP, {t2, owned, t1, normal}},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(SetWindowPos(s.window, s.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(TopOrder(), s.order) << s.what;
    EXPECT_TRUE(topmost(owned)) << s.what;
    EXPECT_FALSE(topmost(normal)) << s.what;
  }
}

TEST_F(Windows, AnOwnerThatWouldCloseALoopIsRefused) {
  // Builds a chain in which b is owned by a and c by b, so both b and c belong to the group of a.
  HWND a = Make(WS_POPUP), b = Make(WS_POPUP, a), c = Make(WS_POPUP, b);
  ASSERT_EQ(GetWindow(c, GW_OWNER), b);
  struct Case {
    const char* what;
    HWND window, owner;
  } refused[] = {
      {"itself", b, b},
      {"the window it owns", a, b},
      {"a window owned at a second remove", a, c},
  };
  for (const Case& r : refused) {
    HWND before = GetWindow(r.window, GW_OWNER);
    // A return of 0 can also mean that there was no owner before, as for a, so the error code has
    // to tell a refusal apart and must be cleared first.
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrA(r.window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(r.owner)), 0) << r.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << r.what;
    // A refused call must leave the old owner in place, including none at all.
    EXPECT_EQ(GetWindow(r.window, GW_OWNER), before) << r.what;
  }
  // A new owner outside the window's own group is taken, the old one returned.
  EXPECT_EQ(SetWindowLongPtrA(c, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(a)), reinterpret_cast<LONG_PTR>(b));
  EXPECT_EQ(GetWindow(c, GW_OWNER), a);
  // The owner walks end: raising and activating go through the owners.
  ASSERT_TRUE(SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  // Ending at all is part of the check, since a loop of owners would keep such a walk going for
  // ever.
  EXPECT_EQ(GetTopWindow(nullptr), c);
  // c now hangs directly on a, so destroying a takes it along.
  DestroyWindow(a);
  EXPECT_FALSE(IsWindow(c));
}

TEST_F(Windows, ShowWindowCommandsSetVisibilityStatePlacementAndActivation) {
  enum Start { Hidden, Inactive, Active, Minimised, Maximised };
  enum State { Normal, Min, Max };
  // The rows for one command show what it keeps and what it resets. From a maximised start,
  // SW_SHOWNA leaves the window maximised while SW_SHOWNOACTIVATE brings it back to normal, both
  // without activating it. A hidden window keeps its state too: SW_HIDE on a maximised one leaves
  // IsZoomed true.
  struct Case {
    int command;
    Start start;
    BOOL returns;  // whether it was visible
    bool visible;
    State state;
    bool active;  // the window is active after it, else the other window stays or becomes so
  } cases[] = {
      {SW_HIDE, Active, TRUE, false, Normal, false},
      {SW_HIDE, Maximised, TRUE, false, Max, false},
      {SW_SHOWNORMAL, Hidden, FALSE, true, Normal, true},
      {SW_SHOWNORMAL, Maximised, TRUE, true, Normal, true},
      {SW_SHOWMINIMIZED, Hidden, FALSE, true, Min, true},
      {SW_SHOWMAXIMIZED, Minimised, TRUE, true, Max, true},
      {SW_SHOWNOACTIVATE, Hidden, FALSE, true, Normal, false},
      {SW_SHOWNOACTIVATE, Minimised, TRUE, true, Normal, false},
      {SW_SHOWNOACTIVATE, Maximised, TRUE, true, Normal, false},
      {SW_SHOW, Hidden, FALSE, true, Normal, true},
      {SW_SHOW, Minimised, TRUE, true, Min, true},
      {SW_SHOW, Maximised, TRUE, true, Max, true},
      {SW_MINIMIZE, Active, TRUE, true, Min, false},
      {SW_MINIMIZE, Maximised, TRUE, true, Min, false},
      {SW_SHOWMINNOACTIVE, Hidden, FALSE, true, Min, false},
      {SW_SHOWMINNOACTIVE, Inactive, TRUE, true, Min, false},
      {SW_SHOWNA, Hidden, FALSE, true, Normal, false},
      {SW_SHOWNA, Maximised, TRUE, true, Max, false},
      {SW_RESTORE, Minimised, TRUE, true, Normal, true},
      {SW_RESTORE, Maximised, TRUE, true, Normal, true},
      {SW_SHOWDEFAULT, Hidden, FALSE, true, Normal, true},
      {SW_SHOWDEFAULT, Minimised, TRUE, true, Normal, true},
      {SW_FORCEMINIMIZE, Active, TRUE, true, Min, false},
  };
  const RECT normal{50, 60, 350, 260};
  RECT maximised;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &maximised, 0);
  InflateRect(&maximised, 4, 4);  // the sizing frame lies just outside the work area
  for (const Case& c : cases) {
    // Failure messages name both by number; start counts from Hidden = 0 in the order of the enum.
    std::string name = "command " + std::to_string(c.command) + " from start " + std::to_string(c.start);
    // Made visible, and so active, before the window under test: each case then has a second
    // window that can keep or take over the activation.
    HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {600, 400, 800, 600});
    HWND w = Make(WS_OVERLAPPEDWINDOW, nullptr, normal);
    // Shown through SetWindowPos, because this start needs a visible window in its normal state
    // that has never been active.
    if (c.start == Inactive) SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (c.start == Active) ShowWindow(w, SW_SHOWNORMAL);
    if (c.start == Minimised) ShowWindow(w, SW_SHOWMINNOACTIVE);
    if (c.start == Maximised) ShowWindow(w, SW_SHOWMAXIMIZED);
    // Some of the preparations activate the window under test, such as SW_SHOWMAXIMIZED, so the
    // activation is handed back before the command runs.
    if (c.start != Active) SetActiveWindow(other);
    ASSERT_EQ(GetActiveWindow(), c.start == Active ? w : other) << name;
    ASSERT_EQ(IsWindowVisible(w), c.start != Hidden) << name;

    // The result is the visibility from before the call, not success: SW_SHOWMINIMIZED on a hidden
    // window works and returns FALSE.
    EXPECT_EQ(ShowWindow(w, c.command), c.returns) << name;
    EXPECT_EQ(IsWindowVisible(w), c.visible) << name;
    EXPECT_EQ(IsIconic(w), c.state == Min) << name;
    EXPECT_EQ(IsZoomed(w), c.state == Max) << name;
    RECT r;
    GetWindowRect(w, &r);
    if (c.state == Min) {
      // A minimised window is parked far outside the screen, so there is no ordinary rectangle to
      // compare.
      EXPECT_EQ(r.left, -32000) << name;
    } else {
      const RECT& want = c.state == Max ? maximised : normal;
      EXPECT_TRUE(EqualRect(&r, &want)) << name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    WINDOWPLACEMENT place{sizeof place};
    GetWindowPlacement(w, &place);
    // The placement remembers the normal rectangle whatever the current state, which is what a
    // later restore goes back to.
    EXPECT_TRUE(EqualRect(&place.rcNormalPosition, &normal)) << name;
    EXPECT_EQ(GetActiveWindow(), c.active ? w : other) << name;
    DestroyWindow(w);
    DestroyWindow(other);
  }
}

TEST_F(Windows, SetWindowPosFlagsShowHideRecalculateRedrawAndActivate) {
  struct Case {
    const char* what;
    bool startVisible, startActive;
    UINT flags;
    bool resize;
    bool visible, active, calcSize;
    std::optional<bool> paint;  // none: the client's repaint is left to the window's frame answer
    bool framePaint;
  } cases[] = {
      {"shown", false, false, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE, false, true, true, false, true, true},
      {"shown without activation", false, false, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false,
       true, false, false, true, true},
      {"hidden", true, true, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE, false, false, false, false, false, false},
      {"nothing asked", true, false, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false,
       true, false, false, false, false},
      {"frame changed", true, false, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
       false, true, false, true, std::nullopt, true},
      {"resized", true, false, SWP_NOZORDER | SWP_NOACTIVATE, true, true, false, true, true, true},
      {"resized without redraw", true, false, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW, true,
       true, false, true, false, false},
      {"raised", true, false, SWP_NOMOVE | SWP_NOSIZE, false, true, true, false, false, false},
      {"raised without activation", true, false, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false,
       true, false, false, false, false},
  };
  for (const Case& c : cases) {
    HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {600, 400, 800, 600});
    HWND w = Make(WS_POPUP | WS_CAPTION | (c.startVisible ? WS_VISIBLE : 0), nullptr, {10, 20, 210, 170});
    // Settles the starting activation explicitly, since creating a visible window has already
    // activated it.
    SetActiveWindow(c.startActive ? w : other);
    ASSERT_EQ(GetActiveWindow(), c.startActive ? w : other) << c.what;
    // Uses up the paints that creation and activation left waiting, so those seen later come from
    // the SetWindowPos under test.
    Pump();
    Recorder::Clear();
    // Position and size are passed in every case, and the flags decide whether they count. With
    // SWP_NOSIZE the zeros are ignored; HWND_TOP raises the window only where SWP_NOZORDER is
    // missing.
    ASSERT_TRUE(SetWindowPos(w, HWND_TOP, 10, 20, c.resize ? 150 : 0, c.resize ? 100 : 0, c.flags)) << c.what;
    // A copy of what was sent during the call itself. The log can then be cleared before pumping,
    // which keeps sent messages and paints apart.
    auto sent = Recorder::For(w);
    auto has = [](const std::vector<Seen>& log, UINT message) {
      return std::any_of(log.begin(), log.end(), [&](const Seen& s) { return s.message == message; });
    };
    EXPECT_EQ(IsWindowVisible(w), c.visible) << c.what;
    EXPECT_EQ(GetActiveWindow(), c.active ? w : other) << c.what;
    EXPECT_EQ(has(sent, WM_NCCALCSIZE), c.calcSize) << c.what;
    auto changed = std::find_if(sent.begin(), sent.end(), [](const Seen& s) { return s.message == WM_WINDOWPOSCHANGED; });
    // WM_WINDOWPOSCHANGED is expected in every case, even the one that asks for nothing.
    ASSERT_NE(changed, sent.end()) << c.what;
    Recorder::Clear();
    Pump();
    auto painted = Recorder::For(w);
    // Tests whether the case has an opinion, not whether it expects a paint; the expected value
    // itself is read with the star.
    if (c.paint) {
      EXPECT_EQ(has(painted, WM_PAINT), *c.paint) << c.what;
    }
    EXPECT_EQ(has(painted, WM_NCPAINT), c.framePaint) << c.what;
    DestroyWindow(w);
    DestroyWindow(other);
  }
}

TEST_F(Windows, AFrameChangeTakesANewStylesFrameAndRedrawDecidesWhatThePaintsCover) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, nullptr, {10, 20, 210, 170});
  RECT client;
  SetWindowLongA(w, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CAPTION);
  GetClientRect(w, &client);
  // The client is still the whole height, 170 - 20 = 150; only SWP_FRAMECHANGED below makes the
  // window work out its frame again.
  EXPECT_EQ(client.bottom, 150);  // the style alone does not move the frame
  Recorder::Clear();
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 200 - 3 - 3);
  EXPECT_EQ(client.bottom, 150 - 22 - 3);
  // The window itself stays put, but its client area moves and shrinks, so both WM_MOVE and
  // WM_SIZE come: the origin goes to 10 + 3 = 13 and 20 + 22 = 42, and the size to 194 x 125.
  ExpectSequence(Log(), {{WM_WINDOWPOSCHANGING}, {WM_NCCALCSIZE, kWParam, TRUE}, {WM_WINDOWPOSCHANGED},
                         {WM_MOVE, kLParam, 0, MAKELPARAM(13, 42)},
                         {WM_SIZE, kWParam | kLParam, SIZE_RESTORED, MAKELPARAM(194, 125)}},
                 "frame changed");

  // A child moved without redrawing leaves its parent's uncovered part as it was.
  HWND child = Make(WS_CHILD | WS_VISIBLE, w, {10, 10, 60, 60});
  // Paints everything waiting, so that any update region found below comes from the child's moves.
  Pump();
  ASSERT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  SetWindowPos(child, nullptr, 100, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
  // Moving back with redrawing uncovers the place the child leaves: it is 50 wide and stood at
  // 100, so the parent's update region runs from 100 to 150.
  SetWindowPos(child, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT uncovered;
  EXPECT_TRUE(GetUpdateRect(w, &uncovered, FALSE));
  EXPECT_EQ(uncovered.left, 100);
  EXPECT_EQ(uncovered.right, 150);
}

TEST_F(Windows, ShowWindowHidesMaximisesMinimisesAndRestores) {
  HWND w = Make(WS_OVERLAPPEDWINDOW, nullptr, {50, 60, 350, 260});
  EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(w));
  Recorder::Clear();
  EXPECT_TRUE(ShowWindow(w, SW_HIDE));
  // The messages of losing activation and focus are optional here, so the check rests on
  // WM_SHOWWINDOW and the two position messages.
  ExpectSequence(Log(), {{WM_SHOWWINDOW, kWParam, FALSE}, {WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED},
                         {WM_NCACTIVATE, kOptional}, {WM_ACTIVATE, kOptional}, {WM_ACTIVATEAPP, kOptional},
                         {WM_KILLFOCUS, kOptional}},
                 "hide");
  EXPECT_FALSE(IsWindowVisible(w));
  // The second hide finds the window already hidden and so returns FALSE.
  EXPECT_FALSE(ShowWindow(w, SW_HIDE));

  Recorder::Clear();
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  // The sizing frame of 4 hangs over each side of the 1024 wide screen, so the window starts at -4
  // and is 1032 wide, while its client area, checked below, spans exactly 1024.
  EXPECT_EQ(r.left, -4);
  EXPECT_EQ(r.right - r.left, 1024 + 8);
  // Gathers the WM_SIZE entries alone, since what matters is that showing and maximising report
  // one final size, not one for each.
  std::vector<Seen> sizes;
  for (const Seen& s : Log())
    if (s.message == WM_SIZE) sizes.push_back(s);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
  EXPECT_EQ(LOWORD(sizes[0].lParam), 1024);

  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  RECT client;
  GetClientRect(w, &client);
  EXPECT_TRUE(IsRectEmpty(&client));
  WINDOWPLACEMENT wp{sizeof wp};
  GetWindowPlacement(w, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  // The normal position has survived both the maximising and the minimising.
  EXPECT_EQ(wp.rcNormalPosition.left, 50);
  // Restored from a minimised maximised window, it is maximised again; then normal.
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(w));
  ShowWindow(w, SW_RESTORE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.bottom, 260);
  EXPECT_FALSE(IsZoomed(w) || IsIconic(w));
}

TEST_F(Windows, FocusActivationEnablingAndCapture) {
  HWND first = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND edit = Make(WS_CHILD | WS_VISIBLE, first);
  HWND second = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), second);
  Recorder::Clear();
  // Returns the window that had the focus before. The target is a child of the inactive window, so
  // its top-level window must be raised and activated first.
  EXPECT_EQ(SetFocus(edit), second);
  // In the activation messages lParam names the other window involved; in the focus messages
  // wParam does. The focus moves twice: activation gives it to the first window, and only then
  // does it pass to the child.
  ExpectSequence(Log(), {{WM_WINDOWPOSCHANGING, kHwnd, 0, 0, first}, {WM_WINDOWPOSCHANGED, kHwnd, 0, 0, first},
                         {WM_NCACTIVATE, kHwnd | kWParam, FALSE, 0, second},
                         {WM_ACTIVATE, kHwnd | kWParam | kLParam, WA_INACTIVE, Param(first), second},
                         {WM_NCACTIVATE, kHwnd | kWParam, TRUE, 0, first},
                         {WM_ACTIVATE, kHwnd | kWParam | kLParam, WA_ACTIVE, Param(second), first},
                         {WM_KILLFOCUS, kHwnd | kWParam, WParam(first), 0, second},
                         {WM_SETFOCUS, kHwnd | kWParam, WParam(second), 0, first},
                         {WM_KILLFOCUS, kHwnd | kWParam, WParam(edit), 0, first},
                         {WM_SETFOCUS, kHwnd | kWParam, WParam(first), 0, edit}},
                 "focus into another top-level window");
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetTopWindow(nullptr), first);

  // Disabling the focus window takes the focus away.
  Recorder::Clear();
  // The result tells whether the window was disabled before, so disabling it gives FALSE and
  // enabling it again gives TRUE.
  EXPECT_FALSE(EnableWindow(edit, FALSE));
  ExpectSequence(Log(), {{WM_CANCELMODE}, {WM_KILLFOCUS, kHwnd, 0, 0, edit}, {WM_ENABLE, kWParam | kHwnd, FALSE, 0, edit}},
                 "disable");
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_TRUE(EnableWindow(edit, TRUE));
  EXPECT_TRUE(IsWindowEnabled(edit));

  Recorder::Clear();
  EXPECT_EQ(SetCapture(edit), nullptr);
  // Taking the capture from another window returns that window, which is told through
  // WM_CAPTURECHANGED.
  EXPECT_EQ(SetCapture(first), edit);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // lParam names the window that gains the capture, and is 0 when it is merely released.
  ExpectSequence(Log(), {{WM_CAPTURECHANGED, kHwnd | kLParam, 0, Param(first), edit},
                         {WM_CAPTURECHANGED, kHwnd | kLParam, 0, 0, first}},
                 "capture");
}

TEST_F(Windows, SystemCloseBecomesCloseAndCloseDestroys) {
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Recorder::Clear();
  // No hook is set, so the default procedure does the whole chain: the system command sends
  // WM_CLOSE, which destroys the window before this call returns.
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(w));
  auto log = Log();
  // Stops here if the log is too short, because the entries are read by index next.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].message, WM_SYSCOMMAND);
  EXPECT_EQ(log[1].message, WM_CLOSE);
  EXPECT_EQ(log.back().message, WM_NCDESTROY);
}

TEST_F(Windows, MetricsAndWorkAreaFollowTheScreen) {
  // The size belongs to the process, not to this test. The last line sets 1024 x 768 again, on
  // which the maximised widths in other tests rely.
  tarvo::user::SetScreenSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  RECT area;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.right, 800);
  EXPECT_EQ(area.bottom, 600);
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(desktop.right, 800);
  // The non-client metrics: the menu's height and the CJK face its fonts use.
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  // The size passed has to be that of the structure, so 10 is refused and the metrics are read
  // only after the call with the right size.
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 10, &metrics, 0));
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(metrics.iMenuHeight, GetSystemMetrics(SM_CYMENU));
  EXPECT_STREQ(metrics.lfMenuFont.lfFaceName, "宋体");
  // A negative height asks for a character height of 12 without the internal leading, where a
  // positive one would mean the cell height.
  EXPECT_EQ(metrics.lfStatusFont.lfHeight, -12);
  LOGFONTA iconTitle{};
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, 4, &iconTitle, 0));
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0));
  EXPECT_STREQ(iconTitle.lfFaceName, "宋体");
  EXPECT_EQ(iconTitle.lfCharSet, 134);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  tarvo::user::SetScreenSize(1024, 768);
}
