// The blit engine's general path: conversion, patterns, stretch axes and the per-pixel loop.
#include "blit.h"

#include <algorithm>
#include <cstring>

#include "pixels.h"

namespace tarvo::gdi {

// Spreads the four-entry table over eight ternary entries by giving both values of S the same
// result. R2_COPYPEN is 13, so bin is binary 1100, the bits with P = 1 are set and the result is
// 0xF0.
uint8_t Rop2ToRop3(int rop2) {
  // Bits of the binary code (rop2 - 1) are indexed by (P << 1 | D); the source does not matter.
  uint8_t bin = static_cast<uint8_t>((rop2 - 1) & 0xF), rop = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if ((bin >> (p << 1 | d)) & 1) rop = static_cast<uint8_t>(rop | (1 << i));
  }
  return rop;
}

// Settles on one mode here so that operator() only has to switch on it per pixel. Both surfaces
// are kept by pointer and read again in ViaColor, so they must outlive the converter.
Converter::Converter(const Surface& src, const Surface& dst, COLORREF text, COLORREF background,
                     COLORREF key, bool keyed)
    : src_(&src), dst_(&dst) {
  int sbpp = BitsPerPixel(src.format);
  bool toMono = dst.format == PixelFormat::Index1 && src.format != PixelFormat::Index1;
  keyMask_ = ColorBits(src.format);
  key_ = ColorToPixel(src, key & 0xFFFFFF);
  if (toMono && !keyed) toMono = false;  // a DIB without a DC: nearest colour
  if (sbpp <= 8) {
    bool sameTable = src.format == dst.format && src.colors.size() == dst.colors.size() &&
                     std::equal(src.colors.begin(), src.colors.end(), dst.colors.begin(),
                                [](const RGBQUAD& a, const RGBQUAD& b) { return std::memcmp(&a, &b, 4) == 0; });
    bool monoToMono = src.format == PixelFormat::Index1 && dst.format == PixelFormat::Index1;
    // Two one-bit surfaces copy raw bits even when their colour tables differ.
    if (sameTable || monoToMono) return;  // Mode::Raw
    mode_ = Mode::Table;
    // The size is a power of two because operator() masks the raw index with size - 1.
    table_.resize(size_t{1} << sbpp);
    bool monoToColor = src.monochrome && dst.format != PixelFormat::Index1;
    for (uint32_t i = 0; i < table_.size(); ++i) {
      if (toMono) table_[i] = PixelToColor(src, i) == (key & 0xFFFFFF) ? 1 : 0;  // the exact colour
      else if (monoToColor) table_[i] = ColorToPixel(dst, i == 0 ? text : background);
      else table_[i] = ColorToPixel(dst, PixelToColor(src, i));
    }
    return;
  }
  if (toMono) mode_ = Mode::ToMono;
  else if (src.format != dst.format) mode_ = Mode::ViaColor;
}

uint32_t Converter::ViaColor(uint32_t raw) const { return ColorToPixel(*dst_, PixelToColor(*src_, raw)); }

namespace {

constexpr uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};  // diagonal cross

// The C++ remainder takes the sign of v, so positions left of or above the brush origin need the
// correction: -3 with n = 8 gives -3, then 5.
inline int Wrap(int v, int n) {
  int m = v % n;
  return m < 0 ? m + n : m;
}

}  // namespace

bool Pattern::At(int x, int y, uint32_t* value) const {
  switch (kind) {
    case Kind::None: return false;
    case Kind::Solid: *value = fore; return true;
    case Kind::Hatch: {
      // Shifts the wanted column up to bit 7: column 3 of a row 0x10 becomes 0x80, so the pixel is
      // on.
      bool on = (rows[Wrap(y - origin.y, 8)] << Wrap(x - origin.x, 8)) & 0x80;
      if (!on && transparentGaps) return false;
      *value = on ? fore : back;
      return true;
    }
    case Kind::Checker: *value = ((x + y) & 1) ? 0 : fore; return true;
    case Kind::Bitmap:
      *value = convert(ReadPixel(*bitmap, Wrap(x - origin.x, bitmap->width), Wrap(y - origin.y, bitmap->height)));
      return true;
  }
  return false;
}

