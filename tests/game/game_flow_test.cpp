// The flow of a game at the board view, from layout to settlement, with the records the server
// sends: two, three and four seats, seats taken out, a board state entered mid-game, agreement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <deque>
#include <new>

#include "game_table_support.h"
#include "history_file.h"
#include "layout_file.h"
#include "resource_ids.h"
#include "table.h"
#include "wire.h"
#include "test_env.h"

using namespace gametest;

// The next allocations of arrays that may fail (new (std::nothrow) T[n]) fail while this counts;
// others pass on to the ordinary allocation, so delete[] still matches.
static int g_failNothrowArrays = 0;

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  if (g_failNothrowArrays > 0) {
    --g_failNothrowArrays;
    return nullptr;
  }
  try {
    return ::operator new[](bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace {

using tarvo::testserver::RecordBody;
using tarvo::testserver::Table;

// A record's body, and a whole record from its id, answer word and body.
std::string Body(const std::vector<BYTE>& r) {
  return std::string(r.begin() + HeaderBytes(FakeLink::Id(r)), r.end());
}
std::vector<BYTE> Whole(uint32_t id, uint32_t answer, std::string_view body) {
  const std::string bytes = tarvo::testserver::Frame(id, body, answer);
  return {bytes.begin(), bytes.end()};
}

class FlowTest : public testing::Test {
 protected:
  void SetUp() override {
    historyDir_ = tarvo::test::MakeTempDir("flow");
    SetSaveFolders(historyDir_);
    link_.server = [this](const std::vector<BYTE>& r) { Serve(r); };
  }
  void TearDown() override { SetSaveFolders(""); }

  void Seat(int players, int own, int tableState = kTablePlaying) {
    TableDocument& doc = table_.Doc();
    doc.playerCount = players;
    const char* names[] = {"south", "west", "north", "east"};
    for (int s = 0; s < kSeatCount; ++s) doc.names[s] = names[s];
    doc.ownName = names[own];
    table_.Start(own, tableState, false);
  }

  // The server: selections relayed, moves answered (with the scripted follow-up), time-outs
  // relayed, settlements kept with the notification state they were sent in.
  void Serve(const std::vector<BYTE>& r) {
    const DWORD id = FakeLink::Id(r);
    if (id == GM_SELECT) Route(table_, r);
    if (id == GM_SETTLE) settleNotify_ = link_.notify;
    if (id != GM_MOVE) return;
    MoveRecord move;
    ASSERT_TRUE(ParseRecord(r.data(), r.size(), &move));
    Route(table_,
          ResultOf(move.target.x, move.target.y, 0, loser_, move.seat, followUp_, move.path));
  }

  void PassUntilOwnTurnWith(int moves) {
    for (int guard = 0; guard < 1000; ++guard) {
      if (table_.Record().GetMoveCount() >= moves && table_.Turns().IsOwnTurn()) return;
      Route(table_, BuildRecord(TimeoutRecord{}));
    }
    FAIL() << "the own turn never came";
  }
  void GiveUp(int seat) {
    while (table_.Turns().GetRunningSeat() != seat) Route(table_, BuildRecord(TimeoutRecord{}));
    GiveUpRecord notice;
    notice.seatWord = SeatWord(seat, table_.Record().GetMoveCount());
    std::strcpy(notice.name, table_.Doc().names[seat].c_str());
    Route(table_, BuildRecord(notice));
  }
  LONG Cell(int x, int y) { return table_.Board().GetBoardCell(y, x); }
  void Click(int x, int y) { table_.OnLButtonDown({x, y}); }

  RecordingView view_;
  FakeLink link_;
  CGameTable table_{view_, link_};
  std::string historyDir_;
  DWORD loser_ = 0, followUp_ = 0;
  bool settleNotify_ = false;
};

struct GameCase {
  int players;
  std::vector<int> seats;   // board seats at the table
  int givesUp;              // a seat that gives up on the way (-1 none)
  int loser;                // the seat whose flag is taken at the end
  LONG values[kSeatCount];  // per-game values by board seat
  int lobby[3];             // three players: the lobby seat of board seats 0 to 2
  DWORD slots[kSeatCount];  // the settlement's slots (values by slot)
};

class GameFlow : public FlowTest, public testing::WithParamInterface<GameCase> {};

TEST_P(GameFlow, FromLayoutToSettlement) {
  const GameCase& c = GetParam();
  Seat(c.players, 0);
  std::copy(c.lobby, c.lobby + 3, table_.Doc().lobbySeats);
  EXPECT_TRUE(view_.buttons[IDC_GAME_START]);

  // Layout phase: the own layout goes out as the board stands.
  table_.OnNewGame();
  ASSERT_EQ(link_.SentWith(GM_LAYOUT).size(), 1u);
  EXPECT_EQ(link_.SentWith(GM_LAYOUT)[0], LayoutOf(0));
  EXPECT_EQ(link_.replies.back(), FakeLink::kNoWait);
  EXPECT_TRUE(table_.InputLocked());
  EXPECT_FALSE(view_.buttons[IDC_GAME_START]);
  Click(6, 11);
  EXPECT_EQ(table_.Selected().x, -1);  // locked

  for (int s : c.seats)
    if (s != 0) Route(table_, LayoutOf(s));
  for (int s : c.seats)
    EXPECT_EQ(Cell(s == 1 ? 5 : s == 3 ? 11 : 6, s == 2 ? 5 : s == 0 ? 11 : 6) / 100, s);
  Route(table_, BuildRecord(GameStartRecord{}));
  EXPECT_TRUE(table_.InPlay());
  EXPECT_FALSE(table_.InputLocked());
  EXPECT_TRUE(view_.Has("turn shown"));
  EXPECT_EQ(table_.Record().GetStartCell(6 * 17 + 10), c.seats.size() > 1 ? Cell(10, 6) : 0);

  // The own move by clicks, then the others pass until the game may count.
  Click(6, 11);
  Click(6, 10);
  EXPECT_EQ(Cell(6, 10), 5);
  EXPECT_EQ(table_.Turns().GetRunningSeat(), c.seats[1]);
  if (c.givesUp >= 0) {
    GiveUp(c.givesUp);
    EXPECT_TRUE(table_.Turns().IsSeatOut(c.givesUp));
    EXPECT_EQ(Cell(c.givesUp == 1 ? 5 : 11, 6), 0);
    EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_GAVE_UP, table_.Doc().names[c.givesUp] + " /10")));
    EXPECT_TRUE(table_.InPlay());
    EXPECT_NE(table_.Turns().GetRunningSeat(), c.givesUp);
  }
  const int minimum = CTurnOrder::MinimumMoveCount(c.players);
  PassUntilOwnTurnWith(minimum - 1);
  const int moves = table_.Record().GetMoveCount() + 1;

  // The own last move takes the loser's flag.
  loser_ = c.loser;
  followUp_ = MoveResultRecord::FOLLOW_SEAT_OUT;
  view_.calls.clear();
  Click(10, 11);
  Click(10, 10);
  EXPECT_TRUE(view_.Has("loss " + std::string(c.loser == 2   ? "8,2"
                                              : c.loser == 3 ? "14,8"
                                                             : "2,8")));

  auto settlements = link_.SentWith(GM_SETTLE);
  ASSERT_EQ(settlements.size(), 1u);
  SettlementRecord settlement;
  ASSERT_TRUE(ParseRecord(settlements[0].data(), settlements[0].size(), &settlement));
  EXPECT_TRUE(settleNotify_);
  EXPECT_FALSE(link_.notify);
  for (int s = 0; s < kSeatCount; ++s) {
    EXPECT_EQ(table_.Doc().totals[s], c.values[s]) << s;
    EXPECT_EQ(UnscrambleSettlement(settlement.values[s]), LONG(c.slots[s])) << s;
  }
  // The seat after the one that moved last moves first in the next game.
  EXPECT_EQ(settlement.runningSeat, DWORD(CTurnOrder::StepSeat(0, c.players)));
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_SEAT_TAKEN, table_.Doc().names[c.loser] + " south " +
                                                             table_.Doc().names[c.loser] + " /10")));
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_HISTORY_SAVED, "/5")));

  // The history reads back; the next game's layout phase is open.
  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(table_.LastHistoryPath().c_str(), &block));
  EXPECT_EQ(block.moveCount, DWORD(moves));
  EXPECT_EQ(block.playerCount, DWORD(c.players));
  EXPECT_EQ(block.moves[0], (MoveEntry{6, 11, 6, 10}));
  EXPECT_EQ(block.moves[moves - 1], (MoveEntry{10, 11, 10, 10}));
  EXPECT_EQ(block.startBoard[11 * 17 + 6], 5);
  EXPECT_FALSE(table_.InPlay());
  EXPECT_EQ(table_.Record().GetMoveCount(), 0);
  EXPECT_EQ(Cell(6, 11), 5);
  EXPECT_TRUE(view_.buttons[IDC_GAME_START]);
}

