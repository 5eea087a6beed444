// Fonts and text: face-name mapping, metrics and extents, TextOut/ExtTextOut placement, colours
// and background, alignment, escapement, quality, and DrawText formatting.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "gdi_canvas.h"

using tarvo::test::Canvas;
using tarvo::test::kBlack, tarvo::test::kWhite, tarvo::test::kRed, tarvo::test::kBlue;

namespace {

// A font selected into a DC for the scope.
class Font {
 public:
  // Construct it after the Canvas whose DC it takes: the destructor still uses that DC, so the
  // font has to go first.
  Font(HDC dc, int height, const char* face = "宋体", int weight = FW_NORMAL, int escapement = 0,
       DWORD quality = DEFAULT_QUALITY, DWORD underline = 0, DWORD strike = 0)
      : dc_(dc) {
    // The angle, in tenths of a degree, goes in as both escapement and orientation, so the
    // characters turn together with the line.
    font_ = CreateFontA(height, 0, escapement, escapement, weight, 0, underline, strike,
                        DEFAULT_CHARSET, 0, 0, quality, 0, face);
    old_ = SelectObject(dc, font_);
  }
  // The old font goes back in before the delete, because GDI does not free a font that is still
  // selected into a DC.
  ~Font() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  // A copy would restore and delete the same font a second time.
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// The length passed is in bytes, so a double-byte character counts as two. The size starts at -1,
// so a call that fails without writing it cannot pass for an empty text of width 0.
SIZE Extent(HDC dc, const char* text) {
  SIZE s{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s));
  return s;
}

// The smallest rectangle holding every pixel that is not `background` (empty when none).
RECT InkBox(const Canvas& c, COLORREF background) {
  // The box starts inside out, with its near edges at the far side of the canvas, so the first ink
  // pixel sets all four sides.
  RECT r{c.width(), c.height(), 0, 0};
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.At(x, y) != background) {
        // Right and bottom are exclusive: a single ink pixel at (3, 4) gives {3, 4, 4, 5}.
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  // Without ink the inverted start is still there (left = width, right = 0), and it is turned into
  // a plain empty rectangle.
  return r.left < r.right ? r : RECT{0, 0, 0, 0};
}

// Shared edges count as inside. The empty box at the origin is not inside a rectangle that starts
// further right or down, so text that drew nothing fails such a check too.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void ExpectRect(const RECT& got, const RECT& want) {
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right, want.right);
  EXPECT_EQ(got.bottom, want.bottom);
}

}  // namespace

TEST(GdiText, EveryFaceNameMapsToTheInstalledCjkFont) {
  Canvas c(8, 8);
  SIZE reference{};
  for (const char* face : {"宋体", "黑体", "Arial", "Tahoma", "MS Sans Serif", "System", ""}) {
    SCOPED_TRACE(face);
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, face);
    EXPECT_NE(tarvo::gdi::MappedFontFile(lf).find("wqy"), std::string::npos);
    Font f(c.dc(), -14, face);
    SIZE s = Extent(c.dc(), "中文Ab");
    // The first face sets the reference, as a width of 0 means none has been taken yet. Each later
    // face must then measure exactly the same.
    if (reference.cx == 0) reference = s;
    EXPECT_EQ(s.cx, reference.cx);
    EXPECT_EQ(s.cy, reference.cy);
  }
}

// The font file is read, not mapped: a mapping would hold every page drawing touched.
TEST(GdiText, DrawingTextLeavesTheFontFileUnmapped) {
  Canvas c(64, 24, kWhite);
  {
    Font f(c.dc(), -14);
    // Six bytes: two double-byte characters and two letters.
    ASSERT_TRUE(TextOutA(c.dc(), 0, 0, "中文Ab", 6));
  }
  // Without this check the search below could pass merely because the font was never used.
  EXPECT_NE(InkBox(c, kWhite).right, 0);  // drawn
  LOGFONTA lf{};
  std::strcpy(lf.lfFaceName, "宋体");
  const std::string file = tarvo::gdi::MappedFontFile(lf);
  // An empty name would be found at position 0 of each line below, so the test stops here instead.
  ASSERT_FALSE(file.empty());
  // Linux lists the mappings of this process here, one per line, with the path of the mapped file
  // at the end.
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) EXPECT_EQ(line.find(file), std::string::npos) << line;
}

