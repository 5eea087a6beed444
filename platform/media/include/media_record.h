// What the media stand-in has played: a short record that tests read (what, when, what was cut).
#pragma once

#include <string>
#include <vector>

#include "win_types.h"

namespace tarvo::media {

enum class Source {
  Sound,   // PlaySoundA
  Music,   // an MCI sequencer
  Buffer,  // a DirectSound buffer
};

struct Played {
  Source source;
  std::string what;  // "#133" or the resource name, the file as named, "memory", "buffer"
  DWORD start;       // GetTickCount when it began
  DWORD length;      // milliseconds it lasts played through; INFINITE for a loop
  DWORD end;         // when it ended or is to end; INFINITE for a loop still playing
  bool cut;          // stopped before its end
};

// The last 256 sounds begun, oldest first, as they stand now.
std::vector<Played> PlayedSounds();
// Forgets them.
void ClearPlayed();

}  // namespace tarvo::media
