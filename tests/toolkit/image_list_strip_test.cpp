// A horizontal strip cut into an image list, masked by a key colour or by its corner pixel.
#include <gtest/gtest.h>

#include "imaging_canvas.h"
#include "mem_bitmap.h"

// A strip cut into an image list: one image per whole slice, the key colour left transparent.
TEST(ImageListStrip, SlicesBecomeMaskedImages) {
  const COLORREF key = RGB(255, 0, 255), back = RGB(0, 0, 90);
  const COLORREF a = RGB(200, 0, 0), b = RGB(0, 200, 0), c = RGB(0, 0, 200);
  tarvo::test::Canvas strip(7, 2);  // three slices of 2 and a column left over
  strip.SetRows({{key, a, b, key, c, c, a}, {a, a, key, b, c, key, a}});
  HBITMAP bitmap = strip.Release();
  for (BOOL fromCorner : {TRUE, FALSE}) {
    HIMAGELIST list = ImageListFromStrip(bitmap, 2, fromCorner ? RGB(1, 2, 3) : key, fromCorner);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ImageList_GetImageCount(list), 3);
    tarvo::test::Canvas out(6, 2, back);
    for (int i = 0; i < 3; ++i) ImageList_Draw(list, i, out.dc(), 2 * i, 0, ILD_TRANSPARENT);
    const COLORREF want[2][6] = {{back, a, b, back, c, c}, {a, a, back, b, c, back}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(out.Get(x, y), want[y][x]) << x << "," << y << " corner " << fromCorner;
    ImageList_Destroy(list);
  }
  EXPECT_EQ(ImageListFromStrip(bitmap, 0, key, FALSE), nullptr);
  EXPECT_EQ(ImageListFromStrip(nullptr, 2, key, FALSE), nullptr);
  strip.Select();
}
