// The owner-drawn edit driven by injected keys, characters and clicks: typing over code-page 936
// bytes (a character is never split), selection keys, the clipboard, the password, number and
// read-only forms, the byte limit, the standard text messages, the right-button menu, EN_CHANGE
// to the parent, taking a dialog item's place, and its colours under two themes.
#include "od_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx_dlg.h"
#include "od_test_pictures.h"
#include "od_theme.h"
#include "test_env.h"
#include "user_events.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;
using tarvo::user::InjectChar;
using tarvo::user::InjectKey;

// The id the fixture's edit is created with. Changes() compares the id of every recorded note with
// it.
constexpr UINT kEditId = 1301;
// The second bytes 0xD0 and 0xC4 are also valid first bytes in code page 936, so one byte alone
// does not tell where a character starts.
const std::string kZhong = "\xD6\xD0", kWen = "\xCE\xC4";  // two double-byte characters

// The parent: records the edit notifications it is sent, in order.
class EditParent : public CWnd {
 public:
  struct Note {
    UINT code, id;
    HWND from;
  };
  std::vector<Note> notes;
  // The popup stands at (0, 0) and has no border style, so its client coordinates equal screen
  // coordinates. The tests rely on this when they inject clicks at sums such as 10 + 1 + 2.
  BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 120, nullptr, nullptr); }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // WM_COMMAND from a control carries the notification code in the high word, the control's id
    // in the low word and its window in lParam.
    notes.push_back(Note{HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam)});
    return TRUE;
  }
};

// Each test gets a visible parent and a focused edit 200 x 24 pixels in size at (10, 10). Input
// goes in through Key, Chord, Type or the mouse injectors, Pump() lets the windows handle it, and
// the result is read back through the edit's getters, Sel(), Changes() and Clipboard().
class ODEditTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.Make());
    ASSERT_TRUE(edit_.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 34}, &parent_, kEditId));
    // Injected keys go to the window with the focus. A test that works on another edit must
    // therefore move the focus there first.
    edit_.SetFocus();
    Pump();
  }
  void TearDown() override {
    edit_.DestroyWindow();
    parent_.DestroyWindow();
    Pump();
  }
  static void Key(int key) {
    InjectKey(key, true);
    InjectKey(key, false);
    Pump();
  }
  // Key() pumps while the modifier is still down, so the edit handles the key with the modifier
  // held. The release comes only after that.
  static void Chord(int modifier, int key) {
    InjectKey(modifier, true);
    Key(key);
    InjectKey(modifier, false);
    Pump();
  }
  static void Type(const std::string& bytes) {
    // The bytes go in one at a time, so a double-byte character arrives as two inputs. The cast
    // keeps a byte such as 0xD6 from widening to a negative number where char is signed.
    for (char c : bytes) InjectChar(static_cast<BYTE>(c));
    Pump();
  }
  // Both ends are byte indexes and the end is inclusive: (0, 2) covers three bytes. No selection
  // reads as (-1, -2).
  std::pair<int, int> Sel() {
    int start = 0, end = 0;
    edit_.GetSel(&start, &end);
    return {start, end};
  }
  // Counts the notes since the last call and then clears them, so every call starts a new count.
  // Each note must come from edit_, so a test that has changed the text of another edit under this
  // parent cannot use it.
  size_t Changes() {
    Pump();
    size_t count = 0;
    for (const auto& note : parent_.notes) {
      EXPECT_EQ(note.code, static_cast<UINT>(EN_CHANGE));
      EXPECT_EQ(note.id, kEditId);
      EXPECT_EQ(note.from, edit_.m_hWnd);
      ++count;
    }
    parent_.notes.clear();
    return count;
  }
  // Gives an empty string when the clipboard cannot be opened or holds no text. The text is copied
  // out before the block is unlocked, as the pointer holds only until then.
  static std::string Clipboard() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  static void SetClipboard(const std::string& text) {
    // CF_TEXT ends at its zero byte, so the block needs one byte more than the text, and the copy
    // below includes it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  }
  // Declared before edit_, so it is destroyed after it.
  EditParent parent_;
  CODEdit edit_;
};

