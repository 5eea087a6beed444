// A list of dated periods (absolute ranges and daily windows) that answers which one holds a moment.
#include "time_period_list.h"

#include <cstdlib>
#include <cstring>

#include "helpers_time.h"

namespace {

// Turns lines of text into periods, keeps them in a growing array and finds the first one that
// holds a moment. AddLine chooses the layout by the window separator: a line with it goes to
// ParseDaily, a line without it to ParseRange. Parts left out of a line are filled with the
// earliest value on the start side and the latest on the end side, and both ends belong to the
// period. Find and AllEnded rest on ComparePeriod, which gives 0 inside, -1 while the period or
// its next window is still to come, and 1 once it is over.
constexpr int kDefaultInitial = 4;
constexpr int kDefaultGrow = 8;
constexpr size_t kLineLimit = 127;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

// With only years given, a start means January 1 at 00:00:00 and an end December 31 at 23:59:59,
// so "2024-2024" covers the whole year.
void SetSideDefaults(SYSTEMTIME* t, bool isStart) {
  t->wMonth = isStart ? 1 : 12;
  t->wDay = isStart ? 1 : 31;
  t->wHour = isStart ? 0 : 23;
  t->wMinute = t->wSecond = isStart ? 0 : 59;
}

void SetTimeDefaults(SYSTEMTIME* t, bool isStart) {
  t->wHour = isStart ? 0 : 23;
  t->wMinute = t->wSecond = isStart ? 0 : 59;
}

// Splits "date[ time]" at its first blank into a date and an optional time, both parsed.
bool ParseDateAndTime(const char* part, SYSTEMTIME* t, bool isStart) {
  part = SkipBlanks(part);
  char date[kLineLimit + 1];
  std::strncpy(date, part, kLineLimit);
  // strncpy writes no NUL when the source fills the limit, so the end is set by hand.
  date[kLineLimit] = 0;
  // Without a blank the time stays empty, and ParsePeriodTime then gives the side's default.
  const char* time = "";
  if (char* blank = std::strchr(date, ' ')) {
    *blank = 0;
    time = blank + 1;
  }
  // The order matters: ParsePeriodDate also sets default times and would overwrite a time parsed
  // before it.
  return ParsePeriodDate(date, t, isStart) && ParsePeriodTime(time, t, isStart);
}

// Periods are compared with local time, so their texts are read as local dates and times.
SYSTEMTIME Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

}  // namespace

BOOL ParsePeriodDate(const char* text, SYSTEMTIME* time, BOOL isStart) {
  if (!text || !time) return FALSE;
  // Defaults are written before the text is checked, so *time is changed even when the function
  // fails.
  SetSideDefaults(time, isStart);
  text = SkipBlanks(text);
  int n[3];
  const int count = ReadNumbers(text, n, 3);
  // A date without a year names no period.
  if (count == 0) return FALSE;
  int year = n[0];
  if (year > 10000) return FALSE;
  if (year < 100) year += 2000;
  if (count > 1 && (n[1] < 1 || n[1] > 12)) return FALSE;
  if (count > 2 && (n[2] < 1 || n[2] > 31)) return FALSE;
  time->wYear = static_cast<WORD>(year);
  if (count > 1) time->wMonth = static_cast<WORD>(n[1]);
  // An end of "2024/2" keeps day 31. The comparisons go field by field, so that still covers all
  // of February.
  if (count > 2) time->wDay = static_cast<WORD>(n[2]);
  return TRUE;
}

BOOL ParsePeriodTime(const char* text, SYSTEMTIME* time, BOOL isStart) {
  if (!text || !time) return FALSE;
  SetTimeDefaults(time, isStart);
  int n[3];
  const int count = ReadNumbers(SkipBlanks(text), n, 3);
  // 24 and 60 are accepted as upper limits, so an end of "24" reaches past 23:59:59.
  if ((count > 0 && n[0] > 24) || (count > 1 && n[1] > 60) || (count > 2 && n[2] > 60)) return FALSE;
  // Parts not given keep the defaults: an end of "18" means 18:59:59, a start of "18" means
  // 18:00:00.
  if (count > 0) time->wHour = static_cast<WORD>(n[0]);
  if (count > 1) time->wMinute = static_cast<WORD>(n[1]);
  if (count > 2) time->wSecond = static_cast<WORD>(n[2]);
  return TRUE;
}

