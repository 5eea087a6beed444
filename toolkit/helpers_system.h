// System helpers: the command interpreter's name and the process's memory.
#pragma once

#include "windows.h"

// "CMD" on the NT platform, else "C:\COMMAND.COM".
const char* GetShellName();
// The working set of this process and its peak, in bytes. 0 when they cannot be read.
BOOL GetProcessMemory(SIZE_T* workingSet, SIZE_T* peak);
