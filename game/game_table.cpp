// The flow of a game at the board view: seats, layout phase, start, board states, seats going out,
// the settlement and the history at the end.
#include "game_table.h"

#include <algorithm>

#include "history_file.h"
#include "launch_record.h"
#include "layout_file.h"
#include "platform_env.h"
#include "resource_ids.h"

namespace {

// Carries a game from the layout phase through play to settlement and back to a fresh board,
// driven by server records and view commands. Start and AssignPlayers fill the table's state and
// enter the layout phase, OnNewGame sends the own layout and locks input, and OnGameStart or
// OnBoardState opens play. SeatOut decides whether the game is over and then settles it, saves the
// history and rebuilds the board, in that order, because the rebuild clears the values and the
// record the first two read. The handlers share m_doc, m_board, m_record and m_turns, and each one
// drops a record that does not parse before changing anything.
constexpr int kSeatOutMessageSeconds = 10;
constexpr int kSavedMessageSeconds = 5;
constexpr int kHistoryFailedMessageSeconds = 10;
constexpr int kLayoutMessageSeconds = 10;
// The centre point of each seat's arm, where its loss is shown.
constexpr BoardPoint kArmCentre[kSeatCount] = {{8, 14}, {2, 8}, {8, 2}, {14, 8}};

}  // namespace

CGameTable::CGameTable(CViewEffects& view, CGameLink& link) : m_view(view), m_link(link) {}

// m_doc must hold the player count, names and rule values before this runs, since the turns and
// rules are set from it. Seat, table state and m_front are stored first because ResetBoard,
// reached through EnterLayoutPhase, reads them to choose the buttons and turn the layout.
void CGameTable::Start(int ownSeat, int tableState, bool front) {
  m_board.SetOwnSeat(ownSeat);
  m_board.SetTableState(tableState);
  m_front = front;
  m_turns.SetTable(ownSeat, tableState, m_doc.playerCount, m_doc.ownName);
  m_turns.SetMatchMode(m_doc.matchMode);
  m_turns.SetSecondsPerMove(m_doc.secondsPerMove);
  SyncRules();
  EnterLayoutPhase();
}

bool CGameTable::AssignPlayers(const SeatAssignment& seats, const EnterData& enter, bool front) {
  // Refused before the first write, so the document keeps its earlier table.
  if (seats.playerCount < 2) return false;
  m_doc.playerCount = seats.playerCount;
  for (int s = 0; s < kSeatCount; ++s) {
    m_doc.names[s] = seats.names[s];
    m_doc.secondNames[s] = seats.secondNames[s];
    m_doc.playerValues[s] = seats.values[s];
  }
  std::copy(seats.lobbySeats, seats.lobbySeats + 3, m_doc.lobbySeats);
  m_doc.ruleA = enter.ruleA;
  m_doc.ruleB = enter.ruleB;
  m_doc.ruleKind = static_cast<int>(enter.ruleKind);
  m_doc.secondsPerMove = enter.secondsPerMove;
  m_doc.matchMode = enter.matchMode;
  m_doc.autoStartDelay = enter.autoStartDelay;
  Start(seats.ownSeat, seats.tableState, front);
  return true;
}

// Passes the document's player count and rule A on to m_rules, so it has to follow a change of
// either; Start and ApplyBoardStateDocument call it after theirs.
void CGameTable::SyncRules() {
  m_rules.SetPlayerCount(m_doc.playerCount);
  m_rules.SetRuleFlagA(m_doc.ruleA != 0);
}

void CGameTable::NewStoreAndReset() {
  // Without a store the board has no cells; the reset goes on over the empty board.
  if (!m_board.RebuildCellStore(m_doc.arrayFile.empty() ? nullptr : m_doc.arrayFile.c_str()))
    m_view.ReportFault(kCellStoreFaultText);
  ResetBoard();
}

void CGameTable::CurrentCells(LONG cells[kBoardCells]) const {
  // Cells run row by row: index kBoardSize + 2 is y 1, x 2. GetBoardCell takes y before x, unlike
  // BoardPoint.
  for (int i = 0; i < kBoardCells; ++i)
    cells[i] = m_board.GetBoardCell(i / kBoardSize, i % kBoardSize);
}

