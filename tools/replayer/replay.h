// The replayer's model: a history's start board and its entries, and the board after any number
// of them, kept in the game's own board.
#pragma once

#include <memory>
#include <string>

#include "board.h"
#include "game_record.h"

/// A history played back. The file keeps where each piece went, not how a fight ended (the server
/// decided it): a piece that moves onto another seat's piece is shown standing there, unless the
/// seat attacked is the next to move a piece out of that point: then its piece stayed and the
/// mover is gone. Either way the step is marked as a fight.
class CReplay {
 public:
  CReplay();

  /// Takes a history as the game's reader gives it. False, keeping nothing, when it cannot be
  /// played back: a player count other than 2 to 4, a seat outside 0 to 3, an entry that is
  /// neither a pass, a give-up nor a move between two points of the board, or a start cell that is
  /// not a piece on a point.
  bool Load(const HistoryBlock& block);

  const HistoryBlock& Block() const { return *m_block; }
  /// The entries of the history (moves, passes and give-ups).
  int Count() const { return static_cast<int>(m_block->moveCount); }
  /// How many entries the board shows.
  int Step() const { return m_step; }
  /// Shows the board after the first `step` entries, clamped to 0 and Count().
  void GoTo(int step);

  const CBoard& Board() const { return m_board; }
  /// The last entry shown as the move list names it ("3. P5-N5"); empty at the start.
  std::string StepText() const;
  /// The points of the last move shown; (-1, -1) at the start and after a pass or a give-up.
  BoardPoint LastFrom() const { return m_from; }
  BoardPoint LastTo() const { return m_to; }
  /// The last move shown went onto another seat's piece.
  bool LastWasFight() const { return m_fight; }

 private:
  void Restart();
  void Apply(int index);
  void ApplyMove(int index, const MoveEntry& entry);

  // What a fight's outcome is known from: the entries whose attacked piece stayed, and for each
  // point the fight on it (entry index) that no later entry has touched yet, -1 for none.
  struct Fights {
    bool defenderStayed[kMaxMoves] = {};
    int open[kBoardCells] = {};
    LONG defender[kMaxMoves] = {};
  };

  std::unique_ptr<HistoryBlock> m_block;
  std::unique_ptr<Fights> m_fights;
  CBoard m_board;
  int m_step = 0;
  int m_running = 0;  // the seat whose turn it is
  bool m_out[kSeatCount] = {};
  BoardPoint m_from, m_to;
  bool m_fight = false;
};
