// Selecting and moving: the mouse on the board, relayed selections, and move results applied.
#include "game_table.h"
#include "resource_ids.h"

// Turns clicks into layout swaps or requests to the server, and applies the selections and results
// that come back. In play a click moves no piece itself: SendSelect and SendMove only send,
// OnPeerSelect sets the selection, and OnMoveResult changes the board. CanAct guards the clicks
// and both sends. A result carries no starting point but applies to the piece at
// m_rules.Selected(), so a selection has to come first; it is cleared once the piece has moved.
bool CGameTable::CanAct() {
  if (m_inputLocked || m_board.TableState() != kTablePlaying || m_link.GetWaitDepth() > 0)
    return false;
  return !m_inPlay || m_turns.IsOwnTurn();
}

// A seat's pieces lie in its own hundred: seat 1 owns 101 to 200. For seat 0 the range starts at
// 1, so an empty cell, 0, is nobody's piece.
bool CGameTable::IsOwnPiece(LONG cell) const {
  const LONG own = m_board.OwnSeat() * 100;
  return cell > own && cell <= own + 100;
}

void CGameTable::OnLButtonDown(BoardPoint point) {
  if (!CanAct()) {
    m_view.PlaySound(IDW_REFUSED);
    return;
  }
  if (!IsOnBoard(point.x, point.y)) return;
  // Cells are addressed row first, so y goes before x here, unlike in IsOnBoard.
  const LONG cell = m_board.GetBoardCell(point.y, point.x);
  if (m_inPlay)
    ClickInPlay(point, cell);
  else
    ClickLayout(point, cell);
}

// The first click on an own piece selects it locally, the second tries a swap with it. Nothing is
// sent to the server from here.
void CGameTable::ClickLayout(BoardPoint point, LONG cell) {
  if (!IsOwnPiece(cell)) {
    m_view.PlaySound(IDW_REFUSED);
    return;
  }
  if (m_rules.Selected().x < 0) {
    Select(point);
    m_view.PlaySound(IDW_SELECT);
    return;
  }
  // A refused swap returns without clearing the selection, so the player can try another piece.
  if (!m_rules.CheckLayoutSwap(point.x, point.y)) {
    m_view.PlaySound(IDW_REFUSED);
    return;
  }
  m_view.PlaySound(IDW_STEP);
  ClearSelection();
  m_view.RedrawBoard();
}

void CGameTable::ClickInPlay(BoardPoint point, LONG cell) {
  if (m_rules.Selected().x >= 0) {
    if (IsOwnPiece(cell)) {
      // Another own piece: the selection moves there, as a first click on it.
      ClearSelection();
      // No point is selected any more, so this call takes the first-click path below and goes no
      // deeper.
      ClickInPlay(point, cell);
    } else if (m_rules.CanMoveTo(point.x, point.y)) {
      SendMove(point);
    } else {
      m_view.PlaySound(IDW_REFUSED);
    }
    return;
  }
  // Pieces standing in a headquarters and mines cannot be picked up, so they are refused before a
  // record is sent.
  if (IsOwnPiece(cell) && m_board.PointType(point.x, point.y) != kHeadquarters &&
      CellCode(cell) != kPieceMine) {
    SendSelect(point);
  } else {
    m_view.PlaySound(IDW_REFUSED);
  }
}

void CGameTable::Select(BoardPoint point) {
  m_rules.SetSelected(point);
  m_selectionFlag = true;
  ShowSelection();
}

void CGameTable::ShowSelection() {
  const BoardPoint selected = m_rules.Selected();
  if (selected.x >= 0) m_view.RedrawPoint(selected);
  if (m_lastTo.x >= 0) m_view.DrawMark(m_lastTo, Mark::kLastTo);
}

void CGameTable::ClearSelection() {
  const BoardPoint selected = m_rules.Selected();
  if (selected.x >= 0) m_view.RedrawPoint(selected);
  m_rules.SetSelected({});
  m_selectionFlag = false;
}

void CGameTable::SendSelect(BoardPoint point) {
  if (!CanAct()) return;
  SelectRecord record;
  record.seat = static_cast<DWORD>(m_board.OwnSeat());
  // Scrambled with the own seat; receivers decode with their running seat, which is the same one
  // while it is this player's turn.
  record.point = ScrambleSelection(point.x, point.y, record.seat);
  if (m_doc.hintWin) m_view.ShowWaitPopup();
  // The selection is not set here. In play that is done by OnPeerSelect, when a relayed selection
  // arrives.
  m_link.SendAndWait(BuildRecord(record), GM_SELECT);
  m_view.CloseWaitPopup();
}

