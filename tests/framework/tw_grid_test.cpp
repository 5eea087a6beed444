// The grid base and the name grid: background keys and drawing, change notices, redraw through the
// host, and child windows docked with limits.
#include "tw_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid_host_double.h"
#include "grid_pictures.h"
#include "ini_file.h"
#include "tw_picture_pack.h"

namespace {

using gridtest::Solid;
using Rows = std::vector<std::vector<COLORREF>>;

using gridtest::kGrey;

constexpr COLORREF kLT = RGB(255, 0, 0), kTop = RGB(0, 255, 0), kRT = RGB(0, 0, 255),
                   kRight = RGB(255, 255, 0), kRB = RGB(0, 255, 255), kBottom = RGB(255, 0, 255),
                   kLB = RGB(128, 0, 0), kLeft = RGB(0, 128, 0);

// The back picture: a 3 x 3 tile whose every pixel differs.
COLORREF Back(int x, int y) { return RGB(40 + x * 20, 100 + y * 30, 7); }

// A folder pack with the back picture, a 6 x 4 picture and the eight border pieces.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = tarvo::test::MakeTempDir("grid");
    gridtest::WriteBmp(dir, "back.bmp", 3, 3, Back);
    gridtest::WriteBmp(dir, "six.bmp", 6, 4, [](int x, int y) { return RGB(x * 40, y * 60, 200); });
    const struct { const char* name; int w, h; COLORREF c; } pieces[] = {
        {"lt.bmp", 2, 2, kLT},       {"top.bmp", 3, 2, kTop}, {"rt.bmp", 2, 2, kRT},
        {"right.bmp", 2, 3, kRight}, {"rb.bmp", 2, 2, kRB},   {"bottom.bmp", 3, 2, kBottom},
        {"lb.bmp", 2, 2, kLB},       {"left.bmp", 2, 3, kLeft}};
    for (const auto& p : pieces) gridtest::WriteBmp(dir, p.name, p.w, p.h, Solid(p.c));
    gridtest::WriteBmp(dir, "black.bmp", 2, 2, Solid(RGB(0, 0, 0)));
    gridtest::WriteBmp(dir, "white.bmp", 2, 2, Solid(RGB(255, 255, 255)));
    ASSERT_EQ(pack_.Open(gridtest::Win(dir).c_str()), 0);
    ASSERT_TRUE(canvas_.Allocate(24, 16, 24));
    canvas_.FillRect(0, 0, 24, 16, kGrey);
  }

  // A visible name grid at rect whose section holds the text.
  std::unique_ptr<CTWNameGrid> Grid(const std::string& ini, RECT rect) {
    CIniFile doc;
    const std::string text = "[area_x]\n" + ini;
    EXPECT_TRUE(doc.LoadBuffer(text.data(), static_cast<DWORD>(text.size())));
    auto grid = std::make_unique<CTWNameGrid>();
    grid->Create("area_x", "_x", nullptr);
    grid->LoadBackground(doc, pack_);
    grid->SetRect(rect);
    grid->SetVisible(1);
    return grid;
  }

  GridHostDouble host_;
  CTWPicturePack pack_;
  CTWPicture canvas_;
};

TEST_F(GridTest, DrawModeAndColourFromTheFirstLetter) {
  const struct { const char* draw; int mode; COLORREF colour; } cases[] = {
      {"  p", CTWGrid::kDrawTiled, 0},          {"L", CTWGrid::kDrawStretched, 0},
      {"-c", CTWGrid::kDrawCentred, 0},         {"S", CTWGrid::kDrawSolid, RGB(0, 0, 0)},
      {"s,(255,255,255)", CTWGrid::kDrawSolid, RGB(255, 255, 255)},
      {"S,(10,20,30)", CTWGrid::kDrawSolid, RGB(10, 20, 30)},
      {"S,(10,x)", CTWGrid::kDrawSolid, RGB(10, 0, 0)},  {"X", CTWGrid::kDrawNone, 0},
      {"", CTWGrid::kDrawNone, 0}};
  for (const auto& c : cases) {
    auto grid = Grid(std::string("bkp_draw=") + c.draw + "\nbkp_pic=back.bmp\n", RECT{0, 0, 4, 4});
    EXPECT_EQ(grid->m_nDrawMode, c.mode) << c.draw;
    if (c.mode == CTWGrid::kDrawSolid) {
      EXPECT_EQ(grid->m_crBack, c.colour) << c.draw;
    }
    // The picture is read only for the picture modes.
    EXPECT_EQ(grid->m_pBackPic != nullptr, c.mode > CTWGrid::kDrawSolid) << c.draw;
  }
  auto grid = Grid("bkp_draw=P\nbkp_pic=nothing.bmp\nbkp_top=top.bmp\n", RECT{0, 0, 4, 4});
  EXPECT_EQ(grid->m_pBackPic, nullptr);
  EXPECT_EQ(grid->m_pPiece[CTWGrid::kTop], pack_.GetPicture("top.bmp"));
  EXPECT_EQ(grid->m_pPiece[CTWGrid::kLeft], nullptr);
}