INSTANTIATE_TEST_SUITE_P(
    Seats, GameFlow,
    testing::Values(
        GameCase{2, {0, 2}, -1, 2, {1, 0, -1, 0}, {0, 1, 2}, {1, 0, DWORD(-1), 0}},
        // Three players: seat 1 gives up, seat 2 loses its flag, seat 0 wins with 2;
        // the values go to the lobby seats' slots, the empty lobby seat's stays 0.
        GameCase{3, {0, 1, 2}, 1, 2, {2, -1, -2, 0}, {3, 0, 1}, {DWORD(-1), DWORD(-2), 0, 2}},
        GameCase{4, {0, 1, 2, 3}, 1, 3, {1, -1, 1, -1}, {0, 1, 2}, {1, DWORD(-1), 1, DWORD(-1)}}));

TEST_F(FlowTest, FourPlayersGoOnWhileAnAllyPlays) {
  Seat(4, 0);
  for (int s = 1; s < 4; ++s) Route(table_, LayoutOf(s));
  Route(table_, BuildRecord(GameStartRecord{}));
  GiveUp(0 + 2);  // north: its ally south still plays
  EXPECT_TRUE(table_.InPlay());
  EXPECT_TRUE(link_.SentWith(GM_SETTLE).empty());
  // The turn skips the seat that is out: 1 is followed by 3.
  while (table_.Turns().GetRunningSeat() != 1) Route(table_, BuildRecord(TimeoutRecord{}));
  Route(table_, BuildRecord(TimeoutRecord{}));
  EXPECT_EQ(table_.Turns().GetRunningSeat(), 3);
  // A give-up notice naming a seat that is not the running seat changes nothing.
  const int before = table_.Record().GetMoveCount();
  GiveUpRecord notice;
  notice.seatWord = SeatWord(1, before);
  Route(table_, BuildRecord(notice));
  EXPECT_EQ(table_.Record().GetMoveCount(), before);
  EXPECT_FALSE(table_.Turns().IsSeatOut(1));
  // South out too, below the minimum move count: over, and every value 0.
  GiveUp(0);
  ASSERT_EQ(link_.SentWith(GM_SETTLE).size(), 1u);
  for (LONG total : table_.Doc().totals) EXPECT_EQ(total, 0);
}

