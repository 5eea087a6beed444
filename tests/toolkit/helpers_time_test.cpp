// Date and time helpers: packed forms, differences, texts and YYYYMMDDHHMM numbers.
#include "helpers_time.h"

#include <gtest/gtest.h>

#include "toolkit_env.h"

namespace {

using tarvo::test::At;

// Checks the fields one by one, so a failure names the one that differs. wDayOfWeek and
// wMilliseconds are not compared, so a helper that fills them differently still passes.
void ExpectSame(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  EXPECT_EQ(a.wYear, b.wYear);
  EXPECT_EQ(a.wMonth, b.wMonth);
  EXPECT_EQ(a.wDay, b.wDay);
  EXPECT_EQ(a.wHour, b.wHour);
  EXPECT_EQ(a.wMinute, b.wMinute);
  EXPECT_EQ(a.wSecond, b.wSecond);
}

TEST(HelpersTime, DosTimePacksFieldsAndRoundTrips) {
  const SYSTEMTIME t = At(1930, 12, 31, 23, 59, 58);
  const DWORD packed = PackDosTime(t);
  EXPECT_EQ(packed & 0x3F, 58u);
  // 1930 gives 29, an offset from 1901. Five bits end at 31, which is 1932, so 2006 (offset 105)
  // cannot be held and packs to 0, as does 1900, which lies before the base.
  EXPECT_EQ(packed >> 27, 29u);
  SYSTEMTIME back;
  UnpackDosTime(packed, &back);
  ExpectSame(back, t);
  EXPECT_EQ(PackDosTime(At(2006, 5, 1)), 0u);  // beyond what five bits of years hold
  EXPECT_EQ(PackDosTime(At(1900, 5, 1)), 0u);
}

TEST(HelpersTime, TimeDifferenceCountsSecondsAcrossMonthsAndLeapDays) {
  EXPECT_EQ(TimeDifference(At(2006, 1, 1), At(2006, 1, 1, 0, 1, 5)), 65);
  // 2008 has a 29 February, so this span is two days; the same dates in 2006 below are one day
  // apart.
  EXPECT_EQ(TimeDifference(At(2008, 2, 28), At(2008, 3, 1)), 2 * 86400);
  EXPECT_EQ(TimeDifference(At(2006, 2, 28), At(2006, 3, 1)), 86400);
  // The result is signed, second moment minus first, so a reversed pair one second apart gives -1.
  EXPECT_EQ(TimeDifference(At(2007, 1, 1), At(2006, 12, 31, 23, 59, 59)), -1);
  EXPECT_EQ(TimeDifference(At(2000, 1, 1), At(2001, 1, 1)), 366 * 86400);
}

TEST(HelpersTime, TextsOfMoments) {
  char buffer[64];
  EXPECT_STREQ(FormatDateTime(At(2006, 5, 1, 8, 7, 6), buffer, sizeof buffer), "2006-05-01 08:07:06");
  EXPECT_STREQ(FormatTimeText("%Y/%m/%d %H.%M.%S %% %q", At(2006, 5, 1, 8, 7, 6), buffer, sizeof buffer),
               "2006/05/01 08.07.06 % %q");
  char small[8];
  // Eight bytes hold seven characters and the terminator, so "2006-05-01" is cut after "2006-05"
  // and still ends properly.
  EXPECT_STREQ(FormatTimeText("%Y-%m-%d", At(2006, 5, 1), small, sizeof small), "2006-05");
  SYSTEMTIME t;
  // A one-digit year counts from 2000, and month and day need no leading zero.
  ASSERT_TRUE(ParseDateText("6/5/1", &t));
  ExpectSame(t, At(2006, 5, 1));
  EXPECT_FALSE(ParseDateText("2006-5", &t));
  ASSERT_TRUE(ParseDateTimeText("2006-05-01 08:30", &t));
  ExpectSame(t, At(2006, 5, 1, 8, 30, 0));
  EXPECT_EQ(SecondsToTicks(3), 3000u);
}

TEST(HelpersTime, YmdhmNumbers) {
  const LONGLONG n = PackYmdhm(At(2006, 5, 1, 20, 30, 45));
  EXPECT_EQ(n, 200605012030LL);
  int y, mo, d, h, mi;
  UnpackYmdhm(n, &y, &mo, &d, &h, &mi);
  // The LL factor makes the sum 64-bit: 2006 * 100000000 alone is far beyond an int.
  EXPECT_EQ(y * 100000000LL + mo * 1000000 + d * 10000 + h * 100 + mi, n);
  char buffer[32];
  EXPECT_STREQ(FormatYmdhm(n, buffer, sizeof buffer), "2006-05-01 20:30:00");
  SYSTEMTIME t;
  YmdhmToTime(n, &t);
  ExpectSame(t, At(2006, 5, 1, 20, 30, 0));
  DateNumberToTime(20060501, &t);
  ExpectSame(t, At(2006, 5, 1));
}

}  // namespace
