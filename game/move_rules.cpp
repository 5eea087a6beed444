// The movement rules: the move check, the railway path search, the no-move test and layout swaps.
#include "move_rules.h"

#include <algorithm>
#include <bit>
#include <iterator>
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

CMoveRules::CMoveRules(CBoard& board) : m_board(board), m_topology(SharedTopology()) {}

// Every board has the same roads and railways, so the step rules are read once, from a new board.
const CMoveRules::Topology& CMoveRules::SharedTopology() {
  static const Topology topology = [] {
    Topology t{};
    const CBoard board;
    for (int y = 0; y < kBoardSize; ++y)
      for (int x = 0; x < kBoardSize; ++x)
        for (int k = 1; k <= 8; ++k) {
          const StepRule rule = RuleOf(board, x, y, k);
          t.steps[y * kBoardSize + x][k] = rule;
          if (rule.kind != kNoLink) t.linked[y * kBoardSize + x] |= 1u << (k - 1);
          if (rule.kind == kRailLink) t.railed[y * kBoardSize + x] |= 1u << (k - 1);
        }
    for (int at = 0; at < kBoardCells; ++at) t.types[at] = board.PointType(at % kBoardSize, at / kBoardSize);
    return t;
  }();
  return topology;
}

// A straight step along `link`: a road of the one kind or the railways of its axis.
CMoveRules::StepRule CMoveRules::StraightRule(LONG link, LONG road, LONG needs, LONG sets) {
  const bool rail = road == kRoadAcross ? IsRailAcross(link) : IsRailAlong(link);
  return {link == road ? kRoadLink : rail ? kRailLink : kNoLink, needs, sets};
}

// A diagonal is a camp's road or one of two corner arcs; only the arcs test the direction.
CMoveRules::StepRule CMoveRules::ArcRule(LONG link, LONG arcA, LONG needsA, LONG setsA, LONG arcB,
                                         LONG needsB, LONG setsB) {
  const LONG road = (arcA == kArcFall1) ? kRoadFall : kRoadRise;
  if (link == road) return {kRoadLink, 0, -1};
  if (link == arcA) return {kRailLink, needsA, setsA};
  if (link == arcB) return {kRailLink, needsB, setsB};
  return {kNoLink, 0, -1};
}

CMoveRules::StepRule CMoveRules::RuleOf(const CBoard& b, int x1, int y1, int k) {
  const int x2 = x1 + kClassDx[k], y2 = y1 + kClassDy[k];
  if (!IsOnBoard(x1, y1) || !IsOnBoard(x2, y2)) return {kNoLink, 0, -1};
  const int dx = x2 - x1, dy = y2 - y1;
  if (dy == 0 && dx > 0)
    return StraightRule(b.GridValue(2 * y1, 2 * x2 - 1), kRoadAcross,
                        kAfterArc24 | kAfterArc25 | kGoingRight, kGoingRight);
  if (dy == 0)
    return StraightRule(b.GridValue(2 * y1, 2 * x2 + 1), kRoadAcross,
                        kAfterArc23 | kAfterArc26 | kGoingLeft, kGoingLeft);
  if (dx == 0 && dy > 0)
    return StraightRule(b.GridValue(2 * y2 - 1, 2 * x1), kRoadAlong,
                        kAfterArc23 | kAfterArc25 | kGoingDown, kGoingDown);
  if (dx == 0)
    return StraightRule(b.GridValue(2 * y2 + 1, 2 * x1), kRoadAlong,
                        kAfterArc24 | kAfterArc26 | kGoingUp, kGoingUp);
  if (dx < 0 && dy < 0)  // left-up
    return ArcRule(b.GridValue(2 * y1 - 1, 2 * x1 - 1), kArcFall1,
                   kAfterArc24 | kAfterArc26 | kGoingUp, kAfterArc23, kArcFall2,
                   kAfterArc23 | kAfterArc26 | kGoingLeft, kAfterArc24);
  if (dx > 0 && dy > 0)  // right-down
    return ArcRule(b.GridValue(2 * y2 - 1, 2 * x1 + 1), kArcFall1,
                   kAfterArc24 | kAfterArc25 | kGoingRight, kAfterArc23, kArcFall2,
                   kAfterArc23 | kAfterArc25 | kGoingDown, kAfterArc24);
  if (dx < 0)  // left-down
    return ArcRule(b.GridValue(2 * y2 - 1, 2 * x1 - 1), kArcRise1,
                   kAfterArc23 | kAfterArc26 | kGoingLeft, kAfterArc25, kArcRise2,
                   kAfterArc23 | kAfterArc25 | kGoingDown, kAfterArc26);
  // right-up
  return ArcRule(b.GridValue(2 * y1 - 1, 2 * x1 + 1), kArcRise1,
                 kAfterArc24 | kAfterArc26 | kGoingUp, kAfterArc25, kArcRise2,
                 kAfterArc24 | kAfterArc25 | kGoingRight, kAfterArc26);
}

