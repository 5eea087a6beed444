// The replayer's model: the start board, then the entries one by one in the game's turn order.
#include "replay.h"

#include <cassert>

#include "history_file.h"
#include "turn_order.h"

CReplay::CReplay() : m_block(std::make_unique<HistoryBlock>()), m_fights(std::make_unique<Fights>()) {
  m_board.RebuildCellStore();
}

bool CReplay::Load(const HistoryBlock& block) {
  if (block.playerCount < 2 || block.playerCount > 4 || !IsSeat(static_cast<LONG>(block.ownSeat)) ||
      !IsSeat(static_cast<LONG>(block.firstMover)) || block.moveCount > static_cast<DWORD>(kMaxMoves))
    return false;
  if (!m_board.HasCellStore() && !m_board.RebuildCellStore()) return false;
  CBoard start;
  for (DWORD i = 0; i < block.moveCount; ++i) {
    const MoveEntry& e = block.moves[i];
    if (!e.IsValid()) return false;
    if (!e.IsPass() && !e.IsGiveUp() && (!start.PointType(e.fromX, e.fromY) || !start.PointType(e.toX, e.toY)))
      return false;
  }
  if (!start.RebuildCellStore()) return false;
  for (int i = 0; i < kBoardCells; ++i) start.SetBoardCell(i / kBoardSize, i % kBoardSize, block.startBoard[i]);
  if (!start.IsConsistent()) return false;
  *m_block = block;
  *m_fights = Fights{};
  m_board.SetOwnSeat(static_cast<LONG>(block.ownSeat));
  // Played through once, the later entries tell which fights the attacked piece survived.
  GoTo(Count());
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
  for (int& fight : m_fights->open) fight = -1;
}

// The board of any step is played forward from the start: a history has at most 1000 entries.
void CReplay::GoTo(int step) {
  step = step < 0 ? 0 : step > Count() ? Count() : step;
  Restart();
  while (m_step < step) Apply(m_step++);
  assert(m_board.IsConsistent());
}

void CReplay::Apply(int index) {
  const MoveEntry& e = m_block->moves[index];
  m_from = m_to = BoardPoint{};
  m_fight = false;
  if (e.IsGiveUp()) {
    m_board.ClearSeat(m_running);
    m_out[m_running] = true;
  } else if (!e.IsPass()) {
    ApplyMove(index, e);
  }
  m_running = CTurnOrder::NextSeat(m_running, static_cast<int>(m_block->playerCount), m_out);
}

void CReplay::ApplyMove(int index, const MoveEntry& e) {
  const int from = e.fromY * kBoardSize + e.fromX, to = e.toY * kBoardSize + e.toX;
  LONG piece = m_board.GetBoardCell(e.fromY, e.fromX);
  // The seat whose turn it is moves out of a point it was attacked on: its piece stayed there.
  if (const int fight = m_fights->open[from]; fight >= 0) {
    const LONG defender = m_fights->defender[fight];
    if (CellOwner(defender) == m_running && CellOwner(piece) != m_running) {
      m_fights->defenderStayed[fight] = true;
      piece = defender;
    }
  }
  m_fights->open[from] = m_fights->open[to] = -1;
  // The mover names the running seat: a seat that went out without an entry of its own (its flag
  // taken) is passed over this way.
  if (piece > 0) m_running = static_cast<int>(CellOwner(piece));
  const LONG target = m_board.GetBoardCell(e.toY, e.toX);
  m_fight = piece > 0 && target > 0 && !SameOwner(piece, target);
  m_board.SetBoardCell(e.fromY, e.fromX, 0);
  if (m_fight) {
    m_fights->open[to] = index;
    m_fights->defender[index] = target;
  }
  if (piece > 0 && !(m_fight && m_fights->defenderStayed[index])) m_board.SetBoardCell(e.toY, e.toX, piece);
  m_from = {e.fromX, e.fromY};
  m_to = {e.toX, e.toY};
}

std::string CReplay::StepText() const {
  if (m_step == 0) return {};
  return MoveText(m_step, m_block->moves[m_step - 1], static_cast<int>(m_block->ownSeat), TRUE);
}
