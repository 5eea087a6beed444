// The clock: virtual time in tests, one source for ticks, dates and time(), and the conversions.
#include <gtest/gtest.h>

#include <ctime>

#include "test_env.h"
#include "windows.h"

namespace {

// Compares the day of the week too, so a conversion has to work out the right weekday as well as
// the date.
bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay &&
         a.wDayOfWeek == b.wDayOfWeek && a.wHour == b.wHour && a.wMinute == b.wMinute &&
         a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// Gives the 64-bit count of 100 ns units. The high half is widened before the shift, because
// shifting a 32-bit value by 32 is undefined.
ULONGLONG Join(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

TEST(Clock, StartsAtTheFixedLocalTimeInTheFixedZone) {
  // Sets the clock explicitly, so the absolute values below don't depend on how far other tests
  // have moved it.
  tarvo::clock::UseVirtual(tarvo::test::kStartTime);
  ASSERT_TRUE(tarvo::clock::IsVirtual());
  SYSTEMTIME local{}, utc{};
  GetLocalTime(&local);
  GetSystemTime(&utc);
  EXPECT_TRUE(Same(local, tarvo::test::kStartTime));
  EXPECT_TRUE(Same(utc, SYSTEMTIME{2026, 3, 6, 14, 2, 0, 0, 0}));
  EXPECT_EQ(time(nullptr), 1773453600);  // 2026-03-14 02:00:00 UTC
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  // Seconds from 1601 to 1970 plus the time() value, in 100 ns units: (11644473600 + 1773453600) *
  // 10,000,000.
  EXPECT_EQ(Join(ft), 134179272000000000ULL);
  // localtime() agrees with GetLocalTime: the zone is the same everywhere.
  time_t now = time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  EXPECT_EQ(tm.tm_hour, 10);
}

TEST(Clock, AdvanceAndSleepMoveEveryReadingTogether) {
  // Only differences from these first readings are checked, so the starting time doesn't matter,
  // but the clock must already be virtual.
  DWORD tick = GetTickCount();
  ULONGLONG tick64 = GetTickCount64();
  time_t seconds = time(nullptr);
  LARGE_INTEGER count{}, frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  FILETIME before{}, after{};
  GetSystemTimeAsFileTime(&before);

  tarvo::clock::Advance(1500);
  Sleep(2500);  // returns at once on the virtual clock, having advanced it

  // Unsigned subtraction gives 4000 even if the 32-bit tick count wraps in between.
  EXPECT_EQ(GetTickCount() - tick, 4000u);
  EXPECT_EQ(GetTickCount64() - tick64, 4000u);
  EXPECT_EQ(timeGetTime(), GetTickCount());
  EXPECT_EQ(time(nullptr) - seconds, 4);
  LARGE_INTEGER later{};
  QueryPerformanceCounter(&later);
  // Multiplies before dividing, so that the integer division doesn't lose the fraction of a
  // second.
  EXPECT_EQ((later.QuadPart - count.QuadPart) * 1000 / frequency.QuadPart, 4000);
  GetSystemTimeAsFileTime(&after);
  // 4000 ms at 10,000 units of 100 ns each.
  EXPECT_EQ(Join(after) - Join(before), 40000000u);
}

TEST(Clock, SystemAndFileTimesRoundTrip) {
  // The fields run year, month, day of the week, day, so {2000, 2, 2, 29} is Tuesday 29 February.
  const SYSTEMTIME cases[] = {
      {1601, 1, 1, 1, 0, 0, 0, 0},         // the epoch of file times, a Monday
      {1900, 2, 3, 28, 23, 59, 59, 999},   // 1900 is not a leap year
      {2000, 2, 2, 29, 12, 30, 15, 250},   // 2000 is
      {2026, 3, 6, 14, 10, 0, 0, 0},
      {30827, 12, 5, 31, 23, 59, 59, 999},  // the last day the platform accepts
  };
  for (const SYSTEMTIME& s : cases) {
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&s, &ft)) << s.wYear;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back)) << s.wYear;
    EXPECT_TRUE(Same(back, s)) << s.wYear << "-" << s.wMonth << "-" << s.wDay;
  }
  FILETIME zero{0, 0};
  SYSTEMTIME epoch{};
  FileTimeToSystemTime(&zero, &epoch);
  EXPECT_TRUE(Same(epoch, cases[0]));
}

