// CTWMemBitmap on device contexts: plain, keyed and stretched shows, its own DC, GDI bitmaps in and out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi_surface.h"
#include "imaging_canvas.h"
#include "imaging_module.h"
#include "mem_bitmap.h"
#include "picture_loader.h"
#include "rgb565.h"
#include "test_env.h"
#include "test_colours.h"

namespace px = tarvo::rgb565;
using tarvo::test::Canvas;
using namespace tarvo::test::colours;

namespace {

// Gives each pixel its own value while x and y stay at 7 or below: red then peaks at 4 * 7 + 1 =
// 29 of 31 and green at 8 * 7 + 2 = 58 of 63. Value(2, 1) is red 9, green 10, blue 3.
uint16_t Value(int x, int y) { return px::Pack(4 * x + 1, 8 * y + 2, 3); }

// Call it before SetOrigin, because FillRect adds the origin to its coordinates and the values
// would land beside their places.
void FillWithValues(CTWMemBitmap& b, int w, int h) {
  ASSERT_TRUE(b.Create(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.FillRect(x, y, 1, 1, Value(x, y));
}

}  // namespace

TEST(MemBitmapOnDC, DrawShowsTheClippedPartMovedByTheOrigin) {
  CTWMemBitmap b;
  FillWithValues(b, 3, 2);
  Canvas c(5, 4, RGB(9, 9, 9));
  b.SetOrigin(1, 0);
  RECT clip{0, 0, 2, 2};
  b.SetClipRect(&clip);
  // The x of -1 plus the origin's 1 gives column 0, and y stays 1, so source row 0 shows up on
  // canvas row 1.
  ASSERT_TRUE(b.Draw(c.dc(), nullptr, -1, 1));
  // Destination (0..2, 1..2) cut by the clip rectangle (0, 0, 2, 2): only row 1, columns 0 and 1.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool drawn = y == 1 && x < 2;
      EXPECT_EQ(c.Get(x, y), drawn ? px::ToColorRef(Value(x, 0)) : RGB(9, 9, 9)) << x << "," << y;
    }
  // Both settings outlast a draw; left in place, the clip rectangle would cut away the whole of
  // the next one at (3, 3).
  b.SetClipRect(nullptr);
  b.SetOrigin(0, 0);
  // Right and bottom are exclusive, so this is the two pixels (1, 1) and (2, 1). The corner of the
  // part, not of the picture, lands on the given point.
  RECT part{1, 1, 3, 2};
  ASSERT_TRUE(b.Draw(c.dc(), &part, 3, 3));
  EXPECT_EQ(c.Get(3, 3), px::ToColorRef(Value(1, 1)));
  EXPECT_EQ(c.Get(4, 3), px::ToColorRef(Value(2, 1)));
  EXPECT_FALSE(b.Draw(nullptr, nullptr, 0, 0));
}

TEST(MemBitmapOnDC, DrawKeyedLeavesTheKeyColourOfEitherModeTransparent) {
  // Mode 1 is a fixed key colour, mode 2 takes the key from the pixel at (0, 0). That pixel holds
  // the key colour here, so both must give the same result.
  for (int mode : {1, 2}) {
    CTWMemBitmap b;
    FillWithValues(b, 3, 2);
    b.FillRect(0, 0, 1, 1, kKey565);
    b.FillRect(2, 1, 1, 1, kKey565);
    if (mode == 1)
      b.SetKeyColor(RGB(255, 0, 255));
    else
      b.SetKeyFromOrigin();
    Canvas c(4, 3, RGB(9, 9, 9));
    ASSERT_TRUE(b.DrawKeyed(c.dc(), nullptr, 1, 1));
    // Drawn at (1, 1), the key pixels (0, 0) and (2, 1) fall on (1, 1) and (3, 2), where the
    // background has to survive.
    EXPECT_EQ(c.Get(1, 1), RGB(9, 9, 9)) << mode;
    EXPECT_EQ(c.Get(3, 2), RGB(9, 9, 9)) << mode;
    EXPECT_EQ(c.Get(2, 1), px::ToColorRef(Value(1, 0))) << mode;
    EXPECT_EQ(c.Get(3, 1), px::ToColorRef(Value(2, 0))) << mode;
    EXPECT_EQ(c.Get(1, 2), px::ToColorRef(Value(0, 1))) << mode;
    EXPECT_EQ(c.Get(0, 0), RGB(9, 9, 9)) << mode;
  }
}

TEST(MemBitmapOnDC, DrawKeyedOnASixteenBitDisplayCopiesPixelByPixel) {
  tarvo::gdi::ConfigureScreen(640, 480, 16);
  CTWMemBitmap b;
  FillWithValues(b, 2, 2);
  b.FillRect(1, 0, 1, 1, kKey565);
  b.SetKeyColor565(kKey565);
  // RGB(8, 8, 8) comes through 5-6-5 unchanged, as levels 1, 2, 1 widen back to 8, 8, 8. RGB(9, 9,
  // 9) would come back as 8, 8, 8.
  Canvas c(3, 3, RGB(8, 8, 8));
  ASSERT_TRUE(b.DrawKeyed(c.dc(), nullptr, 1, 0));
  EXPECT_EQ(c.Get(1, 0), px::ToColorRef(Value(0, 0)));
  EXPECT_EQ(c.Get(2, 0), RGB(8, 8, 8));
  EXPECT_EQ(c.Get(2, 1), px::ToColorRef(Value(1, 1)));
}

TEST(MemBitmapOnDC, ItsOwnDcIsOneAtATimeAndBringsTheDrawingBack) {
  CTWMemBitmap b;
  FillWithValues(b, 4, 3);
  // Messages gather for the whole process, so the list is emptied before the exact comparisons
  // below.
  tarvo::process::ClearDebugStrings();
  HDC dc = b.GetDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(tarvo::process::DebugStrings().empty());
  // The refusal leaves the first DC valid; the reads and fills below still go through it.
  EXPECT_EQ(b.GetDC(), nullptr);
  EXPECT_EQ(tarvo::process::DebugStrings(),
            std::vector<std::string>{"\r\nError:在没有释放先前GetDC得到的句柄情况下又调用了CTWMemBitmap的GetDC()\r\n"});
  EXPECT_EQ(GetPixel(dc, 2, 1), px::ToColorRef(Value(2, 1)));
  RECT r{1, 1, 3, 2};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  // The fill leaves out the right and bottom edges, so only (1, 1) and (2, 1) turn white. The
  // brush was never selected into the DC and can be deleted straight after.
  FillRect(dc, &r, white);
  DeleteObject(white);
  Canvas other(1, 1);
  tarvo::process::ClearDebugStrings();
  EXPECT_FALSE(b.ReleaseDC(other.dc()));
  const std::string released = "\r\nError:在CTWMemBitmap的ReleaseDC中释放的HDC与开始分配的句柄不同\r\n";
  EXPECT_EQ(tarvo::process::DebugStrings(), std::vector<std::string>{released});
  // The refused release left the DC out: the right one still brings the drawing back.
  ASSERT_TRUE(b.ReleaseDC(dc));
  EXPECT_EQ(tarvo::process::DebugStrings().size(), 1u);
  EXPECT_FALSE(b.ReleaseDC(dc));  // no DC out any more: this one is another
  EXPECT_EQ(tarvo::process::DebugStrings(), (std::vector<std::string>{released, released}));
  EXPECT_EQ(b.GetPixel565(1, 1), 0xFFFF);
  // Column 3 is the excluded right edge of the fill, so it keeps its first value through the trip
  // out to the DC and back.
  EXPECT_EQ(b.GetPixel565(3, 1), Value(3, 1));
  EXPECT_NE(b.GetDC(), nullptr);  // free again
}

TEST(MemBitmapOnDC, GdiBitmapsInAndOut) {
  CTWMemBitmap b, copy;
  FillWithValues(b, 3, 2);
  HBITMAP bitmap = b.CreateHBitmap();
  ASSERT_NE(bitmap, nullptr);
  ASSERT_TRUE(copy.CreateFromBitmap(bitmap));
  // The caller owns the handle from CreateHBitmap. Deleting it before the comparison shows that
  // the copy holds its own pixels.
  DeleteObject(bitmap);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(copy.GetPixel565(x, y), Value(x, y));
  CTWMemBitmap empty;
  EXPECT_EQ(empty.CreateHBitmap(), nullptr);
  EXPECT_FALSE(empty.CreateFromBitmap(nullptr));
}

TEST(MemBitmapOnDC, LoadsPicturesThroughTheLoader) {
  SetImageLibraryFolder(tarvo::test::InstallDir().c_str());
  // A 2 x 1 24-bit BMP: red, then white.
  const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                               40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,  // size, 2 x 1, 24 bits
                               0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // BI_RGB, image size 8
                               0, 0, 0, 0, 0, 0, 0, 0,                            // colours
                               0, 0, 255, 255, 255, 255, 0, 0};                   // pixels and padding
  CTWMemBitmap b;
  // Two pixels take 6 bytes and the row is padded to 8, so the file is 54 + 8 = 62 bytes. BMP
  // stores blue, green, red, which makes 0, 0, 255 red.
  ASSERT_TRUE(b.LoadFromMemory(bmp, sizeof(bmp)));
  EXPECT_EQ(b.GetPixel565(0, 0), 0xF800);
  EXPECT_EQ(b.GetPixel565(1, 0), 0xFFFF);
  // The byte cut off is only row padding, yet the incomplete picture is still refused.
  EXPECT_FALSE(b.LoadFromMemory(bmp, sizeof(bmp) - 1));
  const std::string path = tarvo::test::WriteFile(tarvo::test::MakeTempDir("mem") + "/p.bmp",
                                                  std::string(reinterpret_cast<const char*>(bmp), sizeof(bmp)));
  ASSERT_TRUE(b.LoadFromFile(tarvo::path::FromHost(path).c_str()));
  EXPECT_EQ(b.GetWidth(), 2);
  // The resource lives inside the module, so the module has to stay loaded until the load call is
  // done.
  HMODULE module = LoadLibraryA((tarvo::test::BinaryDir() + "/tests/picture_modules/Pictures.dll").c_str());
  ASSERT_TRUE(b.LoadFromImageFile(module, "RED_BLUE", RT_RCDATA, 0));
  EXPECT_EQ(b.GetPixel565(1, 0), 0x001F);
  FreeLibrary(module);
}

