// Draws the board view's pictures (24-bit BMP): the board tiles small and large, the piece strips
// of every size and seat colour, the mark strip and the loss strip, the view's background and the
// board's backing; and the lower pane's page buttons with their captions.
//
//   cmake --build build --target make_board_art && build/data/make_board_art data/res/bitmaps
//
// Shapes are drawn at four times the size and averaged down, so edges come out smooth; the ranks'
// names are drawn with FreeType from the installed CJK font.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSuper = 4;  // samples per pixel along each axis
constexpr char kFontPath[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct Rgb {
  float r = 0, g = 0, b = 0;
};
constexpr Rgb Hex(uint32_t v) {
  return {float(v >> 16 & 255), float(v >> 8 & 255), float(v & 255)};
}
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The board's look.
constexpr Rgb kBoard = Hex(0xF1E7D0);      // the board's surface, also the view's background
constexpr Rgb kRoad = Hex(0x8A7A62);       // roads: thin lines
constexpr Rgb kRail = Hex(0x2F3440);       // railways: a dark band ...
constexpr Rgb kRailTie = Hex(0xF7F3EA);    // ... with light dashes inside
constexpr Rgb kStationFill = Hex(0xFFFFFF);
constexpr Rgb kStationEdge = Hex(0x5B6270);
constexpr Rgb kCampFill = Hex(0xCFE8C9);
constexpr Rgb kCampEdge = Hex(0x3E8A4F);
constexpr Rgb kHqFill = Hex(0xF5CF6B);
constexpr Rgb kHqEdge = Hex(0x9A5B12);

// A seat's pieces: face, edge and text colours.
struct SeatLook {
  const char* name;
  Rgb face, edge, text;
};
const SeatLook kSeats[] = {
    {"red", Hex(0xD83A34), Hex(0x8E1C17), Hex(0xFFFFFF)},
    {"violet", Hex(0x8E44AD), Hex(0x5B2370), Hex(0xFFFFFF)},
    {"green", Hex(0x2E9E4F), Hex(0x17602C), Hex(0xFFFFFF)},
    {"blue", Hex(0x2C74D0), Hex(0x16427F), Hex(0xFFFFFF)},
    {"amber", Hex(0xF2B21B), Hex(0x99660A), Hex(0x3A2606)},
};

// The ranks' one-character names by piece code, from code 1.
const char32_t kRankNames[12] = {U'司', U'师', U'旅', U'团', U'营', U'连',
                                 U'排', U'工', U'旗', U'军', U'雷', U'炸'};

/// A picture drawn at kSuper times its size; Pixels() averages it down.
class Canvas {
 public:
  Canvas(int w, int h, Rgb fill) : w_(w * kSuper), h_(h * kSuper), px_(size_t(w_) * h_, fill) {}
  int Width() const { return w_ / kSuper; }
  int Height() const { return h_ / kSuper; }

  /// Paints every sample whose centre (in pixel units) the shape holds.
  void Fill(const std::function<bool(float, float)>& inside, Rgb colour) {
    Shade([&](float x, float y, Rgb&) { return inside(x, y); }, colour);
  }
  /// Paints with a colour chosen per sample; `pick` returns false to leave the sample.
  void Shade(const std::function<bool(float, float, Rgb&)>& pick, Rgb colour = {}) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        Rgb c = colour;
        if (pick((x + 0.5f) / kSuper, (y + 0.5f) / kSuper, c)) px_[size_t(y) * w_ + x] = c;
      }
  }
  /// Blends `colour` in by a coverage of 0..1 per sample.
  /// Draws character `ch` of `face` at `px` pixels centred on (cx, cy), hinted at the final size.
  void Text(FT_Face face, char32_t ch, int px, float cx, float cy, Rgb colour) {
    texts_.push_back({face, ch, px, cx, cy, colour});
  }
  std::vector<Rgb> Pixels() const {
    const int w = Width(), h = Height();
    std::vector<Rgb> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgb sum;
        for (int sy = 0; sy < kSuper; ++sy)
          for (int sx = 0; sx < kSuper; ++sx) {
            const Rgb& p = px_[size_t(y * kSuper + sy) * w_ + x * kSuper + sx];
            sum.r += p.r, sum.g += p.g, sum.b += p.b;
          }
        const float n = kSuper * kSuper;
        out[size_t(y) * w + x] = {sum.r / n, sum.g / n, sum.b / n};
      }
    for (const TextRun& t : texts_) DrawText(t, w, h, out);
    return out;
  }

 private:
  struct TextRun {
    FT_Face face;
    char32_t ch;
    int px;
    float cx, cy;
    Rgb colour;
  };
  static void DrawText(const TextRun& t, int w, int h, std::vector<Rgb>& out) {
    FT_Set_Pixel_Sizes(t.face, 0, FT_UInt(t.px));
    if (FT_Load_Char(t.face, t.ch, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
      throw std::runtime_error("the font has no glyph for a rank");
    const FT_Bitmap& b = t.face->glyph->bitmap;
    const int x0 = int(std::lround(t.cx - b.width / 2.0)), y0 = int(std::lround(t.cy - b.rows / 2.0));
    for (unsigned y = 0; y < b.rows; ++y)
      for (unsigned x = 0; x < b.width; ++x) {
        const int px = x0 + int(x), py = y0 + int(y);
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        Rgb& p = out[size_t(py) * w + px];
        p = Mix(p, t.colour, b.buffer[y * b.pitch + x] / 255.0f);
      }
  }

  int w_, h_;
  std::vector<Rgb> px_;
  std::vector<TextRun> texts_;
};

/// Pictures laid side by side into one strip.
struct Strip {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  void Append(const Canvas& c) { Append(c.Width(), c.Height(), c.Pixels()); }
  void Append(int aw, int ah, const std::vector<Rgb>& add) {
    const int nw = w + aw;
    h = ah;
    std::vector<Rgb> next(size_t(nw) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) next[size_t(y) * nw + x] = px[size_t(y) * w + x];
      for (int x = 0; x < aw; ++x) next[size_t(y) * nw + w + x] = add[size_t(y) * aw + x];
    }
    w = nw;
    px = std::move(next);
  }
};

