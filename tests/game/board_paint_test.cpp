// The board view's drawing checked by its pixels: the back buffer at several window sizes, pieces
// of each size and colour slot, covered pieces, marks, captions and the erase copy; and the
// layout arithmetic of a resize.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board_paint.h"
#include "default_layout.h"
#include "dib_surface.h"
#include "png_file.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "test_env.h"

namespace {

using tarvo::test::kResDll;

// A window's surface, filled with magenta where nothing was drawn.
class Surface : public DibSurface {
 public:
  Surface(int w, int h, COLORREF fill = RGB(255, 0, 255)) : DibSurface(w, h, fill) {
    SetStretchBltMode(dc(), COLORONCOLOR);
  }
  bool SavePng(const std::string& path) const { return pngfile::Write(path, w(), h(), bits()); }
};

COLORREF PixelOfDC(HDC dc, int x, int y) { return GetPixel(dc, x, y); }

// The pixels of rectangle r of a surface, row by row.
std::vector<COLORREF> Pixels(const Surface& s, const RECT& r) {
  std::vector<COLORREF> out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(s.At(x, y));
  return out;
}

class BoardPaintTest : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(module_, nullptr);
    ASSERT_TRUE(paint_.LoadBitmaps(module_));
    board_.SetTableState(kTablePlaying);
    board_.SetOwnSeat(0);
    ASSERT_TRUE(board_.RebuildCellStore());
    board_.ClearCells();
    facts_.board = &board_;
    facts_.backColor = RGB(0, 128, 128);
    facts_.names = names_;
    facts_.secondNames = second_;
  }
  void TearDown() override { FreeLibrary(module_); }

  // The back buffer for a client of cx x cy, erased into a fresh window surface with the board.
  std::unique_ptr<Surface> Paint(int cx, int cy) {
    paint_.RebuildBackBuffer({0, 0, cx, cy}, facts_);
    auto window = std::make_unique<Surface>(cx, cy);
    paint_.EraseCopy(window->dc(), {}, facts_);
    paint_.DrawBoard(window->dc(), facts_, {});
    return window;
  }
  // The screen rectangle of board point (x, y).
  RECT RectOf(int x, int y) const {
    LONG sx = x, sy = y;
    TurnToScreen(board_.OwnSeat(), facts_.clockWise, sx, sy);
    return paint_.Geometry().PointRect(sx, sy);
  }
  // Frame `frame` of strip `id` stretched to w x h: what a drawn piece must look like.
  std::vector<COLORREF> Frame(UINT id, int frames, int frame, int w, int h) {
    HBITMAP strip = LoadBitmapA(module_, MAKEINTRESOURCEA(id));
    BITMAP info{};
    GetObjectA(strip, sizeof info, &info);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, strip);
    Surface out(w, h);
    const int fw = info.bmWidth / frames;
    StretchBlt(out.dc(), 0, 0, w, h, src, frame * fw, 0, fw, info.bmHeight, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(strip);
    return Pixels(out, {0, 0, w, h});
  }
  // The piece's rectangle inside point (x, y).
  RECT PieceRect(int x, int y) const {
    const BoardGeometry& g = paint_.Geometry();
    const RECT r = RectOf(x, y);
    const int left = r.left + g.w / 5, top = r.top + g.h / 5;
    return {left, top, left + 2 * (g.w - g.w / 5), top + 2 * (g.h - g.h / 5)};
  }

  HMODULE module_ = nullptr;
  CBoardPaint paint_;
  CBoard board_;
  BoardPaintFacts facts_;
  std::string names_[4] = {"Ann", "Bo", "Cy", "Di"};
  std::string second_[4] = {"North", "East", "South", "West"};
};

// The strip ids by size and colour variant (slot 0, 1, 1 green, 2, 3).
constexpr UINT kStrip[3][5] = {
    {IDB_PIECES_SMALL_0, IDB_PIECES_SMALL_1, IDB_PIECES_SMALL_1_GREEN, IDB_PIECES_SMALL_2, IDB_PIECES_SMALL_3},
    {IDB_PIECES_MIDDLE_0, IDB_PIECES_MIDDLE_1, IDB_PIECES_MIDDLE_1_GREEN, IDB_PIECES_MIDDLE_2,
     IDB_PIECES_MIDDLE_3},
    {IDB_PIECES_LARGE_0, IDB_PIECES_LARGE_1, IDB_PIECES_LARGE_1_GREEN, IDB_PIECES_LARGE_2, IDB_PIECES_LARGE_3}};

