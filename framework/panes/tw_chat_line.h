// A chat line as the chat pane reports it: who spoke and what a seat balloon shows.
#pragma once

#include <string>

/// The speaker and the balloon text of a formatted chat line.
struct TWChatLine {
  std::string speaker;
  std::string message;
};

/// Takes "[name<...>...]：text" (or "[name]：text") apart, in the system's double-byte text. A line
/// "[a]对[b]：text" addressed to someone shows as "[b],text". False when there is no name or no
/// full-width colon after it.
bool ParseChatLine(const char* text, TWChatLine* line);
