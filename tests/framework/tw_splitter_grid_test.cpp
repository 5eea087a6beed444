// CTWSpliteGrid: arrangement by weights and minimums, collapse and restore, dragging, hide buttons,
// the bar's drawing, and the state kept in the profile.
#include "tw_splitter_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_host_double.h"
#include "grid_pictures.h"
#include "ini_file.h"
#include "tw_picture_pack.h"

namespace {

using gridtest::Solid;

constexpr COLORREF kLeftBack = RGB(200, 0, 0), kRightBack = RGB(0, 0, 200), kBar = RGB(1, 2, 3);
constexpr COLORREF kStart = RGB(0, 250, 0), kEnd = RGB(250, 250, 0), kMiddle = RGB(0, 120, 120);

// An application whose profile the splitters keep their state in.
class ProfileApp : public CWinApp {
 public:
  ProfileApp() : CWinApp("GridTest") { SetRegistryKey("Tessarwind"); }
  int Get(const char* section, const char* key) { return static_cast<int>(GetProfileInt(section, key, -99)); }
  void Forget(const char* section) { WriteProfileString(section, nullptr, nullptr); }
};

class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = tarvo::test::MakeTempDir("splitter");
    gridtest::WriteBmp(dir, "btn.bmp", 16, 10, Solid(RGB(9, 9, 9)));
    gridtest::WriteBmp(dir, "start.bmp", 4, 3, Solid(kStart));
    gridtest::WriteBmp(dir, "narrow.bmp", 2, 3, Solid(kStart));
    gridtest::WriteBmp(dir, "end.bmp", 4, 3, Solid(kEnd));
    gridtest::WriteBmp(dir, "middle.bmp", 4, 5, Solid(kMiddle));
    gridtest::WriteBmp(dir, "across.bmp", 5, 4, Solid(kMiddle));
    ASSERT_EQ(pack_.Open(gridtest::Win(dir).c_str()), 0);
    app_.Forget("GD_area_test");
  }

  // A visible splitter named "area_test" over two name grids with solid backgrounds.
  CTWSpliteGrid* Make(const std::string& keys, RECT rect = RECT{0, 0, 300, 100}) {
    const std::string text = "[area_test]\n" + keys +
                             "\n[area_l]\nbkp_draw=S,(200,0,0)\n[area_r]\nbkp_draw=S,(0,0,200)\n";
    CIniFile doc;
    EXPECT_TRUE(doc.LoadBuffer(text.data(), static_cast<DWORD>(text.size())));
    auto* split = new CTWSpliteGrid;
    split->Create("area_test", "area_test", nullptr);
    auto* left = new CTWNameGrid;
    auto* right = new CTWNameGrid;
    left->Create("area_l", "_l", split);
    right->Create("area_r", "_r", split);
    left->LoadBackground(doc, pack_);
    right->LoadBackground(doc, pack_);
    split->SetChildren(left, right);
    EXPECT_EQ(split->LoadInfo(doc, pack_), 1);
    split->SetVisible(1);
    split->SetRect(rect);
    return split;
  }

  // "left|right|pos|forceHide", a hidden child as "-".
  static std::string State(const CTWSpliteGrid& s) {
    auto rc = [](const CTWGrid* g) {
      if (!g->m_bVisible) return std::string("-");
      const RECT& r = g->m_rect;
      return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom);
    };
    return rc(s.m_pLeft) + "|" + rc(s.m_pRight) + "|" + std::to_string(s.m_nSplitPos) + "|" +
           std::to_string(s.m_bForceHide);
  }

  ProfileApp app_;
  GridHostDouble host_;
  CTWPicturePack pack_;
};

constexpr char kSolid[] = "slpic=S,(1,2,3)\nslsize=4\n";

