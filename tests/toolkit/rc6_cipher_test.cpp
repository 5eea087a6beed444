// The file cipher: published RC6-32/20 vectors, the in-place buffer form and its key rules.
#include "rc6_cipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads two digits per byte and drops an odd last digit. std::stoi throws if a pair does not start
// with a hex digit.
std::vector<BYTE> FromHex(const char* hex) {
  std::vector<BYTE> out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
    out.push_back(static_cast<BYTE>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return out;
}

std::vector<BYTE> BytesOf(const std::string& s) { return {s.begin(), s.end()}; }

struct Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// The test vectors published with the cipher, for 128-, 192- and 256-bit keys.
const Vector kPublished[] = {
    {"00000000000000000000000000000000", "00000000000000000000000000000000",
     "8fc3a53656b1f778c129df4e9848a41e"},
    {"0123456789abcdef0112233445566778", "02132435465768798a9bacbdcedfe0f1",
     "524e192f4715c6231f51f6367ea43f18"},
    {"000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
     "6cd61bcb190b30384e8a3f168690ae82"},
    {"0123456789abcdef0112233445566778899aabbccddeeff0", "02132435465768798a9bacbdcedfe0f1",
     "688329d019e505041e52e92af95291d4"},
    {"0000000000000000000000000000000000000000000000000000000000000000",
     "00000000000000000000000000000000", "8f5fbd0510d15fa893fa3fda6e857ec2"},
    {"0123456789abcdef0112233445566778899aabbccddeeff01032547698badcfe",
     "02132435465768798a9bacbdcedfe0f1", "c8241816f0d7e48920ad16a1674e5d48"},
};

TEST(RC6Cipher, BlocksMatchThePublishedVectors) {
  for (const Vector& v : kPublished) {
    SCOPED_TRACE(v.key);
    const std::vector<BYTE> key = FromHex(v.key), plain = FromHex(v.plain), cipher = FromHex(v.cipher);
    CRC6Cipher rc6;
    // The key length is given in bits, so a key of 16 bytes is passed as 128.
    rc6.SetKey(key.data(), static_cast<UINT>(key.size() * 8));
    BYTE out[16];
    rc6.EncryptBlock(plain.data(), out);
    EXPECT_EQ(std::vector<BYTE>(out, out + 16), cipher);
    rc6.DecryptBlock(cipher.data(), out);
    EXPECT_EQ(std::vector<BYTE>(out, out + 16), plain);
  }
}

TEST(RC6Cipher, EqualBlocksEncipherAlike) {
  const std::vector<BYTE> key = FromHex("0123456789abcdef0112233445566778");
  const std::vector<BYTE> block = FromHex("02132435465768798a9bacbdcedfe0f1");
  std::vector<BYTE> buffer(block);
  buffer.insert(buffer.end(), block.begin(), block.end());
  CRC6Cipher rc6;
  rc6.SetKey(key.data(), 128);
  EXPECT_EQ(rc6.Encrypt(buffer.data(), 32), 32u);
  const std::vector<BYTE> expected = FromHex("524e192f4715c6231f51f6367ea43f18");
  EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 16), expected);
  // Two equal blocks give equal output, so a block can be deciphered without the ones before it.
  EXPECT_EQ(std::vector<BYTE>(buffer.begin() + 16, buffer.end()), expected);  // no chaining
}

TEST(RC6Cipher, BufferIsEachBlockOnItsOwnThenTheTail) {
  // Nine blocks and a tail: more blocks than the cipher runs side by side.
  std::vector<BYTE> plain(9 * 16 + 5);
  // 37 is odd, so the 149 byte values all differ and no two blocks are alike; a block written to
  // the wrong place would show.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<BYTE>(i * 37 + 11);
  CRC6Cipher rc6;
  rc6.SetKey("a key of 256 bits, thirty-two ch", 256);
  std::vector<BYTE> buffer = plain;
  rc6.Encrypt(buffer.data(), static_cast<DWORD>(buffer.size()));
  // Stops after the block at 128, since 144 + 16 is more than 149. The five bytes from 144 on are
  // the tail.
  for (size_t at = 0; at + 16 <= plain.size(); at += 16) {
    BYTE block[16];
    rc6.EncryptBlock(plain.data() + at, block);
    EXPECT_EQ(std::vector<BYTE>(block, block + 16),
              std::vector<BYTE>(buffer.begin() + at, buffer.begin() + at + 16))
        << at;
  }
  for (size_t at = 9 * 16; at < plain.size(); ++at) EXPECT_EQ(buffer[at], plain[at] ^ 0xEB);
  rc6.Decrypt(buffer.data(), static_cast<DWORD>(buffer.size()));
  EXPECT_EQ(buffer, plain);
}

