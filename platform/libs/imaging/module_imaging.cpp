// Bitmaps, masks, files and global blocks for the picture library modules, over the program's calls.
#include "module_imaging.h"

#include <cstring>

// The module uses the platform of the program that loads it. The calls are weak: a program that
// lacks one still loads the module, and the entries that need it fail cleanly.
__attribute__((weak)) HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage,
                                                      void** bits, HANDLE section, DWORD offset);
__attribute__((weak)) BOOL WINAPI DeleteObject(HGDIOBJ object);
__attribute__((weak)) int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
__attribute__((weak)) int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                                           LPBITMAPINFO info, UINT usage);
__attribute__((weak)) HDC WINAPI CreateCompatibleDC(HDC dc);
__attribute__((weak)) BOOL WINAPI DeleteDC(HDC dc);
__attribute__((weak)) HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode,
                                                LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                                DWORD flagsAndAttributes, HANDLE templateFile);
__attribute__((weak)) BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                                           LPOVERLAPPED overlapped);
__attribute__((weak)) BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite,
                                            LPDWORD written, LPOVERLAPPED overlapped);
__attribute__((weak)) DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
__attribute__((weak)) BOOL WINAPI CloseHandle(HANDLE handle);
__attribute__((weak)) HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
__attribute__((weak)) LPVOID WINAPI GlobalLock(HGLOBAL memory);
__attribute__((weak)) BOOL WINAPI GlobalUnlock(HGLOBAL memory);
__attribute__((weak)) HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
__attribute__((weak)) SIZE_T WINAPI GlobalSize(HGLOBAL memory);

