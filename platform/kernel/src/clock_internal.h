// What the rest of the kernel stand-in reads from the clock beyond the public calls.
#pragma once

#include <ctime>

#include "win_types.h"

namespace tarvo::clock {

// The local zone's offset from UTC at the given instant, in file-time units (TZ rules).
LONGLONG LocalOffsetFileTime(ULONGLONG utcFileTime);
// Seconds since 1970 UTC, as time() returns them.
time_t NowUnixSeconds();
// The count QueryPerformanceCounter returns, at 10 MHz.
ULONGLONG PerformanceCount();
// Wakes the workers waiting for a beat: the virtual clock moved.
void WakeBeats();

}  // namespace tarvo::clock
