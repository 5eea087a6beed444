// The test game server's table: one game of two to four seats as records in and records out,
// deciding fights, turns, seats out and the game's end; computer seats act through Pump. Each
// receiver is told the kinds of only the pieces it may look at.
#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "board.h"
#include "game_record.h"
#include "game_records.h"
#include "move_rules.h"

namespace tarvo::testserver {

/// What a fight leaves: MoveResultRecord's outcome for the mover's cell attacking the target's.
DWORD DecideFight(LONG mover, LONG target);

/// The body of a record as the table sends and takes it.
template <class R> std::string RecordBody(const R& record) {
  const std::vector<BYTE> body = BuildRecordBody(record);
  return std::string(body.begin(), body.end());
}

/// The receiver of a record sent to every watcher of the table.
inline constexpr int kWatchers = -1;

class Table {
 public:
  /// Where records go: a seat (0 to 3) or kWatchers, the id, the answer word and the body.
  using Sink = std::function<void(int seat, uint32_t id, uint32_t answer, std::string_view body)>;
  enum class Phase { Layout, Play, Over };

  /// A table of 2, 3 or 4 players; the seed makes the computer seats' play repeatable.
  Table(int playerCount, uint32_t seed);
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  /// Seats 0 and 2 play with two players, 0 to 2 with three, all four with four.
  static bool SeatInGame(int seat, int playerCount);
  bool SeatInGame(int seat) const { return SeatInGame(seat, m_playerCount); }

  void SetSink(Sink sink) { m_sink = std::move(sink); }
  /// Makes a seat of the game a computer seat: it lays out and moves by itself in Pump.
  void SetComputer(int seat);
  bool IsComputer(int seat) const { return IsSeat(seat) && m_computer[seat]; }

  /// A record from the person at `seat`. A record that does not fit the table's state is
  /// ignored with a log line.
  void Receive(int seat, uint32_t id, uint32_t answer, std::string_view body);
  /// Lets computer seats act, one layout or one move per step, until a person must act or the
  /// game is over, at most maxSteps steps. The steps taken.
  int Pump(int maxSteps = INT_MAX);
  /// Once the game is over and every person settled: the next game's layout phase. Called by
  /// the table itself when the last person settles; by the owner of a table without persons.
  void NextGame();

  /// The board state (0x8006 body) for a client entering at `seat` (or watching: -1) whose
  /// running seat is as given: the board as it stands, as that client may see it, and the
  /// game's moves while in play.
  std::string BoardStateBody(int seat, DWORD receiverRunningSeat) const;

  Phase GetPhase() const { return m_phase; }
  int PlayerCount() const { return m_playerCount; }
  int RunningSeat() const { return m_running; }
  bool IsOut(int seat) const { return IsSeat(seat) && m_out[seat]; }
  int GamesOver() const { return m_gamesOver; }
  LONG Total(int seat) const { return m_totals[seat]; }
  LONG GameValue(int seat) const { return m_values[seat]; }
  const CBoard& Board() const { return m_board; }
  const CGameRecord& Record() const { return m_record; }

 private:
  void OnLayout(int seat, std::string_view body);
  void OnSelect(int seat, std::string_view body);
  void OnMove(int seat, std::string_view body);
  void OnTimeout(int seat);
  void OnGiveUp(int seat, std::string_view body);
  void OnAgree(int seat, std::string_view body);
  void OnAgreeAnswer(int seat, uint32_t answer);
  void OnSettle(int seat, std::string_view body);
  void OnRuleChange(int seat, std::string_view body);
  void OnRuleAnswer(int seat, uint32_t answer);
  void OnLookPermission(int seat, uint32_t answer);

