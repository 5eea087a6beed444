// CTWPicture on device contexts: shows plain and scaled, its memory DC, scaled copies, GDI bitmaps in.
#include <gtest/gtest.h>

#include "../platform/gdi_canvas.h"
#include "tw_picture.h"

using tarvo::test::Canvas;

namespace {

// Gives each pixel of a small picture its own colour, so a pixel that is shifted, mirrored or
// taken from the wrong row shows up. Red carries x and green carries y.
COLORREF Colour(int x, int y) { return RGB(10 + x, 20 + y, 30); }

// Fills one pixel at a time through the picture's own FillRect. ASSERT_TRUE needs a void function
// and leaves only this helper, not the test that called it.
void Make(CTWPicture& p, int w, int h, int bpp) {
  ASSERT_TRUE(p.Allocate(w, h, bpp));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.FillRect(x, y, 1, 1, Colour(x, y));
}

}  // namespace

TEST(PictureOnDC, SectionRowsAreCountedExactlyForEveryDepth) {
  // Rows are rounded up to whole 4-byte units. 33 pixels at 1 bit need 5 bytes and take 8; 3
  // pixels at 24 bits need 9 and take 12.
  const struct { int width, bpp, row; } cases[] = {
      {33, 1, 8}, {9, 4, 8}, {3, 8, 4}, {3, 16, 8}, {3, 24, 12}, {3, 32, 12}, {1, 1, 4},
  };
  for (const auto& c : cases) {
    HBITMAP section = CreatePictureDIBSection(c.width, 2, c.bpp, nullptr);  // cleared: the whole rows
    ASSERT_NE(section, nullptr) << c.bpp;
    BITMAP bm{};
    ASSERT_TRUE(GetObjectA(section, sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidthBytes, c.row) << c.width << "x" << c.bpp;
    DeleteObject(section);
  }
  // A depth of 3 bits and a width of 0 are both refused with a null handle.
  EXPECT_EQ(CreatePictureDIBSection(4, 2, 3, nullptr), nullptr);
  EXPECT_EQ(CreatePictureDIBSection(0, 2, 8, nullptr), nullptr);
}

TEST(PictureOnDC, DrawToDCPutsTheClippedPartWhereTheOriginSays) {
  for (int bpp : {24, 32}) {
    CTWPicture p;
    Make(p, 3, 2, bpp);
    Canvas c(5, 4, RGB(1, 1, 1));
    p.SetOrigin(1, 0);
    RECT clip{0, 0, 2, 2};
    p.SetClipRect(&clip);
    // The origin is added to the position: -1 + 1 = 0 across and 1 + 0 = 1 down. The clip ends at
    // 2 both ways on the canvas, so of the 3 x 2 picture only two pixels of its first row are
    // drawn, in canvas row 1.
    ASSERT_TRUE(p.DrawToDC(c.dc(), nullptr, -1, 1));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(c.At(x, y), y == 1 && x < 2 ? Colour(x, 0) : RGB(1, 1, 1)) << bpp << " " << x << "," << y;
    EXPECT_FALSE(p.DrawToDC(nullptr, nullptr, 0, 0));
  }
}

TEST(PictureOnDC, StretchToDCScalesWithoutOriginOrClip) {
  CTWPicture p;
  Make(p, 2, 1, 24);
  p.SetOrigin(3, 3);
  Canvas c(4, 2);
  RECT whole{0, 0, 4, 2};
  ASSERT_TRUE(p.StretchToDC(c.dc(), nullptr, &whole));
  // Two pixels spread over four columns: 0 and 1 show the first, 2 and 3 the second. An origin of
  // (3, 3), had it counted, would have moved both away.
  EXPECT_EQ(c.At(1, 1), Colour(0, 0));
  EXPECT_EQ(c.At(2, 0), Colour(1, 0));
  RECT outside{5, 5, 9, 9};
  EXPECT_TRUE(p.StretchToDC(c.dc(), &outside, &whole));  // nothing of the picture: drawn nothing
}

TEST(PictureOnDC, MemoryDcIsOneAtATimeAndItsDrawingLandsInThePicture) {
  CTWPicture p;
  Make(p, 4, 3, 24);
  HDC dc = p.GetMemDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(p.GetMemDC(), nullptr);
  EXPECT_EQ(GetPixel(dc, 3, 2), Colour(3, 2));
  RECT r{1, 1, 3, 2};
  HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  Canvas other(1, 1);
  // Releasing a DC that is not the picture's own is refused, and the one handed out stays valid
  // for the proper release below.
  EXPECT_FALSE(p.ReleaseMemDC(other.dc()));
  ASSERT_TRUE(p.ReleaseMemDC(dc));
  EXPECT_EQ(p.GetPixel(2, 1), RGB(200, 100, 50));
  // The right edge of a filled rectangle is exclusive: {1, 1, 3, 2} covers x 1 and 2, so the pixel
  // at 3 keeps its colour.
  EXPECT_EQ(p.GetPixel(3, 1), Colour(3, 1));
  EXPECT_NE(p.GetMemDC(), nullptr);
}

TEST(PictureOnDC, StretchBlitScalesOrBlitsAtEqualSizeAndIgnoresTheClip) {
  CTWPicture src, dst;
  Make(src, 2, 1, 24);
  ASSERT_TRUE(dst.Allocate(4, 2, 24));
  RECT clip{0, 0, 1, 1};
  dst.SetClipRect(&clip);
  ASSERT_TRUE(dst.StretchBlit(&src, nullptr, nullptr));
  // The clip would have let only pixel (0, 0) through; the far corner being painted shows that it
  // played no part.
  EXPECT_EQ(dst.GetPixel(3, 1), Colour(1, 0));
  EXPECT_EQ(dst.GetPixel(1, 1), Colour(0, 0));
  // Equal sizes: a plain blit whose origin is counted once.
  ASSERT_TRUE(dst.Allocate(4, 2, 24));
  dst.SetOrigin(1, 1);
  RECT to{0, 0, 2, 1};
  ASSERT_TRUE(dst.StretchBlit(&src, nullptr, &to));
  // The target {0, 0, 2, 1} moved by the origin (1, 1) covers (1, 1) and (2, 1). Counted twice,
  // the origin would have put it in row 2, outside the picture.
  EXPECT_EQ(dst.GetPixel(1, 1), Colour(0, 0));
  EXPECT_EQ(dst.GetPixel(2, 1), Colour(1, 0));
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);
  RECT none{0, 0, 0, 1};
  EXPECT_FALSE(dst.StretchBlit(&src, &none, nullptr));
  EXPECT_FALSE(dst.StretchBlit(nullptr, nullptr, nullptr));
}

