// The picture loader: formats by their leading bytes from memory, files and resources, the three
// picture libraries and their binders, malformed data refused.
#include "picture_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gif_bytes.h"
#include "gif_decoder.h"
#include "test_env.h"

using namespace tarvo::test::gif;

namespace {

// Each test process binds the libraries of the build's install folder.
struct Libraries : ::testing::Test {
  // The folder is set before each test body runs, so a Bind call or picture load in the test looks
  // for the libraries there.
  void SetUp() override { SetImageLibraryFolder(tarvo::test::InstallDir().c_str()); }
  // Runs even when an ASSERT ends the test early, so a module or entry hidden by one test is not
  // still hidden in the next.
  void TearDown() override { tarvo::modules::ResetHidden(); }
};

// A width of 0 stands for a bitmap that could not be read. at() does no range check, so the tests
// ASSERT the width before they index.
struct Pixels {
  int width = 0, height = 0, bpp = 0;
  std::vector<COLORREF> colours;  // top-down
  COLORREF at(int x, int y) const { return colours[size_t(y) * width + x]; }
};

// Copies the pixels out and leaves the bitmap to the caller, which still owns it. bpp is the depth
// of the bitmap itself, not of the 32-bit copy made here.
Pixels Read(HBITMAP bitmap) {
  Pixels p;
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof(bm), &bm)) return p;
  p.width = bm.bmWidth;
  p.height = bm.bmHeight;
  p.bpp = bm.bmBitsPixel;
  BITMAPINFO info{};
  // The negative height makes GetDIBits deliver the top row first, as `colours` expects. At 32
  // bits a row needs no padding, so width * height words hold the whole picture.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), p.width, -p.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> bgra(size_t(p.width) * p.height);
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bitmap, 0, p.height, bgra.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  // A DIB pixel read as a word is 0xAARRGGBB while a COLORREF is 0x00BBGGRR, so the channels are
  // swapped: 0xFF2050A0 becomes RGB(0x20, 0x50, 0xA0). The alpha byte is dropped.
  for (uint32_t v : bgra) p.colours.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
  return p;
}

