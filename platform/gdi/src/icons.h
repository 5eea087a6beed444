// Icon and cursor objects inside the stand-in: what the creation, loading and drawing calls share.
#pragma once

#include "win_gdi_text.h"

namespace tarvo::gdi {

// The system size of icons and cursors.
constexpr int kIconSize = 32;

// Registers an icon or cursor that owns its bitmaps: a 1-bit mask (twice the height when there
// is no colour bitmap) and a colour bitmap (a 32-bit top-down DIB section) or null. Shared ones
// survive DestroyIcon.
HICON AddIcon(bool isIcon, POINT hot, HBITMAP mask, HBITMAP color, bool shared);

// A 32-bit top-down DIB section, zeroed; its pixels through `bits` when not null.
HBITMAP NewColorBitmap(int width, int height, uint32_t** bits);
// A monochrome bitmap, every bit set (white).
HBITMAP NewMaskBitmap(int width, int height);

// The standard cursors and icons by their ids (IDC_ / IDI_), shared; null for other ids.
HCURSOR StandardCursor(LPCSTR id);
HICON StandardIcon(LPCSTR id);

}  // namespace tarvo::gdi
