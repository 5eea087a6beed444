// Log lines of the connection: what a hostile or broken server did, for whoever reads stderr.
#pragma once

// One line, printf-style, prefixed "[net] ".
void TWNetLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
