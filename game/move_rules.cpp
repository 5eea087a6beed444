// The movement rules: the move check, the railway path search, the no-move test and layout swaps.
#include "move_rules.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace {

// Direction-state bits: after the corner arcs 23 to 26, then left, right, up and down.
enum : LONG {
  kAfterArc23 = 1,
  kAfterArc24 = 2,
  kAfterArc25 = 4,
  kAfterArc26 = 8,
  kGoingLeft = 16,
  kGoingRight = 32,
  kGoingUp = 64,
  kGoingDown = 128,
};

bool IsRailAcross(LONG link) {
  return link == kRailAcross || link == 27 || link == 29 || link == 31 || link == 33;
}
bool IsRailAlong(LONG link) {
  return link == kRailAlong || link == 28 || link == 30 || link == 32 || link == 34;
}

// The front line of every arm: the lines next to the centre.
bool OnFrontLine(int x, int y) { return x == 5 || x == 11 || y == 5 || y == 11; }
// Any point but the last two lines of an arm.
bool BeforeLastTwoLines(int x, int y) {
  return (5 < x && x < 11 && 2 <= y && y < 15) || (5 < y && y < 11 && 2 <= x && x < 15);
}
// A piece of that code, of any owner.
bool IsPieceOf(LONG value, LONG code) { return value > 0 && value < 400 && CellCode(value) == code; }

// The rays along which HasNoMove looks for a first step, in their order.
constexpr int kRayDx[8] = {-1, 1, 1, -1, 0, 0, 1, -1};
constexpr int kRayDy[8] = {-1, 1, -1, 1, 1, -1, 0, 0};

}  // namespace

void CMoveRules::ForgetEntered() {
  m_entered.reset();
  m_enteredCount = 0;
}

void CMoveRules::ResetState() {
  m_pathLength = 0;
  m_roadUsed = FALSE;
  m_railUsed = FALSE;
  m_direction = -1;
}

// Only the search marks cells, so putting back the points it marked clears every mark; this
// spares reading the whole board after each direction class.
void CMoveRules::ClearVisitMarks() {
  for (int i = 0; i < m_visitedCount; ++i) {
    const BoardPoint p = m_visited[i];
    const LONG v = m_board.GetBoardCell(p.y, p.x);
    if (v >= kVisitMark) m_board.SetBoardCell(p.y, p.x, v - kVisitMark);
  }
  m_visitedCount = 0;
}

void CMoveRules::Restore(const StepState& s) {
  m_direction = s.direction;
  m_roadUsed = s.roadUsed;
  m_railUsed = s.railUsed;
}

BOOL CMoveRules::AreAllies(LONG a, LONG b) const {
  const LONG sum = a + b;
  return (200 < sum && sum < 300) || (400 < sum && sum < 500);
}

bool CMoveRules::PieceMoves(LONG a) const {
  // Nothing selected (or an empty point): there is no piece to move.
  if (a <= 0 || a >= kVisitMark) return false;
  return CellCode(a) != kPieceMine && m_board.PointType(m_selected.x, m_selected.y) != kHeadquarters;
}

bool CMoveRules::MayEndOn(LONG a, LONG type, LONG b) const {
  if (b == 0) return true;
  if (type == kCamp) return false;
  if (m_playerCount == 4 && AreAllies(a, b)) return false;
  return !SameOwner(a, b);
}

bool CMoveRules::TurnsFreely(LONG a) const {
  return CellCode(a) == kPieceEngineer || (CellCode(a) == kPieceBomb && m_ruleFlagA);
}

BOOL CMoveRules::CanMoveTo(int x, int y) {
  m_notAPoint = FALSE;
  m_pathLength = 0;
  if (!IsOnBoard(x, y) || (BoardPoint{x, y} == m_selected)) return FALSE;
  const LONG type = m_board.PointType(x, y);
  if (type < kHeadquarters || type > kStation) {
    m_notAPoint = TRUE;
    return FALSE;
  }
  const LONG a = m_board.GetBoardCell(m_selected.y, m_selected.x);
  if (!PieceMoves(a) || !MayEndOn(a, type, m_board.GetBoardCell(y, x))) return FALSE;
  m_target = {x, y};
  ForgetEntered();
  // A piece that may turn freely still takes a straight run when there is one.
  m_freeTurn = FALSE;
  BOOL found = SearchRailPath(m_selected.x, m_selected.y, 0);
  if (!found && TurnsFreely(a)) {
    m_freeTurn = TRUE;
    found = SearchRailPath(m_selected.x, m_selected.y, 0);
  }
  assert(m_visitedCount == 0);  // every mark of the search was put back
  return found;
}

