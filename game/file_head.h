// The 100-byte head that layout and history files share, and the texts written into it.
#pragma once

#include <cstddef>

#include "windows.h"

// A saved file's head, little-endian:
//   0 Mark "TW" | 2 Kind u16 | 4 Year u16 (1998) | 6 Version u16 | 8 Time[26] (asctime text,
//   line feed and NUL) | 34 zero u16 | 36 Text[64] (NUL-terminated, zero-filled)
struct TW_FILE_HEAD {
  CHAR Mark[2];
  WORD Kind;
  WORD Year;
  WORD Version;
  CHAR Time[26];
  WORD Zero;
  CHAR Text[64];
};
static_assert(sizeof(TW_FILE_HEAD) == 100);
static_assert(offsetof(TW_FILE_HEAD, Time) == 8 && offsetof(TW_FILE_HEAD, Zero) == 34 &&
              offsetof(TW_FILE_HEAD, Text) == 36);

constexpr WORD kFileYear = 1998;
constexpr WORD kLayoutKind = 1001, kLayoutVersion = 708;
constexpr WORD kHistoryKind = 1002, kHistoryVersion = 710;

/// Fills a head: the mark, the three words, the local time now and the text (cut to fit).
void FillFileHead(TW_FILE_HEAD* head, WORD kind, WORD version, LPCSTR text);
/// The local time now as the C library's asctime text (25 characters with the line feed) into
/// a buffer of 26 bytes.
void LocalTimeText(CHAR (&text)[26]);
/// Copies text into a field of size bytes, cut so that it ends with a NUL and no half of a
/// double-byte character; the rest of the field is zero-filled.
void CopyTextCut(CHAR* field, size_t size, LPCSTR text);
