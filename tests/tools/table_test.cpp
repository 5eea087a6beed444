// The test game server's table without the network: fights, whole games between computer seats
// followed by the client's record code, a person's records, the agreement and the board state.
#include "table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "default_layout.h"
#include "follower.h"

namespace {

using tarvo::test::Follower;
using tarvo::testserver::DecideFight;
using tarvo::testserver::kWatchers;
using tarvo::testserver::RecordBody;
using tarvo::testserver::Table;

struct Sent {
  int seat;
  uint32_t id, answer;
  std::string body;
};

TEST(TestServerTable, FightsFollowTheOrderOfStrengthAndTheSpecialPieces) {
  constexpr DWORD T = MoveResultRecord::OUTCOME_TAKE, S = MoveResultRecord::OUTCOME_STAYS,
                  B = MoveResultRecord::OUTCOME_BOTH;
  struct Case {
    LONG mover, target;
    DWORD outcome;
  } cases[] = {
      {1, 210, T},   {210, 1, S},   {10, 202, T},  {2, 310, S},   {3, 104, T},   {7, 208, T},
      {8, 107, S},   {205, 5, B},   {1, 201, B},   {12, 201, B},  {301, 12, B},  {8, 211, T},
      {12, 211, B},  {1, 211, S},   {7, 111, S},   {8, 209, T},   {12, 209, B},  {10, 209, T},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideFight(c.mover, c.target), c.outcome) << c.mover << " on " << c.target;
}

// Plays a whole game between computer seats; every record the watchers get is followed.
struct ComputerGame {
  ComputerGame(int players, uint32_t seed) : table(players, seed), follower(players) {
    for (int seat = 0; seat < 4; ++seat)
      if (table.SeatInGame(seat)) table.SetComputer(seat);
    table.SetSink([this](int seat, uint32_t id, uint32_t answer, std::string_view body) {
      EXPECT_EQ(seat, kWatchers);  // no person sits at the table
      sent.push_back({seat, id, answer, std::string(body)});
      const int games = follower.gamesOver;
      const auto outs = std::count(follower.out, follower.out + 4, true);
      EXPECT_TRUE(follower.Apply(id, answer, body)) << std::hex << id;
      // Between the table's move and the seat out it may bring, both boards stand alike.
      if (id == GM_MOVE_RESULT && games == follower.gamesOver && outs == std::count(follower.out, follower.out + 4, true))
        mismatches += follower.Board().ToText() != table.Board().ToText();
    });
    table.Pump();
  }
  Table table;
  Follower follower;
  std::vector<Sent> sent;
  int mismatches = 0;
};

class TestServerGames : public testing::TestWithParam<int> {};

TEST_P(TestServerGames, ComputerSeatsPlayAWholeGameThatAClientFollows) {
  const int players = GetParam();
  ComputerGame game(players, 7);
  Table& t = game.table;
  ASSERT_EQ(t.GetPhase(), Table::Phase::Over);
  EXPECT_EQ(t.GamesOver(), 1);
  EXPECT_EQ(game.follower.starts, 1);
  EXPECT_EQ(game.follower.gamesOver, 1);
  EXPECT_EQ(game.follower.lastMoveCount, t.Record().GetMoveCount());
  EXPECT_GT(game.follower.fights, 0);
  EXPECT_EQ(game.mismatches, 0);
  EXPECT_TRUE(t.Board().IsConsistent());
  // The values are those of the seat that went out last, as every client computes them.
  bool out[4];
  int last = -1;
  for (int s = 0; s < 4; ++s) out[s] = t.IsOut(s);
  for (int s = 0; s < 4; ++s)
    if (out[s] && CTurnOrder::IsGameOver(s, players, out)) last = s;
  ASSERT_GE(last, 0);
  LONG values[4];
  CTurnOrder::GameValues(last, players, out, t.Record().GetMoveCount() < CTurnOrder::MinimumMoveCount(players), values);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(t.GameValue(s), values[s]) << s;

  // The same seed plays the same game; the next game starts with the next seat.
  ComputerGame again(players, 7);
  ASSERT_EQ(again.sent.size(), game.sent.size());
  for (size_t i = 0; i < game.sent.size(); ++i) EXPECT_EQ(again.sent[i].body, game.sent[i].body) << i;
  t.NextGame();
  t.Pump();
  EXPECT_EQ(t.GamesOver(), 2);
  EXPECT_EQ(game.follower.gamesOver, 2);
  EXPECT_EQ(game.follower.starts, 2);
}

INSTANTIATE_TEST_SUITE_P(Seats, TestServerGames, testing::Values(2, 3, 4));

// A table of one person at seat 0 and computers elsewhere, recording what the person gets.
struct PersonTable {
  explicit PersonTable(int players) : table(players, 11) {
    for (int seat = 1; seat < 4; ++seat)
      if (table.SeatInGame(seat)) table.SetComputer(seat);
    table.SetSink([this](int seat, uint32_t id, uint32_t answer, std::string_view body) {
      if (seat == 0) got.push_back({seat, id, answer, std::string(body)});
    });
    table.Pump();
  }
  void LayOut() {
    table.Receive(0, GM_LAYOUT, 0, RecordBody(DefaultLayout(0)));
    table.Pump();
  }
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (const Sent& s : got) ids.push_back(s.id);
    return ids;
  }
  Table table;
  std::vector<Sent> got;
};

