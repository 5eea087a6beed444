// CTWBitmap: loading module resources and .bmp data from files (and refusing data that runs
// short), the typed and skin picture loaders, and every draw mode checked pixel by pixel inside
// and around the target.
#include <gtest/gtest.h>

#include "bmp_bytes.h"
#include "afx_res.h"
#include "imaging_canvas.h"
#include "imaging_module.h"
#include "test_env.h"
#include "test_colours.h"
#include "tw_bitmap.h"

using tarvo::test::BmpFile;
using tarvo::test::Canvas;
using tarvo::test::ColorGrid;
using tarvo::test::PackedDib24;
using namespace tarvo::test::colours;

namespace {

bool Load(CTWBitmap& b, const ColorGrid& grid) {
  std::string dib = PackedDib24(grid);
  return b.CreateFromDib(dib.data(), static_cast<DWORD>(dib.size()));
}

// Draws onto a canvas of the grid's size filled with T and compares every pixel.
void ExpectDraw(CTWBitmap& b, const ColorGrid& want, int x, int y, int w, int h, UINT flags,
                const POINT* src = nullptr, const POINT* mask = nullptr, SIZE size = SIZE{0, 0}) {
  Canvas c(static_cast<int>(want[0].size()), static_cast<int>(want.size()), T);
  CDC dc;
  dc.Attach(c.dc());
  ASSERT_TRUE(b.Draw(&dc, x, y, w, h, flags, src, mask, size));
  dc.Detach();
  for (int py = 0; py < c.height(); ++py)
    for (int px = 0; px < c.width(); ++px)
      ASSERT_EQ(c.Get(px, py), want[py][px]) << "flags " << flags << " at " << px << "," << py;
}

std::string Dir() {
  static std::string dir = tarvo::test::MakeTempDir("twbitmap");
  return dir;
}

}  // namespace

TEST(TWBitmapLoad, BmpPathsAreFoundWithoutRegardToCase) {
  const std::string file = BmpFile(PackedDib24({{A, B}}));
  for (const char* name : {"/a.bmp", "/b.BMP", "/c.bmp.dat"}) {
    std::string path = tarvo::test::WriteFile(Dir() + name, file);
    CTWBitmap b;
    ASSERT_TRUE(b.LoadFromFile(path.c_str(), false, 0, 0)) << name;
    SIZE s{};
    ASSERT_TRUE(b.GetSize(&s));
    EXPECT_EQ(s.cx, 2);
    EXPECT_EQ(s.cy, 1);
  }
  CTWBitmap b;
  // Other paths go whole to the picture loader: the offset is not read there, and a file that
  // holds no picture loads nothing.
  std::string other = tarvo::test::WriteFile(Dir() + "/d.dat", file);
  ASSERT_TRUE(b.LoadFromFile(other.c_str(), false, 100, 0));
  SIZE s{};
  ASSERT_TRUE(b.GetSize(&s));
  EXPECT_EQ(s.cx, 2);
  std::string text = tarvo::test::WriteFile(Dir() + "/e.jpg", "no picture here");
  CTWBitmap none;
  EXPECT_FALSE(none.LoadFromFile(text.c_str(), false, 0, 0));
  EXPECT_FALSE(none.GetSize(&s));
  EXPECT_FALSE(b.LoadFromFile((Dir() + "/missing.bmp").c_str(), false, 0, 0));
  EXPECT_FALSE(b.GetSize(nullptr));
}

TEST(TWBitmapLoad, OffsetAndSizeSelectThePicture) {
  const std::string file = BmpFile(PackedDib24({{A, B, C}}));
  std::string path = tarvo::test::WriteFile(Dir() + "/packed.bmp", std::string(100, 'x') + file + "tail");
  CTWBitmap whole, exact;
  // Size 0 reads from the offset to the end; the tail after the pixels does no harm.
  ASSERT_TRUE(whole.LoadFromFile(path.c_str(), false, 100, 0));
  ASSERT_TRUE(exact.LoadFromFile(path.c_str(), false, 100, static_cast<DWORD>(file.size())));
  ExpectDraw(exact, {{A, B, C, T}}, 0, 0, 0, 0, 0);
  CTWBitmap b;
  EXPECT_FALSE(b.LoadFromFile(path.c_str(), false, 99, 0));  // not "BM" there
  EXPECT_FALSE(b.LoadFromFile(path.c_str(), false, 100, 20));  // header cut off
  EXPECT_FALSE(b.LoadFromFile(path.c_str(), false, 100000, 10));
}

