// Bitmaps from BMP data in memory, files and typed resources; data that is not BMP, or whose
// header, pixel offset or rows run past the data, is refused without reading beyond it.
#include <gtest/gtest.h>

#include <string>

#include "bmp_bytes.h"
#include "bmp_memory.h"
#include "imaging_module.h"
#include "test_env.h"
#include "test_colours.h"

using tarvo::test::BmpFile;
using tarvo::test::PackedDib24;
using namespace tarvo::test::colours;

namespace {

// Each test builds BMP bytes, has the loader turn them into an HBITMAP and reads single pixels
// back through a memory DC, or expects null where the input is refused. The malformed cases start
// from one valid file and replace its signature, patch a header field or cut off its end. A test
// owns the bitmap it gets and deletes it after the last read.
HBITMAP LoadBmp(const std::string& s) {
  return LoadBmpFromMem(reinterpret_cast<const BYTE*>(s.data()), static_cast<DWORD>(s.size()));
}

COLORREF PixelOf(HBITMAP b, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  COLORREF c = GetPixel(dc, x, y);
  // Frees b from this DC, so that the next PixelOf call can select it and the caller's
  // DeleteObject does not fail on a selected bitmap.
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// Patches its own copy, so one good file serves many cases. Offsets count from the file's start:
// the info header begins at 14, its width at 14 + 4, its height at 14 + 8. All four bytes must lie
// within s.
std::string WithDword(std::string s, size_t at, DWORD v) {
  std::memcpy(&s[at], &v, 4);
  return s;
}

}  // namespace

TEST(BmpFromMemory, PixelsBecomeADibSection) {
  HBITMAP b = LoadBmp(BmpFile(PackedDib24({{A, B}, {C, D}})));
  ASSERT_NE(b, nullptr);
  DIBSECTION ds{};
  // GetObject fills a whole DIBSECTION only for a DIB section; for a plain bitmap it returns the
  // smaller size of a BITMAP.
  ASSERT_EQ(GetObjectA(b, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  EXPECT_EQ(ds.dsBmih.biBitCount, 24);
  EXPECT_EQ(PixelOf(b, 0, 0), A);
  EXPECT_EQ(PixelOf(b, 1, 0), B);
  EXPECT_EQ(PixelOf(b, 0, 1), C);
  EXPECT_EQ(PixelOf(b, 1, 1), D);
  DeleteObject(b);
}

TEST(BmpFromMemory, TopDownAndOneBitRows) {
  // Top-down: the first row in the data is the top one.
  std::string file = BmpFile(PackedDib24({{A, B}, {C, D}}));
  // Only the sign of the height changes, not the rows. PackedDib24 stored C, D first as the bottom
  // row, so read top-down they become the top one.
  std::string top = WithDword(file, 14 + 8, static_cast<DWORD>(-2));
  HBITMAP b = LoadBmp(top);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PixelOf(b, 0, 0), C);
  DeleteObject(b);
  // 1 bit, 33 pixels wide: rows of 8 bytes; one row short of the second is refused.
  std::string mono;
  tarvo::test::Put(mono, BITMAPFILEHEADER{0x4D42, 14 + 40 + 8 + 16, 0, 0, 14 + 40 + 8});
  tarvo::test::Put(mono, BITMAPINFOHEADER{40, 33, 2, 1, 1, BI_RGB, 16, 0, 0, 0, 0});
  // 33 bits need 5 bytes, padded to 8. After the black and white palette entries comes the bottom
  // row, all black, then the top row, all white; x = 32 is the first bit of a row's fifth byte.
  mono += std::string("\0\0\0\0\xFF\xFF\xFF\0", 8) + std::string(8, '\0') + std::string(8, '\xFF');
  b = LoadBmp(mono);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PixelOf(b, 32, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(b, 32, 1), RGB(0, 0, 0));
  DeleteObject(b);
  EXPECT_EQ(LoadBmp(mono.substr(0, mono.size() - 1)), nullptr);
}

TEST(BmpFromMemory, MalformedDataIsRefused) {
  // Rows take 8 bytes (6 of colour, 2 of padding), so the pixels take 16 and the file 70. Three
  // rows need 24 bytes, and so do two rows three pixels wide. Cutting the last byte loses only
  // padding, yet must still be refused.
  const std::string good = BmpFile(PackedDib24({{A, B}, {C, D}}));
  ASSERT_NE(good.size(), 0u);
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"five bytes", good.substr(0, 5)},
      {"GIF87a", "GIF87a" + good.substr(6)},
      {"GIF89a", "GIF89a" + good.substr(6)},
      {"PNG, any first byte", "BPNG\r\n" + good.substr(6)},
      {"not BM", "MB" + good.substr(2)},
      {"header length past the data", WithDword(good, 14, 4000)},
      {"header length below an info header", WithDword(good, 14, 12)},
      {"header past the pixel offset", WithDword(good, 10, 40)},
      {"pixel offset past the data", WithDword(good, 10, 0x7FFFFFF0)},
      {"more rows than the data", WithDword(good, 14 + 8, 3)},
      {"wider rows than the data", WithDword(good, 14 + 4, 3)},
      {"huge width", WithDword(good, 14 + 4, 0x7FFFFFFF)},
      {"no height", WithDword(good, 14 + 8, 0)},
      {"run-length packed", WithDword(good, 14 + 16, BI_RLE8)},
      {"last row cut short", good.substr(0, good.size() - 1)},
      {"header only", good.substr(0, 30)},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadBmp(c.data), nullptr) << c.what;
  EXPECT_EQ(LoadBmpFromMem(nullptr, 100), nullptr);
}

TEST(BmpFromMemory, FilesAndTypedResources) {
  const std::string dir = tarvo::test::MakeTempDir("bmpmem");
  const std::string path = tarvo::test::WriteFile(dir + "/p.bmp", BmpFile(PackedDib24({{A, B}})));
  HBITMAP b = LoadBmpFileOrResource(nullptr, path.c_str(), nullptr, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PixelOf(b, 1, 0), B);
  DeleteObject(b);
  EXPECT_EQ(LoadBmpFileOrResource(nullptr, (dir + "/missing.bmp").c_str(), nullptr, 0), nullptr);
  const std::string empty = tarvo::test::WriteFile(dir + "/empty.bmp", "");
  EXPECT_EQ(LoadBmpFileOrResource(nullptr, empty.c_str(), nullptr, 0), nullptr);
  HMODULE m = tarvo::test::ImagingModule();
  b = LoadBmpFileOrResource(m, "PICTURE_BMP", RT_RCDATA, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PixelOf(b, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(b, 1, 0), RGB(0, 0, 255));
  DeleteObject(b);
  EXPECT_EQ(LoadBmpFileOrResource(m, "NO_SUCH", RT_RCDATA, 0), nullptr);
}
