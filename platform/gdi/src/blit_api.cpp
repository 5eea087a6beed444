// The blit calls: BitBlt, StretchBlt, PatBlt, TransparentBlt and AlphaBlend.
#include <algorithm>
#include <cstdlib>

#include "blit.h"
#include "pixels.h"

namespace tarvo::gdi {

namespace {

// The axes of a blit from `src` onto b.dstRect (w and h carry the destination's signs): identity
// when sizes and directions agree, else stretch tables for the visible part. False when nothing
// of the source lands on the destination.
bool SetUpSource(Blit& b, int w, int h, const SourceArea& src, const RECT& visible) {
  const Surface& s = *src.surface;
  RECT sr = Normalized(RECT{src.x, src.y, ClampCoord(int64_t{src.x} + src.w), ClampCoord(int64_t{src.y} + src.h)});
  int dw = b.dstRect.right - b.dstRect.left, dh = b.dstRect.bottom - b.dstRect.top;
  int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  // Mirrored only when exactly one side is negative; -10 onto -10 runs the same way on both and
  // can still be identity.
  bool mirrorX = (w < 0) != (src.w < 0), mirrorY = (h < 0) != (src.h < 0);
  b.src = &s;
  if (dw == sw && dh == sh && !mirrorX && !mirrorY) {
    b.ax = IdentityAxis(sr.left - b.dstRect.left);
    b.ay = IdentityAxis(sr.top - b.dstRect.top);
    // Only the part whose source lies on the source surface is drawn.
    RECT inside{-b.ax.offset, -b.ay.offset, s.width - b.ax.offset, s.height - b.ay.offset};
    // Axis::At does not check identity positions, so this cut keeps reads on the surface. Source
    // left 5 drawn at 20 gives offset -15; with a source width of 40, only columns 15 to 54 have a
    // source.
    b.dstRect = Intersection(b.dstRect, inside);
    return !IsEmptyRect(b.dstRect);
  }
  // An empty source cannot be stretched; BlitToDc treats this as success with nothing drawn.
  if (sw == 0 || sh == 0) return false;
  // The tables cover only the visible pixels, counted from the edge of dstRect as Axis::At
  // expects.
  b.ax = StretchAxis(dw, sr.left, sw, mirrorX, s.width, visible.left - b.dstRect.left, visible.right - b.dstRect.left);
  b.ay = StretchAxis(dh, sr.top, sh, mirrorY, s.height, visible.top - b.dstRect.top, visible.bottom - b.dstRect.top);
  return true;
}

}  // namespace

// b comes by value because its rectangle, axes, converter and pattern are filled in here. dstRect
// must be known before visible, and visible before the stretch tables are built.
bool BlitToDc(DcObject& dc, int x, int y, int w, int h, const SourceArea& src, Blit b) {
  Surface* dst = dc.Target();
  if (!dst) return false;
  POINT p = dc.ToSurface(x, y);
  b.dst = dst;
  b.dstRect = Normalized(RECT{p.x, p.y, ClampCoord(int64_t{p.x} + w), ClampCoord(int64_t{p.y} + h)});
  RECT visible = Intersection(b.dstRect, dc.DrawClip().Bounds());
  // Nothing to draw still counts as success; false is kept for a missing target.
  if (IsEmptyRect(visible)) return true;
  // Declared at this level because b.pattern points to it until RunBlit returns.
  Pattern pattern;
  if (b.op == BlitOp::Rop && RopUsesPattern(b.rop)) {
    pattern = MakePattern(dc, dc.state.brush);
    b.pattern = &pattern;
  }
  if (src.surface && !SetUpSource(b, w, h, src, visible)) return true;
  // Text and background colours come from the destination DC, the key from the source area.
  if (src.surface) b.convert = Converter(*src.surface, *dst, dc.state.text, dc.state.background, src.key, src.keyed);
  RunBlit(b, dc.DrawClip());
  return true;
}

namespace {
// Null until SetScreenReader sets it, and SourceOf then skips the call.
ScreenReader g_screenReader = nullptr;
}  // namespace

void SetScreenReader(ScreenReader reader) { g_screenReader = reader; }

}  // namespace tarvo::gdi

