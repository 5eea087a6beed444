// Wave input: an open device fills the buffers queued to it from its source (the test's device or
// the machine's capture device) and hands each one back through its callback on a thread of its own.
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "media_devices.h"
#include "wave_in_device.h"
#include "windows.h"

namespace tarvo::media {
namespace {

// Serves the waveIn calls from the test's device or the machine's capture device. Bytes travel
// from a source's sink into the open device's heard bytes, then into the header at the front of
// its queue, and the device's thread passes a full header to the callback. Feeding the test device
// holds its lock while taking the open device's lock, so a source must not be started or stopped
// under the open device's lock. Callers open, prepare and add headers, start, then reset to empty
// the queue before closing, because a close with queued headers is refused.
struct TestDevice {
  std::mutex lock;
  bool installed = false;
  DWORD formats = 0;
  WaveInCall fail = WaveInCall::kNone;
  WaveSource::Sink sink;  // set while a device on it is started
};

TestDevice& Test() {
  static TestDevice* device = new TestDevice;
  return *device;
}

// True (and the failure used up) when the test asked this call to fail (under the lock).
bool TakeFailure(WaveInCall call) {
  // A failure asked for another call stays pending until that call comes.
  if (Test().fail != call) return false;
  Test().fail = WaveInCall::kNone;
  return true;
}

// The test's device: what FeedWaveInput gives goes to the started device's sink.
class TestSource final : public WaveSource {
 public:
  bool Start(const WAVEFORMATEX&, Sink sink) override {
    std::lock_guard<std::mutex> g(Test().lock);
    if (TakeFailure(WaveInCall::kStart)) return false;
    Test().sink = std::move(sink);
    return true;
  }
  void Stop() override {
    std::lock_guard<std::mutex> g(Test().lock);
    Test().sink = nullptr;
  }
};

// An open device. Its thread hands back filled buffers, every queued one on a reset, and ends
// with WIM_CLOSE; the waveIn calls wait for it where the caller must see the result.
struct Device {
  std::mutex lock;
  // Both the device's thread and waveInReset wait on this with different conditions, so changes
  // are announced with notify_all.
  std::condition_variable changed;
  std::unique_ptr<WaveSource> source;
  WAVEFORMATEX format{};
  LPWAVEINPROC callback = nullptr;
  DWORD_PTR instance = 0;
  // The caller's own headers, oldest first; they must stay valid until handed back.
  std::deque<LPWAVEHDR> queue;
  // Bytes that arrived but have not yet been copied to a header; they wait here while the queue is
  // empty.
  std::deque<uint8_t> heard;
  bool started = false;
  // Set by waveInReset and cleared by the device's thread once the queue is empty.
  bool resetting = false;
  bool closing = false;
  int delivering = 0;  // callbacks running now
  std::thread thread;

  void Call(UINT message, DWORD_PTR param) {
    if (callback) callback(reinterpret_cast<HWAVEIN>(this), message, instance, param, 0);
  }

