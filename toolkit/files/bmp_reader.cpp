// Bounded reading of BMP data: every length and offset is checked against the data before use.
#include "bmp_reader.h"

#include <algorithm>
#include <cstring>

namespace tarvo::bmp {
namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
// Room for the colour masks and a full 256-entry colour table after any header.
constexpr size_t kTableRoom = 3 * 4 + 256 * 4;

uint32_t U32(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

uint16_t U16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

size_t RowBytes(int64_t width, int bitCount) {
  if (width <= 0 || width > 0x7FFFFFFF || bitCount <= 0 || bitCount > 32) return 0;
  return static_cast<size_t>((width * bitCount + 31) / 32) * 4;
}

bool Read(const BYTE* data, size_t size, View* view) {
  // File header: "BM", u32 file size, two reserved u16, u32 offset of the pixels.
  if (!data || size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M') return false;
  if (U32(data + 2) != size) return false;
  const size_t offset = U32(data + 10);
  const BYTE* h = data + kFileHeader;
  const size_t headerSize = U32(h);
  // The header, with its own stated length, must end at or before the pixels, inside the data.
  if (headerSize < kInfoHeader || offset > size || kFileHeader + headerSize > offset) return false;
  // BITMAPINFOHEADER: i32 width, i32 height, u16 planes, u16 bit count, u32 compression, ...
  const int32_t width = static_cast<int32_t>(U32(h + 4));
  const int32_t height = static_cast<int32_t>(U32(h + 8));
  const int bitCount = U16(h + 14);
  const uint32_t compression = U32(h + 16);
  const bool depthOk = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                       bitCount == 24 || bitCount == 32;
  const bool packingOk = compression == 0 || (compression == 3 && (bitCount == 16 || bitCount == 32));
  if (!depthOk || !packingOk || width <= 0 || height == 0 || height == INT32_MIN) return false;
  const size_t rowBytes = RowBytes(width, bitCount);
  const size_t rows = static_cast<size_t>(height < 0 ? -int64_t{height} : height);
  if (rowBytes == 0 || rows > (size - offset) / rowBytes) return false;
  view->info.assign(data + kFileHeader, data + offset);
  view->info.resize(std::max(view->info.size(), headerSize + kTableRoom), 0);
  view->bits = data + offset;
  view->width = width;
  view->height = height;
  view->bitCount = bitCount;
  view->rowBytes = rowBytes;
  view->rows = rows;
  return true;
}

}  // namespace tarvo::bmp
