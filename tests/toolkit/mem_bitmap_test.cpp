// CTWMemBitmap: storage, keys, clipping against a plain model, and every pixel rule on tiny canvases.
#include "mem_bitmap.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "rgb565.h"
#include "test_colours.h"

namespace px = tarvo::rgb565;
using namespace tarvo::test::colours;

namespace {

using Rows = std::vector<std::vector<uint16_t>>;

// Takes the width from the first row, so there must be at least one row and all should be equally
// long. The picture must have no origin set, since FillRect would add it.
void Fill(CTWMemBitmap& b, const Rows& rows) {
  ASSERT_TRUE(b.Create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      b.FillRect(static_cast<int>(x), static_cast<int>(y), 1, 1, rows[y][x]);
}

// Reads storage coordinates: GetPixel565 takes no notice of the origin, so snapshots stay
// comparable whatever origin a test has set.
Rows RowsOf(const CTWMemBitmap& b) {
  Rows rows(b.GetHeight(), std::vector<uint16_t>(b.GetWidth()));
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x) rows[y][x] = b.GetPixel565(x, y);
  return rows;
}

}  // namespace

TEST(MemBitmap, RowsArePaddedToFourBytesAndTheHeaderDescribesTopDownBitFields) {
  // The stride is two bytes a pixel rounded up to a multiple of four: width 3 needs 6 and gets 8,
  // width 5 needs 10 and gets 12.
  const struct { int width; UINT stride; } cases[] = {{1, 4}, {2, 4}, {3, 8}, {4, 8}, {5, 12}};
  for (const auto& c : cases) {
    CTWMemBitmap b;
    ASSERT_TRUE(b.Create(c.width, 2));
    EXPECT_EQ(b.GetStride(), c.stride) << c.width;
  }
  CTWMemBitmap b;
  ASSERT_TRUE(b.Create(3, 2));
  const BYTE* h = b.GetHeader();
  // The header is a plain byte buffer, and memcpy reads a 32-bit field from it without alignment
  // or aliasing trouble. The offsets are those of BITMAPINFOHEADER.
  auto u32 = [h](int at) { uint32_t v; memcpy(&v, h + at, 4); return v; };
  EXPECT_EQ(u32(0), 40u);
  // A negative height marks the rows as stored top down.
  EXPECT_EQ(static_cast<int32_t>(u32(8)), -2);
  EXPECT_EQ(h[14], 16);
  // Compression 3 is BI_BITFIELDS, which is why the red, green and blue masks follow the 40-byte
  // header, at 40, 44 and 48.
  EXPECT_EQ(u32(16), 3u);
  // Image size counts the padding: stride 8 times 2 rows.
  EXPECT_EQ(u32(20), 16u);
  EXPECT_EQ(u32(40), 0xF800u);
  EXPECT_EQ(u32(48), 0x001Fu);
  EXPECT_FALSE(b.Create(0, 5));
  // That is 4.9 billion pixels, more than 32 bits can count. A refused size also drops the 3 x 2
  // picture held before, so no bits remain.
  EXPECT_FALSE(b.Create(70000, 70000));
  EXPECT_EQ(b.GetBits(), nullptr);
}

TEST(MemBitmap, ColoursTruncateInAndWidenOut) {
  EXPECT_EQ(px::FromColorRef(RGB(255, 255, 255)), 0xFFFF);
  // Narrowing drops the low 3, 2 and 3 bits, so 7, 3, 7 is the largest colour that still becomes
  // black.
  EXPECT_EQ(px::FromColorRef(RGB(7, 3, 7)), 0);
  EXPECT_EQ(px::FromColorRef(RGB(8, 4, 8)), (1 << 11) | (1 << 5) | 1);
  EXPECT_EQ(px::ToColorRef(0xFFFF), RGB(255, 255, 255));
  EXPECT_EQ(px::ToColorRef(1 << 11 | 1 << 5 | 1), RGB(8, 4, 8));
  // Widening repeats the top bits below the value: (16 << 3) | (16 >> 2) = 132. This is how level
  // 31 reaches 255 and not 248.
  EXPECT_EQ(px::ToColorRef(16 << 11), RGB(132, 0, 0));
}

