// A client's-eye follower of a test game server's table: it reads every record with the client's
// record code and keeps the board, the turn, the seats out and the game's end as a client would.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "board.h"
#include "game_records.h"
#include "turn_order.h"

namespace tarvo::test {

class Follower {
 public:
  explicit Follower(int playerCount) : m_playerCount(playerCount) {
    m_board.SetTableState(kTableWatching);
    EXPECT_TRUE(m_board.RebuildCellStore());
  }

  /// Applies one record as it came; false when the client's code refuses it or a step number
  /// is not the count of the game's turns taken.
  bool Apply(uint32_t id, uint32_t answer, std::string_view body) {
    switch (id) {
      case GM_LAYOUT: {
        LayoutRecord r;
        if (!Parse(body, answer, &r)) return false;
        for (int i = 0; i < kBoardCells; ++i)
          if (r.cells[i] > static_cast<LONG>(r.seat) * 100 && r.cells[i] < static_cast<LONG>(r.seat) * 100 + 100)
            m_board.SetBoardCell(i / kBoardSize, i % kBoardSize, r.cells[i]);
        return true;
      }
      case GM_START: ++starts; return true;
      case GM_SELECT: {
        SelectRecord r;
        return Parse(body, answer, &r) && DecodeSelection(r.point, running, &m_selected);
      }
      case GM_MOVE_RESULT: return ApplyMoveResult(body, answer);
      case GM_TIMEOUT:
        // A full record refuses the pass: the seat keeps its turn.
        if (moveCount + 1 < kMaxMoves) ++moveCount, Next();
        return true;
      case GM_GIVE_UP: {
        GiveUpRecord r;
        if (!Parse(body, answer, &r) || r.seatWord != SeatWord(running, moveCount)) return false;
        if (moveCount < kMaxMoves) ++moveCount;  // past 1000 entries the seat goes out unrecorded
        SeatOut(running);
        return true;
      }
      case GM_STEP_NUMBER: {
        StepNumberRecord r;
        if (!Parse(body, answer, &r)) return false;
        stepNumber = r.value;
        // The step of the turn that ended a game comes after its end.
        return stepNumber == moveCount || (moveCount == 0 && gamesOver > 0 && stepNumber == lastMoveCount);
      }
      default: return true;
    }
  }

  const CBoard& Board() const { return m_board; }
  int running = 0;
  int moveCount = 0;
  int starts = 0;
  int fights = 0;
  int stepNumber = -1;  // the last one heard
  int lastMoveCount = 0;  // of the game that ended last
  bool out[kSeatCount] = {};
  int gamesOver = 0;

 private:
  template <class R> static bool Parse(std::string_view body, uint32_t answer, R* out) {
    return ParseRecordBody(reinterpret_cast<const BYTE*>(body.data()), body.size(), answer, out);
  }
  void Next() { running = CTurnOrder::NextSeat(running, m_playerCount, out); }
  void SeatOut(int seat) {
    m_board.ClearSeat(seat);
    out[seat] = true;
    if (!CTurnOrder::IsGameOver(seat, m_playerCount, out)) return Next();
    // The next game: a new board, the next first mover, out seats not skipped.
    ++gamesOver;
    running = CTurnOrder::StepSeat(running, m_playerCount);
    lastMoveCount = moveCount;
    moveCount = 0;
    m_board.ClearCells();
    for (bool& o : out) o = false;
  }
  bool ApplyMoveResult(std::string_view body, uint32_t answer) {
    MoveResultRecord r;
    if (!Parse(body, answer, &r)) return false;
    const LONG a = m_board.GetBoardCell(m_selected.y, m_selected.x);
    if (CellOwner(a) != running || a % 100 == 0) return false;  // moves only the running seat's piece
    if (r.outcome == MoveResultRecord::OUTCOME_BOTH) m_board.SetBoardCell(r.target.y, r.target.x, 0);
    else if (r.outcome != MoveResultRecord::OUTCOME_STAYS) m_board.SetBoardCell(r.target.y, r.target.x, a);
    m_board.SetBoardCell(m_selected.y, m_selected.x, 0);
    fights += r.outcome != 0;
    ++moveCount;
    if (r.followUp == MoveResultRecord::FOLLOW_SEAT_OUT) SeatOut(r.seatA);
    else Next();
    return true;
  }

  int m_playerCount;
  CBoard m_board;
  BoardPoint m_selected;
};

}  // namespace tarvo::test