TEST(TestServerTable, APersonsSelectionAndMoveComeBackToItWithTheFightDecided) {
  PersonTable p(2);
  p.LayOut();
  ASSERT_EQ(p.table.GetPhase(), Table::Phase::Play);
  EXPECT_EQ(p.Ids(), (std::vector<uint32_t>{GM_LAYOUT, GM_START}));  // seat 2's pieces, the start
  ASSERT_EQ(p.table.RunningSeat(), 0);
  // The 5 at (6, 11) goes one step up the front road to (6, 10).
  p.got.clear();
  SelectRecord select;
  select.point = ScrambleSelection(6, 11, 0);
  const std::string selectBody = RecordBody(select);
  p.table.Receive(0, GM_SELECT, 0, selectBody);
  ASSERT_EQ(p.got.size(), 1u);
  EXPECT_EQ(p.got[0].body, selectBody);
  MoveRecord move;
  move.target = {6, 10};
  p.table.Receive(0, GM_MOVE, 0, RecordBody(move));
  ASSERT_GE(p.got.size(), 2u);
  MoveResultRecord result;
  ASSERT_TRUE(ParseRecordBody(reinterpret_cast<const BYTE*>(p.got[1].body.data()), p.got[1].body.size(), 0, &result));
  EXPECT_EQ(p.got[1].id, GM_MOVE_RESULT);
  EXPECT_EQ(result.target, (BoardPoint{6, 10}));
  EXPECT_EQ(result.outcome, 0u);
  EXPECT_EQ(p.table.Board().GetBoardCell(10, 6), 5);
  EXPECT_EQ(p.table.Board().GetBoardCell(11, 6), 0);
  // The turn went to the computer, which moved (selection, result) and handed it back.
  p.table.Pump();
  EXPECT_EQ(p.table.RunningSeat(), 0);
  EXPECT_EQ(p.Ids(), (std::vector<uint32_t>{GM_SELECT, GM_MOVE_RESULT, GM_SELECT, GM_MOVE_RESULT}));
  // Out of turn, off the board or illegal: nothing changes, nothing goes out.
  const size_t before = p.got.size();
  p.table.Receive(0, GM_MOVE, 0, RecordBody(move));        // nothing selected any more
  p.table.Receive(0, GM_SELECT, 0, std::string(5, 'x'));  // short
  select.point = ScrambleSelection(8, 16, 0);             // the flag in its headquarters
  p.table.Receive(0, GM_SELECT, 0, RecordBody(select));
  EXPECT_EQ(p.got.size(), before);
}

TEST(TestServerTable, TimeOutsGiveUpsAndTheSettlementRunAGameToItsEnd) {
  PersonTable p(2);
  p.LayOut();
  p.table.Receive(0, GM_TIMEOUT, 0, {});
  p.table.Pump();
  EXPECT_EQ(p.got[2].id, GM_TIMEOUT);
  EXPECT_EQ(p.table.Record().GetMove(0), kPassEntry);
  // A give-up naming the wrong seat word is refused; the right one puts seat 0 out.
  GiveUpRecord giveUp;
  giveUp.seatWord = SeatWord(2, p.table.Record().GetMoveCount());
  p.table.Receive(0, GM_GIVE_UP, 0, RecordBody(giveUp));
  EXPECT_EQ(p.table.GetPhase(), Table::Phase::Play);
  giveUp.seatWord = SeatWord(0, p.table.Record().GetMoveCount());
  p.table.Receive(0, GM_GIVE_UP, 0, RecordBody(giveUp));
  ASSERT_EQ(p.table.GetPhase(), Table::Phase::Over);
  EXPECT_TRUE(p.table.IsOut(0));
  EXPECT_EQ(p.table.GameValue(0), 0);  // below the minimum move count
  p.got.clear();
  p.table.Receive(0, GM_SETTLE, 0, RecordBody(SettlementRecord{}));
  EXPECT_EQ(p.Ids(), (std::vector<uint32_t>{GM_START_BOARD, GM_SETTLE}));
  EXPECT_EQ(p.table.GetPhase(), Table::Phase::Layout);
  EXPECT_EQ(p.table.RunningSeat(), 2);  // the next game's first mover
}

