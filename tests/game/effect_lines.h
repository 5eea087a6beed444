// The lines the game tests' view doubles record for a sound and a message, built from the ids' names.
#pragma once

#include <string>
#include <string_view>

#include "resource_ids.h"
#include "windows.h"

inline std::string SoundLine(UINT id) { return "sound " + std::to_string(id); }
// The message's line: its id, then what follows it (arguments, close time) as the double writes them.
inline std::string MessageLine(UINT id, std::string_view rest) {
  return "message " + std::to_string(id) + " " + std::string(rest);
}
