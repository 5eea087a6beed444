// Text helpers: searching, cutting and replacing in 8-bit texts, and small text checks.
#include "helpers_text.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Finds, cuts, trims, replaces and checks NUL-terminated texts held in the caller's buffers.
// Searches return pointers into the caller's text, and cuts and trims write a NUL into it, so a
// result lives only as long as that buffer. The find-and-replace functions differ only in the
// flags they hand to Replace, which walks the text with Search and copies its result back only
// when it fits. Case is folded in two ways: Search folds ASCII letters alone, while StrFindNoCase
// lowers bounded copies with _strlwr.
constexpr size_t kSearchLimit = 1023;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Needs no length for a: the pattern b has no NUL in its first n bytes, so the NUL that ends a
// differs and stops the loop.
bool EqualNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

const char* Search(const char* text, const char* pattern, bool noCase) {
  const size_t n = std::strlen(pattern);
  for (const char* p = text; *p; ++p)
    if (noCase ? EqualNoCase(p, pattern, n) : std::strncmp(p, pattern, n) == 0) return p;
  // An empty pattern already matches at the first byte of a non-empty text, so this case matters
  // only when the text is empty too.
  return n == 0 ? text : nullptr;
}

// One pass of replacements built aside, so that a result that does not fit changes nothing.
int Replace(char* text, DWORD size, const char* find, const char* replacement, bool noCase,
            bool all) {
  // An empty find text must be refused: it would match without moving p forward, and the loop
  // would not end.
  if (!text || !find || !*find || !replacement) return -1;
  const size_t findLength = std::strlen(find);
  std::string out;
  int count = 0;
  const char* p = text;
  while (const char* hit = Search(p, find, noCase)) {
    out.append(p, hit);
    out += replacement;
    // The search goes on behind the match in the source, so inserted text is not searched again:
    // "a" to "aa" in "aba" gives "aabaa" and a count of 2.
    p = hit + findLength;
    ++count;
    if (!all) break;
  }
  out += p;
  // The size includes the NUL, so a result of 7 characters needs 8 bytes.
  if (out.size() + 1 > size) return -1;
  std::memcpy(text, out.c_str(), out.size() + 1);
  return count;
}

bool IsListSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

}  // namespace

const char* StrFindNoCase(const char* text, const char* pattern) {
  if (!text || !pattern) return nullptr;
  char lowText[kSearchLimit + 1];
  char lowPattern[kSearchLimit + 1];
  lstrcpynA(lowText, text, sizeof lowText);
  lstrcpynA(lowPattern, pattern, sizeof lowPattern);
  _strlwr(lowText);
  _strlwr(lowPattern);
  const char* hit = std::strstr(lowText, lowPattern);
  // Lowering changes bytes one for one, so an offset in the copy is the same offset in the
  // caller's text.
  return hit ? text + (hit - lowText) : nullptr;
}

const char* StrFindNoCaseChars(const char* text, const char* pattern) {
  return text && pattern ? Search(text, pattern, true) : nullptr;
}

const char* StrFindChar(const char* text, char ch) {
  return text && ch ? std::strchr(text, ch) : nullptr;
}

const char* StrSkipChar(const char* text, char ch) {
  while (ch && *text == ch) ++text;
  return text;
}

char* StrTrimRightChar(char* text, char ch) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ch) text[--n] = 0;
  return text;
}

// strchr also finds the NUL that ends set. Without the test of ch, StrSkipSet would run past the
// end of its text.
BOOL StrCharInSet(char ch, const char* set) { return ch && set && std::strchr(set, ch); }

const char* StrSkipSet(const char* text, const char* set) {
  while (StrCharInSet(*text, set)) ++text;
  return text;
}

char* StrTrimRightSet(char* text, const char* set) {
  size_t n = std::strlen(text);
  while (n > 0 && StrCharInSet(text[n - 1], set)) text[--n] = 0;
  return text;
}

char* StrAfterCharCutAt(char* text, char after, char cutAt) {
  if (!text) return nullptr;
  char* start = text;
  if (after) {
    char* hit = std::strchr(text, after);
    // A mark that ends the text counts as missing: "key=" with '=' gives null, not an empty text.
    if (!hit || !hit[1]) return nullptr;
    start = hit + 1;
  }
  if (cutAt) StrCutAtChar(start, cutAt);
  return start;
}

