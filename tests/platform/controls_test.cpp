// The predefined controls driven through injected input: typing into edits of each style, the
// caret, owner-drawn buttons, notifying statics, and what each control draws.
#include <gtest/gtest.h>

#include <cstring>

#include "user_events.h"
#include "user_recorder.h"
#include "win_time.h"
#include "window_pixel.h"
#include "windows.h"

using namespace tarvo::test;
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;

namespace {

// The parent is a borderless popup at (100, 100), so a screen point is its client point plus 100.
// A child in the default rectangle covers x 110 to 310 and y 110 to 134 on the screen, which is
// why clicks at (150, 120) hit it. Moving the parent or the default rectangle breaks the injected
// mouse positions.
struct Controls : testing::Test {
  HWND parent = nullptr;
  void SetUp() override {
    Recorder::Clear();
    Recorder::Answer() = nullptr;
    parent = CreateWindowExA(0, Recorder::Class(), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
  }
  // The answer is cleared before the windows go, because destroying them sends messages and the
  // answer may refer to locals of the test that has just ended.
  void TearDown() override {
    Recorder::Answer() = nullptr;
    // The top window is fetched afresh each time, since destroying one also takes its children and
    // changes the list.
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  }
  // The rectangle gives edges while window creation wants a size: the default {10, 10, 210, 34}
  // becomes 200 by 24. For a child window the menu argument carries the control id.
  HWND Child(const char* cls, const char* text, DWORD style, int id, RECT r = {10, 10, 210, 34}) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                           nullptr);
  }
  // Letters have the capital's code as their virtual key, so 'b' is sent as 'B' without Shift and
  // 'A' as 'A' with Shift held. Other characters are sent with their own code, which is right for
  // digits but not for punctuation.
  static void Type(const char* keys) {
    for (const char* k = keys; *k; ++k) {
      bool upper = *k >= 'A' && *k <= 'Z';
      int vk = (*k >= 'a' && *k <= 'z') ? *k - 'a' + 'A' : *k;
      if (upper) InjectKey(VK_SHIFT, true);
      InjectKey(vk, true);
      InjectKey(vk, false);
      if (upper) InjectKey(VK_SHIFT, false);
    }
    Pump();
  }
  // The modifier is pressed before the key and released after it; zero means no modifier.
  static void Key(int vk, int modifier = 0) {
    if (modifier) InjectKey(modifier, true);
    InjectKey(vk, true);
    InjectKey(vk, false);
    if (modifier) InjectKey(modifier, false);
    Pump();
  }
  static std::string Text(HWND h) {
    char text[256];
    GetWindowTextA(h, text, sizeof text);
    return text;
  }
  // The colour a window shows at a client point.
  // How many pixels of the client rectangle `r` show the colour.
  static int Count(HWND window, RECT r, COLORREF colour) {
    // Right and bottom edges are left out, so {0, 0, 4, 3} looks at 12 pixels.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += WindowPixel(window, x, y) == colour;
    return n;
  }
  // The notification codes of WM_COMMAND the parent heard from one control.
  std::vector<WORD> Notes(HWND control) {
    // A control's WM_COMMAND carries its handle in lParam and the notification in the high word of
    // wParam. The list reaches back to the last Recorder::Clear, so tests clear first when earlier
    // notifications would get in the way.
    std::vector<WORD> codes;
    for (const Seen& s : Recorder::For(parent))
      if (s.message == WM_COMMAND && reinterpret_cast<HWND>(s.lParam) == control) codes.push_back(HIWORD(s.wParam));
    return codes;
  }
};

