// Image strips: filling (from images, icons and image lists), growth by the step, removal, one
// image as a bitmap, and the draw states checked pixel by pixel on a small canvas.
#include <gtest/gtest.h>

#include <vector>

#include "image_strip.h"
#include "imaging_canvas.h"
#include "rgb565.h"
#include "test_colours.h"

using tarvo::rgb565::FromColorRef;
using tarvo::rgb565::ToColorRef;
using tarvo::test::Canvas;
using namespace tarvo::test::colours;

namespace {

const WORD kBack = FromColorRef(kStripBackground);

// A memory bitmap of one row of 16-bit values.
void Row(CTWMemBitmap* b, const std::vector<WORD>& values) {
  ASSERT_TRUE(b->Create(static_cast<int>(values.size()), 1));
  for (int x = 0; x < static_cast<int>(values.size()); ++x) b->FillRect(x, 0, 1, 1, values[x]);
}

// A strip of 2 x 1 images appended from the given pairs.
void FillStrip(CTWImageStrip* strip, const std::vector<std::vector<WORD>>& images, int capacity = 4) {
  ASSERT_TRUE(strip->Create(2, 1, capacity, 0));
  for (const auto& pixels : images) {
    CTWMemBitmap image;
    Row(&image, pixels);
    ASSERT_GE(strip->AppendImage(&image, FALSE, 0), 0);
  }
}

// Draws image `index` with `state` onto a 4 x 1 canvas at x = 1 and returns its pixels.
std::vector<COLORREF> Drawn(CTWImageStrip& strip, int index, UINT state, BOOL* result = nullptr) {
  Canvas c(4, 1, T);
  CDC dc;
  dc.Attach(c.dc());
  BOOL r = strip.DrawImage(&dc, index, 1, 0, state);
  if (result) *result = r;
  dc.Detach();
  return {c.Get(0, 0), c.Get(1, 0), c.Get(2, 0), c.Get(3, 0)};
}

std::vector<COLORREF> Expect(std::vector<WORD> middle) {
  return {T, ToColorRef(middle[0]), ToColorRef(middle[1]), T};
}

}  // namespace

TEST(ImageStrip, EmptyStripDrawsNothing) {
  CTWImageStrip strip;
  ASSERT_TRUE(strip.Create(2, 1, 0, 0));
  for (int i : {-1, 0, 1}) {
    BOOL r = TRUE;
    EXPECT_EQ(Drawn(strip, i, 0, &r), std::vector<COLORREF>(4, T));
    EXPECT_FALSE(r);
  }
  EXPECT_FALSE(strip.Create(0, 1, 1, 1));
  EXPECT_FALSE(strip.Create(1, 0, 1, 1));
}

TEST(ImageStrip, EleventhImageGrowsByTheStep) {
  CTWImageStrip strip;
  ASSERT_TRUE(strip.Create(2, 1, 10, 10));
  CTWMemBitmap image;
  Row(&image, {kRed565, kBlue565});
  for (int i = 0; i < 10; ++i) ASSERT_EQ(strip.AppendImage(&image, FALSE, 0), i);
  EXPECT_EQ(strip.GetCapacity(), 10);
  Row(&image, {kGreen565, kWhite565});
  ASSERT_EQ(strip.AppendImage(&image, FALSE, 0), 10);
  EXPECT_EQ(strip.GetCapacity(), 20);
  EXPECT_EQ(strip.GetCount(), 11);
  EXPECT_EQ(Drawn(strip, 9, 0), Expect({kRed565, kBlue565}));
  EXPECT_EQ(Drawn(strip, 10, 0), Expect({kGreen565, kWhite565}));
  // Created empty, the first image makes the bitmap with the default step.
  CTWImageStrip empty;
  ASSERT_TRUE(empty.Create(2, 1, 0, 0));
  ASSERT_EQ(empty.AppendImage(&image, FALSE, 0), 0);
  EXPECT_EQ(empty.GetCapacity(), 10);
}