TEST_F(SplitterTest, KeysGiveTheSplitterItsShape) {
  const struct { std::string keys; BYTE stacked, barSize, barMode, hide, keep, drag; short lw, rw, minL, minR; } cases[] = {
      {"", 0, 0, 0, 3, 0, 1, 4, 1, 60, 60},
      {"frame=  top\n", 1, 0, 0, 3, 0, 1, 1, 2, 60, 60},
      {"frame=Left\ndefsize=0:5\n", 0, 0, 0, 3, 0, 1, 4, 1, 60, 60},  // a weight below 1: defaults
      {"frame=t\ndefsize=3:-1\n", 1, 0, 0, 3, 0, 1, 1, 2, 60, 60},
      {"defsize=2:3\nminsize=10,20\nkeepwidth= r\ndrag=0\nhide=N\n" + std::string(kSolid), 0, 4, 0, 0, 2, 0, 2, 3, 10, 20},
      {"slpic=  s\nslsize=6\nhide=left\nkeepwidth=L\n", 0, 6, 0, 1, 1, 1, 4, 1, 60, 60},
      {"slpic=pics\nslpicm=middle.bmp\nhide=R\n", 0, 4, 1, 2, 0, 1, 4, 1, 60, 60},
      {"frame=t\nslpic=pics\nslpicm=middle.bmp\nhide=all\n", 1, 5, 1, 3, 0, 1, 1, 2, 60, 60},
      {"slpic=pics\nslpicm=nothing.bmp\nhide=x\n", 0, 0, 1, 3, 0, 1, 4, 1, 60, 60},
  };
  for (const auto& c : cases) {
    CTWSpliteGrid* s = Make(c.keys);
    EXPECT_EQ(s->m_bStacked, c.stacked) << c.keys;
    EXPECT_EQ(s->m_nBarSize, c.barSize) << c.keys;
    EXPECT_EQ(s->m_nBarMode, c.barMode) << c.keys;
    EXPECT_EQ(s->m_nHideMode, c.hide) << c.keys;
    EXPECT_EQ(s->m_nKeepWidth, c.keep) << c.keys;
    EXPECT_EQ(s->m_bDrag, c.drag) << c.keys;
    EXPECT_EQ(s->m_nMinLeft, c.minL) << c.keys;
    EXPECT_EQ(s->m_nMinRight, c.minR) << c.keys;
    delete s;
    app_.Forget("GD_area_test");
    // The weights as read, before any layout replaced them.
    CTWSpliteGrid* fresh = Make(c.keys, RECT{});
    EXPECT_EQ(fresh->m_nLeftWeight, c.lw) << c.keys;
    EXPECT_EQ(fresh->m_nRightWeight, c.rw) << c.keys;
    EXPECT_EQ(fresh->m_nTotalWeight, c.lw + c.rw) << c.keys;
    delete fresh;
    app_.Forget("GD_area_test");
  }
  CTWSpliteGrid* s = Make("slpic=S,(10,20,30)\nkeeparea=3,5,40\n");
  EXPECT_EQ(s->m_crBar, RGB(10, 20, 30));
  EXPECT_EQ(s->m_nKeepStart, 3);
  EXPECT_EQ(s->m_nKeepEnd, 5);
  EXPECT_EQ(s->m_nKeepLength, 40);
  delete s;
}

TEST_F(SplitterTest, ResizesCollapseASideAndRestoreTheRatio) {
  // Each step on the same splitter: its width, and the arrangement it ends in.
  const struct { const char* keys; std::vector<std::pair<int, std::string>> steps; } cases[] = {
      {"defsize=1:1", {{200, "0,0,100,100|104,0,200,100|100|0"},
                       {124, "0,0,60,100|64,0,124,100|60|0"},
                       {123, "0,0,119,100|-|119|1"},
                       {248, "0,0,120,100|124,0,248,100|120|0"}}},
      // The right minimum is larger: the left side goes.
      {"defsize=1:1\nminsize=60,80", {{143, "-|4,0,143,100|0|1"}, {300, "0,0,150,100|154,0,300,100|150|0"}}},
      {"defsize=1:1\nhide=left", {{100, "-|4,0,100,100|0|1"}}},
      {"defsize=1:1\nhide=n", {{100, "0,0,96,100|-|96|1"}}},
      {"defsize=4:1", {{300, "0,0,236,100|240,0,300,100|236|0"}}},
      {"defsize=1:1\nkeepwidth=l", {{300, "0,0,60,100|64,0,300,100|60|0"}}},
      {"defsize=1:1\nkeepwidth=r", {{300, "0,0,236,100|240,0,300,100|236|0"}}},
      {"defsize=1:1\nframe=t", {{200, "0,0,300,100|0,104,300,200|100|0"}, {120, "0,0,300,116|-|116|1"}}},
  };
  for (const auto& c : cases) {
    CTWSpliteGrid* s = Make(std::string(kSolid) + c.keys, RECT{});
    for (const auto& [extent, want] : c.steps) {
      s->SetRect(s->m_bStacked ? RECT{0, 0, 300, extent} : RECT{0, 0, extent, 100});
      EXPECT_EQ(State(*s), want) << c.keys << " at " << extent;
    }
    delete s;
    app_.Forget("GD_area_test");
  }
}

