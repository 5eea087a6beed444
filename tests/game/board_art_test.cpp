// The board view's pictures in the resource library: every id the view loads is there, at the
// size and with the frames it cuts them into, and the seats' pieces tell apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "resource_ids.h"
#include "resource_text.h"
#include "test_env.h"
#include "windows.h"

namespace {

using tarvo::test::kResDll;

class BoardArt : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }
  SIZE SizeOf(UINT id) {
    HBITMAP bitmap = LoadBitmapA(module_, MAKEINTRESOURCEA(id));
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
    DeleteObject(bitmap);
    return {info.bmWidth, info.bmHeight};
  }
  // The colour at (x, y) of bitmap `id`.
  COLORREF PixelOf(UINT id, int x, int y) {
    HBITMAP bitmap = LoadBitmapA(module_, MAKEINTRESOURCEA(id));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return c;
  }
  HMODULE module_ = nullptr;
};

}  // namespace

TEST_F(BoardArt, EveryTileAndStripHasItsSizeAndFrames) {
  const UINT small[] = {161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171,
                        172, 173, 131, 132, 133, 134, 135, 136, 137, 138};
  const UINT large[] = {150, 151, 152, 153, 154, 155, 156, 157, 159, 160, 178,
                        179, 181, 182, 183, 184, 185, 187, 188, 189, 190};
  for (UINT id : small) {
    const SIZE s = SizeOf(id);
    EXPECT_TRUE(s.cx == 16 && s.cy == 16) << id;
  }
  for (UINT id : large) {
    const SIZE s = SizeOf(id);
    EXPECT_TRUE(s.cx == 32 && s.cy == 32) << id;
  }
  const struct { int frame; UINT ids[5]; } strips[] = {
      {16, {IDB_PIECES_SMALL_0, IDB_PIECES_SMALL_1, IDB_PIECES_SMALL_1_GREEN, IDB_PIECES_SMALL_2, IDB_PIECES_SMALL_3}},
      {24, {IDB_PIECES_MIDDLE_0, IDB_PIECES_MIDDLE_1, IDB_PIECES_MIDDLE_1_GREEN, IDB_PIECES_MIDDLE_2, IDB_PIECES_MIDDLE_3}},
      {36, {IDB_PIECES_LARGE_0, IDB_PIECES_LARGE_1, IDB_PIECES_LARGE_1_GREEN, IDB_PIECES_LARGE_2, IDB_PIECES_LARGE_3}},
  };
  for (const auto& strip : strips)
    for (UINT id : strip.ids) {
      const SIZE s = SizeOf(id);
      EXPECT_TRUE(s.cx == 13 * strip.frame && s.cy == strip.frame) << id;
    }
  const SIZE marks = SizeOf(IDB_MARKS), loss = SizeOf(IDB_LOSS);
  EXPECT_TRUE(marks.cx == 6 * marks.cy && marks.cy > 0);
  EXPECT_TRUE(loss.cx == 14 * loss.cy && loss.cy > 0);
}

TEST_F(BoardArt, TheSeatsPiecesAreFarApartInColour) {
  // The face of the covered piece, left of its ring, in each slot of the middle size.
  const UINT ids[] = {IDB_PIECES_MIDDLE_0, IDB_PIECES_MIDDLE_1, IDB_PIECES_MIDDLE_1_GREEN,
                      IDB_PIECES_MIDDLE_2, IDB_PIECES_MIDDLE_3};
  COLORREF faces[5];
  for (int i = 0; i < 5; ++i) faces[i] = PixelOf(ids[i], 4, 12);
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) {
      const int d = std::abs(GetRValue(faces[i]) - GetRValue(faces[j])) +
                    std::abs(GetGValue(faces[i]) - GetGValue(faces[j])) +
                    std::abs(GetBValue(faces[i]) - GetBValue(faces[j]));
      EXPECT_GT(d, 120) << "slots " << i << " and " << j;
    }
  // A mark's picture is black where its mask is white, and the mask is black where it shows.
  for (int frame = 0; frame < 6; frame += 2)
    for (int x = 0; x < 32; x += 3)
      for (int y = 0; y < 32; y += 3) {
        const COLORREF mask = PixelOf(IDB_MARKS, (frame + 1) * 32 + x, y);
        ASSERT_TRUE(mask == RGB(0, 0, 0) || mask == RGB(255, 255, 255));
        if (mask == RGB(255, 255, 255)) {
          EXPECT_EQ(PixelOf(IDB_MARKS, frame * 32 + x, y), RGB(0, 0, 0));
        }
      }
}
