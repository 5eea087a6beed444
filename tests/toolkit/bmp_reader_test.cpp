// BMP reading: rows of every depth sized exactly, and data whose fields run past its end refused.
#include "bmp_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds small BMP images in memory and hands them to tarvo::bmp::Read. Put32 and Put16 overwrite
// bytes that the string must already hold, in the machine's own byte order. Bmp uses them to fill
// in a well-formed header, and Reads passes the result on. One test checks row sizes and a parsed
// view; the other starts from an accepted image and alters copies of it, so that each refusal
// points to its alteration.
void Put32(std::string& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
void Put16(std::string& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

// A BMP with a 40-byte header, `table` colour entries and `pixelBytes` of rows.
std::string Bmp(int32_t width, int32_t height, int bpp, size_t table, size_t pixelBytes) {
  // 14 bytes of file header, 40 of info header, then 4 per colour entry: Bmp(33, -3, 1, 2, 24)
  // gives 86 bytes with the pixels at 62.
  std::string b(14 + 40 + table * 4 + pixelBytes, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));         // file size
  Put32(b, 10, static_cast<uint32_t>(14 + 40 + table * 4));  // offset of the pixels
  Put32(b, 14, 40);                                       // biSize
  Put32(b, 18, static_cast<uint32_t>(width));             // biWidth
  Put32(b, 22, static_cast<uint32_t>(height));            // biHeight
  Put16(b, 26, 1);                                        // biPlanes
  Put16(b, 28, static_cast<uint16_t>(bpp));               // biBitCount
  return b;                                               // biCompression 0 and the rest zero
}

// A caller that wants only the verdict leaves `view` null, and the local one takes the result.
bool Reads(const std::string& b, tarvo::bmp::View* view = nullptr) {
  tarvo::bmp::View v;
  return tarvo::bmp::Read(reinterpret_cast<const BYTE*>(b.data()), b.size(), view ? view : &v);
}

}  // namespace

TEST(BmpReader, RowsArePaddedTo32BitsForEveryDepth) {
  // Width times depth in bits, rounded up to 32: 33 x 1 needs 64 bits, or 8 bytes, and 3 x 24 is
  // 72 bits, so 96, or 12 bytes.
  const struct { int width, bpp; size_t row; } cases[] = {
      {33, 1, 8}, {32, 1, 4}, {1, 1, 4}, {9, 4, 8}, {8, 4, 4}, {5, 8, 8},
      {3, 16, 8}, {3, 24, 12}, {4, 24, 12}, {3, 32, 12}, {0, 8, 0}, {5, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(tarvo::bmp::RowBytes(c.width, c.bpp), c.row) << c.width << "x" << c.bpp;
  tarvo::bmp::View view;
  ASSERT_TRUE(Reads(Bmp(33, -3, 1, 2, 3 * 8), &view));  // top-down: |height| rows
  EXPECT_EQ(view.rowBytes, 8u);
  EXPECT_EQ(view.rows, 3u);
  EXPECT_EQ(view.height, -3);
  EXPECT_GE(view.info.size(), 40u + 1024u);  // room for any colour table
}

TEST(BmpReader, RefusesFieldsThatRunPastTheData) {
  const std::string good = Bmp(4, 2, 24, 0, 2 * 12);
  // If the unchanged image were refused, the refusals below would prove nothing.
  ASSERT_TRUE(Reads(good));
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, auto change) {
    std::string b = good;
    change(b);
    cases.push_back({what, b});
  };
  with("size field one more", [](std::string& b) { Put32(b, 2, static_cast<uint32_t>(b.size() + 1)); });
  // The size field is rewritten to 77, so it agrees with the data and only the missing pixel byte
  // is left to object to.
  with("one byte short", [](std::string& b) { b.pop_back(); Put32(b, 2, static_cast<uint32_t>(b.size())); });
  with("offset past the end", [](std::string& b) { Put32(b, 10, static_cast<uint32_t>(b.size() + 1)); });
  // A 124-byte header would end at 138, far beyond the pixel offset of 54.
  with("header longer than the offset", [](std::string& b) { Put32(b, 14, 124); });
  with("header shorter than 40", [](std::string& b) { Put32(b, 14, 12); });
  with("offset inside the file header", [](std::string& b) { Put32(b, 10, 4); });
  with("absurd height", [](std::string& b) { Put32(b, 22, 0x7FFFFFFF); });
  // As a signed value this is -2147483648, whose magnitude does not fit in 32 signed bits.
  with("lowest height", [](std::string& b) { Put32(b, 22, 0x80000000u); });
  with("absurd width", [](std::string& b) { Put32(b, 18, 0x7FFFFFFF); });
  with("negative width", [](std::string& b) { Put32(b, 18, 0xFFFFFFFFu); });
  with("zero height", [](std::string& b) { Put32(b, 22, 0); });
  with("depth 3", [](std::string& b) { Put16(b, 28, 3); });
  with("run-length packing", [](std::string& b) { Put32(b, 30, 1); });
  with("bit fields at 24 bits", [](std::string& b) { Put32(b, 30, 3); });
  with("not BM", [](std::string& b) { b[1] = 'A'; });
  for (const Case& c : cases) EXPECT_FALSE(Reads(c.bytes)) << c.what;
  // Five bytes end inside the size field, which takes bytes 2 to 5.
  EXPECT_FALSE(Reads(good.substr(0, 5)));
  EXPECT_FALSE(Reads(std::string("BM")));
}
