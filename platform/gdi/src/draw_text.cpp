// DrawTextA: prefixes, line and word breaking, tabs, ellipses, alignment in the rectangle, and
// measuring with DT_CALCRECT.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "text_render.h"

using namespace tarvo::gdi;

namespace {

// Lays out a code page 936 string in a rectangle, then paints it or reports the size it takes.
// DrawTextA obtains the DC's font and passes the text to Format, which strips prefixes, splits
// with Breaker, measures the lines and shortens those that are too wide; DrawTextA then positions
// each line for DrawLine. Underline positions travel as byte offsets, so each step that cuts text
// must adjust them too.
constexpr UINT kEllipses = DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS;

struct Line {
  std::string text;
  // Offsets into this line's text, not into the caller's string.
  std::vector<size_t> marks;  // bytes of the characters underlined by a prefix
  int width = 0;
};

// Takes the '&' prefixes out: "&&" stands for '&', "&x" underlines x.
std::string StripPrefixes(std::string_view in, std::vector<size_t>* marks) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // A lone '&' at the very end has nothing to mark and is kept. "&File && x" gives "File & x"
    // with a mark at 0.
    if (in[i] == '&' && i + 1 < in.size()) {
      ++i;
      if (in[i] != '&') marks->push_back(out.size());
    }
    size_t bytes = 1;
    // Copying whole characters keeps a trail byte from being examined as a character of its own.
    CharCode(in.data(), i, in.size(), &bytes);
    out.append(in.substr(i, bytes));
    i += bytes - 1;
  }
  return out;
}

class Breaker {
 public:
  Breaker(RealFont& font, UINT format, int maxWidth, int tabWidth)
      : font_(font), format_(format), maxWidth_(maxWidth), tabWidth_(tabWidth) {}

  // Splits text into lines at line ends and, with DT_WORDBREAK, where a line would pass maxWidth:
  // after spaces, around double-byte characters, or inside a word too long for a line.
  std::vector<Line> Split(const std::string& s, const std::vector<size_t>& marks) {
    std::vector<Line> lines;
    const size_t n = s.size();
    size_t i = 0;
    // The body runs at least once, so empty text still gives one line and the height of one.
    do {
      size_t start = i, end = n, next = n;
      bool wrapped = LineEnd(s, &i, &end, &next);
      Line line;
      size_t stop = end;
      // Spaces are dropped around a wrap only; those beside a CR or LF stay and count in the
      // width.
      if (wrapped)
        while (stop > start && s[stop - 1] == ' ') --stop;
      line.text = s.substr(start, stop - start);
      for (size_t m : marks)
        if (m >= start && m < stop) line.marks.push_back(m - start);
      lines.push_back(std::move(line));
      i = next;
      if (wrapped)
        while (i < n && s[i] == ' ') ++i;
    } while (i < n);
    return lines;
  }

 private:
  // Finds where the line starting at *at ends and where the next begins; true means it was wrapped
  // for width, false a line end or the end of the text.
  bool LineEnd(const std::string& s, size_t* at, size_t* end, size_t* next) {
    const bool single = format_ & DT_SINGLELINE, wrap = (format_ & DT_WORDBREAK) && !single;
    const bool wideBreaks = !(format_ & DT_NOFULLWIDTHCHARBREAK);
    const size_t n = s.size(), start = *at;
    size_t breakAt = std::string::npos;
    int pen = 0;
    bool prevWide = false;
    for (size_t i = start, bytes = 1; i < n; i += bytes) {
      char c = s[i];
      if (!single && (c == '\r' || c == '\n')) {
        *end = i;
        *next = i + 1 + (c == '\r' && i + 1 < n && s[i + 1] == '\n');
        return false;
      }
      uint16_t code = CharCode(s.data(), i, n, &bytes);
      bool wide = bytes == 2;
      bool breakBefore = i > start && (c == ' ' || (wideBreaks && (wide || prevWide)));
      // A tab moves to the next stop strictly past the pen: with stops of 48, pen 50 advances 46
      // and pen 48 advances 48.
      int advance = code == '\t' && tabWidth_ > 0 ? (pen / tabWidth_ + 1) * tabWidth_ - pen
                                                 : font_.Get(code).advance;
      // Requiring i > start puts at least one character on each line, so Split moves forward even
      // when maxWidth is zero or negative.
      if (wrap && i > start && pen + advance > maxWidth_) {
        *end = *next = breakBefore ? i : breakAt != std::string::npos ? breakAt : i;
        return true;
      }
      if (breakBefore) breakAt = i;
      prevWide = wide;
      pen += advance;
    }
    *end = *next = n;
    return false;
  }

  RealFont& font_;
  UINT format_;
  int maxWidth_;
  int tabWidth_;
};

