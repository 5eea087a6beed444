// Icons and cursors: creation from bitmaps, drawing through masks and alpha pixel by pixel, copies
// and destruction, the standard cursors and icons, the current cursor, and loading images from a
// module's resources and from files.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "gdi_canvas.h"
#include "test_env.h"

using tarvo::test::Canvas;
using tarvo::test::DibInfo;
using tarvo::test::MakeDibInfo;
using tarvo::test::kBlack, tarvo::test::kWhite, tarvo::test::kRed, tarvo::test::kBlue;

namespace {

// Creates, draws, copies, loads and destroys icons and cursors, and judges them mostly by the
// pixels they leave on a small canvas. The helpers turn short pixel lists and text rows into
// bitmaps, build one small icon that covers each mask case, and compare a canvas with a text
// picture. Later tests load images from a module that their fixture opens for each test, or from
// fixture files, some of them damaged on purpose. Bitmaps handed out by GetIconInfo belong to the
// caller, which is why so many tests delete them straight after looking.
const COLORREF kGreen = RGB(0, 255, 0), kGrey = RGB(100, 100, 100);
const std::string kIconTest = tarvo::test::BinaryDir() + "/tests/platform_modules/IconTest.dll";
// The fixture images sit beside the test data folder.
const std::string kFixtures = tarvo::test::TestData().substr(0, tarvo::test::TestData().rfind('/')) + "/fixtures/";

// A 32-bit top-down DIB section of 0xAARRGGBB pixels.
HBITMAP ColorBitmap(int w, int h, const std::vector<uint32_t>& pixels) {
  // The negative height makes the rows top-down, so the pixel list reads in the same order as the
  // picture.
  DibInfo info = MakeDibInfo(w, -h, 32);
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  // Copies as many pixels as the list holds, so the caller must pass no more than w * h of them.
  std::memcpy(bits, pixels.data(), pixels.size() * 4);
  return b;
}

// A monochrome bitmap from rows of '1' and '0'.
HBITMAP MaskBitmap(const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row and none may be shorter than
  // the first.
  int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  // CreateBitmap expects rows padded to 16 bits: a width of 2 gives (2 + 15) / 16 * 2 = 2 bytes
  // per row.
  std::vector<uint8_t> bits(static_cast<size_t>((w + 15) / 16 * 2) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '1') bits[static_cast<size_t>(y) * ((w + 15) / 16 * 2) + x / 8] |= 0x80 >> (x % 8);
  // CreateBitmap copies the bits, so the vector may go away on return.
  return CreateBitmap(w, h, 1, 1, bits.data());
}

// Compares a canvas row by row with a picture: each character names the expected colour.
::testing::AssertionResult Looks(const Canvas& c, const std::vector<std::string>& rows,
                                 const std::map<char, COLORREF>& colours) {
  // Checks just the pixels that the picture names, so a picture smaller than the canvas leaves the
  // rest unchecked.
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      // A character missing from the map makes at() throw instead of comparing with a wrong
      // colour.
      COLORREF want = colours.at(rows[y][x]);
      if (c.At(static_cast<int>(x), static_cast<int>(y)) != want)
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << std::hex
                                             << c.At(static_cast<int>(x), static_cast<int>(y))
                                             << ", expected " << want;
    }
  return ::testing::AssertionSuccess();
}

// Two entries are inversions of backgrounds used here: 'y' is blue inverted, and 'i' is grey 100
// inverted, 255 - 100 = 155.
const std::map<char, COLORREF> kPalette{{'b', kBlue}, {'r', kRed}, {'k', kBlack}, {'w', kWhite},
                                        {'g', kGrey}, {'y', RGB(255, 255, 0)},
                                        {'i', RGB(155, 155, 155)}, {'G', kGreen}};

// A 2 x 2 icon: red, transparent / black, white-over-transparent (inverts).
HICON SmallIcon() {
  // The alpha bytes are all zero, so the mask decides what is see-through. Its 0 in the left
  // column makes red and black opaque. Its 1 in the right column keeps the background and XORs the
  // colour in: black changes nothing, white inverts.
  HBITMAP color = ColorBitmap(2, 2, {0xFF0000, 0x000000, 0x000000, 0xFFFFFF});
  HBITMAP mask = MaskBitmap({"01", "01"});
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);  // the icon keeps its own copies
  DeleteObject(mask);
  return icon;
}

}  // namespace

