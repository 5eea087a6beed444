// CTWMemBitmap at the edges: showing on DCs (plain, keyed, stretched) and GDI bitmaps in and out.
#include <cstdlib>
#include <cstring>

#include "dib_helpers.h"
#include "gdi_scope.h"
#include "mem_bitmap.h"
#include "picture_loader.h"
#include "rgb565.h"

namespace px = tarvo::rgb565;

namespace {

// Carries the picture between its own memory and GDI. Draw sends the pixels straight to a DC,
// while DrawKeyed chooses between a direct pixel merge and a mask built from raster operations by
// the DC's colour depth. The loaders obtain a GDI bitmap, let CreateFromBitmap copy it in, and
// delete it. GetDC and ReleaseDC form a pair around a temporary section held in m_hDC,
// m_hOldBitmap and m_pDCBits; drawing reaches the pixels only at ReleaseDC, and StretchDraw relies
// on that pair as well.
constexpr DWORD kDSna = 0x00220326;  // destination AND NOT source

// A 16-bit RGB565 top-down DIB section; its rows are padded to 4 bytes.
HBITMAP Section565(HDC dc, int width, int height, void** bits) {
  // BI_BITFIELDS requires the masks directly behind the header, which this struct lays out. The
  // negative height puts the top row first in memory, so DrawKeyed16 can step through the rows
  // downwards.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{{sizeof(BITMAPINFOHEADER), width, -height, 1, 16, BI_BITFIELDS, 0, 0, 0, 3, 0}, {0xF800, 0x07E0, 0x001F}};
  return CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}

using MemDC = tarvo::gdi_scope::SelectedBitmap;

}  // namespace

CTWMemBitmap::~CTWMemBitmap() {
  // A DC still out is closed without copying back.
  if (m_hDC) {
    // SelectObject puts the old bitmap back and returns the section, which can be deleted only
    // once it is out of the DC.
    DeleteObject(SelectObject(m_hDC, m_hOldBitmap));
    DeleteDC(m_hDC);
  }
  Free();
}

// The bounds begin at 0, so whatever falls on negative DC positions is cut off, and the source
// part shrinks with it.
bool CTWMemBitmap::ClipToDevice(const RECT* rect, int x, int y, BlitArea* area) const {
  // The DC is taken as 65535 x 65535 pixels, with this bitmap's origin and clip rectangle.
  return Clip(RECT{0, 0, m_nWidth, m_nHeight}, rect, x + m_nOriginX, y + m_nOriginY,
              RECT{0, 0, 65535, 65535}, m_rcClip, area);
}

BOOL CTWMemBitmap::Draw(HDC dc, const RECT* rect, int x, int y) {
  if (!dc || !m_pBits) return 0;
  BlitArea a;
  if (!ClipToDevice(rect, x, y, &a)) return 1;
  // The header is top-down: the source row is counted from the bottom.
  const int lines = SetDIBitsToDevice(dc, a.dx, a.dy, a.w, a.h, a.sx, m_nHeight - (a.sy + a.h), 0,
                                      m_nHeight, m_pBits, Info(), DIB_RGB_COLORS);
  // SetDIBitsToDevice returns the number of scan lines it set; any count other than the one asked
  // for is reported as 0. For height 10 and an area of 3 rows from row 2, the source row passed is
  // 10 - 5 = 5.
  return lines == a.h;
}

BOOL CTWMemBitmap::DrawKeyed(HDC dc, const RECT* rect, int x, int y) {
  uint16_t key;
  if (!GetKey565(&key)) return Draw(dc, rect, x, y);
  if (!dc || !m_pBits) return 0;
  BlitArea a;
  if (!ClipToDevice(rect, x, y, &a)) return 1;
  // A 16-bit DC lets the pixels be compared with the key as they are; other depths convert
  // colours, so the key has to be found again after conversion.
  return GetDeviceCaps(dc, BITSPIXEL) == 16 ? DrawKeyed16(dc, a, key) : DrawKeyedMasked(dc, a);
}

// Fetches the DC's present content, overwrites it where the source is not the key, and puts the
// result back in a single BitBlt, so no half-drawn state shows on the DC.
BOOL CTWMemBitmap::DrawKeyed16(HDC dc, const BlitArea& a, uint16_t key) {
  void* bits = nullptr;
  HBITMAP section = Section565(dc, a.w, a.h, &bits);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return 0;
  }
  {
    // The inner block ends the memory DC before the section is deleted, because GDI does not
    // delete a bitmap that is still selected.
    MemDC mem(section);
    BitBlt(mem.dc(), 0, 0, a.w, a.h, dc, a.dx, a.dy, SRCCOPY);
    // The section is only as wide as the clipped area, so m_nStride does not apply: 5 pixels take
    // 10 bytes, padded to 12.
    const size_t stride = (size_t(a.w) * 2 + 3) & ~size_t{3};
    for (int row = 0; row < a.h; ++row) {
      uint16_t* d = reinterpret_cast<uint16_t*>(static_cast<BYTE*>(bits) + row * stride);
      const uint16_t* s = Row(a.sy + row) + a.sx;
      for (int i = 0; i < a.w; ++i)
        if (s[i] != key) d[i] = s[i];
    }
    BitBlt(dc, a.dx, a.dy, a.w, a.h, mem.dc(), 0, 0, SRCCOPY);
  }
  DeleteObject(section);
  return 1;
}

