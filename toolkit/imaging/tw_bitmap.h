// CTWBitmap: the toolkit's picture for dialogs and controls, a bitmap that loads itself from
// resources and .bmp data, keeps a palette for palette displays, and draws itself centred,
// stretched, tiled, masked or as a nine-grid frame.
#pragma once

#include "afx_gdi.h"
#include "windows.h"

/// Draw flags of CTWBitmap::Draw, combinable.
enum : UINT {
  TWBMP_CENTER_H = 1,  // centre horizontally in the given width
  TWBMP_CENTER_V = 2,  // centre vertically in the given height
  TWBMP_TILE = 4,      // tile the given rectangle (wins over stretching)
  TWBMP_STRETCH = 8,   // stretch to the given rectangle
  TWBMP_MASKED = 16,   // the picture holds the image and, beside it, its mask
};

class CTWBitmap : public CBitmap {
 public:
  CTWBitmap() = default;
  ~CTWBitmap() override;

  /// Loads the bitmap resource from the current resource module as a device bitmap; with
  /// `palette` a palette is made from its colour table on palette displays.
  bool LoadFromResource(LPCSTR name, bool palette);
  bool LoadFromResource(UINT id, bool palette) { return LoadFromResource(MAKEINTRESOURCEA(id), palette); }
  /// The same from a given module.
  bool LoadModuleBitmap(HMODULE module, LPCSTR name, bool palette);
  /// Loads `size` bytes (0: to the end) from `offset` of a file whose path holds ".bmp"; any
  /// other path is a picture file of the system picture loader, read whole.
  bool LoadFromFile(LPCSTR path, bool palette, DWORD offset, DWORD size);
  /// A picture file in any format the system picture loader reads, as a screen bitmap.
  bool LoadPictureFile(LPCSTR path);
  /// Replaces the bitmap with one made from a packed DIB of `size` bytes; false (the bitmap
  /// unchanged) when the data does not hold the DIB its header describes.
  bool CreateFromDib(const void* dib, DWORD size);
  /// Makes the palette from a packed DIB's colour table on displays of at most 8 bits per pixel;
  /// the colour count is kept either way.
  void CreatePaletteFromDib(const void* dib);

  void SetRasterOp(DWORD rop) { m_dwRop = rop; }
  void SetPaletteBackground(BOOL flag) { m_bPaletteBackground = flag; }
  HPALETTE GetPalette() const { return m_hPalette; }
  UINT GetColorCount() const { return m_nColors; }
  bool GetSize(SIZE* size) const;

  /// Selects and realises the palette into `dc` (NULL: the window's own DC).
  void RealizePalette(HWND window, HDC dc, BOOL forceBackground);
  void SelectPaletteInto(CDC* dc, BOOL forceBackground);

  /// Draws at (x, y) within w x h (both non-zero: clipped to it) as the flags say; `srcPoint`
  /// with `srcSize` picks part of the picture, `maskPoint` its mask. False without a bitmap.
  bool Draw(CDC* dc, int x, int y, int w, int h, UINT flags, const POINT* srcPoint = nullptr,
            const POINT* maskPoint = nullptr, SIZE srcSize = SIZE{0, 0});
  bool DrawAt(CDC* dc, int x, int y, UINT flags, const POINT* srcPoint = nullptr,
              const POINT* maskPoint = nullptr, SIZE srcSize = SIZE{0, 0}) {
    return Draw(dc, x, y, 0, 0, flags, srcPoint, maskPoint, srcSize);
  }
  /// Draw at the rectangle's top-left, its size counted inclusively (right − left + 1). Without a
  /// rectangle, over the client rectangle of the DC's window; false when the DC has no window.
  bool DrawInRect(CDC* dc, const RECT* rect, UINT flags, const POINT* srcPoint = nullptr,
                  const POINT* maskPoint = nullptr, SIZE srcSize = SIZE{0, 0});
  /// Corners once, edges and (with `centre`) the middle tiled, over `rect` grown by `margin`.
  bool DrawNineGrid(CDC* dc, const RECT& rect, int margin, BOOL centre);

 private:
  struct Source;
  void DeletePalette();
  bool LoadDibResource(HMODULE module, LPCSTR name);
  void DrawPart(HDC dc, HDC mem, HDC temp, const Source& s, int x, int y);

  DWORD m_dwRop = SRCCOPY;
  BOOL m_bPaletteBackground = TRUE;
  HPALETTE m_hPalette = nullptr;
  UINT m_nColors = 0;
};

/// A typed picture resource ("JPG", "JPEG", "GIF" or any format the picture loader reads) of the
/// module (NULL: the current resource module) as a screen bitmap; NULL when missing or no picture.
HBITMAP LoadTypedImageResource(HMODULE module, LPCSTR name, LPCSTR type);
/// The same by a 16-bit resource number: the public form the toolkit offers callers with an id.
HBITMAP LoadTypedImageResourceId(HMODULE module, WORD id, LPCSTR type);
/// A skin picture of a theme module by number and kind: 0 a bitmap resource, 1 type "JPG",
/// 2 "JPEG", 3 "GIF"; NULL for any other kind or a missing picture.
HBITMAP LoadSkinPictureResource(HMODULE module, UINT id, int kind);
/// The public form the skinned dialogs and buttons use: a resource number is 16 bits.
HBITMAP LoadSkinPicture(HMODULE module, WORD id, int kind);
