// CTWMemBitmap: storage, keys, pixels, clipping and the blits of one picture onto another.
#include "mem_bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "rect_values.h"
#include "rgb565.h"

namespace px = tarvo::rgb565;

namespace {

// Keeps a 16-bit picture as padded rows plus a matching bitmap-info header, and does the pixel
// work on it. Create makes both blocks. Each blit goes through ForEachRow, which asks ClipBlit and
// Clip for the area that survives and hands a row function one pair of rows at a time; the colour
// arithmetic comes from px. Keyed blits first fetch the source's key with GetKey565 and turn into
// their plain form when there is none. ApplyEffect and Grayscale work in place on a rectangle cut
// by ClampRect.
constexpr size_t kHeaderSize = 40 + 3 * 4;
// Keeps width x height x 2 inside what a 32-bit size field of the header can state.
constexpr int64_t kMaxPixels = 0x3FFFFFFF / 2;

// Copies bytes, so the target needs no alignment; the order is the machine's own, little-endian on
// Windows, as the header requires.
void PutU32(BYTE* p, uint32_t v) { std::memcpy(p, &v, 4); }

using tarvo::rects::Empty;
using tarvo::rects::Intersect;

uint16_t Load16(const uint16_t* p) { return *p; }

}  // namespace

CTWMemBitmap::CTWMemBitmap()
    : m_nWidth(0), m_nHeight(0), m_nStride(0), m_pBits(nullptr), m_pHeader(nullptr), m_hDC(nullptr),
      m_hOldBitmap(nullptr), m_pDCBits(nullptr), m_rcClip{0, 0, 0, 0}, m_nOriginX(0), m_nOriginY(0), m_crKey(0), m_nKeyMode(0) {}

// Zeroes the sizes with the pointers, so loops over the height, such as the one in ReplaceColor,
// do nothing on an empty picture.
void CTWMemBitmap::Free() {
  delete[] m_pBits;
  delete[] m_pHeader;
  m_pBits = nullptr;
  m_pHeader = nullptr;
  m_nWidth = m_nHeight = 0;
  m_nStride = 0;
  m_crKey = 0;
  m_nKeyMode = 0;
}

// The old picture goes first, so a refused size or a failed allocation leaves an empty bitmap, not
// the previous one.
BOOL CTWMemBitmap::Create(int width, int height) {
  Free();
  // The product is formed in 64 bits; in 32 bits a huge width times height could wrap and pass the
  // test.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) return 0;
  // Rounds the row up to a multiple of four bytes: width 3 gives 6 + 3 = 9, masked to 8.
  const UINT stride = (2u * width + 3u) & ~3u;
  const uint32_t image = stride * static_cast<uint32_t>(height);
  m_pHeader = new (std::nothrow) BYTE[kHeaderSize];
  if (!m_pHeader) return 0;
  m_pBits = new (std::nothrow) BYTE[image];
  // Header and pixels exist together or not at all, so the other methods need to test m_pBits
  // alone.
  if (!m_pBits) {
    delete[] m_pHeader;
    m_pHeader = nullptr;
    return 0;
  }
  m_nWidth = width;
  m_nHeight = height;
  m_nStride = stride;
  // BITMAPINFOHEADER (top-down, 16 bits, bit fields) and the three RGB565 masks.
  BYTE* h = m_pHeader;
  // The zeroed block lets biPlanes and biBitCount, two bytes each, be set below by their low byte
  // only.
  std::memset(h, 0, kHeaderSize);
  PutU32(h + 0, 40);                              // biSize
  PutU32(h + 4, static_cast<uint32_t>(width));    // biWidth
  PutU32(h + 8, static_cast<uint32_t>(-height));  // biHeight: negative, rows top-down
  h[12] = 1;                                      // biPlanes
  h[14] = 16;                                     // biBitCount
  PutU32(h + 16, 3);                              // biCompression: BI_BITFIELDS
  PutU32(h + 20, image);                          // biSizeImage
  PutU32(h + 32, 3);                              // biClrUsed
  PutU32(h + 40, 0xF800);
  PutU32(h + 44, 0x07E0);
  PutU32(h + 48, 0x001F);
  return 1;
}

