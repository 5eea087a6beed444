// A linear-congruential random number source, and two scramblers of short blocks built on it.
#include "random.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {

DWORD TimeStampLow() {
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<DWORD>(__rdtsc());
#else
  return 1;
#endif
}

}  // namespace

CRandom::CRandom()
    : m_state(static_cast<DWORD>(std::time(nullptr)) * GetTickCount() * TimeStampLow()) {}

int CRandom::Next() {
  m_state = m_state * 22695477u + 1u;
  return static_cast<int>((m_state >> 16) & 0x7FFF);
}

int CRandom::Next(int n) { return n > 0 ? Next() % n : 0; }

namespace {

// Three rows of 29 printable characters that fill a hidden block around its value.
constexpr char kFiller[] =
    "ABCDEFGHJKLMNPQRSTUVWXYZ23456"
    "abcdefghijkmnopqrstuvwxyz789#"
    "!$%&()*+-./:;<=>?@[]^_{}~|01,";
static_assert(sizeof(kFiller) - 1 == 87);

// Hidden block layout: [0, 48) filler with the value at `offset` (16..32);
// [48, 63) the 15 exchange records (value position << 4 | front position); [63] the offset.
constexpr int kMinOffset = 16;
constexpr int kMaxOffset = 32;
constexpr int kSwaps = 15;
constexpr int kRecordsAt = 48;
constexpr int kOffsetAt = 63;

// Each byte XORed with the byte before it as it was; UndoXorNeighbours is the running XOR.
void XorNeighbours(BYTE* b, int n) {
  for (int i = n - 1; i > 0; --i) b[i] ^= b[i - 1];
}

void UndoXorNeighbours(BYTE* b, int n) {
  for (int i = 1; i < n; ++i) b[i] ^= b[i - 1];
}

void Hide(BYTE* block) {
  BYTE value[kHiddenValueSize];
  std::memcpy(value, block, sizeof value);
  CRandom random;
  for (int i = 0; i < kHiddenBlockSize; ++i) block[i] = kFiller[random.Next(sizeof(kFiller) - 1)];
  const int offset = kMinOffset + random.Next(kMaxOffset - kMinOffset + 1);
  std::memcpy(block + offset, value, sizeof value);
  for (int i = 0; i < kSwaps; ++i) {
    const int inValue = random.Next(kHiddenValueSize);
    const int inFront = random.Next(kHiddenValueSize);
    std::swap(block[offset + inValue], block[inFront]);
    block[kRecordsAt + i] = static_cast<BYTE>(inValue << 4 | inFront);
  }
  block[kOffsetAt] = static_cast<BYTE>(offset);
  XorNeighbours(block, kHiddenBlockSize);
}

BOOL Recover(BYTE* block) {
  BYTE work[kHiddenBlockSize];
  std::memcpy(work, block, sizeof work);
  UndoXorNeighbours(work, kHiddenBlockSize);
  const int offset = work[kOffsetAt];
  if (offset < kMinOffset || offset > kMaxOffset) return FALSE;
  for (int i = kSwaps - 1; i >= 0; --i) {
    const BYTE record = work[kRecordsAt + i];
    std::swap(work[offset + (record >> 4)], work[record & 0x0F]);
  }
  std::memcpy(block, work + offset, kHiddenValueSize);
  return TRUE;
}

// The fixed exchange: a permutation made of disjoint swaps, so it is its own inverse.
constexpr BYTE kExchange[][2] = {{0, 13}, {1, 6}, {2, 11}, {3, 8}, {4, 15}, {5, 10}, {7, 12}, {9, 14}};

void Exchange(BYTE* b) {
  for (const auto& pair : kExchange) std::swap(b[pair[0]], b[pair[1]]);
}

}  // namespace

BOOL HideBlock(int mode, BYTE* block) {
  if (!block) return FALSE;
  if (mode == HIDE_BLOCK_HIDE) {
    Hide(block);
    return TRUE;
  }
  return mode == HIDE_BLOCK_RECOVER ? Recover(block) : FALSE;
}

BOOL ShuffleBlock(BYTE* block, int direction) {
  if (!block) return FALSE;
  if (direction == SHUFFLE_BLOCK_FORWARD) {
    Exchange(block);
    UndoXorNeighbours(block, kShuffleBlockSize);  // each byte becomes the XOR of all up to it
    std::memmove(block + 1, block, kShuffleBlockSize);
    block[0] = ' ';
    return TRUE;
  }
  if (direction != SHUFFLE_BLOCK_BACK || block[0] != ' ') return FALSE;
  std::memmove(block, block + 1, kShuffleBlockSize);
  XorNeighbours(block, kShuffleBlockSize);
  Exchange(block);
  return TRUE;
}