TEST_F(FlowTest, BoardStateEnteredMidGameWithItsMoves) {
  Seat(4, 1);
  BoardStateRecord state;
  state.runningSeat = 3;
  state.playState = 1;
  state.totals[2] = 7;
  state.ruleA = 1;
  state.secondsPerMove = 45;
  state.out[2] = 1;
  state.selectedX = 13;
  state.selectedY = 7;
  state.moves = {{6, 11, 6, 10}, {-1, -1, -1, -1}, {7, 10, 8, 10}, {-1, -1, -1, -1}};
  state.moveCount = 4;
  LONG board[kBoardCells] = {};
  board[10 * 17 + 6] = 5;       // south's piece at (6, 10)
  board[10 * 17 + 8] = 108;     // west's at (8, 10)
  board[7 * 17 + 13] = 306;     // east's, selected
  state.EncodeCells(board, 0);  // the receiver runs seat 0 before the record
  view_.calls.clear();
  Route(table_, BuildRecord(state));

  EXPECT_TRUE(table_.InPlay());
  EXPECT_EQ(table_.Turns().GetRunningSeat(), 3);
  EXPECT_EQ(table_.FirstMover(), 3);
  for (int i = 0; i < kBoardCells; ++i) ASSERT_EQ(Cell(i % 17, i / 17), board[i]) << i;
  EXPECT_EQ(table_.Record().GetStartCell(10 * 17 + 8), 108);
  EXPECT_EQ(table_.Record().GetMoveCount(), 4);
  EXPECT_EQ(table_.Record().GetMove(2), (MoveEntry{7, 10, 8, 10}));
  EXPECT_EQ(table_.LastFrom(), (BoardPoint{7, 10}));
  EXPECT_EQ(table_.LastTo(), (BoardPoint{8, 10}));
  EXPECT_EQ(table_.Selected(), (BoardPoint{13, 7}));
  EXPECT_EQ(table_.Doc().totals[2], 7);
  EXPECT_TRUE(table_.Turns().IsSeatOut(2));
  EXPECT_EQ(table_.Turns().GetClock(0), 45);
  EXPECT_EQ(table_.Doc().ruleA, 1u);
  // Replayed without animation.
  for (const auto& call : view_.calls) {
    EXPECT_NE(call.rfind("draw ", 0), 0u) << call;
    EXPECT_NE(call.rfind("wait ", 0), 0u) << call;
  }
  EXPECT_TRUE(view_.Has("mark 0 7,10"));

  // Play goes on from there: east's selected piece moves, the turn passes to south (north is out).
  Route(table_, ResultOf(13, 6, 0, 3, 0, 0));
  EXPECT_EQ(Cell(13, 6), 306);
  EXPECT_EQ(table_.Record().GetMoveCount(), 5);
  EXPECT_EQ(table_.Turns().GetRunningSeat(), 0);

  // A board state naming a new game opens the layout phase with the own layout.
  BoardStateRecord fresh;
  fresh.playState = 2;
  fresh.secondsPerMove = 30;
  Route(table_, BuildRecord(fresh));
  EXPECT_FALSE(table_.InPlay());
  EXPECT_EQ(table_.Turns().GetRunningSeat(), 0);
  EXPECT_EQ(Cell(5, 10), 105);  // own view (11, 6) turned into west's arm
}