TEST(MemBitmapOnDC, LoadsBmpFiles) {
  CTWMemBitmap b;
  // 8 bits, 2 x 2: red, green over blue, (9, 9, 9).
  ASSERT_TRUE(b.LoadFromBmpFile(nullptr, tarvo::path::FromHost(tarvo::test::ImagingFixture("four.bmp")).c_str()));
  ASSERT_EQ(b.GetWidth(), 2);
  ASSERT_EQ(b.GetHeight(), 2);
  EXPECT_EQ(b.GetPixel565(0, 0), 0xF800);
  EXPECT_EQ(b.GetPixel565(1, 0), 0x07E0);
  EXPECT_EQ(b.GetPixel565(0, 1), 0x001F);
  // The colour (9, 9, 9) loses its low bits: 9 >> 3 = 1 for red and blue, 9 >> 2 = 2 for green.
  EXPECT_EQ(b.GetPixel565(1, 1), px::Pack(1, 2, 1));
  // A file that is missing or no .bmp leaves the picture as it was.
  const std::string dir = tarvo::test::MakeTempDir("membmp");
  // The text starts with the BM signature, so a check of those two letters alone would let it
  // through.
  const std::string text = tarvo::test::WriteFile(dir + "/not.bmp", "BM but nothing more");
  for (const std::string& path : {dir + "/missing.bmp", text}) {
    EXPECT_FALSE(b.LoadFromBmpFile(nullptr, tarvo::path::FromHost(path).c_str())) << path;
    EXPECT_EQ(b.GetWidth(), 2);
    EXPECT_EQ(b.GetPixel565(1, 1), px::Pack(1, 2, 1));
  }
}

