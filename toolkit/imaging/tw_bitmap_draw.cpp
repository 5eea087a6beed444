// CTWBitmap's draw modes: plain, centred, stretched, tiled, masked and the nine-grid frame.
#include <algorithm>
#include <memory>

#include "gdi_scope.h"
#include "tw_bitmap.h"

using tarvo::gdi_scope::SelectedBitmap;
using tarvo::gdi_scope::TempBitmap;

// Where the image (and its mask) lie in the picture.
struct CTWBitmap::Source {
  int ix, iy, iw, ih;
  bool masked;
  int mx, my;
};

// Draws the part once at its own size. m_dwRop applies only to the unmasked case; the masked one
// needs a `temp` of at least iw x ih pixels.
void CTWBitmap::DrawPart(HDC dc, HDC mem, HDC temp, const Source& s, int x, int y) {
  if (!s.masked) {
    BitBlt(dc, x, y, s.iw, s.ih, mem, s.ix, s.iy, m_dwRop);
    return;
  }
  // Composed off-screen so the destination never shows the half-drawn state.
  BitBlt(temp, 0, 0, s.iw, s.ih, dc, x, y, SRCCOPY);
  // The mask is white where the background shows through and black under the image: AND clears the
  // image's area, then OR adds the image, which has to be black wherever the mask is white.
  BitBlt(temp, 0, 0, s.iw, s.ih, mem, s.mx, s.my, SRCAND);
  BitBlt(temp, 0, 0, s.iw, s.ih, mem, s.ix, s.iy, SRCPAINT);
  BitBlt(dc, x, y, s.iw, s.ih, temp, 0, 0, SRCCOPY);
}

bool CTWBitmap::Draw(CDC* cdc, int x, int y, int w, int h, UINT flags, const POINT* srcPoint,
                     const POINT* maskPoint, SIZE srcSize) {
  SIZE size;
  if (!cdc || !cdc->m_hDC || !GetSize(&size)) return false;
  HDC dc = cdc->m_hDC;
  SelectedBitmap mem(static_cast<HBITMAP>(m_hObject), dc);
  if (!mem.ok()) return false;
  HPALETTE oldDc = nullptr, oldMem = nullptr;
  if (m_hPalette) {
    oldDc = ::SelectPalette(dc, m_hPalette, m_bPaletteBackground);
    oldMem = ::SelectPalette(mem.dc(), m_hPalette, m_bPaletteBackground);
    ::RealizePalette(dc);
    ::RealizePalette(mem.dc());
  }
  Source s{};
  s.masked = (flags & TWBMP_MASKED) != 0;
  // A chosen part is drawn masked only when a maskPoint comes with it; without one the flag is
  // dropped.
  if (srcPoint) {
    s = Source{srcPoint->x, srcPoint->y, srcSize.cx, srcSize.cy, s.masked && maskPoint, 0, 0};
    if (s.masked) s.mx = maskPoint->x, s.my = maskPoint->y;
  } else if (s.masked) {
    // The image is the left half and the mask the right: a 64 x 32 picture gives a 32 x 32 image
    // at (0, 0) with its mask at (32, 0).
    s = Source{0, 0, size.cx / 2, size.cy, true, size.cx / 2, 0};
  } else {
    s = Source{0, 0, size.cx, size.cy, false, 0, 0};
  }
  // With a zero width or height, as DrawAt passes, no clipping is set.
  const int saved = w && h ? SaveDC(dc) : 0;
  if (saved) IntersectClipRect(dc, x, y, x + w, y + h);
  std::unique_ptr<TempBitmap> temp;
  if (s.masked) temp = std::make_unique<TempBitmap>(dc, std::max(w, s.iw), std::max(h, s.ih));
  HDC tempDc = temp && temp->ok() ? temp->dc() : nullptr;
  if (s.masked && !tempDc) s.masked = false;  // no room to compose: drawn unmasked
  if (flags & TWBMP_TILE) {
    // Tiles step by the part's size and the clip cuts the last ones: from y = 0, a height of 100
    // with 32-pixel parts starts rows at 0, 32, 64 and 96. The tests for a positive size keep an
    // empty part from looping forever.
    for (int ty = y; s.ih > 0 && ty < y + h; ty += s.ih)
      for (int tx = x; s.iw > 0 && tx < x + w; tx += s.iw) {
        const RECT tile{tx, ty, tx + s.iw, ty + s.ih};
        if (RectVisible(dc, &tile)) DrawPart(dc, mem.dc(), tempDc, s, tx, ty);
      }
  } else if (flags & TWBMP_STRETCH) {
    if (s.masked) {
      StretchBlt(dc, x, y, w, h, mem.dc(), s.mx, s.my, s.iw, s.ih, SRCAND);
      StretchBlt(dc, x, y, w, h, mem.dc(), s.ix, s.iy, s.iw, s.ih, SRCPAINT);
    } else {
      StretchBlt(dc, x, y, w, h, mem.dc(), s.ix, s.iy, s.iw, s.ih, m_dwRop);
    }
  } else {
    // A width of 100 and a 32-pixel image move x by 34; with DrawAt's zero width x moves by -16,
    // so the image is centred on the point itself.
    if (flags & TWBMP_CENTER_H) x += (w - s.iw) / 2;
    if (flags & TWBMP_CENTER_V) y += (h - s.ih) / 2;
    DrawPart(dc, mem.dc(), tempDc, s, x, y);
  }
  temp.reset();
  if (m_hPalette) {
    ::SelectPalette(mem.dc(), oldMem, TRUE);
    ::SelectPalette(dc, oldDc, TRUE);
  }
  if (saved) RestoreDC(dc, saved);
  return true;
}

