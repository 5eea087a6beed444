// The border, buffer DC, DIB and the helpers beside them: their pixels, regions and files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "od_border.h"
#include "od_buffer_dc.h"
#include "od_dib.h"
#include "od_resource.h"
#include "od_test_pictures.h"
#include "test_env.h"

namespace {

using namespace tarvo::test;

TEST(ODBorder, EdgeStripsTakeColourZeroAtTheirWidths) {
  CODBorder border;
  EXPECT_EQ(border.SetBorderColor(kRed, 4), static_cast<COLORREF>(-1));
  EXPECT_EQ(border.GetBorderColor(-1), static_cast<COLORREF>(-1));
  border.SetBorderColor(kRed, 0);
  const int widths[4] = {1, 2, 3, 4};
  int old[4];
  border.SetBorderWidths(widths, old);
  EXPECT_EQ(old[0], 2);
  EXPECT_EQ(old[3], 2);

  Canvas canvas(20, 20, kBlack);
  RECT rect{0, 0, 20, 20};
  border.DrawBorder(CDC::FromHandle(canvas.dc()), &rect, 0);
  // Left 1, top 2, right 3, bottom 4: what stays black is the inside.
  EXPECT_TRUE(canvas.RectIs(RECT{1, 2, 17, 16}, kBlack, kRed));

  const int none[4] = {0, 0, 0, 0};
  border.SetBorderWidths(none, nullptr);
  Canvas untouched(20, 20, kBlack);
  border.DrawBorder(CDC::FromHandle(untouched.dc()), &rect, 0);
  EXPECT_EQ(untouched.Count(kBlack), 400);
}

TEST(ODBorder, PicturesLieOnTheirEdgesAndTheirKeyedCornersShapeTheWindow) {
  CODBorder border;
  RECT rect{10, 10, 50, 40};
  EXPECT_EQ(border.CreateWindowRegion(&rect), nullptr);  // no pictures, nothing cut away

  // A 4 x 4 corner whose top-left 2 x 2 is magenta (the key), and a 1-pixel-wide blue left edge.
  HBITMAP corner = MakeBitmap(4, 4, [](int x, int y) { return x < 2 && y < 2 ? kMagenta : kGreen; });
  ASSERT_TRUE(border.m_images[CODBorder::kTopLeft].SetBitmapStrip(corner, 0, 1, 1, 1, 0, FALSE));
  HBITMAP edge = MakeBitmap(1, 3, [](int, int) { return kBlue; });
  ASSERT_TRUE(border.m_images[CODBorder::kLeft].SetBitmapStrip(edge, -1, 1, 1, 1, 0, FALSE));
  DeleteObject(corner);
  DeleteObject(edge);

  HRGN shape = border.CreateWindowRegion(&rect);
  ASSERT_NE(shape, nullptr);
  RECT box;
  GetRgnBox(shape, &box);
  EXPECT_TRUE(EqualRect(&box, std::make_unique<RECT>(RECT{10, 10, 12, 12}).get()));
  DeleteObject(shape);

  Canvas canvas(60, 50, kBlack);
  border.DrawBorder(CDC::FromHandle(canvas.dc()), &rect, 0);
  EXPECT_EQ(canvas.At(10, 30), kBlue);    // the edge picture repeats down the left side
  EXPECT_EQ(canvas.At(10, 39), kBlue);
  EXPECT_EQ(canvas.At(12, 12), kGreen);   // the corner's opaque part
  EXPECT_NE(canvas.At(10, 10), kMagenta); // its key shows what was under it
  EXPECT_EQ(canvas.At(9, 30), kBlack);
}

TEST(ODBufferDC, DrawsOffScreenAndCopiesBackWhenFlushed) {
  Canvas canvas(20, 20, kBlue);
  CDC* target = CDC::FromHandle(canvas.dc());
  {
    CODBufferDC buffer;
    ASSERT_TRUE(buffer.Create(target, RECT{5, 5, 15, 15}));
    EXPECT_FALSE(buffer.Create(target, RECT{0, 0, 1, 1}));  // one buffer at a time
    buffer.LoadBackground();
    EXPECT_EQ(buffer.GetPixel(0, 0), kBlue);
    const RECT inner = buffer.ToBuffer(RECT{7, 7, 9, 9});
    buffer.FillSolidRect(&inner, kRed);
    EXPECT_EQ(canvas.Count(kRed), 0);  // nothing reaches the target before the flush
  }
  EXPECT_TRUE(canvas.RectIs(RECT{7, 7, 9, 9}, kRed, kBlue));

  CODBufferDC dropped;
  ASSERT_TRUE(dropped.Create(target, RECT{0, 0, 4, 4}));
  dropped.FillSolidRect(0, 0, 4, 4, kGreen);
  dropped.Flush(FALSE);
  EXPECT_EQ(canvas.Count(kGreen), 0);
}

TEST(ODDib, PalettesPixelsAndTheFileItWrites) {
  CODDib dib;
  EXPECT_EQ(dib.Create(4, 3, 7), nullptr);
  EXPECT_EQ(dib.Create(0, 3, 8), nullptr);
  ASSERT_NE(dib.Create(5, 3, 8), nullptr);
  EXPECT_EQ(dib.GetStride(), 8);
  EXPECT_EQ(dib.GetPaletteEntryCount(), 256);
  EXPECT_EQ(dib.GetBlockSize(), 40u + 1024u + 24u);
  dib.SetGreyPalette();
  for (int i : {0, 77, 255}) {
    const RGBQUAD e = dib.GetPalette()[i];
    EXPECT_TRUE(e.rgbRed == i && e.rgbGreen == i && e.rgbBlue == i) << i;
  }
  dib.FillBits(0);
  dib.SetPixelIndex(1, 0, 255);  // top row: stored last
  dib.SetPixelIndex(9, 0, 255);  // outside: nothing
  EXPECT_EQ(dib.GetBits()[2 * 8 + 1], 255);
  dib.SetPaletteEntry(0, 0, 0, 200);
  dib.TintPalette(RGB(100, 0, 0), 150);  // capped at 100 percent
  EXPECT_EQ(dib.GetPalette()[0].rgbRed, 100);
  EXPECT_EQ(dib.GetPalette()[0].rgbBlue, 0);

  Canvas canvas(8, 5, kGreen);
  dib.Draw(canvas.dc(), 1, 1);
  EXPECT_EQ(canvas.At(2, 1), RGB(100, 0, 0));  // palette 255 tinted fully toward the colour
  EXPECT_EQ(canvas.At(1, 1), RGB(100, 0, 0));
  EXPECT_EQ(canvas.At(0, 0), kGreen);

  const std::string path = MakeTempDir("dib") + "/grey.bmp";
  ASSERT_TRUE(dib.SaveToFile(path.c_str()));
  EXPECT_FALSE(dib.SaveToFile(""));
  const std::string bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 14u + dib.GetBlockSize());
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  DWORD offset = 0;
  std::memcpy(&offset, bytes.data() + 10, 4);
  EXPECT_EQ(offset, 14u + 40u + 1024u);
  HBITMAP back = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(back, nullptr);
  DeleteObject(back);