TEST_F(ODEditTest, TypedCharactersGoInWholeAndEachChangeIsToldOnce) {
  // The key goes in without Shift, so the text gets a lower-case "a".
  Key('A');
  Type(kZhong);
  Type("b");
  EXPECT_EQ(edit_.GetText(), "a" + kZhong + "b");
  // The caret is a byte index: 1 for the "a", 2 for the double-byte character and 1 for the "b".
  EXPECT_EQ(edit_.GetCaret(), 4);
  // A double-byte character is told once, when its second byte is in.
  EXPECT_EQ(Changes(), 3u);
  Key(VK_LEFT);
  EXPECT_EQ(edit_.GetCaret(), 3);
  Key(VK_LEFT);
  EXPECT_EQ(edit_.GetCaret(), 1);  // over both bytes
  Key(VK_RIGHT);
  EXPECT_EQ(edit_.GetCaret(), 3);
  Key(VK_BACK);
  EXPECT_EQ(edit_.GetText(), "ab");
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(edit_.GetText(), "b");
  // Backspace and Delete count one each, though Backspace took out two bytes. The caret moves
  // between them send nothing.
  EXPECT_EQ(Changes(), 2u);
  Key(VK_RETURN);  // Enter goes to default handling; a control character is refused
  Type("\x01");
  EXPECT_EQ(edit_.GetText(), "b");
  EXPECT_EQ(Changes(), 0u);
}

TEST_F(ODEditTest, SecondBytesAreTakenAsTheyComeAndALoneFirstByteDoesNotStay) {
  // The typed bytes must give `expected`, and after that many Backspace keys `afterBackspace`. In
  // the third row 0x81 waits for a second byte, but the space (0x20) cannot be one, so 0x81 is
  // dropped and only the space stays.
  struct Case {
    std::string typed, expected;
    int backspaces;
    std::string afterBackspace;
  } cases[] = {
      {"\x81\x80", "\x81\x80", 1, ""},                  // 0x80 is a valid second byte
      {"x\x81\x40", "x\x81\x40", 1, "x"},               // a second byte below 0x80: both go
      {"\x81 ", " ", 1, ""},                            // no second byte came: the first goes
      {"\x80z\xFF", "z", 1, ""},                        // 0x80 and 0xFF start nothing
      {"a" + kZhong + kWen, "a" + kZhong + kWen, 2, "a"},
  };
  for (const Case& c : cases) {
    edit_.SetText("");
    Type(c.typed);
    EXPECT_EQ(edit_.GetText(), c.expected);
    for (int i = 0; i < c.backspaces; ++i) Key(VK_BACK);
    EXPECT_EQ(edit_.GetText(), c.afterBackspace);
  }
}

TEST_F(ODEditTest, TheLimitRefusesADoubleByteCharacterWholeAndEachEditKeepsItsOwnState) {
  edit_.SetLimitText(5);
  Type("abcd");
  Type(kZhong);  // one byte left: neither byte goes in
  EXPECT_EQ(edit_.GetText(), "abcd");
  // The last free byte still takes a single-byte character, 4 + 1 = 5. It also shows that the
  // refusal of the two bytes before it has ended and does not swallow the "z".
  Type("z");
  EXPECT_EQ(edit_.GetText(), "abcdz");
  Type("y");
  EXPECT_EQ(edit_.GetText(), "abcdz");

  // A first byte refused by one edit does not make another edit refuse its next byte.
  CODEdit other;
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, RECT{10, 50, 210, 74}, &parent_, kEditId + 1));
  // The limit of 5 still holds, so one byte is free again and the first byte typed next is
  // refused.
  edit_.SetText("abcd");
  Type("\xD6");  // refused; its second byte would be too
  other.SetFocus();
  Type(kWen);
  EXPECT_EQ(other.GetText(), kWen);
  edit_.SetFocus();
  Type("\xD0");  // the refused character's second byte
  EXPECT_EQ(edit_.GetText(), "abcd");
}

TEST_F(ODEditTest, ShiftKeysSelectFromTheAnchorOverWholeCharacters) {
  edit_.SetText(("abc" + kZhong + "def").c_str());  // bytes: a b c D6 D0 d e f
  Key(VK_HOME);
  for (int i = 0; i < 3; ++i) Key(VK_RIGHT);
  Chord(VK_SHIFT, VK_HOME);
  EXPECT_EQ(Sel(), std::make_pair(0, 2));
  // The anchor stays at 3, where the caret stood when Shift was first used. The selection
  // therefore turns over from the bytes before it (0 to 2) to those after it (3 to 7).
  Chord(VK_SHIFT, VK_END);
  EXPECT_EQ(Sel(), std::make_pair(3, 7));
  Key(VK_HOME);
  EXPECT_EQ(Sel().first, -1);
  for (int i = 0; i < 3; ++i) Key(VK_RIGHT);
  Chord(VK_SHIFT, VK_RIGHT);
  EXPECT_EQ(Sel(), std::make_pair(3, 4));  // the double-byte character, whole
  std::string selected;
  edit_.GetSelText(&selected);
  EXPECT_EQ(selected, kZhong);
  // The caret is back on the anchor, and an empty range counts as no selection.
  Chord(VK_SHIFT, VK_LEFT);
  EXPECT_EQ(Sel().first, -1);
  // One step further left passes the anchor, so the selection is now the single byte at 2, the
  // "c".
  Chord(VK_SHIFT, VK_LEFT);
  EXPECT_EQ(Sel(), std::make_pair(2, 2));
  Type("X");  // typing replaces the selection
  EXPECT_EQ(edit_.GetText(), "abX" + kZhong + "def");
  Key(VK_F1);  // a key outside the editing range clears the selection
  Chord(VK_CONTROL, 'A');
  // The "X" took the place of the "c", so the text is still 8 bytes long and its last index is 7.
  EXPECT_EQ(Sel(), std::make_pair(0, 7));
  Key(VK_F1);
  EXPECT_EQ(Sel().first, -1);
}

