// The owner-drawn image: frames of strips and grids, the transparency key's corners, the three draw
// modes' pixels, its opaque region, and animation on the owner's timer and on its own worker.
#include "od_image.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <time.h>

#include "../toolkit/gif_bytes.h"
#include "od_test_pictures.h"
#include "test_env.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

double RealSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Lets other threads run for a moment of real time.
void RealPause(double seconds) {
  const double until = RealSeconds() + seconds;
  while (RealSeconds() < until) sched_yield();
}

// Eight 25 x 10 frames side by side, frame i in colour kFrames[i].
const COLORREF kFrames[] = {kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kWhite, kGrey};
HBITMAP EightFrames() { return MakeBitmap(200, 10, [](int x, int) { return kFrames[x / 25]; }); }

class ODImageTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(owner_.Make()); }
  void TearDown() override { owner_.DestroyWindow(); }
  void Load(CODImage& image, int transparency, int across, int states, int perState, BOOL grid, HBITMAP bitmap) {
    ASSERT_TRUE(image.SetBitmapStrip(bitmap, transparency, across, states, perState, 100, grid));
    DeleteObject(bitmap);
  }
  TimerWnd owner_;
};

TEST_F(ODImageTest, AStripCountsStatesTimesFramesAndAGridRowsAndColumns) {
  CODImage strip(&owner_, 7, TRUE);
  Load(strip, -1, 8, 3, 2, FALSE, EightFrames());
  EXPECT_EQ(strip.GetSize().cx, 25);
  EXPECT_EQ(strip.GetSize().cy, 10);
  strip.Run();  // the owner's timer tick: frame 1
  ASSERT_EQ(strip.GetCurrentFrame(), 1);
  struct Case {
    int state;
    COLORREF colour;
  } cases[] = {{0, kGreen}, {1, kYellow}, {2, kMagenta}, {3, kGreen}, {-1, kGreen}};  // outside: state 0
  for (const auto& c : cases) {
    Canvas canvas(30, 12, kBlack);
    CDC* dc = CDC::FromHandle(canvas.dc());
    RECT rect{2, 1, 30, 12};
    strip.Draw(dc, &rect, c.state);
    EXPECT_TRUE(canvas.RectIs(RECT{2, 1, 27, 11}, c.colour, kBlack)) << "state " << c.state;
  }

  // The same picture as a grid of two states (rows) of four frames (columns).
  CODImage grid(&owner_, 8, TRUE);
  Load(grid, -1, 0, 2, 4, TRUE, MakeBitmap(100, 20, [](int x, int y) { return kFrames[x / 25 + 4 * (y / 10)]; }));
  grid.Run();
  Canvas canvas(25, 10, kBlack);
  RECT rect{0, 0, 25, 10};
  grid.Draw(CDC::FromHandle(canvas.dc()), &rect, 1);
  EXPECT_TRUE(canvas.RectIs(rect, kFrames[5], kBlack));
}

TEST_F(ODImageTest, NonsenseLayoutsAreRefused) {
  CODImage image;
  HBITMAP bitmap = EightFrames();
  EXPECT_FALSE(image.SetBitmapStrip(static_cast<HBITMAP>(nullptr), -1, 1, 1, 1, 0, FALSE));
  EXPECT_FALSE(image.SetBitmapStrip(bitmap, -1, 1, 0, 1, 0, FALSE));
  EXPECT_FALSE(image.SetBitmapStrip(bitmap, -1, 1, 1, 0, 0, FALSE));
  EXPECT_FALSE(image.SetBitmapStrip(bitmap, -1, 1, 1, 1, -1, FALSE));
  EXPECT_FALSE(image.SetBitmapStrip(bitmap, -1, 0, 1, 1, 0, FALSE));  // no frame across
  EXPECT_TRUE(image.IsEmpty());

  // Layouts whose frames would have no width or height (200 x 10 pixels): refused, the image
  // kept as it was, and its region over a tiled rectangle still made.
  ASSERT_TRUE(image.SetBitmapStrip(bitmap, 0, 8, 1, 1, 0, FALSE));
  image.SetDrawMode(CODImage::kTiled);
  struct Layout {
    int across, states, perState;
    BOOL grid;
  } layouts[] = {{201, 1, 1, FALSE}, {1, 11, 1, TRUE}, {1, 1, 201, TRUE}, {1, 11, 201, TRUE}};
  for (const auto& l : layouts) {
    EXPECT_FALSE(image.SetBitmapStrip(bitmap, 0, l.across, l.states, l.perState, 0, l.grid))
        << l.across << " " << l.states << " " << l.perState;
    EXPECT_EQ(image.GetSize().cx, 25);
    EXPECT_EQ(image.GetSize().cy, 10);
  }
  RECT area{0, 0, 60, 20};
  HRGN region = image.GetRegion(&area, 0);
  ASSERT_NE(region, nullptr);
  DeleteObject(region);
  DeleteObject(bitmap);
}