// A search towards a target is the search without one until it first steps onto the target, so
// the points the searches without a target step onto are the ones some target search reaches.
// Every step allowed while the direction binds is allowed when it does not, so a piece that
// turns freely needs only the free search. That search remembers nothing past its first step
// (every later step is a railway), so it enters everything it can reach from an empty point it
// enters; a first direction whose first point an earlier one entered adds nothing.
void CMoveRules::MoveTargets(std::vector<BoardPoint>& targets) {
  targets.clear();
  m_pathLength = 0;
  const LONG a = m_board.GetBoardCell(m_selected.y, m_selected.x);
  if (!PieceMoves(a)) return;
  const BoardPoint target = m_target;
  m_target = {};  // no point: every search runs to its end
  ForgetEntered();
  m_freeTurn = TurnsFreely(a);
  for (int k = 1; k <= 8; ++k) {
    const int x = m_selected.x + kClassDx[k], y = m_selected.y + kClassDy[k];
    if (m_freeTurn && IsOnBoard(x, y) && m_entered[y * kBoardSize + x]) continue;
    ResetState();
    SearchRailPath(m_selected.x, m_selected.y, k);
    ClearVisitMarks();
  }
  m_target = target;
  m_pathLength = 0;
  std::sort(m_enteredOrder, m_enteredOrder + m_enteredCount);
  for (int n = 0; n < m_enteredCount; ++n) {
    const int x = m_enteredOrder[n] % kBoardSize, y = m_enteredOrder[n] / kBoardSize;
    if (BoardPoint{x, y} == m_selected) continue;
    const LONG type = m_board.PointType(x, y);
    if (type >= kHeadquarters && type <= kStation && MayEndOn(a, type, m_board.GetBoardCell(y, x)))
      targets.push_back({x, y});
  }
}

BOOL CMoveRules::SearchRailPath(int x, int y, int directionClass) {
  if (directionClass >= 1 && directionClass <= 8) {
    const int nx = x + kClassDx[directionClass], ny = y + kClassDy[directionClass];
    if (!CanStep(x, y, nx, ny)) return FALSE;
    const int entered = ny * kBoardSize + nx;
    if (!m_entered[entered]) {
      m_entered.set(entered);
      m_enteredOrder[m_enteredCount++] = entered;
    }
    return FindRailPath(nx, ny);
  }
  if (directionClass != 0) return FALSE;
  // Each first direction is searched on its own; the shortest path wins, the lower class on a tie.
  int best = 0, bestLength = 0;
  for (int k = 1; k <= 8; ++k) {
    ResetState();
    const BOOL found = SearchRailPath(x, y, k);
    ClearVisitMarks();
    if (found && (best == 0 || m_pathLength < bestLength)) {
      best = k;
      bestLength = m_pathLength;
    }
  }
  if (best == 0) return FALSE;
  ResetState();
  const BOOL again = SearchRailPath(x, y, best);
  ClearVisitMarks();
  assert(again && m_pathLength == bestLength);
  return again;
}

BOOL CMoveRules::FindRailPath(int x, int y) {
  if (BoardPoint{x, y} == m_target) return TRUE;
  if (m_board.GetBoardCell(y, x) != 0) return FALSE;
  // Cannot happen: a class search marks each point once.
  if (m_pathLength >= kMaxPathPoints || m_visitedCount >= kBoardCells) return FALSE;
  m_board.SetBoardCell(y, x, kVisitMark);
  m_visited[m_visitedCount++] = {x, y};
  m_path[m_pathLength++] = {x, y};
  const int length = m_pathLength;
  const StepState kept = Keep();
  for (int k = 1; k <= 8; ++k) {
    if (SearchRailPath(x, y, k)) return TRUE;
    m_pathLength = length;
    Restore(kept);
  }
  // The visit mark stays until the class search ends, so no other branch passes here again.
  --m_pathLength;
  Restore(kept);
  return FALSE;
}

BOOL CMoveRules::RoadStep() {
  if (m_roadUsed || m_railUsed) return FALSE;
  m_roadUsed = TRUE;
  return TRUE;
}

BOOL CMoveRules::RailStep() {
  if (m_roadUsed) return FALSE;
  m_railUsed = TRUE;
  return TRUE;
}

// The direction is tested and set before the link is read, whatever the link turns out to be.
BOOL CMoveRules::StraightStep(LONG link, LONG road, LONG needs, LONG sets) {
  if (!m_freeTurn && !(m_direction & needs)) return FALSE;
  m_direction = sets;
  if (link == road) return RoadStep();
  const bool rail = road == kRoadAcross ? IsRailAcross(link) : IsRailAlong(link);
  return rail ? RailStep() : FALSE;
}

// A diagonal is a camp's road or one of two corner arcs; only the arcs test the direction.
BOOL CMoveRules::ArcStep(LONG link, LONG arcA, LONG needsA, LONG setsA, LONG arcB, LONG needsB,
                         LONG setsB) {
  const LONG road = (arcA == kArcFall1) ? kRoadFall : kRoadRise;
  if (link == road) return RoadStep();
  if (link != arcA && link != arcB) return FALSE;
  const LONG needs = link == arcA ? needsA : needsB;
  if (!m_freeTurn && !(m_direction & needs)) return FALSE;
  if (!RailStep()) return FALSE;
  m_direction = link == arcA ? setsA : setsB;
  return TRUE;
}

