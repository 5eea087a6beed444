// The board view's game: board, rules, record and turns with the selection, the moves and the flow
// of a game from layout to settlement, driven by clicks and by the server's records.
#pragma once

#include <string>
#include <vector>

#include "game_records.h"
#include "move_rules.h"
#include "table_seats.h"
#include "turn_order.h"
#include "view_effects.h"

struct HistoryContext;

// What the document holds of a table and its games (read and written by the flow).
struct TableDocument {
  int playerCount = 4;
  std::string names[kSeatCount];
  std::string secondNames[kSeatCount];
  LONG playerValues[kSeatCount] = {};  // the player table's value of each seat
  std::string ownName;
  LONG totals[kSeatCount] = {};
  LONG gameValues[kSeatCount] = {};
  bool flagShown[kSeatCount] = {};
  DWORD statusWords[kSeatCount] = {};
  DWORD agreeLook = 0;
  DWORD ruleA = 0, ruleB = 0;
  int ruleKind = 0;
  int secondsPerMove = 30;
  bool autoSave = true;
  bool hintWin = false;
  BOOL clockWise = TRUE;
  bool matchMode = false;
  int autoStartDelay = 180;
  std::string arrayFile;          // the auto-saved layout
  int lobbySeats[3] = {0, 1, 2};  // three players: the lobby seat of board seats 0 to 2
  LONG tableValues1[kSeatCount] = {};  // set 1 of the table values (0x8010)
  LONG tableValues2[kSeatCount] = {};  // set 2 (0x8010)
};

// The cursor over the board: none (the view's own), a hand over an own piece or a point the
// selected piece reaches, or "no entry" where it cannot go.
enum BoardCursor : int { kCursorNone = 0, kCursorHand = 1, kCursorNoEntry = 2 };

/// The game state of the board view. Handlers take whole records (header included) as the
/// routing hands them over; a record that fails its checks is ignored with a log line.
class CGameTable : private CTurnHost {
 public:
  CGameTable(CViewEffects& view, CGameLink& link);

  /// The table: own seat and table state (2 playing, 3 watching); then the view starts: the
  /// store is made (with the own layout when playing) and the board reset.
  void Start(int ownSeat, int tableState, bool front);

  /// The players of the table seated, the enter data's rule values taken, then Start. False
  /// when the table has no players (the view then reports that the connection failed).
  bool AssignPlayers(const SeatAssignment& seats, const EnterData& enter, bool front);

  CBoard& Board() { return m_board; }
  const CBoard& Board() const { return m_board; }
  CMoveRules& Rules() { return m_rules; }
  CGameRecord& Record() { return m_record; }
  CTurnOrder& Turns() { return m_turns; }
  const CTurnOrder& Turns() const { return m_turns; }
  TableDocument& Doc() { return m_doc; }
  const TableDocument& Doc() const { return m_doc; }

  bool InPlay() const { return m_inPlay; }
  bool InputLocked() const { return m_inputLocked; }
  bool FrontFlag() const { return m_front; }
  BoardPoint Selected() const { return m_rules.Selected(); }
  bool SelectionShown() const { return m_selectionFlag; }
  BoardPoint LastFrom() const { return m_lastFrom; }
  BoardPoint LastTo() const { return m_lastTo; }
  BoardPoint Hover() const { return m_hover; }
  BoardCursor CursorKind() const { return m_cursor; }
  int PeerSelectSeat() const { return m_peerSelectSeat; }
  int FirstMover() const { return m_firstMover; }
  int MatchCountdown() const { return m_matchCountdown; }
  bool ServerClosed() const { return m_serverClosed; }
  const std::string& ServerText() const { return m_serverText; }
  const std::string& LastHistoryPath() const { return m_lastHistoryPath; }
  /// The game stopped because the connection ended.
  bool Stopped() const { return m_stopped; }
  /// The settlement of the last game arrived and its history is not saved yet.
  bool SettlementArrived() const { return m_settlementArrived; }

  // Selecting and moving.
  /// The left button at a board point (the view's hit test and turning done).
  void OnLButtonDown(BoardPoint point);
  void OnRButtonDown();
  /// The cursor over a board point, or off the board ((-1, -1)).
  void OnMouseMove(BoardPoint point);
  void OnPeerSelect(const BYTE* data, size_t size);
  void OnMoveResult(const BYTE* data, size_t size);

