// Code pages, byte-string calls and formatting of the stand-in's text layer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "trail_bytes.h"
#include "windows.h"

namespace {

using tarvo::test::kTrailLowerA;
using tarvo::test::kTrailUpperA;

// In C++20 a u8 literal has the type char8_t, which does not convert to std::string, so the bytes
// are reinterpreted unchanged up to the first null. Plain narrow literals here hold code page 936
// bytes, so UTF-8 text has to come through this helper.
std::string Bytes(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }

// Converts in two passes: a call without a target returns the length, then the sized string is
// filled, and both counts have to agree. The explicit byte length keeps a terminator out of the
// result.
std::u16string ToWide(UINT codePage, const std::string& bytes) {
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  EXPECT_EQ(MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                out.data(), n), n);
  return out;
}

// Both calls write usedDefault, so the caller sees the value from the second. It has to stay null
// for CP_UTF8, where the conversion refuses it.
std::string FromWide(UINT codePage, const std::u16string& wide, BOOL* usedDefault = nullptr,
                     const char* defaultChar = nullptr) {
  const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, defaultChar, usedDefault);
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                out.data(), n, defaultChar, usedDefault), n);
  return out;
}

// The lead range is 0x81 to 0xFE, so 0x80 and 0xFF stand alone. The counter is an int because a
// BYTE could never reach 256 and the loop would not end.
TEST(Text, LeadBytesOfTheDoubleBytePages) {
  EXPECT_EQ(GetACP(), 936u);
  for (int b = 0; b < 256; ++b) {
    const bool lead = b >= 0x81 && b <= 0xFE;
    EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)), lead) << b;
    EXPECT_EQ(IsDBCSLeadByteEx(950, static_cast<BYTE>(b)), lead) << b;
  }
  // 0xC4 is a lead byte in 936 and 950 and also starts a two-byte UTF-8 sequence, yet UTF-8 is not
  // a double-byte page.
  EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xC4));
  SetLastError(0);
  // 1252 is refused as a page, not merely answered with false, which is why the last error is
  // cleared first and checked after.
  EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x81));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The trail byte of a double-byte character can have the value of an ASCII letter, so folding byte
// by byte would turn it into another character. The closing 0x81 is a lead byte with no trail and
// has to survive with the terminator behind it.
TEST(Text, CaseFoldingNeverTouchesTrailBytes) {
  const std::string mixed = std::string("Ab") + kTrailUpperA + kTrailLowerA + "Z\x81";
  const std::string lower = std::string("ab") + kTrailUpperA + kTrailLowerA + "z\x81";
  const std::string upper = std::string("AB") + kTrailUpperA + kTrailLowerA + "Z\x81";
  // The functions fold in place, so the string is set back to the mixed text before each call.
  std::string s = mixed;
  EXPECT_EQ(_strlwr(s.data()), lower);
  s = mixed;
  EXPECT_EQ(_strupr(s.data()), upper);
  s = mixed;
  EXPECT_EQ(CharLowerA(s.data()), lower);
  s = mixed;
  EXPECT_EQ(CharUpperA(s.data()), upper);
  // A pointer value that fits in the low word is taken as a single character, and the folded
  // character comes back in the same form.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t{'q'}))),
            uintptr_t{'Q'});
}

TEST(Text, CaseInsensitiveComparisonsKeepDoubleByteCharactersWhole) {
  EXPECT_NE(_stricmp(kTrailUpperA, kTrailLowerA), 0);
  EXPECT_NE(lstrcmpiA(kTrailUpperA, kTrailLowerA), 0);
  // The count is in bytes: two take in the trail bytes, which differ.
  EXPECT_NE(_strnicmp(kTrailUpperA, kTrailLowerA, 2), 0);
  EXPECT_EQ(_strnicmp(kTrailUpperA, kTrailLowerA, 1), 0);  // only the shared lead byte
  EXPECT_EQ(_stricmp("Skin中文ABC", "SKIN中文abc"), 0);
  EXPECT_EQ(lstrcmpiA("Skin中文ABC", "SKIN中文abc"), 0);
  EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
  // The fourth byte decides: folded, 'x' sorts before 'y'.
  EXPECT_LT(_strnicmp("abcX", "ABCy", 4), 0);
  // The runtime folds to lower case, so '_' sorts before letters.
  EXPECT_LT(_stricmp("_", "A"), 0);
  // The lstrcmp functions are held to exactly -1, 0 or 1, while only the sign of the runtime's
  // comparisons is checked. A null string sorts before "a".
  EXPECT_EQ(lstrcmpiA("b", "A"), 1);
  EXPECT_EQ(lstrcmpA("a", "b"), -1);
  EXPECT_EQ(lstrcmpA("abc", "abc"), 0);
  EXPECT_EQ(lstrcmpA(nullptr, "a"), -1);
}

