// CTWPicture: loading of every format by content, depth normalisation, clipping and every blit rule.
#include "tw_picture.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_env.h"

namespace {

// A COLORREF has red in its lowest byte and leaves the top byte free, so the tests OR an alpha
// such as 0x7F000000 into a colour for 32-bit fills.
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = 0, kMagenta = RGB(255, 0, 255);

// Meant for 24 and 32 bits, since FillRect leaves an 8-bit picture as it is. A failed ASSERT_TRUE
// leaves this helper but not the test that called it.
void Make(CTWPicture& p, int w, int h, int bpp, COLORREF fill) {
  ASSERT_TRUE(p.Allocate(w, h, bpp));
  p.FillRect(0, 0, w, h, fill);
}

// The four bytes of a pixel (blue, green, red[, alpha]) at top-down (x, y).
std::vector<int> Bytes(const CTWPicture& p, int x, int y) {
  // Scanlines are stored bottom-up, so top-down row 0 of a picture 2 high is scanline 1. Neither x
  // nor y is checked against the size.
  const BYTE* b = FreeImage_GetScanLine(p.GetBitmap(), p.GetHeight() - 1 - y) + x * (p.GetBpp() / 8);
  return std::vector<int>(b, b + p.GetBpp() / 8);
}

using Grid = std::vector<std::vector<COLORREF>>;

// Rows come top-down and are indexed as g[y][x], so a Grid literal in a test reads like the
// picture. GetPixel gives the colour without its alpha; a check of alpha needs Bytes.
Grid Read(const CTWPicture& p) {
  Grid g(p.GetHeight(), std::vector<COLORREF>(p.GetWidth()));
  for (int y = 0; y < p.GetHeight(); ++y)
    for (int x = 0; x < p.GetWidth(); ++x) g[y][x] = p.GetPixel(x, y);
  return g;
}

// An 8-bit picture whose palette entry i is grey level i.
void MakeGrey8(CTWPicture& p, int w, int h, const std::vector<BYTE>& indices) {
  // The indices run row by row from the top and must number at least w * h, as the loop below
  // reads that many.
  ASSERT_TRUE(p.Allocate(w, h, 8));
  RGBQUAD* pal = FreeImage_GetPalette(p.GetBitmap());
  for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  for (int i = 0; i < w * h; ++i) {
    BYTE v = indices[i];
    // The library counts rows from the bottom, so the row is turned over: in a 2 by 2 picture, i =
    // 3 goes to x 1 and library row 0, the lower right pixel.
    FreeImage_SetPixelIndex(p.GetBitmap(), i % w, h - 1 - i / w, &v);
  }
}

// Saves a picture made with the library in `format` at `bpp` and returns the file's bytes.
std::string Encode(FREE_IMAGE_FORMAT format, int bpp, const std::string& path) {
  // A 16-bit bitmap gets explicit colour masks, five bits of red, six of green and five of blue.
  FIBITMAP* b = bpp == 16 ? FreeImage_Allocate(4, 3, 16, 0xF800, 0x07E0, 0x001F) : FreeImage_Allocate(4, 3, bpp);
  if (bpp <= 8) {
    RGBQUAD* pal = FreeImage_GetPalette(b);
    // RGBQUAD lists blue first, so entry 0 is red 255 with blue 0 and entry 1 is red 239 with blue
    // 16. At 8 bits the products wrap from entry 16 on, which does no harm as the pixels use
    // entries 0 and 1.
    for (int i = 0; i < (1 << bpp); ++i) pal[i] = RGBQUAD{BYTE(i * 16), 0, BYTE(255 - i * 16), 0};
    for (unsigned y = 0; y < 3; ++y)
      for (unsigned x = 0; x < 4; ++x) {
        // A chequerboard of indices 0 and 1. The top row is library row 2, so the top left pixel
        // has index (0 + 2) % 2 = 0, which the palette checks of the loading test count on.
        BYTE v = (x + y) % 2;
        FreeImage_SetPixelIndex(b, x, y, &v);
      }
  } else {
    for (unsigned y = 0; y < 3; ++y)
      for (unsigned x = 0; x < 4; ++x) {
        // Alpha 128 gives the 32-bit case real transparency to store; at lower depths it has no
        // place in the pixel.
        RGBQUAD c{BYTE(x * 60), 0, 200, 128};
        FreeImage_SetPixelColor(b, x, y, &c);
      }
  }
  // ASSERT_TRUE would not compile in a function that returns a string, so a failed save is
  // reported and the bitmap is still released.
  EXPECT_TRUE(FreeImage_Save(format, b, path.c_str(), 0)) << path;
  FreeImage_Unload(b);
  return tarvo::test::ReadFile(path);
}

}  // namespace

