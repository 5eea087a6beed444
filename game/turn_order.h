// Turn order, the per-seat move clocks and the game's limits, as every client at a table follows them.
#pragma once

#include <string>
#include <vector>

#include "game_record.h"
#include "resource_ids.h"
#include "windows.h"

// The board view's timer that counts the running seat's clock down, once a second.
inline constexpr UINT_PTR kTimerMoveClock = 1969;
inline constexpr UINT kClockTimerMs = 1000;
// Messages of the turns close by themselves after this many seconds.
inline constexpr int kTurnMessageSeconds = 10;
// Own time-outs in one game before the seat gives up.
inline constexpr int kTimeoutsToGiveUp = 6;
// CommitMove codes: record nothing, or a pass.
inline constexpr int kCommitNothing = -1998;
inline constexpr int kCommitPass = -1969;

// What the turn logic asks of the board view: its visible effects, the connection, the rules.
class CTurnHost {
 public:
  virtual ~CTurnHost() = default;
  // The view stopped drawing (the game connection ended) or the document is closing.
  virtual bool IsViewStopped() = 0;
  // The connection is open, the in-play flag set, no send-and-wait runs, no message is handled.
  virtual bool MayCountDown() = 0;
  // No piece of the running seat can move.
  virtual bool HasNoMove() = 0;
  // Sends a whole record and waits for replyId (0: the record's id with bit 31); with
  // notifyAround the connection's notifications are switched on around the send.
  virtual void SendAndWait(const std::vector<BYTE>& record, DWORD replyId, bool notifyAround) = 0;
  virtual void PlaceSeatLabels() = 0;
  // Brings the game window to the front; IfFlagged only while the front flag is set.
  virtual void BringToFront() = 0;
  virtual void BringToFrontIfFlagged() = 0;
  virtual void ShowClock(int seconds) = 0;
  virtual void RefreshLowerClock() = 0;
  virtual void PlaySound(UINT id) = 0;
  // A message box of a resource string, formatted with arg when given, closing by itself.
  virtual void ShowMessage(UINT id, const char* arg, UINT style, int closeSeconds) = 0;
  // Hides and disables the give-up and leave-request buttons.
  virtual void HideGiveUpAndLeave() = 0;
  // The selected point, (-1, -1) for none; clearing also removes its mark.
  virtual BoardPoint GetSelectedPoint() = 0;
  virtual void ClearSelection() = 0;
  // The name of a seat as the document holds it.
  virtual std::string SeatName(int seat) = 0;
};

// The running seat, the clocks and the limits of one table. The game record gives the move count.
class CTurnOrder {
 public:
  CTurnOrder(CGameRecord& record, CTurnHost& host) : m_record(record), m_host(host) {}

  // The seat after `seat` by the player-count rule, out seats not skipped: three players 0, 1, 2;
  // two players 0 and 2 (any other seat goes to 0); else 0, 1, 2, 3.
  static int StepSeat(int seat, int playerCount);
  // The seat that runs after `seat`: stepped on past out seats, at most once round the table
  // (when every seat is out the turn stays where the round ended).
  static int NextSeat(int seat, int playerCount, const bool out[kSeatCount]);
  // Moves needed before leaving or giving up: 20 for two players, 30 for three, else 50.
  static int MinimumMoveCount(int playerCount);

  // Whether the game ends when `seat` goes out (its out flag already set): four players when its
  // ally is out too, three players when two of seats 0 to 2 are out, two players always.
  static bool IsGameOver(int seat, int playerCount, const bool out[kSeatCount]);
  // The per-game values of a game that ended with `seat` going out; all 0 below the minimum move
  // count. Four players: the seat and its ally -1, the others +1; two players: the seat -1, the
  // opposite seat +1; three players: seats 0 and 2 -2, seat 1 -1, then the winner (2, else 1,
  // else 0, the first not out) 2, or 3 when it is seat 1.
  static void GameValues(int seat, int playerCount, const bool out[kSeatCount], bool belowMinimum,
                         LONG values[kSeatCount]);

  // The table: own seat, table state (2 playing, 3 watching), players, own name, match mode.
  void SetTable(int ownSeat, int tableState, int playerCount, const std::string& ownName);
  void SetMatchMode(bool on) { m_matchMode = on; }
  int GetPlayerCount() const { return m_playerCount; }

  int GetRunningSeat() const { return m_running; }
  void SetRunningSeat(int seat) { m_running = IsSeat(seat) ? seat : 0; }
  bool IsOwnTurn() const { return m_running == m_ownSeat; }
  bool IsSeatOut(int seat) const { return IsSeat(seat) && m_out[seat]; }
  void SetSeatOut(int seat, bool out);
  int GetClock(int seat) const { return IsSeat(seat) ? m_clocks[seat] : 0; }
  int GetSecondsPerMove() const { return m_secondsPerMove; }
  // Sets the seconds per move (a rule change or a board state) and reloads every clock.
  void SetSecondsPerMove(int seconds);
  int GetTimeoutCount() const { return m_timeouts; }
  int GetMinimumMoveCount() const { return m_minimumMoves; }
  // Leaving by agreement and giving up wait for the minimum move count.
  bool HasMinimumMoves() const { return m_record.GetMoveCount() >= m_minimumMoves; }

  // A new game: no time-outs, the minimum move count for the players, no seat out, clocks full,
  // no step number, round or draw countdown.
  void ResetForGame();
  // All four clocks = the seconds per move.
  void ReloadClocks();

  // Passes the turn to the next seat that is not out; on the own turn with no piece able to move
  // gives up at once and leaves the clocks as they are.
  void NextTurn();
  // The clock timer: counts the running seat's clock down and reports an own time-out.
  void OnClockTimer();
  // The own clock ran out: a time-out, or at the sixth the seat gives up.
  void OnClockExpired();
  // A relayed time-out (0x8008): the running seat passes.
  void OnPeerTimeout();
  // Records on behalf of the turn logic: kCommitNothing, kCommitPass, or the selected point's move
  // to (x, y); then passes the turn. False (IDS_GAME_MOVE_CAP) when the record is full.
  bool CommitMove(int x, int y, int code);
  // Sends the give-up (0x8009) and waits for it; notifications on around it when asked.
  void SendGiveUp(bool notifyAround);

  // The draw countdown (0x800C), cleared by any fight; the step number and round (0x800D).
  void SetDrawStepsLeft(int steps) { m_drawStepsLeft = steps; }
  void OnFight() { m_drawStepsLeft = 0; }
  int GetDrawStepsLeft() const { return m_drawStepsLeft; }
  void SetStepNumber(int step);
  int GetStepNumber() const { return m_stepNumber; }
  int GetRound() const { return m_round; }

  // Starts and stops the clock timer on the board view's window.
  static void StartClockTimer(HWND view) { SetTimer(view, kTimerMoveClock, kClockTimerMs, nullptr); }
  static void StopClockTimer(HWND view) { KillTimer(view, kTimerMoveClock); }

 private:
  CGameRecord& m_record;
  CTurnHost& m_host;
  int m_ownSeat = 0;
  int m_tableState = kTablePlaying;
  int m_playerCount = 4;
  std::string m_ownName;
  bool m_matchMode = false;
  int m_running = 0;
  int m_clocks[kSeatCount] = {30, 30, 30, 30};
  int m_secondsPerMove = 30;
  bool m_out[kSeatCount] = {};
  int m_timeouts = 0;
  int m_minimumMoves = 50;
  int m_drawStepsLeft = 0;
  int m_stepNumber = 0;
  int m_round = 0;
};