TEST_F(Controls, AnEditTakesTypingMovesItsCaretAndNotifiesEachChange) {
  HWND e = Child("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 5);
  SetFocus(e);
  EXPECT_EQ(tarvo::user::Caret().window, e);
  EXPECT_TRUE(tarvo::user::Caret().shown);
  // Drops what taking the focus made the edit report, so that the list below holds the typing
  // alone.
  Recorder::Clear();
  Type("Ab1");
  EXPECT_EQ(Text(e), "Ab1");
  // One pair for each of the three characters, the update before the change.
  EXPECT_EQ(Notes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  POINT atEnd = tarvo::user::Caret().pos;
  // Home, then Shift+Right selects "A"; typing replaces it; Backspace and Delete remove.
  Key(VK_HOME);
  EXPECT_LT(tarvo::user::Caret().pos.x, atEnd.x);
  Key(VK_RIGHT, VK_SHIFT);
  Type("z");
  EXPECT_EQ(Text(e), "zb1");
  // The caret stands after the new "z" in "zb1": Backspace takes the "z", leaving "b1", and Delete
  // takes the "b" that follows, leaving "1".
  Key(VK_BACK);
  Key(VK_DELETE);
  EXPECT_EQ(Text(e), "1");
  EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
  // Undo brings the last state back; Ctrl+A, Ctrl+C and Ctrl+V go through the clipboard.
  SendMessageA(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "b1");
  Key('A', VK_CONTROL);
  Key('C', VK_CONTROL);
  // End drops the selection. Without it the paste would replace the selected "b1" and the text
  // would stay the same.
  Key(VK_END);
  Key('V', VK_CONTROL);
  EXPECT_EQ(Text(e), "b1b1");
  // The focus leaving takes the caret away.
  SetFocus(parent);
  EXPECT_EQ(tarvo::user::Caret().window, nullptr);
  EXPECT_EQ(Notes(e).back(), EN_KILLFOCUS);
}

TEST_F(Controls, EditStylesRefuseWhatTheyMustAndKeepDoubleByteCharactersWhole) {
  HWND number = Child("Edit", "", ES_NUMBER, 1);
  HWND password = Child("Edit", "", ES_PASSWORD, 2, {10, 40, 210, 64});
  HWND readOnly = Child("Edit", "fixed", ES_READONLY, 3, {10, 70, 210, 94});
  HWND upper = Child("Edit", "", ES_UPPERCASE, 4, {10, 100, 210, 124});
  // The counter runs on across tests, so only the difference counts: one beep, for the refused
  // "x".
  int beeps = tarvo::user::Beeps();
  SetFocus(number);
  Type("4x2");
  EXPECT_EQ(Text(number), "42");
  EXPECT_EQ(tarvo::user::Beeps(), beeps + 1);
  SetFocus(password);
  Type("pw");
  EXPECT_EQ(Text(password), "pw");
  EXPECT_EQ(SendMessageA(password, EM_GETPASSWORDCHAR, 0, 0), '*');
  SetFocus(readOnly);
  Type("x");
  Key(VK_BACK);
  EXPECT_EQ(Text(readOnly), "fixed");
  SetFocus(upper);
  Type("ab");
  EXPECT_EQ(Text(upper), "AB");
  // A double-byte character arrives as two WM_CHARs and goes as one.
  HWND e = Child("Edit", "", 0, 6, {10, 130, 210, 154});
  SendMessageA(e, EM_LIMITTEXT, 3, 0);
  const char* word = "中文";  // two characters, four bytes
  SetFocus(e);
  // The cast keeps bytes above 0x7F from being sign-extended into a wrong wParam where char is
  // signed.
  for (int i = 0; i < 4; ++i) SendMessageA(e, WM_CHAR, static_cast<unsigned char>(word[i]), 0);
  EXPECT_EQ(Text(e), "中");  // the second would pass the limit of three bytes
  Key(VK_LEFT);
  // The starting 9 shows that the control really writes the positions. Left must step back over
  // both bytes, from 2 to 0; stopping at 1 would split the character.
  DWORD from = 9, to = 9;
  SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  Key(VK_DELETE);
  EXPECT_EQ(Text(e), "");
}

TEST_F(Controls, AMultiLineEditCountsItsLinesAndMovesBetweenThem) {
  HWND e = Child("Edit", "", ES_MULTILINE | ES_WANTRETURN, 1, {10, 10, 210, 110});
  SetWindowTextA(e, "one\r\ntwo\r\nthree");
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3);
  // Line starts count the line breaks: "one" and "two" take five bytes each with theirs, so the
  // third line starts at 10.
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 2, 0), 10);
  // This message takes a character position and not a line number: position 10 lies in "three",
  // which has five characters.
  EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 10, 0), 5);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 6, 0), 1);
  char line[8] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line;
  // The buffer's first word told the control its size. The line comes back without a terminator,
  // so the returned count decides how much of the buffer is text.
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
  EXPECT_EQ(std::string(line, 3), "two");
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 0, 0);
  // From the start, Down reaches the second line and End goes behind "two"; Return then breaks the
  // line there and "x" lands on a line of its own.
  Key(VK_DOWN);
  Key(VK_END);
  Key(VK_RETURN);
  Type("x");
  EXPECT_EQ(Text(e), "one\r\ntwo\r\nx\r\nthree");
}

