// The tooltip mark-up engine as a table of texts and what they measure or draw: literal brackets,
// line breaks, tab stops, rules, fonts, colours, pictures and double-byte text.
#include <gtest/gtest.h>

#include <string>

#include "od_resource.h"
#include "od_test_pictures.h"
#include "test_env.h"
#include "od_tooltip.h"

namespace {

using namespace tarvo::test;

// Pixels of text in `colour` on white: smoothed glyph edges lie between the two.
int Tinted(Canvas& canvas, COLORREF colour) {
  int count = 0;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const COLORREF p = canvas.At(x, y);
      if (p == kWhite) continue;
      const int channels[3][2] = {{GetRValue(p), GetRValue(colour)}, {GetGValue(p), GetGValue(colour)},
                                  {GetBValue(p), GetBValue(colour)}};
      double share = -1;
      bool on = true;
      for (const auto& c : channels) {
        if (c[1] == 255) {
          on = on && c[0] >= 247;
          continue;
        }
        const double s = (255.0 - c[0]) / (255.0 - c[1]);
        if (share < 0) share = s;
        on = on && s > share - 0.05 && s < share + 0.05;
      }
      count += on && share > 0.3;
    }
  return count;
}

class ODMarkup : public testing::Test {
 protected:
  void SetUp() override {
    dc_.CreateCompatibleDC(nullptr);
    LOGFONTA font{};
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    lstrcpyA(font.lfFaceName, "宋体");
    tip_.SetFont(font);
    CFont base;
    base.CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(dc_, base);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc_, &metrics);
    line_ = metrics.tmHeight;
    tab_ = 4 * metrics.tmAveCharWidth;
    SelectObject(dc_, old);
  }
  SIZE Measure(const std::string& text) { return tip_.ParseMarkup(&dc_, RECT{0, 0, 0, 0}, text.c_str(), TRUE); }
  int Width(const std::string& plain) {
    CFont base;
    base.CreateFontIndirect(&tip_.GetFont());
    HGDIOBJ old = SelectObject(dc_, base);
    SIZE size{};
    GetTextExtentPoint32A(dc_, plain.data(), static_cast<int>(plain.size()), &size);
    SelectObject(dc_, old);
    return size.cx;
  }
  CDC dc_;
  CODTooltip tip_;
  int line_ = 0, tab_ = 0;
};

TEST_F(ODMarkup, TextsMeasureByTheirTagsAndRuns) {
  const int x = Width("x"), ab = Width("ab");
  ASSERT_GT(x, 0);
  struct Case {
    std::string text;
    int width, height;
    size_t lines;
  } cases[] = {
      {"", 0, 0, 0},
      {"<br>", 0, 2 * line_, 2},  // the break and the one that closes the text
      {"ab", ab, line_, 1},
      {"a<<b", Width("a<b"), line_, 1},  // two brackets are one literal bracket
      {"ab\r\n", ab, 2 * line_, 2},     // a carriage return is dropped, a line feed breaks
      {"ab<br=3>x", ab, 4 * line_, 2},  // three lines down, then the closing one
      {"ab<br=0>x", ab, 2 * line_, 2},  // 0 counts as 1
      {"<t>x", tab_ + x, line_, 1},      // from a stop: one whole tab width
      {"\tx", tab_ + x, line_, 1},
      {"x<t=2>x", 2 * tab_ + x, line_, 1},  // between stops: to the next, then one more
      {"<hr=30>", 30, line_, 1},
      {"<hr>", 100, line_, 1},
      {"<hr=4097>", 4096, line_, 1},  // rules are bounded like breaks and tab stops
      {"<hr=4294967295><hr=2147483648>", 8192, line_, 1},
      {"ab<hr=50%>", ab, line_, 1},  // a relative rule adds nothing to the width
      {"<unknown a=1>ab", ab, line_, 1},
      {"<img=none>ab", ab, line_, 1},   // a picture that is not there has no size
      {"<ilst=3>ab", ab, line_, 1},     // no image list
      {"中文", Width("中文"), line_, 1},  // double-byte characters stay whole
      {"中<br>文", Width("中"), 2 * line_, 2},
  };
  for (const auto& c : cases) {
    const SIZE size = Measure(c.text);
    EXPECT_EQ(size.cx, c.width) << c.text;
    EXPECT_EQ(size.cy, c.height) << c.text;
    EXPECT_EQ(tip_.GetLineWidths().size(), c.lines) << c.text;
  }
}

TEST_F(ODMarkup, RelativeRulesTakeTheirShareOfTheWidestLine) {
  const SIZE size = Measure("<hr=200><br><hr=50%>");
  EXPECT_EQ(size.cx, 200);
  ASSERT_EQ(tip_.GetLineWidths().size(), 2u);
  EXPECT_EQ(tip_.GetLineWidths()[1], 100u);

  // Drawn, a 50% rule in a 200-pixel rectangle is 100 pixels long.
  Canvas canvas(220, 2 * line_ + 4, kWhite);
  CDC* dc = CDC::FromHandle(canvas.dc());
  dc->SetTextColor(kRed);
  tip_.ParseMarkup(dc, RECT{0, 0, 200, 2 * line_}, "<hr=50%>", FALSE);
  EXPECT_EQ(canvas.Count(kRed), 100);

  // A share beyond the whole line counts as the whole line.
  Measure("<hr=200><br><hr=4294967295%><hr=150%>");
  ASSERT_EQ(tip_.GetLineWidths().size(), 2u);
  EXPECT_EQ(tip_.GetLineWidths()[1], 400u);
}

