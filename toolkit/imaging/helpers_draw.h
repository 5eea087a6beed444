// The helper library's drawing helpers: transparent draws, plain, stretched and keyed blits of
// DCs and bitmaps, byte blends, and the screen size.
#pragma once

#include "afx_gdi.h"
#include "windows.h"

/// Attaches the BITMAP resource `id` of the module that holds it (the resource module first).
BOOL LoadBitmapFromResource(CBitmap* bitmap, UINT id);

/// Draws the source area at `point` onto `rect` of the target with the pixels of `key` left out.
void DrawTransparentBitmap(CDC* target, const RECT& rect, CDC* source, POINT point, COLORREF key);
/// DrawTransparentBitmap with the target given as a raw DC.
void DrawTransparentBitmapOnDC(HDC target, const RECT& rect, CDC* source, POINT point, COLORREF key);

// Blits onto `rect` of `dst`. The source is a DC or a bitmap, read from (sx, sy) or from its
// origin; stretches read a source rectangle (or the whole bitmap). Transparent forms leave out
// the key colour, or the colour of the source pixel at (keyX, keyY). Each returns 0 when a handle
// is missing or GDI fails.
BOOL BlitRect(HDC dst, const RECT& rect, HDC src, int sx, int sy);
BOOL BlitRectFromOrigin(HDC dst, const RECT& rect, HDC src);
BOOL BlitBitmap(HDC dst, const RECT& rect, HBITMAP src, int sx, int sy);
BOOL BlitBitmapFromOrigin(HDC dst, const RECT& rect, HBITMAP src);
BOOL StretchRect(HDC dst, const RECT& rect, HDC src, const RECT& srcRect);
BOOL StretchBitmap(HDC dst, const RECT& rect, HBITMAP src, const RECT& srcRect);
BOOL StretchBitmapWhole(HDC dst, const RECT& rect, HBITMAP src);
BOOL TransparentRect(HDC dst, const RECT& rect, HDC src, int sx, int sy, COLORREF key);
BOOL TransparentRectFromOrigin(HDC dst, const RECT& rect, HDC src, COLORREF key);
BOOL TransparentRectKeyAt(HDC dst, const RECT& rect, HDC src, int sx, int sy, int keyX, int keyY);
BOOL TransparentBitmap(HDC dst, const RECT& rect, HBITMAP src, int sx, int sy, COLORREF key);
BOOL TransparentBitmapFromOrigin(HDC dst, const RECT& rect, HBITMAP src, COLORREF key);
BOOL TransparentBitmapKeyAt(HDC dst, const RECT& rect, HBITMAP src, int sx, int sy, int keyX, int keyY);
BOOL TransparentStretch(HDC dst, const RECT& rect, HDC src, const RECT& srcRect, COLORREF key);
BOOL TransparentStretchBitmap(HDC dst, const RECT& rect, HBITMAP src, const RECT& srcRect, COLORREF key);
BOOL TransparentStretchKeyAt(HDC dst, const RECT& rect, HDC src, const RECT& srcRect, int keyX, int keyY);
BOOL TransparentStretchWhole(HDC dst, const RECT& rect, HBITMAP src, COLORREF key);
BOOL TransparentStretchWholeKeyAt(HDC dst, const RECT& rect, HBITMAP src, int keyX, int keyY);
/// Size of the bitmap selected into a DC; 0 when there is none.
BOOL GetDCBitmapSize(HDC dc, SIZE* size);
/// Colour of a bitmap's pixel; CLR_INVALID outside it or without a bitmap.
COLORREF GetPixelOfBitmap(HBITMAP bitmap, int x, int y);

/// A top-down 32-bit section on `dc` (NULL: the screen) with its bits pointer.
HBITMAP CreateDIBSection32(HDC dc, int width, int height, void** bits);
/// Mixes a source area into the destination per byte as (s × p + d × (100 − p)) ÷ 100.
BOOL BlendBitmaps(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int percent);
/// The same, leaving the destination alone where the source holds `key`.
BOOL BlendBitmapsKeyed(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy,
                       int percent, COLORREF key);
BOOL BlendRect(HDC dst, const RECT& rect, HDC src, POINT from, int percent);
BOOL BlendRectKeyed(HDC dst, const RECT& rect, HDC src, POINT from, int percent, COLORREF key);

/// Width and height of the screen (HORZRES, VERTRES).
void GetScreenSize(int* width, int* height);