namespace tarvo::imaging {
namespace {

// BITMAPINFO declares room for a single colour, so this lays a full table of 256 behind the header
// and get() passes the whole as a BITMAPINFO. The header must stay the first member and the table
// must follow it directly, or the platform would read colours from the wrong place.
struct Info {
  BITMAPINFOHEADER header{};
  RGBQUAD colours[256]{};
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

Info TopDown(int width, int height, int bpp) {
  Info info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  // A negative height marks the rows as top-down, so row 0 in memory is the top of the picture, as
  // in the callers' buffers.
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bpp);
  info.header.biCompression = BI_RGB;
  return info;
}

// The signs are tested first, because a negative value would turn into a huge unsigned one. The
// product is taken in 64 bits and cannot wrap: 8192 by 8192 is exactly the limit and passes, 8193
// by 8192 is refused.
bool SizeOk(int width, int height) {
  return width > 0 && height > 0 && uint64_t(width) * uint64_t(height) <= kMaxPixels;
}

HBITMAP Section(Info& info, void** bits) {
  // The address of a weak function is null when the loading program does not define it, so it is
  // tested before the call.
  if (!&CreateDIBSection) return nullptr;
  *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, bits, nullptr, 0);
  // Callers write through the pixel pointer as soon as they get a handle, so a bitmap without one
  // counts as a failure.
  if (bitmap && !*bits) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

// Copies the bytes rather than casting the pointer, since fields in a packed DIB need not be
// aligned.
uint32_t U32(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

HBITMAP MakeBitmap32(int width, int height, const BYTE* bgra) {
  if (!SizeOk(width, height)) return nullptr;
  Info info = TopDown(width, height, 32);
  void* bits;
  HBITMAP bitmap = Section(info, &bits);
  // Rows of 32-bit pixels are multiples of 4 bytes and have no padding, so one copy moves the
  // whole picture.
  if (bitmap) std::memcpy(bits, bgra, size_t(width) * height * 4);
  return bitmap;
}

HBITMAP MakeBitmap24(int width, int height, const BYTE* bgr, size_t stride) {
  if (!SizeOk(width, height)) return nullptr;
  Info info = TopDown(width, height, 24);
  void* bits;
  HBITMAP bitmap = Section(info, &bits);
  if (!bitmap) return nullptr;
  // DIB rows are padded to 4 bytes: a width of 5 gives 15 bytes of pixels and a row of 16. The
  // source has its own stride, so each row is copied separately and only its pixels are taken.
  const size_t row = (size_t(width) * 3 + 3) & ~size_t{3};
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<BYTE*>(bits) + y * row, bgr + y * stride, size_t(width) * 3);
  return bitmap;
}

HBITMAP MakeMask(int width, int height, const std::vector<bool>& transparent) {
  if (!SizeOk(width, height) || transparent.size() < size_t(width) * height) return nullptr;
  Info info = TopDown(width, height, 1);
  // Two colours are in use: entry 0 stays black from the zeroed table and entry 1 becomes white,
  // so a set bit shows white.
  info.header.biClrUsed = 2;
  info.colours[1] = RGBQUAD{255, 255, 255, 0};
  void* bits;
  HBITMAP mask = Section(info, &bits);
  if (!mask) return nullptr;
  // One bit per pixel, padded to 32 bits: a width of 33 needs 8 bytes per row.
  const size_t row = (size_t(width) + 31) / 32 * 4;
  BYTE* p = static_cast<BYTE*>(bits);
  std::memset(p, 0, row * height);
  // The leftmost pixel is the highest bit of its byte, so x = 10 sets 0x20 in the second byte of
  // the row.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (transparent[size_t(y) * width + x]) p[y * row + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  return mask;
}

bool ReadBitmap(HBITMAP bitmap, int* width, int* height, std::vector<BYTE>* bgra) {
  if (!bitmap || !&GetObjectA || !&GetDIBits || !&CreateCompatibleDC || !&DeleteDC) return false;
  BITMAP bm{};
  if (!GetObjectA(bitmap, sizeof(bm), &bm) || !SizeOk(bm.bmWidth, bm.bmHeight)) return false;
  Info info = TopDown(bm.bmWidth, bm.bmHeight, 32);
  bgra->assign(size_t(bm.bmWidth) * bm.bmHeight * 4, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  // The 32-bit header makes GetDIBits convert from the bitmap's own depth, and it writes into the
  // buffer, which therefore has its full size beforehand.
  const int lines = GetDIBits(dc, bitmap, 0, bm.bmHeight, bgra->data(), info.get(), DIB_RGB_COLORS);
  DeleteDC(dc);
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  // Fewer lines than asked for is a failure. The outputs have been written by then, so a caller
  // must go by the result and not by the size.
  return lines == bm.bmHeight;
}

bool ReadPackedDib(const BYTE* dib, size_t size, int* width, int* height, std::vector<BYTE>* bgra) {
  // These tests come first because the reads below use fixed offsets within the first 40 bytes,
  // and the header's own length tells where the data after it starts.
  if (!dib || size < 40 || U32(dib) < 40 || U32(dib) > size) return false;
  const int32_t w = static_cast<int32_t>(U32(dib + 4)), h = static_cast<int32_t>(U32(dib + 8));
  const int bpp = dib[14] | (dib[15] << 8);
  const uint32_t compression = U32(dib + 16), used = U32(dib + 32);
  // Negated in 64 bits, since the lowest 32-bit value has no positive counterpart; it becomes
  // 2147483648 rows and fails the range test that follows.
  const int64_t rows = h < 0 ? -int64_t{h} : h;
  if (w <= 0 || rows <= 0 || rows > 0x7FFFFFFF || !SizeOk(w, static_cast<int>(rows))) return false;
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Colour table (8 bits) or masks (bit fields) follow the header; the rows follow them.
  const size_t tableEntries = bpp == 8 ? (used && used < 256 ? used : 256) : 0;
  const size_t masks = compression == BI_BITFIELDS ? 12 : 0;
  // An 8-bit picture with a 40-byte header and 16 colours in use has its rows at 40 + 0 + 64 =
  // 104.
  const size_t bitsAt = U32(dib) + masks + tableEntries * 4;
  const size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
  // The first test keeps the subtraction in the second from wrapping below zero. Extra bytes after
  // the rows are accepted.
  if (bitsAt > size || stride * rows > size - bitsAt) return false;
  const BYTE* table = dib + U32(dib) + masks;
  // A green mask of 0x07E0 means 5-6-5 pixels; other 16-bit pictures are read as 5-5-5.
  const bool is565 = bpp == 16 && masks && U32(dib + U32(dib) + 4) == 0x07E0;
  // Filling with 255 makes every pixel opaque: the loop writes just blue, green and red, so the
  // fourth byte of a 32-bit source is dropped.
  bgra->assign(size_t(w) * rows * 4, 255);
  for (int64_t y = 0; y < rows; ++y) {
    // With a positive height the rows are stored bottom first: of 3 rows, y = 0 reads stored row
    // 2.
    const BYTE* src = dib + bitsAt + stride * (h < 0 ? y : rows - 1 - y);
    BYTE* out = bgra->data() + y * w * 4;
    for (int x = 0; x < w; ++x, out += 4) {
      if (bpp == 8) {
        std::memcpy(out, table + src[x] * 4, 3);
      } else if (bpp == 16) {
        const unsigned p = src[2 * x] | (src[2 * x + 1] << 8);
        const unsigned r = is565 ? p >> 11 : (p >> 10) & 31, g = is565 ? (p >> 5) & 63 : (p >> 5) & 31;
        // Scales 5 bits to the full byte range, so 31 becomes 255 and 16 becomes 131.
        out[0] = static_cast<BYTE>((p & 31) * 255 / 31);
        out[1] = static_cast<BYTE>(g * 255 / (is565 ? 63 : 31));
        out[2] = static_cast<BYTE>(r * 255 / 31);
      } else {
        std::memcpy(out, src + x * (bpp / 8), 3);
      }
    }
  }
  *width = w;
  *height = static_cast<int>(rows);
  return true;
}

bool ReadWholeFile(LPCSTR path, std::vector<BYTE>* bytes) {
  if (!path || !&CreateFileA || !&ReadFile || !&GetFileSize || !&CloseHandle) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  DWORD read = 0;
  bool ok = size != INVALID_FILE_SIZE;
  if (ok) {
    bytes->resize(size);
    // An empty file succeeds without a read. Otherwise a short read is a failure, and the vector
    // may already have been resized by then.
    ok = size == 0 || (ReadFile(file, bytes->data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  return ok;
}

bool WriteWholeFile(LPCSTR path, const void* data, size_t size) {
  if (!path || !&CreateFileA || !&WriteFile || !&CloseHandle || size > 0xFFFFFFFFu) return false;
  // CREATE_ALWAYS empties an existing file at once, so a write that fails afterwards does not
  // leave the old contents behind.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

HGLOBAL ToGlobal(const void* data, size_t size) {
  // All four calls are checked before allocating, so a block is never made that could not be
  // filled or freed.
  if (!&GlobalAlloc || !&GlobalLock || !&GlobalUnlock || !&GlobalFree) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  void* p = block ? GlobalLock(block) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, data, size);
  // The block is handed over unlocked and belongs to the caller, who locks it again to read it.
  GlobalUnlock(block);
  return block;
}

BOOL LockHandle(HGLOBAL handle, void** pointer) {
  *pointer = &GlobalLock && handle ? GlobalLock(handle) : nullptr;
  return *pointer != nullptr;
}

size_t HandleSize(HGLOBAL handle) { return &GlobalSize && handle ? GlobalSize(handle) : 0; }

// GlobalUnlock also returns FALSE when the last lock is released, so FALSE alone does not mean
// failure.
BOOL UnlockHandle(HGLOBAL handle) { return &GlobalUnlock && handle ? GlobalUnlock(handle) : FALSE; }

// GlobalFree returns null on success, which is turned into TRUE here.
BOOL FreeHandle(HGLOBAL handle) { return &GlobalFree && handle && GlobalFree(handle) == nullptr; }

}  // namespace tarvo::imaging
