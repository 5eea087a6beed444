// RC6-32/20 block cipher and the in-place file form built on it.
#include "rc6_cipher.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The marker stands right before the built-in key; only the key's first 160 bits are used.
const char kMarker[] = "-TESSARWIND_CRYPTDATA";
const char kBuiltInKey[] = "mzpqrtvbn&kshlaydu38Wqoeiufzxcnb%RTy,kle";
constexpr UINT kBuiltInKeyBits = 160;

constexpr DWORD kP32 = 0xB7E15163u;
constexpr DWORD kQ32 = 0x9E3779B9u;
constexpr int kLgW = 5;

DWORD LoadLE(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

void StoreLE(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
}

// RC6 rotates by the low five bits of a data word; the mask turns a count of 37 into 5 and keeps
// the cast to int from going negative.
DWORD Rotl(DWORD v, DWORD n) { return std::rotl(v, static_cast<int>(n & 31)); }
DWORD Rotr(DWORD v, DWORD n) { return std::rotr(v, static_cast<int>(n & 31)); }

}  // namespace

CRC6Cipher::CRC6Cipher() : m_S{}, m_bKeySet(FALSE) {}

CRC6Cipher::~CRC6Cipher() = default;

LPCSTR CRC6Cipher::GetMarker() { return kMarker + 1; }

void CRC6Cipher::SetBuiltInKey() { SetKey(kBuiltInKey, kBuiltInKeyBits); }

// Encrypt and Decrypt call this first, so an object that was given no key works with the built-in
// one instead of the zeroed schedule.
void CRC6Cipher::EnsureKey() {
  if (!m_bKeySet) SetBuiltInKey();
}

void CRC6Cipher::SetKey(const void* key, UINT bits) {
  // The schedule cycles over the key words, so it needs at least one; the word array holds eight.
  const int words = key ? static_cast<int>(std::min<UINT>(bits / 32, kMaxKeyWords)) : 0;
  // A null key, or one under 32 bits, falls back to the built-in key, whose five words end the
  // recursion at once. Otherwise only whole words count: 100 bits use three.
  if (words == 0) {
    SetBuiltInKey();
    return;
  }
  DWORD L[kMaxKeyWords];
  const BYTE* k = static_cast<const BYTE*>(key);
  for (int w = 0; w < words; ++w) L[w] = LoadLE(k + 4 * w);

  // The block functions read up to m_S[2 * kRounds + 3], so twenty rounds need 44 round keys.
  m_S[0] = kP32;
  for (int i = 1; i < kRoundKeys; ++i) m_S[i] = m_S[i - 1] + kQ32;

  DWORD A = 0, B = 0;
  int i = 0, j = 0;
  for (int s = 0; s < 3 * kRoundKeys; ++s) {
    // B takes in the A just computed, so these two steps must keep their order.
    A = m_S[i] = Rotl(m_S[i] + A + B, 3);
    B = L[j] = Rotl(L[j] + A + B, A + B);
    i = (i + 1) % kRoundKeys;
    j = (j + 1) % words;
  }
  m_bKeySet = TRUE;
}

// All sixteen bytes are read before any is written, so `in` and `out` may be the same buffer, as
// Encrypt passes them.
void CRC6Cipher::EncryptBlock(const BYTE* in, BYTE* out) const {
  DWORD A = LoadLE(in), B = LoadLE(in + 4), C = LoadLE(in + 8), D = LoadLE(in + 12);
  B += m_S[0];
  D += m_S[1];
  for (int r = 1; r <= kRounds; ++r) {
    const DWORD t = Rotl(B * (2 * B + 1), kLgW);
    const DWORD u = Rotl(D * (2 * D + 1), kLgW);
    A = Rotl(A ^ t, u) + m_S[2 * r];
    C = Rotl(C ^ u, t) + m_S[2 * r + 1];
    const DWORD a = A;
    A = B, B = C, C = D, D = a;
  }
  A += m_S[2 * kRounds + 2];
  C += m_S[2 * kRounds + 3];
  StoreLE(out, A), StoreLE(out + 4, B), StoreLE(out + 8, C), StoreLE(out + 12, D);
}

void CRC6Cipher::DecryptBlock(const BYTE* in, BYTE* out) const {
  DWORD A = LoadLE(in), B = LoadLE(in + 4), C = LoadLE(in + 8), D = LoadLE(in + 12);
  C -= m_S[2 * kRounds + 3];
  A -= m_S[2 * kRounds + 2];
  for (int r = kRounds; r >= 1; --r) {
    // The registers are turned back first: B and D then hold the values from which the encryption
    // round computed t and u, because that round changed only A and C.
    const DWORD d = D;
    D = C, C = B, B = A, A = d;
    const DWORD u = Rotl(D * (2 * D + 1), kLgW);
    const DWORD t = Rotl(B * (2 * B + 1), kLgW);
    C = Rotr(C - m_S[2 * r + 1], t) ^ u;
    A = Rotr(A - m_S[2 * r], u) ^ t;
  }
  D -= m_S[1];
  B -= m_S[0];
  StoreLE(out, A), StoreLE(out + 4, B), StoreLE(out + 8, C), StoreLE(out + 12, D);
}

DWORD CRC6Cipher::Encrypt(BYTE* buffer, DWORD length) {
  EnsureKey();
  const DWORD whole = length - length % kBlockSize;
  for (DWORD at = 0; at < whole; at += kBlockSize) EncryptBlock(buffer + at, buffer + at);
  // A tail shorter than a block is only XORed: of 37 bytes, 32 go through the cipher and 5 through
  // kTailMask. XOR undoes itself, so Decrypt repeats the same step, and the length stays as it
  // was.
  for (DWORD at = whole; at < length; ++at) buffer[at] ^= kTailMask;
  return length;
}

DWORD CRC6Cipher::Decrypt(BYTE* buffer, DWORD length) {
  EnsureKey();
  const DWORD whole = length - length % kBlockSize;
  for (DWORD at = 0; at < whole; at += kBlockSize) DecryptBlock(buffer + at, buffer + at);
  for (DWORD at = whole; at < length; ++at) buffer[at] ^= kTailMask;
  return length;
}
