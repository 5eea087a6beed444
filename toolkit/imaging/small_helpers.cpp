// Small helpers beside the imaging code.
#include "small_helpers.h"

#include <cstdio>

#include "winsock2.h"

namespace {

// Turns addresses into text and back, tests whether a path exists and mixes a 32-bit number, in
// functions that keep no state between calls.
constexpr DWORD kAddend = 0x5A17C3E9u;
constexpr DWORD kMask = 0x0B6D2F84u;

DWORD SwapLowBytes(DWORD v) { return (v & 0xFFFF0000u) | ((v & 0xFFu) << 8) | ((v >> 8) & 0xFFu); }

}  // namespace

char* IPToString(DWORD ip, char* buffer) {
  std::snprintf(buffer, 16, "%d.%d.%d.%d", static_cast<int>(ip & 0xFF), static_cast<int>((ip >> 8) & 0xFF),
                static_cast<int>((ip >> 16) & 0xFF), static_cast<int>(ip >> 24));
  return buffer;
}

DWORD ParseIp(DWORD* out, const char* text) {
  const DWORD ip = text ? static_cast<DWORD>(inet_addr(text)) : INADDR_NONE;
  if (out) *out = ip;
  return ip;
}

BOOL PathExists(LPCSTR path) {
  if (!path) return FALSE;
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

BOOL PathExistsA(LPCSTR path) { return PathExists(path); }

DWORD ScrambleNumber(DWORD value) {
  DWORD v = SwapLowBytes(value + kAddend);
  // With the swaps before and after it, this turn reverses all four bytes of the sum: 0x11223344
  // becomes 0x11224433, then 0x44331122, then 0x44332211.
  v = (v << 16) | (v >> 16);
  return SwapLowBytes(v) ^ kMask;
}