void WriteBmp(const std::string& path, int w, int h, const std::vector<Rgb>& px) {
  const int stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> data(size_t(stride) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb& p = px[size_t(h - 1 - y) * w + x];
      uint8_t* d = &data[size_t(y) * stride + x * 3];
      auto q = [](float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
      d[0] = q(p.b), d[1] = q(p.g), d[2] = q(p.r);
    }
  auto u32 = [](std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
  };
  auto u16 = [](std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8)); };
  std::vector<uint8_t> head = {'B', 'M'};
  u32(head, uint32_t(54 + data.size())), u32(head, 0), u32(head, 54);
  u32(head, 40), u32(head, uint32_t(w)), u32(head, uint32_t(h)), u16(head, 1), u16(head, 24);
  u32(head, 0), u32(head, uint32_t(data.size())), u32(head, 2835), u32(head, 2835), u32(head, 0), u32(head, 0);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
  f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}
void WriteBmp(const std::string& path, const Canvas& c) { WriteBmp(path, c.Width(), c.Height(), c.Pixels()); }
void WriteBmp(const std::string& path, const Strip& s) { WriteBmp(path, s.w, s.h, s.px); }

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// Inside a rectangle with rounded corners of radius r.
bool InRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return std::hypot(x - cx, y - cy) <= r;
}

// ---- Board tiles: one grid cell each, w x w once stretched by the view --------------------------

enum class Line { Road, Rail };

/// A link drawn from (ax, ay) to (bx, by) in tile units (0..1), or along an arc when `arc` is set:
/// a quarter circle of radius 1 around corner (cx, cy).
struct Link {
  Line kind;
  float ax, ay, bx, by;
  bool arc = false;
  float cx = 0, cy = 0;
};

// Where a sample lies along and across a link: across is the distance from its middle line,
// along runs 0..1 from one end to the other.
void Measure(const Link& l, float x, float y, float& across, float& along) {
  if (l.arc) {
    const float d = std::hypot(x - l.cx, y - l.cy);
    across = std::fabs(d - 1.0f);
    const float a0 = std::atan2(l.ay - l.cy, l.ax - l.cx), a1 = std::atan2(l.by - l.cy, l.bx - l.cx);
    float a = std::atan2(y - l.cy, x - l.cx), span = a1 - a0;
    if (span > float(M_PI)) span -= 2 * float(M_PI);
    if (span < -float(M_PI)) span += 2 * float(M_PI);
    float rel = a - a0;
    if (rel > float(M_PI)) rel -= 2 * float(M_PI);
    if (rel < -float(M_PI)) rel += 2 * float(M_PI);
    along = rel / span;
    return;
  }
  const float dx = l.bx - l.ax, dy = l.by - l.ay, len2 = dx * dx + dy * dy;
  along = ((x - l.ax) * dx + (y - l.ay) * dy) / len2;
  across = SegmentDistance(x, y, l.ax, l.ay, l.bx, l.by);
}

