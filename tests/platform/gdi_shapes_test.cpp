// Device contexts and drawing: objects and selection, saved states, pens, brushes, lines, shapes,
// edges and the focus rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_canvas.h"

using tarvo::test::Canvas;
using tarvo::test::kBlack, tarvo::test::kWhite, tarvo::test::kRed;

TEST(GdiObjects, SelectReturnsThePreviousObjectAndStockObjectsSurviveDeletion) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  // A new DC starts with the stock black pen and white brush. Many tests here lean on these
  // defaults and put them back at the end.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  HPEN pen = CreatePen(PS_DASH, 3, kRed);
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen));  // still selected
  // Selecting another pen gives back ours and releases it, which is what lets the later
  // DeleteObject succeed.
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
  LOGPEN lp{};
  EXPECT_EQ(GetObjectA(pen, sizeof(lp), &lp), static_cast<int>(sizeof(LOGPEN)));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  // LOGPEN keeps its width in a POINT, of which only x counts.
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, kRed);
  EXPECT_TRUE(DeleteObject(pen));
  // Once deleted, the handle is dead: a second delete fails and its type reads as 0.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);

  // Deleting a stock object reports success but does nothing, so the brush can still be queried
  // afterwards.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectA(GetStockObject(BLACK_BRUSH), sizeof(lb), &lb), static_cast<int>(sizeof(LOGBRUSH)));
  EXPECT_EQ(lb.lbColor, kBlack);
  EXPECT_EQ(GetObjectA(GetStockObject(NULL_BRUSH), sizeof(lb), &lb), static_cast<int>(sizeof(LOGBRUSH)));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));
  EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf), static_cast<int>(sizeof(LOGFONTA)));
  EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), static_cast<DWORD>(OBJ_FONT));
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), static_cast<DWORD>(OBJ_PAL));
  EXPECT_EQ(GetStockObject(99), nullptr);
  DeleteDC(dc);
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneMemoryDcAtATime) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  // The returned bitmap has to be kept: selecting it back is how bm is taken out of this DC below.
  HGDIOBJ original = SelectObject(a, bm);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(GetObjectType(original), static_cast<DWORD>(OBJ_BITMAP));
  // The refused selection returns null and leaves bm where it was, in the first DC.
  EXPECT_EQ(SelectObject(b, bm), nullptr);
  EXPECT_EQ(GetCurrentObject(a, OBJ_BITMAP), bm);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(SelectObject(screen, bm), nullptr);  // only memory DCs hold bitmaps
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(SelectObject(a, original), bm);
  // bm is free again after the swap above, so the second DC, which was refused before, can now
  // take it.
  EXPECT_NE(SelectObject(b, bm), nullptr);
  DeleteDC(b);  // deleting the DC lets the bitmap go
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(a);
  EXPECT_FALSE(DeleteDC(a));
}

TEST(GdiObjects, RestoreDcBringsBackAttributesAndObjects) {
  Canvas c(2, 2);
  HDC dc = c.dc();
  SetTextColor(dc, kRed);
  // SaveDC returns the depth of the saved state, counted from 1. RestoreDC accepts that number, or
  // a negative one counted back from the latest save.
  int first = SaveDC(dc);
  EXPECT_EQ(first, 1);
  HBRUSH brush = CreateSolidBrush(kRed);
  SelectObject(dc, brush);
  SetTextColor(dc, kWhite);
  SetBkMode(dc, TRANSPARENT);
  SetROP2(dc, R2_XORPEN);
  SetViewportOrgEx(dc, 5, 5, nullptr);
  EXPECT_EQ(SaveDC(dc), 2);
  SetBkColor(dc, kBlack);
  // -1 goes back to the second save. Only the background colour changed since then, so the text
  // colour is still the white set before that save.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetBkColor(dc), kWhite);
  EXPECT_EQ(GetTextColor(dc), kWhite);
  // Going back to the first level undoes everything set after it, including the selected brush and
  // the viewport origin. It also uses that level up, which is why the last restore in this test
  // fails.
  EXPECT_TRUE(RestoreDC(dc, first));
  EXPECT_EQ(GetTextColor(dc), kRed);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  POINT vp{};
  GetViewportOrgEx(dc, &vp);
  EXPECT_EQ(vp.x, 0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  // The canvas bitmap was selected before the first save, so the restore must leave it in place.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), c.bitmap());
  EXPECT_TRUE(DeleteObject(brush));  // no longer selected
  EXPECT_FALSE(RestoreDC(dc, 1));     // nothing saved any more
}

TEST(GdiObjects, AttributeSettersReturnThePreviousValue) {
  Canvas c(1, 1);
  HDC dc = c.dc();
  // On a fresh DC the returned values are also the defaults: black text on white, opaque
  // background, plain copy pen and BLACKONWHITE stretching.
  EXPECT_EQ(SetTextColor(dc, kRed), kBlack);
  EXPECT_EQ(SetBkColor(dc, kRed), kWhite);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetROP2(dc, R2_NOT), R2_COPYPEN);
  EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
  POINT prev{};
  SetWindowOrgEx(dc, 3, 4, nullptr);
  OffsetViewportOrgEx(dc, 1, 1, &prev);
  EXPECT_EQ(prev.x, 0);
  POINT p{3, 4};
  // Device = logical - window origin + viewport origin, so x is 3 - 3 + 1 = 1 and y is 4 - 4 + 1 =
  // 1. DPtoLP runs the same sum backwards and returns to 3.
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 1);
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 3);
  // Without a DC there is no previous colour to return, so the setter answers CLR_INVALID.
  EXPECT_EQ(SetTextColor(nullptr, kRed), CLR_INVALID);
}

