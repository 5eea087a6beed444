// The helper library's drawing helpers.
#include "helpers_draw.h"

#include <cstring>

#include "afx_res.h"
#include "blit_helpers.h"
#include "dib_helpers.h"
#include "gdi_scope.h"

using tarvo::gdi_scope::ScreenDC;
using tarvo::gdi_scope::SelectedBitmap;
using tarvo::gdi_scope::TempBitmap;

namespace {

// Copies, stretches, keys and blends pixels between DCs and bitmaps through GDI. Forms that take a
// bitmap select it into a temporary memory DC with WithBitmap and then call the matching DC form,
// while whole-bitmap forms look up the size first and pass it on as the source rectangle. Forms
// that take the key from a pixel read that colour before they draw. Plain and stretched keyed
// draws end in BlitTransparentDC; the blends go through Blend, which compares and mixes the pixels
// itself. Handles passed in stay the caller's.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Runs `draw` with the bitmap selected into a DC compatible with `like`.
template <typename Draw>
BOOL WithBitmap(HDC like, HBITMAP bitmap, Draw draw) {
  if (!like || !bitmap) return FALSE;
  // GDI lets a bitmap be selected into one DC at a time, so a bitmap the caller still has selected
  // elsewhere fails here and the draw is not run. `mem` outlives the call to `draw`, then
  // deselects the bitmap.
  SelectedBitmap mem(bitmap, like);
  return mem.ok() ? draw(mem.dc()) : FALSE;
}

}  // namespace

BOOL LoadBitmapFromResource(CBitmap* bitmap, UINT id) {
  if (!bitmap) return FALSE;
  LPCSTR name = MAKEINTRESOURCEA(id);
  // The same name is used to find the module and to load from it. A failed load hands NULL to
  // Attach, whose result is the return value.
  return bitmap->Attach(LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name));
}

void DrawTransparentBitmap(CDC* target, const RECT& rect, CDC* source, POINT point, COLORREF key) {
  if (!target || !source) return;
  BlitTransparentDC(target->m_hDC, rect.left, rect.top, Width(rect), Height(rect), source->m_hDC, point.x,
                    point.y, &key);
}

void DrawTransparentBitmapOnDC(HDC target, const RECT& rect, CDC* source, POINT point, COLORREF key) {
  // The wrapper only borrows `target`: without the Detach below, the CDC destructor would delete
  // the caller's DC.
  CDC dc;
  dc.Attach(target);
  DrawTransparentBitmap(&dc, rect, source, point, key);
  dc.Detach();
}

BOOL BlitRect(HDC dst, const RECT& rect, HDC src, int sx, int sy) {
  if (!dst || !src) return FALSE;
  return BitBlt(dst, rect.left, rect.top, Width(rect), Height(rect), src, sx, sy, SRCCOPY);
}

BOOL BlitRectFromOrigin(HDC dst, const RECT& rect, HDC src) { return BlitRect(dst, rect, src, 0, 0); }

BOOL BlitBitmap(HDC dst, const RECT& rect, HBITMAP src, int sx, int sy) {
  return WithBitmap(dst, src, [&](HDC mem) { return BlitRect(dst, rect, mem, sx, sy); });
}

BOOL BlitBitmapFromOrigin(HDC dst, const RECT& rect, HBITMAP src) { return BlitBitmap(dst, rect, src, 0, 0); }

BOOL StretchRect(HDC dst, const RECT& rect, HDC src, const RECT& srcRect) {
  if (!dst || !src) return FALSE;
  // COLORONCOLOR drops surplus rows and columns instead of combining them, so no new colours
  // arise. The mode remains set on `dst` after the call.
  SetStretchBltMode(dst, COLORONCOLOR);
  return StretchBlt(dst, rect.left, rect.top, Width(rect), Height(rect), src, srcRect.left, srcRect.top,
                    Width(srcRect), Height(srcRect), SRCCOPY);
}

BOOL StretchBitmap(HDC dst, const RECT& rect, HBITMAP src, const RECT& srcRect) {
  return WithBitmap(dst, src, [&](HDC mem) { return StretchRect(dst, rect, mem, srcRect); });
}

BOOL StretchBitmapWhole(HDC dst, const RECT& rect, HBITMAP src) {
  int w = 0, h = 0;
  if (!GetBitmapSize(src, &w, &h)) return FALSE;
  return StretchBitmap(dst, rect, src, RECT{0, 0, w, h});
}

BOOL TransparentRect(HDC dst, const RECT& rect, HDC src, int sx, int sy, COLORREF key) {
  return BlitTransparentDC(dst, rect.left, rect.top, Width(rect), Height(rect), src, sx, sy, &key);
}