// Builds a one-bit mask from the key colour, blanks the key pixels in a converted copy, cuts the
// picture's shape out of the DC and merges the copy into the hole.
BOOL CTWMemBitmap::DrawKeyedMasked(HDC dc, const BlitArea& a) {
  HBITMAP colour = CreateCompatibleBitmap(dc, m_nWidth, m_nHeight);
  HBITMAP mask = CreateBitmap(a.w, a.h, 1, 1, nullptr);
  BOOL ok = 0;
  if (colour && mask) {
    MemDC c(colour), m(mask);
    // The whole picture is converted, not just the clipped area, because the source offsets below
    // count from its corner and a key taken from the origin is read at (0, 0).
    SetDIBitsToDevice(c.dc(), 0, 0, m_nWidth, m_nHeight, 0, 0, 0, m_nHeight, m_pBits, Info(), DIB_RGB_COLORS);
    COLORREF transparent = 0;
    if (m_nKeyMode == 2) {
      transparent = ::GetPixel(c.dc(), 0, 0);
    } else {
      // The display may have changed the colour: the drawn pixel nearest to the key stands for it.
      int64_t best = -1;
      for (int row = 0; row < a.h && best != 0; ++row)
        for (int i = 0; i < a.w && best != 0; ++i) {
          const COLORREF p = ::GetPixel(c.dc(), a.sx + i, a.sy + row);
          const int64_t diff = std::llabs(int64_t(p) - int64_t(m_crKey));
          if (best < 0 || diff < best) best = diff, transparent = p;
        }
    }
    // When a colour bitmap is copied to a one-bit one, pixels equal to the source DC's background
    // colour become 1 and the others 0, so the mask is 1 at the key.
    const COLORREF cBk = SetBkColor(c.dc(), transparent);
    BitBlt(m.dc(), 0, 0, a.w, a.h, c.dc(), a.sx, a.sy, SRCCOPY);
    // From one bit back to colour, 1 takes the background colour and 0 the text colour. White and
    // black turn the mask into all ones and all zeros for the raster operations.
    SetBkColor(c.dc(), RGB(255, 255, 255));
    const COLORREF cText = SetTextColor(c.dc(), 0);
    // Key pixels become black in the copy, so the later OR leaves the DC unchanged there.
    BitBlt(c.dc(), a.sx, a.sy, a.w, a.h, m.dc(), 0, 0, kDSna);
    const COLORREF dBk = SetBkColor(dc, RGB(255, 255, 255)), dText = SetTextColor(dc, 0);
    // AND keeps the DC at key pixels and blackens the rest; OR then adds the copy. At a key pixel
    // this is d AND white, OR 0 = d; elsewhere it is d AND 0, OR s = s.
    BitBlt(dc, a.dx, a.dy, a.w, a.h, m.dc(), 0, 0, SRCAND);
    BitBlt(dc, a.dx, a.dy, a.w, a.h, c.dc(), a.sx, a.sy, SRCPAINT);
    // The DC belongs to the caller, so its colours are put back.
    SetBkColor(dc, dBk);
    SetTextColor(dc, dText);
    SetBkColor(c.dc(), cBk);
    SetTextColor(c.dc(), cText);
    ok = 1;
  }
  if (colour) DeleteObject(colour);
  if (mask) DeleteObject(mask);
  return ok;
}

BOOL CTWMemBitmap::DrawStretched(HDC dc, const RECT* srcRect, const RECT* dstRect) {
  if (!dc || !m_pBits) return 0;
  const RECT s = srcRect ? *srcRect : RECT{0, 0, m_nWidth, m_nHeight};
  const RECT d = dstRect ? *dstRect : RECT{0, 0, s.right - s.left, s.bottom - s.top};
  // The leading colons pick the Windows functions; without them the class's own GetDC and
  // ReleaseDC would be found.
  HDC screen = ::GetDC(nullptr);
  HBITMAP copy = screen ? CreateCompatibleBitmap(screen, m_nWidth, m_nHeight) : nullptr;
  if (screen) ::ReleaseDC(nullptr, screen);
  if (!copy) return 0;
  BOOL ok;
  {
    MemDC mem(copy);
    Draw(mem.dc(), nullptr, 0, 0);
    // StretchBlt follows the destination DC's mode. COLORONCOLOR drops surplus pixels instead of
    // mixing them; the caller's mode is restored afterwards.
    const int oldDst = SetStretchBltMode(dc, COLORONCOLOR);
    SetStretchBltMode(mem.dc(), COLORONCOLOR);
    ok = StretchBlt(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, mem.dc(), s.left, s.top,
                    s.right - s.left, s.bottom - s.top, SRCCOPY);
    SetStretchBltMode(dc, oldDst);
  }
  DeleteObject(copy);
  return ok;
}