TEST(GdiShapes, FillFrameAndInvertRectangles) {
  Canvas c(6, 6);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{1, 1, 5, 4};
  FillRect(c.dc(), &r, red);
  EXPECT_TRUE(c.RectIs(r, kRed, kBlack));
  c.Fill(kBlack);
  FrameRect(c.dc(), &r, red);
  // The rectangle is 4 x 3, so its frame has 12 - 2 = 10 pixels and (2, 2) is one of the two
  // inside.
  EXPECT_EQ(c.Count(kRed), 10);
  EXPECT_EQ(c.At(2, 2), kBlack);
  // This works on the framed picture: the black inside turns white and the red frame turns cyan.
  InvertRect(c.dc(), &r);
  EXPECT_EQ(c.At(2, 2), kWhite);
  EXPECT_EQ(c.At(1, 1), RGB(0, 255, 255));
  // A system colour index + 1 stands for its brush.
  c.Fill(kBlack);
  FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(15 + 1)));
  EXPECT_EQ(c.At(1, 1), RGB(192, 192, 192));
  DeleteObject(red);
}

TEST(GdiShapes, RectangleDrawsPenOutsideAndBrushInside) {
  Canvas c(7, 7);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kWhite);
  SelectObject(c.dc(), pen);
  SelectObject(c.dc(), brush);
  Rectangle(c.dc(), 1, 1, 6, 5);
  EXPECT_EQ(c.Count(kRed), 14);  // the 5 x 4 outline
  EXPECT_EQ(c.Count(kWhite), 6);  // the 3 x 2 inside
  // Right and bottom are excluded: the outline ends at column 5 and row 4, so this corner is never
  // touched.
  EXPECT_EQ(c.At(6, 5), kBlack);
  // Without a pen the filled area loses its right column and bottom row.
  c.Fill(kBlack);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  Rectangle(c.dc(), 1, 1, 6, 5);
  EXPECT_TRUE(c.RectIs(RECT{1, 1, 5, 4}, kWhite, kBlack));
  // Stock objects go back in before the deletes, because a selected pen or brush can't be deleted.
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(GdiShapes, EllipseStaysInsideItsBoxAndIsSymmetric) {
  Canvas c(12, 10);
  SelectObject(c.dc(), GetStockObject(WHITE_PEN));
  SelectObject(c.dc(), GetStockObject(GRAY_BRUSH));
  Ellipse(c.dc(), 1, 1, 11, 9);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      // The box sits centred on the 12 x 10 canvas with a margin of one pixel. That is why the
      // mirror partner of x is simply 11 - x and that of y is 9 - y.
      bool inBox = x >= 1 && x < 11 && y >= 1 && y < 9;
      if (!inBox) {
        EXPECT_EQ(c.At(x, y), kBlack) << x << "," << y;
      }
      EXPECT_EQ(c.At(x, y), c.At(11 - x, y)) << x << "," << y;
      EXPECT_EQ(c.At(x, y), c.At(x, 9 - y)) << x << "," << y;
    }
  EXPECT_EQ(c.At(6, 1), kWhite);                 // the outline touches the box
  EXPECT_EQ(c.At(6, 4), RGB(128, 128, 128));     // the brush fills the middle
  EXPECT_EQ(c.At(1, 1), kBlack);                 // corners stay outside
  // This one spans the whole canvas, so its top edge runs along row 0 while the rounding leaves
  // the corner pixel as it was.
  RoundRect(c.dc(), 0, 0, 12, 10, 4, 4);
  EXPECT_EQ(c.At(0, 0), kBlack);
  EXPECT_EQ(c.At(5, 0), kWhite);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, LinesLeaveOutTheirEndPointAndMixWithTheDestination) {
  Canvas c(6, 3);
  SelectObject(c.dc(), GetStockObject(WHITE_PEN));
  POINT prev{};
  MoveToEx(c.dc(), 1, 1, &prev);
  // The line paints x = 1 to 4 but moves the current position to 5, the point it leaves out, so
  // that a following line can start there.
  EXPECT_TRUE(LineTo(c.dc(), 5, 1));
  EXPECT_TRUE(c.RectIs(RECT{1, 1, 5, 2}, kWhite, kBlack));
  POINT pos{};
  GetCurrentPositionEx(c.dc(), &pos);
  EXPECT_EQ(pos.x, 5);
  // XOR twice gives the destination back.
  SetROP2(c.dc(), R2_XORPEN);
  // The corner (0, 2) belongs to the second segment alone. If the first one drew its end point
  // too, XOR would hit that pixel twice and cancel it. The end of the whole path, (5, 2), stays
  // black.
  const POINT path[3] = {{0, 0}, {0, 2}, {5, 2}};
  Polyline(c.dc(), path, 3);
  EXPECT_EQ(c.At(0, 1), kWhite);
  EXPECT_EQ(c.At(4, 2), kWhite);
  EXPECT_EQ(c.At(5, 2), kBlack);
  Polyline(c.dc(), path, 3);
  EXPECT_TRUE(c.RectIs(RECT{1, 1, 5, 2}, kWhite, kBlack));
  SetROP2(c.dc(), R2_NOT);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 3, 0);
  // R2_NOT ignores the pen colour and inverts x = 0 to 2 of row 0, so three new white pixels join
  // the four of the first line.
  EXPECT_EQ(c.Count(kWhite), 7);
  SetROP2(c.dc(), R2_COPYPEN);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
}