TEST(BoardPaintRules, StripSizeAtItsBoundaries) {
  struct Case {
    int w, h;
    PieceSize size;
  } cases[] = {
      {11, 11, PieceSize::kSmall},   // (11 - 2) x 2 = 18
      {12, 12, PieceSize::kMiddle},  // (12 - 2) x 2 = 20
      {16, 16, PieceSize::kMiddle},  // (16 - 3) x 2 = 26
      {17, 17, PieceSize::kLarge},   // (17 - 3) x 2 = 28
      {17, 5, PieceSize::kLarge},    // either way reaching 28 is enough
      {14, 11, PieceSize::kSmall},   // either below 20 makes it small
  };
  for (const Case& c : cases)
    EXPECT_EQ(CBoardPaint::StripSize(c.w, c.h), c.size) << c.w << " x " << c.h;
}

TEST(BoardPaintRules, ColourSlotAndFrame) {
  EXPECT_EQ(CBoardPaint::ColourSlot(3, 2, false), 3);
  EXPECT_EQ(CBoardPaint::ColourSlot(2, 2, true), 0);  // own pieces always slot 0
  EXPECT_EQ(CBoardPaint::ColourSlot(1, 2, true), 3);
  EXPECT_EQ(CBoardPaint::ColourSlot(0, 3, true), 1);
  EXPECT_EQ(CBoardPaint::PieceFrame(0), -1);
  EXPECT_EQ(CBoardPaint::PieceFrame(7), 7);
  EXPECT_EQ(CBoardPaint::PieceFrame(312), 12);
  EXPECT_EQ(CBoardPaint::PieceFrame(213), 0);  // covered
  EXPECT_EQ(CBoardPaint::PieceFrame(199), 0);
}

TEST(BoardPaintRules, DrawCountdownShowsOnlyFromOneToTen) {
  EXPECT_TRUE(CBoardPaint::DrawCountdownLines(0).empty());
  EXPECT_TRUE(CBoardPaint::DrawCountdownLines(11).empty());
  const auto one = CBoardPaint::DrawCountdownLines(1);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0], "在子力不接触的情况下");
  EXPECT_EQ(one[1], "还有1步就自动和棋。");
  EXPECT_EQ(CBoardPaint::DrawCountdownLines(10)[1], "还有10步就自动和棋。");
}