// In this text 'a' is at offset 0, the double-byte character at 1 and 2, 'b' at 3 and the
// terminator at 4. Stepping back from 3 therefore has to land on 1, and stepping back from the
// start stays there.
TEST(Text, CharNextAndPrevStepOverDoubleByteCharacters) {
  const char text[] = "a中b";
  EXPECT_EQ(CharNextA(text), text + 1);
  EXPECT_EQ(CharNextA(text + 1), text + 3);
  EXPECT_EQ(CharNextA(text + 4), text + 4);  // the terminator
  EXPECT_EQ(CharPrevA(text, text + 3), text + 1);
  EXPECT_EQ(CharPrevA(text, text + 1), text);
  EXPECT_EQ(CharPrevA(text, text), text);
}

// A row has to map one to one, because the test converts it in both directions; text that needs a
// default character does not belong here.
struct RoundTrip {
  UINT codePage;
  std::string bytes;
  std::u16string wide;
};

TEST(Text, CodePagesRoundTripThroughUtf16) {
  const std::vector<RoundTrip> cases = {
      {936, "中文ABC", u"中文ABC"},
      {CP_ACP, "\x80", u"\u20AC"},
      {950, "\xA4\xA4\xA4\xE5", u"中文"},
      {950, "\xBB\x4F\xC6\x57", u"臺灣"},
      {CP_UTF8, Bytes(u8"中文 \U0001F600"), u"中文 \U0001F600"},
      {CP_UTF8, "plain", u"plain"},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ToWide(c.codePage, c.bytes), c.wide);
    EXPECT_EQ(FromWide(c.codePage, c.wide), c.bytes);
  }
  EXPECT_EQ(tarvo::text::Cp936ToUtf8("中文.ini"), Bytes(u8"中文.ini"));
  EXPECT_EQ(tarvo::text::Utf8ToCp936(Bytes(u8"中文.ini")), "中文.ini");
  // The Thai letter has no place in 936 and the closing 0xC3 is an unfinished UTF-8 sequence; each
  // becomes one question mark. The next check does the same from the 936 side.
  EXPECT_EQ(tarvo::text::Utf8ToCp936(Bytes(u8"a\u0E01b\xC3")), "a?b?");
  EXPECT_EQ(tarvo::text::Cp936ToUtf8("a\xFF" "b\x81"), "a?b?");
}

