// System information of the platform stand-in: the version the system reports, process memory.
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

struct PROCESS_MEMORY_COUNTERS {
  DWORD cb;
  DWORD PageFaultCount;
  SIZE_T PeakWorkingSetSize;
  SIZE_T WorkingSetSize;
  SIZE_T QuotaPeakPagedPoolUsage;
  SIZE_T QuotaPagedPoolUsage;
  SIZE_T QuotaPeakNonPagedPoolUsage;
  SIZE_T QuotaNonPagedPoolUsage;
  SIZE_T PagefileUsage;
  SIZE_T PeakPagefileUsage;
};
typedef PROCESS_MEMORY_COUNTERS* PPROCESS_MEMORY_COUNTERS;

// Memory use of the calling process, named by its pseudo-handle (the value -1): the working set and
// its peak, the committed memory and its peak. Any other handle fails with ERROR_ACCESS_DENIED, a
// record smaller than its size with ERROR_INSUFFICIENT_BUFFER.
BOOL WINAPI GetProcessMemoryInfo(HANDLE process, PPROCESS_MEMORY_COUNTERS counters, DWORD size);
