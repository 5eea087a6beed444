// The close request's decision table and the leave dialog's three answers.
#include "leave_flow.h"

#include <gtest/gtest.h>

namespace {

// The rows name only the facts that differ from the defaults, and being in play alone leads to the
// question. Where several facts hold, the order shows: a server that forbids leaving outweighs a
// free table, and a free table outweighs watching.
TEST(LeaveFlow, CloseRequestTable) {
  struct Case {
    const char* what;
    LeaveFacts facts;
    CloseStep step;
  } cases[] = {
      {"server forbids leaving", {.mayLeave = false, .freeToLeave = true, .inPlay = true},
       CloseStep::kDrop},
      {"free table, seated", {.freeToLeave = true, .inPlay = true}, CloseStep::kSaveAndLogout},
      {"free table, watching", {.freeToLeave = true, .tableState = 3},
       CloseStep::kSaveAndCloseSocket},
      {"connection ended", {.viewStopped = true, .inPlay = true}, CloseStep::kClose},
      {"watching", {.tableState = 3, .inPlay = true}, CloseStep::kClose},
      {"no game in play", {}, CloseStep::kLogout},
      {"closing after the connection", {.inPlay = true, .closing = true}, CloseStep::kClose},
      {"socket gone", {.inPlay = true, .hasSocket = false}, CloseStep::kClose},
      {"in play", {.inPlay = true}, CloseStep::kAsk},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideClose(c.facts), c.step) << c.what;
}

// Yes proposes the end only with the minimum of moves made, no wait running and the own turn; the
// three rows that stay each break one of these. No leaves whatever the flags say.
TEST(LeaveFlow, DialogAnswers) {
  struct Case {
    LeaveAnswer answer;
    bool minimumMoves, waiting, ownTurn;
    AnswerStep step;
  } cases[] = {
      {LeaveAnswer::kCancel, true, false, true, AnswerStep::kStay},
      {LeaveAnswer::kNo, false, true, false, AnswerStep::kLeaveNow},
      {LeaveAnswer::kNo, true, false, true, AnswerStep::kLeaveNow},
      {LeaveAnswer::kYes, false, false, true, AnswerStep::kStay},
      {LeaveAnswer::kYes, true, true, true, AnswerStep::kStay},
      {LeaveAnswer::kYes, true, false, false, AnswerStep::kStay},
      {LeaveAnswer::kYes, true, false, true, AnswerStep::kProposeEnd},
  };
  // These rows have no name, so a failure prints the answer and the three flags instead.
  for (const Case& c : cases)
    EXPECT_EQ(DecideAnswer(c.answer, c.minimumMoves, c.waiting, c.ownTurn), c.step)
        << int(c.answer) << c.minimumMoves << c.waiting << c.ownTurn;
}

}  // namespace
