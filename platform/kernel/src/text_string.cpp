// Byte-string calls of the platform and its runtime: copies, comparisons, case and number texts.
#include <cctype>
#include <climits>
#include <cstring>

#include "text_internal.h"
#include "win_text.h"

namespace tarvo::text {

// Implements byte-string calls in which case changes touch only ASCII letters and leave both bytes
// of a double-byte character alone. Whole strings are converted by FoldAscii, while comparisons
// without case go through CompareNoCase, which tracks lead and trail bytes itself. Number texts
// are built by WriteNumber, with WriteSigned deciding whether a minus sign is due. The lstrcmp
// pair reduces its result to -1, 0 or 1; the runtime's _stricmp and _strnicmp return the byte
// difference. Nothing is kept between calls.
void FoldAscii(char* text, size_t length, bool upper) {
  for (size_t i = 0; i < length;) {
    const size_t step = CharBytes(text, i, length);
    if (step == 1) text[i] = upper ? AsciiUpper(text[i]) : AsciiLower(text[i]);
    i += step;
  }
}

namespace {

// Compares at most count bytes with ASCII letters folded to lower case. The strings advance in
// step, so a lead byte that matched makes the next byte a trail byte in both, compared unfolded.
int CompareNoCase(const char* a, const char* b, size_t count) {
  bool trail = false;
  for (size_t i = 0; i < count; ++i) {
    const char ca = trail ? a[i] : AsciiLower(a[i]);
    const char cb = trail ? b[i] : AsciiLower(b[i]);
    // Equal bytes reach the return only when both are the terminator, giving 0; this is also what
    // ends a call made with SIZE_MAX as count.
    if (ca != cb || ca == '\0') {
      return static_cast<unsigned char>(ca) - static_cast<unsigned char>(cb);
    }
    // A trail byte may itself lie in the lead range, so it must not open another character: in B0
    // A1 41 the A1 closes the pair and 41 is folded as a letter again.
    trail = !trail && IsLeadByte(static_cast<unsigned char>(ca));
  }
  return 0;
}

constexpr int Sign(int value) { return (value > 0) - (value < 0); }

// Writes the digits of magnitude in radix, with a leading '-' when negative, terminated.
char* WriteNumber(ULONGLONG magnitude, bool negative, char* buffer, int radix) {
  if (buffer == nullptr) return nullptr;
  // A radix without digits 0-9 and a-z to serve it yields an empty string rather than an error.
  if (radix < 2 || radix > 36) {
    buffer[0] = '\0';
    return buffer;
  }
  char digits[65];
  size_t n = 0;
  // Digits come out lowest first and are reversed below; testing at the end lets zero still
  // produce "0".
  do {
    const auto digit = static_cast<int>(magnitude % static_cast<unsigned>(radix));
    digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude != 0);
  char* out = buffer;
  if (negative) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return buffer;
}

// Only radix 10 shows a sign; other radixes print bits, which the caller has cut to the width of
// its own type. Thus _itoa(-1) in radix 16 gives "ffffffff", not sixteen digits.
char* WriteSigned(__int64 value, ULONGLONG bits, char* buffer, int radix) {
  if (radix == 10 && value < 0) {
    // Negating as unsigned is defined even for the lowest value, whose magnitude 2^63 has no
    // signed form.
    return WriteNumber(0 - static_cast<ULONGLONG>(value), true, buffer, radix);
  }
  return WriteNumber(bits, false, buffer, radix);
}

}  // namespace
}  // namespace tarvo::text

using tarvo::text::AsciiLower;
using tarvo::text::AsciiUpper;
using tarvo::text::FoldAscii;

int WINAPI lstrlenA(LPCSTR text) {
  return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

LPSTR WINAPI lstrcpyA(LPSTR target, LPCSTR source) {
  if (target == nullptr || source == nullptr) return nullptr;
  return std::strcpy(target, source);
}

// maxLength counts the terminator, so 4 copies "abc" from "abcdef". A NULL source leaves an empty
// string.
LPSTR WINAPI lstrcpynA(LPSTR target, LPCSTR source, int maxLength) {
  if (target == nullptr || maxLength <= 0) return target;
  if (source == nullptr) source = "";
  const size_t length = strnlen(source, static_cast<size_t>(maxLength - 1));
  // The ranges may overlap, which memcpy would not allow.
  std::memmove(target, source, length);
  target[length] = '\0';
  return target;
}

LPSTR WINAPI lstrcatA(LPSTR target, LPCSTR source) {
  if (target == nullptr || source == nullptr) return nullptr;
  return std::strcat(target, source);
}

int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
  // A NULL string sorts before every other, as on the platform.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  return tarvo::text::Sign(std::strcmp(a, b));
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  return tarvo::text::Sign(tarvo::text::CompareNoCase(a, b, SIZE_MAX));
}

