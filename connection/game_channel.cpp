// Entering the table: the program's game socket is not part of the program yet.
#include "game_channel.h"

// Until the message socket and its enter request are built, no table can be entered: a program
// started by the lobby ends its start-up with the application base's logged failure.
BOOL EnterGameChannel(const TW_LAUNCH_REC&, TW_ENTER_RESULT* result) {
  *result = TW_ENTER_RESULT{};
  return 0;
}
