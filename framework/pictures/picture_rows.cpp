// Row workers of the picture blits, specialised per destination and source depth.
#include "picture_rows.h"

#include <algorithm>
#include <cstring>

namespace twpic {
namespace {

// Two equal rectangles resolved to their bottom scan lines; rows advance upwards by the pitch.
struct Span {
  BYTE* d;
  const BYTE* s;
  const BYTE* t;  // a third, 8-bit bitmap read alongside the source (channel), or null
  unsigned dp, sp, tp;
  int w, h;
};

BYTE* Corner(FIBITMAP* b, const RECT& r) {
  const int bytes = static_cast<int>(FreeImage_GetBPP(b) / 8);
  return FreeImage_GetScanLine(b, static_cast<int>(FreeImage_GetHeight(b)) - r.bottom) + r.left * bytes;
}

Span MakeSpan(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s) {
  return Span{Corner(dst, d), Corner(src, s), nullptr, FreeImage_GetPitch(dst),
              FreeImage_GetPitch(src), 0, static_cast<int>(s.right - s.left),
              static_cast<int>(s.bottom - s.top)};
}

struct Px {
  BYTE b, g, r, a;
};

// What an 8-bit source needs: its palette and transparency table.
struct SrcInfo {
  const RGBQUAD* pal = nullptr;
  const BYTE* table = nullptr;
  unsigned count = 0;
};

template <int SB>
inline Px Read(const BYTE* p, const SrcInfo& si) {
  if constexpr (SB == 1) {
    const RGBQUAD& q = si.pal[*p];
    // An index past the transparency table is opaque: the table is never read beyond its end.
    return Px{q.rgbBlue, q.rgbGreen, q.rgbRed, *p < si.count ? si.table[*p] : BYTE{255}};
  } else if constexpr (SB == 3) {
    return Px{p[0], p[1], p[2], 255};
  } else {
    return Px{p[0], p[1], p[2], p[3]};
  }
}

inline BYTE Mix(unsigned s, unsigned d, unsigned a) { return static_cast<BYTE>((s * a + d * (256 - a)) >> 8); }

inline void Put(BYTE* d, const Px& p) {
  d[0] = p.b;
  d[1] = p.g;
  d[2] = p.r;
}

inline void Blend(BYTE* d, const Px& p, unsigned a) {
  d[0] = Mix(p.b, d[0], a);
  d[1] = Mix(p.g, d[1], a);
  d[2] = Mix(p.r, d[2], a);
}

template <int DB, int SB, bool Third, typename Rule>
void Walk(const Span& sp, const SrcInfo& si, Rule& rule) {
  BYTE* drow = sp.d;
  const BYTE* srow = sp.s;
  const BYTE* trow = sp.t;
  for (int y = 0; y < sp.h; ++y) {
    for (int x = 0; x < sp.w; ++x) {
      if constexpr (Third)
        rule(drow + x * DB, Read<SB>(srow + x * SB, si), trow[x]);
      else
        rule(drow + x * DB, Read<SB>(srow + x * SB, si), BYTE{0});
    }
    drow += sp.dp;
    srow += sp.sp;
    if constexpr (Third) trow += sp.tp;
  }
}

// Runs a rule that writes blue, green and red of a 24- or 32-bit destination from an 8-, 24- or
// 32-bit source; 0 for any other pairing.
template <bool Third = false, typename Rule>
BOOL Mixed(FIBITMAP* dst, FIBITMAP* src, const Span& sp, Rule rule) {
  if (FreeImage_GetImageType(dst) != FIT_BITMAP || FreeImage_GetImageType(src) != FIT_BITMAP) return 0;
  const unsigned db = FreeImage_GetBPP(dst), sb = FreeImage_GetBPP(src);
  SrcInfo si;
  if (sb == 8) {
    si.pal = FreeImage_GetPalette(src);
    si.table = FreeImage_GetTransparencyTable(src);
    si.count = si.table ? FreeImage_GetTransparencyCount(src) : 0;
    if (!si.pal) return 0;
  }
  const int key = static_cast<int>(db * 100 + sb);
  switch (key) {
    case 2408: Walk<3, 1, Third>(sp, si, rule); return 1;
    case 2424: Walk<3, 3, Third>(sp, si, rule); return 1;
    case 2432: Walk<3, 4, Third>(sp, si, rule); return 1;
    case 3208: Walk<4, 1, Third>(sp, si, rule); return 1;
    case 3224: Walk<4, 3, Third>(sp, si, rule); return 1;
    case 3232: Walk<4, 4, Third>(sp, si, rule); return 1;
    default: return 0;
  }
}

bool Key(FIBITMAP* src, RGBQUAD* key) {
  return FreeImage_HasBackgroundColor(src) && FreeImage_GetBackgroundColor(src, key);
}

bool IsKey(const Px& p, const RGBQUAD& k) {
  return p.b == k.rgbBlue && p.g == k.rgbGreen && p.r == k.rgbRed;
}


// Fast paths for 32-bit pixels on both sides, one word per pixel. Red and blue share one word
// with 16 bits each, so a blend of both costs one multiply; no lane can carry into the next
// because s x a + d x (256 - a) stays below 65536. They give exactly the general path's bytes.
using Word = uint32_t;

template <typename Fn>
void Rows32(const Span& sp, Fn fn) {
  BYTE* drow = sp.d;
  const BYTE* srow = sp.s;
  for (int y = 0; y < sp.h; ++y, drow += sp.dp, srow += sp.sp) {
    Word* d = reinterpret_cast<Word*>(drow);
    const Word* s = reinterpret_cast<const Word*>(srow);
    for (int x = 0; x < sp.w; ++x) d[x] = fn(s[x], d[x]);
  }
}

inline Word Blend32(Word s, Word d, Word a) {
  const Word rb = (((s & 0xFF00FFu) * a + (d & 0xFF00FFu) * (256 - a)) >> 8) & 0xFF00FFu;
  const Word g = ((((s >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * (256 - a)) >> 8) & 0xFFu;
  return rb | (g << 8) | (d & 0xFF000000u);
}

// A constant blend of 32-bit rows as bytes in 16-bit arithmetic: alpha bytes get weight 0, which
// keeps them as they were.
void BlendBytes32(const Span& sp, unsigned a) {
  uint16_t ws[16], wd[16];
  for (int k = 0; k < 16; ++k) {
    ws[k] = static_cast<uint16_t>((k & 3) == 3 ? 0 : a);
    wd[k] = static_cast<uint16_t>(256 - ws[k]);
  }
  const int n = sp.w * 4;
  BYTE* drow = sp.d;
  const BYTE* srow = sp.s;
  for (int y = 0; y < sp.h; ++y, drow += sp.dp, srow += sp.sp) {
    int i = 0;
    for (; i + 16 <= n; i += 16)
      for (int k = 0; k < 16; ++k)
        drow[i + k] = static_cast<BYTE>(static_cast<uint16_t>(srow[i + k] * ws[k] + drow[i + k] * wd[k]) >> 8);
    for (int k = 0; i < n; ++i, ++k)
      drow[i] = static_cast<BYTE>(static_cast<uint16_t>(srow[i] * ws[k] + drow[i] * wd[k]) >> 8);
  }
}

bool Both32(FIBITMAP* dst, FIBITMAP* src) {
  return FreeImage_GetBPP(dst) == 32 && FreeImage_GetBPP(src) == 32 &&
         FreeImage_GetImageType(dst) == FIT_BITMAP && FreeImage_GetImageType(src) == FIT_BITMAP;
}

// The library's answer, found faster for 32-bit pictures: such a picture is transparent when any
// alpha byte is below 255 (its own test looks at every pixel the same way, one call per pixel).
bool Transparent(FIBITMAP* src) {
  if (FreeImage_GetImageType(src) != FIT_BITMAP || FreeImage_GetBPP(src) != 32)
    return FreeImage_IsTransparent(src);
  const unsigned w = FreeImage_GetWidth(src), h = FreeImage_GetHeight(src);
  for (unsigned y = 0; y < h; ++y) {
    const Word* row = reinterpret_cast<const Word*>(FreeImage_GetScanLine(src, static_cast<int>(y)));
    Word all = 0xFFFFFFFFu;
    for (unsigned x = 0; x < w; ++x) all &= row[x];
    if ((all >> 24) != 0xFF) return true;
  }
  return false;
}

}  // namespace

BOOL CopyRows(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s) {
  const Span sp = MakeSpan(dst, src, d, s);
  if (FreeImage_GetBPP(dst) == FreeImage_GetBPP(src) &&
      FreeImage_GetImageType(dst) == FreeImage_GetImageType(src)) {
    const size_t bytes = static_cast<size_t>(sp.w) * (FreeImage_GetBPP(dst) / 8);
    BYTE* drow = sp.d;
    const BYTE* srow = sp.s;
    for (int y = 0; y < sp.h; ++y, drow += sp.dp, srow += sp.sp) std::memmove(drow, srow, bytes);
    return 1;
  }
  return Mixed(dst, src, sp, [](BYTE* p, const Px& s, BYTE) { Put(p, s); });
}

BOOL CopyRowsAlpha(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s) {
  const unsigned sb = FreeImage_GetBPP(src);
  if (FreeImage_GetBPP(dst) < 24 || (sb != 8 && sb != 32)) return 0;
  // Alpha 0 leaves the pixel as it was, so the blend needs no test for it.
  if (Both32(dst, src)) {
    Rows32(MakeSpan(dst, src, d, s), [](Word sv, Word dv) { return Blend32(sv, dv, sv >> 24); });
    return 1;
  }
  return Mixed(dst, src, MakeSpan(dst, src, d, s), [](BYTE* p, const Px& s, BYTE) { Blend(p, s, s.a); });
}

BOOL CopyRowsKeyed(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s) {
  if (Transparent(src) && CopyRowsAlpha(dst, src, d, s)) return 1;
  RGBQUAD k;
  if (!Key(src, &k)) return CopyRows(dst, src, d, s);
  if (Both32(dst, src)) {
    const Word key = k.rgbBlue | (k.rgbGreen << 8) | (Word{k.rgbRed} << 16);
    Rows32(MakeSpan(dst, src, d, s), [key](Word sv, Word dv) {
      return (sv & 0xFFFFFFu) == key ? dv : (sv & 0xFFFFFFu) | (dv & 0xFF000000u);
    });
    return 1;
  }
  return Mixed(dst, src, MakeSpan(dst, src, d, s), [k](BYTE* p, const Px& s, BYTE) {
    if (!IsKey(s, k)) Put(p, s);
  });
}

BOOL BlendRows(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, int level) {
  const unsigned a = level & 0xFFFF;
  if (a == 0) return 1;
  if (a >= 255) return CopyRows(dst, src, d, s);
  if (Both32(dst, src)) {
    BlendBytes32(MakeSpan(dst, src, d, s), a);
    return 1;
  }
  return Mixed(dst, src, MakeSpan(dst, src, d, s), [a](BYTE* p, const Px& s, BYTE) { Blend(p, s, a); });
}

BOOL BlendRowsAlpha(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, int level) {
  const unsigned sb = FreeImage_GetBPP(src);
  if (FreeImage_GetBPP(dst) < 24 || (sb != 8 && sb != 32)) return 0;
  const unsigned l = level & 0xFFFF;
  return Mixed(dst, src, MakeSpan(dst, src, d, s), [l](BYTE* p, const Px& s, BYTE) {
    if (s.a) Blend(p, s, (s.a * l) >> 8);
  });
}

BOOL BlendRowsKeyed(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, int level) {
  const unsigned a = level & 0xFFFF;
  if (a == 0) return 1;
  if (a >= 255) return CopyRowsKeyed(dst, src, d, s);
  if (Transparent(src) && BlendRowsAlpha(dst, src, d, s, level)) return 1;
  RGBQUAD k;
  if (!Key(src, &k)) return BlendRows(dst, src, d, s, level);
  return Mixed(dst, src, MakeSpan(dst, src, d, s), [a, k](BYTE* p, const Px& s, BYTE) {
    if (!IsKey(s, k)) Blend(p, s, a);
  });
}

BOOL AddRows(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, int level) {
  const unsigned l = level & 0xFFFF;
  if (l < 1 || l > 256) return 1;
  auto add = [l](BYTE& out, unsigned c) {
    out = static_cast<BYTE>(std::min(255u, out + (((c * l) & 0xFFFF) >> 8)));
  };
  return Mixed(dst, src, MakeSpan(dst, src, d, s), [add](BYTE* p, const Px& s, BYTE) {
    add(p[0], s.b);
    add(p[1], s.g);
    add(p[2], s.r);
  });
}

BOOL BlendRowsChannel(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, FIBITMAP* channel,
                      const RECT& c) {
  if (s.right - s.left != c.right - c.left || s.bottom - s.top != c.bottom - c.top ||
      FreeImage_GetBPP(channel) != 8 || !FreeImage_GetPalette(channel))
    return 0;
  Span sp = MakeSpan(dst, src, d, s);
  sp.t = Corner(channel, c);
  sp.tp = FreeImage_GetPitch(channel);
  const RGBQUAD* weights = FreeImage_GetPalette(channel);
  const bool skipZero = FreeImage_GetBPP(src) == 8;
  // 255 - c, not 256 - c: a full channel still lets a little of the destination through.
  return Mixed<true>(dst, src, sp, [weights, skipZero](BYTE* p, const Px& s, BYTE index) {
    const unsigned w = weights[index].rgbBlue;
    if (skipZero && w == 0) return;
    p[0] = static_cast<BYTE>((s.b * w + p[0] * (255 - w)) >> 8);
    p[1] = static_cast<BYTE>((s.g * w + p[1] * (255 - w)) >> 8);
    p[2] = static_cast<BYTE>((s.r * w + p[2] * (255 - w)) >> 8);
  });
}

BOOL MaskRows(FIBITMAP* dst, FIBITMAP* mask, const RECT& d, const RECT& s) {
  const unsigned db = FreeImage_GetBPP(dst);
  if (FreeImage_GetBPP(mask) != 8 || (db != 24 && db != 32)) return 0;
  const Span sp = MakeSpan(dst, mask, d, s);
  const unsigned step = db / 8;
  BYTE* drow = sp.d;
  const BYTE* mrow = sp.s;
  for (int y = 0; y < sp.h; ++y, drow += sp.dp, mrow += sp.sp) {
    for (int x = 0; x < sp.w; ++x) {
      BYTE* p = drow + x * step;
      const unsigned m = mrow[x];  // the raw value, not its palette colour
      p[0] = static_cast<BYTE>((p[0] * m) >> 8);
      p[1] = static_cast<BYTE>((p[1] * m) >> 8);
      p[2] = static_cast<BYTE>((p[2] * m) >> 8);
    }
  }
  return 1;
}

}  // namespace twpic
