// Log lines of the connection.
#include "net_log.h"

#include <cstdarg>
#include <cstdio>

// Formats one message, cut to 511 characters, and writes it to stderr as a line.
void TWNetLog(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "[net] %s\n", line);
}
