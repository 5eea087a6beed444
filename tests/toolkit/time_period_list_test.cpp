// CTimePeriodList: parsing ranges and daily windows, comparing moments and finding periods.
#include "time_period_list.h"

#include <gtest/gtest.h>

#include "test_env.h"
#include "toolkit_env.h"

namespace {

using tarvo::test::At;

struct Fields { int y, mo, d, h, mi, s; };

// The weekday and the milliseconds must stay 0: 1 May 2006 was a Monday, yet its wDayOfWeek is
// expected to be 0.
void ExpectAt(const SYSTEMTIME& t, const Fields& f, const char* line) {
  EXPECT_EQ(t.wYear, f.y) << line;
  EXPECT_EQ(t.wMonth, f.mo) << line;
  EXPECT_EQ(t.wDay, f.d) << line;
  EXPECT_EQ(t.wHour, f.h) << line;
  EXPECT_EQ(t.wMinute, f.mi) << line;
  EXPECT_EQ(t.wSecond, f.s) << line;
  EXPECT_EQ(t.wDayOfWeek, 0) << line;
  EXPECT_EQ(t.wMilliseconds, 0) << line;
}

TEST(TimePeriodList, LinesParseToTheirPeriods) {
  // Parts left out widen the period: the start takes the lowest value and the end the highest, so
  // an end of 2006/5 becomes 31 May 23:59:59 and 20:30 becomes 20:30:59. A daily line stores its
  // dates and the times of its window together in start and end.
  const struct { const char* line; Fields start, end; DWORD kind; } cases[] = {
      {"2006.1.1-2006.12.31", {2006, 1, 1, 0, 0, 0}, {2006, 12, 31, 23, 59, 59}, PERIOD_RANGE},
      {"6.1.1-6.12.31", {2006, 1, 1, 0, 0, 0}, {2006, 12, 31, 23, 59, 59}, PERIOD_RANGE},
      {"2006.5.1 8:00-2006.5.3 20:30", {2006, 5, 1, 8, 0, 0}, {2006, 5, 3, 20, 30, 59}, PERIOD_RANGE},
      {"  2006/5/1 - 2006/5", {2006, 5, 1, 0, 0, 0}, {2006, 5, 31, 23, 59, 59}, PERIOD_RANGE},
      {"2006年5月1日-2007年", {2006, 5, 1, 0, 0, 0}, {2007, 12, 31, 23, 59, 59}, PERIOD_RANGE},
      {"2006.1.1-2006.1.31&20:00-22:00", {2006, 1, 1, 20, 0, 0}, {2006, 1, 31, 22, 0, 59}, PERIOD_DAILY},
      {"2006.1.1-2006.1.31&-", {2006, 1, 1, 0, 0, 0}, {2006, 1, 31, 23, 59, 59}, PERIOD_DAILY},
  };
  for (const auto& c : cases) {
    CTimePeriodList list;
    list.SetWindowSeparator('&');
    // FALSE leaves out the validity check, which would refuse these long ended periods. A failed
    // ASSERT ends the test before GetAt(0) is used on an empty list.
    ASSERT_TRUE(list.AddLine(c.line, 7, FALSE)) << c.line;
    const TimePeriod* p = list.GetAt(0);
    ExpectAt(p->start, c.start, c.line);
    ExpectAt(p->end, c.end, c.line);
    EXPECT_EQ(p->kind, c.kind) << c.line;
    EXPECT_EQ(p->value, 7u) << c.line;
  }
}

TEST(TimePeriodList, BadLinesAddNothing) {
  const char* bad[] = {
      "2006.13.1-2006.12.31", "2006.1.0-2006.12.31", "10001.1.1-10001.2.1", "2006.1.1",
      "2006.1.1-", "2006.1.1-x", "", "   ", "-2006.1.1", "2006.1.1 25:00-2006.1.2",
      "2006.1.1 8:61-2006.1.2", "2006.1.1-2006.1.31&20:00", "2006.1.1&20:00-22:00",
      "2006.1.1-2006.1.31&20:00-25:00", "99999999999999.1.1-2006.1.1",
  };
  // One list takes all the bad lines, so anything a refused line left behind would show in the
  // count. Year 10001 is refused and 10000 accepted; the year of fourteen digits, too big for 32
  // bits, must not wrap into a valid one.
  CTimePeriodList list;
  list.SetWindowSeparator('&');
  for (const char* line : bad) EXPECT_FALSE(list.AddLine(line, 1, FALSE)) << '"' << line << '"';
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.AddLine("10000.1.1-10000.2.1", 1, FALSE));
}