TEST_F(GridTest, TiledBackgroundWithBorderPiecesStaysInsideTheGrid) {
  auto grid = Grid(
      "bkp_draw=P\nbkp_pic=back.bmp\nbkp_lt=lt.bmp\nbkp_top=top.bmp\nbkp_rt=rt.bmp\n"
      "bkp_right=right.bmp\nbkp_rb=rb.bmp\nbkp_bottom=bottom.bmp\nbkp_lb=lb.bmp\nbkp_left=left.bmp\n",
      RECT{2, 2, 22, 14});
  EXPECT_EQ(grid->Draw(&canvas_, 1), 0);  // a name grid's content is its windows
  // Row 8: grey, left piece (2 px), tiles, right piece (2 px), grey.
  std::vector<COLORREF> row8 = {kGrey, kGrey, kLeft, kLeft};
  for (int x = 4; x < 20; ++x) row8.push_back(Back((x - 2) % 3, (8 - 2) % 3));
  row8.insert(row8.end(), {kRight, kRight, kGrey, kGrey});
  EXPECT_EQ(gridtest::Rows(canvas_, RECT{0, 8, 24, 9})[0], row8);
  // Row 2: the top edge between the corners; row 13 the bottom edge.
  std::vector<COLORREF> row2 = {kGrey, kGrey, kLT, kLT}, row13 = {kGrey, kGrey, kLB, kLB};
  for (int x = 4; x < 20; ++x) row2.push_back(kTop), row13.push_back(kBottom);
  row2.insert(row2.end(), {kRT, kRT, kGrey, kGrey});
  row13.insert(row13.end(), {kRB, kRB, kGrey, kGrey});
  EXPECT_EQ(gridtest::Rows(canvas_, RECT{0, 2, 24, 3})[0], row2);
  EXPECT_EQ(gridtest::Rows(canvas_, RECT{0, 13, 24, 14})[0], row13);
  EXPECT_EQ(canvas_.GetPixel(10, 1), kGrey);
  EXPECT_EQ(canvas_.GetPixel(10, 14), kGrey);
  EXPECT_TRUE(IsRectEmpty(&canvas_.GetClipRect()));  // the canvas's clip is given back
}

TEST_F(GridTest, DrawingKeepsToTheCanvasClip) {
  auto grid = Grid("bkp_draw=S,(255,255,255)\nbkp_left=left.bmp\n", RECT{2, 2, 22, 14});
  const RECT clip{0, 0, 12, 16};
  canvas_.SetClipRect(&clip);
  grid->Draw(&canvas_, 1);
  EXPECT_EQ(canvas_.GetPixel(2, 5), kLeft);
  EXPECT_EQ(canvas_.GetPixel(11, 5), RGB(255, 255, 255));
  EXPECT_EQ(canvas_.GetPixel(12, 5), kGrey);
  EXPECT_TRUE(EqualRect(&canvas_.GetClipRect(), &clip));
  // A clip outside the grid draws nothing.
  const RECT away{22, 0, 24, 16};
  canvas_.SetClipRect(&away);
  canvas_.FillRect(0, 0, 24, 16, kGrey);
  grid->Draw(&canvas_, 1);
  EXPECT_EQ(canvas_.GetPixel(11, 5), kGrey);
}

TEST_F(GridTest, CentredPictureIsCutWhenLargerAndStretchedWhenSmaller) {
  CTWPicture* six = pack_.GetPicture("six.bmp");
  // Exactly the grid's size: an unscaled copy.
  auto exact = Grid("bkp_draw=C\nbkp_pic=six.bmp\n", RECT{1, 1, 7, 5});
  exact->Draw(&canvas_, 1);
  EXPECT_EQ(gridtest::Rows(canvas_, RECT{1, 1, 7, 5}), gridtest::Rows(*six, RECT{0, 0, 6, 4}));
  // Larger: its centre part.
  auto cut = Grid("bkp_draw=C\nbkp_pic=six.bmp\n", RECT{10, 1, 14, 3});
  cut->Draw(&canvas_, 1);
  EXPECT_EQ(gridtest::Rows(canvas_, RECT{10, 1, 14, 3}), gridtest::Rows(*six, RECT{1, 1, 5, 3}));
  // One pixel narrower than the grid: stretched over all of it, last column included.
  auto wide = Grid("bkp_draw=C\nbkp_pic=six.bmp\n", RECT{1, 8, 8, 12});
  wide->Draw(&canvas_, 1);
  EXPECT_EQ(canvas_.GetPixel(1, 8), six->GetPixel(0, 0));
  EXPECT_EQ(canvas_.GetPixel(7, 11), six->GetPixel(5, 3));
  EXPECT_EQ(canvas_.GetPixel(8, 11), kGrey);
}