TEST(Icons, MaskAndImageCombinePixelByPixel) {
  HICON icon = SmallIcon();
  ASSERT_NE(icon, nullptr);
  Canvas c(4, 4, kBlue);
  // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, 2 x 2 here.
  ASSERT_TRUE(DrawIconEx(c.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
  // White XORed onto blue 0x0000FF gives 0xFFFF00, the yellow at (2, 2).
  EXPECT_TRUE(Looks(c, {"bbbb", "brbb", "bkyb", "bbbb"}, kPalette));

  c.Fill(kBlue);
  ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL));  // stretched twice
  EXPECT_TRUE(Looks(c, {"rrbb", "rrbb", "kkyy", "kkyy"}, kPalette));

  c.Fill(kBlue);
  ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_IMAGE));
  // DI_IMAGE leaves the mask out, so the right column shows its plain black and white instead of
  // keeping or inverting the blue.
  EXPECT_TRUE(Looks(c, {"rkbb", "kwbb"}, kPalette));
  EXPECT_TRUE(DestroyIcon(icon));
  // The handle is dead after the first call; destroying it again or drawing with it must fail.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST(Icons, DrawStateDrawsIconsAndBitmapsInTheNormalState) {
  HICON icon = SmallIcon();
  Canvas c(4, 4, kBlue);
  ASSERT_TRUE(DrawStateA(c.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 1, 1, 0, 0, DST_ICON));
  EXPECT_TRUE(Looks(c, {"bbbb", "brbb", "bkyb", "bbbb"}, kPalette));

  // A 2 x 2 bitmap drawn cut to 1 x 2.
  Canvas picture(2, 2, kRed);
  HBITMAP bitmap = CreateCompatibleBitmap(picture.dc(), 2, 2);
  HDC source = CreateCompatibleDC(picture.dc());
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(source, 0, 0, 2, 2, picture.dc(), 0, 0, SRCCOPY);
  // A bitmap can be selected into one DC at a time, so it is released here before DrawStateA is
  // given it.
  SelectObject(source, old);
  DeleteDC(source);
  c.Fill(kBlue);
  ASSERT_TRUE(DrawStateA(c.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 2, 0, 1, 2, DST_BITMAP));
  EXPECT_TRUE(Looks(c, {"bbrb", "bbrb", "bbbb", "bbbb"}, kPalette));
  // A null icon is refused, and so is the DST_TEXT request after it.
  EXPECT_FALSE(DrawStateA(c.dc(), nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_ICON));
  EXPECT_FALSE(DrawStateA(c.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 0, 0, 0, 0, DST_TEXT));
  DeleteObject(bitmap);
  DestroyIcon(icon);
}

TEST(Icons, ADisabledIconIsItsShapeEmbossedInTheLightAndShadowColours) {
  HICON icon = SmallIcon();  // opaque in its left column only
  Canvas c(4, 4, kBlue);
  ASSERT_TRUE(DrawStateA(c.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 1, 1, 0, 0, DST_ICON | DSS_DISABLED));
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  // The shape is the left column, canvas pixels (1, 1) and (1, 2). The shadow copy sits there, and
  // the light copy moves to (2, 2) and (2, 3).
  EXPECT_EQ(c.At(1, 1), shadow);
  EXPECT_EQ(c.At(1, 2), shadow);
  EXPECT_EQ(c.At(2, 2), light);  // the light copy, one pixel right and down, shows past the shape
  EXPECT_EQ(c.At(2, 3), light);
  EXPECT_EQ(c.At(2, 1), kBlue);  // the clear column stays untouched
  DestroyIcon(icon);
}