TEST(Clock, OutOfRangeTimesAreRefused) {
  // Each entry has one fault: a year before 1601, 29 February in a common year, month 13 or 0, day
  // 0, hour 24, minute 60, second 60, millisecond 1000.
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2025, 2, 0, 29, 0, 0, 0, 0}, {2026, 13, 0, 1, 0, 0, 0, 0},
      {2026, 0, 0, 1, 0, 0, 0, 0},   {2026, 3, 0, 0, 0, 0, 0, 0},  {2026, 3, 0, 14, 24, 0, 0, 0},
      {2026, 3, 0, 14, 0, 60, 0, 0}, {2026, 3, 0, 14, 0, 0, 60, 0}, {2026, 3, 0, 14, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& s : bad) {
    FILETIME ft{};
    // Cleared each time so that the code left by the previous case can't satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&s, &ft)) << s.wYear << "-" << s.wMonth << "-" << s.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // Sets the top bit of the 64-bit count, which makes it negative as a signed number.
  FILETIME huge{0, 0x80000000u};
  SYSTEMTIME out{};
  EXPECT_FALSE(FileTimeToSystemTime(&huge, &out));
}

TEST(Clock, LocalFileTimeIsEightHoursAhead) {
  // 20:00 plus eight hours is 04:00 the next day, so the shift carries through day, month, year
  // and weekday.
  SYSTEMTIME utc{2026, 12, 4, 31, 20, 0, 0, 0};
  FILETIME ft{}, local{};
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
  ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
  SYSTEMTIME shown{};
  FileTimeToSystemTime(&local, &shown);
  EXPECT_TRUE(Same(shown, SYSTEMTIME{2027, 1, 5, 1, 4, 0, 0, 0}));
}

TEST(Clock, VariantDatesCountDaysFromTheEndOf1899) {
  // Below zero the whole part counts days backwards, but the fraction still runs forwards from
  // midnight: -1.25 is 29 December at 06:00, not 28 December at 18:00.
  struct Case {
    SYSTEMTIME time;
    DATE date;
  } cases[] = {
      {{1899, 12, 6, 30, 0, 0, 0, 0}, 0.0},
      {{1900, 1, 1, 1, 0, 0, 0, 0}, 2.0},
      {{1899, 12, 5, 29, 6, 0, 0, 0}, -1.25},
      {{1899, 12, 4, 28, 18, 0, 0, 0}, -2.75},
      {{2026, 3, 6, 14, 18, 0, 0, 0}, 46095.75},
      {{100, 1, 5, 1, 0, 0, 0, 0}, -657434.0},
      {{9999, 12, 5, 31, 12, 0, 0, 0}, 2958465.5},
  };
  for (auto& c : cases) {
    // No case has this value, so a conversion that leaves the output unwritten is noticed.
    DATE date = -99;
    ASSERT_TRUE(SystemTimeToVariantTime(&c.time, &date)) << c.date;
    EXPECT_DOUBLE_EQ(date, c.date);
    SYSTEMTIME back{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back)) << c.date;
    EXPECT_TRUE(Same(back, c.time)) << c.date;
  }
}

TEST(Clock, VariantDatesRoundToSecondsAndStayInRange) {
  SYSTEMTIME s{};
  // A tenth of a second before day 1 rounds up to midnight, so the carry must reach the date: 31
  // December, not 30.
  ASSERT_TRUE(VariantTimeToSystemTime(1.0 - 0.1 / 86400, &s));  // 23:59:59.9 rounds up
  EXPECT_TRUE(Same(s, SYSTEMTIME{1899, 12, 0, 31, 0, 0, 0, 0}));
  SYSTEMTIME withMs{2026, 3, 6, 14, 10, 0, 0, 999};  // milliseconds are ignored
  DATE d = 0;
  ASSERT_TRUE(SystemTimeToVariantTime(&withMs, &d));
  EXPECT_DOUBLE_EQ(d, 46095.0 + 10.0 / 24);

  // One day past each end of the range: 2958465 is 31 December 9999 and -657434 is 1 January 100.
  EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &s));
  EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &s));
  SYSTEMTIME tooEarly{99, 12, 0, 31, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToVariantTime(&tooEarly, &d));
}
