// The headless message box: scripted answers, default answers, and the record of what was shown.
#include <gtest/gtest.h>

#include "windows.h"

namespace {

using tarvo::user::ResetMessageBoxes;
using tarvo::user::ScriptMessageBoxAnswer;
using tarvo::user::ShownMessageBoxes;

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
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "资源", "Tarvo", c.style), c.answer) << c.style;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tarvo: \xE8\xB5\x84\xE6\xBA\x90\n");
  }
  EXPECT_EQ(ShownMessageBoxes().size(), std::size(cases));
  ResetMessageBoxes();
}

}  // namespace
