// Conversions between the platform's time forms: SYSTEMTIME, FILETIME and the DATE of variants.
#include <cmath>

#include "clock_internal.h"
#include "win_time.h"

namespace {

// Converts between time forms by way of one common measure, the day number counted from 1 January
// 1970. DayOf checks a SYSTEMTIME and yields its day, FillSystemTime does the reverse, and each
// public call adds or removes the epoch of its own form. File times count 100 ns ticks, hence ten
// million to a second; variant times count days, with the time of day as a fraction. The current
// time comes from the tarvo::clock functions.
constexpr LONGLONG kPerSecond = 10000000;
constexpr LONGLONG kPerDay = kPerSecond * 86400;

// Days since 1 January 1970 of a proleptic Gregorian date, counted in 400-year eras.
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
  // Years run from March, so January and February belong to the year before and a leap day falls
  // at the very end.
  y -= m <= 2;
  // Division truncates towards zero; the shift makes negative years round down.
  LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  auto yoe = static_cast<unsigned>(y - era * 400);
  // Days from 1 March: for 1 May the month index is 2, and (153 * 2 + 2) / 5 = 61, the length of
  // March and April.
  unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970.
  return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

struct Civil {
  LONGLONG year;
  unsigned month, day;
};

// The inverse of DaysFromCivil, using the same March-based years and eras.
Civil CivilFromDays(LONGLONG z) {
  z += 719468;
  LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
  auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far before dividing: the era's last day, 146096, becomes
  // 145999 and gives year 399, not 400.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  unsigned d = doy - (153 * mp + 2) / 5 + 1;
  unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February go back to the calendar year that DaysFromCivil moved them out of.
  return Civil{static_cast<LONGLONG>(yoe) + era * 400 + (m <= 2), m, d};
}

bool IsLeap(unsigned y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

const LONGLONG kFileTimeEpoch = DaysFromCivil(1601, 1, 1);
const LONGLONG kVariantEpoch = DaysFromCivil(1899, 12, 30);

ULONGLONG Join(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

FILETIME Split(ULONGLONG v) {
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// The day (since 1970) of a SYSTEMTIME; false when a field is out of range.
bool DayOf(const SYSTEMTIME& s, int minYear, int maxYear, LONGLONG* out) {
  // The month is tested before DaysInMonth uses it as an index. The weekday is not looked at.
  if (s.wYear < minYear || s.wYear > maxYear || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 ||
      s.wDay > DaysInMonth(s.wYear, s.wMonth) || s.wHour > 23 || s.wMinute > 59 ||
      s.wSecond > 59 || s.wMilliseconds > 999)
    return false;
  *out = DaysFromCivil(s.wYear, s.wMonth, s.wDay);
  return true;
}

// Fills a SYSTEMTIME from a day (since 1970) and the seconds into that day.
void FillSystemTime(LONGLONG day, LONGLONG secondOfDay, WORD ms, SYSTEMTIME* s) {
  Civil c = CivilFromDays(day);
  s->wYear = static_cast<WORD>(c.year);
  s->wMonth = static_cast<WORD>(c.month);
  s->wDay = static_cast<WORD>(c.day);
  // 1 January 1970 was a Thursday (4).
  s->wDayOfWeek = static_cast<WORD>(((day % 7) + 11) % 7);
  // Expects 0 to 86399: 45296 gives 12:34:56.
  s->wHour = static_cast<WORD>(secondOfDay / 3600);
  s->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
  s->wSecond = static_cast<WORD>(secondOfDay % 60);
  s->wMilliseconds = ms;
}

// The value must be below 2^63 for the signed arithmetic to hold. Ticks short of a millisecond are
// dropped.
void ToSystemTime(ULONGLONG fileTime, SYSTEMTIME* s) {
  LONGLONG t = static_cast<LONGLONG>(fileTime);
  LONGLONG day = kFileTimeEpoch + t / kPerDay;
  LONGLONG rest = t % kPerDay;
  FillSystemTime(day, rest / kPerSecond, static_cast<WORD>(rest % kPerSecond / 10000), s);
}

BOOL InvalidParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

void WINAPI GetSystemTimeAsFileTime(LPFILETIME time) { *time = Split(tarvo::clock::NowFileTime()); }

void WINAPI GetSystemTime(LPSYSTEMTIME time) { ToSystemTime(tarvo::clock::NowFileTime(), time); }

void WINAPI GetLocalTime(LPSYSTEMTIME time) {
  // Read once, so the offset is the one that belongs to the very instant being shown.
  ULONGLONG now = tarvo::clock::NowFileTime();
  ToSystemTime(now + tarvo::clock::LocalOffsetFileTime(now), time);
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file) {
  LONGLONG day;
  // 1601 is where file times begin; 30827 is the last full year whose ticks fit in 63 bits.
  if (!DayOf(*system, 1601, 30827, &day)) return InvalidParameter();
  LONGLONG t = (day - kFileTimeEpoch) * kPerDay +
               (system->wHour * 3600LL + system->wMinute * 60 + system->wSecond) * kPerSecond +
               system->wMilliseconds * 10000LL;
  *file = Split(static_cast<ULONGLONG>(t));
  return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system) {
  ULONGLONG t = Join(*file);
  // From here on the value would turn negative in ToSystemTime.
  if (t >= 0x8000000000000000ULL) return InvalidParameter();
  ToSystemTime(t, system);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
  ULONGLONG t = Join(*utc);
  *local = Split(t + tarvo::clock::LocalOffsetFileTime(t));
  return TRUE;
}

// Accurate to the second: the milliseconds are checked for range but not carried over.
INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME system, DATE* variant) {
  LONGLONG day;
  if (!DayOf(*system, 100, 9999, &day)) return FALSE;
  double whole = static_cast<double>(day - kVariantEpoch);
  double fraction = (system->wHour * 3600.0 + system->wMinute * 60.0 + system->wSecond) / 86400.0;
  // Before the epoch the fraction still counts forward from midnight: -1.25 is 29 Dec, 06:00.
  *variant = whole < 0 ? whole - fraction : whole + fraction;
  return TRUE;
}

// The range test is written as a negation so that NaN, which fails both comparisons, is refused
// too.
INT WINAPI VariantTimeToSystemTime(DATE variant, LPSYSTEMTIME system) {
  // 1 Jan 100 and 31 Dec 9999 as days from the epoch.
  if (!(variant > -657435.0 && variant < 2958466.0)) return FALSE;
  double whole = std::trunc(variant);
  // The fraction counts forward from midnight whatever the sign: -1.25 gives day -1 and 21600
  // seconds, 06:00.
  auto seconds = static_cast<LONGLONG>(std::llround(std::fabs(variant - whole) * 86400.0));
  LONGLONG day = kVariantEpoch + static_cast<LONGLONG>(whole);
  if (seconds >= 86400) {  // rounding reached midnight of the next day
    seconds -= 86400;
    day += 1;
  }
  // Rounding up in the last second of 9999 can reach the year 10000.
  if (CivilFromDays(day).year > 9999) return FALSE;
  FillSystemTime(day, seconds, 0, system);
  return TRUE;
}
