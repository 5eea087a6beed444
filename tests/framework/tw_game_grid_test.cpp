// The game grid and its scene: scene files read as a table over their keys, the loader's failures,
// items drawn in layer order, a scene button's click, the mouse given to the top item, effect items
// moving and ending, and the 30 ms tick redrawing only what changed, on the virtual clock.
#include "tw_game_grid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "grid_host_double.h"
#include "grid_pictures.h"
#include "tw_grid_host.h"
#include "ini_file.h"
#include "tw_game_app.h"
#include "win_time.h"

namespace {

using gridtest::kBlue;
using gridtest::kKey;
using gridtest::kRed;
using gridtest::Solid;
using gridtest::Win;

constexpr COLORREF kStrip[4] = {RGB(10, 10, 10), RGB(20, 20, 20), RGB(30, 30, 30), RGB(40, 40, 40)};

// The host of the tests: a folder as its install path, and what the grid and items ask of it.
class SceneHost : public GridHostDouble {
 public:
  CString GetPath() override { return path.c_str(); }
  void WriteLog(LPCSTR text) override { log.push_back(text); }
  void RedrawRectList(RectList* list) override {
    redraws.emplace_back();
    for (const RectBand* band : list->bands)
      for (const RECT& r : band->rects) redraws.back().push_back(r);
  }
  void OnSceneButtonClick(LPCSTR name, CTWSceneButton*) override { clicks.push_back(name ? name : ""); }
  void OnSceneEffectClick(LPCSTR name, CTWEffectItem*) override { clicks.push_back(std::string("effect ") + name); }
  CTWPlayer* GetPlayer(int index) override { return index >= 0 && index < 4 ? &players[index] : nullptr; }
  CTWPicture* CreateTextPicture(LPCSTR text, LOGFONT* font, COLORREF colour, int horizontal) override {
    HDC screen = ::GetDC(nullptr);
    CTWPicture* picture = CreateGridTextPicture(screen, text, font, colour, horizontal, m_crTrans);
    ::ReleaseDC(nullptr, screen);
    if (picture) picture->SetBackgroundColor(m_crTrans);
    return picture;
  }

  std::string path;
  std::vector<std::string> log;
  std::vector<std::vector<RECT>> redraws;
  std::vector<std::string> clicks;
  CTWPlayer players[4];
};

// A folder with the scene's pictures and effects, a grid of 100 x 80 at (10, 20) on its host.
class Scene : public testing::Test {
 protected:
  void SetUp() override {
    dir = tarvo::test::MakeTempDir("scene");
    pics = dir + "/pics";
    std::filesystem::create_directories(pics);
    gridtest::WriteBmp(pics, "red.bmp", 8, 8, Solid(kRed));
    gridtest::WriteBmp(pics, "blue.bmp", 8, 8, [](int x, int y) { return x == 0 && y == 0 ? kKey : kBlue; });
    gridtest::WriteBmp(pics, "strip.bmp", 40, 6, [](int x, int) { return kStrip[x / 10]; });
    tarvo::test::WriteFile(pics + "/dot.eff", "[generic]\neffectcount=1\n[effect1]\nframecount=1\npic1=red.bmp\ndraw1=0,0,100\n");
    tarvo::test::WriteFile(pics + "/once.eff", "[generic]\neffectcount=1\n[effect1]\nframecount=2\nstopframe=1,0\n"
                                               "pic1=red.bmp\ndraw1=0,0,50\npic2=red.bmp\ndraw2=0,0,50\n");
    host.path = Win(dir) + "\\";
    host.m_pGameGrid = &grid;
    grid.m_bVisible = 1;
    grid.m_strSection = "game";
    grid.SetRect(RECT{10, 20, 110, 100});
  }
  void TearDown() override { host.m_pGameGrid = nullptr; }
  // Loads a scene text whose [pack] names the pictures' folder.
  bool Load(const std::string& text) {
    tarvo::test::WriteFile(dir + "/s.scn", "[pack]\nscene=pics\n" + text);
    return grid.LoadScene(nullptr, "s") == 1;
  }
  CTWSceneItem* Item(int layer, int i) { return grid.GetLayer(layer)->items.GetAt(i); }

