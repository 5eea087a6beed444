// CTWPicture at the edges: GDI bitmaps in, device contexts out, scaled copies and the memory DC.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi_scope.h"
#include "rect_values.h"
#include "tw_picture.h"

namespace {

using tarvo::rects::Empty;
using tarvo::rects::Intersect;

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

using MemDC = tarvo::gdi_scope::SelectedBitmap;

}  // namespace

// Only a positive height is accepted, so the section is bottom-up. A refused depth or size returns
// before bits is written, so a caller that tests the pointer has to start it at null, as GetMemDC
// does.
HBITMAP CreatePictureDIBSection(int width, int height, int bpp, void** bits) {
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  // Rows padded to 32 bits, counted exactly for every depth (below 8 bits too).
  const int64_t row = width > 0 ? (int64_t{width} * bpp + 31) / 32 * 4 : 0;
  // The product is taken in 64 bits and capped so that it fits the header's image size. At 24 bits
  // a row of 5 pixels takes (120 + 31) / 32 * 4 = 16 bytes.
  if (row == 0 || height <= 0 || row * height > 0x7FFFFFFF) return nullptr;
  const DWORD entries = bpp <= 8 ? (1u << bpp) : bpp == 16 ? 3 : 0;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD table[256];
  } info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bpp),
                                 static_cast<DWORD>(bpp == 16 ? BI_BITFIELDS : BI_RGB),
                                 static_cast<DWORD>(row * height), 0, 0, entries, 0};
  // BI_BITFIELDS makes GDI read the first three table entries as red, green and blue masks, here
  // 5, 6 and 5 bits wide. With BI_RGB a 16-bit section would be 5-5-5.
  if (bpp == 16) {
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.table, masks, sizeof(masks));
  }
  HDC screen = GetDC(nullptr);
  void* memory = nullptr;
  HBITMAP section = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &memory,
                                     nullptr, 0);
  if (screen) ReleaseDC(nullptr, screen);
  if (bits)
    *bits = memory;
  else if (memory)
    std::memset(memory, 0, static_cast<size_t>(row * height));
  return section;
}

// Lets GDI convert the depth: the bitmap is blitted into a section made from the picture's own
// header, then the rows are copied over as one block. A bpp of 0 keeps the bitmap's own depth.
BOOL CTWPicture::CreateFromBitmap(HBITMAP bitmap, int bpp) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof(bm), &bm)) return 0;
  if (!Allocate(bm.bmWidth, bm.bmHeight, bpp ? bpp : bm.bmBitsPixel)) return 0;
  HDC screen = GetWindowDC(nullptr);
  if (!screen) return 0;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen, FreeImage_GetInfo(m_pBitmap), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return 0;
  }
  {
    // The inner scope ends before DeleteObject because GDI does not delete a bitmap that is still
    // selected into a DC.
    MemDC from(bitmap), to(section);
    BitBlt(to.dc(), 0, 0, bm.bmWidth, bm.bmHeight, from.dc(), 0, 0, SRCCOPY);
  }
  std::memcpy(FreeImage_GetBits(m_pBitmap), bits, size_t(FreeImage_GetPitch(m_pBitmap)) * bm.bmHeight);
  DeleteObject(section);
  return Normalise();
}