TEST(MemBitmap, KeysFollowTheirModes) {
  CTWMemBitmap b;
  Fill(b, {{kRed565, kWhite565}});
  COLORREF c = 1;
  EXPECT_FALSE(b.GetKeyColor(&c));
  b.SetKeyFromOrigin();
  ASSERT_TRUE(b.GetKeyColor(&c));
  EXPECT_EQ(c, RGB(255, 0, 0));
  b.FillRect(0, 0, 1, 1, kWhite565);  // the key moves with the pixel at (0,0)
  b.GetKeyColor(&c);
  EXPECT_EQ(c, RGB(255, 255, 255));
  // 0x0841 is red 1, green 2, blue 1, and each of these widens to 8.
  b.SetKeyColor565(0x0841);
  b.GetKeyColor(&c);
  EXPECT_EQ(c, RGB(8, 8, 8));
  b.SetKeyColorFromPixel(5, 0);  // outside: nothing changes
  b.GetKeyColor(&c);
  EXPECT_EQ(c, RGB(8, 8, 8));
  // A null pointer just asks whether there is a key.
  EXPECT_TRUE(b.GetKeyColor(nullptr));
  b.Free();
  EXPECT_FALSE(b.GetKeyColor(&c));
}

TEST(MemBitmap, FillAndPixelsStayInsideAndFollowTheOrigin) {
  CTWMemBitmap b;
  Fill(b, {{0, 0, 0}, {0, 0, 0}});
  b.SetOrigin(1, 0);
  RECT clip{0, 0, 1, 1};
  b.SetClipRect(&clip);  // the fill ignores the clip
  // The origin moves the fill to columns -1 to 1 and rows -1 to 3, and the picture's edges cut
  // that to columns 0 and 1 of both rows. The clip would have left only (0, 0).
  b.FillRect(-2, -1, 3, 5, kRed565);
  EXPECT_EQ(RowsOf(b), (Rows{{kRed565, kRed565, 0}, {kRed565, kRed565, 0}}));
  EXPECT_EQ(b.GetPixel(3, 0), 0u);
  // With the origin added this would read the red pixel at column 0; the 0 shows that GetPixel,
  // too, works in storage coordinates.
  EXPECT_EQ(b.GetPixel(-1, 0), 0u);
  // Pixel (1, 1) lies outside the clip rectangle, so its change shows that the replacement ignores
  // the clip as well.
  b.ReplaceColor(kRed565, kWhite565);
  EXPECT_EQ(b.GetPixel(1, 1), RGB(255, 255, 255));
}