BOOL CMoveRules::CanStep(int x1, int y1, int x2, int y2) {
  if (!IsOnBoard(x1, y1) || !IsOnBoard(x2, y2)) return FALSE;
  const int dx = x2 - x1, dy = y2 - y1;
  if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0)) return FALSE;
  const CBoard& b = m_board;
  if (dy == 0 && dx > 0)
    return StraightStep(b.GridValue(2 * y1, 2 * x2 - 1), kRoadAcross,
                        kAfterArc24 | kAfterArc25 | kGoingRight, kGoingRight);
  if (dy == 0)
    return StraightStep(b.GridValue(2 * y1, 2 * x2 + 1), kRoadAcross,
                        kAfterArc23 | kAfterArc26 | kGoingLeft, kGoingLeft);
  if (dx == 0 && dy > 0)
    return StraightStep(b.GridValue(2 * y2 - 1, 2 * x1), kRoadAlong,
                        kAfterArc23 | kAfterArc25 | kGoingDown, kGoingDown);
  if (dx == 0)
    return StraightStep(b.GridValue(2 * y2 + 1, 2 * x1), kRoadAlong,
                        kAfterArc24 | kAfterArc26 | kGoingUp, kGoingUp);
  if (dx < 0 && dy < 0)  // left-up
    return ArcStep(b.GridValue(2 * y1 - 1, 2 * x1 - 1), kArcFall1,
                   kAfterArc24 | kAfterArc26 | kGoingUp, kAfterArc23, kArcFall2,
                   kAfterArc23 | kAfterArc26 | kGoingLeft, kAfterArc24);
  if (dx > 0 && dy > 0)  // right-down
    return ArcStep(b.GridValue(2 * y2 - 1, 2 * x1 + 1), kArcFall1,
                   kAfterArc24 | kAfterArc25 | kGoingRight, kAfterArc23, kArcFall2,
                   kAfterArc23 | kAfterArc25 | kGoingDown, kAfterArc24);
  if (dx < 0)  // left-down
    return ArcStep(b.GridValue(2 * y2 - 1, 2 * x1 - 1), kArcRise1,
                   kAfterArc23 | kAfterArc26 | kGoingLeft, kAfterArc25, kArcRise2,
                   kAfterArc23 | kAfterArc25 | kGoingDown, kAfterArc26);
  // right-up
  return ArcStep(b.GridValue(2 * y1 - 1, 2 * x1 + 1), kArcRise1,
                 kAfterArc24 | kAfterArc26 | kGoingUp, kAfterArc25, kArcRise2,
                 kAfterArc24 | kAfterArc25 | kGoingRight, kAfterArc26);
}

BOOL CMoveRules::HasNoMove(int seat) {
  const BoardPoint selected = m_selected;
  BOOL none = TRUE;
  for (int y = 0; y < kBoardSize && none; ++y)
    for (int x = 0; x < kBoardSize && none; ++x) {
      const LONG v = m_board.GetBoardCell(y, x);
      if (v <= seat * 100 || v >= seat * 100 + 100) continue;
      m_selected = {x, y};
      // The first step of any move lands on a neighbour; the centre's pass-through positions
      // are looked across.
      for (int ray = 0; ray < 8 && none; ++ray)
        for (int d = 1; d <= kBoardSize; ++d) {
          if (CanMoveTo(x + kRayDx[ray] * d, y + kRayDy[ray] * d)) {
            none = FALSE;
            break;
          }
          if (!m_notAPoint) break;
        }
    }
  // The search is only a question: the player's own selection is not changed by it.
  m_selected = selected;
  return none;
}

BOOL CMoveRules::CheckLayoutSwap(int x, int y) {
  const BoardPoint s = m_selected;
  if (!IsOnBoard(s.x, s.y) || !IsOnBoard(x, y)) return FALSE;
  const LONG a = m_board.GetBoardCell(s.y, s.x);
  const LONG p = CellCode(a);
  const LONG b = m_board.GetBoardCell(y, x);
  if (p == kPieceBomb && OnFrontLine(x, y)) return FALSE;
  if (IsPieceOf(b, kPieceBomb) && OnFrontLine(s.x, s.y)) return FALSE;
  if (p == kPieceMine && BeforeLastTwoLines(x, y)) return FALSE;
  if (IsPieceOf(b, kPieceMine) && BeforeLastTwoLines(s.x, s.y)) return FALSE;
  if (p == kPieceFlag && m_board.PointType(x, y) != kHeadquarters) return FALSE;
  if (IsPieceOf(b, kPieceFlag) && m_board.PointType(s.x, s.y) != kHeadquarters) return FALSE;
  m_board.SetBoardCell(s.y, s.x, b);
  m_board.SetBoardCell(y, x, a);
  return TRUE;
}