void DrawLink(Canvas& c, const Link& l) {
  const float n = float(c.Width());
  const float road = std::max(0.09f, 1.6f / n), rail = std::max(0.26f, 4.2f / n);
  const float tie = rail * 0.38f;
  c.Shade([&](float px, float py, Rgb& out) {
    float across, along;
    Measure(l, px / n, py / n, across, along);
    if (along < -0.02f || along > 1.02f) return false;
    if (l.kind == Line::Road) {
      out = kRoad;
      return across <= road / 2;
    }
    if (across > rail / 2) return false;
    // Light dashes in the middle of the band, one per tile, centred so that tiles join evenly.
    out = (across <= tie / 2 && along > 0.22f && along < 0.78f) ? kRailTie : kRail;
    return true;
  });
}

Canvas Tile(int size, const std::vector<Link>& links) {
  Canvas c(size, size, kBoard);
  for (const Link& l : links) DrawLink(c, l);
  return c;
}

Canvas PointTile(int size, int type) {
  Canvas c(size, size, kBoard);
  const float n = float(size), edge = std::max(0.09f, 1.3f / n) * n;
  if (type == 2) {
    // A camp: a ring the four diagonals run into.
    for (auto [ax, ay] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}})
      c.Fill([&](float x, float y) {
        return SegmentDistance(x, y, ax * n, ay * n, n / 2, n / 2) <= std::max(0.09f, 1.6f / n) * n / 2;
      }, kRoad);
    c.Fill([&](float x, float y) { return std::hypot(x - n / 2, y - n / 2) <= n / 2; }, kCampEdge);
    c.Fill([&](float x, float y) { return std::hypot(x - n / 2, y - n / 2) <= n / 2 - edge; }, kCampFill);
    return c;
  }
  const Rgb fill = type == 1 ? kHqFill : kStationFill, rim = type == 1 ? kHqEdge : kStationEdge;
  const float r = n * 0.14f;
  c.Fill([&](float x, float y) { return InRoundRect(x, y, 0, 0, n, n, r); }, rim);
  c.Fill([&](float x, float y) { return InRoundRect(x, y, edge, edge, n - edge, n - edge, r - edge / 2); }, fill);
  if (type == 1) {
    // Headquarters: a second, inner frame.
    const float i0 = n * 0.3f, i1 = n * 0.7f;
    c.Fill([&](float x, float y) { return InRoundRect(x, y, i0, i0, i1, i1, n * 0.06f); }, rim);
  }
  return c;
}

/// The tile of a grid value (1 to 3 points, 11 to 34 links).
Canvas BoardTile(int size, int value) {
  if (value >= 1 && value <= 3) return PointTile(size, value);
  const Link across{Line::Rail, 0, 0.5f, 1, 0.5f}, along{Line::Rail, 0.5f, 0, 0.5f, 1};
  switch (value) {
    case 11: return Tile(size, {{Line::Road, 0, 0.5f, 1, 0.5f}});
    case 12: return Tile(size, {{Line::Road, 0.5f, 0, 0.5f, 1}});
    case 13: return Tile(size, {{Line::Road, 0, 0, 1, 1}});
    case 14: return Tile(size, {{Line::Road, 1, 0, 0, 1}});
    // The corner arcs join two arms' front corners round the empty corner of the board between
    // them: a quarter circle through two corners of the tile, around the corner facing the centre.
    case 23: return Tile(size, {{Line::Rail, 0, 0, 1, 1, true, 1, 0}});
    case 24: return Tile(size, {{Line::Rail, 0, 0, 1, 1, true, 0, 1}});
    case 25: return Tile(size, {{Line::Rail, 1, 0, 0, 1, true, 0, 0}});
    case 26: return Tile(size, {{Line::Rail, 1, 0, 0, 1, true, 1, 1}});
    default: break;
  }
  // 21 and the odd front railways run across, 22 and the even ones along.
  if (value == 21 || (value >= 27 && value % 2 == 1)) return Tile(size, {across});
  return Tile(size, {along});
}


// ---- Pieces: 13 frames, the covered piece then codes 1 to 12 ------------------------------------