TEST(RC6Cipher, ShortBufferIsOnlyXoredWithEB) {
  std::vector<BYTE> buffer = BytesOf("fifteen bytes!!");
  ASSERT_EQ(buffer.size(), 15u);
  CRC6Cipher rc6;
  EXPECT_EQ(rc6.Encrypt(buffer.data(), 15), 15u);
  for (size_t i = 0; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], "fifteen bytes!!"[i] ^ 0xEB);
  // A fresh object with no key set restores the text, because XOR with the same byte undoes itself
  // and a buffer under 16 bytes never reaches the block cipher.
  CRC6Cipher().Decrypt(buffer.data(), 15);
  EXPECT_EQ(buffer, BytesOf("fifteen bytes!!"));
}

TEST(RC6Cipher, TailAfterWholeBlocksIsXoredAndTheWholeRoundTrips) {
  const std::string text = "thirty-five bytes of plain text ok!";
  ASSERT_EQ(text.size(), 35u);
  std::vector<BYTE> buffer = BytesOf(text);
  CRC6Cipher enc;
  enc.SetKey("TestKey!", 64);
  EXPECT_EQ(enc.Encrypt(buffer.data(), 35), 35u);
  // 35 bytes are two blocks of 16 and a tail of three, at 32 to 34.
  for (size_t i = 32; i < 35; ++i) EXPECT_EQ(buffer[i], static_cast<BYTE>(text[i] ^ 0xEB));
  EXPECT_NE(std::memcmp(buffer.data(), text.data(), 32), 0);
  // A second object with the same key must be able to undo the first one's work, so nothing but
  // the key is shared.
  CRC6Cipher dec;
  dec.SetKey("TestKey!", 64);
  dec.Decrypt(buffer.data(), 35);
  EXPECT_EQ(buffer, BytesOf(text));
}

// Enciphers 16 bytes with a key given as (bytes, bits), or with no key set at all.
std::vector<BYTE> EncipherBlock(const char* key, UINT bits, bool setKey = true) {
  std::vector<BYTE> block = BytesOf("0123456789abcdef");
  CRC6Cipher rc6;
  if (setKey) rc6.SetKey(key, bits);
  rc6.Encrypt(block.data(), 16);
  return block;
}

TEST(RC6Cipher, KeyUsesOnlyWholeWords) {
  // 48 bits hold one whole 32-bit word, and the 16 bits left over are ignored, so "ef" plays no
  // part. The two checks below show that the fourth byte and a complete second word do count.
  EXPECT_EQ(EncipherBlock("abcdef", 48), EncipherBlock("abcd", 32));
  EXPECT_NE(EncipherBlock("abcdef", 48), EncipherBlock("abce", 32));
  EXPECT_NE(EncipherBlock("abcdefgh", 64), EncipherBlock("abcd", 32));
}

TEST(RC6Cipher, UnsetKeyIsTheFirst160BitsOfTheBuiltInKey) {
  const char* builtIn = "mzpqrtvbn&kshlaydu38Wqoeiufzxcnb%RTy,kle";
  EXPECT_EQ(EncipherBlock(nullptr, 0, false), EncipherBlock(builtIn, 160));
  // 180 bits are five whole words and 20 bits over, the same key as 160 bits. 192 bits bring in a
  // sixth word and give a different result.
  EXPECT_EQ(EncipherBlock(nullptr, 0, false), EncipherBlock(builtIn, 180));
  EXPECT_NE(EncipherBlock(nullptr, 0, false), EncipherBlock(builtIn, 192));
  EXPECT_STREQ(CRC6Cipher::GetMarker(), "TESSARWIND_CRYPTDATA");
}

TEST(RC6Cipher, KeysOutsideOneToEightWordsStaySafe) {
  // No whole word: the built-in key, as when no key is set.
  EXPECT_EQ(EncipherBlock("abc", 24), EncipherBlock(nullptr, 0, false));
  // A null key counts as no key whatever length comes with it, and its bytes are not read.
  EXPECT_EQ(EncipherBlock(nullptr, 256), EncipherBlock(nullptr, 0, false));
  // More than eight words: the first eight.
  const std::string longKey(64, 'k');
  // Equal to the first 32 bytes of the long key, which is all that eight words can take.
  const std::string first8 = std::string(32, 'k');
  EXPECT_EQ(EncipherBlock(longKey.c_str(), 512), EncipherBlock(first8.c_str(), 256));
  // The length is cut to eight words before the key is used; taken literally, this bit count would
  // run far past the 64 characters.
  EXPECT_EQ(EncipherBlock(longKey.c_str(), 0xFFFFFFFFu), EncipherBlock(first8.c_str(), 256));
}

}  // namespace
