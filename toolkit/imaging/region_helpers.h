// Window regions from the pixels of a bitmap that are not its transparent colour.
#pragma once

#include "windows.h"

/// The region of every pixel whose RGB565 value differs from the key colour's; NULL when the
/// bitmap is missing, cannot be copied, or is all key colour.
HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF keyColour);

/// The same with the key taken from pixel (keyX, keyY) of the bitmap's 16-bit copy; a negative
/// coordinate means the last column or row. A position past the bitmap gives NULL.
HRGN CreateRegionFromBitmap16(HBITMAP bitmap, int keyX, int keyY);

/// Same as CreateRegionFromBitmap16.
HRGN CreateRegionFromBitmapEx(HBITMAP bitmap, int keyX, int keyY);