TEST(MemBitmapOnDC, StretchedCopiesAndShows) {
  CTWMemBitmap src, dst;
  ASSERT_TRUE(src.Create(2, 1));
  src.FillRect(0, 0, 1, 1, 0xF800);
  src.FillRect(1, 0, 1, 1, 0x001F);
  ASSERT_TRUE(dst.Create(4, 2));
  dst.FillRect(0, 0, 4, 2, 0);
  RECT whole{0, 0, 4, 2};
  // The scale is two both ways: red fills columns 0 and 1, blue columns 2 and 3, on both rows.
  ASSERT_TRUE(dst.StretchDraw(&src, nullptr, &whole));
  EXPECT_EQ(dst.GetPixel565(1, 1), 0xF800);
  EXPECT_EQ(dst.GetPixel565(2, 0), 0x001F);
  // The rectangle spans columns -2 to 1, so red would fall on -2 and -1 and blue fills 0 and 1.
  // Squeezing the whole source into the visible part would put red at column 0.
  RECT off{-2, 0, 2, 2};  // half outside: the left half of the source is cut off in proportion
  // Clearing first lets column 2, outside the rectangle, prove that it was not written.
  dst.FillRect(0, 0, 4, 2, 0);
  ASSERT_TRUE(dst.StretchDraw(&src, nullptr, &off));
  EXPECT_EQ(dst.GetPixel565(0, 0), 0x001F);
  EXPECT_EQ(dst.GetPixel565(2, 0), 0);
  Canvas c(4, 2);
  ASSERT_TRUE(src.DrawStretched(c.dc(), nullptr, &whole));
  EXPECT_EQ(c.Get(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.Get(3, 1), RGB(0, 0, 255));
}
