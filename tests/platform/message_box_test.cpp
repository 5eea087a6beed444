// The headless message box: scripted answers, default answers, and the record of what was shown.
#include <gtest/gtest.h>

#include "user_events.h"
#include "windows.h"

namespace {

using tarvo::user::ResetMessageBoxes;
using tarvo::user::ScriptMessageBoxAnswer;
using tarvo::user::ShownMessageBoxes;

// Both scripted answers differ from the button that would answer by default (Yes for MB_YESNO, OK
// for MB_OKCANCEL), so a box that ignored the script would fail here.
TEST(MessageBox, ScriptedAnswersAreUsedInOrderAndEveryBoxIsRecorded) {
  ResetMessageBoxes();
  ScriptMessageBoxAnswer(IDNO);
  ScriptMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "first", "Tarvo", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "second", nullptr, MB_OKCANCEL), IDCANCEL);
  auto shown = ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "first");
  EXPECT_EQ(shown[0].caption, "Tarvo");
  EXPECT_EQ(shown[0].style, MB_YESNO | MB_ICONQUESTION);
  // The second call passed a null caption, which is recorded as "Error".
  EXPECT_EQ(shown[1].caption, "Error");
  ResetMessageBoxes();
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST(MessageBox, WithoutAScriptTheFirstButtonAnswersAndTheTextGoesToTheTerminal) {
  ResetMessageBoxes();
  struct Case {
    UINT style;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONHAND, IDOK},       {MB_OKCANCEL, IDOK},        {MB_YESNO, IDYES},
      {MB_YESNOCANCEL | MB_ICONEXCLAMATION, IDYES}, {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_RETRYCANCEL | MB_ICONINFORMATION, IDRETRY},
  };
  for (const Case& c : cases) {
    // Capture starts before each box and ends when the text is read, so every case is compared
    // with its own line only.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "资源", "Tarvo", c.style), c.answer) << c.style;
    // The escaped bytes are the UTF-8 form of the two characters passed in. The line is the
    // caption, a colon, a space, the text and a newline.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tarvo: \xE8\xB5\x84\xE6\xBA\x90\n");
  }
  // The loop never resets the record, so it holds one box per case, six in all.
  EXPECT_EQ(ShownMessageBoxes().size(), std::size(cases));
  ResetMessageBoxes();
}

TEST(MessageBox, EachStyleShowsItsButtonsIconAndDefault) {
  ResetMessageBoxes();
  struct Case {
    UINT style;
    std::vector<int> buttons;
    int defaultButton;
  } cases[] = {
      {MB_OK | MB_ICONINFORMATION, {IDOK}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDNO},
      {MB_YESNO | MB_DEFBUTTON4, {IDYES, IDNO}, IDYES},  // past the last button: the first
      {MB_RETRYCANCEL | MB_ICONHAND, {IDRETRY, IDCANCEL}, IDRETRY},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "Tarvo", c.style), c.defaultButton) << c.style;
    // The text is dropped here, but the call is still needed: it ends the capture, and gtest
    // allows only one stderr capture at a time.
    testing::internal::GetCapturedStderr();
    auto shown = ShownMessageBoxes().back();
    EXPECT_EQ(shown.buttons, c.buttons) << c.style;
    EXPECT_EQ(shown.defaultButton, c.defaultButton) << c.style;
    // A style without an icon gives 0 on both sides.
    EXPECT_EQ(shown.icon, c.style & MB_ICONMASK) << c.style;
    EXPECT_EQ(shown.answer, c.defaultButton) << c.style;
  }
  ResetMessageBoxes();
}

// A person at a display answers with keys; the box's owner is disabled while it shows.
struct PersonAtDisplay : testing::Test {
  HWND owner = nullptr;
  void SetUp() override {
    ResetMessageBoxes();
    tarvo::user::SetPersonPresent(true);
    owner = CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
  }
  // The person flag outlives the test, so it is cleared here; later tests rely on boxes answering
  // without keys.
  void TearDown() override {
    tarvo::user::SetPersonPresent(false);
    DestroyWindow(owner);
    ResetMessageBoxes();
  }
  // The timer callback is a plain function pointer, so its lambda can capture nothing. The keys go
  // in through this static, and the owner's state comes out through OwnerEnabled.
  static std::vector<int>& Keys() {
    static std::vector<int> keys;
    return keys;
  }
  static bool& OwnerEnabled() {
    static bool enabled;
    return enabled;
  }
  // Presses the keys once the box is up (the timer fires inside its modal loop).
  int Answer(UINT style, std::vector<int> keys) {
    Keys() = std::move(keys);
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
      // The timer repeats until killed; stopping it first means the keys are sent only once.
      KillTimer(nullptr, id);
      // The state has to be read while the box is up, because the owner is enabled again once
      // MessageBoxA returns. The active window is then the box, and its GW_OWNER is the window
      // passed as owner.
      OwnerEnabled() = IsWindowEnabled(GetWindow(GetActiveWindow(), GW_OWNER)) != FALSE;
      for (int key : Keys()) {
        tarvo::user::InjectKey(key, true);
        tarvo::user::InjectKey(key, false);
      }
    });
    return MessageBoxA(owner, "问题", "Tarvo", style);
  }
};

TEST_F(PersonAtDisplay, EnterTakesTheDefaultTabMovesAndEscapeCancelsWhereItCan) {
  EXPECT_EQ(Answer(MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}), IDNO);
  EXPECT_FALSE(OwnerEnabled());
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Focus starts on Yes, so two Tabs pass No and reach Cancel.
  EXPECT_EQ(Answer(MB_YESNOCANCEL, {VK_TAB, VK_TAB, VK_RETURN}), IDCANCEL);
  EXPECT_EQ(Answer(MB_OKCANCEL, {VK_ESCAPE}), IDCANCEL);
  EXPECT_EQ(Answer(MB_OK, {VK_ESCAPE}), IDOK);
  // Yes and No have no Cancel: Escape does nothing and the mnemonic of No answers.
  EXPECT_EQ(Answer(MB_YESNO, {VK_ESCAPE, 'N'}), IDNO);
  // One box for each Answer call, as SetUp emptied the record.
  EXPECT_EQ(ShownMessageBoxes().size(), 5u);
  EXPECT_EQ(GetActiveWindow(), owner);
}

}  // namespace
