// Profile-file helpers: typed values written to an INI file and read back.
#include "helpers_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "test_env.h"
#include "toolkit_env.h"

namespace {

using tarvo::test::WinPath;

// Writes values of several types to one INI file and reads them back through the matching typed
// readers. Everything is stored as text, so the same section also serves to test number formats,
// missing keys and empty values, where the reader's default takes over.
TEST(HelpersProfile, TypedValuesRoundTripAndDefaultsFillGaps) {
  const std::string file = WinPath(tarvo::test::MakeTempDir("profile")) + "\\p.ini";
  const char* f = file.c_str();
  ASSERT_TRUE(WriteProfileText("Net", "Host", "game.example", f));
  ASSERT_TRUE(WriteProfileInt("Net", "Port", -8080, f));
  ASSERT_TRUE(WriteProfileInt64("Net", "Big", 1234567890123LL, f));
  ASSERT_TRUE(WriteProfileText("Net", "Mask", "0x1F", f));
  ASSERT_TRUE(WriteProfileText("Net", "Ip", "10.1.2.3", f));
  ASSERT_TRUE(WriteProfileText("Net", "Empty", "", f));

  char text[8];
  // The 8-byte buffer keeps 7 characters and the terminator, and the return value counts the
  // characters copied, not the stored length.
  EXPECT_EQ(ReadProfileText("Net", "Host", "none", text, sizeof text, f), 7u);
  EXPECT_STREQ(text, "game.ex");
  ReadProfileText("Net", "Missing", "none", text, sizeof text, f);
  EXPECT_STREQ(text, "none");
  EXPECT_EQ(ReadProfileInt("Net", "Port", 1, f), -8080);
  // An empty value counts as missing, so the default is returned and not 0.
  EXPECT_EQ(ReadProfileInt("Net", "Empty", 7, f), 7);
  EXPECT_EQ(ReadProfileInt64("Net", "Big", 0, f), 1234567890123LL);
  EXPECT_EQ(ReadProfileInt64("Net", "Missing", -5, f), -5);
  EXPECT_EQ(ReadProfileNumber("Net", "Mask", 0, f), 31);
  EXPECT_EQ(ReadProfileNumber("Net", "Missing", 9, f), 9);
  EXPECT_EQ(ReadProfileIp("Net", "Ip", 0, f), 0x0A010203u);
  EXPECT_EQ(ReadProfileIp("Net", "Missing", 0x7F000001u, f), 0x7F000001u);
  // This variant takes its default as address text and parses it too.
  EXPECT_EQ(ReadProfileIpEx("Net", "Missing", "192.168.0.1", f), 0xC0A80001u);
  EXPECT_EQ(ReadProfileIpEx("Net", "Ip", "192.168.0.1", f), 0x0A010203u);
}

}  // namespace