TEST(ImageStrip, RemovalShiftsLaterImagesAndTheLastOnlyCounts) {
  CTWImageStrip strip;
  FillStrip(&strip, {{kRed565, kRed565}, {kGreen565, kGreen565}, {kBlue565, kBlue565}});
  ASSERT_TRUE(strip.RemoveImage(0));
  EXPECT_EQ(strip.GetCount(), 2);
  EXPECT_EQ(Drawn(strip, 0, 0), Expect({kGreen565, kGreen565}));
  EXPECT_EQ(Drawn(strip, 1, 0), Expect({kBlue565, kBlue565}));
  ASSERT_TRUE(strip.RemoveImage(1));
  EXPECT_EQ(strip.GetCount(), 1);
  EXPECT_EQ(Drawn(strip, 0, 0), Expect({kGreen565, kGreen565}));
  EXPECT_FALSE(strip.RemoveImage(1));
  EXPECT_FALSE(strip.RemoveImage(-1));
}

TEST(ImageStrip, OneImageAsABitmapAndBitmapsAdded) {
  CTWImageStrip strip;
  FillStrip(&strip, {{kRed565, kGreen565}, {kBlue565, kWhite565}});
  HBITMAP b = strip.GetImageBitmap(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(strip.AddBitmap(b, FALSE, 0), 2);
  DeleteObject(b);
  EXPECT_EQ(Drawn(strip, 2, 0), Expect({kBlue565, kWhite565}));
  EXPECT_EQ(strip.GetImageBitmap(3), nullptr);
  EXPECT_EQ(strip.AddBitmap(nullptr, FALSE, 0), -1);
}

TEST(ImageStrip, TransparentPixelsBecomeTheStripKey) {
  CTWImageStrip strip;
  ASSERT_TRUE(strip.Create(2, 1, 2, 0));
  strip.SetKeyColor(RGB(255, 0, 255));
  const WORD key = FromColorRef(RGB(255, 0, 255));
  CTWMemBitmap image;
  Row(&image, {kGreen565, kRed565});
  ASSERT_EQ(strip.AppendImage(&image, TRUE, RGB(255, 0, 0)), 0);  // red is transparent
  Row(&image, {kGreen565, kRed565});
  ASSERT_EQ(strip.AppendImage(&image, FALSE, 0), 1);  // pixel (0, 0): green is transparent
  EXPECT_EQ(Drawn(strip, 0, 0), Expect({kGreen565, key}));
  EXPECT_EQ(Drawn(strip, 1, 0), Expect({key, kRed565}));
  // The key carries over when the strip grows.
  Row(&image, {kGreen565, kRed565});
  ASSERT_EQ(strip.AppendImage(&image, TRUE, RGB(255, 0, 0)), 2);
  EXPECT_EQ(strip.GetCapacity(), 12);
  EXPECT_EQ(Drawn(strip, 2, 0), Expect({kGreen565, key}));
}

TEST(ImageStrip, KeyedDrawTakesTheCornerNearerTheBackground) {
  CTWImageStrip strip;
  FillStrip(&strip, {{kBack, kRed565}, {kRed565, kBack}, {kBack, kBack}});
  EXPECT_EQ(Drawn(strip, 0, TWSTRIP_KEYED), (std::vector<COLORREF>{T, T, ToColorRef(kRed565), T}));
  EXPECT_EQ(Drawn(strip, 1, TWSTRIP_KEYED), (std::vector<COLORREF>{T, ToColorRef(kRed565), T, T}));
  EXPECT_EQ(Drawn(strip, 2, TWSTRIP_KEYED), std::vector<COLORREF>(4, T));
}

TEST(ImageStrip, SelectedAndHighlightedStatesBlendTowardsTheHighlight) {
  CTWImageStrip strip;
  FillStrip(&strip, {{kRed565, kBack}});
  const WORD h = FromColorRef(strip.GetHighlightColor());
  struct Case {
    UINT state;
    int level;
    bool keyed;
  } cases[] = {{TWSTRIP_SELECTED, 25, false},
               {TWSTRIP_HIGHLIGHTED, 50, false},
               {TWSTRIP_SELECTED | TWSTRIP_HIGHLIGHTED, 25, false},
               {TWSTRIP_KEYED | TWSTRIP_SELECTED, 150, true},
               {TWSTRIP_KEYED | TWSTRIP_HIGHLIGHTED, 220, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const std::vector<COLORREF> got = Drawn(strip, 0, c.state);
    if (c.keyed) {
      // The image tinted towards the highlight (source weight: the level); its key pixel left out.
      EXPECT_EQ(got[1], ToColorRef(tarvo::rgb565::BlendPair(h, kRed565, c.level)));
      EXPECT_EQ(got[2], T);
    } else {
      // The image over a highlight-filled area at the level.
      EXPECT_EQ(got[1], ToColorRef(tarvo::rgb565::BlendPair(kRed565, h, c.level)));
      EXPECT_EQ(got[2], ToColorRef(tarvo::rgb565::BlendPair(kBack, h, c.level)));
    }
    EXPECT_EQ(got[0], T);
    EXPECT_EQ(got[3], T);
  }
}

TEST(ImageStrip, CutFromAMemoryBitmap) {
  CTWMemBitmap row;
  Row(&row, {kRed565, kGreen565, kBlue565, kWhite565, kRed565});
  CTWImageStrip strip;
  ASSERT_TRUE(strip.CreateFromMemBitmap(2, &row));
  EXPECT_EQ(strip.GetCount(), 2);
  EXPECT_EQ(strip.GetCapacity(), 2);
  EXPECT_EQ(Drawn(strip, 1, 0), Expect({kBlue565, kWhite565}));
  EXPECT_FALSE(strip.CreateFromMemBitmap(6, &row));
  EXPECT_FALSE(strip.CreateFromMemBitmap(0, &row));
  EXPECT_EQ(strip.GetCount(), 0);
}

namespace {

using Grid = std::vector<std::vector<COLORREF>>;

// An icon of the colour rows, transparent where `clear` has a 1 (rows of at most 8 pixels).
HICON MakeIcon(const Grid& colours, const std::vector<std::vector<int>>& clear) {
  const int w = static_cast<int>(colours[0].size()), h = static_cast<int>(colours.size());
  Canvas colour(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) colour.Set(x, y, colours[y][x]);
  std::vector<BYTE> maskBits(size_t(h) * 2, 0);  // rows padded to 16 bits
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (clear[y][x]) maskBits[size_t(y) * 2] |= static_cast<BYTE>(0x80 >> x);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());
  ICONINFO info{TRUE, 0, 0, mask, colour.Release()};
  HICON icon = CreateIconIndirect(&info);
  colour.Select();
  DeleteObject(mask);
  return icon;
}

// Image `index` drawn with `state` at (0, 0) onto a canvas of w x h filled with T.
Grid DrawnGrid(CTWImageStrip& strip, int index, UINT state, int w, int h) {
  Canvas c(w, h, T);
  CDC dc;
  dc.Attach(c.dc());
  strip.DrawImage(&dc, index, 0, 0, state);
  dc.Detach();
  Grid out(h, std::vector<COLORREF>(w));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out[y][x] = c.Get(x, y);
  return out;
}

// The pixels of a bitmap.
Grid GridOf(HBITMAP bitmap) {
  BITMAP b{};
  GetObjectA(bitmap, sizeof b, &b);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Grid out(b.bmHeight, std::vector<COLORREF>(b.bmWidth));
  for (int y = 0; y < b.bmHeight; ++y)
    for (int x = 0; x < b.bmWidth; ++x) out[y][x] = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

const COLORREF Back = ToColorRef(FromColorRef(kStripBackground));

// An image list of 2 x 2 images cut from one strip, masked by magenta.
HIMAGELIST TwoImageList() {
  constexpr COLORREF M = RGB(255, 0, 255);
  Canvas strip(4, 2);
  strip.SetRows({{M, Red, M, Blue}, {White, White, Blue, White}});
  HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 2, 2);
  HBITMAP bitmap = strip.Release();
  EXPECT_EQ(ImageList_AddMasked(list, bitmap, M), 0);
  strip.Select();
  return list;
}

}  // namespace

// An icon is drawn through its mask onto the background colour: its clear pixels, and the rest of
// an image larger than the icon, show the background.
TEST(ImageStrip, IconsAreDrawnThroughTheirMaskOntoTheBackground) {
  CTWImageStrip strip;
  ASSERT_TRUE(strip.Create(3, 2, 1, 1));
  HICON icon = MakeIcon({{Red, Black}, {Blue, White}}, {{0, 1}, {0, 0}});
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(strip.AddIcon(icon), 0);
  ASSERT_EQ(strip.AddIcon(icon), 1);  // grows by one
  EXPECT_EQ(strip.GetCapacity(), 2);
  const Grid want{{Red, Back, Back}, {Blue, White, Back}};
  EXPECT_EQ(DrawnGrid(strip, 0, 0, 3, 2), want);
  EXPECT_EQ(DrawnGrid(strip, 1, 0, 3, 2), want);
  // Keyed, the top-right corner is the nearer to the background and gives the key.
  EXPECT_EQ(DrawnGrid(strip, 1, TWSTRIP_KEYED, 3, 2), (Grid{{Red, T, T}, {Blue, White, T}}));
  DestroyIcon(icon);
  // A monochrome icon: its image lies below its mask in the one bitmap.
  const BYTE mono[] = {0x40, 0, 0x80, 0};  // mask row: the right pixel clear; image row: left white
  HBITMAP monoMask = CreateBitmap(2, 2, 1, 1, mono);
  ICONINFO monoInfo{TRUE, 0, 0, monoMask, nullptr};
  icon = CreateIconIndirect(&monoInfo);
  DeleteObject(monoMask);
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(strip.AddIcon(icon), 2);
  EXPECT_EQ(DrawnGrid(strip, 2, 0, 3, 2), (Grid{{White, Back, Back}, {Back, Back, Back}}));
  DestroyIcon(icon);
  EXPECT_EQ(strip.AddIcon(nullptr), -1);
  CTWImageStrip none;  // no image size yet
  icon = MakeIcon({{Red}}, {{0}});
  EXPECT_EQ(none.AddIcon(icon), -1);
  DestroyIcon(icon);
}

// With the strip keyed, what counts as transparent in an icon becomes the key: the background
// colour for an icon without clear pixels, else the icon's top-left pixel as drawn.
TEST(ImageStrip, IconsTransparentPixelsBecomeTheStripKey) {
  constexpr COLORREF M = RGB(255, 0, 255);
  CTWImageStrip strip;
  ASSERT_TRUE(strip.Create(2, 2, 2, 0));
  strip.SetKeyColor(M);
  HICON opaque = MakeIcon({{kStripBackground, Red}, {Blue, kStripBackground}}, {{0, 0}, {0, 0}});
  HICON clear = MakeIcon({{Black, Red}, {Red, Black}}, {{1, 0}, {0, 1}});
  ASSERT_EQ(strip.AddIcon(opaque), 0);
  ASSERT_EQ(strip.AddIcon(clear), 1);
  EXPECT_EQ(DrawnGrid(strip, 0, 0, 2, 2), (Grid{{M, Red}, {Blue, M}}));
  EXPECT_EQ(DrawnGrid(strip, 1, 0, 2, 2), (Grid{{M, Red}, {Red, M}}));
  // An icon with clear pixels whose top-left pixel is opaque: that colour is taken as transparent.
  HICON corner = MakeIcon({{Red, Black}, {Blue, Red}}, {{0, 1}, {0, 0}});
  ASSERT_EQ(strip.AddIcon(corner), 2);
  EXPECT_EQ(DrawnGrid(strip, 2, 0, 2, 2), (Grid{{M, Back}, {Blue, M}}));
  for (HICON icon : {opaque, clear, corner}) DestroyIcon(icon);
}

TEST(ImageStrip, LoadedFromAnImageList) {
  HIMAGELIST list = TwoImageList();
  ASSERT_EQ(ImageList_GetImageCount(list), 2);
  CTWImageStrip strip;
  ASSERT_TRUE(strip.Create(5, 5, 3, 0));
  CTWMemBitmap image;
  Row(&image, {kRed565, kRed565});
  ASSERT_EQ(strip.AppendImage(&image, FALSE, 0), 0);
  ASSERT_TRUE(strip.LoadImageList(list));  // what the strip held goes
  EXPECT_EQ(strip.GetCount(), 2);
  EXPECT_EQ(strip.GetCapacity(), 2);
  EXPECT_EQ(strip.GetImageWidth(), 2);
  EXPECT_EQ(strip.GetImageHeight(), 2);
  // The masked pixels show the background; keyed by the strip's pixel (0, 0), they are left out.
  EXPECT_EQ(DrawnGrid(strip, 0, 0, 2, 2), (Grid{{Back, Red}, {White, White}}));
  EXPECT_EQ(DrawnGrid(strip, 1, 0, 2, 2), (Grid{{Back, Blue}, {Blue, White}}));
  EXPECT_EQ(DrawnGrid(strip, 0, TWSTRIP_KEYED, 2, 2), (Grid{{T, Red}, {White, White}}));
  EXPECT_EQ(DrawnGrid(strip, 1, TWSTRIP_KEYED, 2, 2), (Grid{{T, Blue}, {Blue, White}}));
  // The strip is keyed by its pixel (0, 0): an image added now has its transparent colour
  // (red here) turned into that key.
  CTWMemBitmap added;
  ASSERT_TRUE(added.Create(2, 2));
  added.FillRect(0, 0, 2, 2, kBlue565);
  added.FillRect(1, 1, 1, 1, kRed565);
  ASSERT_EQ(strip.AppendImage(&added, TRUE, RGB(255, 0, 0)), 2);
  EXPECT_EQ(DrawnGrid(strip, 2, 0, 2, 2), (Grid{{Blue, Blue}, {Blue, Back}}));
  // An empty list, or none, gives an empty strip.
  HIMAGELIST empty = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
  EXPECT_TRUE(strip.LoadImageList(empty));
  EXPECT_EQ(strip.GetCount(), 0);
  EXPECT_EQ(strip.GetCapacity(), 0);
  EXPECT_TRUE(strip.LoadImageList(nullptr));
  EXPECT_EQ(strip.GetCount(), 0);
  ImageList_Destroy(empty);
  ImageList_Destroy(list);
}

TEST(ImageStrip, AnImageOfAListAsABitmapOnTheBackground) {
  HIMAGELIST list = TwoImageList();
  HBITMAP first = ImageListImageToBitmap(list, 0), second = ImageListImageToBitmap(list, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GridOf(first), (Grid{{kStripBackground, Red}, {White, White}}));
  EXPECT_EQ(GridOf(second), (Grid{{kStripBackground, Blue}, {Blue, White}}));
  DeleteObject(first);
  DeleteObject(second);
  EXPECT_EQ(ImageListImageToBitmap(list, 2), nullptr);
  EXPECT_EQ(ImageListImageToBitmap(list, -1), nullptr);
  EXPECT_EQ(ImageListImageToBitmap(nullptr, 0), nullptr);
  ImageList_Destroy(list);
}