TEST_F(ODMarkup, BoldWidensAndItsClosingFormRestores) {
  const int plain = Measure("abcabc").cx;
  EXPECT_GE(Measure("<b>abcabc").cx, plain);
  EXPECT_EQ(Measure("<b></b>abcabc").cx, plain);
  EXPECT_EQ(Measure("<i>ab</i><u></u><s></s>").cy, line_);
}

TEST_F(ODMarkup, ColoursComeFromValuesOrTheTableAndLinesKeepTheirAlignment) {
  tip_.SetColor(CODTooltip::kColourLink, kBlue);
  struct Case {
    const char* text;
    COLORREF shown;
  } cases[] = {
      {"<cti=20>WW", kBlue},
      {"<cti=30>WW", kBlack},  // no such entry: the colour stays
      {"<ct=0xFF00>WW", kGreen},
      {"<ct=0xFF00></ct>WW", tip_.GetColor(16)},
  };
  for (const auto& c : cases) {
    Canvas canvas(60, 20, kWhite);
    CDC* dc = CDC::FromHandle(canvas.dc());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kBlack);
    tip_.ParseMarkup(dc, RECT{0, 0, 60, 20}, c.text, TRUE);
    tip_.ParseMarkup(dc, RECT{0, 0, 60, 20}, c.text, FALSE);
    EXPECT_GT(Tinted(canvas, c.shown), 3) << c.text;
  }

  // A background tag paints behind its run; its closing form stops.
  Canvas back(60, 20, kWhite);
  CDC* dc = CDC::FromHandle(back.dc());
  dc->SetBkMode(TRANSPARENT);
  tip_.ParseMarkup(dc, RECT{0, 0, 60, 20}, "<cb=0xFF>W</cb>W", TRUE);
  tip_.ParseMarkup(dc, RECT{0, 0, 60, 20}, "<cb=0xFF>W</cb>W", FALSE);
  const int w = Width("W");
  EXPECT_GT(back.Count(kRed), w * line_ / 2);
  EXPECT_LE(back.Count(kRed), w * line_);

  // Centred and right-aligned lines start where the measured width puts them.
  for (const auto& [text, left] : {std::pair<const char*, int>{"<al_c>W", (60 - w) / 2}, {"<al_r>W", 60 - w}}) {
    Canvas line(60, 20, kWhite);
    tip_.ParseMarkup(CDC::FromHandle(line.dc()), RECT{0, 0, 60, 20}, text, TRUE);
    tip_.ParseMarkup(CDC::FromHandle(line.dc()), RECT{0, 0, 60, 20}, text, FALSE);
    int first = -1;
    for (int x = 0; x < 60 && first < 0; ++x)
      for (int y = 0; y < 20; ++y)
        if (line.At(x, y) != kWhite) {
          first = x;
          break;
        }
    EXPECT_GE(first, left) << text;
    EXPECT_LT(first, left + w) << text;
  }
}

TEST_F(ODMarkup, ImageListEntriesStandOnTheLine) {
  HBITMAP strip = MakeBitmap(8, 4, [](int x, int) { return x < 4 ? kRed : kGreen; });
  ASSERT_TRUE(tip_.SetImageList(strip, 4, 4, 2, kMagenta));
  DeleteObject(strip);
  EXPECT_EQ(Measure("<ilst=1>").cx, 4);
  EXPECT_EQ(Measure("<ilst=2>").cx, 0);
  Canvas canvas(20, 20, kWhite);
  tip_.ParseMarkup(CDC::FromHandle(canvas.dc()), RECT{0, 0, 20, 20}, "<ilst=1>", TRUE);
  tip_.ParseMarkup(CDC::FromHandle(canvas.dc()), RECT{0, 0, 20, 20}, "<ilst=1>", FALSE);
  EXPECT_EQ(canvas.Count(kGreen), 16);
  EXPECT_EQ(canvas.Count(kRed), 0);
}

// Pictures of the theme library of ours: the tip mark (16 x 16, magenta round it) as a bitmap.
TEST_F(ODMarkup, BitmapTagsDrawTheBitmapAtItsSizeAndKeyed) {
  HMODULE library = LoadLibraryA((tarvo::test::InstallDir() + "/odctrls/ODCtrlRes.dll").c_str());
  ASSERT_NE(library, nullptr);
  HMODULE before = SetODResourceModule(library);
  struct Case {
    const char* text;
    int width;
    bool magenta;
  } cases[] = {
      {"<bmp=160>", 16, true},
      {"<bmp=160 cx=8 cy=8>", 8, true},
      {"<bmp=160 mask=0xFF00FF>", 16, false},  // the mask colour is transparent
      {"<bmp=161>", 0, false},                 // no such bitmap: nothing, and never an icon
      {"<icon=160>", 0, false},                // no icon of that id
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Measure(c.text).cx, c.width) << c.text;
    Canvas canvas(40, 40, kWhite);
    tip_.ParseMarkup(CDC::FromHandle(canvas.dc()), RECT{0, 0, 40, 40}, c.text, FALSE);
    EXPECT_EQ(canvas.Count(kMagenta) > 0, c.magenta) << c.text;
    EXPECT_EQ(canvas.Count(kWhite) < 1600, c.width > 0) << c.text;
  }
  tip_.AddImage("mark", 160, 2, kMagenta);
  tip_.AddImage("", 160, 1);  // no name: not kept
  EXPECT_EQ(tip_.FindImage("MARK"), 0);
  EXPECT_EQ(tip_.FindImageById(160), 0);
  EXPECT_EQ(Measure("<img=mark cx=10 cy=12>").cx, 10);
  tip_.RemoveAllImages();
  EXPECT_EQ(tip_.FindImage("mark"), -1);
  SetODResourceModule(before);
  FreeLibrary(library);
}

}  // namespace
