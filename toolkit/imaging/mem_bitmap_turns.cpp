// CTWMemBitmap: quarter turns, mirrors and free rotation by three shears.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mem_bitmap.h"
#include "rect_values.h"
#include "rgb565.h"

namespace px = tarvo::rgb565;

namespace {

// Radians in one degree. The public methods take degrees, while ShearBox and the trigonometric
// calls take radians.
constexpr double kDegree = 0.017453292519943295;

using tarvo::rects::Empty;
using tarvo::rects::Intersect;

// Brings the angle into [0, 360): fmod keeps the sign, so -90 stays -90 and becomes 270. NaN and
// infinity fail the last comparison and come out as 0.
double Normalise(double angle) {
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360.0;
  return angle < 360.0 ? angle : 0.0;  // a tiny negative angle rounds up to a whole turn
}

// Output box of a free rotation by `theta` radians.
void ShearBox(double theta, int w, int h, int* ow, int* oh) {
  // The cosine keeps its sign, so theta must lie within a quarter turn of upright. 100 x 50 at 30
  // degrees gives 86.6 + 25 = 111.6, hence 112 wide, and 93.3, hence 94 high. Theta 0 would still
  // add a pixel to each side.
  const double c = std::cos(theta), s = std::fabs(std::sin(theta));
  *ow = static_cast<int>(w * c + h * s) + 1;
  *oh = static_cast<int>(h * c + w * s) + 1;
}

// A plain RGB565 canvas for the shear passes.
struct Canvas {
  int w = 0, h = 0;
  std::vector<uint16_t> px;
  Canvas(int width, int height, uint16_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}
  // Positions outside the canvas read as background, so the passes can sample past an edge and
  // blend the border pixels into it.
  uint16_t At(int x, int y, uint16_t bg) const {
    return x < 0 || y < 0 || x >= w || y >= h ? bg : px[size_t(y) * w + x];
  }
};

// f = 0 gives a and f = 256 gives b. Each channel stays between its two inputs, so Pack's masks
// cut nothing off: red 10 towards 20 at f = 128 gives 15.
uint16_t Mix(uint16_t a, uint16_t b, int f) {  // f/256 of b over a
  return px::Pack(px::Red(a) + (((px::Red(b) - px::Red(a)) * f) >> 8),
                  px::Green(a) + (((px::Green(b) - px::Green(a)) * f) >> 8),
                  px::Blue(a) + (((px::Blue(b) - px::Blue(a)) * f) >> 8));
}

// Samples `in` at the continuous position p along a row (horizontal) or a column.
uint16_t Sample(const Canvas& in, double p, int fixed, bool horizontal, uint16_t bg) {
  // Floor, not a cast, keeps the weights right left of zero: p = -0.25 gives i = -1 and f = 192, a
  // quarter background and three quarters pixel 0.
  const double fl = std::floor(p);
  const int i = static_cast<int>(fl);
  const int f = static_cast<int>((p - fl) * 256.0);
  const uint16_t a = horizontal ? in.At(i, fixed, bg) : in.At(fixed, i, bg);
  const uint16_t b = horizontal ? in.At(i + 1, fixed, bg) : in.At(fixed, i + 1, bg);
  return Mix(a, b, f);
}

// Shears along x: output row y is the input row shifted by k times its distance from the centre.
Canvas ShearX(const Canvas& in, double k, int outW, int outH, uint16_t bg) {
  Canvas out(outW, outH, bg);
  const int dy = (in.h - outH) / 2;  // equal parity, so rows line up exactly
  for (int y = 0; y < outH; ++y) {
    const double rely = y + 0.5 - outH / 2.0;
    for (int x = 0; x < outW; ++x) {
      // Works backwards from each output pixel centre to its source, so no output pixel is left
      // unset. With k = 0.5, a row 4 below the centre reads 2 pixels further left.
      const double relx = x + 0.5 - outW / 2.0 - k * rely;
      out.px[size_t(y) * outW + x] = Sample(in, relx + in.w / 2.0 - 0.5, y + dy, true, bg);
    }
  }
  return out;
}

// Shears along y: output column x is the input column shifted by k times its distance from the centre.
Canvas ShearY(const Canvas& in, double k, int outH, uint16_t bg) {
  // The width is kept, so columns match one to one and only the position along the column needs
  // interpolating.
  Canvas out(in.w, outH, bg);
  for (int x = 0; x < in.w; ++x) {
    const double relx = x + 0.5 - in.w / 2.0;
    for (int y = 0; y < outH; ++y) {
      const double rely = y + 0.5 - outH / 2.0 - k * relx;
      out.px[size_t(y) * in.w + x] = Sample(in, rely + in.h / 2.0 - 0.5, x, false, bg);
    }
  }
  return out;
}

}  // namespace

