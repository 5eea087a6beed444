// The movement rules: moves as (position, from, to) with their paths, the no-move test and the
// layout swaps.
#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "move_rules.h"

namespace {

// Puts the path into one string, "x,y" points with single spaces between them, so that a table row
// can give it as a literal. A path of no points gives "", which is what an allowed one-step move
// expects.
std::string PathText(const CMoveRules& rules) {
  std::string text;
  for (int i = 0; i < rules.PathLength(); ++i) {
    if (i) text += ' ';
    text += std::to_string(rules.Path()[i].x) + "," + std::to_string(rules.Path()[i].y);
  }
  return text;
}

// The last two members have defaults, so a row that stops after path means two players without
// rule A. Members are filled in order: a row that needs rule A must give the player count as well,
// as in 2, TRUE.
struct MoveCase {
  const char* name;
  // The hundreds of a value are the seat and the remainder is the piece code: 5 is code 5 of seat
  // 0, 205 is code 5 of seat 2.
  const char* position;  // board notation: value@x,y ...
  BoardPoint from, to;
  bool allowed;
  // Compared only when the move is allowed, so the "" of a refused row checks nothing.
  const char* path;  // the points passed, neither end
  int players = 2;
  BOOL ruleA = FALSE;
};

// Neighbouring rows often differ in one fact that explains the other answer: 5 may not go from (8,
// 15) to (6, 13) but 8 may, because the way turns at (6, 15). In the equal-paths row two runs from
// (8, 8) to (6, 6) pass three points each, one by (8, 6) and one by (6, 8); the expected one
// starts towards the lower y.
const MoveCase kMoves[] = {
    {"road step back line to second line", "5@6,16", {6, 16}, {6, 15}, true, ""},
    {"a road step ends the move", "5@6,16", {6, 16}, {6, 14}, false, ""},
    {"run up the side railway", "5@6,15", {6, 15}, {6, 11}, true, "6,14 6,13 6,12"},
    {"run on into the centre across pass-through positions", "5@6,15", {6, 15}, {6, 6}, true,
     "6,14 6,13 6,12 6,11 6,10 6,9 6,8 6,7"},
    {"own piece in the way", "5@6,15 7@6,13", {6, 15}, {6, 11}, false, ""},
    {"enemy piece in the way", "5@6,15 207@6,13", {6, 15}, {6, 11}, false, ""},
    {"the target may be an enemy", "5@6,15 205@6,11", {6, 15}, {6, 11}, true, "6,14 6,13 6,12"},
    {"a covered enemy piece too", "5@6,15 213@6,11", {6, 15}, {6, 11}, true, "6,14 6,13 6,12"},
    {"the target may not be an own piece", "5@6,15 7@6,14", {6, 15}, {6, 14}, false, ""},
    {"diagonal into an empty camp", "5@6,13", {6, 13}, {7, 12}, true, ""},
    {"an occupied camp cannot be entered", "5@6,13 207@7,12", {6, 13}, {7, 12}, false, ""},
    {"across into a camp", "5@6,12", {6, 12}, {7, 12}, true, ""},
    {"out of a camp diagonally", "5@7,12", {7, 12}, {6, 11}, true, ""},
    {"straight along the second line", "5@6,15", {6, 15}, {8, 15}, true, "7,15"},
    {"an ordinary piece does not turn", "5@8,15", {8, 15}, {6, 13}, false, ""},
    {"the engineer turns", "8@8,15", {8, 15}, {6, 13}, true, "7,15 6,15 6,14"},
    {"the engineer takes a straight run when there is one", "8@6,15", {6, 15}, {6, 11}, true,
     "6,14 6,13 6,12"},
    {"the bomb does not turn without rule A", "12@8,15", {8, 15}, {6, 13}, false, ""},
    {"the bomb turns with rule A", "12@8,15", {8, 15}, {6, 13}, true, "7,15 6,15 6,14", 2, TRUE},
    {"side railway through arc 23 into the next arm's side row", "5@6,15", {6, 15}, {1, 10}, true,
     "6,14 6,13 6,12 6,11 5,10 4,10 3,10 2,10"},
    {"down the top side railway through arc 26", "205@6,1", {6, 1}, {1, 6}, true,
     "6,2 6,3 6,4 6,5 5,6 4,6 3,6 2,6"},
    {"down the top side railway through arc 24", "205@10,1", {10, 1}, {15, 6}, true,
     "10,2 10,3 10,4 10,5 11,6 12,6 13,6 14,6"},
    {"along the right side row through arc 25", "305@15,10", {15, 10}, {10, 14}, true,
     "14,10 13,10 12,10 11,10 10,11 10,12 10,13"},
    {"up the side railway and out through arc 25", "5@10,14", {10, 14}, {14, 10}, true,
     "10,13 10,12 10,11 11,10 12,10 13,10"},
    {"a front-line runner takes no corner arc", "5@8,11", {8, 11}, {5, 10}, false, ""},
    {"the engineer on the front line may take the arc", "8@8,11", {8, 11}, {5, 10}, true,
     "7,11 6,11"},
    {"no turn from the front line into the own side railway", "5@8,11", {8, 11}, {6, 13}, false,
     ""},
    {"along the front line", "5@8,11", {8, 11}, {6, 11}, true, "7,11"},
    {"straight across the whole board", "5@1,10", {1, 10}, {15, 10}, true,
     "2,10 3,10 4,10 5,10 6,10 7,10 8,10 9,10 10,10 11,10 12,10 13,10 14,10"},
    {"a piece on the crossing railway blocks it", "5@1,10 207@8,10", {1, 10}, {15, 10}, false, ""},
    {"equal paths: the lower first direction wins", "8@8,8 5@8,5 5@10,6 5@10,8 5@8,10", {8, 8},
     {6, 6}, true, "8,7 8,6 7,6"},
    {"a headquarters piece never moves", "5@7,16", {7, 16}, {6, 16}, false, ""},
    {"code 11 never moves", "11@6,16", {6, 16}, {6, 15}, false, ""},
    {"four players: not onto an ally", "5@6,15 205@6,11", {6, 15}, {6, 11}, false, "", 4},
    {"four players: seat 1 not onto seat 3", "105@1,10 305@2,10", {1, 10}, {2, 10}, false, "", 4},
    {"two players: no ally test", "105@1,10 305@2,10", {1, 10}, {2, 10}, true, ""},
    {"four players: onto an enemy", "105@1,10 205@2,10", {1, 10}, {2, 10}, true, "", 4},
    {"nothing at the selected point", "", {6, 15}, {6, 14}, false, ""},
    {"the selected point itself", "5@6,15", {6, 15}, {6, 15}, false, ""},
    {"a target off the board", "5@0,6", {0, 6}, {-1, 6}, false, ""},
};

class MoveTable : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveTable, CheckAndPath) {
  const MoveCase& c = GetParam();
  CBoard board;
  // The cell store is rebuilt before any piece is placed, the order kept by each test here that
  // fills a board. ASSERT ends the case on failure, since the answers below mean nothing without
  // the pieces.
  ASSERT_TRUE(board.RebuildCellStore());
  ASSERT_TRUE(board.FromText(c.position));
  CMoveRules rules(board);
  rules.SetPlayerCount(c.players);
  rules.SetRuleFlagA(c.ruleA);
  rules.SetSelected(c.from);
  // CanMoveTo answers with a BOOL, which is an int. Comparing with TRUE demands exactly 1, so
  // another non-zero value would fail.
  EXPECT_EQ(rules.CanMoveTo(c.to.x, c.to.y), c.allowed ? TRUE : FALSE);
  if (c.allowed) {
    // Path and target are results of the CanMoveTo call above and must be read after it. They are
    // not checked after a refusal, so the table promises nothing about them then.
    EXPECT_EQ(PathText(rules), c.path);
    EXPECT_EQ(rules.Target(), c.to);
  }
  // The search leaves the board as it found it.
  CBoard fresh;
  ASSERT_TRUE(fresh.RebuildCellStore());
  ASSERT_TRUE(fresh.FromText(c.position));
  // Compared with a second board built from the same text, not with the text itself, so a row may
  // list its pieces in any order.
  EXPECT_EQ(board.ToText(), fresh.ToText());
  EXPECT_TRUE(board.IsConsistent());
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveTable, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // row's own name with its spaces cannot serve. The index counts from 0:
                           // case15 is "the engineer turns". A row put in the middle renumbers
                           // those after it.
                           return "case" + std::to_string(info.index);
                         });

