// CTWGifDecoder: screens, colour tables, extensions, LZW of every code width, interlace, bad data.
#include "gif_decoder.h"
#include "picture_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "gif_bytes.h"
#include "test_env.h"

using namespace std::string_literals;
using namespace tarvo::test::gif;

// These tests build GIF data with known pixels, open it in CTWGifDecoder and take the frames one
// by one with GetNextImage, comparing indices, palettes, delays and transparency. GetNextImage
// returns 1 for a frame, 2 at the end of the data and other values for errors. Open has to succeed
// first, CreateCurrentBmp has nothing to draw until a frame has been read, and Reset goes back to
// the first frame. The later tests cover interlaced rows, data without a header, damaged data and
// reading from disk.
TEST(GifDecoder, DecodesFramesWithTheirControlBlocksAndPalettes) {
  // The fixed seed gives the same pixels on every run, so a failure can be repeated.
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
  // The background index is 3, whose table entry is RGB(3, 252, 16). The high byte 2 marks a
  // palette-relative colour, as the PALETTERGB macro does.
  EXPECT_EQ(gif.GetBackgroundColor(), 0x02000000u | RGB(3, 252, 16));
  TWGifFrame f;
  EXPECT_EQ(gif.CreateCurrentBmp(), nullptr);  // no frame yet
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, noisy.pixels);
  HBITMAP current = gif.CreateCurrentBmp();
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(current, sizeof(bm), &bm));
  // Width and height are checked in one number: 13 * 100 + 11 = 1311.
  EXPECT_EQ(bm.bmWidth * 100 + bm.bmHeight, 1311);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, current);
  // The bitmap is 13 pixels wide, so the pixel at x 4, y 3 has index 3 * 13 + 4 = 43 in the frame.
  EXPECT_EQ(GetPixel(dc, 4, 3), f.palette[noisy.pixels[3 * 13 + 4]]);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(current);
  EXPECT_EQ(f.left, 2);
  EXPECT_EQ(f.top, 1);
  EXPECT_EQ(f.delay, 50);  // 0 in the data
  EXPECT_EQ(f.transparentIndex, 5);
  EXPECT_EQ(f.transparentColour, RGB(5, 250, 16));
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, flat.pixels);
  EXPECT_EQ(f.delay, 7);
  // The first frame's transparent index 5 must not carry over: this frame has a control block of
  // its own without the transparency flag.
  EXPECT_EQ(f.transparentIndex, -1);
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, local.pixels);
  // The frame's own two-entry table replaces the global one for this frame.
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
  // The four passes start at rows 0, 4, 2 and 1 and step by 8, 8, 4 and 2; after reordering, row y
  // must hold y again.
  for (int y = 0; y < 10; ++y) EXPECT_EQ(out.indices[y * 2 + 1], y) << y;
}

TEST(GifDecoder, WithoutHeaderTheScreenDescriptorComesFirst) {
  const Bytes data = Gif({Frame{2, 2, {1, 2, 3, 4}}}, false);
  CTWGifDecoder gif;
  // The 6 signature bytes are skipped, and the last argument says that the data starts at the
  // screen descriptor.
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
  // The signature takes 6 bytes and the screen descriptor 7, so 13 is the least that can be opened
  // and this is one byte short.
  EXPECT_FALSE(gif.Open("GIF89a\x01\x00\x01\x00\x00\x00", 12, true));  // 12 bytes
  EXPECT_FALSE(gif.Open("GIF88a\x01\x00\x01\x00\x00\x00\x00", 13, true));
  // A global table of 256 colours needs 768 bytes after the first 13, and only 100 are offered.
  EXPECT_FALSE(gif.Open(good.data(), 13 + 100, true));  // the global table runs past the end
  EXPECT_FALSE(gif.Open("\x01\x00\x01\x00\x00", 5, false));
  // Cut anywhere after the screen: never more than a read error or the end.
  for (size_t cut = 13 + 768; cut < good.size(); ++cut) {
    ASSERT_TRUE(gif.Open(good.data(), cut, true));
    TWGifFrame f;
    const int r = gif.GetNextImage(&f);
    EXPECT_TRUE(r == 0 || r == 1 || r == 2) << cut;
    // A cut near the very end can still leave a readable frame; if one is reported it must have
    // all 4 * 4 indices.
    if (r == 1) {
      EXPECT_EQ(f.indices.size(), 16u);
    }
  }
  const Bytes badSize = Gif({Frame{4, 4, std::vector<BYTE>(16, 1), false, -1, -1, 12}});
  ASSERT_TRUE(gif.Open(badSize.data(), badSize.size(), true));
  TWGifFrame f;
  // Code size 12 lies outside what GIF allows and gets its own error code instead of being
  // decoded.
  EXPECT_EQ(gif.GetNextImage(&f), CTWGifDecoder::kErrorCodeSize);
  // A frame of no pixels, interlaced: nothing to decode and nothing to reorder.
  const Bytes empty = Gif({Frame{0, 3, {}, true}});
  ASSERT_TRUE(gif.Open(empty.data(), empty.size(), true));
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_TRUE(f.indices.empty());
  // A bitmap without width cannot be made, so the loader gives null although the frame itself was
  // read.
  EXPECT_EQ(LoadGifBmpFromMem(empty.data(), static_cast<DWORD>(empty.size())), nullptr);
  // 65535 * 65535 is 4,294,836,225 pixels, backed by a single pixel of data. The decoder must
  // report the memory error instead of failing on the allocation.
  Frame huge{65535, 65535, {0}};
  const Bytes big = Gif({huge});
  ASSERT_TRUE(gif.Open(big.data(), big.size(), true));
  EXPECT_EQ(gif.GetNextImage(&f), CTWGifDecoder::kErrorMemory);
}

TEST(GifDecoder, ReadsAFile) {
  const Bytes data = Gif({Frame{2, 1, {7, 8}}});
  const std::string path = tarvo::test::WriteFile(tarvo::test::MakeTempDir("gif") + "/a.gif", data);
  CTWGifDecoder gif;
  // OpenFile takes a Windows path, so the host path is converted first.
  ASSERT_TRUE(gif.OpenFile(tarvo::path::FromHost(path).c_str()));
  TWGifFrame f;
  ASSERT_EQ(gif.GetNextImage(&f), 1);
  EXPECT_EQ(f.indices, (std::vector<BYTE>{7, 8}));
  // The decoder still has a file open from above; a missing file must be reported all the same.
  EXPECT_FALSE(gif.OpenFile("C:\\no\\such.gif"));
}
