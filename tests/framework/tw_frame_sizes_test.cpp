// The game window's sizes: normal, large and maximum from the work area, the maximise/restore
// cycle, and the remembered placement kept on screens of any size.
#include "tw_frame_sizes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes a placement as "188,116 1024x768", so one string comparison covers position and size
// together and a failure prints both placements whole.
std::string Text(const FramePlace& p) {
  return std::to_string(p.at.x) + "," + std::to_string(p.at.y) + " " + std::to_string(p.size.cx) + "x" +
         std::to_string(p.size.cy);
}

// The rows lie around the two fixed sizes 800x600 and 1024x768. Height limits width as well:
// 1280x500 is too low for 800x600, so the three sizes become 800x500 and the spare width stays
// unused.
TEST(FrameSizes, FromTheWorkArea) {
  struct Case {
    int w, h;
    SIZE normal, large, max;
  } cases[] = {
      {1280, 1024, {800, 600}, {1024, 768}, {1280, 1024}},
      {1024, 768, {800, 600}, {1024, 768}, {1024, 768}},
      {1000, 740, {800, 600}, {1000, 740}, {1000, 740}},  // between: large = maximum
      {1600, 700, {800, 600}, {1024, 700}, {1024, 700}},  // wide but low: capped at 1024
      {800, 600, {800, 600}, {800, 600}, {800, 600}},
      {640, 480, {640, 480}, {640, 480}, {640, 480}},     // small: all three the screen
      {1280, 500, {800, 500}, {800, 500}, {800, 500}},
  };
  for (const Case& c : cases) {
    const FrameSizes s = CalcFrameSizes(c.w, c.h);
    // The fields are compared one by one with EXPECT, so a wrong width does not hide a wrong
    // height; the streamed work area tells which row failed.
    EXPECT_EQ(s.normal.cx, c.normal.cx) << c.w << "x" << c.h;
    EXPECT_EQ(s.normal.cy, c.normal.cy) << c.w << "x" << c.h;
    EXPECT_EQ(s.large.cx, c.large.cx) << c.w << "x" << c.h;
    EXPECT_EQ(s.large.cy, c.large.cy) << c.w << "x" << c.h;
    EXPECT_EQ(s.max.cx, c.max.cx) << c.w << "x" << c.h;
    EXPECT_EQ(s.max.cy, c.max.cy) << c.w << "x" << c.h;
  }
}

