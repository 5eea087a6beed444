// Selecting and moving at the board view: clicks at board points, relayed selections, the move
// results' outcomes applied, and the limits of the game record.
#include <gtest/gtest.h>

#include "game_table_support.h"
#include "resource_ids.h"

using namespace gametest;

namespace {

class MovesTest : public testing::Test {
 protected:
  void SetUp() override {
    table_.Doc().playerCount = 2;
    table_.Doc().names[0] = "south";
    table_.Doc().names[2] = "north";
    table_.Doc().ownName = "south";
    table_.Start(0, kTablePlaying, false);
    link_.server = [this](const std::vector<BYTE>& r) { Serve(r); };
  }

  // The server: a selection is relayed to every seat, a move answered with its result.
  void Serve(const std::vector<BYTE>& r) {
    if (FakeLink::Id(r) == GM_SELECT) Route(table_, r);
    if (FakeLink::Id(r) != GM_MOVE) return;
    MoveRecord move;
    ASSERT_TRUE(ParseRecord(r.data(), r.size(), &move));
    Route(table_, ResultOf(move.target.x, move.target.y, outcome_, 0, 2, 0, move.path));
  }

  void StartPlay() {
    Route(table_, LayoutOf(2));
    Route(table_, BuildRecord(GameStartRecord{}));
    ASSERT_TRUE(table_.InPlay());
  }
  LONG Cell(int x, int y) { return table_.Board().GetBoardCell(y, x); }
  void Click(int x, int y) { table_.OnLButtonDown({x, y}); }

