// Blits: every raster operation against its definition, conversions between monochrome and colour,
// clipping, stretching and mirroring, transparent and alpha blits, and fast paths against the
// general path on seeded random cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "gdi_canvas.h"
#include "gdi_surface.h"

using tarvo::test::Canvas;
using tarvo::test::DibInfo;
using tarvo::test::MakeDibInfo;

namespace {

// The definition of a ternary raster operation: each result bit is bit (P<<2 | S<<1 | D) of the
// operation's index.
uint32_t RopDefinition(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int bit = 0; bit < 32; ++bit) {
    int i = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
    out |= ((index >> i) & 1u) << bit;
  }
  return out;
}

constexpr uint32_t kP = 0x00F0F0F0, kS = 0xCCCCCCCC, kD = 0xAAAAAAAA;

// Runs one raster operation on a 2 x 2 canvas with the classic operand bytes.
uint32_t RunRop(DWORD rop) {
  Canvas dst(2, 2), src(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) dst.Raw(x, y) = kD, src.Raw(x, y) = kS;
  HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  HGDIOBJ old = SelectObject(dst.dc(), brush);
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, rop));
  SelectObject(dst.dc(), old);
  DeleteObject(brush);
  EXPECT_EQ(dst.Raw(0, 0), dst.Raw(1, 1));
  return dst.Raw(1, 1);
}

}  // namespace

TEST(GdiRop, EveryTernaryOperationFollowsItsDefinition) {
  for (int index = 0; index < 256; ++index) {
    uint32_t got = RunRop(static_cast<DWORD>(index) << 16);
    ASSERT_EQ(got, RopDefinition(static_cast<uint8_t>(index), kP, kS, kD)) << "rop index " << index;
    // With these operand bytes each colour byte of the result is the index itself.
    ASSERT_EQ(got & 0xFF, static_cast<uint32_t>(index));
  }
}

TEST(GdiRop, NamedOperationsAreTheirBooleanFunctions) {
  struct Case {
    const char* name;
    DWORD rop;
    uint32_t (*f)(uint32_t p, uint32_t s, uint32_t d);
  };
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
  };
  for (const Case& c : cases) EXPECT_EQ(RunRop(c.rop), c.f(kP, kS, kD)) << c.name;
}

TEST(GdiBlit, CopiesExactlyTheTargetRectangleAndRespectsTheClip) {
  Canvas src(4, 4, RGB(10, 20, 30));
  Canvas dst(8, 8, RGB(0, 0, 0));
  ASSERT_TRUE(BitBlt(dst.dc(), 2, 3, 4, 2, src.dc(), 0, 0, SRCCOPY));
  EXPECT_TRUE(dst.RectIs(RECT{2, 3, 6, 5}, RGB(10, 20, 30), RGB(0, 0, 0)));

  dst.Fill(RGB(0, 0, 0));
  IntersectClipRect(dst.dc(), 3, 0, 5, 8);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, SRCCOPY));
  // Only the source's 4 x 4 exists; the clip keeps columns 3 and 4 of it... column 3 only.
  EXPECT_TRUE(dst.RectIs(RECT{3, 0, 4, 4}, RGB(10, 20, 30), RGB(0, 0, 0)));
}

TEST(GdiBlit, SourceAndDestinationOriginsFollowTheMapping) {
  Canvas src(4, 4, RGB(0, 0, 0));
  SetPixel(src.dc(), 1, 1, RGB(255, 0, 0));
  SetViewportOrgEx(src.dc(), 1, 1, nullptr);  // logical (0,0) is pixel (1,1)
  Canvas dst(6, 6);
  SetWindowOrgEx(dst.dc(), -2, -2, nullptr);  // logical (0,0) is pixel (2,2)
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, SRCCOPY));
  EXPECT_TRUE(dst.RectIs(RECT{2, 2, 3, 3}, RGB(255, 0, 0), RGB(0, 0, 0)));
}