TEST_F(ODEditTest, SetSelAndSetTextKeepToTheText) {
  // The line break at the end must not get into the text.
  edit_.SetText("abc\r\n");
  EXPECT_EQ(edit_.GetText(), "abc");
  EXPECT_EQ(edit_.GetCaret(), 3);
  // For "abc" an end of -1 or one past the text means the last byte, index 2. A negative start, or
  // one at or after the length 3, selects nothing. The caret lands just after the selection, so
  // (0, 1) puts it at 2; in the rows without a selection the caret value is not checked.
  struct Case {
    int start, end;
    std::pair<int, int> sel;
    int caret;
  } cases[] = {{0, 1, {0, 1}, 2}, {1, -1, {1, 2}, 3}, {0, 9, {0, 2}, 3}, {-1, 0, {-1, -2}, 3}, {3, 4, {-1, -2}, 3},
               {10, 12, {-1, -2}, 3}};
  for (const Case& c : cases) {
    edit_.SetSel(0, 1);  // a selection that must not stay behind
    edit_.SetSel(c.start, c.end);
    EXPECT_EQ(Sel(), c.sel) << c.start << "," << c.end;
    // Text already in the string must go, even when there is no selection to put in its place.
    std::string selected = "stale";
    edit_.GetSelText(&selected);
    // The end is inclusive, so the length is end - start + 1: (1, 2) gives 2 bytes.
    EXPECT_EQ(selected.size(), c.sel.first < 0 ? 0u : static_cast<size_t>(c.sel.second - c.sel.first + 1));
    if (c.sel.first >= 0) {
      EXPECT_EQ(edit_.GetCaret(), c.caret);
    }
  }
}

TEST_F(ODEditTest, TheClipboardCopiesCutsAndPastesWithinTheLimit) {
  edit_.SetText("hello");
  Chord(VK_CONTROL, 'A');
  Chord(VK_CONTROL, 'C');
  EXPECT_EQ(Clipboard(), "hello");
  // Neither SetText nor selecting and copying tells the parent of a change.
  EXPECT_EQ(Changes(), 0u);
  // End drops the selection. Otherwise the paste would replace "hello" with itself instead of
  // adding to it.
  Key(VK_END);
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(edit_.GetText(), "hellohello");
  EXPECT_EQ(Changes(), 1u);
  edit_.SetSel(0, 4);
  Chord(VK_CONTROL, 'X');
  EXPECT_EQ(edit_.GetText(), "hello");
  EXPECT_EQ(Changes(), 1u);
  // As the end is inclusive, (0, 0) selects one byte, the "h".
  edit_.SetSel(0, 0);
  InjectKey(VK_SHIFT, true);
  Key(VK_DELETE);  // Shift+Delete cuts
  InjectKey(VK_SHIFT, false);
  EXPECT_EQ(Clipboard(), "h");
  EXPECT_EQ(edit_.GetText(), "ello");

  // With a limit a double-byte character that would pass it stops the paste.
  edit_.SetText("ab");
  edit_.SetLimitText(5);
  SetClipboard(kZhong + kWen + "x");
  // The first character brings the text to 4 bytes and the second would make it 6, over the limit
  // of 5. The paste ends there: the "x" behind it is left out although it would fit.
  Chord(VK_SHIFT, VK_INSERT);
  EXPECT_EQ(edit_.GetText(), "ab" + kZhong);
  SetClipboard("xyz");
  // One byte is free, so of "xyz" only the "x" goes in.
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(edit_.GetText(), "ab" + kZhong + "x");
}