inline void CMoveRules::ForgetEntered() {
  std::fill(std::begin(m_entered), std::end(m_entered), std::uint64_t{0});
}

inline void CMoveRules::ResetState() {
  m_pathLength = 0;
  m_roadUsed = FALSE;
  m_railUsed = FALSE;
  m_direction = -1;
}

// The marks are stamps of the class search's number: a new number forgets them all.
inline void CMoveRules::ClearVisitMarks() {
  m_visitedCount = 0;
  if (++m_searchNumber == 0) {
    std::fill(std::begin(m_visitStamp), std::end(m_visitStamp), 0u);
    m_searchNumber = 1;
  }
}

inline void CMoveRules::Restore(const StepState& s) {
  m_direction = s.direction;
  m_roadUsed = s.roadUsed;
  m_railUsed = s.railUsed;
}

inline BOOL CMoveRules::AreAllies(LONG a, LONG b) const {
  const LONG sum = a + b;
  return (200 < sum && sum < 300) || (400 < sum && sum < 500);
}

inline bool CMoveRules::PieceMoves(LONG a) const {
  // Nothing selected (or an empty point): there is no piece to move.
  if (a <= 0 || a >= kVisitMark) return false;
  return CellCode(a) != kPieceMine && m_board.PointType(m_selected.x, m_selected.y) != kHeadquarters;
}

inline bool CMoveRules::MayEndOn(LONG a, LONG type, LONG b) const {
  if (b == 0) return true;
  if (type == kCamp) return false;
  if (m_playerCount == 4 && AreAllies(a, b)) return false;
  return !SameOwner(a, b);
}

inline bool CMoveRules::TurnsFreely(LONG a) const {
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
  const LONG a = Cell(m_selected.x, m_selected.y);
  if (!PieceMoves(a) || !MayEndOn(a, type, CellAt(y * kBoardSize + x))) return FALSE;
  m_target = {x, y};
  m_targetIndex = y * kBoardSize + x;
  // A piece that may turn freely still takes a straight run when there is one.
  m_freeTurn = FALSE;
  BOOL found = SearchRailPath(m_selected.x, m_selected.y, 0);
  if (!found && TurnsFreely(a)) {
    m_freeTurn = TRUE;
    found = SearchRailPath(m_selected.x, m_selected.y, 0);
  }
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
  ForgetEntered();
  const LONG a = Cell(m_selected.x, m_selected.y);
  if (!PieceMoves(a)) return;
  const BoardPoint target = m_target;
  m_target = {};  // no point: every search runs to its end
  m_targetIndex = -1;
  m_keepEntered = true;
  m_freeTurn = TurnsFreely(a);
  // A direction without a link from the point refuses its first step.
  const int from = m_selected.y * kBoardSize + m_selected.x;
  for (unsigned links = m_topology.linked[from]; links; links &= links - 1) {
    const int k = std::countr_zero(links) + 1;
    if (m_freeTurn && Entered(from + kClassDy[k] * kBoardSize + kClassDx[k])) continue;
    ResetState();
    if (m_freeTurn)
      EnterFreeReach(m_selected.x, m_selected.y, k);
    else
      SearchClass(m_selected.x, m_selected.y, k);
    ClearVisitMarks();
  }
  m_keepEntered = false;
  m_target = target;
  m_targetIndex = IsOnBoard(target.x, target.y) ? target.y * kBoardSize + target.x : -1;
  m_pathLength = 0;
  // Row by row from the top, left to right: the order of the points' indexes.
  for (int word = 0; word < kPointWords; ++word)
    for (std::uint64_t bits = m_entered[word]; bits; bits &= bits - 1) {
      const int at = word * 64 + std::countr_zero(bits);
      const LONG type = m_topology.types[at];
      if (at != from && type >= kHeadquarters && type <= kStation && MayEndOn(a, type, CellAt(at)))
        targets.push_back({at % kBoardSize, at / kBoardSize});
    }
}

BOOL CMoveRules::SearchRailPath(int x, int y, int directionClass) {
  if (directionClass >= 1 && directionClass <= 8)
    return IsOnBoard(x, y) && SearchClass(x, y, directionClass);
  return directionClass == 0 ? SearchBestClass(x, y) : FALSE;
}

// From a point on the board.
BOOL CMoveRules::SearchClass(int x, int y, int directionClass) {
  const int nx = x + kClassDx[directionClass], ny = y + kClassDy[directionClass];
  if (!CanStep(x, y, nx, ny)) return FALSE;
  const int entered = ny * kBoardSize + nx;
  Enter(entered);
  // A free search turns anywhere on a railway and takes no road after its first step.
  return m_freeTurn ? FindFreePath(entered, !m_roadUsed) : FindRailPath(nx, ny);
}

