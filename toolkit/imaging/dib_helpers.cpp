// DIB sections, packed DIBs and .bmp files, and whole-bitmap copies.
#include "dib_helpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi_scope.h"

namespace {

// Creates DIB sections, converts bitmaps to packed DIBs (header, colour table and pixels in one
// block), writes those to disk and copies bitmaps. FillSectionHeader and MakeSection serve the two
// creators of top-down sections, while CreateDibSection32 builds its own bottom-up header.
// DIBNumColors and DIBPaletteSize locate the pixels for SaveDIBFile; PackedDibBitsOffset does so
// with full bounds checks against a given size.
constexpr DWORD kMaxTable = 256;

// BITMAPINFO with room for the largest colour table or the three bit-field masks.
struct InfoBlock {
  // The header must stay first with the table right behind it, because Info() passes this struct
  // to GDI as a BITMAPINFO.
  BITMAPINFOHEADER header{};
  RGBQUAD colors[kMaxTable]{};
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

DWORD TableEntries(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    // Not colours: the three slots hold the red, green and blue masks of a 16-bit section.
    case 16: return 3;
    default: return 0;
  }
}

// Header of the toolkit's top-down sections; false for a depth or width it does not make.
bool FillSectionHeader(int width, int height, int bitsPerPixel, InfoBlock* block) {
  DWORD row = DibSectionRowBytes(width, bitsPerPixel);
  if (row == 0 || height <= 0) return false;
  BITMAPINFOHEADER& h = block->header;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  // A negative height makes the section top-down, so the first row in memory is the top one.
  h.biHeight = -height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitsPerPixel);
  h.biCompression = bitsPerPixel == 16 ? BI_BITFIELDS : BI_RGB;
  h.biSizeImage = row * static_cast<DWORD>(height);
  h.biClrUsed = TableEntries(bitsPerPixel);
  if (bitsPerPixel == 16) {
    // Masks for 5 red, 6 green and 5 blue bits. GDI reads 16-bit BI_RGB pixels as 5-5-5, so these
    // need BI_BITFIELDS.
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(block->colors, masks, sizeof(masks));
  }
  return true;
}

HBITMAP MakeSection(InfoBlock* block, void** bits) {
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, block->Info(), DIB_RGB_COLORS, &pixels, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!bitmap) return nullptr;
  // A caller that asks for the pixel pointer fills the pixels itself; otherwise they are cleared
  // here, using the size FillSectionHeader computed.
  if (bits) {
    *bits = pixels;
  } else {
    std::memset(pixels, 0, block->header.biSizeImage);
  }
  return bitmap;
}

}  // namespace

DWORD DibSectionRowBytes(int width, int bitsPerPixel) {
  // The upper limit keeps the arithmetic below within 32 bits: 4 * 0x10000000 is 0x40000000. The 0
  // returned for a bad width or depth is what FillSectionHeader tests.
  if (width <= 0 || width > 0x10000000) return 0;
  const DWORD w = static_cast<DWORD>(width);
  switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4: return ((w * bitsPerPixel + 31) / 32) * 4;
    case 8: return (w + 3) & ~3u;
    // Rows end on 4-byte boundaries. Adding 2 is enough because 2 * w is even: width 3 gives 8,
    // and width 2 gives 6, masked to 4.
    case 16: return (2 * w + 2) & ~3u;
    case 24: return (3 * w + 3) & ~3u;
    case 32: return 4 * w;
    default: return 0;
  }
}

HBITMAP CreateDIBSectionOf(int width, int height, int bitsPerPixel, void** bits) {
  InfoBlock block;
  if (!FillSectionHeader(width, height, bitsPerPixel, &block)) return nullptr;
  if (bitsPerPixel <= 8) {
    PALETTEENTRY entries[kMaxTable];
    UINT n = GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0,
                               block.header.biClrUsed, entries);
    // Palette entries run red, green, blue and table entries blue, green, red, hence the swap. The
    // stock palette can return fewer entries than asked for; the remaining slots stay black.
    for (UINT i = 0; i < n && i < block.header.biClrUsed; ++i)
      block.colors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  }
  return MakeSection(&block, bits);
}

// Unlike CreateDIBSectionOf, leaves the colour table of a depth up to 8 bits all black.
HBITMAP CreateDIBSectionCopy(int width, int height, int bitsPerPixel, void** bits) {
  InfoBlock block;
  if (!FillSectionHeader(width, height, bitsPerPixel, &block)) return nullptr;
  return MakeSection(&block, bits);
}

HBITMAP CreateDibSection32(HDC dc, int width, int height, BITMAPINFOHEADER* header, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height makes this section bottom-up: the pixel pointer addresses the lowest row.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  if (header) *header = info.bmiHeader;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bits) *bits = bitmap ? pixels : nullptr;
  return bitmap;
}

