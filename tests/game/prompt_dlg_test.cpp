// The prompt window on the virtual clock: it waits closed, slides open when a text is queued,
// scrolls the texts one after another without closing between them, and slides shut; a text
// longer than its record is cut to it.
#include <gtest/gtest.h>

#include <string>

#include "afx_res.h"
#include "afx_wnd.h"
#include "prompt_dlg.h"
#include "resource_text.h"
#include "test_env.h"
#include "windows.h"

namespace {

using tarvo::test::kResDll;
constexpr int kWidth = 300, kHeight = 25;

class PromptWindow : public testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    LPCSTR cls = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(host_.CreateEx(0, cls, "board", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
    ASSERT_TRUE(prompt_.Create(&host_, 340, 0, kWidth, kHeight));
  }
  void TearDown() override {
    if (prompt_.m_hWnd) prompt_.DestroyWindow();
    host_.DestroyWindow();
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }
  // Moves the clock on in 10 ms steps, handling the timers that came due.
  static void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      tarvo::clock::Advance(10);
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
  }
  int Height() {
    RECT r{};
    prompt_.GetWindowRect(&r);
    return r.bottom - r.top;
  }
  // Runs until the strip shows `text`, at most `ms`; the milliseconds it took.
  int RunUntilShowing(const std::string& text, int ms) {
    for (int t = 0; t < ms; t += 10) {
      if (text == prompt_.CurrentText()) return t;
      Run(10);
    }
    return -1;
  }

  HMODULE resources_ = nullptr;
  CWnd host_;
  CPromptDlg prompt_;
};

}  // namespace

TEST_F(PromptWindow, OpensForATextScrollsItAndClosesAgain) {
  EXPECT_EQ(Height(), 0);
  Run(2000);
  EXPECT_EQ(Height(), 0);  // nothing queued: stays shut

  prompt_.AddMessage("欢迎来到军棋桌");
  EXPECT_EQ(prompt_.QueuedCount(), 1);
  ASSERT_GE(RunUntilShowing("欢迎来到军棋桌", 1100), 0);  // taken on the next one-second wait
  EXPECT_EQ(prompt_.QueuedCount(), 0);
  // Heights step + step²/2 every 30 ms until the open height: 1, 4, 7, 12, 17, 24, then 25.
  Run(30);
  EXPECT_GT(Height(), 0);
  Run(300);
  EXPECT_EQ(Height(), kHeight);
  RECT r{};
  prompt_.GetWindowRect(&r);
  POINT at{r.left, r.top};
  host_.ScreenToClient(&at);
  EXPECT_EQ(at.x, 340);

  // One pixel every 30 ms from the bottom until the text is gone above, then it shuts.
  Run(30 * (kHeight + 40));
  EXPECT_STREQ(prompt_.CurrentText(), "");
  Run(600);
  EXPECT_EQ(Height(), 0);
}

TEST_F(PromptWindow, ATextQueuedWhileAnotherScrollsFollowsWithoutClosing) {
  prompt_.AddMessage("first");
  ASSERT_GE(RunUntilShowing("first", 1100), 0);
  Run(400);
  ASSERT_EQ(Height(), kHeight);
  prompt_.AddMessage("second");
  int minHeight = kHeight;
  for (int t = 0; t < 30 * (kHeight + 40) && std::string(prompt_.CurrentText()) != "second"; t += 10) {
    Run(10);
    minHeight = std::min(minHeight, Height());
  }
  EXPECT_STREQ(prompt_.CurrentText(), "second");
  EXPECT_EQ(minHeight, kHeight);
}

TEST_F(PromptWindow, ATextLongerThanItsRecordIsCutToIt) {
  const std::string longText(3000, 'a');
  prompt_.AddMessage(longText.c_str(), static_cast<int>(longText.size()));
  prompt_.AddMessage("abc", 2);  // the length given, not the terminator, ends a text
  ASSERT_GE(RunUntilShowing(std::string(CPromptDlg::kTextBytes - 1, 'a'), 1100), 0);
  EXPECT_EQ(std::string(prompt_.CurrentText()).size(), size_t(CPromptDlg::kTextBytes - 1));
  EXPECT_GE(RunUntilShowing("ab", 60000), 0);
}

// The program's idle time frees the temporary wrappers of GDI objects; the window destroyed after
// that still puts its memory DC's own bitmap back.
TEST_F(PromptWindow, ItIsDestroyedCleanlyAfterTheProgramWasIdle) {
  prompt_.AddMessage("idle");
  ASSERT_GE(RunUntilShowing("idle", 1100), 0);
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  EXPECT_TRUE(prompt_.DestroyWindow());
  EXPECT_EQ(prompt_.m_hWnd, nullptr);
}
