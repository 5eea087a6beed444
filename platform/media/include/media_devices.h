// The media stand-in's switches for tests: the wave-input device they feed, and failures of the
// video and audio-compression parts on request.
#pragma once

#include <cstddef>
#include <vector>

#include "win_types.h"

namespace tarvo::media {

// Installs the test's wave-input device in place of the machine's: it lists `formats` (the
// WAVE_FORMAT_ bits) and hears only what FeedWaveInput gives it while it is started.
void InstallTestWaveInput(DWORD formats);
// The machine's device again (an SDL2 capture device when there is one, else none).
void RemoveTestWaveInput();
// Sound the test device hears now: PCM bytes in the format it was opened with. Dropped when no
// device is open and started; false then.
bool FeedWaveInput(const void* bytes, size_t size);
// True while a device is open and started.
bool WaveInputStarted();
// The wave-input calls on the test's device that a test can make fail once, as when another
// program holds the device (open) or it stops answering (start); kNone takes back a failure not
// yet used.
enum class WaveInCall { kNone, kOpen, kStart };
void FailNextWaveInCall(WaveInCall call);

// The version VideoForWindowsVersion reports (0: the stand-in's own, 1.10).
void SetVideoForWindowsVersion(DWORD version);
// The next `count` calls of AVISaveV fail with AVIERR_FILEWRITE before writing anything.
void FailNextAviSaves(int count);
// Whether the Video 1 codec is installed (it is unless a test says otherwise): without it no
// compressed video stream can be made (AVIERR_NOCOMPRESSOR).
void SetVideoCodecInstalled(bool installed);
// The video calls that a test can make fail once, with AVIERR_MEMORY before they do anything, as on
// a machine short of memory; kNone takes back a failure not yet used.
enum class VideoCall { kNone, kCreateStream, kSetFormat };
void FailNextVideoCall(VideoCall call);
// Restricts the formats the Audio Compression Manager suggests to these format tags (PCM
// included); an empty list suggests none. OfferAllAudioTags: every codec that is there.
void OfferAudioTags(const std::vector<WORD>& tags);
void OfferAllAudioTags();

}  // namespace tarvo::media