TEST(GdiText, MetricsFollowTheRequestedHeight) {
  Canvas c(8, 8);
  struct Case {
    int height, cell;
  } cases[] = {{-12, 12}, {12, 12}, {-16, 16}, {14, 14}, {0, 12}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.height);
    Font f(c.dc(), k.height);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, k.cell);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(Extent(c.dc(), "x").cy, tm.tmHeight);
  }
}

TEST(GdiText, ExtentsAddUpAndWideCharactersAreWider) {
  Canvas c(8, 8);
  Font f(c.dc(), -16);
  // Widths simply add up, with no kerning between neighbours. Other tests here rely on this when
  // they build expected positions from single extents.
  EXPECT_EQ(Extent(c.dc(), "AB").cx, Extent(c.dc(), "A").cx + Extent(c.dc(), "B").cx);
  EXPECT_EQ(Extent(c.dc(), "中文A").cx,
            Extent(c.dc(), "中").cx + Extent(c.dc(), "文").cx + Extent(c.dc(), "A").cx);
  EXPECT_GT(Extent(c.dc(), "中").cx, Extent(c.dc(), "i").cx);
  EXPECT_GT(Extent(c.dc(), "中").cx, Extent(c.dc(), "A").cx);
  EXPECT_EQ(Extent(c.dc(), "").cx, 0);

  INT widths[2] = {};
  ASSERT_TRUE(GetCharWidthA(c.dc(), 'A', 'B', widths));
  EXPECT_EQ(widths[0], Extent(c.dc(), "A").cx);
  EXPECT_EQ(widths[1], Extent(c.dc(), "B").cx);
  // A range whose first character comes after its last is refused.
  EXPECT_FALSE(GetCharWidthA(c.dc(), 'B', 'A', widths));
  SIZE s{};
  EXPECT_FALSE(GetTextExtentPoint32A(c.dc(), "A", -1, &s));
  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "A", 1, &s));
}

TEST(GdiText, ExtentExGivesTheBytesThatFitAndEveryByteEnd) {
  Canvas c(8, 8);
  Font f(c.dc(), -16);
  const char* text = "A中B";  // 1 + 2 + 1 bytes
  int a = Extent(c.dc(), "A").cx, wide = Extent(c.dc(), "中").cx, b = Extent(c.dc(), "B").cx;
  INT fit = -1, dx[4] = {};
  SIZE s{};
  // The limit is exactly the width of the first two characters, so their three bytes still fit.
  // The limit affects only the fit count: the positions and the size cover the whole text.
  ASSERT_TRUE(GetTextExtentExPointA(c.dc(), text, 4, a + wide, &fit, dx, &s));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(dx[0], a);
  // Both bytes of the double-byte character carry its end position, so no entry points into the
  // middle of it.
  EXPECT_EQ(dx[1], a + wide);
  EXPECT_EQ(dx[2], a + wide);
  EXPECT_EQ(dx[3], a + wide + b);
  EXPECT_EQ(s.cx, a + wide + b);
  // One pixel less pushes the whole double-byte character out and leaves just the "A". The array
  // of positions may be null.
  ASSERT_TRUE(GetTextExtentExPointA(c.dc(), text, 4, a + wide - 1, &fit, nullptr, &s));
  EXPECT_EQ(fit, 1);  // a double-byte character fits whole or not at all
}