TEST(TWBitmapLoad, DibsThatRunPastTheirDataAreRefused) {
  const std::string good = PackedDib24({{A, B}, {C, D}});
  auto with = [&](size_t at, DWORD v) {
    std::string s = good;
    std::memcpy(&s[at], &v, 4);
    return s;
  };
  struct Case {
    const char* what;
    std::string dib;
  } cases[] = {
      {"header longer than the data", with(0, 4000)},
      {"header shorter than an info header", with(0, 12)},
      {"more rows than the data", with(8, 3)},
      {"wider rows than the data", with(4, 3)},
      {"colour table past the data", with(32, 300)},
      {"rows cut short", good.substr(0, good.size() - 1)},
      {"no header", good.substr(0, 20)},
  };
  for (const Case& c : cases) {
    CTWBitmap b;
    ASSERT_TRUE(Load(b, {{A}}));
    EXPECT_FALSE(b.CreateFromDib(c.dib.data(), static_cast<DWORD>(c.dib.size()))) << c.what;
    SIZE s{};
    ASSERT_TRUE(b.GetSize(&s)) << c.what;  // the previous picture stays
    EXPECT_EQ(s.cx, 1);
  }
  CTWBitmap empty;
  EXPECT_FALSE(empty.CreateFromDib(nullptr, 100));
}

TEST(TWBitmapDraw, PlainCentredStretchedAndTiled) {
  CTWBitmap b;
  ASSERT_TRUE(Load(b, {{A, B}}));
  EXPECT_EQ(b.GetColorCount(), 0u);
  EXPECT_EQ(b.GetPalette(), nullptr);  // true-colour display: no palette
  ExpectDraw(b, {{T, T, T, T}, {T, A, B, T}}, 1, 1, 0, 0, 0);
  ExpectDraw(b, {{T, T, T, T}, {T, A, B, T}}, 0, 0, 4, 3, TWBMP_CENTER_H | TWBMP_CENTER_V);
  // Clipped to the given area: the right pixel falls outside 1 x 1.
  ExpectDraw(b, {{A, T, T, T}}, 0, 0, 1, 1, 0);
  ExpectDraw(b, {{A, A, B, B, T}, {A, A, B, B, T}}, 0, 0, 4, 2, TWBMP_STRETCH);
  ExpectDraw(b, {{A, A, B, B, T}}, 0, 0, 4, 1, TWBMP_STRETCH | TWBMP_CENTER_H);
  ExpectDraw(b, {{A, B, A, B, A, T}, {A, B, A, B, A, T}}, 0, 0, 5, 2, TWBMP_TILE);
  ExpectDraw(b, {{A, B, A, T}}, 0, 0, 3, 1, TWBMP_TILE | TWBMP_STRETCH);
  CTWBitmap empty;
  Canvas c(1, 1);
  CDC dc;
  dc.Attach(c.dc());
  EXPECT_FALSE(empty.Draw(&dc, 0, 0, 0, 0, 0));
  dc.Detach();
}

TEST(TWBitmapDraw, RasterOpAppliesToUnmaskedBlits) {
  CTWBitmap b;
  ASSERT_TRUE(Load(b, {{A}}));
  b.SetRasterOp(SRCINVERT);
  ExpectDraw(b, {{RGB(40 ^ 200, 50 ^ 10, 60 ^ 10)}}, 0, 0, 0, 0, 0);
}