char* StrBetween(char* text, char after, char cutAt) {
  // Asks for no cut here, so that a missing cutAt can be reported with the text still unchanged.
  char* start = StrAfterCharCutAt(text, after, 0);
  if (!start) return nullptr;
  if (cutAt) {
    char* end = std::strchr(start, cutAt);
    if (!end) return nullptr;
    *end = 0;
  }
  return start;
}

char* StrCutAtChar(char* text, char ch) {
  if (char* hit = ch ? std::strchr(text, ch) : nullptr) *hit = 0;
  return text;
}

BOOL StrReplaceFirst(char* text, DWORD size, const char* find, const char* replacement) {
  return Replace(text, size, find, replacement, false, false) > 0;
}

int StrReplaceAll(char* text, DWORD size, const char* find, const char* replacement) {
  return Replace(text, size, find, replacement, false, true);
}

BOOL StrReplaceFirstNoCase(char* text, DWORD size, const char* find, const char* replacement) {
  return Replace(text, size, find, replacement, true, false) > 0;
}

int StrReplaceAllNoCase(char* text, DWORD size, const char* find, const char* replacement) {
  return Replace(text, size, find, replacement, true, true);
}

BOOL StrReplaceAt(char* text, DWORD size, DWORD position, DWORD length, const char* replacement) {
  if (!text || !replacement) return FALSE;
  const size_t n = std::strlen(text);
  // Written as a subtraction because position + length could wrap in 32 bits; the first test keeps
  // n - position from going below zero.
  if (position > n || length > n - position) return FALSE;
  std::string out(text, position);
  out += replacement;
  out += text + position + length;
  if (out.size() + 1 > size) return FALSE;
  std::memcpy(text, out.c_str(), out.size() + 1);
  return TRUE;
}

void XorText(char* text, int length, BYTE value) {
  if (!text) return;
  // A byte equal to value turns into NUL, so undoing the XOR needs the explicit length; strlen
  // could stop early.
  const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(text[i] ^ value);
}

char* TabsToBlanks(char* text) {
  for (char* p = text; p && *p; ++p)
    if (*p == '\t') *p = ' ';
  return text;
}

BOOL IsPlainText(const char* text) {
  if (!text) return FALSE;
  size_t n = 0;
  for (; text[n]; ++n) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and fail the control character
    // test.
    const auto c = static_cast<unsigned char>(text[n]);
    if (c < 0x20 || c == 0x7F || c == '\'') return FALSE;
  }
  return n < 16;
}

BOOL IsNameText(const char* text) {
  if (!text || !*text) return FALSE;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (IsDBCSLeadByte(c)) {
      if (!p[1]) return FALSE;  // a lead byte without its trail byte
      ++p;
    } else if (!(std::isalnum(c) || c == '_') || c >= 0x80) {
      return FALSE;
    }
  }
  return TRUE;
}

// A lead byte right before the NUL counts as one character; the p[1] test keeps the loop from
// stepping over the terminator.
int CountDbcsChars(const char* text) {
  int count = 0;
  for (const char* p = text; p && *p; ++p, ++count)
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ++p;
  return count;
}

BOOL NextListWord(const char** cursor, char* word, int size) {
  if (!cursor || !*cursor || !word || size < 1) return FALSE;
  const char* p = *cursor;
  while (IsListSeparator(*p)) ++p;
  if (!*p) {
    *cursor = p;
    return FALSE;
  }
  const char* start = p;
  while (*p && !IsListSeparator(*p)) ++p;
  // Only the copy is cut; the cursor still passes the whole word. With size 4, "alpha,beta" gives
  // "alp" and then "bet".
  const size_t n = std::min<size_t>(p - start, static_cast<size_t>(size - 1));
  std::memcpy(word, start, n);
  word[n] = 0;
  *cursor = p;
  return TRUE;
}

bool FormatFits(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(out, size, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs without its NUL, so a result equal to size
  // has already lost a character.
  return written >= 0 && static_cast<size_t>(written) < size;
}