  RecordingView view_;
  FakeLink link_;
  CGameTable table_{view_, link_};
  DWORD outcome_ = MoveResultRecord::OUTCOME_NONE;
};

TEST_F(MovesTest, LayoutPhaseSwapsOwnPiecesByTheLayoutRules) {
  ASSERT_EQ(Cell(6, 11), 5);
  ASSERT_EQ(Cell(7, 11), 8);
  Click(6, 11);
  EXPECT_EQ(table_.Selected(), (BoardPoint{6, 11}));
  Click(7, 11);
  EXPECT_EQ(Cell(6, 11), 8);
  EXPECT_EQ(Cell(7, 11), 5);
  EXPECT_EQ(table_.Selected().x, -1);
  EXPECT_EQ(view_.calls.back(), "redraw board");

  // A bomb onto the front line is refused and stays selected; an empty point is no own piece.
  view_.calls.clear();
  Click(7, 13);  // a 12
  Click(6, 11);
  EXPECT_EQ(Cell(7, 13), 12);
  EXPECT_EQ(table_.Selected(), (BoardPoint{7, 13}));
  EXPECT_EQ(view_.calls.back(), SoundLine(IDW_REFUSED));
  Click(7, 12);  // a camp, empty
  EXPECT_EQ(view_.calls.back(), SoundLine(IDW_REFUSED));
  EXPECT_TRUE(link_.sent.empty());
}

TEST_F(MovesTest, ClicksSelectThenMoveThroughTheServer) {
  StartPlay();
  view_.calls.clear();
  Click(6, 11);
  auto selects = link_.SentWith(GM_SELECT);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(link_.replies.back(), GM_SELECT);
  EXPECT_EQ(selects[0], SelectOf(0, 6, 11));
  EXPECT_EQ(table_.Selected(), (BoardPoint{6, 11}));
  EXPECT_TRUE(view_.Has(SoundLine(IDW_SELECT)));

  // Another own piece moves the selection without a refusal.
  Click(10, 11);
  EXPECT_EQ(table_.Selected(), (BoardPoint{10, 11}));
  EXPECT_FALSE(view_.Has(SoundLine(IDW_REFUSED)));
  Click(6, 11);

  view_.calls.clear();
  Click(6, 8);  // straight up the railway into the centre
  auto moves = link_.SentWith(GM_MOVE);
  ASSERT_EQ(moves.size(), 1u);
  MoveRecord move;
  ASSERT_TRUE(ParseRecord(moves[0].data(), moves[0].size(), &move));
  EXPECT_EQ(move.target, (BoardPoint{6, 8}));
  EXPECT_EQ(move.path, (std::vector<BoardPoint>{{6, 10}, {6, 9}}));
  EXPECT_EQ(link_.replies.back(), 0u);

  EXPECT_EQ(Cell(6, 8), 5);
  EXPECT_EQ(Cell(6, 11), 0);
  EXPECT_EQ(table_.Record().GetMoveCount(), 1);
  EXPECT_EQ(table_.Record().GetMove(0), (MoveEntry{6, 11, 6, 8}));
  EXPECT_EQ(table_.LastFrom(), (BoardPoint{6, 11}));
  EXPECT_EQ(table_.LastTo(), (BoardPoint{6, 8}));
  EXPECT_EQ(table_.Turns().GetRunningSeat(), 2);
  EXPECT_FALSE(view_.buttons[IDC_GAME_GIVE_UP]);
  // One animation step per point passed, then the piece at the target.
  const std::vector<std::string> steps{"draw 6,10 5", SoundLine(IDW_STEP), "wait 100", "clear 6,10",
                                       "draw 6,9 5",  SoundLine(IDW_STEP), "wait 100"};
  auto at = std::search(view_.calls.begin(), view_.calls.end(), steps.begin(), steps.end());
  EXPECT_NE(at, view_.calls.end());
  EXPECT_TRUE(view_.Has("draw 6,8 5"));

  // Not the own turn any more: clicks are refused.
  view_.calls.clear();
  Click(10, 11);
  EXPECT_EQ(view_.calls, std::vector<std::string>{SoundLine(IDW_REFUSED)});
}

TEST_F(MovesTest, PiecesThatNeverMoveAreNotSelectedAndUnreachablePointsRefused) {
  StartPlay();
  Click(7, 16);  // the flag in its headquarters
  Click(6, 16);  // a code 11
  EXPECT_TRUE(link_.SentWith(GM_SELECT).empty());
  EXPECT_EQ(view_.Count(SoundLine(IDW_REFUSED)), 2u);
  Click(6, 11);
  Click(8, 8);  // the centre: a 5 does not turn on the railway
  EXPECT_TRUE(link_.SentWith(GM_MOVE).empty());
  EXPECT_EQ(view_.Count(SoundLine(IDW_REFUSED)), 3u);
  EXPECT_EQ(table_.Selected(), (BoardPoint{6, 11}));
  // A right click drops the selection, but not while a send waits.
  link_.depth = 1;
  table_.OnRButtonDown();
  EXPECT_EQ(table_.Selected(), (BoardPoint{6, 11}));
  link_.depth = 0;
  table_.OnRButtonDown();
  EXPECT_EQ(table_.Selected().x, -1);
}

TEST_F(MovesTest, OutcomesAppliedToTheBoard) {
  struct Case {
    DWORD outcome;
    LONG enemy;         // at the target before the move
    LONG target;        // after
    std::string sound;  // the last sound of the move
  } cases[] = {
      {MoveResultRecord::OUTCOME_NONE, 0, 5, SoundLine(IDW_STEP)},
      {MoveResultRecord::OUTCOME_TAKE, 207, 5, SoundLine(IDW_FIGHT)},
      {7, 207, 5, SoundLine(IDW_FIGHT)},  // any value but 2 and 3 takes
      {MoveResultRecord::OUTCOME_STAYS, 207, 207, SoundLine(IDW_FIGHT)},
      {MoveResultRecord::OUTCOME_BOTH, 207, 0, SoundLine(IDW_EMPTIED)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    SetUp();
    StartPlay();
    table_.Board().SetBoardCell(10, 6, c.enemy);
    table_.Turns().SetDrawStepsLeft(5);
    outcome_ = c.outcome;
    Click(6, 11);
    view_.calls.clear();
    Click(6, 10);
    EXPECT_EQ(Cell(6, 10), c.target);
    EXPECT_EQ(Cell(6, 11), 0);
    std::vector<std::string> sounds;
    for (const auto& call : view_.calls)
      if (call.rfind("sound", 0) == 0) sounds.push_back(call);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), c.sound);
    EXPECT_EQ(table_.Turns().GetDrawStepsLeft(), c.outcome == 0 ? 5 : 0);
    EXPECT_EQ(table_.Turns().GetRunningSeat(), 2);
  }
}

