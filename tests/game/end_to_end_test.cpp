// The client's game end to end: the game's table, its routing and the callback socket against the
// test game server over real loopback sockets. The client plays one seat by clicks against computer
// seats to the game's end, never told the kinds of their pieces, settles and writes its history
// file; a watcher that comes in mid-game follows from the board state to the same end, seeing the
// pieces of the seats that let it look.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "callback_socket.h"
#include "game_table_support.h"
#include "history_file.h"
#include "launch_record.h"
#include "registry_values.h"
#include "resource_ids.h"
#include "table_client.h"
#include "table_host.h"
#include "table_session.h"
#include "test_env.h"

using namespace gametest;
using tarvo::testserver::Server;
using tarvo::testserver::Table;
using tarvo::testserver::TableHost;

namespace {

class EndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    historyDir_ = tarvo::test::MakeTempDir("endtoend");
    SetSaveFolders(historyDir_);
  }
  void TearDown() override { SetSaveFolders(""); }

  std::string historyDir_;
};

class WholeGames : public EndToEnd, public testing::WithParamInterface<int> {};

}  // namespace

TEST_P(WholeGames, TheClientPlaysToTheEndSettlesAndKeepsTheHistory) {
  const int players = GetParam();
  Server server;
  TableHost host(server, players, players - 1, 7 + players, kJoining);
  ClientGame client;
  // The lobby's room, which the history's summary names as the launch record has it at the end.
  struct Room {
    Room() {
      std::strcpy(g_LaunchRecord.RoomTag, "hall");
      g_LaunchRecord.RoomNumber = 12;
    }
    ~Room() { g_LaunchRecord = TW_LAUNCH_REC{}; }
  } room;
  ASSERT_TRUE(client.Enter(server.Port(), Players(players), 0));
  EXPECT_EQ(client.table.Board().OwnSeat(), 0);
  client.table.OnNewGame();  // the start button: the layout goes out

  std::mt19937 random(players);
  int ownMoves = 0, mostCovered = 0, mostTold = 0;
  auto over = [&] { return host.With([](Table& t) { return t.GamesOver() == 1; }); };
  ASSERT_TRUE(Play([&] { return over() && client.host.currencyRefreshes > 0; },
                   [&] {
                     ownMoves += client.MoveIfOwnTurn(random);
                     const OthersPieces others = CountOthersPieces(client.table);
                     mostCovered = std::max(mostCovered, others.covered);
                     mostTold = std::max(mostTold, others.told);
                   }))
      << "the game stalled at move " << client.table.Record().GetMoveCount();
  EXPECT_GT(ownMoves, 0);
  // The others' pieces stood on the client's board covered all game long.
  EXPECT_GE(mostCovered, 25);
  EXPECT_EQ(mostTold, 0);

  // The settlement: the server's values stand in the document, the history file reads back.
  HistoryBlock block;
  ASSERT_FALSE(client.table.LastHistoryPath().empty());
  ASSERT_TRUE(ReadHistoryFile(client.table.LastHistoryPath().c_str(), &block));
  host.With([&](Table& t) {
    EXPECT_EQ(t.GetPhase(), Table::Phase::Layout);
    for (int s = 0; s < kSeatCount; ++s) {
      EXPECT_EQ(client.table.Doc().totals[s], t.Total(s)) << s;
      EXPECT_EQ(client.table.Doc().gameValues[s], t.GameValue(s)) << s;
    }
    ASSERT_EQ(block.moveCount, static_cast<DWORD>(t.Record().GetMoveCount()));
    for (DWORD i = 0; i < block.moveCount; ++i) EXPECT_EQ(block.moves[i], t.Record().GetMove(i)) << i;
  });
  EXPECT_EQ(block.playerCount, static_cast<DWORD>(players));
  EXPECT_EQ(block.ownSeat, 0u);
  EXPECT_STREQ(block.names[0], "south");
  EXPECT_NE(std::string(block.summary).find("by south(hall12). time "), std::string::npos)
      << block.summary;
  EXPECT_EQ(block.startBoard[16 * kBoardSize + 7], 9);  // the own flag where it was laid out
  // The history keeps the others' pieces as they were laid out, not covered.
  int othersLaidOut = 0;
  for (LONG v : block.startBoard) {
    EXPECT_LE(CellCode(v), kPieceBomb);
    othersLaidOut += v != 0 && CellOwner(v) != 0;
  }
  EXPECT_EQ(othersLaidOut, 25 * (players - 1));
  // The table is ready for the next game: the layout phase, the start button shown.
  EXPECT_FALSE(client.table.InPlay());
  EXPECT_TRUE(client.view.buttons[IDC_GAME_START]);
  EXPECT_TRUE(client.socket.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Seats, WholeGames, testing::Values(2, 3, 4));

TEST_F(EndToEnd, AWatcherComingInMidGameFollowsFromTheBoardStateToTheEnd) {
  Server server;
  TableHost host(server, 2, 1, 21, kJoining);
  ClientGame player;
  std::vector<SeatPlayer> lobby = Players(2);
  ASSERT_TRUE(player.Enter(server.Port(), lobby, 0));
  player.table.OnNewGame();
  std::mt19937 random(5);
  auto act = [&] { player.MoveIfOwnTurn(random); };
  ASSERT_TRUE(Play([&] { return player.table.Record().GetMoveCount() >= 6; }, act));

  // The watcher of seat 0 comes in: the board state brings it the game so far.
  lobby.push_back({4, "watcher", "watcher", 0});
  ClientGame watcher;
  ASSERT_TRUE(watcher.Enter(server.Port(), lobby, 4));
  EXPECT_EQ(watcher.table.Board().TableState(), kTableWatching);
  ASSERT_TRUE(Play([&] { return watcher.table.InPlay(); }));
  // In step with the server whenever the table waits for the player: the computer's pieces as
  // they are, the player's covered until it lets watchers look.
  for (int checks = 0; checks < 4; ++checks) {
    const bool looking = checks >= 2;
    if (checks == 2) player.session.Watchers()->SendLookPermission(true);
    ASSERT_TRUE(Play([&] {
      const int moves = player.table.Record().GetMoveCount();
      return player.table.Turns().IsOwnTurn() && player.link.GetWaitDepth() == 0 &&
             watcher.table.Record().GetMoveCount() == moves && watcher.table.Turns().GetStepNumber() == moves &&
             watcher.table.LookShown() == looking;
    }));
    host.With([&](Table& t) {
      ASSERT_EQ(t.GetPhase(), Table::Phase::Play);
      EXPECT_EQ(watcher.table.Record().GetMoveCount(), t.Record().GetMoveCount());
      EXPECT_EQ(watcher.table.Turns().GetRunningSeat(), t.RunningSeat());
      for (int i = 0; i < kBoardCells; ++i) {
        const LONG truth = t.Board().GetBoardCell(i / kBoardSize, i % kBoardSize);
        ASSERT_EQ(watcher.table.Board().GetBoardCell(i / kBoardSize, i % kBoardSize),
                  looking ? truth : CellAsTold(truth, {2}, watcher.table.Doc().flagShown)) << i;
      }
    });
    act();
  }
  // To the end: the watcher's settlement wait ends with the start board, and it keeps the game.
  ASSERT_TRUE(Play([&] { return host.With([](Table& t) { return t.GamesOver() == 1; }) &&
                                !watcher.table.LastHistoryPath().empty(); },
                   act));
  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(watcher.table.LastHistoryPath().c_str(), &block));
  host.With([&](Table& t) { EXPECT_EQ(block.moveCount, static_cast<DWORD>(t.Record().GetMoveCount())); });
  EXPECT_FALSE(watcher.table.InPlay());
}

