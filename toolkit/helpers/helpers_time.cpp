// Date and time helpers: packed forms, differences, texts and the YYYYMMDDHHMM number.
#include "helpers_time.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Converts SYSTEMTIME moments to and from a packed 32-bit value, decimal date numbers and text.
// The parsers take their digit runs from ReadNumbers, and parsers and unpackers alike store
// through SetFields, which also clears the day of week and the milliseconds. Differences go
// through SecondsOf, which builds on a count of days, so month lengths and leap years are handled
// in DaysFromCivil alone.
constexpr int kDosBaseYear = 1901;

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March becomes month 0 and February month 11; the fraction gives the days before a month, as
  // for April (153 * 1 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146,097 days, and 719,468 moves day 0 to 1970-01-01. That date gives era 4 and
  // doe 135,080: 584,388 + 135,080 - 719,468 = 0.
  return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

LONGLONG SecondsOf(const SYSTEMTIME& t) {
  return DaysFromCivil(t.wYear, t.wMonth, t.wDay) * 86400 + t.wHour * 3600 + t.wMinute * 60 +
         t.wSecond;
}


void SetFields(SYSTEMTIME* t, int year, int month, int day, int hour, int minute, int second) {
  std::memset(t, 0, sizeof *t);
  t->wYear = static_cast<WORD>(year);
  t->wMonth = static_cast<WORD>(month);
  t->wDay = static_cast<WORD>(day);
  t->wHour = static_cast<WORD>(hour);
  t->wMinute = static_cast<WORD>(minute);
  t->wSecond = static_cast<WORD>(second);
}

// The field a format code names, -1 for any other code.
int FieldOf(const SYSTEMTIME& t, char code) {
  switch (code) {
    case 'Y': return t.wYear;
    case 'm': return t.wMonth;
    case 'd': return t.wDay;
    case 'H': return t.wHour;
    case 'M': return t.wMinute;
    case 'S': return t.wSecond;
    default: return -1;
  }
}

}  // namespace

// Signs count as separators, so "2024-05-06" reads as 2024, 5, 6. Elements of out past the
// returned count are not written, and a null text gives 0.
int ReadNumbers(const char* p, int* out, int max) {
  int n = 0;
  while (p && n < max) {
    while (*p && (*p < '0' || *p > '9')) ++p;
    if (!*p) break;
    int v = 0;
    // Once v is above 100,000,000 further digits are dropped, so the largest result is
    // 1,000,000,009, which fits an int.
    for (; *p >= '0' && *p <= '9'; ++p) v = v > 100000000 ? v : v * 10 + (*p - '0');
    out[n++] = v;
  }
  return n;
}

DWORD PackDosTime(const SYSTEMTIME& t) {
  // Five bits of years: a moment outside 1901..1932 has no packed form, and wrapping it would
  // silently name another year.
  if (t.wYear < kDosBaseYear || t.wYear > kDosBaseYear + 31) return 0;
  const DWORD years = static_cast<DWORD>(t.wYear - kDosBaseYear);
  // The masks keep a field from spilling into its neighbour. Years stand highest and seconds
  // lowest, so packed values of valid moments sort in time order.
  return (t.wSecond & 0x3Fu) | (t.wMinute & 0x3Fu) << 6 | (t.wHour & 0x3Fu) << 12 |
         (t.wDay & 0x1Fu) << 18 | (t.wMonth & 0x0Fu) << 23 | years << 27;
}

void UnpackDosTime(DWORD packed, SYSTEMTIME* time) {
  if (!time) return;
  // A packed 0 comes out as year 1901 with month 0 and day 0, which is no date, so test for 0
  // before unpacking.
  SetFields(time, kDosBaseYear + static_cast<int>(packed >> 27), (packed >> 23) & 0x0F,
            (packed >> 18) & 0x1F, (packed >> 12) & 0x3F, (packed >> 6) & 0x3F, packed & 0x3F);
}

LONGLONG TimeDifference(const SYSTEMTIME& from, const SYSTEMTIME& to) {
  return SecondsOf(to) - SecondsOf(from);
}

