// The one clock every time reading goes through: ticks, wall time, conversions, Sleep.
#pragma once

#include "win_types.h"

// Milliseconds since the machine started (wraps after 49.7 days).
DWORD WINAPI GetTickCount();
ULONGLONG WINAPI GetTickCount64();
// The multimedia timer: the same millisecond count as GetTickCount.
DWORD WINAPI timeGetTime();
// A high-resolution count and its frequency per second. Always succeed.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void WINAPI GetLocalTime(LPSYSTEMTIME time);
void WINAPI GetSystemTime(LPSYSTEMTIME time);
void WINAPI GetSystemTimeAsFileTime(LPFILETIME time);
// FALSE with ERROR_INVALID_PARAMETER when a field is out of range (year 1601 to 30827).
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file);
// FALSE with ERROR_INVALID_PARAMETER for values of 0x8000000000000000 and above.
BOOL WINAPI FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system);
// Applies the local zone's offset from UTC.
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
// DATE: days since 30 December 1899, the fraction the time of day (its magnitude for negative
// days). Years 100 to 9999; milliseconds are ignored one way and rounded to seconds the other.
INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME system, DATE* variant);
INT WINAPI VariantTimeToSystemTime(DATE variant, LPSYSTEMTIME system);

// Suspends the calling thread; on the virtual clock returns at once having advanced the clock.
void WINAPI Sleep(DWORD milliseconds);

// The C library's time() is replaced for the whole process by a definition reading this clock
// (see clock.cpp); localtime() and mktime() keep using the TZ zone, as GetLocalTime does.

namespace tarvo::clock {

// Switches the process to the virtual clock, reading startLocal (local time) from now on.
// Ticks restart from a fixed count; nothing moves the clock but Advance, Sleep and timed waits.
void UseVirtual(const SYSTEMTIME& startLocal);
// Moves the virtual clock forward. Only meaningful on the virtual clock.
void Advance(ULONGLONG milliseconds);
// True once UseVirtual was called.
bool IsVirtual();

// Wall time now as 100-nanosecond units since 1 January 1601 UTC (the FILETIME scale).
ULONGLONG NowFileTime();
// Milliseconds on the monotonic tick scale of GetTickCount64.
ULONGLONG NowTicks();

}  // namespace tarvo::clock