BOOL CTWMemBitmap::StretchDraw(const CTWMemBitmap* src, const RECT* srcRect, const RECT* dstRect) {
  if (!src || !src->m_pBits || !m_pBits) return 0;
  RECT s = srcRect ? *srcRect : RECT{0, 0, src->m_nWidth, src->m_nHeight};
  RECT d = dstRect ? *dstRect : RECT{0, 0, m_nWidth, m_nHeight};
  const int sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return 1;
  // Equal sizes need no scaling, and Copy clips for itself.
  if (sw == dw && sh == dh) return Copy(src, &s, d.left, d.top);
  // Both rectangles clipped in proportion: what leaves one is taken off the other, scaled.
  const double fx = double(dw) / sw, fy = double(dh) / sh;
  // Example: source columns -2 to 8 of a bitmap 10 wide onto 0 to 20, factor 2. The 2 missing
  // columns move the destination's left edge to 4. If the destination is 16 wide, its right edge
  // loses 4 and the source's loses 4 * 0.5 = 2, leaving 0 to 6 onto 4 to 16.
  auto clip = [](LONG& lo, LONG& hi, LONG& olo, LONG& ohi, LONG limit, double f) {
    if (lo < 0) olo += static_cast<LONG>(-lo * f), lo = 0;
    if (hi > limit) ohi -= static_cast<LONG>((hi - limit) * f), hi = limit;
  };
  clip(s.left, s.right, d.left, d.right, src->m_nWidth, fx);
  clip(s.top, s.bottom, d.top, d.bottom, src->m_nHeight, fy);
  clip(d.left, d.right, s.left, s.right, m_nWidth, 1 / fx);
  clip(d.top, d.bottom, s.top, s.bottom, m_nHeight, 1 / fy);
  if (s.left >= s.right || s.top >= s.bottom || d.left >= d.right || d.top >= d.bottom) return 1;
  // Also null while a DC from an earlier GetDC is still out, so the stretch then returns 0.
  // Drawing goes to the section, so a bitmap stretched onto itself still reads its unchanged
  // pixels.
  HDC dc = GetDC();
  if (!dc) return 0;
  SetStretchBltMode(dc, COLORONCOLOR);
  const int lines = StretchDIBits(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left,
                                  src->m_nHeight - s.bottom, s.right - s.left, s.bottom - s.top,
                                  src->m_pBits, src->Info(), DIB_RGB_COLORS, SRCCOPY);
  // Copies the section into the pixels; without this call the stretched result would be lost and
  // the next GetDC refused.
  ReleaseDC(dc);
  return lines != static_cast<int>(GDI_ERROR);
}

// Leaves the given bitmap to its owner. Create discards the old picture, so that one is gone even
// when a later step fails. The bitmap must not be selected into another DC, since GDI allows only
// one at a time.
BOOL CTWMemBitmap::CreateFromBitmap(HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof(bm), &bm) || !Create(bm.bmWidth, bm.bmHeight)) return 0;
  HDC screen = GetWindowDC(nullptr);
  if (!screen) return 0;
  void* bits = nullptr;
  // Made from this bitmap's own header, so size, row padding and row order match and one memcpy
  // can move the whole block.
  HBITMAP section = CreateDIBSection(screen, Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return 0;
  }
  {
    MemDC to(section), from(bitmap);
    BitBlt(to.dc(), 0, 0, m_nWidth, m_nHeight, from.dc(), 0, 0, SRCCOPY);
  }
  std::memcpy(m_pBits, bits, size_t(m_nStride) * m_nHeight);
  DeleteObject(section);
  return 1;
}

BOOL CTWMemBitmap::LoadFromImageFile(HMODULE module, LPCSTR nameOrPath, LPCSTR type, WORD language) {
  HBITMAP bitmap = LoadImageFile(module, nameOrPath, type, language);
  if (!bitmap) return 0;
  const BOOL ok = CreateFromBitmap(bitmap);
  // CreateFromBitmap has copied what it needs, so the loaded bitmap is released on success and
  // failure alike.
  DeleteObject(bitmap);
  return ok;
}