// `map` takes an offset in the output box and returns the offset in the source rectangle to read.
// `quarter` swaps the box's sides; `useOrigin` applies both the origin and the clip rectangle.
template <typename Map>
BOOL CTWMemBitmap::Turn(const CTWMemBitmap* src, const RECT* srcRect, int x, int y, bool quarter,
                        bool useOrigin, Map map) {
  if (!src || !src->m_pBits || !m_pBits) return 0;
  const RECT s0 = srcRect ? *srcRect : RECT{0, 0, src->m_nWidth, src->m_nHeight};
  const int w = s0.right - s0.left, h = s0.bottom - s0.top;
  // The box is measured from the unclipped s0, so a rectangle reaching past the source keeps its
  // visible pixels in their proper places; sv only limits what is read.
  const RECT sv = Intersect(s0, RECT{0, 0, src->m_nWidth, src->m_nHeight});
  if (w <= 0 || h <= 0 || Empty(sv)) return 1;
  if (useOrigin) {
    x += m_nOriginX;
    y += m_nOriginY;
  }
  const int outW = quarter ? h : w, outH = quarter ? w : h;
  RECT d = Intersect(RECT{x, y, x + outW, y + outH}, RECT{0, 0, m_nWidth, m_nHeight});
  // The clip rectangle is compared after the origin is added, so it is in bitmap coordinates. An
  // empty one means no clipping.
  if (useOrigin && !Empty(m_rcClip)) d = Intersect(d, m_rcClip);
  for (int py = d.top; py < d.bottom; ++py) {
    uint16_t* row = Row(py);
    for (int pxl = d.left; pxl < d.right; ++pxl) {
      int p, q;
      map(pxl - x, py - y, w, h, &p, &q);
      const int sx = s0.left + p, sy = s0.top + q;
      // Destination pixels whose source lies outside sv keep their old value.
      if (sx >= sv.left && sx < sv.right && sy >= sv.top && sy < sv.bottom) row[pxl] = src->Row(sy)[sx];
    }
  }
  return 1;
}

// Counter-clockwise: the source's top right pixel (w - 1, 0) lands at the box's top left.
BOOL CTWMemBitmap::CopyRotatedLeft(const CTWMemBitmap* src, const RECT* srcRect, int x, int y) {
  return Turn(src, srcRect, x, y, true, false, [](int u, int v, int w, int, int* p, int* q) {
    *p = w - 1 - v;
    *q = u;
  });
}

// Clockwise: the source's bottom left pixel (0, h - 1) lands at the box's top left.
BOOL CTWMemBitmap::CopyRotatedRight(const CTWMemBitmap* src, const RECT* srcRect, int x, int y) {
  return Turn(src, srcRect, x, y, true, false, [](int u, int v, int, int h, int* p, int* q) {
    *p = v;
    *q = h - 1 - u;
  });
}

BOOL CTWMemBitmap::CopyRotated180(const CTWMemBitmap* src, const RECT* srcRect, int x, int y) {
  return Turn(src, srcRect, x, y, false, true, [](int u, int v, int w, int h, int* p, int* q) {
    *p = w - 1 - u;
    *q = h - 1 - v;
  });
}

