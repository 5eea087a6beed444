// A linear-congruential random number source, and two scramblers of short blocks built on it.
#pragma once

#include "windows.h"

class CRandom {
 public:
  // Seeded from the calendar time, the tick count and the processor's time-stamp counter.
  CRandom();
  explicit CRandom(DWORD seed) : m_state(seed) {}
  virtual ~CRandom() = default;

  void Seed(DWORD value) { m_state = value; }
  // The next value, 0 to 32767.
  int Next();
  // The next value mod n, 0 to n - 1; 0 when n is not positive.
  int Next(int n);

 private:
  DWORD m_state;
};

// Modes of HideBlock.
enum : int { HIDE_BLOCK_RECOVER = 0, HIDE_BLOCK_HIDE = 1 };
// Size of a hidden block and of the value hidden in it.
constexpr int kHiddenBlockSize = 64;
constexpr int kHiddenValueSize = 16;

// HIDE_BLOCK_HIDE: the 16-byte value in block[0..15] becomes a 64-byte block of random printable
// characters carrying it. HIDE_BLOCK_RECOVER: the reverse, the value back in block[0..15].
// The block holds 64 bytes. Returns 1, or 0 for another mode or a block that carries no value.
BOOL HideBlock(int mode, BYTE* block);

// Directions of ShuffleBlock.
enum : int { SHUFFLE_BLOCK_BACK = 0, SHUFFLE_BLOCK_FORWARD = 1 };
// Size of the block ShuffleBlock works on; the forward form is one byte longer (a leading blank).
constexpr int kShuffleBlockSize = 16;

// Forward: scrambles block[0..15] into block[0..16] (block[0] a blank). Back: only when block[0] is a
// blank, restores the 16 bytes into block[0..15]. The block holds 17 bytes. Returns 1, or 0 when
// the back direction finds no leading blank or the direction is unknown.
BOOL ShuffleBlock(BYTE* block, int direction);
