// Byte packing: pieces collected into growing or fixed buffers, and bounded reads of packed fields.
#pragma once

#include <initializer_list>

#include "windows.h"

// One piece to pack: `length` bytes at `data`; a length of -1 means the NUL-terminated text at data,
// its NUL included.
struct PackPiece {
  const void* data;
  int length;
};

// Appends up to four pieces to a growing block (allocated with malloc) described by its pointer,
// used length and capacity; on growth the capacity becomes the needed size plus `step`.
// 0 when memory is short (nothing appended).
BOOL AppendPieces(BYTE** buffer, DWORD* used, DWORD* capacity, DWORD step, PackPiece first,
                  PackPiece second = {}, PackPiece third = {}, PackPiece fourth = {});
// The pieces collected into a new block (released with free); its length in *length.
BYTE* PackPieces(std::initializer_list<PackPiece> pieces, DWORD* length);
// The pieces collected into out (size bytes); the total, or -1 when they would not fit.
int CopyPieces(BYTE* out, DWORD size, std::initializer_list<PackPiece> pieces);

// Reads a NUL-terminated text from [pos, end) into out (cut to size - 1 bytes). The position after
// its NUL, or null when no NUL comes before end.
const BYTE* ReadPackedText(const BYTE* pos, const BYTE* end, char* out, int size);
// Reads a NUL-terminated decimal text as atoi does; the position after its NUL, or null.
const BYTE* ReadPackedNumber(const BYTE* pos, const BYTE* end, int* value);
// Reads a little-endian 32-bit value; the position after it, or null when fewer than 4 bytes remain.
const BYTE* ReadPackedU32(const BYTE* pos, const BYTE* end, DWORD* value);
