// Text helpers: searching, cutting and replacing in 8-bit texts, and small text checks.
#pragma once

#include "windows.h"

// Case-insensitive search of the first 1,023 bytes of each text; the match's position in `text`.
const char* StrFindNoCase(const char* text, const char* pattern);
// Case-insensitive search (ASCII letters) of a whole text; the match's position or null.
const char* StrFindNoCaseChars(const char* text, const char* pattern);
// The first occurrence of ch (not NUL) in text, or null.
const char* StrFindChar(const char* text, char ch);

// Past the leading copies of ch.
const char* StrSkipChar(const char* text, char ch);
// Cuts trailing copies of ch; returns text.
char* StrTrimRightChar(char* text, char ch);
// 1 when ch is a (non-NUL) character of set.
BOOL StrCharInSet(char ch, const char* set);
// Past the leading characters that belong to set.
const char* StrSkipSet(const char* text, const char* set);
// Cuts trailing characters that belong to set; returns text.
char* StrTrimRightSet(char* text, const char* set);
// The text after the first `after` (the whole text when after is NUL), cut at the first `cutAt`
// when cutAt is given. Null when `after` is missing or ends the text.
char* StrAfterCharCutAt(char* text, char after, char cutAt);
// As StrAfterCharCutAt, but null as well when `cutAt` is missing.
char* StrBetween(char* text, char after, char cutAt);
// Cuts the text at the first ch; returns text.
char* StrCutAtChar(char* text, char ch);

// Formats into a buffer of `size` bytes; false when the whole text does not fit (the buffer then
// holds it cut): a cut path or address names another file, so its caller does not use it.
bool FormatFits(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Replacements in place in a buffer of `size` bytes. A result that would not fit leaves the text
// unchanged and fails (0 or -1).
BOOL StrReplaceFirst(char* text, DWORD size, const char* find, const char* replacement);
int StrReplaceAll(char* text, DWORD size, const char* find, const char* replacement);
BOOL StrReplaceFirstNoCase(char* text, DWORD size, const char* find, const char* replacement);
int StrReplaceAllNoCase(char* text, DWORD size, const char* find, const char* replacement);
// Every case-insensitive occurrence replaced; the number replaced, -1 when it would not fit.
inline int StrReplaceNoCase(char* text, DWORD size, const char* find, const char* replacement) {
  return StrReplaceAllNoCase(text, size, find, replacement);
}
// Replaces `length` bytes at `position` with replacement.
BOOL StrReplaceAt(char* text, DWORD size, DWORD position, DWORD length, const char* replacement);

// XORs each byte of the text (or of `length` bytes when length is not negative) with value.
void XorText(char* text, int length, BYTE value);
// Turns every tab into a blank; returns text.
char* TabsToBlanks(char* text);
// 1 for a text under 16 bytes without control characters or apostrophes.
BOOL IsPlainText(const char* text);
// 1 for a non-empty text of ASCII letters, digits, '_' and whole double-byte characters.
BOOL IsNameText(const char* text);
// The number of characters, a double-byte character counting as one.
int CountDbcsChars(const char* text);
// Copies the next word of a list separated by blanks and commas (cut to size - 1) and moves the
// cursor past it; 0 at the end of the list.
BOOL NextListWord(const char** cursor, char* word, int size);
