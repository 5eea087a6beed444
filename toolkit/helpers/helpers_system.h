// System helpers: the command interpreter's name, a registry value, and the process's memory.
#pragma once

#include "windows.h"

// "CMD" on the NT platform, else "C:\COMMAND.COM".
const char* GetShellName();
// Stores a REG_DWORD value under root\subkey (created when missing). 1 on success, 0 otherwise.
BOOL SetRegistryDword(HKEY root, const char* subkey, const char* name, DWORD value);
// The working set of this process and its peak, in bytes. 0 when they cannot be read.
BOOL GetProcessMemory(SIZE_T* workingSet, SIZE_T* peak);
