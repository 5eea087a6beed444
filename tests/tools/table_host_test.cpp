// The test game server's table over real loopback sockets: a person's client plays whole games
// against computer seats, reading every record with the client's record code; a client that
// joins mid-game receives the board state at once, one that enters receives it after its player
// table, and the client's own socket hears it only once it listens.
#include "table_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "callback_socket.h"
#include "default_layout.h"
#include "enter_side.h"
#include "balloon_wnd.h"
#include "follower.h"
#include "raw_client.h"
#include "table_panes.h"
#include "wire.h"
#include "wire_ids.h"

namespace {

using tarvo::test::Follower;
using Client = tarvo::test::RawClient;
using tarvo::testserver::Record;
using tarvo::testserver::Server;
using tarvo::testserver::RecordBody;
using tarvo::testserver::Table;
using tarvo::testserver::TableHost;
constexpr TableHost::Arrival kJoining = TableHost::Arrival::Joining;

template <class R> bool Parse(const Record& record, R* out) {
  return record.id == R::kId &&
         ParseRecordBody(reinterpret_cast<const BYTE*>(record.body.data()), record.body.size(), record.result, out);
}

// Seat 0's own layout as the client sends it: the built-in default.
std::string DefaultLayoutBody() { return RecordBody(DefaultLayout(0)); }

// An enter request's body for a user asking for a seat.
std::string EnterRequestBody(const char* user, uint16_t seat) {
  std::string body(108, '\0');
  std::memcpy(body.data(), user, std::strlen(user));
  std::memcpy(body.data() + 102, &seat, 2);
  body[104] = 3;
  return body;
}

// Seat 0 lays out and lets its clock run out at every turn until the game has `moves` moves: the
// computer at seat 2 has then just moved and the table waits for seat 0.
void PlayMoves(Client& player, int moves) {
  Follower follower(2);
  player.Send(GM_LAYOUT, DefaultLayoutBody());
  Record r;
  int actedAt = -1;
  while (follower.moveCount < moves) {
    ASSERT_TRUE(player.Next(&r));
    ASSERT_TRUE(follower.Apply(r.id, r.result, r.body));
    if (follower.starts && follower.running == 0 && actedAt != follower.moveCount && follower.moveCount < moves) {
      actedAt = follower.moveCount;
      player.Send(GM_TIMEOUT, {});
    }
  }
}

class TestServerOverSockets : public testing::TestWithParam<int> {};

TEST_P(TestServerOverSockets, APersonPlaysAWholeGameAgainstComputersAndSettlesIt) {
  const int players = GetParam();
  Server server;
  TableHost host(server, players, players - 1, 5, kJoining);
  Client client(server.Port());
  Follower follower(players);
  client.Send(GM_LAYOUT, DefaultLayoutBody());
  // Seat 0 lets its clock run out at every turn while the computers play on to the end.
  Record r;
  int actedAt = -1;
  while (follower.gamesOver == 0) {
    ASSERT_TRUE(client.Next(&r)) << "the game stalled at move " << follower.moveCount;
    ASSERT_TRUE(follower.Apply(r.id, r.result, r.body)) << std::hex << r.id;
    if (follower.starts && follower.gamesOver == 0 && follower.running == 0 && actedAt != follower.moveCount) {
      actedAt = follower.moveCount;
      client.Send(GM_TIMEOUT, {});
    }
  }
  EXPECT_GT(follower.fights, 0);
  EXPECT_GT(follower.stepNumber, 0);
  client.Send(GM_SETTLE, RecordBody(SettlementRecord{}));
  StartBoardRecord start;
  do ASSERT_TRUE(client.Next(&r));
  while (r.id == GM_STEP_NUMBER);  // the step of the game's last turn
  ASSERT_TRUE(Parse(r, &start));
  CurrencyValuesRecord values;
  ASSERT_TRUE(client.Next(&r));
  ASSERT_TRUE(Parse(r, &values));
  host.With([&](Table& t) {
    EXPECT_EQ(t.GamesOver(), 1);
    EXPECT_EQ(t.GetPhase(), Table::Phase::Layout);  // the next game's layouts
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(values.values[s], t.GameValue(s));
      EXPECT_EQ(values.totals[s], t.Total(s));
    }
    if (follower.lastMoveCount >= CTurnOrder::MinimumMoveCount(players)) {
      EXPECT_NE(values.values[0], 0);
    }
  });
  EXPECT_EQ(start.cells[16 * 17 + 7], 9);  // seat 0's flag where it was laid out
}

INSTANTIATE_TEST_SUITE_P(Seats, TestServerOverSockets, testing::Values(2, 3, 4));

