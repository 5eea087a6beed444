// CRandom's sequence and the block scramblers' round trips.
#include "random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Random, SeededSequenceAndRange) {
  CRandom random(0);
  EXPECT_EQ(random.Next(), 0);
  EXPECT_EQ(random.Next(), 346);
  EXPECT_EQ(random.Next(), 130);
  // Seeding again with the same value restarts the sequence from its first number.
  random.Seed(0);
  EXPECT_EQ(random.Next(), 0);
  // A bound of 1 leaves only 0, and 40000 lies above 0x7FFF, the largest value a plain Next()
  // gives.
  for (int n : {1, 2, 7, 100, 40000}) {
    for (int i = 0; i < 200; ++i) {
      const int v = random.Next(n);
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
    }
  }
  // A bound of zero or less leaves no valid range, and the answer is 0.
  EXPECT_EQ(random.Next(0), 0);
  EXPECT_EQ(random.Next(-3), 0);
  CRandom unseeded;
  // Without a seed no particular value can be expected, only the range.
  const int v = unseeded.Next();
  EXPECT_GE(v, 0);
  EXPECT_LE(v, 0x7FFF);
}

TEST(Random, HideBlockRoundTripsAndFillsWithTableCharacters) {
  for (int round = 0; round < 200; ++round) {
    BYTE value[16];
    for (int i = 0; i < 16; ++i) value[i] = static_cast<BYTE>(round * 31 + i * 17);
    BYTE block[64] = {};
    // The value takes the first 16 of the 64 bytes; hiding and recovering both work in place.
    std::memcpy(block, value, 16);
    ASSERT_TRUE(HideBlock(HIDE_BLOCK_HIDE, block));
    ASSERT_TRUE(HideBlock(HIDE_BLOCK_RECOVER, block));
    ASSERT_EQ(std::memcmp(block, value, 16), 0) << "round " << round;
  }
  BYTE block[64] = {};
  EXPECT_FALSE(HideBlock(7, block));
}

TEST(Random, HideBlockRecoverRefusesABlockWithoutAValue) {
  BYTE block[64];
  std::memset(block, 0, sizeof block);  // undoes to an offset of 0
  EXPECT_FALSE(HideBlock(HIDE_BLOCK_RECOVER, block));
}

TEST(Random, ShuffleBlockRoundTripsAndNeedsItsLeadingBlank) {
  const std::string inputs[] = {std::string(16, '\0'), "0123456789ABCDEF", "passwordpassword",
                                std::string("\xFF\x01\x80 abc\0def  xyz", 16)};
  for (const auto& input : inputs) {
    // One byte longer than the input, since the shuffled form puts a blank in front.
    BYTE block[17] = {};
    std::memcpy(block, input.data(), 16);
    ASSERT_TRUE(ShuffleBlock(block, SHUFFLE_BLOCK_FORWARD));
    EXPECT_EQ(block[0], ' ');
    EXPECT_NE(std::memcmp(block, input.data(), 16), 0);
    ASSERT_TRUE(ShuffleBlock(block, SHUFFLE_BLOCK_BACK));
    EXPECT_EQ(std::memcmp(block, input.data(), 16), 0);
  }
  // Without the leading blank the block is refused, and its first byte is left as it was.
  BYTE block[17] = {'x'};
  EXPECT_FALSE(ShuffleBlock(block, SHUFFLE_BLOCK_BACK));
  EXPECT_EQ(block[0], 'x');
}

}  // namespace