TEST_F(FlowTest, AGiveUpOnAFullRecordPutsTheSeatOutUnrecorded) {
  // A board state whose record is already full of give-ups, then a give-up of the running seat.
  Seat(2, 0);
  BoardStateRecord state;
  state.runningSeat = 2;
  state.playState = 1;
  state.secondsPerMove = 30;
  state.moves.assign(kMaxMoves, kGiveUpEntry);
  state.moveCount = kMaxMoves;
  LONG board[kBoardCells] = {};
  board[11 * 17 + 6] = 5;
  board[5 * 17 + 6] = 205;
  state.EncodeCells(board, 0);
  Route(table_, BuildRecord(state));
  ASSERT_EQ(table_.Record().GetMoveCount(), kMaxMoves);
  GiveUpRecord notice;
  notice.seatWord = SeatWord(2, kMaxMoves);
  std::strcpy(notice.name, "north");
  Route(table_, BuildRecord(notice));

  // North is out and the game is over; the history holds the 1000 entries of the board state.
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_GAVE_UP, "north /10")));
  ASSERT_EQ(link_.SentWith(GM_SETTLE).size(), 1u);
  EXPECT_EQ(table_.Doc().totals[0], 1);  // south wins: 1000 moves count
  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(table_.LastHistoryPath().c_str(), &block));
  EXPECT_EQ(block.moveCount, DWORD(kMaxMoves));
  EXPECT_TRUE(block.moves[kMaxMoves - 1].IsGiveUp());
  EXPECT_FALSE(table_.InPlay());
  EXPECT_EQ(table_.Record().GetMoveCount(), 0);
}