// Every copy, whatever the clipping, equals the plain model: each source pixel inside the source
// rectangle and the source goes to its shifted place when that lies in the destination and clip.
TEST(MemBitmap, ClippedCopiesMatchThePlainModel) {
  // The fixed seed makes a failing round come up again on the next run.
  std::mt19937 rng(20261212);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 400; ++round) {
    CTWMemBitmap src, dst;
    ASSERT_TRUE(src.Create(pick(1, 6), pick(1, 6)));
    ASSERT_TRUE(dst.Create(pick(1, 6), pick(1, 6)));
    for (int y = 0; y < src.GetHeight(); ++y)
      for (int x = 0; x < src.GetWidth(); ++x) src.FillRect(x, y, 1, 1, uint16_t(1 + x + 10 * y));
    // The oversized fill is cut to the picture. Zero marks untouched pixels, as source values
    // start at 1 and differ from each other.
    dst.FillRect(0, 0, 99, 99, 0);
    // The rectangle may stick out, be empty or even be reversed; for the last two the model copies
    // nothing, and Copy must still succeed.
    const RECT sr{pick(-3, 4), pick(-3, 4), pick(-2, 8), pick(-2, 8)};
    RECT clip{pick(-1, 4), pick(-1, 4), pick(0, 7), pick(0, 7)};
    const int ox = pick(-2, 2), oy = pick(-2, 2), x = pick(-6, 6), y = pick(-6, 6);
    if (round % 3) dst.SetClipRect(&clip);
    // The model works with the clip as the picture stored it. In the rounds that set none, it
    // relies on getting back a rectangle without width, which it takes as no clipping.
    clip = dst.GetClipRect();
    dst.SetOrigin(ox, oy);
    Rows want = RowsOf(dst);
    // LONG is spelled out because RECT fields are LONG and the other operands int, so std::max and
    // std::min could not deduce one type.
    for (int sy = std::max<LONG>(sr.top, 0); sy < std::min<LONG>(sr.bottom, src.GetHeight()); ++sy)
      for (int sx = std::max<LONG>(sr.left, 0); sx < std::min<LONG>(sr.right, src.GetWidth()); ++sx) {
        // Offsets count from the rectangle's own corner even when that lies outside the source:
        // with sr.left = -2, source column 0 lands two columns right of x + ox.
        const int dx = x + ox + sx - sr.left, dy = y + oy + sy - sr.top;
        const bool clipped = clip.left < clip.right &&
                             (dx < clip.left || dx >= clip.right || dy < clip.top || dy >= clip.bottom);
        if (dx >= 0 && dy >= 0 && dx < dst.GetWidth() && dy < dst.GetHeight() && !clipped)
          want[dy][dx] = src.GetPixel565(sx, sy);
      }
    ASSERT_TRUE(dst.Copy(&src, &sr, x, y));
    ASSERT_EQ(RowsOf(dst), want) << "round " << round;
  }
}

TEST(MemBitmap, BlitsRefuseMissingPicturesAndAcceptNothingToDo) {
  CTWMemBitmap a, b, empty;
  Fill(a, {{1, 2}});
  Fill(b, {{3, 4}});
  EXPECT_FALSE(a.Copy(nullptr, nullptr, 0, 0));
  EXPECT_FALSE(a.AlphaBlend(&empty, nullptr, 0, 0, 9));
  EXPECT_FALSE(empty.CopyKeyed(&a, nullptr, 0, 0));
  // Column 5 is past the two-pixel row, and a copy of which nothing is visible counts as success,
  // unlike a missing picture.
  EXPECT_TRUE(a.Copy(&b, nullptr, 5, 0));
  EXPECT_TRUE(a.AddBlend(&b, nullptr, -2, 0));
  EXPECT_EQ(RowsOf(a), (Rows{{1, 2}}));
}

