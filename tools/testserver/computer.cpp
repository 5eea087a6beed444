// The table's computer seats: a layout arranged by the layout rules' swaps, and moves chosen among
// the legal ones, taking what they can beat and heading for the others' flags.
#include <cstdlib>
#include <vector>

#include "game_log.h"
#include "table.h"
#include "turn_order.h"

namespace tarvo::testserver {
namespace {

constexpr int kLayoutSwaps = 60;
constexpr int kTakeFlagScore = 100000;
constexpr int kTakeScore = 1000;
constexpr int kBothScore = 200;
constexpr int kLoseScore = -1000;

// The distance from p to the nearest of the points.
int Distance(BoardPoint p, const BoardPoint* points, int count) {
  int best = 4 * kBoardSize;
  for (int i = 0; i < count; ++i) best = std::min(best, std::abs(p.x - points[i].x) + std::abs(p.y - points[i].y));
  return best;
}

// What moving piece `a` onto a point holding `b` is worth; `closer` the steps an empty point
// gains towards the nearest flag.
int Worth(LONG a, LONG b, int closer) {
  if (!b) return 8 * closer;
  if (CellCode(b) == kPieceFlag) return kTakeFlagScore;
  switch (DecideFight(a, b)) {
    case MoveResultRecord::OUTCOME_TAKE: return kTakeScore;
    case MoveResultRecord::OUTCOME_BOTH: return kBothScore;
    default: return kLoseScore;
  }
}

}  // namespace

int Table::Pump(int maxSteps) {
  int steps = 0;
  for (; steps < maxSteps; ++steps) {
    if (m_phase == Phase::Layout) {
      int seat = 0;
      while (seat < kSeatCount && !(SeatInGame(seat) && m_computer[seat] && !m_laidOut[seat])) ++seat;
      if (seat == kSeatCount) break;
      ComputerLayout(seat);
      StartIfAllLaidOut();
    } else if (m_phase == Phase::Play && m_computer[m_running] && m_proposal == Proposal::None) {
      ComputerTurn(m_running);
    } else {
      break;
    }
  }
  return steps;
}

void Table::ComputerLayout(int seat) {
  // Arranged in the own view, where the layout rules speak of the own arm at the bottom.
  m_scratch.ClearCells();
  m_scratch.PlaceDefaultLayout();
  for (int i = 0; i < kLayoutSwaps; ++i) {
    const BoardPoint a{static_cast<LONG>(6 + m_random() % 5), static_cast<LONG>(11 + m_random() % 6)};
    const BoardPoint b{static_cast<LONG>(6 + m_random() % 5), static_cast<LONG>(11 + m_random() % 6)};
    if (!m_scratch.GetBoardCell(a.y, a.x) || !m_scratch.GetBoardCell(b.y, b.x)) continue;
    m_scratchRules.SetSelected(a);
    m_scratchRules.CheckLayoutSwap(b.x, b.y);
  }
  LONG cells[kBoardCells] = {};
  for (int r = 11; r < kBoardSize; ++r)
    for (int c = 6; c <= 10; ++c) {
      const LONG v = m_scratch.GetBoardCell(r, c);
      const BoardPoint p = OwnViewToBoard(seat, r, c);
      if (v) cells[p.y * kBoardSize + p.x] = v + seat * 100;
    }
  PlaceLayout(seat, cells);
}

void Table::ComputerTurn(int seat) {
  // The record is full: the seat gives up, as a person could do nothing else (past the first
  // give-up unrecorded, but the seat still goes out, so the game ends).
  if (!m_record.CanRecord()) return GiveUp(seat);
  // The board read once through its store: every piece and flag of the turn is looked up here.
  LONG cells[kBoardCells];
  for (int y = 0; y < kBoardSize; ++y)
    for (int x = 0; x < kBoardSize; ++x) cells[y * kBoardSize + x] = m_board.GetBoardCell(y, x);
  BoardPoint flags[kSeatCount];
  int flagCount = 0;
  for (int s = 0; s < kSeatCount; ++s) {
    const bool ally = m_playerCount == 4 && (s + 2) % kSeatCount == seat;
    if (SeatInGame(s) && s != seat && !ally && !m_out[s]) flags[flagCount++] = FlagIn(cells, s);
  }
  BoardPoint bestFrom, bestTo;
  int best = INT_MIN;
  std::vector<BoardPoint> targets;
  for (int y = 0; y < kBoardSize; ++y)
    for (int x = 0; x < kBoardSize; ++x) {
      // Most of the board is empty or no point at all.
      const LONG a = cells[y * kBoardSize + x];
      if (!a) continue;
      const LONG type = m_board.PointType(x, y);
      if (!type || !Selectable(seat, a, type)) continue;
      m_rules.SetSelected({x, y});
      // The full move check runs once, for the move chosen.
      m_rules.MoveTargets(targets);
      const int before = Distance({x, y}, flags, flagCount);
      for (const BoardPoint& to : targets) {
        const LONG b = cells[to.y * kBoardSize + to.x];
        const int closer = b ? 0 : before - Distance(to, flags, flagCount);
        const int score = static_cast<int>(m_random() % 16) + Worth(a, b, closer);
        if (score > best) best = score, bestFrom = {x, y}, bestTo = to;
      }
    }
  if (best == INT_MIN) return GiveUp(seat);  // no piece can move
  SelectRecord select;
  select.seat = seat;
  select.point = ScrambleSelection(bestFrom.x, bestFrom.y, seat);
  SelectPoint(seat, bestFrom);
  Broadcast(GM_SELECT, 0, RecordBody(select));
  const bool moved = MovePiece(seat, bestTo);
  assert(moved);
  (void)moved;
}

}  // namespace tarvo::testserver