TEST(GdiShapes, PolygonFillsAndOutlines) {
  Canvas c(8, 8);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  const POINT square[4] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  // With no pen only the fill shows, and it leaves out the column and row at 5: a 4 x 4 square.
  Polygon(c.dc(), square, 4);
  EXPECT_TRUE(c.RectIs(RECT{1, 1, 5, 5}, kWhite, kBlack));
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
}

TEST(GdiShapes, PatternAndHatchBrushesFollowTheBrushOrigin) {
  // A 2 x 1 pattern: white then black (a monochrome pattern takes the DC's colours).
  const BYTE bits[2] = {0x80, 0};
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
  HBRUSH pattern = CreatePatternBrush(mono);
  DeleteObject(mono);  // the brush keeps its own copy
  Canvas c(4, 1);
  // Set bits take the background colour and clear bits the text colour, so the pattern reads
  // white, red, white, red.
  SetTextColor(c.dc(), kRed);
  SetBkColor(c.dc(), kWhite);
  RECT all{0, 0, 4, 1};
  FillRect(c.dc(), &all, pattern);
  EXPECT_EQ(c.At(0, 0), kWhite);
  EXPECT_EQ(c.At(1, 0), kRed);
  // The origin shifts the pattern one pixel to the right: x = 0 now shows pattern column 1, which
  // is red.
  SetBrushOrgEx(c.dc(), 1, 0, nullptr);
  FillRect(c.dc(), &all, pattern);
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(1, 0), kWhite);
  DeleteObject(pattern);

  Canvas h(8, 8);
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kRed);
  SetBkMode(h.dc(), TRANSPARENT);
  RECT box{0, 0, 8, 8};
  FillRect(h.dc(), &box, hatch);
  // The hatch repeats every eight pixels, so the 8 x 8 box holds one full row of 8 and leaves 64 -
  // 8 = 56 pixels as gaps.
  EXPECT_EQ(h.Count(kRed), 8);  // one line in eight, gaps left alone
  EXPECT_EQ(h.Count(kBlack), 56);
  SetBkMode(h.dc(), OPAQUE);
  FillRect(h.dc(), &box, hatch);
  EXPECT_EQ(h.Count(kWhite), 56);  // gaps in the background colour
  DeleteObject(hatch);
}

