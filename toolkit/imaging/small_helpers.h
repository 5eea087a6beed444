// Small helpers beside the imaging code: dotted addresses, path existence and a number mixer.
#pragma once

#include "windows.h"

/// Writes the four bytes of `ip` as "%d.%d.%d.%d", lowest byte first; returns the buffer (at
/// least 16 bytes).
char* IPToString(DWORD ip, char* buffer);

/// inet_addr of the text, stored in *out and returned.
DWORD ParseIp(DWORD* out, const char* text);

/// 1 when the path names an existing file or folder; 0 for NULL.
BOOL PathExists(LPCSTR path);
/// Same as PathExists.
BOOL PathExistsA(LPCSTR path);

/// A reversible 32-bit mixer: adds a constant, swaps the low half's bytes, turns the value by
/// 16 bits, swaps the low half's bytes again and XORs a second constant.
DWORD ScrambleNumber(DWORD value);