  std::string dir, pics;
  SceneHost host;
  CTWGameGrid grid;
};

// One case of the scene file's grammar: keys of the scene and what the grid holds after loading.
struct GrammarCase {
  const char* what;
  const char* keys;
  std::function<void(CTWGameGrid&)> check;
};

TEST_F(Scene, ScenesReadAsATableOverTheirKeys) {
  const GrammarCase cases[] = {
      {"defaults", "[scene]\n", [](CTWGameGrid& g) {
         EXPECT_EQ(g.m_strNameFormat, "%s\n%n");
         EXPECT_EQ(g.m_nNameWidth, 0);  // as wide as the (empty) avatar box, left-aligned
         EXPECT_EQ(g.m_bNameLeft, 1);
         EXPECT_EQ(g.m_crName, RGB(255, 255, 255));
         EXPECT_EQ(g.LayerCount(), 0);
       }},
      {"scene keys", "[scene]\navatasize=60,70,5\nnameformat=%n\\n%s\nnamesize=90,30,centre\n"
                     "textfont=Face,-13,Bold,italic\nnamecolor=300,2,3\navataStretch=7\n",
       [](CTWGameGrid& g) {
         EXPECT_EQ(g.m_nAvatarWidth, 60);
         EXPECT_EQ(g.m_nAvatarTop, 5);
         EXPECT_EQ(g.m_strNameFormat, "%n\n%s");
         EXPECT_EQ(g.m_nNameWidth, 90);
         EXPECT_EQ(g.m_bNameLeft, 0);
         EXPECT_STREQ(g.m_lfName.lfFaceName, "Face");
         EXPECT_EQ(g.m_lfName.lfHeight, -13);
         EXPECT_EQ(g.m_lfName.lfWeight, 900);
         EXPECT_EQ(g.m_lfName.lfItalic, 1);
         EXPECT_EQ(g.m_crName, RGB(44, 2, 3));
         EXPECT_EQ(g.m_bAvatarStretch, 1);
       }},
      {"namesize left", "[scene]\nnamesize=90,30, left\n", [](CTWGameGrid& g) { EXPECT_EQ(g.m_bNameLeft, 1); }},
      {"seats and anchors", "[scene]\navatacnt=4\navata_1=LT,5,6\navata_2=RB,-5,-6\navata_3=T,0,10\navata_4=Q,1,1\n"
                            "name_1=A9,0,20\nname_2=A1,3,4\nname_3=N,0,0\nballoon_1=A2,3,1,2,3,4,5\n",
       [](CTWGameGrid& g) {
         ASSERT_EQ(g.m_arrAvatarPos.GetCount(), 4);
         EXPECT_EQ(g.m_arrAvatarPos.GetAt(0)->x, 5);
         EXPECT_EQ(g.m_arrAvatarPos.GetAt(1)->x, 95);  // RB of the 100 x 80 area
         EXPECT_EQ(g.m_arrAvatarPos.GetAt(1)->y, 74);
         EXPECT_EQ(g.m_arrAvatarPos.GetAt(2)->x, 50);
         EXPECT_EQ(g.m_arrAvatarPos.GetAt(3)->x, 51);  // any other letter is the centre
         ASSERT_EQ(g.m_arrNamePos.GetCount(), 3);
         EXPECT_EQ(g.m_arrNamePos.GetAt(0)->y, 26);  // A9 of four seats: seat 1, no names before it
         EXPECT_EQ(g.m_arrNamePos.GetAt(1)->x, 8);
         EXPECT_EQ(g.m_arrNamePos.GetAt(2)->y, 40);  // N is no anchor of names: the centre
         ASSERT_EQ(g.m_arrBalloons.GetCount(), 1);
         EXPECT_EQ(g.m_arrBalloons.GetAt(0)->anchor, kAnchorAvatar + 1);
         EXPECT_EQ(g.m_arrBalloons.GetAt(0)->tail, 3);
         EXPECT_EQ(g.m_arrBalloons.GetAt(0)->x1, 1);
         EXPECT_EQ(g.m_arrBalloons.GetAt(0)->y2, 4);
       }},
      {"a seat without a comma ends the seat", "[scene]\navatacnt=3\navata_1=B,0,0\navata_2=B\nname_2=B,1,1\n"
                                               "balloon_2=B,0,1,1,1,1\nname_3=T,0,0\nballoon_3=T,0,1,1,1,1\n",
       [](CTWGameGrid& g) {
         EXPECT_EQ(g.m_arrAvatars.GetCount(), 1);
         EXPECT_EQ(g.m_arrNames.GetCount(), 1);  // seat 3's: an absent avatar keeps name and balloon
         EXPECT_EQ(g.m_arrBalloons.GetCount(), 1);
       }},
      {"layer styles", "[scene]\nlaycnt=8\n[lay_1]\nstyle=Background\n[lay_2]\nstyle=Avatars\n[lay_3]\nstyle=AN\n"
                       "[lay_4]\nstyle=names\n[lay_5]\nstyle= Objects\n[lay_6]\nstyle=Effects\n[lay_7]\nstyle=Xyz\n"
                       "itemcnt=1\nitem_1=P,LT,0,0,red.bmp\n[lay_8]\nstyle=M\n",
       [](CTWGameGrid& g) {
         std::vector<int> kinds;
         for (int i = 0; i < g.LayerCount(); ++i) kinds.push_back(g.GetLayer(i)->kind);
         EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
       }},
      {"hostile counts end", "[scene]\navatacnt=2000000000\nlaycnt=2147483647\n[lay_1]\nstyle=O\nitemcnt=999999999\n",
       [](CTWGameGrid& g) {
         EXPECT_EQ(g.LayerCount(), 1);
         EXPECT_EQ(g.m_arrAvatars.GetCount(), 0);
       }},
      {"items and the layers that take them", "[scene]\nlaycnt=3\n[lay_1]\nstyle=B\nitemcnt=4\n"
        "item_1=P,LT,0,0,red.bmp\nitem_name_1=a\nitem_2=E,LT,0,0,dot.eff\nitem_name_2=b\nitem_3=P\n"
        "item_4=P,A0,0,0,red.bmp\nitem_name_4=c\n"
        "[lay_2]\nstyle=O\nitemcnt=3\nitem_1=B,RB,-10,-6,strip.bmp\nitem_name_1=btn\nitem_tip_1=Tip\n"
        "item_2=P,LT,0,0,red.bmp\nitem_name_2=d\nitem_3=e,C,0,0,dot.eff\nitem_name_3=0,fx\n"
        "[lay_3]\nstyle=E\nitemcnt=2\nitem_1=B,LT,0,0,strip.bmp\nitem_name_1=e\nitem_2=P,N1,0,0,red.bmp\nitem_name_2=f\n",
       [](CTWGameGrid& g) {
         ASSERT_EQ(g.LayerCount(), 3);
         EXPECT_EQ(g.GetLayer(0)->items.GetCount(), 1);  // an E item, a comma-less value, seat 0
         ASSERT_EQ(g.GetLayer(1)->items.GetCount(), 2);  // a P item in an objects layer
         auto* button = static_cast<CTWSceneButton*>(g.GetLayer(1)->items.GetAt(0));
         EXPECT_EQ(button->m_strTip, "Tip");
         EXPECT_EQ(button->m_byFrameWidth, 10);
         EXPECT_EQ(g.GetLayer(1)->items.GetAt(1)->m_bVisible, 0);
         EXPECT_EQ(g.FindItem("fx"), g.GetLayer(1)->items.GetAt(1));
         ASSERT_EQ(g.GetLayer(2)->items.GetCount(), 1);  // a B item in an effects layer
         EXPECT_EQ(g.GetLayer(2)->items.GetAt(0)->m_byAnchor, kAnchorName);
       }},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Load(c.keys));
    c.check(grid);
  }
}

