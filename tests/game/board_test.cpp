// The board model: points, links, camps and headquarters, the cell store, the own view and the
// turning between board and screen.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>

#include "board.h"
#include "board_geometry.h"
#include "windows.h"

namespace {

// The board's points drawn by hand, row y from the top: H headquarters, C camp, S station,
// '-' and '|' the centre's railways passed through, '.' no point.
constexpr const char* kPointMap[kBoardSize] = {
    "......SHSHS......", "......SSSSS......", "......SCSCS......", "......SSCSS......",
    "......SCSCS......", "......SSSSS......", "SSSSSSS-S-SSSSSSS", "HSCSCS|.|.|SCSCSH",
    "SSSCSSS-S-SSSCSSS", "HSCSCS|.|.|SCSCSH", "SSSSSSS-S-SSSSSSS", "......SSSSS......",
    "......SCSCS......", "......SSCSS......", "......SCSCS......", "......SSSSS......",
    "......SHSHS......",
};

LONG TypeOf(char c) {
  switch (c) {
    case 'H': return kHeadquarters;
    case 'C': return kCamp;
    case 'S': return kStation;
    case '-': return kRailAcross;
    case '|': return kRailAlong;
    default: return kNoPoint;
  }
}

TEST(BoardTopology, PointsCampsAndHeadquartersAreTheBoardsOwn) {
  CBoard board;
  for (int y = 0; y < kBoardSize; ++y)
    for (int x = 0; x < kBoardSize; ++x)
      EXPECT_EQ(board.PointType(x, y), TypeOf(kPointMap[y][x])) << "(" << x << ", " << y << ")";
  EXPECT_EQ(board.PointType(-1, 0), kNoPoint);
  EXPECT_EQ(board.PointType(0, 17), kNoPoint);
}

TEST(BoardTopology, CentrePositionsBetweenStationsArePassedThrough) {
  CBoard board;
  EXPECT_EQ(board.GridValue(12, 14), kRailAcross);  // (7, 6)
  EXPECT_EQ(board.GridValue(14, 12), kRailAlong);   // (6, 7)
  EXPECT_EQ(board.GridValue(14, 14), 0);            // (7, 7)
}

// The grid cell between two neighbouring points.
LONG LinkBetween(const CBoard& b, int x1, int y1, int x2, int y2) {
  return b.GridValue(y1 + y2, x1 + x2);
}

TEST(BoardTopology, CornerArcsJoinTheArmsFrontCorners) {
  CBoard board;
  EXPECT_EQ(LinkBetween(board, 5, 10, 6, 11), kArcFall1);
  EXPECT_EQ(LinkBetween(board, 10, 5, 11, 6), kArcFall2);
  EXPECT_EQ(LinkBetween(board, 11, 10, 10, 11), kArcRise1);
  EXPECT_EQ(LinkBetween(board, 6, 5, 5, 6), kArcRise2);
}

// Every arm, seen from its own seat, has the same roads and railways: the top arm's links turned.
TEST(BoardTopology, EveryArmHasTheSameLinksInItsOwnView) {
  CBoard board;
  auto kind = [](LONG link) {
    if (link == 11 || link == 12) return 'r';  // straight road
    if (link == 13 || link == 14) return 'd';  // camp diagonal
    if (link >= 21) return 'R';                // railway
    return '.';
  };
  for (int seat = 1; seat < 4; ++seat)
    for (int r = 11; r <= 16; ++r)
      for (int c = 6; c <= 10; ++c)
        for (auto [dr, dc] : {std::pair{0, 1}, {1, 0}, {1, 1}, {1, -1}}) {
          if (r + dr > 16 || c + dc < 6 || c + dc > 10) continue;
          const BoardPoint a0 = OwnViewToBoard(0, r, c), b0 = OwnViewToBoard(0, r + dr, c + dc);
          const BoardPoint a = OwnViewToBoard(seat, r, c), b = OwnViewToBoard(seat, r + dr, c + dc);
          EXPECT_EQ(kind(LinkBetween(board, a0.x, a0.y, b0.x, b0.y)),
                    kind(LinkBetween(board, a.x, a.y, b.x, b.y)))
              << "seat " << seat << " own view (" << r << ", " << c << ")+(" << dr << ", " << dc
              << ")";
        }
}

// The bottom arm's railways: second line, front line and both side columns from the second line
// to the front, and the front corners and middle joined to the centre.
TEST(BoardTopology, RailwaysRunWhereTheArmsLinesAre) {
  CBoard board;
  std::set<std::pair<int, int>> rails;  // (x, y) of each point with a railway link down or right
  for (int y = 11; y <= 16; ++y)
    for (int x = 6; x <= 10; ++x) {
      if (x < 10 && LinkBetween(board, x, y, x + 1, y) >= 21) rails.insert({x * 100 + y, 'h'});
      if (y < 16 && LinkBetween(board, x, y, x, y + 1) >= 21) rails.insert({x * 100 + y, 'v'});
    }
  std::set<std::pair<int, int>> expected;
  for (int x = 6; x < 10; ++x) expected.insert({x * 100 + 11, 'h'}), expected.insert({x * 100 + 15, 'h'});
  for (int y = 11; y < 15; ++y) expected.insert({600 + y, 'v'}), expected.insert({1000 + y, 'v'});
  EXPECT_EQ(rails, expected);
  for (int x : {6, 8, 10}) EXPECT_GE(LinkBetween(board, x, 10, x, 11), 21) << x;
  EXPECT_EQ(LinkBetween(board, 7, 10, 7, 11), 0);
}

// A board with a cell store in table state 0 (no layout placed).
struct StoredBoard : CBoard {
  StoredBoard() { EXPECT_TRUE(RebuildCellStore()); }
};

TEST(CellStore, ANewStoreReadsZeroEverywhere) {
  StoredBoard board;
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) ASSERT_EQ(board.GetBoardCell(r, c), 0);
}