  void StartIfAllLaidOut();
  void PlaceLayout(int seat, const LONG cells[kBoardCells]);
  bool SelectPoint(int seat, BoardPoint point);
  // Whether `seat` may select the piece `value` standing on a point of `type`.
  static bool Selectable(int seat, LONG value, LONG type) {
    return CellOwner(value) == seat && value % 100 != 0 && CellCode(value) != kPieceMine &&
           type != kHeadquarters;
  }
  // Moves the selected piece of the running seat to the target, deciding the fight.
  bool MovePiece(int seat, BoardPoint target);
  // The board's cells change only through these, so that the plain cells and the kept targets
  // follow them: one cell, or the board as a whole (read again, every kept answer dropped).
  void SetCell(BoardPoint p, LONG value);
  void CellsChanged();
  void KeepCell(int at, LONG value);  // the plain cell and the seats' points only
  // The move targets of the computer's piece at p, searched again only when a cell the last
  // search read has changed since.
  const std::vector<BoardPoint>& TargetsOf(BoardPoint p);
  void GiveUp(int seat);
  void SeatOut(int seat);
  void EndGame(int seat);
  void EndByAgreement(bool agreed);
  void FinishRuleChange(bool accepted);
  void ComputerLayout(int seat);
  void ComputerTurn(int seat);
  // The fights seen from the mover: flag shown marks of the seats whose strongest piece fell.
  void ShowFlags(MoveResultRecord& result, LONG mover, LONG target);
  // The first point, row by row, that holds seat's flag; (0, 0) for none.
  BoardPoint FlagOf(int seat) const;
  using PointSet = std::uint64_t[CMoveRules::kPointWords];
  // Calls f with each point of the set (a bit per index y * kBoardSize + x), row by row.
  template <class F> static void ForEachPoint(const PointSet& points, F f) {
    for (int word = 0; word < CMoveRules::kPointWords; ++word)
      for (std::uint64_t bits = points[word]; bits; bits &= bits - 1) f(word * 64 + std::countr_zero(bits));
  }

  // A cell as `receiver` (a seat or kWatchers) is told it: another seat's piece covered unless
  // the receiver may look at that seat's pieces or it is a flag shown to all.
  LONG SeenBy(int receiver, LONG value) const;
  void BoardSeenBy(int receiver, LONG cells[kBoardCells]) const;

  void Send(int seat, uint32_t id, uint32_t answer, std::string_view body);
  // To every person at the table and every watcher; `except` (a seat) left out.
  void Broadcast(uint32_t id, uint32_t answer, std::string_view body, int except = -2);
  // The same for a record, its body made only when there is a sink to take it.
  template <class R> void BroadcastRecord(uint32_t id, uint32_t answer, const R& record) {
    if (m_sink) Broadcast(id, answer, RecordBody(record));
  }
  // The same, each receiver's body made for it.
  void BroadcastEach(uint32_t id, const std::function<std::string(int receiver)>& bodyFor, int except);
  bool EveryPersonAnswered(const bool answered[kSeatCount]) const;

  int m_playerCount;
  std::mt19937 m_random;
  Sink m_sink;
  CBoard m_board;
  CMoveRules m_rules{m_board};
  // The board's cells as plain values, in step with m_board, which keeps them only in its store;
  // and the points of each seat's pieces.
  LONG m_cells[kBoardCells] = {};
  PointSet m_seatPoints[kSeatCount] = {};
  // The targets of the piece on each point as last searched and the points whose cells that
  // search read (its own among them); for each point, the kept answers that read it; the points
  // whose answers still stand.
  struct KeptTargets {
    PointSet reads = {};
    std::vector<BoardPoint> targets;
  };
  KeptTargets m_kept[kBoardCells];
  PointSet m_readers[kBoardCells] = {};
  PointSet m_keptValid = {};
  CGameRecord m_record;
  CBoard m_scratch;  // a computer seat arranges its layout here, in its own view
  CMoveRules m_scratchRules{m_scratch};
  Phase m_phase = Phase::Layout;
  int m_running = 0;
  BoardPoint m_selected;
  bool m_computer[kSeatCount] = {};
  bool m_laidOut[kSeatCount] = {};
  bool m_out[kSeatCount] = {};
  bool m_flagShown[kSeatCount] = {};
  bool m_agreeLook[kSeatCount] = {};  // watchers may look at the seat's pieces
  bool m_answered[kSeatCount] = {};  // the settlement, agreement or rule change under way
  LONG m_startCells[kBoardCells] = {};
  LONG m_totals[kSeatCount] = {};
  LONG m_values[kSeatCount] = {};
  DWORD m_ruleA = 0, m_ruleB = 0, m_secondsPerMove = 30;
  int m_gamesOver = 0;
  // A proposal waiting for the other persons' answers.
  enum class Proposal { None, Agreement, RuleChange } m_proposal = Proposal::None;
  bool m_proposalRefused = false;
  RuleChangeRecord m_ruleProposal;
};

}  // namespace tarvo::testserver
