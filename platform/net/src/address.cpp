// Address texts and byte order of the sockets stand-in.
#include <cstdio>

#include "winsock2.h"

namespace {

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// One part of a dotted address: decimal, octal after a leading 0, hexadecimal after 0x.
// False when no digit is read or the value passes 32 bits.
bool ReadPart(const char*& p, uint64_t& value) {
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    base = 8;
  }
  const char* start = p;
  value = 0;
  for (;; ++p) {
    int d;
    const char c = *p;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    if (d >= base) return false;
    value = value * base + d;
    if (value > 0xFFFFFFFFu) return false;
  }
  return p != start;
}

}  // namespace

u_long WINAPI inet_addr(const char* text) {
  if (!text) return INADDR_NONE;
  uint64_t parts[4];
  int count = 0;
  const char* p = text;
  for (;;) {
    if (count == 4 || !ReadPart(p, parts[count])) return INADDR_NONE;
    ++count;
    if (*p != '.') break;
    ++p;
  }
  // A blank may end the address; anything else after it is not an address.
  if (*p != 0 && *p != ' ') return INADDR_NONE;
  uint32_t host = 0;
  for (int i = 0; i < count - 1; ++i) {
    if (parts[i] > 0xFF) return INADDR_NONE;
    host |= static_cast<uint32_t>(parts[i]) << (24 - 8 * i);
  }
  const int lastBits = 32 - 8 * (count - 1);
  const uint64_t last = parts[count - 1];
  if (lastBits < 32 && last >> lastBits) return INADDR_NONE;
  host |= static_cast<uint32_t>(last);
  return htonl(host);
}

char* WINAPI inet_ntoa(in_addr address) {
  thread_local char text[16];
  const u_long host = ntohl(address.s_addr);
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF,
                (host >> 8) & 0xFF, host & 0xFF);
  return text;
}

u_short WINAPI htons(u_short value) { return kLittleEndian ? __builtin_bswap16(value) : value; }
u_long WINAPI htonl(u_long value) { return kLittleEndian ? __builtin_bswap32(value) : value; }
u_short WINAPI ntohs(u_short value) { return htons(value); }
u_long WINAPI ntohl(u_long value) { return htonl(value); }
