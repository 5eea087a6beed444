// What the picture library modules share: bitmaps, masks, files and global blocks made through the
// program's own platform calls, which a module finds in the program that loads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "windows.h"

namespace tarvo::imaging {

// Pictures of more pixels than this are refused before anything is allocated.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

/// A 32-bit top-down DIB section holding `bgra` (width x height pixels, alpha kept); null on failure.
HBITMAP MakeBitmap32(int width, int height, const BYTE* bgra);
/// A 24-bit top-down DIB section from top-down BGR rows of `stride` bytes; null on failure.
HBITMAP MakeBitmap24(int width, int height, const BYTE* bgr, size_t stride);
/// A monochrome mask, white where `transparent[y * width + x]` is set; null on failure.
HBITMAP MakeMask(int width, int height, const std::vector<bool>& transparent);
/// The pixels of any bitmap as top-down BGRA; false when it cannot be read.
bool ReadBitmap(HBITMAP bitmap, int* width, int* height, std::vector<BYTE>* bgra);
/// Top-down BGRA pixels of a packed DIB (header, colour table, bits) of 8, 16, 24 or 32 bits.
bool ReadPackedDib(const BYTE* dib, size_t size, int* width, int* height, std::vector<BYTE>* bgra);

/// A whole file through the platform's file calls (Windows path); false when unreadable.
bool ReadWholeFile(LPCSTR path, std::vector<BYTE>* bytes);
bool WriteWholeFile(LPCSTR path, const void* data, size_t size);
/// A new moveable global block holding the bytes; null on failure.
HGLOBAL ToGlobal(const void* data, size_t size);

BOOL LockHandle(HGLOBAL handle, void** pointer);
size_t HandleSize(HGLOBAL handle);
BOOL UnlockHandle(HGLOBAL handle);
BOOL FreeHandle(HGLOBAL handle);

}  // namespace tarvo::imaging
