// The audio mixer over SDL2: one output device, opened at the first use on a thread of its own
// (SDL's dummy driver when the machine has no sound device), mixing the voices that play.

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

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
    if (!Opening()) return 0;
    const uint64_t id = ++lastId_;
    if (opened_)
      Play(id, bytes, size, f, from, loop);
    else  // played once the device is open
      waiting_.push_back(Waiting{id, std::vector<uint8_t>(bytes, bytes + size), f, from, loop});
    return id;
  }

  bool Available() {
    std::unique_lock<std::mutex> g(lock_);
    if (!Opening()) return false;
    openedOrNot_.wait(g, [this] { return opened_; });
    return device_ != 0;
  }

  void Stop(uint64_t id) {
    std::lock_guard<std::mutex> g(lock_);
    std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
    if (!device_) return;
    sdl_->SDL_LockAudioDevice(device_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
    sdl_->SDL_UnlockAudioDevice(device_);
  }

 private:
  // A voice started while the device was opening.
  struct Waiting {
    uint64_t id;
    std::vector<uint8_t> bytes;
    WAVEFORMATEX format;
    size_t from;
    bool loop;
  };

  // Opening the device can take a tenth of a second (SDL's probing for a sound server and for
  // ALSA's cards, and with none, ALSA's device-watching thread ended before the dummy driver
  // starts): too long for the thread that plays a sound, often the window's in the middle of a
  // paint. The device opens on a thread of its own at the first use, the voices started meanwhile
  // wait for it. False once it is known there is no device at all.
  bool Opening() {
    if (opened_) return device_ != 0;
    if (!opening_.joinable()) {
      try {
        opening_ = std::thread([this] { OpenDevice(); });
      } catch (const std::system_error&) {
        opened_ = true;  // no thread to be had: no sound either
        return false;
      }
      // A device still opening at the program's end is waited for; an open one is closed. Not
      // when another thread ends the process (Xlib does, from the window's opening, when the X
      // server goes away): the device's opening may wait for that one's, which never ends.
      std::atexit([] {
        Mixer& m = Get();
        if (m.opening_.joinable()) {
          if (gettid() == getpid()) m.opening_.join();
          else m.opening_.detach();
        }
        if (m.device_) m.sdl_->SDL_CloseAudioDevice(m.device_);
        m.device_ = 0;
      });
    }
    return true;
  }

  // The opening thread.
  void OpenDevice() {
    const sdl::Library* sdl = sdl::Load();
    SDL_AudioSpec spec{};
    SDL_AudioDeviceID device = 0;
    if (sdl) {
      sdl::AwaitVideoOpening();  // TryOpen asks whether the video is up
      std::unique_lock<std::mutex> subsystems = sdl::HoldSubsystems();
      device = TryOpen(sdl, &spec);
      if (!device) {
        // No sound device here: the dummy driver plays to nowhere at the pace of a real one.
        sdl->SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        device = TryOpen(sdl, &spec);
      }
      // What SDL keeps for each thread (its error text) is freed only for threads of its own making.
      sdl->SDL_TLSCleanup();
    }
    std::lock_guard<std::mutex> g(lock_);
    sdl_ = sdl, device_ = device, spec_ = spec;
    opened_ = true;
    for (const Waiting& w : waiting_) Play(w.id, w.bytes.data(), w.bytes.size(), w.format, w.from, w.loop);
    waiting_.clear();
    if (device_) sdl_->SDL_PauseAudioDevice(device_, 0);
    openedOrNot_.notify_all();
  }

  SDL_AudioDeviceID TryOpen(const sdl::Library* sdl, SDL_AudioSpec* spec) {
    // SDL makes a quit event of SIGINT and SIGTERM, which only the SDL presenter's pump reads:
    // without it (headless), the signals must keep ending the process.
    if (!sdl->SDL_WasInit(SDL_INIT_VIDEO)) sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Mixer::Fill;  // paused until the mixer is told of the device
    want.userdata = this;
    const SDL_AudioDeviceID device = sdl->SDL_OpenAudioDevice(nullptr, 0, &want, spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
  }

  // Adds a voice to the open device (lock_ held).
  void Play(uint64_t id, const uint8_t* bytes, size_t size, const WAVEFORMATEX& f, size_t from, bool loop) {
    if (!device_) return;
    Voice v{id, Convert(bytes, size, f), 0, loop};
    size_t frame = SDL_AUDIO_BITSIZE(spec_.format) / 8 * spec_.channels;
    if (size) v.pos = static_cast<size_t>(uint64_t{from} * v.pcm.size() / size) / frame * frame;
    sdl_->SDL_LockAudioDevice(device_);
    voices_.push_back(std::move(v));
    sdl_->SDL_UnlockAudioDevice(device_);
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

  // Guards the device's state and the voice ids; the voices themselves are under SDL's device lock.
  std::mutex lock_;
  std::condition_variable openedOrNot_;
  std::thread opening_;
  bool opened_ = false;  // the device is open, or known not to be had
  const sdl::Library* sdl_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  std::vector<Waiting> waiting_;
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