TEST_F(FlowTest, AtTheMoveCapTheClientAndTheTestServerKeepTheTurnUntilTheSeatGivesUp) {
  // The test server's table with both seats persons: north (seat 0) is played here record by
  // record, south's client (seat 2) enters by the board state once 999 passes fill the record.
  Table server(2, 5);
  for (int seat : {0, 2}) {
    const std::vector<BYTE> layout = LayoutOf(seat);
    server.Receive(seat, GM_LAYOUT, 0, Body(layout));
  }
  ASSERT_EQ(server.GetPhase(), Table::Phase::Play);
  for (int i = 0; i < kMaxMoves - 1; ++i) server.Receive(server.RunningSeat(), GM_TIMEOUT, 0, {});
  ASSERT_EQ(server.RunningSeat(), 2);
  Seat(2, 2);
  Route(table_, Whole(GM_BOARD_STATE, 0,
                      server.BoardStateBody(2, static_cast<DWORD>(table_.Turns().GetRunningSeat()))));
  ASSERT_EQ(table_.Record().GetMoveCount(), kMaxMoves - 1);
  ASSERT_TRUE(table_.Turns().IsOwnTurn());

  // What the server sends the client arrives after the server has handled the record, as over a
  // connection; what the client sends goes to the server at once.
  std::deque<std::vector<BYTE>> toClient;
  server.SetSink([&](int seat, uint32_t id, uint32_t answer, std::string_view body) {
    if (seat == 2) toClient.push_back(Whole(id, answer, body));
  });
  link_.server = [&](const std::vector<BYTE>& r) {
    RecordHeader header;
    ASSERT_TRUE(ReadRecordHeader(r.data(), r.size(), &header));
    server.Receive(2, header.id, header.answer, Body(r));
  };
  auto deliver = [&] {
    while (!toClient.empty()) {
      const std::vector<BYTE> r = std::move(toClient.front());
      toClient.pop_front();
      Route(table_, r);
    }
  };

  // South's clock runs out five times: each pass is refused on both sides and south keeps the
  // turn; the sixth time south gives up.
  for (int tick = 0; tick < 1000; ++tick) {
    table_.Turns().OnClockTimer();
    deliver();
    if (!link_.SentWith(GM_GIVE_UP).empty()) break;
    ASSERT_EQ(table_.Turns().GetRunningSeat(), 2);
    ASSERT_EQ(server.RunningSeat(), 2);
  }
  EXPECT_EQ(link_.SentWith(GM_TIMEOUT).size(), 5u);
  EXPECT_EQ(view_.Count(MessageLine(IDS_GAME_MOVE_CAP, "/10")), 5u);
  ASSERT_EQ(link_.SentWith(GM_GIVE_UP).size(), 1u);

  // The give-up is the 1000th entry on both sides: the game ends and settles.
  ASSERT_EQ(server.GetPhase(), Table::Phase::Over);
  EXPECT_EQ(server.Record().GetMoveCount(), kMaxMoves);
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_GAVE_UP, "north /10")));
  ASSERT_EQ(link_.SentWith(GM_SETTLE).size(), 1u);
  server.Receive(0, GM_SETTLE, 0, RecordBody(SettlementRecord{}));
  EXPECT_EQ(server.GetPhase(), Table::Phase::Layout);
  for (int s = 0; s < kSeatCount; ++s) EXPECT_EQ(table_.Doc().totals[s], server.Total(s)) << s;
  EXPECT_EQ(server.Total(2), -1);
  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(table_.LastHistoryPath().c_str(), &block));
  ASSERT_EQ(block.moveCount, DWORD(kMaxMoves));
  for (int i = 0; i < kMaxMoves; ++i) ASSERT_EQ(block.moves[i], server.Record().GetMove(i)) << i;
  EXPECT_TRUE(block.moves[kMaxMoves - 1].IsGiveUp());
}

TEST_F(FlowTest, AHistoryThatCannotBeCreatedIsReportedAndTheGameGoesOn) {
  SetSaveFolders(historyDir_ + "/missing");
  Seat(2, 0);
  Route(table_, LayoutOf(2));
  Route(table_, BuildRecord(GameStartRecord{}));
  GiveUp(2);
  ASSERT_EQ(link_.SentWith(GM_SETTLE).size(), 1u);
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_HISTORY_NOT_CREATED, "/10")));
  EXPECT_FALSE(view_.Has(MessageLine(IDS_GAME_HISTORY_SAVED, "/5")));
  EXPECT_TRUE(table_.LastHistoryPath().empty());
  // The reset follows as usual: the next game's layout phase.
  EXPECT_FALSE(table_.InPlay());
  EXPECT_EQ(table_.Record().GetMoveCount(), 0);
  EXPECT_EQ(Cell(6, 11), 5);
  EXPECT_TRUE(view_.buttons[IDC_GAME_START]);
}

