// System information of the platform stand-in: the memory use of the process.
#pragma once

#include "win_types.h"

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