TEST_F(Scene, ASceneListHoldsTwoNamesOrNone) {
  struct {
    const char* keys;
    size_t names;
  } const cases[] = {{"scenecnt=1\nSceneName1=a\n", 0}, {"scenecnt=3\nSceneName1=a\nSceneName3=c\n", 2},
                     {"scenecnt=3\nSceneName2=b\n", 0}, {"", 0}};
  for (const auto& c : cases) {
    CIniFile ini;
    const std::string text = std::string("[game]\n") + c.keys;
    ASSERT_TRUE(ini.LoadBuffer(text.data(), static_cast<DWORD>(text.size())));
    EXPECT_EQ(grid.ReadSceneInfo(ini, "game"), 1);
    EXPECT_EQ(grid.m_scenes.size(), c.names) << c.keys;
  }
}

TEST_F(Scene, LoadFailuresAreLoggedAndPacksFallBack) {
  EXPECT_EQ(grid.LoadScene(nullptr, "missing"), 0);
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_EQ(host.log[0], "[LoadScene] load inifile " + host.path + "missing.scn failed!");

  // [pack] with only "bk", then none of the three keys: the folder "picture".
  tarvo::test::WriteFile(dir + "/bk.scn", "[pack]\nbk=pics\n[scene]\nlaycnt=1\n[lay_1]\nstyle=B\nitemcnt=1\n"
                                          "item_1=P,LT,0,0,red.bmp\nitem_name_1=r\n");
  EXPECT_EQ(grid.LoadScene(nullptr, "bk"), 1);
  EXPECT_NE(grid.FindItem("r"), nullptr);
  tarvo::test::WriteFile(dir + "/none.scn", "[scene]\n");
  EXPECT_EQ(grid.LoadScene(nullptr, "none"), 0);
  EXPECT_EQ(host.log.back(), "[LoadScene] load scene packfile " + host.path + "picture failed!");

  struct Refusing : CTWGameGrid {
    int OnInitLoadScene(CIniFile&) override { return 0; }
  } refusing;
  host.m_pGameGrid = &refusing;
  EXPECT_EQ(refusing.LoadScene(nullptr, "bk"), 0);
  EXPECT_EQ(host.log.back(), "[LoadScene] InitLoadScene(" + host.path + "pics) failed!");
  host.m_pGameGrid = &grid;

  host.log.clear();
  ASSERT_TRUE(Load("[scene]\nlaycnt=1\n[lay_1]\nstyle=O\nitemcnt=3\nitem_1=E,C,0,0,nosuch\nitem_name_1=x\n"
                   "item_2=E,A0,0,0,dot.eff\nitem_3=P,LT,0,0,red.bmp\n"));
  EXPECT_EQ(host.log, (std::vector<std::string>{"[LoadData] effect name error ( nosuch )!",
                                                "[LoadData] item error ( A0,0,0,dot.eff )!"}));
  EXPECT_EQ(grid.GetLayer(0)->items.GetCount(), 0);
}

