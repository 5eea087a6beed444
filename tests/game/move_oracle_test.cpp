// The move check against an independent description of moving, on seeded random positions: a
// move is one road step, or a railway run through empty points that keeps its direction and turns
// only through a corner arc (any railway run for a piece that turns freely). Every path found is
// also walked link by link.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <string>

#include "board.h"
#include "move_rules.h"

namespace {

struct Dir {
  int dx, dy;
  bool operator<(const Dir& o) const { return dx != o.dx ? dx < o.dx : dy < o.dy; }
  bool operator==(const Dir& o) const = default;
};

// The link between two neighbouring points; a diagonal cell holds the link of only one of the
// two diagonals crossing it (13, 23 and 24 fall to the right, 14, 25 and 26 rise).
LONG Link(const CBoard& b, int x1, int y1, int x2, int y2) {
  const LONG link = b.GridValue(y1 + y2, x1 + x2);
  if (x1 == x2 || y1 == y2) return link;
  const bool falls = (x2 - x1) * (y2 - y1) > 0;
  const bool fallingLink = link == 13 || link == 23 || link == 24;
  const bool risingLink = link == 14 || link == 25 || link == 26;
  return (falls ? fallingLink : risingLink) ? link : 0;
}
bool IsRoad(LONG link) { return link >= 11 && link <= 14; }
bool IsRail(LONG link) { return link >= 21 && link <= 34; }
bool IsArc(LONG link) { return link >= 23 && link <= 26; }

// A point a run may pass: empty, on the board, a point or a railway passed through.
bool Passable(const CBoard& b, int x, int y) {
  return IsOnBoard(x, y) && b.GetBoardCell(y, x) == 0;
}

// Targets reachable by railway from `from`: straight runs keep their direction and turn only
// through an arc; a piece that turns freely takes any run.
std::set<std::pair<int, int>> RailTargets(const CBoard& b, BoardPoint from, bool freeTurn) {
  std::set<std::pair<int, int>> targets;
  std::set<std::tuple<int, int, int, int>> seen;
  std::deque<std::tuple<int, int, Dir>> queue;
  queue.push_back({from.x, from.y, Dir{0, 0}});
  while (!queue.empty()) {
    auto [x, y, d] = queue.front();
    queue.pop_front();
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        if (!dx && !dy) continue;
        const int nx = x + dx, ny = y + dy;
        if (!IsOnBoard(nx, ny) || !IsRail(Link(b, x, y, nx, ny))) continue;
        const bool diagonal = dx && dy;
        if (diagonal != IsArc(Link(b, x, y, nx, ny))) continue;
        Dir next{dx, dy};
        const bool started = !(d == Dir{0, 0});
        if (diagonal) {
          // An arc meets the top and bottom arms' columns upright and the side arms' rows level:
          // it is entered along the line it meets there and left along the other line.
          const bool upright = y <= 5 || y >= 11;
          const Dir entry = upright ? Dir{0, dy} : Dir{dx, 0};
          next = upright ? Dir{dx, 0} : Dir{0, dy};
          if (!freeTurn && started && !(d == entry)) continue;
        } else if (!freeTurn && started && !(next == d)) {
          continue;
        }
        if (freeTurn) next = Dir{0, 0};
        targets.insert({nx, ny});
        if (!Passable(b, nx, ny)) continue;
        if (seen.insert({nx, ny, next.dx, next.dy}).second) queue.push_back({nx, ny, next});
      }
  }
  return targets;
}

// Whether the independent description lets the piece at `from` move to `to`.
bool OracleAllows(const CBoard& b, BoardPoint from, BoardPoint to, int players, bool ruleA) {
  const LONG a = b.GetBoardCell(from.y, from.x), t = b.GetBoardCell(to.y, to.x);
  const LONG type = b.PointType(to.x, to.y);
  if (a <= 0 || from == to || type < 1 || type > 3) return false;
  if (type == kCamp && t) return false;
  if (t && CellOwner(t) == CellOwner(a)) return false;
  if (t && players == 4 && (CellOwner(t) + CellOwner(a)) % 2 == 0) return false;
  if (CellCode(a) == kPieceMine || b.PointType(from.x, from.y) == kHeadquarters) return false;
  if (std::abs(to.x - from.x) <= 1 && std::abs(to.y - from.y) <= 1 &&
      IsRoad(Link(b, from.x, from.y, to.x, to.y)))
    return true;
  const bool freeTurn = CellCode(a) == kPieceEngineer || (CellCode(a) == kPieceBomb && ruleA);
  return RailTargets(b, from, false).count({to.x, to.y}) ||
         (freeTurn && RailTargets(b, from, true).count({to.x, to.y}));
}

// The path found, walked from the piece to the target: every step a link of the right kind,
// every point passed empty and passed once.
void CheckPath(const CBoard& b, const CMoveRules& rules, BoardPoint from, BoardPoint to) {
  std::vector<BoardPoint> walk{from};
  for (int i = 0; i < rules.PathLength(); ++i) walk.push_back(rules.Path()[i]);
  walk.push_back(to);
  std::set<std::pair<int, int>> passed;
  for (size_t i = 1; i < walk.size(); ++i) {
    const BoardPoint p = walk[i - 1], q = walk[i];
    ASSERT_LE(std::abs(q.x - p.x), 1);
    ASSERT_LE(std::abs(q.y - p.y), 1);
    const LONG link = Link(b, p.x, p.y, q.x, q.y);
    ASSERT_TRUE(walk.size() == 2 ? (IsRoad(link) || IsRail(link)) : IsRail(link))
        << p.x << "," << p.y << " -> " << q.x << "," << q.y;
    if (i + 1 < walk.size()) {
      ASSERT_EQ(b.GetBoardCell(q.y, q.x), 0);
      ASSERT_TRUE(passed.insert({q.x, q.y}).second);
    }
  }
}