TEST(Picture, LoadsEachFormatByContentAndNormalisesItsDepth) {
  const std::string dir = tarvo::test::MakeTempDir("pictures");
  // `want` is the depth after loading: 1 and 4 bits become 8, 16 becomes 24, and 8, 24 and 32
  // stay.
  const struct { FREE_IMAGE_FORMAT format; int bpp; const char* name; int want; } cases[] = {
      {FIF_BMP, 4, "four.bmp", 8},   {FIF_BMP, 1, "one.bmp", 8},  {FIF_BMP, 16, "sixteen.bmp", 24},
      {FIF_PNG, 32, "alpha.png", 32}, {FIF_PNG, 8, "paletted.png", 8}, {FIF_JPEG, 24, "photo.jpg", 24},
      {FIF_GIF, 8, "anim.gif", 8},   {FIF_BMP, 24, "true.bmp", 24},
  };
  for (const auto& c : cases) {
    const std::string host = dir + "/" + c.name;
    const std::string bytes = Encode(c.format, c.bpp, host);
    // Named with another extension and in other case: the content decides.
    const std::string renamed = dir + "/X" + c.name + ".dat";
    tarvo::test::WriteFile(renamed, bytes);
    CTWPicture fromFile, fromMemory;
    ASSERT_TRUE(fromFile.LoadFile(tarvo::path::FromHost(renamed).c_str())) << c.name;
    EXPECT_EQ(fromFile.GetBpp(), c.want) << c.name;
    EXPECT_EQ(fromFile.GetWidth(), 4);
    EXPECT_EQ(fromFile.GetHeight(), 3);
    // Memory carries no file name at all, so the same pixels must come out of the bytes alone.
    ASSERT_TRUE(fromMemory.LoadMemory(bytes.data(), static_cast<DWORD>(bytes.size()))) << c.name;
    EXPECT_EQ(Read(fromMemory), Read(fromFile)) << c.name;
  }
  CTWPicture p;
  // Uses the file the loop above has written for the 4-bit case, so it must come after the loop.
  const std::string bmp = tarvo::test::ReadFile(dir + "/four.bmp");
  ASSERT_TRUE(p.LoadMemory(bmp.data(), static_cast<DWORD>(bmp.size())));
  EXPECT_EQ(p.GetPixel(0, 0), RGB(255, 0, 0));   // index 0: red 255, blue 0
  EXPECT_EQ(p.GetPixel(1, 0), RGB(239, 0, 16));  // index 1
}

TEST(Picture, LoadsModuleResourcesAndFilesWithoutAModule) {
  HMODULE module = LoadLibraryA((tarvo::test::BinaryDir() + "/tests/picture_modules/Pictures.dll").c_str());
  ASSERT_NE(module, nullptr);
  CTWPicture p;
  ASSERT_TRUE(p.LoadResource(module, "RED_BLUE", RT_RCDATA, 0));
  EXPECT_EQ(Read(p), (Grid{{RGB(255, 0, 0), RGB(0, 0, 255)}}));
  // This resource is found by a number and a type name, where the one before had a name and a
  // predefined type.
  ASSERT_TRUE(p.LoadResource(module, MAKEINTRESOURCE(7), "PICTURE", 0));
  EXPECT_EQ(p.GetBpp(), 24);
  // p still holds the picture just loaded, so the null bitmap afterwards shows that a failed load
  // drops the old picture too.
  EXPECT_FALSE(p.LoadResource(module, "MISSING", RT_RCDATA, 0));
  EXPECT_EQ(p.GetBitmap(), nullptr);
  FreeLibrary(module);
  const std::string dir = tarvo::test::MakeTempDir("noModule");
  Encode(FIF_PNG, 24, dir + "/plain.png");
  // With a null module the resource name is taken as the path of a file.
  ASSERT_TRUE(p.LoadResource(nullptr, tarvo::path::FromHost(dir + "/plain.png").c_str(), RT_RCDATA, 0));
  EXPECT_EQ(p.GetWidth(), 4);
}