Pattern SolidPattern(const Surface& dst, COLORREF color) {
  Pattern p;
  p.kind = Pattern::Kind::Solid;
  p.fore = ColorToPixel(dst, color & 0xFFFFFF);
  return p;
}

// An unknown brush, a missing target or an unhandled style yields Kind::None, for which
// Pattern::At returns false everywhere.
Pattern MakePattern(DcObject& dc, HBRUSH brush) {
  Pattern p;
  BrushObject* b = FindBrush(brush);
  Surface* dst = dc.Target();
  if (!b || !dst) return p;
  POINT o = dc.state.brushOrigin;
  p.origin = POINT{o.x + dc.origin.x, o.y + dc.origin.y};
  switch (b->log.lbStyle) {
    case BS_SOLID: return SolidPattern(*dst, b->log.lbColor);
    case BS_HATCHED:
      p.kind = Pattern::Kind::Hatch;
      p.fore = ColorToPixel(*dst, b->log.lbColor & 0xFFFFFF);
      p.back = ColorToPixel(*dst, dc.state.background & 0xFFFFFF);
      p.transparentGaps = dc.state.bkMode == TRANSPARENT;
      std::memcpy(p.rows, kHatches[std::min<ULONG_PTR>(b->log.lbHatch, 5)], 8);
      return p;
    case BS_PATTERN:
      p.kind = Pattern::Kind::Bitmap;
      // Points into the brush object, so the brush must stay alive while the pattern is in use.
      p.bitmap = &b->pattern;
      p.convert = Converter(b->pattern, *dst, dc.state.text, dc.state.background, 0, false);
      return p;
    default: return p;
  }
}

// Identity does no range check, so the destination must already be cut to pixels that have a
// source. Otherwise the tables are indexed from the rectangle's edge plus first, and positions
// outside them have no source.
bool Axis::At(int pos, int base, int* f, int* t, int* r) const {
  if (identity) {
    *f = *r = pos + offset;
    *t = *f + 1;
    return true;
  }
  int64_t k = int64_t{pos} - base - first;
  if (k < 0 || k >= static_cast<int64_t>(rep.size())) return false;
  size_t i = static_cast<size_t>(k);
  if (rep[i] < 0) return false;
  *f = from[i];
  *t = to[i];
  *r = rep[i];
  return true;
}

Axis IdentityAxis(int offset) {
  Axis a;
  a.offset = offset;
  return a;
}

// Halving 4 source pixels to 2 gives the ranges [0, 2) and [2, 4) with samples 1 and 3; doubling 2
// to 4 gives the samples 0, 0, 1, 1. The products are 64-bit so that large extents do not
// overflow.
Axis StretchAxis(int dstCount, int srcStart, int srcCount, bool mirror, int limit, int lo, int hi) {
  Axis a;
  a.identity = false;
  lo = std::max(lo, 0);
  hi = std::max(std::min(hi, dstCount), lo);
  a.first = lo;
  size_t n = static_cast<size_t>(hi - lo);
  a.from.resize(n);
  a.to.resize(n);
  a.rep.resize(n);
  int64_t d = dstCount, s = srcCount;
  for (int i = lo; i < hi; ++i) {
    int64_t j = mirror ? d - 1 - i : i;
    int64_t f = srcStart + j * s / d;
    // The minimum of one pixel matters when enlarging: 4 from 2 at j = 0 would otherwise end at 0
    // and be empty.
    int64_t t = srcStart + std::max(j * s / d + 1, (j + 1) * s / d);
    int64_t r = srcStart + (2 * j + 1) * s / (2 * d);
    f = std::max<int64_t>(f, 0);
    t = std::min<int64_t>(t, limit);
    bool inside = r >= 0 && r < limit && f < t;
    size_t k = static_cast<size_t>(i - lo);
    a.from[k] = static_cast<int>(f);
    a.to[k] = static_cast<int>(t);
    a.rep[k] = inside ? static_cast<int>(r) : -1;
    if (inside && t - f != 1) a.single = false;
  }
  return a;
}

