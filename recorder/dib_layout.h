// The layout of a packed DIB frame: rows padded to 4 bytes, a colour table up to 8 bits a pixel.
#pragma once

#include <cstdint>

namespace rekkam {

// Bytes of one row of `width` pixels at `depth` bits.
constexpr uint32_t DibStride(int32_t width, int32_t depth) {
  return ((static_cast<uint32_t>(depth) * static_cast<uint32_t>(width) + 31) >> 5) * 4;
}
// Bytes of the pixels (biSizeImage).
constexpr uint32_t DibImageSize(int32_t width, int32_t height, int32_t depth) {
  return static_cast<uint32_t>(height) * DibStride(width, depth);
}
// Entries of the colour table (biClrUsed): 2 to the depth up to 8 bits, else none.
constexpr uint32_t DibColours(int32_t depth) { return depth <= 8 ? 1u << depth : 0; }

}  // namespace rekkam
