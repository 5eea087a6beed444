// The move check and its path search on an opening board of four seats and on a crowded one, for
// an engineer and for an ordinary piece, to a reachable target and to one that cannot be reached
// (the longest search: every first direction, turning freely too), every target of a piece at
// once, and the no-move test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "board.h"
#include "move_rules.h"
#include "turns.h"

namespace {

// Seat 0's engineer stands at its front corner (6, 11), swapped with the 5 there.
void PlaceOpening(CBoard& board) {
  board.ClearCells();
  for (int seat = 0; seat < 4; ++seat) {
    CBoard own;
    own.RebuildCellStore();
    own.SetOwnSeat(seat);
    own.PlaceDefaultLayout();
    own.TurnOwnLayoutToArm();
    for (int r = 0; r < kBoardSize; ++r)
      for (int c = 0; c < kBoardSize; ++c)
        if (LONG v = own.GetBoardCell(r, c)) board.SetBoardCell(r, c, v);
  }
  board.SetBoardCell(11, 6, kPieceEngineer);
  board.SetBoardCell(11, 7, 5);
}

// The opening board with the centre taken but for its bottom row, and pieces out on the side
// railways of the arms.
void PlaceCrowded(CBoard& board) {
  PlaceOpening(board);
  const char* extra[] = {"106@6,6", "204@8,6", "307@10,6", "103@6,8", "203@8,8", "305@10,8",
                         "7@1,6",   "102@11,6", "302@5,10"};
  for (const char* e : extra) {
    int v, x, y;
    std::sscanf(e, "%d@%d,%d", &v, &x, &y);
    board.SetBoardCell(y, x, v);
  }
}

enum Board { kOpening, kCrowded };

// One of the boards with the rules of four players over it.
struct Position {
  explicit Position(Board which) {
    board.RebuildCellStore();
    which == kOpening ? PlaceOpening(board) : PlaceCrowded(board);
    rules.SetPlayerCount(4);
  }
  CBoard board;
  CMoveRules rules{board};
};

struct MoveCheck {
  const char* name;
  Board board;
  BoardPoint from, to;
  bool reachable;
};

// The ordinary piece is seat 0's 5 at (10, 11), running up into the centre; the engineer turns
// from its side railway into the centre's bottom row towards seat 3's front. The empty camp
// (12, 9) can be reached by nobody from afar.
const MoveCheck kMoveChecks[] = {
    {"opening_ordinary_reach", kOpening, {10, 11}, {10, 6}, true},
    {"opening_ordinary_unreachable", kOpening, {10, 11}, {11, 8}, false},
    {"opening_engineer_reach", kOpening, {6, 11}, {11, 10}, true},
    {"opening_engineer_unreachable", kOpening, {6, 11}, {12, 9}, false},
    {"crowded_ordinary_reach", kCrowded, {10, 11}, {10, 8}, true},
    {"crowded_ordinary_unreachable", kCrowded, {10, 11}, {11, 8}, false},
    {"crowded_engineer_reach", kCrowded, {6, 11}, {11, 10}, true},
    {"crowded_engineer_unreachable", kCrowded, {6, 11}, {12, 9}, false},
};

// The move check's position, checked to give the answer it is meant to.
struct CheckedPosition : Position {
  explicit CheckedPosition(const MoveCheck& check) : Position(check.board), check(check) {
    rules.SetSelected(check.from);
    valid = rules.CanMoveTo(check.to.x, check.to.y) == (check.reachable ? TRUE : FALSE);
  }
  BOOL Run() {
    rules.SetSelected(check.from);
    return rules.CanMoveTo(check.to.x, check.to.y);
  }
  const MoveCheck& check;
  bool valid = false;
};

void BM_CanMoveTo(benchmark::State& state, const MoveCheck& check) {
  CheckedPosition position(check);
  if (!position.valid) return state.SkipWithError("the position does not give the move it is meant to");
  for (auto _ : state) benchmark::DoNotOptimize(position.Run());
  state.counters["path"] = position.rules.PathLength();
}

// The reference of the move check: one flood of the whole board from the engineer's point, every
// point reached once through its eight neighbours and its cell read, from plain memory (not the
// cell store, which a search must go through). A move check's figure is a ratio to this.
class BoardFlood {
 public:
  explicit BoardFlood(const CBoard& board) {
    for (int i = 0; i < kWide * kWide; ++i) {
      const int x = i % kWide - 1, y = i / kWide - 1;
      m_frame[i] = !IsOnBoard(x, y);
      if (!m_frame[i]) m_plain[i] = board.GetBoardCell(y, x);
    }
  }
  LONG Run() const {
    bool seen[kWide * kWide];
    std::copy(std::begin(m_frame), std::end(m_frame), seen);
    int queue[kBoardCells];
    int head = 0, tail = 0;
    LONG cells = 0;
    queue[tail++] = (11 + 1) * kWide + 6 + 1;
    seen[queue[0]] = true;
    while (head < tail) {
      const int at = queue[head++];
      cells += m_plain[at];
      for (const int step : kSteps)
        if (!seen[at + step]) {
          seen[at + step] = true;
          queue[tail++] = at + step;
        }
    }
    return cells;
  }