TEST_F(ODImageTest, TheKeyIsTheColourOfTheNamedCornerOrTheValueItself) {
  // A 4 x 4 picture: green inside, each corner its own colour.
  auto picture = [] {
    return MakeBitmap(4, 4, [](int x, int y) {
      if (x == 0 && y == 0) return kRed;
      if (x == 0 && y == 3) return kBlue;
      if (x == 3 && y == 0) return kYellow;
      if (x == 3 && y == 3) return kCyan;
      return y == 1 && x == 1 ? kMagenta : kGreen;
    });
  };
  struct Case {
    int transparency;
    POINT keyed;
  } cases[] = {{0, {0, 0}}, {1, {0, 3}}, {2, {3, 0}}, {3, {3, 3}}, {static_cast<int>(kMagenta), {1, 1}}};
  for (const auto& c : cases) {
    CODImage image;
    Load(image, c.transparency, 1, 1, 1, FALSE, picture());
    Canvas canvas(4, 4, kGrey);
    RECT rect{0, 0, 4, 4};
    image.Draw(CDC::FromHandle(canvas.dc()), &rect, 0);
    EXPECT_EQ(canvas.At(c.keyed.x, c.keyed.y), kGrey) << c.transparency;
    EXPECT_EQ(canvas.Count(kGrey), 1) << c.transparency;

    // The opaque region leaves out exactly the keyed pixel; the transparent one is that pixel.
    RECT at{10, 20, 14, 24};
    HRGN opaque = image.GetRegion(&at, 0), clear = image.GetTransparentRegion(&at, 0);
    EXPECT_FALSE(PtInRegion(opaque, 10 + c.keyed.x, 20 + c.keyed.y));
    EXPECT_TRUE(PtInRegion(opaque, 10 + (c.keyed.x + 1) % 4, 20 + c.keyed.y));
    EXPECT_TRUE(PtInRegion(clear, 10 + c.keyed.x, 20 + c.keyed.y));
    RECT box;
    EXPECT_EQ(GetRgnBox(clear, &box), SIMPLEREGION);
    DeleteObject(opaque);
    DeleteObject(clear);
  }
  CODImage plain;
  Load(plain, -1, 1, 1, 1, FALSE, picture());
  RECT at{0, 0, 4, 4};
  EXPECT_EQ(plain.GetTransparentRegion(&at, 0), nullptr);
}

TEST_F(ODImageTest, EachDrawModeCoversItsOwnPixels) {
  // One 2 x 2 frame: left column red, right column blue.
  CODImage image;
  Load(image, -1, 1, 1, 1, FALSE, MakeBitmap(2, 2, [](int x, int) { return x ? kBlue : kRed; }));
  RECT rect{1, 1, 8, 5};

  Canvas origin(10, 6, kBlack);
  image.Draw(CDC::FromHandle(origin.dc()), &rect, 0);
  EXPECT_EQ(origin.At(1, 1), kRed);
  EXPECT_EQ(origin.At(1, 2), kRed);
  EXPECT_EQ(origin.At(2, 1), kBlue);
  EXPECT_EQ(origin.At(2, 2), kBlue);
  EXPECT_EQ(origin.Count(kBlack), 60 - 4);

  image.SetDrawMode(CODImage::kTiled);
  Canvas tiled(10, 6, kBlack);
  image.Draw(CDC::FromHandle(tiled.dc()), &rect, 0);
  for (int x = 1; x < 8; ++x) EXPECT_EQ(tiled.At(x, 4), (x - 1) % 2 ? kBlue : kRed) << x;
  EXPECT_EQ(tiled.At(8, 1), kBlack);
  EXPECT_EQ(tiled.At(1, 5), kBlack);

  image.SetDrawMode(CODImage::kStretched);
  Canvas stretched(10, 6, kBlack);
  RECT wide{0, 0, 10, 6};
  image.Draw(CDC::FromHandle(stretched.dc()), &wide, 0);
  EXPECT_TRUE(stretched.RectIs(RECT{0, 0, 5, 6}, kRed, kBlue));
}

