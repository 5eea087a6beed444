// Memory use of the calling process, read from the kernel's status record of the process.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "win_sysinfo.h"

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; 0 when absent.
SIZE_T StatusBytes(const std::string& status, const char* name) {
  const size_t at = status.find(std::string("\n") + name + ":");
  if (at == std::string::npos) return 0;
  unsigned long long kb = 0;
  std::sscanf(status.c_str() + at + std::strlen(name) + 2, "%llu", &kb);
  return static_cast<SIZE_T>(kb * 1024);
}

}  // namespace

BOOL WINAPI GetProcessMemoryInfo(HANDLE process, PPROCESS_MEMORY_COUNTERS counters, DWORD size) {
  if (process != reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!counters || size < sizeof(PROCESS_MEMORY_COUNTERS)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::ifstream in("/proc/self/status");
  const std::string status = "\n" + std::string(std::istreambuf_iterator<char>(in), {});
  std::memset(counters, 0, sizeof *counters);
  counters->cb = sizeof *counters;
  counters->WorkingSetSize = StatusBytes(status, "VmRSS");
  counters->PeakWorkingSetSize = StatusBytes(status, "VmHWM");
  counters->PagefileUsage = StatusBytes(status, "VmSize");
  counters->PeakPagefileUsage = StatusBytes(status, "VmPeak");
  return TRUE;
}