void CGameTable::ShowFormButtons(bool shown) {
  for (int id : {IDC_GAME_START, IDC_GAME_LOAD_LAYOUT, IDC_GAME_SAVE_LAYOUT}) m_view.ShowButton(id, shown);
}

void CGameTable::LockInput() { m_inputLocked = true; }

// Clears what belongs to one game. The totals, m_firstMover and m_matchCountdown are not touched
// here, so totals run on from game to game.
void CGameTable::ResetBoard() {
  m_record.Reset();
  m_turns.ResetForGame();
  m_rules.SetSelected({});
  m_lastFrom = m_lastTo = m_hover = {};
  m_cursor = kCursorNone;
  m_peerSelectSeat = -1;
  m_inPlay = m_inputLocked = m_replaying = m_selectionFlag = false;
  m_view.ShowTurnIndicator(false);
  m_view.HideMoveClock();
  HideGiveUpAndLeave();
  // Only a player at a table without the front flag gets the layout buttons; OnBoardState lowers
  // m_front for a moment to have them shown.
  ShowFormButtons(m_board.TableState() == kTablePlaying && !m_front);
  // The game values are lost here, so settlement and history must have read them before.
  for (int s = 0; s < kSeatCount; ++s) {
    m_doc.flagShown[s] = false;
    m_doc.gameValues[s] = 0;
  }
  m_view.RefreshLowerPane();
  if (m_board.OwnSeat() != 0) m_board.TurnOwnLayoutToArm();
}

// Puts the turn back to seat 0. SeatOut calls NewStoreAndReset without this step, having already
// moved the running seat on for the next game.
void CGameTable::EnterLayoutPhase() {
  m_turns.SetRunningSeat(0);
  NewStoreAndReset();
}

void CGameTable::OnNewGame() {
  ClearHover();
  // A start by the button also ends a running countdown; otherwise OnMatchSecond could start the
  // game a second time.
  m_matchCountdown = -1;
  m_view.PlaySound(IDW_LAYOUT_SENT);
  ShowFormButtons(false);
  SendLayout();
  m_view.ShowWaitPopup();
  LockInput();
  const int own = m_board.OwnSeat();
  std::string saved =
      AutoSaveLayout(m_board, m_doc.secondNames[own].c_str(), m_doc.names[own].c_str());
  // The next NewStoreAndReset loads this file, which carries the layout into the following game.
  // When the save gave no path, the earlier file stays in use.
  if (!saved.empty()) m_doc.arrayFile = saved;
  m_view.RedrawCaption();
}

// A countdown of -1 means none is running. With a delay of 180 the first call shows 179, the 179th
// shows 1, and the 180th hides the clock and starts the game; a delay of 0 starts it on the first
// call.
void CGameTable::OnMatchSecond() {
  if (!m_doc.matchMode || m_inPlay || m_matchCountdown < 0) return;
  if (--m_matchCountdown > 0) {
    m_view.ShowClock(m_matchCountdown);
    return;
  }
  m_view.HideMoveClock();
  OnNewGame();
}

void CGameTable::SendLayout() {
  ClearSelection();
  LayoutRecord layout;
  layout.seat = static_cast<DWORD>(m_board.OwnSeat());
  CurrentCells(layout.cells);
  m_link.Send(BuildRecord(layout));
}

bool CGameTable::LoadLayoutFromPath(const std::string& path, bool showErrors) {
  // The :: is needed because this member hides the free function of the same name, which does the
  // reading.
  const LayoutRead read = ::LoadLayoutFromPath(m_board, path.c_str());
  if (read != LayoutRead::kLoaded) {
    // A zero message id means there is nothing to tell, so such a failure stays silent even with
    // showErrors set.
    if (const UINT message = LayoutReadMessage(read); message && showErrors)
      m_view.ShowMessage(message, {path}, MB_ICONERROR, kLayoutMessageSeconds);
    return false;
  }
  m_view.ShowTurnIndicator(false);
  m_view.PlaceSeatLabels();
  ClearSelection();
  ClearMarks();
  m_view.RedrawBoard();
  m_doc.arrayFile = path;
  return true;
}

