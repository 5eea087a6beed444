// The blit engine: one description of a pixel operation (raster operation, transparent copy or
// alpha blend over a source, a pattern and the destination), a general path that works pixel by
// pixel over any formats, and fast paths for the hot cases that give identical results.
#pragma once

#include <cstdint>
#include <vector>

#include "dc.h"

namespace tarvo::gdi {

// The Boolean function `rop` (the index byte of a ternary raster operation) of pattern, source
// and destination bits: bit (P << 2 | S << 1 | D) of the index is the result for those inputs.
inline uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}
inline bool RopUsesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
inline bool RopUsesPattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }
// The ternary index of a binary mix mode (R2_*) of pen or brush with the destination.
uint8_t Rop2ToRop3(int rop2);

// Turns raw source pixels into raw destination pixels. Colour to monochrome: source pixels equal
// to the key colour become 1, others 0 (the source DC's background colour, when `keyed`; else the
// nearest colour). Monochrome bitmaps to colour: 0 takes the text colour, 1 the background colour.
class Converter {
 public:
  Converter() = default;
  Converter(const Surface& src, const Surface& dst, COLORREF text, COLORREF background,
            COLORREF key, bool keyed);
  uint32_t operator()(uint32_t raw) const {
    switch (mode_) {
      case Mode::Raw: return raw;
      case Mode::Table: return table_[raw & (table_.size() - 1)];
      case Mode::ToMono: return (raw & keyMask_) == key_ ? 1 : 0;
      case Mode::ViaColor: return ViaColor(raw);
    }
    return raw;
  }
  bool IsIdentity() const { return mode_ == Mode::Raw; }

 private:
  enum class Mode : uint8_t { Raw, Table, ToMono, ViaColor };
  uint32_t ViaColor(uint32_t raw) const;
  Mode mode_ = Mode::Raw;
  const Surface* src_ = nullptr;
  const Surface* dst_ = nullptr;
  uint32_t key_ = 0, keyMask_ = 0;
  std::vector<uint32_t> table_;
};

// A brush realised for one destination: a raw pixel value per device position, or none there
// (the gaps of a hatch in transparent mode).
struct Pattern {
  enum class Kind : uint8_t { None, Solid, Hatch, Bitmap, Checker } kind = Kind::None;
  uint32_t fore = 0, back = 0;  // solid and hatch colours; checker: 0 and all ones
  bool transparentGaps = false;
  uint8_t rows[8]{};                // hatch bits, bit 7 = column 0
  const Surface* bitmap = nullptr;  // pattern brushes
  Converter convert;
  POINT origin{0, 0};  // brush origin in surface coordinates

  // The value at surface position (x, y); false where nothing is painted.
  bool At(int x, int y, uint32_t* value) const;
};

// Realises a brush for a DC's target (null or BS_NULL -> Kind::None).
Pattern MakePattern(DcObject& dc, HBRUSH brush);
Pattern SolidPattern(const Surface& dst, COLORREF color);

// One axis of a blit: identity (source = destination + offset), or for each destination pixel
// (counted from the destination rectangle's edge) the source pixels it takes, [from, to), and
// the one it samples (rep); rep -1 = none.
struct Axis {
  bool identity = true;
  int offset = 0;  // identity: source = destination + offset
  int first = 0;   // the destination pixel the tables start at (only the visible ones are made)
  bool single = true;  // every destination pixel takes exactly one source pixel
  std::vector<int> from, to, rep;
  // Source range of the destination pixel at `pos` (`base` = the destination rectangle's edge);
  // false when it has none.
  bool At(int pos, int base, int* f, int* t, int* r) const;
};
// Identity axis; an axis of `dstCount` pixels over `srcCount` source pixels from `srcStart`
// (mirrored when `mirror`), with the pixels whose sample falls outside [0, limit) cut off; tables
// for the destination pixels [lo, hi) only.
Axis IdentityAxis(int offset);
Axis StretchAxis(int dstCount, int srcStart, int srcCount, bool mirror, int limit, int lo, int hi);

enum class BlitOp : uint8_t { Rop, Transparent, Alpha };

struct Blit {
  BlitOp op = BlitOp::Rop;
  uint8_t rop = 0xCC;
  Surface* dst = nullptr;
  RECT dstRect{};  // surface coordinates, normalised, not yet clipped
  const Surface* src = nullptr;
  Axis ax, ay;
  Converter convert;
  const Pattern* pattern = nullptr;
  int stretchMode = COLORONCOLOR;
  uint32_t key = 0;  // transparent: raw source value that is skipped
  BLENDFUNCTION blend{};
};

// Runs the blit over the clip (surface coordinates) and reports the damage.
void RunBlit(const Blit& blit, const Region& clip);
// Fills a region (surface coordinates) with a pattern through a ternary raster operation.
void FillRegion(Surface& dst, const Region& region, const Pattern& pattern, uint8_t rop);

// A source for BlitToDc: a rectangle of a surface (extents may be negative: mirrored), with the
// key colour of colour-to-monochrome conversion (the source DC's background colour when keyed).
struct SourceArea {
  const Surface* surface = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  COLORREF key = 0;
  bool keyed = false;
};
// Sets up the axes, conversion and pattern of `blit` (whose op, rop, stretch mode, key and blend
// are given) for the logical rectangle (x, y, w, h) of the DC and runs it; false without a target.
bool BlitToDc(DcObject& dc, int x, int y, int w, int h, const SourceArea& src, Blit blit);

// The general path, pixel by pixel, over one clipped part of the destination.
void GeneralBlit(const Blit& blit, const RECT& part);
// The fast path for the blit, or null; a fast path handles identity axes only.
using FastBlitFn = void (*)(const Blit& blit, const RECT& part);
FastBlitFn FindFastPath(const Blit& blit);
bool FastPathsEnabled();

}  // namespace tarvo::gdi
