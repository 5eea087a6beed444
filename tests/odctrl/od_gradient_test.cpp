// Gradient bands and their pixels in each direction, scale and phase; the background snapshot and
// the memory DC.
#include "od_gradient.h"

#include <gtest/gtest.h>

#include "afx_file.h"
#include "od_mem_dc.h"
#include "od_test_pictures.h"
#include "test_env.h"

namespace {

using namespace tarvo::test;
using Bands = CODGradientFill::Bands;

// Adds up the band widths. For a correct list this equals the number of pixels between the
// requested start and end, so a gap or an overlap shows as a wrong sum.
int Total(const Bands& bands) {
  int sum = 0;
  for (const auto& band : bands) sum += band.width;
  return sum;
}

TEST(ODGradient, BandsAreAsWideAsTheColoursAllow) {
  CODGradientFill fill;
  fill.SetColors(RGB(0, 0, 0), RGB(0, 0, 255));
  struct Case {
    int span;
    size_t bands;
    int firstWidth;
  } cases[] = {{100, 100, 1}, {510, 255, 2}, {1, 1, 1}};
  for (const auto& c : cases) {
    const Bands bands = fill.BuildBands(c.span, 0, -1);
    EXPECT_EQ(bands.size(), c.bands) << c.span;
    EXPECT_EQ(bands.front().width, c.firstWidth) << c.span;
    EXPECT_EQ(Total(bands), c.span) << c.span;
    EXPECT_EQ(bands.front().colour, RGB(0, 0, 0));
  }
  fill.SetColors(kGreen, kGreen);
  // Equal end colours leave nothing to step through, so 300 pixels collapse into a single band.
  ASSERT_EQ(fill.BuildBands(300, 0, -1).size(), 1u);

  // Three stops, shares 1 and 3: the middle colour is reached a quarter of the way.
  fill.SetStops({kBlack, kRed, kBlack});
  fill.SetShares({1, 3});
  // Shares come back as percentages of their sum, whatever scale they were given in: 1 / (1 + 3)
  // is 25.
  EXPECT_FLOAT_EQ(fill.GetShares()[0], 25.0f);
  const Bands split = fill.BuildBands(400, 0, -1);
  // Sums the widths in front of the first pure red band, which gives the pixel where the middle
  // stop is reached: 25% of 400 is 100.
  int at = 0;
  for (const auto& band : split) {
    if (band.colour == kRed) break;
    at += band.width;
  }
  EXPECT_EQ(at, 100);
  // The last two arguments are a start and an end position, not a start and a width: 300 - 50
  // leaves 250 pixels.
  EXPECT_EQ(Total(fill.BuildBands(400, 50, 300)), 250);
}

TEST(ODGradient, StopsAndSharesStayWhole) {
  CODGradientFill fill;
  // Both start at 0, so the -1 expected for the empty gradient can only have been written by
  // GetStartEnd.
  COLORREF start = 0, end = 0;
  fill.GetStartEnd(&start, &end);
  EXPECT_EQ(start, static_cast<COLORREF>(-1));
  fill.SetStops(0, nullptr);  // no stops: nothing is divided among -1 segments
  EXPECT_EQ(fill.GetStops().GetSize(), 0);
  EXPECT_TRUE(fill.GetShares().empty());
  EXPECT_TRUE(fill.BuildBands(50, 0, -1).empty());

  fill.AddStop(kRed);
  fill.GetStartEnd(&start, &end);
  EXPECT_EQ(end, kRed);
  // A single stop has no segment to blend over, yet it still paints: one band in its own colour.
  EXPECT_EQ(fill.BuildBands(50, 0, -1).size(), 1u);
  fill.AddStop(kBlue);
  fill.AddStop(kGreen);
  // Three stops make two segments, and the shares follow the stop count: AddStop leaves them
  // equal, at 50 each.
  ASSERT_EQ(fill.GetShares().size(), 2u);
  EXPECT_FLOAT_EQ(fill.GetShares()[0], 50.0f);

  fill.SetShares({0, 0});  // shares adding up to nothing: equal ones instead of a division by 0
  EXPECT_FLOAT_EQ(fill.GetShares()[1], 50.0f);
  EXPECT_EQ(Total(fill.BuildBands(80, 0, -1)), 80);

  // A scale below 1 does not take effect; GetScale still answers 1.
  fill.SetScale(0.5f);
  EXPECT_FLOAT_EQ(fill.GetScale(), 1.0f);

  // Written and read back through an archive.
  const std::string path = MakeTempDir("gradient") + "/stops.bin";
  {
    // The inner scope matters: the archive is destroyed before the file, so its buffer is flushed
    // while the file is still open, and both are closed before the file is opened for reading.
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive out(&file, CArchive::store);
    fill.Serialize(out);
  }
  CODGradientFill back;
  {
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CArchive in(&file, CArchive::load);
    back.Serialize(in);
  }
  ASSERT_EQ(back.GetStops().GetSize(), 3);
  EXPECT_EQ(back.GetStops().GetAt(2), kGreen);
  ASSERT_EQ(back.GetShares().size(), 2u);
}

TEST(ODGradient, EachDirectionPaintsFromItsOwnEdge) {
  CODGradientFill fill;
  fill.SetColors(kRed, kBlue);
  struct Case {
    int direction;
    // The pixel on the edge where the start colour lies and the one on the opposite edge: 0 runs
    // left to right, 1 right to left, 2 bottom to top, 3 top to bottom.
    POINT first, last;
  } cases[] = {{0, {0, 5}, {9, 5}}, {1, {9, 5}, {0, 5}}, {2, {5, 9}, {5, 0}}, {3, {5, 0}, {5, 9}}};
  for (const auto& c : cases) {
    fill.SetDirection(c.direction);
    Canvas canvas(10, 10, kBlack);
    RECT rect{0, 0, 10, 10};
    fill.Fill(CDC::FromHandle(canvas.dc()), &rect, 0, -1, 0);
    EXPECT_EQ(canvas.At(c.first.x, c.first.y), kRed) << c.direction;
    // Ten pixels give ten steps, the first at 0 / 10 and the last at 9 / 10, so the far edge stops
    // short of pure blue: 255 x 9 / 10 = 229.5, cut to 229.
    EXPECT_EQ(GetBValue(canvas.At(c.last.x, c.last.y)), 229) << c.direction;  // step 9 of 10
    EXPECT_EQ(canvas.Count(kBlack), 0);
  }

  // Only [from, length) is painted.
  fill.SetDirection(0);
  Canvas part(10, 2, kBlack);
  RECT rect{0, 0, 10, 2};
  // Start 2 and end 5 paint columns 2, 3 and 4; column 5 must stay black because the end is
  // exclusive.
  fill.Fill(CDC::FromHandle(part.dc()), &rect, 2, 5, 0);
  EXPECT_EQ(part.At(1, 0), kBlack);
  EXPECT_EQ(part.At(5, 0), kBlack);
  EXPECT_NE(part.At(2, 0), kBlack);
}

TEST(ODGradient, ScaleStretchesAndPhaseRotatesThePeriod) {
  CODGradientFill fill;
  fill.SetColors(RGB(0, 0, 0), RGB(0, 0, 200));
  RECT rect{0, 0, 100, 1};
  auto blueAt = [&](int phase, int x) {
    // Each call paints a fresh white canvas. White has a blue value of 255, which the gradient
    // never reaches, so an unpainted pixel cannot pass for a painted one.
    Canvas canvas(100, 1, kWhite);
    fill.Fill(CDC::FromHandle(canvas.dc()), &rect, 0, -1, phase);
    return GetBValue(canvas.At(x, 0));
  };
  EXPECT_EQ(blueAt(0, 99), 198);
  fill.SetScale(2.0f);
  EXPECT_EQ(blueAt(0, 99), 99);  // half the gradient shows
  fill.SetScale(1.0f);
  EXPECT_EQ(blueAt(25, 0), 150);  // a quarter period: the last quarter comes first
  // Phase 25 moves the start of the gradient to x = 25, and x = 0 shows position 75: 200 x 75 /
  // 100 = 150.
  EXPECT_EQ(blueAt(25, 25), 0);
  EXPECT_EQ(blueAt(100, 10), blueAt(0, 10));
  // Phases count modulo the 100-pixel period, negative ones included: -25 is the same as 75, as
  // 100 is the same as 0.
  EXPECT_EQ(blueAt(-25, 0), blueAt(75, 0));
}

TEST(ODMemDC, BuffersInTheTargetsCoordinatesAndCopiesOutAtTheEnd) {
  Canvas canvas(20, 20, kBlue);
  CDC* target = CDC::FromHandle(canvas.dc());
  {
    const RECT rect{10, 10, 20, 20};
    CODMemDC memory(target, &rect, TRUE);
    ASSERT_TRUE(memory.IsBuffering());
    EXPECT_EQ(memory.GetPixel(15, 15), kBlue);  // copied in first
    memory.FillSolidRect(12, 12, 2, 2, kRed);
    // Nothing reaches the target while the buffer lives; the destructor at the end of this scope
    // does the copying.
    EXPECT_EQ(canvas.Count(kRed), 0);
  }
  EXPECT_TRUE(canvas.RectIs(RECT{12, 12, 14, 14}, kRed, kBlue));

  CDC printer;
  printer.Attach(canvas.dc());
  // A printing DC gets no buffer: drawing goes straight through, and the green pixel is on the
  // canvas before the scope ends.
  printer.m_bPrinting = TRUE;
  {
    const RECT rect{0, 0, 5, 5};
    CODMemDC direct(&printer, &rect);
    EXPECT_FALSE(direct.IsBuffering());
    direct.FillSolidRect(0, 0, 1, 1, kGreen);
    EXPECT_EQ(canvas.At(0, 0), kGreen);
  }
  // The DC belongs to the canvas. Without Detach the CDC destructor would delete it a second time.
  printer.Detach();
}

TEST(ODBkSnapshot, TakesTheParentsPixelsOnceAndReusesThem) {
  Canvas parent(20, 20, kBlack);
  CDC* parentDC = CDC::FromHandle(parent.dc());
  // Raw pixels hold red in the high byte, the reverse of a COLORREF, so this value reads back as
  // kRed.
  parent.Raw(6, 4) = 0xFF0000;  // red under the control's top-left corner
  CODBkSnapshot snapshot;
  Canvas control(5, 5, kWhite);
  EXPECT_FALSE(snapshot.Draw(nullptr, parentDC, RECT{0, 0, 5, 5}, RECT{6, 4, 11, 9}));
  // The first rectangle is where to draw in the control, the second the same area in the parent's
  // coordinates; parent pixel (6, 4) lands on control pixel (0, 0).
  ASSERT_TRUE(snapshot.Draw(CDC::FromHandle(control.dc()), parentDC, RECT{0, 0, 5, 5}, RECT{6, 4, 11, 9}));
  EXPECT_TRUE(snapshot.IsCaptured());
  EXPECT_TRUE(control.RectIs(RECT{0, 0, 1, 1}, kRed, kBlack));

  parent.Fill(kGreen);  // the parent changes; the copy held does not
  control.Fill(kWhite);
  snapshot.Draw(CDC::FromHandle(control.dc()), parentDC, RECT{0, 0, 5, 5}, RECT{6, 4, 11, 9});
  EXPECT_EQ(control.At(0, 0), kRed);
  // Dropping the copy makes the next Draw capture again, and now all 5 x 5 = 25 pixels are the
  // parent's new green.
  snapshot.Reset();
  snapshot.Draw(CDC::FromHandle(control.dc()), parentDC, RECT{0, 0, 5, 5}, RECT{6, 4, 11, 9});
  EXPECT_EQ(control.Count(kGreen), 25);
}

}  // namespace