// value + by, wrapping at 32 bits.
LONG Shifted(LONG value, int by) {
  return static_cast<LONG>(static_cast<DWORD>(value) + static_cast<DWORD>(by));
}

// One rebuild per second of the minute gives every storage offset; each keeps every value.
TEST(CellStore, SetThenGetKeepsEveryValueForEveryOffset) {
  CBoard board;
  board.SetTableState(kTableWatching);
  board.SetOwnSeat(3);
  std::set<LONG> offsets;
  for (int second = 0; second < 60; ++second) {
    ASSERT_TRUE(board.RebuildCellStore());
    offsets.insert(board.StorageOffset());
    EXPECT_EQ(board.TableState(), kTableWatching);
    EXPECT_EQ(board.OwnSeat(), 3);
    for (LONG value : {0, 1, 112, 399, 1000, -1, INT_MAX, INT_MIN}) {
      for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) board.SetBoardCell(r, c, Shifted(value, r - c));
      for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
          ASSERT_EQ(board.GetBoardCell(r, c), Shifted(value, r - c))
              << "offset " << board.StorageOffset();
    }
    tarvo::clock::Advance(1000);
  }
  EXPECT_EQ(offsets.size(), 60u);
  EXPECT_EQ(*offsets.begin(), 10);
  EXPECT_EQ(*offsets.rbegin(), 69);
}

TEST(CellStore, PointsOffTheBoardAreRefused) {
  StoredBoard board;
  board.SetBoardCell(16, 16, 7);
  for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {17, 0}, {0, 17}, {16, 17}, {INT_MAX, 3}}) {
    board.SetBoardCell(r, c, 55);
    EXPECT_EQ(board.GetBoardCell(r, c), 0);
  }
  EXPECT_EQ(board.ToText(), "7@16,16");

  CBoard storeless;
  storeless.SetBoardCell(3, 3, 5);
  EXPECT_EQ(storeless.GetBoardCell(3, 3), 0);
}

TEST(CellStore, TableStateTwoPlacesTheDefaultLayoutWithoutAFile) {
  CBoard board;
  board.SetTableState(kTablePlaying);
  ASSERT_TRUE(board.RebuildCellStore("no such file.kxs"));
  EXPECT_EQ(board.ToText(),
            "5@6,11 8@7,11 1@8,11 8@9,11 5@10,11 7@6,12 6@8,12 7@10,12 2@6,13 12@7,13 12@9,13 "
            "2@10,13 4@6,14 6@8,14 4@10,14 3@6,15 10@7,15 8@8,15 3@9,15 11@10,15 11@6,16 9@7,16 "
            "11@8,16 7@9,16 6@10,16");
}

