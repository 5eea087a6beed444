// QOSHandler.dll: the platform's fault library. Each posted fault is kept in the order posted and,
// when the environment names a file in TARVO_FAULT_LOG, appended to it as one line, so that a
// test in this process or another one reads what a program reported.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "qos_faults.h"

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

TW_EXPORT void PostFault(int a, int b, const char* room, int c, int code, const char* text, int d);
TW_EXPORT int QosPostedCount();
TW_EXPORT int QosPostedFault(int index, QosFault* out);
TW_EXPORT void QosClearPosted();

namespace {

std::mutex g_lock;
std::vector<QosFault> g_posted;

void Copy(char* to, size_t size, const char* from) {
  std::snprintf(to, size, "%s", from ? from : "");
}

}  // namespace

void PostFault(int a, int b, const char* room, int c, int code, const char* text, int d) {
  QosFault fault{a, b, {}, c, code, {}, d};
  Copy(fault.room, sizeof fault.room, room);
  Copy(fault.text, sizeof fault.text, text);
  std::lock_guard<std::mutex> hold(g_lock);
  g_posted.push_back(fault);
  if (const char* log = std::getenv("TARVO_FAULT_LOG"); log && *log) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%d %d %d %d %d %s|%s\n", a, b, c, code, d, fault.room, fault.text);
      std::fclose(f);
    }
  }
}

int QosPostedCount() {
  std::lock_guard<std::mutex> hold(g_lock);
  return static_cast<int>(g_posted.size());
}

int QosPostedFault(int index, QosFault* out) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!out || index < 0 || index >= static_cast<int>(g_posted.size())) return 0;
  *out = g_posted[static_cast<size_t>(index)];
  return 1;
}

void QosClearPosted() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_posted.clear();
}