// The points of the board that a piece may stand on.
std::vector<BoardPoint> Points(const CBoard& board) {
  std::vector<BoardPoint> points;
  for (int y = 0; y < kBoardSize; ++y)
    for (int x = 0; x < kBoardSize; ++x)
      if (board.PointType(x, y) >= 1 && board.PointType(x, y) <= 3) points.push_back({x, y});
  return points;
}

// A cleared board with 4 to 63 pieces of any seat and code on random points.
void PlaceRandomPieces(CBoard& board, const std::vector<BoardPoint>& points, std::mt19937& random) {
  board.ClearCells();
  const int pieces = 4 + static_cast<int>(random() % 60);
  for (int i = 0; i < pieces; ++i) {
    const BoardPoint p = points[random() % points.size()];
    board.SetBoardCell(p.y, p.x, static_cast<LONG>(random() % 4 * 100 + 1 + random() % 12));
  }
}

TEST(MoveOracle, RandomPositionsAgreeWithTheDescription) {
  std::mt19937 random(1998);
  CBoard board;
  ASSERT_TRUE(board.RebuildCellStore());
  const std::vector<BoardPoint> points = Points(board);
  ASSERT_EQ(points.size(), 129u);

  int allowed = 0, checked = 0;
  for (int trial = 0; trial < 80; ++trial) {
    PlaceRandomPieces(board, points, random);
    const int players = trial % 2 ? 4 : 2;
    const bool ruleA = trial % 3 == 0;
    CMoveRules rules(board);
    rules.SetPlayerCount(players);
    rules.SetRuleFlagA(ruleA);
    const std::string before = board.ToText();
    std::vector<BoardPoint> occupied;
    for (const BoardPoint& p : points)
      if (board.GetBoardCell(p.y, p.x)) occupied.push_back(p);
    for (int pick = 0; pick < 6; ++pick) {
      const BoardPoint from = occupied[random() % occupied.size()];
      for (const BoardPoint& to : points) {
        rules.SetSelected(from);
        const bool found = rules.CanMoveTo(to.x, to.y);
        ++checked;
        ASSERT_EQ(found, OracleAllows(board, from, to, players, ruleA))
            << before << "\nfrom " << from.x << "," << from.y << " to " << to.x << "," << to.y
            << " players " << players << " rule A " << ruleA;
        if (found) {
          ++allowed;
          CheckPath(board, rules, from, to);
        }
      }
    }
    ASSERT_EQ(board.ToText(), before);
  }
  EXPECT_GT(allowed, 500);
  EXPECT_GT(checked, 40000);
}

// The targets of one search are the points the move check allows, one by one, for every piece
// of random positions and for the empty points of the middle column; the board and the last target are left alone.
TEST(MoveTargets, AreThePointsTheMoveCheckAllows) {
  std::mt19937 random(2024);
  CBoard board;
  ASSERT_TRUE(board.RebuildCellStore());
  const std::vector<BoardPoint> points = Points(board);
  std::vector<BoardPoint> targets;
  int allowed = 0, engineerAllowed = 0;
  for (int trial = 0; trial < 40; ++trial) {
    PlaceRandomPieces(board, points, random);
    CMoveRules rules(board);
    rules.SetPlayerCount(trial % 2 ? 4 : 3);
    rules.SetRuleFlagA(trial % 3 == 0);
    const std::string before = board.ToText();
    for (const BoardPoint& from : points) {
      const LONG piece = board.GetBoardCell(from.y, from.x);
      if (!piece && from.x != 8) continue;
      rules.SetSelected(from);
      const BoardPoint target = rules.Target();
      rules.MoveTargets(targets);
      ASSERT_EQ(rules.Target(), target);
      ASSERT_EQ(board.ToText(), before);
      std::bitset<kBoardCells> found;
      for (size_t i = 0; i < targets.size(); ++i) {
        const int at = targets[i].y * kBoardSize + targets[i].x;
        // Row by row, each point once.
        if (i) {
          ASSERT_LT(targets[i - 1].y * kBoardSize + targets[i - 1].x, at);
        }
        found.set(at);
      }
      for (int y = 0; y < kBoardSize; ++y)
        for (int x = 0; x < kBoardSize; ++x)
          ASSERT_EQ(found[y * kBoardSize + x], rules.CanMoveTo(x, y) == TRUE)
              << before << "\nfrom " << from.x << "," << from.y << " to " << x << "," << y;
      allowed += static_cast<int>(targets.size());
      if (CellCode(piece) == kPieceEngineer) engineerAllowed += static_cast<int>(targets.size());
    }
  }
  EXPECT_GT(allowed, 2000);
  EXPECT_GT(engineerAllowed, 300);
}

}  // namespace
