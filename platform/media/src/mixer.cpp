// The audio mixer over SDL2: one output device, opened on first use (SDL's dummy driver when the
// machine has no sound device), mixing the voices that play.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "media_internal.h"
#include "sdl_library.h"

namespace tarvo::media {
namespace {

struct Voice {
  uint64_t id;
  std::vector<uint8_t> pcm;  // in the device's format
  size_t pos;
  bool loop;
};

class Mixer {
 public:
  static Mixer& Get() {
    static Mixer* mixer = new Mixer;  // never destroyed: the audio thread may outlive statics
    return *mixer;
  }

  uint64_t Start(const uint8_t* bytes, size_t size, const WAVEFORMATEX& f, size_t from, bool loop) {
    std::lock_guard<std::mutex> g(lock_);
    if (!Open()) return 0;
    Voice v{++lastId_, Convert(bytes, size, f), 0, loop};
    size_t frame = SDL_AUDIO_BITSIZE(spec_.format) / 8 * spec_.channels;
    if (size) v.pos = static_cast<size_t>(uint64_t{from} * v.pcm.size() / size) / frame * frame;
    sdl_->SDL_LockAudioDevice(device_);
    voices_.push_back(std::move(v));
    sdl_->SDL_UnlockAudioDevice(device_);
    return lastId_;
  }

  bool Available() {
    std::lock_guard<std::mutex> g(lock_);
    return Open();
  }

  void Stop(uint64_t id) {
    std::lock_guard<std::mutex> g(lock_);
    if (!device_) return;
    sdl_->SDL_LockAudioDevice(device_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
    sdl_->SDL_UnlockAudioDevice(device_);
  }

 private:
  bool Open() {
    if (device_ || failed_) return device_ != 0;
    sdl_ = sdl::Load();
    if (!sdl_) {
      failed_ = true;
      return false;
    }
    sdl::AwaitVideoOpening();  // TryOpen asks whether the video is up
    std::unique_lock<std::mutex> subsystems = sdl::HoldSubsystems();
    if (!TryOpen()) {
      // No sound device here: the dummy driver plays to nowhere at the pace of a real one.
      sdl_->SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
      if (!TryOpen()) failed_ = true;
    }
    if (device_) {
      sdl_->SDL_PauseAudioDevice(device_, 0);
      std::atexit([] { Mixer& m = Get(); if (m.device_) m.sdl_->SDL_CloseAudioDevice(m.device_); m.device_ = 0; });
    }
    return device_ != 0;
  }

  bool TryOpen() {
    // SDL makes a quit event of SIGINT and SIGTERM, which only the SDL presenter's pump reads:
    // without it (headless), the signals must keep ending the process.
    if (!sdl_->SDL_WasInit(SDL_INIT_VIDEO)) sdl_->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl_->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Mixer::Fill;
    want.userdata = this;
    device_ = sdl_->SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device_ != 0;
  }

  std::vector<uint8_t> Convert(const uint8_t* bytes, size_t size, const WAVEFORMATEX& f) {
    SDL_AudioCVT cvt;
    SDL_AudioFormat from = f.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    int built = sdl_->SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(f.nChannels), static_cast<int>(f.nSamplesPerSec),
                                  spec_.format, spec_.channels, spec_.freq);
    // Already the device's format (or one SDL cannot convert): played as it is.
    if (built <= 0) return std::vector<uint8_t>(bytes, bytes + size);
    std::vector<uint8_t> work(size * static_cast<size_t>(cvt.len_mult));
    if (size) std::memcpy(work.data(), bytes, size);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(size);
    if (sdl_->SDL_ConvertAudio(&cvt) != 0) return {};
    work.resize(static_cast<size_t>(cvt.len_cvt));
    return work;
  }

  // The audio thread: silence, then each voice mixed in; voices that ran out leave.
  static void Fill(void* user, Uint8* stream, int length) {
    auto* self = static_cast<Mixer*>(user);
    std::memset(stream, self->spec_.silence, static_cast<size_t>(length));
    for (Voice& v : self->voices_) {
      size_t done = 0;
      while (done < static_cast<size_t>(length) && v.pos < v.pcm.size()) {
        size_t n = std::min(v.pcm.size() - v.pos, static_cast<size_t>(length) - done);
        self->sdl_->SDL_MixAudioFormat(stream + done, v.pcm.data() + v.pos, self->spec_.format, static_cast<Uint32>(n),
                           SDL_MIX_MAXVOLUME);
        done += n;
        v.pos += n;
        if (v.pos >= v.pcm.size() && v.loop) v.pos = 0;
      }
    }
    std::erase_if(self->voices_, [](const Voice& v) { return v.pos >= v.pcm.size(); });
  }

  std::mutex lock_;  // opening and the voice ids; the voices themselves under SDL's device lock
  const sdl::Library* sdl_ = nullptr;  // loaded by Open
  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
  SDL_AudioSpec spec_{};
  std::vector<Voice> voices_;
  uint64_t lastId_ = 0;
};

}  // namespace

uint64_t StartVoice(const uint8_t* bytes, size_t size, const WAVEFORMATEX& format, size_t from, bool loop) {
  return Mixer::Get().Start(bytes, size, format, from, loop);
}

bool HaveAudio() { return Mixer::Get().Available(); }

void StopVoice(uint64_t voice) {
  if (voice) Mixer::Get().Stop(voice);
}

}  // namespace tarvo::media