TEST_F(SplitterTest, ChildrenAreInsetByTheirBorders) {
  CTWSpliteGrid* s = Make(std::string(kSolid) + "defsize=1:1", RECT{});
  s->m_pLeft->m_rcBorder = RECT{2, 3, 4, 5};
  s->SetRect(RECT{10, 0, 210, 100});
  EXPECT_EQ(State(*s), "12,3,106,95|114,0,210,100|100|0");
  delete s;
}

TEST_F(SplitterTest, DraggingMovesCollapsesAndBringsBackASide) {
  CTWSpliteGrid* s = Make(std::string(kSolid) + "defsize=1:1");
  ASSERT_EQ(State(*s), "0,0,150,100|154,0,300,100|150|0");
  // Each step: press on the bar at x, move to x + dx, release; whether it moved, and the result.
  const struct { int x, dx; bool moves; std::string want; } steps[] = {
      {151, -51, true, "0,0,99,100|103,0,300,100|99|0"},
      {100, -60, false, "0,0,99,100|103,0,300,100|99|0"},  // narrower than 60, wider than the bar
      {100, -97, true, "-|4,0,300,100|0|0"},               // narrower than the bar: the left side goes
      {1, -10, false, "-|4,0,300,100|0|0"},
      {1, 50, false, "-|4,0,300,100|0|0"},                 // not beyond the left minimum
      {1, 61, true, "0,0,61,100|65,0,300,100|61|0"},
      {62, 171, true, "0,0,232,100|236,0,300,100|232|0"},
      {233, 10, false, "0,0,232,100|236,0,300,100|232|0"},
      {233, 61, true, "0,0,296,100|-|296|0"},              // narrower than the bar: the right side goes
  };
  for (const auto& st : steps) {
    const size_t invalidates = host_.grids.size();
    host_.Down(s, st.x, 50);
    ASSERT_EQ(host_.GetCaptureGrid(), s) << st.x;
    host_.Move(s, st.x + st.dx, 50);
    host_.Up(st.x + st.dx, 50);
    EXPECT_EQ(State(*s), st.want) << st.x << " by " << st.dx;
    EXPECT_EQ(host_.grids.size() > invalidates, st.moves) << st.x << " by " << st.dx;
  }
  // A press inside a child goes to that child, not to the bar.
  host_.Down(s, 100, 50);
  EXPECT_EQ(host_.GetCaptureGrid(), nullptr);
  EXPECT_EQ(host_.m_pActiveGrid, s->m_pLeft);
  delete s;
}

TEST_F(SplitterTest, TheWheelMovesTheBarByHalfItsDelta) {
  CTWSpliteGrid* s = Make(std::string(kSolid) + "defsize=1:1");
  host_.m_hArrow = LoadCursor(nullptr, IDC_ARROW);
  host_.m_hSizeWE = LoadCursor(nullptr, IDC_SIZEWE);
  SetCursor(host_.m_hSizeWE);
  s->OnMouseWheel(-21);
  EXPECT_EQ(s->m_nSplitPos, 140);
  EXPECT_EQ(GetCursor(), host_.m_hArrow);
  s->OnMouseWheel(40);
  EXPECT_EQ(s->m_nSplitPos, 160);
  s->m_bDrag = 0;
  s->OnMouseWheel(40);
  EXPECT_EQ(s->m_nSplitPos, 160);
  delete s;
}