TEST(PictureOnDC, CreateFromBitmapCopiesAtTheAskedDepth) {
  // A bitmap selected into no DC: bottom-up 32-bit rows, the last one first in memory.
  void* bits = nullptr;
  HBITMAP bitmap = CreatePictureDIBSection(3, 2, 32, &bits);
  ASSERT_NE(bitmap, nullptr);
  uint32_t* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < 6; ++i) px[i] = 0x070809;
  // Index 2 is the third pixel of the first row in memory, which is the bottom row, y = 1. A
  // 32-bit pixel keeps red above blue: 0x64 is 100, 0x6E is 110, 0x78 is 120, the reverse of a
  // COLORREF.
  px[2] = 0x646E78;  // top-down (2, 1): RGB(100, 110, 120)
  // Depth 0 asks for the bitmap's own depth, 32 here.
  for (int bpp : {0, 24, 32}) {
    CTWPicture p;
    ASSERT_TRUE(p.CreateFromBitmap(bitmap, bpp)) << bpp;
    EXPECT_EQ(p.GetBpp(), bpp ? bpp : 32);
    EXPECT_EQ(p.GetPixel(2, 1), RGB(100, 110, 120)) << bpp;
    EXPECT_EQ(p.GetPixel(0, 0), RGB(7, 8, 9)) << bpp;
  }
  DeleteObject(bitmap);
  CTWPicture p;
  EXPECT_FALSE(p.CreateFromBitmap(nullptr, 24));
}