TEST(TWBitmapDraw, MaskedStripUsesItsRightHalfAsMask) {
  // Image A Black | mask Black White: the left pixel shows, the right keeps the target.
  CTWBitmap b;
  ASSERT_TRUE(Load(b, {{A, Black, Black, White}}));
  ExpectDraw(b, {{T, A, T, T}}, 1, 0, 0, 0, TWBMP_MASKED);
  ExpectDraw(b, {{A, A, T, T}, {A, A, T, T}}, 0, 0, 4, 2, TWBMP_MASKED | TWBMP_STRETCH);
  ExpectDraw(b, {{A, T, A, T, A}}, 0, 0, 5, 1, TWBMP_MASKED | TWBMP_TILE);
  // An explicit source: image at (0,0), mask at (2,0), one pixel.
  POINT src{0, 0}, mask{2, 0};
  ExpectDraw(b, {{T, A}}, 1, 0, 0, 0, TWBMP_MASKED, &src, &mask, SIZE{1, 1});
}

TEST(TWBitmapDraw, WithoutARectangleTheWindowsClientAreaIsFilled) {
  CTWBitmap b;
  ASSERT_TRUE(Load(b, {{A}}));
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 60, 50, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  UpdateWindow(window);
  RECT client{};
  GetClientRect(window, &client);
  ASSERT_GT(client.bottom, 2);
  CDC dc;
  dc.Attach(GetDC(window));
  ASSERT_TRUE(b.DrawInRect(&dc, nullptr, TWBMP_STRETCH));
  for (POINT p : {POINT{0, 0}, POINT{client.right - 1, client.bottom - 1}, POINT{client.right / 2, 1}})
    EXPECT_EQ(GetPixel(dc.m_hDC, p.x, p.y), A) << p.x << "," << p.y;
  ReleaseDC(window, dc.Detach());
  DestroyWindow(window);
}

TEST(TWBitmapDraw, InclusiveRectangleAndNineGrid) {
  CTWBitmap b;
  ASSERT_TRUE(Load(b, {{A, B, A}, {C, D, C}, {A, B, A}}));
  Canvas c(3, 3, T);
  CDC dc;
  dc.Attach(c.dc());
  RECT r{0, 0, 1, 1};
  ASSERT_TRUE(b.DrawInRect(&dc, &r, 0));  // clipped to 2 x 2: right and bottom counted in
  EXPECT_FALSE(b.DrawInRect(&dc, nullptr, 0)) << "a memory DC has no window";
  dc.Detach();
  EXPECT_EQ(c.Get(1, 1), D);
  EXPECT_EQ(c.Get(2, 2), T);
  // A 5 x 4 frame: corners once, edges and centre tiled; without the centre flag it stays.
  for (BOOL centre : {TRUE, FALSE}) {
    Canvas f(7, 6, T);
    dc.Attach(f.dc());
    ASSERT_TRUE(b.DrawNineGrid(&dc, RECT{2, 2, 5, 4}, 1, centre));
    dc.Detach();
    const COLORREF mid = centre ? D : T;
    const ColorGrid want = {{T, T, T, T, T, T, T},       {T, A, B, B, B, A, T}, {T, C, mid, mid, mid, C, T},
                            {T, C, mid, mid, mid, C, T}, {T, A, B, B, B, A, T}, {T, T, T, T, T, T, T}};
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 7; ++x) ASSERT_EQ(f.Get(x, y), want[y][x]) << centre << " " << x << "," << y;
  }
}

TEST(TWBitmapLoad, BitmapResourcesOfAModule) {
  HMODULE m = tarvo::test::ImagingModule();
  ASSERT_NE(m, nullptr);
  for (bool palette : {false, true}) {
    CTWBitmap b;
    ASSERT_TRUE(b.LoadModuleBitmap(m, MAKEINTRESOURCEA(5), palette));
    ExpectDraw(b, {{RGB(255, 0, 0), RGB(0, 0, 255), T}}, 0, 0, 0, 0, 0);
    CTWBitmap indexed;
    ASSERT_TRUE(indexed.LoadModuleBitmap(m, MAKEINTRESOURCEA(6), palette));
    if (palette) {
      EXPECT_EQ(indexed.GetColorCount(), 4u);
    }
    ExpectDraw(indexed, {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(9, 9, 9)}}, 0, 0, 0, 0, 0);
  }
  CTWBitmap b;
  EXPECT_FALSE(b.LoadModuleBitmap(m, MAKEINTRESOURCEA(99), false));
  HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(m);
  EXPECT_TRUE(b.LoadFromResource("red_blue", true));
  EXPECT_TRUE(b.LoadFromResource(5, false));
  AfxSetResourceHandle(before);
}

