// Image strips: filling, growth by the step, removal, one image as a bitmap, and the draw states
// checked pixel by pixel on a small canvas.
#include <gtest/gtest.h>

#include <vector>

#include "image_strip.h"
#include "imaging_canvas.h"
#include "rgb565.h"

using tarvo::rgb565::FromColorRef;
using tarvo::rgb565::ToColorRef;
using tarvo::test::Canvas;

namespace {

constexpr WORD kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;
const WORD kBack = FromColorRef(kStripBackground);
constexpr COLORREF T = RGB(40, 50, 60);

// A memory bitmap of one row of 16-bit values.
void Row(CTWMemBitmap* b, const std::vector<WORD>& values) {
  ASSERT_TRUE(b->Create(static_cast<int>(values.size()), 1));
  for (int x = 0; x < static_cast<int>(values.size()); ++x) b->FillRect(x, 0, 1, 1, values[x]);
}

// A strip of 2 x 1 images appended from the given pairs.
void Fill(CTWImageStrip* strip, const std::vector<std::vector<WORD>>& images, int capacity = 4) {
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
  Row(&image, {kRed, kBlue});
  for (int i = 0; i < 10; ++i) ASSERT_EQ(strip.AppendImage(&image, FALSE, 0), i);
  EXPECT_EQ(strip.GetCapacity(), 10);
  Row(&image, {kGreen, kWhite});
  ASSERT_EQ(strip.AppendImage(&image, FALSE, 0), 10);
  EXPECT_EQ(strip.GetCapacity(), 20);
  EXPECT_EQ(strip.GetCount(), 11);
  EXPECT_EQ(Drawn(strip, 9, 0), Expect({kRed, kBlue}));
  EXPECT_EQ(Drawn(strip, 10, 0), Expect({kGreen, kWhite}));
  // Created empty, the first image makes the bitmap with the default step.
  CTWImageStrip empty;
  ASSERT_TRUE(empty.Create(2, 1, 0, 0));
  ASSERT_EQ(empty.AppendImage(&image, FALSE, 0), 0);
  EXPECT_EQ(empty.GetCapacity(), 10);
}

TEST(ImageStrip, RemovalShiftsLaterImagesAndTheLastOnlyCounts) {
  CTWImageStrip strip;
  Fill(&strip, {{kRed, kRed}, {kGreen, kGreen}, {kBlue, kBlue}});
  ASSERT_TRUE(strip.RemoveImage(0));
  EXPECT_EQ(strip.GetCount(), 2);
  EXPECT_EQ(Drawn(strip, 0, 0), Expect({kGreen, kGreen}));
  EXPECT_EQ(Drawn(strip, 1, 0), Expect({kBlue, kBlue}));
  ASSERT_TRUE(strip.RemoveImage(1));
  EXPECT_EQ(strip.GetCount(), 1);
  EXPECT_EQ(Drawn(strip, 0, 0), Expect({kGreen, kGreen}));
  EXPECT_FALSE(strip.RemoveImage(1));
  EXPECT_FALSE(strip.RemoveImage(-1));
}

TEST(ImageStrip, OneImageAsABitmapAndBitmapsAdded) {
  CTWImageStrip strip;
  Fill(&strip, {{kRed, kGreen}, {kBlue, kWhite}});
  HBITMAP b = strip.GetImageBitmap(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(strip.AddBitmap(b, FALSE, 0), 2);
  DeleteObject(b);
  EXPECT_EQ(Drawn(strip, 2, 0), Expect({kBlue, kWhite}));
  EXPECT_EQ(strip.GetImageBitmap(3), nullptr);
  EXPECT_EQ(strip.AddBitmap(nullptr, FALSE, 0), -1);
}

TEST(ImageStrip, TransparentPixelsBecomeTheStripKey) {
  CTWImageStrip strip;
  ASSERT_TRUE(strip.Create(2, 1, 2, 0));
  strip.SetKeyColor(RGB(255, 0, 255));
  const WORD key = FromColorRef(RGB(255, 0, 255));
  CTWMemBitmap image;
  Row(&image, {kGreen, kRed});
  ASSERT_EQ(strip.AppendImage(&image, TRUE, RGB(255, 0, 0)), 0);  // red is transparent
  Row(&image, {kGreen, kRed});
  ASSERT_EQ(strip.AppendImage(&image, FALSE, 0), 1);  // pixel (0, 0): green is transparent
  EXPECT_EQ(Drawn(strip, 0, 0), Expect({kGreen, key}));
  EXPECT_EQ(Drawn(strip, 1, 0), Expect({key, kRed}));
  // The key carries over when the strip grows.
  Row(&image, {kGreen, kRed});
  ASSERT_EQ(strip.AppendImage(&image, TRUE, RGB(255, 0, 0)), 2);
  EXPECT_EQ(strip.GetCapacity(), 12);
  EXPECT_EQ(Drawn(strip, 2, 0), Expect({kGreen, key}));
}

TEST(ImageStrip, KeyedDrawTakesTheCornerNearerTheBackground) {
  CTWImageStrip strip;
  Fill(&strip, {{kBack, kRed}, {kRed, kBack}, {kBack, kBack}});
  EXPECT_EQ(Drawn(strip, 0, TWSTRIP_KEYED), (std::vector<COLORREF>{T, T, ToColorRef(kRed), T}));
  EXPECT_EQ(Drawn(strip, 1, TWSTRIP_KEYED), (std::vector<COLORREF>{T, ToColorRef(kRed), T, T}));
  EXPECT_EQ(Drawn(strip, 2, TWSTRIP_KEYED), std::vector<COLORREF>(4, T));
}

TEST(ImageStrip, SelectedAndHighlightedStatesBlendTowardsTheHighlight) {
  CTWImageStrip strip;
  Fill(&strip, {{kRed, kBack}});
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
      EXPECT_EQ(got[1], ToColorRef(tarvo::rgb565::BlendPair(h, kRed, c.level)));
      EXPECT_EQ(got[2], T);
    } else {
      // The image over a highlight-filled area at the level.
      EXPECT_EQ(got[1], ToColorRef(tarvo::rgb565::BlendPair(kRed, h, c.level)));
      EXPECT_EQ(got[2], ToColorRef(tarvo::rgb565::BlendPair(kBack, h, c.level)));
    }
    EXPECT_EQ(got[0], T);
    EXPECT_EQ(got[3], T);
  }
}

TEST(ImageStrip, CutFromAMemoryBitmap) {
  CTWMemBitmap row;
  Row(&row, {kRed, kGreen, kBlue, kWhite, kRed});
  CTWImageStrip strip;
  ASSERT_TRUE(strip.CreateFromMemBitmap(2, &row));
  EXPECT_EQ(strip.GetCount(), 2);
  EXPECT_EQ(strip.GetCapacity(), 2);
  EXPECT_EQ(Drawn(strip, 1, 0), Expect({kBlue, kWhite}));
  EXPECT_FALSE(strip.CreateFromMemBitmap(6, &row));
  EXPECT_FALSE(strip.CreateFromMemBitmap(0, &row));
  EXPECT_EQ(strip.GetCount(), 0);
}