TEST_F(EndToEnd, AWatchersSettlementWaitEndsWhenTheConnectionCloses) {
  Server server;
  ClientGame watcher;
  std::vector<SeatPlayer> lobby = Players(2);
  lobby.push_back({4, "watcher", "watcher", 0});
  ASSERT_TRUE(watcher.Enter(server.Port(), lobby, 4));
  auto connection = server.WaitConnection(0);
  ASSERT_NE(connection, nullptr);
  // The game ends at the watcher while the server is gone: no start board will come.
  for (int s : {0, 2}) {
    std::vector<BYTE> layout = LayoutOf(s);
    connection->SendRecord(GM_LAYOUT, std::string(layout.begin() + 8, layout.end()));
  }
  connection->SendRecord(GM_START, "");
  ASSERT_TRUE(Play([&] { return watcher.table.InPlay(); }));
  connection->Close();
  // A seat goes out and the game is over: the watcher's settlement waits in the pump.
  EXPECT_TRUE(watcher.table.SeatOut(2, 0, {}));
  EXPECT_FALSE(watcher.socket.IsOpen());
  EXPECT_TRUE(watcher.view.Has("close game"));  // the routing ended the session
}

// The view's start: the socket's notifications stay off from entering until the view is ready, so
// what the server sent meanwhile is handled only then.
TEST_F(EndToEnd, TheViewsStartSeatsThePlayersTakesTheEnterValuesAndThenListens) {
  Server server;
  ClientGame client;
  ASSERT_TRUE(client.socket.Connect("127.0.0.1", server.Port(), FALSE));
  client.socket.SuspendNotify();  // as entering leaves it
  auto connection = server.WaitConnection(0);
  ASSERT_NE(connection, nullptr);
  TableValuesRecord values;
  values.set1[2] = 42;
  const std::vector<BYTE> early = BuildRecord(values);
  connection->SendRecord(GM_TABLE_VALUES, std::string(early.begin() + 8, early.end()));
  const DWORD modeAll = CWatcherKeeper::kModeAll;
  WriteTWRegistryValue("Game\\Tarvo\\Settings", "AssignWatcherMode", REG_DWORD,
                       reinterpret_cast<const BYTE*>(&modeAll), sizeof modeAll);

  // The enter data: rule flag A, seconds per move 20, table value 100 with flag 1 and base 5.
  DWORD enter[13] = {1, 0, 0, 0, 20, 0, 0, 0, 0, 100, 0, 1, 5};
  std::vector<SeatPlayer> lobby{{1, "west", "West", 3}, {3, "east", "East", 4}};
  // The record is there, but pumping before the start handles nothing.
  ASSERT_TRUE(Play([&] { return client.socket.GetReadableCount() > 0; }));
  for (int i = 0; i < 50; ++i) client.socket.PumpOneMessage();
  EXPECT_EQ(client.session.Table().Doc().tableValues1[2], 0);
  ASSERT_TRUE(client.session.Start(lobby, "east", 3, reinterpret_cast<const BYTE*>(enter),
                                   sizeof enter, false));
  const TableDocument& doc = client.table.Doc();
  EXPECT_EQ(client.table.Board().OwnSeat(), 2);  // two players: lobby seat 3 sits at board seat 2
  EXPECT_EQ(doc.secondNames[2], "East");
  EXPECT_EQ(doc.playerValues[0], 3);
  EXPECT_EQ(doc.ruleA, 1u);
  EXPECT_EQ(doc.secondsPerMove, 20);
  EXPECT_EQ(client.session.Panes().TableValue(), 100);
  EXPECT_EQ(client.session.Panes().TableFlag(), 1);
  EXPECT_EQ(client.session.Panes().SeatBase(), 5);
  ASSERT_NE(client.session.Watchers(), nullptr);
  EXPECT_EQ(client.session.Watchers()->Mode(), modeAll);
  EXPECT_TRUE(client.session.Watchers()->LookSent());
  // The look permission went out: the own seat, watchers not allowed to look.
  ASSERT_TRUE(connection->WaitRecords(1));
  EXPECT_EQ(connection->Records()[0].id, static_cast<uint32_t>(GM_FULL_BOARD));
  EXPECT_EQ(connection->Records()[0].result, 2u);
  // Listening now: the record that waited is handled.
  EXPECT_TRUE(client.socket.IsNotifyOn());
  ASSERT_TRUE(Play([&] { return doc.tableValues1[2] == 42; }));
  const DWORD modeNone = CWatcherKeeper::kModeNone;
  WriteTWRegistryValue("Game\\Tarvo\\Settings", "AssignWatcherMode", REG_DWORD,
                       reinterpret_cast<const BYTE*>(&modeNone), sizeof modeNone);
}

