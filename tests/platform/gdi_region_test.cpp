// Regions and clipping: shapes, combination results, the packed rectangle form, queries, and the
// clip of a DC as drawing sees it.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_canvas.h"

using tarvo::test::Canvas;

namespace {

// The pixels of a region inside a box, as rows of '#' and '.'.
std::vector<std::string> Picture(HRGN rgn, int w, int h) {
  // Row y of the result holds y of the region and column x holds x. The scan starts at (0, 0), so
  // parts at negative coordinates or beyond w and h don't show.
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += PtInRegion(rgn, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(GdiRegion, CombineGivesEveryModeAndItsComplexity) {
  // The counts follow from the shared 2 x 2 square: OR gives 16 + 16 - 4 = 28, XOR 32 - 2 * 4 = 24
  // and DIFF 16 - 4 = 12. DIFF keeps the whole box of a because the L that is left still reaches
  // all four of its sides.
  struct Case {
    int mode;
    int result;
    RECT box;
    int pixels;
  };
  // a = (0,0)-(4,4), b = (2,2)-(6,6): 16 pixels each, 4 shared.
  const Case cases[] = {{RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, 4},
                        {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, 28},
                        {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, 24},
                        {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, 12},
                        {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, 16}};
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), out = CreateRectRgn(0, 0, 0, 0);
  // The same destination serves every case, so each call has to replace the previous result rather
  // than add to it.
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.result) << c.mode;
    RECT box{};
    GetRgnBox(out, &box);
    EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom),
              std::tie(c.box.left, c.box.top, c.box.right, c.box.bottom)) << c.mode;
    // Result code and box alone can't tell OR from XOR here, as both are complex with the same
    // box. The pixel count separates them.
    int n = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) n += PtInRegion(out, x, y);
    EXPECT_EQ(n, c.pixels) << c.mode;
  }
  HRGN far = CreateRectRgn(10, 10, 12, 12);
  EXPECT_EQ(CombineRgn(out, a, far, RGN_AND), NULLREGION);
  // OR needs two sources, and 9 on the next line lies outside the five combine modes, so both
  // calls report ERROR.
  EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(out, a, b, 9), ERROR);
  // The destination may be one of the sources.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), SIMPLEREGION);
  // By now a is the 2 x 2 overlap, while out was last given the empty intersection with far.
  EXPECT_TRUE(EqualRgn(a, out) == FALSE);
  HRGN expect = CreateRectRgn(2, 2, 4, 4);
  EXPECT_TRUE(EqualRgn(a, expect));
  for (HRGN r : {a, b, out, far, expect}) DeleteObject(r);
}

TEST(GdiRegion, OffsetSetRectAndQueries) {
  HRGN r = CreateRectRgn(4, 4, 0, 0);  // corners in any order
  // The corners sort to (0,0)-(4,4), so the offset gives (10,20)-(14,24). The queries below rest
  // on these numbers.
  EXPECT_EQ(OffsetRgn(r, 10, 20), SIMPLEREGION);
  RECT box{};
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 24);
  EXPECT_TRUE(PtInRegion(r, 13, 23));
  EXPECT_FALSE(PtInRegion(r, 14, 23));  // right and bottom edges are outside
  // The first rectangle starts at x = 14, the excluded right edge, and shares nothing. The second
  // ends at y = 21 and still covers pixel (13, 20).
  RECT touching{14, 20, 20, 30}, overlapping{13, 0, 20, 21};
  EXPECT_FALSE(RectInRegion(r, &touching));
  EXPECT_TRUE(RectInRegion(r, &overlapping));
  // A rectangle with no width is accepted: the call succeeds, the region becomes empty and the
  // handle stays a region.
  EXPECT_TRUE(SetRectRgn(r, 1, 1, 1, 5));
  EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
  EXPECT_EQ(GetObjectType(r), static_cast<DWORD>(OBJ_REGION));
  DeleteObject(r);
}