std::string LayoutBody(int seat) { return RecordBody(DefaultLayout(seat)); }

class TestServerFullRecord : public testing::TestWithParam<int> {};

TEST_P(TestServerFullRecord, TheRunningSeatKeepsItsTurnAndComputerSeatsGiveUpUntilTheGameEnds) {
  // Persons pass until the record holds 999 entries; a watcher follows with the client's rules.
  const int players = GetParam();
  Table t(players, 9);
  Follower follower(players);
  int refused = 0;
  t.SetSink([&](int seat, uint32_t id, uint32_t answer, std::string_view body) {
    if (seat == kWatchers) refused += !follower.Apply(id, answer, body);
  });
  for (int seat = 0; seat < 4; ++seat)
    if (t.SeatInGame(seat)) t.Receive(seat, GM_LAYOUT, 0, LayoutBody(seat));
  ASSERT_EQ(t.GetPhase(), Table::Phase::Play);
  for (int i = 0; i < kMaxMoves - 1; ++i) t.Receive(t.RunningSeat(), GM_TIMEOUT, 0, {});
  ASSERT_EQ(t.Record().GetMoveCount(), kMaxMoves - 1);

  // A time-out on the full record passes nothing on: the seat keeps its turn.
  const int last = t.RunningSeat();
  t.Receive(last, GM_TIMEOUT, 0, {});
  EXPECT_EQ(t.RunningSeat(), last);
  EXPECT_EQ(follower.running, last);
  EXPECT_EQ(t.Record().GetMoveCount(), kMaxMoves - 1);

  // Its give-up is the 1000th entry; the computers that take the other seats give up in turn,
  // unrecorded, until the game is over (with two players the person's give-up already ends it:
  // the unrecorded give-ups are the three- and four-player cases').
  for (int seat = 0; seat < 4; ++seat)
    if (t.SeatInGame(seat) && seat != last) t.SetComputer(seat);
  GiveUpRecord giveUp;
  giveUp.seatWord = SeatWord(last, kMaxMoves - 1);
  t.Receive(last, GM_GIVE_UP, 0, RecordBody(giveUp));
  t.Pump();
  ASSERT_EQ(t.GetPhase(), Table::Phase::Over);
  EXPECT_EQ(t.Record().GetMoveCount(), kMaxMoves);
  EXPECT_TRUE(t.Record().GetMove(kMaxMoves - 1).IsGiveUp());
  EXPECT_EQ(t.Record().Block().rows, 17u);  // nothing written past the entries
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(follower.gamesOver, 1);
  EXPECT_EQ(follower.lastMoveCount, kMaxMoves);
  t.Receive(last, GM_SETTLE, 0, RecordBody(SettlementRecord{}));
  EXPECT_EQ(t.GetPhase(), Table::Phase::Layout);
}

INSTANTIATE_TEST_SUITE_P(Seats, TestServerFullRecord, testing::Values(2, 3, 4));

// A table of four with computers at the given seats, recording everything it sends.
struct RecordedTable {
  RecordedTable(uint32_t seed, std::initializer_list<int> computers) : table(4, seed) {
    for (int seat : computers) table.SetComputer(seat);
    table.SetSink([this](int seat, uint32_t id, uint32_t answer, std::string_view body) {
      got.push_back({seat, id, answer, std::string(body)});
    });
  }
  Table table;
  std::vector<Sent> got;
};

