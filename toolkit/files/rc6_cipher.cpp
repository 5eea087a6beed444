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

DWORD Rotl(DWORD v, DWORD n) { return std::rotl(v, static_cast<int>(n & 31)); }
DWORD Rotr(DWORD v, DWORD n) { return std::rotr(v, static_cast<int>(n & 31)); }

// N independent blocks in lockstep: the rounds of one block are a serial chain, so running
// several side by side lets the processor overlap their multiplications.
template <int N>
void EncryptBlocks(const DWORD* S, const BYTE* in, BYTE* out) {
  DWORD A[N], B[N], C[N], D[N];
  for (int n = 0; n < N; ++n) {
    const BYTE* p = in + 16 * n;
    A[n] = LoadLE(p);
    B[n] = LoadLE(p + 4) + S[0];
    C[n] = LoadLE(p + 8);
    D[n] = LoadLE(p + 12) + S[1];
  }
  for (int r = 1; r <= CRC6Cipher::kRounds; ++r) {
    for (int n = 0; n < N; ++n) {
      const DWORD t = Rotl(B[n] * (2 * B[n] + 1), kLgW);
      const DWORD u = Rotl(D[n] * (2 * D[n] + 1), kLgW);
      const DWORD a = Rotl(A[n] ^ t, u) + S[2 * r];
      const DWORD c = Rotl(C[n] ^ u, t) + S[2 * r + 1];
      // (A, B, C, D) = (B, C, D, A) after the round.
      A[n] = B[n];
      B[n] = c;
      C[n] = D[n];
      D[n] = a;
    }
  }
  for (int n = 0; n < N; ++n) {
    BYTE* p = out + 16 * n;
    StoreLE(p, A[n] + S[2 * CRC6Cipher::kRounds + 2]);
    StoreLE(p + 4, B[n]);
    StoreLE(p + 8, C[n] + S[2 * CRC6Cipher::kRounds + 3]);
    StoreLE(p + 12, D[n]);
  }
}

template <int N>
void DecryptBlocks(const DWORD* S, const BYTE* in, BYTE* out) {
  DWORD A[N], B[N], C[N], D[N];
  for (int n = 0; n < N; ++n) {
    const BYTE* p = in + 16 * n;
    A[n] = LoadLE(p) - S[2 * CRC6Cipher::kRounds + 2];
    B[n] = LoadLE(p + 4);
    C[n] = LoadLE(p + 8) - S[2 * CRC6Cipher::kRounds + 3];
    D[n] = LoadLE(p + 12);
  }
  for (int r = CRC6Cipher::kRounds; r >= 1; --r) {
    for (int n = 0; n < N; ++n) {
      // Undo the word rotation, then the round.
      const DWORD a = D[n], b = A[n], c = B[n], d = C[n];
      const DWORD u = Rotl(d * (2 * d + 1), kLgW);
      const DWORD t = Rotl(b * (2 * b + 1), kLgW);
      A[n] = Rotr(a - S[2 * r], u) ^ t;
      B[n] = b;
      C[n] = Rotr(c - S[2 * r + 1], t) ^ u;
      D[n] = d;
    }
  }
  for (int n = 0; n < N; ++n) {
    BYTE* p = out + 16 * n;
    StoreLE(p, A[n]);
    StoreLE(p + 4, B[n] - S[0]);
    StoreLE(p + 8, C[n]);
    StoreLE(p + 12, D[n] - S[1]);
  }
}

}  // namespace

CRC6Cipher::CRC6Cipher() : m_S{}, m_bKeySet(FALSE) {}

CRC6Cipher::~CRC6Cipher() = default;

LPCSTR CRC6Cipher::GetMarker() { return kMarker + 1; }

void CRC6Cipher::SetBuiltInKey() { SetKey(kBuiltInKey, kBuiltInKeyBits); }

void CRC6Cipher::EnsureKey() {
  if (!m_bKeySet) SetBuiltInKey();
}

void CRC6Cipher::SetKey(const void* key, UINT bits) {
  // The schedule cycles over the key words, so it needs at least one; the word array holds eight.
  const int words = key ? static_cast<int>(std::min<UINT>(bits / 32, kMaxKeyWords)) : 0;
  if (words == 0) {
    SetBuiltInKey();
    return;
  }
  DWORD L[kMaxKeyWords];
  const BYTE* k = static_cast<const BYTE*>(key);
  for (int w = 0; w < words; ++w) L[w] = LoadLE(k + 4 * w);

  m_S[0] = kP32;
  for (int i = 1; i < kRoundKeys; ++i) m_S[i] = m_S[i - 1] + kQ32;

  DWORD A = 0, B = 0;
  int i = 0, j = 0;
  for (int s = 0; s < 3 * kRoundKeys; ++s) {
    A = m_S[i] = Rotl(m_S[i] + A + B, 3);
    B = L[j] = Rotl(L[j] + A + B, A + B);
    i = (i + 1) % kRoundKeys;
    j = (j + 1) % words;
  }
  m_bKeySet = TRUE;
}

void CRC6Cipher::EncryptBlock(const BYTE* in, BYTE* out) const { EncryptBlocks<1>(m_S, in, out); }

void CRC6Cipher::DecryptBlock(const BYTE* in, BYTE* out) const { DecryptBlocks<1>(m_S, in, out); }

DWORD CRC6Cipher::Encrypt(BYTE* buffer, DWORD length) {
  EnsureKey();
  ForEachBlock(buffer, length, EncryptBlocks<kLanes>, EncryptBlocks<1>);
  return length;
}

DWORD CRC6Cipher::Decrypt(BYTE* buffer, DWORD length) {
  EnsureKey();
  ForEachBlock(buffer, length, DecryptBlocks<kLanes>, DecryptBlocks<1>);
  return length;
}

void CRC6Cipher::ForEachBlock(BYTE* buffer, DWORD length, BlockFn lanes, BlockFn one) const {
  const DWORD whole = length - length % kBlockSize;
  DWORD at = 0;
  for (; whole - at >= kLanes * kBlockSize; at += kLanes * kBlockSize)
    lanes(m_S, buffer + at, buffer + at);
  for (; at < whole; at += kBlockSize) one(m_S, buffer + at, buffer + at);
  // The tail is not a block: a constant XOR, its own inverse.
  for (; at < length; ++at) buffer[at] ^= kTailMask;
}
