// Number helpers: parsing numbers and IPv4 texts, hexadecimal text, list integers and level tables.
#include "helpers_number.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "helpers_time.h"
#include "winsock2.h"

namespace {

// Turns text into integers, IPv4 values and bytes and back, and maps values to levels. Signed
// decimals go through one clamping helper, while hexadecimal wraps at 32 bits. The list readers
// keep their place in the caller's cursor, so repeated calls walk along the list. The forms that
// take two times pass the result of TimeDifference to the plain level functions.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// atoi as the platform's runtime does it: out-of-range values clamp rather than wrap.
int ClampedAtoi(const char* text) {
  // The 64-bit value makes the range checks possible, and strtoll itself stops at its own limits,
  // so longer digit runs clamp too: "3000000000" gives 2147483647.
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Hexadecimal digits up to the first other character, wrapping at 32 bits.
int ReadHex(const char* p) {
  DWORD v = 0;
  // HexDigitValue gives -1 for the NUL as well, which ends the loop. "FFFFFFFF" comes back as -1
  // after the cast.
  for (int d; (d = HexDigitValue(*p)) >= 0; ++p) v = v * 16 + static_cast<DWORD>(d);
  return static_cast<int>(v);
}

// p[1] is read only after a '0', so an empty text is not read past its NUL.
bool HasHexPrefix(const char* p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

bool IsListSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

}  // namespace

int ParseNumber(const char* text) {
  if (!text) return 0;
  return HasHexPrefix(text) ? ReadHex(text + 2) : ClampedAtoi(text);
}

int ParseNumberEx(const char* text) {
  if (!text) return 0;
  while (*text && !IsDigit(*text)) ++text;
  // The skip passes over a minus sign too, so "-5" gives 5; a text without digits gives 0.
  return HasHexPrefix(text) ? ReadHex(text + 2) : ClampedAtoi(text);
}

DWORD ParseDottedIp(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p && !IsDigit(*p)) {
    if (*p == ',') return 0;
    ++p;
  }
  DWORD ip = 0;
  for (int part = 0; part < 4; ++part) {
    DWORD byte = 0;
    // Masking at each digit gives the same result as one mod 256 at the end and cannot overflow:
    // "300" goes 3, 30, 44.
    for (; IsDigit(*p); ++p) byte = (byte * 10 + static_cast<DWORD>(*p - '0')) & 0xFF;
    ip |= byte << (24 - 8 * part);
    // Leaving early keeps the remaining low bytes 0, so "10.1" gives 0x0A010000.
    if (*p != '.') break;
    ++p;
  }
  return ip;
}

char* FormatDottedIp(DWORD ip, char* buffer) {
  std::snprintf(buffer, 16, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
  return buffer;
}

BOOL ParseIpAndPort(const char* text, DWORD* ip, int* port) {
  if (!text || !ip) return FALSE;
  char compact[64];
  size_t n = 0;
  // Stops at 63 kept characters, which leaves room for the NUL.
  for (const char* p = text; *p && n + 1 < sizeof compact; ++p)
    if (*p != ' ' && *p != '\t') compact[n++] = *p;
  compact[n] = 0;
  char* colon = std::strchr(compact, ':');
  if (colon) *colon = 0;
  const DWORD address = inet_addr(compact);
  if (address == INADDR_NONE) return FALSE;
  *ip = address;
  // Without a colon *port is left alone, so a caller can put a default there first.
  if (colon && port) *port = ClampedAtoi(colon + 1);
  return TRUE;
}

BOOL NextListIntEx(const char** cursor, int* value) {
  if (!cursor || !*cursor) return FALSE;
  const char* p = *cursor;
  while (IsListSeparator(*p)) ++p;
  // At the end the cursor rests on the NUL, so further calls keep returning FALSE.
  if (!*p) {
    *cursor = p;
    return FALSE;
  }
  // The whole item is then skipped, whatever follows its number: "12abc,7" gives 12, then 7.
  if (value) *value = ClampedAtoi(p);
  while (*p && !IsListSeparator(*p)) ++p;
  *cursor = p;
  return TRUE;
}

int NextListInt(const char** cursor) {
  int value = 0;
  // An item of 0 and the end of the list look alike here; NextListIntEx tells them apart.
  return NextListIntEx(cursor, &value) ? value : 0;
}

char* HexEncode(const void* data, DWORD length, char* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  const BYTE* p = static_cast<const BYTE*>(data);
  for (DWORD i = 0; i < length; ++i) {
    out[2 * i] = kDigits[p[i] >> 4];
    out[2 * i + 1] = kDigits[p[i] & 0x0F];
  }
  out[2 * length] = 0;
  return out;
}

int HexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

int HexDecode(const char* text, BYTE* out, int size) {
  if (!text || !out) return -1;
  const size_t n = std::strlen(text);
  // A negative size counts as 0, so then only an empty text passes.
  if (n % 2 != 0 || n / 2 > static_cast<size_t>(size < 0 ? 0 : size)) return -1;
  for (size_t i = 0; i < n; i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    // Bytes decoded before the bad digit are already in out.
    if (high < 0 || low < 0) return -1;
    out[i / 2] = static_cast<BYTE>(high << 4 | low);
  }
  return static_cast<int>(n / 2);
}

DWORD GetToolkitValue() {
  static const DWORD value = 0x04000001u;
  return value;
}

namespace {

// Thresholds that start levels 1 to 11 of table A.
constexpr LONGLONG kTableA[] = {1, 300, 610, 930, 1260, 1600, 1950, 2310, 2680, 3060, 3450};
constexpr int kTableALevels = sizeof kTableA / sizeof kTableA[0];

}  // namespace

// The level is the count of thresholds at or below the value: 299 gives 1, 300 gives 2, and 3450
// or more gives 11.
int LevelTableA(LONGLONG value) {
  int level = 0;
  while (level < kTableALevels && value >= kTableA[level]) ++level;
  return level;
}

LONGLONG LevelTableAThreshold(int level) {
  if (level <= 0) return 0;
  // Levels count from 1 and the array from 0; levels above 11 give the last threshold.
  return kTableA[(level > kTableALevels ? kTableALevels : level) - 1];
}

int LevelTableB(LONGLONG value) {
  if (value < 1) return 0;
  int level = 1;
  // For 1000 the loop passes 500 and 1000 and stops at 2000, giving level 3.
  for (LONGLONG next = 500; value >= next; next *= 2) {
    ++level;
    // Leaves before the doubling of next could overflow.
    if (next > std::numeric_limits<LONGLONG>::max() / 2) break;
  }
  return level;
}

LONGLONG LevelTableBThreshold(int level) {
  if (level <= 0) return 0;
  if (level == 1) return 1;
  // Level 2 starts at 500 and each later level at double; capped where a 64-bit value ends.
  const int doublings = level - 2 > 50 ? 50 : level - 2;
  // Level 4 gives 500 << 2 = 2000, the first value LevelTableB puts at level 4.
  return LONGLONG{500} << doublings;
}

// The bounds repeat table A's thresholds for levels 4, 7 and 10, so a change to that table has to
// be made here too.
int LevelStep(LONGLONG value) {
  if (value < 930) return 5;
  if (value < 1950) return 10;
  if (value < 3060) return 15;
  return 20;
}

int LevelTableAOfTimes(const SYSTEMTIME& from, const SYSTEMTIME& to) {
  return LevelTableA(TimeDifference(from, to));
}

int LevelTableBOfTimes(const SYSTEMTIME& from, const SYSTEMTIME& to) {
  return LevelTableB(TimeDifference(from, to));
}

// A zero or negative difference still gives step 5, whereas both level forms give 0 for it.
int LevelStepOfTimes(const SYSTEMTIME& from, const SYSTEMTIME& to) {
  return LevelStep(TimeDifference(from, to));
}