// A second scene that fails to load never leaves items on the freed pictures and effects of the
// old pack: a missing scene file keeps the old scene whole, a pack that does not open leaves none.
TEST_F(Scene, ASecondSceneThatFailsLeavesNoItemOnAFreedPicture) {
  tarvo::test::WriteFile(dir + "/nopack.scn", "[pack]\nscene=gone\n[scene]\n");
  tarvo::test::WriteFile(dir + "/badpack.scn", "[pack]\nscene=bad.pak\n[scene]\n");
  tarvo::test::WriteFile(dir + "/bad.pak", "not a package at all");
  const struct {
    const char* scene;
    bool keeps;  // the old scene stays drawn
  } cases[] = {{"missing", true}, {"nopack", false}, {"badpack", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_TRUE(Load("[scene]\nlaycnt=2\n[lay_1]\nstyle=B\nitemcnt=1\nitem_1=P,LT,0,0,red.bmp\nitem_name_1=r\n"
                     "[lay_2]\nstyle=O\nitemcnt=2\nitem_1=E,LT,20,0,dot.eff\nitem_name_1=1,fx\n"
                     "item_2=B,LT,40,0,strip.bmp\nitem_name_2=btn\n"));
    grid.Tick();
    EXPECT_EQ(grid.LoadScene(nullptr, c.scene), 0);
    CTWPicture canvas;
    ASSERT_TRUE(canvas.Allocate(120, 110, 24));
    grid.DrawContent(&canvas);
    grid.DrawOverlay(&canvas, RECT{0, 0, 120, 110});
    tarvo::clock::Advance(40);
    grid.Tick();
    grid.OnMouseMove(52, 22);
    grid.OnLButtonDown(52, 22);
    EXPECT_EQ(canvas.GetPixel(10, 20), c.keeps ? kRed : 0u);
    EXPECT_EQ(grid.FindItem("fx") != nullptr, c.keeps);
    EXPECT_EQ(grid.LayerCount(), c.keeps ? 2 : 0);
  }
}

TEST_F(Scene, ItemNamesAreKeptSortedAndDuplicatesLoggedOnce) {
  ASSERT_TRUE(Load("[scene]\nlaycnt=1\n[lay_1]\nstyle=B\nitemcnt=3\nitem_1=P,LT,0,0,red.bmp\nitem_name_1=m\n"
                   "item_2=P,LT,0,0,red.bmp\nitem_name_2=a\nitem_3=P,LT,0,0,blue.bmp\nitem_name_3=m\n"));
  EXPECT_EQ(host.log, (std::vector<std::string>{"[SetName]  que item name( m )!"}));
  CTWSceneItem* m = grid.FindItem("m");
  EXPECT_TRUE(m == Item(0, 0) || m == Item(0, 2));
  EXPECT_EQ(grid.FindItem("a"), Item(0, 1));
  EXPECT_EQ(grid.FindItem("M"), nullptr);  // names are compared with case
  grid.ShowItem("a", 0);
  EXPECT_EQ(grid.IsItemShown("a"), 0);
  EXPECT_EQ(grid.IsItemShown("nosuch"), 0);
}

TEST_F(Scene, ItemsAreDrawnInLayerOrder) {
  // Red at the top-left corner, blue 4 pixels further over it in the background; in the overlays a
  // button frame (10 x 6) at the bottom-right and a keyed blue over red at the centre.
  ASSERT_TRUE(Load("[scene]\nlaycnt=3\n[lay_1]\nstyle=B\nitemcnt=2\nitem_1=P,LT,0,0,red.bmp\nitem_name_1=r\n"
                   "item_2=P,LT,4,4,blue.bmp\nitem_draw_2=1\nitem_name_2=b\n"
                   "[lay_2]\nstyle=O\nitemcnt=1\nitem_1=B,RB,-10,-6,strip.bmp\nitem_name_1=btn\n"
                   "[lay_3]\nstyle=E\nitemcnt=2\nitem_1=P,C,0,0,red.bmp\nitem_name_1=cr\n"
                   "item_2=P,C,2,2,blue.bmp\nitem_draw_2=2,255\nitem_name_2=cb\n"));
  CTWPicture back;
  ASSERT_TRUE(back.Allocate(120, 110, 24));
  EXPECT_EQ(grid.DrawContent(&back), 1);
  EXPECT_EQ(back.GetPixel(10, 20), kRed);
  EXPECT_EQ(back.GetPixel(13, 23), kRed);
  EXPECT_EQ(back.GetPixel(14, 24), kRed);  // blue's top-left pixel was its key colour
  EXPECT_EQ(back.GetPixel(15, 24), kBlue);
  EXPECT_EQ(back.GetPixel(21, 31), kBlue);
  EXPECT_EQ(back.GetPixel(22, 32), 0u);
  EXPECT_EQ(back.GetPixel(9, 20), 0u);
  EXPECT_EQ(back.GetPixel(100, 94), 0u);  // overlays are not in the background

  CTWPicture frame;
  ASSERT_TRUE(frame.Allocate(120, 110, 24));
  grid.DrawOverlay(&frame, RECT{0, 0, 120, 110});
  EXPECT_EQ(frame.GetPixel(100, 94), kStrip[0]);
  EXPECT_EQ(frame.GetPixel(109, 99), kStrip[0]);
  EXPECT_EQ(frame.GetPixel(110, 99), 0u);
  EXPECT_EQ(frame.GetPixel(60, 60), kRed);
  EXPECT_EQ(frame.GetPixel(63, 63), kBlue);  // drawn after red, at full level
  EXPECT_EQ(frame.GetPixel(62, 62), kKey);   // blended, not keyed: the key colour shows
  EXPECT_EQ(frame.GetPixel(10, 20), 0u);
  // A clip keeps the overlays inside it.
  CTWPicture clipped;
  ASSERT_TRUE(clipped.Allocate(120, 110, 24));
  grid.DrawOverlay(&clipped, RECT{0, 0, 61, 61});
  EXPECT_EQ(clipped.GetPixel(60, 60), kRed);
  EXPECT_EQ(clipped.GetPixel(61, 61), 0u);
}

TEST_F(Scene, ASceneButtonAnimatesItsClickAndReportsItsName) {
  ASSERT_TRUE(Load("[scene]\nlaycnt=1\n[lay_1]\nstyle=O\nitemcnt=2\nitem_1=B,LT,0,0,strip.bmp\nitem_name_1=deal\n"
                   "item_2=B,LT,20,0,strip.bmp\nitem_name_2=other\n"));
  auto* deal = static_cast<CTWSceneButton*>(Item(0, 0));
  auto* other = static_cast<CTWSceneButton*>(Item(0, 1));
  grid.OnLButtonDown(12, 22);
  EXPECT_EQ(grid.m_pPressedButton, deal);
  EXPECT_EQ(host.m_pActiveGrid, &grid);
  // Another button is not pressed while the first animates.
  grid.OnLButtonDown(32, 22);
  EXPECT_EQ(grid.m_pPressedButton, deal);
  EXPECT_EQ(other->m_dwPressTime, 0u);

  std::vector<int> frames;
  for (int step = 0; step < 3; ++step) {
    grid.Tick();
    frames.push_back(deal->m_byFrame);
    if (step < 2) {
      EXPECT_TRUE(host.clicks.empty()) << step;
    }
    tarvo::clock::Advance(80);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 2, 0}));  // the hover frame is skipped
  EXPECT_EQ(host.clicks, (std::vector<std::string>{"deal"}));
  EXPECT_EQ(grid.m_pPressedButton, nullptr);
  // Each frame change redrew the button's rectangle, nothing more.
  ASSERT_EQ(host.redraws.size(), 2u);
  EXPECT_EQ(host.redraws[0].size(), 1u);
  EXPECT_EQ(host.redraws[0][0].left, 10);
  EXPECT_EQ(host.redraws[0][0].right, 20);
  EXPECT_EQ(host.redraws[0][0].bottom, 26);

  // The grid forgets a press 3000 ms on whatever the button does.
  grid.m_pPressedButton = other, grid.m_dwPressTime = GetTickCount();
  tarvo::clock::Advance(3000);
  grid.PrepareLayers();
  EXPECT_EQ(grid.m_pPressedButton, other);
  tarvo::clock::Advance(1);
  grid.PrepareLayers();
  EXPECT_EQ(grid.m_pPressedButton, nullptr);
}