// The default army turned into each seat's arm: 25 pieces of the right counts on that arm's
// points, the flag in a headquarters, no bomb on the front line, code 11 on the last two lines.
TEST(OwnView, TheDefaultLayoutTurnsIntoEverySeatsArm) {
  const std::map<LONG, int> army{{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 3},
                                 {7, 3}, {8, 3}, {9, 1}, {10, 1}, {11, 3}, {12, 2}};
  for (int seat = 0; seat < 4; ++seat) {
    StoredBoard board;
    board.SetOwnSeat(seat);
    board.PlaceDefaultLayout();
    board.TurnOwnLayoutToArm();
    std::map<LONG, int> counted;
    for (int y = 0; y < kBoardSize; ++y)
      for (int x = 0; x < kBoardSize; ++x) {
        const LONG v = board.GetBoardCell(y, x);
        if (!v) continue;
        ASSERT_EQ(CellOwner(v), seat);
        const LONG code = CellCode(v);
        ++counted[code];
        const bool inArm[4] = {y >= 11 && x >= 6 && x <= 10, x <= 5 && y >= 6 && y <= 10,
                               y <= 5 && x >= 6 && x <= 10, x >= 11 && y >= 6 && y <= 10};
        EXPECT_TRUE(inArm[seat]) << seat << ": " << v << " at " << x << "," << y;
        EXPECT_NE(board.PointType(x, y), kCamp);
        EXPECT_TRUE(code != kPieceFlag || board.PointType(x, y) == kHeadquarters);
        EXPECT_TRUE(code != kPieceBomb || !(x == 5 || x == 11 || y == 5 || y == 11));
        EXPECT_TRUE(code != kPieceMine || x <= 1 || x >= 15 || y <= 1 || y >= 15);
      }
    EXPECT_EQ(counted, army) << "seat " << seat;
    EXPECT_TRUE(board.IsConsistent());
  }
}

// With ClockWise on the screen is the own view: the own arm at the bottom.
TEST(Turning, ClockwiseScreenIsTheOwnView) {
  for (int seat = 0; seat < 4; ++seat)
    for (int r = 0; r < kBoardSize; ++r)
      for (int c = 0; c < kBoardSize; ++c) {
        const BoardPoint p = OwnViewToBoard(seat, r, c);
        LONG x = p.x, y = p.y;
        TurnToScreen(seat, TRUE, x, y);
        ASSERT_EQ(x, c);
        ASSERT_EQ(y, r);
      }
}

TEST(Turning, TurningBackGivesThePointForEverySeatAndDirection) {
  for (int seat = 0; seat < 4; ++seat)
    for (BOOL clockWise : {TRUE, FALSE})
      for (LONG y = 0; y < kBoardSize; ++y)
        for (LONG x = 0; x < kBoardSize; ++x) {
          LONG sx = x, sy = y;
          TurnToScreen(seat, clockWise, sx, sy);
          ASSERT_TRUE(IsOnBoard(sx, sy));
          LONG bx = sx, by = sy;
          TurnToBoard(seat, clockWise, bx, by);
          ASSERT_EQ((BoardPoint{bx, by}), (BoardPoint{x, y})) << seat << " " << clockWise;
          // And from the screen: every screen point is some board point's image.
          LONG tx = x, ty = y;
          TurnToBoard(seat, clockWise, tx, ty);
          TurnToScreen(seat, clockWise, tx, ty);
          ASSERT_EQ((BoardPoint{tx, ty}), (BoardPoint{x, y})) << seat << " " << clockWise;
        }
}

TEST(Turning, SeatsSeeTheirArmAtTheBottom) {
  struct Case {
    int seat;
    BOOL clockWise;
    LONG x, y, sx, sy;
  } cases[] = {
      {0, TRUE, 0, 8, 0, 8},     {0, FALSE, 0, 8, 16, 8},  // mirrored: column 0 on the right
      {2, TRUE, 7, 0, 9, 16},    {2, FALSE, 7, 0, 7, 16},  // seat 2's headquarters at the bottom
      {1, TRUE, 0, 7, 7, 16},    {1, FALSE, 0, 7, 9, 16},  //
      {3, TRUE, 16, 7, 9, 16},   {3, FALSE, 16, 7, 7, 16},
  };
  for (const Case& c : cases) {
    LONG x = c.x, y = c.y;
    TurnToScreen(c.seat, c.clockWise, x, y);
    EXPECT_EQ((BoardPoint{x, y}), (BoardPoint{c.sx, c.sy})) << c.seat << " " << c.clockWise;
  }
}

