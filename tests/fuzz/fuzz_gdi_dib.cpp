// Fuzz target for DIB descriptions and region blocks handed to GDI: headers, masks and colour
// tables of any shape, drawn, stretched and read back on small surfaces.
#include <cstdint>
#include <cstring>
#include <vector>

#include "windows.h"

namespace {

// A 16x16, 32-bit drawing surface. The members initialise in declaration order, so the bitmap
// exists before it is selected; the destructor selects the old one back first, because a bitmap
// still selected into a DC must not be deleted.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

// Reads one byte as -128 to 127 (0xFF is -1), so positions and extents can be negative.
int Int(const uint8_t* p) {
  int8_t v;
  std::memcpy(&v, p, 1);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kInfo = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
  // 40 bytes of header, 1024 of colour table and 8 of arguments: 1072 bytes at least.
  if (size < kInfo + 8) return 0;
  std::vector<uint8_t> info(data, data + kInfo);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  const uint8_t* args = data + kInfo;
  // The bits a caller must supply for the header, capped so that the target stays small.
  int64_t w = bmi->bmiHeader.biWidth, h = bmi->bmiHeader.biHeight < 0 ? -int64_t{bmi->bmiHeader.biHeight}
                                                                         : bmi->bmiHeader.biHeight;
  // Rows round up to four bytes: 5 pixels at 24 bits are 120 bits, which makes 16 bytes.
  int64_t stride = ((w * bmi->bmiHeader.biBitCount + 31) / 32) * 4;
  // Stride and height are each bounded before they are multiplied, so the product cannot overflow.
  // Headers that fail go unused and the whole input serves as a region block instead.
  if (w <= 0 || h <= 0 || stride <= 0 || stride > (1 << 20) || h > (1 << 20) || stride * h > (1 << 20)) {
    ExtCreateRegion(nullptr, static_cast<DWORD>(size), reinterpret_cast<const RGNDATA*>(data));
    return 0;
  }
  std::vector<uint8_t> bits(static_cast<size_t>(stride * h), 0);
  // Input that is too short leaves the remaining pixels zero.
  std::memcpy(bits.data(), args + 8, std::min(bits.size(), size - kInfo - 8));

  Canvas canvas;
  // Modes 1 to 4; the same byte is also the source height of the stretch.
  SetStretchBltMode(canvas.dc, 1 + (args[0] & 3));
  StretchDIBits(canvas.dc, Int(args + 1), Int(args + 2), Int(args + 3), Int(args + 4), Int(args + 5),
                Int(args + 6), Int(args + 7), Int(args), bits.data(), bmi, DIB_RGB_COLORS, SRCCOPY);
  // Here width and height are unsigned, 0 to 255, and the first scan line is 0 to 7.
  SetDIBitsToDevice(canvas.dc, Int(args + 1), Int(args + 2), args[3], args[4], Int(args + 5), Int(args + 6),
                    args[7] & 7, static_cast<UINT>(h), bits.data(), bmi, DIB_RGB_COLORS);
  void* sectionBits = nullptr;
  HBITMAP section = CreateDIBSection(canvas.dc, bmi, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
  if (section) {
    HDC dc = CreateCompatibleDC(canvas.dc);
    HGDIOBJ old = SelectObject(dc, section);
    BitBlt(canvas.dc, 0, 0, 16, 16, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
  }
  // The read-back overwrites both the pixels and the header copy, so it comes last.
  if (SetDIBits(canvas.dc, canvas.bm, 0, static_cast<UINT>(h), bits.data(), bmi, DIB_RGB_COLORS))
    GetDIBits(canvas.dc, canvas.bm, 0, static_cast<UINT>(h), bits.data(), bmi, DIB_RGB_COLORS);
  return 0;
}