HBITMAP FromMem(const std::string& bytes) {
  return LoadImageFromMem(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// A packed DIB (header and rows) of 32-bit pixels, bottom-up, in global memory.
HGLOBAL PackedDib(int w, int h, const std::vector<uint32_t>& topDownBgra) {
  // 40 is the size of BITMAPINFOHEADER, and the pixels follow it directly because there is no
  // colour table. The caller frees the block with GlobalFree.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 40 + topDownBgra.size() * 4);
  BYTE* p = static_cast<BYTE*>(GlobalLock(block));
  const BITMAPINFOHEADER header{40, w, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(p, &header, 40);
  // A positive height means the bottom row is stored first, so the rows are flipped: with h = 2,
  // stored row 0 is taken from top-down row 1.
  for (int y = 0; y < h; ++y) std::memcpy(p + 40 + size_t(y) * w * 4, &topDownBgra[size_t(h - 1 - y) * w], size_t(w) * 4);
  GlobalUnlock(block);
  return block;
}

// Consumes the handle: the bytes are copied while the block is locked, then it is unlocked and
// freed. The caller must not use `block` afterwards.
std::string FromGlobal(HGLOBAL block, DWORD size) {
  const char* p = static_cast<const char*>(GetPointerFromHandleLock(block));
  std::string bytes(p, size);
  UnLockDataHandle(block);
  EXPECT_TRUE(FreeDataHandle(block));
  return bytes;
}

// PNG bytes of 2 x 2 pixels through the PNG library's writer.
std::string Png(bool alpha) {
  // With alpha set, pixel (1,0) is fully transparent but keeps its green, so a test can tell
  // whether the colour under a transparent pixel survives loading.
  const uint32_t px[4] = {0xFFFF0000u, alpha ? 0x0000FF00u : 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  HGLOBAL out = nullptr;
  const DWORD size = WriteImageDataToPNGMem(px, 2, 2, 8, 32, TRUE, &out);
  EXPECT_GT(size, 0u);
  return FromGlobal(out, size);
}

std::string Jpeg(COLORREF colour, int side) {
  // Builds the 0xAARRGGBB word a 32-bit DIB holds from a COLORREF, the reverse of the conversion
  // in Read.
  const uint32_t bgra = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  // One flat colour over the whole square has no edges for the lossy coding to blur, so the pixels
  // come back within the tolerance of Near.
  HGLOBAL dib = PackedDib(side, side, std::vector<uint32_t>(size_t(side) * side, bgra));
  HGLOBAL out = nullptr;
  const DWORD size = WriteDibToJpegMEM(dib, 100, &out);
  GlobalFree(dib);
  EXPECT_GT(size, 0u);
  return FromGlobal(out, size);
}

// Compares red, green and blue separately at shifts 0, 8 and 16. A channel that is off by 4 still
// passes and one off by 5 fails.
bool Near(COLORREF a, COLORREF b) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 4) return false;
  return true;
}

// A 1-bit BMP `width` wide, `height` rows (negative: top-down), every pixel 1 (white) but (0,0).
std::string Bmp1(int width, int height) {
  // BMP rows are padded to whole 32-bit words: a width of 33 gives (33 + 31) / 32 * 4 = 8 bytes,
  // and a width of 5 gives 4.
  const size_t row = (size_t(width) + 31) / 32 * 4, rows = size_t(std::abs(height));
  // Filling with 0xFF sets each pixel bit to 1, which is white in the table below. The headers and
  // the table are then written over the first 62 bytes.
  std::string b(14 + 40 + 8 + row * rows, '\xFF');
  const uint32_t size = static_cast<uint32_t>(b.size()), offset = 14 + 40 + 8;
  const BITMAPINFOHEADER header{40, width, height, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
  std::memcpy(&b[0], "BM", 2);
  std::memcpy(&b[2], &size, 4);          // file size
  std::memset(&b[6], 0, 4);              // reserved
  std::memcpy(&b[10], &offset, 4);       // pixel offset
  std::memcpy(&b[14], &header, 40);
  const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::memcpy(&b[54], table, 8);
  // With height 2 the top row is stored last, at row 1; with height -3 it is stored first, at row
  // 0.
  const size_t firstRow = height < 0 ? 0 : rows - 1;  // where top-down row 0 is stored
  // The highest bit of a byte is its leftmost pixel, so 0x7F clears only pixel 0 of the row and
  // leaves the other seven white.
  b[offset + firstRow * row] = '\x7F';   // the top-left pixel black
  return b;
}

TEST_F(Libraries, TheLeadingBytesChooseTheFormat) {
  Pixels p = Read(FromMem(Png(false)));
  ASSERT_EQ(p.width, 2);
  EXPECT_EQ(p.colours, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)}));
  std::string png = Png(false);
  png[0] = 'x';  // byte 0 is not looked at
  EXPECT_EQ(Read(FromMem(png)).width, 2);
  p = Read(FromMem(Jpeg(RGB(200, 40, 90), 8)));
  ASSERT_EQ(p.width, 8);
  EXPECT_TRUE(Near(p.at(3, 3), RGB(200, 40, 90))) << std::hex << p.at(3, 3);
  // The expected colours follow the palette of the GIF helper, where index i is RGB(i, 255 - i,
  // 16): index 3 gives (3, 252, 16) and index 200 gives (200, 55, 16).
  const Bytes gif = Gif({Frame{2, 1, {3, 200}}});
  p = Read(FromMem(gif));
  ASSERT_EQ(p.width, 2);
  EXPECT_EQ(p.at(0, 0), RGB(3, 252, 16));
  EXPECT_EQ(p.at(1, 0), RGB(200, 55, 16));
  Bytes gif87 = gif;
  // Byte 4 is the 9 of GIF89a, so this turns the signature into GIF87a, which must load as well.
  gif87[4] = '7';
  EXPECT_NE(FromMem(gif87), nullptr);
  // 33 pixels need a second 32-bit word per row. Pixel 32 is the first one in that word, so
  // reading it checks the row stride too.
  p = Read(FromMem(Bmp1(33, 2)));
  ASSERT_EQ(p.width, 33);
  EXPECT_EQ(p.at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(p.at(32, 1), RGB(255, 255, 255));
  p = Read(FromMem(Bmp1(5, -3)));  // top-down: |height| rows
  ASSERT_EQ(p.height, 3);
  EXPECT_EQ(p.at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(p.at(0, 2), RGB(255, 255, 255));
}

TEST_F(Libraries, MaskedPicturesComeBackAsPlainBitmapsWithTheirColours) {
  const Pixels p = Read(FromMem(Png(true)));  // one pixel transparent: a mask came back
  ASSERT_EQ(p.width, 2);
  EXPECT_EQ(p.bpp, 32);  // a screen-compatible bitmap
  // This is the pixel whose alpha is 0. Its own green must come back, not black or a background
  // colour.
  EXPECT_EQ(p.at(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(p.at(0, 1), RGB(0, 0, 255));
}

TEST_F(Libraries, RefusesShortMalformedAndUnknownData) {
  const std::string bmp = Bmp1(8, 2);
  // The strings with zero bytes inside are built with an explicit length, since a plain literal
  // would end at the first zero. The GIF case is a complete 2 x 1 header of 13 bytes followed at
  // once by the trailer byte.
  const struct { const char* what; std::string bytes; } cases[] = {
      {"five bytes", "GIF89"},
      {"five bytes of BM", std::string("BM\0\0\0", 5)},
      {"BM size off by one", bmp.substr(0, bmp.size() - 1)},
      {"PNG cut short", Png(false).substr(0, 30)},
      {"GIF without frames", std::string("GIF89a\x02\x00\x01\x00\x00\x00\x00;", 14)},
      {"anything else, tried as JPEG", "hello, this is not a picture"},
      {"JPEG cut short", Jpeg(RGB(1, 2, 3), 8).substr(0, 40)},
  };
  // A null result is the only sign of failure, so `what` names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(FromMem(c.bytes), nullptr) << c.what;
  EXPECT_EQ(LoadImageFromMem(nullptr, 100), nullptr);
}

TEST_F(Libraries, LoadsFilesAndResources) {
  const std::string dir = tarvo::test::MakeTempDir("loader");
  const std::string path = tarvo::test::WriteFile(dir + "/Picture.PNG", Png(false));
  EXPECT_EQ(Read(LoadImageFile(nullptr, tarvo::path::FromHost(path).c_str(), nullptr, 0)).width, 2);
  // The file on disk is named Picture.PNG, so this load succeeds only if names are matched without
  // regard to case.
  EXPECT_EQ(Read(LoadImageFile(nullptr, tarvo::path::FromHost(dir + "/picture.png").c_str(), nullptr, 0)).width, 2);
  EXPECT_EQ(LoadImageFile(nullptr, "C:\\no\\such\\file.png", nullptr, 0), nullptr);
  HMODULE module = LoadLibraryA((tarvo::test::BinaryDir() + "/tests/picture_modules/Pictures.dll").c_str());
  ASSERT_NE(module, nullptr);
  const Pixels p = Read(LoadImageFile(module, "RED_BLUE", RT_RCDATA, 0));
  EXPECT_EQ(p.colours, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)}));
  // Resources may also be named by number and filed under a type of the module's own, here id 7 of
  // type PICTURE.
  EXPECT_NE(LoadImageFile(module, MAKEINTRESOURCE(7), "PICTURE", 0), nullptr);
  EXPECT_EQ(LoadImageFile(module, "LONGER", RT_RCDATA, 0), nullptr);  // size field one byte too large
  EXPECT_EQ(LoadImageFile(module, "NONE", RT_RCDATA, 0), nullptr);
  EXPECT_NE(LoadGifBmpFile(module, "RED_BLUE", RT_RCDATA, 0), nullptr);
  FreeLibrary(module);
}

TEST_F(Libraries, AMissingLibraryFailsForTheRestOfTheProcessWhileBmpStillLoads) {
  // Hiding must come before the first JPEG call of the process, because the result of binding is
  // kept. For the same reason a later test in this process would find no JPEG library.
  tarvo::modules::HideModule("DOREV.dll");
  const std::string jpeg = std::string("\xFF\xD8\xFF", 3) + std::string(100, 'x');
  EXPECT_EQ(FromMem(jpeg), nullptr);
  EXPECT_FALSE(BindJpgLibrary());
  tarvo::modules::ResetHidden();  // found again, but the failure is remembered
  EXPECT_FALSE(BindJpgLibrary());
  // The library could be found again by now, so its absence shows that the second bind made no new
  // attempt to load it.
  EXPECT_EQ(GetModuleHandleA("DOREV.dll"), nullptr);
  // BMP data loads without the JPEG library, so the remembered failure does not touch it.
  EXPECT_NE(FromMem(Bmp1(4, 4)), nullptr);
}

TEST_F(Libraries, ALibraryWithoutOneRequiredEntryIsFreedAndCountsAsFailed) {
  // The module itself can still be found; only one of its entries is missing. Binding therefore
  // gets as far as loading it and has to undo that.
  tarvo::modules::HideEntry("ZEVOR.dll", "WriteBmpToPNGFile");
  EXPECT_FALSE(BindPngLibrary());
  EXPECT_EQ(GetModuleHandleA("ZEVOR.dll"), nullptr);
  HBITMAP bitmap = nullptr;
  // With the library unbound the wrapper must report failure instead of calling through an entry
  // it never obtained.
  EXPECT_FALSE(LoadPNGFromMem("\x89PNG", 4, &bitmap, nullptr, nullptr, nullptr));
  EXPECT_TRUE(BindJpgLibrary());  // the others are not affected
}

TEST_F(Libraries, JpegAndPngWritersRoundTripThroughFiles) {
  const std::string dir = tarvo::test::MakeTempDir("writers");
  const std::string jpgPath = tarvo::path::FromHost(dir + "/shot.jpg");
  // 0xFF2050A0 is opaque with red 0x20, green 0x50 and blue 0xA0, the colour expected after the
  // JPEG has been read back.
  std::vector<uint32_t> px(16 * 16, 0xFF2050A0u);
  HGLOBAL dib = PackedDib(16, 16, px);
  ASSERT_TRUE(WriteDibToJpeg(dib, jpgPath.c_str(), 90));
  GlobalFree(dib);
  HBITMAP bitmap = nullptr, mask = nullptr;
  int w = 0, h = 0;
  ASSERT_TRUE(LoadJpgFile(jpgPath.c_str(), &bitmap, &mask, &w, &h));
  // `mask` was null before the call as well; a JPEG has no transparency, so none may be handed
  // back.
  EXPECT_EQ(mask, nullptr);
  EXPECT_EQ(w, 16);
  EXPECT_TRUE(Near(Read(bitmap).at(8, 8), RGB(0x20, 0x50, 0xA0)));
  // Pixel blocks, reduced to fit the bounds.
  HGLOBAL block = nullptr;
  int bits = 0, stride = 0;
  // The last two arguments bound the size, so the 16 x 16 picture is halved to 8 x 8.
  ASSERT_TRUE(LoadJpgFileImageData(jpgPath.c_str(), &block, &w, &h, &bits, &stride, 8, 8));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(bits, 24);
  // Eight pixels of 3 bytes make 24, already a multiple of 4, so no padding is added.
  EXPECT_EQ(stride, 24);
  EXPECT_TRUE(FreeDataHandle(block));
  // A bitmap written as PNG and read back, its transparent pixel giving a mask.
  const std::string pngPath = tarvo::path::FromHost(dir + "/copy.png");
  // Both temporary strings live until the call returns, so the data pointer stays valid. The size
  // comes from a second run of the writer, which therefore has to give the same length each time.
  ASSERT_TRUE(LoadPNGFromMem(Png(true).data(), static_cast<int>(Png(true).size()), &bitmap, &mask, &w, &h));
  ASSERT_NE(mask, nullptr);
  // Only the bitmap is passed, not the mask. The mask that comes back from the file below shows
  // that the transparency travels with the bitmap.
  ASSERT_TRUE(WriteBmpToPNGFile(bitmap, pngPath.c_str()));
  ASSERT_TRUE(LoadPNGFile(pngPath.c_str(), &bitmap, &mask, &w, &h));
  EXPECT_EQ(Read(bitmap).at(0, 0), RGB(255, 0, 0));
  EXPECT_NE(mask, nullptr);
  EXPECT_EQ(Read(mask).at(1, 0), RGB(255, 255, 255));  // white where transparent
  EXPECT_EQ(Read(mask).at(0, 0), RGB(0, 0, 0));
  HGLOBAL png = nullptr;
  // A PNG signature alone is 8 bytes, so a larger size means that something was written after it.
  EXPECT_GT(WriteBmpToPNGMem(bitmap, &png), 8u);
  EXPECT_TRUE(FreeDataHandle(png));
  // Overwrites the earlier JPEG with a part of the bitmap. The 1 and 2 before the final flag come
  // back as its width and height, checked below as 1 * 10 + 2 = 12.
  ASSERT_TRUE(WriteBitmapToJpeg(bitmap, jpgPath.c_str(), 80, 1, 0, 1, 2, TRUE));
  ASSERT_TRUE(LoadJpgFile(jpgPath.c_str(), &bitmap, &mask, &w, &h));
  EXPECT_EQ(w * 10 + h, 12);
}

TEST_F(Libraries, GifSessionsGiveFramesColoursAndTheComposedScreen) {
  Frame first{2, 2, {1, 1, 1, 1}, false, 10, -1};
  // The last field is the transparent index: 7 is the second pixel of this frame, while the -1 of
  // the first frame means none, so only this one yields a mask.
  Frame second{2, 1, {5, 7}, false, 20, 7};
  const Bytes data = Gif({first, second});
  CTWGifHandle gif;
  EXPECT_FALSE(gif.GetImageSize(nullptr, nullptr, nullptr));  // no session yet
  ASSERT_EQ(gif.LoadGifFromMem(data.data(), static_cast<int>(data.size()), 1), 0);
  int w = 0, h = 0, frames = 0, total = 0;
  ASSERT_TRUE(gif.GetImageSize(&w, &h, &frames));
  // Packs three checks into one number: width 40, height 30 and 2 frames give 40000 + 300 + 2.
  EXPECT_EQ(w * 1000 + h * 10 + frames, 40000 + 300 + 2);
  ASSERT_TRUE(gif.GetGlobalColorIndexTotal(&total));
  EXPECT_EQ(total, 256);
  RGBQUAD colours[4];
  // Asks for 4 of the 256 entries; the return value is the number of entries filled in.
  EXPECT_EQ(gif.GetGlobalColorIndexData(colours, 4), 4);
  EXPECT_EQ(colours[2].rgbRed, 2);
  HBITMAP bitmap = nullptr, mask = nullptr;
  int left = 0, top = 0, delay = 0, disposal = 0, transparent = 0, index = 0;
  ASSERT_TRUE(gif.GetNextImage(&bitmap, &mask, &w, &h, &left, &top, &delay, &disposal, &transparent, &index));
  EXPECT_EQ(mask, nullptr);
  EXPECT_EQ(delay, 10);
  // Each call moves on to the next frame, so the values of the first frame have to be checked
  // before this one overwrites them.
  ASSERT_TRUE(gif.GetNextImage(&bitmap, &mask, &w, &h, &left, &top, &delay, &disposal, &transparent, &index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(transparent, 7);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(Read(mask).at(1, 0), RGB(255, 255, 255));
  // Despite its name, this gives the indices of the frame GetNextImage has just returned: 5 is the
  // first pixel of the second frame.
  EXPECT_EQ(gif.GetNextRawFrameData()[0], 5);
  // The screen after the second frame: its transparent pixel lets the first frame show.
  const Pixels screen = Read(gif.CreateCurrentBmp());
  ASSERT_EQ(screen.width, 40);
  // Both frames sit at (2,1) on the 40 x 30 screen. Pixel (2,1) is the second frame's index 5,
  // (3,1) is its transparent pixel showing index 1 from below, and (2,2) lies under the one-row
  // second frame.
  EXPECT_EQ(screen.at(2, 1), RGB(5, 250, 16));
  EXPECT_EQ(screen.at(3, 1), RGB(1, 254, 16));
  EXPECT_EQ(screen.at(2, 2), RGB(1, 254, 16));
  // There are only two frames, so a third request fails until Reset goes back to the start. The
  // outputs a caller does not want may be null.
  EXPECT_FALSE(gif.GetNextImage(&bitmap, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(gif.Reset());
  EXPECT_TRUE(gif.GetNextImage(&bitmap, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  // 0 means success for this call. Here the data ends right after the signature, and the result is
  // 3.
  EXPECT_EQ(gif.LoadGifFromMem("GIF89a", 6, 1), 3);
}

TEST_F(Libraries, TheToolkitsOwnGifReaderTakesGifAndBmpOnly) {
  const Bytes gif = Gif({Frame{2, 1, {3, 200}, false, 0, 3}});
  const Pixels p = Read(LoadGifBmpFromMem(gif.data(), static_cast<DWORD>(gif.size())));
  ASSERT_EQ(p.width, 2);
  EXPECT_EQ(p.at(1, 0), RGB(200, 55, 16));
  const std::string bmp = Bmp1(3, 1);
  EXPECT_NE(LoadGifBmpFromMem(bmp.data(), static_cast<DWORD>(bmp.size())), nullptr);
  const std::string png = Png(false);
  // The same bytes load through LoadImageFromMem; this reader turns them down because it takes no
  // PNG.
  EXPECT_EQ(LoadGifBmpFromMem(png.data(), static_cast<DWORD>(png.size())), nullptr);
  EXPECT_EQ(LoadGifBmpFromMem("GIF89", 5), nullptr);
}

// The GIF library and the toolkit's own decoder read the same indices from the same data.
TEST_F(Libraries, BothGifReadersAgree) {
  std::vector<BYTE> noise;
  uint32_t seed = 12345;
  // A fixed generator gives the same noise on each run. The unsigned arithmetic wraps at 32 bits,
  // and the shift by 29 keeps the top three bits, so the indices lie between 0 and 7.
  for (int i = 0; i < 300 * 100; ++i) noise.push_back(static_cast<BYTE>((seed = seed * 1103515245 + 12345) >> 29));
  Frame big{300, 100, noise, false, 5};
  // 91 is 7 * 13, one index per pixel. Being interlaced, its rows are stored out of order, and
  // both readers must put them back into the same one.
  Frame interlaced{7, 13, std::vector<BYTE>(noise.begin(), noise.begin() + 91), true, 5};
  const Bytes data = Gif({big, interlaced});
  CTWGifHandle library;
  ASSERT_EQ(library.LoadGifFromMem(data.data(), static_cast<int>(data.size()), 1), 0);
  CTWGifDecoder own;
  ASSERT_TRUE(own.Open(data.data(), data.size(), true));
  // The two readers step together, since the raw data of the library is compared while that frame
  // is its current one.
  for (int i = 0; i < 2; ++i) {
    HBITMAP bitmap = nullptr;
    int w = 0, h = 0;
    ASSERT_TRUE(library.GetNextImage(&bitmap, nullptr, &w, &h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    DeleteObject(bitmap);
    TWGifFrame f;
    ASSERT_EQ(own.GetNextImage(&f), 1);
    // Checked before the comparison, which reads as many bytes from the library's buffer as
    // `f.indices` holds.
    ASSERT_EQ(f.indices.size(), size_t(w) * h);
    EXPECT_TRUE(std::equal(f.indices.begin(), f.indices.end(), library.GetNextRawFrameData())) << i;
  }
}

// A TGA file: the 18-byte header, a colour map of BGR entries, then the pixel bytes as given.
std::string Tga(int type, int width, int height, int depth, int descriptor, const std::string& pixels,
                const std::string& colourMap = "") {
  // Fields not set below stay zero, among them the identification length, the first map entry and
  // the picture's origin.
  std::string t(18, '\0');
  const int entries = static_cast<int>(colourMap.size() / 3);
  t[1] = entries ? 1 : 0;
  t[2] = static_cast<char>(type);
  // The entry count is stored low byte first: 3 entries give the bytes 3 and 0.
  t[5] = static_cast<char>(entries & 0xFF), t[6] = static_cast<char>(entries >> 8);
  t[7] = entries ? 24 : 0;
  // Only the low byte of each size is written, so the helper suits pictures less than 256 pixels
  // wide and high.
  t[12] = static_cast<char>(width), t[14] = static_cast<char>(height);
  t[16] = static_cast<char>(depth);
  t[17] = static_cast<char>(descriptor);
  return t + colourMap + pixels;
}

// Takes numbers so that zero bytes and values above 127 can be listed directly; a string literal
// passed as a pointer would stop at the first zero.
std::string ByteString(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TWTGAHANDLE TgaFromMem(const std::string& bytes) {
  return LoadTgaFromMem(bytes.data(), static_cast<int>(bytes.size()));
}

// A true-colour picture stored bottom-up comes out top-down: its data as B, G, R and its bitmap.
TEST_F(Libraries, TgaPicturesThroughTheLibrary) {
  // 3 x 2, 24 bits, uncompressed, the bottom row first.
  const std::string file = Tga(2, 3, 2, 24, 0,
                               ByteString({0, 0, 255, 0, 255, 0, 255, 0, 0,           // bottom: red, green, blue
                                      255, 255, 255, 0, 0, 0, 10, 20, 30}));    // top: white, black, (30, 20, 10)
  TWTGAHANDLE tga = TgaFromMem(file);
  ASSERT_NE(tga, nullptr);
  EXPECT_TRUE(BindGifTgaLibrary());
  EXPECT_EQ(GetTgaWidth(tga), 3);
  EXPECT_EQ(GetTgaHeight(tga), 2);
  EXPECT_EQ(GetTgaPixelDepth(tga), 24);
  EXPECT_EQ(GetTgaPalNum(tga), 0);
  EXPECT_EQ(GetTgaGetImagePalData(tga), nullptr);
  EXPECT_EQ(GetTgaGetImageAlphaData(tga), nullptr);  // opaque
  const BYTE* data = GetTgaGetImageData(tga);
  ASSERT_NE(data, nullptr);
  // 18 is 3 * 2 pixels of 3 bytes. The rows are packed without padding, so the second one starts
  // at byte 9.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 18),
            ByteString({255, 255, 255, 0, 0, 0, 10, 20, 30, 0, 0, 255, 0, 255, 0, 255, 0, 0}));
  HBITMAP bitmap = CreateBitmapFromTGA(tga);
  const Pixels p = Read(bitmap);
  ASSERT_EQ(p.width, 3);
  ASSERT_EQ(p.height, 2);
  EXPECT_EQ(p.colours, (std::vector<COLORREF>{RGB(255, 255, 255), RGB(0, 0, 0), RGB(30, 20, 10),
                                              RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}));
  DeleteObject(bitmap);
  CloseTGAHandle(tga);

  // The same picture from a file.
  const std::string path = tarvo::test::WriteFile(tarvo::test::MakeTempDir("tga") + "/p.tga", file);
  tga = LoadTGAFile(tarvo::path::FromHost(path).c_str());
  ASSERT_NE(tga, nullptr);
  // The assignment inside the call keeps the handle, because Read does not delete the bitmap.
  EXPECT_EQ(Read(bitmap = CreateBitmapFromTGA(tga)).colours, p.colours);
  DeleteObject(bitmap);
  CloseTGAHandle(tga);
  EXPECT_EQ(LoadTGAFile(tarvo::path::FromHost(path + ".missing").c_str()), nullptr);
}

// Run-length packets, the top-down flag and an alpha channel; and a colour-mapped picture.
TEST_F(Libraries, TgaAlphaRunsAndColourMaps) {
  // 3 x 1, 32 bits, run-length coded, top row first: a run of two half-transparent reds, then a
  // raw packet of one opaque blue.
  TWTGAHANDLE tga = TgaFromMem(Tga(10, 3, 1, 32, 0x28, ByteString({0x81, 0, 0, 255, 128, 0x00, 255, 0, 0, 255})));
  ASSERT_NE(tga, nullptr);
  EXPECT_EQ(GetTgaPixelDepth(tga), 32);
  const BYTE* alpha = GetTgaGetImageAlphaData(tga);
  ASSERT_NE(alpha, nullptr);
  // In 0x81 the high bit marks a run and the low bits, 1, mean two pixels; 0x00 is a raw packet of
  // one. The alpha bytes 128, 128 and 255 are split off, and the colour data below keeps 3 bytes
  // per pixel.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(alpha), 3), ByteString({128, 128, 255}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(GetTgaGetImageData(tga)), 9),
            ByteString({0, 0, 255, 0, 0, 255, 255, 0, 0}));
  CloseTGAHandle(tga);

  // 2 x 2, 8-bit indices into a map of three colours (B, G, R), top-down.
  tga = TgaFromMem(Tga(1, 2, 2, 8, 0x20, ByteString({2, 0, 1, 2}), ByteString({0, 0, 255, 0, 255, 0, 255, 0, 0})));
  ASSERT_NE(tga, nullptr);
  EXPECT_EQ(GetTgaPixelDepth(tga), 8);
  // Fatal on failure, because the palette is indexed up to 2 below.
  ASSERT_EQ(GetTgaPalNum(tga), 3);
  const RGBQUAD* palette = GetTgaGetImagePalData(tga);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette[0].rgbRed, 255);
  EXPECT_EQ(palette[1].rgbGreen, 255);
  EXPECT_EQ(palette[2].rgbBlue, 255);
  // The image data of a colour-mapped picture stays as indices; only CreateBitmapFromTGA looks
  // them up, turning 2, 0, 1, 2 into blue, red, green, blue.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(GetTgaGetImageData(tga)), 4), ByteString({2, 0, 1, 2}));
  HBITMAP bitmap = CreateBitmapFromTGA(tga);
  EXPECT_EQ(Read(bitmap).colours,
            (std::vector<COLORREF>{RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}));
  DeleteObject(bitmap);
  CloseTGAHandle(tga);
}

TEST_F(Libraries, TgaDataThatIsNoPictureIsRefused) {
  const std::string good = Tga(2, 1, 1, 24, 0, ByteString({1, 2, 3}));
  EXPECT_EQ(TgaFromMem(good.substr(0, 17)), nullptr);         // shorter than a header
  EXPECT_EQ(TgaFromMem(Tga(2, 0, 1, 24, 0, "")), nullptr);    // no width
  EXPECT_EQ(TgaFromMem(Tga(2, 1, 0, 24, 0, "")), nullptr);    // no height
  // The two bytes would be enough for one 13-bit pixel, so the refusal is about the depth and not
  // about missing data.
  EXPECT_EQ(TgaFromMem(Tga(2, 1, 1, 13, 0, ByteString({1, 2}))), nullptr);  // no such depth
  EXPECT_EQ(LoadTgaFromMem(nullptr, 18), nullptr);
  // Entries handed no session give nothing.
  EXPECT_EQ(GetTgaWidth(nullptr), 0);
  EXPECT_EQ(GetTgaGetImageData(nullptr), nullptr);
  EXPECT_EQ(CreateBitmapFromTGA(nullptr), nullptr);
  CloseTGAHandle(nullptr);
}

// The TGA entries are not required: a library without one still binds, and only that entry's
// wrapper gives nothing.
TEST_F(Libraries, ALibraryWithoutATgaEntryStillBinds) {
  // The entry is hidden before the library is first bound in this test, so that binding meets the
  // gap.
  tarvo::modules::HideEntry("RUZUDODE.dll", "GetTgaPalNum");
  ASSERT_TRUE(BindGifTgaLibrary());
  TWTGAHANDLE tga = TgaFromMem(Tga(1, 1, 1, 8, 0, ByteString({0}), ByteString({1, 2, 3})));
  ASSERT_NE(tga, nullptr);
  EXPECT_EQ(GetTgaPalNum(tga), 0);
  // The map entry 1, 2, 3 is blue, green, red. It is still readable although the count above came
  // back as 0, so only the hidden entry is affected.
  EXPECT_EQ(GetTgaGetImagePalData(tga)[0].rgbRed, 3);
  CloseTGAHandle(tga);
}

}  // namespace
