// Kernel handles: closing what is not open fails with the platform's error.
#include <gtest/gtest.h>

#include "windows.h"

TEST(Handles, ClosingAnUnknownHandleFails) {
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x7777)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}