DWORD DIBNumColors(const void* header) {
  // Both header kinds begin with their 32-bit size, so reading it through the core type is valid
  // for either and tells them apart.
  const auto* core = static_cast<const BITMAPCOREHEADER*>(header);
  int bits;
  if (core->bcSize == sizeof(BITMAPCOREHEADER)) {
    bits = core->bcBitCount;
  } else {
    const auto* info = static_cast<const BITMAPINFOHEADER*>(header);
    // A stated count wins over the depth, for deep bitmaps too, where it describes an optional
    // table.
    if (info->biClrUsed) return info->biClrUsed;
    bits = info->biBitCount;
  }
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

DWORD DIBPaletteSize(const void* header) {
  const auto* core = static_cast<const BITMAPCOREHEADER*>(header);
  // Core headers store 3-byte entries and the others 4-byte ones: 256 colours take 768 or 1024
  // bytes.
  return DIBNumColors(header) * (core->bcSize == sizeof(BITMAPCOREHEADER) ? 3 : 4);
}

void FreeGlobal(HGLOBAL handle) {
  if (handle) GlobalFree(handle);
}

// On failure the outputs keep their values, so callers start them at 0; WholeBitmap then yields an
// empty rectangle.
BOOL GetBitmapSize(HBITMAP bitmap, int* width, int* height) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof(bm), &bm)) return FALSE;
  if (width) *width = bm.bmWidth;
  if (height) *height = bm.bmHeight;
  return TRUE;
}

namespace {

// The screen DC with a palette selected and realised; puts everything back when it goes.
class PaletteScreen {
 public:
  explicit PaletteScreen(HPALETTE palette) : dc_(GetDC(nullptr)) {
    if (dc_ && palette) {
      old_ = SelectPalette(dc_, palette, FALSE);
      RealizePalette(dc_);
    }
  }
  ~PaletteScreen() {
    if (!dc_) return;
    // The old palette goes back before the DC is released, so the shared screen DC does not keep
    // the caller's palette selected.
    if (old_) SelectPalette(dc_, old_, FALSE);
    ReleaseDC(nullptr, dc_);
  }
  PaletteScreen(const PaletteScreen&) = delete;
  PaletteScreen& operator=(const PaletteScreen&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HPALETTE old_ = nullptr;
};

}  // namespace

// Asks GDI twice: once without a buffer to learn the image size, then, with the block enlarged,
// for the pixels. The palette stays selected through both calls. The caller owns the returned
// handle and frees it, for instance with FreeGlobal.
HGLOBAL BitmapToDIBHandle(HBITMAP bitmap, DWORD compression, HPALETTE palette) {
  BITMAP bm{};
  if (!bitmap || compression == BI_BITFIELDS || !GetObjectA(bitmap, sizeof(bm), &bm)) return nullptr;
  const int bpp = bm.bmPlanes * bm.bmBitsPixel;
  const DWORD table = bpp <= 8 ? (1u << bpp) : 0;
  const DWORD head = sizeof(BITMAPINFOHEADER) + table * sizeof(RGBQUAD);
  if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  PaletteScreen screen(palette);
  if (!screen.dc()) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, head);
  if (!block) return nullptr;
  auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
  BITMAPINFOHEADER& h = info->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = bm.bmWidth;
  h.biHeight = bm.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bpp);
  h.biCompression = compression;
  GlobalUnlock(block);
  if (!GetDIBits(screen.dc(), bitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, info, DIB_RGB_COLORS)) {
    GlobalFree(block);
    return nullptr;
  }
  DWORD image = h.biSizeImage;
  // Used when GDI reports no size: rows round up to 32 bits, so 5 pixels of 24 bits give 120 + 31,
  // masked to 128 bits, or 16 bytes.
  if (image == 0) image = ((static_cast<DWORD>(bpp) * bm.bmWidth + 31) & ~31u) / 8 * bm.bmHeight;
  // Leaves half as much again for compressed data, whose final length is not known beforehand.
  if (compression != BI_RGB) image += image / 2;
  // GMEM_MOVEABLE lets the block move while it grows, so the info pointer has to be fetched again.
  // If growing fails, the old block is still valid and must be freed.
  HGLOBAL grown = GlobalReAlloc(block, head + image, GMEM_MOVEABLE);
  if (!grown) {
    GlobalFree(block);
    return nullptr;
  }
  info = static_cast<BITMAPINFO*>(GlobalLock(grown));
  BYTE* bits = reinterpret_cast<BYTE*>(info) + head;
  int rows = GetDIBits(screen.dc(), bitmap, 0, static_cast<UINT>(bm.bmHeight), bits, info, DIB_RGB_COLORS);
  GlobalUnlock(grown);
  if (!rows) {
    GlobalFree(grown);
    return nullptr;
  }
  return grown;
}

