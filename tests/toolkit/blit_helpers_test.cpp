// Shared blits on tiny canvases: keyed and masked draws keep the target under the key and touch
// nothing outside, blends weigh by percent, and tiled, three-part and nine-grid fills take each
// destination pixel from the source pixel the layout names.
#include <gtest/gtest.h>

#include <vector>

#include "blit_helpers.h"
#include "imaging_canvas.h"
#include "test_colours.h"

using tarvo::test::Canvas;
using namespace tarvo::test::colours;

namespace {

// A source whose pixel (x, y) names its own position.
COLORREF PositionColour(int x, int y) { return RGB(16 * x + 1, 16 * y + 1, 7); }
void FillPositions(Canvas& c) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) c.Set(x, y, PositionColour(x, y));
}

}  // namespace

TEST(BlitTransparent, KeyPixelsKeepTheTargetAndNothingOutsideChanges) {
  Canvas dst(5, 4, T), src(4, 3, RGB(1, 1, 1));
  src.SetRows({{RGB(1, 1, 1), A, K}, {RGB(1, 1, 1), K, B}});
  SetBkColor(src.dc(), RGB(7, 7, 7));
  COLORREF key = K;
  ASSERT_TRUE(BlitTransparentDC(dst.dc(), 1, 1, 2, 2, src.dc(), 1, 0, &key));
  EXPECT_EQ(GetBkColor(src.dc()), RGB(7, 7, 7));
  const std::vector<std::vector<COLORREF>> want = {
      {T, T, T, T, T}, {T, A, T, T, T}, {T, T, B, T, T}, {T, T, T, T, T}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Get(x, y), want[y][x]) << x << "," << y;
  EXPECT_FALSE(BlitTransparentDC(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, nullptr));
}

TEST(BitmapAt, TheWholeBitmapLandsAtThePointAndTheStretchModeIsColourOnColour) {
  Canvas src(2, 2);
  src.SetRows({{A, B}, {B, K}});
  HBITMAP b = src.Release();
  Canvas dst(5, 4, T);
  SetStretchBltMode(dst.dc(), HALFTONE);
  ASSERT_TRUE(DrawBitmapAt(dst.dc(), b, 2, 1));
  const std::vector<std::vector<COLORREF>> want = {
      {T, T, T, T, T}, {T, T, A, B, T}, {T, T, B, K, T}, {T, T, T, T, T}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Get(x, y), want[y][x]) << x << "," << y;
  EXPECT_EQ(GetStretchBltMode(dst.dc()), COLORONCOLOR);
  // The bitmap was let go again: its own DC can take it back.
  src.Select();
  EXPECT_EQ(GetCurrentObject(src.dc(), OBJ_BITMAP), b);
  // Selected there it cannot be drawn, nor without a DC or a bitmap.
  EXPECT_FALSE(DrawBitmapAt(dst.dc(), b, 0, 0));
  EXPECT_FALSE(DrawBitmapAt(nullptr, b, 0, 0));
  EXPECT_FALSE(DrawBitmapAt(dst.dc(), nullptr, 0, 0));
  EXPECT_EQ(dst.Get(0, 0), T);
}

TEST(KeyedBitmap, TransparentXorAndRefusedModes) {
  Canvas src(2, 1);
  src.SetRows({{A, K}});
  HBITMAP b = src.Release();
  Canvas dst(4, 2, T);
  ASSERT_TRUE(DrawKeyedBitmap(b, K, 1, dst.dc(), 1, 0, 0, 0, FALSE));
  EXPECT_EQ(dst.Get(0, 0), T);
  EXPECT_EQ(dst.Get(1, 0), A);
  EXPECT_EQ(dst.Get(2, 0), T);
  EXPECT_EQ(dst.Get(1, 1), T);
  EXPECT_EQ(GetBkColor(dst.dc()), RGB(255, 255, 255));
  dst.Fill(T);
  ASSERT_TRUE(DrawKeyedBitmap(b, K, 2, dst.dc(), 0, 1, 0, 0, FALSE));
  EXPECT_EQ(dst.Get(0, 1), RGB(40 ^ 200, 50 ^ 10, 60 ^ 10));
  EXPECT_EQ(dst.Get(1, 1), T);  // key pixels were blackened: XOR with 0
  EXPECT_FALSE(DrawKeyedBitmap(b, K, 0, dst.dc(), 0, 0, 0, 0, FALSE));
  EXPECT_FALSE(DrawKeyedBitmap(b, K, 3, dst.dc(), 0, 0, 0, 0, FALSE));
  src.Select();
}

