// Number helpers: parsing numbers and IPv4 texts, hexadecimal text, list integers and level tables.
#pragma once

#include "windows.h"

// "0x"/"0X" followed by hexadecimal digits, else a decimal number as atoi reads it.
int ParseNumber(const char* text);
// Skips to the first digit, then reads "0x" hexadecimal (either case) or decimal.
int ParseNumberEx(const char* text);
// "a.b.c.d" after any leading non-digits (a ',' before the first digit gives 0); each part mod 256,
// the first the high byte, missing parts 0.
DWORD ParseDottedIp(const char* text);
// Writes the value as "a.b.c.d", high byte first, into a buffer of at least 16 bytes; returns it.
char* FormatDottedIp(DWORD ip, char* buffer);
// Reads "a.b.c.d[:port]" (blanks ignored): the address as inet_addr gives it (network order) and,
// when present, the port. 0 when the address is not valid.
BOOL ParseIpAndPort(const char* text, DWORD* ip, int* port);

// The next integer of a list separated by blanks and commas; the cursor moves past it (0 at the end).
int NextListInt(const char** cursor);
// As NextListInt, but 0 at the end of the list and 1 with the value otherwise.
BOOL NextListIntEx(const char** cursor, int* value);

// Two upper-case hexadecimal digits per byte into out (2 * length + 1 bytes); returns out.
char* HexEncode(const void* data, DWORD length, char* out);
// The value of one hexadecimal digit, -1 for any other character.
int HexDigitValue(char ch);
// Decodes pairs of hexadecimal digits into at most `size` bytes; the byte count, or -1 for an odd
// length, a bad digit or too small a buffer.
int HexDecode(const char* text, BYTE* out, int size);

// The process-wide toolkit value, 0x04000001.
DWORD GetToolkitValue();

// Level tables: a value mapped to a level by ascending thresholds, and the threshold that starts a
// level. Table A rises by roughly 300 to 400 a level up to 3,450 (level 11); table B doubles from 500.
int LevelTableA(LONGLONG value);
LONGLONG LevelTableAThreshold(int level);
int LevelTableB(LONGLONG value);
LONGLONG LevelTableBThreshold(int level);
// The step of table A's value range a value lies in: 5, 10, 15 or 20.
int LevelStep(LONGLONG value);
// The same, for the seconds from one moment to another.
int LevelTableAOfTimes(const SYSTEMTIME& from, const SYSTEMTIME& to);
int LevelTableBOfTimes(const SYSTEMTIME& from, const SYSTEMTIME& to);
int LevelStepOfTimes(const SYSTEMTIME& from, const SYSTEMTIME& to);
