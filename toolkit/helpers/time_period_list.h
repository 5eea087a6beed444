// A list of dated periods (absolute ranges and daily windows) that answers which one holds a moment.
#pragma once

#include "windows.h"

// Kinds of period.
enum : DWORD { PERIOD_RANGE = 1, PERIOD_DAILY = 2 };

// One period: for a daily window, start and end carry the window's times of day as well.
struct TimePeriod {
  SYSTEMTIME start;
  SYSTEMTIME end;
  DWORD kind;
  DWORD value;
};

class CTimePeriodList {
 public:
  // Capacities below 1 take the defaults (4 entries, growing by 8).
  explicit CTimePeriodList(int initialCapacity = 4, int growStep = 8);
  virtual ~CTimePeriodList();
  CTimePeriodList(const CTimePeriodList&) = delete;
  CTimePeriodList& operator=(const CTimePeriodList&) = delete;

  void SetRangeSeparator(char separator) { m_rangeSeparator = separator; }
  void SetWindowSeparator(char separator) { m_windowSeparator = separator; }
  int GetCount() const { return m_count; }
  const TimePeriod* GetAt(int index) const;

  // Parses "date [time]-date [time]" or, when the text holds the window separator,
  // "date-date<window separator>time-time", and adds it with its value. With checkValid, a period
  // that has ended or runs backwards is refused. 1 when added, 0 otherwise (the list unchanged).
  BOOL AddLine(const char* text, DWORD value, BOOL checkValid);
  // The first period holding the moment (null = the current local time); its value when asked.
  BOOL Find(const SYSTEMTIME* moment, DWORD* value) const;
  // 1 when the list is empty or every period lies wholly before the current local time.
  BOOL AllEnded() const;
  // Frees the storage.
  void Clear();
  // Empties the list, keeping its storage, and restores the default separators.
  void Reset();

 private:
  BOOL MakeRoom();
  BOOL ParseRange(const char* text, TimePeriod* period) const;
  BOOL ParseDaily(const char* text, TimePeriod* period) const;

  TimePeriod* m_entries = nullptr;
  int m_capacity = 0;
  int m_initialCapacity;
  int m_growStep;
  int m_count = 0;
  char m_rangeSeparator = '-';
  char m_windowSeparator = ',';
};

// Reads "year[.month[.day]]" (any non-digits separate) into the date of `time`, after setting the
// side's defaults (a start is 1 January 00:00:00, an end 31 December 23:59:59). 0 on a bad date.
BOOL ParsePeriodDate(const char* text, SYSTEMTIME* time, BOOL isStart);
// Reads "hour[:minute[:second]]" into the time of day; an empty text keeps the side's defaults.
BOOL ParsePeriodTime(const char* text, SYSTEMTIME* time, BOOL isStart);
// -1, 0 or 1 as a's date is before, on or after b's.
int CompareSystemDate(const SYSTEMTIME& a, const SYSTEMTIME& b);
// -1, 0 or 1 as a's time of day is before, at or after b's.
int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b);
// -1 when the moment is before the period (or before today's window), 1 after it, 0 inside.
int ComparePeriod(const SYSTEMTIME& moment, const TimePeriod& period);
// 1 when the period has ended by the current local date or runs backwards.
BOOL IsPeriodInvalid(const TimePeriod& period);
