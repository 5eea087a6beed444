// Text helpers: searching, cutting, replacing and checks.
#include "helpers_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the text helpers on small literals and local buffers. Searching helpers return a pointer
// into the caller's text, so positions are compared as pointers, while cutting and replacing
// helpers change the buffer itself and need writable arrays. The replacement steps share one
// buffer, so their order matters: each starts from the text the previous one left.
TEST(HelpersText, StrFindNoCaseReturnsThePositionInTheGivenText) {
  const char* text = "Skin_Default";
  EXPECT_EQ(StrFindNoCase(text, "default"), text + 5);
  EXPECT_EQ(StrFindNoCase(text, "SKIN"), text);
  EXPECT_EQ(StrFindNoCase(text, "skins"), nullptr);
  EXPECT_EQ(StrFindNoCase(text, ""), text);
  // Only the first 1,023 bytes are searched.
  std::string lng(1030, 'a');
  // At 1020 the match ends on byte 1022, the last one searched. Moved to 1022 it runs past that
  // limit, and only StrFindNoCaseChars still finds it.
  lng.replace(1020, 3, "xyz");
  EXPECT_EQ(StrFindNoCase(lng.c_str(), "XYZ"), lng.c_str() + 1020);
  lng.replace(1020, 3, "aaa");
  lng.replace(1022, 3, "XYZ");
  EXPECT_EQ(StrFindNoCase(lng.c_str(), "xyz"), nullptr);
  EXPECT_EQ(StrFindNoCaseChars(lng.c_str(), "xyz"), lng.c_str() + 1022);
  EXPECT_EQ(StrFindNoCaseChars("abc", "ABCD"), nullptr);
}

TEST(HelpersText, SkippingTrimmingAndCutting) {
  EXPECT_STREQ(StrSkipChar("xxab", 'x'), "ab");
  EXPECT_STREQ(StrSkipSet(" \t=ab", " \t="), "ab");
  char a[] = "value;;;";
  EXPECT_STREQ(StrTrimRightChar(a, ';'), "value");
  char b[] = "value \t ";
  EXPECT_STREQ(StrTrimRightSet(b, " \t"), "value");
  EXPECT_TRUE(StrCharInSet('=', "=:"));
  // The terminator is not a member of the set, although strchr would find it.
  EXPECT_FALSE(StrCharInSet('\0', "=:"));
  char c[] = "key=value;comment";
  EXPECT_STREQ(StrCutAtChar(c, ';'), "key=value");
  EXPECT_STREQ(StrFindChar("a=b", '='), "=b");
  EXPECT_EQ(StrFindChar("a=b", '\0'), nullptr);
}

TEST(HelpersText, AfterCharAndBetween) {
  // A first character of 0 starts at the beginning of the text, and a second of 0 runs to its end.
  // When the closing character is missing, StrAfterCharCutAt returns the rest but StrBetween
  // returns null.
  const struct { const char* text; char after, cut; const char* afterResult; const char* between; } cases[] = {
      {"[section]x", '[', ']', "section", "section"},
      {"[section", '[', ']', "section", nullptr},
      {"section]", '[', ']', nullptr, nullptr},
      {"abc[", '[', ']', nullptr, nullptr},  // the character ends the text
      {"key=value", 0, '=', "key", "key"},
      {"key=value", '=', 0, "value", "value"},
  };
  for (const auto& c : cases) {
    // Both helpers may cut the text they are given, so each works on its own copy.
    std::string t1 = c.text, t2 = c.text;
    const char* got = StrAfterCharCutAt(t1.data(), c.after, c.cut);
    const char* between = StrBetween(t2.data(), c.after, c.cut);
    if (c.afterResult) EXPECT_STREQ(got, c.afterResult) << c.text;
    else EXPECT_EQ(got, nullptr) << c.text;
    if (c.between) EXPECT_STREQ(between, c.between) << c.text;
    else EXPECT_EQ(between, nullptr) << c.text;
  }
}