bool CGameTable::SaveLayout(const std::string& path) {
  const int own = m_board.OwnSeat();
  if (!SaveLayoutFile(path.c_str(), m_board, own, m_doc.secondNames[own].c_str(), m_doc.names[own].c_str()))
    return false;
  m_doc.arrayFile = path;
  return true;
}

void CGameTable::OnSeatPieces(const BYTE* data, size_t size) {
  LayoutRecord layout;
  if (!ParseRecord(data, size, &layout)) return;
  m_view.PlaySound(IDW_SEAT_PIECES);
  // A seat's pieces are numbered from seat * 100 + 1 to seat * 100 + 99, so seat 2 owns 201 to
  // 299. Other cells of the record, empty ones included, are skipped: the handler adds that seat's
  // pieces and leaves the rest of the board alone.
  const LONG low = static_cast<LONG>(layout.seat) * 100;
  for (int i = 0; i < kBoardCells; ++i) {
    if (layout.cells[i] > low && layout.cells[i] < low + 100)
      m_board.SetBoardCell(i / kBoardSize, i % kBoardSize, layout.cells[i]);
  }
  m_view.RedrawBoard();
}

void CGameTable::OnGameStart(const BYTE* data, size_t size) {
  GameStartRecord start;
  if (!ParseRecord(data, size, &start)) return;
  m_view.Wait(1000);
  m_view.CloseWaitPopup();
  m_inPlay = true;
  m_inputLocked = false;
  m_view.PlaySound(IDW_GAME_START);
  m_view.ShowTurnIndicator(true);
  m_view.PlaceSeatLabels();
  m_firstMover = m_turns.GetRunningSeat();
  // The layouts of the seats are on the board by now, and this copy becomes the start position of
  // the history. The clock restarts with it, so the time in the history counts from here.
  LONG cells[kBoardCells];
  CurrentCells(cells);
  m_record.SetStartBoard(cells, m_board.StorageOffset());
  m_record.RestartClock();
  BringToFrontIfFlagged();
}

void CGameTable::ApplyBoardStateDocument(const BoardStateRecord& state) {
  for (int s = 0; s < kSeatCount; ++s) {
    m_doc.totals[s] = state.totals[s];
    m_doc.flagShown[s] = state.flagShown[s] != 0;
    m_turns.SetSeatOut(s, state.out[s] != 0);
  }
  // The record has one such value for each seat; only the own seat's is kept.
  m_doc.agreeLook = state.agreeLook[m_board.OwnSeat()];
  m_doc.ruleA = state.ruleA;
  m_doc.ruleB = state.ruleB;
  m_doc.secondsPerMove = static_cast<int>(state.secondsPerMove);
  m_turns.SetSecondsPerMove(m_doc.secondsPerMove);
  SyncRules();
}

