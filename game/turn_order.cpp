// Turn order, the per-seat move clocks and the game's limits, as every client at a table follows them.
#include "resource_ids.h"
#include "turn_order.h"

#include "file_head.h"
#include "game_records.h"

namespace {

// Decides who moves next and what happens when time runs out. A move or pass enters through
// CommitMove, which records it and calls NextTurn to find the next seat and refill the clocks. The
// timer takes the other path: OnClockTimer counts the running seat down and OnClockExpired answers
// for the own seat with a time-out or a give-up. Sounds, messages and sends go through the host.
// SetTable must come before ResetForGame, which takes the move minimum from the player count.
constexpr int kWarnBelowSeconds = 6;
constexpr int kWarnFromTimeout = 5;

}  // namespace

int CTurnOrder::StepSeat(int seat, int playerCount) {
  // A seat below 0 or past the last one also steps to 0.
  if (playerCount == 3) return seat >= 2 || seat < 0 ? 0 : seat + 1;
  if (playerCount == 2) return seat == 0 ? 2 : 0;
  return seat >= 3 || seat < 0 ? 0 : seat + 1;
}

int CTurnOrder::MinimumMoveCount(int playerCount) {
  if (playerCount == 2) return 20;
  if (playerCount == 3) return 30;
  return 50;
}

bool CTurnOrder::IsGameOver(int seat, int playerCount, const bool out[kSeatCount]) {
  // Only the ally's flag is looked at here; the seat's own is taken as set.
  if (playerCount == 4) return out[(seat + 2) % kSeatCount];
  if (playerCount == 3) return (out[0] ? 1 : 0) + (out[1] ? 1 : 0) + (out[2] ? 1 : 0) >= 2;
  return true;
}

void CTurnOrder::GameValues(int seat, int playerCount, const bool out[kSeatCount], bool belowMinimum,
                            LONG values[kSeatCount]) {
  for (int s = 0; s < kSeatCount; ++s) values[s] = 0;
  if (belowMinimum) return;
  const int opposite = (seat + 2) % kSeatCount;
  if (playerCount == 4) {
    for (int s = 0; s < kSeatCount; ++s) values[s] = (s == seat || s == opposite) ? -1 : 1;
  } else if (playerCount == 3) {
    values[0] = -2;
    values[1] = -1;
    values[2] = -2;
    // With seats 0 and 1 out, seat 2 wins and the values are -2, -1, 2. With 0 and 2 out, seat 1
    // wins: -2, 3, -2.
    const int winner = !out[2] ? 2 : !out[1] ? 1 : 0;
    values[winner] = winner == 1 ? 3 : 2;
  } else {
    values[seat] = -1;
    values[opposite] = 1;
  }
}

void CTurnOrder::SetTable(int ownSeat, int tableState, int playerCount, const std::string& ownName) {
  m_ownSeat = ownSeat;
  m_tableState = tableState;
  m_playerCount = playerCount;
  m_ownName = ownName;
}

void CTurnOrder::SetSeatOut(int seat, bool out) {
  if (IsSeat(seat)) m_out[seat] = out;
}

void CTurnOrder::SetSecondsPerMove(int seconds) {
  // The reload also restarts the countdown of a turn in progress.
  m_secondsPerMove = seconds;
  ReloadClocks();
}

void CTurnOrder::ResetForGame() {
  m_timeouts = 0;
  m_minimumMoves = MinimumMoveCount(m_playerCount);
  for (bool& out : m_out) out = false;
  ReloadClocks();
  m_stepNumber = 0;
  m_round = 0;
  m_drawStepsLeft = 0;
}

void CTurnOrder::ReloadClocks() {
  for (int& clock : m_clocks) clock = m_secondsPerMove;
}

int CTurnOrder::NextSeat(int seat, int playerCount, const bool out[kSeatCount]) {
  // Bounded by kSeatCount so that it ends even when every seat is out. With four players and only
  // seat 1 out, seat 0 is followed by 2.
  for (int i = 0; i < kSeatCount; ++i) {
    seat = StepSeat(seat, playerCount);
    if (!out[seat]) break;
  }
  return seat;
}

