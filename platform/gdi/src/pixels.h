// Pixel access and colour conversion per pixel format: the general path every blit starts from.
#pragma once

#include <cstdint>

#include "gdi_surface.h"

namespace tarvo::gdi {

// All bits of a pixel value of the format (the raster operations work on these bits).
uint32_t PixelBits(PixelFormat format);
// The bits of a pixel value that carry its colour (what colour keys compare).
uint32_t ColorBits(PixelFormat format);

// The raw pixel value at (x, y): an index, a 555/565 word, 0x00RRGGBB for 24 bits, 0xAARRGGBB
// for 32 bits. Coordinates are not checked.
uint32_t ReadPixel(const Surface& surface, int x, int y);
void WritePixel(const Surface& surface, int x, int y, uint32_t value);

// A raw value as a COLORREF (16-bit channels widened by repeating their top bits; 32-bit alpha
// dropped), and a COLORREF as the nearest raw value (index formats: the exact colour-table entry
// when there is one, else the nearest by squared distance; 16 bits truncate; 32 bits get alpha 0).
COLORREF PixelToColor(const Surface& surface, uint32_t value);
uint32_t ColorToPixel(const Surface& surface, COLORREF color);

// The nearest entry of a colour table.
uint32_t NearestIndex(const RGBQUAD* colors, size_t count, COLORREF color);

// Row bytes of a DIB of the given width and depth (rows padded to 4 bytes).
uint32_t DibStride(int width, int bitsPerPixel);

// The standard colour tables: black/white, the 16 colours of the 4-bit table and our 256-colour
// table (20 static colours around a 6 x 6 x 6 cube and a grey ramp).
const RGBQUAD* DefaultColors(int bitsPerPixel);
// The 20 entries of the stock default palette.
const PALETTEENTRY* DefaultPaletteEntries();

}  // namespace tarvo::gdi
