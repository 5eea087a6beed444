// DIB sections, packed DIBs and .bmp files, and whole-bitmap copies shared by the toolkit's pictures.
#pragma once

#include "windows.h"

/// Bytes in one row of a DIB section of that width and depth as the toolkit lays them out; 0 for
/// a depth it does not make or a width that gives no bytes.
DWORD DibSectionRowBytes(int width, int bitsPerPixel);

/// A top-down DIB section on the screen DC: 16 bits as RGB565 bit fields, up to 8 bits with the
/// default palette's colours, 24 and 32 bits plain. Without `bits` the pixels are zeroed; with it
/// the caller receives the pixel pointer. NULL for another depth or a width giving no row bytes.
HBITMAP CreateDIBSectionOf(int width, int height, int bitsPerPixel, void** bits);

/// The same section with every colour-table entry zero (cleared pixels when `bits` is NULL).
HBITMAP CreateDIBSectionCopy(int width, int height, int bitsPerPixel, void** bits);

/// A bottom-up 32-bit section on `dc`; its header goes to `header` when given.
HBITMAP CreateDibSection32(HDC dc, int width, int height, BITMAPINFOHEADER* header, void** bits);

/// Colour-table entries of a DIB header (core or info form).
DWORD DIBNumColors(const void* header);
/// Bytes of the colour table after a DIB header: entries × 3 for a core header, × 4 otherwise.
DWORD DIBPaletteSize(const void* header);

/// A packed DIB (header, colour table, bits) of the bitmap in a global block the caller frees
/// with GlobalFree; NULL for a NULL bitmap, bit-field compression or any failure. `palette` NULL
/// takes the stock default palette.
HGLOBAL BitmapToDIBHandle(HBITMAP bitmap, DWORD compression, HPALETTE palette);

/// Writes a packed DIB as a .bmp file; 0 when the file cannot be made or a write falls short.
BOOL SaveDIBFile(LPCSTR path, HGLOBAL dib);

/// GlobalFree of a handle that is not NULL.
void FreeGlobal(HGLOBAL handle);

/// Width and height of a bitmap; 0 when it has none.
BOOL GetBitmapSize(HBITMAP bitmap, int* width, int* height);

/// Draws `source` (or its `sourceRect`) into `target` (or its `targetRect`), stretched when the
/// sizes differ; the palette is used on palette devices only. The blit's result, 0 when a bitmap
/// is missing or a DC cannot be made.
BOOL CopyBitmapInto(HBITMAP target, HBITMAP source, HPALETTE palette, const RECT* sourceRect,
                    const RECT* targetRect);

/// Where the pixel rows of a packed DIB (info header, colour table or masks, rows) of `size`
/// bytes begin; 0 when its header, table or rows would run past the data or it is not a DIB the
/// toolkit draws (uncompressed or bit fields, 1 to 32 bits).
DWORD PackedDibBitsOffset(const void* dib, size_t size);

/// A bitmap loaded from a .bmp file (LoadImageA with LR_LOADFROMFILE); NULL when it cannot be.
HBITMAP LoadBitmapFile(HMODULE module, LPCSTR path);

/// Puts the bitmap on the clipboard as CF_BITMAP (the clipboard then owns it); 0 for a NULL bitmap
/// or when the clipboard cannot be opened, emptied or set. The clipboard is closed again.
BOOL CopyBitmapToClipboard(HBITMAP bitmap);
/// The clipboard's CF_BITMAP (owned by the clipboard), or NULL.
HBITMAP PasteBitmapFromClipboard();