// Draws one to one, cutting source and destination by the same amounts. Nothing visible counts as
// success and answers 1.
BOOL CTWPicture::DrawToDC(HDC dc, const RECT* srcRect, int x, int y) {
  if (!m_pBitmap || !dc) return 0;
  const LONG H = GetHeight();
  const RECT sb{0, 0, GetWidth(), H}, db{0, 0, 65535, 65535};
  const RECT s0 = srcRect ? *srcRect : sb;
  const LONG dx = x + m_nOriginX, dy = y + m_nOriginY;
  RECT d{dx, dy, dx + Width(s0), dy + Height(s0)};
  RECT s = Intersect(s0, sb);
  if (Empty(s) || Empty(Intersect(d, db))) return 1;
  // Source edges that were cut move the destination edges equally. With the origin at 0, a source
  // of {-10, 0, 50, 40} drawn at x = 5 starts with d.left = 5, and the 10 missing columns move it
  // to 15.
  d = RECT{d.left + s.left - s0.left, d.top + s.top - s0.top, d.right + s.right - s0.right,
           d.bottom + s.bottom - s0.bottom};
  RECT d1 = Intersect(d, db);
  // An empty clip rectangle means no clipping, not that nothing may be drawn.
  if (!Empty(m_rcClip)) d1 = Intersect(d1, m_rcClip);
  if (Empty(d1)) return 1;
  s = Intersect(RECT{s.left + d1.left - d.left, s.top + d1.top - d.top, s.right + d1.right - d.right,
                     s.bottom + d1.bottom - d.bottom},
                sb);
  if (Empty(s)) return 1;
  // Rows are stored bottom-up, so the source y counts from the lower edge: with H = 100 and s
  // covering rows 10 to 30 it is 100 - 30 = 70.
  const int lines = SetDIBitsToDevice(dc, d1.left, d1.top, Width(s), Height(s), s.left, H - s.bottom, 0, H,
                                      FreeImage_GetBits(m_pBitmap), FreeImage_GetInfo(m_pBitmap), DIB_RGB_COLORS);
  return lines == Height(s);
}

// The origin and the clip rectangle count only on the path through DrawToDC; a given dstRect is
// used as it stands.
BOOL CTWPicture::StretchToDC(HDC dc, const RECT* srcRect, const RECT* dstRect) {
  if (!m_pBitmap || !dc) return 0;
  if (!dstRect) return DrawToDC(dc, srcRect, 0, 0);
  const LONG H = GetHeight();
  const RECT s = Intersect(srcRect ? *srcRect : RECT{0, 0, GetWidth(), H}, RECT{0, 0, GetWidth(), H});
  if (Empty(s)) return 1;
  const RECT& d = *dstRect;
  const int old = SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, d.left, d.top, Width(d), Height(d), s.left, H - s.bottom, Width(s), Height(s),
                FreeImage_GetBits(m_pBitmap), FreeImage_GetInfo(m_pBitmap), DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, old);
  return 1;
}

BOOL CTWPicture::StretchBlit(const CTWPicture* src, const RECT* srcRect, const RECT* dstRect) {
  if (!m_pBitmap || !src || !src->m_pBitmap) return 0;
  const RECT sb{0, 0, src->GetWidth(), src->GetHeight()}, db{0, 0, GetWidth(), GetHeight()};
  const RECT s0 = srcRect ? *srcRect : sb;
  RECT d = dstRect ? *dstRect : db;
  if (Width(s0) == 0 || Height(s0) == 0 || Width(d) == 0 || Height(d) == 0) return 0;
  // The scales come from the uncut rectangles, so clipping does not change the magnification. On a
  // source 100 wide, s0 from -20 to 80 and d from 0 to 200 give sx = 2, and the 20 missing columns
  // move d.left to 40.
  const double sx = double(Width(d)) / Width(s0), sy = double(Height(d)) / Height(s0);
  d = RECT{d.left + m_nOriginX, d.top + m_nOriginY, d.right + m_nOriginX, d.bottom + m_nOriginY};
  RECT s1 = Intersect(s0, sb);
  if (Empty(s1) || Empty(Intersect(d, db))) return 0;
  // The source's clipping moves the destination, scaled; the destination's moves the source back.
  d.left += static_cast<LONG>(std::trunc((s1.left - s0.left) * sx));
  d.top += static_cast<LONG>(std::trunc((s1.top - s0.top) * sy));
  d.right += static_cast<LONG>(std::trunc((s1.right - s0.right) * sx));
  d.bottom += static_cast<LONG>(std::trunc((s1.bottom - s0.bottom) * sy));
  const RECT d1 = Intersect(d, db);
  if (Empty(d1)) return 0;
  // In the same example a picture 150 wide cuts the right edge from 200 to 150, so s1.right moves
  // by -50 / 2 to 55: 55 source columns fill 110.
  s1.left += static_cast<LONG>(std::trunc((d1.left - d.left) / sx));
  s1.top += static_cast<LONG>(std::trunc((d1.top - d.top) / sy));
  s1.right += static_cast<LONG>(std::trunc((d1.right - d.right) / sx));
  s1.bottom += static_cast<LONG>(std::trunc((d1.bottom - d.bottom) / sy));
  const RECT s = Intersect(s1, sb);
  if (Empty(s)) return 0;
  if (Width(d1) == Width(s) && Height(d1) == Height(s)) {
    // d1 already carries the origin: blit without it a second time.
    const int ox = m_nOriginX, oy = m_nOriginY;
    m_nOriginX = m_nOriginY = 0;
    const BOOL ok = Blit(src, &s, d1.left, d1.top);
    m_nOriginX = ox, m_nOriginY = oy;
    return ok;
  }
  HDC dc = GetMemDC();
  if (!dc) return 0;
  SetStretchBltMode(dc, COLORONCOLOR);
  const int lines = StretchDIBits(dc, d1.left, d1.top, Width(d1), Height(d1), s.left, src->GetHeight() - s.bottom,
                                  Width(s), Height(s), FreeImage_GetBits(src->m_pBitmap),
                                  FreeImage_GetInfo(src->m_pBitmap), DIB_RGB_COLORS, SRCCOPY);
  // Closing the DC is what copies the stretched pixels back into this picture.
  ReleaseMemDC(dc);
  return lines != static_cast<int>(GDI_ERROR);
}