TEST(TestServerTable, AgreementAndRuleChangeWaitForEveryPerson) {
  RecordedTable recorded(3, {1, 3});
  Table& table = recorded.table;
  std::vector<Sent>& got = recorded.got;
  RuleChangeRecord rule;
  rule.ruleA = 1;
  rule.secondsPerMove = 45;
  table.Receive(2, GM_RULE_CHANGE, 0, RecordBody(rule));
  ASSERT_EQ(got.size(), 2u);  // to seat 0 and to the watchers
  EXPECT_EQ(got[0].seat, 0);
  table.Receive(0, GM_RULE_ANSWER, 1, {});
  ASSERT_EQ(got.size(), 5u);  // the result to 0, 2 and the watchers
  EXPECT_EQ(got[2].id, GM_RULE_ANSWER);
  EXPECT_EQ(got[2].answer, 1u);
  RuleChangeResultRecord result;
  ASSERT_TRUE(ParseRecordBody(reinterpret_cast<const BYTE*>(got[2].body.data()), got[2].body.size(), 1, &result));
  EXPECT_EQ(result.secondsPerMove, 45u);

  // Seat 0 proposes to end by agreement on its turn; seat 2 refuses, then a second proposal passes.
  for (int seat : {0, 2}) {
    table.Receive(seat, GM_LAYOUT, 0, LayoutBody(seat));
    table.Pump();
  }
  ASSERT_EQ(table.GetPhase(), Table::Phase::Play);
  ASSERT_EQ(table.RunningSeat(), 0);
  AgreeRecord agree;
  agree.seatWord = SeatWord(0, 0);
  got.clear();
  table.Receive(0, GM_AGREE, 0, RecordBody(agree));
  table.Receive(2, GM_AGREE_ANSWER, 0, {});
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[2].id, GM_AGREE_ANSWER);
  EXPECT_EQ(got[2].answer, 0u);
  EXPECT_EQ(table.GetPhase(), Table::Phase::Play);
  table.Receive(0, GM_AGREE, 0, RecordBody(agree));
  table.Receive(2, GM_AGREE_ANSWER, 1, {});
  EXPECT_EQ(got.back().answer, 1u);
  EXPECT_EQ(table.GetPhase(), Table::Phase::Over);
  EXPECT_EQ(table.RunningSeat(), 0);  // the first mover stays
  for (int s = 0; s < 4; ++s) EXPECT_EQ(table.GameValue(s), 0);
}

// Checks cells told to a receiver against the table's board: the pieces of the `open` seats as
// they are, the others' covered; with `only` a seat, only that seat's pieces are told (a layout).
void ExpectSeen(const LONG cells[kBoardCells], const CBoard& board, std::vector<int> open, int only = -1) {
  for (int i = 0; i < kBoardCells; ++i) {
    const LONG v = board.GetBoardCell(i / kBoardSize, i % kBoardSize);
    const int owner = CellOwner(v);
    const bool told = v != 0 && (only < 0 || owner == only);
    const bool isOpen = std::find(open.begin(), open.end(), owner) != open.end();
    ASSERT_EQ(cells[i], !told ? 0 : isOpen ? v : owner * 100 + kPieceCovered) << "cell " << i << " of seat " << owner;
  }
}

template <class R> R ParsedAs(const Sent& sent) {
  R record;
  EXPECT_EQ(sent.id, R::kId);
  EXPECT_TRUE(ParseRecordBody(reinterpret_cast<const BYTE*>(sent.body.data()), sent.body.size(), sent.answer, &record));
  return record;
}

TEST(TestServerTable, EachReceiverIsToldTheKindsOfOnlyThePiecesItMayLookAt) {
  RecordedTable recorded(5, {2, 3});
  Table& table = recorded.table;
  std::vector<Sent>& got = recorded.got;
  table.Receive(1, GM_FULL_BOARD, 1 | kLookAllowedBit, {});  // seat 1 lets watchers look
  for (int seat : {0, 1}) table.Receive(seat, GM_LAYOUT, 0, LayoutBody(seat));
  table.Pump();
  ASSERT_EQ(table.GetPhase(), Table::Phase::Play);
  ASSERT_EQ(table.RunningSeat(), 0);

  // The layouts before the start: persons see only their own pieces' kinds, watchers also those
  // of the seats that let them look and of the server's computers.
  std::vector<std::pair<int, int>> relayed;  // receiver, seat of the layout
  for (const Sent& sent : got) {
    if (sent.id != GM_LAYOUT) continue;
    const LayoutRecord layout = ParsedAs<LayoutRecord>(sent);
    const int seat = static_cast<int>(layout.seat);
    relayed.push_back({sent.seat, seat});
    const std::vector<int> open = sent.seat == kWatchers ? std::vector<int>{1, 2, 3} : std::vector<int>{sent.seat};
    ExpectSeen(layout.cells, table.Board(), open, seat);
  }
  EXPECT_EQ(relayed.size(), 10u);  // three layouts to each person, four to the watchers

  // Seat 0 lets watchers look in play, seat 1 no longer: the watchers get the board anew each
  // time; a permission that changes nothing or names another seat sends nothing.
  struct Change {
    int seat;
    uint32_t answer;
    std::vector<int> open;  // to the watchers then; empty: nothing sent
  } changes[] = {{0, 0 | kLookAllowedBit, {0, 1, 2, 3}},
                 {1, 1, {0, 2, 3}},
                 {1, 1, {}},
                 {0, 1 | kLookAllowedBit, {}}};
  for (const Change& c : changes) {
    got.clear();
    table.Receive(c.seat, GM_FULL_BOARD, c.answer, {});
    ASSERT_EQ(got.size(), c.open.empty() ? 0u : 1u) << c.seat;
    if (c.open.empty()) continue;
    EXPECT_EQ(got[0].seat, kWatchers);
    EXPECT_EQ(got[0].answer, c.answer & kLookAllowedBit);
    ExpectSeen(ParsedAs<FullBoardRecord>(got[0]).cells, table.Board(), c.open);
  }

  // A client entering mid-game sees the board as its place lets it.
  for (int receiver : {0, 1, kWatchers}) {
    const std::string body = table.BoardStateBody(receiver, 0);
    BoardStateRecord state;
    ASSERT_TRUE(ParseRecordBody(reinterpret_cast<const BYTE*>(body.data()), body.size(), 0, &state));
    LONG cells[kBoardCells];
    state.DecodeCells(0, cells);
    ExpectSeen(cells, table.Board(), receiver == kWatchers ? std::vector<int>{0, 2, 3} : std::vector<int>{receiver});
  }
}