namespace {

// The picture a loader returned, checked whole; the bitmap is deleted with the object.
void ExpectPicture(HBITMAP bitmap, const ColorGrid& want, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_NE(bitmap, nullptr);
  CTWBitmap b;
  b.Attach(bitmap);
  SIZE s{};
  ASSERT_TRUE(b.GetSize(&s));
  EXPECT_EQ(s.cx, static_cast<LONG>(want[0].size()));
  EXPECT_EQ(s.cy, static_cast<LONG>(want.size()));
  ExpectDraw(b, want, 0, 0, 0, 0, 0);
}

}  // namespace

// The module holds picture 9 under "JPG", "JPEG" and "GIF", a different picture under each, so
// every kind shows which type it read.
TEST(TWBitmapLoad, SkinPictureKindsChooseTheResourceType) {
  HMODULE m = tarvo::test::ImagingModule();
  ASSERT_NE(m, nullptr);
  const ColorGrid redBlue{{RGB(255, 0, 0), RGB(0, 0, 255)}};
  const ColorGrid four{{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(9, 9, 9)}};
  const ColorGrid gif{{RGB(0, 200, 0), RGB(255, 255, 255), RGB(0, 0, 0)}};
  ExpectPicture(LoadSkinPictureResource(m, 5, 0), redBlue, "kind 0, a bitmap resource");
  ExpectPicture(LoadSkinPictureResource(m, 6, 0), four, "kind 0, an 8-bit bitmap resource");
  ExpectPicture(LoadSkinPictureResource(m, 9, 1), redBlue, "kind 1, JPG");
  ExpectPicture(LoadSkinPictureResource(m, 9, 2), four, "kind 2, JPEG");
  ExpectPicture(LoadSkinPictureResource(m, 9, 3), gif, "kind 3, GIF");
  ExpectPicture(LoadSkinPicture(m, 9, 3), gif, "the 16-bit form");
  // Only the low 16 bits of the number name the resource.
  ExpectPicture(LoadSkinPictureResource(m, 0x10009, 2), four, "a number above 16 bits");
  for (int kind : {4, 5, -1}) EXPECT_EQ(LoadSkinPictureResource(m, 9, kind), nullptr) << kind;
  EXPECT_EQ(LoadSkinPictureResource(m, 9, 0), nullptr);  // no bitmap resource 9
  EXPECT_EQ(LoadSkinPictureResource(m, 5, 1), nullptr);  // no JPG resource 5
}

TEST(TWBitmapLoad, TypedPictureResources) {
  HMODULE m = tarvo::test::ImagingModule();
  ASSERT_NE(m, nullptr);
  const ColorGrid redBlue{{RGB(255, 0, 0), RGB(0, 0, 255)}};
  ExpectPicture(LoadTypedImageResource(m, "PICTURE_BMP", RT_RCDATA), redBlue, "by name");
  ExpectPicture(LoadTypedImageResourceId(m, 9, "JPG"), redBlue, "by id");
  EXPECT_EQ(LoadTypedImageResourceId(m, 10, "JPG"), nullptr);
  EXPECT_EQ(LoadTypedImageResource(m, "PICTURE_BMP", "GIF"), nullptr);
  // Bytes that are no picture: a dialog template.
  EXPECT_EQ(LoadTypedImageResourceId(m, 100, RT_DIALOG), nullptr);
  // Without a module the current resource module is read.
  HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(m);
  ExpectPicture(LoadTypedImageResourceId(nullptr, 9, "JPEG"),
                {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(9, 9, 9)}}, "current module");
  AfxSetResourceHandle(before);
  EXPECT_EQ(LoadTypedImageResourceId(nullptr, 9, "JPEG"), nullptr);
}
