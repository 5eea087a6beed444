// Byte packing: pieces into growing and fixed buffers, and bounded reads back.
#include "helpers_pack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Checks that pieces packed into one block come back unchanged and that no read passes the given
// end. A piece is a pointer with a length, where -1 means a text stored with its terminator. The
// readers form a chain: each returns the position after what it consumed, or null on failure, and
// that position is the input of the next.
const BYTE* DataOf(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

TEST(HelpersPack, AppendPiecesGrowsByNeedPlusStep) {
  BYTE* buffer = nullptr;
  DWORD used = 0, capacity = 0;
  const DWORD value = 0x04030201u;
  // "name" takes 5 bytes with its terminator and the value 4, so 9 are needed. The capacity
  // becomes that need plus the step of 16.
  ASSERT_TRUE(AppendPieces(&buffer, &used, &capacity, 16, {"name", -1}, {&value, 4}));
  EXPECT_EQ(used, 9u);
  EXPECT_EQ(capacity, 9u + 16u);
  ASSERT_TRUE(AppendPieces(&buffer, &used, &capacity, 16, {"ab", 2}));
  EXPECT_EQ(capacity, 25u);  // fitted
  // The literal is split before "ab" because those letters would otherwise be read as part of the
  // hexadecimal escape.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), used), std::string("name\0\x01\x02\x03\x04" "ab", 11));
  std::free(buffer);
}

TEST(HelpersPack, PackAndCopyPiecesAndReadThemBack) {
  DWORD length = 0;
  const BYTE u32[] = {0x78, 0x56, 0x34, 0x12};
  BYTE* block = PackPieces({{"hello", -1}, {"-42", -1}, {u32, 4}}, &length);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(length, 14u);
  BYTE fixed[14];
  EXPECT_EQ(CopyPieces(fixed, sizeof fixed, {{"hello", -1}, {"-42", -1}, {u32, 4}}), 14);
  EXPECT_EQ(std::memcmp(fixed, block, 14), 0);
  // The pieces need 6 + 4 + 4 = 14 bytes, so a buffer of 13 is refused.
  EXPECT_EQ(CopyPieces(fixed, 13, {{"hello", -1}, {"-42", -1}, {u32, 4}}), -1);

  const BYTE* end = block + length;
  char text[4];
  int number = 0;
  DWORD value = 0;
  const BYTE* p = ReadPackedText(block, end, text, sizeof text);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(text, "hel");  // cut to the buffer, but read past the whole text
  p = ReadPackedNumber(p, end, &number);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(number, -42);
  p = ReadPackedU32(p, end, &value);
  EXPECT_EQ(p, end);
  EXPECT_EQ(value, 0x12345678u);
  std::free(block);
}

TEST(HelpersPack, ReadsStopAtTheEndOfTheBuffer) {
  const std::string unterminated = "abc";
  char text[8] = "keep";
  // std::string keeps a zero just after its 3 bytes, so a reader that ignored the end would find a
  // terminator and succeed.
  EXPECT_EQ(ReadPackedText(DataOf(unterminated), DataOf(unterminated) + 3, text, sizeof text), nullptr);
  EXPECT_STREQ(text, "keep");
  int number = 7;
  EXPECT_EQ(ReadPackedNumber(DataOf(unterminated), DataOf(unterminated) + 3, &number), nullptr);
  EXPECT_EQ(number, 7);
  DWORD value = 9;
  EXPECT_EQ(ReadPackedU32(DataOf(unterminated), DataOf(unterminated) + 3, &value), nullptr);
  EXPECT_EQ(value, 9u);
  EXPECT_EQ(ReadPackedText(DataOf(unterminated), DataOf(unterminated), text, sizeof text), nullptr);
}

}  // namespace
