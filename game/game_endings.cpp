// Ways a game ends or a seat leaves: giving up, ending by agreement, time-outs relayed, the
// connection's end; and the turn logic's view of the table.
#include "file_head.h"
#include "game_table.h"
#include "resource_ids.h"

namespace {

// Sends and handles the records that end a game or take a seat out of it. OnGiveUp and
// OnRequestLeave share one set of guards, ask the player, and test the turn again once the
// question closes. Seats travel XORed with the sender's move count, so a handler takes a seat only
// if it decodes to the running one. An accepted agreement settles, saves the history and then
// resets, in that order.
constexpr char kUnnamedProposer[] = "1.06 user";
constexpr int kAskSeconds = 10;

}  // namespace

void CGameTable::OnGiveUp() {
  if (m_link.GetWaitDepth() > 0 || m_link.IsDispatching() ||
      m_board.TableState() == kTableWatching || !m_turns.HasMinimumMoves())
    return;
  // Any result other than IDYES counts as no, so a box that closes without a yes changes nothing.
  if (m_view.ShowMessage(IDS_GAME_GIVE_UP_ASK, {}, kAskYesNo, kAskSeconds) != IDYES) return;
  HideGiveUpAndLeave();
  // The question waited: the game may have moved on meanwhile.
  if (!m_turns.HasMinimumMoves() || m_board.TableState() == kTableWatching || !m_turns.IsOwnTurn())
    return;
  m_view.RefreshLowerPane();
  m_turns.SendGiveUp(false);
}

void CGameTable::OnGiveUpNotice(const BYTE* data, size_t size) {
  GiveUpRecord notice;
  if (!ParseRecord(data, size, &notice)) return;
  m_view.RefreshLowerPane();
  ClearSelection();
  // XOR with the own move count undoes the sender's. Seat 2 sent at count 37 travels as 39, and 39
  // ^ 37 gives 2; a receiver still at count 36 gets 3.
  const DWORD seat = notice.seatWord ^ static_cast<DWORD>(m_record.GetMoveCount());
  if (seat != static_cast<DWORD>(m_turns.GetRunningSeat())) return;
  // Appends an entry to the record, so it has to follow the decoding above, which needs the count
  // from before the give-up.
  m_record.RecordGiveUp();
  // The turn passes on here only when SeatOut returns false.
  if (!SeatOut(static_cast<int>(seat), IDS_GAME_GAVE_UP, {notice.name})) m_turns.NextTurn();
}

void CGameTable::OnRequestLeave() {
  if (m_link.GetWaitDepth() > 0 || m_link.IsDispatching() ||
      m_board.TableState() == kTableWatching || !m_turns.HasMinimumMoves())
    return;
  // The answer may come after the turn has passed, so the turn is tested again before anything is
  // sent.
  if (m_view.ShowMessage(IDS_GAME_LEAVE_ASK, {}, kAskYesNo, 0) != IDYES || !m_turns.IsOwnTurn()) return;
  m_view.ShowWaitPopup();
  SendLeave(2);
  m_view.ShowButton(IDC_GAME_LEAVE_REQUEST, false);
}

// Mode 1 sends message 515 and returns at once. Other modes send the proposal under the own seat
// and close the wait popup after the wait.
void CGameTable::SendLeave(int mode) {
  if (mode == 1) {
    m_link.SendMessage515();
    return;
  }
  AgreeRecord proposal;
  proposal.seatWord =
      SeatWord(static_cast<DWORD>(m_board.OwnSeat()), static_cast<DWORD>(m_record.GetMoveCount()));
  CopyTextCut(proposal.name, sizeof proposal.name, m_doc.ownName.c_str());
  m_link.SendAndWait(BuildRecord(proposal), 0);
  m_view.CloseWaitPopup();
}