TEST_F(Scene, TheMouseGoesToTheTopItemAndHoverShowsTheTip) {
  ASSERT_TRUE(Load("[scene]\nlaycnt=3\n[lay_1]\nstyle=O\nitemcnt=1\nitem_1=B,LT,0,0,strip.bmp\nitem_name_1=under\n"
                   "item_tip_1=Under\n[lay_2]\nstyle=E\nitemcnt=1\nitem_1=E,LT,0,0,dot.eff\nitem_name_1=1,fx\n"
                   "[lay_3]\nstyle=O\nitemcnt=1\nitem_1=B,LT,4,0,strip.bmp\nitem_name_1=over\nitem_tip_1=Over\n"));
  grid.OnMouseMove(15, 22);  // over both buttons: each item hears the move
  EXPECT_EQ(host.tips, (std::vector<std::string>{"Over", "Under"}));
  EXPECT_EQ(static_cast<CTWSceneButton*>(Item(2, 0))->m_byFrame, 1);
  grid.OnMouseMove(15, 22);
  EXPECT_EQ(host.tips.size(), 2u);  // a hover frame keeps the tip from being sent again
  grid.OnMouseMove(90, 90);
  EXPECT_EQ(static_cast<CTWSceneButton*>(Item(2, 0))->m_byFrame, 0);

  grid.OnLButtonDown(15, 22);
  EXPECT_EQ(grid.m_pPressedButton, Item(2, 0));  // the last objects layer first
  // The effect's layer is not an objects layer: it takes no click.
  grid.Tick();
  grid.m_pPressedButton = nullptr;
  static_cast<CTWSceneButton*>(Item(2, 0))->m_dwPressTime = 0;
  grid.OnLButtonDown(11, 21);
  EXPECT_EQ(grid.m_pPressedButton, Item(0, 0));
}