// How often a file is opened while `use` runs. Its closes are watched too: the queue merges an
// event with the same one just before it.
template <class Use>
int OpensOf(const std::string& host, Use use) {
  // Non-blocking, so that reading an empty queue fails and ends the loop below instead of waiting
  // for ever.
  const int watch = inotify_init1(IN_NONBLOCK);
  // The file must exist before it can be watched. The -1 for a failed watch matches no real count,
  // so a test expecting 1 fails and does not pass unwatched.
  if (watch < 0 || inotify_add_watch(watch, host.c_str(), IN_OPEN | IN_CLOSE) < 0) return -1;
  use();
  int opens = 0;
  // The buffer is read as inotify_event structures and so needs their alignment.
  alignas(inotify_event) char events[4096];
  // One read can return several events, each a header followed by `len` bytes of name, so the step
  // to the next one adds both. Reading goes on until nothing is left.
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
    for (char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
      opens += (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) != 0;
  close(watch);
  return opens;
}

TEST(Picture, ReadsAFileOnceToLoadIt) {
  const std::string dir = tarvo::test::MakeTempDir("readOnce");
  // A PNG begins with a signature and a TARGA file does not, so the two differ in how the content
  // gives away the format.
  const struct { FREE_IMAGE_FORMAT format; const char* name; } cases[] = {{FIF_PNG, "once.png"}, {FIF_TARGA, "once.tga"}};
  for (const auto& c : cases) {
    const std::string host = dir + "/" + c.name;
    // The file is written before the watch starts, so the openings made by Encode are not counted.
    Encode(c.format, 24, host);
    CTWPicture p;
    // Finding the format in one opening and decoding in another would count 2.
    EXPECT_EQ(OpensOf(host, [&] { EXPECT_TRUE(p.LoadFile(tarvo::path::FromHost(host).c_str())) << c.name; }), 1) << c.name;
    EXPECT_EQ(p.GetWidth(), 4) << c.name;
  }
}

TEST(Picture, RefusesWhatItCannotReadAndStaysEmpty) {
  const std::string dir = tarvo::test::MakeTempDir("refused");
  CTWPicture p;
  // p begins with a picture so that the null bitmap after the first refusal proves it was
  // released, not merely never set.
  Make(p, 2, 2, 24, kWhite);
  EXPECT_FALSE(p.LoadFile("a.b"));  // shorter than four characters
  EXPECT_EQ(p.GetBitmap(), nullptr);
  tarvo::test::WriteFile(dir + "/notes.txt", "just some words, not a picture");
  EXPECT_FALSE(p.LoadFile(tarvo::path::FromHost(dir + "/notes.txt").c_str()));
  EXPECT_FALSE(p.LoadFile(tarvo::path::FromHost(dir + "/missing.png").c_str()));
  // The signature is a real PNG one, so the format is recognised and the refusal has to come from
  // the decoding.
  const std::string junk = "\x89PNG\r\n\x1a\n garbage after a signature";
  EXPECT_FALSE(p.LoadMemory(junk.data(), static_cast<DWORD>(junk.size())));
  EXPECT_FALSE(p.LoadMemory(nullptr, 10));
  EXPECT_EQ(p.GetBitmap(), nullptr);
  CTWPicture dst;
  Make(dst, 2, 2, 24, kWhite);
  // A blit is refused for an empty source, for a null source and, in the last line, for an empty
  // destination.
  EXPECT_FALSE(dst.Blit(&p, nullptr, 0, 0));
  EXPECT_FALSE(dst.Blit(nullptr, nullptr, 0, 0));
  EXPECT_FALSE(p.Blit(&dst, nullptr, 0, 0));
}

TEST(Picture, ConvertCopyAndAttachKeepToTheirDepths) {
  CTWPicture p, q;
  Make(p, 3, 2, 24, RGB(10, 20, 30));
  // Converting to the depth the picture already has returns false, just as an unsupported depth
  // does, so false need not mean that the picture is unusable.
  EXPECT_FALSE(p.ConvertTo(24));
  EXPECT_FALSE(p.ConvertTo(16));
  ASSERT_TRUE(p.ConvertTo(32));
  EXPECT_EQ(p.GetBpp(), 32);
  EXPECT_EQ(p.GetPixel(2, 1), RGB(10, 20, 30));
  ASSERT_TRUE(q.CopyFrom(p.GetBitmap(), 24));
  EXPECT_EQ(q.GetBpp(), 24);
  // A refused copy also empties q, which held a 24-bit picture until now.
  EXPECT_FALSE(q.CopyFrom(p.GetBitmap(), 16));
  EXPECT_EQ(q.GetBitmap(), nullptr);
  FIBITMAP* b = FreeImage_Allocate(2, 2, 8);
  // The refused bitmap stays with the caller, which is why the same b can be attached again below
  // with its true depth.
  EXPECT_FALSE(q.Attach(b, 24));
  ASSERT_TRUE(q.Attach(b, 8));  // q owns it now
  // The same pointer comes back: Attach takes over the bitmap without copying it, so the test must
  // not unload b.
  EXPECT_EQ(q.GetBitmap(), b);
}

// A window-sized picture keeps its pixels apart from the library's own; it must behave the same.
TEST(Picture, LargePicturesAreZeroedAndCopyConvertAndReallocateLikeSmallOnes) {
  for (int bpp : {24, 32}) {
    SCOPED_TRACE(bpp);
    CTWPicture p, q;
    ASSERT_TRUE(p.Allocate(1024, 700, bpp));
    // Rows follow each other without padding: 3072 bytes at 24 bits and 4096 at 32.
    EXPECT_EQ(FreeImage_GetPitch(p.GetBitmap()), 1024u * bpp / 8);
    EXPECT_EQ(p.GetPixel(0, 0), kBlack);
    EXPECT_EQ(p.GetPixel(1023, 699), kBlack);
    // Looks at the raw bytes because GetPixel would not show a stray alpha at 32 bits.
    EXPECT_EQ(Bytes(p, 1023, 0), std::vector<int>(bpp / 8, 0));
    // Fills columns 1000 to 1023 and rows 690 to 699, the lower right corner, so column 999
    // checked below lies just outside it.
    p.FillRect(1000, 690, 24, 10, RGB(10, 20, 30));
    ASSERT_TRUE(q.CopyFrom(p.GetBitmap(), bpp));
    ASSERT_TRUE(p.Allocate(1024, 700, bpp));  // the old pixels go, the copy keeps its own
    EXPECT_EQ(p.GetPixel(1023, 699), kBlack);
    EXPECT_EQ(q.GetPixel(1023, 699), RGB(10, 20, 30));
    ASSERT_TRUE(q.ConvertTo(bpp == 24 ? 32 : 24));
    EXPECT_EQ(q.GetPixel(1000, 690), RGB(10, 20, 30));
    EXPECT_EQ(q.GetPixel(999, 690), kBlack);
  }
}

// Every blit equals the plain model, whatever the source rectangle, position, origin and clip.
TEST(Picture, ClippedBlitsMatchThePlainModel) {
  // The fixed seed repeats the same rounds on each run, so the round number in a failure message
  // leads back to its case.
  std::mt19937 rng(3120);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; ++round) {
    CTWPicture src, dst;
    Make(src, pick(1, 6), pick(1, 6), 24, 0);
    Make(dst, pick(1, 6), pick(1, 6), round % 2 ? 24 : 32, 0);
    // Each source pixel encodes its own place, (2, 1) being RGB(3, 2, 7), so a pixel that lands
    // one off shows up, and none equals the black destination.
    for (int y = 0; y < src.GetHeight(); ++y)
      for (int x = 0; x < src.GetWidth(); ++x) src.FillRect(x, y, 1, 1, RGB(1 + x, 1 + y, 7));
    // The rectangle may reach outside the source or be reversed, such as left 4 and right -2,
    // which must copy nothing.
    const RECT sr{pick(-3, 4), pick(-3, 4), pick(-2, 8), pick(-2, 8)};
    RECT clip{pick(-1, 4), pick(-1, 4), pick(0, 7), pick(0, 7)};
    const int ox = pick(-2, 2), oy = pick(-2, 2), x = pick(-6, 6), y = pick(-6, 6);
    if (round % 3) dst.SetClipRect(&clip);
    // The model works with the clip the picture reports, which also covers the rounds that set
    // none.
    clip = dst.GetClipRect();
    dst.SetOrigin(ox, oy);
    Grid want = Read(dst);
    // Walks the part of the rectangle that lies in the source. Cutting the left or top does not
    // move the rest: with sr.left -2, x 1 and ox 0, source column 0 lands in column 3.
    for (int sy = std::max<LONG>(sr.top, 0); sy < std::min<LONG>(sr.bottom, src.GetHeight()); ++sy)
      for (int sx = std::max<LONG>(sr.left, 0); sx < std::min<LONG>(sr.right, src.GetWidth()); ++sx) {
        const int dx = x + ox + sx - sr.left, dy = y + oy + sy - sr.top;
        // A clip whose left is not below its right counts as no clip. One that is empty in height
        // only still clips, and then shuts out every pixel.
        const bool clipped = clip.left < clip.right &&
                             (dx < clip.left || dx >= clip.right || dy < clip.top || dy >= clip.bottom);
        if (dx >= 0 && dy >= 0 && dx < dst.GetWidth() && dy < dst.GetHeight() && !clipped)
          want[dy][dx] = src.GetPixel(sx, sy);
      }
    // Blit reports success even when clipping leaves nothing to copy.
    ASSERT_TRUE(dst.Blit(&src, &sr, x, y));
    ASSERT_EQ(Read(dst), want) << "round " << round;
  }
}

