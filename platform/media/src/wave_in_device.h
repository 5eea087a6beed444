// What hears sound for wave input: the test's device or the machine's capture device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "mmsystem.h"

namespace tarvo::media {

// A source of PCM bytes. Start begins delivering to `sink` (on any thread) in `format`; Stop
// ends it and returns once no delivery is running.
class WaveSource {
 public:
  using Sink = std::function<void(const uint8_t* bytes, size_t size)>;
  virtual ~WaveSource() = default;
  virtual bool Start(const WAVEFORMATEX& format, Sink sink) = 0;
  virtual void Stop() = 0;
};

// The machine's capture device through SDL2: its WAVEINCAPS, or false when there is none.
bool SdlCaptureCaps(WAVEINCAPSA* caps);
std::unique_ptr<WaveSource> MakeSdlCapture();

}  // namespace tarvo::media
