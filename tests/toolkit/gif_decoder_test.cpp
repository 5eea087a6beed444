// CTWGifDecoder: screens, colour tables, extensions, LZW of every code width, interlace, bad data.
#include "gif_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "test_env.h"

using namespace std::string_literals;

namespace {

using Bytes = std::string;

void U16(Bytes& b, int v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}

// A plain LZW encoder: the dictionary grows to 4096 codes, then a clear code starts it again.
Bytes Lzw(const std::vector<BYTE>& pixels, int codeSize) {
  Bytes out;
  uint32_t bits = 0;
  int count = 0, width = codeSize + 1;
  auto emit = [&](int code) {
    bits |= static_cast<uint32_t>(code) << count;
    count += width;
    while (count >= 8) {
      out += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  const int clear = 1 << codeSize;
  std::map<std::pair<int, int>, int> dict;
  int next = clear + 2;
  emit(clear);
  int prefix = -1;
  for (BYTE p : pixels) {
    if (prefix < 0) {
      prefix = p;
      continue;
    }
    auto it = dict.find({prefix, p});
    if (it != dict.end()) {
      prefix = it->second;
      continue;
    }
    emit(prefix);
    if (next < 4096) {
      dict[{prefix, p}] = next++;
      if (next - 1 == (1 << width) && width < 12) ++width;
    } else {
      emit(clear);
      dict.clear();
      next = clear + 2;
      width = codeSize + 1;
    }
    prefix = p;
  }
  if (prefix >= 0) emit(prefix);
  emit(clear + 1);
  if (count > 0) out += static_cast<char>(bits & 0xFF);
  return out;
}

Bytes SubBlocks(const Bytes& data) {
  Bytes out;
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    out += static_cast<char>(n);
    out += data.substr(i, n);
  }
  return out + '\0';
}

struct Frame {
  int width, height;
  std::vector<BYTE> pixels;  // rows in stored order
  bool interlaced = false;
  int delay = -1;            // -1: no graphic-control block
  int transparent = -1;
  int codeSize = 8;
  bool localTable = false;
};

Bytes Gif(const std::vector<Frame>& frames, bool globalTable = true) {
  Bytes b = "GIF89a";
  U16(b, 40);                                  // screen width
  U16(b, 30);                                  // screen height
  b += static_cast<char>(globalTable ? 0xF7 : 0x00);  // global table of 256 entries
  b += static_cast<char>(3);                   // background index
  b += '\0';                                   // aspect
  if (globalTable)
    for (int i = 0; i < 256; ++i) b += {static_cast<char>(i), static_cast<char>(255 - i), '\x10'};
  b += "\x21\xFE\x03hi!\x00"s;  // a comment extension to skip
  for (const Frame& f : frames) {
    if (f.delay >= 0) {
      b += "\x21\xF9\x04"s;
      b += static_cast<char>(f.transparent >= 0 ? 1 : 0);
      U16(b, f.delay);
      b += static_cast<char>(f.transparent >= 0 ? f.transparent : 0);
      b += '\0';
    }
    b += ',';
    U16(b, 2);
    U16(b, 1);
    U16(b, f.width);
    U16(b, f.height);
    b += static_cast<char>((f.interlaced ? 0x40 : 0) | (f.localTable ? 0x80 : 0));  // local table: 2 entries
    if (f.localTable) b += "\xFF\x00\x00\x00\x00\xFF"s;
    b += static_cast<char>(f.codeSize);
    b += SubBlocks(Lzw(f.pixels, f.codeSize));
  }
  return b + ';';
}

}  // namespace

TEST(GifDecoder, DecodesFramesWithTheirControlBlocksAndPalettes) {
  std::mt19937 rng(7);
  Frame noisy{13, 11, {}, false, 0, 5};
  for (int i = 0; i < 13 * 11; ++i) noisy.pixels.push_back(static_cast<BYTE>(rng() % 6));
  Frame flat{300, 100, {}, false, 7};  // enough codes to fill the table: 12-bit codes and a clear
  for (int i = 0; i < 300 * 100; ++i) flat.pixels.push_back(static_cast<BYTE>(rng() % 4));
  Frame local{3, 1, {1, 0, 1}, false, -1, -1, 2, true};
  const Bytes data = Gif({noisy, flat, local});
  CTWGifDecoder gif;
  ASSERT_TRUE(gif.Open(data.data(), data.size(), true));
  int w = 0, h = 0;
  ASSERT_TRUE(gif.GetImageSize(&w, &h));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  EXPECT_EQ(gif.GetGlobalColorIndexTotal(), 256);
  EXPECT_EQ(gif.GetBackgroundColor(), 0x02000000u | RGB(3, 252, 16));
  TWGifFrame f;
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, noisy.pixels);
  EXPECT_EQ(f.left, 2);
  EXPECT_EQ(f.top, 1);
  EXPECT_EQ(f.delay, 50);  // 0 in the data
  EXPECT_EQ(f.transparentIndex, 5);
  EXPECT_EQ(f.transparentColour, RGB(5, 250, 16));
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, flat.pixels);
  EXPECT_EQ(f.delay, 7);
  EXPECT_EQ(f.transparentIndex, -1);
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, local.pixels);
  EXPECT_EQ(f.palette, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)}));
  EXPECT_EQ(f.delay, 50);  // a control block applies to one frame only
  EXPECT_EQ(gif.GetNextImage(&f), 2);
  gif.Reset();
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, noisy.pixels);
}