TEST_F(Scene, EffectItemsMoveAlongTheirPathAndEndByTheirDiscardMode) {
  ASSERT_TRUE(Load("[scene]\navatacnt=2\navata_1=LT,0,0\navata_2=LT,0,0\nlaycnt=1\n[lay_1]\nstyle=O\nitemcnt=3\n"
                   "item_1=E,LT,0,0,dot.eff\nitem_name_1=1,mover\nitem_2=E,LT,50,0,once.eff\nitem_name_2=1,once\n"
                   "item_3=E,A3,0,0,dot.eff\nitem_name_3=1,nowhere\n"));
  auto* mover = static_cast<CTWEffectItem*>(Item(0, 0));
  auto* once = static_cast<CTWEffectItem*>(Item(0, 1));
  once->m_byDiscard = 2;
  grid.Tick();
  mover->MoveBy(100, 0, 1000);
  tarvo::clock::Advance(500);
  grid.Tick();
  EXPECT_EQ(mover->m_instance.GetSprite(0).x, 10 + 50);
  tarvo::clock::Advance(500);
  grid.Tick();
  EXPECT_EQ(mover->m_instance.GetSprite(0).x, 10 + 100);
  tarvo::clock::Advance(30);
  grid.Tick();  // beyond the path's end: its last point, once more
  grid.Tick();
  EXPECT_EQ(mover->m_x, 100);
  EXPECT_EQ(mover->m_dwPathStart, 0u);
  // The one-shot effect ended at 100 ms: hidden on the next tick, then deleted on the one after.
  EXPECT_EQ(grid.GetLayer(0)->items.GetCount(), 2);
  EXPECT_EQ(grid.FindItem("once"), nullptr);
  // An item on the avatar of a seat the scene does not have is neither ticked nor drawn.
  auto* nowhere = static_cast<CTWEffectItem*>(grid.FindItem("nowhere"));
  ASSERT_NE(nowhere, nullptr);
  EXPECT_EQ(nowhere->m_instance.GetSprite(0).frame, nullptr);
  // A hidden item does not jump; a shown one does, and its old and new places are redrawn.
  mover->SetVisible(0, 0);
  mover->MoveTo(1, 5, 5, 0);
  EXPECT_EQ(mover->m_x, 100);
  mover->SetVisible(1, 0);
  grid.Tick();
  host.redraws.clear();
  mover->MoveTo(1, 5, 5, 0);
  grid.Tick();
  ASSERT_EQ(host.redraws.size(), 1u);
  RECT all{};
  for (const RECT& r : host.redraws[0]) UnionInto(&all, r);
  EXPECT_EQ(all.left, 15);  // from the new place at (5, 5) of the area...
  EXPECT_EQ(all.top, 20);   // ...to the old one at its top edge, 100 to the right,
  EXPECT_EQ(all.right, 110);  // cut at the area's right edge
  EXPECT_EQ(all.bottom, 33);
}

