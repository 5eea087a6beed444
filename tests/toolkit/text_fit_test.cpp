// Cutting texts to a width: whole texts kept, cuts with "...", never half a double-byte
// character, measured with a fixed width per byte.
#include <gtest/gtest.h>

#include <string>

#include "text_fit.h"

using tarvo::imaging::FitText;

namespace {

// Every byte 2 pixels wide.
int Measure(const char*, int length) { return 2 * length; }

}  // namespace

TEST(FitText, CutsToTheWidthWithEllipsis) {
  struct Case {
    std::string text;
    int maxWidth, extra;
    std::string want;
  } cases[] = {
      {"abcdef", 12, 0, "abcdef"},    // fits exactly
      {"abcdef", 11, 0, "ab..."},     // 2 × 2 + 6 ≤ 11
      {"abcdef", 12, 2, "ab..."},     // the extra counts too
      {"abcdef", 1, 0, "a..."},       // nothing fits: the first byte
      {"", 0, 5, ""},
      // A double-byte character is never split: "ab" + three CP936 characters.
      {"ab\xC4\xE3\xBA\xC3\xB0\xA1", 14, 0, "ab\xC4\xE3..."},
      {"ab\xC4\xE3\xBA\xC3\xB0\xA1", 13, 0, "ab..."},
      {"ab\xC4\xE3\xBA\xC3\xB0\xA1", 12, 0, "ab..."},
      {"\xC4\xE3\xBA\xC3", 6, 0, "..."},  // nothing fits and the first byte leads a character
  };
  for (const Case& c : cases) {
    const char* got = FitText(c.text.c_str(), c.maxWidth, c.extra, Measure);
    EXPECT_EQ(std::string(got), c.want) << c.text << " in " << c.maxWidth;
  }
}

TEST(FitText, WholeTextIsReturnedItselfAndCutsShareOneBuffer) {
  const char* text = "short";
  EXPECT_EQ(FitText(text, 100, 0, Measure), text);
  const char* first = FitText("abcdefgh", 10, 0, Measure);
  const char* second = FitText("zyxwvuts", 10, 0, Measure);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(second, "zy...");
}
