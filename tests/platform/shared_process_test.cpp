// The cases of a suite share one process: each starts as in a process of its own.
#include <gtest/gtest.h>

#include "windows.h"

namespace {

// Each case leaves a quit behind, as a case that destroys an application's main window does;
// whichever runs second would see the other's.
void StartsWithoutAQuitAndLeavesOne() {
  MSG quit;
  EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  PostQuitMessage(0);
}

TEST(SharedProcess, ACaseStartsWithoutTheQuitOfTheCaseBefore) { StartsWithoutAQuitAndLeavesOne(); }
TEST(SharedProcess, AnotherCaseStartsWithoutTheQuitOfTheCaseBefore) { StartsWithoutAQuitAndLeavesOne(); }

}  // namespace
