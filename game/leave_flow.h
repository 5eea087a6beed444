// What a close request of the game window does: drop it, leave at once, ask the player, or act on
// the leave dialog's answer.
#pragma once

/// What the frame knows when the player asks to close the window.
struct LeaveFacts {
  bool mayLeave = true;           // the server allows leaving now
  bool freeToLeave = false;       // the server marked the table as free to leave
  int tableState = 2;             // 2 playing, else watching or not seated
  bool viewStopped = false;       // the board view stopped because the connection ended
  bool inPlay = false;            // a game is in play (or the last board state says so)
  bool closing = false;           // the document's closing flag
  bool hasSocket = true;          // the socket still has its handle
};

enum class CloseStep {
  kDrop,          // the request is ignored, the window stays
  kLogout,        // leave the table (514), then close
  kClose,         // close without sending
  kAsk,           // run the leave dialog
  kSaveAndLogout, // the server freed the table: save the history, leave (514), close
  kSaveAndCloseSocket,  // the same off a playing seat: save, close the socket, close
};

/// The step for a close request.
CloseStep DecideClose(const LeaveFacts& facts);

/// The leave dialog's answers (its buttons' results).
enum class LeaveAnswer { kCancel, kNo, kYes };

enum class AnswerStep {
  kStay,          // the window stays, nothing sent
  kLeaveNow,      // leave the table at once (515), then close
  kProposeEnd,    // propose ending by agreement (0x8004) and stay
};

/// What an answer of the leave dialog does: Yes before the minimum move count, or while a send
/// is waiting or off the own turn, only keeps the window.
AnswerStep DecideAnswer(LeaveAnswer answer, bool hasMinimumMoves, bool sendWaiting, bool ownTurn);
