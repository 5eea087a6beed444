// Text drawing helpers on small canvases with the installed CJK font: wrapped lines, embossed
// text's two shades, relief text scaled and centred, and the DC left as it was.
#include <gtest/gtest.h>

#include "helpers_text_draw.h"
#include "imaging_canvas.h"

using tarvo::test::Canvas;

namespace {

// The bounding box of the pixels of `color` (empty when there are none).
RECT InkOf(const Canvas& c, COLORREF color) {
  RECT box{c.width(), c.height(), 0, 0};
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.Get(x, y) == color) {
        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// Any pixel other than `background` in the rows [top, bottom) and columns [left, right).
bool InkIn(const Canvas& c, RECT r, COLORREF background) {
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, c.height()); ++y)
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, c.width()); ++x)
      if (c.Get(x, y) != background) return true;
  return false;
}

HFONT Font(int height) {
  LOGFONTA f{};
  f.lfHeight = height;
  f.lfQuality = NONANTIALIASED_QUALITY;  // whole colours, so shades can be told apart
  lstrcpyA(f.lfFaceName, "宋体");
  return CreateFontIndirectA(&f);
}

}  // namespace

TEST(TextDrawing, WrappedTextBreaksAtTheEdgeAndAtLineFeedsWithinTheRectangle) {
  const COLORREF white = RGB(255, 255, 255);
  Canvas c(200, 120, white);
  HFONT font = Font(16);
  HGDIOBJ old = SelectObject(c.dc(), font);
  SIZE one{};
  GetTextExtentPoint32A(c.dc(), "中", 2, &one);
  TEXTMETRICA tm{};
  GetTextMetricsA(c.dc(), &tm);
  // Four and a half characters wide: ten characters take three lines, the feed a fourth.
  const RECT r{10, 5, 10 + one.cx * 9 / 2, 5 + tm.tmHeight * 4};
  EXPECT_EQ(DrawTextWrapped(c.dc(), "中文字体测试中文字体\n测", r), 4);
  for (int line = 0; line < 4; ++line)
    EXPECT_TRUE(InkIn(c, {r.left, r.top + line * tm.tmHeight, r.left + one.cx, r.top + (line + 1) * tm.tmHeight}, white))
        << line;
  // The third line holds two characters, the fourth one; nothing passes the right edge.
  EXPECT_FALSE(InkIn(c, {r.left + 2 * one.cx, r.top + 2 * tm.tmHeight, r.right, r.top + 3 * tm.tmHeight}, white));
  EXPECT_FALSE(InkIn(c, {r.left + one.cx, r.top + 3 * tm.tmHeight, r.right, r.bottom}, white));
  EXPECT_FALSE(InkIn(c, {r.left + 4 * one.cx, 0, c.width(), c.height()}, white));
  // Lines that would pass the bottom are left out.
  c.Fill(white);
  const RECT two{10, 5, r.right, 5 + tm.tmHeight * 2 + tm.tmHeight / 2};
  EXPECT_EQ(DrawTextWrapped(c.dc(), "中文字体测试中文字体", two), 2);
  EXPECT_FALSE(InkIn(c, {0, two.top + 2 * tm.tmHeight, c.width(), c.height()}, white));
  EXPECT_EQ(DrawTextWrapped(nullptr, "x", r), 0);
  SelectObject(c.dc(), old);
  DeleteObject(font);
}

TEST(TextDrawing, EmbossedTextIsAShadowOverAHighlightMovedByOne) {
  const COLORREF back = RGB(0, 0, 160);
  Canvas c(120, 40, back);
  HFONT font = Font(16);
  HGDIOBJ old = SelectObject(c.dc(), font);
  SetTextColor(c.dc(), RGB(1, 2, 3));
  SetBkMode(c.dc(), OPAQUE);
  const RECT r{10, 0, 110, 40};
  DrawEmbossedText(c.dc(), "浮雕", r, DT_CENTER);
  const RECT shadow = InkOf(c, GetSysColor(COLOR_BTNSHADOW)), light = InkOf(c, GetSysColor(COLOR_3DHIGHLIGHT));
  ASSERT_LT(shadow.left, shadow.right);
  ASSERT_LT(light.left, light.right);
  EXPECT_EQ(light.right, shadow.right + 1);   // the highlight shows below and right of the shadow
  EXPECT_EQ(light.bottom, shadow.bottom + 1);
  EXPECT_NEAR((shadow.top + shadow.bottom) / 2.0, 20, 3);   // centred on the line
  EXPECT_NEAR((shadow.left + shadow.right) / 2.0, 60, 3);
  EXPECT_EQ(GetTextColor(c.dc()), RGB(1, 2, 3));
  EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
  SelectObject(c.dc(), old);
  DeleteObject(font);
}

TEST(TextDrawing, ReliefTextFillsItsRectangleInFourShadesAroundTheText) {
  const COLORREF back = RGB(0, 0, 160), red = RGB(255, 0, 0);
  Canvas c(240, 80, back);
  HGDIOBJ font = GetCurrentObject(c.dc(), OBJ_FONT);
  LOGFONTA f{};
  f.lfQuality = NONANTIALIASED_QUALITY;
  lstrcpyA(f.lfFaceName, "宋体");
  const RECT r{20, 10, 220, 70};  // wider than the text: the height binds
  DrawReliefText(c.dc(), "AB", r, red, &f);
  const RECT text = InkOf(c, red);
  ASSERT_LT(text.left, text.right);
  EXPECT_GT(text.bottom - text.top, 30);  // grown from 20 to the rectangle's height
  EXPECT_NEAR((text.left + text.right) / 2.0, (r.left + r.right) / 2.0 + 3, 4);
  for (int shade : {COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DLIGHT}) {
    const RECT s = InkOf(c, GetSysColor(shade));
    EXPECT_LT(s.left, s.right) << shade;
    EXPECT_LE(std::abs(s.left - text.left), 2) << shade;
  }
  // The dark shadow lies below and right, the highlight above and left.
  EXPECT_EQ(InkOf(c, GetSysColor(COLOR_3DDKSHADOW)).bottom, text.bottom + 2);
  EXPECT_EQ(InkOf(c, GetSysColor(COLOR_BTNHIGHLIGHT)).top, text.top - 2);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), font);
  EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);

  // A tall narrow rectangle: the width binds, and the text stays inside it.
  c.Fill(back);
  const RECT narrow{100, 0, 140, 80};
  DrawReliefText(c.dc(), "AB", narrow, red, nullptr);
  const RECT inside = InkOf(c, red);
  ASSERT_LT(inside.left, inside.right);
  EXPECT_GE(inside.left, narrow.left);
  EXPECT_LE(inside.right, narrow.right + 4);
}
