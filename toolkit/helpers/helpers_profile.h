// Profile-file helpers: typed reads and writes of INI values through the platform's profile calls.
#pragma once

#include "windows.h"

// The value as text (cut to size - 1), the default when the key is missing; its length.
DWORD ReadProfileText(const char* section, const char* key, const char* fallback, char* buffer,
                      DWORD size, const char* file);
// The value as a decimal number (atoi); the default when it is missing or empty.
int ReadProfileInt(const char* section, const char* key, int fallback, const char* file);
// The value as a 64-bit decimal number; the default when it is missing or empty.
LONGLONG ReadProfileInt64(const char* section, const char* key, LONGLONG fallback,
                          const char* file);
// The value read by ParseNumberEx (hexadecimal "0x" or decimal); the default when missing or empty.
int ReadProfileNumber(const char* section, const char* key, int fallback, const char* file);
// The value read by ParseDottedIp; the default when missing or empty.
DWORD ReadProfileIp(const char* section, const char* key, DWORD fallback, const char* file);
// As ReadProfileIp, with the default given as a dotted text.
DWORD ReadProfileIpEx(const char* section, const char* key, const char* fallback, const char* file);

BOOL WriteProfileText(const char* section, const char* key, const char* text, const char* file);
BOOL WriteProfileInt(const char* section, const char* key, int value, const char* file);
BOOL WriteProfileInt64(const char* section, const char* key, LONGLONG value, const char* file);
