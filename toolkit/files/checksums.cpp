// Checksums of texts and buffers: mixed and plain group sums, CRC-32 and the MD5 digest.
#include "checksums.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

// The group sums differ in group width, in the mixing value's start and step, and in folding case.
struct GroupRule {
  int width;
  bool mixed;
  DWORD mixStart;
  DWORD mixStep;  // added after each group (subtracting is adding the two's complement)
};

constexpr GroupRule kMixed4{4, true, 0x12345678u, 0u - 0x789ABCDFu};
constexpr GroupRule kMixed2{2, true, 0x5678u, 0x8765u};
constexpr GroupRule kPlain4{4, false, 0, 0};
constexpr GroupRule kPlain2{2, false, 0, 0};

BYTE UpperAscii(BYTE c) { return (c >= 'a' && c <= 'z') ? static_cast<BYTE>(c - 32) : c; }

// Each full group is read big-endian and added to the total. Leftover bytes at the end are added
// as a shorter number, without mixing: plain 4-byte sums of "abcde" give 0x61626364 + 0x65 =
// 0x616263C9. All arithmetic wraps at 32 bits.
DWORD GroupSum(const BYTE* p, size_t length, const GroupRule& rule, bool upper) {
  DWORD group = 0, total = 0, mix = rule.mixStart;
  int filled = 0;
  for (size_t i = 0; i < length; ++i) {
    group = group * 256 + (upper ? UpperAscii(p[i]) : p[i]);
    if (++filled < rule.width) continue;
    // The XOR with the changing mix makes the result depend on group order; a plain sum stays the
    // same when whole groups swap places.
    total = rule.mixed ? (mix ^ total) + group : total + group;
    mix += rule.mixStep;
    group = 0;
    filled = 0;
  }
  return total + group;
}

DWORD TextSum(const char* text, const GroupRule& rule, bool upper) {
  // Null gives 0, the same result as an empty text.
  if (!text) return 0;
  return GroupSum(reinterpret_cast<const BYTE*>(text), std::strlen(text), rule, upper);
}

DWORD BufferSum(const void* data, DWORD length, const GroupRule& rule) {
  if (!data) return 0;
  return GroupSum(static_cast<const BYTE*>(data), length, rule, false);
}

}  // namespace

DWORD HashTextNoCase(const char* text) { return TextSum(text, kMixed4, true); }
DWORD HashString(const void* data, DWORD length) { return BufferSum(data, length, kMixed4); }
DWORD HashText(const char* text) { return TextSum(text, kMixed4, false); }
DWORD HashTextNoCase16(const char* text) { return TextSum(text, kMixed2, true); }
DWORD HashBuffer16(const void* data, DWORD length) { return BufferSum(data, length, kMixed2); }
DWORD HashText16(const char* text) { return TextSum(text, kMixed2, false); }
DWORD SumGroupsNoCase(const char* text) { return TextSum(text, kPlain4, true); }
DWORD SumGroupsBuffer(const void* data, DWORD length) { return BufferSum(data, length, kPlain4); }
DWORD SumGroupsText(const char* text) { return TextSum(text, kPlain4, false); }
DWORD SumPairsText(const char* text) { return TextSum(text, kPlain2, false); }

namespace {

constexpr std::array<DWORD, 256> MakeCrcTable() {
  std::array<DWORD, 256> table{};
  for (DWORD n = 0; n < 256; ++n) {
    DWORD c = n;
    // Eight shift steps, one per bit of the index. For n = 128 the set bit reaches the bottom
    // after seven shifts, so the eighth yields exactly 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<DWORD, 256> kCrcTable = MakeCrcTable();

}  // namespace

DWORD Crc32Update(const void* data, DWORD length, DWORD crc) {
  const BYTE* p = static_cast<const BYTE*>(data);
  if (!p) return crc;
  // Passing one call's result as the next call's crc gives the same value as a single call over
  // the joined data.
  for (DWORD i = 0; i < length; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

namespace {

// Sine-derived additive constants of the digest's 64 steps.
const std::array<DWORD, 64>& StepConstants() {
  // Built once, on the first call. The sine of a nonzero integer is never exactly 1 or -1, so each
  // product stays below 2^32 and fits a DWORD.
  static const std::array<DWORD, 64> table = [] {
    std::array<DWORD, 64> t{};
    for (int i = 0; i < 64; ++i)
      t[i] = static_cast<DWORD>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    return t;
  }();
  return table;
}

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must be 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
DWORD Rotl(DWORD x, int n) { return (x << n) | (x >> (32 - n)); }

DWORD LoadLe32(const BYTE* p) {
  return p[0] | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24);
}

void StoreLe32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

void CMD5::Init() {
  std::memset(m_block, 0, sizeof m_block);
  m_count[0] = m_count[1] = 0;
  m_state[0] = 0x67452301u;
  m_state[1] = 0xEFCDAB89u;
  m_state[2] = 0x98BADCFEu;
  m_state[3] = 0x10325476u;
}

// Mixes one 64-byte block into m_state. Each round visits all sixteen words in its own order: step
// 16 starts round 1 at word (5 * 16 + 1) % 16 = 1.
void CMD5::Transform(const BYTE block[64]) {
  DWORD x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLe32(block + 4 * i);
  const auto& t = StepConstants();
  DWORD a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    DWORD f;
    int k;
    switch (round) {
      case 0: f = (b & c) | (~b & d); k = i; break;
      case 1: f = (d & b) | (~d & c); k = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
    }
    const DWORD next = b + Rotl(a + f + x[k] + t[i], kShift[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

void CMD5::Update(const void* data, DWORD length) {
  const BYTE* p = static_cast<const BYTE*>(data);
  if (!p || length == 0) return;
  // Bytes already waiting in m_block, taken from the bit count before it grows: after 70 bytes,
  // 560 >> 3 = 70 and 70 & 63 = 6.
  DWORD used = (m_count[0] >> 3) & 63;
  const DWORD lowBits = length << 3;
  m_count[0] += lowBits;
  // A sum smaller than what was added means the low word wrapped, so carry one. The next line adds
  // the three bits that length << 3 dropped.
  if (m_count[0] < lowBits) ++m_count[1];
  m_count[1] += length >> 29;
  while (length > 0) {
    const DWORD take = std::min<DWORD>(64 - used, length);
    std::memcpy(m_block + used, p, take);
    used += take;
    p += take;
    length -= take;
    if (used == 64) {
      Transform(m_block);
      used = 0;
    }
  }
}

void CMD5::Final(BYTE digest[16]) {
  BYTE lengthLe[8];
  // The length must be saved before padding, because Update counts the padding bytes too.
  StoreLe32(lengthLe, m_count[0]);
  StoreLe32(lengthLe + 4, m_count[1]);
  const DWORD used = (m_count[0] >> 3) & 63;
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes that complete the last block
  // and trigger its Transform. With 55 bytes used pad is 1, with 56 it is 64, so it never exceeds
  // the padding array.
  const DWORD pad = used < 56 ? 56 - used : 120 - used;
  BYTE padding[64] = {0x80};
  Update(padding, pad);
  Update(lengthLe, 8);
  for (int i = 0; i < 4; ++i) StoreLe32(digest + 4 * i, m_state[i]);
  Init();
}

void Md5Digest(const void* data, DWORD length, BYTE digest[16]) {
  CMD5 md5;
  md5.Update(data, length);
  md5.Final(digest);
}