TEST(MemBitmap, CopyOntoItselfMovesRowsWithoutSmearing) {
  CTWMemBitmap b;
  Fill(b, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  RECT top{0, 0, 3, 2};
  // Source row 1 is also the destination of row 0, so copying top down would lose 4, 5 before they
  // reach row 2. The shift to the right sets the same trap within a row.
  b.Copy(&b, &top, 1, 1);
  EXPECT_EQ(RowsOf(b), (Rows{{1, 2, 3}, {4, 1, 2}, {7, 4, 5}}));
}

TEST(MemBitmap, KeyedCopySkipsTheKeyOfTheSource) {
  CTWMemBitmap src, dst;
  Fill(src, {{kKey565, kRed565, kKey565}});
  Fill(dst, {{1, 2, 3}});
  dst.CopyKeyed(&src, nullptr, 0, 0);  // no key yet: a plain copy
  EXPECT_EQ(RowsOf(dst), (Rows{{kKey565, kRed565, kKey565}}));
  Fill(dst, {{1, 2, 3}});
  // The key belongs to the source, and the destination needs none. It is given as RGB and compared
  // as 5-6-5.
  src.SetKeyColor(RGB(255, 0, 255));
  dst.CopyKeyed(&src, nullptr, 0, 0);
  EXPECT_EQ(RowsOf(dst), (Rows{{1, kRed565, 3}}));
}

TEST(MemBitmap, AlphaBlendPairsAndSinglesRoundAsTheirSteps) {
  CTWMemBitmap src, dst;
  Fill(src, {{kRed565, kRed565, kRed565}});
  Fill(dst, {{0, 0, 0}});
  dst.AlphaBlend(&src, nullptr, 0, 0, 0);
  EXPECT_EQ(RowsOf(dst), (Rows{{0, 0, 0}}));
  dst.AlphaBlend(&src, nullptr, 0, 0, 255 + 256);  // only the low byte counts
  // Pixels go in pairs, and the odd last one alone. In the pair, ((31 + 64) * 255 >> 8) - 63 = 31
  // reaches full red; alone, 31 * 255 / 256 rounds down to 30.
  EXPECT_EQ(RowsOf(dst), (Rows{{kRed565, kRed565, 30 << 11}}));
  // Mid levels: d + (((s - d + 64) * a) >> 8) - (a >> 2) in a pair, d + floor((s - d) * a / 256) alone.
  Fill(src, {{px::Pack(0, 10, 31), px::Pack(0, 10, 31), px::Pack(0, 10, 31)}});
  Fill(dst, {{px::Pack(31, 63, 0), px::Pack(31, 63, 0), px::Pack(31, 63, 0)}});
  dst.AlphaBlend(&src, nullptr, 0, 0, 100);
  // The 64 keeps each product from going negative, and taking off a >> 2 = 25 cancels it again.
  // Green: 10 - 63 + 64 = 11, 1100 >> 8 = 4, 63 + 4 - 25 = 42. At this level the single formula
  // gives the same 18, 42, 12.
  const uint16_t pair = px::Pack(31 + ((33 * 100) >> 8) - 25, 63 + ((11 * 100) >> 8) - 25, (95 * 100 >> 8) - 25);
  const uint16_t single = px::Pack(31 - 13, 63 - 21, 12);
  EXPECT_EQ(RowsOf(dst), (Rows{{pair, pair, single}}));
}

TEST(MemBitmap, KeyedBlendsDoAPixelAloneBesideAKeyAndNeverTouchTheKey) {
  CTWMemBitmap src, dst;
  Fill(src, {{kKey565, kRed565, kRed565, kRed565, kKey565}});
  src.SetKeyColor565(kKey565);
  Fill(dst, {{0, 0, 0, 0, 0}});
  dst.KeyedAlphaBlend(&src, nullptr, 0, 0, 255);
  // Pixel 1 shares its pair with a key, so it is blended alone and stops at 30. Pixels 2 and 3
  // form a clean pair and reach 31.
  EXPECT_EQ(RowsOf(dst), (Rows{{0, 30 << 11, kRed565, kRed565, 0}}));
  Fill(dst, {{px::Pack(20, 0, 0), px::Pack(20, 50, 0), 0, 0, 5}});
  dst.KeyedAdd(&src, nullptr, 0, 0);
  EXPECT_EQ(RowsOf(dst), (Rows{{px::Pack(20, 0, 0), px::Pack(31, 50, 0), kRed565, kRed565, 5}}));
  Fill(dst, {{0, px::Pack(20, 0, 0), 0, 0, 0}});
  dst.KeyedScaledAdd(&src, nullptr, 0, 0, 128);
  // Half strength adds 31 * 128 >> 8 = 15 to red: 20 + 15 is held at 31, and black becomes 15.
  EXPECT_EQ(RowsOf(dst), (Rows{{0, px::Pack(31, 0, 0), 15 << 11, 15 << 11, 0}}));
  // Without a key the keyed forms are the plain ones.
  CTWMemBitmap plain;
  Fill(plain, {{kKey565}});
  Fill(dst, {{0}});
  dst.KeyedAdd(&plain, nullptr, 0, 0);
  EXPECT_EQ(dst.GetPixel565(0, 0), kKey565);
}

TEST(MemBitmap, MaskBlendWeighsEachChannelByTheMask) {
  CTWMemBitmap mask, src, dst;
  Fill(mask, {{px::Pack(31, 0, 15), px::Pack(16, 32, 0)}, {0, 0}});
  Fill(src, {{kWhite565, kWhite565}});
  Fill(dst, {{0, 0}});
  // The destination is black, so the result is the weighted source alone. Even full weight 255
  // gives 31 * 255 >> 8 = 30, one short of white.
  ASSERT_TRUE(dst.AlphaMaskBlend(&mask, &src, nullptr, 0, 0));
  // Weights: red 31 -> 255, 16 -> 135; green 32 -> 131; blue 15 -> 120.
  EXPECT_EQ(RowsOf(dst), (Rows{{px::Pack(30, 0, (31 * 120) >> 8), px::Pack((31 * 135) >> 8, (63 * 131) >> 8, 0)}}));
  CTWMemBitmap small;
  Fill(small, {{px::Pack(31, 63, 31)}});
  Fill(dst, {{0, 0}});
  dst.AlphaMaskBlend(&small, &src, nullptr, 0, 0);  // only where the mask reaches
  EXPECT_EQ(RowsOf(dst), (Rows{{px::Pack(30, 62, 30), 0}}));
}

TEST(MemBitmap, AddsSaturatePerChannel) {
  CTWMemBitmap src, dst;
  Fill(src, {{px::Pack(20, 40, 3), px::Pack(31, 63, 31)}});
  Fill(dst, {{px::Pack(20, 10, 3), px::Pack(0, 0, 0)}});
  dst.AddBlend(&src, nullptr, 0, 0);
  // Red 20 + 20 stops at 31; without the limit it would overflow its five bits. Green 40 + 10 and
  // blue 3 + 3 fit and are plain sums.
  EXPECT_EQ(RowsOf(dst), (Rows{{px::Pack(31, 50, 6), px::Pack(31, 63, 31)}}));
  Fill(dst, {{px::Pack(30, 0, 0), 0}});
  dst.ScaledAdd(&src, nullptr, 0, 0, 64);
  // The factor 64 is a quarter, rounded down: 20, 40, 3 become 5, 10, 0, and 31, 63, 31 become 7,
  // 15, 7.
  EXPECT_EQ(RowsOf(dst), (Rows{{px::Pack(31, 10, 0), px::Pack(7, 15, 7)}}));
}

TEST(MemBitmap, EffectTintsAndSparesKeyPixels) {
  CTWMemBitmap b;
  Fill(b, {{0, kKey565, 0}});
  b.SetKeyFromOrigin();
  // The key is 0 here, but FALSE lets the effect tint key pixels too, so the black ones change as
  // well.
  b.ApplyEffect(RGB(255, 0, 0), nullptr, 255, FALSE);  // pairs reach the colour, a single falls short
  EXPECT_EQ(RowsOf(b), (Rows{{kRed565, kRed565, 30 << 11}}));
  // With the key at (0,0) read once before the loop, tinting that pixel does not move the key.
  Fill(b, {{0, 0, kWhite565, 0}});
  b.SetKeyFromOrigin();
  RECT r{0, 0, 3, 1};
  // The white pixel is done alone and still gets exact red: going down, the floor of -63 * 255 /
  // 256 is -63, which takes green right to 0. Column 3 is outside the rectangle.
  b.ApplyEffect(RGB(255, 0, 0), &r, 255, TRUE);
  EXPECT_EQ(RowsOf(b), (Rows{{0, 0, kRed565, 0}}));
}

TEST(MemBitmap, GrayscaleDarkensWhiteTo23) {
  CTWMemBitmap b;
  Fill(b, {{kWhite565, kRed565, 0}});
  RECT two{0, 0, 2, 1};
  // The rectangle leaves out the third pixel. Grey is worked out on five bits, and green gets
  // twice the level, 46 for 23, as it has six.
  b.Grayscale(&two);
  // Red alone: t = 62, g = 31 - 23 = 8.
  EXPECT_EQ(RowsOf(b), (Rows{{px::Pack(23, 46, 23), px::Pack(8, 16, 8), 0}}));
}

TEST(MemBitmap, QuarterTurnsAndMirrors) {
  CTWMemBitmap src;
  Fill(src, {{1, 2, 3}, {4, 5, 6}});
  const struct {
    const char* name;
    // All five operations share this signature, so one loop can run them through a member pointer.
    BOOL (CTWMemBitmap::*op)(const CTWMemBitmap*, const RECT*, int, int);
    Rows want;
  } cases[] = {
      {"left", &CTWMemBitmap::CopyRotatedLeft, {{3, 6}, {2, 5}, {1, 4}}},
      {"right", &CTWMemBitmap::CopyRotatedRight, {{4, 1}, {5, 2}, {6, 3}}},
      {"180", &CTWMemBitmap::CopyRotated180, {{6, 5, 4}, {3, 2, 1}}},
      {"mirror", &CTWMemBitmap::CopyMirrored, {{3, 2, 1}, {6, 5, 4}}},
      {"flip", &CTWMemBitmap::CopyFlipped, {{4, 5, 6}, {1, 2, 3}}},
  };
  for (const auto& c : cases) {
    CTWMemBitmap dst;
    // The destination takes its size from the expected rows, as quarter turns swap the sides: 3 x
    // 2 becomes 2 x 3.
    ASSERT_TRUE(dst.Create(static_cast<int>(c.want[0].size()), static_cast<int>(c.want.size())));
    ASSERT_TRUE((dst.*c.op)(&src, nullptr, 0, 0));
    EXPECT_EQ(RowsOf(dst), c.want) << c.name;
  }
  // Clipped at the destination's edge, each pixel still comes from its turned place.
  CTWMemBitmap dst;
  Fill(dst, {{0, 0}, {0, 0}});
  // The turned picture is 3, 6 / 2, 5 / 1, 4. Moved by (-1, -1) it loses its top row and left
  // column, which leaves 5 and 4 in column 0.
  dst.CopyRotatedLeft(&src, nullptr, -1, -1);
  EXPECT_EQ(RowsOf(dst), (Rows{{5, 0}, {4, 0}}));
}

TEST(MemBitmap, ShearRotationTurnsCounterClockwise) {
  CTWMemBitmap src, dst;
  ASSERT_TRUE(src.Create(8, 8));
  src.FillRect(0, 0, 4, 8, kRed565);
  src.FillRect(4, 0, 4, 8, px::Pack(0, 0, 31));
  ASSERT_TRUE(dst.Create(8, 8));
  ASSERT_TRUE(dst.RotateShear(0, &src, nullptr, 0, 0, 0));
  EXPECT_EQ(RowsOf(dst), RowsOf(src));  // no angle: a plain copy
  const DWORD size = CTWMemBitmap::GetRotatedSize(90, 8, 8);
  // The size comes packed, with the width in the high word and the height in the low word.
  ASSERT_TRUE(dst.Create(size >> 16, size & 0xFFFF));
  ASSERT_TRUE(dst.RotateShear(90, &src, nullptr, 0, 0, RGB(0, 255, 0)));
  // The right half (blue) comes to the top.
  EXPECT_EQ(dst.GetPixel565(4, 2), px::Pack(0, 0, 31));
  EXPECT_EQ(dst.GetPixel565(4, 6), kRed565);
  // Turning -270 degrees ends where 90 does, so the colours must lie the same way.
  ASSERT_TRUE(dst.RotateAny(-270, &src, nullptr, 0, 0, 0));
  EXPECT_EQ(dst.GetPixel565(4, 1), px::Pack(0, 0, 31));
  EXPECT_EQ(dst.GetPixel565(4, 6), kRed565);
}

TEST(MemBitmap, ShearRotationFromAQuarterTurnOnTakesTheQuartersOutFirst) {
  CTWMemBitmap src;
  Fill(src, {{1, 2, 3}, {4, 5, 6}});
  // Full turns drop out and the direction does not matter: 540 is 360 + 180, and -180 looks like
  // 180.
  for (double angle : {180.0, -180.0, 540.0, -540.0}) {
    SCOPED_TRACE(angle);
    CTWMemBitmap dst;
    // The destination is one column and one row larger than the picture, so the 9s left over prove
    // that an exact half turn writes nothing outside its 3 x 2 pixels.
    Fill(dst, {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}});
    ASSERT_TRUE(dst.RotateShear(angle, &src, nullptr, 0, 0, 0));
    EXPECT_EQ(RowsOf(dst), (Rows{{6, 5, 4, 9}, {3, 2, 1, 9}, {9, 9, 9, 9}}));
  }
  // Just short of a half turn: a picture of the output box's size, turned, not a canvas grown
  // by tan(89.995 degrees).
  CTWMemBitmap halves, dst;
  ASSERT_TRUE(halves.Create(16, 16));
  halves.FillRect(0, 0, 8, 16, kRed565);
  halves.FillRect(8, 0, 8, 16, px::Pack(0, 0, 31));
  const DWORD size = CTWMemBitmap::GetRotatedSize(179.99, 16, 16);
  ASSERT_EQ(size, (17u << 16) | 17u);
  ASSERT_TRUE(dst.Create(17, 17));
  ASSERT_TRUE(dst.RotateShear(179.99, &halves, nullptr, 0, 0, 0));
  // The samples lie well inside each half, away from the seam and edges where the shears may shift
  // a pixel.
  EXPECT_EQ(dst.GetPixel565(3, 8), px::Pack(0, 0, 31));
  EXPECT_EQ(dst.GetPixel565(13, 8), kRed565);
  EXPECT_FALSE(dst.RotateShear(std::numeric_limits<double>::infinity(), &halves, nullptr, 0, 0, 0));
}

