// DIB sections and DIB calls: pixel layouts of every depth, round trips through SetDIBits and
// GetDIBits, colour tables, device-dependent bitmaps, DIBs drawn onto devices, and the screen.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gdi_canvas.h"
#include "gdi_surface.h"

using tarvo::test::Canvas;
using tarvo::test::DibInfo;
using tarvo::test::MakeDibInfo;
using tarvo::test::SetMasks;

namespace {

// Checks that device-independent bitmaps keep their bytes, colours and geometry through the GDI
// calls that create, copy, describe and draw them. The depth table and its header builder feed the
// round-trip test, and other tests borrow them for single formats. Most tests build a header, make
// a bitmap from it, select it into a memory DC and compare pixels read through GDI with the bytes
// in memory. Row order is a recurring theme: a positive height stores the bottom row first, a
// negative one the top row. The screen test changes the shared screen setup and puts it back at
// its end.
struct Depth {
  const char* name;
  int bpp;
  DWORD compression;
  DWORD masks[3];
};

// The order matters: the colour table test takes the 8-bit entry by its index, 2.
const Depth kDepths[] = {{"1", 1, BI_RGB, {}},
                         {"4", 4, BI_RGB, {}},
                         {"8", 8, BI_RGB, {}},
                         {"565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
                         {"555", 16, BI_RGB, {}},
                         {"24", 24, BI_RGB, {}},
                         {"32", 32, BI_RGB, {}}};

// A negative h passes straight into the header and makes the DIB top-down. RGBQUAD lists blue,
// green, red, so index 2 becomes blue 14, green 253, red 2, that is RGB(2, 253, 14). Blue wraps
// past 255 from index 37 on, yet red equals the index and keeps the entries distinct. Masks share
// the colour array's memory, which is free because 16-bit DIBs here have no table.
DibInfo InfoFor(const Depth& d, int w, int h) {
  DibInfo info = MakeDibInfo(w, h, d.bpp, d.compression);
  if (d.compression == BI_BITFIELDS) SetMasks(info, d.masks[0], d.masks[1], d.masks[2]);
  // Distinct colours for the index depths, so that every index survives a trip through colour.
  for (int i = 0; d.bpp <= 8 && i < (1 << d.bpp); ++i)
    info.colors[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
  return info;
}

// Rounds a row up to whole 32-bit units, as DIBs require. Five pixels of 24 bits are 120 bits:
// (120 + 31) / 32 = 4 units, or 16 bytes.
int Stride(int w, int bpp) { return ((w * bpp + 31) / 32) * 4; }

}  // namespace

TEST(GdiDib, EveryDepthRoundTripsThroughSetAndGetDIBits) {
  const int w = 5, h = 3;
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (const Depth& d : kDepths) {
    for (int sign : {1, -1}) {
      DibInfo info = InfoFor(d, w, sign * h);
      // The bytes from used up to stride are padding and stay zero. Five 4-bit pixels take 20
      // bits, so 3 bytes are used out of a stride of 4.
      int stride = Stride(w, d.bpp), used = (w * d.bpp + 7) / 8;
      std::vector<uint8_t> in(static_cast<size_t>(stride) * h, 0);
      for (int y = 0; y < h; ++y)
        for (int i = 0; i < used; ++i) in[y * stride + i] = static_cast<uint8_t>(rng());
      // Only the pixels' own bits: the tail of the last byte, the 555 spare bit, 32-bit alpha.
      for (int y = 0; y < h; ++y) {
        // Pixels fill a byte from its top bit. Five 1-bit pixels leave a shift of 3 and the mask
        // 0xF8; five 4-bit pixels end with the mask 0xF0.
        if ((w * d.bpp) % 8) in[y * stride + used - 1] &= static_cast<uint8_t>(0xFF << (8 - (w * d.bpp) % 8));
        // Pixels are little-endian words, so the spare bit 15 is the top bit of the second byte.
        for (int x = 0; d.compression == BI_RGB && d.bpp == 16 && x < w; ++x) in[y * stride + 2 * x + 1] &= 0x7F;
        for (int x = 0; d.bpp == 32 && x < w; ++x) in[y * stride + 4 * x + 3] = 0;
      }
      // Colour depths go through a 32-bit device bitmap; index depths through a section of their
      // own table (GetDIBits of another bitmap would hand out the standard table instead).
      HDC dc = CreateCompatibleDC(nullptr);
      HBITMAP device = d.bpp > 8 ? CreateBitmap(w, h, 1, 32, nullptr)
                                 : CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, nullptr, nullptr, 0);
      ASSERT_EQ(SetDIBits(dc, device, 0, h, in.data(), info.get(), DIB_RGB_COLORS), h) << d.name;
      std::vector<uint8_t> out(in.size(), 0);
      // A separate header for the way back, since GetDIBits writes into the one it is given.
      DibInfo back = InfoFor(d, w, sign * h);
      ASSERT_EQ(GetDIBits(dc, device, 0, h, out.data(), back.get(), DIB_RGB_COLORS), h) << d.name;
      EXPECT_EQ(in, out) << "depth " << d.name << (sign > 0 ? " bottom-up" : " top-down");
      DeleteObject(device);
      DeleteDC(dc);
    }
  }
}

TEST(GdiDib, SectionPixelsAreTheMemoryInEachFormat) {
  struct Case {
    const char* name;
    int bpp;
    DWORD compression;
    DWORD masks[3];
    std::vector<uint8_t> row;  // the first row in memory
    int x;
    COLORREF color;
  };
  // Words are little-endian, so 00 F8 reads as 0xF800, all the red bits of 565, and 00 7C as
  // 0x7C00, those of 555. The index cases go through the table of InfoFor: 0x21 has 2 in its high
  // nibble, which gives RGB(2, 253, 14), and 0x40 sets the second bit from the top, pixel 1 with
  // index 1. Each row includes its padding to 4 or 8 bytes.
  const Case cases[] = {
      {"565 red", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0, 0}, 0, RGB(255, 0, 0)},
      {"565 green", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0, 0, 0xE0, 0x07}, 1, RGB(0, 255, 0)},
      {"555 red", 16, BI_RGB, {}, {0x00, 0x7C, 0, 0}, 0, RGB(255, 0, 0)},
      {"555 blue", 16, BI_RGB, {}, {0, 0, 0x1F, 0x00}, 1, RGB(0, 0, 255)},
      {"24 bytes B,G,R", 24, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0}, 1, RGB(6, 5, 4)},
      {"32 bytes B,G,R,A", 32, BI_RGB, {}, {1, 2, 3, 99, 4, 5, 6, 99}, 1, RGB(6, 5, 4)},
      {"8 index", 8, BI_RGB, {}, {0, 2, 0, 0}, 1, RGB(2, 253, 14)},
      {"4 high nibble first", 4, BI_RGB, {}, {0x21, 0, 0, 0}, 0, RGB(2, 253, 14)},
      {"1 top bit first", 1, BI_RGB, {}, {0x40, 0, 0, 0}, 1, RGB(1, 254, 7)},
  };
  for (const Case& c : cases) {
    Depth d{c.name, c.bpp, c.compression, {c.masks[0], c.masks[1], c.masks[2]}};
    DibInfo info = InfoFor(d, 2, 2);  // bottom-up: the first row in memory is the bottom row
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bm, nullptr) << c.name;
    std::memcpy(bits, c.row.data(), c.row.size());
    SelectObject(dc, bm);
    // With two bottom-up rows, the first row in memory appears at y = 1.
    EXPECT_EQ(GetPixel(dc, c.x, 1), c.color) << c.name;
    // Writing the colour back leaves the same bytes (a 32-bit pixel's alpha becomes 0).
    auto* p = static_cast<uint8_t*>(bits);
    // Taken before the write, so the comparison shows whether SetPixel disturbed the neighbouring
    // pixel or the padding.
    std::vector<uint8_t> want(p, p + c.row.size());
    // Pixel 1 takes up bytes 4..7, so byte 7 is the fourth byte of the pixel being written.
    if (c.bpp == 32) want[7] = 0;
    SetPixel(dc, c.x, 1, c.color);
    EXPECT_EQ(std::vector<uint8_t>(p, p + c.row.size()), want) << c.name;
    // The section is still selected, so the DC has to go before the bitmap can be deleted.
    DeleteDC(dc);
    DeleteObject(bm);
  }
}

