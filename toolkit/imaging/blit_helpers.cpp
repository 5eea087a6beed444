// Blits the toolkit's pictures and skins share.
#include "blit_helpers.h"

#include <algorithm>
#include <cstdlib>

#include "dib_helpers.h"
#include "gdi_scope.h"

using tarvo::gdi_scope::ScreenDC;
using tarvo::gdi_scope::SelectedBitmap;
using tarvo::gdi_scope::TempBitmap;

// Draws bitmaps and DC areas with plain GDI blits, building transparency from monochrome masks and
// raster operations. The keyed, grey and blended draws work on temporary memory bitmaps that the
// scope objects release on every return. The fills share one route: DrawBitmapTiled selects the
// bitmap once, then stretches, copies or tiles it, or lets Across lay out columns while NineGrid
// picks the source row for each band.
BOOL DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
  int w = 0, h = 0;
  if (!dc || !GetBitmapSize(bitmap, &w, &h)) return FALSE;
  SelectedBitmap src(bitmap, dc);
  if (!src.ok()) return FALSE;
  SetStretchBltMode(dc, COLORONCOLOR);
  return BitBlt(dc, x, y, w, h, src.dc(), 0, 0, SRCCOPY);
}

BOOL DrawKeyedBitmap(HBITMAP bitmap, COLORREF key, int mode, HDC dc, int x, int y, int width, int height,
                     BOOL grey) {
  int bw = 0, bh = 0;
  if ((mode != 1 && mode != 2) || !dc || !GetBitmapSize(bitmap, &bw, &bh)) return FALSE;
  // The copy is made at the absolute size and mirrored only by the last blit. A width of -32 with
  // height 32 gives a 32 by 32 copy, drawn by put with dw = -32; if either size is 0, both come
  // from the bitmap.
  const int cw = width && height ? std::abs(width) : bw;
  const int ch = width && height ? std::abs(height) : bh;
  ScreenDC screen;
  TempBitmap copy(screen.dc(), cw, ch);
  TempBitmap mask(screen.dc(), CreateBitmap(cw, ch, 1, 1, nullptr));
  SelectedBitmap source(bitmap, screen.dc());
  if (!copy.ok() || !mask.ok() || !source.ok()) return FALSE;
  // COLORONCOLOR drops pixels instead of averaging them, so scaled key pixels keep the exact key
  // colour and still match the mask.
  SetStretchBltMode(copy.dc(), COLORONCOLOR);
  if (cw == bw && ch == bh) {
    BitBlt(copy.dc(), 0, 0, cw, ch, source.dc(), 0, 0, SRCCOPY);
  } else {
    StretchBlt(copy.dc(), 0, 0, cw, ch, source.dc(), 0, 0, bw, bh, SRCCOPY);
  }
  // Mask: 1 where the copy holds the key. ANDed onto the copy through black/white, key pixels go black.
  SetBkColor(copy.dc(), key);
  // Blitting colour to monochrome sets a bit where the pixel equals the source DC's background
  // colour, so the key must be set on the copy's DC before this.
  BitBlt(mask.dc(), 0, 0, cw, ch, copy.dc(), 0, 0, SRCCOPY);
  SetBkColor(copy.dc(), RGB(0, 0, 0));
  SetTextColor(copy.dc(), RGB(255, 255, 255));
  BitBlt(copy.dc(), 0, 0, cw, ch, mask.dc(), 0, 0, SRCAND);
  // A monochrome source expands set bits to the background colour and clear bits to the text
  // colour. Key pixels thus AND with white and keep the destination; the others AND with black, or
  // with grey, which lets part of the destination through.
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, grey ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
  auto put = [&](HDC from, DWORD rop) {
    if (width == cw && height == ch) return BitBlt(dc, x, y, cw, ch, from, 0, 0, rop);
    const int dw = width && height ? width : cw, dh = width && height ? height : ch;
    return StretchBlt(dc, x, y, dw, dh, from, 0, 0, cw, ch, rop);
  };
  if (mode == 1) return put(mask.dc(), SRCAND) && put(copy.dc(), SRCPAINT);
  // Key pixels are black in the copy by now, and XOR with 0 leaves the destination as it was.
  return put(copy.dc(), SRCINVERT);
}

