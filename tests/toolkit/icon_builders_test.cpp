// Icons built by the toolkit: from .ico data, into .ico files (new and appended), grey copies,
// 16-bit bitmaps keyed by their corner, and the first frame of an animated cursor resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "afx_res.h"
#include "icon_file.h"
#include "icon_helpers.h"
#include "imaging_canvas.h"
#include "imaging_module.h"
#include "test_env.h"

using tarvo::imaging::IcoImage;
using tarvo::imaging::ReadIco;
using tarvo::test::Canvas;
using tarvo::test::ImagingFixture;
using tarvo::test::ImagingModule;

namespace {

// The colour or mask pixel of an icon, read back through GetIconInfo.
COLORREF IconPixel(HICON icon, int x, int y, bool mask = false) {
  ICONINFO info{};
  // CLR_INVALID equals no RGB value, so a failed read cannot pass for a pixel.
  if (!GetIconInfo(icon, &info)) return CLR_INVALID;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mask ? info.hbmMask : info.hbmColor);
  COLORREF c = GetPixel(dc, x, y);
  // The bitmap must leave the DC before it is deleted, because GDI does not delete one that is
  // still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return c;
}

// Whether the image is an icon, and its hot spot.
struct Kind {
  // BOOL and not bool, so that KindOf can return -1 for a handle it cannot read, which matches
  // neither TRUE nor FALSE.
  BOOL icon;
  DWORD x, y;
  bool operator==(const Kind&) const = default;
};
Kind KindOf(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {-1, 0, 0};
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return {info.fIcon, info.xHotspot, info.yHotspot};
}

// An icon without a colour bitmap is measured by its mask, which stacks the AND and XOR halves, so
// cy is then twice the icon's height. The tests here use only cx.
SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {};
  BITMAP b{};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof b, &b);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return SIZE{b.bmWidth, b.bmHeight};
}

std::string Ico() { return tarvo::test::ReadFile(ImagingFixture("two.ico")); }

HICON FromIco(const std::string& bytes) {
  return CreateIconFromIcoData(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
}

// The first `count` images of `saved` hold the colour rows and the mask bits (within the width)
// of the source's images, at offsets that match their bytes.
void ExpectIcoImages(const std::string& saved, const std::string& source, size_t count) {
  std::vector<IcoImage> got, want;
  ASSERT_TRUE(ReadIco(reinterpret_cast<const BYTE*>(saved.data()), saved.size(), &got));
  ASSERT_TRUE(ReadIco(reinterpret_cast<const BYTE*>(source.data()), source.size(), &want));
  // The saved file must hold exactly `count` images, while the source may hold more; its further
  // images are ignored.
  ASSERT_EQ(got.size(), count);
  for (size_t i = 0; i < count; ++i) {
    const IcoImage &g = got[i], &w = want[i];
    EXPECT_EQ(g.entry.width, w.entry.width) << i;
    EXPECT_EQ(g.entry.bitCount, w.entry.bitCount) << i;
    EXPECT_EQ(g.size, w.size) << i;
    // The colour rows fill the bytes from xorOffset up to andOffset and are compared whole,
    // padding included.
    EXPECT_EQ(std::string(g.data + g.xorOffset, g.data + g.andOffset),
              std::string(w.data + w.xorOffset, w.data + w.andOffset)) << i;
    const int width = g.entry.width;
    for (DWORD at = 0; g.andOffset + at < g.size; at += 4) {  // rows of 4 bytes: widths up to 32
      // Keeps only the bits that stand for pixels: width 2 gives 0xC0, width 4 gives 0xF0. The
      // rest of each mask row is padding, which may differ between two files that show the same
      // icon.
      const BYTE used = static_cast<BYTE>(0xFF << (8 - std::min(width, 8)));
      EXPECT_EQ(g.data[g.andOffset + at] & used, w.data[w.andOffset + at] & used) << i << " row " << at / 4;
    }
  }
}

}  // namespace

TEST(IconBuilders, IcoDataGivesItsFirstImageAndOtherDataNothing) {
  const std::string ico = Ico();
  HICON icon = FromIco(ico);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(IconSize(icon).cx, 2);
  DestroyIcon(icon);
  // Returns a copy of the file with one 16-bit header field overwritten: offset 0 is the reserved
  // word, 2 the type (1 for icons, 2 for cursors), 4 the image count.
  auto with = [&](size_t at, WORD value) {
    std::string s = ico;
    std::memcpy(&s[at], &value, 2);
    return s;
  };
  // Each case breaks one thing. Five bytes is one short of the header. With two images the header
  // and directory take 6 + 2 * 16 = 38 bytes and the first image the next 64, so a cut at 60
  // leaves the directory whole and the image incomplete.
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {{"a cursor file", with(2, 2)},
               {"reserved word set", with(0, 1)},
               {"five bytes", ico.substr(0, 5)},
               {"cut inside the first image", ico.substr(0, 60)},
               {"no images", with(4, 0)}};
  for (const Case& c : cases) EXPECT_EQ(FromIco(c.data), nullptr) << c.what;
}