TEST(MoveRules, ATargetThatIsNoPointIsFlagged) {
  CBoard board;
  ASSERT_TRUE(board.RebuildCellStore());
  ASSERT_TRUE(board.FromText("5@6,10"));
  CMoveRules rules(board);
  rules.SetSelected({6, 10});
  // (7, 10) can be passed, as the run across the whole board does, but a move cannot end there.
  // That refusal is told apart from an ordinary one by NotAPoint().
  EXPECT_FALSE(rules.CanMoveTo(7, 10));
  EXPECT_TRUE(rules.NotAPoint());
  // Asked on the same object, so the check after it shows that the flag belongs to the latest
  // CanMoveTo and does not stick.
  EXPECT_TRUE(rules.CanMoveTo(6, 12));
  EXPECT_FALSE(rules.NotAPoint());
}

// CanStep is asked about the bare board: no piece is placed and nothing is selected. It judges one
// step between neighbours, so (6, 15) to (6, 13) is refused although a railway run may cover it.
TEST(MoveRules, CanStepRefusesPointsOffTheBoardAndNonNeighbours) {
  CBoard board;
  CMoveRules rules(board);
  EXPECT_FALSE(rules.CanStep(0, 6, -1, 6));
  EXPECT_FALSE(rules.CanStep(16, 10, 17, 10));
  EXPECT_FALSE(rules.CanStep(6, 15, 6, 13));
  EXPECT_FALSE(rules.CanStep(6, 15, 6, 15));
  EXPECT_TRUE(rules.CanStep(6, 15, 6, 14));
}

