// The video part's version and its switches for tests; none of them needs the video library.
#include "vfw_switches.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "media_devices.h"
#include "vfw.h"

namespace tarvo::media {
namespace {

// Keeps switches that some functions set and others read: single values in atomics, the offered
// audio tags under a lock. Asking whether a call should fail also uses up the armed failure.
constexpr DWORD kVersion = 0x010A0000u;  // 1.10
std::atomic<DWORD> g_version{0};
std::atomic<int> g_failSaves{0};
std::atomic<bool> g_codecMissing{false};
std::atomic<VideoCall> g_failCall{VideoCall::kNone};

struct Offer {
  std::mutex lock;
  bool restricted = false;
  std::vector<WORD> tags;
};

Offer& TheOffer() {
  static Offer* offer = new Offer;
  return *offer;
}

}  // namespace

void SetVideoForWindowsVersion(DWORD version) { g_version = version; }

void FailNextAviSaves(int count) { g_failSaves = count; }

bool TakeSaveFailure() {
  int left = g_failSaves.load();
  // A failed exchange reloads `left`, so two threads cannot both take the last failure. On success
  // `left` keeps the old value: armed with 2, two calls return true and the third false.
  while (left > 0 && !g_failSaves.compare_exchange_weak(left, left - 1)) {}
  return left > 0;
}

void SetVideoCodecInstalled(bool installed) { g_codecMissing = !installed; }

bool VideoCodecInstalled() { return !g_codecMissing; }

void FailNextVideoCall(VideoCall call) { g_failCall = call; }

bool TakeVideoCallFailure(VideoCall call) {
  VideoCall armed = call;
  // kNone is turned away first, as it would match the unarmed state and report a failure.
  return call != VideoCall::kNone && g_failCall.compare_exchange_strong(armed, VideoCall::kNone);
}

void OfferAudioTags(const std::vector<WORD>& tags) {
  Offer& o = TheOffer();
  std::lock_guard<std::mutex> g(o.lock);
  // The flag is separate from the list because a restricted empty list offers no tag at all, while
  // an unrestricted one offers every tag.
  o.restricted = true;
  o.tags = tags;
}

void OfferAllAudioTags() {
  Offer& o = TheOffer();
  std::lock_guard<std::mutex> g(o.lock);
  o.restricted = false;
  o.tags.clear();
}

bool AudioTagOffered(WORD tag) {
  Offer& o = TheOffer();
  std::lock_guard<std::mutex> g(o.lock);
  return !o.restricted || std::find(o.tags.begin(), o.tags.end(), tag) != o.tags.end();
}

}  // namespace tarvo::media

DWORD WINAPI VideoForWindowsVersion() {
  const DWORD v = tarvo::media::g_version;
  return v ? v : tarvo::media::kVersion;
}