void DrawThroughGrey(CDC* dst, int x, int y, int width, int height, CDC* src) {
  if (!dst || !src || !dst->m_hDC) return;
  TempBitmap grey(dst->m_hDC, width, height);
  if (!grey.ok()) return;
  // ANDing with 0x7F clears the top bit of each channel, so 0xC8 becomes 0x48 and 0x30 stays.
  HBRUSH brush = CreateSolidBrush(RGB(0x7F, 0x7F, 0x7F));
  RECT all{0, 0, width, height};
  FillRect(grey.dc(), &all, brush);
  DeleteObject(brush);
  BitBlt(dst->m_hDC, x, y, width, height, grey.dc(), 0, 0, SRCAND);
  BitBlt(dst->m_hDC, x, y, width, height, src->m_hDC, 0, 0, SRCPAINT);
}

BOOL BlitTransparentDC(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       const COLORREF* key) {
  if (!dst || !src || !key || width <= 0 || height <= 0) return FALSE;
  TempBitmap copy(dst, width, height);
  TempBitmap mask(dst, CreateBitmap(width, height, 1, 1, nullptr));
  if (!copy.ok() || !mask.ok()) return FALSE;
  // The work starts from the destination's present pixels and returns in one final blit, so the
  // steps between are not seen.
  BitBlt(copy.dc(), 0, 0, width, height, dst, x, y, SRCCOPY);
  const COLORREF oldBk = SetBkColor(src, *key);
  BitBlt(mask.dc(), 0, 0, width, height, src, srcX, srcY, SRCCOPY);
  SetBkColor(src, oldBk);
  // Key pixels: (d ^ s) & 1 ^ s = d; others: (d ^ s) & 0 ^ s = s.
  SetBkColor(copy.dc(), RGB(255, 255, 255));
  SetTextColor(copy.dc(), RGB(0, 0, 0));
  SetStretchBltMode(copy.dc(), COLORONCOLOR);
  BitBlt(copy.dc(), 0, 0, width, height, src, srcX, srcY, SRCINVERT);
  BitBlt(copy.dc(), 0, 0, width, height, mask.dc(), 0, 0, SRCAND);
  BitBlt(copy.dc(), 0, 0, width, height, src, srcX, srcY, SRCINVERT);
  return BitBlt(dst, x, y, width, height, copy.dc(), 0, 0, SRCCOPY);
}

BOOL BlendDC(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int percent) {
  if (!dst || !src || width <= 0 || height <= 0) return FALSE;
  // Rounds the percentage to 256ths: 50 gives 12850 / 100 = 128. From 0 to 100 the level stays
  // within 0 to 256, which keeps each mixed byte between its two inputs.
  const int level = (percent * 256 + 50) / 100;
  const int w = (width + 1) & ~1;
  void* dBits = nullptr;
  void* sBits = nullptr;
  TempBitmap d(dst, CreateDibSection32(dst, w, height, nullptr, &dBits));
  TempBitmap s(dst, CreateDibSection32(dst, w, height, nullptr, &sBits));
  if (!d.ok() || !s.ok()) return FALSE;
  BitBlt(d.dc(), 0, 0, width, height, dst, x, y, SRCCOPY);
  BitBlt(s.dc(), 0, 0, width, height, src, srcX, srcY, SRCCOPY);
  auto* dp = static_cast<BYTE*>(dBits);
  const auto* sp = static_cast<const BYTE*>(sBits);
  // Walks whole section rows, including the extra column of an odd width, which is never copied
  // back. With level 128, a destination byte of 200 over a source byte of 100 gives 100 + (12800
  // >> 8) = 150.
  for (size_t i = 0, n = static_cast<size_t>(w) * height * 4; i < n; ++i)
    dp[i] = static_cast<BYTE>(sp[i] + (((dp[i] - sp[i]) * level) >> 8));
  return BitBlt(dst, x, y, width, height, d.dc(), 0, 0, SRCCOPY);
}

