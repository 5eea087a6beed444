// The file cipher: RC6-32/20 over whole 16-byte blocks, the tail XORed with a constant byte.
#pragma once

#include "windows.h"

// Enciphers or deciphers a buffer in place. Made for one operation: construct, SetKey, then
// Encrypt or Decrypt. Blocks are independent (no chaining) and the length never changes.
class CRC6Cipher {
 public:
  static constexpr int kRounds = 20;
  static constexpr int kRoundKeys = 2 * kRounds + 4;
  static constexpr int kMaxKeyWords = 8;
  static constexpr int kBlockSize = 16;
  static constexpr BYTE kTailMask = 0xEB;

  CRC6Cipher();
  virtual ~CRC6Cipher();

  // Runs the key schedule over the key's whole little-endian 32-bit words (bits beyond the last
  // whole word are ignored). A key of no whole word (or none) takes the built-in key; a key of
  // more than 8 words uses its first 8.
  void SetKey(const void* key, UINT bits);

  // One block: 16 bytes in, 16 bytes out (in and out may be the same).
  void EncryptBlock(const BYTE* in, BYTE* out) const;
  void DecryptBlock(const BYTE* in, BYTE* out) const;

  // The whole buffer in place; returns the length. Without a key set, the built-in key is used.
  DWORD Encrypt(BYTE* buffer, DWORD length);
  DWORD Decrypt(BYTE* buffer, DWORD length);

  // The marker text kept beside the built-in key, without its leading '-'.
  static LPCSTR GetMarker();

 private:
  using BlockFn = void (*)(const DWORD* roundKeys, const BYTE* in, BYTE* out);
  static constexpr DWORD kLanes = 4;

  void ForEachBlock(BYTE* buffer, DWORD length, BlockFn lanes, BlockFn one) const;
  void SetBuiltInKey();
  void EnsureKey();

  DWORD m_S[kRoundKeys];
  BOOL m_bKeySet;
};