TEST(Icons, InfoGivesCopiesAndTheCentreAsHotSpot) {
  HICON icon = SmallIcon();
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  // The icon was created with hot spot (0, 0); icons report their centre instead, 2 / 2 = 1.
  EXPECT_EQ(info.xHotspot, 1u);
  EXPECT_EQ(info.yHotspot, 1u);
  BITMAP mask{}, color{};
  ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof mask, &mask));
  ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof color, &color));
  EXPECT_EQ(mask.bmBitsPixel, 1);
  // A colour icon's mask is as tall as the icon; the monochrome cursor below has one twice as
  // tall.
  EXPECT_EQ(mask.bmHeight, 2);
  EXPECT_EQ(color.bmWidth, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, info.hbmColor);
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
  SelectObject(dc, info.hbmMask);
  // A mask bit of 1, see-through, reads as white, and 0, opaque, as black.
  EXPECT_EQ(GetPixel(dc, 1, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  // Frees the mask from the DC, as both bitmaps are deleted just below.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);

  HICON copy = CopyIcon(icon);
  // The original goes first, so drawing the copy proves that it does not depend on it.
  DestroyIcon(icon);
  Canvas c(2, 2, kBlue);
  ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_TRUE(Looks(c, {"rb", "ky"}, kPalette));
  DestroyIcon(copy);
}

TEST(Icons, MonochromeCursorFromPlanes) {
  // Row 0: AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 unchanged, AND 1 XOR 1 inverted.
  const BYTE andPlane[] = {0x30, 0x00, 0xF0, 0x00};  // rows are words
  const BYTE xorPlane[] = {0x50, 0x00, 0x00, 0x00};
  HCURSOR cursor = CreateCursor(nullptr, 3, 1, 4, 2, andPlane, xorPlane);
  ASSERT_NE(cursor, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 3u);
  EXPECT_EQ(info.yHotspot, 1u);
  // A monochrome cursor has no colour bitmap; both planes are stacked in the mask, hence its
  // height of 2 * 2 = 4.
  EXPECT_EQ(info.hbmColor, nullptr);
  BITMAP mask{};
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmHeight, 4);  // AND over XOR
  DeleteObject(info.hbmMask);

  Canvas c(4, 2, kGrey);
  ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_TRUE(Looks(c, {"kwgi", "gggg"}, kPalette));
  EXPECT_TRUE(DestroyCursor(cursor));
}

TEST(Icons, AlphaImagesBlend) {
  // The first pixel is fully opaque red, the second red with alpha 0x80, or 128 of 255. The
  // colours are not premultiplied.
  HBITMAP color = ColorBitmap(2, 1, {0xFFFF0000, 0x80FF0000});
  HBITMAP mask = MaskBitmap({"11"});  // ignored when the image has alpha
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  Canvas c(2, 1, kBlue);
  ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.At(0, 0), kRed);
  // Over blue, red gives 255 * 128 / 255 = 128 and blue keeps 255 * 127 / 255 = 127; the tolerance
  // of 1 allows for rounding.
  EXPECT_NEAR(GetRValue(c.At(1, 0)), 128, 1);
  EXPECT_NEAR(GetBValue(c.At(1, 0)), 127, 1);
  DestroyIcon(icon);
  DeleteObject(color);
  DeleteObject(mask);
}

TEST(Icons, StandardCursorsAndIconsAreSharedAndDrawn) {
  LPCSTR cursors[] = {IDC_ARROW, IDC_IBEAM, IDC_WAIT,   IDC_CROSS, IDC_UPARROW,
                      IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL,
                      IDC_NO,    IDC_HAND,  IDC_APPSTARTING, IDC_HELP};
  std::set<HCURSOR> seen;
  for (LPCSTR id : cursors) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(id));
    HCURSOR cursor = LoadCursorA(nullptr, id);
    ASSERT_NE(cursor, nullptr);
    // Loading the same name again must return the same handle, not a new copy.
    EXPECT_EQ(LoadCursorA(nullptr, id), cursor);
    seen.insert(cursor);
    Canvas c(32, 32, kGrey);
    ASSERT_TRUE(DrawIcon(c.dc(), 0, 0, cursor));
    EXPECT_GT(c.Count(kBlack), 10);
    EXPECT_GT(c.Count(kGrey), 500);  // mostly see-through
    EXPECT_TRUE(DestroyCursor(cursor));  // shared: stays
    EXPECT_TRUE(DrawIcon(c.dc(), 0, 0, cursor));
  }
  // A set keeps one of each handle, so equal sizes mean that no two names share a cursor.
  EXPECT_EQ(seen.size(), std::size(cursors));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(LoadCursorA(nullptr, IDC_ARROW), &info));
  EXPECT_EQ(info.xHotspot, 0u);
  EXPECT_EQ(info.yHotspot, 0u);
  DeleteObject(info.hbmMask);
  // 1 is not the id of a standard cursor, and without a module there is nowhere else to look.
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);

  for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    HICON icon = LoadIconA(nullptr, id);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(info.xHotspot, 16u);  // 32 x 32
    EXPECT_NE(info.hbmColor, nullptr);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
  }
  Canvas c(32, 32, kGreen);
  DrawIcon(c.dc(), 0, 0, LoadIconA(nullptr, IDI_HAND));
  EXPECT_EQ(c.At(16, 3), RGB(208, 0, 0));  // the red disc
  EXPECT_EQ(c.At(0, 0), kGreen);           // outside it
  EXPECT_GT(c.Count(kWhite), 10);          // the cross
}