// Without AutoSave the player is asked; on Yes the save dialog proposes the players' names and
// the history goes where the player names it; No or a cancelled dialog write nothing.
struct AskedCase {
  int answer;
  const char* chosen;  // the save dialog's answer in the save folder; empty: cancelled
  bool dialogShown;
};
class AskedHistory : public FlowTest, public testing::WithParamInterface<AskedCase> {};

TEST_P(AskedHistory, ThePlayerChoosesWhetherAndWhereTheHistoryGoes) {
  const AskedCase& c = GetParam();
  view_.answer = c.answer;
  view_.historyPath = *c.chosen ? historyDir_ + "/" + c.chosen : "";
  table_.Doc().autoSave = false;
  Seat(2, 0);
  Route(table_, LayoutOf(2));
  Route(table_, BuildRecord(GameStartRecord{}));
  GiveUp(2);
  ASSERT_EQ(link_.SentWith(GM_SETTLE).size(), 1u);

  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_SAVE_HISTORY, "/0")));
  EXPECT_EQ(view_.Has("save dialog south vs north"), c.dialogShown);
  EXPECT_FALSE(view_.Has(MessageLine(IDS_GAME_HISTORY_SAVED, "/5")));
  EXPECT_FALSE(view_.Has(MessageLine(IDS_GAME_HISTORY_NOT_CREATED, "/10")));
  EXPECT_EQ(table_.LastHistoryPath(), view_.historyPath);
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(historyDir_))
    written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  if (view_.historyPath.empty()) {
    EXPECT_TRUE(written.empty());
  } else {
    EXPECT_EQ(written, (std::vector<std::string>{c.chosen, std::string(c.chosen) + ".TXT"}));
    HistoryBlock block;
    ASSERT_TRUE(ReadHistoryFile(view_.historyPath.c_str(), &block));
    ASSERT_GT(block.moveCount, 0u);
    EXPECT_TRUE(block.moves[block.moveCount - 1].IsGiveUp());
  }
  // The reset follows as usual.
  EXPECT_EQ(table_.Record().GetMoveCount(), 0);
  EXPECT_TRUE(view_.buttons[IDC_GAME_START]);
}

INSTANTIATE_TEST_SUITE_P(Answers, AskedHistory,
                         testing::Values(AskedCase{IDNO, "", false}, AskedCase{IDYES, "", true},
                                         AskedCase{IDYES, "chosen.kxh", true}));

TEST_F(FlowTest, TheAutoSavedLayoutIsHeadedWithTheSeatsTwoNames) {
  Seat(4, 1);
  table_.Doc().ownName = "login";
  table_.Doc().secondNames[1] = "Westie";
  table_.OnNewGame();
  const std::string bytes = tarvo::test::ReadFile(historyDir_ + "/" + kAutoSaveLayoutName);
  ASSERT_EQ(bytes.size(), sizeof(TW_LAYOUT_FILE));
  TW_LAYOUT_FILE file;
  std::memcpy(&file, bytes.data(), sizeof file);
  EXPECT_STREQ(file.Head.Text, "by Westie[west]");
  EXPECT_EQ(file.Cells[11 * 17 + 6], 5);  // own view, whatever the seat
}

TEST_F(FlowTest, AFailedCellStoreIsReportedAndLeavesTheBoardEmpty) {
  Seat(2, 0);
  ASSERT_EQ(Cell(6, 11), 5);
  g_failNothrowArrays = 1;
  table_.EnterLayoutPhase();
  g_failNothrowArrays = 0;
  EXPECT_EQ(view_.Count(std::string("fault ") + kCellStoreFaultText), 1u);
  EXPECT_FALSE(table_.Board().HasCellStore());
  EXPECT_EQ(table_.Board().TableState(), kTablePlaying);  // kept beside the store
  for (int i = 0; i < kBoardCells; ++i) ASSERT_EQ(Cell(i % 17, i / 17), 0) << i;
  // The next store brings the own layout back without another report.
  table_.EnterLayoutPhase();
  EXPECT_EQ(Cell(6, 11), 5);
  EXPECT_EQ(view_.Count(std::string("fault ") + kCellStoreFaultText), 1u);
}

