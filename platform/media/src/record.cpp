// The record of what the media stand-in played, kept short: the last sounds begun.
#include <deque>
#include <mutex>

#include "media_internal.h"
#include "win_time.h"

namespace tarvo::media {
namespace {

// Keeps the sounds begun most recently in a queue under one lock, oldest first. Beginning a sound
// appends an entry and returns its serial, by which a later stop finds that entry; readers get
// copies.
constexpr size_t kKept = 256;

struct Entry {
  uint64_t serial;
  Played played;
};

struct Record {
  std::mutex lock;
  std::deque<Entry> entries;
  uint64_t serial = 0;
};

// Never destroyed: sounds still stop while static objects are destroyed at exit.
Record& TheRecord() {
  static Record* record = new Record;
  return *record;
}

}  // namespace

uint64_t NoteBegun(Source source, std::string what, DWORD lengthMs) {
  DWORD now = GetTickCount();
  DWORD end = lengthMs == INFINITE ? INFINITE : now + lengthMs;
  Record& r = TheRecord();
  std::lock_guard<std::mutex> g(r.lock);
  r.entries.push_back({++r.serial, {source, std::move(what), now, lengthMs, end, false}});
  if (r.entries.size() > kKept) r.entries.pop_front();
  return r.serial;
}

void NoteStopped(uint64_t serial) {
  DWORD now = GetTickCount();
  Record& r = TheRecord();
  std::lock_guard<std::mutex> g(r.lock);
  for (Entry& e : r.entries) {
    if (e.serial != serial) continue;
    // Unsigned tick differences survive GetTickCount wrapping to 0. With start 1000 and end 1500,
    // a stop at 1200 sets end to 1200; another at 1300 changes nothing, as 300 is not below 200.
    if (e.played.end == INFINITE || now - e.played.start < e.played.end - e.played.start) {
      e.played.end = now;
      e.played.cut = true;
    }
    return;
  }
}

std::vector<Played> PlayedSounds() {
  Record& r = TheRecord();
  std::lock_guard<std::mutex> g(r.lock);
  std::vector<Played> out;
  for (const Entry& e : r.entries) out.push_back(e.played);
  return out;
}

void ClearPlayed() {
  Record& r = TheRecord();
  std::lock_guard<std::mutex> g(r.lock);
  // The serial counter runs on, so stopping a sound begun before the clearing cannot mark a later
  // one.
  r.entries.clear();
}

}  // namespace tarvo::media