TEST(GdiText, TransparentTextStaysInsideItsCell) {
  Canvas c(120, 40, kWhite);
  Font f(c.dc(), -16, "Arial");
  // With no background painted, whatever is not white comes from the glyphs themselves.
  SetBkMode(c.dc(), TRANSPARENT);
  SetTextColor(c.dc(), kBlue);
  ASSERT_TRUE(TextOutA(c.dc(), 10, 12, "中文Text", 8));
  SIZE s = Extent(c.dc(), "中文Text");
  RECT ink = InkBox(c, kWhite);
  EXPECT_TRUE(Inside(ink, RECT{10, 12, 10 + s.cx, 12 + s.cy}));
  // A few stray pixels would also lie inside the cell, so the ink must span more than half of its
  // width.
  EXPECT_GT(ink.right - ink.left, s.cx / 2);
  EXPECT_GT(c.Count(kBlue), 20);
  // Anti-aliased edges blend blue into white, never another hue.
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) EXPECT_EQ(GetRValue(c.At(x, y)), GetGValue(c.At(x, y)));
}

TEST(GdiText, OpaqueModeFillsExactlyTheCell) {
  Canvas c(100, 40, kWhite);
  Font f(c.dc(), -14);
  // The background colour covers the whole cell, so the ink box measures the cell and not the
  // shape of the glyphs.
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), kRed);
  ASSERT_TRUE(TextOutA(c.dc(), 5, 7, "ab中", 4));
  SIZE s = Extent(c.dc(), "ab中");
  ExpectRect(InkBox(c, kWhite), RECT{5, 7, 5 + s.cx, 7 + s.cy});
  EXPECT_EQ(c.At(5, 7), kRed);
}

TEST(GdiText, AlignmentPlacesTheCellAroundTheReferencePoint) {
  struct Case {
    UINT align;
    int u, v;  // the reference point's offset in the cell: 0 = start, 1 = middle, 2 = end, 3 = baseline
  } cases[] = {{TA_LEFT | TA_TOP, 0, 0},      {TA_RIGHT | TA_TOP, 2, 0},
               {TA_CENTER | TA_TOP, 1, 0},    {TA_LEFT | TA_BOTTOM, 0, 2},
               {TA_RIGHT | TA_BASELINE, 2, 3}, {TA_CENTER | TA_BASELINE, 1, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.align);
    Canvas c(160, 80, kWhite);
    Font f(c.dc(), -16);
    // A new DC paints text backgrounds, so the red cell shows without a call to SetBkMode.
    SetBkColor(c.dc(), kRed);
    // The call returns the previous alignment, which is 0 (left and top) on a new DC.
    EXPECT_EQ(SetTextAlign(c.dc(), k.align), 0u);
    EXPECT_EQ(GetTextAlign(c.dc()), k.align);
    SIZE s = Extent(c.dc(), "Ag中");
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc(), &tm);
    ASSERT_TRUE(TextOutA(c.dc(), 80, 40, "Ag中", 4));
    // A cell 40 wide starts at 60 when centred on x = 80 and at 40 when it ends there.
    int left = 80 - (k.u == 1 ? s.cx / 2 : k.u == 2 ? s.cx : 0);
    // Baseline alignment puts the top of the cell one ascent above the reference point, so the
    // descent hangs below y = 40.
    int top = 40 - (k.v == 2 ? s.cy : k.v == 3 ? tm.tmAscent : 0);
    ExpectRect(InkBox(c, kWhite), RECT{left, top, left + s.cx, top + s.cy});
  }
}

TEST(GdiText, UpdateCpAdvancesTheCurrentPosition) {
  Canvas c(100, 30, kWhite);
  Font f(c.dc(), -12);
  SetTextAlign(c.dc(), TA_UPDATECP);
  MoveToEx(c.dc(), 3, 4, nullptr);
  // Under TA_UPDATECP the coordinates given here are ignored: the text starts at the current
  // position (3, 4), which then moves right by the width of the text.
  TextOutA(c.dc(), 50, 50, "ab", 2);
  POINT p{};
  GetCurrentPositionEx(c.dc(), &p);
  EXPECT_EQ(p.x, 3 + Extent(c.dc(), "ab").cx);
  EXPECT_EQ(p.y, 4);
  // The alignment belongs to the saved DC state, so restoring brings TA_UPDATECP back over
  // TA_RIGHT.
  int saved = SaveDC(c.dc());
  SetTextAlign(c.dc(), TA_RIGHT);
  RestoreDC(c.dc(), saved);
  EXPECT_EQ(GetTextAlign(c.dc()), static_cast<UINT>(TA_UPDATECP));
}