BOOL CTWMemBitmap::LoadFromBmpFile(HMODULE module, LPCSTR path) {
  HBITMAP bitmap = LoadBitmapFile(module, path);
  if (!bitmap) return 0;
  const BOOL ok = CreateFromBitmap(bitmap);
  DeleteObject(bitmap);
  return ok;
}

BOOL CTWMemBitmap::LoadFromFile(LPCSTR path) { return LoadFromImageFile(nullptr, path, nullptr, 0); }

BOOL CTWMemBitmap::LoadFromMemory(const void* data, DWORD size) {
  HBITMAP bitmap = LoadImageFromMem(data, size);
  if (!bitmap) return 0;
  const BOOL ok = CreateFromBitmap(bitmap);
  DeleteObject(bitmap);
  return ok;
}

HBITMAP CTWMemBitmap::CreateHBitmap() {
  if (!m_pBits) return nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = screen ? CreateCompatibleBitmap(screen, m_nWidth, m_nHeight) : nullptr;
  if (screen) ::ReleaseDC(nullptr, screen);
  if (bitmap) {
    // The memory DC ends with this block, so the caller receives a bitmap that is free to be
    // selected elsewhere.
    MemDC mem(bitmap);
    Draw(mem.dc(), nullptr, 0, 0);
  }
  return bitmap;
}

HDC CTWMemBitmap::GetDC() {
  // One DC at a time: a second one would lose the first one's drawing.
  if (m_hDC) {
    OutputDebugStringA("\r\nError:在没有释放先前GetDC得到的句柄情况下又调用了CTWMemBitmap的GetDC()\r\n");
    return nullptr;
  }
  if (!m_pBits) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP section = dc ? CreateDIBSection(dc, Info(), DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!section || !bits) {
    if (section) DeleteObject(section);
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  // The replaced bitmap is remembered because it must go back in before the section can be
  // deleted.
  m_hOldBitmap = SelectObject(dc, section);
  m_hDC = dc;
  m_pDCBits = static_cast<BYTE*>(bits);
  Draw(dc, nullptr, 0, 0);
  return dc;
}

BOOL CTWMemBitmap::ReleaseDC(HDC dc) {
  // A foreign handle changes nothing: the DC that is out stays open and can still be released
  // properly.
  if (dc != m_hDC) {
    OutputDebugStringA("\r\nError:在CTWMemBitmap的ReleaseDC中释放的HDC与开始分配的句柄不同\r\n");
    return 0;
  }
  // Reached with null only when no DC is out, since null then equals m_hDC.
  if (!dc) return 0;
  HGDIOBJ section = SelectObject(dc, m_hOldBitmap);
  // The drawing comes back only into pixels of the size the DC was made for.
  BITMAP bm{};
  if (m_pBits && GetObjectA(section, sizeof(bm), &bm) && bm.bmWidth == m_nWidth && bm.bmHeight == m_nHeight)
    std::memcpy(m_pBits, m_pDCBits, size_t(m_nStride) * m_nHeight);
  // Has to follow the memcpy: the memory behind m_pDCBits belongs to the section and goes with it.
  DeleteObject(section);
  DeleteDC(dc);
  m_hDC = nullptr;
  m_hOldBitmap = nullptr;
  m_pDCBits = nullptr;
  return 1;
}

HIMAGELIST ImageListFromStrip(HBITMAP bitmap, int imageWidth, COLORREF keyColour, BOOL keyFromCorner) {
  BITMAP b{};
  if (!bitmap || imageWidth <= 0 || !GetObjectA(bitmap, sizeof b, &b)) return nullptr;
  // Only whole images count: a strip 100 wide cut at 32 gives 3, and the last 4 columns are
  // ignored.
  const int count = b.bmWidth / imageWidth, height = b.bmHeight;
  HIMAGELIST list = ImageList_Create(imageWidth, height, ILC_COLOR8 | ILC_MASK, count, count);
  MemDC strip(bitmap);
  if (!list || !strip.ok()) {
    if (list) ImageList_Destroy(list);
    return nullptr;
  }
  // The corner is read once from the whole strip, so one key masks every image.
  const COLORREF key = keyFromCorner ? GetPixel(strip.dc(), 0, 0) : keyColour;
  tarvo::gdi_scope::ScreenDC screen;
  for (int i = 0; i < count; ++i) {
    HBITMAP slice = CreateCompatibleBitmap(screen.dc(), imageWidth, height);
    {
      // The slice must be out of its DC before ImageList_AddMasked uses it. The list keeps its own
      // copy, so the slice is deleted right after.
      MemDC cut(slice);
      BitBlt(cut.dc(), 0, 0, imageWidth, height, strip.dc(), i * imageWidth, 0, SRCCOPY);
    }
    ImageList_AddMasked(list, slice, key);
    DeleteObject(slice);
  }
  return list;
}