TEST(GdiRegion, PackedRectanglesRoundTripAndBadBlocksAreRefused) {
  // The rectangles meet at y = 2 but span different columns, 0 to 4 and 2 to 6, so they can't
  // merge into one. The packed form therefore holds two rectangles, with the bounds (0,0)-(6,3).
  HRGN a = CreateRectRgn(0, 0, 4, 2), b = CreateRectRgn(2, 2, 6, 3);
  CombineRgn(a, a, b, RGN_OR);
  // A null buffer asks for the size needed. The real call must then offer at least that many
  // bytes: one byte less returns 0.
  DWORD size = GetRegionData(a, 0, nullptr);
  ASSERT_EQ(size, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
  std::vector<char> block(size);
  auto* data = reinterpret_cast<RGNDATA*>(block.data());
  EXPECT_EQ(GetRegionData(a, size - 1, data), 0u);
  ASSERT_EQ(GetRegionData(a, size, data), size);
  EXPECT_EQ(data->rdh.nCount, 2u);
  EXPECT_EQ(data->rdh.iType, static_cast<DWORD>(RDH_RECTANGLES));
  EXPECT_EQ(data->rdh.rcBound.right, 6);
  HRGN copy = ExtCreateRegion(nullptr, size, data);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(EqualRgn(a, copy));
  // A count that runs past the given size, or a foreign type, makes no region.
  data->rdh.nCount = 3;
  EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
  // The count is put back first, so that the foreign type alone is the reason for the next
  // refusal.
  data->rdh.nCount = 2;
  data->rdh.iType = 2;
  EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
  EXPECT_EQ(ExtCreateRegion(nullptr, 8, data), nullptr);
  for (HRGN r : {a, b, copy}) DeleteObject(r);
}

TEST(GdiRegion, PolygonFillModesDifferOnSelfOverlap) {
  // A five-pointed star drawn as one path: its centre is inside for WINDING only.
  const POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  // The path winds twice around the centre. Two is even, so ALTERNATE leaves it out, and nonzero,
  // so WINDING takes it in. A tip is wound once and passes both rules.
  HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE), wind = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 10, 10));
  EXPECT_TRUE(PtInRegion(wind, 10, 10));
  EXPECT_TRUE(PtInRegion(alt, 10, 3));  // a tip is inside in both
  EXPECT_TRUE(PtInRegion(wind, 10, 3));
  // 7 is neither fill mode, so no region is made.
  EXPECT_EQ(CreatePolygonRgn(star, 5, 7), nullptr);
  DeleteObject(alt);
  DeleteObject(wind);
}

TEST(GdiRegion, EllipseAndRoundRectangleShapes) {
  HRGN e = CreateEllipticRgn(0, 0, 8, 6);
  const std::vector<std::string> ellipse = {"..####..",  //
                                            ".######.",  //
                                            "########",  //
                                            "########",  //
                                            ".######.",  //
                                            "..####.."};
  EXPECT_EQ(Picture(e, 8, 6), ellipse);
  // The last two arguments are the full width and height of the corner ellipse, so the radius is 2
  // each way. At this size it takes just one pixel off each corner.
  HRGN rr = CreateRoundRectRgn(0, 0, 8, 6, 4, 4);
  const std::vector<std::string> round = {".######.",  //
                                          "########",  //
                                          "########",  //
                                          "########",  //
                                          "########",  //
                                          ".######."};
  EXPECT_EQ(Picture(rr, 8, 6), round);
  DeleteObject(e);
  DeleteObject(rr);
}

