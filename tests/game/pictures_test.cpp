// The game's pictures: the masked blend as a table of pixels, the digit countdown drawn from
// picture files, and the advert pane's window placed inside its border.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdiplus_session.h"
#include "adv_area.h"
#include "dib_surface.h"
#include "afx_wnd.h"
#include "pictures.h"
#include "test_env.h"

namespace {

// A 2 x 1 bitmap: the picture pixel on the left, the grey mask value on the right.
HBITMAP PictureAndMask(COLORREF picture, BYTE mask) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<uint32_t*>(bits);
  px[0] = DibSurface::Raw(picture);
  px[1] = DibSurface::Raw(RGB(mask, mask, mask));
  return bitmap;
}

// A 24-bit BMP file of `w` x `h` whose column x has colour colourOf(x).
std::string BmpFile(int w, int h, COLORREF (*colourOf)(int)) {
  const int stride = (w * 3 + 3) & ~3;
  std::string pixels(static_cast<size_t>(stride) * h, '\0');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = colourOf(x);
      char* p = &pixels[static_cast<size_t>(y) * stride + x * 3];
      p[0] = static_cast<char>(GetBValue(c)), p[1] = static_cast<char>(GetGValue(c)), p[2] = static_cast<char>(GetRValue(c));
    }
  std::string out = "BM";
  auto u32 = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&out](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  u32(static_cast<uint32_t>(54 + pixels.size())), u32(0), u32(54);
  u32(40), u32(static_cast<uint32_t>(w)), u32(static_cast<uint32_t>(h)), u16(1), u16(24);
  u32(0), u32(static_cast<uint32_t>(pixels.size())), u32(0), u32(0), u32(0), u32(0);
  return out + pixels;
}

// Digit cells 3 pixels wide: digit d in red 10 + 20 d; the colon 2 pixels wide in blue.
COLORREF DigitColumn(int x) { return RGB(10 + 20 * (x / 3), 0, 0); }
COLORREF ColonColumn(int) { return RGB(0, 0, 200); }

class PicturesTest : public ::testing::Test {
  tarvo::test::GdiplusSession session_;
};

}  // namespace

TEST(MaskedBlend, EachByteIsMixedByTheMaskAndTheEndsAreExact) {
  struct Case {
    BYTE mask;
    COLORREF dest, picture, want;
  };
  const Case cases[] = {
      {0, RGB(200, 100, 1), RGB(0, 255, 255), RGB(200, 100, 1)},    // 0 keeps the destination
      {255, RGB(200, 100, 1), RGB(0, 255, 255), RGB(0, 255, 255)},  // 255 gives the picture
      {128, RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128)},
      {64, RGB(255, 0, 100), RGB(0, 255, 100), RGB(191, 64, 100)},
      {1, RGB(255, 255, 255), RGB(0, 0, 0), RGB(254, 254, 254)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << int(c.mask));
    HBITMAP both = PictureAndMask(c.picture, c.mask);
    DibSurface dest(3, 3, c.dest);
    ASSERT_TRUE(DrawMaskedBitmap(dest.dc(), RECT{0, 0, 3, 3}, both));
    EXPECT_EQ(dest.At(1, 1), c.want);  // centred: the one pixel lands in the middle
    EXPECT_EQ(dest.At(0, 0), c.dest);  // and nothing around it changes
    EXPECT_EQ(dest.At(2, 2), c.dest);
    DeleteObject(both);
  }
}

TEST(MaskedBlend, NothingIsDrawnWithoutABitmap) {
  DibSurface dest(2, 2, RGB(1, 2, 3));
  EXPECT_FALSE(DrawMaskedBitmap(dest.dc(), RECT{0, 0, 2, 2}, nullptr));
  EXPECT_EQ(dest.At(0, 0), RGB(1, 2, 3));
}

TEST_F(PicturesTest, TheCountdownShowsHoursMinutesAndSecondsAndEndsBelowZero) {
  const std::string dir = tarvo::test::MakeTempDir("countdown");
  tarvo::test::WriteFile(dir + "/digits.bmp", BmpFile(30, 4, DigitColumn));
  tarvo::test::WriteFile(dir + "/colon.bmp", BmpFile(2, 4, ColonColumn));
  CSkinPicture clock;
  ASSERT_TRUE(clock.Load((dir + "/digits.bmp").c_str(), (dir + "/colon.bmp").c_str()));
  EXPECT_EQ(clock.Width(), 30 / 10 * 6 + 2 * 2);
  EXPECT_EQ(clock.Height(), 4);

  clock.SetSeconds(3661);
  EXPECT_EQ(clock.Hours(), 1);
  EXPECT_EQ(clock.Minutes(), 1);
  EXPECT_EQ(clock.Seconds(), 1);
  DibSurface face(clock.Width(), 4, RGB(255, 255, 255));
  EXPECT_FALSE(clock.Tick(face.dc()));
  // 0 1 : 0 1 : 0 1, each digit cell 3 wide and each colon 2.
  const int lefts[8] = {0, 3, 6, 8, 11, 14, 16, 19};
  const COLORREF want[8] = {DigitColumn(0), DigitColumn(3), ColonColumn(0), DigitColumn(0),
                            DigitColumn(3), ColonColumn(0), DigitColumn(0), DigitColumn(3)};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(face.At(lefts[i], 2), want[i]) << "cell " << i;

  clock.SetSeconds(0);
  EXPECT_TRUE(clock.Tick(face.dc()));  // the tick after 0
  clock.SetSeconds(1);
  EXPECT_FALSE(clock.Tick(face.dc()));
  EXPECT_TRUE(clock.Tick(face.dc()));
}

TEST_F(PicturesTest, AMissingPictureLoadsNothingAndDrawsNothing) {
  CGdipPicture picture;
  EXPECT_FALSE(picture.Load((tarvo::test::Home() + "/none.png").c_str()));
  EXPECT_FALSE(picture.IsLoaded());
  EXPECT_FALSE(picture.Load(1, "PNG", nullptr));
  DibSurface face(2, 2, RGB(9, 9, 9));
  picture.Draw(face.dc(), 0, 0);
  EXPECT_EQ(face.At(0, 0), RGB(9, 9, 9));
}

TEST(AdvertPane, ItsWindowFillsThePaneInsideAPixelWithRoundedCorners) {
  CWnd parent, advert;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                              nullptr, nullptr));
  ASSERT_TRUE(advert.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 5, 5, 5, 5, parent.m_hWnd,
                              nullptr));
  CAdvArea pane;
  pane.SetRect(RECT{10, 20, 110, 80});  // no window yet: nothing to place
  ASSERT_EQ(pane.AddChild(&advert, CTWNameGrid::kDockFill, nullptr), 1);
  pane.SetRect(RECT{20, 30, 220, 90});

  RECT placed{};
  advert.GetWindowRect(&placed);
  MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 21);
  EXPECT_EQ(placed.top, 31);
  EXPECT_EQ(placed.right, 219);
  EXPECT_EQ(placed.bottom, 89);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(advert.m_hWnd, region), ERROR);
  // A rounded rectangle one pixel larger than the window: 198 x 58 becomes 199 x 59.
  RECT box{};
  GetRgnBox(region, &box);
  EXPECT_EQ(box.right - box.left, 199);
  EXPECT_EQ(box.bottom - box.top, 59);
  EXPECT_TRUE(PtInRegion(region, 100, 30));
  DeleteObject(region);
  advert.DestroyWindow();
  parent.DestroyWindow();
}