// Feeds NextFramePlace a current placement and a memory, then checks the placement returned and
// what the call wrote back to the memory.
TEST(FrameSizes, MaximiseRestoreCycle) {
  // 1280x1024 leaves large (1024x768) distinct from the maximum. In the 1000x740 set the two
  // coincide, so normal goes straight to 1000x740 unless a custom size is used.
  const FrameSizes big = CalcFrameSizes(1280, 1024);     // separate large size
  const FrameSizes middle = CalcFrameSizes(1000, 740);   // large = maximum
  struct Case {
    const char* what;
    const FrameSizes* sizes;
    FramePlace now;
    // Initialised in the order custom size, custom place, normal place, large place. A place of
    // -4000,-4000 stands for nothing remembered, which is also what {} gives for the normal place.
    FrameMemory before;
    // Growing keeps the centre: 800x600 at 300,200 has its centre at 700,500, so 1024x768 starts
    // at 700-512=188 and 500-384=116. From 5,5 the same sum is negative and is held at 0,0.
    FramePlace next;
    // Leaving normal stores the place it had, and centring normal again stores the new place,
    // (1280-800)/2=240 and (1024-600)/2=212. Steps from large or a dragged size leave it unset.
    POINT normalAt;       // remembered afterwards
  } cases[] = {
      {"normal grows to large round its centre", &big, {{300, 200}, {800, 600}}, {}, {{188, 116}, {1024, 768}}, {300, 200}},
      {"large kept on the work area", &big, {{5, 5}, {800, 600}}, {}, {{0, 0}, {1024, 768}}, {5, 5}},
      {"normal to a smaller custom size", &big, {{300, 200}, {800, 600}},
       {{900, 700}, {40, 50}, {-4000, -4000}, {-4000, -4000}}, {{40, 50}, {900, 700}}, {300, 200}},
      {"a custom size above large is not used from normal", &big, {{300, 200}, {800, 600}},
       {{1100, 900}, {40, 50}, {-4000, -4000}, {-4000, -4000}}, {{188, 116}, {1024, 768}}, {300, 200}},
      {"normal maximised without a separate large size", &middle, {{100, 50}, {800, 600}}, {}, {{0, 0}, {1000, 740}}, {100, 50}},
      {"normal to custom without a separate large size", &middle, {{100, 50}, {800, 600}},
       {{900, 650}, {20, 30}, {-4000, -4000}, {-4000, -4000}}, {{20, 30}, {900, 650}}, {100, 50}},
      {"maximum back to normal where it was", &big, {{0, 0}, {1280, 1024}},
       {{}, {}, {200, 100}, {-4000, -4000}}, {{200, 100}, {800, 600}}, {200, 100}},
      {"maximum to normal centred when it was off the screen", &big, {{0, 0}, {1280, 1024}}, {},
       {{240, 212}, {800, 600}}, {240, 212}},
      {"maximum to normal centred when only 9 pixels stayed", &big, {{0, 0}, {1280, 1024}},
       {{}, {}, {1271, 100}, {-4000, -4000}}, {{240, 212}, {800, 600}}, {240, 212}},
      {"large maximised", &big, {{50, 60}, {1024, 768}}, {}, {{0, 0}, {1280, 1024}}, {-4000, -4000}},
      {"large to a custom size larger in area", &big, {{50, 60}, {1024, 768}},
       {{1200, 900}, {10, 20}, {-4000, -4000}, {-4000, -4000}}, {{10, 20}, {1200, 900}}, {-4000, -4000}},
      {"a dragged size smaller than normal maximises", &big, {{10, 10}, {700, 500}}, {}, {{0, 0}, {1280, 1024}}, {-4000, -4000}},
      {"a dragged size below large goes to large", &big, {{10, 10}, {900, 650}},
       {{}, {}, {-4000, -4000}, {60, 70}}, {{60, 70}, {1024, 768}}, {-4000, -4000}},
      {"a dragged size above large maximises", &big, {{10, 10}, {1100, 800}}, {}, {{0, 0}, {1280, 1024}}, {-4000, -4000}},
  };
  for (const Case& c : cases) {
    // NextFramePlace writes through its pointer, so it gets a copy and the row keeps its starting
    // memory.
    FrameMemory m = c.before;
    const FramePlace r = NextFramePlace(*c.sizes, c.now, &m);
    EXPECT_EQ(Text(r), Text(c.next)) << c.what;
    EXPECT_EQ(m.normal_at.x, c.normalAt.x) << c.what;
    EXPECT_EQ(m.normal_at.y, c.normalAt.y) << c.what;
  }
  // A dragged size is remembered as the custom size at its place, and large remembers its place.
  FrameMemory m;
  // 900x650 equals none of the three calculated sizes, which is what makes it a custom one. The
  // same memory goes into the next call, so the places add up over several steps.
  NextFramePlace(big, {{10, 20}, {900, 650}}, &m);
  EXPECT_EQ(m.custom.cx, 900);
  EXPECT_EQ(m.custom.cy, 650);
  EXPECT_EQ(m.custom_at.x, 10);
  EXPECT_EQ(m.custom_at.y, 20);
  NextFramePlace(big, {{33, 44}, {1024, 768}}, &m);
  EXPECT_EQ(m.large_at.x, 33);
  EXPECT_EQ(m.large_at.y, 44);
}

// A stored placement may come from another screen. Each axis is corrected by itself: 5000 becomes
// 1280-800=480 while y stays 0, and 2000 becomes 1024-700=324 while x stays 100.
TEST(FrameSizes, PlacementStaysReachableOnAnyScreen) {
  struct Case {
    int screenW, screenH;
    // Size is corrected too: 300x200 is raised to the normal 800x600. At -900,-700 a window of
    // 800x600 ends at -100,-100, wholly off the screen, and is moved to 0,0.
    FramePlace stored;
    FramePlace placed;
  } cases[] = {
      {1280, 1024, {{5000, 0}, {800, 600}}, {{480, 0}, {800, 600}}},
      {1280, 1024, {{100, 2000}, {900, 700}}, {{100, 324}, {900, 700}}},
      {1280, 1024, {{-900, -700}, {800, 600}}, {{0, 0}, {800, 600}}},
      {1280, 1024, {{30, 40}, {300, 200}}, {{30, 40}, {800, 600}}},
      {1280, 1024, {{1261, 1005}, {800, 600}}, {{480, 424}, {800, 600}}},  // just past the 20-pixel margin
      {1280, 1024, {{1260, 1004}, {800, 600}}, {{1260, 1004}, {800, 600}}},  // still 20 pixels on screen
      {640, 480, {{700, 10}, {640, 480}}, {{0, 10}, {640, 480}}},        // a small screen
      {640, 480, {{0, 0}, {0, 600}}, {{0, 0}, {640, 480}}},              // nothing remembered: the maximum
  };
  for (const Case& c : cases) {
    // The whole screen serves as the work area here, so the sizes and the placement rest on the
    // same numbers.
    const FrameSizes s = CalcFrameSizes(c.screenW, c.screenH);
    const FramePlace r = PlaceFrameOnScreen(s, c.stored, c.screenW, c.screenH);
    EXPECT_EQ(Text(r), Text(c.placed)) << c.screenW << " " << Text(c.stored);
  }
}

}  // namespace