TEST(GdiClip, ClipCallsShapeWhatDrawingTouches) {
  Canvas c(8, 8);
  HDC dc = c.dc();
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 8);
  // GetClipRgn copies into a region that must already exist. It returns 0 while no clip is set and
  // 1 once there is one, as checked further down.
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, none), 0);

  EXPECT_EQ(IntersectClipRect(dc, 1, 1, 7, 7), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(dc, 3, 3, 5, 5), COMPLEXREGION);
  EXPECT_TRUE(PtVisible(dc, 1, 1));
  EXPECT_FALSE(PtVisible(dc, 3, 3));
  EXPECT_FALSE(PtVisible(dc, 0, 0));
  // The second rectangle begins at x = 2, one column left of the hole, and that one visible column
  // is enough.
  RECT inHole{3, 3, 5, 5}, acrossHole{2, 3, 5, 5};
  EXPECT_FALSE(RectVisible(dc, &inHole));
  EXPECT_TRUE(RectVisible(dc, &acrossHole));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, got), 1);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT all{0, 0, 8, 8};
  FillRect(dc, &all, white);
  // The clip leaves 6 x 6 = 36 pixels less the 2 x 2 hole, so 32 turn white although the fill
  // covers the whole canvas.
  EXPECT_EQ(c.Count(RGB(255, 255, 255)), 36 - 4);

  // The clip lives in device coordinates: moving the window origin moves its logical box.
  SetWindowOrgEx(dc, 1, 1, nullptr);
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  // Logical x is device x plus the window origin here: the clip starts at device 1, which reads as
  // 2.
  EXPECT_EQ(box.left, 2);
  SetWindowOrgEx(dc, 0, 0, nullptr);

  // Saving keeps the clip; removing it gives the whole surface back.
  int saved = SaveDC(dc);
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  EXPECT_TRUE(PtVisible(dc, 0, 0));
  RestoreDC(dc, saved);
  EXPECT_FALSE(PtVisible(dc, 0, 0));

  // Combining with the current clip.
  HRGN corner = CreateRectRgn(0, 0, 2, 2);
  EXPECT_EQ(ExtSelectClipRgn(dc, corner, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtVisible(dc, 0, 0));
  // The union just made contains the whole corner, so intersecting with it leaves exactly that 2 x
  // 2 square.
  EXPECT_EQ(ExtSelectClipRgn(dc, corner, RGN_AND), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 2);
  // A null region means "no clip" for a plain copy, but gives the other modes nothing to combine
  // with.
  EXPECT_EQ(ExtSelectClipRgn(dc, nullptr, RGN_AND), ERROR);
  // The selected region is copied: changing it later changes nothing.
  SelectClipRgn(dc, corner);
  OffsetRgn(corner, 4, 4);
  EXPECT_TRUE(PtVisible(dc, 0, 0));
  // A region selected with SelectObject clips as well.
  EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(dc, corner)), SIMPLEREGION);
  // For a region, SelectObject returns a complexity code instead of the previous handle, hence the
  // cast above. The corner was moved to (4,4)-(6,6), so the clip now follows it there.
  EXPECT_FALSE(PtVisible(dc, 0, 0));
  EXPECT_TRUE(PtVisible(dc, 5, 5));
  for (HRGN r : {none, got, corner}) DeleteObject(r);
}

TEST(GdiClip, PaintingRegionsFramesAndInverts) {
  Canvas c(6, 6);
  HRGN r = CreateRectRgn(1, 1, 5, 5);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  EXPECT_TRUE(FillRgn(c.dc(), r, red));
  EXPECT_TRUE(c.RectIs(RECT{1, 1, 5, 5}, RGB(255, 0, 0), RGB(0, 0, 0)));
  c.Fill(0);
  EXPECT_TRUE(FrameRgn(c.dc(), r, red, 1, 1));
  // A one pixel frame of the 4 x 4 square is 16 - 4 = 12 pixels, with the inner 2 x 2 left black.
  EXPECT_EQ(c.Count(RGB(255, 0, 0)), 12);
  EXPECT_EQ(c.At(2, 2), RGB(0, 0, 0));
  // Inversion flips each channel: the black inside turns white, the red frame turns cyan, and
  // pixels outside the region stay.
  EXPECT_TRUE(InvertRgn(c.dc(), r));
  EXPECT_EQ(c.At(2, 2), RGB(255, 255, 255));
  EXPECT_EQ(c.At(1, 1), RGB(0, 255, 255));
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  // PaintRgn takes no brush argument and uses the selected one, unlike FillRgn. The stock brush
  // goes back in before red is deleted, because a selected object can't be deleted.
  SelectObject(c.dc(), red);
  c.Fill(0);
  EXPECT_TRUE(PaintRgn(c.dc(), r));
  EXPECT_TRUE(c.RectIs(RECT{1, 1, 5, 5}, RGB(255, 0, 0), RGB(0, 0, 0)));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  DeleteObject(r);
}
