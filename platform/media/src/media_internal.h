// What the media stand-in's sources share: the record of what played and the audio mixer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media_record.h"
#include "mmsystem.h"

namespace tarvo::media {

// --- The record ---

// Notes a sound that begins now and lasts `lengthMs` (INFINITE: until stopped); returns its serial.
uint64_t NoteBegun(Source source, std::string what, DWORD lengthMs);
// Notes that it stops now: cut when that is before its end.
void NoteStopped(uint64_t serial);

// --- The mixer ---

// Starts a voice on the audio device: a copy of `size` bytes of PCM in `format`, from byte `from`,
// repeated when `loop`. Returns its id (never 0), or 0 when there is no audio device at all.
uint64_t StartVoice(const uint8_t* bytes, size_t size, const WAVEFORMATEX& format, size_t from, bool loop);

// --- Files ---

// The whole file at a Windows path, at most `limit` bytes; false when it cannot be read or is larger.
bool ReadWholeFile(LPCSTR path, size_t limit, std::vector<uint8_t>* out);
// Whether there is audio output at all (opening the device on first use).
bool HaveAudio();
// Silences a voice (nothing when it already ended).
void StopVoice(uint64_t voice);

}  // namespace tarvo::media
