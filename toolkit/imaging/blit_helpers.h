// Blits the toolkit's pictures and skins share: whole bitmaps, keyed and masked draws, greyed and
// blended areas, and tiled, three-part and nine-grid fills of a rectangle.
#pragma once

#include "afx_gdi.h"
#include "windows.h"

/// Draws the whole bitmap at (x, y) with SRCCOPY; sets COLORONCOLOR on the DC. 0 when a handle is
/// missing or the blit fails.
BOOL DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y);

/// Draws `bitmap` with `key` transparent (mode 1) or XOR-ed onto the DC (mode 2); any other mode
/// gives 0. A non-zero width and height give the drawn size (negative values mirror it), else the
/// bitmap's size. With `grey` the visible pixels are first masked by the grey-text colour. Leaves
/// the DC's background colour white and its text colour at the mask's colour.
BOOL DrawKeyedBitmap(HBITMAP bitmap, COLORREF key, int mode, HDC dc, int x, int y, int width,
                     int height, BOOL grey);

/// ANDs a mid-grey area onto the destination, then ORs the source area (from its origin) onto it.
void DrawThroughGrey(CDC* dst, int x, int y, int width, int height, CDC* src);

/// Draws a source area onto the destination with the source's pixels of `*key` left out; the
/// destination never shows a half-drawn state. 0 when an argument is missing or a GDI object
/// cannot be made.
BOOL BlitTransparentDC(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       const COLORREF* key);

/// Mixes a source area into the destination byte by byte: 100 keeps the destination, 0 gives the
/// source, 50 weighs the destination 128/256.
BOOL BlendDC(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int percent);

/// Fills `dst` from the bitmap (or its `src` rectangle): mode 1 one copy, 3 tiles, 4 left, repeated
/// middle and right thirds across, 5 a nine-grid, any other a stretch. `spare` is not read.
void DrawBitmapTiled(CDC* dc, const RECT* dst, HBITMAP bitmap, int mode, const RECT* src, int spare);
