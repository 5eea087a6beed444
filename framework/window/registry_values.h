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

// A number stored as REG_DWORD of 4 bytes within [low, high]; a value of another type or size, out
// of that range or missing gives the default.
DWORD ReadTWRegistryNumber(LPCSTR subKey, LPCSTR name, DWORD defaultValue, DWORD low, DWORD high);

// A text stored as REG_SZ or REG_EXPAND_SZ of at most size - 1 bytes, terminated in buffer; a value
// of another type, a longer one or a missing one leaves the buffer empty. 1 when the text was read.
BOOL ReadTWRegistryText(LPCSTR subKey, LPCSTR name, char* buffer, DWORD size);

// Writes a value of the given type, creating the key when missing. Returns 1 when the value was
// written and the key closed, else 0.
BOOL WriteTWRegistryValue(LPCSTR subKey, LPCSTR name, DWORD type, const BYTE* data, DWORD size);