char* FormatDateTime(const SYSTEMTIME& t, char* buffer, int size) {
  if (buffer && size > 0)
    std::snprintf(buffer, size, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
  return buffer;
}

BOOL ParseDateText(const char* text, SYSTEMTIME* time) {
  int n[3];
  if (!time || ReadNumbers(text, n, 3) < 3) return FALSE;
  // Two-digit years land in 2000..2099: 24 becomes 2024 and 99 becomes 2099, while 100 stays as it
  // is.
  SetFields(time, n[0] < 100 ? n[0] + 2000 : n[0], n[1], n[2], 0, 0, 0);
  return TRUE;
}

BOOL ParseDateTimeText(const char* text, SYSTEMTIME* time) {
  // The zeros stand in for time parts the text leaves out: "2024/5/6 7" becomes 07:00:00.
  int n[6] = {};
  if (!time || ReadNumbers(text, n, 6) < 3) return FALSE;
  SetFields(time, n[0] < 100 ? n[0] + 2000 : n[0], n[1], n[2], n[3], n[4], n[5]);
  return TRUE;
}

// The product fits a DWORD up to 4,294,967 seconds, a little under 50 days.
DWORD SecondsToTicks(DWORD seconds) { return seconds * 1000u; }

char* FormatTimeText(const char* format, const SYSTEMTIME& t, char* buffer, int size) {
  if (!buffer || size <= 0) return buffer;
  std::string out;
  for (const char* p = format; p && *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    const char code = *++p;
    const int value = FieldOf(t, code);
    // An unknown code is copied with its percent sign, so "%x" stays "%x", while "%%" gives a
    // single one.
    if (value < 0) {
      if (code != '%') out += '%';
      out += code;
      continue;
    }
    char field[16];
    std::snprintf(field, sizeof field, code == 'Y' ? "%04d" : "%02d", value);
    out += field;
  }
  // Passed as an argument, not as the format, because out may hold percent signs. A long result is
  // cut to size - 1 characters.
  std::snprintf(buffer, size, "%s", out.c_str());
  return buffer;
}

// Starts in 64 bits because the twelve digits do not fit in 32: 2024-05-06 07:08 becomes
// 202405060708.
LONGLONG PackYmdhm(const SYSTEMTIME& t) {
  return ((((LONGLONG{t.wYear} % 10000) * 100 + t.wMonth % 100) * 100 + t.wDay % 100) * 100 +
          t.wHour % 100) * 100 + t.wMinute % 100;
}

void UnpackYmdhm(LONGLONG number, int* year, int* month, int* day, int* hour, int* minute) {
  if (number < 0) number = 0;
  if (minute) *minute = static_cast<int>(number % 100);
  if (hour) *hour = static_cast<int>(number / 100 % 100);
  if (day) *day = static_cast<int>(number / 10000 % 100);
  if (month) *month = static_cast<int>(number / 1000000 % 100);
  if (year) *year = static_cast<int>(number / 100000000 % 10000);
}

char* FormatYmdhm(LONGLONG number, char* buffer, int size) {
  int y, mo, d, h, mi;
  UnpackYmdhm(number, &y, &mo, &d, &h, &mi);
  if (buffer && size > 0)
    std::snprintf(buffer, size, "%04d-%02d-%02d %02d:%02d:00", y, mo, d, h, mi);
  return buffer;
}

void YmdhmToTime(LONGLONG number, SYSTEMTIME* time) {
  int y, mo, d, h, mi;
  UnpackYmdhm(number, &y, &mo, &d, &h, &mi);
  if (time) SetFields(time, y, mo, d, h, mi, 0);
}

// 20240506 splits into 20240506 / 10000 = 2024, then 202405 % 100 = 5, then 20240506 % 100 = 6.
void DateNumberToTime(DWORD number, SYSTEMTIME* time) {
  if (time)
    SetFields(time, static_cast<int>(number / 10000 % 10000), number / 100 % 100, number % 100, 0,
              0, 0);
}