TEST_F(ODImageTest, OnTheOwnersTimerFramesAdvanceRepaintAndStop) {
  CODImage image(&owner_, 42, TRUE);
  Load(image, -1, 4, 1, 4, FALSE, EightFrames());
  RECT dirty{};  // what the last step left to repaint
  owner_.onTimer = [&](UINT_PTR id) {
    if (id != 42) return;
    image.Run();
    GetUpdateRect(owner_.m_hWnd, &dirty, FALSE);
  };
  Canvas canvas(80, 30);
  RECT rect{5, 5, 80, 30};
  image.Draw(CDC::FromHandle(canvas.dc()), &rect, 0);
  ValidateRect(owner_.m_hWnd, nullptr);
  const RECT frame{5, 5, 55, 15};  // drawn at the origin: a frame's size is what changes

  ASSERT_TRUE(image.StartAnimation());
  EXPECT_TRUE(image.IsPlaying());
  tarvo::clock::Advance(100);
  Pump();
  EXPECT_EQ(image.GetCurrentFrame(), 1);
  EXPECT_TRUE(EqualRect(&dirty, &frame));
  for (int i = 0; i < 3; ++i) {
    tarvo::clock::Advance(100);
    Pump();
  }
  EXPECT_EQ(image.GetCurrentFrame(), 0);  // four frames: round again

  tarvo::clock::Advance(100);
  Pump();
  EXPECT_TRUE(image.StopAnimation(TRUE));
  EXPECT_EQ(image.GetCurrentFrame(), 0);
  tarvo::clock::Advance(500);
  Pump();
  EXPECT_EQ(image.GetCurrentFrame(), 0);  // the timer is gone

  CODImage single(&owner_, 43, TRUE);
  Load(single, -1, 1, 1, 1, FALSE, EightFrames());
  EXPECT_FALSE(single.StartAnimation());
}

TEST_F(ODImageTest, EachGifFrameStaysForItsOwnDelay) {
  namespace gif = tarvo::test::gif;
  const int delays[] = {5, 20, 10};  // hundredths of a second: 50, 200 and 100 ms
  std::vector<gif::Frame> frames;
  for (int delay : delays) frames.push_back(gif::Frame{4, 4, std::vector<BYTE>(16, static_cast<BYTE>(delay)), false, delay});
  const std::string file = MakeTempDir("odgif") + "/three.gif";
  WriteFile(file, gif::Gif(frames));
  CODImage image(&owner_, 44, TRUE);
  owner_.onTimer = [&](UINT_PTR id) {
    if (id == 44) image.Run();
  };
  ASSERT_TRUE(image.LoadGif(file.c_str()));
  ASSERT_EQ(image.GetFrameCount(), 3);
  ASSERT_TRUE(image.StartAnimation());
  // Each frame is shown for its own delay, the first one included.
  const struct {
    int wait, frame;
  } steps[] = {{49, 0}, {1, 1}, {199, 1}, {1, 2}, {99, 2}, {1, 0}, {49, 0}, {1, 1}};
  for (const auto& step : steps) {
    tarvo::clock::Advance(step.wait);
    Pump();
    EXPECT_EQ(image.GetCurrentFrame(), step.frame) << "after " << step.wait;
  }
  image.StopAnimation(TRUE);
}

TEST_F(ODImageTest, WithoutAnOwnerItAnimatesOnAWorkerThatStopsWhenAsked) {
  CODImage image;
  Load(image, -1, 8, 1, 8, FALSE, EightFrames());
  ASSERT_TRUE(image.StartAnimation());
  // The worker steps on each beat of the clock; the test moves the clock until it has seen five.
  const double deadline = RealSeconds() + 20;
  while (image.GetCurrentFrame() < 5 && RealSeconds() < deadline) {
    tarvo::clock::Advance(100);
    RealPause(0.001);
  }
  EXPECT_GE(image.GetCurrentFrame(), 5);
  EXPECT_TRUE(image.StopAnimation(FALSE));
  EXPECT_FALSE(image.IsPlaying());
  const int stopped = image.GetCurrentFrame();
  tarvo::clock::Advance(1000);
  RealPause(0.02);
  EXPECT_EQ(image.GetCurrentFrame(), stopped);
  // Clearing a playing image ends its worker as well.
  ASSERT_TRUE(image.StartAnimation());
  image.Clear();
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_EQ(image.GetCurrentFrame(), -1);
}

}  // namespace
