// System helpers: shell name and the process's memory.
#include "helpers_system.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpersSystem, ShellNameOnTheNtPlatform) { EXPECT_STREQ(GetShellName(), "CMD"); }

TEST(HelpersSystem, ProcessMemoryIsReported) {
  SIZE_T working = 0, peak = 0;
  ASSERT_TRUE(GetProcessMemory(&working, &peak));
  EXPECT_GT(working, 0u);
  EXPECT_GE(peak, working);
}

}  // namespace