TEST_F(ODEditTest, PasswordNumberAndReadOnlyFormsRefuseWhatTheyMust) {
  CODEdit password, number, readOnly;
  ASSERT_TRUE(password.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, RECT{10, 40, 210, 64}, &parent_, 2));
  ASSERT_TRUE(number.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, RECT{10, 70, 210, 94}, &parent_, 3));
  ASSERT_TRUE(readOnly.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, RECT{220, 10, 310, 34}, &parent_, 4));

  password.SetFocus();
  Type("pa" + kZhong);
  EXPECT_EQ(password.GetText(), "pa" + kZhong);
  Key(VK_LEFT);
  EXPECT_EQ(password.GetCaret(), 2);  // steps over both bytes, hidden as they are
  // The messages must give nothing away: the answer is 0 and the buffer keeps what it held.
  // GetText() still returns the real text.
  char buffer[16] = "untouched";
  EXPECT_EQ(password.SendMessage(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(password.SendMessage(WM_GETTEXTLENGTH), 0);
  // A known text on the clipboard shows that Ctrl+C on the selected password copies nothing.
  SetClipboard("before");
  Chord(VK_CONTROL, 'A');
  Chord(VK_CONTROL, 'C');
  EXPECT_EQ(Clipboard(), "before");
  // With the selection gone, a paste that got through would show as "before" added at the end.
  Key(VK_END);
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(password.GetText(), "pa" + kZhong);

  number.SetFocus();
  // The minus sign passes along with the digits. The letter and both bytes of the double-byte
  // character are refused.
  Type("1a-2" + kZhong + "3");
  EXPECT_EQ(number.GetText(), "1-23");

  readOnly.SetText("fixed");
  readOnly.SetFocus();
  Type("x");
  Key(VK_BACK);
  Key(VK_DELETE);
  // With all of the text selected, a cut, paste or clear that got through would change it.
  Chord(VK_CONTROL, 'A');
  Chord(VK_CONTROL, 'X');
  Chord(VK_CONTROL, 'V');
  readOnly.SendMessage(WM_CLEAR);
  EXPECT_EQ(readOnly.GetText(), "fixed");
  // Sets a known text again, as the keys above may have left something else on the clipboard.
  SetClipboard("none");
  Chord(VK_CONTROL, VK_INSERT);  // Ctrl+Insert copies only when writable ...
  EXPECT_EQ(Clipboard(), "none");
  Chord(VK_CONTROL, 'C');  // ... Ctrl+C always
  EXPECT_EQ(Clipboard(), "fixed");
}

TEST_F(ODEditTest, TheTextMessagesKeepRoomForTheTerminator) {
  edit_.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdef"));
  EXPECT_EQ(edit_.GetText(), "abcdef");
  EXPECT_EQ(edit_.SendMessage(WM_GETTEXTLENGTH), 6);
  // The size counts the terminator, so the answer is the smaller of size - 1 and the text's 6
  // bytes: 4 gives 3, 7 gives 6 and 64 still gives 6. A size of 1 has room for the terminator
  // alone.
  struct Case {
    WPARAM size;
    LRESULT answer;
    const char* copied;
  } cases[] = {{4, 3, "abc"}, {6, 5, "abcde"}, {7, 6, "abcdef"}, {64, 6, "abcdef"}, {1, 0, ""}};
  for (const Case& c : cases) {
    // Larger than the largest size tried, 64, so the check of the byte just past the given size
    // stays inside the array.
    char buffer[80];
    memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(edit_.SendMessage(WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.answer) << c.size;
    EXPECT_STREQ(buffer, c.copied);
    EXPECT_EQ(buffer[c.size], 'Z') << "nothing past the given size";
  }
  // A null text empties the edit and still counts as success.
  EXPECT_EQ(edit_.SendMessage(WM_SETTEXT, 0, 0), 1);
  EXPECT_EQ(edit_.GetText(), "");
}

// The centre of the menu window's row as a screen point.
POINT MenuRow(CODMenuWnd& menu, int row) {
  RECT r = menu.GetItemRect(row);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  menu.ClientToScreen(&p);
  return p;
}

TEST_F(ODEditTest, TheRightButtonMenuRunsItsCommandsOnTheEdit) {
  edit_.SetText("menu text");
  // One menu object serves every opening, but its window is there only while the menu is open.
  CODMenuWnd& menu = edit_.GetMenuWnd();
  auto open = [&] {
    tarvo::user::InjectMouseButton(tarvo::user::Button::Right, true, 60, 20);
    tarvo::user::InjectMouseButton(tarvo::user::Button::Right, false, 60, 20);
    Pump();
    ASSERT_TRUE(menu.GetSafeHwnd() && menu.IsWindowVisible());
  };
  auto choose = [&](int row) {
    // The point has to be taken while the menu is open, as the click closes its window.
    const POINT p = MenuRow(menu, row);
    tarvo::user::InjectMouseMove(p.x, p.y);
    tarvo::user::InjectClick(p.x, p.y);
    Pump();
    EXPECT_FALSE(::IsWindow(menu.m_hWnd));
    EXPECT_EQ(::GetFocus(), edit_.m_hWnd);  // the focus comes back
  };
  open();
  RECT placed{};
  menu.GetWindowRect(&placed);
  EXPECT_EQ(placed.left, 60);
  EXPECT_EQ(placed.top, 20);
  ASSERT_EQ(menu.GetRowCount(0), 6);
  const char* captions[] = {"剪切", "复制", "粘贴", "删除", nullptr, "全选"};
  for (int row = 0; row < 6; ++row) {
    if (!captions[row]) {
      EXPECT_EQ(menu.GetItem(row), nullptr);
      continue;
    }
    EXPECT_EQ(menu.GetItem(row)->GetText(), captions[row]);
    // The separator in row 4 takes up a row but no command id. Rows 0 to 3 are kCmdCut + 0 to 3,
    // and "select all" in row 5 is kCmdCut + 4.
    EXPECT_EQ(menu.GetItem(row)->GetId(), CODEdit::kCmdCut + (row < 4 ? row : 4));
  }
  choose(5);  // select all
  EXPECT_EQ(Sel(), std::make_pair(0, 8));
  open();
  choose(1);  // copy
  EXPECT_EQ(Clipboard(), "menu text");
  // Bytes 4 to 8 are " text" with its leading space. The cut leaves "menu", and the paste after it
  // puts the same five bytes back at the caret.
  edit_.SetSel(4, 8);
  open();
  choose(0);  // cut
  EXPECT_EQ(edit_.GetText(), "menu");
  EXPECT_EQ(Changes(), 1u);
  open();
  choose(2);  // paste
  EXPECT_EQ(edit_.GetText(), "menu text");
  EXPECT_EQ(Changes(), 1u);
  edit_.SetSel(0, 4);
  open();
  choose(3);  // delete
  EXPECT_EQ(edit_.GetText(), "text");
  EXPECT_EQ(Changes(), 1u);
}

// Asked for from the keyboard (no point), the menu opens at the caret's foot, and the selection
// the menu is to act on is still there.
TEST_F(ODEditTest, TheMenuAskedForFromTheKeyboardOpensUnderTheCaret) {
  CODMenuWnd& menu = edit_.GetMenuWnd();
  HDC dc = ::GetDC(edit_.m_hWnd);
  // Measures with the edit's own font, so that the widths below match what the edit draws.
  HFONT font = CreateFontIndirectA(&edit_.GetLogFont());
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  auto width = [&](const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  const int origin = 10 + 1 + 2;                                  // window left, border, text left
  // The edit is 24 pixels high, 22 inside its borders, and the text line is centred in that. With
  // a text height of 12 the foot is at 11 + 5 + 12 = 28.
  const int foot = 10 + 1 + (22 - metrics.tmHeight) / 2 + metrics.tmHeight;  // window top, border
  const std::string longText(80, 'w');
  const int longWidth = width(longText);
  // An x of 0 means that the place depends on how far the edit has scrolled and is worked out once
  // the menu is open.
  struct Case {
    const char* name;
    std::string text;
    int selFrom, selTo;  // -1: no selection, the caret at the end
    bool shiftF10;       // else the menu key
    int x;
    std::pair<int, int> sel;
  } cases[] = {
      {"Shift+F10 over a selection", "menu text", 0, 3, true, origin + width("menu"), {0, 3}},
      {"the menu key with the caret at the end", "menu text", -1, -1, false, origin + width("menu text"), {-1, -2}},
      {"a long text scrolled", longText, -1, -1, true, 0, {-1, -2}},
  };
  // The old font goes back into the device context first, because a font must not be deleted while
  // it is selected into one.
  SelectObject(dc, old);
  DeleteObject(font);
  ::ReleaseDC(edit_.m_hWnd, dc);
  for (const Case& c : cases) {
    // SetText also drops the selection of the case before and puts the caret at the end.
    edit_.SetText(c.text.c_str());
    // Selecting bytes 0 to 3 leaves the caret at 4, which is why the menu is expected after the
    // width of "menu".
    if (c.selFrom >= 0) edit_.SetSel(c.selFrom, c.selTo);
    if (c.shiftF10) Chord(VK_SHIFT, VK_F10);
    else Key(VK_APPS);
    ASSERT_TRUE(menu.GetSafeHwnd() && menu.IsWindowVisible()) << c.name;
    RECT placed{};
    menu.GetWindowRect(&placed);
    const int x = c.x ? c.x : origin + longWidth - edit_.GetScrollX();
    EXPECT_EQ(placed.left, x) << c.name;
    EXPECT_LE(placed.left, 210) << c.name << ": inside the edit";
    EXPECT_EQ(placed.top, foot) << c.name;
    EXPECT_EQ(Sel(), c.sel) << c.name;
    Key(VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(menu.m_hWnd)) << c.name;
    edit_.SetFocus();  // as a dialog gives the focus back to its control when it is active again
    Pump();
  }
  // The kept selection is what the menu's Copy takes.
  edit_.SetText("menu text");
  edit_.SetSel(0, 3);
  Key(VK_APPS);
  const POINT copy = MenuRow(menu, 1);
  tarvo::user::InjectMouseMove(copy.x, copy.y);
  tarvo::user::InjectClick(copy.x, copy.y);
  Pump();
  EXPECT_EQ(Clipboard(), "menu");
}

TEST_F(ODEditTest, TheMousePlacesTheCaretBeforeACharacterAndDragsASelection) {
  edit_.SetText((kZhong + kWen + "ab").c_str());
  RECT client{};
  edit_.GetClientRect(&client);
  // Screen x of a byte index, from the edit's own text origin.
  HDC dc = ::GetDC(edit_.m_hWnd);
  HFONT font = CreateFontIndirectA(&edit_.GetLogFont());
  HGDIOBJ old = SelectObject(dc, font);
  SIZE one{};
  // The width of one double-byte character. The points below take the second character to be just
  // as wide.
  GetTextExtentPoint32A(dc, kZhong.c_str(), 2, &one);
  SelectObject(dc, old);
  DeleteObject(font);
  ::ReleaseDC(edit_.m_hWnd, dc);
  const int origin = 10 + 1 + 2;  // window left, border, text left
  const int y = 22;
  // The point is 1.75 characters into the text, nearer to the end of the second character than to
  // its start. The caret still goes in front of that character, to byte 2, and not to byte 4.
  tarvo::user::InjectClick(origin + one.cx + one.cx * 3 / 4, y);  // late inside the second character
  Pump();
  EXPECT_EQ(edit_.GetCaret(), 2);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, origin + 1, y);
  // The drag ends just inside the "a", which starts at byte 4. The caret goes there and the
  // selection takes the four bytes before it.
  tarvo::user::InjectMouseMove(origin + 2 * one.cx + 1, y);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, origin + 2 * one.cx + 1, y);
  Pump();
  EXPECT_EQ(Sel(), std::make_pair(0, 3));
  EXPECT_EQ(edit_.GetCaret(), 4);
  tarvo::user::InjectClick(origin + 5, y);
  tarvo::user::InjectClick(origin + 5, y);  // a double click selects everything
  Pump();
  EXPECT_EQ(Sel(), std::make_pair(0, 5));
}

TEST_F(ODEditTest, ALongTextScrollsToKeepTheCaretInView) {
  edit_.SetText(std::string(80, 'w').c_str());
  EXPECT_GT(edit_.GetScrollX(), 0);
  Key(VK_HOME);
  EXPECT_EQ(edit_.GetScrollX(), 0);
  Key(VK_END);
  const int atEnd = edit_.GetScrollX();
  EXPECT_GT(atEnd, 0);
  // The text now fits, so the old scroll offset has to go, or "short" would lie out of view to the
  // left.
  edit_.SetText("short");
  EXPECT_EQ(edit_.GetScrollX(), 0);

  // Dragging past the right edge selects on and scrolls, a character per move.
  edit_.SetText(std::string(80, 'w').c_str());
  Key(VK_HOME);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, 20, 22);
  Pump();
  // Read from the edit and not assumed, as the character under x = 20 depends on the font.
  const int from = edit_.GetCaret();
  for (int i = 0; i < 40; ++i) {
    // The edit ends at x = 210, so both 240 and 241 are past it. Changing between the two makes
    // each move a real change of place.
    tarvo::user::InjectMouseMove(240 + i % 2, 22);
    Pump();
  }
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, 240, 22);
  Pump();
  EXPECT_EQ(edit_.GetCaret(), from + 40);
  EXPECT_EQ(Sel(), std::make_pair(from, from + 39));
  EXPECT_GT(edit_.GetScrollX(), 0);
}