BOOL SaveDIBFile(LPCSTR path, HGLOBAL dib) {
  if (!path || !dib) return FALSE;
  const auto* data = static_cast<const BYTE*>(GlobalLock(dib));
  if (!data) return FALSE;
  const DWORD size = static_cast<DWORD>(GlobalSize(dib));
  OFSTRUCT record{};
  HFILE file = OpenFile(path, &record, OF_CREATE | OF_WRITE);
  bool ok = file != HFILE_ERROR && size >= sizeof(DWORD);
  if (ok) {
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;  // "BM"
    fh.bfSize = size + sizeof(BITMAPFILEHEADER);
    // The first DWORD of the DIB is its header size; pixels follow the file header, that header
    // and the colour table.
    fh.bfOffBits = sizeof(BITMAPFILEHEADER) + *reinterpret_cast<const DWORD*>(data) + DIBPaletteSize(data);
    const auto* raw = reinterpret_cast<const char*>(&fh);
    ok = _lwrite(file, raw, 2) == 2 && _lwrite(file, raw + 2, 12) == 12;
    for (DWORD done = 0; ok && done < size;) {
      // Writes at most 32768 bytes at a time: 70000 bytes go out as 32768, 32768 and 4464. A short
      // write ends the loop and makes the result FALSE.
      UINT piece = std::min<DWORD>(size - done, 32768);
      ok = _lwrite(file, reinterpret_cast<const char*>(data) + done, piece) == piece;
      done += piece;
    }
  }
  if (file != HFILE_ERROR) _lclose(file);
  GlobalUnlock(dib);
  return ok ? TRUE : FALSE;
}

namespace {

using tarvo::gdi_scope::SelectedBitmap;

RECT WholeBitmap(HBITMAP bitmap) {
  int w = 0, h = 0;
  GetBitmapSize(bitmap, &w, &h);
  return RECT{0, 0, w, h};
}

}  // namespace

BOOL CopyBitmapInto(HBITMAP target, HBITMAP source, HPALETTE palette, const RECT* sourceRect,
                    const RECT* targetRect) {
  if (!target || !source) return FALSE;
  // GDI allows a bitmap in only one DC at a time, so neither may be selected elsewhere, and source
  // and target must differ.
  SelectedBitmap src(source), dst(target);
  if (!src.ok() || !dst.ok()) return FALSE;
  HPALETTE oldPalette = nullptr;
  if (palette && (GetDeviceCaps(src.dc(), RASTERCAPS) & RC_PALETTE)) {
    oldPalette = SelectPalette(src.dc(), palette, FALSE);
    RealizePalette(src.dc());
  }
  const RECT s = sourceRect ? *sourceRect : WholeBitmap(source);
  const RECT d = targetRect ? *targetRect : WholeBitmap(target);
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  BOOL done = sw == dw && sh == dh
                  ? BitBlt(dst.dc(), d.left, d.top, dw, dh, src.dc(), s.left, s.top, SRCCOPY)
                  : StretchBlt(dst.dc(), d.left, d.top, dw, dh, src.dc(), s.left, s.top, sw, sh, SRCCOPY);
  // The old palette returns before src releases its DC at the end of the scope.
  if (oldPalette) SelectPalette(src.dc(), oldPalette, FALSE);
  return done;
}

// Returns where the pixels start, or 0 when the header is unsupported or the data does not fit. A
// valid offset is at least 40, so 0 is unambiguous.
DWORD PackedDibBitsOffset(const void* dib, size_t size) {
  if (!dib || size < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER h;
  // Copying the header out avoids relying on the alignment of the caller's buffer.
  std::memcpy(&h, dib, sizeof(h));
  const int bpp = h.biBitCount;
  const bool depthOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
  const bool packingOk =
      h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32));
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || !depthOk || !packingOk) return 0;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1) return 0;
  // Headers of 52 bytes and more hold the masks themselves.
  uint64_t table = h.biCompression == BI_BITFIELDS ? (h.biSize >= 52 ? 0 : 3)
                   : h.biClrUsed                   ? h.biClrUsed
                   : bpp <= 8                      ? (1u << bpp)
                                                   : 0;
  // A table larger than the depth can index is refused: 16 entries at most for 4 bits.
  if (bpp <= 8 && table > (1u << bpp)) return 0;
  // With a 40-byte header, 8 bits and no stated count, this is 40 + 256 * 4 = 1064. 64-bit sums
  // keep a huge count from wrapping.
  const uint64_t bitsAt = uint64_t{h.biSize} + table * 4;
  const uint64_t row = ((uint64_t(h.biWidth) * bpp + 31) / 32) * 4;
  const uint64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  // The first test must come first, or size - bitsAt could wrap below zero and let the second one
  // pass.
  if (bitsAt > size || row * rows > size - bitsAt) return 0;
  return static_cast<DWORD>(bitsAt);
}

HBITMAP LoadBitmapFile(HMODULE module, LPCSTR path) {
  // Zero sizes without LR_DEFAULTSIZE load the picture at its own size; the caller deletes the
  // bitmap.
  return static_cast<HBITMAP>(LoadImageA(module, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

BOOL CopyBitmapToClipboard(HBITMAP bitmap) {
  if (!bitmap || !OpenClipboard(nullptr)) return FALSE;
  // Once SetClipboardData succeeds, the system owns the bitmap and the caller must no longer
  // delete it; on failure it remains the caller's.
  const BOOL ok = EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
  CloseClipboard();
  return ok;
}

HBITMAP PasteBitmapFromClipboard() {
  if (!OpenClipboard(nullptr)) return nullptr;
  HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  CloseClipboard();
  return bitmap;
}