void CGameTable::SendMove(BoardPoint point) {
  if (!CanAct()) return;
  // Tested before sending, so the player is told of a full record instead of making a move it
  // cannot take.
  if (!m_record.CanRecord()) {
    m_view.ShowMessage(IDS_GAME_MOVE_CAP, {}, MB_OK, kTurnMessageSeconds);
    return;
  }
  HideGiveUpAndLeave();
  // Asked for this very target just before the path is read from the same rules object.
  if (!m_rules.CanMoveTo(point.x, point.y)) return;
  const MoveRecord record = MakeMoveRecord(static_cast<DWORD>(m_board.OwnSeat()), point,
                                           m_rules.Path(), m_rules.PathLength());
  if (m_doc.hintWin) m_view.ShowWaitPopup();
  m_link.SendAndWait(BuildRecord(record), 0);
  m_view.CloseWaitPopup();
}

void CGameTable::OnRButtonDown() {
  if (CanAct() && m_rules.Selected().x >= 0) ClearSelection();
}

void CGameTable::OnMouseMove(BoardPoint point) {
  // While a reply is awaited, both the hover mark and the cursor stay as they are.
  if (m_link.GetWaitDepth() > 0) return;
  const bool watching = m_board.TableState() == kTableWatching;
  if ((m_inPlay && !m_turns.IsOwnTurn()) || watching || !IsOnBoard(point.x, point.y)) {
    ClearHover();
    return;
  }
  const LONG cell = m_board.GetBoardCell(point.y, point.x);
  if (m_inPlay && m_rules.Selected().x >= 0) {
    if (IsOwnPiece(cell) || m_rules.CanMoveTo(point.x, point.y)) {
      SetHover(point);
    } else {
      ClearHover();
      // Has to follow ClearHover, which resets the cursor.
      m_cursor = kCursorNoEntry;
    }
  } else if (IsOwnPiece(cell) && m_board.TableState() == kTablePlaying) {
    SetHover(point);
  } else {
    ClearHover();
  }
}

void CGameTable::SetHover(BoardPoint point) {
  if (m_inputLocked) return;
  m_cursor = kCursorHand;
  // Moving within the same point draws nothing again; only the cursor is set.
  if (point == m_hover) return;
  if (m_hover.x >= 0) m_view.RedrawPoint(m_hover);
  m_hover = point;
  m_view.DrawMark(point, Mark::kHover);
}

void CGameTable::ClearHover() {
  m_cursor = kCursorNone;
  if (m_hover.x >= 0) m_view.RedrawPoint(m_hover);
  m_hover = {};
}

void CGameTable::ClearMarks() {
  if (m_lastFrom.x >= 0) m_view.RedrawPoint(m_lastFrom);
  if (m_lastTo.x >= 0) m_view.RedrawPoint(m_lastTo);
  m_lastFrom = m_lastTo = {};
}

void CGameTable::OnPeerSelect(const BYTE* data, size_t size) {
  SelectRecord record;
  if (!ParseRecord(data, size, &record)) return;
  BoardPoint point;
  // The running seat decides how the point decodes. The record's own seat field is merely kept in
  // m_peerSelectSeat.
  if (!DecodeSelection(record.point, static_cast<DWORD>(m_turns.GetRunningSeat()), &point)) return;
  m_view.CloseWaitPopup();
  ShowSelection();
  m_selectionFlag = true;
  m_view.PlaySound(IDW_SELECT);
  m_rules.SetSelected(point);
  m_view.RedrawPoint(point);  // the view marks the selected piece
  m_peerSelectSeat = static_cast<int>(record.seat);
  // Notes the thinking time up to the selection, which the next RecordMove splits off from the
  // move's total.
  m_record.NoteSelection();
}

