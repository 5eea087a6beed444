// Date and time helpers: packed forms, differences, texts and the YYYYMMDDHHMM number.
#pragma once

#include "windows.h"

// A 32-bit packed moment: seconds, minutes and hours in 6-bit fields from the low end, then the
// day (5 bits), the month (4 bits) and the years since 1901 (5 bits). 0 for a year outside
// 1901..1932, which the form cannot hold.
DWORD PackDosTime(const SYSTEMTIME& time);
// The reverse of PackDosTime; day of week and milliseconds are 0.
void UnpackDosTime(DWORD packed, SYSTEMTIME* time);
// Seconds from `from` to `to` (negative when `to` is earlier).
LONGLONG TimeDifference(const SYSTEMTIME& from, const SYSTEMTIME& to);
// "YYYY-MM-DD hh:mm:ss" into buffer (size bytes); returns buffer.
char* FormatDateTime(const SYSTEMTIME& time, char* buffer, int size);
// Three numbers (year, month, day, any separators); a year below 100 gets 2000 added.
BOOL ParseDateText(const char* text, SYSTEMTIME* time);
// Up to six numbers: year, month, day, then hour, minute and second; at least the date.
BOOL ParseDateTimeText(const char* text, SYSTEMTIME* time);
// Reads up to `max` decimal numbers separated by runs of non-digits; returns how many were read.
// Values saturate well above every date limit, so long digit runs cannot overflow.
int ReadNumbers(const char* text, int* out, int max);
// Milliseconds of the tick count in a number of seconds.
DWORD SecondsToTicks(DWORD seconds);
// Formats a moment by a pattern: %Y year, %m month, %d day, %H hour, %M minute, %S second, %% '%';
// other characters are copied. Returns buffer.
char* FormatTimeText(const char* format, const SYSTEMTIME& time, char* buffer, int size);
// A date and time as the decimal number YYYYMMDDHHMM.
LONGLONG PackYmdhm(const SYSTEMTIME& time);
// The fields of a YYYYMMDDHHMM number, each read mod 100 (the year mod 10,000).
void UnpackYmdhm(LONGLONG number, int* year, int* month, int* day, int* hour, int* minute);
// "YYYY-MM-DD hh:mm:00" of a YYYYMMDDHHMM number; returns buffer.
char* FormatYmdhm(LONGLONG number, char* buffer, int size);
// The moment a YYYYMMDDHHMM number names.
void YmdhmToTime(LONGLONG number, SYSTEMTIME* time);
// The midnight a YYYYMMDD number names.
void DateNumberToTime(DWORD number, SYSTEMTIME* time);