// A move keeps its pace wherever on the tick count's 49.7-day cycle it starts: just below the
// top bit, on it, across the wrap to 0, and at 0 itself.
TEST_F(Scene, MovesKeepTheirPaceAcrossTheTickCountsTopBitAndWrap) {
  ASSERT_TRUE(Load("[scene]\nlaycnt=1\n[lay_1]\nstyle=O\nitemcnt=1\nitem_1=E,LT,0,0,dot.eff\nitem_name_1=1,mover\n"));
  auto* mover = static_cast<CTWEffectItem*>(Item(0, 0));
  for (DWORD start : {0x7FFFFE00u, 0x80000000u, 0x80000010u, 0xFFFFFE00u, 0u}) {
    SCOPED_TRACE(start);
    tarvo::clock::Advance(static_cast<DWORD>(start - GetTickCount()));
    ASSERT_EQ(GetTickCount(), start);
    const int from = mover->m_x;
    mover->MoveBy(100, 0, 1000);
    for (int half = 1; half <= 2; ++half) {
      tarvo::clock::Advance(500);
      grid.Tick();
      EXPECT_EQ(mover->m_instance.GetSprite(0).x, 10 + from + 50 * half);
    }
    tarvo::clock::Advance(30);
    grid.Tick();  // beyond the end: its last point, once more
    grid.Tick();
    EXPECT_EQ(mover->m_x, from + 100);
    EXPECT_EQ(mover->m_byPathState, CTWEffectItem::kNoPath);
  }
}

TEST_F(Scene, TheTickRedrawsOnlyWhatChanged) {
  tarvo::test::WriteFile(pics + "/walk.eff", "[generic]\neffectcount=1\n[effect1]\nframecount=1\nupdateframe=2,0\npathlen=2\n"
                                             "path=(0,0,100)(20,0,100)\npic1=red.bmp\ndraw1=0,0,100\n");
  ASSERT_TRUE(Load("[scene]\nlaycnt=1\n[lay_1]\nstyle=E\nitemcnt=2\nitem_1=E,LT,0,0,walk.eff\nitem_name_1=1,walk\n"
                   "item_2=P,RB,-8,-8,blue.bmp\nitem_name_2=still\n"));
  grid.Tick();  // the first showing of the effect
  host.redraws.clear();
  grid.Tick();
  EXPECT_TRUE(host.redraws.empty());  // nothing moved: nothing is redrawn
  tarvo::clock::Advance(100);
  grid.Tick();  // the sprite jumped 20 to the right: from its old square to its new one
  ASSERT_EQ(host.redraws.size(), 1u);
  ASSERT_EQ(host.redraws[0].size(), 1u);
  const RECT moved = host.redraws[0][0];
  EXPECT_EQ(moved.left, 10);
  EXPECT_EQ(moved.right, 38);
  EXPECT_EQ(moved.top, 20);
  EXPECT_EQ(moved.bottom, 28);
  // Hiding the still picture redraws its place once.
  host.redraws.clear();
  grid.ShowItem("still", 0);
  grid.Tick();
  ASSERT_EQ(host.redraws.size(), 1u);
  EXPECT_EQ(host.redraws[0][0].left, 102);
  EXPECT_EQ(host.redraws[0][0].bottom, 100);
}

