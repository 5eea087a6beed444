// DIB sections, colour counts, packed DIBs and .bmp files written and read back, bitmap copies.
#include <gtest/gtest.h>

#include <string>

#include "dib_helpers.h"
#include "imaging_canvas.h"
#include "test_env.h"

using tarvo::test::Canvas;

namespace {

// These tests run the DIB helpers on small bitmaps whose sizes, colour tables and pixels can be
// worked out by hand. Bitmaps are inspected through GDI, and saved files are read back as raw
// bytes so that header fields and row order can be checked at fixed offsets. A bitmap drawn on a
// Canvas is taken out with Release before a helper gets its handle, and put back with Select
// afterwards. SectionOf also proves the kind of bitmap: GetObject fills the full DIBSECTION size
// only for a DIB section, and a device-dependent bitmap gives a smaller count.
DIBSECTION SectionOf(HBITMAP bitmap) {
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectA(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  return ds;
}

// Copies the bytes instead of casting the pointer, because the .bmp size field sits at offset 2,
// which is not aligned for a 32-bit read. The caller must make sure that four bytes exist from
// that offset on.
uint32_t U32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

}  // namespace

TEST(DibSection, DepthsGiveTopDownSectionsWithTheirRowSizes) {
  // Rows are rounded up to whole 32-bit units. For example, 33 pixels at 1 bit take 33 bits, which
  // round up to 64 bits or 8 bytes, and 3 pixels at 24 bits take 72 bits, which round up to 96
  // bits or 12 bytes. The two 16-bit rows show a width with padding (3) and one without (2).
  struct Case {
    int width, bits;
    DWORD rowBytes;
    DWORD compression;
  } cases[] = {{33, 1, 8, BI_RGB},  {5, 4, 4, BI_RGB},   {5, 8, 8, BI_RGB},
               {3, 16, 8, BI_BITFIELDS}, {2, 16, 4, BI_BITFIELDS}, {3, 24, 12, BI_RGB},
               {3, 32, 12, BI_RGB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(DibSectionRowBytes(c.width, c.bits), c.rowBytes);
    // Both makers must give the same layout for each case; they differ in the colour table, which
    // a later test covers.
    for (auto make : {CreateDIBSectionOf, CreateDIBSectionCopy}) {
      HBITMAP b = make(c.width, 2, c.bits, nullptr);
      ASSERT_NE(b, nullptr);
      DIBSECTION ds = SectionOf(b);
      // A negative height marks a top-down section, where the first row in memory is the top one.
      EXPECT_EQ(ds.dsBmih.biHeight, -2);
      EXPECT_EQ(ds.dsBmih.biBitCount, c.bits);
      EXPECT_EQ(ds.dsBmih.biCompression, c.compression);
      EXPECT_EQ(ds.dsBmih.biSizeImage, c.rowBytes * 2);
      DeleteObject(b);
    }
  }
}

TEST(DibSection, UnusableDepthsAndWidthsAreRefused) {
  // Each of these depths must give a null handle instead of being rounded to a nearby usable
  // depth.
  for (int bits : {0, 3, 12, 48}) EXPECT_EQ(CreateDIBSectionOf(4, 4, bits, nullptr), nullptr) << bits;
  EXPECT_EQ(CreateDIBSectionCopy(4, 4, 12, nullptr), nullptr);
  EXPECT_EQ(CreateDIBSectionOf(0, 4, 24, nullptr), nullptr);
}

TEST(DibSection, WithoutOutPointerThePixelsAreCleared) {
  void* bits = nullptr;
  HBITMAP b = CreateDIBSectionCopy(3, 2, 16, nullptr);
  DIBSECTION ds = SectionOf(b);
  const auto* p = static_cast<const BYTE*>(ds.dsBm.bmBits);
  // Three 16-bit pixels take 6 bytes, padded to 8 per row, so two rows make the 16 bytes checked
  // here, padding included.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0) << i;
  DeleteObject(b);
  b = CreateDIBSectionOf(3, 2, 32, &bits);
  // The returned pointer is the section's own pixel memory, not a copy, so it is valid only until
  // the bitmap is deleted.
  EXPECT_EQ(bits, SectionOf(b).dsBm.bmBits);
  DeleteObject(b);
}

TEST(DibSection, IndexedTablesComeFromTheDefaultPaletteOrStayZero) {
  PALETTEENTRY first[2];
  ASSERT_EQ(GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 2, first), 2u);
  // The two makers differ here: CreateDIBSectionOf fills the table from the default palette, while
  // CreateDIBSectionCopy leaves it zero. Entry 1 is compared because entry 0 of the default
  // palette is black and would look the same in both.
  for (bool copy : {false, true}) {
    HBITMAP b = copy ? CreateDIBSectionCopy(4, 1, 8, nullptr) : CreateDIBSectionOf(4, 1, 8, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBColorTable reads the table of the section selected into the DC, so the bitmap has to
    // be selected first. It is selected out again below because a bitmap still held by a DC cannot
    // be deleted.
    HGDIOBJ old = SelectObject(dc, b);
    RGBQUAD table[2]{};
    ASSERT_EQ(GetDIBColorTable(dc, 0, 2, table), 2u);
    EXPECT_EQ(table[1].rgbRed, copy ? 0 : first[1].peRed);
    EXPECT_EQ(table[1].rgbGreen, copy ? 0 : first[1].peGreen);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
  }
}

TEST(DibHeader, ColourCountsAndTableSizes) {
  BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), 1, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  struct Case {
    // A used count of zero means the full table for the depth, so 8 bits give 256 entries, while a
    // nonzero count is taken as it is, as in 8 bits with 7 used. Depths of 24 and 32 bits have no
    // table unless a count is given.
    WORD bits;
    DWORD used, count;
  } cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 7, 7}, {24, 0, 0}, {24, 5, 5}, {32, 0, 0}};
  for (const Case& c : cases) {
    info.biBitCount = c.bits;
    info.biClrUsed = c.used;
    EXPECT_EQ(DIBNumColors(&info), c.count) << c.bits << "/" << c.used;
    // Entries after a BITMAPINFOHEADER are RGBQUADs of 4 bytes, so 7 colours take 28 bytes.
    EXPECT_EQ(DIBPaletteSize(&info), c.count * 4);
  }
  // The old core header has no used count, so 4 bits always mean 16 colours, and its entries are
  // 3-byte RGBTRIPLEs: 16 * 3 = 48.
  BITMAPCOREHEADER core{sizeof(BITMAPCOREHEADER), 1, 1, 1, 4};
  EXPECT_EQ(DIBNumColors(&core), 16u);
  EXPECT_EQ(DIBPaletteSize(&core), 48u);
}