TEST_F(MovesTest, PeerSelectionDecodedWithTheRunningSeatAndFlagsShown) {
  StartPlay();
  Route(table_, ResultOf(99, 0, 0, 0, 2, 0));  // off the board: refused, nothing changes
  EXPECT_EQ(table_.Turns().GetRunningSeat(), 0);
  table_.Turns().SetRunningSeat(2);
  Route(table_, SelectOf(2, 10, 5));
  EXPECT_EQ(table_.Selected(), (BoardPoint{10, 5}));
  EXPECT_EQ(table_.PeerSelectSeat(), 2);

  // Seat 2's piece takes at (10, 6); both flags revealed where +44 says.
  MoveResultRecord result;
  result.target = {10, 6};
  result.outcome = MoveResultRecord::OUTCOME_TAKE;
  result.seatA = 0;
  result.seatB = 2;
  result.flagShownA = 1;
  result.flagShownB = 1;
  result.flagPlaces = MoveResultRecord::PackFlagPlaces(5, 11, 0, 9);
  Route(table_, BuildRecord(result));
  EXPECT_EQ(Cell(10, 6), 205);
  EXPECT_EQ(Cell(11, 5), 9);
  EXPECT_EQ(Cell(9, 0), 209);
  EXPECT_TRUE(table_.Doc().flagShown[0]);
  EXPECT_TRUE(table_.Doc().flagShown[2]);
  EXPECT_EQ(view_.Count(SoundLine(IDW_FLAG_SHOWN)), 2u);
  EXPECT_EQ(table_.Turns().GetRunningSeat(), 0);

  // Follow-up 4: drawn, but the turn stays.
  Route(table_, SelectOf(0, 6, 11));
  Route(table_, ResultOf(6, 10, 0, 0, 2, MoveResultRecord::FOLLOW_DRAW_ONLY));
  EXPECT_EQ(Cell(6, 10), 5);
  EXPECT_EQ(table_.Turns().GetRunningSeat(), 0);
}

TEST_F(MovesTest, TheThousandthMoveIsRefused) {
  StartPlay();
  for (int i = 0; i < 998; ++i) table_.Record().RecordMove(-1, -1, -1, -1, false);
  Click(6, 11);
  Click(6, 10);
  EXPECT_EQ(table_.Record().GetMoveCount(), 999);
  EXPECT_EQ(table_.Turns().GetRunningSeat(), 2);
  table_.Turns().SetRunningSeat(0);
  Click(10, 11);
  view_.calls.clear();
  Click(10, 10);
  EXPECT_EQ(link_.SentWith(GM_MOVE).size(), 1u);
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_MOVE_CAP, "/10")));

  // A result the server sends anyway at the cap moves the piece and says the record is full.
  view_.calls.clear();
  const LONG piece = Cell(10, 11);
  Route(table_, SelectOf(0, 10, 11));
  Route(table_, ResultOf(10, 10, 0, 0, 0, 0));
  EXPECT_EQ(Cell(10, 10), piece);
  EXPECT_EQ(Cell(10, 11), 0);
  EXPECT_EQ(table_.Record().GetMoveCount(), 999);
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_MOVE_CAP, "/10")));
}

TEST_F(MovesTest, HoverFollowsOwnPiecesAndReachablePoints) {
  table_.OnMouseMove({6, 11});
  EXPECT_EQ(table_.Hover(), (BoardPoint{6, 11}));
  EXPECT_EQ(table_.CursorKind(), kCursorHand);
  table_.OnMouseMove({6, 9});
  EXPECT_EQ(table_.Hover().x, -1);
  EXPECT_EQ(table_.CursorKind(), kCursorNone);
  StartPlay();
  Click(6, 11);
  table_.OnMouseMove({6, 8});
  EXPECT_EQ(table_.CursorKind(), kCursorHand);
  table_.OnMouseMove({8, 8});
  EXPECT_EQ(table_.CursorKind(), kCursorNoEntry);
  table_.Turns().SetRunningSeat(2);
  table_.OnMouseMove({6, 11});
  EXPECT_EQ(table_.CursorKind(), kCursorNone);
}

}  // namespace