TEST(Geometry, PointRectanglesAndClicksAgree) {
  const BoardGeometry g = BoardGeometry::ForClient(340, 340);
  EXPECT_EQ(g.w, 10);
  EXPECT_EQ(g.h, 10);
  EXPECT_EQ(g.W, 330);
  EXPECT_EQ(g.X, 5);
  EXPECT_EQ(BoardGeometry::ForClient(500, 340).X, 85);
  const RECT r = g.PointRect(0, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.bottom, 20);
  for (int sy = 0; sy < kBoardSize; ++sy)
    for (int sx = 0; sx < kBoardSize; ++sx) {
      const RECT p = g.PointRect(sx, sy);
      LONG hx = -1, hy = -1;
      ASSERT_TRUE(g.HitTest(p.left, p.top, &hx, &hy));
      EXPECT_EQ((BoardPoint{hx, hy}), (BoardPoint{sx, sy}));
      ASSERT_TRUE(g.HitTest(p.right - 1, p.bottom - 1, &hx, &hy));
      EXPECT_EQ((BoardPoint{hx, hy}), (BoardPoint{sx, sy}));
    }
  LONG hx, hy;
  EXPECT_FALSE(g.HitTest(-1, 100, &hx, &hy));
  EXPECT_FALSE(g.HitTest(340, 100, &hx, &hy));
  EXPECT_FALSE(g.HitTest(100, 340, &hx, &hy));
  EXPECT_FALSE(BoardGeometry{}.HitTest(0, 0, &hx, &hy));
}

TEST(Notation, TextRoundTripsAndRefusesMalformedEntries) {
  StoredBoard board;
  ASSERT_TRUE(board.FromText("5@6,15 205@8,5  313@16,8"));
  EXPECT_EQ(board.GetBoardCell(15, 6), 5);
  EXPECT_EQ(board.GetBoardCell(5, 8), 205);
  EXPECT_EQ(board.ToText(), "205@8,5 313@16,8 5@6,15");
  for (const char* bad : {"5@6", "5@17,0", "x", "5@6,15x", "5@-1,2"}) {
    EXPECT_FALSE(board.FromText(bad)) << bad;
    EXPECT_EQ(board.ToText(), "") << bad;
  }
}

TEST(Consistency, VisitMarksAndPiecesOffPointsAreCaught) {
  StoredBoard board;
  ASSERT_TRUE(board.FromText("5@6,15 213@8,5"));
  EXPECT_TRUE(board.IsConsistent());
  board.SetBoardCell(15, 7, kVisitMark);
  EXPECT_FALSE(board.IsConsistent());
  board.SetBoardCell(15, 7, 0);
  EXPECT_TRUE(board.IsConsistent());
  board.SetBoardCell(7, 7, 5);  // (7, 7) is no point
  EXPECT_FALSE(board.IsConsistent());
}

}  // namespace

namespace {

// A memory DC over a new bitmap filled with one colour.
struct MemoryDc {
  HDC dc;
  HBITMAP bitmap, old;
  MemoryDc(int size, COLORREF color) {
    dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    old = static_cast<HBITMAP>(SelectObject(dc, bitmap));
    HBRUSH brush = CreateSolidBrush(color);
    const RECT all{0, 0, size, size};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~MemoryDc() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

// Only the turned point's rectangle is copied from the back buffer.
TEST(Geometry, BlitPointCopiesTheTurnedPointsRectangle) {
  const BoardGeometry g{5, 5, 10, 10, 330, 330};
  MemoryDc back(340, RGB(200, 10, 10)), view(340, RGB(0, 0, 0));
  // Seat 2's board point (16, 16) is the screen's top left with ClockWise on.
  ASSERT_TRUE(BlitPoint(view.dc, back.dc, g, 2, TRUE, 16, 16));
  EXPECT_EQ(GetPixel(view.dc, 0, 0), RGB(200, 10, 10));
  EXPECT_EQ(GetPixel(view.dc, 19, 19), RGB(200, 10, 10));
  EXPECT_EQ(GetPixel(view.dc, 20, 19), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(view.dc, 19, 20), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(view.dc, 330, 330), RGB(0, 0, 0));
}

}  // namespace