// A player whose client went away comes back mid-game: the board state brings the game so far, and
// the new client plays it on to the end and keeps its history.
TEST_F(EndToEnd, APlayerComingBackMidGamePlaysOnFromTheBoardState) {
  Server server;
  TableHost host(server, 2, 1, 33, kJoining);
  const std::vector<SeatPlayer> lobby = Players(2);
  std::mt19937 random(11);
  auto first = std::make_unique<ClientGame>();
  ASSERT_TRUE(first->Enter(server.Port(), lobby, 0));
  first->table.OnNewGame();
  ASSERT_TRUE(Play([&] { return first->table.Record().GetMoveCount() >= 6 && first->table.Turns().IsOwnTurn() &&
                                first->link.GetWaitDepth() == 0; },
                   [&] {
                     if (first->table.Record().GetMoveCount() < 6) first->MoveIfOwnTurn(random);
                   }));
  first.reset();
  auto gone = server.WaitConnection(0);
  ASSERT_TRUE(gone->WaitPeerClosed());

  ClientGame back;
  ASSERT_TRUE(back.Enter(server.Port(), lobby, 0));
  ASSERT_TRUE(Play([&] { return back.table.InPlay() && back.table.Turns().GetStepNumber() > 0; }));
  host.With([&](Table& t) {
    EXPECT_EQ(back.table.Record().GetMoveCount(), t.Record().GetMoveCount());
    EXPECT_EQ(back.table.Turns().GetStepNumber(), t.Record().GetMoveCount());
    EXPECT_EQ(back.table.Turns().GetRunningSeat(), t.RunningSeat());
    // Its own pieces as they are, the computer's covered.
    for (int i = 0; i < kBoardCells; ++i) {
      const LONG truth = t.Board().GetBoardCell(i / kBoardSize, i % kBoardSize);
      ASSERT_EQ(back.table.Board().GetBoardCell(i / kBoardSize, i % kBoardSize),
                CellAsTold(truth, {0}, back.table.Doc().flagShown)) << i;
    }
  });
  EXPECT_TRUE(back.table.Turns().IsOwnTurn());
  ASSERT_TRUE(Play([&] { return host.With([](Table& t) { return t.GamesOver() == 1; }) &&
                                back.host.currencyRefreshes > 0; },
                   [&] { back.MoveIfOwnTurn(random); }));
  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(back.table.LastHistoryPath().c_str(), &block));
  host.With([&](Table& t) {
    EXPECT_EQ(block.moveCount, static_cast<DWORD>(t.Record().GetMoveCount()));
    for (int s = 0; s < kSeatCount; ++s) EXPECT_EQ(back.table.Doc().totals[s], t.Total(s)) << s;
  });
}