Canvas Piece(int size, const SeatLook& seat, int code, FT_Face font) {
  Canvas c(size, size, kBoard);
  const float n = float(size), m = n >= 24 ? 1.0f : 0.5f, shadow = n >= 24 ? 1.5f : 1.0f;
  const float r = n * 0.18f, edge = std::max(1.0f, n / 22);
  const float x1 = n - m - shadow, y1 = n - m - shadow;
  c.Fill([&](float x, float y) { return InRoundRect(x, y, m + shadow, m + shadow, n - m, n - m, r); },
         Mix(kBoard, Hex(0x000000), 0.28f));
  c.Fill([&](float x, float y) { return InRoundRect(x, y, m, m, x1, y1, r); }, seat.edge);
  // The face, a little lighter at the top.
  c.Shade([&](float x, float y, Rgb& out) {
    out = Mix(Mix(seat.face, Hex(0xFFFFFF), 0.18f), seat.face, std::clamp((y - m) / (y1 - m), 0.0f, 1.0f));
    return InRoundRect(x, y, m + edge, m + edge, x1 - edge, y1 - edge, r - edge / 2);
  });
  const float cx = (m + x1) / 2, cy = (m + y1) / 2;
  if (code == 0) {
    // Covered: a ring and a dot on the seat's colour.
    const float ring = n * 0.24f, thick = std::max(1.2f, n / 14);
    c.Fill([&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - ring) <= thick / 2; }, seat.text);
    c.Fill([&](float x, float y) { return std::hypot(x - cx, y - cy) <= thick; }, seat.text);
    return c;
  }
  const int px = std::max(10, int(std::lround((y1 - m) * 0.74f)));
  c.Text(font, kRankNames[code - 1], px, cx, cy, seat.text);
  return c;
}

Strip PieceStrip(int size, const SeatLook& seat, FT_Face font) {
  Strip s;
  for (int code = 0; code <= 12; ++code) s.Append(Piece(size, seat, code, font));
  return s;
}

// ---- Masked strips: each picture on black followed by its mask (black where it shows) ----------

using Shape = std::function<bool(float, float, Rgb&)>;

void AppendMasked(Strip& s, int w, int h, const Shape& shape) {
  Canvas cover(w, h, Hex(0x000000)), picture(w, h, Hex(0x000000));
  cover.Shade([&](float x, float y, Rgb& out) {
    out = Hex(0xFFFFFF);
    Rgb ignored;
    return shape(x, y, ignored);
  });
  picture.Shade(shape);
  // Whole pixels only: a half-covered pixel would show the black around the picture.
  auto seen = cover.Pixels(), colours = picture.Pixels();
  std::vector<Rgb> pp(seen.size()), mp(seen.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    const float a = seen[i].r / 255.0f;
    const bool shows = a >= 0.5f;
    pp[i] = shows ? Rgb{colours[i].r / a, colours[i].g / a, colours[i].b / a} : Hex(0x000000);
    mp[i] = shows ? Hex(0x000000) : Hex(0xFFFFFF);
  }
  s.Append(w, h, pp);
  s.Append(w, h, mp);
}

// Four corner brackets around a square of side n.
bool Brackets(float x, float y, float n, float thick, float arm) {
  const float lo = thick / 2 + 0.5f, hi = n - thick / 2 - 0.5f;
  for (float cx : {lo, hi})
    for (float cy : {lo, hi}) {
      const float sx = cx == lo ? 1.0f : -1.0f, sy = cy == lo ? 1.0f : -1.0f;
      if (SegmentDistance(x, y, cx, cy, cx + sx * arm, cy) <= thick / 2) return true;
      if (SegmentDistance(x, y, cx, cy, cx, cy + sy * arm) <= thick / 2) return true;
    }
  return false;
}

Strip MarkStrip(int n) {
  Strip s;
  const float c = n / 2.0f;
  // The last move's source: a ring where the piece stood.
  AppendMasked(s, n, n, [&](float x, float y, Rgb& out) {
    out = Hex(0xFF9F1C);
    return std::fabs(std::hypot(x - c, y - c) - n * 0.22f) <= n * 0.05f;
  });
  // The last move's target: bold brackets.
  AppendMasked(s, n, n, [&](float x, float y, Rgb& out) {
    out = Hex(0xFF6A00);
    return Brackets(x, y, float(n), n * 0.1f, n * 0.32f);
  });
  // The point under the mouse: thin brackets.
  AppendMasked(s, n, n, [&](float x, float y, Rgb& out) {
    out = Hex(0x16B7FF);
    return Brackets(x, y, float(n), n * 0.07f, n * 0.26f);
  });
  return s;
}