// One memory DC at a time: while it is open a second call gets null. Drawing goes to a separate
// section and reaches the picture only through ReleaseMemDC.
HDC CTWPicture::GetMemDC() {
  if (m_hMemDC || !m_pBitmap) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  if (screen) ReleaseDC(nullptr, screen);
  if (!dc) return nullptr;
  void* bits = nullptr;
  HBITMAP section = CreatePictureDIBSection(GetWidth(), GetHeight(), GetBpp(), &bits);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    DeleteDC(dc);
    return nullptr;
  }
  m_hMemDC = dc;
  // The DC's first bitmap is kept because it has to be selected back before the section can be
  // deleted.
  m_hSavedBitmap = SelectObject(dc, section);
  m_pDibBits = static_cast<BYTE*>(bits);
  DrawToDC(dc, nullptr, 0, 0);
  return dc;
}

BOOL CTWPicture::ReleaseMemDC(HDC dc) {
  if (!dc || dc != m_hMemDC) return 0;
  HGDIOBJ section = SelectObject(dc, m_hSavedBitmap);
  // The drawing comes back only into a picture of the layout the DC was made for.
  BITMAP bm{};
  // The picture may have been reallocated while the DC was open. Equal width, height and depth
  // give the same padded row size, so the copy stays inside both blocks.
  if (m_pDibBits && section && m_pBitmap && GetObjectA(section, sizeof(bm), &bm) && bm.bmWidth == GetWidth() &&
      bm.bmHeight == GetHeight() && bm.bmBitsPixel == GetBpp())
    std::memcpy(FreeImage_GetBits(m_pBitmap), m_pDibBits, size_t(FreeImage_GetPitch(m_pBitmap)) * GetHeight());
  if (section) DeleteObject(section);
  DeleteDC(dc);
  m_hMemDC = nullptr;
  m_hSavedBitmap = nullptr;
  m_pDibBits = nullptr;
  return 1;
}

CTWPicture::~CTWPicture() {
  // A memory DC still open is closed without copying back.
  if (m_hMemDC) {
    // SelectObject hands back the section it replaces, so it is deselected first and then deleted.
    DeleteObject(SelectObject(m_hMemDC, m_hSavedBitmap));
    DeleteDC(m_hMemDC);
  }
  Unload();
}