// A proposal answered inside its handler: the answer's wait gets its reply (the answering sender
// switches notifications on around the send), so nobody is asked whether to wait on.
TEST_F(EndToEnd, TwoPersonsAgreeOnARuleChangeWithoutAWaitRunningOut) {
  Server server;
  TableHost host(server, 2, 0, 3, kJoining);
  const std::vector<SeatPlayer> lobby = Players(2);
  ClientGame south, north;
  ASSERT_TRUE(south.Enter(server.Port(), lobby, 0));
  ASSERT_TRUE(north.Enter(server.Port(), lobby, 2));
  ASSERT_TRUE(server.WaitConnection(1));
  g_questions = 0;
  south.table.SendRuleChange(1, 0, 20);
  ASSERT_TRUE(Play([&] { return north.view.Has(MessageLine(IDS_GAME_RULE_ACCEPTED, "/0")); }));
  EXPECT_EQ(g_questions, 0);
  EXPECT_TRUE(north.view.Has(MessageLine(IDS_GAME_RULE_ASKED, "south " + LoadResourceText(IDS_GAME_RULE_ON) +
                                                                   " " + LoadResourceText(IDS_GAME_RULE_OFF) +
                                                                   " 20 /10")));
  for (ClientGame* c : {&south, &north}) {
    EXPECT_TRUE(c->view.Has(MessageLine(IDS_GAME_RULE_ACCEPTED, "/0")));
    EXPECT_EQ(c->table.Doc().ruleA, 1u);
    EXPECT_EQ(c->table.Doc().secondsPerMove, 20);
  }
}

TEST_F(EndToEnd, AViewThatHasGoneHearsNothingMoreFromTheSocket) {
  Server server;
  TableHost host(server, 2, 1, 9, kJoining);
  CTWCallbackSocket socket;
  socket.SetMessageHooks(nullptr, AnswerNo);
  ASSERT_TRUE(socket.Connect("127.0.0.1", static_cast<UINT>(server.Port()), FALSE));
  {
    RecordingView view;
    ViewHost viewHost;
    CTableSession session{socket, view, viewHost, viewHost};
    ASSERT_TRUE(session.Start(Players(2), "south", 0, nullptr, 0, false));
  }
  // The connection ends after the view: its close reaches no game that is gone.
  server.WaitConnection(0)->Reset();
  ASSERT_TRUE(Play([&] { return !socket.IsOpen(); }));
}