TEST(PackedDib, RefusesBitFieldsAndMissingBitmaps) {
  Canvas c(2, 2);
  // The bitmap must be out of the canvas DC while the helper reads it, since GetDIBits requires a
  // bitmap that is not selected into a DC.
  HBITMAP b = c.Release();
  EXPECT_EQ(BitmapToDIBHandle(b, BI_BITFIELDS, nullptr), nullptr);
  EXPECT_EQ(BitmapToDIBHandle(nullptr, BI_RGB, nullptr), nullptr);
  c.Select();
}

TEST(PackedDib, WrittenAsBmpFileAndReadBack) {
  Canvas c(3, 2);
  c.SetRows({{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
             {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)}});
  HBITMAP b = c.Release();
  HGLOBAL dib = BitmapToDIBHandle(b, BI_RGB, nullptr);
  c.Select();
  ASSERT_NE(dib, nullptr);
  const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  EXPECT_EQ(h->biWidth, 3);
  EXPECT_EQ(h->biHeight, 2);  // bottom-up
  EXPECT_EQ(h->biBitCount, 32);
  GlobalUnlock(dib);
  std::string path = tarvo::test::MakeTempDir("dib") + "/out.bmp";
  ASSERT_TRUE(SaveDIBFile(path.c_str(), dib));
  // The block size has to be read before the block is freed; the file must be exactly this block
  // with the 14-byte file header in front.
  const SIZE_T block = GlobalSize(dib);
  FreeGlobal(dib);
  std::string file = tarvo::test::ReadFile(path);
  ASSERT_EQ(file.size(), block + 14);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(U32(file, 2), file.size());
  // The pixels start after 14 bytes of file header and 40 of info header; a 32-bit image has no
  // colour table between them.
  EXPECT_EQ(U32(file, 10), 54u);
  // Bottom row first, each pixel blue, green, red, reserved.
  const size_t px = 54;
  // The first stored pixel is the bottom-left one, RGB(1, 2, 3), so its blue byte 3 comes first
  // and its red byte 1 third. Each row is 3 * 4 = 12 bytes, which puts the top row at offset 54 +
  // 12 = 66.
  EXPECT_EQ(static_cast<BYTE>(file[px + 0]), 3);
  EXPECT_EQ(static_cast<BYTE>(file[px + 2]), 1);
  EXPECT_EQ(static_cast<BYTE>(file[px + 12 + 2]), 255);       // top-left red
  EXPECT_EQ(static_cast<BYTE>(file[px + 12 + 4 + 1]), 255);   // top-middle green
  EXPECT_EQ(static_cast<BYTE>(file[px + 12 + 8 + 0]), 255);   // top-right blue
}