BOOL TransparentRectFromOrigin(HDC dst, const RECT& rect, HDC src, COLORREF key) {
  return TransparentRect(dst, rect, src, 0, 0, key);
}

BOOL TransparentRectKeyAt(HDC dst, const RECT& rect, HDC src, int sx, int sy, int keyX, int keyY) {
  if (!src) return FALSE;
  // (keyX, keyY) are coordinates in the source DC itself, not offsets from (sx, sy). GetPixel
  // gives CLR_INVALID outside the clipping region, and then nothing is drawn.
  const COLORREF key = GetPixel(src, keyX, keyY);
  return key != CLR_INVALID && TransparentRect(dst, rect, src, sx, sy, key);
}

BOOL TransparentBitmap(HDC dst, const RECT& rect, HBITMAP src, int sx, int sy, COLORREF key) {
  return WithBitmap(dst, src, [&](HDC mem) { return TransparentRect(dst, rect, mem, sx, sy, key); });
}

BOOL TransparentBitmapFromOrigin(HDC dst, const RECT& rect, HBITMAP src, COLORREF key) {
  return TransparentBitmap(dst, rect, src, 0, 0, key);
}

BOOL TransparentBitmapKeyAt(HDC dst, const RECT& rect, HBITMAP src, int sx, int sy, int keyX, int keyY) {
  return WithBitmap(dst, src,
                    [&](HDC mem) { return TransparentRectKeyAt(dst, rect, mem, sx, sy, keyX, keyY); });
}

BOOL TransparentStretch(HDC dst, const RECT& rect, HDC src, const RECT& srcRect, COLORREF key) {
  // Stretched first into a bitmap of the target's size, then drawn keyed as the plain forms are.
  if (!dst || !src || Width(rect) <= 0 || Height(rect) <= 0) return FALSE;
  // Compatible with `dst`, so the stretched pixels are in the target's format before the key is
  // compared. Both sides of `rect` must be positive, as they become the size of this bitmap;
  // mirrored targets are refused above.
  TempBitmap stretched(dst, Width(rect), Height(rect));
  if (!stretched.ok()) return FALSE;
  // Matters more here than in a plain stretch: a mode that averages pixels would blend the key
  // into its neighbours, and those edge pixels would no longer match it and would be drawn.
  SetStretchBltMode(stretched.dc(), COLORONCOLOR);
  if (!StretchBlt(stretched.dc(), 0, 0, Width(rect), Height(rect), src, srcRect.left, srcRect.top,
                  Width(srcRect), Height(srcRect), SRCCOPY))
    return FALSE;
  return TransparentRect(dst, rect, stretched.dc(), 0, 0, key);
}

BOOL TransparentStretchBitmap(HDC dst, const RECT& rect, HBITMAP src, const RECT& srcRect, COLORREF key) {
  return WithBitmap(dst, src, [&](HDC mem) { return TransparentStretch(dst, rect, mem, srcRect, key); });
}

BOOL TransparentStretchKeyAt(HDC dst, const RECT& rect, HDC src, const RECT& srcRect, int keyX, int keyY) {
  if (!src) return FALSE;
  // Read from the unstretched source, so the key does not depend on the scaling or on where
  // `srcRect` begins.
  const COLORREF key = GetPixel(src, keyX, keyY);
  return key != CLR_INVALID && TransparentStretch(dst, rect, src, srcRect, key);
}

BOOL TransparentStretchWhole(HDC dst, const RECT& rect, HBITMAP src, COLORREF key) {
  int w = 0, h = 0;
  if (!GetBitmapSize(src, &w, &h)) return FALSE;
  return TransparentStretchBitmap(dst, rect, src, RECT{0, 0, w, h}, key);
}

BOOL TransparentStretchWholeKeyAt(HDC dst, const RECT& rect, HBITMAP src, int keyX, int keyY) {
  // GetPixelOfBitmap has released the bitmap from its own DC by the time it returns, which lets
  // the stretch below select it again.
  const COLORREF key = GetPixelOfBitmap(src, keyX, keyY);
  return key != CLR_INVALID && TransparentStretchWhole(dst, rect, src, key);
}

BOOL GetDCBitmapSize(HDC dc, SIZE* size) {
  if (!dc || !size) return FALSE;
  int w = 0, h = 0;
  // The handle from GetCurrentObject still belongs to the DC and must not be deleted here. `size`
  // is written only on success.
  if (!GetBitmapSize(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)), &w, &h)) return FALSE;
  *size = SIZE{w, h};
  return TRUE;
}

