// Effects: effect files read through a folder pack, the time functions of a track, and a running
// instance's sprites, changed areas, drawing and hit tests on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_pictures.h"
#include "tw_effect_instance.h"
#include "tw_effect_mgr.h"
#include "win_time.h"

namespace {

using gridtest::kKey;
using gridtest::kRed;
using gridtest::Solid;
using gridtest::Win;

constexpr COLORREF kGreen = RGB(0, 200, 0);

// A folder pack with three pictures: a 4 x 4 red square, a 96 x 64 sheet of 32 x 32 cells whose
// cell i (row-major) has the blue value 10 * (i + 1), and a keyed green square with a key corner.
class EffectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tarvo::test::MakeTempDir("effects");
    gridtest::WriteBmp(dir, "red.bmp", 4, 4, Solid(kRed));
    gridtest::WriteBmp(dir, "sheet.bmp", 96, 64, [](int x, int y) {
      return RGB(0, 0, 10 * ((y / 32) * 3 + x / 32 + 1));
    });
    gridtest::WriteBmp(dir, "keyed.bmp", 4, 4, [](int x, int y) { return x == 0 && y == 0 ? kKey : kGreen; });
    ASSERT_EQ(pack.Open(Win(dir).c_str()), CTWPicturePack::kOpened);
  }
  void Write(const std::string& name, const std::string& text) { tarvo::test::WriteFile(dir + "/" + name, text); }
  const CTWEffectTrack* Track(LPCSTR name, int i = 0) {
    CTWEffectDef* def = pack.GetEffect(name);
    return def ? def->m_arrTracks.GetAt(i) : nullptr;
  }

  std::string dir;
  CTWEffectMgr pack;
};

// One track per case: the keys that differ from a plain three-frame track, and what they give.
struct FileCase {
  const char* name;
  const char* keys;      // added to [effect1]
  int frames;            // frames kept, -1 when the effect does not load
  intptr_t source1;      // frame 1's source: 0 whole, a cell number, -1 a stored rectangle
  int pathPoints;
  int frameTime;
};

const FileCase kFileCases[] = {
    {"plain", "", 3, 0, 0, 300},
    {"noframes", "framecount=0\n", -1, 0, 0, 0},
    {"missingpic", "pic2=nosuch.bmp\n", 2, 0, 0, 200},
    {"cellNoGrid", "pic1=sheet.bmp,a3\n", 3, 0, 0, 300},
    {"cellGrid", "picinfo=32,32,1\npic1=sheet.bmp, a3\n", 3, 3, 0, 300},
    {"narrowGrid", "picinfo=1,32,0\npic1=sheet.bmp,a3\n", 3, 0, 0, 300},
    {"zeroWidthRect", "pic1=sheet.bmp,r(0,0,0,10)\n", 3, 0, 0, 300},
    {"rect", "pic1=sheet.bmp,r(32,0,64,32)\n", 3, -1, 0, 300},
    {"path1", "updateframe=1,0\npathlen=1\npath=(0,0,100)\n", 3, 0, 0, 300},
    {"path3of2", "updateframe=1,0\npathlen=3\npath=(0,0,100)(10,5,100)(bad)\n", 3, 0, 2, 300},
};

TEST_F(EffectFiles, KeysOfAnEffectFile) {
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.name);
    Write(c.name, std::string("[generic]\neffectcount=1\n[effect1]\nframecount=3\npic1=red.bmp\npic2=red.bmp\npic3=red.bmp\n"
                              "draw1=1,2,100,1\ndraw2=0,0,100\ndraw3=0,0,100\n") + c.keys);
    const CTWEffectTrack* t = Track(c.name);
    if (c.frames < 0) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->frameCount, c.frames);
    EXPECT_EQ(t->frameTime, c.frameTime);
    if (c.source1 >= 0) EXPECT_EQ(t->frames[0].source, c.source1);
    else EXPECT_GT(t->frames[0].source, kLastCell);
    EXPECT_EQ(t->pathCount, c.pathPoints);
  }
}