TEST(PackedDib, MonochromeBitmapCarriesTwoColourTable) {
  // No initial bits are given, so the pixel values are undefined and only sizes and offsets are
  // checked below.
  HBITMAP mono = CreateBitmap(9, 2, 1, 1, nullptr);
  HGLOBAL dib = BitmapToDIBHandle(mono, BI_RGB, nullptr);
  ASSERT_NE(dib, nullptr);
  std::string path = tarvo::test::MakeTempDir("mono") + "/m.bmp";
  ASSERT_TRUE(SaveDIBFile(path.c_str(), dib));
  std::string file = tarvo::test::ReadFile(path);
  EXPECT_EQ(U32(file, 10), 14u + 40 + 8);
  // Nine 1-bit pixels are padded to a 4-byte row. With two 4-byte colours the pixels start at 62,
  // and two rows bring the file to 70 bytes.
  EXPECT_EQ(file.size(), 14u + 40 + 8 + 2 * 4);
  FreeGlobal(dib);
  DeleteObject(mono);
}

TEST(PackedDib, SaveFailsWhereTheFileCannotBeMade) {
  Canvas c(1, 1);
  HGLOBAL dib = BitmapToDIBHandle(c.Release(), BI_RGB, nullptr);
  c.Select();
  // The folder named missing is never created, so the file cannot be opened for writing.
  std::string path = tarvo::test::MakeTempDir("nofolder") + "/missing/x.bmp";
  EXPECT_FALSE(SaveDIBFile(path.c_str(), dib));
  // A failed save leaves the block with the caller, who still has to free it. The next call shows
  // that a null handle is accepted too.
  FreeGlobal(dib);
  FreeGlobal(nullptr);
}

TEST(BitmapCopy, SameSizeCopiesAndOtherSizesStretch) {
  Canvas src(2, 1), dst(4, 2, RGB(9, 9, 9));
  src.SetRows({{RGB(200, 0, 0), RGB(0, 0, 200)}});
  HBITMAP s = src.Release(), d = dst.Release();
  int w = 0, h = 0;
  ASSERT_TRUE(GetBitmapSize(d, &w, &h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  // Null rectangles stand for the whole bitmaps, so the 2 x 1 source is stretched over 4 x 2:
  // columns 0 and 1 become red, 2 and 3 blue.
  EXPECT_TRUE(CopyBitmapInto(d, s, nullptr, nullptr, nullptr));
  RECT one{3, 0, 4, 1};
  RECT srcPart{0, 0, 1, 1};
  // The source rectangle comes before the destination one. Both are 1 x 1 here, so the red pixel
  // is copied without scaling to the top-right corner.
  EXPECT_TRUE(CopyBitmapInto(d, s, nullptr, &srcPart, &one));
  EXPECT_FALSE(CopyBitmapInto(d, nullptr, nullptr, nullptr, nullptr));
  // The canvases take their bitmaps back before their pixels are read.
  src.Select();
  dst.Select();
  EXPECT_EQ(dst.Get(0, 0), RGB(200, 0, 0));
  EXPECT_EQ(dst.Get(1, 1), RGB(200, 0, 0));
  EXPECT_EQ(dst.Get(2, 1), RGB(0, 0, 200));
  EXPECT_EQ(dst.Get(3, 0), RGB(200, 0, 0));  // the one-pixel copy over the stretched blue
  EXPECT_EQ(dst.Get(3, 1), RGB(0, 0, 200));
  EXPECT_FALSE(GetBitmapSize(nullptr, &w, &h));
}

TEST(BitmapFile, LoadedFromABmpFile) {
  std::string dir = tarvo::test::MakeTempDir("bmpfile");
  std::string path = dir + "/x.bmp";
  Canvas c(2, 1);
  c.SetRows({{RGB(200, 0, 0), RGB(0, 0, 200)}});
  HGLOBAL dib = BitmapToDIBHandle(c.Release(), BI_RGB, nullptr);
  c.Select();
  ASSERT_TRUE(SaveDIBFile(path.c_str(), dib));
  FreeGlobal(dib);
  HBITMAP b = LoadBitmapFile(nullptr, path.c_str());
  ASSERT_NE(b, nullptr);
  int w = 0, h = 0;
  ASSERT_TRUE(GetBitmapSize(b, &w, &h));
  EXPECT_EQ(w, 2);
  // The file stores its rows bottom-up, yet the size is reported as a positive height.
  EXPECT_EQ(h, 1);
  DeleteObject(b);
  EXPECT_EQ(LoadBitmapFile(nullptr, (dir + "/missing.bmp").c_str()), nullptr);
}

TEST(Clipboard, BitmapCopiedAndPasted) {
  HBITMAP b = CreateBitmap(2, 2, 1, 32, nullptr);
  ASSERT_TRUE(CopyBitmapToClipboard(b));
  // Pasting gives the very handle that was copied, not a duplicate, so the test deletes neither.
  EXPECT_EQ(PasteBitmapFromClipboard(), b);  // the clipboard owns it now
  EXPECT_FALSE(CopyBitmapToClipboard(nullptr));
}