// Clamping uses the size at the time of the call, so the clip has to be set after Create. A
// rectangle that misses the bitmap is stored as empty, which Clip reads as no limit.
void CTWMemBitmap::SetClipRect(const RECT* rect) {
  m_rcClip = RECT{0, 0, 0, 0};
  if (!rect) return;
  RECT r = Intersect(*rect, RECT{0, 0, m_nWidth, m_nHeight});
  if (!Empty(r)) m_rcClip = r;
}

// Key modes: 0 is no key, 1 the fixed colour in m_crKey, 2 whatever pixel (0, 0) holds when asked.
void CTWMemBitmap::SetKeyColor(COLORREF colour) {
  m_crKey = colour;
  m_nKeyMode = 1;
}

void CTWMemBitmap::SetKeyColor565(WORD value) { SetKeyColor(px::ToColorRef(value)); }

void CTWMemBitmap::SetKeyFromOrigin() { m_nKeyMode = 2; }

// Takes the pixel's colour once, unlike SetKeyFromOrigin, so later drawing there leaves the key
// alone. A position outside the picture keeps the previous key.
void CTWMemBitmap::SetKeyColorFromPixel(int x, int y) {
  if (!m_pBits || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
  SetKeyColor(GetPixel(x, y));
}

bool CTWMemBitmap::GetKeyColor(COLORREF* out) const {
  if (m_nKeyMode == 0) return false;
  if (out) *out = m_nKeyMode == 2 ? GetPixel(0, 0) : m_crKey;
  return true;
}

// A fixed key is reduced to 16 bits here, so keyed loops can compare raw pixels. Without a key the
// output is left unwritten, and callers must check the result first.
bool CTWMemBitmap::GetKey565(uint16_t* value) const {
  if (m_nKeyMode == 0) return false;
  *value = m_nKeyMode == 2 ? GetPixel565(0, 0) : px::FromColorRef(m_crKey);
  return true;
}

// Positions outside the picture give 0, which cannot be told apart from a black pixel.
WORD CTWMemBitmap::GetPixel565(int x, int y) const {
  if (!m_pBits || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
  return Row(y)[x];
}

COLORREF CTWMemBitmap::GetPixel(int x, int y) const {
  if (!m_pBits || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
  return px::ToColorRef(Row(y)[x]);
}

void CTWMemBitmap::FillRect(int x, int y, int width, int height, WORD value) {
  if (!m_pBits) return;
  x += m_nOriginX;
  y += m_nOriginY;
  RECT r = Intersect(RECT{x, y, x + width, y + height}, RECT{0, 0, m_nWidth, m_nHeight});
  if (Empty(r)) return;
  for (int row = r.top; row < r.bottom; ++row) std::fill(Row(row) + r.left, Row(row) + r.right, value);
}

// Works on the whole picture; origin and clip rectangle play no part.
void CTWMemBitmap::ReplaceColor(WORD from, WORD to) {
  for (int row = 0; row < m_nHeight; ++row) std::replace(Row(row), Row(row) + m_nWidth, from, to);
}

// Finds the part of a blit that lies inside the source, the destination and the clip, keeping both
// sides equally large. Example: a source 10 wide put at x -3 on a destination 8 wide spans -3 to
// 7, is cut to 0 to 7, and so reads from source column 3 for 7 pixels. False means nothing is
// left, and then the area is not written.
bool CTWMemBitmap::Clip(const RECT& sb, const RECT* srcRect, int x, int y, const RECT& db,
                       const RECT& clip, BlitArea* area) {
  const RECT s0 = srcRect ? *srcRect : sb;
  RECT d{x, y, x + (s0.right - s0.left), y + (s0.bottom - s0.top)};
  RECT s = Intersect(s0, sb);
  if (Empty(s) || Empty(Intersect(d, db))) return false;
  // What clipping took from each edge of the source comes off the same edge of the destination.
  d.left += s.left - s0.left;
  d.top += s.top - s0.top;
  d.right += s.right - s0.right;
  d.bottom += s.bottom - s0.bottom;
  RECT d1 = Intersect(d, db);
  // An empty clip rectangle stands for no clipping, not for a clip that hides everything.
  if (!Empty(clip)) d1 = Intersect(d1, clip);
  if (Empty(d1)) return false;
  // Now the other way round: what the destination and the clip took from each edge comes off the
  // source.
  s.left += d1.left - d.left;
  s.top += d1.top - d.top;
  s.right += d1.right - d.right;
  s.bottom += d1.bottom - d.bottom;
  s = Intersect(s, sb);
  if (Empty(s)) return false;
  *area = BlitArea{s.left, s.top, d1.left, d1.top, s.right - s.left, s.bottom - s.top};
  return true;
}

// The origin is added here for blits, so row functions and callers must not add it again. The clip
// rectangle is compared with the already moved position.
bool CTWMemBitmap::ClipBlit(const CTWMemBitmap* src, const RECT* srcRect, int x, int y,
                            BlitArea* area) const {
  return Clip(RECT{0, 0, src->m_nWidth, src->m_nHeight}, srcRect, x + m_nOriginX, y + m_nOriginY,
              RECT{0, 0, m_nWidth, m_nHeight}, m_rcClip, area);
}

// The row function gets the destination row, the source row, the pixel count and the source
// coordinates of the first pixel; AlphaMaskBlend needs the coordinates to find its mask pixels.
template <typename RowFn>
BOOL CTWMemBitmap::ForEachRow(const CTWMemBitmap* src, const RECT* srcRect, int x, int y,
                              RowFn fn) {
  if (!src || !src->m_pBits || !m_pBits) return 0;
  BlitArea a;
  if (!ClipBlit(src, srcRect, x, y, &a)) return 1;
  // A blit of a bitmap onto itself runs bottom-up when it moves down, so rows are read before
  // they are overwritten.
  const bool upward = src == this && a.dy > a.sy;
  for (int i = 0; i < a.h; ++i) {
    // With 4 rows, a downward move onto itself handles rows 3, 2, 1, 0.
    const int row = upward ? a.h - 1 - i : i;
    fn(Row(a.dy + row) + a.dx, src->Row(a.sy + row) + a.sx, a.w, a.sx, a.sy + row);
  }
  return 1;
}

BOOL CTWMemBitmap::Copy(const CTWMemBitmap* src, const RECT* srcRect, int x, int y) {
  return ForEachRow(src, srcRect, x, y, [](uint16_t* d, const uint16_t* s, int w, int, int) {
    // When a bitmap is copied sideways onto itself both rows overlap in memory, which memmove
    // allows and memcpy does not.
    std::memmove(d, s, static_cast<size_t>(w) * 2);
  });
}

BOOL CTWMemBitmap::CopyKeyed(const CTWMemBitmap* src, const RECT* srcRect, int x, int y) {
  uint16_t key;
  // A null source also takes this way out; Copy then returns 0 for it.
  if (!src || !src->GetKey565(&key)) return Copy(src, srcRect, x, y);
  return ForEachRow(src, srcRect, x, y, [key](uint16_t* d, const uint16_t* s, int w, int, int) {
    for (int i = 0; i < w; ++i) {
      const uint16_t v = Load16(s + i);
      d[i] = v == key ? d[i] : v;
    }
  });
}

namespace {

// Runs a pair rule over whole pairs and a single rule over an odd last pixel.
template <typename Pair, typename Single>
void PairRow(uint16_t* d, const uint16_t* s, int w, Pair pair, Single single) {
  // With w = 5, pixels 0 to 3 get the pair rule and pixel 4 the single rule. Pairs count from the
  // clipped row's start, so clipping can change which rule a pixel gets.
  const int even = w & ~1;
  for (int i = 0; i < even; ++i) d[i] = pair(s[i], d[i]);
  if (w & 1) d[even] = single(s[even], d[even]);
}

// The keyed form: a pair with one key pixel does the other alone; a key pixel is never touched.
template <typename Pair, typename Single>
void KeyedPairRow(uint16_t* d, const uint16_t* s, int w, uint16_t key, Pair pair, Single single) {
  // Pairs stay at fixed places (0 and 1, 2 and 3). For a source row A, key, B, C, D, A is done by
  // the single rule, the key is skipped, B and C go as a pair, and D is the odd last pixel.
  int i = 0;
  for (; i + 1 < w; i += 2) {
    const bool k0 = s[i] == key, k1 = s[i + 1] == key;
    if (k0 && k1) continue;
    if (k0) {
      d[i + 1] = single(s[i + 1], d[i + 1]);
    } else if (k1) {
      d[i] = single(s[i], d[i]);
    } else {
      d[i] = pair(s[i], d[i]);
      d[i + 1] = pair(s[i + 1], d[i + 1]);
    }
  }
  if (i < w && s[i] != key) d[i] = single(s[i], d[i]);
}

}  // namespace

BOOL CTWMemBitmap::AlphaBlend(const CTWMemBitmap* src, const RECT* srcRect, int x, int y,
                              int level) {
  // Only the low eight bits of the level count: 256 acts as 0 and -1 as 255.
  const int a = level & 255;
  return ForEachRow(src, srcRect, x, y, [a](uint16_t* d, const uint16_t* s, int w, int, int) {
    PairRow(
        d, s, w, [a](uint16_t sv, uint16_t dv) { return px::BlendPair(sv, dv, a); },
        [a](uint16_t sv, uint16_t dv) { return px::BlendSingle(sv, dv, a); });
  });
}

BOOL CTWMemBitmap::KeyedAlphaBlend(const CTWMemBitmap* src, const RECT* srcRect, int x, int y,
                                   int level) {
  uint16_t key;
  if (!src || !src->GetKey565(&key)) return AlphaBlend(src, srcRect, x, y, level);
  const int a = level & 255;
  return ForEachRow(src, srcRect, x, y, [a, key](uint16_t* d, const uint16_t* s, int w, int, int) {
    KeyedPairRow(
        d, s, w, key, [a](uint16_t sv, uint16_t dv) { return px::BlendPair(sv, dv, a); },
        [a](uint16_t sv, uint16_t dv) { return px::BlendSingle(sv, dv, a); });
  });
}

BOOL CTWMemBitmap::AlphaMaskBlend(const CTWMemBitmap* mask, const CTWMemBitmap* src,
                                  const RECT* srcRect, int x, int y) {
  if (!mask || !mask->m_pBits) return 0;
  // The mask is read where the source is, so the source is clipped to the mask too.
  RECT s = srcRect ? *srcRect : RECT{0, 0, src ? src->m_nWidth : 0, src ? src->m_nHeight : 0};
  // A source rectangle from -4 to 20 becomes 0 to 20, and the destination moves right by the same
  // 4, so the remaining pixels land where they would have.
  const RECT inMask = Intersect(s, RECT{0, 0, mask->m_nWidth, mask->m_nHeight});
  x += inMask.left - s.left;
  y += inMask.top - s.top;
  // Gives the same answer as ForEachRow: 1 when clipped to nothing, 0 when a bitmap is missing or
  // empty.
  if (Empty(inMask)) return src && src->m_pBits && m_pBits ? 1 : 0;
  return ForEachRow(src, &inMask, x, y, [mask](uint16_t* d, const uint16_t* s, int w, int sx, int sy) {
    const uint16_t* m = mask->Row(sy) + sx;
    for (int i = 0; i < w; ++i) {
      const int r5 = px::Red(m[i]), g6 = px::Green(m[i]), b5 = px::Blue(m[i]);
      // Widens the mask's channels to weights from 0 to 255, adding the low bits in the upper half
      // only: red 31 gives 248 + 7 = 255, red 15 gives 120, green 63 gives 252 + 3 = 255.
      const int ar = (r5 << 3) + (r5 >= 16 ? 7 : 0);
      const int ag = (g6 << 2) + (g6 >= 32 ? 3 : 0);
      const int ab = (b5 << 3) + (b5 >= 16 ? 7 : 0);
      d[i] = px::Pack(px::SingleChannel(px::Red(s[i]), px::Red(d[i]), ar),
                      px::SingleChannel(px::Green(s[i]), px::Green(d[i]), ag),
                      px::SingleChannel(px::Blue(s[i]), px::Blue(d[i]), ab));
    }
  });
}

BOOL CTWMemBitmap::AddBlend(const CTWMemBitmap* src, const RECT* srcRect, int x, int y) {
  return ForEachRow(src, srcRect, x, y, [](uint16_t* d, const uint16_t* s, int w, int, int) {
    for (int i = 0; i < w; ++i) d[i] = px::Add(s[i], d[i]);
  });
}

BOOL CTWMemBitmap::KeyedAdd(const CTWMemBitmap* src, const RECT* srcRect, int x, int y) {
  uint16_t key;
  if (!src || !src->GetKey565(&key)) return AddBlend(src, srcRect, x, y);
  return ForEachRow(src, srcRect, x, y, [key](uint16_t* d, const uint16_t* s, int w, int, int) {
    for (int i = 0; i < w; ++i)
      if (s[i] != key) d[i] = px::Add(s[i], d[i]);
  });
}

BOOL CTWMemBitmap::ScaledAdd(const CTWMemBitmap* src, const RECT* srcRect, int x, int y,
                             int level) {
  const int a = level & 255;
  return ForEachRow(src, srcRect, x, y, [a](uint16_t* d, const uint16_t* s, int w, int, int) {
    for (int i = 0; i < w; ++i) d[i] = px::ScaledAdd(s[i], d[i], a);
  });
}

BOOL CTWMemBitmap::KeyedScaledAdd(const CTWMemBitmap* src, const RECT* srcRect, int x, int y,
                                  int level) {
  uint16_t key;
  if (!src || !src->GetKey565(&key)) return ScaledAdd(src, srcRect, x, y, level);
  const int a = level & 255;
  return ForEachRow(src, srcRect, x, y, [a, key](uint16_t* d, const uint16_t* s, int w, int, int) {
    for (int i = 0; i < w; ++i)
      if (s[i] != key) d[i] = px::ScaledAdd(s[i], d[i], a);
  });
}

// Takes bitmap coordinates; origin and clip rectangle are not applied. The output is written even
// when the result is false.
bool CTWMemBitmap::ClampRect(const RECT* rect, RECT* out) const {
  const RECT bounds{0, 0, m_nWidth, m_nHeight};
  *out = rect ? Intersect(*rect, bounds) : bounds;
  return m_pBits && !Empty(*out);
}

BOOL CTWMemBitmap::ApplyEffect(COLORREF colour, const RECT* rect, int level, BOOL skipKey) {
  if (!m_pBits) return 0;
  RECT r;
  if (!ClampRect(rect, &r)) return 1;
  const uint16_t c = px::FromColorRef(colour);
  const int a = level & 255;
  uint16_t key = 0;
  // The key is this bitmap's own, compared with the pixels being tinted. When skipKey is off,
  // GetKey565 is not called and every pixel in the rectangle is tinted.
  const bool keyed = skipKey && GetKey565(&key);
  // The key value is read once: with the key at (0,0), tinting that pixel must not move the key.
  for (int row = r.top; row < r.bottom; ++row) {
    uint16_t* d = Row(row) + r.left;
    const int w = r.right - r.left;
    const int even = w & ~1;
    for (int i = 0; i < even; ++i)
      if (!keyed || d[i] != key) d[i] = px::BlendPair(c, d[i], a);
    if ((w & 1) && (!keyed || d[even] != key)) d[even] = px::BlendSingle(c, d[even], a);
  }
  return 1;
}

BOOL CTWMemBitmap::Grayscale(const RECT* rect) {
  if (!m_pBits) return 0;
  RECT r;
  if (!ClampRect(rect, &r)) return 1;
  for (int row = r.top; row < r.bottom; ++row) {
    uint16_t* d = Row(row);
    for (int i = r.left; i < r.right; ++i) {
      // Red and blue are doubled to green's six-bit scale, so t is at most 62 + 63 + 62 = 187.
      // That gives g = 93 - 70 = 23, and white becomes 23, 46, 23; g always fits five bits, and
      // its double fits green's six.
      const int t = (px::Red(d[i]) << 1) + px::Green(d[i]) + (px::Blue(d[i]) << 1);
      const int g = (t >> 1) - ((3 * t) >> 3);
      d[i] = px::Pack(g, g << 1, g);
    }
  }
  return 1;
}
