// The clipboard: opening by one thread at a time, text and bitmap round trips, the bitmap formats
// made from each other, and ownership of what is put on it.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "gdi_canvas.h"

using tarvo::test::Canvas;

namespace {

// The clipboard outlives each test, so every test starts by emptying it. Open and close come as a
// pair here because the tests open it themselves and some check what happens while it is closed.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
  }
};

// Returns an unlocked movable block with room for the terminator, so "x" takes two bytes. The
// caller owns it until SetClipboardData accepts it.
HGLOBAL GlobalText(const char* text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::strcpy(static_cast<char*>(GlobalLock(memory)), text);
  GlobalUnlock(memory);
  return memory;
}

}  // namespace

TEST_F(Clipboard, TextRoundTrip) {
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL text = GlobalText("棋局 text");
  // Success returns the same handle and passes ownership to the clipboard, so this test never
  // frees the block.
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));

  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // not open
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle still belongs to the clipboard: it is locked, read and unlocked, but not freed.
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "棋局 text");
  GlobalUnlock(got);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();
}

TEST_F(Clipboard, OneThreadAtATimeAndOnlyWhileOpen) {
  HGLOBAL text = GlobalText("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);  // not open: the caller keeps it
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  GlobalFree(text);

  ASSERT_TRUE(OpenClipboard(nullptr));
  // Starts as TRUE so that only a refused open in the other thread can make it FALSE.
  BOOL other = TRUE;
  std::thread([&] { other = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(other);
  EXPECT_TRUE(CloseClipboard());
  // This thread closes what it opened, since an open clipboard belongs to the thread that opened
  // it.
  std::thread([&] {
    other = OpenClipboard(nullptr);
    CloseClipboard();
  }).join();
  EXPECT_TRUE(other);
}

TEST_F(Clipboard, BitmapIsOwnedAndOffersADib) {
  // Two marks in opposite corners show up both flipped rows and swapped colour channels.
  Canvas c(3, 2, RGB(0, 0, 0));
  SetPixel(c.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(c.dc(), 2, 1, RGB(0, 0, 255));
  HBITMAP bitmap = CreateCompatibleBitmap(c.dc(), 3, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, 3, 2, c.dc(), 0, 0, SRCCOPY);
  // The bitmap must leave the DC before the clipboard takes it, as a selected bitmap cannot be
  // deleted.
  SelectObject(dc, old);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
  BITMAPINFOHEADER h;
  std::memcpy(&h, bytes, sizeof h);
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 2);  // bottom-up
  EXPECT_EQ(h.biBitCount, 32);
  ASSERT_GE(GlobalSize(dib), sizeof h + 3 * 2 * 4);
  uint32_t pixels[6];
  std::memcpy(pixels, bytes + sizeof h, sizeof pixels);
  // Index 2 is x = 2 in the bottom row (blue), index 3 is x = 0 in the top row (red). A DIB pixel
  // reads as 0xRRGGBB, unlike a COLORREF, and the mask drops its unused high byte.
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x000000u);  // bottom row first
  EXPECT_EQ(pixels[2] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(pixels[3] & 0xFFFFFF, 0xFF0000u);
  GlobalUnlock(dib);
  EXPECT_TRUE(EmptyClipboard());
  CloseClipboard();
  EXPECT_EQ(GetObjectType(bitmap), 0u);  // the clipboard deleted it
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  DeleteDC(dc);
}

TEST_F(Clipboard, DibBecomesABitmapUnlessCutShort) {
  struct Packed {
    BITMAPINFOHEADER h;
    uint32_t rows[2];  // 1 x 2, 32 bits, bottom-up
  } packed{{sizeof(BITMAPINFOHEADER), 1, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {0x00FF00, 0x123456}};
  // The whole block is 40 + 8 = 48 bytes; the second round lacks the last byte of the last row.
  for (SIZE_T size : {sizeof packed, sizeof packed - 1}) {
    SCOPED_TRACE(size);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), &packed, size);
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, memory);
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    if (size < sizeof packed) {
      EXPECT_EQ(bitmap, nullptr);
    } else {
      ASSERT_NE(bitmap, nullptr);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, bitmap);
      // The top pixel comes from rows[1], because the rows are stored bottom-up.
      EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x12, 0x34, 0x56));
      EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 255, 0));
      // The clipboard owns the bitmap it made, so the test only deselects it and leaves the
      // deletion to EmptyClipboard.
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    EmptyClipboard();
    CloseClipboard();
  }
}