// Once a seat's commander has fallen its flag is shown to all: a board state tells it as it is.
TEST(TestServerTable, AFlagShownStandsUncoveredInTheBoardState) {
  Table table(2, 7);
  table.SetComputer(0);
  table.SetComputer(2);
  int shown = -1;
  table.SetSink([&](int, uint32_t id, uint32_t answer, std::string_view body) {
    MoveResultRecord result;
    if (id != GM_MOVE_RESULT || !ParseRecordBody(reinterpret_cast<const BYTE*>(body.data()), body.size(), answer, &result))
      return;
    if (result.flagShownA) shown = static_cast<int>(result.seatA);
    if (result.flagShownB) shown = static_cast<int>(result.seatB);
  });
  while (shown < 0 && table.GetPhase() != Table::Phase::Over) table.Pump(1);
  ASSERT_GE(shown, 0) << "no commander fell in the game";
  ASSERT_EQ(table.GetPhase(), Table::Phase::Play);
  const int other = 2 - shown;
  const std::string body = table.BoardStateBody(other, 0);
  BoardStateRecord state;
  ASSERT_TRUE(ParseRecordBody(reinterpret_cast<const BYTE*>(body.data()), body.size(), 0, &state));
  EXPECT_NE(state.flagShown[shown], 0u);
  LONG cells[kBoardCells];
  state.DecodeCells(0, cells);
  int flags = 0;
  for (int i = 0; i < kBoardCells; ++i) {
    const LONG v = table.Board().GetBoardCell(i / kBoardSize, i % kBoardSize);
    if (CellOwner(v) != shown || v == 0) continue;
    flags += CellCode(v) == kPieceFlag;
    EXPECT_EQ(cells[i], CellCode(v) == kPieceFlag ? v : shown * 100 + kPieceCovered) << i;
  }
  EXPECT_EQ(flags, 1);
}

TEST(TestServerTable, TheBoardStateCarriesTheBoardAsItStandsAndTheMovesXoredForTheReceiver) {
  PersonTable p(3);
  p.LayOut();
  for (int i = 0; i < 4; ++i) p.table.Receive(0, GM_TIMEOUT, 0, {}), p.table.Pump();
  const std::string body = p.table.BoardStateBody(0, 2);
  BoardStateRecord state;
  ASSERT_TRUE(ParseRecordBody(reinterpret_cast<const BYTE*>(body.data()), body.size(), 0, &state));
  EXPECT_EQ(state.playState, 1u);
  EXPECT_EQ(state.runningSeat, 0u);
  ASSERT_EQ(state.moveCount, static_cast<DWORD>(p.table.Record().GetMoveCount()));
  EXPECT_EQ(state.moveCount, 12u);  // four rounds of a pass and two moves
  for (int i = 0; i < 12; ++i) EXPECT_EQ(state.moves[i], p.table.Record().GetMove(i));
  LONG cells[kBoardCells];
  state.DecodeCells(2, cells);
  EXPECT_EQ(cells[16 * 17 + 6], 11);  // seat 0's mine at (6, 16) as laid out
  EXPECT_EQ(state.cells[16 * 17 + 6], 11 ^ 2);
  // The board as it stands now, not the start board, as seat 0 may see it.
  ExpectSeen(cells, p.table.Board(), {0});
}

}  // namespace