TEST(Picture, RectListLimitsBlitsToItsRectanglesAndAnEmptyOneToTheWholeBand) {
  CTWPicture src, dst;
  Make(src, 4, 4, 24, kWhite);
  Make(dst, 4, 4, 24, kBlack);
  // The first band covers rows 0 and 1 and opens column 1. The second covers rows 2 and 3 and
  // opens columns 2 to 8 of row 2, cut to the picture's width of 4, and column 0 of row 3.
  RectBand first{0, 2, {RECT{1, 0, 2, 2}}}, second{2, 4, {RECT{2, 2, 9, 3}, RECT{0, 3, 1, 4}}};
  // The null entry must be passed over without ending the list.
  RectList list{{nullptr, &first, &second}};
  RECT clip{0, 0, 1, 1};
  dst.SetClipRect(&clip);
  dst.SetRectList(&list);  // the clip is dropped
  EXPECT_EQ(dst.GetClipRect().right, 0);
  ASSERT_TRUE(dst.Blit(&src, nullptr, 0, 0));
  const COLORREF W = kWhite, B = kBlack;
  EXPECT_EQ(Read(dst), (Grid{{B, W, B, B}, {B, W, B, B}, {B, B, W, W}, {W, B, B, B}}));
  // An empty rectangle stands for the whole clipped destination, not just its band.
  RectBand whole{3, 4, {RECT{0, 0, 0, 0}}};
  RectList wide{{&whole}};
  Make(dst, 4, 4, 24, kBlack);
  dst.SetRectList(&wide);
  dst.Blit(&src, nullptr, 1, 0);
  // Column 0 stays black because the blit starts at x 1, not because of the list.
  EXPECT_EQ(Read(dst), (Grid{{B, W, W, W}, {B, W, W, W}, {B, W, W, W}, {B, W, W, W}}));
}