TEST(BoardLayout, SeatPlacesFollowTheDirection) {
  struct Case {
    int own, players;
    BOOL clockWise;
    std::vector<std::vector<int>> places;  // seat, gx, gy, side
  } cases[] = {
      {1, 4, TRUE, {{1, 11, 33, 3}, {2, 0, 11, 0}, {3, 22, 0, 2}, {0, 33, 22, 1}}},
      {1, 4, FALSE, {{1, 11, 33, 3}, {2, 33, 22, 1}, {3, 22, 0, 2}, {0, 0, 11, 0}}},
      {2, 2, TRUE, {{2, 11, 33, 3}, {0, 22, 0, 2}}},
      {0, 3, FALSE, {{0, 11, 33, 3}, {1, 33, 22, 1}, {2, 22, 0, 2}, {3, 0, 11, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<int>> got;
    for (const SeatPlace& p : SeatPlaces(c.own, c.players, c.clockWise))
      got.push_back({p.seat, p.gx, p.gy, p.side});
    EXPECT_EQ(got, c.places) << "own " << c.own << ", " << c.players << " players";
  }
  EXPECT_EQ(SeatPlaceOf(2, 1, 2, TRUE).side, -1);  // no side seats with two players
  EXPECT_EQ(SeatPlaceOf(3, 1, 2, TRUE).side, 2);
  EXPECT_EQ(SeatPlaceOf(0, 1, 4, FALSE).side, 0);
}

TEST(BoardLayout, PanelsAndButtonColumns) {
  const BoardGeometry g = BoardGeometry::ForClient(1024, 768);  // w = 22, X = 149, Y = 21
  ASSERT_EQ(g.w, 22);
  auto origin = [&](int gx, int gy, int side) {
    const POINT p = SeatPanelOrigin(g, gx, gy, side);
    return std::vector<LONG>{p.x, p.y};
  };
  EXPECT_EQ(origin(0, 11, 0), (std::vector<LONG>{149, 21 + 242 - 88}));
  EXPECT_EQ(origin(33, 22, 1), (std::vector<LONG>{149 + 726 - 61, 21 + 484}));
  EXPECT_EQ(origin(22, 0, 2), (std::vector<LONG>{149 + 484, 21}));
  EXPECT_EQ(origin(11, 33, 3), (std::vector<LONG>{149 + 242 - 64, 21 + 726 - 88}));

  const SIZE button{80, 20};
  const POINT row1 = GameButtonOrigin(g, 1, button), row4 = GameButtonOrigin(g, 4, button);
  EXPECT_EQ(row1.x, 149 + 21 * 22 + (7 * 22 - 64) / 2);
  EXPECT_EQ(row1.y, 21 + 22 * 22);
  EXPECT_EQ(row4.y - row1.y, 3 * 24);  // rows 6/5 of a button apart

  const RECT lowest = SideButtonRect(1024, 768, button, 0);
  EXPECT_EQ(lowest.right, 1024 - 14);
  EXPECT_EQ(lowest.right - lowest.left, 92);
  EXPECT_EQ(lowest.bottom, 768 - 2);
  const RECT next = SideButtonRect(1024, 768, button, 1);
  EXPECT_EQ(lowest.top - next.bottom, 5);
}

// The back buffer at several window sizes: the board centred, its points on the topology's
// pictures, the background outside it.
TEST_F(BoardPaintTest, BackBufferAtSeveralSizes) {
  struct Case {
    int cx, cy, w;
  } cases[] = {{500, 340, 10}, {800, 600, 17}, {1024, 768, 22}, {640, 700, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cx) + " x " + std::to_string(c.cy));
    auto window = Paint(c.cx, c.cy);
    const BoardGeometry& g = paint_.Geometry();
    ASSERT_EQ(g.w, c.w);
    EXPECT_EQ(g.X, (c.cx - 33 * c.w) / 2);
    EXPECT_EQ(g.Y, (c.cy - 33 * c.w) / 2);
    EXPECT_EQ(paint_.BackBufferSize().cx, c.cx);
    // Outside the board (bottom left corner) the background colour.
    EXPECT_EQ(window->At(2, c.cy - 3), facts_.backColor);
    // The headquarters at (7, 16) and the camp at (7, 12): their tile's middle.
    const bool small = c.w < 16;
    const struct {
      int x, y;
      UINT small, large;
    } points[] = {{7, 16, IDB_BOARD_SMALL_HEADQUARTERS, IDB_BOARD_LARGE_HEADQUARTERS},
                  {7, 12, IDB_BOARD_SMALL_CAMP, IDB_BOARD_LARGE_CAMP},
                  {6, 11, IDB_BOARD_SMALL_STATION, IDB_BOARD_LARGE_STATION}};
    for (const auto& p : points) {
      const auto tile = Frame(small ? p.small : p.large, 1, 0, g.w, g.h);
      const RECT r = RectOf(p.x, p.y);
      const int tx = r.left + g.w / 2, ty = r.top + g.h / 2;  // the tile's top left
      for (int dy = 0; dy < g.h; dy += 3)
        for (int dx = 0; dx < g.w; dx += 3)
          ASSERT_EQ(window->At(tx + dx, ty + dy), tile[dy * g.w + dx]) << p.x << "," << p.y;
    }
  }
}

// The painter leaves no font or picture behind when it goes.
TEST_F(BoardPaintTest, ThePainterFreesItsFontAndPictures) {
  auto paint = std::make_unique<CBoardPaint>();
  ASSERT_TRUE(paint->LoadBitmaps(module_));
  paint->RebuildBackBuffer({0, 0, 640, 480}, facts_);
  const HGDIOBJ font = GetCurrentObject(paint->BackBuffer(), OBJ_FONT);
  const HGDIOBJ back = GetCurrentObject(paint->BackBuffer(), OBJ_BITMAP);
  ASSERT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  ASSERT_EQ(GetObjectType(back), static_cast<DWORD>(OBJ_BITMAP));
  paint.reset();
  EXPECT_EQ(GetObjectType(font), 0u);
  EXPECT_EQ(GetObjectType(back), 0u);
}

// Every size, every colour slot: the piece is its strip's frame stretched into the point's
// middle, and the rest of the point is the board.
TEST_F(BoardPaintTest, PiecesOfEachSizeAndColour) {
  const struct {
    int cy;
    int size;
  } sizes[] = {{34 * 11, 0}, {34 * 12, 1}, {34 * 16, 1}, {34 * 17, 2}};
  for (const auto& s : sizes) {
    for (int slot = 0; slot < 4; ++slot) {
      SCOPED_TRACE("height " + std::to_string(s.cy) + ", slot " + std::to_string(slot));
      board_.ClearCells();
      const LONG value = slot * 100 + 1 + slot;  // codes 1 to 4
      board_.SetBoardCell(12, 8, value);
      auto window = Paint(s.cy + 100, s.cy);
      const RECT pr = PieceRect(8, 12);
      EXPECT_EQ(Pixels(*window, pr),
                Frame(kStrip[s.size][slot == 0 ? 0 : slot == 1 ? 1 : slot + 1], 13,
                      CBoardPaint::PieceFrame(value), pr.right - pr.left, pr.bottom - pr.top));
      // Just outside the piece: the board, as in the back buffer.
      const RECT r = RectOf(8, 12);
      EXPECT_EQ(window->At(r.left, r.top), PixelOfDC(paint_.BackBuffer(), r.left, r.top));
      EXPECT_EQ(window->At(pr.left - 1, pr.top), PixelOfDC(paint_.BackBuffer(), pr.left - 1, pr.top));
    }
  }
}

// Slot 1's green variant, match mode's own slot 0, a covered piece's frame 0, seen from seat 2.
TEST_F(BoardPaintTest, SlotVariantsMatchModeAndCoveredPieces) {
  board_.SetOwnSeat(2);
  board_.SetBoardCell(12, 8, 203);  // own piece
  board_.SetBoardCell(4, 8, 113);   // a covered piece of seat 1
  board_.SetBoardCell(8, 4, 305);
  const int cy = 34 * 17;
  struct Case {
    bool match, green;
    UINT own, covered, other;  // the strips of seats 2, 1 and 3
  } cases[] = {
      {false, false, IDB_PIECES_LARGE_2, IDB_PIECES_LARGE_1, IDB_PIECES_LARGE_3},
      {false, true, IDB_PIECES_LARGE_2, IDB_PIECES_LARGE_1_GREEN, IDB_PIECES_LARGE_3},
      {true, false, IDB_PIECES_LARGE_0, IDB_PIECES_LARGE_3, IDB_PIECES_LARGE_1},
      {true, true, IDB_PIECES_LARGE_0, IDB_PIECES_LARGE_3, IDB_PIECES_LARGE_1_GREEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.match ? "match" : "plain") + (c.green ? ", green" : ""));
    facts_.matchMode = c.match;
    facts_.greenChg = c.green;
    auto window = Paint(cy, cy);
    const struct {
      int x, y;
      UINT strip;
      int frame;
    } pieces[] = {{8, 12, c.own, 3}, {8, 4, c.covered, 0}, {4, 8, c.other, 5}};
    for (const auto& p : pieces) {
      const RECT pr = PieceRect(p.x, p.y);
      EXPECT_EQ(Pixels(*window, pr), Frame(p.strip, 13, p.frame, pr.right - pr.left,
                                            pr.bottom - pr.top))
          << p.x << "," << p.y;
    }
  }
}

// Whatever the own seat and direction, the own arm is drawn at the bottom of the window and the
// seat across the table at the top.
TEST_F(BoardPaintTest, OwnArmAtTheBottom) {
  for (int own = 0; own < 4; ++own)
    for (BOOL clockWise : {TRUE, FALSE}) {
      SCOPED_TRACE("own seat " + std::to_string(own) + (clockWise ? ", clockwise" : ""));
      board_.SetOwnSeat(own);
      board_.ClearCells();
      for (int seat : {own, (own + 2) % 4}) {
        const LayoutRecord layout = DefaultLayout(seat);
        for (int i = 0; i < kBoardCells; ++i)
          if (layout.cells[i]) board_.SetBoardCell(i / kBoardSize, i % kBoardSize, layout.cells[i]);
      }
      facts_.clockWise = clockWise;
      auto window = Paint(34 * 17, 34 * 17);
      // Screen points as they are, not turned: the middle of the bottom row and of the top row.
      const BoardGeometry& g = paint_.Geometry();
      const RECT bottom = g.PointRect(8, 16), top = g.PointRect(8, 0), left = g.PointRect(0, 8);
      auto drawn = [&](const RECT& r) {
        const int x = r.left + g.w / 5 + 1, y = r.top + g.h;
        return window->At(x, y) != PixelOfDC(paint_.BackBuffer(), x, y);
      };
      EXPECT_TRUE(drawn(bottom));
      EXPECT_TRUE(drawn(top));
      EXPECT_FALSE(drawn(left));
      // The bottom piece is in the own colour slot.
      const int slot = CBoardPaint::ColourSlot(own, own, false);
      const RECT pr = {bottom.left + g.w / 5, bottom.top + g.h / 5,
                       bottom.left + g.w / 5 + 2 * (g.w - g.w / 5),
                       bottom.top + g.h / 5 + 2 * (g.h - g.h / 5)};
      LONG bx = 8, by = 16;
      TurnToBoard(own, clockWise, bx, by);
      EXPECT_EQ(Pixels(*window, pr),
                Frame(kStrip[2][slot == 0 ? 0 : slot == 1 ? 1 : slot + 1], 13,
                      CBoardPaint::PieceFrame(board_.GetBoardCell(by, bx)), pr.right - pr.left,
                      pr.bottom - pr.top));
    }
}

// A mark is the mask ANDed then the picture ORed over the point; the last move's target only
// while the selection is shown; redrawing the point removes it.
TEST_F(BoardPaintTest, MarksFromTheMarkStrip) {
  board_.SetBoardCell(12, 8, 7);
  facts_.lastFrom = {8, 12};
  facts_.lastTo = {8, 11};
  for (bool shown : {false, true}) {
    facts_.selectionShown = shown;
    auto window = Paint(900, 34 * 20);
    const BoardGeometry& g = paint_.Geometry();
    Surface plain(900, 34 * 20);
    paint_.EraseCopy(plain.dc(), {}, facts_);
    for (int x = 0; x < kBoardSize; ++x)
      for (int y = 0; y < kBoardSize; ++y) paint_.DrawPoint(plain.dc(), facts_, x, y);
    const struct {
      BoardPoint at;
      int frame;
      bool drawn;
    } marks[] = {{{8, 12}, 0, true}, {{8, 11}, 2, shown}};
    for (const auto& m : marks) {
      const RECT r = RectOf(m.at.x, m.at.y);
      const auto under = Pixels(plain, r);
      const auto picture = Frame(IDB_MARKS, 6, m.frame, 2 * g.w, 2 * g.h);
      const auto mask = Frame(IDB_MARKS, 6, m.frame + 1, 2 * g.w, 2 * g.h);
      std::vector<COLORREF> expected(under.size());
      for (size_t i = 0; i < under.size(); ++i)
        expected[i] = m.drawn ? ((under[i] & mask[i]) | picture[i]) : under[i];
      EXPECT_EQ(Pixels(*window, r), expected) << "frame " << m.frame << ", shown " << shown;
    }
    // The hover mark, and the point redrawn without it.
    paint_.DrawMark(window->dc(), facts_, {8, 11}, Mark::kHover);
    EXPECT_NE(Pixels(*window, RectOf(8, 11)), Pixels(plain, RectOf(8, 11)));
    paint_.DrawPoint(window->dc(), facts_, 8, 11);
    EXPECT_EQ(Pixels(*window, RectOf(8, 11)), Pixels(plain, RectOf(8, 11)));
  }
}

// Pixels of white text (smoothed edges included) in a rectangle of the window.
int WhitePixels(const Surface& s, const RECT& r) {
  int n = 0;
  for (COLORREF c : Pixels(s, r)) n += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;
  return n;
}

TEST_F(BoardPaintTest, CaptionsAndTheDrawCountdown) {
  facts_.stepNumber = 12;
  const RECT stepLine = {20, 20, 170, 38}, countdown = {20, 40, 170, 80};
  for (int left : {0, 1, 10, 11}) {
    facts_.drawStepsLeft = left;
    auto window = Paint(1024, 768);
    EXPECT_GT(WhitePixels(*window, stepLine), 20) << left;
    const bool shown = left >= 1 && left <= 10;
    EXPECT_EQ(WhitePixels(*window, countdown) > 20, shown) << left;
    // Its black shadow one pixel right and down of a white pixel.
    bool shadowed = false;
    for (int y = 20; y < 38 && !shadowed; ++y)
      for (int x = 20; x < 170 && !shadowed; ++x)
        shadowed = window->At(x, y) == RGB(255, 255, 255) && window->At(x + 1, y + 1) == RGB(0, 0, 0);
    EXPECT_TRUE(shadowed);
  }
  // The caption area is restored before the captions are drawn again: no trace of old texts.
  facts_.drawStepsLeft = 5;
  auto window = Paint(1024, 768);
  facts_.drawStepsLeft = 0;
  paint_.DrawCaptions(window->dc(), facts_);
  EXPECT_EQ(WhitePixels(*window, countdown), 0);
  EXPECT_EQ(Pixels(*window, countdown), [&] {
    Surface back(1024, 768);
    BitBlt(back.dc(), 0, 0, 1024, 768, paint_.BackBuffer(), 0, 0, SRCCOPY);
    return Pixels(back, countdown);
  }());
}

// The erase copies the back buffer everywhere but the excluded rectangles.
TEST_F(BoardPaintTest, EraseCopyLeavesExcludedRectangles) {
  paint_.RebuildBackBuffer({0, 0, 640, 480}, facts_);
  Surface window(640, 480, RGB(255, 0, 255));
  const RECT panel = {300, 400, 364, 470};
  paint_.EraseCopy(window.dc(), {panel}, facts_);
  EXPECT_EQ(window.At(300, 400), RGB(255, 0, 255));
  EXPECT_EQ(window.At(363, 469), RGB(255, 0, 255));
  EXPECT_EQ(window.At(299, 400), PixelOfDC(paint_.BackBuffer(), 299, 400));
  EXPECT_EQ(window.At(364, 469), PixelOfDC(paint_.BackBuffer(), 364, 469));
  // DrawBoard keeps out of them too.
  board_.SetBoardCell(16, 7, 1);
  Surface second(640, 480, RGB(255, 0, 255));
  const RECT hq = RectOf(7, 16);
  paint_.DrawBoard(second.dc(), facts_, {hq});
  EXPECT_EQ(second.At(hq.left + 3, hq.top + 3), RGB(255, 0, 255));
}

// Background: the document's colour, or its picture stretched over the whole buffer.
TEST_F(BoardPaintTest, BackgroundColourOrPicture) {
  const DWORD green[4] = {0x0AC81E, 0x0AC81E, 0x0AC81E, 0x0AC81E};  // RGB(10, 200, 30)
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, green);
  facts_.backBitmap = bitmap;
  facts_.backPicture = true;
  paint_.RebuildBackBuffer({0, 0, 400, 340}, facts_);
  EXPECT_EQ(PixelOfDC(paint_.BackBuffer(), 0, 0), RGB(10, 200, 30));
  EXPECT_EQ(PixelOfDC(paint_.BackBuffer(), 399, 339), RGB(10, 200, 30));
  facts_.backPicture = false;
  paint_.RebuildBackBuffer({0, 0, 400, 340}, facts_);
  EXPECT_EQ(PixelOfDC(paint_.BackBuffer(), 399, 339), facts_.backColor);
  DeleteObject(bitmap);
}