TEST(TestServerOverSockets, AClientJoiningMidGameGetsTheBoardStateAndFollowsOn) {
  Server server;
  TableHost host(server, 2, 1, 9, kJoining);
  Client player(server.Port());
  ASSERT_NO_FATAL_FAILURE(PlayMoves(player, 8));
  Record r;
  Client watcher(server.Port());
  ASSERT_TRUE(watcher.Next(&r));
  BoardStateRecord state;
  ASSERT_TRUE(Parse(r, &state));
  LONG cells[kBoardCells];
  state.DecodeCells(0, cells);
  host.With([&](Table& t) {
    EXPECT_EQ(state.playState, 1u);
    EXPECT_EQ(state.runningSeat, static_cast<DWORD>(t.RunningSeat()));
    ASSERT_EQ(state.moveCount, static_cast<DWORD>(t.Record().GetMoveCount()));
    for (DWORD i = 0; i < state.moveCount; ++i) EXPECT_EQ(state.moves[i], t.Record().GetMove(i));
  });
  EXPECT_EQ(state.moveCount, 8u);
  // The board as it stands: the computer's pieces as they are, seat 0's covered (it has not let
  // watchers look).
  host.With([&](Table& t) {
    int covered = 0;
    for (int i = 0; i < kBoardCells; ++i) {
      const LONG v = t.Board().GetBoardCell(i / kBoardSize, i % kBoardSize);
      covered += v != cells[i];
      ASSERT_EQ(cells[i], v != 0 && CellOwner(v) == 0 ? kPieceCovered : v) << i;
    }
    EXPECT_GT(covered, 20);
  });
  // The watcher follows on from the step the game has reached: seat 0's next time-out reaches
  // it, then the computer's move, each with its step.
  std::vector<std::pair<uint32_t, int>> heard;
  player.Send(GM_TIMEOUT, {});
  for (int i = 0; i < 6 && watcher.Next(&r); ++i) {
    StepNumberRecord step;
    heard.push_back({r.id, Parse(r, &step) ? step.value : -1});
  }
  const std::vector<std::pair<uint32_t, int>> expected{
      {GM_STEP_NUMBER, 8}, {GM_TIMEOUT, -1}, {GM_STEP_NUMBER, 9},
      {GM_SELECT, -1},     {GM_MOVE_RESULT, -1}, {GM_STEP_NUMBER, 10}};
  EXPECT_EQ(heard, expected);
}

TEST(TestServerOverSockets, EnteringTakesTheSeatAskedForAndListsEverySeatOfTheGame) {
  Server server;
  TableHost host(server, 4, 1, 3);
  Client first(server.Port());
  ASSERT_NE(server.WaitConnection(0), nullptr);
  Client second(server.Port());
  ASSERT_NE(server.WaitConnection(1), nullptr);
  // The second client asks for seat 2 (free), the first for seat 1 (the second's until then).
  Record r;
  second.Send(MSG_ENTER, EnterRequestBody("Wang", 2));
  ASSERT_TRUE(second.Next(&r));
  first.Send(MSG_ENTER, EnterRequestBody("Li", 1));
  ASSERT_TRUE(first.Next(&r));
  EXPECT_EQ(r.id, 0x80000200u);
  EXPECT_EQ(r.result, 1u);
  tarvo::testserver::EnterAnswer expected;
  expected.players = {{0, "Player1", "Player1", 0},
                      {1, "Li", "Li", 1},
                      {2, "Wang", "Wang", 2},
                      {3, "Computer4", "Computer4", 3}};
  EXPECT_EQ(r.body, tarvo::testserver::EnterReplyBody(expected));
}

// A client that connects while a game goes on hears nothing of the table until it enters; then
// its player table comes first and the game so far right after it.
TEST(TestServerOverSockets, AClientEnteringMidGameGetsItsPlayerTableThenTheBoardState) {
  Server server;
  TableHost host(server, 2, 1, 9);
  Client player(server.Port());
  Record r;
  player.Send(MSG_ENTER, EnterRequestBody("south", 0));
  ASSERT_TRUE(player.Next(&r));
  ASSERT_EQ(r.id, 0x80000200u);  // the layout phase: no board state follows
  Client late(server.Port());
  ASSERT_NE(server.WaitConnection(1), nullptr);
  ASSERT_NO_FATAL_FAILURE(PlayMoves(player, 8));
  late.Send(MSG_ENTER, EnterRequestBody("north", 2));  // the computer's seat: it watches
  ASSERT_TRUE(late.Next(&r));
  ASSERT_EQ(r.id, 0x80000200u);
  EXPECT_EQ(r.result, 1u);
  tarvo::testserver::EnterAnswer expected;
  expected.players = {{0, "south", "south", 0}, {2, "Computer3", "Computer3", 2}};
  EXPECT_EQ(r.body, tarvo::testserver::EnterReplyBody(expected));
  ASSERT_TRUE(late.Next(&r));
  BoardStateRecord state;
  ASSERT_TRUE(Parse(r, &state));
  EXPECT_EQ(state.moveCount, 8u);
  host.With([&](Table& t) { EXPECT_EQ(state.runningSeat, static_cast<DWORD>(t.RunningSeat())); });
}

