// System helpers: the command interpreter's name, a registry value, and the process's memory.
#include "helpers_system.h"

const char* GetShellName() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  const bool nt = GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
  return nt ? "CMD" : "C:\\COMMAND.COM";
}

BOOL SetRegistryDword(HKEY root, const char* subkey, const char* name, DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyA(root, subkey, &key) != ERROR_SUCCESS) return FALSE;
  const LONG result = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                     sizeof value);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

BOOL GetProcessMemory(SIZE_T* workingSet, SIZE_T* peak) {
  // The calling process's pseudo-handle, as GetCurrentProcess gives it.
  const HANDLE self = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(self, &counters, sizeof counters)) return FALSE;
  if (workingSet) *workingSet = counters.WorkingSetSize;
  if (peak) *peak = counters.PeakWorkingSetSize;
  return TRUE;
}