TEST_F(EffectFiles, TheTrackCountIsTheGenericSections) {
  const std::string track = "[effect1]\nframecount=1\npic1=red.bmp\n";
  Write("generic", "[generic]\neffectcount=1\n" + track);
  Write("unsectioned", "effectcount=1\n" + track);
  Write("elsewhere", "[other]\neffectcount=1\n" + track);
  EXPECT_NE(Track("generic"), nullptr);
  EXPECT_EQ(pack.GetEffect("unsectioned"), nullptr);
  EXPECT_EQ(pack.GetEffect("elsewhere"), nullptr);
}

TEST_F(EffectFiles, TracksAndFieldsAreReadInOrder) {
  Write("two", "[generic]\neffectcount=2\n[effect1]\nframecount=0\npic1=red.bmp\n"
               "[effect2]\nframecount=2\nbasept=5,-6\nupdateframe=3,2\nstopframe=1,9\nalpha=40,10,200\n"
               "pic1=red.bmp\ndraw1=1,2,50,4\nchannel1=keyed.bmp\npic2=keyed.bmp\ndraw2=0,0,70\n");
  CTWEffectDef* def = pack.GetEffect("two");
  ASSERT_NE(def, nullptr);
  ASSERT_EQ(def->m_arrTracks.GetCount(), 1);  // the first section has no frames
  const CTWEffectTrack* t = def->m_arrTracks.GetAt(0);
  EXPECT_EQ(t->baseX, 5);
  EXPECT_EQ(t->baseY, -6);
  EXPECT_EQ(t->pathMode, 3);
  EXPECT_EQ(t->levelMode, 2);
  EXPECT_EQ(t->stopMode, 1);
  EXPECT_EQ(t->stopExtra, 9);
  EXPECT_EQ(t->level, 40);
  EXPECT_EQ(t->levelLow, 10);
  EXPECT_EQ(t->levelHigh, 200);
  EXPECT_EQ(t->frames[0].dx, 1);
  EXPECT_EQ(t->frames[0].dy, 2);
  EXPECT_EQ(t->frames[0].duration, 50);
  EXPECT_EQ(t->frames[0].drawMode, 4);
  EXPECT_EQ(t->frames[0].channel, pack.GetPicture("keyed.bmp"));
  EXPECT_EQ(t->frames[1].channel, nullptr);
  EXPECT_EQ(t->frameTime, 120);
  EXPECT_EQ(def->m_names, (std::vector<std::string>{"red.bmp", "keyed.bmp", "keyed.bmp"}));
}

TEST_F(EffectFiles, DefinitionsAreSharedUntilReleasedAndHoldTheirPictures) {
  Write("fx", "[generic]\neffectcount=1\n[effect1]\nframecount=1\npic1=red.bmp\n");
  CTWEffectDef* first = pack.GetEffect("fx");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pack.GetEffect("fx"), first);
  ASSERT_NE(pack.AddRef("red.bmp"), nullptr);
  EXPECT_EQ(pack.AddRef("red.bmp")->nRef, 3);  // the effect's one use and the two here
  pack.Release("red.bmp", FALSE);
  pack.Release("red.bmp", FALSE);
  pack.ReleaseEffect("fx");
  // The released definition keeps its use until the pack is cleared: something may still play it.
  ASSERT_NE(pack.AddRef("red.bmp"), nullptr);
  EXPECT_EQ(pack.AddRef("red.bmp")->nRef, 3);
  CTWEffectDef* again = pack.GetEffect("fx");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first);
  EXPECT_EQ(again->m_arrTracks.GetAt(0)->frames[0].picture, pack.GetPicture("red.bmp"));
  EXPECT_EQ(pack.GetEffect("nosuch"), nullptr);
}

