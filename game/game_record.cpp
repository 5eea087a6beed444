// The board view's record of one game: the history file's block, each move's two times, its clock.
#include "game_record.h"

#include <cassert>

// Holds one game's moves and, at the same index, the seconds each took before and after the
// selection. RecordMove and RecordGiveUp measure the time since the last entry, restart the clock
// and pass both to Append, which fills the next slot. HistoryBlock::Check accepts a block only
// with the right marks, at most kMaxMoves moves and this board's size.
bool HistoryBlock::Check() const {
  return mark[0] == 'T' && mark[1] == 'W' && kind[0] == kKind[0] && kind[1] == kKind[1] &&
         kind[2] == kKind[2] && moveCount <= static_cast<DWORD>(kMaxMoves) &&
         rows == static_cast<DWORD>(kBoardSize) && columns == static_cast<DWORD>(kBoardSize);
}

DWORD CGameRecord::Now() { return GetTickCount() / 1000; }

void CGameRecord::Reset() {
  for (auto& m : m_block.moves) m = MoveEntry{};
  for (auto& t : m_times) t = MoveTimes{};
  m_count = 0;
  m_block.moveCount = 0;
  ClearStartBoard();
  RestartClock();
  // Copied after RestartClock, so the game and its first move start from the same second.
  m_startTime = m_lastMoveTime;
}

void CGameRecord::RestartClock() { m_lastMoveTime = Now(); }

void CGameRecord::NoteSelection() {
  // Written to the slot of the move still to come. Selecting again overwrites it, so the last
  // selection before the move counts.
  if (m_count < kMaxMoves) m_times[m_count].selectSeconds = Now() - m_lastMoveTime;
}

bool CGameRecord::RecordMove(int fromX, int fromY, int toX, int toY, bool selectionPending) {
  if (!CanRecord()) return false;
  DWORD now = Now();
  DWORD seconds = now - m_lastMoveTime;
  m_lastMoveTime = now;
  Append({static_cast<int8_t>(fromX), static_cast<int8_t>(fromY), static_cast<int8_t>(toX),
          static_cast<int8_t>(toY)},
         seconds, selectionPending);
  return true;
}

bool CGameRecord::RecordGiveUp() {
  if (m_count >= kMaxMoves) return false;
  DWORD now = Now();
  DWORD seconds = now - m_lastMoveTime;
  m_lastMoveTime = now;
  // A give-up takes up a slot like a move, and its whole time counts as move time.
  Append(kGiveUpEntry, seconds, false);
  return true;
}

void CGameRecord::Append(const MoveEntry& entry, DWORD seconds, bool selectionPending) {
  assert(m_count < kMaxMoves);
  MoveTimes& times = m_times[m_count];
  if (!selectionPending) times.selectSeconds = 0;
  // A selection noted after an earlier recording cannot be older than the move itself.
  if (times.selectSeconds > seconds) times.selectSeconds = seconds;
  // Of 12 seconds with the selection at 5, 5 and 7 are stored; without a selection, 0 and 12. The
  // cap above keeps this unsigned difference from wrapping.
  times.moveSeconds = seconds - times.selectSeconds;
  m_block.moves[m_count] = entry;
  ++m_count;
}

void CGameRecord::SetStartBoard(const LONG cells[kBoardCells], LONG storageOffset) {
  m_storageOffset = storageOffset;
  for (int i = 0; i < kBoardCells; ++i)
    m_block.startBoard[i] = static_cast<LONG>(static_cast<DWORD>(cells[i]) + static_cast<DWORD>(storageOffset));
}

void CGameRecord::ClearStartBoard() {
  // An empty cell is 0, so with the offset added it is stored as the offset itself.
  for (auto& c : m_block.startBoard) c = m_storageOffset;
}
