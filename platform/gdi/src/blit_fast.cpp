// Fast paths of the blit engine, keyed by (operation, raster operation, source and destination
// format). Each gives exactly what the general path gives; tests compare them on random cases.
#include <atomic>
#include <cstring>

#include "blit.h"
#include "blit_rows.h"
#include "pixels.h"

namespace tarvo::gdi {
namespace {

std::atomic<bool> g_fast{true};

template <class T>
inline T* At(const Surface& s, int x, int y) {
  return reinterpret_cast<T*>(s.Row(y) + static_cast<ptrdiff_t>(x) * sizeof(T));
}

// Same format, no conversion: whole rows; rows that fill the pitch of both surfaces lie end to
// end, and go as one move.
void CopyRows(const Blit& b, const RECT& part) {
  int bytesPerPixel = BitsPerPixel(b.dst->format) / 8;
  size_t n = static_cast<size_t>(part.right - part.left) * bytesPerPixel;
  auto from = [&](int y) { return b.src->Row(y + b.ay.offset) + (part.left + b.ax.offset) * bytesPerPixel; };
  auto to = [&](int y) { return b.dst->Row(y) + part.left * bytesPerPixel; };
  const ptrdiff_t pitch = b.dst->pitch;
  if (pitch == b.src->pitch && static_cast<size_t>(pitch < 0 ? -pitch : pitch) == n) {
    // A bottom-up surface has its last row lowest in memory.
    const int first = pitch < 0 ? part.bottom - 1 : part.top;
    std::memmove(to(first), from(first), n * static_cast<size_t>(part.bottom - part.top));
    return;
  }
  for (int y = part.top; y < part.bottom; ++y) std::memmove(to(y), from(y), n);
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

// Per-pixel alpha at full constant alpha: out = s + floor((d * (255 - a) + 127) / 255) per
// channel, which is the general formula with the source term exact.
void PremultipliedOver32(const Blit& b, const RECT& part) {
  for (int y = part.top; y < part.bottom; ++y)
    rows::Over(At<const uint32_t>(*b.src, part.left + b.ax.offset, y + b.ay.offset), At<uint32_t>(*b.dst, part.left, y),
               part.right - part.left);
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

// A monochrome source (a mask) combined onto 32-bit pixels: its two values come from the
// conversion (text and background colours).
template <class F>
void Mono32(const Blit& b, const RECT& part, F f) {
  const uint32_t values[2] = {b.convert(0), b.convert(1)};
  for (int y = part.top; y < part.bottom; ++y) {
    const uint8_t* s = b.src->Row(y + b.ay.offset);
    uint32_t* d = At<uint32_t>(*b.dst, part.left, y);
    for (int x = part.left + b.ax.offset, end = part.right + b.ax.offset; x < end; ++x, ++d)
      *d = f(values[(s[x >> 3] >> (7 - (x & 7))) & 1], *d);
  }
}

void MonoCopy32(const Blit& b, const RECT& p) { Mono32(b, p, [](uint32_t s, uint32_t) { return s; }); }
void MonoAnd32(const Blit& b, const RECT& p) { Mono32(b, p, [](uint32_t s, uint32_t d) { return s & d; }); }
void MonoOr32(const Blit& b, const RECT& p) { Mono32(b, p, [](uint32_t s, uint32_t d) { return s | d; }); }
void MonoXor32(const Blit& b, const RECT& p) { Mono32(b, p, [](uint32_t s, uint32_t d) { return s ^ d; }); }

// 32-bit pixels to a monochrome mask: the conversion's key colour gives 1.
void MaskFrom32(const Blit& b, const RECT& part) {
  for (int y = part.top; y < part.bottom; ++y) {
    const uint32_t* s = At<const uint32_t>(*b.src, part.left + b.ax.offset, y + b.ay.offset);
    uint8_t* d = b.dst->Row(y);
    for (int x = part.left; x < part.right; ++x) {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      d[x >> 3] = static_cast<uint8_t>(b.convert(*s++) ? (d[x >> 3] | bit) : (d[x >> 3] & ~bit));
    }
  }
}

// Stretched copies by the sample of each destination pixel (what every stretch mode gives when
// each destination pixel takes one source pixel, and COLORONCOLOR always). The pixels without a
// sample lie at the ends of an axis only (where it leaves the source), so the rest of a row is one
// run without a test per pixel; a row that samples the same source row as the one before is a
// copy of that one.
template <class T, class SampleRow>
void SampledRows(const Blit& b, const RECT& part, SampleRow sampleRow) {
  const int* rep = b.ax.rep.data() + (part.left - b.dstRect.left - b.ax.first);
  int lo = 0, hi = part.right - part.left;
  while (lo < hi && rep[lo] < 0) ++lo;
  while (hi > lo && rep[hi - 1] < 0) --hi;
  if (lo == hi) return;
  const size_t n = static_cast<size_t>(hi - lo);
  const T* last = nullptr;
  int lastRow = -1;
  for (int y = part.top; y < part.bottom; ++y) {
    int f, t, ry;
    if (!b.ay.At(y, b.dstRect.top, &f, &t, &ry)) continue;
    T* d = At<T>(*b.dst, part.left + lo, y);
    if (last && ry == lastRow) std::memcpy(d, last, n * sizeof(T));
    else sampleRow(b.src->Row(ry), rep + lo, d, n);
    last = d;
    lastRow = ry;
  }
}

template <class T>
void StretchRows(const Blit& b, const RECT& part) {
  SampledRows<T>(b, part, [](const uint8_t* row, const int* __restrict rep, T* __restrict d, size_t n) {
    const T* s = reinterpret_cast<const T*>(row);
    for (size_t i = 0; i < n; ++i) d[i] = s[rep[i]];
  });
}

void Stretch24To32(const Blit& b, const RECT& part) {
  SampledRows<uint32_t>(b, part, [](const uint8_t* s, const int* __restrict rep, uint32_t* __restrict d, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* p = s + static_cast<ptrdiff_t>(rep[i]) * 3;
      d[i] = p[0] | (p[1] << 8) | (p[2] << 16);
    }
  });
}

// What an entry needs beyond its formats.
enum Need : uint8_t {
  kRaw = 1,         // no conversion between source and destination values
  kSolid = 2,       // a solid pattern
  kFullAlpha = 4,   // per-pixel alpha at constant alpha 255
  kSampled = 8,     // each destination pixel takes its sample (COLORONCOLOR, or one pixel each)
};

constexpr auto kNoSource = static_cast<PixelFormat>(255);
constexpr int kAnyRop = -1;
using F = PixelFormat;

struct FastPath {
  BlitOp op;
  int rop;
  bool stretched;
  PixelFormat src, dst;
  uint8_t needs;
  FastBlitFn fn;
};

// The first entry that fits a blit takes it; anything else goes the general way.
const FastPath kFastPaths[] = {
    {BlitOp::Rop, 0xCC, false, F::Bgra32, F::Bgra32, kRaw, CopyRows},
    {BlitOp::Rop, 0xCC, false, F::Rgb565, F::Rgb565, kRaw, CopyRows},
    {BlitOp::Rop, 0xCC, false, F::Rgb555, F::Rgb555, kRaw, CopyRows},
    {BlitOp::Rop, 0xCC, false, F::Rgb24, F::Rgb24, kRaw, CopyRows},
    {BlitOp::Rop, 0xCC, false, F::Index8, F::Index8, kRaw, CopyRows},
    {BlitOp::Rop, 0xCC, false, F::Rgb24, F::Bgra32, 0, Copy24To32},
    {BlitOp::Rop, 0xCC, false, F::Rgb565, F::Bgra32, 0, Copy565To32},
    {BlitOp::Rop, 0xCC, false, F::Bgra32, F::Rgb565, 0, Copy32To565},
    {BlitOp::Rop, 0x88, false, F::Bgra32, F::Bgra32, kRaw, And32},
    {BlitOp::Rop, 0xEE, false, F::Bgra32, F::Bgra32, kRaw, Or32},
    {BlitOp::Rop, 0x66, false, F::Bgra32, F::Bgra32, kRaw, Xor32},
    {BlitOp::Rop, 0xCC, false, F::Index1, F::Bgra32, 0, MonoCopy32},
    {BlitOp::Rop, 0x88, false, F::Index1, F::Bgra32, 0, MonoAnd32},
    {BlitOp::Rop, 0xEE, false, F::Index1, F::Bgra32, 0, MonoOr32},
    {BlitOp::Rop, 0x66, false, F::Index1, F::Bgra32, 0, MonoXor32},
    {BlitOp::Rop, 0xCC, false, F::Bgra32, F::Index1, 0, MaskFrom32},
    {BlitOp::Rop, 0x55, false, kNoSource, F::Bgra32, 0, Invert32},
    {BlitOp::Rop, 0xF0, false, kNoSource, F::Bgra32, kSolid, FillSolid<uint32_t>},
    {BlitOp::Rop, 0xF0, false, kNoSource, F::Rgb565, kSolid, FillSolid<uint16_t>},
    {BlitOp::Rop, 0xF0, false, kNoSource, F::Rgb555, kSolid, FillSolid<uint16_t>},
    {BlitOp::Transparent, kAnyRop, false, F::Bgra32, F::Bgra32, 0, Keyed32},
    {BlitOp::Alpha, kAnyRop, false, F::Bgra32, F::Bgra32, kFullAlpha, PremultipliedOver32},
    {BlitOp::Alpha, kAnyRop, false, F::Bgra32, F::Bgra32, 0, Alpha32},
    {BlitOp::Rop, 0xCC, true, F::Bgra32, F::Bgra32, kRaw | kSampled, StretchRows<uint32_t>},
    {BlitOp::Rop, 0xCC, true, F::Rgb565, F::Rgb565, kRaw | kSampled, StretchRows<uint16_t>},
    {BlitOp::Rop, 0xCC, true, F::Rgb555, F::Rgb555, kRaw | kSampled, StretchRows<uint16_t>},
    {BlitOp::Rop, 0xCC, true, F::Index8, F::Index8, kRaw | kSampled, StretchRows<uint8_t>},
    {BlitOp::Rop, 0xCC, true, F::Rgb24, F::Bgra32, kSampled, Stretch24To32},
};

bool Meets(const Blit& b, uint8_t needs) {
  if ((needs & kRaw) && !b.convert.IsIdentity()) return false;
  if ((needs & kSolid) && (!b.pattern || b.pattern->kind != Pattern::Kind::Solid)) return false;
  if ((needs & kFullAlpha) && !((b.blend.AlphaFormat & AC_SRC_ALPHA) && b.blend.SourceConstantAlpha == 255))
    return false;
  if ((needs & kSampled) && b.stretchMode != COLORONCOLOR && !(b.ax.single && b.ay.single)) return false;
  return true;
}

}  // namespace

bool FastPathsEnabled() { return g_fast.load(std::memory_order_relaxed); }

FastBlitFn FindFastPath(const Blit& b) {
  if (!FastPathsEnabled()) return nullptr;
  // Mixed axes (one identity, one stretched) and raster operations of source and pattern at once
  // go the general way.
  bool stretched = !b.ax.identity || !b.ay.identity;
  if (stretched && (b.ax.identity || b.ay.identity)) return nullptr;
  if (b.op == BlitOp::Rop && b.src && RopUsesPattern(b.rop)) return nullptr;
  PixelFormat src = b.src ? b.src->format : kNoSource;
  for (const FastPath& e : kFastPaths) {
    if (e.op == b.op && (e.rop == kAnyRop || e.rop == b.rop) && e.stretched == stretched && e.src == src &&
        e.dst == b.dst->format && Meets(b, e.needs))
      return e.fn;
  }
  return nullptr;
}

void UseFastPaths(bool on) { g_fast.store(on, std::memory_order_relaxed); }

}  // namespace tarvo::gdi
