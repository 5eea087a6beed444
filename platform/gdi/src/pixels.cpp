// Pixel access and colour conversion per pixel format.
#include "pixels.h"

#include <cassert>
#include <cstring>

namespace tarvo::gdi {

// Moves pixels between three forms: the packed bytes of a surface row, a raw value in the low bits
// of a uint32_t, and a COLORREF. ReadPixel and WritePixel translate between rows and raw values;
// PixelToColor and ColorToPixel translate between raw values and colours, using the surface's own
// colour table for the index formats. Copying between surfaces of different formats therefore runs
// read, to colour, to pixel, write. The remaining functions supply bit masks, row sizes and the
// built-in colour tables.
int BitsPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::Index1: return 1;
    case PixelFormat::Index4: return 4;
    case PixelFormat::Index8: return 8;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: return 16;
    case PixelFormat::Rgb24: return 24;
    case PixelFormat::Bgra32: return 32;
  }
  return 0;
}

uint32_t PixelBits(PixelFormat format) {
  switch (format) {
    case PixelFormat::Index1: return 0x1;
    case PixelFormat::Index4: return 0xF;
    case PixelFormat::Index8: return 0xFF;
    case PixelFormat::Rgb555: return 0xFFFF;  // the unused top bit moves with the pixel
    case PixelFormat::Rgb565: return 0xFFFF;
    case PixelFormat::Rgb24: return 0xFFFFFF;
    case PixelFormat::Bgra32: return 0xFFFFFFFF;
  }
  return 0;
}

// Two formats hold bits without colour: bit 15 of Rgb555 and the alpha byte of Bgra32. Under this
// mask the Rgb555 words 0x8000 and 0x0000 compare equal.
uint32_t ColorBits(PixelFormat format) {
  if (format == PixelFormat::Rgb555) return 0x7FFF;
  if (format == PixelFormat::Bgra32) return 0xFFFFFF;
  return PixelBits(format);
}

