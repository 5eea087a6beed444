// Byte packing: pieces collected into growing or fixed buffers, and bounded reads of packed fields.
#include "helpers_pack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Joins separate byte pieces into one block and reads packed fields back one at a time. The
// packing functions measure the pieces first and copy only once the total is accepted, so a
// refused call leaves the output as it was. Measuring and copying share one length rule: null data
// counts as 0 bytes, and a negative length means text with its NUL. Each reader returns the start
// of the next field and passes a null position on as null, so a chain of reads can be checked once
// at its end.
size_t PieceLength(const PackPiece& piece) {
  if (!piece.data) return 0;
  if (piece.length < 0) return std::strlen(static_cast<const char*>(piece.data)) + 1;
  return static_cast<size_t>(piece.length);
}

size_t TotalLength(std::initializer_list<PackPiece> pieces) {
  size_t total = 0;
  for (const auto& piece : pieces) total += PieceLength(piece);
  return total;
}

BYTE* CopyInto(BYTE* out, std::initializer_list<PackPiece> pieces) {
  for (const auto& piece : pieces) {
    const size_t n = PieceLength(piece);
    if (n) std::memcpy(out, piece.data, n);
    out += n;
  }
  return out;
}

}  // namespace

BOOL AppendPieces(BYTE** buffer, DWORD* used, DWORD* capacity, DWORD step, PackPiece first,
                  PackPiece second, PackPiece third, PackPiece fourth) {
  if (!buffer || !used || !capacity || *used > *capacity) return FALSE;
  const std::initializer_list<PackPiece> pieces = {first, second, third, fourth};
  const size_t needed = size_t{*used} + TotalLength(pieces);
  // Keeps needed + step within 32 bits, so the capacity stored below loses nothing.
  if (needed > 0xFFFFFFFFu - step) return FALSE;
  if (needed > *capacity || !*buffer) {
    // The result is held apart so that a failure leaves the old block valid. The block may move,
    // so pieces must not point into it. With 10 used, 10 more and a step of 32, the capacity
    // becomes 52.
    void* grown = std::realloc(*buffer, needed + step);
    if (!grown) return FALSE;
    *buffer = static_cast<BYTE*>(grown);
    *capacity = static_cast<DWORD>(needed + step);
  }
  CopyInto(*buffer + *used, pieces);
  *used = static_cast<DWORD>(needed);
  return TRUE;
}

BYTE* PackPieces(std::initializer_list<PackPiece> pieces, DWORD* length) {
  const size_t total = TotalLength(pieces);
  if (total > 0xFFFFFFFFu) return nullptr;
  // Asking for at least 1 byte means null is returned only on failure, not for empty input.
  auto* block = static_cast<BYTE*>(std::malloc(total ? total : 1));
  if (!block) return nullptr;
  CopyInto(block, pieces);
  if (length) *length = static_cast<DWORD>(total);
  return block;
}

int CopyPieces(BYTE* out, DWORD size, std::initializer_list<PackPiece> pieces) {
  const size_t total = TotalLength(pieces);
  if (!out || total > size || total > 0x7FFFFFFF) return -1;
  CopyInto(out, pieces);
  return static_cast<int>(total);
}

const BYTE* ReadPackedText(const BYTE* pos, const BYTE* end, char* out, int size) {
  if (!pos || !end || pos >= end) return nullptr;
  const auto* nul = static_cast<const BYTE*>(std::memchr(pos, 0, end - pos));
  if (!nul) return nullptr;
  if (out && size > 0) {
    // Only the copy is cut; the returned position still lies past the whole text.
    const size_t n = std::min<size_t>(nul - pos, static_cast<size_t>(size - 1));
    std::memcpy(out, pos, n);
    out[n] = 0;
  }
  return nul + 1;
}

const BYTE* ReadPackedNumber(const BYTE* pos, const BYTE* end, int* value) {
  char text[32];
  const BYTE* next = ReadPackedText(pos, end, text, sizeof text);
  if (next && value) {
    const long long v = std::strtoll(text, nullptr, 10);
    *value = v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF - 1 ? -0x7FFFFFFF - 1 : static_cast<int>(v);
  }
  return next;
}

const BYTE* ReadPackedU32(const BYTE* pos, const BYTE* end, DWORD* value) {
  if (!pos || !end || end - pos < 4) return nullptr;
  // Built byte by byte, so pos needs no alignment: 01 02 00 00 gives 513.
  if (value) *value = pos[0] | DWORD{pos[1]} << 8 | DWORD{pos[2]} << 16 | DWORD{pos[3]} << 24;
  return pos + 4;
}