void CGameTable::OnMoveResult(const BYTE* data, size_t size) {
  MoveResultRecord result;
  if (!ParseRecord(data, size, &result)) return;
  const BoardPoint from = m_rules.Selected();
  // Without a selection there is nothing to move: the next board state brings the client back.
  if (from.x < 0) return;
  m_view.CloseWaitPopup();
  // A full record cannot take the move, but the board must stay in step with the server.
  if (!m_record.RecordMove(from.x, from.y, result.target.x, result.target.y, m_selectionFlag))
    m_view.ShowMessage(IDS_GAME_MOVE_CAP, {}, MB_OK, kTurnMessageSeconds);
  // Must come after RecordMove: it ends by clearing the selection and m_selectionFlag, and the
  // recording needs both.
  ApplyOutcome(result);
  m_view.RedrawCaption();
  // Such a result changes the board but neither shows flags nor passes the turn.
  if (result.followUp == MoveResultRecord::FOLLOW_DRAW_ONLY) return;
  ShowFlags(result);
  if (result.followUp == MoveResultRecord::FOLLOW_SEAT_OUT) {
    const int a = static_cast<int>(result.seatA), b = static_cast<int>(result.seatB);
    // seatA was checked when the record was parsed. seatB may be no seat at all, in which case
    // SeatName gives an empty string.
    const std::vector<std::string> names{SeatName(a), SeatName(b), SeatName(a)};
    if (SeatOut(a, IDS_GAME_SEAT_TAKEN, names)) return;
  }
  m_turns.NextTurn();
  BringToFrontIfFlagged();
}

void CGameTable::ApplyOutcome(const MoveResultRecord& result) {
  const BoardPoint from = m_rules.Selected();
  const BoardPoint target = result.target;
  // The moving piece is read before the board changes, since its value is needed for the target
  // cell and for the drawing.
  const LONG a = m_board.GetBoardCell(from.y, from.x);
  ClearMarks();
  // With 205 moving onto 107, OUTCOME_BOTH leaves the target 0, OUTCOME_STAYS leaves 107, and any
  // other outcome puts 205 there. The starting cell is emptied later, in AnimateMovePath.
  if (result.outcome == MoveResultRecord::OUTCOME_BOTH)
    m_board.SetBoardCell(target.y, target.x, 0);
  else if (result.outcome != MoveResultRecord::OUTCOME_STAYS)
    m_board.SetBoardCell(target.y, target.x, a);
  if (result.outcome != MoveResultRecord::OUTCOME_NONE) m_turns.OnFight();
  AnimateMovePath(target, a, result.outcome != MoveResultRecord::OUTCOME_NONE, result.path);
}

// Expects the target cell to hold the outcome already. It draws the way there, then empties the
// starting cell, sets the last-move marks and drops the selection.
void CGameTable::AnimateMovePath(BoardPoint target, LONG value, bool fight,
                                 const std::vector<BoardPoint>& path) {
  const BoardPoint from = m_rules.Selected();
  // A replay skips drawing, sounds and waits, but the board and the marks' positions are still
  // updated.
  if (!m_replaying) {
    BoardPoint previous = from;
    for (const BoardPoint& step : path) {
      m_view.ClearPoint(previous);
      m_view.DrawPiece(step, value);
      m_view.PlaySound(IDW_STEP);
      m_view.Wait(100);
      previous = step;
    }
    m_view.ClearPoint(previous);
    // Read back from the board, so it may be the mover, the piece that stayed, or 0 when both are
    // gone.
    const LONG now = m_board.GetBoardCell(target.y, target.x);
    m_view.RedrawPoint(target);
    if (now != 0) {
      m_view.DrawPiece(target, now);
      m_view.PlaySound(fight ? IDW_FIGHT : IDW_STEP);
    } else {
      m_view.PlaySound(IDW_EMPTIED);
    }
  }
  m_lastFrom = from;
  m_lastTo = target;
  // Emptied before the point is redrawn, or the redraw would find the moved piece still there.
  m_board.SetBoardCell(from.y, from.x, 0);
  if (!m_replaying) {
    m_view.RedrawPoint(from);
    m_view.DrawMark(m_lastFrom, Mark::kLastFrom);
    m_view.DrawMark(m_lastTo, Mark::kLastTo);
  }
  m_rules.SetSelected({});
  m_selectionFlag = false;
}

void CGameTable::ShowFlags(const MoveResultRecord& result) {
  bool shown = false;
  auto place = [&](DWORD seat, int row, int column) {
    // A seat or place out of range skips this flag only; the other one can still be shown.
    if (!IsSeat(seat) || !IsOnBoard(column, row)) return;
    m_doc.flagShown[seat] = true;
    // Cell values are seat * 100 plus the piece code, so seat 2's flag is 200 + kPieceFlag.
    m_board.SetBoardCell(row, column, static_cast<LONG>(seat) * 100 + kPieceFlag);
    m_view.PlaySound(IDW_FLAG_SHOWN);
    shown = true;
  };
  if (result.flagShownA) place(result.seatA, result.FlagRowA(), result.FlagColumnA());
  if (result.flagShownB) place(result.seatB, result.FlagRowB(), result.FlagColumnB());
  // One redraw serves both flags, and none is done when neither was placed.
  if (shown) m_view.RedrawBoard();
}