TEST_F(ODEditTest, TheCaretBlinksOnTheClockWhileFocused) {
  EXPECT_TRUE(edit_.IsCaretOn());
  tarvo::clock::Advance(500);
  Pump();
  EXPECT_FALSE(edit_.IsCaretOn());
  // The edit is empty, so the caret has nowhere to go, but the key still turns it on.
  Key(VK_LEFT);  // a caret move shows it at once
  EXPECT_TRUE(edit_.IsCaretOn());
  parent_.SetFocus();
  Pump();
  EXPECT_FALSE(edit_.IsCaretOn());
}

TEST_F(ODEditTest, ADialogItemIsReplacedInItsPlace) {
  HWND item = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 20, 60, 100, 20, parent_.m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(77)), nullptr, nullptr);
  ASSERT_TRUE(item);
  CODEdit replaced, missing;
  // The parent has no item with id 78, so there is no place to take and the result is null.
  EXPECT_EQ(missing.CreateFromDlgItem(WS_CHILD | WS_VISIBLE, 78, &parent_), nullptr);
  // The new edit takes the item's id, place and password style, and the old window is destroyed.
  EXPECT_EQ(replaced.ReplaceWindow(item), &replaced);
  EXPECT_FALSE(::IsWindow(item));
  EXPECT_EQ(::GetDlgItem(parent_.m_hWnd, 77), replaced.m_hWnd);
  RECT r{};
  replaced.GetWindowRect(&r);
  parent_.ScreenToClient(&r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right, 120);
  EXPECT_TRUE(replaced.GetStyle() & ES_PASSWORD);
  EXPECT_EQ(::GetPropA(replaced.m_hWnd, "ODEdit"), reinterpret_cast<HANDLE>(0x1001));
  EXPECT_EQ(::GetPropA(replaced.m_hWnd, "ODCtrl"), reinterpret_cast<HANDLE>(0x1000));
}

