// What the game's end-to-end tests share: a client's game over its own callback socket, the
// lobby's player table, a legal move chosen as a person would, and a pump with a real-time limit.
#pragma once

#include <time.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "callback_socket.h"
#include "game_table_support.h"
#include "table.h"
#include "table_host.h"
#include "table_session.h"
#include "win_time.h"

namespace gametest {

// Clients that start from the lobby's player table without entering: seated as they connect.
inline constexpr tarvo::testserver::TableHost::Arrival kJoining =
    tarvo::testserver::TableHost::Arrival::Joining;

// The wait's question (a reply that did not come within 30 seconds), counted and answered No.
inline int g_questions = 0;
inline int AnswerNo(UINT id, UINT, int) {
  g_questions += id == IDS_NET_KEEP_WAITING;
  return IDNO;
}

class ViewHost : public CRoutingHost, public CLowerPaneSink {
 public:
  bool ViewExists() override { return true; }
  void OnAdvert(const BYTE*, size_t) override {}
  void OnSkinData(const std::string&) override {}
  void RefreshCurrency() override { ++currencyRefreshes; }
  void ShowNotice(const std::string&) override {}
  void TaskProgress(LONG, LONG, LONG) override {}
  void RedrawNotice() override {}
  void RedrawSeats() override {}
  int currencyRefreshes = 0;
};

/// A legal move of the own seat: a fight when there is one, else any move; none when the seat
/// cannot move.
inline std::optional<std::pair<BoardPoint, BoardPoint>> ChooseMove(CGameTable& table, std::mt19937& random) {
  std::vector<std::pair<BoardPoint, BoardPoint>> moves, fights;
  CBoard& board = table.Board();
  CMoveRules probe(board);
  probe.SetPlayerCount(table.Doc().playerCount);
  probe.SetRuleFlagA(table.Doc().ruleA != 0);
  const int own = board.OwnSeat();
  for (int i = 0; i < kBoardCells; ++i) {
    const BoardPoint from{i % kBoardSize, i / kBoardSize};
    const LONG cell = board.GetBoardCell(from.y, from.x);
    if (CellOwner(cell) != own || cell % 100 == 0 || CellCode(cell) == kPieceMine ||
        board.PointType(from.x, from.y) == kHeadquarters)
      continue;
    for (int j = 0; j < kBoardCells; ++j) {
      const BoardPoint to{j % kBoardSize, j / kBoardSize};
      const LONG target = board.GetBoardCell(to.y, to.x);
      if (CellOwner(target) == own && target % 100 != 0) continue;
      probe.SetSelected(from);
      if (!probe.CanMoveTo(to.x, to.y)) continue;
      (target != 0 ? fights : moves).push_back({from, to});
    }
  }
  auto& pool = fights.empty() ? moves : fights;
  if (pool.empty()) return std::nullopt;
  return pool[random() % pool.size()];
}

// The own move when it is the own turn, by two clicks as a person makes them. False when it was
// not the time to move.
inline bool MoveIfOwnTurn(CGameTable& table, CGameLink& link, std::mt19937& random) {
  if (!table.InPlay() || table.InputLocked() || !table.Turns().IsOwnTurn() || link.GetWaitDepth() > 0)
    return false;
  const auto move = ChooseMove(table, random);
  if (!move) return false;
  table.OnLButtonDown(move->first);
  table.OnLButtonDown(move->second);
  return true;
}

// One client program's game: the socket and the board view's game over it, entered at the test
// server's table and started as the lobby's player table says.
class ClientGame {
 public:
  ClientGame() { socket.SetMessageHooks(nullptr, AnswerNo); }
  ~ClientGame() { socket.Close(); }

  bool Enter(int port, const std::vector<SeatPlayer>& players, int ownLobbySeat) {
    if (!socket.Connect("127.0.0.1", static_cast<UINT>(port), FALSE)) return false;
    std::string ownName;
    for (const SeatPlayer& p : players)
      if (p.lobbySeat == ownLobbySeat) ownName = p.name;
    return session.Start(players, ownName, ownLobbySeat, nullptr, 0, false);
  }

  bool MoveIfOwnTurn(std::mt19937& random) { return gametest::MoveIfOwnTurn(table, link, random); }

  CTWCallbackSocket socket;
  RecordingView view;
  ViewHost host;
  CTableSession session{socket, view, host, host};
  CGameTable& table = session.Table();
  CGameLink& link = session.Link();
};

// The cell a client may hold where the server's board holds `truth`: the pieces of the `open`
// seats and a shown flag as they are, every other piece covered.
inline LONG CellAsTold(LONG truth, std::initializer_list<int> open, const bool flagShown[kSeatCount]) {
  const int owner = CellOwner(truth);
  if (truth == 0 || std::find(open.begin(), open.end(), owner) != open.end()) return truth;
  if (CellCode(truth) == kPieceFlag && flagShown[owner]) return truth;
  return owner * 100 + kPieceCovered;
}

// Other seats' pieces a client holds: covered, or with their kind told (only a shown flag may be).
struct OthersPieces {
  int covered = 0, told = 0;
};
inline OthersPieces CountOthersPieces(CGameTable& table) {
  OthersPieces count;
  const CBoard& board = table.Board();
  for (int i = 0; i < kBoardCells; ++i) {
    const LONG v = board.GetBoardCell(i / kBoardSize, i % kBoardSize);
    if (v == 0 || CellOwner(v) == board.OwnSeat()) continue;
    if (CellCode(v) == kPieceCovered) ++count.covered;
    else if (CellCode(v) != kPieceFlag || !table.Doc().flagShown[CellOwner(v)]) ++count.told;
  }
  return count;
}

// The lobby's player table of a game of n players: the persons at lobby seats that map onto the
// test server's seats in play (0 and 2 for two players).
inline std::vector<SeatPlayer> Players(int n) {
  const char* names[] = {"south", "west", "north", "east"};
  std::vector<SeatPlayer> players;
  for (int s = 0; s < kSeatCount; ++s)
    if (tarvo::testserver::Table::SeatInGame(s, n)) players.push_back({s, names[s], names[s], 0});
  return players;
}

// The tests run on the virtual clock; their watchdogs need the real one.
inline time_t RealSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec;
}

// Moves the virtual clock on by `ms` in steps of 10 ms, handling what each step brought.
inline void PumpFor(DWORD ms) {
  for (DWORD t = 0; t < ms; t += 10) {
    tarvo::clock::Advance(10);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
}

// Pumps the thread's messages (every socket and window of the thread) until `done`, letting `act`
// play; false after a minute of real time without it.
inline bool Play(const std::function<bool()>& done, const std::function<void()>& act = {}) {
  const time_t limit = RealSeconds() + 60;
  while (!done()) {
    if (RealSeconds() > limit) return false;
    if (act) act();
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    else MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return true;
}

}  // namespace gametest