TEST(GifDecoder, InterlacedRowsArriveInFourPasses) {
  Frame f{2, 10, {}, true};
  // Stored order for ten rows: 0, 8 | 4 | 2, 6 | 1, 3, 5, 7, 9; each row holds its own number.
  for (int row : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}) f.pixels.insert(f.pixels.end(), 2, static_cast<BYTE>(row));
  const Bytes data = Gif({f});
  CTWGifDecoder gif;
  ASSERT_TRUE(gif.Open(data.data(), data.size(), true));
  TWGifFrame out;
  ASSERT_EQ(gif.GetNextImage(&out), 1);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(out.indices[y * 2 + 1], y) << y;
}

TEST(GifDecoder, WithoutHeaderTheScreenDescriptorComesFirst) {
  const Bytes data = Gif({Frame{2, 2, {1, 2, 3, 4}}}, false);
  CTWGifDecoder gif;
  ASSERT_TRUE(gif.Open(data.data() + 6, data.size() - 6, false));
  TWGifFrame f;
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(f.palette.size(), 256u);  // no table at all: a black palette
  EXPECT_EQ(gif.GetGlobalColorIndexTotal(), 0);
}

TEST(GifDecoder, RefusesBadDataCleanly) {
  const Bytes good = Gif({Frame{4, 4, std::vector<BYTE>(16, 1)}});
  CTWGifDecoder gif;
  EXPECT_FALSE(gif.Open("GIF89a\x01\x00\x01\x00\x00\x00", 12, true));  // 12 bytes
  EXPECT_FALSE(gif.Open("GIF88a\x01\x00\x01\x00\x00\x00\x00", 13, true));
  EXPECT_FALSE(gif.Open(good.data(), 13 + 100, true));  // the global table runs past the end
  EXPECT_FALSE(gif.Open("\x01\x00\x01\x00\x00", 5, false));
  // Cut anywhere after the screen: never more than a read error or the end.
  for (size_t cut = 13 + 768; cut < good.size(); ++cut) {
    ASSERT_TRUE(gif.Open(good.data(), cut, true));
    TWGifFrame f;
    const int r = gif.GetNextImage(&f);
    EXPECT_TRUE(r == 0 || r == 1 || r == 2) << cut;
    if (r == 1) {
      EXPECT_EQ(f.indices.size(), 16u);
    }
  }
  const Bytes badSize = Gif({Frame{4, 4, std::vector<BYTE>(16, 1), false, -1, -1, 12}});
  ASSERT_TRUE(gif.Open(badSize.data(), badSize.size(), true));
  TWGifFrame f;
  EXPECT_EQ(gif.GetNextImage(&f), CTWGifDecoder::kErrorCodeSize);
  Frame huge{65535, 65535, {0}};
  const Bytes big = Gif({huge});
  ASSERT_TRUE(gif.Open(big.data(), big.size(), true));
  EXPECT_EQ(gif.GetNextImage(&f), CTWGifDecoder::kErrorMemory);
}

TEST(GifDecoder, ReadsAFile) {
  const Bytes data = Gif({Frame{2, 1, {7, 8}}});
  const std::string path = tarvo::test::WriteFile(tarvo::test::MakeTempDir("gif") + "/a.gif", data);
  CTWGifDecoder gif;
  ASSERT_TRUE(gif.OpenFile(tarvo::path::FromHost(path).c_str()));
  TWGifFrame f;
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, (std::vector<BYTE>{7, 8}));
  EXPECT_FALSE(gif.OpenFile("C:\\no\\such.gif"));
}