TEST(GdiText, ExtTextOutOpaqueRectClippingAndSpacing) {
  Canvas c(100, 40, kWhite);
  Font f(c.dc(), -16);
  SetBkMode(c.dc(), TRANSPARENT);
  SetBkColor(c.dc(), kRed);
  RECT box{2, 2, 30, 30};
  // The background mode is transparent, so the red comes from ETO_OPAQUE alone, which fills the
  // box whatever the text covers.
  ASSERT_TRUE(ExtTextOutA(c.dc(), 4, 4, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWWWWWW", 8, nullptr));
  ExpectRect(InkBox(c, kWhite), box);  // filled, and the text cut at the box

  c.Fill(kWhite);
  INT dx[3] = {30, 30, 30};
  // The array replaces the font's own advances, so the three letters start at x = 0, 30 and 60.
  ASSERT_TRUE(ExtTextOutA(c.dc(), 0, 0, 0, nullptr, "iii", 3, dx));
  int columns = 0;  // columns with ink, in three groups 30 pixels apart
  for (int x = 0; x < 100; ++x) {
    bool ink = false;
    for (int y = 0; y < 40; ++y) ink |= c.At(x, y) != kWhite;
    if (ink) {
      ++columns;
      // Ink may lie only in columns 0 to 9, 30 to 39 and 60 to 69.
      EXPECT_LT(x % 30, 10) << x;
    }
  }
  EXPECT_GT(columns, 2);
}

TEST(GdiText, EscapementRotatesTheCell) {
  struct Case {
    int escapement;
    int l, t, r, b;  // the cell from the reference point (cx, cy as w, h): in multiples
  } cases[] = {{0, 0, 0, 1, 1}, {900, 0, -1, 1, 0}, {1800, -1, -1, 0, 0}, {2700, -1, 0, 0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.escapement);
    Canvas c(120, 120, kWhite);
    SIZE s;
    {
      // The cell is measured with an upright font in a scope of its own, so the DC has its old
      // font back before the turned one is selected.
      Font plain(c.dc(), -14);
      s = Extent(c.dc(), "中a");
    }
    Font f(c.dc(), -14, "宋体", FW_NORMAL, k.escapement);
    SetBkColor(c.dc(), kRed);
    ASSERT_TRUE(TextOutA(c.dc(), 60, 60, "中a", 3));
    // 900 and 2700 leave a remainder of 900 and swap width and height; 0 and 1800 do not. A cell
    // 21 wide and 14 high at 900 fills {60, 39, 74, 60}.
    bool quarter = k.escapement % 1800 != 0;
    int w = quarter ? s.cy : s.cx, h = quarter ? s.cx : s.cy;
    ExpectRect(InkBox(c, kWhite), RECT{60 + k.l * w, 60 + k.t * h, 60 + k.r * w, 60 + k.b * h});
  }
}

TEST(GdiText, AVeryLongLineDrawsWhatShowsOfIt) {
  std::string line;
  for (int i = 0; i < 4000; ++i) line += "中文ab";
  Canvas longer(60, 60, kWhite), shorter(60, 60, kWhite);
  for (Canvas* c : {&longer, &shorter}) {
    // At this height the first character alone reaches past the 60 pixel canvas, so nothing after
    // it can show.
    Font f(c->dc(), -300);
    SetBkColor(c->dc(), kRed);
    // 24000 bytes against 2, the first double-byte character alone. Both canvases must come out
    // equal pixel by pixel.
    int count = c == &longer ? static_cast<int>(line.size()) : 2;
    ASSERT_TRUE(TextOutA(c->dc(), -10, -40, line.c_str(), count));
  }
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(longer.At(x, y), shorter.At(x, y)) << x << "," << y;
  // 3600 is the whole canvas of 60 by 60. If all of it were red, only background would have been
  // drawn.
  EXPECT_LT(longer.Count(kRed), 3600);  // some of the glyph shows
}

TEST(GdiText, QualityChoosesAntiAliasingOrTwoColours) {
  for (DWORD quality : {DWORD{NONANTIALIASED_QUALITY}, DWORD{ANTIALIASED_QUALITY}}) {
    SCOPED_TRACE(quality);
    Canvas c(80, 30, kWhite);
    Font f(c.dc(), -16, "宋体", FW_NORMAL, 0, quality);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutA(c.dc(), 2, 2, "中文ag", 6);
    std::set<COLORREF> colours;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) colours.insert(c.At(x, y));
    // Without smoothing the set must be exactly the text and the background colour; blended edges
    // add further shades.
    if (quality == NONANTIALIASED_QUALITY)
      EXPECT_EQ(colours, (std::set<COLORREF>{kBlack, kWhite}));
    else
      EXPECT_GT(colours.size(), 3u);
  }
}

TEST(GdiText, UnderlineStrikeOutAndBoldAddInk) {
  // Returns the number of black pixels and stores in fullRows how many rows are black across the
  // whole text. Plain "ii" has a gap between its letters, so only a line drawn through or under
  // them can fill a row.
  auto inkOf = [](int weight, DWORD underline, DWORD strike, int* fullRows) {
    Canvas c(80, 30, kWhite);
    // Without smoothing each ink pixel is pure black, so counting black counts all of the ink.
    Font f(c.dc(), -16, "宋体", weight, 0, NONANTIALIASED_QUALITY, underline, strike);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutA(c.dc(), 0, 0, "ii", 2);
    int width = Extent(c.dc(), "ii").cx;
    *fullRows = 0;
    for (int y = 0; y < 30; ++y) {
      int n = 0;
      for (int x = 0; x < width; ++x) n += c.At(x, y) == kBlack;
      *fullRows += n == width;
    }
    return c.Count(kBlack);
  };
  int rows = 0;
  int plain = inkOf(FW_NORMAL, 0, 0, &rows);
  EXPECT_EQ(rows, 0);
  EXPECT_GT(inkOf(FW_NORMAL, 1, 0, &rows), plain);
  EXPECT_GE(rows, 1);
  EXPECT_GT(inkOf(FW_NORMAL, 0, 1, &rows), plain);
  EXPECT_GE(rows, 1);
  EXPECT_GT(inkOf(FW_BOLD, 0, 0, &rows), plain);
}

TEST(GdiText, TextFaceIsTheFaceAskedFor) {
  Canvas c(8, 8);
  Font f(c.dc(), -12, "黑体");
  char name[LF_FACESIZE] = {};
  // The length includes the terminating zero: two double-byte characters and the zero make 5. A
  // null buffer only asks for it.
  EXPECT_EQ(GetTextFaceA(c.dc(), 0, nullptr), 5);
  EXPECT_EQ(GetTextFaceA(c.dc(), sizeof name, name), 5);
  EXPECT_STREQ(name, "黑体");
  // Three bytes hold one double-byte character and the zero, and the count returned includes that
  // zero.
  EXPECT_EQ(GetTextFaceA(c.dc(), 3, name), 3);
  EXPECT_EQ(std::strlen(name), 2u);
}

TEST(GdiDrawText, CalcRectMeasuresLinesAndWordBreaks) {
  Canvas c(8, 8);
  Font f(c.dc(), -12);
  SIZE one = Extent(c.dc(), "Hello 中文");
  RECT r{5, 5, 5, 5};
  // Only the right and bottom edges are moved. The corner at (5, 5) stays, and the return value is
  // the height of the text.
  EXPECT_EQ(DrawTextA(c.dc(), "Hello 中文", -1, &r, DT_CALCRECT | DT_SINGLELINE), one.cy);
  ExpectRect(r, RECT{5, 5, 5 + one.cx, 5 + one.cy});

  struct Case {
    const char* text;
    const char* widthOf;  // the line is as wide as this text (null: very wide)
    int lines;
  } cases[] = {
      {"aaa bbb ccc", "aaa bbb", 2},             // breaks after "aaa bbb"
      {"aaa aaa aaa", "aaa", 3},                 // a word per line
      {"中文中文中文中文中文", "中文中文", 3},  // between any two double-byte characters
      {"aaaaaaaaaa", "aaaa", 3},                 // a word wider than the line is cut
      {"one\r\ntwo\nthree", nullptr, 3},        // line ends always break
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    int width = k.widthOf ? Extent(c.dc(), k.widthOf).cx : 1000;
    RECT box{0, 0, width, 0};
    int height = DrawTextA(c.dc(), k.text, -1, &box, DT_CALCRECT | DT_WORDBREAK);
    // Ten letters at four to a line make 4 + 4 + 2, so three lines, and the height grows by one
    // cell for each.
    EXPECT_EQ(height, k.lines * one.cy);
    EXPECT_EQ(box.bottom, height);
    EXPECT_LE(box.right, width);
  }
}

TEST(GdiDrawText, AlignsInTheRectangle) {
  struct Case {
    UINT format;
    int dx, dy;  // 0 start, 1 centre, 2 end of the free space
  } cases[] = {{DT_LEFT | DT_TOP, 0, 0},
               {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 1, 1},
               {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 2, 2},
               {DT_RIGHT | DT_VCENTER, 2, 0}};  // vertical placement needs a single line
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    Canvas c(100, 60, kWhite);
    Font f(c.dc(), -12);
    SetBkColor(c.dc(), kRed);
    SIZE s = Extent(c.dc(), "文字x");
    RECT r{10, 10, 90, 50};
    int height = DrawTextA(c.dc(), "文字x", -1, &r, k.format);
    // The free space is 80 - cx across and 40 - cy down, and the factor takes none, half or all of
    // it. A text 30 wide starts at 10, 35 or 60.
    int left = 10 + (80 - s.cx) * k.dx / 2, top = 10 + (40 - s.cy) * k.dy / 2;
    ExpectRect(InkBox(c, kWhite), RECT{left, top, left + s.cx, top + s.cy});
    // With a vertical alignment the result runs from the top of the rectangle to the bottom of the
    // text. A 12 pixel line gives 26 when centred (24 + 12 - 10) and 40 at the bottom.
    EXPECT_EQ(height, k.dy ? top + s.cy - 10 : s.cy);
  }
}