  void Run();
  // Takes the buffer that can be handed back now, if any (under the lock).
  LPWAVEHDR NextReturned();
};

LPWAVEHDR Device::NextReturned() {
  if (queue.empty()) return nullptr;
  LPWAVEHDR h = queue.front();
  // A part-filled header stays at the front and keeps its count between calls. With a 1000-byte
  // header, 600 bytes heard give a count of 600 and no return; 1024 more add 400, the header is
  // returned, and 624 bytes wait for the next one. During a reset nothing is copied, and the
  // header goes back with the count it has.
  while (!resetting && !heard.empty() && h->dwBytesRecorded < h->dwBufferLength) {
    const size_t n = std::min<size_t>(heard.size(), h->dwBufferLength - h->dwBytesRecorded);
    std::copy(heard.begin(), heard.begin() + static_cast<ptrdiff_t>(n), h->lpData + h->dwBytesRecorded);
    heard.erase(heard.begin(), heard.begin() + static_cast<ptrdiff_t>(n));
    h->dwBytesRecorded += static_cast<DWORD>(n);
  }
  if (!resetting && h->dwBytesRecorded < h->dwBufferLength) return nullptr;
  queue.pop_front();
  // The flags change before the callback runs, so the callback can queue the same header again;
  // waveInAddBuffer refuses one still marked WHDR_INQUEUE.
  h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  return h;
}

void Device::Run() {
  Call(WIM_OPEN, 0);
  std::unique_lock<std::mutex> g(lock);
  for (;;) {
    LPWAVEHDR h = nullptr;
    // The condition itself takes the header off the queue, so h must be kept from it. The last
    // part wakes the thread for a reset with nothing queued; without it waveInReset would wait
    // forever.
    changed.wait(g, [&] { return closing || (h = NextReturned()) != nullptr || (resetting && queue.empty()); });
    if (h) {
      ++delivering;
      // The callback runs unlocked because it may call waveInAddBuffer, which takes this same
      // lock.
      g.unlock();
      Call(WIM_DATA, reinterpret_cast<DWORD_PTR>(h));
      g.lock();
      --delivering;
      changed.notify_all();
    } else if (resetting && queue.empty()) {
      resetting = false;
      changed.notify_all();
    }
    if (closing && queue.empty()) break;
  }
  g.unlock();
  Call(WIM_CLOSE, 0);
}

Device* DeviceOf(HWAVEIN handle) { return reinterpret_cast<Device*>(handle); }

bool TestCaps(WAVEINCAPSA* caps) {
  std::lock_guard<std::mutex> g(Test().lock);
  if (!Test().installed) return false;
  *caps = WAVEINCAPSA{};
  std::strcpy(caps->szPname, "Test input");
  caps->dwFormats = Test().formats;
  caps->wChannels = 2;
  return true;
}

bool TestOpenFails() {
  std::lock_guard<std::mutex> g(Test().lock);
  return TakeFailure(WaveInCall::kOpen);
}

bool DeviceCaps(WAVEINCAPSA* caps, bool* isTest) {
  *isTest = TestCaps(caps);
  // An installed test device hides the machine's capture device, which is then not even asked.
  return *isTest || SdlCaptureCaps(caps);
}

}  // namespace

void InstallTestWaveInput(DWORD formats) {
  std::lock_guard<std::mutex> g(Test().lock);
  Test().installed = true;
  Test().formats = formats;
}

void RemoveTestWaveInput() {
  std::lock_guard<std::mutex> g(Test().lock);
  // Only later lookups change: a device already open on the test source keeps its sink and can
  // still be fed.
  Test().installed = false;
}

bool FeedWaveInput(const void* bytes, size_t size) {
  std::lock_guard<std::mutex> g(Test().lock);
  if (!Test().sink) return false;
  // The sink runs under the test lock, so TestSource::Stop cannot return while a delivery is under
  // way.
  Test().sink(static_cast<const uint8_t*>(bytes), size);
  return true;
}

bool WaveInputStarted() {
  std::lock_guard<std::mutex> g(Test().lock);
  return static_cast<bool>(Test().sink);
}

void FailNextWaveInCall(WaveInCall call) {
  std::lock_guard<std::mutex> g(Test().lock);
  Test().fail = call;
}

}  // namespace tarvo::media

using namespace tarvo::media;

UINT WINAPI waveInGetNumDevs() {
  WAVEINCAPSA caps;
  bool isTest = false;
  return DeviceCaps(&caps, &isTest) ? 1 : 0;
}