// What the free search of one first direction enters when it has no target, as a flood: the
// targets are sorted afterwards, so the order they are entered in does not matter, only the set.
void CMoveRules::EnterFreeReach(int x, int y, int directionClass) {
  const int nx = x + kClassDx[directionClass], ny = y + kClassDy[directionClass];
  if (!CanStep(x, y, nx, ny)) return;
  const int first = ny * kBoardSize + nx;
  Enter(first);
  if (CellAt(first) != 0 || m_roadUsed) return;
  int stack[kBoardCells];
  int depth = 0;
  m_visitStamp[first] = m_searchNumber;
  stack[depth++] = first;
  while (depth > 0) {
    const int at = stack[--depth];
    for (unsigned rails = m_topology.railed[at]; rails; rails &= rails - 1) {
      const int k = std::countr_zero(rails) + 1;
      const int next = at + kClassDy[k] * kBoardSize + kClassDx[k];
      Enter(next);
      if (m_visitStamp[next] == m_searchNumber ||
          CellAt(next) != 0)
        continue;
      m_visitStamp[next] = m_searchNumber;
      stack[depth++] = next;
    }
  }
}

// FindRailPath for a piece that turns freely: no direction to keep, every railway open.
BOOL CMoveRules::FindFreePath(int at, bool onRail) {
  if (at == m_targetIndex) return TRUE;
  const int x = at % kBoardSize, y = at / kBoardSize;
  if (m_visitStamp[at] == m_searchNumber || CellAt(at) != 0) return FALSE;
  if (m_pathLength >= kMaxPathPoints || m_visitedCount >= kBoardCells) return FALSE;
  m_visitStamp[at] = m_searchNumber;
  m_visited[m_visitedCount++] = at;
  m_path[m_pathLength++] = {x, y};
  for (unsigned rails = onRail ? m_topology.railed[at] : 0u; rails; rails &= rails - 1) {
    const int k = std::countr_zero(rails) + 1;
    const int next = at + kClassDy[k] * kBoardSize + kClassDx[k];
    Enter(next);
    if (FindFreePath(next, true)) return TRUE;
  }
  --m_pathLength;
  return FALSE;
}

// Each first direction is searched on its own; the shortest path wins, the lower class on a tie.
// A free search that failed from a point fails from every point it visited (it remembers nothing
// past its first step), so a later first step onto one of those is not searched again.
BOOL CMoveRules::SearchBestClass(int x, int y) {
  if (!IsOnBoard(x, y)) return FALSE;
  const int from = y * kBoardSize + x;
  int best = 0, bestLength = 0;
  StepState bestState{};
  std::bitset<kBoardCells> failedFrom;
  for (int k = 1; k <= 8; ++k) {
    if (!(m_topology.linked[from] & (1u << (k - 1)))) continue;
    if (m_freeTurn && failedFrom[from + kClassDy[k] * kBoardSize + kClassDx[k]]) continue;
    ResetState();
    const BOOL found = SearchClass(x, y, k);
    if (found && (best == 0 || m_pathLength < bestLength)) {
      best = k;
      bestLength = m_pathLength;
      bestState = Keep();
      std::copy(m_path, m_path + m_pathLength, m_bestPath);
    } else if (!found && m_freeTurn) {
      for (int i = 0; i < m_visitedCount; ++i) failedFrom.set(m_visited[i]);
    }
    ClearVisitMarks();
  }
  m_pathLength = 0;
  if (best == 0) return FALSE;
  std::copy(m_bestPath, m_bestPath + bestLength, m_path);
  m_pathLength = bestLength;
  Restore(bestState);
  return TRUE;
}

BOOL CMoveRules::FindRailPath(int x, int y) {
  const int at = y * kBoardSize + x;
  if (at == m_targetIndex) return TRUE;
  if (m_visitStamp[at] == m_searchNumber || CellAt(at) != 0) return FALSE;
  // Cannot happen: a class search visits each point once. (Only the free search, which fails
  // from every point it visited, lists them.)
  if (m_pathLength >= kMaxPathPoints) return FALSE;
  m_visitStamp[at] = m_searchNumber;
  m_path[m_pathLength++] = {x, y};
  const int length = m_pathLength;
  const StepState kept = Keep();
  // Only the classes with a link can step, the others being refused without a trace; after a
  // road nothing steps on, and after a railway only a railway does.
  const unsigned open = m_roadUsed ? 0u : m_railUsed ? m_topology.railed[at] : m_topology.linked[at];
  for (unsigned links = open; links; links &= links - 1) {
    if (SearchClass(x, y, std::countr_zero(links) + 1)) return TRUE;
    m_pathLength = length;
    Restore(kept);
  }
  // The visit mark stays until the class search ends, so no other branch passes here again.
  --m_pathLength;
  Restore(kept);
  return FALSE;
}

BOOL CMoveRules::HasNoMove(int seat) {
  const BoardPoint selected = m_selected;
  BOOL none = TRUE;
  for (int y = 0; y < kBoardSize && none; ++y)
    for (int x = 0; x < kBoardSize && none; ++x) {
      const LONG v = CellAt(y * kBoardSize + x);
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