TEST(Picture, KeyedBlitSkipsExactlyTheBackgroundColour) {
  CTWPicture src, dst;
  Make(src, 3, 1, 24, kMagenta);
  // One step of green away from the key, so a comparison with any tolerance would wrongly skip it.
  src.FillRect(1, 0, 1, 1, RGB(255, 1, 255));
  Make(dst, 3, 1, 32, RGB(1, 2, 3) | 0x7F000000);
  ASSERT_TRUE(dst.BlitKeyed(&src, nullptr, 0, 0));  // no background colour yet: a plain copy
  EXPECT_EQ(dst.GetPixel(0, 0), kMagenta);
  // Puts back the colour and alpha that the plain copy above has overwritten.
  dst.FillRect(0, 0, 3, 1, RGB(1, 2, 3) | 0x7F000000);
  src.SetBackgroundFromTopLeft();
  COLORREF key = 0;
  ASSERT_TRUE(src.GetBackgroundColor(&key));
  EXPECT_EQ(key, kMagenta);
  dst.BlitKeyed(&src, nullptr, 0, 0);
  EXPECT_EQ(Read(dst), (Grid{{RGB(1, 2, 3), RGB(255, 1, 255), RGB(1, 2, 3)}}));
  EXPECT_EQ(Bytes(dst, 1, 0)[3], 0x7F);  // a 32-bit destination keeps its alpha
}