TEST(GdiDrawText, PrefixUnderlinesOneCharacter) {
  Canvas c(80, 30, kWhite), plain(80, 30, kWhite);
  Font f(c.dc(), -16, "宋体", FW_NORMAL, 0, NONANTIALIASED_QUALITY);
  Font g(plain.dc(), -16, "宋体", FW_NORMAL, 0, NONANTIALIASED_QUALITY);
  RECT r{0, 0, 80, 30};
  // The "&" itself is not drawn, so the two canvases may differ only by the underline.
  DrawTextA(c.dc(), "&File", -1, &r, 0);
  DrawTextA(plain.dc(), "File", -1, &r, 0);
  int f1 = Extent(c.dc(), "F").cx;
  int extra = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (c.At(x, y) != plain.At(x, y)) {
        ++extra;
        EXPECT_LT(x, f1);  // only under the F
      }
  EXPECT_GT(extra, 0);

  Canvas literal(80, 30, kWhite);
  Font h(literal.dc(), -16, "宋体", FW_NORMAL, 0, NONANTIALIASED_QUALITY);
  RECT calc{0, 0, 0, 0};
  // A doubled "&" stands for one literal character, while DT_NOPREFIX further down keeps both.
  DrawTextA(literal.dc(), "a&&b", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, Extent(literal.dc(), "a&b").cx);
  calc = RECT{0, 0, 0, 0};
  DrawTextA(literal.dc(), "a&&b", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(calc.right, Extent(literal.dc(), "a&&b").cx);
}

TEST(GdiDrawText, EndEllipsisTabsAndClipping) {
  Canvas c(200, 30, kWhite);
  Font f(c.dc(), -12, "宋体", FW_NORMAL, 0, NONANTIALIASED_QUALITY);
  const char* text = "a rather long line of text";
  int limit = Extent(c.dc(), "a rather").cx;
  RECT r{0, 0, limit, 20};
  // DT_NOCLIP matters here: with clipping on, a text left too long would be cut at the limit and
  // pass the check below.
  DrawTextA(c.dc(), text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(InkBox(c, kWhite).right, limit);
  // What was drawn is some beginning of the text followed by "...".
  bool matched = false;
  // Tries each possible beginning and compares the count of black pixels and the right edge, not
  // the single pixels.
  for (size_t keep = 0; keep < std::strlen(text) && !matched; ++keep) {
    Canvas expect(200, 30, kWhite);
    Font g(expect.dc(), -12, "宋体", FW_NORMAL, 0, NONANTIALIASED_QUALITY);
    std::string cut = std::string(text, keep) + "...";
    TextOutA(expect.dc(), 0, 0, cut.c_str(), static_cast<int>(cut.size()));
    matched = InkBox(expect, kWhite).right <= limit && expect.Count(kBlack) == c.Count(kBlack) &&
              InkBox(expect, kWhite).right == InkBox(c, kWhite).right;
  }
  EXPECT_TRUE(matched);

  TEXTMETRICA tm{};
  GetTextMetricsA(c.dc(), &tm);
  RECT tabs{0, 0, 0, 0};
  // Tab stops stand 8 average widths apart by default. The "a" ends before the first stop, so the
  // "b" starts exactly on it.
  DrawTextA(c.dc(), "a\tb", -1, &tabs, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_EQ(tabs.right, 8 * tm.tmAveCharWidth + Extent(c.dc(), "b").cx);
  // Tabs of 3 characters (the size takes the bits of DT_NOCLIP and DT_CALCRECT, which are off).
  Canvas tabbed(80, 20, kWhite), placed(80, 20, kWhite);
  Font t1(tabbed.dc(), -12, "宋体", FW_NORMAL, 0, NONANTIALIASED_QUALITY);
  Font t2(placed.dc(), -12, "宋体", FW_NORMAL, 0, NONANTIALIASED_QUALITY);
  RECT line{0, 0, 80, 20};
  // With DT_TABSTOP, bits 8 to 15 of the format hold the tab size, so 3 << 8 puts the first stop
  // at three average widths.
  DrawTextA(tabbed.dc(), "\tb", -1, &line, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (3 << 8));
  TextOutA(placed.dc(), 3 * tm.tmAveCharWidth, 0, "b", 1);
  // Two blank canvases would compare equal, so the reference must hold some ink.
  EXPECT_GT(placed.Count(kBlack), 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(tabbed.At(x, y), placed.At(x, y)) << x << "," << y;

  c.Fill(kWhite);
  RECT narrow{10, 0, 20, 20};
  DrawTextA(c.dc(), "WWWWWW", -1, &narrow, DT_SINGLELINE);
  EXPECT_TRUE(Inside(InkBox(c, kWhite), narrow));
  // This draws over the clipped text without clearing, so only ink beyond x = 20 shows that
  // clipping is off.
  DrawTextA(c.dc(), "WWWWWW", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox(c, kWhite).right, 20);
}

TEST(GdiDrawText, BadArgumentsDrawNothing) {
  Canvas c(20, 20, kWhite);
  RECT r{0, 0, 20, 20};
  EXPECT_EQ(DrawTextA(nullptr, "a", -1, &r, 0), 0);
  EXPECT_EQ(DrawTextA(c.dc(), nullptr, -1, &r, 0), 0);
  EXPECT_EQ(DrawTextA(c.dc(), "a", -1, nullptr, 0), 0);
  // Of the negative lengths, -1 means a text ending in zero; -5 is refused.
  EXPECT_EQ(DrawTextA(c.dc(), "a", -5, &r, 0), 0);
  EXPECT_EQ(c.Count(kWhite), 400);
}