TEST_F(Controls, ButtonsClickByMouseAndSpaceAndOwnerDrawnOnesAskTheirParent) {
  HWND push = Child("Button", "&Go", BS_PUSHBUTTON | BS_NOTIFY, 7);
  HWND drawn = Child("Button", "", BS_OWNERDRAW, 8, {10, 50, 110, 80});
  InjectClick(150, 120);
  Pump();
  // The focus notification comes only because of BS_NOTIFY, and before the click, as the press
  // takes the focus and the release completes the click.
  EXPECT_EQ(Notes(push), (std::vector<WORD>{BN_SETFOCUS, BN_CLICKED}));
  Recorder::Clear();
  Key(VK_SPACE);
  EXPECT_EQ(Notes(push), (std::vector<WORD>{BN_CLICKED}));
  // While the mouse holds it down, an owner-drawn button is drawn selected.
  std::vector<UINT> states;
  // An empty result leaves the message to the recorder's usual handling; only the draw request is
  // answered here.
  Recorder::Answer() = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_DRAWITEM) return std::nullopt;
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    EXPECT_EQ(wParam, 8u);
    EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(dis->hwndItem, drawn);
    states.push_back(dis->itemState);
    return TRUE;
  };
  UpdateWindow(parent);
  // Press and release are injected apart, with a repaint forced after each, so that the held state
  // gets drawn at all. The point is (50, 70) in the parent, inside the second button.
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, 150, 170);
  Pump();
  UpdateWindow(drawn);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, 150, 170);
  Pump();
  UpdateWindow(drawn);
  ASSERT_GE(states.size(), 2u);
  // Counted from the end because earlier paints may have been noted too: the last but one is the
  // held button, the last the released one, which keeps the focus but is no longer selected.
  EXPECT_EQ(states[states.size() - 2] & ODS_SELECTED, ODS_SELECTED);
  EXPECT_EQ(states.back() & (ODS_SELECTED | ODS_FOCUS), static_cast<UINT>(ODS_FOCUS));
  EXPECT_EQ(Notes(drawn), (std::vector<WORD>{BN_CLICKED}));
}

TEST_F(Controls, OwnerDrawnRadioAndNotifyingButtonsReportADoubleClickInsteadOfASecondClick) {
  struct Case {
    DWORD style;
    std::vector<WORD> expected;
  } cases[] = {
      {BS_OWNERDRAW, {BN_CLICKED, BN_DOUBLECLICKED}},
      {BS_RADIOBUTTON, {BN_CLICKED, BN_DOUBLECLICKED}},
      {BS_PUSHBUTTON | BS_NOTIFY, {BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED}},
      {BS_PUSHBUTTON, {BN_CLICKED, BN_CLICKED}},
  };
  // The styles without a double-click notification must turn the second press into a plain second
  // click, so that fast clicking on a push button loses none.
  int id = 20;
  for (const Case& c : cases) {
    HWND button = Child("Button", "b", c.style, id++);
    Recorder::Answer() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_DRAWITEM) return TRUE;
      return std::nullopt;
    };
    Recorder::Clear();
    // The long step keeps the first click from pairing with the last click of the case before; the
    // short one below brings the second click within the double-click time.
    tarvo::clock::Advance(1000);
    InjectClick(150, 120);
    Pump();
    tarvo::clock::Advance(100);
    InjectClick(150, 120);
    Pump();
    EXPECT_EQ(Notes(button), c.expected) << c.style;
    DestroyWindow(button);
  }
}