// Cuts a line that is too wide and ends it with "...".
void Ellipsize(RealFont& font, Line* line, int maxWidth, int tabWidth) {
  if (line->width <= maxWidth) return;
  // The longest prefix that fits along with the dots is kept. With 7-pixel characters, 12-pixel
  // dots and a width of 40, four characters stay (28 + 12); in a very narrow rectangle only the
  // dots remain, and they may overflow.
  const int dots = MeasureText(font, "...", 3, 0);
  size_t keep = 0;
  for (size_t i = 0, bytes = 1; i < line->text.size(); i += bytes) {
    CharCode(line->text.data(), i, line->text.size(), &bytes);
    if (MeasureText(font, line->text.data(), i + bytes, tabWidth) + dots > maxWidth) break;
    keep = i + bytes;
  }
  line->text.resize(keep);
  line->text += "...";
  // Marks on removed characters would otherwise underline the dots.
  std::erase_if(line->marks, [keep](size_t m) { return m >= keep; });
  line->width = MeasureText(font, line->text.data(), line->text.size(), tabWidth);
}

void DrawLine(DcObject& dc, RealFont& font, const Line& line, POINT at, int tabWidth,
              const RECT* clip) {
  thread_local TextRun run;
  LayoutRun(font, line.text.data(), line.text.size(), nullptr, tabWidth, &run);
  for (size_t m : line.marks) {
    size_t bytes = 1;
    uint16_t code = CharCode(line.text.data(), m, line.text.size(), &bytes);
    int from = MeasureText(font, line.text.data(), m, tabWidth);
    run.underlines.emplace_back(from, from + font.Get(code).advance);
  }
  PaintRun(dc, font, run, at, dc.state.bkMode == OPAQUE, clip);
}

// Rounds down for negatives too, where plain division rounds towards zero: -3 gives -2, not -1.
// Negative values arise when text is larger than the rectangle.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Text broken into lines as a format asks, measured.
struct Formatted {
  std::vector<Line> lines;
  int widest = 0;
  int tabWidth = 0;
  int lineHeight = 0;
};

Formatted Format(RealFont& font, std::string_view source, UINT format, int maxWidth, int tabChars) {
  const FontMetrics& m = font.Metrics();
  Formatted f;
  // Zero means tabs are not expanded. The minimum of one character keeps the stop width positive
  // when they are.
  f.tabWidth = format & DT_EXPANDTABS ? std::max(tabChars, 1) * m.aveWidth : 0;
  f.lineHeight = m.height + (format & DT_EXTERNALLEADING ? m.externalLeading : 0);
  std::vector<size_t> marks;
  std::string visible = format & DT_NOPREFIX ? std::string(source) : StripPrefixes(source, &marks);
  if (format & DT_HIDEPREFIX) marks.clear();
  f.lines = Breaker(font, format, maxWidth, f.tabWidth).Split(visible, marks);
  for (Line& line : f.lines) {
    line.width = MeasureText(font, line.text.data(), line.text.size(), f.tabWidth);
    // All three ellipsis flags cut at the line's end. Measuring skips the cut, so DT_CALCRECT
    // reports the full width.
    if ((format & kEllipses) && !(format & DT_CALCRECT)) Ellipsize(font, &line, maxWidth, f.tabWidth);
    f.widest = std::max(f.widest, line.width);
  }
  return f;
}

}  // namespace

int WINAPI DrawTextA(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format) {
  DcObject* dc = FindDc(handle);
  if (!dc || !text || !rect || count < -1) return 0;
  std::string_view source(text, count == -1 ? std::strlen(text) : static_cast<size_t>(count));
  // Holds the engine lock until return, which keeps the font and its glyphs valid through layout
  // and painting.
  FontUse use = UseDcFont(*dc);
  if (!use.font->Ok()) return 0;
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    tabChars = static_cast<int>((format >> 8) & 0xFF);
    // Left in place, a tab size of 4 would read as DT_CALCRECT.
    format &= ~0xFF00u;  // those bits hold the tab size, not flags
  }
  const int maxWidth = rect->right - rect->left;
  Formatted f = Format(*use.font, source, format, maxWidth, tabChars);
  const int total = f.lineHeight * static_cast<int>(f.lines.size());
  const bool single = format & DT_SINGLELINE;
  int top = rect->top;
  if (single && (format & DT_VCENTER)) top = rect->top + FloorHalf(rect->bottom - rect->top - total);
  // Tested last, so DT_BOTTOM wins over DT_VCENTER.
  if (single && (format & DT_BOTTOM)) top = rect->bottom - total;
  if (format & DT_CALCRECT) {
    rect->right = rect->left + f.widest;
    rect->bottom = rect->top + total;
  } else {
    for (size_t k = 0; k < f.lines.size(); ++k) {
      int x = rect->left;
      if (format & DT_CENTER) x += FloorHalf(maxWidth - f.lines[k].width);
      else if (format & DT_RIGHT) x = rect->right - f.lines[k].width;
      DrawLine(*dc, *use.font, f.lines[k], POINT{x, top + f.lineHeight * static_cast<int>(k)},
               f.tabWidth, format & DT_NOCLIP ? nullptr : rect);
    }
  }
  // For these alignments the result runs from the rectangle's top to the text's bottom: a 16-pixel
  // line centred in 100 rows starts at 42 and returns 58.
  return single && (format & (DT_VCENTER | DT_BOTTOM)) ? top + total - rect->top : total;
}