namespace {

int Sign(int d) { return (d > 0) - (d < 0); }

}  // namespace

int CompareSystemDate(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  // WORD fields are promoted to int before the subtraction, so the difference can be negative.
  if (a.wYear != b.wYear) return Sign(a.wYear - b.wYear);
  if (a.wMonth != b.wMonth) return Sign(a.wMonth - b.wMonth);
  return Sign(a.wDay - b.wDay);
}

int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  if (a.wHour != b.wHour) return Sign(a.wHour - b.wHour);
  if (a.wMinute != b.wMinute) return Sign(a.wMinute - b.wMinute);
  return Sign(a.wSecond - b.wSecond);
}

int ComparePeriod(const SYSTEMTIME& moment, const TimePeriod& period) {
  const int toStart = CompareSystemDate(moment, period.start);
  const int toEnd = CompareSystemDate(moment, period.end);
  // In a range the clock time counts only on the first and last day: May 1 08:00 to May 3 18:00
  // holds May 2 at 03:00.
  if (period.kind == PERIOD_RANGE) {
    if (toStart < 0 || (toStart == 0 && CompareSystemTime(moment, period.start) < 0)) return -1;
    if (toEnd > 0 || (toEnd == 0 && CompareSystemTime(moment, period.end) > 0)) return 1;
    return 0;
  }
  // A daily window tests the clock time on each day, so 09:00 to 17:00 does not hold May 2 at
  // 03:00. It has to begin and end within one day.
  if (period.kind == PERIOD_DAILY) {
    if (toStart < 0) return -1;
    if (toEnd > 0) return 1;
    if (CompareSystemTime(moment, period.start) < 0) return -1;
    // After today's window: on the last day the period is over, before it the next window waits.
    if (CompareSystemTime(moment, period.end) > 0) return toEnd == 0 ? 1 : -1;
    return 0;
  }
  return 0;
}

BOOL IsPeriodInvalid(const TimePeriod& period) {
  const SYSTEMTIME now = Now();
  // Only the date decides here, so a period that ended earlier today is not yet invalid.
  if (CompareSystemDate(now, period.end) > 0) return TRUE;
  const int order = CompareSystemDate(period.start, period.end);
  // Clock times are compared only when both dates are equal; a daily window over several days may
  // pass with its times reversed.
  return order > 0 || (order == 0 && CompareSystemTime(period.start, period.end) > 0);
}

CTimePeriodList::CTimePeriodList(int initialCapacity, int growStep)
    : m_initialCapacity(initialCapacity < 1 ? kDefaultInitial : initialCapacity),
      m_growStep(growStep < 1 ? kDefaultGrow : growStep) {}

CTimePeriodList::~CTimePeriodList() { Clear(); }

const TimePeriod* CTimePeriodList::GetAt(int index) const {
  // The pointer leads into the array, so it must not be kept across an AddLine, which may move the
  // entries, or a Clear.
  return index >= 0 && index < m_count ? &m_entries[index] : nullptr;
}

BOOL CTimePeriodList::MakeRoom() {
  if (m_entries && m_count < m_capacity) return TRUE;
  // The first block has the initial capacity and later ones add a fixed step: 4 and 8 give 4, 12,
  // 20.
  const int capacity = m_entries ? m_capacity + m_growStep : m_initialCapacity;
  auto* grown = static_cast<TimePeriod*>(std::calloc(capacity, sizeof(TimePeriod)));
  // The old array is freed only after the copy, so a failed allocation leaves the list as it was.
  if (!grown) return FALSE;
  if (m_entries) std::memcpy(grown, m_entries, sizeof(TimePeriod) * m_count);
  std::free(m_entries);
  m_entries = grown;
  m_capacity = capacity;
  return TRUE;
}

