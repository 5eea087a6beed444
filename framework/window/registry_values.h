// Direct access to the game's own values under HKEY_CURRENT_USER\Software\Tessarwind\<subkey>.
#pragma once

#include "windows.h"

// Reads a value into buffer. The variadic part is the buffer size (DWORD*, in/out) and a pointer
// to default data (const void*, may be NULL). When the key is missing, *size bytes of the default
// are copied into the buffer; when the value cannot be read, the buffer is as the query left it.
// Returns 1 when the value was read (and the key closed), else 0.
BOOL ReadTWRegistryValue(LPCSTR subKey, LPCSTR name, LPBYTE buffer, ...);

// Reads a value into buffer of size bytes; on any failure the first size bytes (at most 4) of
// the default value are copied into it. Returns 1 when the value was read, else 0.
BOOL ReadTWRegistryValueEx(LPCSTR subKey, LPCSTR name, LPBYTE buffer, DWORD size,
                           DWORD defaultValue);

// The same as ReadTWRegistryValueEx.
BOOL ReadTWRegistryValueDefault(LPCSTR subKey, LPCSTR name, LPBYTE buffer, DWORD size,
                                DWORD defaultValue);

// Writes a value of the given type, creating the key when missing. Returns 1 when the value was
// written and the key closed, else 0.
BOOL WriteTWRegistryValue(LPCSTR subKey, LPCSTR name, DWORD type, const BYTE* data, DWORD size);