TEST_F(Controls, StaticsPassClicksThroughUnlessTheyNotify) {
  HWND plain = Child("Static", "label", SS_LEFT, 1);
  HWND notify = Child("Static", "link", SS_NOTIFY, 2, {10, 40, 210, 64});
  Recorder::Clear();
  InjectClick(150, 120);  // on the plain label: the parent's own client area takes it
  // This point is (50, 50) in the parent, inside the notifying static, which takes the click
  // itself. The button message the parent sees therefore comes from the click on the plain label.
  InjectClick(150, 150);
  Pump();
  auto seen = Recorder::For(parent);
  bool parentClicked = std::any_of(seen.begin(), seen.end(), [](const Seen& s) { return s.message == WM_LBUTTONDOWN; });
  EXPECT_TRUE(parentClicked);
  EXPECT_TRUE(Notes(plain).empty());
  EXPECT_EQ(Notes(notify), (std::vector<WORD>{STN_CLICKED}));
  // Text changes repaint; the text is what was set.
  SetWindowTextA(plain, "changed");
  EXPECT_EQ(Text(plain), "changed");
}

// A bitmap of one colour with its top-left pixel in another.
HBITMAP TwoColourBitmap(int w, int h, COLORREF fill, COLORREF corner) {
  // The memory DC starts with a one-pixel monochrome bitmap, so the screen DC is the one that
  // gives the new bitmap its colour format.
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, w, h);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, b);
  HBRUSH brush = CreateSolidBrush(fill);
  RECT all{0, 0, w, h};
  FillRect(dc, &all, brush);
  // The odd corner gives away a bitmap drawn mirrored or shifted, and it makes the count of the
  // fill colour one less than width times height.
  SetPixel(dc, 0, 0, corner);
  // The bitmap has to leave the DC before it is handed out, since one that is still selected
  // cannot be deleted or selected elsewhere. The caller owns the result.
  SelectObject(dc, old);
  DeleteObject(brush);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return b;
}

TEST_F(Controls, ACaretOutsideAnEditCountsItsShowsAndHidesAndBelongsToOneWindow) {
  using tarvo::user::Caret;
  HWND plain = Child(Recorder::Class(), "", 0, 5, {10, 10, 110, 60});
  HWND other = Child(Recorder::Class(), "", 0, 6, {10, 70, 110, 120});
  Pump();  // both painted: nothing left to update
  ASSERT_TRUE(CreateCaret(plain, nullptr, 2, 12));
  EXPECT_EQ(Caret().window, plain);
  EXPECT_EQ(Caret().size.cy, 12);
  EXPECT_FALSE(Caret().shown);  // a new caret starts hidden
  EXPECT_TRUE(SetCaretPos(30, 20));
  POINT at{};
  ASSERT_TRUE(GetCaretPos(&at));
  EXPECT_EQ(at.x, 30);
  EXPECT_EQ(at.y, 20);
  RECT dirty{};
  EXPECT_FALSE(GetUpdateRect(plain, &dirty, FALSE));  // a hidden caret moves without a trace
  // Only its owner (or no window named) shows it.
  EXPECT_FALSE(ShowCaret(other));
  EXPECT_FALSE(Caret().shown);
  EXPECT_TRUE(ShowCaret(plain));
  EXPECT_TRUE(Caret().shown);
  ASSERT_TRUE(GetUpdateRect(plain, &dirty, FALSE));  // its owner repaints where it stands
  EXPECT_EQ(dirty.left, 30);
  EXPECT_EQ(dirty.top, 20);
  // The position (30, 20) plus the caret's size of 2 by 12 gives the right and bottom edges, both
  // 32.
  EXPECT_EQ(dirty.right, 32);
  EXPECT_EQ(dirty.bottom, 32);
  EXPECT_FALSE(GetUpdateRect(other, &dirty, FALSE));
  // Hides count: two need two shows.
  EXPECT_FALSE(HideCaret(other));
  EXPECT_TRUE(HideCaret(plain));
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_TRUE(ShowCaret(plain));
  EXPECT_FALSE(Caret().shown);
  // No window named means whichever window owns the caret. This second show balances the second
  // hide, and only then does the caret appear.
  EXPECT_TRUE(ShowCaret(nullptr));
  EXPECT_TRUE(Caret().shown);
  // The owner going takes the caret with it.
  DestroyWindow(plain);
  EXPECT_EQ(Caret().window, nullptr);
  EXPECT_FALSE(Caret().shown);
  // With its owner gone there is no caret left, so moving, showing and destroying it all fail.
  EXPECT_FALSE(SetCaretPos(1, 1));
  EXPECT_FALSE(ShowCaret(nullptr));
  EXPECT_FALSE(DestroyCaret());
  // A caret made for another window replaces one that stands.
  ASSERT_TRUE(CreateCaret(other, nullptr, 1, 10));
  // The old caret is shown so that the check below proves that its replacement starts hidden and
  // does not inherit the state.
  ShowCaret(other);
  ASSERT_TRUE(CreateCaret(parent, nullptr, 1, 10));
  EXPECT_EQ(Caret().window, parent);
  EXPECT_FALSE(Caret().shown);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(Caret().window, nullptr);
}