BOOL CTimePeriodList::ParseRange(const char* text, TimePeriod* period) const {
  char line[kLineLimit + 1];
  std::strncpy(line, SkipBlanks(text), kLineLimit);
  line[kLineLimit] = 0;
  // The first separator splits the line, so the dates cannot contain it: with '-', write 2024/5/1
  // and not 2024-5-1.
  char* separator = std::strchr(line, m_rangeSeparator);
  if (!separator) return FALSE;
  *separator = 0;
  const char* end = separator + 1;
  while (*end && !IsDigit(*end)) ++end;
  // The end side needs at least one digit; "2024/5/1-" is refused and does not become an open
  // period.
  if (!*end) return FALSE;
  if (!ParseDateAndTime(line, &period->start, TRUE) || !ParseDateAndTime(end, &period->end, FALSE))
    return FALSE;
  period->kind = PERIOD_RANGE;
  return TRUE;
}

BOOL CTimePeriodList::ParseDaily(const char* text, TimePeriod* period) const {
  char line[kLineLimit + 1];
  std::strncpy(line, SkipBlanks(text), kLineLimit);
  line[kLineLimit] = 0;
  // The line is cut here first, so the search for the date separator cannot reach into the times.
  // "2024/5/1-2024/5/31,9:00-17:30" gives May 1 with 09:00:00 and May 31 with 17:30:59.
  char* window = std::strchr(line, m_windowSeparator);
  if (!window) return FALSE;
  *window = 0;
  char* dateSplit = std::strchr(line, m_rangeSeparator);
  char* timeSplit = std::strchr(window + 1, m_rangeSeparator);
  if (!dateSplit || !timeSplit) return FALSE;
  *dateSplit = 0;
  *timeSplit = 0;
  // Each date sets its side's default times first, so the times are read after the dates.
  if (!ParsePeriodDate(line, &period->start, TRUE) ||
      !ParsePeriodDate(dateSplit + 1, &period->end, FALSE) ||
      !ParsePeriodTime(window + 1, &period->start, TRUE) ||
      !ParsePeriodTime(timeSplit + 1, &period->end, FALSE))
    return FALSE;
  period->kind = PERIOD_DAILY;
  return TRUE;
}

BOOL CTimePeriodList::AddLine(const char* text, DWORD value, BOOL checkValid) {
  // Room is made before parsing, so a refused line may enlarge the array but does not change the
  // count.
  if (!text || !MakeRoom()) return FALSE;
  char line[kLineLimit + 1];
  std::strncpy(line, text, kLineLimit);
  line[kLineLimit] = 0;
  TimePeriod period;
  std::memset(&period, 0, sizeof period);
  const bool daily = std::strchr(line, m_windowSeparator) != nullptr;
  if (!(daily ? ParseDaily(line, &period) : ParseRange(line, &period))) return FALSE;
  // With checkValid, periods already past or reversed are refused; without it they are stored as
  // parsed.
  if (checkValid && IsPeriodInvalid(period)) return FALSE;
  period.value = value;
  // Entries keep the order they were added in, and Find stops at the first match, so the earlier
  // line wins where periods overlap.
  m_entries[m_count++] = period;
  return TRUE;
}

BOOL CTimePeriodList::Find(const SYSTEMTIME* moment, DWORD* value) const {
  // The clock is read once, so all entries are tested against the same moment.
  const SYSTEMTIME when = moment ? *moment : Now();
  for (int i = 0; i < m_count; ++i) {
    if (ComparePeriod(when, m_entries[i]) != 0) continue;
    if (value) *value = m_entries[i].value;
    return TRUE;
  }
  return FALSE;
}

BOOL CTimePeriodList::AllEnded() const {
  // An empty list counts as ended. Otherwise one period that is running or still to come is enough
  // for FALSE.
  if (m_count == 0) return TRUE;
  const SYSTEMTIME now = Now();
  for (int i = 0; i < m_count; ++i)
    if (ComparePeriod(now, m_entries[i]) <= 0) return FALSE;
  return TRUE;
}

void CTimePeriodList::Clear() {
  // Leaves the separators and the growth settings alone; with a null array the next AddLine
  // allocates the initial capacity again.
  std::free(m_entries);
  m_entries = nullptr;
  m_capacity = 0;
  m_count = 0;
}

void CTimePeriodList::Reset() {
  // Unlike Clear, this keeps the allocated array for reuse, and it puts both separators back to
  // '-' and ','.
  if (m_entries) std::memset(m_entries, 0, sizeof(TimePeriod) * m_capacity);
  m_count = 0;
  m_rangeSeparator = '-';
  m_windowSeparator = ',';
}
