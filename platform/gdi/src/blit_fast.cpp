// Fast paths of the blit engine, keyed by (operation, raster operation, source and destination
// format). Each gives exactly what the general path gives; tests compare them on random cases.
#include <atomic>
#include <cstring>

#include "blit.h"
#include "pixels.h"

namespace tarvo::gdi {
namespace {

std::atomic<bool> g_fast{true};

template <class T>
inline T* At(const Surface& s, int x, int y) {
  return reinterpret_cast<T*>(s.Row(y) + static_cast<ptrdiff_t>(x) * sizeof(T));
}

// Same format, no conversion: whole rows.
void CopyRows(const Blit& b, const RECT& part) {
  int bytesPerPixel = BitsPerPixel(b.dst->format) / 8;
  size_t n = static_cast<size_t>(part.right - part.left) * bytesPerPixel;
  for (int y = part.top; y < part.bottom; ++y) {
    const uint8_t* s = b.src->Row(y + b.ay.offset) + (part.left + b.ax.offset) * bytesPerPixel;
    std::memmove(b.dst->Row(y) + part.left * bytesPerPixel, s, n);
  }
}

// Four pixels from three little-endian words at a time.
void Copy24To32Row(const uint8_t* __restrict s, uint32_t* __restrict d, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4, s += 12) {
    uint32_t w[3];
    std::memcpy(w, s, 12);
    d[i] = w[0] & 0xFFFFFF;
    d[i + 1] = (w[0] >> 24) | ((w[1] & 0xFFFF) << 8);
    d[i + 2] = (w[1] >> 16) | ((w[2] & 0xFF) << 16);
    d[i + 3] = w[2] >> 8;
  }
  for (; i < n; ++i, s += 3) d[i] = s[0] | (s[1] << 8) | (s[2] << 16);
}

void Copy24To32(const Blit& b, const RECT& part) {
  for (int y = part.top; y < part.bottom; ++y) {
    Copy24To32Row(b.src->Row(y + b.ay.offset) + (part.left + b.ax.offset) * 3, At<uint32_t>(*b.dst, part.left, y),
                  part.right - part.left);
  }
}

void Copy565To32(const Blit& b, const RECT& part) {
  for (int y = part.top; y < part.bottom; ++y) {
    const uint16_t* s = At<const uint16_t>(*b.src, part.left + b.ax.offset, y + b.ay.offset);
    uint32_t* d = At<uint32_t>(*b.dst, part.left, y);
    for (int x = part.left; x < part.right; ++x) {
      uint32_t v = *s++;
      uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, bl = v & 31;
      *d++ = (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((bl << 3) | (bl >> 2));
    }
  }
}

void Copy32To565(const Blit& b, const RECT& part) {
  for (int y = part.top; y < part.bottom; ++y) {
    const uint32_t* s = At<const uint32_t>(*b.src, part.left + b.ax.offset, y + b.ay.offset);
    uint16_t* d = At<uint16_t>(*b.dst, part.left, y);
    for (int x = part.left; x < part.right; ++x) {
      uint32_t v = *s++;
      *d++ = static_cast<uint16_t>(((v >> 8) & 0xF800) | ((v >> 5) & 0x07E0) | ((v >> 3) & 0x001F));
    }
  }
}

// One row at a time; source and destination never overlap (a blit within one surface reads a
// snapshot), which lets the compiler vectorise the loop.
template <class F>
inline void CombineRow32(const uint32_t* __restrict s, uint32_t* __restrict d, int n, F f) {
  for (int i = 0; i < n; ++i) d[i] = f(s[i], d[i]);
}

template <class F>
void Combine32(const Blit& b, const RECT& part, F f) {
  for (int y = part.top; y < part.bottom; ++y) {
    CombineRow32(At<const uint32_t>(*b.src, part.left + b.ax.offset, y + b.ay.offset),
                 At<uint32_t>(*b.dst, part.left, y), part.right - part.left, f);
  }
}

void And32(const Blit& b, const RECT& p) { Combine32(b, p, [](uint32_t s, uint32_t d) { return s & d; }); }
void Or32(const Blit& b, const RECT& p) { Combine32(b, p, [](uint32_t s, uint32_t d) { return s | d; }); }
void Xor32(const Blit& b, const RECT& p) { Combine32(b, p, [](uint32_t s, uint32_t d) { return s ^ d; }); }

void Keyed32(const Blit& b, const RECT& part) {
  uint32_t key = b.key;
  Combine32(b, part, [key](uint32_t s, uint32_t d) { return (s & 0xFFFFFF) == key ? d : s; });
}

// floor(x / 255) in both 16-bit lanes of a word, exact for lanes up to 65152.
inline uint32_t Div255Lanes(uint32_t x) { return ((x + 0x00010001 + ((x >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF; }

// Lane sums above 255 become 255.
inline uint32_t SaturateLanes(uint32_t x) { return (x | (((x & 0x01000100) >> 8) * 0xFF)) & 0x00FF00FF; }

// Per-pixel alpha at full constant alpha: out = s + floor((d * (255 - a) + 127) / 255) per
// channel, which is the general formula with the source term exact; two channels per word.
void PremultipliedOver32(const Blit& b, const RECT& part) {
  Combine32(b, part, [](uint32_t s, uint32_t d) {
    uint32_t inv = 255 - (s >> 24);
    uint32_t rb = Div255Lanes((d & 0x00FF00FF) * inv + 0x007F007F);
    uint32_t ag = Div255Lanes(((d >> 8) & 0x00FF00FF) * inv + 0x007F007F);
    rb = SaturateLanes((s & 0x00FF00FF) + rb);
    ag = SaturateLanes(((s >> 8) & 0x00FF00FF) + ag);
    return rb | (ag << 8);
  });
}

// Alpha blend with the same arithmetic as the general path, per channel.
void Alpha32(const Blit& b, const RECT& part) {
  uint32_t sca = b.blend.SourceConstantAlpha;
  bool perPixel = b.blend.AlphaFormat & AC_SRC_ALPHA;
  Combine32(b, part, [sca, perPixel](uint32_t s, uint32_t d) {
    uint32_t sa = perPixel ? ((s >> 24) * sca + 127) / 255 : sca;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      uint32_t v = (((s >> shift) & 0xFF) * sca + ((d >> shift) & 0xFF) * (255 - sa) + 127) / 255;
      out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
  });
}

template <class T>
void FillSolid(const Blit& b, const RECT& part) {
  T v = static_cast<T>(b.pattern->fore);
  for (int y = part.top; y < part.bottom; ++y) {
    T* d = At<T>(*b.dst, part.left, y);
    for (int x = part.left; x < part.right; ++x) *d++ = v;
  }
}

void Invert32(const Blit& b, const RECT& part) {
  for (int y = part.top; y < part.bottom; ++y) {
    uint32_t* d = At<uint32_t>(*b.dst, part.left, y);
    for (int x = part.left; x < part.right; ++x, ++d) *d = ~*d;
  }
}

bool Identity(const Blit& b) { return b.ax.identity && b.ay.identity; }

FastBlitFn SourceRop(const Blit& b) {
  PixelFormat s = b.src->format, d = b.dst->format;
  if (b.rop == 0xCC) {
    if (s == d && b.convert.IsIdentity() && BitsPerPixel(d) >= 8) return CopyRows;
    if (s == PixelFormat::Rgb24 && d == PixelFormat::Bgra32) return Copy24To32;
    if (s == PixelFormat::Rgb565 && d == PixelFormat::Bgra32) return Copy565To32;
    if (s == PixelFormat::Bgra32 && d == PixelFormat::Rgb565) return Copy32To565;
    return nullptr;
  }
  if (s != PixelFormat::Bgra32 || d != PixelFormat::Bgra32) return nullptr;
  switch (b.rop) {
    case 0x88: return And32;
    case 0xEE: return Or32;
    case 0x66: return Xor32;
    default: return nullptr;
  }
}

FastBlitFn PatternRop(const Blit& b) {
  PixelFormat d = b.dst->format;
  if (b.rop == 0x55 && d == PixelFormat::Bgra32) return Invert32;
  if (b.rop != 0xF0 || !b.pattern || b.pattern->kind != Pattern::Kind::Solid) return nullptr;
  if (d == PixelFormat::Bgra32) return FillSolid<uint32_t>;
  if (d == PixelFormat::Rgb565 || d == PixelFormat::Rgb555) return FillSolid<uint16_t>;
  return nullptr;
}

}  // namespace

bool FastPathsEnabled() { return g_fast.load(std::memory_order_relaxed); }

FastBlitFn FindFastPath(const Blit& b) {
  if (!FastPathsEnabled() || !Identity(b)) return nullptr;
  bool both32 = b.src && b.src->format == PixelFormat::Bgra32 && b.dst->format == PixelFormat::Bgra32;
  switch (b.op) {
    case BlitOp::Transparent: return both32 ? Keyed32 : nullptr;
    case BlitOp::Alpha:
      if (!both32) return nullptr;
      return (b.blend.AlphaFormat & AC_SRC_ALPHA) && b.blend.SourceConstantAlpha == 255 ? PremultipliedOver32 : Alpha32;
    case BlitOp::Rop:
      if (b.src && RopUsesSource(b.rop) && !RopUsesPattern(b.rop)) return SourceRop(b);
      if (!RopUsesSource(b.rop)) return PatternRop(b);
      return nullptr;
  }
  return nullptr;
}

void UseFastPaths(bool on) { g_fast.store(on, std::memory_order_relaxed); }

}  // namespace tarvo::gdi