TEST(GdiBlit, OverlappingCopyWithinOneSurfaceMovesAsAWhole) {
  Canvas c(6, 1);
  for (int x = 0; x < 6; ++x) c.Raw(x, 0) = static_cast<uint32_t>(x + 1);
  ASSERT_TRUE(BitBlt(c.dc(), 1, 0, 5, 1, c.dc(), 0, 0, SRCCOPY));
  const uint32_t want[6] = {1, 1, 2, 3, 4, 5};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(c.Raw(x, 0), want[x]) << x;
}

TEST(GdiBlit, MonochromeToColourUsesTextAndBackgroundColours) {
  // Row bits 1010 0000: pixels 0 and 2 are 1 (background), 1 and 3 are 0 (text).
  const BYTE bits[2] = {0xA0, 0x00};
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  Canvas dst(4, 1);
  SetTextColor(dst.dc(), RGB(1, 2, 3));
  SetBkColor(dst.dc(), RGB(200, 100, 50));
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 1, mdc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), RGB(200, 100, 50));
  EXPECT_EQ(dst.At(1, 0), RGB(1, 2, 3));
  EXPECT_EQ(dst.At(2, 0), RGB(200, 100, 50));
  EXPECT_EQ(dst.At(3, 0), RGB(1, 2, 3));
  SelectObject(mdc, old);
  DeleteObject(mono);
  DeleteDC(mdc);
}

TEST(GdiBlit, ColourToMonochromeMakesTheSourceBackgroundWhite) {
  Canvas src(3, 1, RGB(255, 0, 255));
  SetPixel(src.dc(), 1, 0, RGB(10, 10, 10));
  SetBkColor(src.dc(), RGB(255, 0, 255));
  HDC mdc = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mdc, mask);
  ASSERT_TRUE(BitBlt(mdc, 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mdc, 2, 0), RGB(255, 255, 255));
  // A compatible bitmap of a DC that holds the default bitmap is monochrome too.
  HBITMAP compatible = CreateCompatibleBitmap(CreateCompatibleDC(nullptr), 2, 2);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(compatible, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(compatible);
  SelectObject(mdc, old);
  DeleteObject(mask);
  DeleteDC(mdc);
}

TEST(GdiBlit, MaskedTransparentDrawWithAndThenPaint) {
  // The classic transparent draw: a mask of the key colour, SRCAND of the mask, then SRCPAINT of
  // the picture with its key pixels blackened; the target shows through where the key was.
  Canvas pic(2, 1, RGB(255, 0, 255));
  SetPixel(pic.dc(), 1, 0, RGB(0, 128, 0));
  Canvas dst(2, 1, RGB(50, 60, 70));
  HDC mdc = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mdc, mask);
  SetBkColor(pic.dc(), RGB(255, 0, 255));
  BitBlt(mdc, 0, 0, 2, 1, pic.dc(), 0, 0, SRCCOPY);
  SetBkColor(pic.dc(), RGB(255, 255, 255));
  SetTextColor(pic.dc(), RGB(0, 0, 0));
  BitBlt(pic.dc(), 0, 0, 2, 1, mdc, 0, 0, 0x00220326);  // DSna: key pixels to black
  SetBkColor(dst.dc(), RGB(255, 255, 255));
  SetTextColor(dst.dc(), RGB(0, 0, 0));
  BitBlt(dst.dc(), 0, 0, 2, 1, mdc, 0, 0, SRCAND);
  BitBlt(dst.dc(), 0, 0, 2, 1, pic.dc(), 0, 0, SRCPAINT);
  EXPECT_EQ(dst.At(0, 0), RGB(50, 60, 70));
  EXPECT_EQ(dst.At(1, 0), RGB(0, 128, 0));
  SelectObject(mdc, old);
  DeleteObject(mask);
  DeleteDC(mdc);
}