MMRESULT WINAPI waveInGetDevCapsA(UINT_PTR id, LPWAVEINCAPSA caps, UINT size) {
  if (!caps || size < sizeof(WAVEINCAPSA)) return MMSYSERR_INVALPARAM;
  if (id != 0 && id != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  bool isTest = false;
  return DeviceCaps(caps, &isTest) ? MMSYSERR_NOERROR : MMSYSERR_NODRIVER;
}

MMRESULT WINAPI waveInOpen(LPHWAVEIN handle, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback,
                           DWORD_PTR instance, DWORD flags) {
  if (!handle || !format) return MMSYSERR_INVALPARAM;
  if ((flags & 0x00070000u) != CALLBACK_FUNCTION && (flags & 0x00070000u) != CALLBACK_NULL) return MMSYSERR_INVALFLAG;
  if (id != 0 && id != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (format->wFormatTag != WAVE_FORMAT_PCM || !format->nChannels || format->nChannels > 2 ||
      (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) || !format->nSamplesPerSec)
    return WAVERR_BADFORMAT;
  WAVEINCAPSA caps;
  bool isTest = false;
  if (!DeviceCaps(&caps, &isTest)) return MMSYSERR_NODRIVER;
  if (isTest && TestOpenFails()) return MMSYSERR_ALLOCATED;
  auto device = std::make_unique<Device>();
  device->source = isTest ? std::make_unique<TestSource>() : MakeSdlCapture();
  if (!device->source) return MMSYSERR_NODRIVER;
  device->format = *format;
  // With CALLBACK_NULL the callback stays null and Call does nothing; headers are still marked
  // WHDR_DONE.
  if ((flags & 0x00070000u) == CALLBACK_FUNCTION) device->callback = reinterpret_cast<LPWAVEINPROC>(callback);
  device->instance = instance;
  Device* d = device.release();
  // The thread starts after the callback and instance are set, since it sends WIM_OPEN at once.
  // That callback may run before the caller's handle is stored, so it should use the handle it is
  // passed.
  d->thread = std::thread([d] { d->Run(); });
  *handle = reinterpret_cast<HWAVEIN>(d);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInPrepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size) {
  if (!handle || !header || size < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInUnprepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size) {
  if (!handle || !header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInAddBuffer(HWAVEIN handle, LPWAVEHDR header, UINT size) {
  if (!handle || !header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  Device* d = DeviceOf(handle);
  std::lock_guard<std::mutex> g(d->lock);
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  header->dwBytesRecorded = 0;
  d->queue.push_back(header);
  d->changed.notify_all();
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInStart(HWAVEIN handle) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  Device* d = DeviceOf(handle);
  {
    std::lock_guard<std::mutex> g(d->lock);
    if (d->started) return MMSYSERR_NOERROR;
    // Claimed before the source starts, so a second call returns without starting it again; a
    // failed start takes it back.
    d->started = true;
  }
  auto sink = [d](const uint8_t* bytes, size_t size) {
    std::lock_guard<std::mutex> g(d->lock);
    d->heard.insert(d->heard.end(), bytes, bytes + size);
    d->changed.notify_all();
  };
  if (d->source->Start(d->format, sink)) return MMSYSERR_NOERROR;
  std::lock_guard<std::mutex> g(d->lock);
  d->started = false;
  return MMSYSERR_ERROR;
}

MMRESULT WINAPI waveInStop(HWAVEIN handle) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  Device* d = DeviceOf(handle);
  // Queued headers, a part-filled one included, stay queued, and a later start goes on filling
  // them.
  d->source->Stop();
  std::lock_guard<std::mutex> g(d->lock);
  d->started = false;
  return MMSYSERR_NOERROR;
}

// Returns once every queued buffer was handed back, so that the caller may free what the
// callback uses as soon as this returns.
MMRESULT WINAPI waveInReset(HWAVEIN handle) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  Device* d = DeviceOf(handle);
  // Stopped before the lock is taken: Stop waits for a running delivery, and that delivery needs
  // the lock.
  d->source->Stop();
  std::unique_lock<std::mutex> g(d->lock);
  d->started = false;
  d->heard.clear();
  d->resetting = true;
  d->changed.notify_all();
  // Headers that the callback queues meanwhile are handed back too. The device's thread must be
  // free to finish this, so the callback must not call waveInReset.
  d->changed.wait(g, [d] { return !d->resetting && d->delivering == 0; });
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInClose(HWAVEIN handle) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  Device* d = DeviceOf(handle);
  {
    std::lock_guard<std::mutex> g(d->lock);
    if (!d->queue.empty()) return WAVERR_STILLPLAYING;
    d->closing = true;
    d->changed.notify_all();
  }
  // The sink holds a plain pointer to the device, so the source must end before the device is
  // deleted.
  d->source->Stop();
  // Waits until the WIM_CLOSE callback has returned; a thread cannot join itself, so the callback
  // must not close the device.
  d->thread.join();
  delete d;
  return MMSYSERR_NOERROR;
}
