// The close request's decision table and the leave dialog's answers.
#include "leave_flow.h"

namespace {
// Turns the facts of a close request, and later the dialog's answer, into a step for the caller to
// carry out; nothing is sent or closed here.
constexpr int kPlaying = 2;
}

CloseStep DecideClose(const LeaveFacts& f) {
  if (!f.mayLeave) return CloseStep::kDrop;
  // Tested before viewStopped, so a freed table gets its saving step even after the connection
  // ended.
  if (f.freeToLeave)
    return f.tableState == kPlaying ? CloseStep::kSaveAndLogout : CloseStep::kSaveAndCloseSocket;
  if (f.viewStopped || f.tableState != kPlaying) return CloseStep::kClose;
  if (!f.inPlay) return CloseStep::kLogout;
  // Asking makes sense only while a socket remains and closing has not begun.
  if (f.closing || !f.hasSocket) return CloseStep::kClose;
  return CloseStep::kAsk;
}

AnswerStep DecideAnswer(LeaveAnswer answer, bool hasMinimumMoves, bool sendWaiting, bool ownTurn) {
  switch (answer) {
    case LeaveAnswer::kNo:
      return AnswerStep::kLeaveNow;
    case LeaveAnswer::kYes:
      return hasMinimumMoves && !sendWaiting && ownTurn ? AnswerStep::kProposeEnd
                                                         : AnswerStep::kStay;
    case LeaveAnswer::kCancel:
    default:
      return AnswerStep::kStay;
  }
}