struct NoMoveCase {
  const char* name;
  const char* position;
  int seat;
  bool noMove;
};

// Pieces round the centre stand two apart, with a pass-through position between them: the blockers
// of (8, 8) are at (8, 6), (8, 10), (6, 8) and (10, 8). Making the one at (8, 6) an enemy turns it
// into a target, and the answer changes. A seat without pieces counts as having no move.
const NoMoveCase kNoMoves[] = {
    {"only the flag and code 11", "9@7,16 11@6,16 11@8,16 205@6,11", 0, true},
    {"pieces in the headquarters only", "5@7,16 6@9,16", 0, true},
    {"no pieces at all", "205@6,11", 0, true},
    {"boxed in by own immovable pieces", "5@8,8 11@8,6 11@8,10 11@6,8 11@10,8", 0, true},
    {"an enemy beyond a pass-through position", "5@8,8 205@8,6 11@8,10 11@6,8 11@10,8", 0, false},
    {"one road step", "5@6,16", 0, false},
    {"another seat's pieces do not count", "105@1,10 5@7,16", 0, true},
    {"seat 3 can move", "305@15,10", 3, false},
};

TEST(HasNoMove, Table) {
  for (const NoMoveCase& c : kNoMoves) {
    CBoard board;
    ASSERT_TRUE(board.RebuildCellStore());
    ASSERT_TRUE(board.FromText(c.position)) << c.name;
    CMoveRules rules(board);
    // No row has a piece on (4, 4). Finding it still selected afterwards shows that HasNoMove
    // leaves the caller's selection as it was.
    rules.SetSelected({4, 4});
    EXPECT_EQ(rules.HasNoMove(c.seat), c.noMove ? TRUE : FALSE) << c.name;
    EXPECT_EQ(rules.Selected(), (BoardPoint{4, 4})) << c.name;
    EXPECT_TRUE(board.IsConsistent()) << c.name;
  }
}