TEST(Icons, CurrentCursorIsKeptAndReported) {
  // Static, so the lambda can write to it without a capture.
  static HCURSOR told = nullptr;
  tarvo::gdi::SetCursorListener([](HCURSOR c) { told = c; });
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), wait = LoadCursorA(nullptr, IDC_WAIT);
  SetCursor(arrow);
  // SetCursor returns the cursor it replaces, which lets a caller restore it later.
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(told, wait);
  EXPECT_EQ(SetCursor(nullptr), wait);
  EXPECT_EQ(GetCursor(), nullptr);
  // A cursor destroyed while current is current no more, and the display hears of it.
  BYTE and_[8] = {}, xor_[8] = {};  // 4 rows of one padded word each
  HCURSOR own = CreateCursor(nullptr, 0, 0, 4, 4, and_, xor_);
  ASSERT_NE(own, nullptr);
  SetCursor(own);
  EXPECT_EQ(told, own);
  ASSERT_TRUE(DestroyCursor(own));
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(told, nullptr);
  // Takes the listener away so that later cursor changes no longer reach this test.
  tarvo::gdi::SetCursorListener(nullptr);
}

// Loads the module before each test and frees it afterwards. A failed load is a fatal failure in
// SetUp, so the test body does not run without a module.
class ImageResources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(kIconTest.c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }
  HMODULE module_ = nullptr;
};

// The test bitmap: red, green, blue over white, black, grey (128).
void ExpectTinyBitmap(HBITMAP bitmap) {
  // A fatal failure here leaves just this helper; the calling test carries on with its next line.
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  GetObjectA(bitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF want[2][3] = {{kRed, kGreen, kBlue}, {kWhite, kBlack, RGB(128, 128, 128)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), want[y][x]) << x << "," << y;
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST_F(ImageResources, BitmapsByIdNameAndFile) {
  HBITMAP byId = LoadBitmapA(module_, MAKEINTRESOURCEA(3));
  ExpectTinyBitmap(byId);
  HBITMAP byName = LoadBitmapA(module_, "picture");
  ExpectTinyBitmap(byName);
  // LR_CREATEDIBSECTION keeps the image as a section, so GetObject can report a DIBSECTION with a
  // pointer to its pixels.
  auto section = static_cast<HBITMAP>(LoadImageA(module_, MAKEINTRESOURCEA(3), IMAGE_BITMAP, 0, 0,
                                                 LR_CREATEDIBSECTION));
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectA(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_NE(ds.dsBm.bmBits, nullptr);
  auto file = static_cast<HBITMAP>(LoadImageA(nullptr, (kFixtures + "tiny.bmp").c_str(), IMAGE_BITMAP,
                                              0, 0, LR_LOADFROMFILE));
  ExpectTinyBitmap(file);
  for (HBITMAP b : {byId, byName, section, file}) DeleteObject(b);
  EXPECT_EQ(LoadBitmapA(module_, MAKEINTRESOURCEA(99)), nullptr);
  // The id exists in the test module, but a null module must not find it there.
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(3)), nullptr);
}

TEST_F(ImageResources, IconsPickTheNearestSize) {
  struct Case {
    int cx, cy, size;
    COLORREF corner;  // pixel (0, 0): transparent in the 4 x 4 image, green in the 8 x 8 one
  } cases[] = {{4, 4, 4, kBlue}, {0, 0, 4, kBlue}, {8, 8, 8, kGreen}, {7, 7, 7, kGreen}};
  // The corner colour tells which stored image was chosen. A request for 7 is nearer to 8 than to
  // 4, so it takes the green-cornered image and scales it; a request of 0 gives the 4 x 4 one.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cx);
    auto icon = static_cast<HICON>(LoadImageA(module_, MAKEINTRESOURCEA(1), IMAGE_ICON, k.cx, k.cy, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    GetIconInfo(icon, &info);
    // The centre rounds down: for size 7 the hot spot is 3, and both sides come to 6.
    EXPECT_EQ(static_cast<int>(info.xHotspot) * 2, k.size / 2 * 2);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    Canvas c(8, 8, kBlue);
    DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(c.At(0, 0), k.corner);
    if (k.size == 4) {
      EXPECT_TRUE(Looks(c, {"brbbbbbb", "rrbbbbbb"}, kPalette));
    }
    DestroyIcon(icon);
  }
  // Shared icons belong to the system, so unlike the icons above this one is not destroyed.
  HICON standard = LoadIconA(module_, MAKEINTRESOURCEA(1));  // system size, shared
  EXPECT_EQ(LoadIconA(module_, MAKEINTRESOURCEA(1)), standard);
  ICONINFO info{};
  GetIconInfo(standard, &info);
  EXPECT_EQ(info.xHotspot, 16u);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
}

TEST_F(ImageResources, CursorsKeepTheirHotSpot) {
  auto own = static_cast<HCURSOR>(LoadImageA(module_, MAKEINTRESOURCEA(2), IMAGE_CURSOR, 0, 0, 0));
  ASSERT_NE(own, nullptr);
  ICONINFO info{};
  GetIconInfo(own, &info);
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 1u);
  EXPECT_EQ(info.yHotspot, 2u);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  DestroyCursor(own);

  HCURSOR sized = LoadCursorA(module_, MAKEINTRESOURCEA(2));  // scaled to 32 x 32
  GetIconInfo(sized, &info);
  // Scaling to 32 x 32 moves the hot spot along: (1, 2) times 8 is (8, 16).
  EXPECT_EQ(info.xHotspot, 8u);
  EXPECT_EQ(info.yHotspot, 16u);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);

  auto file = static_cast<HCURSOR>(LoadImageA(nullptr, (kFixtures + "tiny.cur").c_str(), IMAGE_CURSOR,
                                              0, 0, LR_LOADFROMFILE));
  ASSERT_NE(file, nullptr);
  GetIconInfo(file, &info);
  EXPECT_EQ(info.xHotspot, 1u);
  EXPECT_EQ(info.yHotspot, 2u);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  DestroyCursor(file);
}

