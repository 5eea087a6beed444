// The version record of the system stand-in.
#include <gtest/gtest.h>

#include <string>

#include "windows.h"

namespace {

// The caller sets the size field before the call: the full record size is accepted, and one byte
// less fails with ERROR_INSUFFICIENT_BUFFER.
TEST(SysInfo, VersionIsAnNtPlatformAndChecksTheRecordSize) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_FALSE(std::string(info.szCSDVersion).empty());

  OSVERSIONINFOA wrong{};
  wrong.dwOSVersionInfoSize = sizeof wrong - 1;
  EXPECT_FALSE(GetVersionExA(&wrong));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace

namespace {

TEST(SysInfo, ProcessMemoryOfTheCallingProcess) {
  // The value -1 is the pseudo handle by which Windows names the calling process.
  const HANDLE self = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
  PROCESS_MEMORY_COUNTERS counters{};
  ASSERT_TRUE(GetProcessMemoryInfo(self, &counters, sizeof counters));
  EXPECT_EQ(counters.cb, sizeof counters);
  EXPECT_GT(counters.WorkingSetSize, 0u);
  // The peak can equal the current working set but not lie below it.
  EXPECT_GE(counters.PeakWorkingSetSize, counters.WorkingSetSize);
  EXPECT_GE(counters.PagefileUsage, counters.WorkingSetSize);

  EXPECT_FALSE(GetProcessMemoryInfo(self, &counters, sizeof counters - 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // A local's address serves as a handle that differs from the pseudo handle; the full size is
  // passed again, so only the handle can cause the refusal.
  int other;
  EXPECT_FALSE(GetProcessMemoryInfo(&other, &counters, sizeof counters));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