TEST_F(Controls, ABitmapStaticDrawsTheBitmapSetAndHandsBackTheOneBefore) {
  const COLORREF red = RGB(220, 0, 0), blue = RGB(0, 0, 200), white = RGB(255, 255, 255);
  HBITMAP first = TwoColourBitmap(4, 3, red, white), second = TwoColourBitmap(6, 2, blue, white);
  HWND st = Child("Static", "", SS_BITMAP, 7, {10, 10, 60, 60});
  // Zero, because no bitmap was set before; the next call gets the first one back in the same way.
  EXPECT_EQ(SendMessageA(st, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
  RECT r;
  GetClientRect(st, &r);
  EXPECT_EQ(r.right, 4);  // the control takes the bitmap's size
  EXPECT_EQ(r.bottom, 3);
  UpdateWindow(st);
  EXPECT_EQ(WindowPixel(st, 0, 0), white);
  // Four by three pixels less the white corner: 11. The second bitmap, six by two, gives the same
  // number.
  EXPECT_EQ(Count(st, RECT{0, 0, 4, 3}, red), 11);
  EXPECT_EQ(SendMessageA(st, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
            reinterpret_cast<LRESULT>(first));
  EXPECT_EQ(SendMessageA(st, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
  // The static holds a bitmap, so asking for an icon finds nothing.
  EXPECT_EQ(SendMessageA(st, STM_GETIMAGE, IMAGE_ICON, 0), 0);
  UpdateWindow(st);
  EXPECT_EQ(WindowPixel(st, 0, 0), white);
  EXPECT_EQ(Count(st, RECT{0, 0, 6, 2}, blue), 11);
  EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_BITMAP));  // handed back, not deleted
  // Centred in a fixed box, the rest is the background.
  HWND centred = Child("Static", "", SS_BITMAP | SS_CENTERIMAGE, 8, {100, 10, 120, 30});
  SendMessageA(centred, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first));
  UpdateWindow(centred);
  GetClientRect(centred, &r);
  EXPECT_EQ(r.right, 20);
  // The 4 by 3 bitmap in the 20 by 20 box starts at (20 - 4) / 2 = 8 across and (20 - 3) / 2 = 8
  // down, the half pixel being dropped.
  EXPECT_EQ(WindowPixel(centred, 8, 8), white);
  EXPECT_EQ(Count(centred, RECT{0, 0, 20, 20}, red), 11);
  EXPECT_EQ(WindowPixel(centred, 2, 2), GetSysColor(COLOR_BTNFACE));
  // The statics do not own their bitmaps, so the test deletes them itself, after the windows that
  // still draw them are gone.
  DestroyWindow(st);
  DestroyWindow(centred);
  DeleteObject(first);
  DeleteObject(second);
}

TEST_F(Controls, ControlsPaintWithTheBrushAndTextColourTheirParentAnswers) {
  const COLORREF green = RGB(0, 160, 0), red = RGB(255, 0, 0);
  HBRUSH brush = CreateSolidBrush(green);
  // The messages asking for colours have consecutive codes, so a range check catches every kind of
  // control. The DC to set the text colour on comes in wParam, and the returned brush still
  // belongs to the test.
  Recorder::Answer() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC) return std::nullopt;
    SetTextColor(reinterpret_cast<HDC>(wParam), red);
    return reinterpret_cast<LRESULT>(brush);
  };
  struct Case {
    const char* cls;
    DWORD style;
    UINT asks;
  } cases[] = {{"Edit", ES_LEFT, WM_CTLCOLOREDIT},
               {"Edit", ES_READONLY, WM_CTLCOLORSTATIC},
               {"ListBox", 0, WM_CTLCOLORLISTBOX},
               {"Static", SS_LEFT, WM_CTLCOLORSTATIC}};
  for (const Case& c : cases) {
    HWND control = Child(c.cls, "MMMM", c.style, 9, {10, 10, 110, 40});
    // A list box draws its items and not its window text, so it needs one for the text colour to
    // show.
    if (std::strcmp(c.cls, "ListBox") == 0) SendMessageA(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("MMMM"));
    Recorder::Clear();
    UpdateWindow(control);
    std::vector<Seen> asked;
    for (const Seen& s : Recorder::For(parent))
      if (s.message >= WM_CTLCOLORMSGBOX && s.message <= WM_CTLCOLORSTATIC) asked.push_back(s);
    ASSERT_FALSE(asked.empty()) << c.cls << " " << c.style;
    EXPECT_EQ(asked[0].message, c.asks) << c.cls << " " << c.style;
    EXPECT_EQ(reinterpret_cast<HWND>(asked[0].lParam), control);
    // The point lies near the right edge of the 100-wide control, beyond the text, so it shows the
    // background alone.
    EXPECT_EQ(WindowPixel(control, 95, 5), green) << c.cls << " " << c.style;
    const RECT text{0, 0, 60, 30};
    EXPECT_GT(Count(control, text, red), 0) << c.cls << " " << c.style;
    // No black pixel may remain, which shows that the answered colour replaced the default one
    // instead of being mixed with it.
    EXPECT_EQ(Count(control, text, RGB(0, 0, 0)), 0) << c.cls << " " << c.style;
    DestroyWindow(control);
  }
  // The answer goes before the brush, so that no later paint is handed a deleted one.
  Recorder::Answer() = nullptr;
  DeleteObject(brush);
}

// A push button asks too, but only an owner-drawn button would paint with the brush: the face
// keeps the system's colour (a parent answering the null brush for its statics does not make its
// buttons see-through).
TEST_F(Controls, APushButtonsFaceKeepsTheSystemColourWhateverBrushItsParentAnswers) {
  for (HBRUSH brush : {CreateSolidBrush(RGB(0, 160, 0)), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))}) {
    Recorder::Answer() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message != WM_CTLCOLORBTN) return std::nullopt;
      return reinterpret_cast<LRESULT>(brush);
    };
    HWND button = Child("Button", "MMMM", BS_PUSHBUTTON, 9, {10, 10, 110, 40});
    Recorder::Clear();
    UpdateWindow(button);
    // The request is checked on its own: otherwise the face colour would also pass for a button
    // that did not ask its parent.
    bool asked = false;
    for (const Seen& seen : Recorder::For(parent)) asked |= seen.message == WM_CTLCOLORBTN;
    EXPECT_TRUE(asked);
    EXPECT_EQ(WindowPixel(button, 95, 5), GetSysColor(COLOR_BTNFACE));
    DestroyWindow(button);
    DeleteObject(brush);
  }
  Recorder::Answer() = nullptr;
}

}  // namespace