// With length -1 the terminator counts: two characters give 3 UTF-16 units, or 5 bytes in 936.
TEST(Text, MinusOneLengthCountsTheTerminatorAndZeroSizeQueries) {
  EXPECT_EQ(MultiByteToWideChar(936, 0, "中文", -1, nullptr, 0), 3);
  EXPECT_EQ(WideCharToMultiByte(936, 0, u"中文", -1, nullptr, 0, nullptr, nullptr), 5);

  char16_t wide[8];
  std::fill(std::begin(wide), std::end(wide), u'#');
  EXPECT_EQ(MultiByteToWideChar(936, 0, "中文", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"中文");
  // The fresh fill makes the third unit tell whether a terminator was written.
  std::fill(std::begin(wide), std::end(wide), u'#');
  EXPECT_EQ(MultiByteToWideChar(936, 0, "中文", 4, wide, 8), 2);
  EXPECT_EQ(wide[2], u'#');  // an explicit length writes no terminator

  SetLastError(0);
  // Two units cannot hold the three needed, and below four bytes cannot hold five; the result is
  // 0, not a partial count.
  EXPECT_EQ(MultiByteToWideChar(936, 0, "中文", -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char narrow[4];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(936, 0, u"中文", -1, narrow, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Text, UnmappableCharactersBecomeTheDefaultCharacter) {
  // Starts as TRUE, so the first conversion has to clear it rather than leave it alone.
  BOOL used = TRUE;
  EXPECT_EQ(FromWide(936, u"ab", &used), "ab");
  EXPECT_FALSE(used);
  EXPECT_EQ(FromWide(936, u"a\u0E01b", &used), "a?b");
  EXPECT_TRUE(used);
  EXPECT_EQ(FromWide(936, u"a\u0E01b", &used, "*"), "a*b");
  // The default character may itself be double-byte, and it replaces the whole pair once.
  EXPECT_EQ(FromWide(936, u"a\U0001F600b", &used, "中"), "a中b");  // a surrogate pair is one
  // A lone surrogate becomes U+FFFD, the bytes EF BF BD. The literal is split because the hex
  // escape would otherwise take in the 'b'.
  EXPECT_EQ(FromWide(CP_UTF8, std::u16string(u"a") + char16_t{0xD800} + u"b"), "a\xEF\xBF\xBD" "b");

  EXPECT_EQ(ToWide(936, "a\xFF" "b"), u"a?b");
  EXPECT_EQ(ToWide(936, "a\x81"), u"a?");  // a lead byte without its trail
  EXPECT_EQ(ToWide(CP_UTF8, "a\xC3"), u"a\uFFFD");
}

// The rows hold lambdas that capture the local buffers by reference and run only in the loop
// below, so the buffers must outlive the table.
TEST(Text, ConversionFailuresReportThePlatformsErrors) {
  char16_t wide[8];
  char narrow[8];
  BOOL used;
  const std::u16string lone = std::u16string(u"a") + char16_t{0xDC00};
  struct Case {
    const char* what;
    std::function<int()> call;
    DWORD error;
  };
  const std::vector<Case> cases = {
      {"unknown code page", [&] { return MultiByteToWideChar(1252, 0, "a", 1, wide, 8); },
       ERROR_INVALID_PARAMETER},
      {"zero length", [&] { return MultiByteToWideChar(936, 0, "a", 0, wide, 8); },
       ERROR_INVALID_PARAMETER},
      {"no target", [&] { return MultiByteToWideChar(936, 0, "a", 1, nullptr, 8); },
       ERROR_INVALID_PARAMETER},
      {"utf-8 flags", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 8); },
       ERROR_INVALID_FLAGS},
      {"strict 936",
       [&] { return MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, "a\xFF", 2, wide, 8); },
       ERROR_NO_UNICODE_TRANSLATION},
      {"strict utf-8",
       [&] { return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3", 1, wide, 8); },
       ERROR_NO_UNICODE_TRANSLATION},
      {"utf-8 used-default",
       [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, nullptr, &used); },
       ERROR_INVALID_PARAMETER},
      {"strict lone surrogate",
       [&] {
         // The length 2 covers 'a' and the surrogate; the strict flag refuses what is otherwise
         // replaced by U+FFFD.
         return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 2, narrow, 8,
                                    nullptr, nullptr);
       },
       ERROR_NO_UNICODE_TRANSLATION},
      {"strict flag on 936",
       [&] {
         // The letter itself converts, so the flag alone is what is refused.
         return WideCharToMultiByte(936, WC_ERR_INVALID_CHARS, u"a", 1, narrow, 8, nullptr,
                                    nullptr);
       },
       ERROR_INVALID_FLAGS},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so an error left by the row before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

// The size includes the terminator: 3 keeps "he", 6 is just enough for "hello", and 1 leaves room
// for the terminator alone.
TEST(Text, LstrCopiesCutAndTerminate) {
  struct Case {
    const char* source;
    int size;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{{"hello", 3, "he"}, {"hello", 5, "hell"},
                                         {"hello", 6, "hello"}, {"hello", 99, "hello"},
                                         {"hello", 1, ""}}) {
    char buffer[16];
    // Without the fill, a stray zero in the buffer could hide a missing terminator.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(lstrcpynA(buffer, c.source, c.size), buffer);
    EXPECT_STREQ(buffer, c.expected) << c.size;
  }
  char untouched[4] = "abc";
  // With size 0 nothing is written, not even a terminator.
  lstrcpynA(untouched, "xyz", 0);
  EXPECT_STREQ(untouched, "abc");

  char buffer[16];
  EXPECT_EQ(lstrcpyA(buffer, "中"), buffer);
  EXPECT_STREQ(lstrcatA(buffer, "文"), "中文");
  // Lengths are in bytes, so two double-byte characters count as 4.
  EXPECT_EQ(lstrlenA(buffer), 4);
  EXPECT_EQ(lstrlenA(nullptr), 0);
}

// wvsprintfA is given no buffer size, so the buffer is larger than the 1024 bytes it may write.
// The returned count has to match the text, without the terminator.
std::string Wsprintf(const char* format, ...) {
  char buffer[1100];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  va_list args;
  va_start(args, format);
  const int n = wvsprintfA(buffer, format, args);
  va_end(args);
  EXPECT_EQ(static_cast<size_t>(n), std::strlen(buffer));
  return buffer;
}

TEST(Text, WsprintfFollowsThePlatformsFormatRules) {
  EXPECT_EQ(Wsprintf("%d|%i|%u", -5, 7, 4000000000u), "-5|7|4000000000");
  // The width includes the sign, so -42 padded to five is "-0042"; a zero with precision 0 prints
  // nothing.
  EXPECT_EQ(Wsprintf("[%5d][%-5d][%05d][%.3d][%.0d]", 42, 42, -42, 7, 0),
            "[   42][42   ][-0042][007][]");
  EXPECT_EQ(Wsprintf("%x %X %#x %08lX", 255, 255, 255, DWORD{0xBEEF}), "ff FF 0xff 0000BEEF");
  // %hd keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(Wsprintf("%ld %lu %hd", LONG{-1}, DWORD{0xFFFFFFFF}, 70000), "-1 4294967295 4464");
  EXPECT_EQ(Wsprintf("%I64d %I64u", LONGLONG{-1234567890123}, ULONGLONG{1} << 63),
            "-1234567890123 9223372036854775808");
  EXPECT_EQ(Wsprintf("%s|%.2s|%5s|%-3s|%c", "中文", "abc", "ab", "a", 'Z'),
            "中文|ab|   ab|a  |Z");
  // %S takes a wide string here and stores it in 936; a null string prints as "(null)".
  EXPECT_EQ(Wsprintf("%S %s", u"中文", static_cast<const char*>(nullptr)), "中文 (null)");
  // No floating point: the type is put as it stands and takes no argument.
  EXPECT_EQ(Wsprintf("%f %d", 3), "f 3");
  // The plus sign is not a known flag, so the percent sign is dropped and "+d" is copied as text.
  EXPECT_EQ(Wsprintf("100%% %+d", 5), "100% +d");
}

TEST(Text, WsprintfStopsAt1024BytesWithTheTerminator) {
  const std::string longText(2000, 'x');
  char buffer[1100];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  // The 2000 letters are cut to 1023, so the exclamation mark is never reached; the terminator
  // takes byte 1023 and byte 1024 stays untouched.
  EXPECT_EQ(wsprintfA(buffer, "%s!", longText.c_str()), 1023);
  EXPECT_EQ(buffer[1023], '\0');
  EXPECT_EQ(buffer[1024], '#');
}

// With size 5, "abc" gets its terminator, "abcde" fills the buffer and returns 5 without one, and
// "abcdefg" stores five bytes and returns -1.
TEST(Text, SnprintfReportsTruncationWithoutTerminating) {
  struct Case {
    const char* text;
    int result;
    std::string stored;  // the buffer's first 8 bytes afterwards
  };
  for (const Case& c : std::vector<Case>{{"abc", 3, std::string("abc\0####", 8)},
                                         {"abcde", 5, "abcde###"},
                                         {"abcdefg", -1, "abcde###"}}) {
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(_snprintf(buffer, 5, "%s", c.text), c.result) << c.text;
    // All 8 raw bytes are compared, because a buffer without a terminator cannot be read as a C
    // string.
    EXPECT_EQ(std::string(buffer, 8), c.stored) << c.text;
  }
  // Empty text fits a size of zero and returns 0; a single letter is already truncated.
  EXPECT_EQ(_snprintf(nullptr, 0, "%s", ""), 0);
  EXPECT_EQ(_snprintf(nullptr, 0, "%s", "a"), -1);
}

TEST(Text, SnprintfTakesTheRuntimesFormats) {
  char buffer[128];
  auto format = [&](const char* fmt, auto... args) {
    EXPECT_GE(_snprintf(buffer, sizeof buffer, fmt, args...), 0);
    return std::string(buffer);
  };
  EXPECT_EQ(format("%.3f|%6.1f|%e", 3.14159, 2.26, 1e10), "3.142|   2.3|1.000000e+10");
  // A star takes the width from the arguments: 4 and 7 give "   7", while 3 and 1 with the minus
  // flag give "1  ".
  EXPECT_EQ(format("%+d|% d|%*d|%-*d|", 5, 5, 4, 7, 3, 1), "+5| 5|   7|1  |");
  EXPECT_EQ(format("%ld %d", LONG{-1}, 7), "-1 7");
  EXPECT_EQ(format("%I64u|%lld|%I64X", ULONGLONG{18446744073709551615u}, LONGLONG{-2},
                   ULONGLONG{0xABCDEF0123}),
            "18446744073709551615|-2|ABCDEF0123");
  EXPECT_EQ(format("%#o|%o|%hs|%ls", 8, 0, "ab", u"中"), "010|0|ab|中");
  EXPECT_EQ(format("%04d年%02d月", 2024, 3), "2024年03月");
}

TEST(Text, NumberTexts) {
  char buffer[80];
  struct Case {
    // A std::string, so each result is copied out before the next row overwrites the shared
    // buffer.
    std::string actual;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {_itoa(-255, buffer, 10), "-255"},
      {_itoa(-1, buffer, 16), "ffffffff"},
      {_itoa(255, buffer, 2), "11111111"},
      {_itoa(5, buffer, 1), ""},
      {_ltoa(INT32_MIN, buffer, 10), "-2147483648"},
      {_ultoa(4294967295u, buffer, 36), "1z141z3"},
      {_i64toa(INT64_MIN, buffer, 10), "-9223372036854775808"},
      {_i64toa(-1, buffer, 16), "ffffffffffffffff"},
      {_ui64toa(ULONGLONG{1} << 40, buffer, 10), "1099511627776"},
  };
  // Only radix 10 writes a minus sign; in radix 16, -1 prints as its two's complement bits. A
  // radix of 1 is out of range and gives empty text.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);

  // Values out of range stop at the nearest limit. Leading blanks and a sign are accepted, reading
  // ends at the first other character, and text without digits or a null pointer gives 0.
  EXPECT_EQ(_atoi64("  -9223372036854775808"), INT64_MIN);
  EXPECT_EQ(_atoi64("-99999999999999999999"), INT64_MIN);
  EXPECT_EQ(_atoi64("99999999999999999999"), INT64_MAX);
  EXPECT_EQ(_atoi64("\t+12abc"), 12);
  EXPECT_EQ(_atoi64("abc"), 0);
  EXPECT_EQ(_atoi64(nullptr), 0);
}

}  // namespace

// The rounding cases are 2.5 to 3, -2.5 to -3 and -10.5 to -11. 0x40000000 * 4 / 2 is 0x80000000,
// one past the largest int, so it gives -1 as a zero divisor does; -1 can also be a true quotient.
TEST(Arithmetic, MulDivRoundsHalfAwayFromZeroAndRefusesWhatCannotBe) {
  EXPECT_EQ(MulDiv(20, 60, 16), 75);
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  EXPECT_EQ(MulDiv(7, 3, -2), -11);
  EXPECT_EQ(MulDiv(0x40000000, 4, 2), -1);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Text, UrlEscapeEscapesUnsafeBytesAndRefusesASmallBuffer) {
  struct Case {
    const char* in;
    DWORD flags;
    const char* out;
  } cases[] = {
      {"abc-_.~!*'();:@&=+$,/09", 0, "abc-_.~!*'();:@&=+$,/09"},  // safe as they stand
      {"a b\"<>\\^`{|}[]", 0, "a%20b%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D"},
      {"\xC4\xE3\x01", 0, "%C4%E3%01"},                       // double-byte and control bytes
      {"100%", 0, "100%"},
      {"100%", URL_ESCAPE_PERCENT, "100%25"},
      {"p a?q b#c d", 0, "p%20a?q b#c d"},                    // the query stays as it is
      {"p a?q/b#c", URL_ESCAPE_SEGMENT_ONLY, "p%20a%3Fq%2Fb%23c"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    char out[64];
    // The size goes in as the buffer's capacity and comes back as the length without the
    // terminator, so it is set anew for each row.
    DWORD size = sizeof out;
    ASSERT_EQ(UrlEscapeA(c.in, out, &size, c.flags), S_OK) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
    EXPECT_EQ(size, std::strlen(c.out));
  }
  char small[6];
  DWORD size = sizeof small;
  EXPECT_EQ(UrlEscapeA("a b c", small, &size, 0), E_POINTER);  // "a%20b%20c" and its terminator
  // On failure the size reports what is needed, terminator included: 9 + 1 = 10.
  EXPECT_EQ(size, 10u);
}