LPSTR WINAPI CharUpperA(LPSTR text) {
  const auto bits = reinterpret_cast<uintptr_t>(text);
  // An argument with nothing above its low 16 bits is a single character passed by value, not an
  // address: 0x61 comes back as 0x41. NULL also takes this path and returns NULL.
  if ((bits >> 16) == 0) {
    return reinterpret_cast<LPSTR>(
        static_cast<uintptr_t>(static_cast<BYTE>(AsciiUpper(static_cast<char>(bits)))));
  }
  FoldAscii(text, std::strlen(text), true);
  return text;
}

LPSTR WINAPI CharLowerA(LPSTR text) {
  const auto bits = reinterpret_cast<uintptr_t>(text);
  if ((bits >> 16) == 0) {
    return reinterpret_cast<LPSTR>(
        static_cast<uintptr_t>(static_cast<BYTE>(AsciiLower(static_cast<char>(bits)))));
  }
  FoldAscii(text, std::strlen(text), false);
  return text;
}

LPSTR WINAPI CharNextA(LPCSTR current) {
  if (current == nullptr) return nullptr;
  if (*current == '\0') return const_cast<LPSTR>(current);
  // Looking one byte ahead stays inside the string because the current byte is not the terminator;
  // a lead byte right before the terminator counts as one byte.
  return const_cast<LPSTR>(current + tarvo::text::CharBytes(current, 0, 2));
}

// Returns the start of the last character that begins before current, so after 81 41 it steps back
// two bytes, not one.
LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR current) {
  if (start == nullptr || current == nullptr || current <= start) {
    return const_cast<LPSTR>(start);
  }
  // Only a walk from the start knows where characters begin.
  const char* previous = start;
  for (const char* p = start; p < current;) {
    previous = p;
    const char* next = CharNextA(p);
    // CharNextA does not move at the terminator; without this a current beyond the end would loop
    // forever.
    if (next == p) break;
    p = next;
  }
  return const_cast<LPSTR>(previous);
}

int __cdecl _stricmp(const char* a, const char* b) {
  // With one NULL there is no byte difference to return, so INT_MAX stands for unequal whichever
  // side is NULL.
  if (a == nullptr || b == nullptr) return a == b ? 0 : INT_MAX;
  return tarvo::text::CompareNoCase(a, b, SIZE_MAX);
}

int __cdecl _strnicmp(const char* a, const char* b, size_t count) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : INT_MAX;
  return tarvo::text::CompareNoCase(a, b, count);
}

char* __cdecl _strlwr(char* text) {
  if (text != nullptr) FoldAscii(text, std::strlen(text), false);
  return text;
}

char* __cdecl _strupr(char* text) {
  if (text != nullptr) FoldAscii(text, std::strlen(text), true);
  return text;
}

char* __cdecl _itoa(int value, char* buffer, int radix) {
  return tarvo::text::WriteSigned(value, static_cast<uint32_t>(value), buffer, radix);
}

char* __cdecl _ltoa(LONG value, char* buffer, int radix) {
  return tarvo::text::WriteSigned(value, static_cast<uint32_t>(value), buffer, radix);
}

char* __cdecl _ultoa(ULONG value, char* buffer, int radix) {
  return tarvo::text::WriteNumber(value, false, buffer, radix);
}

char* __cdecl _i64toa(__int64 value, char* buffer, int radix) {
  return tarvo::text::WriteSigned(value, static_cast<ULONGLONG>(value), buffer, radix);
}

char* __cdecl _ui64toa(ULONGLONG value, char* buffer, int radix) {
  return tarvo::text::WriteNumber(value, false, buffer, radix);
}

__int64 __cdecl _atoi64(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Accumulate the magnitude as unsigned; one past INT64_MAX is still representable when negative.
  const ULONGLONG limit = negative ? ULONGLONG{1} << 63 : (ULONGLONG{1} << 63) - 1;
  ULONGLONG magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const auto digit = static_cast<ULONGLONG>(*text - '0');
    // Tests before multiplying, so the magnitude cannot overflow: with 922337203685477580 so far,
    // a positive number accepts a final 7 but an 8 clamps to the limit.
    if (magnitude > (limit - digit) / 10) {
      magnitude = limit;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  return negative ? static_cast<__int64>(0 - magnitude) : static_cast<__int64>(magnitude);
}