TEST_F(SplitterTest, HideButtonsAndDoubleClicksToggleTheSides) {
  CTWSpliteGrid* s = Make(std::string(kSolid) +
                          "defsize=1:1\nbtn_left=left,lt,(0,20,4,30),btn.bmp\nbtn_left_hide=btn.bmp\n"
                          "btn_right=right,lt,(0,40,4,50),btn.bmp\n");
  CTWButtonItem* left = s->GetLeftButton();
  CTWButtonItem* right = s->GetRightButton();
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->GetOwner(), s);
  const RECT leftAt{150, 20, 154, 30};
  EXPECT_TRUE(EqualRect(&left->GetRect(), &leftAt));
  EXPECT_TRUE(left->IsVisible() && right->IsVisible());

  // The left button hides the left side: the right one goes, the left one shows its other face.
  host_.Down(s, 151, 25);
  EXPECT_EQ(host_.m_pPressedItem, left);
  host_.Up(151, 25);
  EXPECT_EQ(State(*s), "-|4,0,300,100|0|0");
  EXPECT_TRUE(host_.commands.empty());  // a splitter's button is its own
  EXPECT_TRUE(left->IsVisible() && left->IsUseOther());
  EXPECT_FALSE(right->IsVisible());
  host_.Down(s, 1, 25);
  host_.Up(1, 25);
  EXPECT_EQ(State(*s), "0,0,150,100|154,0,300,100|150|0");
  EXPECT_FALSE(left->IsUseOther());

  // With both buttons a double click on the bar does nothing; with a side hidden it shows it.
  s->OnLButtonDblClk(151, 70);
  EXPECT_EQ(State(*s), "0,0,150,100|154,0,300,100|150|0");
  s->ToggleSide(2);
  EXPECT_EQ(State(*s), "0,0,296,100|-|296|0");
  s->OnLButtonDblClk(297, 70);
  EXPECT_EQ(State(*s), "0,0,150,100|154,0,300,100|150|0");
  host_.m_pActiveGrid = nullptr;
  s->OnLButtonDblClk(297, 25);  // inside the right child: the child's, not the bar's
  EXPECT_EQ(host_.m_pActiveGrid, nullptr);

  // Collapsed for lack of room: no buttons, no toggling.
  s->SetRect(RECT{0, 0, 100, 100});
  EXPECT_EQ(State(*s), "0,0,96,100|-|96|1");
  EXPECT_FALSE(left->IsVisible() || right->IsVisible());
  s->ToggleSide(2);
  EXPECT_EQ(State(*s), "0,0,96,100|-|96|1");
  delete s;
}

TEST_F(SplitterTest, OneButtonMakesTheDoubleClickToggleItsSide) {
  CTWSpliteGrid* s = Make(std::string(kSolid) + "defsize=1:1\nhide=r\nbtn_right=right,lt,(0,40,4,50),btn.bmp\n");
  ASSERT_EQ(s->m_arrButtons.GetCount(), 1);
  EXPECT_EQ(s->GetLeftButton(), nullptr);
  s->OnLButtonDblClk(151, 70);
  EXPECT_EQ(State(*s), "0,0,296,100|-|296|0");
  delete s;
}

// A child that records the mouse moves it is given.
class MoveGrid : public CTWNameGrid {
 public:
  void OnMouseMove(int x, int y) override { moves.push_back(x); }
  std::vector<int> moves;
};

TEST_F(SplitterTest, MovesReachTheChildrenTheButtonsAndTheCursor) {
  const std::string text = std::string("[s]\n") + kSolid + "defsize=1:1\nbtn_left=left,lt,(0,20,4,30),btn.bmp\n";
  CIniFile doc;
  ASSERT_TRUE(doc.LoadBuffer(text.data(), static_cast<DWORD>(text.size())));
  auto* left = new MoveGrid;
  auto* right = new MoveGrid;
  CTWSpliteGrid s;
  s.Create("s", "area_test", nullptr);
  left->Create("l", "_l", &s);
  right->Create("r", "_r", &s);
  s.SetChildren(left, right);
  s.LoadInfo(doc, pack_);
  s.SetVisible(1);
  s.SetRect(RECT{0, 0, 300, 100});
  host_.m_hArrow = LoadCursor(nullptr, IDC_ARROW);
  host_.m_hSizeWE = LoadCursor(nullptr, IDC_SIZEWE);

  SetCursor(host_.m_hArrow);
  s.OnMouseMove(20, 50);
  EXPECT_EQ(left->moves, std::vector<int>{20});  // every visible child hears the move
  EXPECT_EQ(right->moves, std::vector<int>{20});
  EXPECT_EQ(GetCursor(), host_.m_hArrow);
  s.OnMouseMove(151, 70);
  EXPECT_EQ(GetCursor(), host_.m_hSizeWE);  // over the bar
  SetCursor(host_.m_hArrow);
  s.OnMouseMove(151, 25);
  EXPECT_EQ(s.GetLeftButton()->GetState(), CTWButtonItem::kHover);
  EXPECT_EQ(GetCursor(), host_.m_hArrow);  // over a button: no sizing cursor
  s.ToggleSide(1);
  s.OnMouseMove(20, 50);
  EXPECT_EQ(left->moves.size(), 3u);  // a hidden child hears nothing more
  EXPECT_EQ(right->moves.size(), 4u);
}