TEST(TimePeriodList, DailyWindowComparesByDateThenTimeOfDay) {
  CTimePeriodList list;
  list.SetWindowSeparator('&');
  ASSERT_TRUE(list.AddLine("2006.1.1-2006.1.31&20:00-22:00", 3, FALSE));
  const TimePeriod& window = *list.GetAt(0);
  // Inside the dates but outside the hours the answer is -1 while another window is to come, even
  // at 23:00 on the 15th. At 23:00 on the 31st none is left, so it is 1. Outside the dates the
  // time of day has no say.
  const struct { SYSTEMTIME at; int expected; } cases[] = {
      {At(2006, 1, 15, 21, 0), 0},     {At(2006, 1, 15, 23, 0), -1}, {At(2006, 1, 31, 23, 0), 1},
      {At(2006, 1, 15, 19, 59, 59), -1}, {At(2006, 1, 15, 22, 0, 59), 0}, {At(2005, 12, 31, 21, 0), -1},
      {At(2006, 2, 1, 21, 0), 1},      {At(2006, 1, 1, 20, 0), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ComparePeriod(c.at, window), c.expected);
  DWORD value = 0;
  const SYSTEMTIME nine = At(2006, 1, 15, 21, 0);
  EXPECT_TRUE(list.Find(&nine, &value));
  EXPECT_EQ(value, 3u);
}

TEST(TimePeriodList, RangeComparesAtItsEdges) {
  CTimePeriodList list;
  ASSERT_TRUE(list.AddLine("2006.5.1 8:00-2006.5.3 20:30", 1, FALSE));
  const TimePeriod& range = *list.GetAt(0);
  EXPECT_EQ(ComparePeriod(At(2006, 5, 1, 7, 59, 59), range), -1);
  EXPECT_EQ(ComparePeriod(At(2006, 5, 1, 8, 0, 0), range), 0);
  EXPECT_EQ(ComparePeriod(At(2006, 5, 2, 3, 0, 0), range), 0);  // times only bound the edge days
  // An end of 20:30 takes in its whole minute, so 20:30:59 is inside and 20:31:00 is past.
  EXPECT_EQ(ComparePeriod(At(2006, 5, 3, 20, 30, 59), range), 0);
  EXPECT_EQ(ComparePeriod(At(2006, 5, 3, 20, 31, 0), range), 1);
  TimePeriod other = range;
  // A kind that is neither range nor daily compares as 0, even for a moment years before the
  // start.
  other.kind = 9;
  EXPECT_EQ(ComparePeriod(At(1990, 1, 1), other), 0);
}

TEST(TimePeriodList, FindReportsTheFirstMatchInListOrder) {
  CTimePeriodList list(1, 1);  // grows on every line
  ASSERT_TRUE(list.AddLine("2006.1.1-2006.12.31", 10, FALSE));
  ASSERT_TRUE(list.AddLine("2006.6.1-2006.6.30", 20, FALSE));
  ASSERT_TRUE(list.AddLine("2007.1.1-2007.12.31", 30, FALSE));
  DWORD value = 0;
  const SYSTEMTIME june = At(2006, 6, 15);
  // 15 June lies in the first two periods; the one added earlier wins with 10, though the second
  // is narrower.
  ASSERT_TRUE(list.Find(&june, &value));
  EXPECT_EQ(value, 10u);
  const SYSTEMTIME later = At(2007, 3, 1);
  ASSERT_TRUE(list.Find(&later, nullptr));
  const SYSTEMTIME none = At(2008, 1, 1);
  value = 0;
  EXPECT_FALSE(list.Find(&none, &value));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(list.GetAt(2)->value, 30u);
}

// The date helper passes over the hours, so 23 against 1 gives 0. The time helper passes over the
// date, so one second decides between 2006 and 1990.
TEST(TimePeriodList, ComparisonHelpersOrderFields) {
  EXPECT_EQ(CompareSystemDate(At(2006, 5, 1), At(2006, 5, 2)), -1);
  EXPECT_EQ(CompareSystemDate(At(2006, 5, 1, 23), At(2006, 5, 1, 1)), 0);
  EXPECT_EQ(CompareSystemDate(At(2007, 1, 1), At(2006, 12, 31)), 1);
  EXPECT_EQ(CompareSystemTime(At(2006, 1, 1, 8, 0, 1), At(1990, 5, 5, 8, 0, 0)), 1);
  EXPECT_EQ(CompareSystemTime(At(2006, 1, 1, 8, 0, 0), At(2006, 1, 1, 8, 0, 0)), 0);
  EXPECT_EQ(CompareSystemTime(At(2006, 1, 1, 7, 59, 59), At(2006, 1, 1, 8, 0, 0)), -1);
}

TEST(TimePeriodList, CheckValidRefusesEndedAndBackwardPeriods) {
  CTimePeriodList list;
  EXPECT_FALSE(list.AddLine("2006.1.1-2006.12.31", 1, TRUE));  // long ended
  // Year 2998 lies far ahead, so the refusal comes from the order of start and end, not from
  // having ended. Within one day the times decide.
  EXPECT_FALSE(list.AddLine("2998.5.1-2998.4.1", 1, TRUE));    // starts after its end
  EXPECT_FALSE(list.AddLine("2998.5.1 10:00-2998.5.1 9:00", 1, TRUE));
  EXPECT_TRUE(list.AddLine("2998.5.1 9:00-2998.5.1 10:00", 1, TRUE));
  EXPECT_TRUE(list.AddLine("2006.1.1-2006.12.31", 1, FALSE));
  EXPECT_EQ(list.GetCount(), 2);
}

// The tests' clock stands at 14 March 2026, 10:00 local time.
TEST(TimePeriodList, ValidityAndLookUpFollowTheCurrentLocalTime) {
  ASSERT_EQ(tarvo::test::kStartTime.wDay, 14);
  CTimePeriodList list;
  // The validity check goes by the date of the end: the 13th is refused, while 9:00 today passes
  // although it is already 10:00.
  EXPECT_FALSE(list.AddLine("2026.3.1-2026.3.13", 1, TRUE));        // ended yesterday
  EXPECT_TRUE(list.AddLine("2026.3.14 8:00-2026.3.14 9:00", 2, TRUE));  // ends earlier today: valid
  EXPECT_TRUE(list.AddLine("2026.3.14 9:00-2026.3.14 23:00", 3, TRUE));
  DWORD value = 0;
  // A null moment means now. At 10:00 the period that ended at 9:00:59 is past, so the one with
  // value 3 is found.
  ASSERT_TRUE(list.Find(nullptr, &value));
  EXPECT_EQ(value, 3u);
  EXPECT_FALSE(list.AllEnded());

  CTimePeriodList ended;
  // This ended one second before 10:00, so AllEnded weighs the time of day, which the check in
  // AddLine does not.
  ASSERT_TRUE(ended.AddLine("2026.3.14 8:00-2026.3.14 9:59:59", 1, TRUE));
  ASSERT_TRUE(ended.AddLine("2025.1.1-2026.3.13", 2, FALSE));
  EXPECT_TRUE(ended.AllEnded());
  EXPECT_FALSE(ended.Find(nullptr, nullptr));
  ASSERT_TRUE(ended.AddLine("2026.3.15-2026.3.20", 3, TRUE));  // still to come: not ended
  EXPECT_FALSE(ended.AllEnded());
}

TEST(TimePeriodList, AllEndedClearAndReset) {
  CTimePeriodList list;
  // An empty list counts as all ended.
  EXPECT_TRUE(list.AllEnded());
  ASSERT_TRUE(list.AddLine("2006.1.1-2006.12.31", 1, FALSE));
  EXPECT_TRUE(list.AllEnded());
  ASSERT_TRUE(list.AddLine("2006.1.1-2998.12.31", 2, FALSE));
  EXPECT_FALSE(list.AllEnded());
  list.SetRangeSeparator('~');
  // Reset empties the list and also puts the range separator back, which the next line, written
  // with '-', depends on.
  list.Reset();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.AddLine("2006.1.1-2006.2.1", 1, FALSE));  // '-' again
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.AddLine("2006.1.1-2006.2.1", 1, FALSE));
}

}  // namespace
