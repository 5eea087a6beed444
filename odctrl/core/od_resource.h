// The library's resource module and resource type names, and two small drawing and number helpers
// the drawing parts share.
#pragma once

#include "afx_gdi.h"
#include "windows.h"

/// Sets the module the library's own resources come from; returns the previous one.
HMODULE SetODResourceModule(HMODULE module);
/// The set module, else (remembered from then on) the framework's current resource handle.
HMODULE GetODResourceModule();
/// "ODRES_BITMAP", "ODRES_GIF", "ODRES_JPEG", "ODRES_PNG" for 0 to 3; null outside.
LPCSTR GetODResourceTypeName(int index);

/// Mode 3 tiles the bitmap over the rectangle, 1 copies it unscaled at the top-left (clipped),
/// any other mode stretches it to the rectangle.
void DrawBitmapInRect(CDC* dc, const RECT* rect, HBITMAP bitmap, UINT mode);

/// The value of a hexadecimal text, upper-cased in place; other characters count a place but add 0.
int HexToInt(char* text);