TEST(Picture, ConstantBlendLevels) {
  // The product is shifted right by 8: white at 128 gives 255 * 128 >> 8 = 127, and at 64 it gives
  // 63. Level 255 would give 254 that way, so the 255 wanted here means a plain copy, and 300 acts
  // the same. 0x10000 acts like 0.
  const struct { int level; int want; } cases[] = {
      {0, 0}, {128, 127}, {255, 255}, {300, 255}, {0x10000, 0}, {64, 63},
  };
  for (const auto& c : cases) {
    CTWPicture src, dst;
    Make(src, 2, 1, 24, kWhite);
    Make(dst, 2, 1, 24, kBlack);
    ASSERT_TRUE(dst.BlitAlpha(&src, nullptr, 0, 0, c.level));
    EXPECT_EQ(dst.GetPixel(1, 0), RGB(c.want, c.want, c.want)) << c.level;
  }
  CTWPicture src, dst;  // a keyed blend spares the key and blends the rest
  Make(src, 2, 1, 24, kMagenta);
  src.FillRect(1, 0, 1, 1, kWhite);
  src.SetBackgroundColor(kMagenta);
  Make(dst, 2, 1, 24, kBlack);
  dst.BlitKeyedAlpha(&src, nullptr, 0, 0, 128);
  EXPECT_EQ(Read(dst), (Grid{{kBlack, RGB(127, 127, 127)}}));
}

TEST(Picture, PerPixelAlphaOfTransparentSources) {
  CTWPicture src, dst;
  // One pixel each of alpha 255, 128 and 0.
  Make(src, 3, 1, 32, kWhite | 0xFF000000u);
  src.FillRect(1, 0, 1, 1, kWhite | 0x80000000u);
  src.FillRect(2, 0, 1, 1, kWhite);  // alpha 0
  ASSERT_TRUE(FreeImage_IsTransparent(src.GetBitmap()));
  Make(dst, 3, 1, 24, kBlack);
  dst.BlitKeyed(&src, nullptr, 0, 0);
  // Full alpha is still multiplied and shifted, 255 * 255 >> 8 = 254, so an opaque pixel of a
  // transparent picture comes out one darker than a copy.
  EXPECT_EQ(Read(dst), (Grid{{RGB(254, 254, 254), RGB(127, 127, 127), kBlack}}));
  Make(dst, 3, 1, 24, kBlack);
  dst.BlitKeyedAlpha(&src, nullptr, 0, 0, 128);  // alpha x level
  // Alpha is first scaled by the level, then applied: 255 * 128 >> 8 = 127 and 255 * 127 >> 8 =
  // 126; for alpha 128 it is 64 and then 63.
  EXPECT_EQ(Read(dst), (Grid{{RGB(126, 126, 126), RGB(63, 63, 63), kBlack}}));
  // One pixel below full alpha makes the whole picture transparent: its key is then not used.
  CTWPicture nearly;
  Make(nearly, 2, 1, 32, kMagenta | 0xFF000000u);
  nearly.FillRect(1, 0, 1, 1, kWhite);
  nearly.SetBackgroundColor(kMagenta);
  Make(dst, 2, 1, 24, kBlack);
  dst.BlitKeyed(&nearly, nullptr, 0, 0);
  // The magenta pixel equals the key and is drawn all the same, at 254 from its full alpha.
  EXPECT_EQ(Read(dst), (Grid{{RGB(254, 0, 254), kBlack}}));
  // An 8-bit source with a transparency table; an index past the table is opaque.
  CTWPicture grey;
  MakeGrey8(grey, 3, 1, {200, 100, 250});
  std::vector<BYTE> full(256, 255);
  full[100] = 0;
  // The table ends at index 100, the transparent one, so 200 and 250 lie past it. They blend at
  // 255, and 200 * 255 >> 8 = 199.
  FreeImage_SetTransparencyTable(grey.GetBitmap(), full.data(), 101);
  Make(dst, 3, 1, 24, kBlack);
  dst.BlitKeyed(&grey, nullptr, 0, 0);
  EXPECT_EQ(Read(dst), (Grid{{RGB(199, 199, 199), kBlack, RGB(249, 249, 249)}}));
}

