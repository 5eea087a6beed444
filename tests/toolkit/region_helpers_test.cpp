// Window regions built from bitmaps: runs per row, keys by colour (compared as RGB565) or by
// pixel position, runs closing at the row end, and many runs in one region.
#include <gtest/gtest.h>

#include "imaging_canvas.h"
#include "region_helpers.h"
#include "test_colours.h"

using tarvo::test::Canvas;
using tarvo::test::RegionRects;
using namespace tarvo::test::colours;

namespace {

constexpr COLORREF G = RGB(10, 200, 30);  // green, drawn where the key is not

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Pixel-exact comparison of the region with the canvas: inside exactly where not `key`.
void ExpectCovers(HRGN region, const Canvas& c, COLORREF key) {
  for (int y = -1; y <= c.height(); ++y)
    for (int x = -1; x <= c.width(); ++x) {
      bool inside = x >= 0 && y >= 0 && x < c.width() && y < c.height() && c.Get(x, y) != key;
      EXPECT_EQ(PtInRegion(region, x, y) != FALSE, inside) << x << "," << y;
    }
}

}  // namespace

TEST(RegionFromBitmap, RunsOfNonKeyPixelsRowByRow) {
  Canvas c(5, 3, K);
  c.SetRows({{K, G, G, K, G}, {G, K, K, K, K}, {K, K, K, K, K}});
  HBITMAP b = c.Release();
  HRGN r = CreateRegionFromBitmap(b, K);
  c.Select();
  ASSERT_NE(r, nullptr);
  ExpectCovers(r, c, K);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_TRUE(SameRect(box, RECT{0, 0, 5, 2}));  // the run reaching the last column ends at 5
  DeleteObject(r);
}

TEST(RegionFromBitmap, KeyComparedInSixteenBits) {
  // (250, 2, 3) and (255, 0, 0) share one RGB565 value, so both are transparent.
  Canvas c(3, 1);
  c.SetRows({{RGB(250, 2, 3), RGB(255, 0, 0), RGB(240, 0, 0)}});
  HBITMAP b = c.Release();
  HRGN r = CreateRegionFromBitmap(b, RGB(255, 0, 0));
  c.Select();
  ASSERT_NE(r, nullptr);
  auto rects = RegionRects(r);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(SameRect(rects[0], RECT{2, 0, 3, 1}));
  DeleteObject(r);
}

TEST(RegionFromBitmap, KeyByPixelPosition) {
  const COLORREF B = RGB(0, 0, 90);
  Canvas c(3, 2);
  c.SetRows({{K, G, G}, {G, G, B}});
  HBITMAP b = c.Release();
  struct Case {
    int x, y;
    COLORREF key;
  } cases[] = {{0, 0, K}, {-1, -1, B}, {1, -1, G}, {-1, 0, G}};
  for (const Case& k : cases) {
    for (auto build : {CreateRegionFromBitmap16, CreateRegionFromBitmapEx}) {
      HRGN r = build(b, k.x, k.y);
      ASSERT_NE(r, nullptr);
      c.Select();
      SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
      ExpectCovers(r, c, k.key);
      c.Release();
      DeleteObject(r);
    }
  }
  EXPECT_EQ(CreateRegionFromBitmap16(b, 3, 0), nullptr);  // no pixel there
  EXPECT_EQ(CreateRegionFromBitmap16(b, 0, 2), nullptr);
  c.Select();
}

TEST(RegionFromBitmap, AllKeyOrNoBitmapGivesNull) {
  Canvas c(4, 4, K);
  HBITMAP b = c.Release();
  EXPECT_EQ(CreateRegionFromBitmap(b, K), nullptr);
  EXPECT_EQ(CreateRegionFromBitmap16(b, 0, 0), nullptr);
  EXPECT_EQ(CreateRegionFromBitmap(nullptr, K), nullptr);
  c.Select();
}

TEST(RegionFromBitmap, TwoThousandRunsMakeOneRegion) {
  // 40 rows of 50 one-pixel runs: more than two blocks' worth of rectangles.
  Canvas c(100, 40, K);
  for (int y = 0; y < 40; ++y)
    for (int x = (y & 1); x < 100; x += 2) c.Set(x, y, G);
  HBITMAP b = c.Release();
  HRGN r = CreateRegionFromBitmap(b, K);
  c.Select();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RegionRects(r).size(), 2000u);
  ExpectCovers(r, c, K);
  DeleteObject(r);
}