TEST_F(ODEditTest, DataExchangeTurnsADialogsEditItemIntoTheEdit) {
  HWND item = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 20, 60, 100, 20, parent_.m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(79)), nullptr, nullptr);
  // FALSE is the pass that loads the dialog's controls, and the item is replaced during it.
  CDataExchange dx(&parent_, FALSE);
  CODEdit taking;
  DDX_ODControl(&dx, 79, &taking);
  EXPECT_FALSE(::IsWindow(item));
  ASSERT_NE(taking.GetSafeHwnd(), nullptr);
  EXPECT_EQ(::GetDlgItem(parent_.m_hWnd, 79), taking.m_hWnd);
  taking.SetFocus();
  Type("typed");
  EXPECT_EQ(taking.GetText(), "typed");
}

TEST_F(ODEditTest, TheThemesColoursPaintTheBackgroundBorderAndSelection) {
  const std::string folder = MakeTempDir("edit");
  // The ini writes a colour as decimal red, green and blue, each after a "#", so "#250#250#200"
  // must paint as RGB(250, 250, 200).
  struct Theme {
    const char* ini;
    COLORREF back, disabled, border, selection;
  } themes[] = {{"BkgndColor=#250#250#200\nDisableBkgndColor=#90#90#90\nBorderColor=#0#0#160\n"
                 "SelBkgndColor=#200#0#0\nBorderWidth=2\n",
                 RGB(250, 250, 200), RGB(90, 90, 90), RGB(0, 0, 160), RGB(200, 0, 0)},
                {"BkgndColor=#200#250#200\nDisableBkgndColor=#60#60#60\nBorderColor=#0#120#0\n"
                 "SelBkgndColor=#0#90#0\nBorderWidth=2\n",
                 RGB(200, 250, 200), RGB(60, 60, 60), RGB(0, 120, 0), RGB(0, 90, 0)}};
  for (const Theme& t : themes) {
    const std::string ini = WriteFile(folder + "/theme.ini", "[Resource]\nResFile=" + InstallDir() +
                                                                  "/Tarvo_Res.dll\n[ODEdit]\n" + t.ini);
    ASSERT_EQ(ODInit(("C:" + ini).c_str(), 1), 1);
    CODEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 40, 110, 64}, &parent_, 9));
    edit.SetText("        ");  // spaces: the selection's background shows whole
    edit.UpdateWindow();
    // With BorderWidth=2 the pixel at x = 1 is still border. The one at x = 95 is inside the
    // 100-pixel edit, clear of the right border.
    EXPECT_EQ(WindowPixel(edit.m_hWnd, 1, 12), t.border);
    EXPECT_EQ(WindowPixel(edit.m_hWnd, 95, 12), t.back);
    edit.SetSel(0, -1);
    edit.UpdateWindow();
    EXPECT_EQ(WindowPixel(edit.m_hWnd, 8, 12), t.selection);
    edit.EnableWindow(FALSE);
    edit.UpdateWindow();
    EXPECT_EQ(WindowPixel(edit.m_hWnd, 95, 12), t.disabled);
    // The edit goes before ODExit(), and ODExit() comes before the next round's ODInit(), so each
    // round runs under its own theme only.
    edit.DestroyWindow();
    ODExit();
  }
}

