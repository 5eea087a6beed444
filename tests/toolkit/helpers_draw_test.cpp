// The helper library's drawing helpers: every transparent form keeps the target under the key,
// plain and stretched blits of DCs and bitmaps, blends by percent with and without a key.
#include "afx_res.h"
#include "helpers_draw.h"
#include "imaging_module.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "imaging_canvas.h"
#include "test_colours.h"

using tarvo::test::Canvas;
using namespace tarvo::test::colours;

namespace {

// These tests draw tiny sources onto targets of a known colour and compare each pixel, so a wrong
// offset, scale or key shows up as a wrong cell. Most cases sit in tables of lambdas that all take
// the target DC, and each gets a fresh Canvas, so no result depends on an earlier one. Sources
// supplies the same 2 x 2 picture as a DC and as a loose bitmap. ExpectGrid covers the whole
// canvas, so drawing outside the wanted rectangle fails too; its grid must be as large as the
// canvas.
void ExpectGrid(const Canvas& c, const std::vector<std::vector<COLORREF>>& want) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) ASSERT_EQ(c.Get(x, y), want[y][x]) << x << "," << y;
}

// A 2 x 2 source {A K / K B} as a DC and, separately, as a bitmap in no DC.
struct Sources {
  Canvas dcSource{2, 2};
  Canvas bitmapSource{2, 2};
  HBITMAP bitmap;
  Sources() {
    dcSource.SetRows({{A, K}, {K, B}});
    bitmapSource.SetRows({{A, K}, {K, B}});
    // A bitmap can be selected into only one DC at a time, so it has to leave its canvas before
    // the helpers that take a bitmap can draw from it. The destructor puts it back.
    bitmap = bitmapSource.Release();
  }
  ~Sources() { bitmapSource.Select(); }
};

}  // namespace