TEST(GdiDib, SectionsRefuseWhatIsNotAnUncompressedDib) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    int w, h, bpp;
    DWORD compression;
    DWORD masks[3];
  };
  // In order: a depth that does not exist, zero width, zero height, 4-4-4 masks, run-length
  // compression, and a width out of range although there are just 4 rows.
  const Case cases[] = {{4, 4, 12, BI_RGB, {}},
                        {0, 4, 32, BI_RGB, {}},
                        {4, 0, 32, BI_RGB, {}},
                        {4, 4, 16, BI_BITFIELDS, {0xF00, 0xF0, 0xF}},
                        {4, 4, 8, BI_RLE8, {}},
                        {100000, 4, 32, BI_RGB, {}}};
  for (const Case& c : cases) {
    DibInfo info = MakeDibInfo(c.w, c.h, c.bpp, c.compression);
    SetMasks(info, c.masks[0], c.masks[1], c.masks[2]);
    // Starts as a non-null value, so finding null afterwards proves that the failing call cleared
    // it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.bpp;
    EXPECT_EQ(bits, nullptr);
  }
  DeleteDC(dc);
}

TEST(GdiDib, GetObjectDescribesSectionsAndDeviceBitmaps) {
  HDC dc = CreateCompatibleDC(nullptr);
  DibInfo info = MakeDibInfo(3, -2, 16, BI_BITFIELDS);
  SetMasks(info, 0xF800, 0x07E0, 0x001F);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(section, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmWidth, 3);
  EXPECT_EQ(ds.dsBm.bmHeight, 2);
  // Three 16-bit pixels take 6 bytes, padded to 8; two such rows make the image size of 16 below.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);  // rows padded to 4 bytes
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  // The header keeps the sign that marks a top-down section, while bmHeight above is the plain row
  // count.
  EXPECT_EQ(ds.dsBmih.biHeight, -2);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 16u);
  EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
  BITMAP bm{};
  // The buffer size picks the answer: room for a BITMAP gets just that part, and a null buffer
  // gets the size needed.
  EXPECT_EQ(GetObjectA(section, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(GetObjectA(section, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(GetObjectType(section), static_cast<DWORD>(OBJ_BITMAP));

  HBITMAP mono = CreateBitmap(3, 2, 1, 1, nullptr);
  // The buffer has room for a DIBSECTION, yet a device bitmap fills just a BITMAP, so the returned
  // size tells the two kinds apart.
  ASSERT_EQ(GetObjectA(mono, sizeof(ds), &ds), static_cast<int>(sizeof(BITMAP)));
  // A DIBSECTION begins with its BITMAP, so the start of the buffer can be copied out.
  std::memcpy(&bm, &ds, sizeof(bm));
  EXPECT_EQ(bm.bmWidthBytes, 2);  // device bitmaps pad rows to 2 bytes
  EXPECT_EQ(bm.bmBits, nullptr);
  // Device-dependent bits: rows of 2 bytes, top row first.
  const BYTE in[4] = {0xA0, 0, 0x40, 0};
  EXPECT_EQ(SetBitmapBits(mono, sizeof(in), in), 4);
  BYTE out[4] = {};
  EXPECT_EQ(GetBitmapBits(mono, sizeof(out), out), 4);
  EXPECT_EQ(0, std::memcmp(in, out, 4));
  SelectObject(dc, mono);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  // Column 3 is the first one past a width of 3.
  EXPECT_EQ(GetPixel(dc, 3, 0), CLR_INVALID);
  DeleteDC(dc);
  DeleteObject(mono);
  DeleteObject(section);
}

TEST(GdiDib, ACompatibleBitmapOfADcHoldingASectionIsASectionLikeIt) {
  DibInfo info = MakeDibInfo(2, -2, 16, BI_BITFIELDS);
  SetMasks(info, 0xF800, 0x07E0, 0x001F);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP section = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  SelectObject(dc, section);
  // The section selected in the DC decides the format, so the new bitmap is 16-bit with the same
  // masks instead of screen depth.
  HBITMAP made = CreateCompatibleBitmap(dc, 5, 3);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(made, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
  EXPECT_EQ(ds.dsBmih.biWidth, 5);
  // The requested height was 3; the minus sign shows that the new section is top-down.
  EXPECT_EQ(ds.dsBmih.biHeight, -3);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  DeleteObject(made);
  DeleteDC(dc);
  DeleteObject(section);
}

TEST(GdiDib, GetDIBitsWithoutBitsFillsTheHeader) {
  HDC dc = GetDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 7, 5);
  DibInfo info{};
  // The bit count stays 0, which asks GetDIBits to describe the bitmap without a colour table or
  // pixels.
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_NE(GetDIBits(dc, bm, 0, 5, nullptr, info.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.header.biWidth, 7);
  EXPECT_EQ(info.header.biHeight, 5);
  EXPECT_EQ(info.header.biBitCount, 32);
  EXPECT_EQ(info.header.biSizeImage, 7u * 4 * 5);
  // With a depth given, the size and the colour table of that depth.
  info.header.biBitCount = 4;
  ASSERT_NE(GetDIBits(dc, bm, 0, 5, nullptr, info.get(), DIB_RGB_COLORS), 0);
  // Seven 4-bit pixels are 28 bits, padded to 4 bytes, for each of 5 rows.
  EXPECT_EQ(info.header.biSizeImage, 4u * 5);
  // Entry 15 is the last of a 4-bit table, so this also shows that the table was filled to its
  // end.
  EXPECT_EQ(info.colors[15].rgbRed, 255);
  DeleteObject(bm);
  ReleaseDC(nullptr, dc);
}

TEST(GdiDib, ColourTableOfASelectedSectionCanBeReadAndChanged) {
  DibInfo info = InfoFor(kDepths[2], 2, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  // Pixel 1 now uses entry 3, the entry that is recoloured below.
  static_cast<uint8_t*>(bits)[1] = 3;
  RGBQUAD q[2]{};
  EXPECT_EQ(GetDIBColorTable(dc, 0, 2, q), 0u);  // not selected yet
  SelectObject(dc, bm);
  // Five entries are asked for from 254, but a 256-entry table has just two left.
  EXPECT_EQ(GetDIBColorTable(dc, 254, 5, q), 2u);
  // The second entry read is number 255, whose blue wrapped: 1785 % 256 = 249.
  EXPECT_EQ(q[1].rgbBlue, 255 * 7 % 256);
  const RGBQUAD red{0, 0, 255, 0};
  EXPECT_EQ(SetDIBColorTable(dc, 3, 1, &red), 1u);
  // The pixel's byte is still 3; changing the table alone turned it red.
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  DeleteDC(dc);
  DeleteObject(bm);
}

TEST(GdiDib, SetDIBitsToDeviceCountsSourceRowsFromTheBottom) {
  // A 4 x 4 top-down 565 picture whose row y has red 8 * y; draw its rows 1..2 (source y counted
  // from the bottom: 4 - 3 = 1) at (0, 0).
  DibInfo info = MakeDibInfo(4, -4, 16, BI_BITFIELDS);
  SetMasks(info, 0xF800, 0x07E0, 0x001F);
  std::vector<uint16_t> pixels(16);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels[y * 4 + x] = static_cast<uint16_t>((y * 8) << 11);
  Canvas dst(4, 4, RGB(1, 1, 1));
  // Source y 1 with height 2 covers rows 1 and 2 from the bottom, which are rows 2 and 1 from the
  // top, so picture row 1 lands on the first destination row. The result counts the rows drawn.
  EXPECT_EQ(SetDIBitsToDevice(dst.dc(), 0, 0, 2, 2, 1, 4 - 3, 0, 4, pixels.data(), info.get(), DIB_RGB_COLORS), 2);
  // Widens 5 bits to 8 by repeating the top bits below: 8 becomes 64 | 2 = 66 and 16 becomes 128 |
  // 4 = 132.
  auto red = [](int v5) { return RGB((v5 << 3) | (v5 >> 2), 0, 0); };
  EXPECT_EQ(dst.At(0, 0), red(8));
  EXPECT_EQ(dst.At(1, 1), red(16));
  EXPECT_EQ(dst.At(2, 0), RGB(1, 1, 1));
  EXPECT_EQ(dst.At(0, 2), RGB(1, 1, 1));

  // Bottom-up: the same call shape picks the same rows of the picture.
  info.header.biHeight = 4;
  std::vector<uint16_t> flipped(16);
  // Picture row y moves to memory row 3 - y, so the picture stays the same while its storage order
  // turns over.
  for (int y = 0; y < 4; ++y) std::copy_n(&pixels[y * 4], 4, &flipped[(3 - y) * 4]);
  dst.Fill(RGB(1, 1, 1));
  EXPECT_EQ(SetDIBitsToDevice(dst.dc(), 0, 0, 2, 2, 1, 1, 0, 4, flipped.data(), info.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(dst.At(0, 0), red(8));
  EXPECT_EQ(dst.At(1, 1), red(16));
}

TEST(GdiDib, StretchDIBitsScalesTheSourceRectangle) {
  DibInfo info = MakeDibInfo(2, 2, 32);  // bottom-up
  // Seen on screen, the top row is red and white and the bottom row blue and green.
  const uint32_t pixels[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};  // bottom row first
  Canvas dst(4, 4);
  // This mode repeats or drops pixels without mixing them, so each source pixel becomes a flat 2 x
  // 2 block.
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 4, 4, 0, 0, 2, 2, pixels, info.get(), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(3, 1), RGB(255, 255, 255));
  EXPECT_EQ(dst.At(1, 3), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(3, 3), RGB(0, 255, 0));
  // Only the source's top-right pixel (source y 1 from the bottom), doubled.
  dst.Fill(0);
  StretchDIBits(dst.dc(), 0, 0, 2, 2, 1, 1, 1, 1, pixels, info.get(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_TRUE(dst.RectIs(RECT{0, 0, 2, 2}, RGB(255, 255, 255), RGB(0, 0, 0)));
}

TEST(GdiDib, CreateDIBitmapMakesAnInitialisedDeviceBitmap) {
  DibInfo info = MakeDibInfo(2, 1, 24);
  // Two B,G,R pixels take 6 bytes and 2 of padding; the second, 40, 50, 60, reads as RGB(60, 50,
  // 40).
  const BYTE pixels[8] = {10, 20, 30, 40, 50, 60, 0, 0};
  HDC screen = GetDC(nullptr);
  HBITMAP bm = CreateDIBitmap(screen, &info.header, CBM_INIT, pixels, info.get(), DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(60, 50, 40));
  DeleteDC(dc);
  DeleteObject(bm);
  // A black-and-white 1-bit DIB makes a monochrome bitmap; a coloured one takes the screen's depth.
  DibInfo mono = MakeDibInfo(8, 1, 1);
  // Entry 0 is already black from zero initialisation, so white here makes the table plain black
  // and white.
  mono.colors[1] = RGBQUAD{255, 255, 255, 0};
  const BYTE row[4] = {0x80, 0, 0, 0};
  BITMAP desc{};
  bm = CreateDIBitmap(screen, &mono.header, CBM_INIT, row, mono.get(), DIB_RGB_COLORS);
  GetObjectA(bm, sizeof(desc), &desc);
  EXPECT_EQ(desc.bmBitsPixel, 1);
  DeleteObject(bm);
  mono.colors[1] = RGBQUAD{0, 0, 255, 0};
  bm = CreateDIBitmap(screen, &mono.header, CBM_INIT, row, mono.get(), DIB_RGB_COLORS);
  GetObjectA(bm, sizeof(desc), &desc);
  EXPECT_EQ(desc.bmBitsPixel, 32);
  dc = CreateCompatibleDC(screen);
  SelectObject(dc, bm);
  // 0x80 sets the top bit, so pixel 0 uses entry 1, now red.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  DeleteDC(dc);
  DeleteObject(bm);
  ReleaseDC(nullptr, screen);
}

TEST(GdiScreen, DeviceCapsAndTheSixteenBitSwitch) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetObjectType(screen), static_cast<DWORD>(OBJ_DC));
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 768);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  ReleaseDC(nullptr, screen);

  // Changes the screen for the whole process, so a new DC is fetched afterwards and the last line
  // restores the size and depth checked above.
  tarvo::gdi::ConfigureScreen(640, 480, 16);
  screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
  HBITMAP bm = CreateCompatibleBitmap(screen, 4, 4);
  BITMAP info{};
  GetObjectA(bm, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 16);
  // Drawing on the screen lands in the screen surface, truncated to 565.
  SetPixel(screen, 3, 2, RGB(255, 7, 255));
  // Green keeps 6 bits: 7 >> 2 is 1, which widens back to 4. Red and blue are full and stay 255.
  EXPECT_EQ(GetPixel(screen, 3, 2), RGB(255, 4, 255));
  DeleteObject(bm);
  ReleaseDC(nullptr, screen);
  tarvo::gdi::ConfigureScreen(1024, 768, 32);
}

TEST(GdiPalette, TrueColourPaletteCallsAnswerAsOnATrueColourScreen) {
  HDC dc = CreateCompatibleDC(nullptr);
  // LOGPALETTE declares a single entry, so this struct repeats its layout with room for two.
  struct {
    WORD version, count;
    PALETTEENTRY entries[2];
  } log{0x300, 2, {{255, 0, 0, 0}, {0, 0, 255, 0}}};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&log));
  ASSERT_NE(pal, nullptr);
  HPALETTE old = SelectPalette(dc, pal, FALSE);
  EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), pal);
  // Entry 1 is pure blue and much nearer to this dark blue than the red of entry 0.
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(0, 0, 200)), 1u);
  WORD count = 0;
  // For a palette GetObject yields just the entry count as a WORD: the 2 returned here is its size
  // in bytes, and the 2 checked next is the count itself.
  EXPECT_EQ(GetObjectA(pal, sizeof(count), &count), 2);
  EXPECT_EQ(count, 2);
  PALETTEENTRY stock[20];
  EXPECT_EQ(GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, stock), 20u);
  EXPECT_EQ(stock[19].peRed, 255);
  EXPECT_EQ(stock[1].peRed, 128);
  // Puts the previous palette back so that the test's own is no longer selected when it is
  // deleted.
  SelectPalette(dc, old, FALSE);
  DeleteObject(pal);
  DeleteDC(dc);
}