TEST(IconBuilders, SavedAndAppendedIconsRebuildTheIcoFile) {
  const std::string ico = Ico();
  HICON small = FromIco(ico);
  // Asking for 4 by 4 picks the larger image of the module's icon, which has to match the second
  // image of the .ico file.
  auto large = static_cast<HICON>(LoadImageA(ImagingModule(), MAKEINTRESOURCEA(1), IMAGE_ICON, 4, 4, 0));
  ASSERT_TRUE(small && large);
  const std::string dir = tarvo::test::MakeTempDir("saved_icons");
  const std::string path = dir + "/out.ico";
  ASSERT_TRUE(SaveIconFile(small, path.c_str(), false));
  ExpectIcoImages(tarvo::test::ReadFile(path), ico, 1);
  // Appending adds a 16-byte directory entry, so the first image moves from offset 22 to 38. Its
  // entry must be rewritten to match, which ExpectIcoImages checks by reading through the offsets.
  ASSERT_TRUE(SaveIconFile(large, path.c_str(), true));
  ExpectIcoImages(tarvo::test::ReadFile(path), ico, 2);
  HICON back = FromIco(tarvo::test::ReadFile(path));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      // Colour and mask are both compared, since an icon with right colours and a wrong mask would
      // still draw wrongly.
      EXPECT_EQ(IconPixel(back, x, y), IconPixel(small, x, y));
      EXPECT_EQ(IconPixel(back, x, y, true), IconPixel(small, x, y, true));
    }
  DestroyIcon(back);
  // Saving anew replaces the file; appending to a new path makes it.
  ASSERT_TRUE(SaveIconFile(small, path.c_str(), false));
  // Header, one directory entry and one image make 86 bytes, so nothing of the appended second
  // image is left behind.
  EXPECT_EQ(tarvo::test::ReadFile(path).size(), 6u + 16 + 64);
  const std::string fresh = dir + "/fresh.ico";
  ASSERT_TRUE(SaveIconFile(small, fresh.c_str(), true));
  EXPECT_EQ(tarvo::test::ReadFile(fresh), tarvo::test::ReadFile(path));

  const std::string text = tarvo::test::WriteFile(dir + "/text.ico", "not an icon file");
  EXPECT_FALSE(SaveIconFile(small, text.c_str(), true));
  // A refused append must leave the file as it was, so the check of its contents has to come
  // before any write.
  EXPECT_EQ(tarvo::test::ReadFile(text), "not an icon file");
  EXPECT_FALSE(SaveIconFile(small, (dir + "/missing/out.ico").c_str(), false));
  EXPECT_FALSE(SaveIconFile(nullptr, path.c_str(), false));

  // A monochrome icon keeps AND over XOR rows in its mask: its image is the mask's rows.
  const BYTE rows[4] = {0x80, 0, 0x40, 0};  // AND: pixel 0 of row 0; XOR: pixel 1 of row 1
  // The bitmap is two rows high for an icon one row high. CreateBitmap takes rows padded to 16
  // bits, hence two bytes for each row of two pixels.
  HBITMAP andXor = CreateBitmap(2, 2 * 1, 1, 1, rows);
  ICONINFO mono{TRUE, 1, 0, andXor, nullptr};
  HICON plain = CreateIconIndirect(&mono);
  // CreateIconIndirect copies the bitmaps it is given, so this one can go while the icon lives on.
  DeleteObject(andXor);
  ASSERT_TRUE(SaveIconFile(plain, path.c_str(), false));
  const std::string saved = tarvo::test::ReadFile(path);
  std::vector<IcoImage> images;
  ASSERT_TRUE(ReadIco(reinterpret_cast<const BYTE*>(saved.data()), saved.size(), &images));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].entry.bitCount, 1);
  // Half the two-row mask: the saved entry must give the icon's height, not the bitmap's.
  EXPECT_EQ(images[0].entry.height, 1);
  EXPECT_EQ(images[0].colors, 2u);
  // 0xC0 keeps the two pixels of the row. The file stores XOR before AND, the reverse of the mask
  // bitmap, so 0x40 from the second row is found first and 0x80 after it.
  EXPECT_EQ(images[0].data[images[0].xorOffset] & 0xC0, 0x40);
  EXPECT_EQ(images[0].data[images[0].andOffset] & 0xC0, 0x80);
  DestroyIcon(plain);
  DestroyIcon(small);
  DestroyIcon(large);
}