// The lower pane's records as the board view's store takes them: whole, header included.
struct PaneCalls : CLowerPaneSink {
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  void TaskProgress(LONG a, LONG b, LONG c) override { progress.push_back({a, b, c}); }
  void RedrawNotice() override {}
  void RedrawSeats() override {}
  std::vector<std::string> notices;
  std::vector<std::vector<LONG>> progress;
};

bool FeedPanes(CTablePanes& panes, const Record& r) {
  const std::string bytes = tarvo::testserver::Frame(r.id, r.body, r.result);
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  switch (r.id) {
    case GM_PANE_DATA: panes.OnPaneData(data, bytes.size()); return true;
    case GM_PANE_NOTICE: panes.OnPaneNotice(data, bytes.size()); return true;
    case GM_TABLE_NOTICE: panes.OnTableNotice(data, bytes.size(), false); return true;
    case GM_TASK_TEXTS: panes.OnTaskTexts(data, bytes.size()); return true;
    case GM_TASK_LIST: panes.OnTaskList(data, bytes.size()); return true;
    case GM_TASK_PROGRESS: panes.OnTaskProgress(data, bytes.size()); return true;
    default: return false;
  }
}

// A person who enters hears of the lower pane and the day's tasks, a prompt as the game starts
// and the next task's progress once the game is over, each record as the game reads it.
TEST(TestServerOverSockets, AnEnteringClientGetsThePaneDataItsTasksAndAPromptEachGame) {
  Server server;
  TableHost host(server, 2, 1, 5);
  Client player(server.Port());
  Record r;
  player.Send(MSG_ENTER, EnterRequestBody("south", 0));
  ASSERT_TRUE(player.Next(&r));
  ASSERT_EQ(r.id, static_cast<uint32_t>(MSG_ENTER_REPLY));
  PaneCalls calls;
  CTablePanes panes(calls);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(player.Next(&r));
    ASSERT_TRUE(FeedPanes(panes, r)) << std::hex << r.id;
  }
  ASSERT_TRUE(panes.HasPaneData());
  EXPECT_STREQ(reinterpret_cast<const char*>(panes.PaneData()), "Computer3");
  EXPECT_FALSE(panes.PaneNotice().empty());
  EXPECT_EQ(calls.notices, std::vector<std::string>{panes.PaneNotice()});
  EXPECT_FALSE(panes.TableNotice().empty());
  EXPECT_FALSE(panes.TaskHeader().empty());
  EXPECT_FALSE(panes.TaskText(0).empty());
  EXPECT_FALSE(panes.PageTemplate(0).empty());
  ASSERT_EQ(panes.Tasks().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const DailyTask task = ReadDailyTask(panes.Tasks()[i]);
    EXPECT_EQ(task.number, i + 1);
    EXPECT_EQ(task.minutes, i + 1);
    EXPECT_FALSE(task.prize.empty());
  }
  // The texts reset the panel; the progress then counts down to the first task.
  const std::vector<std::vector<LONG>> started{{0, 0, 0}, {1, 1, 60}};
  EXPECT_EQ(calls.progress, started);
  EXPECT_EQ(panes.TaskProgressValue(), 1);

  Follower follower(2);
  player.Send(GM_LAYOUT, DefaultLayoutBody());
  int actedAt = -1, prompts = 0;
  bool promptDue = false;
  while (follower.gamesOver == 0) {
    ASSERT_TRUE(player.Next(&r)) << "the game stalled at move " << follower.moveCount;
    if (promptDue) {
      PromptRecord prompt;
      ASSERT_TRUE(Parse(r, &prompt)) << std::hex << r.id;
      EXPECT_EQ(prompt.kind, 0u);
      EXPECT_FALSE(prompt.text.empty());
      ++prompts;
    }
    promptDue = r.id == GM_START;
    ASSERT_NE(r.id, static_cast<uint32_t>(GM_TASK_PROGRESS)) << "progress before the game's end";
    ASSERT_TRUE(follower.Apply(r.id, r.result, r.body)) << std::hex << r.id;
    if (follower.starts && follower.gamesOver == 0 && follower.running == 0 && actedAt != follower.moveCount) {
      actedAt = follower.moveCount;
      player.Send(GM_TIMEOUT, {});
    }
  }
  EXPECT_EQ(prompts, 1);
  do ASSERT_TRUE(player.Next(&r));
  while (r.id == GM_STEP_NUMBER);
  ASSERT_EQ(r.id, static_cast<uint32_t>(GM_TASK_PROGRESS));
  ASSERT_TRUE(FeedPanes(panes, r));
  EXPECT_EQ(calls.progress.back(), (std::vector<LONG>{1, 2, 60}));
  EXPECT_EQ(panes.TaskProgressValue(), 2);
}