TEST(GdiBlit, XorAndXorThroughAMaskKeepsTheTargetUnderTheKey) {
  // The other transparent draw: source XOR, mask AND, source XOR onto a copy of the target.
  Canvas src(3, 1, RGB(0, 255, 0));
  SetPixel(src.dc(), 1, 0, RGB(7, 8, 9));
  Canvas copy(3, 1, RGB(100, 110, 120));
  HDC mdc = CreateCompatibleDC(src.dc());
  HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mdc, mask);
  COLORREF previous = SetBkColor(src.dc(), RGB(0, 255, 0));
  BitBlt(mdc, 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY);
  SetBkColor(src.dc(), previous);
  SetBkColor(copy.dc(), RGB(255, 255, 255));
  BitBlt(copy.dc(), 0, 0, 3, 1, src.dc(), 0, 0, SRCINVERT);
  BitBlt(copy.dc(), 0, 0, 3, 1, mdc, 0, 0, SRCAND);
  BitBlt(copy.dc(), 0, 0, 3, 1, src.dc(), 0, 0, SRCINVERT);
  EXPECT_EQ(copy.At(0, 0), RGB(100, 110, 120));
  EXPECT_EQ(copy.At(1, 0), RGB(7, 8, 9));
  EXPECT_EQ(copy.At(2, 0), RGB(100, 110, 120));
  SelectObject(mdc, old);
  DeleteObject(mask);
  DeleteDC(mdc);
}

TEST(GdiStretch, EnlargesByRepeatingAndMirrorsOnNegativeExtents) {
  Canvas src(2, 1);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc(), 1, 0, RGB(0, 0, 255));
  Canvas dst(6, 2);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY));
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(dst.At(0, y), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(1, y), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(2, y), RGB(0, 0, 255));
    EXPECT_EQ(dst.At(3, y), RGB(0, 0, 255));
    EXPECT_EQ(dst.At(4, y), RGB(0, 0, 0));
  }
  struct Case {
    int x, w, sx, sw;
    COLORREF at[4];  // columns 0..3
  };
  const COLORREF R = RGB(255, 0, 0), B = RGB(0, 0, 255), K = RGB(0, 0, 0);
  const Case cases[] = {
      {2, -2, 0, 2, {B, R, K, K}},  // destination extent negative: columns 0..1, mirrored
      {0, 2, 2, -2, {B, R, K, K}},  // source extent negative: mirrored
      {2, -2, 2, -2, {R, B, K, K}},  // both negative: not mirrored
      {1, 2, 0, 2, {K, R, B, K}},
  };
  for (const Case& c : cases) {
    dst.Fill(K);
    ASSERT_TRUE(StretchBlt(dst.dc(), c.x, 0, c.w, 1, src.dc(), c.sx, 0, c.sw, 1, SRCCOPY));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, 0), c.at[x]) << "x=" << c.x << " w=" << c.w << " col " << x;
  }
}

TEST(GdiStretch, ShrinkingFollowsTheStretchMode) {
  // Four source columns: black, white, white, white -> two destination columns.
  Canvas src(4, 1, RGB(255, 255, 255));
  SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
  Canvas dst(2, 1);
  struct Case {
    int mode;
    COLORREF left;
  };
  const Case cases[] = {{BLACKONWHITE, RGB(0, 0, 0)},        // AND keeps black
                        {WHITEONBLACK, RGB(255, 255, 255)},  // OR keeps white
                        {COLORONCOLOR, RGB(255, 255, 255)},  // the sample
                        {HALFTONE, RGB(128, 128, 128)}};     // the average
  for (const Case& c : cases) {
    SetStretchBltMode(dst.dc(), c.mode);
    EXPECT_EQ(GetStretchBltMode(dst.dc()), c.mode);
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), c.left) << "mode " << c.mode;
    EXPECT_EQ(dst.At(1, 0), RGB(255, 255, 255));
  }
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColourAndStretches) {
  Canvas src(2, 1, RGB(255, 0, 255));
  SetPixel(src.dc(), 1, 0, RGB(1, 2, 3));
  Canvas dst(4, 1, RGB(9, 9, 9));
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(dst.At(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(dst.At(1, 0), RGB(9, 9, 9));
  EXPECT_EQ(dst.At(2, 0), RGB(1, 2, 3));
  EXPECT_EQ(dst.At(3, 0), RGB(1, 2, 3));
  EXPECT_FALSE(TransparentBlt(dst.dc(), 0, 0, -4, 1, src.dc(), 0, 0, 2, 1, 0));
}

TEST(GdiBlit, AlphaBlendWithConstantAndPremultipliedAlpha) {
  Canvas src(2, 1), dst(2, 1);
  src.Raw(0, 0) = 0xFFC86432;  // opaque (200, 100, 50)
  src.Raw(1, 0) = 0x80400000;  // half alpha, premultiplied red 64
  for (int x = 0; x < 2; ++x) dst.Raw(x, 0) = 0xFF0000FF;  // opaque blue
  BLENDFUNCTION constant{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, constant));
  // (200*128 + 0*127 + 127) / 255 = 100; blue (50*128 + 255*127 + 127) / 255 = 152.
  EXPECT_EQ(dst.At(0, 0), RGB(100, 50, 152));
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(dst.dc(), 1, 0, 1, 1, src.dc(), 1, 0, 1, 1, perPixel));
  // red 64 + 0; blue 255 * (255 - 128) / 255 = 127; alpha 128 + 255 * 127 / 255 = 255.
  EXPECT_EQ(dst.Raw(1, 0), 0xFF40007Fu);
  // The source rectangle must lie on the source.
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 1, 0, 2, 1, constant));
}