TEST(IconBuilders, GreyCopyKeepsBlackAndTheMask) {
  // The mask starts black, which is opaque, and only pixel 1 is set to white, which is
  // transparent.
  Canvas color(3, 1), mask(3, 1, RGB(0, 0, 0));
  color.SetRows({{RGB(200, 100, 50), RGB(0, 0, 0), RGB(10, 20, 30)}});
  mask.Set(1, 0, RGB(255, 255, 255));
  HBITMAP monoMask = CreateBitmap(3, 1, 1, 1, nullptr);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, monoMask);
    // Copying from a colour DC to a monochrome one turns pixels of the source's background colour,
    // white by default, into 1 and the others into 0, so only pixel 1 gets its mask bit.
    BitBlt(dc, 0, 0, 3, 1, mask.dc(), 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ICONINFO info{TRUE, 1, 0, monoMask, color.Release()};
  HICON icon = CreateIconIndirect(&info);
  color.Select();
  DeleteObject(monoMask);
  ASSERT_NE(icon, nullptr);
  HICON grey = MakeGrayIcon(icon);
  ASSERT_NE(grey, nullptr);
  // For (200, 100, 50) the sum is 59.8 + 58.7 + 5.7 = 124.2, cut to 124; for (10, 20, 30) it is
  // 18.15, cut to 18.
  EXPECT_EQ(IconPixel(grey, 0, 0), RGB(124, 124, 124));  // 0.299 R + 0.587 G + 0.114 B, cut
  // This is the transparent pixel. Its colour is XORed onto the background when the icon is drawn,
  // so anything but black would show there.
  EXPECT_EQ(IconPixel(grey, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(IconPixel(grey, 2, 0), RGB(18, 18, 18));
  for (int x = 0; x < 3; ++x) EXPECT_EQ(IconPixel(grey, x, 0, true), IconPixel(icon, x, 0, true)) << x;
  EXPECT_EQ(IconPixel(icon, 0, 0), RGB(200, 100, 50));  // the icon itself is untouched
  EXPECT_EQ(MakeGrayIcon(nullptr), nullptr);
  DestroyIcon(grey);
  DestroyIcon(icon);
}

TEST(IconBuilders, SixteenBitBitmapsBecomeIconsKeyedByTheirCorner) {
  void* bits = nullptr;
  HBITMAP b16 = tarvo::test::MakeDib(3, 2, 16, &bits);
  // The pixels are 5-6-5: five bits of red, six of green, five of blue. The key is full red and
  // blue, magenta.
  const WORD key = 0xF81F, blue = 0x001F, green = 0x07E0;
  // Three 16-bit pixels take 6 bytes and are padded to 8, so the fourth word of each row is
  // filler. The first row in memory is the top one, as the expected pixels below show.
  const WORD rows[8] = {key, blue, key, 0, green, key, blue, 0};  // rows of 8 bytes
  std::memcpy(bits, rows, sizeof rows);
  HICON icon = IconFromBitmap16(b16);
  ASSERT_NE(icon, nullptr);
  // An icon reports its centre as hot spot: 3 / 2 = 1 and 2 / 2 = 1 in whole numbers.
  EXPECT_EQ(KindOf(icon), (Kind{TRUE, 1, 1}));
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  // Pixels equal to the one at (0, 0) turn transparent wherever they lie, (2, 0) and (1, 1) among
  // them: white in the mask keeps the background, and black in the colour adds nothing to it.
  struct Pixel {
    int x, y;
    COLORREF color, mask;
  } want[] = {{0, 0, black, white}, {1, 0, RGB(0, 0, 255), black}, {2, 0, black, white},
              {0, 1, RGB(0, 255, 0), black}, {1, 1, black, white}, {2, 1, RGB(0, 0, 255), black}};
  for (const Pixel& p : want) {
    EXPECT_EQ(IconPixel(icon, p.x, p.y), p.color) << p.x << "," << p.y;
    EXPECT_EQ(IconPixel(icon, p.x, p.y, true), p.mask) << p.x << "," << p.y;
  }
  DestroyIcon(icon);
  DeleteObject(b16);
  HBITMAP b24 = tarvo::test::MakeDib(3, 2, 24, &bits);
  // Only 16-bit bitmaps are taken; another depth gives no icon, as a null handle does.
  EXPECT_EQ(IconFromBitmap16(b24), nullptr);
  DeleteObject(b24);
  EXPECT_EQ(IconFromBitmap16(nullptr), nullptr);
}

TEST(IconBuilders, AnimatedCursorResourceShowsItsFirstFrame) {
  HINSTANCE before = AfxGetResourceHandle();
  // LoadAniCursor gets only an id and looks it up in the current resource module. That setting is
  // shared by the process, so the earlier handle is kept and put back at the end.
  AfxSetResourceHandle(ImagingModule());
  HCURSOR cursor = LoadAniCursor(7);
  ASSERT_NE(cursor, nullptr);
  // FALSE marks a cursor, and unlike an icon it keeps a hot spot of its own: (1, 2) is not the
  // centre (2, 2) of a 4 by 4 image.
  EXPECT_EQ(KindOf(cursor), (Kind{FALSE, 1, 2}));
  EXPECT_EQ(IconSize(cursor).cx, 4);
  DestroyCursor(cursor);
  // An id without a resource gives null.
  EXPECT_EQ(LoadAniCursor(8), nullptr);
  AfxSetResourceHandle(before);
}
