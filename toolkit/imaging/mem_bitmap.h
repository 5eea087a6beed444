// CTWMemBitmap: a 16-bit RGB565 top-down picture in ordinary memory with clipped, keyed and blended blits.
#pragma once

#include <cstdint>

#include "win_commctrl.h"
#include "windows.h"

class CTWMemBitmap {
 public:
  CTWMemBitmap();
  virtual ~CTWMemBitmap();
  CTWMemBitmap(const CTWMemBitmap&) = delete;
  CTWMemBitmap& operator=(const CTWMemBitmap&) = delete;

  /// Frees the picture and makes an uninitialised one of that size; 0 when memory runs out.
  BOOL Create(int width, int height);
  /// Drops pixels, header and key; the clip rectangle and origin stay.
  void Free();

  BYTE* GetBits() const { return m_pBits; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  /// Bytes per row: two per pixel, padded to a multiple of four.
  UINT GetStride() const { return m_nStride; }
  /// The bitmap-info block (header and three colour masks) describing the pixels; null when empty.
  const BYTE* GetHeader() const { return m_pHeader; }

  /// Clip rectangle for destination positions, clamped to the bitmap; null or empty clears it.
  void SetClipRect(const RECT* rect);
  const RECT& GetClipRect() const { return m_rcClip; }
  /// Offset added to every destination position of blits, Draw and FillRect.
  void SetOrigin(int x, int y) { m_nOriginX = x; m_nOriginY = y; }

  void SetKeyColor(COLORREF colour);
  void SetKeyColor565(WORD value);
  /// The pixel at (0,0) becomes the key, following it as it changes.
  void SetKeyFromOrigin();
  void SetKeyColorFromPixel(int x, int y);
  /// False without a key; else true with the key's colour in `out` when given.
  bool GetKeyColor(COLORREF* out) const;
  /// True with the 16-bit value keyed operations skip when this bitmap carries a key.
  bool GetKey565(uint16_t* value) const;

  COLORREF GetPixel(int x, int y) const;
  WORD GetPixel565(int x, int y) const;
  /// Fills a rectangle (moved by the origin, clamped to the bitmap, not to the clip rectangle).
  void FillRect(int x, int y, int width, int height, WORD value);
  void ReplaceColor(WORD from, WORD to);

  // Blits: source, source rectangle or null for the whole source, destination position[, level].
  // 0 when the source is null or either bitmap is empty, else 1 (also when clipped to nothing).
  BOOL Copy(const CTWMemBitmap* src, const RECT* srcRect, int x, int y);
  BOOL CopyKeyed(const CTWMemBitmap* src, const RECT* srcRect, int x, int y);
  BOOL AlphaBlend(const CTWMemBitmap* src, const RECT* srcRect, int x, int y, int level);
  BOOL KeyedAlphaBlend(const CTWMemBitmap* src, const RECT* srcRect, int x, int y, int level);
  /// Per-channel weights from `mask`, read at the source's coordinates.
  BOOL AlphaMaskBlend(const CTWMemBitmap* mask, const CTWMemBitmap* src, const RECT* srcRect, int x,
                      int y);
  BOOL AddBlend(const CTWMemBitmap* src, const RECT* srcRect, int x, int y);
  BOOL KeyedAdd(const CTWMemBitmap* src, const RECT* srcRect, int x, int y);
  BOOL ScaledAdd(const CTWMemBitmap* src, const RECT* srcRect, int x, int y, int level);
  BOOL KeyedScaledAdd(const CTWMemBitmap* src, const RECT* srcRect, int x, int y, int level);

  /// Tints a rectangle (null: whole bitmap) towards `colour` at `level`; key pixels may be spared.
  BOOL ApplyEffect(COLORREF colour, const RECT* rect, int level, BOOL skipKey);
  /// Turns a rectangle (null: whole bitmap) grey.
  BOOL Grayscale(const RECT* rect);

  /// Quarter turn counter-clockwise into this bitmap at (x, y).
  BOOL CopyRotatedLeft(const CTWMemBitmap* src, const RECT* srcRect, int x, int y);
  /// Quarter turn clockwise into this bitmap at (x, y).
  BOOL CopyRotatedRight(const CTWMemBitmap* src, const RECT* srcRect, int x, int y);
  BOOL CopyRotated180(const CTWMemBitmap* src, const RECT* srcRect, int x, int y);
  BOOL CopyMirrored(const CTWMemBitmap* src, const RECT* srcRect, int x, int y);
  BOOL CopyFlipped(const CTWMemBitmap* src, const RECT* srcRect, int x, int y);
  /// Free rotation by degrees (positive: counter-clockwise) with uncovered pixels in `background`.
  BOOL RotateShear(double angle, const CTWMemBitmap* src, const RECT* srcRect, int x, int y,
                   COLORREF background);
  /// Any angle: whole quarter turns first, the rest by RotateShear.
  BOOL RotateAny(double angle, const CTWMemBitmap* src, const RECT* srcRect, int x, int y,
                 COLORREF background);
  /// Size of a w x h picture turned by `angle`: width << 16 | height.
  static DWORD GetRotatedSize(double angle, int w, int h);
  /// Where the point (x, y) of a w x h picture lands in the output of RotateAny.
  static POINT MapRotatedPoint(double angle, int w, int h, int x, int y);

  // Showing on device contexts, and conversions from and to GDI bitmaps.
  /// Shows the bitmap (or a part) at (x, y) of a DC; origin and clip rectangle apply to the DC position.
  BOOL Draw(HDC dc, const RECT* rect, int x, int y);
  /// As Draw with the key colour transparent; without a key, Draw.
  BOOL DrawKeyed(HDC dc, const RECT* rect, int x, int y);
  /// Shows a part stretched to a rectangle of a DC (null: the whole bitmap, at its size at 0,0).
  BOOL DrawStretched(HDC dc, const RECT* srcRect, const RECT* dstRect);
  /// A stretched copy of part of another memory bitmap into a rectangle of this one.
  BOOL StretchDraw(const CTWMemBitmap* src, const RECT* srcRect, const RECT* dstRect);
  /// Becomes a copy of a GDI bitmap.
  BOOL CreateFromBitmap(HBITMAP bitmap);
  /// A .bmp file (LoadImageA from the file; `module` is passed along).
  BOOL LoadFromBmpFile(HMODULE module, LPCSTR path);
  BOOL LoadFromMemory(const void* data, DWORD size);
  BOOL LoadFromFile(LPCSTR path);
  /// A picture from a module's resource, or from a file without a module.
  BOOL LoadFromImageFile(HMODULE module, LPCSTR nameOrPath, LPCSTR type, WORD language);
  /// A new screen-compatible bitmap of the picture (the caller owns it); null when empty.
  HBITMAP CreateHBitmap();
  /// A memory DC over a copy of the pixels; one at a time. ReleaseDC copies the drawing back.
  HDC GetDC();
  BOOL ReleaseDC(HDC dc);

 private:
  struct BlitArea {
    int sx, sy, dx, dy, w, h;
  };
  static bool Clip(const RECT& srcBounds, const RECT* srcRect, int x, int y, const RECT& dstBounds,
                   const RECT& clip, BlitArea* area);
  bool ClipBlit(const CTWMemBitmap* src, const RECT* srcRect, int x, int y, BlitArea* area) const;
  uint16_t* Row(int y) const { return reinterpret_cast<uint16_t*>(m_pBits + y * m_nStride); }
  template <typename RowFn>
  BOOL ForEachRow(const CTWMemBitmap* src, const RECT* srcRect, int x, int y, RowFn fn);
  template <typename Map>
  BOOL Turn(const CTWMemBitmap* src, const RECT* srcRect, int x, int y, bool quarter,
            bool useOrigin, Map map);
  bool ClampRect(const RECT* rect, RECT* out) const;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(m_pHeader); }
  bool ClipToDevice(const RECT* rect, int x, int y, BlitArea* area) const;
  BOOL DrawKeyed16(HDC dc, const BlitArea& a, uint16_t key);
  BOOL DrawKeyedMasked(HDC dc, const BlitArea& a);

  int m_nWidth;
  int m_nHeight;
  UINT m_nStride;
  BYTE* m_pBits;
  BYTE* m_pHeader;
  HDC m_hDC;
  HGDIOBJ m_hOldBitmap;
  BYTE* m_pDCBits;
  RECT m_rcClip;
  int m_nOriginX;
  int m_nOriginY;
  COLORREF m_crKey;
  UINT m_nKeyMode;
};

/// Cuts a horizontal strip into an image list (ILC_COLOR8 | ILC_MASK) of images `imageWidth` wide
/// and as high as the bitmap, masked by `keyColour` or, with `keyFromCorner`, by the colour of the
/// pixel at (0, 0). The caller owns the list; NULL for a NULL bitmap or a width of 0 or less.
HIMAGELIST ImageListFromStrip(HBITMAP bitmap, int imageWidth, COLORREF keyColour, BOOL keyFromCorner);
