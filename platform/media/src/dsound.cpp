// DirectSound's device and buffers: PCM bytes a program writes and plays, once or looping, with
// several buffers over the same bytes. Play state follows the one clock; the mixer sounds it.
#include "dsound.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "media_formats.h"
#include "media_internal.h"
#include "windows.h"

namespace tarvo::media {
namespace {

// Held by shared_ptr, so a buffer and its duplicates use one copy that lives until the last of
// them is released. The byte count is fixed at creation, which keeps the pointers Lock hands out
// valid.
struct SoundData {
  std::vector<uint8_t> bytes;
  WAVEFORMATEX format;
};

struct DeviceState {
  // Buffers hold this state too, so Play can check it after the device object has been released.
  std::atomic<bool> cooperative{false};
};

class Buffer final : public IDirectSoundBuffer {
 public:
  Buffer(std::shared_ptr<SoundData> data, std::shared_ptr<DeviceState> device)
      : data_(std::move(data)), device_(std::move(device)) {}

  // A second buffer over the same bytes, stopped at the start.
  Buffer* Duplicate() const { return new Buffer(data_, device_); }

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (!left) {
      // Ends the voice and its record entry, which would otherwise outlast the buffer. Stop gives
      // up lock_ before the delete destroys it.
      Stop();
      delete this;
    }
    return left;
  }

  HRESULT GetStatus(LPDWORD status) override {
    if (!status) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> g(lock_);
    // No timer clears playing_; a sound that ran out is only noticed when a call like this one
    // compares it with the clock.
    Settle();
    *status = playing_ ? DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0) : 0;
    return DS_OK;
  }

  HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override {
    std::lock_guard<std::mutex> g(lock_);
    DWORD at = Position();
    if (play) *play = at;
    if (write) *write = at;
    return DS_OK;
  }

  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
               DWORD flags) override {
    size_t size = data_->bytes.size();
    if (flags & DSBLOCK_FROMWRITECURSOR) {
      // Position needs lock_ held; the size checks below do not, since the size never changes.
      std::lock_guard<std::mutex> g(lock_);
      offset = Position();
    }
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = static_cast<DWORD>(size);
    if (!part1 || !bytes1 || offset >= size || bytes > size || !bytes) return DSERR_INVALIDPARAM;
    // A range past the end wraps to the start: with 1000 bytes, offset 800 and 300 asked, part one
    // is 200 bytes at 800 and part two 100 bytes at 0.
    DWORD first = static_cast<DWORD>(std::min<size_t>(bytes, size - offset));
    *part1 = data_->bytes.data() + offset;
    *bytes1 = first;
    if (part2) *part2 = first < bytes ? data_->bytes.data() : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    return DS_OK;
  }

  // The pieces Lock gave are the buffer itself: nothing to copy back.
  HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DS_OK; }

  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    if (!device_->cooperative) return DSERR_PRIOLEVELNEEDED;
    std::lock_guard<std::mutex> g(lock_);
    Settle();
    if (playing_) {
      looping_ = (flags & DSBPLAY_LOOPING) != 0;
      return DS_OK;
    }
    const WAVEFORMATEX& f = data_->format;
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    playing_ = true;
    startTick_ = GetTickCount();
    startPos_ = position_;
    DWORD left = WaveLengthMs(f, data_->bytes.size() - position_);
    voice_ = StartVoice(data_->bytes.data(), data_->bytes.size(), f, position_, looping_);
    // The serial is kept so that Stop can tell the record which sound was cut.
    serial_ = NoteBegun(Source::Buffer, "buffer", looping_ ? INFINITE : left);
    return DS_OK;
  }

  HRESULT Stop() override {
    std::lock_guard<std::mutex> g(lock_);
    Settle();
    if (!playing_) return DS_OK;
    // Must come before playing_ is cleared, because Position reads the clock only while playing
    // and otherwise returns the old position_.
    position_ = Position();
    playing_ = false;
    NoteStopped(serial_);
    StopVoice(voice_);
    return DS_OK;
  }

  HRESULT SetCurrentPosition(DWORD position) override {
    if (position >= data_->bytes.size()) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> g(lock_);
    // Rounds down to a whole block: with 4-byte blocks, 10 becomes 8.
    position = position - position % data_->format.nBlockAlign;
    if (!playing_) {
      position_ = position;
      return DS_OK;
    }
    // A playing buffer goes on from there.
    StopVoice(voice_);
    // The cursor is startPos_ plus the time since startTick_, so both have to be reset together.
    startTick_ = GetTickCount();
    startPos_ = position_ = position;
    voice_ = StartVoice(data_->bytes.data(), data_->bytes.size(), data_->format, position, looping_);
    return DS_OK;
  }

 private:
  // Bytes played since Play, by the clock.
  uint64_t PlayedBytes() const {
    // The 32-bit tick subtraction stays right when the counter wraps. The product needs 64 bits:
    // at 176400 bytes a second it passes 32 bits after about 24 seconds. There, 250 ms gives 44100
    // bytes.
    return uint64_t{GetTickCount() - startTick_} * data_->format.nAvgBytesPerSec / 1000;
  }

  // A buffer played once through has stopped, its position back at the start. Under lock_.
  void Settle() {
    if (playing_ && !looping_ && startPos_ + PlayedBytes() >= data_->bytes.size()) {
      playing_ = false;
      position_ = 0;
    }
  }

  // The play cursor, on a block. Under lock_.
  DWORD Position() {
    Settle();
    if (!playing_) return position_;
    // A loop wraps here: 1000 bytes, started at 800 with 450 played, gives 1250 % 1000 = 250, then
    // 248 on 4-byte blocks.
    uint64_t at = (startPos_ + PlayedBytes()) % data_->bytes.size();
    return static_cast<DWORD>(at - at % data_->format.nBlockAlign);
  }

  std::atomic<ULONG> refs_{1};
  std::shared_ptr<SoundData> data_;
  std::shared_ptr<DeviceState> device_;
  // Guards the play state below, not the shared sample bytes.
  std::mutex lock_;
  bool playing_ = false, looping_ = false;
  // position_ is the cursor while stopped; during play the cursor is worked out from the other
  // two.
  DWORD startTick_ = 0, startPos_ = 0, position_ = 0;
  uint64_t voice_ = 0, serial_ = 0;
};