namespace {

// One band of a three-part row: left third, repeated middle thirds, right third (its right edge
// when the band is narrower than two thirds).
struct Across {
  HDC dc;
  HDC src;
  int left, right;  // destination columns
  int sx, cw;       // source left and third width

  void Band(int y, int h, int sy) const {
    const int width = right - left;
    int x = left;
    const int first = std::min(cw, width);
    BitBlt(dc, x, y, first, h, src, sx, sy, SRCCOPY);
    x += first;
    // Stops one third short of the right edge. With cw 30 and columns 0 to 100, the left part ends
    // at 30, middles of 30 and 10 reach 70, and the right third fills the rest. A cw of 0 would
    // never advance, so callers require a source at least 3 wide.
    while (x < right - cw) {
      const int w = std::min(right - x - cw, cw);
      BitBlt(dc, x, y, w, h, src, sx + cw, sy, SRCCOPY);
      x += w;
    }
    // In a band 40 wide with cw 30, only 10 columns remain; the offset 60 + 20 takes the last 10
    // of the right third, keeping its outer edge.
    if (width > cw)
      BitBlt(dc, x, y, right - x, h, src, sx + 2 * cw + std::max(0, 2 * cw - width), sy, SRCCOPY);
  }
};

void Tile(HDC dc, const RECT& d, HDC src, int sx, int sy, int sw, int sh) {
  for (int y = d.top; y < d.bottom; y += sh) {
    const int h = std::min(sh, static_cast<int>(d.bottom) - y);
    for (int x = d.left; x < d.right; x += sw)
      BitBlt(dc, x, y, std::min(sw, static_cast<int>(d.right) - x), h, src, sx, sy, SRCCOPY);
  }
}

void NineGrid(const Across& across, const RECT& d, int sy, int ch) {
  int band = 0;
  for (int y = d.top; y < d.bottom; ++band) {
    const int h = std::min(ch, static_cast<int>(d.bottom) - y);
    int row;
    if (band == 0) {
      row = sy;
    } else if (band == 1 && h < ch) {
      // When the second band is also a short last one, it takes the bottom rows of the source:
      // with ch 10 and height 15, the last 5 rows come from row 25.
      row = sy + 3 * ch - h;
    } else if (y >= d.bottom - ch) {
      row = sy + 2 * ch;
    } else {
      row = sy + ch;
    }
    across.Band(y, h, row);
    y += h;
  }
}

}  // namespace

void DrawBitmapTiled(CDC* dc, const RECT* dst, HBITMAP bitmap, int mode, const RECT* src, int /*spare*/) {
  int bw = 0, bh = 0;
  if (!dc || !dc->m_hDC || !dst || !GetBitmapSize(bitmap, &bw, &bh)) return;
  SelectedBitmap mem(bitmap, dc->m_hDC);
  if (!mem.ok()) return;
  const RECT s = src ? *src : RECT{0, 0, bw, bh};
  const int sx = s.left, sy = s.top, sw = s.right - s.left, sh = s.bottom - s.top;
  const RECT& d = *dst;
  const int W = d.right - d.left, H = d.bottom - d.top;
  HDC out = dc->m_hDC;
  const Across across{out, mem.dc(), d.left, d.right, sx, sw / 3};
  // Cells of no size would never advance the fill: such a source draws nothing in modes 3 to 5.
  switch (mode) {
    case 1: BitBlt(out, d.left, d.top, W, H, mem.dc(), sx, sy, SRCCOPY); break;
    case 3:
      if (sw > 0 && sh > 0) Tile(out, d, mem.dc(), sx, sy, sw, sh);
      break;
    case 4:
      if (sw < 3 || sh <= 0) break;
      for (int y = d.top; y < d.bottom; y += sh)
        across.Band(y, std::min(sh, static_cast<int>(d.bottom) - y), sy);
      break;
    case 5:
      if (sw >= 3 && sh >= 3) NineGrid(across, d, sy, sh / 3);
      break;
    default: StretchBlt(out, d.left, d.top, W, H, mem.dc(), sx, sy, sw, sh, SRCCOPY); break;
  }
}
