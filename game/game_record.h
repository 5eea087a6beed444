// The board view's record of one game: the history file's block, each move's two times, its clock.
#pragma once

#include "file_head.h"
#include "game_types.h"
#include "record_io.h"

// The history file, 5368 bytes, little-endian; from byte 101 on it is chained on disk.
//   +0 "TW" | +2 u16 1002 | +4 u16 1998 | +6 u16 710 | +8 asctime text[26] | +34 zero[2]
//   +36 summary[64] | +100 names[4][20] | +180 player count | +184 own seat | +188 first mover
//   +192 rule A | +196 rule B | +200 move count n | +204 moves[1000] x 4 signed bytes (0 past n)
//   +4204 u32 17 | +4208 u32 17 | +4212 start board cells[289] with owners
struct HistoryBlock {
  static constexpr WORD kKind[3] = {kHistoryKind, kFileYear, kHistoryVersion};
  uint8_t mark[2] = {'T', 'W'};
  WORD kind[3] = {kKind[0], kKind[1], kKind[2]};
  char writtenAt[26] = {};
  char summary[64] = {};
  char names[kSeatCount][kNameBytes] = {};
  DWORD playerCount = 0, ownSeat = 0, firstMover = 0, ruleA = 0, ruleB = 0, moveCount = 0;
  MoveEntry moves[kMaxMoves] = {};
  DWORD rows = kBoardSize, columns = kBoardSize;
  LONG startBoard[kBoardCells] = {};

  // The mark, the three words, a move count of at most 1000 and a 17 x 17 board.
  bool Check() const;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.Bytes(r.mark);
    for (auto& w : r.kind) io.U16(w);
    io.Text(r.writtenAt);
    io.Pad(2);
    io.Text(r.summary);
    for (auto& name : r.names) io.Text(name);
    io.U32(r.playerCount);
    io.U32(r.ownSeat);
    io.U32(r.firstMover);
    io.U32(r.ruleA);
    io.U32(r.ruleB);
    io.U32(r.moveCount);
    for (auto& m : r.moves) MoveEntry::Fields(io, m);
    io.U32(r.rows);
    io.U32(r.columns);
    io.Words(r.startBoard);
  }
};
inline constexpr size_t kHistoryFileBytes = 5368;
static_assert(FixedSize<HistoryBlock>() == kHistoryFileBytes);

// Times of one move in whole seconds: from the previous move to the selection, then to the move.
struct MoveTimes {
  DWORD selectSeconds = 0;
  DWORD moveSeconds = 0;
};

// The moves of one game with their times, the start board and the game's clock. Times come from
// the platform's tick count in whole seconds.
class CGameRecord {
 public:
  CGameRecord() { Reset(); }

  // The clock the record keeps its times on: the tick count in whole seconds.
  static DWORD Now();

  // A new game: no moves, no times, an empty start board; the game and its last move start now.
  void Reset();
  // The game's first move starts now (the game start and a replayed board state).
  void RestartClock();

  int GetMoveCount() const { return m_count; }
  const MoveEntry& GetMove(int index) const { return m_block.moves[index]; }
  const MoveTimes& GetTimes(int index) const { return m_times[index]; }
  // One more move or pass may be recorded: the count stays below 1000.
  bool CanRecord() const { return m_count + 1 < kMaxMoves; }

  // Notes the selection of the pending entry: the seconds since the last recorded move.
  void NoteSelection();
  // Records a move (a pass is all -1) with its times; false when the count would reach 1000.
  // Without a pending selection the entry's selection time is 0.
  bool RecordMove(int fromX, int fromY, int toX, int toY, bool selectionPending);
  // Records a give-up without the move cap (it ends the seat's play), so the count may reach 1000;
  // false with the record full, where the seat still goes out unrecorded.
  bool RecordGiveUp();
  // The count drops to 0 (after the history is written); the entries stay for the file.
  void ForgetMoves() { m_count = 0; }

  // The start board: kept plus the cell store's storage offset, as the board keeps its cells.
  void SetStartBoard(const LONG cells[kBoardCells], LONG storageOffset);
  void ClearStartBoard();
  LONG GetStartCell(int index) const {
    return static_cast<LONG>(static_cast<DWORD>(m_block.startBoard[index]) - static_cast<DWORD>(m_storageOffset));
  }

  DWORD GetStartTime() const { return m_startTime; }
  DWORD GetLastMoveTime() const { return m_lastMoveTime; }

  // The block as the history file holds it, with the given header fields filled in by the writer.
  const HistoryBlock& Block() const { return m_block; }
  HistoryBlock& Block() { return m_block; }

 private:
  void Append(const MoveEntry& entry, DWORD seconds, bool selectionPending);

  HistoryBlock m_block;
  MoveTimes m_times[kMaxMoves];
  int m_count = 0;
  LONG m_storageOffset = 0;
  DWORD m_startTime = 0;
  DWORD m_lastMoveTime = 0;
};
