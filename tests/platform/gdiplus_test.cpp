// GDI+: the library's start and end, bitmaps from a stream and from a UTF-16 path, drawing a
// picture whole, stretched and a part of it into a DC.
#include <gtest/gtest.h>

#include <string>

#include "gdi_canvas.h"
#include "gdiplus.h"
#include "gdiplus_session.h"
#include "picture_stream.h"
#include "test_env.h"

using tarvo::test::Canvas;
using tarvo::test::PngBytes;
using tarvo::test::StreamOf;

namespace {

// Each byte becomes one UTF-16 unit, which is right for ASCII only.
std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// googletest builds a new fixture for each test, so the session member is there before the test
// body starts and ends after the bitmaps and graphics in that body are gone.
class GdiplusTest : public ::testing::Test {
  tarvo::test::GdiplusSession session_;
};

}  // namespace

// A plain TEST without the fixture, so no session is running when the bitmap is made.
TEST(Gdiplus, BitmapsNeedTheLibraryStarted) {
  IStream* stream = StreamOf(PngBytes());
  Gdiplus::Bitmap early(stream);
  EXPECT_EQ(early.GetLastStatus(), Gdiplus::GdiplusNotInitialized);
  EXPECT_EQ(early.GetWidth(), 0u);
  stream->Release();

  Gdiplus::GdiplusStartupInput input;
  input.GdiplusVersion = 2;
  ULONG_PTR token = 0;
  // A startup version of 2 is refused as a bad parameter.
  EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::InvalidParameter);
}

TEST_F(GdiplusTest, ABitmapFromAStreamDrawsWholeThroughItsAlpha) {
  IStream* stream = StreamOf(PngBytes());
  Gdiplus::Bitmap bitmap(stream);
  stream->Release();  // the bitmap keeps what it decoded
  ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(bitmap.GetWidth(), 4u);
  EXPECT_EQ(bitmap.GetHeight(), 2u);

  Canvas canvas(8, 4, RGB(0, 0, 255));
  Gdiplus::Graphics graphics(canvas.dc());
  // The picture is 4 by 2, so at (2, 1) it covers x 2 to 5 and y 1 to 2.
  ASSERT_EQ(graphics.DrawImage(&bitmap, 2, 1), Gdiplus::Ok);
  EXPECT_EQ(canvas.At(2, 1), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(3, 1), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(5, 1), RGB(0, 0, 255));  // transparent: the blue under it
  EXPECT_EQ(canvas.At(4, 2), RGB(255, 255, 0));
  // The tolerance leaves room for rounding in the blend.
  EXPECT_NEAR(GetRValue(canvas.At(5, 2)), 64, 2);  // half-alpha grey over blue
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 255));   // nothing outside
  EXPECT_EQ(canvas.At(6, 1), RGB(0, 0, 255));
}

TEST_F(GdiplusTest, DrawsStretchedAndOneCellOfAStrip) {
  IStream* stream = StreamOf(PngBytes());
  Gdiplus::Bitmap bitmap(stream);
  stream->Release();
  Canvas canvas(8, 4, RGB(0, 0, 0));
  Gdiplus::Graphics graphics(canvas.dc());
  // At double size each picture pixel covers a 2 by 2 block. Pixel (1, 0) fills x 2 to 3 and y 0
  // to 1, and both checks read the far corner of a block.
  ASSERT_EQ(graphics.DrawImage(&bitmap, 0, 0, 8, 4), Gdiplus::Ok);
  EXPECT_EQ(canvas.At(3, 1), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(5, 3), RGB(255, 255, 0));

  // The third column alone, unscaled, at (6, 2): blue over yellow.
  canvas.Fill(RGB(0, 0, 0));
  // The target point comes first, then the source corner (2, 0) and its size, 1 by 2.
  ASSERT_EQ(graphics.DrawImage(&bitmap, 6, 2, 2, 0, 1, 2, Gdiplus::UnitPixel), Gdiplus::Ok);
  EXPECT_EQ(canvas.At(6, 2), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(6, 3), RGB(255, 255, 0));
  EXPECT_EQ(canvas.At(7, 2), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(5, 2), RGB(0, 0, 0));
}

TEST_F(GdiplusTest, ABitmapFromAFilePath) {
  Gdiplus::Bitmap bitmap(Utf16(tarvo::test::TestData() + "/four_by_two.png").c_str());
  ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(bitmap.GetWidth(), 4u);

  Gdiplus::Bitmap missing(Utf16(tarvo::test::TestData() + "/no_such_picture.png").c_str());
  EXPECT_EQ(missing.GetLastStatus(), Gdiplus::FileNotFound);
  Canvas canvas(4, 4, RGB(1, 2, 3));
  Gdiplus::Graphics graphics(canvas.dc());
  // A bitmap that failed to load is refused, and all 16 pixels keep their colour.
  EXPECT_EQ(graphics.DrawImage(&missing, 0, 0), Gdiplus::InvalidParameter);
  EXPECT_EQ(canvas.Count(RGB(1, 2, 3)), 16);
}

TEST_F(GdiplusTest, DataThatIsNoPictureIsAnUnknownFormat) {
  IStream* stream = StreamOf("not a picture");
  Gdiplus::Bitmap bitmap(stream);
  stream->Release();
  EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::UnknownImageFormat);
  EXPECT_EQ(bitmap.GetHeight(), 0u);
}
