// Number helpers: numbers, IPv4 texts, hexadecimal text, list integers and level tables.
#include "helpers_number.h"

#include <gtest/gtest.h>

#include <string>

#include "winsock2.h"

namespace {

// Checks the number helpers mostly through tables of input and expected result, printing the input
// when a row fails. Texts become integers, addresses or bytes, and several go back again to show
// that the two directions agree. The level tables are probed on both sides of their boundaries and
// then against their own threshold functions, so a changed boundary has to be changed in both
// places.
TEST(HelpersNumber, ParseNumberReadsHexAfterPrefixElseDecimal) {
  const struct { const char* text; int value; } cases[] = {
      {"0xff", 255}, {"0xFF", 255}, {"0XfF", 255}, {"017", 17}, {"0x", 0}, {"0x1g", 1},
      {"-42", -42}, {" 12abc", 12}, {"abc", 0}, {"", 0}, {"0xFFFFFFFF", -1},
      {"99999999999", 2147483647},  // clamps as the platform's runtime does
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(HelpersNumber, ParseNumberExSkipsToTheFirstDigit) {
  // Everything before the first digit is skipped, including a minus sign, so "-7" gives 7. A
  // hexadecimal prefix is still recognised after other text, as in "x0X10".
  const struct { const char* text; int value; } cases[] = {
      {"size=0x1A", 26}, {"v 42", 42}, {"-7", 7}, {"none", 0}, {"x0X10", 16}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumberEx(c.text), c.value) << c.text;
}

TEST(HelpersNumber, ParseDottedIpAndFormatDottedIpAreInverses) {
  // The first part lands in the top byte, missing parts are zero and a fifth is ignored. Each part
  // keeps only its low 8 bits: 300 is 0x12C and leaves 0x2C. A comma ends the parse.
  const struct { const char* text; DWORD ip; } cases[] = {
      {"10.0.0.1", 0x0A000001u}, {"1.2", 0x01020000u}, {"300.1.1.1", 0x2C010101u},
      {"ip: 192.168.0.7", 0xC0A80007u}, {",1.2.3.4", 0u}, {"x,1.2.3.4", 0u}, {"", 0u},
      {"1.2.3.4.5", 0x01020304u}, {"99999999999.1.1.1", 0xFF010101u},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDottedIp(c.text), c.ip) << c.text;
  // Sixteen bytes is the exact need of the longest address: 15 characters and the terminator.
  char buffer[16];
  EXPECT_STREQ(FormatDottedIp(0xC0A80007u, buffer), "192.168.0.7");
  EXPECT_STREQ(FormatDottedIp(0xFFFFFFFFu, buffer), "255.255.255.255");
  EXPECT_EQ(ParseDottedIp(FormatDottedIp(0x7F000001u, buffer)), 0x7F000001u);
}

TEST(HelpersNumber, ParseIpAndPortSkipsBlanksAndKeepsAMissingPort) {
  DWORD ip = 0;
  int port = 1234;
  ASSERT_TRUE(ParseIpAndPort(" 10.1.2.3 : 8080", &ip, &port));
  // The address comes back in network byte order, unlike the result of ParseDottedIp, hence ntohl
  // before comparing.
  EXPECT_EQ(ntohl(ip), 0x0A010203u);
  EXPECT_EQ(port, 8080);
  port = 1234;
  ASSERT_TRUE(ParseIpAndPort("127.0.0.1", &ip, &port));
  EXPECT_EQ(ntohl(ip), 0x7F000001u);
  EXPECT_EQ(port, 1234);
  // A failed parse must leave the caller's address untouched.
  ip = 5;
  EXPECT_FALSE(ParseIpAndPort("not.an.ip:80", &ip, &port));
  EXPECT_EQ(ip, 5u);
}

TEST(HelpersNumber, ListIntegersFollowBlanksAndCommas) {
  // Each call moves the cursor past one item, and the doubled comma yields no empty item. At the
  // end NextListInt gives 0, which also stands for a non-number, so only NextListIntEx can tell
  // the two apart.
  const char* cursor = " 1, 22 ,-3,,x4 ";
  EXPECT_EQ(NextListInt(&cursor), 1);
  EXPECT_EQ(NextListInt(&cursor), 22);
  int v = 0;
  ASSERT_TRUE(NextListIntEx(&cursor, &v));
  EXPECT_EQ(v, -3);
  ASSERT_TRUE(NextListIntEx(&cursor, &v));
  EXPECT_EQ(v, 0);  // "x4" is not a number
  EXPECT_FALSE(NextListIntEx(&cursor, &v));
  EXPECT_EQ(NextListInt(&cursor), 0);
}

TEST(HelpersNumber, HexTextRoundTripsAndRefusesBadInput) {
  const BYTE data[] = {0x00, 0x1F, 0xA0, 0xFF};
  char text[9];
  EXPECT_STREQ(HexEncode(data, 4, text), "001FA0FF");
  BYTE back[4] = {};
  EXPECT_EQ(HexDecode("001fa0FF", back, 4), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 4), std::string(reinterpret_cast<const char*>(data), 4));
  // An odd number of digits is refused, as is a character outside the hexadecimal set.
  EXPECT_EQ(HexDecode("001", back, 4), -1);
  EXPECT_EQ(HexDecode("0g", back, 4), -1);
  EXPECT_EQ(HexDecode("0011223344", back, 4), -1);  // would not fit
  EXPECT_EQ(HexDigitValue('b'), 11);
  EXPECT_EQ(HexDigitValue('G'), -1);
}

TEST(HelpersNumber, LevelTablesAndTheirThresholds) {
  // The rows sit on either side of a boundary: 929 is level 3 with step 5, 930 is level 4 with
  // step 10. Table A stops at 11 while table B keeps rising, and negative values count as level 0.
  const struct { LONGLONG value; int a; int b; int step; } cases[] = {
      {0, 0, 0, 5},      {1, 1, 1, 5},      {299, 1, 1, 5},      {300, 2, 1, 5},
      {499, 2, 1, 5},    {500, 2, 2, 5},    {929, 3, 2, 5},      {930, 4, 2, 10},
      {1949, 6, 3, 10},  {1950, 7, 3, 15},  {3059, 9, 4, 15},    {3060, 10, 4, 20},
      {3449, 10, 4, 20}, {3450, 11, 4, 20}, {1000000, 11, 12, 20}, {-5, 0, 0, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelTableA(c.value), c.a) << c.value;
    EXPECT_EQ(LevelTableB(c.value), c.b) << c.value;
    EXPECT_EQ(LevelStep(c.value), c.step) << c.value;
  }
  EXPECT_EQ(LevelTableAThreshold(2), 300);
  EXPECT_EQ(LevelTableAThreshold(3), 610);
  EXPECT_EQ(LevelTableAThreshold(11), 3450);
  EXPECT_EQ(LevelTableBThreshold(2), 500);
  EXPECT_EQ(LevelTableBThreshold(7), 16000);
  // A threshold is the smallest value of its level, so in table A one less must fall back to the
  // level before.
  for (int level = 1; level <= 11; ++level) {
    EXPECT_EQ(LevelTableA(LevelTableAThreshold(level)), level);
    EXPECT_EQ(LevelTableA(LevelTableAThreshold(level) - 1), level - 1);
    EXPECT_EQ(LevelTableB(LevelTableBThreshold(level)), level);
  }
  EXPECT_EQ(LevelTableB(0x7FFFFFFFFFFFFFFFLL), 56);
  // The third field is the day of the week, left at 0; the fourth is the day. The 300 seconds
  // reach level 2 of table A, but table B needs 500 for that.
  const SYSTEMTIME from{2006, 5, 0, 1, 10, 0, 0, 0};
  const SYSTEMTIME to{2006, 5, 0, 1, 10, 5, 0, 0};  // 300 seconds later
  EXPECT_EQ(LevelTableAOfTimes(from, to), 2);
  EXPECT_EQ(LevelTableBOfTimes(from, to), 1);
  EXPECT_EQ(LevelStepOfTimes(from, to), 5);
}

TEST(HelpersNumber, ToolkitValueIsFixed) { EXPECT_EQ(GetToolkitValue(), 0x04000001u); }

}  // namespace
