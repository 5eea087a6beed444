// The test game server's table over real loopback sockets: a person's client plays whole games
// against computer seats, reading every record with the client's record code, and a client that
// enters mid-game receives the board state.
#include "table_host.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "enter_side.h"
#include "follower.h"

namespace {

using tarvo::test::Follower;
using tarvo::testserver::Deframer;
using tarvo::testserver::Frame;
using tarvo::testserver::Record;
using tarvo::testserver::Server;
using tarvo::testserver::RecordBody;
using tarvo::testserver::Table;
using tarvo::testserver::TableHost;

template <class R> bool Parse(const Record& record, R* out) {
  return record.id == R::kId &&
         ParseRecordBody(reinterpret_cast<const BYTE*>(record.body.data()), record.body.size(), record.result, out);
}

// A plain socket client of the test server.
class Client {
 public:
  explicit Client(uint16_t port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~Client() { close(m_fd); }
  void Send(uint32_t id, const std::string& body, uint32_t answer = 0) {
    const std::string bytes = Frame(id, body, answer);
    ASSERT_EQ(write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The next record, waiting up to five seconds; false when none comes.
  bool Next(Record* record) {
    char buffer[65536];
    while (!m_deframer.Next(record)) {
      pollfd p{m_fd, POLLIN, 0};
      if (poll(&p, 1, 5000) != 1) return false;
      const ssize_t n = read(m_fd, buffer, sizeof buffer);
      if (n <= 0 || !m_deframer.Add(std::string_view(buffer, n))) return false;
    }
    return true;
  }

 private:
  int m_fd;
  Deframer m_deframer;
};

// Seat 0's own layout as the client sends it: the built-in default.
std::string DefaultLayoutBody() {
  CBoard board;
  board.SetTableState(kTablePlaying);
  EXPECT_TRUE(board.RebuildCellStore());
  LayoutRecord layout;
  for (int i = 0; i < kBoardCells; ++i) layout.cells[i] = board.GetBoardCell(i / kBoardSize, i % kBoardSize);
  return RecordBody(layout);
}

class TestServerOverSockets : public testing::TestWithParam<int> {};

TEST_P(TestServerOverSockets, APersonPlaysAWholeGameAgainstComputersAndSettlesIt) {
  const int players = GetParam();
  Server server;
  TableHost host(server, players, players - 1, 5);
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
  client.Send(GM_SETTLE, RecordBody(SettlementRecord{}));
  StartBoardRecord start;
  ASSERT_TRUE(client.Next(&r));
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
    if (follower.lastMoveCount >= CTurnOrder::MinimumMoveCount(players)) EXPECT_NE(values.values[0], 0);
  });
  EXPECT_EQ(start.cells[16 * 17 + 7], 9);  // seat 0's flag where it was laid out
}

INSTANTIATE_TEST_SUITE_P(Seats, TestServerOverSockets, testing::Values(2, 3, 4));

TEST(TestServerOverSockets, AClientEnteringMidGameGetsTheBoardStateAndFollowsOn) {
  Server server;
  TableHost host(server, 2, 1, 9);
  Client player(server.Port());
  Follower follower(2);
  player.Send(GM_LAYOUT, DefaultLayoutBody());
  Record r;
  while (follower.moveCount < 8) {
    ASSERT_TRUE(player.Next(&r));
    ASSERT_TRUE(follower.Apply(r.id, r.result, r.body));
    if (follower.starts && follower.running == 0 && r.id != GM_SELECT && follower.moveCount < 8)
      player.Send(GM_TIMEOUT, {});
  }
  // Seat 2 (the computer) has just moved: the table waits for seat 0.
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
  EXPECT_EQ(cells[16 * 17 + 7], 9);  // the start board: seat 0's flag ...
  EXPECT_EQ(cells[0 * 17 + 8] / 100, 2);  // ... and seat 2's pieces as laid out
  // The watcher follows on: seat 0's next time-out reaches it, then the computer's move.
  player.Send(GM_TIMEOUT, {});
  ASSERT_TRUE(watcher.Next(&r));
  EXPECT_EQ(r.id, static_cast<uint32_t>(GM_TIMEOUT));
  ASSERT_TRUE(watcher.Next(&r));
  EXPECT_EQ(r.id, static_cast<uint32_t>(GM_SELECT));
  ASSERT_TRUE(watcher.Next(&r));
  EXPECT_EQ(r.id, static_cast<uint32_t>(GM_MOVE_RESULT));
}

TEST(TestServerOverSockets, EnteringTakesTheSeatAskedForAndListsEverySeatOfTheGame) {
  Server server;
  TableHost host(server, 4, 1, 3);
  Client first(server.Port());
  ASSERT_NE(server.WaitConnection(0), nullptr);
  Client second(server.Port());
  ASSERT_NE(server.WaitConnection(1), nullptr);
  // The second client asks for seat 2 (free), the first for seat 1 (the second's until then).
  auto request = [](const char* user, uint16_t seat) {
    std::string body(108, '\0');
    std::memcpy(body.data(), user, std::strlen(user));
    std::memcpy(body.data() + 102, &seat, 2);
    body[104] = 3;
    return body;
  };
  Record r;
  second.Send(512, request("Wang", 2));
  ASSERT_TRUE(second.Next(&r));
  first.Send(512, request("Li", 1));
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

}  // namespace