// The derived fields must agree with the basic ones: 16-bit stereo at 44100 needs a block of 4 and
// 176400 bytes a second. An accepted format thus has a nonzero block size, which the cursor
// arithmetic divides by.
bool PlayableFormat(const WAVEFORMATEX* f) {
  return f && f->wFormatTag == WAVE_FORMAT_PCM && f->nChannels >= 1 && f->nChannels <= 2 &&
         (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec >= 1000 &&
         f->nSamplesPerSec <= 192000 && f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8 &&
         f->nAvgBytesPerSec == f->nSamplesPerSec * f->nBlockAlign;
}

class SoundDevice final : public IDirectSound {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }

  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) override {
    if (!desc || !buffer || outer || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) return DSERR_UNSUPPORTED;
    const WAVEFORMATEX* f = desc->lpwfxFormat;
    // The format is checked first so the remainder below cannot divide by zero.
    if (!PlayableFormat(f) || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
        desc->dwBufferBytes % f->nBlockAlign)
      return DSERR_INVALIDPARAM;
    auto data = std::make_shared<SoundData>();
    // Starts as silence: 8-bit PCM is unsigned with its midpoint at 0x80, 16-bit is signed around
    // 0.
    data->bytes.assign(desc->dwBufferBytes, f->wBitsPerSample == 8 ? 0x80 : 0);
    data->format = *f;
    // Only the base structure was copied, so no extra format bytes may be announced.
    data->format.cbSize = 0;
    *buffer = new Buffer(std::move(data), state_);
    return DS_OK;
  }

  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* copy) override {
    // The cast gives null for a null pointer or another implementation's buffer, and both are
    // refused.
    auto* from = dynamic_cast<Buffer*>(original);
    if (!from || !copy) return DSERR_INVALIDPARAM;
    *copy = from->Duplicate();
    return DS_OK;
  }

  HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
    if (!IsWindow(window) || level < DSSCL_NORMAL || level > 4) return DSERR_INVALIDPARAM;
    // The level itself is not kept. Buffers created earlier share this state, so they become
    // playable too.
    state_->cooperative = true;
    return DS_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
  std::shared_ptr<DeviceState> state_ = std::make_shared<DeviceState>();
};

}  // namespace
}  // namespace tarvo::media

HRESULT WINAPI DirectSoundCreate(const void* device, LPDIRECTSOUND* sound, void* outer) {
  if (!sound || outer) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  // Only the default device, named by null, is accepted.
  if (device || !tarvo::media::HaveAudio()) return DSERR_NODRIVER;
  *sound = new tarvo::media::SoundDevice;
  return DS_OK;
}
