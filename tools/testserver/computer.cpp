// The table's computer seats: a layout arranged by the layout rules' swaps, and moves chosen among
// the legal ones, taking what they can beat and heading for the others' flags.
#include <algorithm>
#include <bit>
#include <cassert>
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

// The distance (in steps along the rows and columns) from a point to the nearest of the flags
// a seat heads for: the other seats' but an ally's, at most three. Each flag's distances along
// either axis are worked out once a turn; a slot without a flag lies so far off the board that
// it is never the nearest.
class FlagDistance {
 public:
  FlagDistance() {
    for (auto& slot : m_across) std::fill(std::begin(slot), std::end(slot), kFar);
  }
  void Add(BoardPoint flag) {
    for (int i = 0; i < kBoardSize; ++i) {
      m_across[m_count][i] = std::abs(i - flag.x);
      m_along[m_count][i] = std::abs(i - flag.y);
    }
    ++m_count;
  }
  int To(BoardPoint p) const {
    int best = 4 * kBoardSize;
    for (int f = 0; f < kSlots; ++f) best = std::min(best, m_across[f][p.x] + m_along[f][p.y]);
    return best;
  }

 private:
  static constexpr int kSlots = kSeatCount - 1;
  static constexpr int kFar = 1000;
  int m_count = 0;
  int m_across[kSlots][kBoardSize];
  int m_along[kSlots][kBoardSize] = {};
};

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
  FlagDistance flags;
  for (int s = 0; s < kSeatCount; ++s) {
    const bool ally = m_playerCount == 4 && (s + 2) % kSeatCount == seat;
    if (SeatInGame(s) && s != seat && !ally && !m_out[s]) flags.Add(FlagOf(s));
  }
  BoardPoint bestFrom, bestTo;
  int best = INT_MIN;
  // The seat's pieces row by row.
  ForEachPoint(m_seatPoints[seat], [&](int at) {
    const LONG x = at % kBoardSize, y = at / kBoardSize;
    const LONG a = m_cells[at];
    const LONG type = m_board.PointType(x, y);
    if (!type || !Selectable(seat, a, type)) return;
    // The full move check runs once, for the move chosen.
    const std::vector<BoardPoint>& targets = TargetsOf({x, y});
    const int before = flags.To({x, y});
    for (const BoardPoint& to : targets) {
      const LONG b = m_cells[to.y * kBoardSize + to.x];
      const int closer = b ? 0 : before - flags.To(to);
      const int score = static_cast<int>(m_random() % 16) + Worth(a, b, closer);
      if (score > best) best = score, bestFrom = {x, y}, bestTo = to;
    }
  });
  if (best == INT_MIN) return GiveUp(seat);  // no piece can move
  SelectRecord select;
  select.seat = seat;
  select.point = ScrambleSelection(bestFrom.x, bestFrom.y, seat);
  SelectPoint(seat, bestFrom);
  BroadcastRecord(GM_SELECT, 0, select);
  const bool moved = MovePiece(seat, bestTo);
  assert(moved);
  (void)moved;
}

const std::vector<BoardPoint>& Table::TargetsOf(BoardPoint p) {
  const int at = p.y * kBoardSize + p.x;
  const int word = at / 64;
  const std::uint64_t bit = std::uint64_t{1} << (at % 64);
  KeptTargets& kept = m_kept[at];
  m_rules.SetSelected(p);
  if (m_keptValid[word] & bit) {
#ifndef NDEBUG
    // The checked builds search again: what is kept is what a search finds now.
    std::vector<BoardPoint> now;
    m_rules.MoveTargets(now);
    assert(now == kept.targets);
#endif
    return kept.targets;
  }
  m_rules.MoveTargets(kept.targets);
  // The points read now and not before, or before and not now, change their readers.
  PointSet changed;
  for (int w = 0; w < CMoveRules::kPointWords; ++w) {
    const std::uint64_t reads = m_rules.EnteredPoints()[w] | (w == word ? bit : 0);  // its own too
    changed[w] = reads ^ kept.reads[w];
    kept.reads[w] = reads;
  }
  ForEachPoint(changed, [&](int read) { m_readers[read][word] ^= bit; });
  m_keptValid[word] |= bit;
  return kept.targets;
}

}  // namespace tarvo::testserver