TEST(DirtyList, BandsAreSortedDisjointAndCoverWhatWasAdded) {
  TWDirtyList list;
  const RECT bounds{0, 0, 100, 100};
  list.Add(RECT{10, 10, 30, 30}, bounds);
  list.Add(RECT{20, 20, 40, 40}, bounds);
  list.Add(RECT{90, 95, 120, 130}, bounds);  // clipped to the bounds
  list.Add(RECT{15, 15, 25, 25}, bounds);    // already covered
  list.Add(RECT{5, 5, 5, 50}, bounds);       // empty
  const RectList& bands = list.List();
  int area = 0;
  LONG lastTop = -1;
  for (const RectBand* band : bands.bands) {
    EXPECT_GT(band->top, lastTop);
    lastTop = band->top;
    for (const RECT& r : band->rects) {
      EXPECT_EQ(r.top, band->top);
      EXPECT_EQ(r.bottom, band->bottom);
      area += (r.right - r.left) * (r.bottom - r.top);
    }
  }
  EXPECT_EQ(area, 400 + 400 - 100 + 10 * 5);
}

}  // namespace

namespace {

TEST_F(Scene, TheApplicationsAnchorPointsAreTheGameGrids) {
  ASSERT_TRUE(Load("[scene]\navatacnt=2\navata_1=LT,5,6\navata_2=B,0,-10\nname_1=A2,0,12\n"));
  struct App : CTWGameApp {
  } app;
  const POINT none{-10000, -10000};
  struct {
    int index;
    POINT point;
  } const cases[] = {{5, {100, 80}}, {-3, {50, 40}}, {12, none}, {16, {5, 6}}, {17, {50, 70}},
                     {18, none},    {48, {50, 82}}, {49, none}};
  for (const auto& c : cases) {
    const POINT p = app.GetAnchorPoint(c.index);
    EXPECT_EQ(p.x, c.point.x) << c.index;
    EXPECT_EQ(p.y, c.point.y) << c.index;
  }
  host.m_pGameGrid = nullptr;
  EXPECT_EQ(app.GetAnchorPoint(1).x, -10000);
}

}  // namespace

namespace {

TEST_F(Scene, NamesAreWrittenAtTheirSeatsAndLeaveTheRestInPlace) {
  host.players[0].m_pszName = "Zhang";
  host.players[0].m_pszNickName = "Xiao";
  host.players[0].m_byChair = 1;
  host.players[1].m_pszName = "Skipped";  // chair 0: a record scenes skip
  ASSERT_TRUE(Load("[scene]\navatacnt=2\navata_1=LT,30,20\navata_2=LT,30,60\nname_1=A1,0,0\nname_2=A2,0,0\n"
                   "namesize=60,30,c\nnamecolor=255,255,255\nlaycnt=2\n[lay_1]\nstyle=B\nitemcnt=1\n"
                   "item_1=P,RB,-8,-8,red.bmp\nitem_name_1=r\n[lay_2]\nstyle=N\n"));
  CTWPicture back;
  ASSERT_TRUE(back.Allocate(120, 110, 24));
  back.FillRect(0, 0, 120, 20, kBlue);  // what lies above the area, as the title does
  grid.Draw(&back, 1);
  EXPECT_EQ(back.GetPixel(5, 5), kBlue);    // outside the area nothing changed
  EXPECT_EQ(back.GetPixel(102, 92), kRed);  // the picture stays where it was drawn
  EXPECT_EQ(back.GetPixel(101, 91), 0u);
  const auto inkIn = [&](int top, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 10; x < 100; ++x) ink += back.GetPixel(x, y) != 0;
    return ink;
  };
  EXPECT_GT(inkIn(40, 70), 0);   // seat 1's name under its point (20 + 20)
  EXPECT_EQ(inkIn(20, 40), 0);   // nothing above it
  EXPECT_EQ(inkIn(80, 100), 0);  // seat 2's player is skipped
}

}  // namespace
