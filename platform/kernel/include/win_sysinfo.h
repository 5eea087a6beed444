// System information of the platform stand-in: the version the system reports.
#pragma once

#include "win_types.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
static_assert(sizeof(OSVERSIONINFOA) == 148);

// Fills the version record (an NT-platform system, 5.1 build 2600, "Service Pack 3"). Fails with
// ERROR_INSUFFICIENT_BUFFER unless dwOSVersionInfoSize is the size of the record.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);