BOOL CTWMemBitmap::CopyMirrored(const CTWMemBitmap* src, const RECT* srcRect, int x, int y) {
  return Turn(src, srcRect, x, y, false, true, [](int u, int v, int w, int, int* p, int* q) {
    *p = w - 1 - u;
    *q = v;
  });
}

BOOL CTWMemBitmap::CopyFlipped(const CTWMemBitmap* src, const RECT* srcRect, int x, int y) {
  return Turn(src, srcRect, x, y, false, true, [](int u, int v, int, int h, int* p, int* q) {
    *p = u;
    *q = h - 1 - v;
  });
}

BOOL CTWMemBitmap::RotateShear(double angle, const CTWMemBitmap* src, const RECT* srcRect, int x,
                               int y, COLORREF background) {
  // An exact zero is copied without resampling or the extra pixel ShearBox adds.
  if (angle == 0) return Copy(src, srcRect, x, y);
  // NaN would pass the quarter-turn test below, as its comparison is false, and reach the
  // conversions to int.
  if (!std::isfinite(angle)) return 0;
  // The first shear grows by tan(angle / 2), without bound towards a half turn: from a quarter
  // turn on, whole quarter turns are taken out first.
  if (std::fabs(std::remainder(angle, 360.0)) >= 90.0) return RotateAny(angle, src, srcRect, x, y, background);
  if (!src || !src->m_pBits || !m_pBits) return 0;
  // Clipped before measuring, unlike in Turn: the picture turns about the centre of its visible
  // part.
  const RECT s = Intersect(srcRect ? *srcRect : RECT{0, 0, src->m_nWidth, src->m_nHeight},
                           RECT{0, 0, src->m_nWidth, src->m_nHeight});
  if (Empty(s)) return 1;
  const int w = s.right - s.left, h = s.bottom - s.top;
  const uint16_t bg = px::FromColorRef(background);
  Canvas in(w, h, bg);
  for (int r = 0; r < h; ++r) std::copy_n(src->Row(s.top + r) + s.left, w, &in.px[size_t(r) * w]);
  // Counter-clockwise on a top-down grid: shear x by tan(t/2), y by -sin t, x by tan(t/2).
  const double theta = angle * kDegree;
  const double a = std::tan(theta / 2), b = -std::sin(theta);
  int ow, oh;
  ShearBox(theta, w, h, &ow, &oh);
  // Room for the slant at both ends plus a spare margin. 100 x 50 at 30 degrees: 100 + 13.4 rounds
  // up to 114, so w1 = 116; then 50 + 58 = 108, so h2 = 110.
  const int w1 = static_cast<int>(std::ceil(w + std::fabs(a) * h)) + 2;
  int h2 = static_cast<int>(std::ceil(h + std::fabs(b) * w1)) + 2;
  // The last ShearX takes whole rows, so an odd difference would put the picture half a pixel off
  // centre. Here 110 - 94 = 16 is even and 8 rows are skipped at the top.
  if ((h2 - oh) % 2) ++h2;
  Canvas c1 = ShearX(in, a, w1, h, bg);
  Canvas c2 = ShearY(c1, b, h2, bg);
  Canvas out = ShearX(c2, a, ow, oh, bg);
  // Placed without origin or clip rectangle, as the quarter turns are.
  const RECT d = Intersect(RECT{x, y, x + ow, y + oh}, RECT{0, 0, m_nWidth, m_nHeight});
  for (int py = d.top; py < d.bottom; ++py)
    std::copy_n(&out.px[size_t(py - y) * ow + (d.left - x)], d.right - d.left, Row(py) + d.left);
  return 1;
}