TEST(ImageFiles, DamagedFilesGiveNothing) {
  std::string dir = tarvo::test::MakeTempDir("images");
  std::string bmp = tarvo::test::ReadFile(kFixtures + "tiny.bmp");
  std::string ico = tarvo::test::ReadFile(kFixtures + "tiny.ico");
  // An empty file would make the substr calls below throw, so the test stops here first.
  ASSERT_FALSE(bmp.empty());
  struct Case {
    const char* name;
    std::string bytes;
    UINT type;
  } cases[] = {
      {"cut.bmp", bmp.substr(0, bmp.size() - 1), IMAGE_BITMAP},          // rows cut short
      {"header.bmp", bmp.substr(0, 30), IMAGE_BITMAP},                   // header cut short
      {"offset.bmp", bmp.substr(0, 10) + "\xFF\xFF\0\0" + bmp.substr(14), IMAGE_BITMAP},  // bits past the end
      {"cut.ico", ico.substr(0, ico.size() - 8), IMAGE_ICON},            // last image cut short
      {"cursor.ico", tarvo::test::ReadFile(kFixtures + "tiny.cur"), IMAGE_ICON},  // a cursor file
      {"missing.ico", "", IMAGE_ICON},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string path = dir + "/" + k.name;
    // The last case has no bytes, so its file is never written and the load meets a missing path.
    if (!k.bytes.empty()) tarvo::test::WriteFile(path, k.bytes);
    // The cut icon file still holds its first (4 x 4) image whole.
    HANDLE got = LoadImageA(nullptr, path.c_str(), k.type, 8, 8, LR_LOADFROMFILE);
    // The request is for 8 x 8, so the cut icon must fail rather than fall back to its whole 4 x 4
    // image.
    EXPECT_EQ(got, nullptr);
  }
  // Looks like a bitmap header of 40 bytes whose little-endian width is 0x7FFFFFFF, far more than
  // the 64 bytes could hold.
  BYTE garbage[64] = {40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(CreateIconFromResourceEx(garbage, sizeof garbage, TRUE, 0x30000, 0, 0, 0), nullptr);
  // Passing FALSE asks for a cursor, whose data starts with a 4-byte hot spot; 3 bytes cannot hold
  // even that.
  EXPECT_EQ(CreateIconFromResource(garbage, 3, FALSE, 0x30000), nullptr);
}
