// The framework's font and text wrappers: point sizes and the CDC text calls over a memory DC.
#include <gtest/gtest.h>

#include "afx.h"
#include "gdi_canvas.h"

// Checks font and text wrappers by the numbers they report and the pixels they leave. One test
// creates fonts and reads them back with GetLogFont; the other measures a string, draws it
// right-aligned on a canvas and checks where the background colour went. Point sizes come in
// tenths: 90 gives 90 * 96 / 720 = 12 pixels at 96 dpi, negative because it is a character height,
// not a cell height.
TEST(AfxFont, PointSizesBecomePixelHeights) {
  struct Case {
    int tenths, height;
  } cases[] = {{90, -12}, {120, -16}, {105, -14}};
  for (const Case& k : cases) {
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(k.tenths, "宋体"));
    LOGFONTA log{};
    font.GetLogFont(&log);
    EXPECT_EQ(log.lfHeight, k.height);
    EXPECT_STREQ(log.lfFaceName, "宋体");
  }
  CFont bold;
  ASSERT_TRUE(bold.CreateFont(14, 7, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
  LOGFONTA log{};
  bold.GetLogFont(&log);
  EXPECT_EQ(log.lfWidth, 7);
  EXPECT_EQ(log.lfWeight, 500);
}

TEST(AfxFont, DcTextCallsMeasureWhatTheyDraw) {
  tarvo::test::Canvas canvas(120, 30, RGB(255, 255, 255));
  CDC dc;
  dc.Attach(canvas.dc());
  CFont font;
  font.CreatePointFont(90, "宋体");
  CFont* old = dc.SelectObject(&font);
  CString text("军棋 chess");
  CSize extent = dc.GetTextExtent(text);
  // The count is in bytes: 10 is two for each of the two Chinese characters plus six for the space
  // and chess.
  EXPECT_EQ(extent.cx, dc.GetTextExtent("军棋 chess", 10).cx);
  TEXTMETRICA tm{};
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  EXPECT_EQ(extent.cy, tm.tmHeight);
  CRect r(0, 0, 0, 0);
  EXPECT_EQ(dc.DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(r.Width(), extent.cx);
  dc.SetBkColor(RGB(255, 0, 0));
  dc.SetTextAlign(TA_RIGHT);
  ASSERT_TRUE(dc.TextOut(110, 5, text));
  // The cell, filled with the background colour, ends at the reference point.
  for (int x = 0; x < 120; ++x) {
    bool inside = x >= 110 - extent.cx && x < 110;
    EXPECT_EQ(canvas.At(x, 5 + tm.tmHeight), RGB(255, 255, 255)) << x;  // below the cell
    if (!inside) {
      EXPECT_EQ(canvas.At(x, 6), RGB(255, 255, 255)) << x;
    }
  }
  EXPECT_GT(canvas.Count(RGB(255, 0, 0)), extent.cx);
  // The font is destroyed before dc, so it must leave the DC first; Detach then keeps dc's
  // destructor from deleting the canvas's DC.
  dc.SelectObject(old);
  dc.Detach();
}
