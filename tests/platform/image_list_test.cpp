// Image lists: images cut from strips with a mask colour or a mask bitmap, drawn through their
// mask, replaced, removed, turned into icons; CImageList over them.
#include <gtest/gtest.h>

#include "afx.h"
#include "gdi_canvas.h"

using tarvo::test::Canvas;

namespace {

const COLORREF kKey = RGB(255, 0, 255);

// A strip of `count` 4 x 4 images: image n is filled with colours[n] except its top-left
// pixel, which has the key colour.
HBITMAP Strip(std::initializer_list<COLORREF> colours) {
  int count = static_cast<int>(colours.size());
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 4 * count, 4);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  int n = 0;
  for (COLORREF c : colours) {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) SetPixel(dc, n * 4 + x, y, c);
    SetPixel(dc, n * 4, 0, kKey);
    ++n;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return strip;
}

}  // namespace

TEST(ImageList, MaskedImagesDrawOnlyTheirOpaquePixels) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
  ASSERT_NE(list, nullptr);
  HBITMAP strip = Strip({RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(ImageList_AddMasked(list, strip, kKey), 0);
  EXPECT_EQ(ImageList_AddMasked(list, strip, kKey), 3);
  EXPECT_EQ(ImageList_GetImageCount(list), 6);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 4);

  Canvas canvas(6, 6, RGB(10, 20, 30));
  ASSERT_TRUE(ImageList_Draw(list, 1, canvas.dc(), 1, 1, ILD_TRANSPARENT));
  EXPECT_EQ(canvas.At(1, 1), RGB(10, 20, 30));  // the key pixel shows what was there
  EXPECT_EQ(canvas.At(2, 1), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(4, 4), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(5, 5), RGB(10, 20, 30));
  EXPECT_EQ(canvas.Count(RGB(0, 255, 0)), 15);

  // With a background colour and ILD_NORMAL the key pixel takes the background.
  ImageList_SetBkColor(list, RGB(1, 2, 3));
  ASSERT_TRUE(ImageList_Draw(list, 2, canvas.dc(), 1, 1, ILD_NORMAL));
  EXPECT_EQ(canvas.At(1, 1), RGB(1, 2, 3));
  EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 255));

  // Removing shifts the later images down; out-of-range indices are refused.
  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 5);
  canvas.Fill(RGB(0, 0, 0));
  ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(3, 3), RGB(0, 255, 0));
  EXPECT_FALSE(ImageList_Remove(list, 5));
  EXPECT_FALSE(ImageList_Draw(list, 5, canvas.dc(), 0, 0, 0));

  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 2, &info));
  EXPECT_EQ(info.rcImage.left, 8);
  EXPECT_EQ(info.rcImage.right, 12);
  BITMAP bm{};
  GetObjectA(info.hbmImage, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 20);
  EXPECT_NE(info.hbmMask, nullptr);

  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  DeleteObject(strip);
  EXPECT_TRUE(ImageList_Destroy(list));
}

TEST(ImageList, IconsGoInAndComeOutWithTheirMask) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 2);
  HBITMAP strip = Strip({RGB(200, 100, 0)});
  ASSERT_EQ(ImageList_AddMasked(list, strip, kKey), 0);
  HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
  ASSERT_NE(icon, nullptr);
  Canvas canvas(4, 4, RGB(0, 0, 80));
  DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 80));
  EXPECT_EQ(canvas.At(1, 1), RGB(200, 100, 0));

  // Back in as a second image, and over the first.
  EXPECT_EQ(ImageList_AddIcon(list, icon), 1);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 7, icon), -1);
  canvas.Fill(RGB(0, 0, 80));
  ImageList_Draw(list, 1, canvas.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 80));
  EXPECT_EQ(canvas.At(3, 3), RGB(200, 100, 0));
  DestroyIcon(icon);
  DeleteObject(strip);
  ImageList_Destroy(list);
}

TEST(ImageList, AMaskBitmapAndAnUnmaskedList) {
  HBITMAP strip = Strip({RGB(9, 9, 9)});
  Canvas mask(4, 4, RGB(0, 0, 0));
  SetPixel(mask.dc(), 3, 3, RGB(255, 255, 255));  // transparent there
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
  ASSERT_EQ(ImageList_Add(list, strip, mask.bitmap()), 0);
  Canvas canvas(4, 4, RGB(50, 60, 70));
  ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(3, 3), RGB(50, 60, 70));
  EXPECT_EQ(canvas.At(0, 0), kKey);  // no mask colour here: the key is an ordinary colour
  ImageList_Destroy(list);

  HIMAGELIST plain = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
  ASSERT_EQ(ImageList_AddMasked(plain, strip, kKey), 0);
  ImageList_Draw(plain, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(0, 0), kKey);  // without a mask every pixel is drawn
  ImageList_Destroy(plain);
  DeleteObject(strip);
  EXPECT_EQ(ImageList_Create(0, 4, 0, 1, 1), nullptr);
}

TEST(ImageList, CImageListOwnsItsList) {
  CImageList images;
  ASSERT_TRUE(images.Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 1));
  EXPECT_FALSE(images.Create(4, 4, ILC_COLOR32, 2, 1));  // one list per object
  CBitmap strip;
  strip.Attach(Strip({RGB(1, 1, 1), RGB(2, 2, 2)}));
  EXPECT_EQ(images.Add(&strip, kKey), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  Canvas canvas(4, 4, RGB(7, 7, 7));
  EXPECT_TRUE(images.Draw(CDC::FromHandle(canvas.dc()), 1, CPoint(0, 0), ILD_TRANSPARENT));
  EXPECT_EQ(canvas.At(2, 2), RGB(2, 2, 2));
  EXPECT_EQ(canvas.At(0, 0), RGB(7, 7, 7));
  EXPECT_TRUE(images.Remove(0));
  EXPECT_EQ(images.GetImageCount(), 1);
  HIMAGELIST handle = images.Detach();
  EXPECT_EQ(images.GetSafeHandle(), nullptr);
  EXPECT_EQ(ImageList_GetImageCount(handle), 1);
  ImageList_Destroy(handle);
  CDC::DeleteTempMap();
}