 private:
  // The board inside a frame of points already seen, so that no step needs a bounds test.
  static constexpr int kWide = kBoardSize + 2;
  static constexpr int kSteps[8] = {-kWide - 1, -kWide, -kWide + 1, 1, kWide + 1, kWide, kWide - 1, -1};
  bool m_frame[kWide * kWide];
  LONG m_plain[kWide * kWide] = {};
};

void BM_BoardFlood(benchmark::State& state) {
  const Position position(kOpening);
  const BoardFlood flood(position.board);
  for (auto _ : state) benchmark::DoNotOptimize(flood.Run());
}
BENCHMARK(BM_BoardFlood);

// A move check in floods of the board, the two timed in turns (batches of 200 each); the goal
// table takes the worst of the checks.
void BM_MoveCheckVsFlood(benchmark::State& state, const MoveCheck& check) {
  constexpr int kBatch = 200;
  CheckedPosition position(check);
  if (!position.valid) return state.SkipWithError("the position does not give the move it is meant to");
  const Position opening(kOpening);
  const BoardFlood flood(opening.board);
  bench::InTurns(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(position.Run());
      },
      [&] {
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(flood.Run());
      });
}

void BM_HasNoMove(benchmark::State& state, Board which, int seat) {
  Position position(which);
  CMoveRules& rules = position.rules;
  for (auto _ : state) benchmark::DoNotOptimize(rules.HasNoMove(seat));
}
BENCHMARK_CAPTURE(BM_HasNoMove, opening, kOpening, 0);
BENCHMARK_CAPTURE(BM_HasNoMove, crowded, kCrowded, 0);

// Every target of one piece at once, as a computer seat asks for them.
void BM_MoveTargets(benchmark::State& state, Board which, BoardPoint from) {
  Position position(which);
  CMoveRules& rules = position.rules;
  std::vector<BoardPoint> targets;
  for (auto _ : state) {
    rules.SetSelected(from);
    rules.MoveTargets(targets);
    benchmark::DoNotOptimize(targets.data());
  }
  state.counters["targets"] = static_cast<double>(targets.size());
}
BENCHMARK_CAPTURE(BM_MoveTargets, opening_ordinary, kOpening, BoardPoint{10, 11});
BENCHMARK_CAPTURE(BM_MoveTargets, opening_engineer, kOpening, BoardPoint{6, 11});
BENCHMARK_CAPTURE(BM_MoveTargets, crowded_ordinary, kCrowded, BoardPoint{10, 11});
BENCHMARK_CAPTURE(BM_MoveTargets, crowded_engineer, kCrowded, BoardPoint{6, 11});

}  // namespace

// Each move check as a benchmark of its own, named as in the table.
const bool kRegistered = [] {
  for (const MoveCheck& check : kMoveChecks) {
    benchmark::RegisterBenchmark((std::string("BM_CanMoveTo/") + check.name).c_str(), BM_CanMoveTo,
                                 std::cref(check));
    benchmark::RegisterBenchmark((std::string("BM_MoveCheckVsFlood/") + check.name).c_str(),
                                 BM_MoveCheckVsFlood, std::cref(check));
  }
  return true;
}();

BENCHMARK_MAIN();