uint32_t ReadPixel(const Surface& s, int x, int y) {
  const uint8_t* row = s.Row(y);
  switch (s.format) {
    // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 and shifts by 7 - 2 = 5.
    case PixelFormat::Index1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // Even pixels use the high nibble: x = 4 shifts byte 2 by 4, x = 5 takes the same byte
    // unshifted.
    case PixelFormat::Index4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case PixelFormat::Index8: return row[x];
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: {
      uint16_t v;
      std::memcpy(&v, row + 2 * x, 2);
      return v;
    }
    case PixelFormat::Rgb24: {
      const uint8_t* p = row + 3 * x;
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    case PixelFormat::Bgra32: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
  return 0;
}

// Bits of v above the format's width are dropped. The Surface is const, but the pixels it points
// to are still written.
void WritePixel(const Surface& s, int x, int y, uint32_t v) {
  uint8_t* row = s.Row(y);
  switch (s.format) {
    case PixelFormat::Index1: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      // Read-modify-write, because the other seven pixels of the byte must survive.
      row[x >> 3] = static_cast<uint8_t>((v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
      return;
    }
    case PixelFormat::Index4: {
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 0xF))
                  : static_cast<uint8_t>((b & 0x0F) | ((v & 0xF) << 4));
      return;
    }
    case PixelFormat::Index8: row[x] = static_cast<uint8_t>(v); return;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: {
      uint16_t w = static_cast<uint16_t>(v);
      std::memcpy(row + 2 * x, &w, 2);
      return;
    }
    case PixelFormat::Rgb24: {
      uint8_t* p = row + 3 * x;
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      return;
    }
    case PixelFormat::Bgra32: std::memcpy(row + 4 * x, &v, 4); return;
  }
}

namespace {

// Repeating the top bits makes full intensity reach 255: 31 gives 248 | 7 = 255, where a plain
// shift would stop at 248.
inline uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }
// A COLORREF has red in its low byte, while raw 24 and 32 bit values have blue there.
inline COLORREF FromRgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

COLORREF PixelToColor(const Surface& s, uint32_t v) {
  switch (s.format) {
    case PixelFormat::Index1:
    case PixelFormat::Index4:
    case PixelFormat::Index8: {
      // An index past the end of a short colour table reads as black.
      if (v >= s.colors.size()) return 0;
      const RGBQUAD& q = s.colors[v];
      return FromRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    case PixelFormat::Rgb555:
      return FromRgb(Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
    case PixelFormat::Rgb565:
      return FromRgb(Widen5((v >> 11) & 31), Widen6((v >> 5) & 63), Widen5(v & 31));
    case PixelFormat::Rgb24:
    case PixelFormat::Bgra32: return FromRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  return 0;
}

// On equal distances the lowest index wins, since only a strictly smaller distance replaces the
// best. An empty table yields 0, so the result is not proof that an entry exists.
uint32_t NearestIndex(const RGBQUAD* colors, size_t count, COLORREF c) {
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  uint32_t best = 0;
  // Larger than any real distance, which is at most 3 * 255 * 255 = 195075, so entry 0 is always
  // accepted first.
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < count; ++i) {
    int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<uint32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

// Truncation undoes the widening of PixelToColor: the 5-bit value 16 widens to 132, and 132 >> 3
// is 16 again. Index values may change on a round trip when the table has duplicate colours.
uint32_t ColorToPixel(const Surface& s, COLORREF c) {
  uint32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  switch (s.format) {
    case PixelFormat::Index1:
    case PixelFormat::Index4:
    case PixelFormat::Index8: return NearestIndex(s.colors.data(), s.colors.size(), c);
    case PixelFormat::Rgb555: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PixelFormat::Rgb565: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case PixelFormat::Rgb24:
    case PixelFormat::Bgra32: return (r << 16) | (g << 8) | b;
  }
  return 0;
}

uint32_t DibStride(int width, int bitsPerPixel) {
  // The product is formed in 64 bits so that a large width cannot overflow an int. For 10 pixels
  // of 24 bits, (240 + 31) / 32 = 8 words, or 32 bytes.
  return static_cast<uint32_t>(((static_cast<int64_t>(width) * bitsPerPixel + 31) / 32) * 4);
}

namespace {

// The order matters: the first ten entries open the 256-colour table and the last ten close it.
constexpr PALETTEENTRY kStatic[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

// RGBQUAD stores blue first, so the arguments are swapped into place here.
RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

struct Tables {
  RGBQUAD mono[2];
  RGBQUAD vga[16];
  RGBQUAD full[256];
  Tables() {
    mono[0] = Quad(0, 0, 0);
    mono[1] = Quad(255, 255, 255);
    static constexpr BYTE kVga[16][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i) vga[i] = Quad(kVga[i][0], kVga[i][1], kVga[i][2]);
    int n = 0;
    for (int i = 0; i < 10; ++i) full[n++] = Quad(kStatic[i].peRed, kStatic[i].peGreen, kStatic[i].peBlue);
    // Blue varies fastest, so a cube colour sits at 10 + 36r + 6g + b: r = 1, g = 2, b = 3 is
    // entry 61, (51, 102, 153).
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          full[n++] = Quad(static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51));
    // Greys from 8 to 236 in steps of 12; black and white already come from the other parts.
    for (int i = 0; i < 20; ++i) {
      BYTE v = static_cast<BYTE>(8 + i * 12);
      full[n++] = Quad(v, v, v);
    }
    for (int i = 10; i < 20; ++i) full[n++] = Quad(kStatic[i].peRed, kStatic[i].peGreen, kStatic[i].peBlue);
    // 10 static + 216 cube + 20 grey + 10 static entries must fill the table exactly.
    assert(n == 256);
  }
};

}  // namespace

// Depths other than 1 and 4 get the 256-entry table. The length is not returned, so callers must
// know it from the depth.
const RGBQUAD* DefaultColors(int bitsPerPixel) {
  // Built once, on the first call; later calls return pointers into the same tables.
  static const Tables tables;
  if (bitsPerPixel == 1) return tables.mono;
  if (bitsPerPixel == 4) return tables.vga;
  return tables.full;
}

const PALETTEENTRY* DefaultPaletteEntries() { return kStatic; }

}  // namespace tarvo::gdi
