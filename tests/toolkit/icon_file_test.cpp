// The .ico form: images read with their colour and mask positions, damaged files refused, images
// built from DIB parts, and a file grown image by image back to the fixture's exact bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icon_file.h"
#include "imaging_module.h"
#include "test_env.h"

using tarvo::imaging::AddIcoImage;
using tarvo::imaging::BuildIcoImage;
using tarvo::imaging::IcoImage;
using tarvo::imaging::ReadIco;

namespace {

// Each call reads the file anew, so a test must hold the result in a variable while it uses images
// parsed from it.
std::string Fixture() { return tarvo::test::ReadFile(tarvo::test::ImagingFixture("two.ico")); }

// The images point into the bytes of `s` instead of owning copies, so `s` has to outlive them and
// stay unchanged.
bool ParseIco(const std::string& s, std::vector<IcoImage>* images) {
  return ReadIco(reinterpret_cast<const BYTE*>(s.data()), s.size(), images);
}

// Takes `s` by value, so the patch lands on a copy and the cases don't disturb each other. There
// is no range check: `at + n` must lie within `s`.
std::string With(std::string s, size_t at, const void* v, size_t n) {
  std::memcpy(&s[at], v, n);
  return s;
}

// Turns the image's data pointer back into an offset, so `file` must be the very string that was
// parsed; an equal copy has another address.
std::string Image(const std::string& file, const IcoImage& i) {
  return file.substr(static_cast<size_t>(i.data - reinterpret_cast<const BYTE*>(file.data())), i.size);
}

}  // namespace

TEST(IcoFile, ImagesWithTheirMaskPositions) {
  const std::string file = Fixture();
  std::vector<IcoImage> images;
  ASSERT_TRUE(ParseIco(file, &images));
  ASSERT_EQ(images.size(), 2u);
  // The mask follows header and colours. Four pixels at 4 bytes give 40 + 16 = 56, and two mask
  // rows padded to 4 bytes end at 64. The 4 x 4 image gives 40 + 64 = 104, then 120.
  struct Want {
    BYTE width;
    DWORD size, andOffset;
  } want[] = {{2, 64, 56}, {4, 120, 104}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(images[i].entry.width, want[i].width);
    EXPECT_EQ(images[i].size, want[i].size);
    EXPECT_EQ(images[i].colors, 0u);
    EXPECT_EQ(images[i].xorOffset, 40u);
    EXPECT_EQ(images[i].andOffset, want[i].andOffset);
  }
}

TEST(IcoFile, DamagedFilesAreRefused) {
  const std::string file = Fixture();
  const WORD two = 2, nine = 9;
  // Offset 220 is itself inside the 222-byte file, but the 64 bytes of the first image would run
  // on to 284.
  const DWORD big = 100000, past = 220, bigHeader = 1000;
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"five bytes", file.substr(0, 5)},
      {"reserved word set", With(file, 0, &two, 2)},
      {"a cursor file", With(file, 2, &two, 2)},
      {"more entries than the data", With(file, 4, &nine, 2)},
      {"image size past the data", With(file, 6 + 8, &big, 4)},
      {"image offset past the data", With(file, 6 + 12, &past, 4)},
      {"image header longer than the image", With(file, 38, &bigHeader, 4)},
      {"rows cut short", file.substr(0, file.size() - 1)},
  };
  std::vector<IcoImage> images;
  for (const Case& c : cases) EXPECT_FALSE(ParseIco(c.data, &images)) << c.what;
}

TEST(IcoFile, GrownImageByImageToTheSameBytes) {
  const std::string file = Fixture();
  std::vector<IcoImage> images;
  ASSERT_TRUE(ParseIco(file, &images));
  // An empty string stands for a file not yet begun. The second call adds a 16-byte directory
  // entry, so the first image has to move from offset 22 to 38.
  std::string grown;
  for (const IcoImage& i : images) {
    std::string next;
    ASSERT_TRUE(AddIcoImage(grown, Image(file, i), &next));
    grown = next;
  }
  EXPECT_EQ(grown, file);
  std::string out;
  EXPECT_FALSE(AddIcoImage("not an icon file", Image(file, images[0]), &out));
}

TEST(IcoFile, ImageBuiltFromColourAndMaskParts) {
  const std::string file = Fixture();
  std::vector<IcoImage> images;
  ASSERT_TRUE(ParseIco(file, &images));
  const IcoImage& i = images[1];  // 4 x 4, 32 bits
  BITMAPINFO color{};
  std::memcpy(&color.bmiHeader, i.data, sizeof(BITMAPINFOHEADER));
  // An icon's header counts colour and mask rows together, 8 here. The result must equal the
  // original image, so the build has to double the height again.
  color.bmiHeader.biHeight = 4;  // a plain DIB of the colours
  // BITMAPINFO declares a single palette entry, while a 1-bit DIB needs two, hence a struct with
  // room for both.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD table[2];
  } mask{{40, 4, 4, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  std::string built = BuildIcoImage(&color, i.data + i.xorOffset, reinterpret_cast<BITMAPINFO*>(&mask),
                                    i.data + i.andOffset);
  EXPECT_EQ(built, Image(file, i));
}
