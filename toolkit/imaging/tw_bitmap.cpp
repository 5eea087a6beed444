// CTWBitmap: loading from resources and .bmp data, palettes, and the draw modes.
#include "tw_bitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "afx_res.h"
#include "dib_helpers.h"
#include "gdi_scope.h"
#include "helpers_text.h"

using tarvo::gdi_scope::ScreenDC;
using tarvo::gdi_scope::SelectedBitmap;
using tarvo::gdi_scope::TempBitmap;


// Loads a picture from a resource, a .bmp file or a DIB in memory into the CBitmap base, and makes
// and selects the palette that goes with it. Resource loads with a palette and .bmp files meet in
// CreateFromDib, which checks the data, frees the former handles, makes the palette and only then
// builds the bitmap through it. The object owns both the bitmap and m_hPalette, and a load that
// replaces the one also frees the other, so the two stay a pair.
CTWBitmap::~CTWBitmap() {
  DeletePalette();
  DeleteObject();
}

void CTWBitmap::DeletePalette() {
  if (m_hPalette) ::DeleteObject(m_hPalette);
  m_hPalette = nullptr;
}

bool CTWBitmap::GetSize(SIZE* size) const {
  BITMAP bm{};
  if (!m_hObject || !size || !GetObject(sizeof(bm), &bm)) return false;
  *size = SIZE{bm.bmWidth, bm.bmHeight};
  return true;
}

void CTWBitmap::CreatePaletteFromDib(const void* dib) {
  const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
  // A zero biClrUsed means the full table for the depth, so 4 bits give 16 colours and 8 bits give
  // 256; above 8 bits it means that there is no table.
  m_nColors = h->biClrUsed ? h->biClrUsed : h->biBitCount <= 8 ? (1u << h->biBitCount) : 0;
  ScreenDC screen;
  if (m_nColors == 0 || GetDeviceCaps(screen.dc(), BITSPIXEL) > 8) return;
  // Only palette displays need one; the table after the header holds the colours.
  const UINT n = std::min<UINT>(m_nColors, 256);
  std::vector<BYTE> block(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(block.data());
  pal->palVersion = 0x300;
  pal->palNumEntries = static_cast<WORD>(n);
  // The table starts biSize bytes in, which also covers headers longer than BITMAPINFOHEADER.
  const auto* table = reinterpret_cast<const RGBQUAD*>(static_cast<const BYTE*>(dib) + h->biSize);
  for (UINT i = 0; i < n; ++i)
    pal->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  m_hPalette = CreatePalette(pal);
}

bool CTWBitmap::CreateFromDib(const void* dib, DWORD size) {
  // The check runs before anything is freed, so data it rejects leaves the present bitmap and
  // palette in place.
  const DWORD bitsAt = PackedDibBitsOffset(dib, size);
  if (!bitsAt) return false;
  DeleteObject();
  DeletePalette();
  const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
  CreatePaletteFromDib(dib);
  ScreenDC screen;
  HPALETTE old = nullptr;
  // CreateDIBitmap matches the pixels to the palette selected in the DC, so the new one has to be
  // realised before that call.
  if (m_hPalette) {
    old = ::SelectPalette(screen.dc(), m_hPalette, FALSE);
    ::RealizePalette(screen.dc());
  }
  HBITMAP bitmap = CreateDIBitmap(screen.dc(), header, CBM_INIT, static_cast<const BYTE*>(dib) + bitsAt,
                                  static_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS);
  if (old) ::SelectPalette(screen.dc(), old, FALSE);
  return bitmap && Attach(bitmap);
}

bool CTWBitmap::LoadDibResource(HMODULE module, LPCSTR name) {
  HRSRC found = FindResourceA(module, name, RT_BITMAP);
  HGLOBAL data = found ? LoadResource(module, found) : nullptr;
  const void* dib = data ? LockResource(data) : nullptr;
  return dib && CreateFromDib(dib, SizeofResource(module, found));
}

bool CTWBitmap::LoadFromResource(LPCSTR name, bool palette) {
  // LoadBitmapA hands out no colour table, so a load with a palette reads the raw DIB resource
  // instead.
  if (palette) return LoadDibResource(AfxGetResourceHandle(), name);
  return LoadModuleBitmap(AfxFindResourceHandle(name, RT_BITMAP), name, false);
}

bool CTWBitmap::LoadModuleBitmap(HMODULE module, LPCSTR name, bool palette) {
  if (palette) return LoadDibResource(module, name);
  // The new bitmap is loaded before the old one is deleted, so a missing resource changes nothing.
  HBITMAP bitmap = LoadBitmapA(module, name);
  if (!bitmap) return false;
  DeleteObject();
  DeletePalette();
  return Attach(bitmap);
}

bool CTWBitmap::LoadFromFile(LPCSTR path, bool palette, DWORD offset, DWORD size) {
  (void)palette;  // the palette follows the display, as for every DIB this class loads
  if (!path) return false;
  if (!StrFindNoCase(path, ".bmp")) return LoadPictureFile(path);
  HFILE file = _lopen(path, OF_READ);
  if (file == HFILE_ERROR) return false;
  bool ok = true;
  if (size == 0) {
    LONG end = _llseek(file, 0, 2);
    ok = end != HFILE_ERROR && static_cast<DWORD>(end) > offset;
    size = ok ? static_cast<DWORD>(end) - offset : 0;
  }
  // Read two bytes in, so that the DIB after the 14-byte file header lies on a 4-byte boundary.
  constexpr size_t kLead = 2;
  std::vector<DWORD> buffer;
  BYTE* data = nullptr;
  if (ok) {
    // Rounded up to whole DWORDs: 70 bytes and the lead of 2 take 18 DWORDs, which is 72 bytes.
    buffer.resize((kLead + size + 3) / 4);
    data = reinterpret_cast<BYTE*>(buffer.data()) + kLead;
    ok = _llseek(file, static_cast<LONG>(offset), 0) == static_cast<LONG>(offset) &&
         _lread(file, data, size) == size;
  }
  _lclose(file);
  // `ok` is tested first because `data` is still null when the length check failed; the size test
  // then guards the two signature bytes.
  if (!ok || size < sizeof(BITMAPFILEHEADER) || data[0] != 'B' || data[1] != 'M') return false;
  return CreateFromDib(data + sizeof(BITMAPFILEHEADER), size - sizeof(BITMAPFILEHEADER));
}

void CTWBitmap::RealizePalette(HWND window, HDC dc, BOOL forceBackground) {
  if (!m_hPalette) return;
  HDC target = dc ? dc : GetDC(window);
  if (!target) return;
  ::SelectPalette(target, m_hPalette, forceBackground);
  ::RealizePalette(target);
  if (!dc) ReleaseDC(window, target);
}

void CTWBitmap::SelectPaletteInto(CDC* dc, BOOL forceBackground) {
  if (!m_hPalette || !dc) return;
  ::SelectPalette(dc->m_hDC, m_hPalette, forceBackground);
  ::RealizePalette(dc->m_hDC);
}
