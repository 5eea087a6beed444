// The machine's capture device for wave input, through SDL2: SDL converts whatever the device
// records to the PCM format the wave input was opened with.

#include <cstring>

#include "sdl_library.h"
#include "wave_in_device.h"

namespace tarvo::media {
namespace {

// Audio capture needs SDL's audio part; the headless program has no other use for its signals.
bool InitAudio() {
  const sdl::Library* sdl = sdl::Load();
  if (!sdl) return false;
  sdl::AwaitVideoOpening();
  std::unique_lock<std::mutex> subsystems = sdl::HoldSubsystems();
  if (sdl->SDL_WasInit(SDL_INIT_AUDIO)) return true;
  if (!sdl->SDL_WasInit(SDL_INIT_VIDEO)) sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

class SdlCapture final : public WaveSource {
 public:
  ~SdlCapture() override { Stop(); }

  bool Start(const WAVEFORMATEX& format, Sink sink) override {
    if (!InitAudio()) return false;
    const sdl::Library* sdl = sdl::Load();
    sink_ = std::move(sink);
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(format.nSamplesPerSec);
    want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.nChannels);
    want.samples = 1024;
    want.callback = &SdlCapture::Heard;
    want.userdata = this;
    device_ = sdl->SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!device_) return false;
    sdl->SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Stop() override {
    if (!device_) return;
    sdl::Load()->SDL_CloseAudioDevice(device_);  // returns once its callback has ended
    device_ = 0;
  }

 private:
  static void SDLCALL Heard(void* self, Uint8* bytes, int size) {
    auto* capture = static_cast<SdlCapture*>(self);
    if (size > 0) capture->sink_(bytes, static_cast<size_t>(size));
  }

  SDL_AudioDeviceID device_ = 0;
  Sink sink_;
};

}  // namespace

bool SdlCaptureCaps(WAVEINCAPSA* caps) {
  if (!InitAudio()) return false;
  const sdl::Library* sdl = sdl::Load();
  if (sdl->SDL_GetNumAudioDevices(1) <= 0) return false;
  *caps = WAVEINCAPSA{};
  const char* name = sdl->SDL_GetAudioDeviceName(0, 1);
  std::strncpy(caps->szPname, name ? name : "Capture", sizeof(caps->szPname) - 1);
  // SDL converts to every PCM format the wave input knows.
  caps->dwFormats = 0xFFFu;
  caps->wChannels = 2;
  return true;
}

std::unique_ptr<WaveSource> MakeSdlCapture() { return std::make_unique<SdlCapture>(); }

}  // namespace tarvo::media