bool CTWBitmap::DrawInRect(CDC* dc, const RECT* rect, UINT flags, const POINT* srcPoint,
                           const POINT* maskPoint, SIZE srcSize) {
  RECT client{};
  if (!rect) {
    HWND window = dc ? ::WindowFromDC(dc->m_hDC) : nullptr;
    if (!window || !::GetClientRect(window, &client)) return false;
    rect = &client;
  }
  return Draw(dc, rect->left, rect->top, rect->right - rect->left + 1, rect->bottom - rect->top + 1, flags,
              srcPoint, maskPoint, srcSize);
}

bool CTWBitmap::DrawNineGrid(CDC* dc, const RECT& rect, int margin, BOOL centre) {
  SIZE size{};
  GetSize(&size);
  const int L = rect.left - margin, T = rect.top - margin;
  const int W = rect.right - rect.left + 2 * margin, H = rect.bottom - rect.top + 2 * margin;
  // Whole-number thirds: a 32 x 32 picture gives cells of 10 pixels, and its last two columns and
  // rows are not used.
  const int cw = size.cx / 3, ch = size.cy / 3;
  const SIZE cell{cw, ch};
  struct Cell {
    int x, y, w, h;
    UINT flags;
    POINT from;
  };
  // Rows run from the top left. A 100-pixel wide rectangle with margin 2 gives W = 104, so
  // 10-pixel cells leave 84 pixels to tile between the corners. When W is below two cells that
  // width is negative and the tile loop runs zero times.
  const Cell cells[] = {
      {L, T, cw, ch, 0, {0, 0}},
      {L + cw, T, W - 2 * cw, ch, TWBMP_TILE, {cw, 0}},
      {L + W - cw, T, cw, ch, 0, {2 * cw, 0}},
      {L, T + ch, cw, H - 2 * ch, TWBMP_TILE, {0, ch}},
      {L + cw, T + ch, W - 2 * cw, H - 2 * ch, TWBMP_TILE, {cw, ch}},
      {L + W - cw, T + ch, cw, H - 2 * ch, TWBMP_TILE, {2 * cw, ch}},
      {L, T + H - ch, cw, ch, 0, {0, 2 * ch}},
      {L + cw, T + H - ch, W - 2 * cw, ch, TWBMP_TILE, {cw, 2 * ch}},
      {L + W - cw, T + H - ch, cw, ch, 0, {2 * cw, 2 * ch}},
  };
  for (int i = 0; i < 9; ++i) {
    // Index 4 is the middle cell, so the order of the array matters.
    if (i == 4 && !centre) continue;
    const Cell& c = cells[i];
    Draw(dc, c.x, c.y, c.w, c.h, c.flags, &c.from, nullptr, cell);
  }
  return true;
}