TEST(MemBitmap, RotatedSizesFoldIntoAQuarter) {
  const struct { double angle; int w, h, ow, oh; } cases[] = {
      {0, 10, 20, 10, 20}, {360, 10, 20, 10, 20}, {30, 10, 20, 19, 23},
      {-30, 10, 20, 19, 23}, {90, 10, 20, 21, 11}, {180, 10, 20, 11, 21},
  };
  // At 30 degrees the box is 10 cos + 20 sin = 18.7 by 10 sin + 20 cos = 22.3, which becomes 19 x
  // 23. Exact quarter and half turns come out one pixel larger each way, while 0 and 360 keep the
  // size.
  for (const auto& c : cases) {
    const DWORD s = CTWMemBitmap::GetRotatedSize(c.angle, c.w, c.h);
    EXPECT_EQ(int(s >> 16), c.ow) << c.angle;
    EXPECT_EQ(int(s & 0xFFFF), c.oh) << c.angle;
  }
  // Point (2, 0) of a 3 x 2 picture is its top right corner. A left turn takes it to the top left,
  // (0, 0), and 270 degrees, a right turn, to the bottom right of the 2 x 3 result, (1, 2).
  EXPECT_EQ(CTWMemBitmap::MapRotatedPoint(90, 3, 2, 2, 0).x, 0);
  EXPECT_EQ(CTWMemBitmap::MapRotatedPoint(90, 3, 2, 2, 0).y, 0);
  EXPECT_EQ(CTWMemBitmap::MapRotatedPoint(270, 3, 2, 2, 0).x, 1);
  EXPECT_EQ(CTWMemBitmap::MapRotatedPoint(270, 3, 2, 2, 0).y, 2);
}
