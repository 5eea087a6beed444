// Text runs: layout from cached glyphs, a coverage mask per run, and painting it onto a surface
// with the DC's colours, clip and the font's escapement.
#include "text_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "blit.h"
#include "pixels.h"

namespace tarvo::gdi {
namespace {

// Rotated text is drawn up to this length; straight text as far as the clip reaches.
constexpr int kMaxRotatedWidth = 8192;

// A run's coverage in its own frame: the columns [left, left + width) of its cell, which text
// never leaves.
struct Mask {
  int left = 0;
  int width = 0;
  int height = 0;
  // Row-major, one byte a pixel from 0 (blank) to 255 (full): the pixel at row y, mask column x is
  // cov[y * width + x].
  std::vector<uint8_t> cov;
};

// Columns are counted from the mask's left edge, not the run's. Both ranges are cut to the mask,
// so a bar wholly outside it draws nothing.
void Bar(Mask* m, int row, int rows, int from, int to) {
  for (int y = std::max(row, 0); y < std::min(row + rows, m->height); ++y)
    for (int x = std::max(from, 0); x < std::min(to, m->width); ++x)
      m->cov[static_cast<size_t>(y) * m->width + x] = 255;
}

// Renders the glyphs that reach the columns [from, to) of the run into the mask.
void Compose(RealFont& font, const TextRun& run, int from, int to, Mask* m) {
  const FontMetrics& fm = font.Metrics();
  m->left = std::max(from, 0);
  m->width = std::max(std::min(to, run.width) - m->left, 0);
  m->height = fm.height;
  // Clears every byte, because the mask is reused between runs and glyphs are merged into what is
  // already there.
  m->cov.assign(static_cast<size_t>(m->width) * m->height, 0);
  for (size_t i = 0; i < run.codes.size() && m->width > 0; ++i) {
    // The margin of two maximum widths keeps glyphs that overhang their pen position. It skips
    // rather than stops, since pens need not ascend when the caller's advances are negative.
    if (run.pens[i] + 2 * fm.maxWidth < m->left || run.pens[i] - 2 * fm.maxWidth >= m->left + m->width) continue;
    const Glyph& g = font.Drawn(run.codes[i]);
    // Glyph position inside the mask: with an ascent of 12 and a glyph top of 9, its first row
    // lands on mask row 3.
    const int x0 = run.pens[i] - m->left + g.left, y0 = fm.ascent - g.top;
    // The part of the glyph's own columns that falls inside the mask: x0 = -3 and a glyph 8 wide
    // in a mask 100 wide give columns 3 to 7.
    const int from = std::max(0, -x0), to = std::min(g.width, m->width - x0);
    for (int y = std::max(0, -y0); y < g.height && y0 + y < m->height; ++y) {
      const uint8_t* src = g.coverage.data() + static_cast<size_t>(y) * g.width;
      uint8_t* dst = m->cov.data() + static_cast<size_t>(y0 + y) * m->width + x0;
      // Taking the larger coverage lets neighbouring glyphs overlap without a blank edge of one
      // erasing the other.
      for (int x = from; x < to; ++x) dst[x] = std::max(dst[x], src[x]);
    }
  }
  const LOGFONTA& log = font.Log();
  if (log.lfUnderline) Bar(m, fm.underlineRow, fm.underlineThickness, 0, m->width);
  if (log.lfStrikeOut) Bar(m, fm.strikeRow, fm.strikeThickness, 0, m->width);
  // These spans are in run columns, so they are shifted by the mask's left edge first.
  for (auto [a, b] : run.underlines) Bar(m, fm.underlineRow, fm.underlineThickness, a - m->left, b - m->left);
}

// Signed arithmetic lets a channel fall as well as rise: 200 to 0 at coverage 128 gives 200 - 100
// = 100. Coverage 0 and 255 give exactly the two ends.
uint32_t Mix(int from, int to, int cov) { return static_cast<uint32_t>(from + (to - from) * cov / 255); }

COLORREF MixColor(COLORREF from, COLORREF to, int cov) {
  return RGB(static_cast<BYTE>(Mix(GetRValue(from), GetRValue(to), cov)),
             static_cast<BYTE>(Mix(GetGValue(from), GetGValue(to), cov)),
             static_cast<BYTE>(Mix(GetBValue(from), GetBValue(to), cov)));
}

// Writes text pixels: coverage blends the text colour over the background (opaque cell) or over
// what is there.
class Painter {
 public:
  // Keeps a reference to the surface, which must outlive the painter. Both colours are converted
  // to pixels once here, so blank and full coverage need no conversion later.
  Painter(const Surface& s, COLORREF text, COLORREF bk, bool opaque)
      : s_(s), text_(text), bk_(bk), textPixel_(ColorToPixel(s, text)),
        bkPixel_(ColorToPixel(s, bk)), opaque_(opaque) {}

