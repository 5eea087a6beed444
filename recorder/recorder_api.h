// Rekkam.dll as its callers bind it: the three exports by name, their signatures, the callback
// and every result code it reports.
#pragma once

namespace rekkam {

// Reports go to callback(userData, code): codes 1, 2 and 7 on the thread that called
// StartRecord, before it returns 0; all others on the recorder's capture thread.
using RecordCallback = void (*)(void* userData, int code);

using StartRecordFn = int (*)(int left, int top, int right, int bottom, int drawCursor, int recordSound,
                              const char* aviPath, RecordCallback callback, void* userData);
using PauseRecordFn = int (*)(int paused);
using StopRecordFn = int (*)(int state);

// An entry found by name as the function type it is exported with.
template <typename Fn, typename Found>
Fn Bind(Found entry) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(entry));
}

inline constexpr char kLibrary[] = "Rekkam.dll";
inline constexpr char kStartRecord[] = "StartRecord";
inline constexpr char kPauseRecord[] = "PauseRecord";
inline constexpr char kStopRecord[] = "StopRecord";

// The recorder's state as StopRecord sets it.
enum RecordState : int {
  kStateIdle = 0,       // idle, or stop with a final report
  kStateRecording = 1,  // recording: StartRecord refuses
  kStateSilent = 2,     // stop without any report
};

enum RecordCode : int {
  kRecordSaved = 0,           // finished and saved at the caller's path (final)
  kRecordBusy = 1,            // refused: a recording is running
  kRecordEmptyRect = 2,       // refused: the clamped rectangle is empty
  kRecordOldVfw = 3,          // Video for Windows older than 1.10 (final)
  kRecordGrabFailed = 5,      // capturing a frame failed (final)
  kRecordNoThread = 7,        // refused: the capture thread could not be made
  kRecordOpenFailed = 9,      // opening the AVI file failed (final)
  kRecordStreamFailed = 10,   // creating the video stream failed (final)
  kRecordCompressFailed = 11, // making the compressed stream failed (final)
  kRecordFormatFailed = 12,   // setting the stream format failed (final)
  kRecordWriteFailed = 13,    // writing a frame failed (final)
  kRecordNoSoundInput = 14,   // sound dropped: no 22.05 kHz stereo 16-bit input or no WAV file
  kRecordWaveInFailed = 15,   // sound dropped: the wave input could not be opened or started
  kRecordMergeFailed = 16,    // the merge failed; the video is saved without sound (final)
};

}  // namespace rekkam