TEST(GdiShapes, EdgesUseTheShadeColoursAndAdjust) {
  Canvas c(6, 6);
  RECT r{0, 0, 6, 6};
  // A raised edge is two pixels thick, an outer and an inner ring. BF_ADJUST shrinks the rectangle
  // by 2 on each side, from 0..6 to 2..4, and BF_MIDDLE fills the 2 x 2 that remains.
  DrawEdge(c.dc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(c.At(0, 0), RGB(223, 223, 223));  // outer light
  EXPECT_EQ(c.At(5, 0), kBlack);              // outer dark shadow takes the top-right corner
  EXPECT_EQ(c.At(1, 1), kWhite);              // inner highlight
  EXPECT_EQ(c.At(4, 4), RGB(128, 128, 128));  // inner shadow
  EXPECT_EQ(c.At(2, 2), RGB(192, 192, 192));  // face
  c.Fill(kBlack);
  RECT s{0, 0, 6, 6};
  // A single outer edge on the top side alone is one row of six pixels.
  DrawEdge(c.dc(), &s, BDR_SUNKENOUTER, BF_TOP);
  EXPECT_EQ(c.Count(RGB(128, 128, 128)), 6);
  EXPECT_EQ(s.top, 0);  // no BF_ADJUST
}

TEST(GdiShapes, FocusRectangleTwiceLeavesNoTrace) {
  Canvas c(6, 5, RGB(10, 20, 30));
  RECT r{0, 0, 6, 5};
  // The frame has 2 * 6 + 2 * 3 = 18 pixels. Inverting (10, 20, 30) gives (245, 235, 225), and
  // inverting the same pixels again restores them, so the second call must pick exactly the same
  // ones.
  DrawFocusRect(c.dc(), &r);
  // Every other pixel of the 18-pixel frame is inverted; the inside stays.
  EXPECT_EQ(c.Count(RGB(245, 235, 225)), 9);
  EXPECT_EQ(c.At(2, 2), RGB(10, 20, 30));
  DrawFocusRect(c.dc(), &r);
  EXPECT_EQ(c.Count(RGB(10, 20, 30)), 30);
}

TEST(GdiLimits, NonsenseCoordinatesAndSizesDrawWhatShows) {
  Canvas c(8, 4);
  HDC dc = c.dc();
  // hi - lo doesn't fit in 32 bits, so a width or height worked out in plain int would overflow
  // for these shapes.
  const int lo = INT32_MIN, hi = INT32_MAX;
  RECT huge{lo, lo, hi, hi};
  FillRect(dc, &huge, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(c.Count(kWhite), 32);

  c.Fill(kBlack);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  // The line is over four billion pixels long, and the eight that cross the canvas must still land
  // on row 1.
  MoveToEx(dc, lo, 1, nullptr);
  LineTo(dc, hi, 1);
  EXPECT_TRUE(c.RectIs(RECT{0, 1, 8, 2}, kWhite, kBlack));

  Canvas src(2, 1, kRed);
  // The source is red throughout, so whichever source pixel the huge scale picks, the visible part
  // turns red.
  EXPECT_TRUE(StretchBlt(dc, 0, 0, hi, hi, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(c.Count(kRed), 32);
  // A negative width mirrors the copy. INT32_MIN is the hard case, as it has no positive
  // counterpart in 32 bits. Only success is checked.
  EXPECT_TRUE(StretchBlt(dc, hi, 0, lo, 4, src.dc(), 0, 0, 2, 1, SRCCOPY));

  HPEN wide = CreatePen(PS_SOLID, 1000000000, kBlack);
  SelectObject(dc, wide);
  // The outline lies about two billion pixels away, farther than even the full billion of the pen
  // reaches. The canvas therefore sees only the default white brush.
  EXPECT_TRUE(Ellipse(dc, lo, lo, hi, hi));
  EXPECT_TRUE(Rectangle(dc, lo, lo, hi, hi));
  EXPECT_EQ(c.Count(kWhite), 32);  // the canvas lies deep inside: the brush
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);

  HRGN e = CreateEllipticRgn(lo, lo, hi, hi);
  EXPECT_TRUE(PtInRegion(e, 0, 0));
  const POINT far[3] = {{lo, lo}, {hi, 0}, {0, hi}};
  // Only creation is checked here, not which pixels the triangle covers.
  HRGN p = CreatePolygonRgn(far, 3, WINDING);
  EXPECT_NE(p, nullptr);
  DeleteObject(e);
  DeleteObject(p);
}

TEST(GdiShapes, AWidePenLineIsOneAreaEvenThroughAnXorMix) {
  Canvas c(9, 5);
  HPEN wide = CreatePen(PS_SOLID, 3, kWhite);
  SelectObject(c.dc(), wide);
  SetROP2(c.dc(), R2_XORPEN);  // overlapping stamps must not cancel out
  MoveToEx(c.dc(), 1, 2, nullptr);
  LineTo(c.dc(), 6, 2);
  // The line covers centres x = 1 to 5, and a pen of width 3 adds one pixel all round: x = 0 to 6
  // and y = 1 to 3. A pixel mixed twice would turn black again and fail this check.
  EXPECT_TRUE(c.RectIs(RECT{0, 1, 7, 4}, kWhite, kBlack));
  SetROP2(c.dc(), R2_COPYPEN);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

TEST(GdiShapes, DashedPensLeaveGapsThatOpaqueModePaints) {
  Canvas c(30, 1);
  HPEN dash = CreatePen(PS_DASH, 1, kRed);
  SelectObject(c.dc(), dash);
  SetBkMode(c.dc(), TRANSPARENT);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 30, 0);
  EXPECT_EQ(c.Count(kRed), 18 + 6);  // 18 on, 6 off, then 6 of the next dash
  // The first gap covers x = 18 to 23.
  EXPECT_EQ(c.At(20, 0), kBlack);
  SetBkMode(c.dc(), OPAQUE);
  // This line starts at x = 30, where the last one ended, and runs back. It leaves out x = 0,
  // which is already red from the first pass, so no black remains.
  LineTo(c.dc(), 0, 0);
  EXPECT_EQ(c.Count(kBlack), 0);  // gaps in the background colour (white)
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(dash);
}

TEST(GdiShapes, LineDdaWalksTheLinePointByPointWithoutItsEnd) {
  // The RECT serves only as a pair of points, so right may be less than left and bottom less than
  // top. In the 4 x 2 line the exact y at x = 1 is 0.5 and at x = 3 is 1.5, and both go to the
  // lower row. A line without length calls back for no point, yet LineDDA succeeds.
  struct Case {
    RECT line;  // from (left, top) to (right, bottom)
    std::vector<POINT> points;
  } cases[] = {
      {{0, 0, 3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
      {{2, 3, 2, 0}, {{2, 3}, {2, 2}, {2, 1}}},
      {{0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{0, 0, 4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{5, 5, 5, 5}, {}},
  };
  for (const Case& c : cases) {
    std::vector<POINT> seen;
    // The lambda captures nothing, so it converts to the plain function pointer LineDDA wants. The
    // vector travels through the LPARAM instead, and must outlive the call.
    auto collect = [](int x, int y, LPARAM data) { reinterpret_cast<std::vector<POINT>*>(data)->push_back(POINT{x, y}); };
    ASSERT_TRUE(LineDDA(c.line.left, c.line.top, c.line.right, c.line.bottom, collect, reinterpret_cast<LPARAM>(&seen)));
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(seen.size(), c.points.size()) << c.line.right << "," << c.line.bottom;
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].x, c.points[i].x);
      EXPECT_EQ(seen[i].y, c.points[i].y);
    }
  }
  EXPECT_FALSE(LineDDA(0, 0, 1, 1, nullptr, 0));
}

TEST(GdiShapes, FrameControlsDrawBoxesRadiosAndButtonsInTheSystemColours) {
  // The colours are asked for at run time, so the checks compare against whatever the system
  // reports rather than fixed values.
  const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
  Canvas c(16, 16, kRed);
  RECT box{2, 2, 14, 14};
  // A flat empty box: a shadow frame around the window colour, nothing outside it.
  ASSERT_TRUE(DrawFrameControl(c.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT));
  EXPECT_EQ(c.At(2, 2), shadow);
  // The box ends at 14, which is excluded, so column 13 carries the right side of the frame.
  EXPECT_EQ(c.At(13, 8), shadow);
  EXPECT_EQ(c.At(8, 8), window);
  EXPECT_EQ(c.At(1, 8), kRed);
  EXPECT_EQ(c.Count(text), 0);
  // Checked: a mark of the text colour inside.
  DrawFrameControl(c.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED);
  // Only a lower bound is given, which leaves the exact shape of the mark open.
  EXPECT_GT(c.Count(text), 6);
  // A checked radio button: a dot of the text colour in the middle, the corners untouched.
  c.Fill(kRed);
  DrawFrameControl(c.dc(), &box, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  EXPECT_EQ(c.At(8, 8), text);
  EXPECT_EQ(c.At(2, 2), kRed);
  // The ring touches the middle of the top side, while the corner of the box keeps the red that
  // was there before.
  EXPECT_EQ(c.At(8, 2), shadow);
  // A push button is filled with the face colour; other kinds draw nothing.
  c.Fill(kRed);
  EXPECT_TRUE(DrawFrameControl(c.dc(), &box, DFC_BUTTON, DFCS_BUTTONPUSH));
  EXPECT_EQ(c.At(8, 8), face);
  EXPECT_FALSE(DrawFrameControl(c.dc(), &box, 3, 0));
}