// The back buffer's pixels after a rebuild for a client of cx x cy.
std::vector<COLORREF> Rebuilt(CBoardPaint& paint, const BoardPaintFacts& facts, int cx, int cy) {
  paint.RebuildBackBuffer({0, 0, cx, cy}, facts);
  Surface copy(cx, cy);
  BitBlt(copy.dc(), 0, 0, cx, cy, paint.BackBuffer(), 0, 0, SRCCOPY);
  return Pixels(copy, {0, 0, cx, cy});
}

// A rebuild copies the background and logo it made last time when they and the size are the
// same, and makes them afresh when any of them changed; the labels are drawn over it each time.
TEST_F(BoardPaintTest, RebuildsFollowWhatChangedUnderTheKeptBackground) {
  const std::string logo = tarvo::test::InstallDir() + "/theme/logo_0.bmp";
  ASSERT_TRUE(paint_.LoadLogo(logo.c_str()));
  const std::vector<COLORREF> first = Rebuilt(paint_, facts_, 400, 340);
  EXPECT_EQ(Rebuilt(paint_, facts_, 400, 340), first);
  for (std::string& name : second_) name += " and more";
  EXPECT_NE(Rebuilt(paint_, facts_, 400, 340), first);
  for (std::string& name : second_) name.resize(name.size() - 9);
  EXPECT_EQ(Rebuilt(paint_, facts_, 400, 340), first) << "a label of the last rebuild stayed";

  const COLORREF colour = facts_.backColor;
  facts_.backColor = RGB(200, 20, 20);
  EXPECT_EQ(Rebuilt(paint_, facts_, 400, 340).front(), RGB(200, 20, 20));
  facts_.backColor = colour;
  EXPECT_EQ(Rebuilt(paint_, facts_, 400, 340), first);

  const DWORD green[4] = {0x0AC81E, 0x0AC81E, 0x0AC81E, 0x0AC81E}, blue[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  HBITMAP pictures[2] = {CreateBitmap(2, 2, 1, 32, green), CreateBitmap(2, 2, 1, 32, blue)};
  facts_.backPicture = true;
  facts_.backBitmap = pictures[0];
  EXPECT_EQ(Rebuilt(paint_, facts_, 400, 340).front(), RGB(10, 200, 30));
  facts_.backBitmap = pictures[1];
  EXPECT_EQ(Rebuilt(paint_, facts_, 400, 340).front(), RGB(0, 0, 255));
  facts_.backPicture = false;
  EXPECT_EQ(Rebuilt(paint_, facts_, 400, 340), first);
  for (HBITMAP b : pictures) DeleteObject(b);

  const std::vector<COLORREF> larger = Rebuilt(paint_, facts_, 500, 400);
  EXPECT_EQ(larger.back(), facts_.backColor);
  EXPECT_EQ(Rebuilt(paint_, facts_, 400, 340), first);
  ASSERT_TRUE(paint_.LoadLogo(logo.c_str()));
  EXPECT_EQ(Rebuilt(paint_, facts_, 400, 340), first) << "the same logo loaded again";
}

// A rebuild under other seat labels draws only what the last labels covered, from the background,
// the logo and the topology: the result is what a painter drawing everything afresh makes, at
// each table size and with labels long enough to reach over the board.
TEST_F(BoardPaintTest, ARebuildUnderOtherLabelsMatchesAWholeRedraw) {
  const std::string logo = tarvo::test::InstallDir() + "/theme/logo_0.bmp";
  ASSERT_TRUE(paint_.LoadLogo(logo.c_str()));
  const std::string first[kSeatCount] = {"south", "east", "north", "west"};
  const std::string longer[kSeatCount] = {"a much longer name of the south seat", "东家的一个很长很长的名字",
                                          "the north seat's rather long name", "西"};
  for (const int players : {2, 4})
    for (const SIZE size : {SIZE{400, 340}, SIZE{1024, 768}}) {
      facts_.playerCount = players;
      for (const auto* labels : {first, longer, first}) {
        for (int s = 0; s < kSeatCount; ++s) second_[s] = labels[s];
        const std::vector<COLORREF> relabelled = Rebuilt(paint_, facts_, size.cx, size.cy);
        CBoardPaint fresh;
        ASSERT_TRUE(fresh.LoadBitmaps(module_));
        ASSERT_TRUE(fresh.LoadLogo(logo.c_str()));
        EXPECT_EQ(relabelled, Rebuilt(fresh, facts_, size.cx, size.cy))
            << players << " players, " << size.cx << "x" << size.cy << ", labels " << labels[0];
      }
    }
}

// Seat labels: drawn beside the panels once the board has its cells, none before.
TEST_F(BoardPaintTest, SeatLabelsBesidePanels) {
  facts_.playerCount = 4;
  auto window = Paint(1024, 768);
  const BoardGeometry& g = paint_.Geometry();
  const POINT top = SeatPanelOrigin(g, 22, 0, 2);
  const RECT topText = {top.x + 64, top.y - 1, top.x + 140, top.y + 32};
  EXPECT_GT(WhitePixels(*window, topText), 20);
  const POINT own = SeatPanelOrigin(g, 11, 33, 3);
  EXPECT_GT(WhitePixels(*window, {own.x - 80, own.y - 1, own.x - 1, own.y + 32}), 20);

  CBoard bare;  // no cell store
  facts_.board = &bare;
  auto without = Paint(1024, 768);
  EXPECT_EQ(WhitePixels(*without, topText), 0);
}

// The loss animation draws over the arm and the area comes back as the board was.
TEST_F(BoardPaintTest, LossFrameAndRestore) {
  const LayoutRecord layout = DefaultLayout(2);
  for (int i = 0; i < kBoardCells; ++i)
    if (layout.cells[i]) board_.SetBoardCell(i / kBoardSize, i % kBoardSize, layout.cells[i]);
  auto window = Paint(1024, 768);
  Surface before(1024, 768);
  BitBlt(before.dc(), 0, 0, 1024, 768, window->dc(), 0, 0, SRCCOPY);
  const BoardPoint centre{8, 2};
  const RECT area = paint_.LossRect(facts_, centre);
  for (int frame = 0; frame < 7; ++frame) {
    paint_.DrawLossFrame(window->dc(), facts_, centre, frame);
    EXPECT_NE(Pixels(*window, area), Pixels(before, area)) << frame;
    paint_.RestoreArea(window->dc(), facts_, area);
    EXPECT_EQ(Pixels(*window, area), Pixels(before, area)) << frame;
  }
}

// A window too small for a board, or none at all, and cells no seat owns: nothing is drawn and
// nothing is written outside the surfaces.
TEST_F(BoardPaintTest, NoBoardToDrawAndForeignValues) {
  const SIZE sizes[] = {{0, 0}, {40, 20}, {-5, 10}};
  for (const SIZE& size : sizes) {
    paint_.RebuildBackBuffer({0, 0, size.cx, size.cy}, facts_);
    Surface window(64, 64);
    paint_.EraseCopy(window.dc(), {}, facts_);
    paint_.DrawBoard(window.dc(), facts_, {});
    paint_.DrawPointValue(window.dc(), facts_, 8, 8, 105);
    paint_.DrawMark(window.dc(), facts_, {8, 8}, Mark::kHover);
    paint_.DrawLossFrame(window.dc(), facts_, {8, 14}, 3);
    EXPECT_EQ(paint_.BackBuffer() != nullptr, size.cx > 0 && size.cy > 0);
  }
  auto window = Paint(600, 34 * 15);
  const auto before = Pixels(*window, {0, 0, 600, 34 * 15});
  for (LONG value : {-7L, 0L, 450L, 1005L, 99999L}) {
    paint_.DrawPointValue(window->dc(), facts_, 8, 9, value);
    paint_.DrawPointValue(window->dc(), facts_, 17, 9, 101);  // off the board
    paint_.DrawMark(window->dc(), facts_, {-1, -1}, Mark::kLastFrom);
    paint_.DrawLossFrame(window->dc(), facts_, {8, 14}, 7);  // no such frame
  }
  EXPECT_EQ(Pixels(*window, {0, 0, 600, 34 * 15}), before);
}

// The whole board mid-game at each piece size: the four seats' pieces tell apart by
// colour. With TARVO_BOARD_PNG naming a file, each size is written as a PNG to look at.
TEST_F(BoardPaintTest, WholeBoardMidGame) {
  for (int seat = 0; seat < 4; ++seat) {
    const LayoutRecord layout = DefaultLayout(seat);
    for (int i = 0; i < kBoardCells; ++i)
      if (layout.cells[i]) board_.SetBoardCell(i / kBoardSize, i % kBoardSize, layout.cells[i]);
  }
  board_.SetBoardCell(10, 8, board_.GetBoardCell(11, 8));
  board_.SetBoardCell(11, 8, 0);
  facts_.lastFrom = {8, 11};
  facts_.lastTo = {8, 10};
  facts_.selectionShown = true;
  facts_.stepNumber = 3;
  facts_.drawStepsLeft = 7;
  // The install folder's theme: the background picture and the board's backing.
  const std::string theme = tarvo::test::InstallDir() + "/theme/";
  HBITMAP background = static_cast<HBITMAP>(
      LoadImageA(nullptr, (theme + "BK_0.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(background, nullptr);
  facts_.backBitmap = background;
  facts_.backPicture = true;
  ASSERT_TRUE(paint_.LoadLogo((theme + "logo_0.bmp").c_str()));
  const SIZE sizes[] = {{1024, 768}, {700, 476}, {520, 340}};
  for (const SIZE& size : sizes) {
    auto window = Paint(size.cx, size.cy);
    paint_.DrawMark(window->dc(), facts_, {7, 12}, Mark::kHover);
    // The mean colour of each seat's piece in the middle of its back row.
    int mean[4][3] = {};
    for (int seat = 0; seat < 4; ++seat) {
      const BoardPoint p = OwnViewToBoard(seat, 15, 8);
      ASSERT_NE(board_.GetBoardCell(p.y, p.x), 0) << seat;
      const auto pixels = Pixels(*window, PieceRect(p.x, p.y));
      for (COLORREF c : pixels)
        mean[seat][0] += GetRValue(c), mean[seat][1] += GetGValue(c), mean[seat][2] += GetBValue(c);
      for (int& m : mean[seat]) m /= static_cast<int>(pixels.size());
    }
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) {
        const int distance = std::abs(mean[a][0] - mean[b][0]) + std::abs(mean[a][1] - mean[b][1]) +
                             std::abs(mean[a][2] - mean[b][2]);
        EXPECT_GT(distance, 60) << "seats " << a << " and " << b << " at " << size.cx;
      }
    if (const char* path = std::getenv("TARVO_BOARD_PNG")) {
      EXPECT_TRUE(window->SavePng(std::string(path) + "." + std::to_string(size.cx) + ".png"));
    }
  }
  DeleteObject(background);
}

}  // namespace