TEST_F(GridTest, ChannelPictureDarkensTheTiledBackground) {
  // A black channel leaves nothing of the background, a white one nearly all of it.
  for (COLORREF level : {RGB(0, 0, 0), RGB(255, 255, 255)}) {
    const std::string chn = level == 0 ? "black.bmp" : "white.bmp";
    auto grid = Grid("bkp_draw=P\nbkp_pic=back.bmp\nbkp_chn=" + chn + "\n", RECT{2, 2, 8, 8});
    ASSERT_NE(grid->m_pBackChn, nullptr);
    grid->Draw(&canvas_, 1);
    const COLORREF back = Back(1, 1), got = canvas_.GetPixel(3, 3);
    if (level == 0) {
      EXPECT_EQ(got, RGB(0, 0, 0));
    } else {
      EXPECT_EQ(got, RGB(GetRValue(back) * 255 >> 8, GetGValue(back) * 255 >> 8, GetBValue(back) * 255 >> 8));
    }
    EXPECT_EQ(canvas_.GetPixel(8, 3), kGrey);
  }
}

// A grid that counts its change notices.
class CountingGrid : public CTWNameGrid {
 public:
  void OnLayout() override { ++layouts; }
  void OnShowChanged() override { ++shows; }
  void OnBeforeInvalidate() override { ++invalidates; }
  int layouts = 0, shows = 0, invalidates = 0;
};

TEST_F(GridTest, ChangesAreNoticedOnlyWhenTheyChangeSomething) {
  CountingGrid grid;
  grid.SetRect(RECT{100, 50, 200, 90});
  grid.SetRect(RECT{100, 50, 200, 90});
  grid.SetVisible(1);
  grid.SetVisible(1);
  grid.SetVisible(0);
  EXPECT_EQ(grid.layouts, 1);
  EXPECT_EQ(grid.shows, 2);
  // Nothing drawn while hidden, without a section, or without a size.
  EXPECT_EQ(grid.Draw(&canvas_, 1), 0);
}

TEST_F(GridTest, InvalidateAsksTheHostForTheGridOrAPartOfIt) {
  CountingGrid grid;
  grid.SetRect(RECT{100, 50, 200, 90});
  const RECT part{0, 0, 10, 10};
  grid.Invalidate(&part);
  grid.Invalidate();
  ASSERT_EQ(host_.grids.size(), 2u);
  EXPECT_EQ(grid.invalidates, 2);
  const RECT first{100, 50, 110, 60}, whole{100, 50, 200, 90};
  EXPECT_TRUE(EqualRect(&host_.grids[0].rc, &first));
  EXPECT_TRUE(EqualRect(&host_.grids[1].rc, &whole));
  EXPECT_EQ(host_.grids[0].who, &grid);
}

TEST_F(GridTest, GridsRegisterWithTheHostForTheirLifetime) {
  auto* root = new CTWNameGrid;
  EXPECT_EQ(root->Create("root", "_root", nullptr), 1);
  auto* child = new CTWNameGrid;
  child->Create("a", "_a", root);
  root->m_arrChildren.Add(child);
  EXPECT_TRUE(host_.IsLiveGrid(root));
  EXPECT_TRUE(host_.IsLiveGrid(child));
  EXPECT_EQ(child->m_pParent, root);
  EXPECT_EQ(std::string(child->m_strName), "_a");
  root->DeleteChildren();
  EXPECT_FALSE(host_.IsLiveGrid(child));
  EXPECT_EQ(root->m_arrChildren.GetCount(), 0);
  root->OnLButtonDown(1, 1);
  EXPECT_EQ(host_.m_pActiveGrid, root);
  delete root;
  EXPECT_EQ(host_.m_arrGrids.GetCount(), 0);
}