TEST(GdiBlit, PatBltPaintsTheBrushAndInverts) {
  Canvas c(4, 4, RGB(0, 0, 0));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(c.dc(), red);
  ASSERT_TRUE(PatBlt(c.dc(), 3, 3, -2, -2, PATCOPY));  // negative extents: the rectangle (1,1)-(3,3)
  EXPECT_TRUE(c.RectIs(RECT{1, 1, 3, 3}, RGB(255, 0, 0), RGB(0, 0, 0)));
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 4, 4, DSTINVERT));
  EXPECT_TRUE(c.RectIs(RECT{1, 1, 3, 3}, RGB(0, 255, 255), RGB(255, 255, 255)));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 1, 1, SRCCOPY));
  SelectObject(c.dc(), old);
  DeleteObject(red);
}

// --- Fast paths against the general path -------------------------------------------------------

namespace {

struct Dib {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  uint8_t* bits = nullptr;
  size_t size = 0;
};

struct Format {
  int bpp;
  DWORD compression;
  DWORD masks[3];
};

const Format kFormats[] = {{32, BI_RGB, {}},
                           {24, BI_RGB, {}},
                           {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
                           {16, BI_RGB, {}},
                           {8, BI_RGB, {}},
                           {1, BI_RGB, {}}};

Dib MakeDib(const Format& f, int w, int h, std::mt19937& rng) {
  DibInfo info = MakeDibInfo(w, (rng() & 1) ? h : -h, f.bpp, f.compression);
  if (f.compression == BI_BITFIELDS) tarvo::test::SetMasks(info, f.masks[0], f.masks[1], f.masks[2]);
  for (int i = 0; f.bpp <= 8 && i < (1 << f.bpp); ++i)
    info.colors[i] = RGBQUAD{static_cast<BYTE>(rng()), static_cast<BYTE>(rng()), static_cast<BYTE>(rng()), 0};
  Dib d;
  d.dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  d.bm = CreateDIBSection(d.dc, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  d.bits = static_cast<uint8_t*>(bits);
  BITMAP bm{};
  GetObjectA(d.bm, sizeof(bm), &bm);
  d.size = static_cast<size_t>(bm.bmWidthBytes) * h;
  SelectObject(d.dc, d.bm);
  return d;
}

void Free(Dib& d) {
  DeleteDC(d.dc);
  DeleteObject(d.bm);
}

// One random case: an operation (plain, transparent, blended or stretched) from a random source
// onto a random destination, run with fast paths on and off over identical pixels; the
// destinations must come out byte for byte equal.
::testing::AssertionResult FastMatchesGeneral(unsigned seed) {
  std::mt19937 rng(seed);
  const Format& sf = kFormats[rng() % 6];
  const Format& df = kFormats[(rng() & 1) ? rng() % 6 : 0];
  int w = 1 + static_cast<int>(rng() % 13), h = 1 + static_cast<int>(rng() % 7);
  std::mt19937 a(seed), b(seed);
  Dib src = MakeDib(sf, w, h, rng);
  unsigned dseed = static_cast<unsigned>(rng());
  std::mt19937 d1rng(dseed), d2rng(dseed);
  Dib dst1 = MakeDib(df, w + 3, h + 2, d1rng), dst2 = MakeDib(df, w + 3, h + 2, d2rng);
  for (size_t i = 0; i < src.size; ++i) src.bits[i] = static_cast<uint8_t>(rng());
  for (size_t i = 0; i < dst1.size; ++i) dst1.bits[i] = dst2.bits[i] = static_cast<uint8_t>(rng());
  const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, PATCOPY, DSTINVERT};
  int kind = static_cast<int>(rng() % 10);
  DWORD rop = rops[rng() % 6];
  COLORREF key = RGB(rng(), rng(), rng()), brushColor = RGB(rng(), rng(), rng());
  int x = static_cast<int>(rng() % 5) - 2, y = static_cast<int>(rng() % 4) - 1;
  int sx = static_cast<int>(rng() % 3) - 1, sy = static_cast<int>(rng() % 2);
  BYTE constant = (rng() & 1) ? 255 : static_cast<BYTE>(rng());
  BLENDFUNCTION blend{AC_SRC_OVER, 0, constant, static_cast<BYTE>((rng() & 1) ? AC_SRC_ALPHA : 0)};
  if (kind == 6) key = GetPixel(src.dc, 0, 0);  // a key that occurs
  int sw = static_cast<int>(rng() % 20) - 10, sh = static_cast<int>(rng() % 12) - 6;
  int mode = 1 + static_cast<int>(rng() % 4);
  auto run = [&](HDC dst) {
    HBRUSH brush = CreateSolidBrush(brushColor);
    HGDIOBJ old = SelectObject(dst, brush);
    if (kind < 5) BitBlt(dst, x, y, w, h, src.dc, sx, sy, rop);
    else if (kind < 7) TransparentBlt(dst, x + 2, y + 1, w - 1 + (kind & 1), h, src.dc, 0, 0, w - 1 + (kind & 1), h, key);
    else if (kind == 7) AlphaBlend(dst, x + 2, y + 1, w, h, src.dc, 0, 0, w, h, blend);
    else {
      SetStretchBltMode(dst, mode);
      StretchBlt(dst, x + 4, y + 3, sw, sh, src.dc, sx + 1, sy, w - 1, h, SRCCOPY);
    }
    SelectObject(dst, old);
    DeleteObject(brush);
  };
  tarvo::gdi::UseFastPaths(true);
  run(dst1.dc);
  tarvo::gdi::UseFastPaths(false);
  run(dst2.dc);
  tarvo::gdi::UseFastPaths(true);
  bool same = std::memcmp(dst1.bits, dst2.bits, dst1.size) == 0;
  Free(src);
  Free(dst1);
  Free(dst2);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "case " << seed << " differs (src " << sf.bpp << " bpp, dst "
                                       << df.bpp << " bpp, kind " << kind << ", rop " << std::hex << rop
                                       << "); replay it with TARVO_GDI_CASE=" << std::dec << seed;
}

}  // namespace

// At the baseline width and at the widest the processor has.
TEST(GdiFastPaths, GiveTheSameBytesAsTheGeneralPath) {
  tarvo::test::KernelWidth width;
  for (bool wide : {false, true}) {
    tarvo::gdi::UseWideKernels(wide);
    if (const char* one = std::getenv("TARVO_GDI_CASE")) {
      EXPECT_TRUE(FastMatchesGeneral(static_cast<unsigned>(std::stoul(one))));
      continue;
    }
    for (unsigned seed = 1; seed <= 3000; ++seed) ASSERT_TRUE(FastMatchesGeneral(seed)) << (wide ? "widest" : "baseline");
  }
}
