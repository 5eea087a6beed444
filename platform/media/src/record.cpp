// The record of what the media stand-in played, kept short: the last sounds begun.
#include <deque>
#include <mutex>

#include "media_internal.h"
#include "win_time.h"

namespace tarvo::media {
namespace {

constexpr size_t kKept = 256;

struct Entry {
  uint64_t serial;
  Played played;
};

std::mutex g_lock;
std::deque<Entry> g_entries;
uint64_t g_serial = 0;

}  // namespace

uint64_t NoteBegun(Source source, std::string what, DWORD lengthMs) {
  DWORD now = GetTickCount();
  DWORD end = lengthMs == INFINITE ? INFINITE : now + lengthMs;
  std::lock_guard<std::mutex> g(g_lock);
  g_entries.push_back({++g_serial, {source, std::move(what), now, lengthMs, end, false}});
  if (g_entries.size() > kKept) g_entries.pop_front();
  return g_serial;
}

void NoteStopped(uint64_t serial) {
  DWORD now = GetTickCount();
  std::lock_guard<std::mutex> g(g_lock);
  for (Entry& e : g_entries) {
    if (e.serial != serial) continue;
    if (e.played.end == INFINITE || now - e.played.start < e.played.end - e.played.start) {
      e.played.end = now;
      e.played.cut = true;
    }
    return;
  }
}

std::vector<Played> PlayedSounds() {
  std::lock_guard<std::mutex> g(g_lock);
  std::vector<Played> out;
  for (const Entry& e : g_entries) out.push_back(e.played);
  return out;
}

void ClearPlayed() {
  std::lock_guard<std::mutex> g(g_lock);
  g_entries.clear();
}

}  // namespace tarvo::media