// Child windows docked in a name grid under a real parent window.
class DockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 400,
                                 300, nullptr, nullptr));
  }
  void TearDown() override {
    for (auto& w : windows_) w->DestroyWindow();
    parent_.DestroyWindow();
  }
  CWnd* NewWindow() {
    windows_.push_back(std::make_unique<CWnd>());
    EXPECT_TRUE(windows_.back()->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 5, 5, 5, 5,
                                          parent_.m_hWnd, nullptr));
    return windows_.back().get();
  }
  // Where a window sits in its parent's client coordinates.
  RECT Placed(CWnd* wnd) {
    RECT r;
    wnd->GetWindowRect(&r);
    MapWindowPoints(nullptr, parent_.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  GridHostDouble host_;
  CWnd parent_;
  std::vector<std::unique_ptr<CWnd>> windows_;
};

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST_F(DockTest, DockedWindowsTakeTheirSidesWithinTheirLimits) {
  struct Dock { DWORD flags; int limitW, limitH; };
  const struct { const char* name; std::vector<Dock> docks; std::vector<RECT> want; } cases[] = {
      {"limited left, then fill", {{0x101, 100, 0}, {0, 0, 0}}, {{10, 20, 110, 220}, {110, 20, 310, 220}}},
      // The later one goes in front of the earlier (it has no limits), takes all, leaves nothing.
      {"two unlimited lefts", {{1, 0, 0}, {1, 0, 0}}, {{0, 0, 0, 0}, {10, 20, 310, 220}}},
      {"top and bottom, then fill",
       {{0x202, 0, 30}, {0x204, 0, 40}, {0, 0, 0}},
       {{10, 20, 310, 50}, {10, 180, 310, 220}, {10, 50, 310, 180}}},
      {"right limited, height bit ignored on a side", {{0x303, 80, 10}, {0, 0, 0}}, {{230, 20, 310, 220}, {10, 20, 230, 220}}},
      {"limit wider than the room", {{0x101, 500, 0}, {0, 0, 0}}, {{10, 20, 310, 220}, {0, 0, 0, 0}}},
      // A sided window goes before the first window without limits, here the fill.
      {"fill first, limited left added later", {{0, 0, 0}, {0x101, 100, 0}}, {{110, 20, 310, 220}, {10, 20, 110, 220}}},
      {"fill first, unlimited left added later", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0, 0}, {10, 20, 310, 220}}},
      {"limited lefts stay in order", {{0x101, 50, 0}, {0x101, 60, 0}, {0, 0, 0}},
       {{10, 20, 60, 220}, {60, 20, 120, 220}, {120, 20, 310, 220}}},
  };
  for (const auto& c : cases) {
    CTWNameGrid grid;
    std::vector<CWnd*> wnds;
    for (const Dock& d : c.docks) {
      wnds.push_back(NewWindow());
      const RECT limit{0, 0, d.limitW, d.limitH};
      EXPECT_EQ(grid.AddChild(wnds.back(), d.flags, &limit), static_cast<int>(wnds.size())) << c.name;
    }
    grid.SetRect(RECT{10, 20, 310, 220});
    for (size_t i = 0; i < wnds.size(); ++i) EXPECT_EQ(Show(Placed(wnds[i])), Show(c.want[i])) << c.name << " #" << i;
  }
}

// A window docked into a grid that has its place already takes its share at once.
TEST_F(DockTest, AWindowDockedIntoAPlacedGridIsPlacedAtOnce) {
  CTWNameGrid grid;
  CWnd* left = NewWindow();
  EXPECT_EQ(grid.AddChild(left, 0x101, nullptr), 1);  // no place yet: nothing moves
  EXPECT_EQ(Show(Placed(left)), Show(RECT{5, 5, 10, 10}));
  grid.SetRect(RECT{10, 20, 310, 220});
  CWnd* fill = NewWindow();
  EXPECT_EQ(grid.AddChild(fill, 0, nullptr), 2);
  EXPECT_EQ(Show(Placed(left)), Show(RECT{10, 20, 10, 220}));
  EXPECT_EQ(Show(Placed(fill)), Show(RECT{10, 20, 310, 220}));
}

TEST_F(DockTest, ListedOnceShownWithTheGridAndRemovable) {
  CTWNameGrid grid;
  CWnd* a = NewWindow();
  CWnd* b = NewWindow();
  EXPECT_EQ(grid.AddChild(a, 0x101, nullptr), 1);
  EXPECT_EQ(grid.AddChild(b, 0, nullptr), 2);
  EXPECT_EQ(grid.AddChild(b, 1, nullptr), 1);  // already listed: its index
  EXPECT_EQ(grid.m_arrWnds.GetCount(), 2);
  grid.SetVisible(1);
  EXPECT_TRUE(a->IsWindowVisible());
  grid.SetVisible(0);
  EXPECT_FALSE(a->IsWindowVisible());
  EXPECT_FALSE(b->IsWindowVisible());
  grid.RemoveChild(a);
  grid.SetVisible(1);
  EXPECT_FALSE(a->IsWindowVisible());
  EXPECT_TRUE(b->IsWindowVisible());
  // A destroyed window is skipped by the layout.
  b->DestroyWindow();
  grid.SetRect(RECT{0, 0, 50, 50});
  EXPECT_EQ(grid.m_arrWnds.GetCount(), 1);
}

}  // namespace
