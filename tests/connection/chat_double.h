// The chat control of the table as the game window hosts it: a window whose control records
// every call made to it.
#pragma once

#include <vector>

#include "afx.h"
#include "chat_login.h"
#include "dispatch_double.h"

namespace tarvo::test {

struct ChatControlDouble {
  ChatControlDouble() {
    window.CreateEx(0, "STATIC", "chat", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr);
    window.SetControlDispatch(&control);
  }
  // The arguments of each score entry the control was given (method 64).
  std::vector<std::vector<RecordingDispatch::Arg>> Scores() const {
    std::vector<std::vector<RecordingDispatch::Arg>> scores;
    for (const auto& call : control.calls)
      if (call.id == kChatScoreEntry) scores.push_back(call.args);
    return scores;
  }

  RecordingDispatch control;  // outlives the window, which holds a reference to it
  CWnd window;
};

}  // namespace tarvo::test