  // A row of coverage from x0 to x1 (exclusive) at row y.
  void Row(int y, int x0, int x1, const uint8_t* cov) const {
    if (s_.format != PixelFormat::Bgra32) {
      for (int x = x0; x < x1; ++x) Put(x, y, cov[x - x0]);
      return;
    }
    auto* row = reinterpret_cast<uint32_t*>(s_.Row(y));
    const uint32_t tr = GetRValue(text_), tg = GetGValue(text_), tb = GetBValue(text_);
    for (int x = x0; x < x1; ++x) {
      // Most of a line is blank: step over it eight pixels at a time.
      uint64_t eight = 0;
      // The bound keeps the eight-byte read inside the row, and memcpy allows any alignment.
      // Opaque rows can't skip, as their blank pixels still need the background. Adding 7 plus the
      // loop's own step makes eight.
      if (!opaque_ && x + 8 <= x1 && (std::memcpy(&eight, cov + (x - x0), 8), eight == 0)) {
        x += 7;
        continue;
      }
      const uint32_t c = cov[x - x0];
      uint32_t d = opaque_ ? bkPixel_ : row[x];
      if (c == 0) {
        if (opaque_) row[x] = bkPixel_;
        continue;
      }
      if (c == 255) {
        row[x] = textPixel_;
        continue;
      }
      const uint32_t r = (d >> 16) & 0xFF, g = (d >> 8) & 0xFF, b = d & 0xFF;
      row[x] = Mix(r, tr, c) << 16 | Mix(g, tg, c) << 8 | Mix(b, tb, c);
    }
  }

  // The slower path for any pixel format, which must give the same blending rules as Row. An
  // opaque cell never reads the surface.
  void Put(int x, int y, int cov) const {
    if (opaque_) {
      if (cov == 0) return WritePixel(s_, x, y, bkPixel_);
      if (cov == 255) return WritePixel(s_, x, y, textPixel_);
      return WritePixel(s_, x, y, ColorToPixel(s_, MixColor(bk_, text_, cov)));
    }
    if (cov == 0) return;
    if (cov == 255) return WritePixel(s_, x, y, textPixel_);
    COLORREF under = PixelToColor(s_, ReadPixel(s_, x, y));
    WritePixel(s_, x, y, ColorToPixel(s_, MixColor(under, text_, cov)));
  }

 private:
  const Surface& s_;
  COLORREF text_, bk_;
  uint32_t textPixel_, bkPixel_;
  bool opaque_;
};

// What a run may touch, in surface coordinates.
Region RunClip(DcObject& dc, const RECT* clip) {
  Region r = dc.DrawClip();
  if (clip) r.IntersectRect(Normalized(dc.ToSurface(*clip)));
  return r;
}

void PaintStraight(const Painter& p, const Mask& m, POINT o, const Region& clip, RECT* touched) {
  // From here on o is the surface position of the mask's first column, which the offsets into the
  // coverage below rely on.
  o.x += m.left;
  RECT area = Intersection(RECT{o.x, o.y, o.x + m.width, o.y + m.height}, clip.Bounds());
  if (IsEmptyRect(area)) return;
  *touched = area;
  int count = 0;
  const pixman_box32_t* boxes = clip.Boxes(&count);
  // The clip's boxes don't overlap, so no pixel is blended twice, which would thicken partly
  // covered edges.
  for (int i = 0; i < count; ++i) {
    RECT r = Intersection(area, RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    for (int y = r.top; y < r.bottom; ++y)
      p.Row(y, r.left, r.right, m.cov.data() + static_cast<size_t>(y - o.y) * m.width + (r.left - o.x));
  }
}

void Trig(LONG escapement, double* c, double* s) {
  // Brings any angle, in tenths of a degree, into 0 to 3599: -900 becomes 2700.
  LONG a = ((escapement % 3600) + 3600) % 3600;
  switch (a) {  // exact for the right angles
    case 0: *c = 1, *s = 0; return;
    case 900: *c = 0, *s = 1; return;
    case 1800: *c = -1, *s = 0; return;
    case 2700: *c = 0, *s = -1; return;
    default: {
      double rad = a * M_PI / 1800.0;
      *c = std::cos(rad), *s = std::sin(rad);
    }
  }
}

// Each destination pixel takes the mask pixel under its centre, mapped back into the run's frame.
void PaintRotated(const Painter& p, const Mask& m, POINT o, LONG escapement, const Region& clip,
                  RECT* touched) {
  double c, s;
  Trig(escapement, &c, &s);
  const double w = m.width, h = m.height;
  double xs[4], ys[4];
  const double us[4] = {0, w, 0, w}, vs[4] = {0, 0, h, h};
  // The cell's corners on the surface, where y grows downwards: at 900 a cell 100 wide has its
  // top-right corner at (o.x, o.y - 100), so the text runs upwards. The mask's left must be 0
  // here, as these corners don't add it.
  for (int i = 0; i < 4; ++i) xs[i] = o.x + us[i] * c + vs[i] * s, ys[i] = o.y - us[i] * s + vs[i] * c;
  RECT bounds{static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))),
              static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))),
              static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))),
              static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4)))};
  RECT area = Intersection(bounds, clip.Bounds());
  if (IsEmptyRect(area)) return;
  *touched = area;
  int count = 0;
  const pixman_box32_t* boxes = clip.Boxes(&count);
  for (int i = 0; i < count; ++i) {
    RECT r = Intersection(area, RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        double dx = x + 0.5 - o.x, dy = y + 0.5 - o.y;
        // The inverse of the corner rotation. At 900 with o at (0, 0), pixel (2, -11) has its
        // centre at (2.5, -10.5) and takes column 10, row 2.
        auto u = static_cast<int>(std::floor(dx * c - dy * s)) - m.left;
        auto v = static_cast<int>(std::floor(dx * s + dy * c));
        // The area is the box around a tilted cell, so pixels in its corners can miss the mask and
        // must stay untouched, even for opaque text.
        if (u < 0 || v < 0 || v >= m.height || u >= m.width) continue;
        p.Put(x, y, m.cov[static_cast<size_t>(v) * m.width + u]);
      }
  }
}

}  // namespace