COLORREF GetPixelOfBitmap(HBITMAP bitmap, int x, int y) {
  if (!bitmap) return CLR_INVALID;
  // With no `like` the memory DC is compatible with the screen. The colour is read before `mem`
  // deselects the bitmap.
  SelectedBitmap mem(bitmap);
  return mem.ok() ? GetPixel(mem.dc(), x, y) : CLR_INVALID;
}

HBITMAP CreateDIBSection32(HDC dc, int width, int height, void** bits) {
  BITMAPINFO info{};
  // The negative height makes the section top-down, so the first bytes are the top row. At 32 bits
  // a row is exactly width × 4 bytes with no padding, which Blend relies on to walk the pixels in
  // one run.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  // On failure the caller's pointer is set to NULL rather than left as it was. The pixels belong
  // to the bitmap and go when it is deleted.
  if (bits) *bits = bitmap ? pixels : nullptr;
  return bitmap;
}

namespace {

// Both areas in 32-bit sections, mixed per byte, the result blitted back; key pixels of the
// source (when a key is given) leave the destination as it was.
BOOL Blend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int percent,
           const COLORREF* key) {
  if (!dst || !src || width <= 0 || height <= 0) return FALSE;
  void* dBits = nullptr;
  void* sBits = nullptr;
  // TempBitmap owns the section, so each early return below frees it. A failed section arrives as
  // NULL and is caught by ok() before its bits are used.
  TempBitmap d(dst, CreateDIBSection32(dst, width, height, &dBits));
  TempBitmap s(dst, CreateDIBSection32(dst, width, height, &sBits));
  if (!d.ok() || !s.ok()) return FALSE;
  // The destination is read first because the mix needs its present pixels, and because skipped
  // key pixels must go back unchanged in the final blit.
  BitBlt(d.dc(), 0, 0, width, height, dst, x, y, SRCCOPY);
  BitBlt(s.dc(), 0, 0, width, height, src, sx, sy, SRCCOPY);
  auto* dp = static_cast<BYTE*>(dBits);
  const auto* sp = static_cast<const BYTE*>(sBits);
  // In the order a 32-bit section stores a pixel: blue, green, red. RGB(255, 128, 0) becomes {0,
  // 128, 255}. The zeros without a key are never compared.
  const BYTE keyBytes[3] = {key ? GetBValue(*key) : BYTE{0}, key ? GetGValue(*key) : BYTE{0},
                            key ? GetRValue(*key) : BYTE{0}};
  // The count is widened before the multiplication so that a large area does not overflow int.
  // Both pointers advance in the loop header, so the `continue` for key pixels keeps them in step.
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i, dp += 4, sp += 4) {
    // Three bytes only: the fourth byte of the pixel is no part of the colour and must not spoil a
    // match.
    if (key && std::memcmp(sp, keyBytes, 3) == 0) continue;
    // For `percent` 25, source 200 and destination 100 give (200 × 25 + 100 × 75) / 100 = 125.
    // `percent` has to lie in 0 to 100, as a result outside a byte would wrap in the cast. The
    // fourth byte is mixed like the others.
    for (int c = 0; c < 4; ++c) dp[c] = static_cast<BYTE>((sp[c] * percent + dp[c] * (100 - percent)) / 100);
  }
  return BitBlt(dst, x, y, width, height, d.dc(), 0, 0, SRCCOPY);
}

}  // namespace

BOOL BlendBitmaps(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int percent) {
  return Blend(dst, x, y, width, height, src, sx, sy, percent, nullptr);
}

BOOL BlendBitmapsKeyed(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int percent,
                       COLORREF key) {
  return Blend(dst, x, y, width, height, src, sx, sy, percent, &key);
}

BOOL BlendRect(HDC dst, const RECT& rect, HDC src, POINT from, int percent) {
  return Blend(dst, rect.left, rect.top, Width(rect), Height(rect), src, from.x, from.y, percent, nullptr);
}

BOOL BlendRectKeyed(HDC dst, const RECT& rect, HDC src, POINT from, int percent, COLORREF key) {
  return Blend(dst, rect.left, rect.top, Width(rect), Height(rect), src, from.x, from.y, percent, &key);
}

void GetScreenSize(int* width, int* height) {
  ScreenDC screen;
  // Either pointer may be NULL when the caller wants only one side.
  if (width) *width = GetDeviceCaps(screen.dc(), HORZRES);
  if (height) *height = GetDeviceCaps(screen.dc(), VERTRES);
}
