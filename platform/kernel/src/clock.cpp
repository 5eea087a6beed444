// The process clock: real, or virtual for tests; every tick, date, sleep and time-out reads it.
#include <time.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

#include "clock_internal.h"
#include "hot_path.h"
#include "win_time.h"

namespace tarvo::clock {
namespace {

// The platform counts wall time in 100 ns units from 1601; the C library in seconds from 1970.
constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ULL;
constexpr ULONGLONG kFileTimePerMs = 10000;
// Ticks of the virtual clock start as if the machine had been up for an hour.
constexpr ULONGLONG kVirtualBootTicks = 3600ULL * 1000;

std::atomic<bool> g_virtual{false};
std::atomic<ULONGLONG> g_virtualStart{0};    // file time at the virtual start
std::atomic<ULONGLONG> g_virtualElapsed{0};  // milliseconds advanced since

TARVO_HOT ULONGLONG ReadClock(clockid_t id, ULONGLONG unitNs) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * (1000000000ULL / unitNs) +
         static_cast<ULONGLONG>(ts.tv_nsec) / unitNs;
}

}  // namespace

void UseVirtual(const SYSTEMTIME& startLocal) {
  std::tm tm{};
  tm.tm_year = startLocal.wYear - 1900;
  tm.tm_mon = startLocal.wMonth - 1;
  tm.tm_mday = startLocal.wDay;
  tm.tm_hour = startLocal.wHour;
  tm.tm_min = startLocal.wMinute;
  tm.tm_sec = startLocal.wSecond;
  tm.tm_isdst = -1;
  time_t seconds = mktime(&tm);
  g_virtualStart = kUnixEpochAsFileTime + static_cast<ULONGLONG>(seconds) * 10000000ULL +
                   startLocal.wMilliseconds * kFileTimePerMs;
  g_virtualElapsed = 0;
  g_virtual = true;
}

void Advance(ULONGLONG milliseconds) {
  g_virtualElapsed += milliseconds;
  WakeBeats();
}

TARVO_HOT bool IsVirtual() { return g_virtual; }

ULONGLONG NowFileTime() {
  if (g_virtual) return g_virtualStart + g_virtualElapsed * kFileTimePerMs;
  return kUnixEpochAsFileTime + ReadClock(CLOCK_REALTIME, 100);
}

TARVO_HOT ULONGLONG NowTicks() {
  if (g_virtual) return kVirtualBootTicks + g_virtualElapsed;
  return ReadClock(CLOCK_BOOTTIME, 1000000);
}

LONGLONG LocalOffsetFileTime(ULONGLONG utcFileTime) {
  time_t seconds = static_cast<time_t>((static_cast<LONGLONG>(utcFileTime) -
                                        static_cast<LONGLONG>(kUnixEpochAsFileTime)) /
                                       10000000LL);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return static_cast<LONGLONG>(tm.tm_gmtoff) * 10000000LL;
}

ULONGLONG PerformanceCount() {
  if (g_virtual) return NowTicks() * 10000;
  return ReadClock(CLOCK_MONOTONIC, 100);
}

time_t NowUnixSeconds() {
  return static_cast<time_t>((NowFileTime() - kUnixEpochAsFileTime) / 10000000ULL);
}

}  // namespace tarvo::clock

TARVO_HOT DWORD WINAPI GetTickCount() { return static_cast<DWORD>(tarvo::clock::NowTicks()); }
ULONGLONG WINAPI GetTickCount64() { return tarvo::clock::NowTicks(); }
DWORD WINAPI timeGetTime() { return GetTickCount(); }

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = 10000000;  // 100 ns resolution
  return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = static_cast<LONGLONG>(tarvo::clock::PerformanceCount());
  return TRUE;
}

void WINAPI Sleep(DWORD milliseconds) {
  if (tarvo::clock::IsVirtual()) {
    tarvo::clock::Advance(milliseconds);
    sched_yield();  // as Sleep(0) does: let other threads run
    return;
  }
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(milliseconds / 1000),
              static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// Interposes the C library's time() for every caller in the program, so the system's code and the
// tests read the same clock as GetLocalTime.
extern "C" time_t time(time_t* out) noexcept {
  time_t now = tarvo::clock::NowUnixSeconds();
  if (out) *out = now;
  return now;
}