void CGameTable::OnBoardState(const BYTE* data, size_t size) {
  BoardStateRecord state;
  if (!ParseRecord(data, size, &state)) return;
  LONG cells[kBoardCells];
  // Decoding takes the running seat held before this record, so it must come ahead of the
  // SetRunningSeat call below.
  state.DecodeCells(static_cast<DWORD>(m_turns.GetRunningSeat()), cells);
  m_firstMover = static_cast<int>(state.runningSeat);
  for (int i = 0; i < kBoardCells; ++i)
    m_board.SetBoardCell(i / kBoardSize, i % kBoardSize, cells[i]);
  m_record.SetStartBoard(cells, m_board.StorageOffset());
  ApplyBoardStateDocument(state);
  m_turns.SetRunningSeat(static_cast<int>(state.runningSeat));
  // Play state 0 is a table not yet in play, where a player waits with input locked; 2 goes back
  // to the layout phase, whose new store replaces the cells just set; other values mean play is
  // on.
  if (state.playState != 2) {
    m_inPlay = state.playState != 0;
    if (m_board.TableState() == kTablePlaying && !m_inPlay) {
      m_view.ShowWaitPopup();
      LockInput();
    }
  } else {
    // ResetBoard hides the layout buttons while m_front is set, so the flag is lowered for this
    // one call.
    const bool front = m_front;
    m_front = false;
    EnterLayoutPhase();
    m_front = front;
  }
  m_view.RedrawBoard();
  m_view.RefreshLowerPane();
  m_view.RefreshLowerClock();
  // The old moves go first, so that the replay leaves only the server's list in the record.
  m_record.ForgetMoves();
  m_rules.SetSelected({});
  m_selectionFlag = false;
  if (m_inPlay) ReplayMoves(state.moves);
  if (state.selectedX != BoardStateRecord::kNoSelection) {
    ClearSelection();
    Select({static_cast<LONG>(state.selectedX), static_cast<LONG>(state.selectedY)});
  }
  if (m_inPlay) {
    m_view.PlaceSeatLabels();
    m_view.ShowTurnIndicator(true);
  }
  // A negative x means there is no last move to mark.
  if (m_lastFrom.x >= 0) m_view.DrawMark(m_lastFrom, Mark::kLastFrom);
  m_front = false;
}

void CGameTable::ReplayMoves(const std::vector<MoveEntry>& moves) {
  // The cells already stand as after these moves: replaying only records them.
  m_replaying = true;
  // Stops at the first entry the record refuses, which leaves the moves before it recorded. Passes
  // travel through RecordMove as four -1 values and, like give-ups, do not shift the last-move
  // marks.
  for (const MoveEntry& m : moves) {
    if (m.IsGiveUp()) {
      if (!m_record.RecordGiveUp()) break;
      continue;
    }
    if (!m_record.RecordMove(m.fromX, m.fromY, m.toX, m.toY, false)) break;
    if (!m.IsPass()) {
      m_lastFrom = {m.fromX, m.fromY};
      m_lastTo = {m.toX, m.toY};
    }
  }
  m_replaying = false;
}

void CGameTable::RemoveSeat(int seat) {
  // For seat 1 the cells 101 to 199 are emptied. Empty cells hold 0 and fail the test for seat 0
  // too, whose range is 1 to 99.
  const LONG low = seat * 100;
  for (int y = 0; y < kBoardSize; ++y) {
    for (int x = 0; x < kBoardSize; ++x) {
      const LONG cell = m_board.GetBoardCell(y, x);
      if (cell <= low || cell >= low + 100) continue;
      m_board.SetBoardCell(y, x, 0);
      m_view.RedrawPoint({x, y});
    }
  }
  m_turns.SetSeatOut(seat, true);
  if (seat == m_board.OwnSeat()) m_view.RedrawBoard();
}

// False covers both a seat out of range and a game that goes on, so only true tells the caller
// that the board has been reset.
bool CGameTable::SeatOut(int seat, UINT messageId, const std::vector<std::string>& args) {
  if (!IsSeat(seat)) return false;
  m_view.PlaySound(IDW_SEAT_OUT);
  m_view.AnimateSeatOut(kArmCentre[seat]);
  RemoveSeat(seat);
  bool out[kSeatCount];
  // Read after RemoveSeat, so the seat going out now is already counted.
  for (int s = 0; s < kSeatCount; ++s) out[s] = m_turns.IsSeatOut(s);
  if (!CTurnOrder::IsGameOver(seat, m_doc.playerCount, out)) {
    if (messageId != 0) m_view.ShowMessage(messageId, args, MB_OK, kSeatOutMessageSeconds);
    return false;
  }
  CTurnOrder::GameValues(seat, m_doc.playerCount, out, !m_turns.HasMinimumMoves(),
                         m_doc.gameValues);
  // Totals are brought up to date before SendSettlement, which sends them with the game's values:
  // a total of 20 and a game value of -10 go out as 10 and -10.
  for (int s = 0; s < kSeatCount; ++s) m_doc.totals[s] += m_doc.gameValues[s];
  m_turns.SetRunningSeat(CTurnOrder::StepSeat(m_turns.GetRunningSeat(), m_doc.playerCount));
  m_view.RefreshLowerPane();
  SendSettlement();
  if (messageId != 0) m_view.ShowMessage(messageId, args, MB_OK, kSeatOutMessageSeconds);
  GameEndSaveHistory();
  NewStoreAndReset();
  // Set after the reset, which has cleared m_inPlay; OnMatchSecond does not count while a game is
  // in play.
  if (m_doc.matchMode) m_matchCountdown = m_doc.autoStartDelay;
  m_view.RedrawBoard();
  return true;
}

