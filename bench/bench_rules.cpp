// The move check and its path search on an opening board of four seats and on a crowded one, for
// an engineer and for an ordinary piece, to a reachable target and to one that cannot be reached
// (the longest search: every first direction, turning freely too), every target of a piece at
// once, and the no-move test.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board.h"
#include "move_rules.h"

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

void BM_CanMoveTo(benchmark::State& state, Board which, BoardPoint from, BoardPoint to,
                  bool reachable) {
  Position position(which);
  CMoveRules& rules = position.rules;
  rules.SetSelected(from);
  if (rules.CanMoveTo(to.x, to.y) != (reachable ? TRUE : FALSE)) {
    state.SkipWithError("the position does not give the move it is meant to");
    return;
  }
  for (auto _ : state) {
    rules.SetSelected(from);
    benchmark::DoNotOptimize(rules.CanMoveTo(to.x, to.y));
  }
  state.counters["path"] = rules.PathLength();
}

// The ordinary piece is seat 0's 5 at (10, 11), running up into the centre; the engineer turns
// from its side railway into the centre's bottom row towards seat 3's front. The empty camp
// (12, 9) can be reached by nobody from afar.
BENCHMARK_CAPTURE(BM_CanMoveTo, opening_ordinary_reach, kOpening, BoardPoint{10, 11},
                  BoardPoint{10, 6}, true);
BENCHMARK_CAPTURE(BM_CanMoveTo, opening_ordinary_unreachable, kOpening, BoardPoint{10, 11},
                  BoardPoint{11, 8}, false);
BENCHMARK_CAPTURE(BM_CanMoveTo, opening_engineer_reach, kOpening, BoardPoint{6, 11},
                  BoardPoint{11, 10}, true);
BENCHMARK_CAPTURE(BM_CanMoveTo, opening_engineer_unreachable, kOpening, BoardPoint{6, 11},
                  BoardPoint{12, 9}, false);
BENCHMARK_CAPTURE(BM_CanMoveTo, crowded_ordinary_reach, kCrowded, BoardPoint{10, 11},
                  BoardPoint{10, 8}, true);
BENCHMARK_CAPTURE(BM_CanMoveTo, crowded_ordinary_unreachable, kCrowded, BoardPoint{10, 11},
                  BoardPoint{11, 8}, false);
BENCHMARK_CAPTURE(BM_CanMoveTo, crowded_engineer_reach, kCrowded, BoardPoint{6, 11},
                  BoardPoint{11, 10}, true);
BENCHMARK_CAPTURE(BM_CanMoveTo, crowded_engineer_unreachable, kCrowded, BoardPoint{6, 11},
                  BoardPoint{12, 9}, false);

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

BENCHMARK_MAIN();