TEST(KeyedBitmap, NegativeWidthMirrorsAndGreyMasksVisiblePixels) {
  Canvas src(2, 1);
  src.SetRows({{A, B}});
  HBITMAP b = src.Release();
  Canvas dst(3, 1, T);
  ASSERT_TRUE(DrawKeyedBitmap(b, K, 1, dst.dc(), 2, 0, -2, 1, FALSE));
  // The destination spans the two columns left of x = 2, the picture mirrored.
  EXPECT_EQ(dst.Get(0, 0), B);
  EXPECT_EQ(dst.Get(1, 0), A);
  EXPECT_EQ(dst.Get(2, 0), T);
  dst.Fill(RGB(255, 255, 255));
  ASSERT_TRUE(DrawKeyedBitmap(b, K, 1, dst.dc(), 0, 0, 0, 0, TRUE));
  const COLORREF g = GetSysColor(COLOR_GRAYTEXT);
  EXPECT_EQ(dst.Get(0, 0), g | A);
  EXPECT_EQ(dst.Get(2, 0), RGB(255, 255, 255));
  src.Select();
}

TEST(BlendDC, PercentWeighsTheDestination) {
  struct Case {
    int percent;
    int expect;  // of destination 200 over source 100
  } cases[] = {{0, 100}, {50, 150}, {100, 200}, {25, 125}};
  for (const Case& c : cases) {
    Canvas dst(3, 1, RGB(200, 200, 200)), src(3, 1, RGB(100, 100, 100));
    ASSERT_TRUE(BlendDC(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, c.percent));
    EXPECT_EQ(dst.Get(0, 0), RGB(c.expect, c.expect, c.expect)) << c.percent;
    EXPECT_EQ(dst.Get(1, 0), RGB(200, 200, 200));
  }
}

TEST(ThroughGrey, DestinationDimmedThenSourceAdded) {
  Canvas dst(2, 1, RGB(255, 255, 255)), src(1, 1, RGB(0x80, 0, 0));
  CDC d, s;
  d.Attach(dst.dc());
  s.Attach(src.dc());
  DrawThroughGrey(&d, 1, 0, 1, 1, &s);
  d.Detach();
  s.Detach();
  EXPECT_EQ(dst.Get(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dst.Get(1, 0), RGB(0xFF, 0x7F, 0x7F));
}

namespace {

// Fills a w x h destination (inside a one-pixel border) from `src` in `mode` and checks every
// pixel against the source position the layout expects; the border stays untouched.
void ExpectTiled(Canvas& src, int mode, int w, int h, const std::vector<int>& colsFrom,
                 const std::vector<int>& rowsFrom) {
  HBITMAP b = src.Release();
  Canvas dst(w + 2, h + 2, T);
  CDC dc;
  dc.Attach(dst.dc());
  RECT r{1, 1, 1 + w, 1 + h};
  DrawBitmapTiled(&dc, &r, b, mode, nullptr, -1);
  dc.Detach();
  src.Select();
  for (int y = 0; y < h + 2; ++y)
    for (int x = 0; x < w + 2; ++x) {
      bool inside = x >= 1 && y >= 1 && x <= w && y <= h;
      COLORREF want = inside ? PositionColour(colsFrom[x - 1], rowsFrom[y - 1]) : T;
      ASSERT_EQ(dst.Get(x, y), want) << "mode " << mode << " at " << x << "," << y;
    }
}

}  // namespace

TEST(TiledDraw, LayoutsTakeTheirSourcePixels) {
  Canvas two(2, 2), nine(9, 1), grid(3, 3);
  FillPositions(two);
  FillPositions(nine);
  FillPositions(grid);
  ExpectTiled(two, 1, 2, 2, {0, 1}, {0, 1});
  ExpectTiled(two, 3, 5, 3, {0, 1, 0, 1, 0}, {0, 1, 0});
  ExpectTiled(two, 7, 4, 4, {0, 0, 1, 1}, {0, 0, 1, 1});  // any other mode stretches
  // Three parts across: a narrow destination shows the source's right edge after the left cell.
  ExpectTiled(nine, 4, 5, 1, {0, 1, 2, 7, 8}, {0});
  ExpectTiled(nine, 4, 11, 2, {0, 1, 2, 3, 4, 5, 3, 4, 6, 7, 8}, {0, 0});
  ExpectTiled(nine, 4, 2, 1, {0, 1}, {0});
  ExpectTiled(grid, 5, 4, 4, {0, 1, 1, 2}, {0, 1, 1, 2});
}

TEST(TiledDraw, NineGridShortSecondBandTakesTheBottomRows) {
  Canvas src(6, 6);
  FillPositions(src);
  // Cells 2 x 2; a 3-row destination: the first band rows 0-1, the second (1 row) the last row.
  ExpectTiled(src, 5, 6, 3, {0, 1, 2, 3, 4, 5}, {0, 1, 5});
}

TEST(TiledDraw, CellsOfNoSizeDrawNothing) {
  Canvas src(2, 2, A);
  HBITMAP b = src.Release();
  Canvas dst(4, 4, T);
  CDC dc;
  dc.Attach(dst.dc());
  RECT r{0, 0, 4, 4};
  DrawBitmapTiled(&dc, &r, b, 4, nullptr, -1);
  DrawBitmapTiled(&dc, &r, b, 5, nullptr, -1);
  DrawBitmapTiled(&dc, &r, nullptr, 1, nullptr, -1);
  dc.Detach();
  src.Select();
  EXPECT_EQ(dst.Get(0, 0), T);
  EXPECT_EQ(dst.Get(3, 3), T);
}