// Replacing or releasing an effect leaves what still shows it whole: an instance that plays the
// old definition, and a picture that an item took from the pack without a count.
TEST_F(EffectFiles, NoInstanceOrItemIsLeftWithAFreedDefinitionOrPicture) {
  Write("fx", "[generic]\neffectcount=1\n[effect1]\nframecount=2\npic1=red.bmp\ndraw1=0,0,100\npic2=keyed.bmp\ndraw2=0,0,100\n");
  const struct {
    const char* what;
    void (*change)(CTWEffectMgr&);
  } cases[] = {
      {"loaded again", [](CTWEffectMgr& p) { EXPECT_EQ(p.LoadEffect("fx"), 1); }},
      {"released", [](CTWEffectMgr& p) { p.ReleaseEffect("fx"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTWEffectDef* def = pack.GetEffect("fx");
    ASSERT_NE(def, nullptr);
    CTWPicture* still = pack.GetPicture("keyed.bmp");  // as a picture item takes it
    CTWEffectInstance fx(def);
    fx.Start();
    fx.Tick(5, 5);
    c.change(pack);
    tarvo::clock::Advance(150);
    fx.Tick(5, 5);
    CTWPicture canvas;
    ASSERT_TRUE(canvas.Allocate(20, 20, 24));
    fx.Draw(&canvas);
    EXPECT_EQ(canvas.GetPixel(6, 6), kGreen);  // the second frame, from the old definition
    canvas.Blit(still, nullptr, 0, 0);
    EXPECT_EQ(canvas.GetPixel(1, 1), kGreen);
    EXPECT_EQ(fx.GetDefinition(), def);
    EXPECT_NE(pack.GetEffect("fx"), def);  // a request after the change reads the file anew
  }
}

// A track of frames of the given durations (no pictures: the time functions do not draw).
struct TimedTrack {
  explicit TimedTrack(std::vector<short> durations) {
    frames.resize(durations.size());
    for (size_t i = 0; i < durations.size(); ++i) frames[i].duration = durations[i], track.frameTime += durations[i];
    track.frames = frames.data();
    track.frameCount = static_cast<int>(frames.size());
  }
  ~TimedTrack() { track.frames = nullptr, track.path = nullptr; }
  std::vector<TWEffectFrame> frames;
  CTWEffectTrack track;
};

TEST(EffectTime, FramesRepeatOrStop) {
  TimedTrack t({100, 100, 100});
  struct {
    DWORD t;
    BYTE stop;
    int frame, rest, ended;
  } const cases[] = {{0, 0, 0, 0, 0}, {250, 0, 2, 50, 0}, {350, 0, 0, 50, 0}, {350, 1, 2, 50, 1}, {299, 1, 2, 99, 0}};
  for (const auto& c : cases) {
    t.track.stopMode = c.stop;
    int rest = -1, ended = 0;
    EXPECT_EQ(CTWEffectDef::FrameAt(&t.track, c.t, &rest, &ended), c.frame) << c.t;
    EXPECT_EQ(rest, c.rest) << c.t;
    EXPECT_EQ(ended, c.ended) << c.t;
  }
  TimedTrack empty({});
  EXPECT_EQ(CTWEffectDef::FrameAt(&empty.track, 10, nullptr, nullptr), -1);
}

TEST(EffectTime, PathsInterpolateJumpAndStop) {
  TimedTrack t({100});
  TWPathPoint pts[] = {{0, 0, 100}, {100, 0, 100}};
  t.track.path = pts, t.track.pathCount = 2, t.track.pathTime = 200;
  struct {
    BYTE mode, stop;
    DWORD t;
    LONG x;
    int ended;
  } const cases[] = {{1, 0, 50, 50, 0}, {1, 0, 150, 100, 0}, {1, 0, 250, 50, 0}, {2, 0, 50, 0, 0},
                     {2, 0, 150, 100, 0}, {1, 2, 250, 100, 1}, {0, 0, 50, 0, 0}};
  for (const auto& c : cases) {
    t.track.pathMode = c.mode, t.track.stopMode = c.stop;
    POINT p{-1, -1};
    int ended = 0;
    CTWEffectDef::PathAt(&p, &t.track, c.t, &ended);
    EXPECT_EQ(p.x, c.x) << int(c.mode) << " at " << c.t;
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(ended, c.ended) << c.t;
  }
  // A path of no time stays on its first point instead of dividing by zero.
  pts[0].duration = pts[1].duration = 0, t.track.pathTime = 0, t.track.pathMode = 1, t.track.stopMode = 0;
  POINT p{-1, -1};
  CTWEffectDef::PathAt(&p, &t.track, 70, nullptr);
  EXPECT_EQ(p.x, 0);
}

TEST(EffectTime, LevelsRiseFallAndStop) {
  TimedTrack t({100});
  t.track.levelLow = 0, t.track.levelHigh = 10, t.track.level = 10;
  struct {
    BYTE mode, stop;
    DWORD t;
    int level, ended;
  } const cases[] = {{3, 0, 150, 5, 0}, {3, 0, 250, 5, 0}, {3, 0, 100, 10, 0}, {3, 4, 200, 0, 1},
                     {1, 0, 30, 3, 0},  {1, 0, 130, 3, 0}, {1, 4, 130, 10, 1}, {2, 0, 30, 7, 0},
                     {2, 4, 100, 0, 1}};
  for (const auto& c : cases) {
    t.track.levelMode = c.mode, t.track.stopMode = c.stop;
    int ended = 0;
    EXPECT_EQ(CTWEffectDef::LevelAt(&t.track, c.t, &ended), c.level) << int(c.mode) << " at " << c.t;
    EXPECT_EQ(ended, c.ended) << int(c.mode) << " at " << c.t;
  }
  t.track.levelMode = 0, t.track.level = 77;
  EXPECT_EQ(CTWEffectDef::LevelAt(&t.track, 5000, nullptr), 77);
  // A level range of nothing stays low.
  t.track.levelMode = 1, t.track.level = 10, t.track.levelLow = t.track.levelHigh = 9;
  EXPECT_EQ(CTWEffectDef::LevelAt(&t.track, 500, nullptr), 9);
}

TEST_F(EffectFiles, AnInstanceMovesItsSpritesAndReportsOnlyWhatChanged) {
  Write("walk", "[generic]\neffectcount=1\n[effect1]\nframecount=2\nupdateframe=1,0\nstopframe=2,0\npathlen=2\n"
                "path=(0,0,300)(30,0,300)\npic1=red.bmp\ndraw1=0,0,100\npic2=keyed.bmp\ndraw2=0,0,100,1\n");
  pack.GetPicture("keyed.bmp")->SetBackgroundColor(kKey);
  CTWEffectInstance fx(pack.GetEffect("walk"));
  ASSERT_EQ(fx.SpriteCount(), 1);
  fx.Start();
  RECT r = fx.Tick(10, 20);
  EXPECT_EQ(r.left, 10);  // the first tick reports the sprite (its old place was off the area)
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(fx.Tick(10, 20).right, 0);  // nothing moved
  tarvo::clock::Advance(150);
  r = fx.Tick(10, 20);  // frame 2 at 15 to the right: the old and the new rectangle
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 10 + 15 + 4);
  EXPECT_EQ(fx.GetSprite(0).x, 25);
  EXPECT_EQ(fx.GetBounds().left, 25);

  CTWPicture canvas;
  ASSERT_TRUE(canvas.Allocate(60, 40, 24));
  fx.Draw(&canvas);
  EXPECT_EQ(canvas.GetPixel(25, 20), 0u);  // the key corner is not drawn
  EXPECT_EQ(canvas.GetPixel(26, 20), kGreen);
  EXPECT_FALSE(fx.HitTest(25, 20));
  EXPECT_TRUE(fx.HitTest(26, 21));
  EXPECT_FALSE(fx.HitTest(30, 21));
}

TEST_F(EffectFiles, AnInstanceEndsWhenEveryTrackHasEnded) {
  Write("once", "[generic]\neffectcount=1\n[effect1]\nframecount=2\nstopframe=1,0\npic1=red.bmp\ndraw1=0,0,100\n"
                "pic2=red.bmp\ndraw2=0,0,100\n");
  CTWEffectInstance fx(pack.GetEffect("once"));
  int ends = 0;
  fx.SetCallback([](CTWEffectInstance*, DWORD counter, DWORD) { ++*reinterpret_cast<int*>(counter); },
                 static_cast<DWORD>(reinterpret_cast<uintptr_t>(&ends)), 0);
  // The callback's value carries a pointer only where it fits the 32-bit field.
  if (reinterpret_cast<uintptr_t>(&ends) > 0xFFFFFFFFu) fx.SetCallback(nullptr, 0, 0);
  fx.Start();
  fx.Tick(0, 0);
  tarvo::clock::Advance(199);
  fx.Tick(0, 0);
  EXPECT_TRUE(fx.IsRunning());
  tarvo::clock::Advance(1);
  const RECT gone = fx.Tick(0, 0);
  EXPECT_FALSE(fx.IsRunning());
  EXPECT_EQ(gone.right, 4);  // the last frame's place is redrawn
  fx.Start();
  fx.Tick(0, 0);
  EXPECT_TRUE(fx.IsRunning());
}

TEST_F(EffectFiles, SheetCellsFollowTheSourceTheCounterAndTheOrder) {
  Write("cells", "[generic]\neffectcount=1\n[effect1]\nframecount=1\npicinfo=32,32,1\npic1=sheet.bmp,a3\n");
  Write("columns", "[generic]\neffectcount=1\n[effect1]\nframecount=1\npicinfo=32,32,0\npic1=sheet.bmp,a3\n");
  const auto blue = [](CTWEffectInstance& fx) {
    CTWPicture canvas;
    canvas.Allocate(32, 32, 24);
    fx.Tick(0, 0);
    fx.Draw(&canvas);
    return GetBValue(canvas.GetPixel(5, 5));
  };
  CTWEffectInstance rows(pack.GetEffect("cells"));
  rows.Start();
  EXPECT_EQ(blue(rows), 30);  // cell 2 along the rows: the third of the top row
  rows.SetCellCounter(5);
  EXPECT_EQ(blue(rows), 60);
  rows.SetCellCounter(6);  // beyond the last cell
  EXPECT_EQ(blue(rows), 10);
  CTWEffectInstance columns(pack.GetEffect("columns"));
  columns.Start();
  EXPECT_EQ(blue(columns), 20);  // cell 2 down the columns of two rows: column 1, row 0
}

TEST_F(EffectFiles, ACellDrawnThroughACellSizedChannelShows) {
  gridtest::WriteBmp(dir, "mask.bmp", 32, 32, [](int x, int) { return x < 16 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
  Write("masked", "[generic]\neffectcount=1\n[effect1]\nframecount=1\npicinfo=32,32,1\npic1=sheet.bmp,a2\nchannel1=mask.bmp\n");
  CTWEffectInstance fx(pack.GetEffect("masked"));
  fx.Start();
  fx.Tick(0, 0);
  CTWPicture canvas;
  ASSERT_TRUE(canvas.Allocate(32, 32, 24));
  fx.Draw(&canvas);
  EXPECT_GE(GetBValue(canvas.GetPixel(2, 2)), 18);  // cell 1 (blue 20) where the channel is full
  EXPECT_EQ(canvas.GetPixel(30, 2), 0u);           // and nothing where it is empty
  CTWPicture byDefinition;
  ASSERT_TRUE(byDefinition.Allocate(32, 32, 24));
  pack.GetEffect("masked")->Draw(0, 0, &byDefinition, 0, -1);
  EXPECT_EQ(byDefinition.GetPixel(2, 2), canvas.GetPixel(2, 2));
}

}  // namespace
