// CMainFrame: the close request and the leave flow of a table, and the close retry.
#include "callback_socket.h"
#include "chat_pane_host.h"
#include "down_view.h"
#include "confirm_dlg.h"
#include "control_call.h"
#include "game_app.h"
#include "game_table.h"
#include "jump_doc.h"
#include "main_frame.h"
#include "resource_ids.h"
#include "tw_button_item.h"
#include "widgets/text_popup_dlg.h"
#include "up_view.h"

namespace {

// Carries a close request from the first click to the closing of the window. OnClose collects the
// facts, lets DecideClose choose a step, and saves, logs out or asks the player as that step
// requires. Leave then closes at once or, while the board view is busy or the chat control
// refuses, starts a cycle of posted message and timer that tests again until CloseNow can run.
// m_bCloseGuard drops further requests meanwhile and is cleared only when the player stays.
CUpView* BoardView() { return static_cast<CUpView*>(GetGameApp()->m_pUpView); }

}  // namespace

// Null without a view or a session. Callers look the table up again after a modal dialog, since it
// may have gone meanwhile.
CGameTable* CMainFrame::Table() const {
  CUpView* view = BoardView();
  CTableSession* session = view ? view->Session() : nullptr;
  return session ? &session->Table() : nullptr;
}

LeaveFacts CMainFrame::GatherLeaveFacts() const {
  CTWCallbackSocket& socket = GetGameSocket();
  LeaveFacts facts;
  facts.mayLeave = socket.GetMayLeave() != FALSE;
  facts.freeToLeave = socket.IsServerExit() != FALSE;
  facts.hasSocket = socket.m_hSocket != INVALID_SOCKET;
  // Uses the document OnClose stored just before, so m_pDoc must be set first.
  facts.closing = m_pDoc && m_pDoc->m_bClosing;
  if (CGameTable* table = Table()) {
    facts.tableState = static_cast<int>(table->Board().TableState());
    facts.viewStopped = table->Stopped();
    facts.inPlay = table->InPlay();
  }
  return facts;
}

void CMainFrame::OnClose() {
  if (m_bCloseGuard) return;
  m_bCloseGuard = 1;
  // Ends a recording silently before any dialog or logout, with a pause for the recorder's thread.
  StopVideo(2);
  m_pDoc = static_cast<CJumpDoc*>(GetActiveDocument());
  const LeaveFacts facts = GatherLeaveFacts();
  const CloseStep step = DecideClose(facts);
  CGameTable* table = Table();
  CTWCallbackSocket& socket = GetGameSocket();
  switch (step) {
    case CloseStep::kDrop:
      m_bCloseGuard = 0;
      return;
    case CloseStep::kSaveAndLogout:
    case CloseStep::kSaveAndCloseSocket:
      // The history is saved before the connection is ended.
      if (table) table->GameEndSaveHistory();
      if (step == CloseStep::kSaveAndLogout) socket.Logout();
      else socket.Close();
      break;
    default:
      if (table && table->SettlementArrived()) {
        StopTaskCountdown();
        table->GameEndSaveHistory();
      }
      if (step == CloseStep::kLogout) socket.Logout();
      if (step == CloseStep::kAsk) {
        const int button = static_cast<int>(CConfirmDlg(this).DoModal());
        // A connection that ended while the dialog was up leaves no table to stay at.
        const CGameTable* now = Table();
        // With the table gone or stopped, the answer no longer matters and the close goes on, even
        // after a cancel.
        if ((!now || !now->Stopped()) && !OnLeaveAnswer(button)) {
          m_bCloseGuard = 0;
          return;
        }
      }
      break;
  }
  // The guard stays set from here on; retries come through OnCloseRetry, which does not test it.
  Leave();
}

bool CMainFrame::OnLeaveAnswer(int button) {
  CGameTable* table = Table();
  if (!table) return true;
  const LeaveAnswer answer =
      button == IDYES ? LeaveAnswer::kYes : button == IDNO ? LeaveAnswer::kNo : LeaveAnswer::kCancel;
  const AnswerStep step = DecideAnswer(answer, table->Turns().HasMinimumMoves(),
                                       GetGameSocket().GetWaitDepth() > 0, table->Turns().IsOwnTurn());
  if (step == AnswerStep::kLeaveNow) {
    table->SendLeave(1);
    return true;
  }
  if (step == AnswerStep::kProposeEnd) {
    CTWTextPopupDlg wait(IDS_GAME_WAIT, FALSE, this);
    // The end is only proposed, so the function returns false and the window stays open.
    table->SendLeave(2);
  }
  return false;
}

void CMainFrame::Leave() {
  StopTaskCountdown();
  if (!MayCloseNow()) {
    PostMessage(WM_CLOSE_RETRY);
    return;
  }
  CloseNow();
}

// A chat control that refuses, or a busy view, is asked again after a pause: posting the retry
// straight back would spin the message loop for as long as it refuses.
LRESULT CMainFrame::OnCloseRetry(WPARAM, LPARAM) {
  if (MayCloseNow()) CloseNow();
  else SetTimer(kCloseRetryTimer, kCloseRetryMs, nullptr);
  return 1;
}

void CMainFrame::OnTimer(UINT_PTR id) {
  if (id != kCloseRetryTimer) {
    CTWGameWnd::OnTimer(id);
    return;
  }
  // Makes the timer fire once; another refusal sets it again, 200 ms later each time.
  KillTimer(kCloseRetryTimer);
  PostMessage(WM_CLOSE_RETRY);
}

// The view's pauses, boxes and waits for the server run on the table that closing frees.
bool CMainFrame::MayCloseNow() const {
  CUpView* view = BoardView();
  if (view && ::IsWindow(view->m_hWnd) && view->IsBusy()) return false;
  return ChatMayClose();
}

void CMainFrame::StopTaskCountdown() {
  if (CDownView* lower = GetGameApp()->m_pDownView) lower->StopTaskCountdown();
}

bool CMainFrame::ChatMayClose() const {
  // Starts as yes, so a call that never assigns an answer does not hold the window open.
  LONG may = 1;
  if (g_pChatPane && ::IsWindow(g_pChatPane->m_hWnd))
    TryControlCall([&] { may = g_pChatPane->MayClose(); });
  return may != 0;
}

void CMainFrame::CloseNow() {
  // Done before the base closes the frame, while the table can still be reached through the view.
  if (CGameTable* table = Table()) table->Board().FreeCellStore();
  CTWGameWnd::OnClose();
}