TEST(Picture, AdditiveBlitSaturatesAndIgnoresLevelsOutOfRange) {
  // Red starts at 200 and gains 100 * level >> 8: level 128 gives 250, and 256 would give 300 and
  // stops at 255. Level 257 adds nothing.
  const struct { int level; int want; } cases[] = {{256, 255}, {257, 200}, {0, 200}, {128, 250}};
  for (const auto& c : cases) {
    CTWPicture src, dst;
    Make(src, 1, 1, 24, RGB(100, 0, 50));
    Make(dst, 1, 1, 24, RGB(200, 200, 200));
    dst.BlitAdd(&src, nullptr, 0, 0, c.level);
    EXPECT_EQ(GetRValue(dst.GetPixel(0, 0)), c.want) << c.level;
    // The source has no green, so this channel must stay at 200 whatever the level.
    EXPECT_EQ(GetGValue(dst.GetPixel(0, 0)), 200) << c.level;
  }
}

TEST(Picture, ChannelBlendWeighsByTheChannelsPaletteAndRefusesOtherSizes) {
  CTWPicture src, dst, channel, small;
  Make(src, 3, 1, 24, kWhite);
  MakeGrey8(channel, 3, 1, {255, 128, 0});
  Make(dst, 3, 1, 24, RGB(100, 100, 100));
  ASSERT_TRUE(dst.BlitChannel(&channel, &src, nullptr, 0, 0));
  // (src x c + dst x (255 - c)) >> 8
  EXPECT_EQ(Read(dst), (Grid{{RGB(254, 254, 254), RGB(177, 177, 177), RGB(99, 99, 99)}}));
  // Two pixels wide against a source of three.
  MakeGrey8(small, 2, 1, {255, 255});
  EXPECT_FALSE(dst.BlitChannel(&small, &src, nullptr, 0, 0));
  // An 8-bit source skips pixels whose weight is 0.
  CTWPicture grey;
  MakeGrey8(grey, 3, 1, {50, 50, 50});
  Make(dst, 3, 1, 24, RGB(100, 100, 100));
  dst.BlitChannel(&channel, &grey, nullptr, 0, 0);
  // Blending at weight 0 would have left 99, so an exact 100 proves the skip.
  EXPECT_EQ(dst.GetPixel(2, 0), RGB(100, 100, 100));
  // The channel area given apart must fit inside the channel picture.
  Make(dst, 1, 1, 24, kBlack);
  // `inside` keeps clear of the channel's right and bottom edges but has height 0, where the
  // source area is 1 high.
  RECT inside{1, 0, 2, 0}, one{0, 0, 1, 1};
  EXPECT_FALSE(dst.BlitChannelRect(&channel, &one, &src, &one, 0, 0));  // bottom reaches the edge
  EXPECT_FALSE(dst.BlitChannelRect(&channel, &inside, &src, &one, 0, 0));
}

TEST(Picture, MaskDarkensByTheRawMaskValue) {
  CTWPicture dst, mask;
  Make(dst, 3, 1, 32, RGB(200, 100, 50) | 0x11000000u);
  MakeGrey8(mask, 3, 1, {255, 128, 0});
  RGBQUAD* pal = FreeImage_GetPalette(mask.GetBitmap());
  // If the palette were used, the middle pixel would turn black instead of half as bright.
  pal[128] = RGBQUAD{0, 0, 0, 0};  // the palette is not consulted
  ASSERT_TRUE(dst.BlitMask(&mask, nullptr, 0, 0));
  // Each channel becomes value * mask >> 8, so mask 255 takes 200 to 199 and mask 128 takes it to
  // 100.
  EXPECT_EQ(Read(dst), (Grid{{RGB(199, 99, 49), RGB(100, 50, 25), kBlack}}));
  EXPECT_EQ(Bytes(dst, 1, 0)[3], 0x11);
}