TEST(HelpersText, ReplacementsStayInsideTheBuffer) {
  char text[16] = "a-b-A-B";
  EXPECT_TRUE(StrReplaceFirst(text, sizeof text, "-", "+"));
  EXPECT_STREQ(text, "a+b-A-B");
  // Replace-all returns the number of replacements, with -1 kept for a refusal. Here two dashes
  // each grow by one character, from 7 to 9 in all.
  EXPECT_EQ(StrReplaceAll(text, sizeof text, "-", "::"), 2);
  EXPECT_STREQ(text, "a+b::A::B");
  EXPECT_TRUE(StrReplaceFirstNoCase(text, sizeof text, "b", "x"));
  EXPECT_STREQ(text, "a+x::A::B");
  EXPECT_EQ(StrReplaceNoCase(text, sizeof text, "a", "yy"), 2);
  EXPECT_STREQ(text, "yy+x::yy::B");
  // Too long for the buffer: refused, text unchanged.
  EXPECT_EQ(StrReplaceAllNoCase(text, sizeof text, "y", "zzz"), -1);
  EXPECT_STREQ(text, "yy+x::yy::B");
  EXPECT_FALSE(StrReplaceFirst(text, sizeof text, "q", "r"));
  EXPECT_TRUE(StrReplaceAt(text, sizeof text, 2, 1, "-"));
  EXPECT_STREQ(text, "yy-x::yy::B");
  // Position 10 plus 5 characters runs past the 11 in the text, so the range is refused.
  EXPECT_FALSE(StrReplaceAt(text, sizeof text, 10, 5, ""));
  EXPECT_FALSE(StrReplaceAt(text, sizeof text, 0, 0, "0123456789"));
  // An empty search text would match everywhere, so it is refused.
  EXPECT_EQ(StrReplaceAll(text, sizeof text, "", "x"), -1);
}

TEST(HelpersText, SmallTextChecksAndConversions) {
  EXPECT_TRUE(IsPlainText("player one"));
  EXPECT_FALSE(IsPlainText("it's"));
  EXPECT_FALSE(IsPlainText("tab\there"));
  EXPECT_FALSE(IsPlainText("sixteen chars..."));
  EXPECT_TRUE(IsNameText("Player_1"));
  EXPECT_TRUE(IsNameText("玩家"));
  EXPECT_FALSE(IsNameText("two words"));
  EXPECT_FALSE(IsNameText(""));
  EXPECT_FALSE(IsNameText("\xC4"));  // a lead byte alone
  // A two-byte character counts once: 2 letters, 2 wide characters and 1 letter make 5.
  EXPECT_EQ(CountDbcsChars("ab玩家c"), 5);
  char tabs[] = "a\tb\t";
  EXPECT_STREQ(TabsToBlanks(tabs), "a b ");
  char x[] = "abc";
  // A length of -1 covers the text up to its terminator. Flipping bit 0x20 switches the case of an
  // ASCII letter.
  XorText(x, -1, 0x20);
  EXPECT_STREQ(x, "ABC");
  XorText(x, 1, 0x20);
  EXPECT_STREQ(x, "aBC");
}

TEST(HelpersText, NextListWordCutsToItsBuffer) {
  const char* cursor = " alpha, beta,,gamma-long ";
  char word[6];
  ASSERT_TRUE(NextListWord(&cursor, word, sizeof word));
  EXPECT_STREQ(word, "alpha");
  ASSERT_TRUE(NextListWord(&cursor, word, sizeof word));
  EXPECT_STREQ(word, "beta");
  ASSERT_TRUE(NextListWord(&cursor, word, sizeof word));
  // The 6-byte buffer holds only "gamma", but the cursor moves past the whole word, so the next
  // call finds nothing left and not "-long".
  EXPECT_STREQ(word, "gamma");
  EXPECT_FALSE(NextListWord(&cursor, word, sizeof word));
}

}  // namespace