// Every seat can move on the opening board of four players.
TEST(HasNoMove, EverySeatCanMoveOnTheOpeningBoard) {
  CBoard board;
  ASSERT_TRUE(board.RebuildCellStore());
  // Each seat's layout is placed and turned to its arm on a board of its own, then merged into the
  // shared one. Empty cells hold 0 and are skipped, so a later seat does not wipe out the pieces
  // of an earlier one.
  for (int seat = 0; seat < 4; ++seat) {
    CBoard own;
    ASSERT_TRUE(own.RebuildCellStore());
    own.SetOwnSeat(seat);
    own.PlaceDefaultLayout();
    own.TurnOwnLayoutToArm();
    for (int r = 0; r < kBoardSize; ++r)
      for (int c = 0; c < kBoardSize; ++c)
        if (LONG v = own.GetBoardCell(r, c)) board.SetBoardCell(r, c, v);
  }
  CMoveRules rules(board);
  rules.SetPlayerCount(4);
  for (int seat = 0; seat < 4; ++seat) EXPECT_FALSE(rules.HasNoMove(seat)) << seat;
}

struct SwapCase {
  const char* name;
  BoardPoint selected, clicked;
  bool allowed;
};

// On the default layout of seat 0 (own view): 12 at (7, 13), 11 at (6, 16), 9 at (7, 16).
const SwapCase kSwaps[] = {
    {"12 onto the front line", {7, 13}, {6, 11}, false},
    {"a front-line piece onto the 12", {6, 11}, {7, 13}, false},
    {"12 onto row 14", {7, 13}, {6, 14}, true},
    {"11 onto row 15", {6, 16}, {6, 15}, true},
    {"11 onto row 14", {6, 16}, {6, 14}, false},
    {"a row-14 piece onto the 11", {6, 14}, {6, 16}, false},
    {"the flag onto a station", {7, 16}, {6, 16}, false},
    {"a station piece onto the flag", {6, 16}, {7, 16}, false},
    {"the flag into the other headquarters", {7, 16}, {9, 16}, true},
    {"two ordinary pieces", {6, 11}, {10, 14}, true},
};

TEST(CheckLayoutSwap, Table) {
  for (const SwapCase& c : kSwaps) {
    CBoard board;
    ASSERT_TRUE(board.RebuildCellStore());
    board.PlaceDefaultLayout();
    // GetBoardCell takes the row first, so y goes before x, the reverse of the points and of
    // CheckLayoutSwap. Both pieces are noted before the call because it may exchange them.
    const LONG a = board.GetBoardCell(c.selected.y, c.selected.x);
    const LONG b = board.GetBoardCell(c.clicked.y, c.clicked.x);
    CMoveRules rules(board);
    rules.SetSelected(c.selected);
    // This is more than a check: when the swap is allowed, the two pieces have changed places on
    // the board afterwards; when it is refused, both stay.
    EXPECT_EQ(rules.CheckLayoutSwap(c.clicked.x, c.clicked.y), c.allowed ? TRUE : FALSE) << c.name;
    EXPECT_EQ(board.GetBoardCell(c.selected.y, c.selected.x), c.allowed ? b : a) << c.name;
    EXPECT_EQ(board.GetBoardCell(c.clicked.y, c.clicked.x), c.allowed ? a : b) << c.name;
  }
}

// The same rules hold in every arm: seat 1's front line is column 5, its back lines columns 0, 1.
TEST(CheckLayoutSwap, OtherArmsUseTheirOwnLines) {
  CBoard board;
  ASSERT_TRUE(board.RebuildCellStore());
  // No own seat is set on this board; seat 1's pieces stand directly in their arm.
  ASSERT_TRUE(board.FromText("112@3,7 105@5,8 111@0,8 104@2,6 103@1,6 109@0,7"));
  CMoveRules rules(board);
  rules.SetSelected({3, 7});
  EXPECT_FALSE(rules.CheckLayoutSwap(5, 8));  // 12 onto the front line
  rules.SetSelected({0, 8});
  EXPECT_FALSE(rules.CheckLayoutSwap(2, 6));  // 11 out of the last two lines
  // The refusals before this left the 111 on (0, 8). This swap is carried out, putting it on (1,
  // 6), which does not touch the two points of the last check.
  EXPECT_TRUE(rules.CheckLayoutSwap(1, 6));   // 11 within them
  rules.SetSelected({0, 7});
  EXPECT_FALSE(rules.CheckLayoutSwap(2, 6));  // the flag out of its headquarters
}

}  // namespace