TEST(HelpersDraw, EveryTransparentFormKeepsTheTargetUnderTheKey) {
  Sources s;
  // The rectangle starts at 1, 1 inside a 4 x 4 target, which leaves a border that must stay
  // untouched.
  const RECT r{1, 1, 3, 3};
  const RECT whole{0, 0, 2, 2};
  using Draw = std::function<BOOL(HDC)>;
  // The forms ending in KeyAt read the key from a source pixel instead of taking a colour. They
  // are pointed at 1, 0 or 0, 1, which both hold the key colour, so all cases share one expected
  // picture.
  struct Case {
    const char* name;
    Draw draw;
  } cases[] = {
      {"Rect", [&](HDC d) { return TransparentRect(d, r, s.dcSource.dc(), 0, 0, K); }},
      {"RectFromOrigin", [&](HDC d) { return TransparentRectFromOrigin(d, r, s.dcSource.dc(), K); }},
      {"RectKeyAt", [&](HDC d) { return TransparentRectKeyAt(d, r, s.dcSource.dc(), 0, 0, 1, 0); }},
      {"Bitmap", [&](HDC d) { return TransparentBitmap(d, r, s.bitmap, 0, 0, K); }},
      {"BitmapFromOrigin", [&](HDC d) { return TransparentBitmapFromOrigin(d, r, s.bitmap, K); }},
      {"BitmapKeyAt", [&](HDC d) { return TransparentBitmapKeyAt(d, r, s.bitmap, 0, 0, 0, 1); }},
      {"Stretch", [&](HDC d) { return TransparentStretch(d, r, s.dcSource.dc(), whole, K); }},
      {"StretchBitmap", [&](HDC d) { return TransparentStretchBitmap(d, r, s.bitmap, whole, K); }},
      {"StretchKeyAt", [&](HDC d) { return TransparentStretchKeyAt(d, r, s.dcSource.dc(), whole, 1, 0); }},
      {"StretchWhole", [&](HDC d) { return TransparentStretchWhole(d, r, s.bitmap, K); }},
      {"StretchWholeKeyAt", [&](HDC d) { return TransparentStretchWholeKeyAt(d, r, s.bitmap, 1, 0); }},
      {"DrawTransparentBitmap",
       [&](HDC d) {
         CDC target, source;
         target.Attach(d);
         source.Attach(s.dcSource.dc());
         DrawTransparentBitmap(&target, r, &source, POINT{0, 0}, K);
         // The CDC objects only borrow these handles. Without Detach their destructors would
         // delete DCs that the canvases still use.
         target.Detach();
         source.Detach();
         return TRUE;
       }},
      {"DrawTransparentBitmapOnDC",
       [&](HDC d) {
         CDC source;
         source.Attach(s.dcSource.dc());
         DrawTransparentBitmapOnDC(d, r, &source, POINT{0, 0}, K);
         source.Detach();
         return TRUE;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas dst(4, 4, T);
    ASSERT_TRUE(c.draw(dst.dc()));
    ExpectGrid(dst, {{T, T, T, T}, {T, A, T, T}, {T, T, B, T}, {T, T, T, T}});
  }
}

TEST(HelpersDraw, TransparentStretchScalesBeforeKeying) {
  Canvas src(2, 1);
  src.SetRows({{A, K}});
  HBITMAP b = src.Release();
  Canvas dst(5, 1, T);
  ASSERT_TRUE(TransparentStretchWhole(dst.dc(), RECT{0, 0, 4, 1}, b, K));
  // The source is first stretched to two A and two key pixels, and only then is the key dropped,
  // which leaves columns 2 and 3 as they were. Column 4 lies outside the rectangle.
  ExpectGrid(dst, {{A, A, T, T, T}});
  EXPECT_FALSE(TransparentStretchWhole(dst.dc(), RECT{0, 0, 4, 1}, nullptr, K));
  EXPECT_FALSE(TransparentStretchWholeKeyAt(dst.dc(), RECT{0, 0, 4, 1}, b, 5, 0));  // no such pixel
  src.Select();
}

TEST(HelpersDraw, PlainAndStretchedBlits) {
  Sources s;
  const RECT r{1, 0, 3, 2};
  using Draw = std::function<BOOL(HDC)>;
  struct Case {
    const char* name;
    Draw draw;
    std::vector<std::vector<COLORREF>> want;
  } cases[] = {
      {"BlitRect",
       [&](HDC d) {
         // The source pixel at 1, 0 has the key colour, and a plain blit copies it like any other.
         return BlitRect(d, RECT{1, 1, 2, 2}, s.dcSource.dc(), 1, 0);
       },
       {{T, T, T, T}, {T, K, T, T}}},
      {"BlitRectFromOrigin",
       [&](HDC d) { return BlitRectFromOrigin(d, r, s.dcSource.dc()); },
       {{T, A, K, T}, {T, K, B, T}}},
      {"BlitBitmap",
       [&](HDC d) {
         return BlitBitmap(d, RECT{0, 0, 1, 1}, s.bitmap, 1, 1);
       },
       {{B, T, T, T}, {T, T, T, T}}},
      {"BlitBitmapFromOrigin",
       [&](HDC d) { return BlitBitmapFromOrigin(d, r, s.bitmap); },
       {{T, A, K, T}, {T, K, B, T}}},
      {"StretchRect",
       [&](HDC d) {
         // Only the top source row is given, so both target rows show it, each pixel twice as
         // wide.
         return StretchRect(d, RECT{0, 0, 4, 2}, s.dcSource.dc(), RECT{0, 0, 2, 1});
       },
       {{A, A, K, K}, {A, A, K, K}}},
      {"StretchBitmap",
       [&](HDC d) {
         // A single source pixel, the one at 1, 1, fills the whole 2 x 2 rectangle.
         return StretchBitmap(d, RECT{0, 0, 2, 2}, s.bitmap, RECT{1, 1, 2, 2});
       },
       {{B, B, T, T}, {B, B, T, T}}},
      {"StretchBitmapWhole",
       [&](HDC d) {
         return StretchBitmapWhole(d, RECT{0, 0, 4, 2}, s.bitmap);
       },
       {{A, A, K, K}, {K, K, B, B}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas dst(4, 2, T);
    ASSERT_TRUE(c.draw(dst.dc()));
    ExpectGrid(dst, c.want);
  }
  Canvas dst(1, 1);
  EXPECT_FALSE(BlitBitmap(dst.dc(), r, nullptr, 0, 0));
  EXPECT_FALSE(BlitRect(nullptr, r, s.dcSource.dc(), 0, 0));
}

TEST(HelpersDraw, BitmapSizeAndPixelQueries) {
  Sources s;
  SIZE size{};
  ASSERT_TRUE(GetDCBitmapSize(s.dcSource.dc(), &size));
  EXPECT_EQ(size.cx, 2);
  EXPECT_EQ(size.cy, 2);
  EXPECT_EQ(GetPixelOfBitmap(s.bitmap, 1, 1), B);
  // The bitmap is 2 wide, so x 2 is the first column outside it and gives CLR_INVALID, the same as
  // a null bitmap.
  EXPECT_EQ(GetPixelOfBitmap(s.bitmap, 2, 0), CLR_INVALID);
  EXPECT_EQ(GetPixelOfBitmap(nullptr, 0, 0), CLR_INVALID);
}

TEST(HelpersDraw, BlendsByPercentAndSkipsTheKey) {
  // The result moves from the target to the source by the percentage: at 25 it is 200 - 100 * 25 /
  // 100 = 175. The ends 0 and 100 must give the exact target and source values.
  struct Case {
    int percent;
    int want;  // source 100 over destination 200
  } cases[] = {{0, 200}, {25, 175}, {50, 150}, {100, 100}};
  for (const Case& c : cases) {
    Canvas dst(3, 1, RGB(200, 200, 200)), src(2, 1, RGB(100, 100, 100));
    src.Set(1, 0, K);
    // The blend covers target columns 1 and 2. The second source pixel has the key colour, so
    // column 2 keeps 200 and column 0 is never touched.
    ASSERT_TRUE(BlendBitmapsKeyed(dst.dc(), 1, 0, 2, 1, src.dc(), 0, 0, c.percent, K));
    EXPECT_EQ(dst.Get(0, 0), RGB(200, 200, 200));
    EXPECT_EQ(dst.Get(1, 0), RGB(c.want, c.want, c.want)) << c.percent;
    EXPECT_EQ(dst.Get(2, 0), RGB(200, 200, 200)) << "key pixel";
    // Column 2 still holds 200 because the key skipped it, so the unkeyed blend has to give the
    // same value there.
    ASSERT_TRUE(BlendRect(dst.dc(), RECT{2, 0, 3, 1}, src.dc(), POINT{0, 0}, c.percent));
    EXPECT_EQ(dst.Get(2, 0), RGB(c.want, c.want, c.want));
  }
  Canvas dst(1, 1);
  // An area without width is refused instead of counting as drawn.
  EXPECT_FALSE(BlendBitmaps(dst.dc(), 0, 0, 0, 1, dst.dc(), 0, 0, 50));
}

TEST(HelpersDraw, TopDownSection32) {
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection32(nullptr, 2, 3, &bits);
  ASSERT_NE(b, nullptr);
  DIBSECTION ds{};
  GetObjectA(b, sizeof(ds), &ds);
  // The negative height makes the section top-down, so the returned pointer leads to the top row.
  EXPECT_EQ(ds.dsBmih.biHeight, -3);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  DeleteObject(b);
}

TEST(HelpersDraw, BitmapResourceAttached) {
  HINSTANCE before = AfxGetResourceHandle();
  // The loader looks in the current resource module, so the test module is set before loading. The
  // old handle is put back at the end because the setting is shared with the rest of the process.
  AfxSetResourceHandle(tarvo::test::ImagingModule());
  CBitmap b;
  ASSERT_TRUE(LoadBitmapFromResource(&b, 5));
  BITMAP bm{};
  ASSERT_TRUE(b.GetBitmap(&bm));
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmHeight, 1);
  // A second object is used because the first one already holds a bitmap.
  CBitmap missing;
  EXPECT_FALSE(LoadBitmapFromResource(&missing, 99));
  AfxSetResourceHandle(before);
}
