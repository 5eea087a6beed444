// Bounded reading of BMP data held in memory: the header block and the pixel rows it describes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "windows.h"

namespace tarvo::bmp {

/// What a BMP in memory holds, checked against the data's length.
struct View {
  std::vector<BYTE> info;  // header and colour table, zero-padded to what a DIB reader may look at
  const BYTE* bits = nullptr;
  int width = 0;
  int height = 0;  // negative for top-down rows
  int bitCount = 0;
  size_t rowBytes = 0;
  size_t rows = 0;
};

/// Bytes in one row of a DIB of that width and depth, padded to 32 bits; 0 when absurd.
size_t RowBytes(int64_t width, int bitCount);

/// Reads "BM" data whose size field equals `size`; false for anything that does not fit the data.
bool Read(const BYTE* data, size_t size, View* view);

}  // namespace tarvo::bmp