  // The flow of a game.
  void ResetBoard();
  /// The layout phase: the own layout (auto-saved file or default), running seat 0, reset.
  void EnterLayoutPhase();
  /// Command IDC_GAME_START and the end of the match-mode countdown.
  void OnNewGame();
  /// A second of match mode's automatic start while not in play: the seconds left shown in the
  /// clock, and at 0 the clock hidden and the game started.
  void OnMatchSecond();
  /// Sends the own layout (GM_LAYOUT) as the board stands, after removing any selection mark.
  void SendLayout();
  /// A layout file chosen by the player is on the board: the turn indicator hidden, the seat
  /// labels placed, the selection and last-move marks gone, the board redrawn, and the file
  /// becomes the document's layout. Nothing but the message when the file could not be read.
  bool LoadLayoutFromPath(const std::string& path, bool showErrors);
  /// Saves the own layout to a file the player chose, which becomes the document's layout.
  bool SaveLayout(const std::string& path);
  void OnSeatPieces(const BYTE* data, size_t size);
  void OnGameStart(const BYTE* data, size_t size);
  void OnBoardState(const BYTE* data, size_t size);
  /// A seat goes out, with a message (0: none) formatted with args; true when the game ends.
  bool SeatOut(int seat, UINT messageId, const std::vector<std::string>& args);
  void SendSettlement();
  void OnStartBoard(const BYTE* data, size_t size);
  void GameEndSaveHistory();
  void OnGiveUp();
  void OnGiveUpNotice(const BYTE* data, size_t size);
  void OnRequestLeave();
  void OnAgreeRequest(const BYTE* data, size_t size);
  void OnAgreeAnswer(const BYTE* data, size_t size);
  void OnPeerTimeout(const BYTE* data, size_t size);
  /// 1 leaves the table at once (515); 2 proposes ending by agreement (0x8004) and waits.
  void SendLeave(int mode);
  void OnSessionEnd();
  void OnServerClose(const BYTE* data, size_t size);

  // The server's questions and notices.
  void OnCanMoveQuery(const BYTE* data, size_t size);
  void OnDrawStepsLeft(const BYTE* data, size_t size);
  void OnStepNumber(const BYTE* data, size_t size);
  void OnRuleChangeRequest(const BYTE* data, size_t size);
  void OnRuleChangeAnswer(const BYTE* data, size_t size);
  /// Proposes a rule change (the settings dialog's OK, table state 2 only) and waits.
  void SendRuleChange(DWORD ruleA, DWORD ruleB, int secondsPerMove);
  void OnFullBoard(const BYTE* data, size_t size);
  void OnPromptMsg(const BYTE* data, size_t size);
  /// The AgreeLook state the full board showed last.
  bool LookShown() const { return m_lookShown; }

 private:
  // What the history of the game that ended is written with.
  HistoryContext CurrentHistoryContext() const;
  // CTurnHost: the turn logic's view of the table.
  bool IsViewStopped() override { return m_stopped; }
  bool MayCountDown() override;
  bool HasNoMove() override { return m_rules.HasNoMove(m_turns.GetRunningSeat()); }
  void SendAndWait(const std::vector<BYTE>& record, DWORD replyId, bool notifyAround) override;
  void PlaceSeatLabels() override { m_view.PlaceSeatLabels(); }
  void BringToFront() override { m_view.BringToFront(); }
  void BringToFrontIfFlagged() override;
  void ShowClock(int seconds) override { m_view.ShowClock(seconds); }
  void RefreshLowerClock() override { m_view.RefreshLowerClock(); }
  void PlaySound(UINT id) override { m_view.PlaySound(id); }
  void ShowMessage(UINT id, const char* arg, UINT style, int closeSeconds) override;
  void HideGiveUpAndLeave() override;
  BoardPoint GetSelectedPoint() override { return m_rules.Selected(); }
  void ClearSelection() override;
  std::string SeatName(int seat) override;

  bool CanAct();
  bool IsOwnPiece(LONG cell) const;
  void ClickLayout(BoardPoint point, LONG cell);
  void ClickInPlay(BoardPoint point, LONG cell);
  void Select(BoardPoint point);
  void SendSelect(BoardPoint point);
  void SendMove(BoardPoint point);
  void SetHover(BoardPoint point);
  void ClearHover();
  void ClearMarks();
  void ApplyOutcome(const MoveResultRecord& result);
  void ShowFlags(const MoveResultRecord& result);
  void AnimateMovePath(BoardPoint target, LONG value, bool fight,
                       const std::vector<BoardPoint>& path);
  void ShowSelection();
  void LockInput();
  void ShowFormButtons(bool shown);
  void ReplayMoves(const std::vector<MoveEntry>& moves);
  void NewStoreAndReset();
  void CurrentCells(LONG cells[kBoardCells]) const;
  void SyncRules();
  void ApplyBoardStateDocument(const BoardStateRecord& state);
  void RemoveSeat(int seat);
  void EndGame(int seat);

  CViewEffects& m_view;
  CGameLink& m_link;
  TableDocument m_doc;
  CBoard m_board;
  CMoveRules m_rules{m_board};
  CGameRecord m_record;
  CTurnOrder m_turns{m_record, *this};

  bool m_inPlay = false;
  bool m_inputLocked = false;
  bool m_selectionFlag = false;
  bool m_replaying = false;
  bool m_front = false;
  bool m_stopped = false;
  bool m_settlementArrived = false;
  bool m_serverClosed = false;
  std::string m_serverText;
  std::string m_lastHistoryPath;
  BoardPoint m_lastFrom, m_lastTo, m_hover;
  BoardCursor m_cursor = kCursorNone;
  int m_peerSelectSeat = -1;
  int m_firstMover = 0;
  int m_matchCountdown = -1;
  bool m_lookShown = false;
};
