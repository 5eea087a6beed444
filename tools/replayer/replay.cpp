// The replayer's model: the start board, then the entries one by one in the game's turn order.
#include "replay.h"

#include "history_file.h"
#include "turn_order.h"

CReplay::CReplay() : m_block(std::make_unique<HistoryBlock>()) {
  m_board.RebuildCellStore();
}

bool CReplay::Load(const HistoryBlock& block) {
  if (block.playerCount < 2 || block.playerCount > 4 || !IsSeat(static_cast<LONG>(block.ownSeat)) ||
      !IsSeat(static_cast<LONG>(block.firstMover)) || block.moveCount > static_cast<DWORD>(kMaxMoves))
    return false;
  for (DWORD i = 0; i < block.moveCount; ++i)
    if (!block.moves[i].IsValid()) return false;
  CBoard start;
  if (!start.RebuildCellStore()) return false;
  for (int i = 0; i < kBoardCells; ++i) start.SetBoardCell(i / kBoardSize, i % kBoardSize, block.startBoard[i]);
  if (!start.IsConsistent()) return false;
  *m_block = block;
  m_board.SetOwnSeat(static_cast<LONG>(block.ownSeat));
  GoTo(0);
  return true;
}

void CReplay::Restart() {
  for (int i = 0; i < kBoardCells; ++i)
    m_board.SetBoardCell(i / kBoardSize, i % kBoardSize, m_block->startBoard[i]);
  m_step = 0;
  m_running = static_cast<int>(m_block->firstMover);
  for (bool& out : m_out) out = false;
  m_from = m_to = BoardPoint{};
  m_fight = false;
}

// The board of any step is played forward from the start: a history has at most 1000 entries.
void CReplay::GoTo(int step) {
  step = step < 0 ? 0 : step > Count() ? Count() : step;
  Restart();
  while (m_step < step) Apply(m_block->moves[m_step++]);
}

void CReplay::Apply(const MoveEntry& e) {
  m_from = m_to = BoardPoint{};
  m_fight = false;
  if (e.IsGiveUp()) {
    m_board.ClearSeat(m_running);
    m_out[m_running] = true;
  } else if (!e.IsPass()) {
    const LONG piece = m_board.GetBoardCell(e.fromY, e.fromX);
    // The mover names the running seat: a seat that went out without an entry of its own (its
    // flag taken) is passed over this way.
    if (piece > 0) m_running = static_cast<int>(CellOwner(piece));
    const LONG target = m_board.GetBoardCell(e.toY, e.toX);
    m_fight = piece > 0 && target > 0 && !SameOwner(piece, target);
    m_board.SetBoardCell(e.fromY, e.fromX, 0);
    if (piece > 0) m_board.SetBoardCell(e.toY, e.toX, piece);
    m_from = {e.fromX, e.fromY};
    m_to = {e.toX, e.toY};
  }
  m_running = CTurnOrder::NextSeat(m_running, static_cast<int>(m_block->playerCount), m_out);
}

std::string CReplay::StepText() const {
  if (m_step == 0) return {};
  return MoveText(m_step, m_block->moves[m_step - 1], static_cast<int>(m_block->ownSeat), TRUE);
}