TEST_F(SplitterTest, OnlyTheKeptPartOfTheBarReactsAndIsDrawn) {
  CTWSpliteGrid* s = Make(std::string(kSolid) + "defsize=1:1\nkeeparea=0,0,40", RECT{0, 0, 300, 200});
  const RECT active{150, 80, 154, 120};
  const RECT got = s->ActiveBarRect();
  EXPECT_TRUE(EqualRect(&got, &active));
  host_.Down(s, 151, 79);
  EXPECT_EQ(host_.GetCaptureGrid(), nullptr);
  host_.Down(s, 151, 80);
  EXPECT_EQ(host_.GetCaptureGrid(), s);
  host_.Up(151, 80);
  CTWPicture canvas;
  ASSERT_TRUE(canvas.Allocate(300, 200, 24));
  canvas.FillRect(0, 0, 300, 200, RGB(90, 90, 90));
  s->Draw(&canvas, 1);
  EXPECT_EQ(canvas.GetPixel(151, 79), RGB(90, 90, 90));
  EXPECT_EQ(canvas.GetPixel(151, 80), kBar);
  EXPECT_EQ(canvas.GetPixel(153, 119), kBar);
  EXPECT_EQ(canvas.GetPixel(151, 120), RGB(90, 90, 90));
  EXPECT_EQ(canvas.GetPixel(149, 100), kLeftBack);
  EXPECT_EQ(canvas.GetPixel(154, 100), kRightBack);
  delete s;
  // Insets of the ends instead.
  s = Make(std::string(kSolid) + "defsize=1:1\nkeeparea=10,30,0", RECT{0, 0, 300, 200});
  const RECT cut{150, 10, 154, 170};
  const RECT inset = s->ActiveBarRect();
  EXPECT_TRUE(EqualRect(&inset, &cut));
  delete s;
}

TEST_F(SplitterTest, PictureBarHasItsEndsAndRepeatsItsMiddle) {
  // A vertical bar 4 wide on 20 rows: start 3 rows, end 3 rows, middle (5 rows a copy) between.
  const struct { const char* keys; bool stacked; } cases[] = {
      {"slpic=pics\nslpicl=start.bmp\nslpicr=end.bmp\nslpicm=middle.bmp\n", false},
      {"slpic=pics\nslpicl=narrow.bmp\nslpicr=end.bmp\nslpicm=middle.bmp\n", false},  // start stretched
  };
  for (const auto& c : cases) {
    CTWSpliteGrid* s = Make(std::string(c.keys) + "defsize=1:1\nminsize=5,5", RECT{0, 0, 30, 20});
    CTWPicture canvas;
    ASSERT_TRUE(canvas.Allocate(30, 20, 24));
    s->Draw(&canvas, 1);
    std::vector<COLORREF> column, want;
    for (int y = 0; y < 20; ++y) {
      column.push_back(canvas.GetPixel(16, y));
      want.push_back(y < 3 ? kStart : y >= 17 ? kEnd : kMiddle);
    }
    EXPECT_EQ(column, want) << c.keys;
    EXPECT_EQ(canvas.GetPixel(13, 5), kLeftBack);
    EXPECT_EQ(canvas.GetPixel(19, 5), kRightBack);
    delete s;
    app_.Forget("GD_area_test");
  }
  // Stacked: the bar runs left to right, its middle 4 rows high and repeated every 5 columns.
  CTWSpliteGrid* s = Make("frame=t\nslpic=pics\nslpicm=across.bmp\nslpicl=narrow.bmp\ndefsize=1:1\nminsize=5,5",
                          RECT{0, 0, 20, 30});
  EXPECT_EQ(s->m_nBarSize, 4);
  CTWPicture canvas;
  ASSERT_TRUE(canvas.Allocate(20, 30, 24));
  s->Draw(&canvas, 1);
  std::vector<COLORREF> row, want;
  for (int x = 0; x < 20; ++x) {
    row.push_back(canvas.GetPixel(x, 16));
    want.push_back(x < 2 ? kStart : kMiddle);
  }
  EXPECT_EQ(row, want);
  EXPECT_EQ(canvas.GetPixel(5, 14), kLeftBack);
  EXPECT_EQ(canvas.GetPixel(5, 19), kRightBack);
  delete s;
}

