// CString: value semantics, clamped parts, double-byte-safe searches and edits, formatting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afx.h"
#include "trail_bytes.h"

namespace {

using tarvo::test::kTrailLowerA;
using tarvo::test::kTrailUpperA;

// Builds a std::string from exactly GetLength() bytes instead of stopping at the first NUL, so
// each comparison made through it checks the stored length as well as the text.
std::string S(const CString& s) { return std::string(static_cast<LPCSTR>(s), s.GetLength()); }

TEST(CString, ConstructsAndCopiesAsAValue) {
  EXPECT_EQ(S(CString(static_cast<LPCSTR>(nullptr))), "");
  // The pointer carries the number 101, a resource id and not an address, so the constructor must
  // not read characters through it.
  EXPECT_EQ(S(CString(MAKEINTRESOURCEA(101))), "");
  EXPECT_EQ(S(CString("abc", 2)), "ab");
  EXPECT_EQ(S(CString('x', 3)), "xxx");
  EXPECT_EQ(S(CString('x', -1)), "");

  CString a = "abc";
  CString b = a;
  b.SetAt(0, 'X');
  // Index 9 lies past the three characters, so the write is dropped; out-of-range reads give NUL
  // in the same way.
  b.SetAt(9, 'Y');
  EXPECT_EQ(S(a), "abc");
  EXPECT_EQ(S(b), "Xbc");
  EXPECT_EQ(b.GetAt(3), '\0');
  EXPECT_EQ(b[-1], '\0');
  EXPECT_EQ(b[1], 'b');

  CString c = a + "d" + 'e';
  // The source is the string's own buffer, so the append must still read the old five characters
  // if it has to grow that buffer.
  c += c;
  EXPECT_EQ(S(c), "abcdeabcde");
  EXPECT_EQ(S("<" + a + ">"), "<abc>");
  // Offset 6 of "abcdeabcde" is the second 'b', so the source overlaps the buffer being assigned.
  c = static_cast<LPCSTR>(c) + 6;  // a tail of itself
  EXPECT_EQ(S(c), "bcde");
  c.Empty();
  EXPECT_TRUE(c.IsEmpty());
}

TEST(CString, ComparesByBytesAndWithoutAsciiCase) {
  const CString s = "Abc";
  EXPECT_EQ(s.Compare("Abd"), -1);
  EXPECT_EQ(s.Compare("Abc"), 0);
  EXPECT_EQ(s.Compare("Ab"), 1);
  EXPECT_EQ(s.CompareNoCase("aBC"), 0);
  // Folding case byte by byte would alter trail bytes that look like ASCII letters and make two
  // different characters equal.
  EXPECT_NE(CString(kTrailUpperA).CompareNoCase(kTrailLowerA), 0);
  EXPECT_TRUE(s == "Abc");
  EXPECT_TRUE("Abc" == s);
  EXPECT_TRUE(s != CString("abc"));
  EXPECT_TRUE(s < "a");  // 'A' sorts before 'a'
  EXPECT_TRUE(CString("b") > s);
}

TEST(CString, PartsClampToTheText) {
  const CString s = "abcdef";
  struct Case {
    CString actual;
    const char* expected;
  };
  // A negative start becomes 0 without shortening the count, so Mid(-3, 2) gives "ab"; a negative
  // count gives an empty string.
  const std::vector<Case> cases = {
      {s.Mid(2), "cdef"},     {s.Mid(2, 2), "cd"},    {s.Mid(-3, 2), "ab"},
      {s.Mid(4, 100), "ef"},  {s.Mid(10), ""},        {s.Mid(1, -1), ""},
      {s.Left(-1), ""},       {s.Left(3), "abc"},     {s.Left(10), "abcdef"},
      {s.Right(2), "ef"},     {s.Right(99), "abcdef"}, {s.Right(0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(S(c.actual), c.expected);
}

TEST(CString, SearchesMatchWholeCharactersOnly) {
  const CString s = CString(kTrailUpperA) + "xA";  // 81 41 'x' 'A'
  EXPECT_EQ(s.Find('A'), 3);
  EXPECT_EQ(s.Find("A"), 3);
  EXPECT_EQ(s.Find("Ax"), -1);  // would start on the trail byte
  EXPECT_EQ(s.Find(kTrailUpperA), 0);
  EXPECT_EQ(s.ReverseFind('A'), 3);
  // The last byte equals 'A' but is a trail byte, so the answer is the real letter at 0, not index
  // 2.
  EXPECT_EQ(CString(CString("A") + kTrailUpperA).ReverseFind('A'), 0);
  EXPECT_EQ(s.FindOneOf("zA"), 3);
  EXPECT_EQ(s.FindOneOf(kTrailUpperA), 0);
  EXPECT_EQ(CString("x中").FindOneOf("\xD6"), -1);  // a lead byte alone is no character

  const CString t = "abcabc";
  // The start only skips earlier matches; the result still counts from the beginning of the text,
  // hence 4 and not 2.
  EXPECT_EQ(t.Find('b', 2), 4);
  EXPECT_EQ(t.Find("bc", 2), 4);
  EXPECT_EQ(t.Find("b", -5), 1);
  // A start equal to the length is accepted but leaves nothing to match.
  EXPECT_EQ(t.Find('a', 6), -1);
  EXPECT_EQ(t.Find("", 0), 0);
  EXPECT_EQ(t.Find("c", 7), -1);
  EXPECT_EQ(t.Find("abcd"), -1);
}

TEST(CString, CaseAndTrimmingLeaveDoubleByteCharactersAlone) {
  CString s = CString("ab") + kTrailUpperA + kTrailLowerA;
  s.MakeUpper();
  EXPECT_EQ(S(s), std::string("AB") + kTrailUpperA + kTrailLowerA);
  s.MakeLower();
  EXPECT_EQ(S(s), std::string("ab") + kTrailUpperA + kTrailLowerA);

  struct Case {
    const char* text;
    void (*trim)(CString&);
    const char* expected;
  };
  // A string argument is a set of characters, not a substring: "axyyx" trimmed of "xy" loses x, y,
  // y and x. In the last two rows the final byte of 丄 equals 'A' but must stay.
  const std::vector<Case> cases = {
      {"  \t ab c \r\n", [](CString& c) { c.TrimLeft(); }, "ab c \r\n"},
      {"  \t ab c \r\n", [](CString& c) { c.TrimRight(); }, "  \t ab c"},
      {"   ", [](CString& c) { c.TrimRight(); }, ""},
      {"xxaxx", [](CString& c) { c.TrimLeft('x'); }, "axx"},
      {"xxaxx", [](CString& c) { c.TrimRight('x'); }, "xxa"},
      {"axyyx", [](CString& c) { c.TrimRight("xy"); }, "a"},
      {"yxa", [](CString& c) { c.TrimLeft("xy"); }, "a"},
      {"a中中", [](CString& c) { c.TrimRight("中"); }, "a"},
      {"x丄", [](CString& c) { c.TrimRight('A'); }, "x丄"},
      {"x丄", [](CString& c) { c.TrimRight("A"); }, "x丄"},
  };
  for (const Case& c : cases) {
    CString t = c.text;
    c.trim(t);
    EXPECT_EQ(S(t), c.expected) << c.text;
  }
}

TEST(CString, EditsCountAndKeepDoubleByteCharacters) {
  CString s = "aaa";
  // Matches are taken left to right without overlap: the first two letters become "b" and the
  // third is left over, giving "ba".
  EXPECT_EQ(s.Replace("aa", "b"), 1);
  EXPECT_EQ(S(s), "ba");
  EXPECT_EQ(s.Replace("", "x"), 0);
  EXPECT_EQ(s.Replace("a", ""), 1);
  EXPECT_EQ(S(s), "b");
  s = "a.b.c";
  EXPECT_EQ(s.Replace(".", "::"), 2);
  EXPECT_EQ(S(s), "a::b::c");

  // The bytes are 81 41 41, and only the last one is a letter that the edits may touch.
  const std::string trail = std::string(kTrailUpperA) + "A";
  s = trail.c_str();
  EXPECT_EQ(s.Replace('A', 'B'), 1);
  EXPECT_EQ(S(s), std::string(kTrailUpperA) + "B");
  s = trail.c_str();
  EXPECT_EQ(s.Replace("A", "BB"), 1);
  EXPECT_EQ(S(s), std::string(kTrailUpperA) + "BB");
  s = trail.c_str();
  EXPECT_EQ(s.Remove('A'), 1);
  EXPECT_EQ(S(s), kTrailUpperA);

  s = "abcdef";
  // Delete and Insert return the new length, here 6 - 2 = 4. Later calls clamp: an oversized count
  // stops at the end, and Insert takes 99 as the end and -1 as the front.
  EXPECT_EQ(s.Delete(1, 2), 4);
  EXPECT_EQ(S(s), "adef");
  EXPECT_EQ(s.Delete(3, 99), 3);
  EXPECT_EQ(s.Delete(99), 3);
  EXPECT_EQ(s.Insert(99, "!"), 4);
  EXPECT_EQ(s.Insert(-1, '<'), 5);
  EXPECT_EQ(S(s), "<ade!");
}

TEST(CString, FormatsWithTheRuntimesRules) {
  CString s;
  // LONG and DWORD are 32 bits wide, so %ld and %lu must read 32 bits even where the host's long
  // is wider. 2.26 rounds to 2.3 and is padded to five columns.
  s.Format("%s=%d|%u|%I64d|%ld|%lu|%X|%c|%5.1f|%-4s|", "k", -1, 3000000000u,
           LONGLONG{-9000000000}, LONG{-2}, DWORD{4000000000u}, 0xBEEF, 'z', 2.26, "ab");
  EXPECT_EQ(S(s), "k=-1|3000000000|-9000000000|-2|4000000000|BEEF|z|  2.3|ab  |");
  // The old text must stay readable until the new text is complete.
  s.Format("%s%s", static_cast<LPCSTR>(s), "!");  // its own text as an argument
  EXPECT_EQ(S(s), "k=-1|3000000000|-9000000000|-2|4000000000|BEEF|z|  2.3|ab  |!");
  const std::string longText(5000, 'y');
  s.Format("%s", longText.c_str());
  EXPECT_EQ(s.GetLength(), 5000);
}

TEST(CString, BufferAccessSetsTheLength) {
  CString s = "abc";
  char* buffer = s.GetBuffer(10);
  EXPECT_STREQ(buffer, "abc");
  std::strcpy(buffer, "hello");
  // Writing through the buffer does not update the length; without an argument, ReleaseBuffer
  // takes it from the terminator.
  s.ReleaseBuffer();
  EXPECT_EQ(S(s), "hello");
  buffer = s.GetBuffer(0);
  s.ReleaseBuffer(3);
  EXPECT_EQ(S(s), "hel");
  // The length is 5 from here on, and memcpy adds no terminator; releasing with 99 must not extend
  // the text past those five.
  buffer = s.GetBufferSetLength(5);
  std::memcpy(buffer, "12345", 5);
  s.ReleaseBuffer(99);
  EXPECT_EQ(S(s), "12345");
}

}  // namespace
