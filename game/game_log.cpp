// The game's log lines: refused records and files, sent to the run log once the application sets it.
#include "game_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

void ToStandardError(const char* line) { std::fprintf(stderr, "%s\n", line); }

std::atomic<GameLogSink> g_sink{ToStandardError};

}  // namespace

void SetGameLogSink(GameLogSink sink) { g_sink = sink ? sink : ToStandardError; }

void GameLog(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_sink.load()(line);
}