TEST_F(SplitterTest, StateIsKeptInTheProfileBetweenRuns) {
  CTWSpliteGrid* s = Make(std::string(kSolid) + "defsize=1:1");
  host_.Down(s, 151, 50);
  host_.Move(s, 101, 50);
  host_.Up(101, 50);
  s->ToggleSide(2);
  delete s;
  EXPECT_EQ(app_.Get("GD_area_test", "SpliteFrom"), 296);
  EXPECT_EQ(app_.Get("GD_area_test", "LeftShow"), 1);
  EXPECT_EQ(app_.Get("GD_area_test", "RightShow"), 0);
  EXPECT_EQ(app_.Get("GD_area_test", "LeftWidth"), 100);
  EXPECT_EQ(app_.Get("GD_area_test", "RightWidth"), 200);
  EXPECT_EQ(app_.Get("GD_area_test", "TotalWidth"), 300);
  EXPECT_EQ(app_.Get("GD_area_test", "ForceHide"), 0);

  // The next run: the ratio comes back at another width; a stored 0 ("RightShow") is no value.
  s = Make(std::string(kSolid) + "defsize=1:1", RECT{0, 0, 600, 100});
  EXPECT_EQ(State(*s), "0,0,200,100|204,0,600,100|200|0");
  delete s;

  // A collapse for lack of room is remembered and undone by the next layout.
  s = Make(std::string(kSolid) + "defsize=1:1", RECT{0, 0, 100, 100});
  EXPECT_EQ(State(*s), "0,0,96,100|-|96|1");
  delete s;
  EXPECT_EQ(app_.Get("GD_area_test", "ForceHide"), 1);
  s = Make(std::string(kSolid) + "defsize=1:1", RECT{0, 0, 300, 100});
  EXPECT_EQ(s->m_bForceHide, 0);
  EXPECT_EQ(State(*s), "0,0,100,100|104,0,300,100|100|0");
  delete s;

  // A hidden splitter remembers its children's visibility from before it was hidden.
  s = Make(std::string(kSolid) + "defsize=1:1");
  s->ToggleSide(1);
  s->SetVisible(0);
  EXPECT_FALSE(s->m_pRight->m_bVisible);
  s->SetVisible(1);
  EXPECT_EQ(State(*s).substr(0, 2), "-|");
  EXPECT_TRUE(s->m_pRight->m_bVisible);
  s->SetVisible(0);
  delete s;
  EXPECT_EQ(app_.Get("GD_area_test", "LeftShow"), 0);
  EXPECT_EQ(app_.Get("GD_area_test", "RightShow"), 1);
}

TEST_F(SplitterTest, WeightsNeverLoseTheirRatio) {
  // A grid squeezed to no size keeps the ratio it had instead of a total of 0.
  CTWSpliteGrid* s = Make("defsize=1:3\nminsize=0,0");
  ASSERT_EQ(s->m_nBarSize, 0);
  EXPECT_EQ(s->m_nSplitPos, 75);
  s->SetRect(RECT{0, 0, 0, 100});
  EXPECT_GT(s->m_nTotalWeight, 0);
  s->SetRect(RECT{0, 0, 400, 100});
  EXPECT_EQ(s->m_nSplitPos, 100);
  delete s;

  // Stored weights that make no ratio are not taken; the keys' are.
  const struct { int left, right, total; } stored[] = {{5, -5, 0}, {-20, 320, 300}, {400, 100, 300}, {5, 5, -10}};
  for (const auto& w : stored) {
    app_.Forget("GD_area_test");
    app_.WriteProfileInt("GD_area_test", "LeftWidth", w.left);
    app_.WriteProfileInt("GD_area_test", "RightWidth", w.right);
    app_.WriteProfileInt("GD_area_test", "TotalWidth", w.total);
    s = Make(std::string(kSolid) + "defsize=1:1", RECT{0, 0, 204, 100});
    EXPECT_EQ(State(*s), "0,0,102,100|106,0,204,100|102|0") << w.left << ":" << w.right << "/" << w.total;
    delete s;
  }
}

}  // namespace