void CGameTable::OnAgreeRequest(const BYTE* data, size_t size) {
  BringToFrontIfFlagged();
  AgreeRecord request;
  if (!ParseRecord(data, size, &request)) return;
  // A header-only proposal has no seat word to judge: it stands for the running seat, unnamed.
  RecordHeader header;
  const bool hasSeat = ReadRecordHeader(data, size, &header) && header.bodyLength > 0;
  const DWORD seat = request.seatWord ^ static_cast<DWORD>(m_record.GetMoveCount());
  if (hasSeat && seat != static_cast<DWORD>(m_turns.GetRunningSeat())) return;
  const std::string name = request.name[0] ? request.name : kUnnamedProposer;
  m_view.PlaySound(IDW_AGREE_ASKED);
  const int button = m_view.ShowMessage(IDS_GAME_AGREE_ASKED, {name}, kAskYesNo, kAskSeconds);
  AgreeAnswerRecord answer;
  // Refusing is answered too: whatever is not a yes goes back as 0.
  answer.answer = button == IDYES ? 1 : 0;
  m_link.Send(BuildRecord(answer));
}

void CGameTable::OnAgreeAnswer(const BYTE* data, size_t size) {
  AgreeAnswerRecord result;
  if (!ParseRecord(data, size, &result)) return;
  // Only 1 means agreed; with another value the game goes on and nothing below is touched.
  if (result.answer != 1) {
    m_view.ShowMessage(IDS_GAME_AGREE_REFUSED, {}, MB_OK, 0);
    return;
  }
  m_view.RedrawCaption();
  m_turns.SetDrawStepsLeft(0);
  m_view.RefreshLowerPane();
  // The values are cleared before the settlement goes out, not after it.
  for (LONG& value : m_doc.gameValues) value = 0;
  SendSettlement();
  m_view.PlaySound(IDW_AGREED);
  m_view.ShowMessage(IDS_GAME_AGREED, {}, MB_OK, 0);
  // The history is saved while the table still holds the finished game; the reset comes after.
  GameEndSaveHistory();
  NewStoreAndReset();
  m_view.RedrawBoard();
}

void CGameTable::OnPeerTimeout(const BYTE* data, size_t size) {
  TimeoutRecord timeout;
  if (!ParseRecord(data, size, &timeout)) return;
  m_turns.OnPeerTimeout();
}

void CGameTable::OnSessionEnd() {
  // Set before the view closes the game, so code that runs during the close already sees it.
  m_stopped = true;
  m_view.CloseGame();
}

void CGameTable::OnServerClose(const BYTE* data, size_t size) {
  ServerCloseRecord record;
  // A record that does not parse costs only the server's text; the session ends either way.
  if (ParseRecord(data, size, &record)) m_serverText = record.text;
  m_serverClosed = true;
  OnSessionEnd();
}

bool CGameTable::MayCountDown() {
  return m_link.IsOpen() && m_inPlay && m_link.GetWaitDepth() == 0 && !m_link.IsDispatching();
}

// With notifyAround, notifications are on just for the length of the wait. A handler needs this
// when the reply it waits for arrives as a notification.
void CGameTable::SendAndWait(const std::vector<BYTE>& record, DWORD replyId, bool notifyAround) {
  if (notifyAround) m_link.ResumeNotify();
  m_link.SendAndWait(record, replyId);
  if (notifyAround) m_link.SuspendNotify();
}

void CGameTable::BringToFrontIfFlagged() {
  if (m_front) m_view.BringToFront();
}

void CGameTable::ShowMessage(UINT id, const char* arg, UINT style, int closeSeconds) {
  std::vector<std::string> args;
  if (arg) args.emplace_back(arg);
  m_view.ShowMessage(id, args, style, closeSeconds);
}

void CGameTable::HideGiveUpAndLeave() {
  m_view.ShowButton(IDC_GAME_GIVE_UP, false);
  m_view.ShowButton(IDC_GAME_LEAVE_REQUEST, false);
}

std::string CGameTable::SeatName(int seat) {
  // A number that is no seat gives an empty name instead of reading past the names.
  return IsSeat(seat) ? m_doc.names[seat] : std::string();
}
