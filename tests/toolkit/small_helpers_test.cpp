// Dotted addresses, path existence and the reversible number mixer.
#include <gtest/gtest.h>

#include <set>

#include "small_helpers.h"
#include "test_env.h"

TEST(SmallHelpers, AddressTextLowestByteFirst) {
  char buffer[16];
  // The lowest byte, 0x7F, is written first as 127 and the highest, 0x01, last.
  EXPECT_STREQ(IPToString(0x0100007F, buffer), "127.0.0.1");
  EXPECT_STREQ(IPToString(0xFFFFFFFF, buffer), "255.255.255.255");
  EXPECT_STREQ(IPToString(0, buffer), "0.0.0.0");
}

TEST(SmallHelpers, ParseIpStoresTheNetworkOrderAddress) {
  DWORD ip = 0;
  EXPECT_EQ(ParseIp(&ip, "127.0.0.1"), 0x0100007Fu);
  EXPECT_EQ(ip, 0x0100007Fu);
  char buffer[16];
  EXPECT_STREQ(IPToString(ParseIp(&ip, "10.1.2.3"), buffer), "10.1.2.3");
  EXPECT_EQ(ParseIp(&ip, "not an address"), 0xFFFFFFFFu);
  EXPECT_EQ(ip, 0xFFFFFFFFu);
}

TEST(SmallHelpers, PathExistsForFilesAndFolders) {
  std::string dir = tarvo::test::MakeTempDir("exists");
  std::string file = tarvo::test::WriteFile(dir + "/a.txt", "x");
  EXPECT_TRUE(PathExists(dir.c_str()));
  EXPECT_TRUE(PathExistsA(file.c_str()));
  EXPECT_FALSE(PathExists((dir + "/missing").c_str()));
  EXPECT_FALSE(PathExists(nullptr));
}

TEST(SmallHelpers, ScrambleIsABijectionOnASample) {
  std::set<DWORD> seen;
  // The multiplier is odd, so the 4096 inputs stay distinct modulo 2^32; a smaller set would mean
  // that two of them were mixed to the same number.
  for (DWORD v = 0; v < 4096; ++v) seen.insert(ScrambleNumber(v * 0x9E3779B1u));
  EXPECT_EQ(seen.size(), 4096u);
  EXPECT_NE(ScrambleNumber(1), 1u);
}