namespace {

// The source value of a destination pixel under the stretch mode: the sample, or the AND, OR or
// average of the pixels it covers when shrinking.
uint32_t SourceValue(const Blit& b, int fx, int tx, int rx, int fy, int ty, int ry) {
  const Surface& s = *b.src;
  if (b.stretchMode == COLORONCOLOR || (tx - fx == 1 && ty - fy == 1))
    return b.convert(ReadPixel(s, rx, ry));
  if (b.stretchMode == HALFTONE) {
    uint32_t sum[3] = {0, 0, 0}, n = 0;
    for (int y = fy; y < ty; ++y)
      for (int x = fx; x < tx; ++x, ++n) {
        // Converts first and averages destination colours, since raw values such as table indices
        // cannot be averaged.
        COLORREF c = PixelToColor(*b.dst, b.convert(ReadPixel(s, x, y)));
        sum[0] += GetRValue(c);
        sum[1] += GetGValue(c);
        sum[2] += GetBValue(c);
      }
    // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives 3. n is at least 1 because
    // Axis::At refuses empty ranges.
    return ColorToPixel(*b.dst, RGB((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n));
  }
  bool andScans = b.stretchMode == BLACKONWHITE;
  uint32_t v = andScans ? 0xFFFFFFFFu : 0;
  for (int y = fy; y < ty; ++y)
    for (int x = fx; x < tx; ++x) {
      uint32_t c = b.convert(ReadPixel(s, x, y));
      v = andScans ? (v & c) : (v | c);
    }
  return v;
}

inline uint32_t Channel(uint32_t v, int shift) { return (v >> shift) & 0xFF; }

// One alpha-blended pixel; both values as 0xAARRGGBB.
uint32_t BlendPixel(uint32_t s, uint32_t d, const BLENDFUNCTION& f) {
  uint32_t sca = f.SourceConstantAlpha;
  // The constant alpha scales the pixel's own alpha, or stands alone without AC_SRC_ALPHA.
  uint32_t sa = (f.AlphaFormat & AC_SRC_ALPHA) ? (Channel(s, 24) * sca + 127) / 255 : sca;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // The source channel is not multiplied by its own alpha here, so it must come premultiplied.
    // With sca 255, sa 128, source 128 and destination 100 the result is 45467 / 255 = 178.
    uint32_t v = (Channel(s, shift) * sca + Channel(d, shift) * (255 - sa) + 127) / 255;
    // A channel larger than its alpha can push the sum over 255, and the cap keeps it out of the
    // next channel.
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}

uint32_t AsArgb(const Surface& s, uint32_t raw) {
  if (s.format == PixelFormat::Bgra32) return raw;
  COLORREF c = PixelToColor(s, raw);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

uint32_t FromArgb(const Surface& s, uint32_t argb) {
  if (s.format == PixelFormat::Bgra32) return argb;
  return ColorToPixel(s, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
}

}  // namespace

void GeneralBlit(const Blit& b, const RECT& part) {
  const Surface& dst = *b.dst;
  uint32_t bits = PixelBits(dst.format);
  for (int y = part.top; y < part.bottom; ++y) {
    int fy = 0, ty = 0, ry = 0;
    if (b.src && !b.ay.At(y, b.dstRect.top, &fy, &ty, &ry)) continue;
    for (int x = part.left; x < part.right; ++x) {
      int fx = 0, tx = 0, rx = 0;
      if (b.src && !b.ax.At(x, b.dstRect.left, &fx, &tx, &rx)) continue;
      uint32_t d = ReadPixel(dst, x, y);
      if (b.op == BlitOp::Transparent) {
        // Transparent and alpha blits take only the sample, whatever the stretch mode.
        uint32_t raw = ReadPixel(*b.src, rx, ry);
        if ((raw & ColorBits(b.src->format)) != b.key) WritePixel(dst, x, y, b.convert(raw));
        continue;
      }
      if (b.op == BlitOp::Alpha) {
        uint32_t s = AsArgb(*b.src, ReadPixel(*b.src, rx, ry));
        WritePixel(dst, x, y, FromArgb(dst, BlendPixel(s, AsArgb(dst, d), b.blend)));
        continue;
      }
      uint32_t p = 0, s = 0;
      // A gap in the pattern leaves the destination pixel as it was.
      if (b.pattern && RopUsesPattern(b.rop) && !b.pattern->At(x, y, &p)) continue;
      if (b.src) s = SourceValue(b, fx, tx, rx, fy, ty, ry);
      // Rop3 works on 32 bits, so inverted terms set bits above the pixel: rop 0x55 on 0x0F yields
      // 0xFFFFFFF0 before the mask.
      WritePixel(dst, x, y, Rop3(b.rop, p, s, d) & bits);
    }
  }
}

namespace {

// A blit whose source is its own destination reads from a snapshot, so that overlapping areas
// move as a whole.
struct Snapshot {
  // surface.top points into this buffer, so a copied Snapshot would still read the old one.
  std::vector<uint8_t> bits;
  Surface surface;
};

bool SameMemory(const Surface& a, const Surface& b) { return a.top == b.top; }

// Copies the whole surface, so source coordinates stay valid without adjustment. Rows are stored
// from y = 0 on, which turns a negative pitch into a positive one.
void TakeSnapshot(const Surface& s, Snapshot* out) {
  size_t rowBytes = static_cast<size_t>(s.pitch < 0 ? -s.pitch : s.pitch);
  out->bits.resize(rowBytes * s.height);
  for (int y = 0; y < s.height; ++y) std::memcpy(&out->bits[rowBytes * y], s.Row(y), rowBytes);
  out->surface = s;
  out->surface.onDamage = nullptr;
  out->surface.top = out->bits.data();
  out->surface.pitch = static_cast<ptrdiff_t>(rowBytes);
}

}  // namespace

void RunBlit(const Blit& blit, const Region& clip) {
  Region area = clip;
  area.IntersectRect(blit.dstRect);
  if (area.Empty()) return;
  Snapshot snapshot;
  Blit copy;
  const Blit* b = &blit;
  if (blit.src && SameMemory(*blit.src, *blit.dst)) {
    TakeSnapshot(*blit.src, &snapshot);
    copy = blit;
    copy.src = &snapshot.surface;
    b = &copy;
  }
  // Chosen after the swap to the snapshot, so a fast path also reads from the copy.
  FastBlitFn fast = FindFastPath(*b);
  int count = 0;
  const pixman_box32_t* boxes = area.Boxes(&count);
  for (int i = 0; i < count; ++i) {
    RECT part{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
    if (fast) fast(*b, part);
    else GeneralBlit(*b, part);
  }
  // One report over the bounding box of the clipped area, so it may include pixels that were not
  // drawn.
  Damage(*blit.dst, area.Bounds());
}

// Without a source GeneralBlit feeds 0 for S, so rop should depend only on pattern and
// destination. The bounding box serves as dstRect while the region itself does the clipping.
void FillRegion(Surface& dst, const Region& region, const Pattern& pattern, uint8_t rop) {
  if (region.Empty()) return;
  Blit b;
  b.rop = rop;
  b.dst = &dst;
  b.dstRect = region.Bounds();
  b.pattern = &pattern;
  RunBlit(b, region);
}

}  // namespace tarvo::gdi