std::vector<DWORD> g_heard;  // what reached the game's callback, by id
int Hear(void*, LPARAM, DWORD id) {
  g_heard.push_back(id);
  return 0;
}

// The program's way in: entering leaves notifications off, so the game under way reaches the
// game's callback only once the client listens, and never ahead of the player table.
TEST(TestServerOverSockets, TheClientsSocketEnteringMidGameHearsTheBoardStateOnceItListens) {
  ASSERT_TRUE(AfxSocketInit());
  Server server;
  TableHost host(server, 2, 1, 9);
  Client player(server.Port());
  Record r;
  player.Send(MSG_ENTER, EnterRequestBody("south", 0));
  ASSERT_TRUE(player.Next(&r));
  ASSERT_NO_FATAL_FAILURE(PlayMoves(player, 8));

  SetEnterPopupMaker([](BOOL) -> std::unique_ptr<CTWEnterPopup> { return nullptr; });
  CTWCallbackSocket socket;
  socket.SetShowMessages(FALSE);
  int context = 0;
  g_heard.clear();
  socket.SetCallback(Hear, &context);
  TW_LAUNCH_REC record{};
  record.Seat = 2;
  std::strcpy(record.UserName, "north");
  std::strcpy(record.GameServerAddress, "127.0.0.1");
  record.GameServerPort = server.Port();
  int count = 0;
  TW_PLAYER_ENTRY* entries = nullptr;
  ASSERT_TRUE(socket.EnterServer(record, &count, &entries));
  EXPECT_TRUE(g_heard.empty());
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(entries[0].UserName, "south");
  EXPECT_STREQ(entries[1].UserName, "Computer3");
  EXPECT_FALSE(socket.IsNotifyOn());

  socket.ResumeNotify();
  for (int rounds = 0; g_heard.empty() && rounds < 5000; ++rounds) socket.PumpOneMessage(1);
  ASSERT_FALSE(g_heard.empty());
  EXPECT_EQ(g_heard.front(), static_cast<DWORD>(GM_BOARD_STATE));
  socket.Close();
  SetEnterPopupMaker(nullptr);
}

// A table whose every seat the server plays waits for its owner's steps, so a watcher sees each
// layout and move as it comes, through to the game's end and into the next game.
TEST(TestServerOverSockets, AWatchedTableOfComputersPlaysOneStepAtATime) {
  Server server;
  TableHost host(server, 2, 2, 4);
  Client watcher(server.Port());
  Record r;
  watcher.Send(MSG_ENTER, EnterRequestBody("watcher", 0));  // seat 0 is the server's: it watches
  ASSERT_TRUE(watcher.Next(&r));
  ASSERT_EQ(r.id, static_cast<uint32_t>(MSG_ENTER_REPLY));
  host.With([](Table& t) { EXPECT_EQ(t.GetPhase(), Table::Phase::Layout); });
  EXPECT_EQ(host.Step(), Table::Phase::Layout);  // one seat laid out
  EXPECT_EQ(host.Step(), Table::Phase::Play);    // the other: the game starts
  int moves = 0;
  while (host.Step() == Table::Phase::Play) {
    ++moves;
    host.With([&](Table& t) { ASSERT_EQ(t.Record().GetMoveCount(), moves); });
    ASSERT_LT(moves, 2000) << "the game never ends";
  }
  Follower follower(2);
  while (follower.gamesOver == 0) {
    ASSERT_TRUE(watcher.Next(&r)) << "the watcher stalled at move " << follower.moveCount;
    ASSERT_TRUE(follower.Apply(r.id, r.result, r.body)) << std::hex << r.id;
  }
  EXPECT_EQ(follower.starts, 1);
  EXPECT_EQ(follower.lastMoveCount, moves + 1);  // the last step's move ended the game
  EXPECT_EQ(host.Step(), Table::Phase::Layout);  // the next game
  EXPECT_EQ(host.Step(), Table::Phase::Layout);
  EXPECT_EQ(host.Step(), Table::Phase::Play);
}

}  // namespace
