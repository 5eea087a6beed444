// The sound formats the media stand-in reads: RIFF wave images and standard MIDI files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "mmsystem.h"

namespace tarvo::media {

// A PCM wave image: its format and the sound bytes (within the image it was read from).
struct WaveImage {
  WAVEFORMATEX format{};
  const uint8_t* data = nullptr;
  size_t size = 0;  // whole sample frames only
};

// Reads a RIFF "WAVE" image: 8- or 16-bit PCM of 1 or 2 channels. A "data" chunk that runs past
// the image is cut to what is there. Nothing for any other image.
std::optional<WaveImage> ParseWave(const uint8_t* bytes, size_t size);
// Milliseconds the sound bytes last (rounded up: a sound of one sample lasts 1 ms).
DWORD WaveLengthMs(const WAVEFORMATEX& format, size_t bytes);

// The playing time of a standard MIDI file (format 0, 1 or 2) in milliseconds: the latest end of
// any track, through the tempo changes, by quarter-note or SMPTE timing. A track that runs past
// the file ends there. Nothing when the header is missing or wrong.
std::optional<DWORD> MidiLengthMs(const uint8_t* bytes, size_t size);

}  // namespace tarvo::media