TEST(Picture, MixedDepthCopiesReadThePaletteAndKeepTheDestinationAlpha) {
  CTWPicture grey, dst;
  MakeGrey8(grey, 2, 1, {10, 240});
  Make(dst, 2, 1, 32, 0x55000000u);
  ASSERT_TRUE(dst.Blit(&grey, nullptr, 0, 0));
  // Index 240 is looked up in the source's palette and written as three colour bytes; the fourth
  // byte stays 0x55.
  EXPECT_EQ(Bytes(dst, 1, 0), (std::vector<int>{240, 240, 240, 0x55}));
  CTWPicture same;
  MakeGrey8(same, 2, 1, {0, 0});
  same.Blit(&grey, nullptr, 0, 0);  // same depth: raw indices
  EXPECT_EQ(same.GetPixel(1, 0), RGB(240, 240, 240));
}

TEST(Picture, FillFollowsTheOriginIgnoresTheClipAndWritesAlphaAt32Bits) {
  CTWPicture p;
  Make(p, 3, 2, 32, 0);
  RECT clip{0, 0, 1, 1};
  p.SetClipRect(&clip);
  p.SetOrigin(1, 1);
  // The origin moves the corner to (-1, -1), so the 3 by 2 area covers columns -1 to 1 and rows -1
  // and 0. What remains is (0, 0) and (1, 0), the second of them outside the clip.
  p.FillRect(-2, -2, 3, 2, RGB(9, 8, 7) | 0xAB000000u);
  EXPECT_EQ(Bytes(p, 0, 0), (std::vector<int>{7, 8, 9, 0xAB}));
  EXPECT_EQ(p.GetPixel(1, 0), RGB(9, 8, 7));
  EXPECT_EQ(p.GetPixel(0, 1), 0u);
  // Column 3 is past the right edge, and reading there gives 0.
  EXPECT_EQ(p.GetPixel(3, 0), 0u);
  CTWPicture eight;
  MakeGrey8(eight, 1, 1, {5});
  eight.FillRect(0, 0, 1, 1, kWhite);  // only deeper than 16 bits
  EXPECT_EQ(eight.GetPixel(0, 0), RGB(5, 5, 5));
}

// The 32-bit fast paths give the bytes of the general path, which a 24-bit destination takes.
TEST(Picture, FastPathsOf32BitPicturesMatchTheGeneralPath) {
  std::mt19937 rng(32);
  auto byte = [&rng] { return static_cast<BYTE>(std::uniform_int_distribution<int>(0, 255)(rng)); };
  for (int round = 0; round < 60; ++round) {
    const int w = 1 + round % 7, h = 1 + round % 3;
    const bool opaque = round % 2, keyed = round % 3 == 0;
    CTWPicture src, fast, general;
    ASSERT_TRUE(src.Allocate(w, h, 32));
    ASSERT_TRUE(fast.Allocate(w, h, 32));
    ASSERT_TRUE(general.Allocate(w, h, 24));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Few colours, so the key colour recurs.
        const COLORREF c = RGB(byte() & 0x81, byte() & 0x81, 255);
        // Opaque rounds use alpha 255 throughout; the others draw a new alpha for each pixel.
        src.FillRect(x, y, 1, 1, c | (opaque ? 0xFF000000u : COLORREF(byte()) << 24));
        const COLORREF d = RGB(byte(), byte(), byte());
        // Both destinations start with the same colour; the fast one also gets an alpha that the
        // blit must leave alone.
        fast.FillRect(x, y, 1, 1, d | 0x5A000000u);
        general.FillRect(x, y, 1, 1, d);
      }
    // Must follow the filling, since the key is read from the top left pixel.
    if (keyed) src.SetBackgroundFromTopLeft();
    // Leaves out 0 and 255, the ends where a constant blend changes nothing or simply copies.
    const int level = std::uniform_int_distribution<int>(1, 254)(rng);
    switch (round % 4) {
      case 0: fast.BlitKeyed(&src, nullptr, 0, 0); general.BlitKeyed(&src, nullptr, 0, 0); break;
      case 1: fast.BlitAlpha(&src, nullptr, 0, 0, level); general.BlitAlpha(&src, nullptr, 0, 0, level); break;
      case 2: fast.BlitKeyedAlpha(&src, nullptr, 0, 0, level); general.BlitKeyedAlpha(&src, nullptr, 0, 0, level); break;
      case 3: fast.BlitAdd(&src, nullptr, 0, 0, level); general.BlitAdd(&src, nullptr, 0, 0, level); break;
    }
    ASSERT_EQ(Read(fast), Read(general)) << "round " << round;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(Bytes(fast, x, y)[3], 0x5A) << "round " << round;
  }
}