TEST_F(FlowTest, WatcherSettlementWaitsForTheStartBoardOrTheClose) {
  Seat(2, 0, kTableWatching);
  StartBoardRecord start;
  start.cells[0] = 42;
  link_.pump = [&] {
    if (link_.pumps == 3) Route(table_, BuildRecord(start));
  };
  table_.SendSettlement();
  EXPECT_EQ(link_.pumps, 3);
  EXPECT_TRUE(link_.sent.empty());
  EXPECT_EQ(table_.Record().GetStartCell(0), 42);
  EXPECT_TRUE(view_.Has("stop video"));
  EXPECT_FALSE(link_.notify);

  // The connection closes before the start board comes: the wait ends.
  link_.pumps = 0;
  link_.pump = [&] {
    if (link_.pumps == 2) link_.open = false;
  };
  table_.SendSettlement();
  EXPECT_EQ(link_.pumps, 2);

  // The program ends before the start board comes: the wait ends with it.
  link_.open = true;
  link_.pumps = 0;
  link_.pump = [&] { link_.quit = link_.pumps == 2; };
  table_.SendSettlement();
  EXPECT_EQ(link_.pumps, 2);
  // A watcher never acts.
  Click(6, 11);
  EXPECT_EQ(view_.calls.back(), SoundLine(IDW_REFUSED));
}

TEST_F(FlowTest, EndingByAgreement) {
  Seat(2, 0);
  Route(table_, LayoutOf(2));
  Route(table_, BuildRecord(GameStartRecord{}));
  PassUntilOwnTurnWith(20);
  const int running = table_.Turns().GetRunningSeat();

  table_.OnRequestLeave();
  auto proposals = link_.SentWith(GM_AGREE);
  ASSERT_EQ(proposals.size(), 1u);
  AgreeRecord proposal;
  ASSERT_TRUE(ParseRecord(proposals[0].data(), proposals[0].size(), &proposal));
  EXPECT_EQ(proposal.seatWord, SeatWord(0, 20));
  EXPECT_STREQ(proposal.name, "south");

  // The proposal relayed back asks the player; a proposal of another seat is ignored.
  AgreeRecord other;
  other.seatWord = SeatWord(2, 20);
  Route(table_, BuildRecord(other));
  EXPECT_EQ(link_.SentWith(GM_AGREE_ANSWER).size(), 0u);
  // A header-only proposal has no seat to judge: it asks, for an unnamed proposer.
  const BYTE headerOnly[8] = {BYTE(GM_AGREE & 0xFF), BYTE(GM_AGREE >> 8), 0, 0, 0, 0, 0, 0};
  Route(table_, std::vector<BYTE>(headerOnly, headerOnly + 8));
  EXPECT_EQ(link_.SentWith(GM_AGREE_ANSWER).size(), 1u);
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_AGREE_ASKED, "1.06 user /10")));
  Route(table_, proposals[0]);
  auto answers = link_.SentWith(GM_AGREE_ANSWER);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1][8], 1);
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_AGREE_ASKED, "south /10")));

  AgreeAnswerRecord refused;
  Route(table_, BuildRecord(refused));
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_AGREE_REFUSED, "/0")));
  EXPECT_TRUE(table_.InPlay());

  AgreeAnswerRecord agreed;
  agreed.answer = 1;
  Route(table_, BuildRecord(agreed));
  auto settlements = link_.SentWith(GM_SETTLE);
  ASSERT_EQ(settlements.size(), 1u);
  SettlementRecord settlement;
  ASSERT_TRUE(ParseRecord(settlements[0].data(), settlements[0].size(), &settlement));
  for (DWORD v : settlement.values) EXPECT_EQ(UnscrambleSettlement(v), 0);
  EXPECT_EQ(table_.Turns().GetRunningSeat(), running);
  EXPECT_FALSE(table_.InPlay());
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_AGREED, "/0")));
}