using namespace tarvo::gdi;

namespace {

// The source area of a source DC in surface coordinates.
bool SourceOf(HDC handle, int x, int y, int w, int h, SourceArea* out) {
  DcObject* dc = FindDc(handle);
  if (!dc || !dc->Target()) return false;
  POINT p = dc->ToSurface(x, y);
  // Runs before the source pixels are read, and only for a non-memory DC that targets the screen
  // surface.
  if (!dc->memory && g_screenReader && dc->Target() == &ScreenSurface())
    g_screenReader(*dc->Target(), RECT{p.x, p.y, p.x + std::abs(w), p.y + std::abs(h)});
  *out = SourceArea{dc->Target(), p.x, p.y, w, h, dc->state.background, true};
  return true;
}

BOOL RopBlit(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  DcObject* dc = FindDc(dest);
  if (!dc) return FALSE;
  Blit b;
  b.op = BlitOp::Rop;
  // The ternary index is in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
  b.rop = static_cast<uint8_t>(rop >> 16);
  b.stretchMode = dc->state.stretchMode;
  SourceArea area;
  // A rop without a source never looks at src, so it may be null; area.surface then stays null and
  // BlitToDc skips the source setup.
  if (RopUsesSource(b.rop) && !SourceOf(src, sx, sy, sw, sh, &area)) return FALSE;
  return BlitToDc(*dc, x, y, w, h, area, b) ? TRUE : FALSE;
}

}  // namespace

BOOL WINAPI BitBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  // Equal sizes and signs lead SetUpSource to identity axes, which the fast paths require.
  return RopBlit(dc, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL WINAPI StretchBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop) {
  if (RopUsesSource(static_cast<uint8_t>(rop >> 16)) && (srcWidth == 0 || srcHeight == 0)) return FALSE;
  return RopBlit(dc, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  // RopBlit gets a null source here, so rops that need one are refused first.
  if (RopUsesSource(static_cast<uint8_t>(rop >> 16))) return FALSE;
  return RopBlit(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}

BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                           int srcWidth, int srcHeight, UINT transparent) {
  DcObject* dc = FindDc(dest);
  SourceArea area;
  // A destination of zero size passes and draws nothing in BlitToDc, while a zero source size
  // fails.
  if (!dc || width < 0 || height < 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
  if (!SourceOf(src, srcX, srcY, srcWidth, srcHeight, &area)) return FALSE;
  const Surface& s = *area.surface;
  Blit b;
  b.op = BlitOp::Transparent;
  // Stored as a raw source value, since GeneralBlit compares before converting.
  b.key = ColorToPixel(s, transparent & 0xFFFFFF);
  return BlitToDc(*dc, x, y, width, height, area, b) ? TRUE : FALSE;
}

BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, BLENDFUNCTION blend) {
  DcObject* dc = FindDc(dest);
  SourceArea area;
  if (!dc || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  if (blend.BlendOp != AC_SRC_OVER || !SourceOf(src, srcX, srcY, srcWidth, srcHeight, &area)) return FALSE;
  const Surface& s = *area.surface;
  // The source rectangle must lie on the source; per-pixel alpha needs 32-bit pixels.
  if (area.x < 0 || area.y < 0 || area.x + srcWidth > s.width || area.y + srcHeight > s.height) return FALSE;
  if ((blend.AlphaFormat & AC_SRC_ALPHA) && s.format != PixelFormat::Bgra32) return FALSE;
  Blit b;
  b.op = BlitOp::Alpha;
  b.blend = blend;
  return BlitToDc(*dc, x, y, width, height, area, b) ? TRUE : FALSE;
}