// Splits the angle into exact quarter turns and a rest in [0, 90): 200 degrees is two quarters and
// 20. RotateShear sends angles back here only from a quarter turn on, so the two cannot call each
// other endlessly.
BOOL CTWMemBitmap::RotateAny(double angle, const CTWMemBitmap* src, const RECT* srcRect, int x,
                             int y, COLORREF background) {
  if (!src || !src->m_pBits || !m_pBits) return 0;
  angle = Normalise(angle);
  const int quarters = static_cast<int>(angle / 90.0);
  const double rest = angle - 90.0 * quarters;
  if (quarters == 0) return RotateShear(rest, src, srcRect, x, y, background);
  const RECT s0 = srcRect ? *srcRect : RECT{0, 0, src->m_nWidth, src->m_nHeight};
  const int w = s0.right - s0.left, h = s0.bottom - s0.top;
  if (w <= 0 || h <= 0) return 1;
  CTWMemBitmap turned;
  const bool swap = quarters != 2;
  if (!turned.Create(swap ? h : w, swap ? w : h)) return 0;
  // Must come before the turn, which leaves pixels from outside the source untouched.
  turned.FillRect(0, 0, turned.m_nWidth, turned.m_nHeight, px::FromColorRef(background));
  if (quarters == 1) turned.CopyRotatedLeft(src, srcRect, 0, 0);
  if (quarters == 2) turned.CopyRotated180(src, srcRect, 0, 0);
  if (quarters == 3) turned.CopyRotatedRight(src, srcRect, 0, 0);
  return RotateShear(rest, &turned, nullptr, x, y, background);
}

// Packs the width into the high word and the height into the low one, so each must fit 16 bits.
DWORD CTWMemBitmap::GetRotatedSize(double angle, int w, int h) {
  angle = Normalise(angle);
  if (angle == 0) return (static_cast<DWORD>(w) << 16) | static_cast<WORD>(h);
  // Reduces the angle to (-45, 45], where ShearBox's cosine is positive, swapping the sides for
  // odd quarter turns. 100 x 50 at 120 degrees is measured as 50 x 100 at 30, giving 94 x 112.
  if (angle > 45 && angle <= 135) {
    angle -= 90;
    std::swap(w, h);
  } else if (angle > 135 && angle <= 225) {
    angle -= 180;
  } else if (angle > 225 && angle <= 315) {
    angle -= 270;
    std::swap(w, h);
  } else if (angle > 315) {
    angle -= 360;
  }
  int ow, oh;
  ShearBox(angle * kDegree, w, h, &ow, &oh);
  return (static_cast<DWORD>(ow) << 16) | static_cast<WORD>(oh);
}

POINT CTWMemBitmap::MapRotatedPoint(double angle, int w, int h, int x, int y) {
  angle = Normalise(angle);
  const int quarters = static_cast<int>(angle / 90.0);
  const double rest = angle - 90.0 * quarters;
  for (int i = 0; i < quarters; ++i) {  // each a quarter turn counter-clockwise
    // The inverse of CopyRotatedLeft's map; w must be the width before this turn, hence the swap
    // at the end of each round.
    const int nx = y, ny = w - 1 - x;
    x = nx;
    y = ny;
    std::swap(w, h);
  }
  if (rest == 0) return POINT{x, y};
  const double t = rest * kDegree;
  int ow, oh;
  ShearBox(t, w, h, &ow, &oh);
  // Measured from pixel centre to box centre. For 100 x 50 at 30 degrees, pixel (99, 0) is (49.5,
  // -24.5), turns to (30.6, -46.0) and lands at (86, 1) in the 112 x 94 box.
  const double rx = x + 0.5 - w / 2.0, ry = y + 0.5 - h / 2.0;
  const double nx = rx * std::cos(t) + ry * std::sin(t), ny = -rx * std::sin(t) + ry * std::cos(t);
  // Floor keeps points just left of or above the box negative instead of pulling them to 0.
  return POINT{static_cast<LONG>(std::floor(nx + ow / 2.0)), static_cast<LONG>(std::floor(ny + oh / 2.0))};
}