// A seat going out: a burst that grows and turns to smoke, seven frames.
Strip LossStrip(int n) {
  Strip s;
  const float c = n / 2.0f;
  for (int k = 0; k < 7; ++k) {
    const float t = k / 6.0f, outer = n * (0.16f + 0.32f * t), inner = outer * (0.25f + 0.55f * t);
    AppendMasked(s, n, n, [&](float x, float y, Rgb& out) {
      const float a = std::atan2(y - c, x - c), d = std::hypot(x - c, y - c);
      const float spiky = outer * (0.82f + 0.18f * std::cos(a * 8 + t * 3));
      if (d > spiky || d < inner) return false;
      const float heat = std::clamp(1.0f - (d - inner) / std::max(1.0f, spiky - inner), 0.0f, 1.0f);
      const Rgb fire = Mix(Hex(0xE0301E), Hex(0xFFE066), heat);
      out = Mix(fire, Hex(0x8C8C8C), std::clamp(t * 1.3f - 0.2f, 0.0f, 1.0f));
      return true;
    });
  }
  return s;
}

// ---- The view's background and the board's backing ---------------------------------------------

constexpr Rgb kTableTop = Hex(0x2F6B57);     // the view's background: a green table, lighter ...
constexpr Rgb kTableEdge = Hex(0x173A2F);    // ... in the middle than at the edges
constexpr Rgb kFrame = Hex(0x8B6A43);        // the board's wooden frame
constexpr Rgb kCornerPanel = Hex(0x2B5F4D);  // the empty corners, where the seats' panels stand

// The view's background: the table, darkening towards the edges, so the board stands out and the
// seats' white names over their black shadow read well.
Canvas TablePicture(int w, int h) {
  Canvas c(w, h, kTableTop);
  c.Shade([&](float x, float y, Rgb& out) {
    const float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
    out = Mix(kTableTop, kTableEdge, std::clamp((dx * dx + dy * dy) / 2.0f, 0.0f, 1.0f));
    return true;
  });
  return c;
}

// The board's backing, drawn by the view under the whole board: 34 half-spacings square (u
// pixels each), the board's surface in a wooden frame, the four empty corners between the arms as
// felt panels with a star, where the seats' panels and white names stand.
Canvas BoardBacking(int u) {
  const int n = 34 * u;
  Canvas c(n, n, kFrame);
  const float f = 0.28f * u;  // the frame's width
  c.Fill([&](float x, float y) { return InRoundRect(x, y, f, f, n - f, n - f, u * 0.6f); }, kBoard);
  // Corner panels: up to the arms' first points (half-spacing 12 is their edge).
  const float lo = 0.9f * u, hi = 10.6f * u, r = 0.8f * u, rim = std::max(1.0f, 0.12f * u);
  for (float ox : {0.0f, float(n) - hi - lo})
    for (float oy : {0.0f, float(n) - hi - lo}) {
      const float x0 = ox + lo, y0 = oy + lo, x1 = ox + hi, y1 = oy + hi;
      const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, size = (x1 - x0) * 0.34f;
      c.Fill([&](float x, float y) { return InRoundRect(x, y, x0, y0, x1, y1, r); }, kFrame);
      c.Fill([&](float x, float y) { return InRoundRect(x, y, x0 + rim, y0 + rim, x1 - rim, y1 - rim, r); },
             kCornerPanel);
      // A four-pointed star: inside when |dx|^k + |dy|^k stays small along either diagonal pair.
      c.Fill([&](float x, float y) {
        const float dx = std::fabs(x - cx) / size, dy = std::fabs(y - cy) / size;
        return std::sqrt(dx) + std::sqrt(dy) <= 1.0f;
      }, Mix(kCornerPanel, kBoard, 0.12f));
      c.Fill([&](float x, float y) { return std::hypot(x - cx, y - cy) <= size * 0.16f; },
             Mix(kCornerPanel, kFrame, 0.5f));
    }
  return c;
}

// ---- The lower pane's page buttons: four frames (normal, hover, pressed, disabled) -------------

constexpr int kPageButtonW = 80, kPageButtonH = 22;
constexpr int kPageButtonTop = 90 - 2 - kPageButtonH;  // where they stand on the 90-pixel task panel

