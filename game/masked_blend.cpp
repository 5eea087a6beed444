// The blend of a picture through a grey mask, done on 24-bit copies of the three areas.
#include "pictures.h"

namespace {

// A top-down 24-bit DIB section of width x height selected into its own memory DC.
struct Area {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  // The DC's original bitmap, null unless the section was selected.
  HGDIOBJ old = nullptr;
  // Points into the section's memory, so it is valid only as long as `bitmap`.
  BYTE* bits = nullptr;

  Area(HDC like, int width, int height) {
    BITMAPINFO info{};
    // The negative height puts the top row first in memory.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bitmap = CreateDIBSection(like, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<BYTE*>(p);
    dc = CreateCompatibleDC(like);
    if (dc && bitmap) old = SelectObject(dc, bitmap);
  }
  ~Area() {
    // GDI does not delete a bitmap that is still selected in a DC, so the old one goes back first.
    if (old) SelectObject(dc, old);
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
  }
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;
  bool ok() const { return dc && bitmap && bits; }
};

// Copies (x, y, width, height) of `bitmap` into the area.
bool Fill(Area& area, HDC like, HBITMAP bitmap, int x, int y, int width, int height) {
  // A bitmap can be selected into only one DC at a time, so the caller must not hold it selected
  // elsewhere.
  HDC source = CreateCompatibleDC(like);
  if (!source) return false;
  HGDIOBJ old = SelectObject(source, bitmap);
  const BOOL done = BitBlt(area.dc, 0, 0, width, height, source, x, y, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  return done != FALSE;
}

}  // namespace

BOOL BlendThroughMask(HDC dc, int x, int y, int width, int height, HBITMAP picture, int px, int py,
                      HBITMAP mask, int mx, int my) {
  if (!dc || !picture || !mask || width <= 0 || height <= 0) return FALSE;
  // The target is copied too: the blend runs in memory and reaches `dc` in one final blit.
  Area pic(dc, width, height), grey(dc, width, height), dest(dc, width, height);
  if (!pic.ok() || !grey.ok() || !dest.ok()) return FALSE;
  if (!Fill(pic, dc, picture, px, py, width, height) || !Fill(grey, dc, mask, mx, my, width, height) ||
      !BitBlt(dest.dc, 0, 0, width, height, dc, x, y, SRCCOPY))
    return FALSE;
  // DIB rows are padded to four bytes: a width of 5 takes 15 bytes and a stride of 16.
  const int stride = (width * 3 + 3) & ~3;
  for (int row = 0; row < height; ++row) {
    const BYTE* p = pic.bits + row * stride;
    const BYTE* m = grey.bits + row * stride;
    BYTE* d = dest.bits + row * stride;
    for (int col = 0; col < width; ++col, p += 3, m += 3, d += 3) {
      // In a grey mask the three bytes are equal, so the first is enough.
      const int a = m[0];
      // Mask 0 keeps the target and 255 gives the picture; 127 rounds to nearest. Target 100,
      // picture 200 and mask 128 give 38427 / 255 = 150.
      for (int i = 0; i < 3; ++i) d[i] = static_cast<BYTE>((d[i] * (255 - a) + p[i] * a + 127) / 255);
    }
  }
  return BitBlt(dc, x, y, width, height, dest.dc, 0, 0, SRCCOPY);
}

BOOL DrawMaskedBitmap(HDC dc, const RECT& rect, HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return FALSE;
  // The left half is the picture and the right half its mask: a bitmap 200 wide draws 100 wide,
  // with the mask read from column 100.
  const int width = info.bmWidth / 2, height = info.bmHeight;
  const int x = rect.left + (rect.right - rect.left - width) / 2;
  const int y = rect.top + (rect.bottom - rect.top - height) / 2;
  return BlendThroughMask(dc, x, y, width, height, bitmap, 0, 0, bitmap, width, 0);
}