  CODDib copy;
  ASSERT_TRUE(copy.CopyFrom(&dib));
  EXPECT_EQ(std::memcmp(copy.GetBits(), dib.GetBits(), 24), 0);

  CODDib mono;
  ASSERT_NE(mono.Create(9, 2, 1), nullptr);
  mono.SetPixelIndex(8, 1, 1);  // second byte of the bottom row, its top bit
  EXPECT_EQ(mono.GetBits()[1], 0x80);
}

TEST(ODHelpers, BitmapsFillRectanglesByModeAndHexTextsReadAsNumbers) {
  HBITMAP two = MakeBitmap(2, 1, [](int x, int) { return x ? kBlue : kRed; });
  struct Case {
    UINT mode;
    COLORREF at[6];  // pixels 0 to 5 of the row
  } cases[] = {
      {3, {kRed, kBlue, kRed, kBlue, kRed, kBlue}},
      {1, {kRed, kBlue, kBlack, kBlack, kBlack, kBlack}},
      {0, {kRed, kRed, kRed, kBlue, kBlue, kBlue}},
  };
  for (const auto& c : cases) {
    Canvas canvas(7, 2, kBlack);
    RECT rect{0, 0, 6, 1};
    DrawBitmapInRect(CDC::FromHandle(canvas.dc()), &rect, two, c.mode);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.At(x, 0), c.at[x]) << "mode " << c.mode << " x " << x;
    EXPECT_EQ(canvas.At(6, 0), kBlack);
    EXPECT_EQ(canvas.At(0, 1), kBlack);
  }
  DeleteObject(two);

  struct Hex {
    const char* text;
    int value;
  } hexes[] = {{"ff", 255}, {"1A", 26}, {"1g", 16}, {"", 0}, {"00ff00", 0xFF00}};
  for (const auto& h : hexes) {
    char text[16];
    std::strcpy(text, h.text);
    EXPECT_EQ(HexToInt(text), h.value) << h.text;
  }
  char lower[] = "abc";
  HexToInt(lower);
  EXPECT_STREQ(lower, "ABC");

  EXPECT_STREQ(GetODResourceTypeName(1), "ODRES_GIF");
  EXPECT_EQ(GetODResourceTypeName(4), nullptr);
  HMODULE set = reinterpret_cast<HMODULE>(0x1234);
  HMODULE before = SetODResourceModule(set);
  EXPECT_EQ(GetODResourceModule(), set);
  SetODResourceModule(before);
}

}  // namespace