struct ButtonLook {
  Rgb top, bottom, edge, text;
  float drop;  // the caption moved down (pressed)
};
const ButtonLook kButtonLooks[4] = {
    {Hex(0x8A5A2E), Hex(0x5A3418), Hex(0xB48C28), Hex(0xFCCE1E), 0},  // gold on wood
    {Hex(0xA8703A), Hex(0x6E4220), Hex(0xFCCE1E), Hex(0xFFE890), 0},  // lit
    {Hex(0x4A2A12), Hex(0x6E4220), Hex(0xB48C28), Hex(0xFCCE1E), 1},  // pushed in
    {Hex(0x6A5A4A), Hex(0x4A3E34), Hex(0x8A7E6E), Hex(0xA09680), 0},  // greyed
};

// The task panel's brown under the button's rounded corners, as the panel fades at that height.
Rgb TaskPanelAt(float y) {
  const float t = float(int(kPageButtonTop + y)) / 90;
  return {float(int(92 - 40 * t)), float(int(58 - 26 * t)), float(int(34 - 16 * t))};
}

Canvas PageButton(const ButtonLook& look, const std::u32string& caption, FT_Face font) {
  const float w = kPageButtonW, h = kPageButtonH, r = 4;
  Canvas c(kPageButtonW, kPageButtonH, {});
  c.Shade([&](float, float y, Rgb& out) { return out = TaskPanelAt(y), true; });
  c.Fill([&](float x, float y) { return InRoundRect(x, y, 0, 0, w, h, r); }, look.edge);
  c.Shade([&](float x, float y, Rgb& out) {
    out = Mix(look.top, look.bottom, std::clamp(y / h, 0.0f, 1.0f));
    return InRoundRect(x, y, 1, 1, w - 1, h - 1, r - 1);
  });
  const int px = 13;
  const float left = (w - px * float(caption.size())) / 2 + px / 2.0f;
  for (size_t i = 0; i < caption.size(); ++i)
    c.Text(font, caption[i], px, left + px * float(i) + look.drop, h / 2 + look.drop, look.text);
  return c;
}

Strip PageButtonStrip(const std::u32string& caption, FT_Face font) {
  Strip s;
  for (const ButtonLook& look : kButtonLooks) s.Append(PageButton(look, caption, font));
  return s;
}

// ---- The files ----------------------------------------------------------------------------------

// Grid values in the order of their pictures' names.
const int kGridValues[] = {1, 2, 3, 11, 12, 13, 14, 21, 22, 23, 24, 25, 26,
                           27, 28, 29, 30, 31, 32, 33, 34};

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : ".";
  FT_Library lib;
  FT_Face font;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, kFontPath, 0, &font)) {
    std::fprintf(stderr, "cannot open the font %s\n", kFontPath);
    return 1;
  }
  try {
    for (int v : kGridValues) {
      WriteBmp(out + "/board_small_" + std::to_string(v) + ".bmp", BoardTile(16, v));
      WriteBmp(out + "/board_large_" + std::to_string(v) + ".bmp", BoardTile(32, v));
    }
    const std::pair<const char*, int> sizes[] = {{"small", 16}, {"middle", 24}, {"large", 36}};
    for (auto [name, size] : sizes) {
      // Slots 0 to 3, and the green variant of slot 1.
      const int looks[] = {0, 1, 3, 4, 2};
      const char* slot[] = {"0", "1", "2", "3", "1_green"};
      for (int i = 0; i < 5; ++i)
        WriteBmp(out + "/pieces_" + name + "_" + slot[i] + ".bmp", PieceStrip(size, kSeats[looks[i]], font));
    }
    WriteBmp(out + "/marks.bmp", MarkStrip(32));
    WriteBmp(out + "/loss.bmp", LossStrip(48));
    // The task buttons (take a task, see the tasks) and the help page's button.
    const std::pair<const char*, std::u32string> pages[] = {
        {"220", U"领取任务"}, {"219", U"查看任务"}, {"221", U"活动详情"}};
    for (const auto& [id, caption] : pages)
      WriteBmp(out + "/page_button_" + id + ".bmp", PageButtonStrip(caption, font));
    if (argc > 2) {
      WriteBmp(std::string(argv[2]) + "/BK_0.bmp", TablePicture(160, 120));
      WriteBmp(std::string(argv[2]) + "/logo_0.bmp", BoardBacking(12));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  FT_Done_Face(font);
  FT_Done_FreeType(lib);
  return 0;
}