void CGameTable::SendSettlement() {
  if (m_board.TableState() != kTableWatching) {
    const SettlementRecord settlement =
        MakeSettlement(m_doc.totals, m_doc.gameValues, static_cast<DWORD>(m_turns.GetRunningSeat()),
                       m_doc.playerCount, m_doc.lobbySeats);
    SendAndWait(BuildRecord(settlement), 0, true);
    return;
  }
  // A watcher waits for the start board instead; a closed connection ends the wait.
  m_settlementArrived = false;
  m_link.ResumeNotify();
  while (!m_settlementArrived && m_link.IsOpen() && m_link.PumpOneMessage()) {
  }
  m_link.SuspendNotify();
  m_settlementArrived = false;
}

void CGameTable::OnStartBoard(const BYTE* data, size_t size) {
  StartBoardRecord start;
  if (!ParseRecord(data, size, &start)) return;
  // Stored before the flag ends a watcher's wait, so the history SeatOut saves next has the
  // server's start board.
  m_record.SetStartBoard(start.cells, m_board.StorageOffset());
  m_settlementArrived = true;
  m_view.StopVideo();
}

HistoryContext CGameTable::CurrentHistoryContext() const {
  HistoryContext context;
  for (int s = 0; s < kSeatCount; ++s) {
    context.names[s] = m_doc.names[s];
    context.gameValues[s] = m_doc.gameValues[s];
  }
  context.playerCount = m_doc.playerCount;
  context.ownSeat = m_board.OwnSeat();
  context.firstMover = m_firstMover;
  context.ruleA = m_doc.ruleA;
  context.ruleB = m_doc.ruleB;
  context.ruleKind = m_doc.ruleKind;
  context.tableState = m_board.TableState();
  context.serverClosed = m_serverClosed;
  context.serverText = m_serverText;
  context.clockWise = m_doc.clockWise;
  // The room as the launch record has it now: the game keeps its number up to date.
  context.roomText = static_cast<LPCSTR>(FieldText(g_LaunchRecord.RoomTag));
  context.roomNumber = static_cast<int>(g_LaunchRecord.RoomNumber);
  return context;
}

void CGameTable::GameEndSaveHistory() {
  // A game without moves is neither asked about nor saved. With autoSave the question is skipped,
  // as the test before it already decides.
  if (m_record.GetMoveCount() > 0 &&
      (m_doc.autoSave || m_view.ShowMessage(IDS_GAME_SAVE_HISTORY, {}, kAskYesNo, 0) == IDYES)) {
    const HistoryContext context = CurrentHistoryContext();
    // Without AutoSave the player names the file.
    const std::string path = m_doc.autoSave ? AutoSaveHistoryPath(m_board.TableState() == kTableWatching)
                                            : m_view.ChooseHistoryPath(ProposedHistoryName(context));
    if (path.empty()) {
      // The player cancelled the dialog: nothing is written.
    } else if (SaveHistory(path.c_str(), m_record, context)) {
      // Changes only after a successful save, so it keeps naming the last history that was written
      // whole.
      m_lastHistoryPath = path;
      if (m_doc.autoSave) m_view.ShowMessage(IDS_GAME_HISTORY_SAVED, {}, MB_OK, kSavedMessageSeconds);
    } else {
      m_view.ShowMessage(IDS_GAME_HISTORY_NOT_CREATED, {}, MB_OK, kHistoryFailedMessageSeconds);
    }
  }
  m_settlementArrived = false;
}