TEST_F(FlowTest, GivingUpWaitsForTheMinimumAndTheOwnTurn) {
  Seat(2, 0);
  Route(table_, LayoutOf(2));
  Route(table_, BuildRecord(GameStartRecord{}));
  PassUntilOwnTurnWith(18);
  table_.OnGiveUp();  // 18 moves: refused without a question
  EXPECT_FALSE(view_.Has(MessageLine(IDS_GAME_GIVE_UP_ASK, "/10")));
  PassUntilOwnTurnWith(20);
  view_.answer = IDNO;
  table_.OnGiveUp();
  EXPECT_TRUE(link_.SentWith(GM_GIVE_UP).empty());
  view_.answer = IDYES;
  table_.OnGiveUp();
  auto giveUps = link_.SentWith(GM_GIVE_UP);
  ASSERT_EQ(giveUps.size(), 1u);
  EXPECT_EQ(link_.replies.back(), GM_GIVE_UP);
  EXPECT_FALSE(view_.buttons[IDC_GAME_GIVE_UP]);
}

TEST_F(FlowTest, TheConnectionsEnd) {
  Seat(2, 0);
  ServerCloseRecord close;
  close.text = "north";
  table_.OnServerClose(BuildRecord(close).data(), BuildRecord(close).size());
  EXPECT_TRUE(table_.ServerClosed());
  EXPECT_EQ(table_.ServerText(), "north");
  EXPECT_TRUE(view_.Has("close game"));
}

}  // namespace

namespace {

TEST_F(FlowTest, TheServersQuestionsAndNotices) {
  Seat(2, 0);
  Route(table_, LayoutOf(2));
  Route(table_, BuildRecord(GameStartRecord{}));
  Route(table_, SelectOf(0, 6, 11));
  CanMoveQueryRecord query;
  query.point = {6, 8};
  Route(table_, BuildRecord(query));
  query.point = {8, 8};
  Route(table_, BuildRecord(query));
  auto answers = link_.SentWith(GM_CAN_MOVE_ANSWER);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0][8], 1);
  EXPECT_EQ(answers[1][8], 0);

  DrawStepsRecord steps;
  steps.value = 7;
  Route(table_, BuildRecord(steps));
  StepNumberRecord step;
  step.value = 9;
  Route(table_, BuildRecord(step));
  EXPECT_EQ(table_.Turns().GetDrawStepsLeft(), 7);
  EXPECT_EQ(table_.Turns().GetRound(), 4);

  // A rule change asked and answered; the server's result sets the rules and the clocks.
  RuleChangeRecord change;
  std::strcpy(change.name, "north");
  change.ruleA = 1;
  change.secondsPerMove = 50;
  Route(table_, BuildRecord(change));
  ASSERT_EQ(link_.SentWith(GM_RULE_ANSWER).size(), 1u);
  EXPECT_EQ(link_.SentWith(GM_RULE_ANSWER)[0][8], 1);
  RuleChangeResultRecord refused;
  Route(table_, BuildRecord(refused));
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_RULE_REFUSED, "/0")));
  EXPECT_EQ(table_.Doc().ruleA, 0u);
  RuleChangeResultRecord accepted;
  accepted.answer = 1;
  accepted.ruleA = 1;
  accepted.secondsPerMove = 50;
  Route(table_, BuildRecord(accepted));
  EXPECT_EQ(table_.Doc().ruleA, 1u);
  EXPECT_EQ(table_.Turns().GetClock(2), 50);
  EXPECT_TRUE(view_.Has(MessageLine(IDS_GAME_RULE_ACCEPTED, "/0")));

  FullBoardRecord full;
  full.answer = kLookAllowedBit;
  full.cells[5 * 17 + 10] = 207;
  Route(table_, BuildRecord(full));
  EXPECT_TRUE(table_.LookShown());
  EXPECT_EQ(Cell(10, 5), 207);
  EXPECT_EQ(Cell(6, 11), 0);

  PromptRecord prompt;
  prompt.text = "mind the clock";
  Route(table_, BuildRecord(prompt));
  prompt.kind = 1;
  Route(table_, BuildRecord(prompt));
  EXPECT_EQ(view_.Count("text mind the clock /10"), 1u);
}

}  // namespace
