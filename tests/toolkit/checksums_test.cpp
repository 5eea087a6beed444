// Checksums: the group sums, CRC-32 and MD5 against known values.
#include "checksums.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Compares the checksum functions with sums worked out by hand, with published CRC-32 and MD5
// values, and with each other. Hex turns digest bytes into lowercase text so that MD5 results
// compare as strings. Md5Hex puts the one-call digest through it, and the last test takes that as
// the reference for a CMD5 object fed in two pieces.
std::string Hex(const BYTE* d, int n) {
  std::string s;
  char b[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", d[i]);
    s += b;
  }
  return s;
}

std::string Md5Hex(const std::string& text) {
  BYTE digest[16];
  Md5Digest(text.data(), static_cast<DWORD>(text.size()), digest);
  return Hex(digest, 16);
}

TEST(Checksums, MixedGroupSumMixesEachFullGroupAndAddsThePartialOne) {
  const BYTE four[] = {0, 0, 0, 1};
  const BYTE five[] = {0, 0, 0, 1, 2};
  // The group is read high byte first, so it is 1, and (0x12345678 ^ 0) + 1 is expected.
  EXPECT_EQ(HashString(four, 4), 0x12345679u);
  EXPECT_EQ(HashString(five, 5), 0x1234567Bu);
  // Second group: mixing value 0x12345678 - 0x789ABCDF.
  const BYTE eight[] = {0, 0, 0, 1, 0, 0, 0, 2};
  // The subtraction wraps to 0x99999999; xor with the first sum gives 0x8BADCFE0, and adding 2
  // gives 0x8BADCFE2.
  EXPECT_EQ(HashString(eight, 8), ((0x12345678u - 0x789ABCDFu) ^ 0x12345679u) + 2u);
  EXPECT_EQ(HashString(four, 0), 0u);
  EXPECT_EQ(HashText(""), 0u);
}

TEST(Checksums, TextFormsAgreeWithTheBufferFormAndFoldCase) {
  EXPECT_EQ(HashText("Skin_Default"), HashString("Skin_Default", 12));
  // Comparing with the capitals fixes the direction of the folding: lower case goes to upper.
  EXPECT_EQ(HashTextNoCase("Skin_Default"), HashText("SKIN_DEFAULT"));
  EXPECT_NE(HashText("Skin_Default"), HashText("SKIN_DEFAULT"));
  EXPECT_EQ(HashBuffer16("abc", 3), HashText16("abc"));
  EXPECT_EQ(HashTextNoCase16("abc"), HashText16("ABC"));
  EXPECT_EQ(SumGroupsNoCase("abcde"), SumGroupsText("ABCDE"));
}

TEST(Checksums, TwoByteAndPlainSums) {
  // "ab" "c": (0x5678 ^ 0) + 0x6162, then the partial group 0x63 is added unmixed.
  EXPECT_EQ(HashText16("abc"), 0x5678u + 0x6162u + 0x63u);
  // "ab" "cd": the second pair is mixed with 0x5678 + 0x8765.
  const DWORD first = (0x5678u ^ 0u) + 0x6162u;
  const DWORD second = ((0x5678u + 0x8765u) ^ first) + 0x6364u;
  EXPECT_EQ(HashText16("abcd"), second);
  // No mixing here: "abcd" is added as one 32-bit number and the leftover "ef" as 0x6566.
  EXPECT_EQ(SumGroupsText("abcdef"), 0x61626364u + 0x6566u);
  EXPECT_EQ(SumGroupsBuffer("abcdef", 6), 0x61626364u + 0x6566u);
  EXPECT_EQ(SumPairsText("abcde"), 0x6162u + 0x6364u + 0x65u);
}

TEST(Checksums, Crc32IsThePublishedOneWithCallerInversion) {
  // The function applies neither inversion itself, which is why a returned value can seed the next
  // call directly.
  EXPECT_EQ(Crc32Update("123456789", 9, 0xFFFFFFFFu) ^ 0xFFFFFFFFu, 0xCBF43926u);
  // Continuing from a partial value gives the same result as one pass.
  const DWORD part = Crc32Update("1234", 4, 0xFFFFFFFFu);
  EXPECT_EQ(Crc32Update("56789", 5, part) ^ 0xFFFFFFFFu, 0xCBF43926u);
  EXPECT_EQ(Crc32Update("", 0, 0x1234u), 0x1234u);
}

TEST(Checksums, Md5MatchesPublishedDigests) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"),
            "9e107d9d372bb6826bd81d3542a419d6");
  // 80 bytes: the padding spills into a second block.
  EXPECT_EQ(Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Checksums, Md5FedInPiecesAcrossBlockEdgesMatchesOnePass) {
  std::string text(200, '\0');
  // Steps of 7 do not repeat a byte value within 256, so the 200 bytes all differ and a misplaced
  // one would show.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 + 3);
  const std::string whole = Md5Hex(text);
  // With 55 bytes, one padding byte and the 8-byte length just fill a 64-byte block; 56 is one too
  // many. The other cuts lie at or beside block edges, or leave a single byte on one side.
  for (size_t cut : {1u, 55u, 56u, 63u, 64u, 65u, 128u, 199u}) {
    CMD5 md5;
    md5.Update(text.data(), static_cast<DWORD>(cut));
    md5.Update(text.data() + cut, static_cast<DWORD>(text.size() - cut));
    BYTE digest[16];
    md5.Final(digest);
    EXPECT_EQ(Hex(digest, 16), whole) << "cut at " << cut;
  }
}

}  // namespace