void CTurnOrder::NextTurn() {
  m_running = NextSeat(m_running, m_playerCount, m_out);
  m_host.PlaceSeatLabels();
  if (m_tableState == kTablePlaying && m_running == m_ownSeat) {
    m_host.BringToFront();
    if (m_host.HasNoMove()) {
      // The give-up leaves before ReloadClocks, so the clocks are not refilled for a turn that
      // cannot be played.
      SendGiveUp(true);
      return;
    }
  }
  ReloadClocks();
}

void CTurnOrder::OnClockTimer() {
  if (m_host.IsViewStopped() || !m_host.MayCountDown()) return;
  int& clock = m_clocks[m_running];
  // Shown before the decrement, so a full clock of 30 appears as 30. In match mode other seats
  // count down unseen.
  if (clock >= 0 && (!m_matchMode || m_running == m_ownSeat)) m_host.ShowClock(clock);
  m_host.RefreshLowerClock();
  --clock;
  if (clock > 0) {
    // clock is already reduced here, so the tick sounds at 5, 4, 3, 2 and 1.
    if (m_running == m_ownSeat && clock < kWarnBelowSeconds) m_host.PlaySound(IDW_CLOCK_TICK);
    return;
  }
  OnClockExpired();
}

void CTurnOrder::OnClockExpired() {
  // Another seat's expiry does nothing here; its time-out arrives through OnPeerTimeout.
  if (m_tableState != kTablePlaying || m_running != m_ownSeat) return;
  ++m_timeouts;
  if (m_timeouts < kTimeoutsToGiveUp) {
    m_host.SendAndWait(BuildRecord(TimeoutRecord{}), GM_TIMEOUT, false);
    // With the limit at 6, only the fifth time-out gets the warning; the sixth goes on to the
    // give-up.
    if (m_timeouts >= kWarnFromTimeout)
      m_host.ShowMessage(IDS_GAME_TIMEOUT_WARNING, nullptr, MB_OK, kTurnMessageSeconds);
    return;
  }
  m_host.HideGiveUpAndLeave();
  SendGiveUp(false);
}

void CTurnOrder::SendGiveUp(bool notifyAround) {
  GiveUpRecord giveUp;
  giveUp.seatWord = SeatWord(static_cast<DWORD>(m_ownSeat), static_cast<DWORD>(m_record.GetMoveCount()));
  CopyTextCut(giveUp.name, sizeof giveUp.name, m_ownName.c_str());
  m_host.SendAndWait(BuildRecord(giveUp), GM_GIVE_UP, notifyAround);
}

void CTurnOrder::OnPeerTimeout() {
  m_host.ClearSelection();
  // Copied before CommitMove, which moves m_running on to the next seat.
  std::string name = m_host.SeatName(m_running);
  CommitMove(0, 0, kCommitPass);
  m_host.ShowMessage(IDS_GAME_PEER_TIMEOUT, name.c_str(), MB_OK, kTurnMessageSeconds);
  m_host.PlaySound(IDW_PEER_TIMEOUT);
  m_host.BringToFrontIfFlagged();
}

bool CTurnOrder::CommitMove(int x, int y, int code) {
  if (code == kCommitNothing) return true;
  if (!m_record.CanRecord()) {
    m_host.ShowMessage(IDS_GAME_MOVE_CAP, nullptr, MB_OK, kTurnMessageSeconds);
    return false;
  }
  if (code == kCommitPass) {
    m_host.ClearSelection();
    m_record.RecordMove(-1, -1, -1, -1, false);
  } else {
    // With no selected point from is (-1, -1), and the last argument is then false.
    BoardPoint from = m_host.GetSelectedPoint();
    m_record.RecordMove(from.x, from.y, x, y, from.x >= 0);
  }
  // The move must be recorded first: NextTurn may give up at once, and that record carries the
  // move count.
  NextTurn();
  return true;
}

void CTurnOrder::SetStepNumber(int step) {
  m_stepNumber = step;
  // Without a player count the round stays as it was.
  if (m_playerCount > 0) m_round = step / m_playerCount;
}
