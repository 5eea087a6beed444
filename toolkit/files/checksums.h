// Checksums of texts and buffers: mixed and plain group sums, CRC-32 and the MD5 digest.
#pragma once

#include "windows.h"

// Mixed sum over 4-byte groups of the upper-cased bytes of a NUL-terminated text.
DWORD HashTextNoCase(const char* text);
// Mixed sum over 4-byte groups of a buffer.
DWORD HashString(const void* data, DWORD length);
// Mixed sum over 4-byte groups of a NUL-terminated text.
DWORD HashText(const char* text);

// The same sums over 2-byte groups, with their own mixing value.
DWORD HashTextNoCase16(const char* text);
DWORD HashBuffer16(const void* data, DWORD length);
DWORD HashText16(const char* text);

// Plain sums of 4-byte groups (no mixing).
DWORD SumGroupsNoCase(const char* text);
DWORD SumGroupsBuffer(const void* data, DWORD length);
DWORD SumGroupsText(const char* text);
// Plain sum of 2-byte groups of a text.
DWORD SumPairsText(const char* text);

// CRC-32 (reflected 0xEDB88320) continued from `crc`; the caller applies any pre- or post-inversion.
DWORD Crc32Update(const void* data, DWORD length, DWORD crc);

// MD5 digest, fed in pieces: Init, any number of Update, then Final.
class CMD5 {
 public:
  CMD5() { Init(); }
  virtual ~CMD5() = default;

  void Init();
  void Update(const void* data, DWORD length);
  // Writes the 16-byte digest and leaves the object ready for a new Init.
  void Final(BYTE digest[16]);

 private:
  void Transform(const BYTE block[64]);

  BYTE m_block[64];
  DWORD m_count[2];  // bits fed so far: low word, high word
  DWORD m_state[4];
};

// The MD5 digest of a buffer in one call.
void Md5Digest(const void* data, DWORD length, BYTE digest[16]);