TEST_F(ODEditTest, TheBackgroundIsAColourOrTheParentsOwnPixels) {
  // A parent that paints itself in one colour; the see-through edit shows that colour.
  CWnd painted;
  HBRUSH magenta = CreateSolidBrush(kMagenta);
  ASSERT_TRUE(painted.CreateEx(0, AfxRegisterWndClass(0, nullptr, magenta), "", WS_POPUP | WS_VISIBLE, 400, 0, 200,
                               100, nullptr, nullptr));
  CODEdit plain, through;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 34}, &painted, 1));
  ASSERT_TRUE(through.Create(WS_CHILD | WS_VISIBLE, RECT{10, 50, 110, 74}, &painted, 2));
  // SetBackMode returns the mode it replaces: 0 at first, then the 2 set by this call.
  EXPECT_EQ(through.SetBackMode(2), 0);
  EXPECT_EQ(through.SetBackMode(2), 2);
  // The parent is painted before the edits, because the see-through one shows the parent's pixels.
  painted.UpdateWindow();
  plain.UpdateWindow();
  through.UpdateWindow();
  EXPECT_EQ(WindowPixel(plain.m_hWnd, 80, 12), static_cast<COLORREF>(plain.GetValue(CODEdit::kBackColour)));
  EXPECT_EQ(WindowPixel(through.m_hWnd, 80, 12), kMagenta);
  // Destroying the parent destroys both child edits with it.
  painted.DestroyWindow();
  DeleteObject(magenta);
}