FontUse UseDcFont(DcObject& dc) {
  FontObject* f = FindFont(dc.state.font);
  // A font handle that names no font object falls back to the stock system font.
  if (!f) f = FindFont(GetStockObject(SYSTEM_FONT));
  return UseFont(f->log);
}

void LayoutRun(RealFont& font, const char* text, size_t length, const INT* dx, int tabWidth,
               TextRun* run) {
  run->codes.clear();
  run->pens.clear();
  run->underlines.clear();
  int pen = 0;
  for (size_t i = 0, bytes = 1; i < length; i += bytes) {
    uint16_t code = CharCode(text, i, length, &bytes);
    // The next stop is strictly ahead: with tabWidth 64, a pen at 70 advances 58 to 128, and a pen
    // already at 64 advances a full 64.
    int advance = code == '\t' && tabWidth > 0 ? (pen / tabWidth + 1) * tabWidth - pen : font.Get(code).advance;
    // Given advances override both the font's and the tab's. They are indexed by byte, so a
    // two-byte character takes the sum of its two entries.
    if (dx) advance = dx[i] + (bytes == 2 ? dx[i + 1] : 0);
    run->codes.push_back(code);
    run->pens.push_back(pen);
    pen += advance;
  }
  run->width = pen;
}

// Must follow the same character and tab rules as LayoutRun without dx, or measured and painted
// widths drift apart.
int MeasureText(RealFont& font, const char* text, size_t length, int tabWidth) {
  int pen = 0;
  for (size_t i = 0, bytes = 1; i < length; i += bytes) {
    uint16_t code = CharCode(text, i, length, &bytes);
    if (code == '\t' && tabWidth > 0)
      pen = (pen / tabWidth + 1) * tabWidth;
    else
      pen += font.Get(code).advance;
  }
  return pen;
}

// Uses the same rotation as PaintRotated, so offsets worked out here match the painted text: (10,
// 0) at 900 gives (0, -10).
POINT RotateByEscapement(int u, int v, LONG escapement) {
  double c, s;
  Trig(escapement, &c, &s);
  return POINT{static_cast<LONG>(std::lround(u * c + v * s)),
               static_cast<LONG>(std::lround(-u * s + v * c))};
}

void PaintRun(DcObject& dc, RealFont& font, const TextRun& run, POINT origin, bool opaque,
              const RECT* clip) {
  Surface* s = dc.Target();
  if (!s) return;
  // Kept between calls so its buffer is reused; each thread has its own.
  thread_local Mask mask;
  Painter painter(*s, dc.state.text & 0xFFFFFF, dc.state.background & 0xFFFFFF, opaque);
  Region region = RunClip(dc, clip);
  if (region.Empty()) return;
  POINT o = dc.ToSurface(origin.x, origin.y);
  RECT touched{};
  // Whole turns count as straight text and take the faster path.
  LONG escapement = font.Log().lfEscapement % 3600;
  if (escapement == 0) {
    // Only what the clip lets through is rendered: a long line costs what shows of it.
    RECT bounds = region.Bounds();
    // Turns the clip's surface columns into run columns: a clip from 300 to 500 with the run at
    // 100 renders columns 200 to 399.
    Compose(font, run, bounds.left - o.x, bounds.right - o.x, &mask);
    PaintStraight(painter, mask, o, region, &touched);
  } else {
    // Starts at column 0, as PaintRotated requires; anything past the limit isn't drawn.
    Compose(font, run, 0, kMaxRotatedWidth, &mask);
    PaintRotated(painter, mask, o, escapement, region, &touched);
  }
  // The rectangle is still empty if the clip let nothing through.
  Damage(*s, touched);
}

void FillSolid(DcObject& dc, const RECT& rect, COLORREF color) {
  Surface* s = dc.Target();
  if (!s) return;
  Region r(Normalized(dc.ToSurface(rect)));
  // The rectangle is already in surface coordinates, as the clip is, so the two can be intersected
  // directly.
  r.Intersect(dc.DrawClip());
  FillRegion(*s, r, SolidPattern(*s, color & 0xFFFFFF), 0xF0);
}

}  // namespace tarvo::gdi