TEST_F(ODEditTest, AThemeChangeRepaintsTheEditAndKeepsWhatItSetItself) {
  const std::string ini = MakeTempDir("edit-change") + "/theme.ini";
  auto write = [&](const char* back, const char* border) {
    WriteFile(ini, "[Resource]\nResFile=" + InstallDir() + "/Tarvo_Res.dll\n[ODEdit]\nBkgndColor=" + back +
                       "\nBorderColor=" + border + "\n");
  };
  write("#255#255#0", "#0#0#255");
  ASSERT_EQ(ODInit(("C:" + ini).c_str(), 1), 1);
  CODEdit own, themed;
  ASSERT_TRUE(own.Create(WS_CHILD | WS_VISIBLE, RECT{10, 40, 110, 64}, &parent_, 7));
  ASSERT_TRUE(themed.Create(WS_CHILD | WS_VISIBLE, RECT{10, 70, 110, 94}, &parent_, 8));
  // Only the border colour is the edit's own. Its background still follows the theme, as the cyan
  // checked at the end shows.
  own.SetBorder(-1, kRed);
  Pump();
  EXPECT_EQ(WindowPixel(themed.m_hWnd, 0, 12), kBlue);
  EXPECT_EQ(WindowPixel(themed.m_hWnd, 50, 12), kYellow);

  // The same file now holds the new colours. The edits hear of them through the two enumerations
  // below, which go over this thread's top-level windows, the parent among them.
  write("#0#255#255", "#0#255#0");
  EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  Pump();
  EXPECT_EQ(WindowPixel(themed.m_hWnd, 0, 12), kGreen);
  EXPECT_EQ(WindowPixel(themed.m_hWnd, 50, 12), kCyan);
  EXPECT_EQ(WindowPixel(own.m_hWnd, 0, 12), kRed);  // set by the edit itself: kept
  EXPECT_EQ(WindowPixel(own.m_hWnd, 50, 12), kCyan);
  own.DestroyWindow();
  themed.DestroyWindow();
  ODExit();
}

TEST_F(ODEditTest, TheBackgroundAndPasswordPicturesMoveOnTheEditsTimers) {
  ASSERT_EQ(UseOurTheme("blue"), 1);  // its edit pictures have four frames: 150 ms and 250 ms each
  const auto pixels = [](CODEdit& edit) {
    edit.UpdateWindow();
    std::vector<COLORREF> seen;
    // A patch of 38 x 20 pixels instead of a single one, so that a frame that differs only in
    // places is still noticed.
    for (int y = 2; y < 22; ++y)
      for (int x = 2; x < 40; ++x) seen.push_back(WindowPixel(edit.m_hWnd, x, y));
    return seen;
  };
  const struct {
    bool password;
    int delay;
  } cases[] = {{false, 150}, {true, 250}};
  for (const auto& c : cases) {
    CODEdit edit;
    // The edit is never given the focus, so no blinking caret can disturb the comparison of its
    // pixels.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | (c.password ? ES_PASSWORD : 0), RECT{10, 40, 110, 64}, &parent_, 7));
    if (c.password) {
      edit.SetText("abc");
      edit.SetUsePasswordImage(TRUE);
    } else {
      edit.SetBackMode(1);
    }
    Pump();
    const std::vector<COLORREF> first = pixels(edit);
    // One millisecond short of the delay, 149 of 150 for the background, must change nothing. The
    // millisecond after it brings the next frame.
    tarvo::clock::Advance(c.delay - 1);
    Pump();
    EXPECT_EQ(pixels(edit), first) << c.delay;  // not yet
    tarvo::clock::Advance(1);
    Pump();
    EXPECT_NE(pixels(edit), first) << c.delay;  // the next frame
    // One frame step is already done. These three make it four, which with four frames leads back
    // to the first picture.
    for (int frame = 2; frame <= 4; ++frame) {
      tarvo::clock::Advance(c.delay);
      Pump();
    }
    EXPECT_EQ(pixels(edit), first) << c.delay;  // four frames: round again
    edit.DestroyWindow();
  }
  ODExit();
}

}  // namespace
