// Bitmaps and DIBs: creation, DIB sections, conversions to and from DIB memory, pixels.
#include "dib.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "blit.h"
#include "pixels.h"

namespace tarvo::gdi {

namespace {

// Creates bitmaps and moves pixels between them and DIB memory supplied by callers. ReadDibLayout
// checks a BITMAPINFO and reduces it to a DibLayout; DibSurface then lays a Surface view over the
// caller's bits without copying them, and the blit engine converts between that view and a bitmap
// or DC surface. ScanRows translates scan numbers, which count from the bottom in a bottom-up DIB,
// into top-down rows. Colour tables, raw bitmap bits and single pixels are handled directly on the
// surface.
bool FormatOf(const BITMAPINFOHEADER& h, const DWORD* masks, PixelFormat* f) {
  switch (h.biBitCount) {
    case 1: *f = PixelFormat::Index1; return h.biCompression == BI_RGB;
    case 4: *f = PixelFormat::Index4; return h.biCompression == BI_RGB;
    case 8: *f = PixelFormat::Index8; return h.biCompression == BI_RGB;
    case 16:
      // Uncompressed 16-bit DIBs are 5-5-5 by definition; 5-6-5 has to be announced with
      // BI_BITFIELDS and masks.
      if (h.biCompression == BI_RGB) { *f = PixelFormat::Rgb555; return true; }
      if (h.biCompression != BI_BITFIELDS) return false;
      if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) { *f = PixelFormat::Rgb565; return true; }
      *f = PixelFormat::Rgb555;
      // The format has been set even when this returns false, so callers must go by the result and
      // not by *f.
      return masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F;
    case 24: *f = PixelFormat::Rgb24; return h.biCompression == BI_RGB;
    case 32:
      *f = PixelFormat::Bgra32;
      return h.biCompression == BI_RGB ||
             (h.biCompression == BI_BITFIELDS && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
    default: return false;
  }
}

// Number of coming GetDIBits pixel reads that are to fail.
std::atomic<int> g_failPixelReads{0};

bool TakePixelReadFailure() {
  int left = g_failPixelReads.load();
  // A failed exchange reloads `left`, so the loop ends either after taking exactly one failure or
  // on finding none left. Concurrent readers cannot take the same one or push the counter below
  // zero.
  while (left > 0 && !g_failPixelReads.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

}  // namespace

// Replaces whatever count was pending rather than adding to it; 0 cancels it.
void FailNextPixelReads(int count) { g_failPixelReads = count; }

// `out` may be partly filled when this returns false. On success, width and height are positive
// and at most 65536, and the row order is carried by bottomUp alone.
bool ReadDibLayout(const BITMAPINFO* info, UINT usage, DcObject* dc, DibLayout* out) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
  // INT32_MIN must be ruled out before std::abs, because its negation does not fit in an int.
  if (h.biHeight == INT32_MIN || h.biWidth > 65536 || std::abs(h.biHeight) > 65536) return false;
  const auto* base = reinterpret_cast<const uint8_t*>(info);
  DWORD masks[3] = {0, 0, 0};
  // The masks sit 40 bytes in, both after a plain BITMAPINFOHEADER and as fields of the longer V4
  // and V5 headers.
  if (h.biCompression == BI_BITFIELDS) std::memcpy(masks, base + sizeof(BITMAPINFOHEADER), sizeof(masks));
  if (!FormatOf(h, masks, &out->format)) return false;
  // Uncompressed 16-bit DIBs carry no masks, so the 5-5-5 ones are filled in for users of the
  // layout.
  if (h.biCompression == BI_RGB && h.biBitCount == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  }
  std::memcpy(out->masks, masks, sizeof(masks));
  out->width = h.biWidth;
  out->height = std::abs(h.biHeight);
  out->bottomUp = h.biHeight > 0;
  out->stride = DibStride(h.biWidth, h.biBitCount);
  out->colors.clear();
  out->tableEntries = 0;
  if (h.biBitCount > 8) return true;
  UINT full = 1u << h.biBitCount;
  // Zero means a full table, and larger counts are cut: a 4-bit DIB with biClrUsed 0 or 300 has 16
  // entries, with 5 it has 5.
  UINT n = h.biClrUsed ? std::min<UINT>(h.biClrUsed, full) : full;
  out->tableEntries = n;
  // The table always gets its full size, so every index a pixel can hold has an entry; those the
  // caller did not supply stay black.
  out->colors.assign(full, RGBQUAD{0, 0, 0, 0});
  const uint8_t* table = base + h.biSize + (h.biCompression == BI_BITFIELDS && h.biSize == 40 ? 12 : 0);
  // Here the table holds 16-bit indices into the DC's palette instead of colours. Without a DC, or
  // with an index past the palette's end, the entry stays black.
  if (usage == DIB_PAL_COLORS) {
    PaletteObject* pal = dc ? FindPalette(dc->state.palette) : nullptr;
    for (UINT i = 0; i < n; ++i) {
      WORD index;
      // Copied bytewise because the table follows a caller's header and may not be aligned for a
      // WORD.
      std::memcpy(&index, table + 2 * i, 2);
      if (pal && index < pal->entries.size()) {
        const PALETTEENTRY& e = pal->entries[index];
        out->colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
      }
    }
  } else {
    std::memcpy(out->colors.data(), table, n * sizeof(RGBQUAD));
  }
  return true;
}

// `rows` can be fewer than the DIB's height when the bits hold only a band of scans. The view
// borrows the memory and drops its const, so a view made over source bits must only be read.
Surface DibSurface(const DibLayout& layout, const void* bits, int rows) {
  Surface s;
  s.format = layout.format;
  s.width = layout.width;
  s.height = rows;
  auto* p = static_cast<uint8_t*>(const_cast<void*>(bits));
  s.pitch = layout.bottomUp ? -static_cast<ptrdiff_t>(layout.stride) : static_cast<ptrdiff_t>(layout.stride);
  // Row 0 of a bottom-up DIB is the last one in memory. With stride 8 and 3 rows, top is p + 16
  // and the pitch -8, so row 2 lands on p.
  s.top = layout.bottomUp ? p + static_cast<size_t>(layout.stride) * (rows - 1) : p;
  s.colors = layout.colors;
  return s;
}

}  // namespace tarvo::gdi

using namespace tarvo::gdi;

namespace {

// A null pointer from a failed allocation passes through as a null handle, so callers need no
// check of their own.
HBITMAP AddBitmap(std::unique_ptr<BitmapObject> b) {
  return b ? static_cast<HBITMAP>(AddObject(std::move(b))) : nullptr;
}

std::unique_ptr<BitmapObject> MakeDdb(PixelFormat format, int width, int height, bool mono) {
  auto b = MakeBitmap(format, width, height, DdbStride(width, BitsPerPixel(format)), false);
  // The flag is separate from the 1-bit format: a DIB section may also be Index1, but it is not
  // marked here.
  if (b) b->surface.monochrome = mono;
  return b;
}

// Goes by the monochrome flag rather than the depth; a null DC or a device DC counts as not
// monochrome.
bool IsMonoDc(DcObject* dc) {
  Surface* s = dc && dc->memory ? dc->Target() : nullptr;
  return s && s->monochrome;
}

// Copies between a bitmap and DIB memory with the blit engine (SRCCOPY, identity axes).
void CopySurface(const Surface& from, Surface& to, int fromX, int fromY, int toX, int toY, int w, int h) {
  Blit b;
  b.dst = &to;
  b.src = &from;
  b.dstRect = Intersection(RECT{toX, toY, toX + w, toY + h}, RECT{0, 0, to.width, to.height});
  // This is the source's extent expressed in destination coordinates. Copying from row 5 of an
  // 8-row source to row 0 can fill only destination rows 0 to 2.
  b.dstRect = Intersection(b.dstRect, RECT{toX - fromX, toY - fromY, toX - fromX + from.width,
                                           toY - fromY + from.height});
  if (IsEmptyRect(b.dstRect)) return;
  // A destination column reads the source column at that position plus fromX - toX; rows work the
  // same way.
  b.ax = IdentityAxis(fromX - toX);
  b.ay = IdentityAxis(fromY - toY);
  b.convert = Converter(from, to, RGB(0, 0, 0), RGB(255, 255, 255), 0, false);
  RunBlit(b, Region(b.dstRect));
}

// The bitmap rows [first, first + count) that DIB scans [start, start + lines) stand for, and
// their view row offset; false when none.
bool ScanRows(int height, int dibHeight, bool bottomUp, UINT start, UINT lines, int* first, int* count) {
  // This test also keeps the unsigned subtraction below from wrapping.
  if (start >= static_cast<UINT>(dibHeight)) return false;
  int n = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(dibHeight) - start));
  if (n <= 0) return false;
  *first = bottomUp ? dibHeight - static_cast<int>(start) - n : static_cast<int>(start);
  *count = n;
  // The DIB may be taller than the bitmap, in which case a band can lie wholly below the bitmap's
  // last row.
  return *first < height;
}

// A DIB section of another size in the layout of `like` (what a DC holding a section makes).
std::unique_ptr<BitmapObject> SectionLike(const BitmapObject& like, int width, int height) {
  const Surface& s = like.surface;
  // The sign of the header's height is what records the row order, so it is read here and written
  // back with the new height below.
  bool bottomUp = like.header.biHeight > 0;
  auto b = MakeBitmap(s.format, width, height, DibStride(width, BitsPerPixel(s.format)), bottomUp);
  if (!b) return nullptr;
  b->dib = true;
  // Copying the whole header keeps the compression and resolution fields; the size fields are then
  // replaced.
  b->header = like.header;
  b->header.biWidth = width;
  b->header.biHeight = bottomUp ? height : -height;
  b->header.biSizeImage = static_cast<DWORD>(b->storage.size());
  std::memcpy(b->masks, like.masks, sizeof(b->masks));
  b->surface.colors = s.colors;
  return b;
}

}  // namespace

HBITMAP WINAPI CreateCompatibleBitmap(HDC handle, int width, int height) {
  DcObject* dc = FindDc(handle);
  if (!dc || width < 0 || height < 0) return nullptr;
  // An empty size is not an error: the caller gets a 1x1 monochrome bitmap.
  if (width == 0 || height == 0) return AddBitmap(MakeDdb(PixelFormat::Index1, 1, 1, true));
  if (IsMonoDc(dc)) return AddBitmap(MakeDdb(PixelFormat::Index1, width, height, true));
  // A section held by a memory DC sets the format, colour table and row order of the new bitmap.
  // The remaining DCs, including memory DCs holding an ordinary colour bitmap, get the screen's
  // format.
  BitmapObject* held = dc->memory ? FindBitmap(dc->state.bitmap) : nullptr;
  if (held && held->dib) return AddBitmap(SectionLike(*held, width, height));
  PixelFormat f = ScreenSurface().format;
  return AddBitmap(MakeDdb(f, width, height, false));
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return AddBitmap(MakeDdb(PixelFormat::Index1, 1, 1, true));
  PixelFormat f;
  // Only the product counts, so 4 planes of 1 bit are treated like 1 plane of 4 bits. Other
  // products, including 0, are refused.
  switch (planes * bitsPerPixel) {
    case 1: f = PixelFormat::Index1; break;
    case 4: f = PixelFormat::Index4; break;
    case 8: f = PixelFormat::Index8; break;
    case 16: f = PixelFormat::Rgb565; break;
    case 24: f = PixelFormat::Rgb24; break;
    case 32: f = PixelFormat::Bgra32; break;
    default: return nullptr;
  }
  auto b = MakeDdb(f, width, height, f == PixelFormat::Index1);
  // As many bytes as the storage holds are read, so `bits` must supply them all in rows padded to
  // 2 bytes: a 10x4 monochrome bitmap has 2-byte rows and 8 bytes in total.
  if (b && bits) std::memcpy(b->storage.data(), bits, b->storage.size());
  return AddBitmap(std::move(b));
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP WINAPI CreateDIBSection(HDC handle, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset) {
  // Cleared first, so the caller sees null on the failure paths below.
  if (bits) *bits = nullptr;
  DibLayout layout;
  if (!ReadDibLayout(info, usage, FindDc(handle), &layout)) return nullptr;
  auto b = MakeBitmap(layout.format, layout.width, layout.height, layout.stride, layout.bottomUp);
  if (!b) return nullptr;
  b->dib = true;
  b->header = info->bmiHeader;
  // Computed from the layout, since callers may leave this field 0 for uncompressed DIBs.
  b->header.biSizeImage = layout.stride * static_cast<DWORD>(layout.height);
  std::memcpy(b->masks, layout.masks, sizeof(b->masks));
  if (!layout.colors.empty()) b->surface.colors = layout.colors;
  // This is the start of the memory, which for a bottom-up section is its bottom row. The bitmap
  // owns it, so the pointer ends with the bitmap.
  if (bits) *bits = b->storage.data();
  return AddBitmap(std::move(b));
}

namespace {

// A 1-bit DIB of black and white becomes a monochrome bitmap; other DIBs take the device's colours.
bool IsBlackAndWhiteDib(const BITMAPINFOHEADER* header, const BITMAPINFO* info, UINT usage) {
  DibLayout layout;
  if (header->biBitCount != 1 || !info || usage != DIB_RGB_COLORS || !ReadDibLayout(info, usage, nullptr, &layout))
    return false;
  // Either order of the two colours passes, and so do entries the caller left out, which
  // ReadDibLayout fills with black.
  for (const RGBQUAD& q : layout.colors) {
    bool black = q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0;
    bool white = q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255;
    if (!black && !white) return false;
  }
  return true;
}

}  // namespace

HBITMAP WINAPI CreateDIBitmap(HDC handle, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) {
  if (!header || header->biWidth <= 0 || header->biHeight == 0) return nullptr;
  // A negative height only marks top-down rows, so the bitmap takes its absolute value.
  int w = header->biWidth, h = std::abs(header->biHeight);
  DcObject* dc = FindDc(handle);
  HBITMAP bitmap = (dc && IsMonoDc(dc)) || IsBlackAndWhiteDib(header, info, usage)
                       ? AddBitmap(MakeDdb(PixelFormat::Index1, w, h, true))
                       : AddBitmap(MakeDdb(ScreenSurface().format, w, h, false));
  // `header` gives the bitmap's size, while `info` describes the layout of `bits`. Pixels are
  // copied only if CBM_INIT is set and both pointers are present.
  if (bitmap && (init & CBM_INIT) && bits && info) SetDIBits(handle, bitmap, 0, static_cast<UINT>(h), bits, info, usage);
  return bitmap;
}

namespace {

// Fills the header (and colour table) a GetDIBits caller asks about without bits.
int DescribeBitmap(const BitmapObject& b, BITMAPINFO* info) {
  BITMAPINFOHEADER& h = info->bmiHeader;
  const Surface& s = b.surface;
  int bpp = BitsPerPixel(s.format);
  // A depth of 0 asks for the bitmap's own description, so the whole set of fields is filled in.
  if (h.biBitCount == 0) {
    h.biWidth = s.width;
    h.biHeight = s.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    // 5-6-5 needs BI_BITFIELDS, because BI_RGB at 16 bits would be read as 5-5-5.
    h.biCompression = s.format == PixelFormat::Rgb565 ? BI_BITFIELDS : BI_RGB;
    h.biSizeImage = DibStride(s.width, bpp) * static_cast<DWORD>(s.height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    if (h.biCompression == BI_BITFIELDS) {
      const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      // The masks go right behind the 40-byte header, so the caller's buffer needs 12 more bytes
      // for a 16-bit bitmap.
      std::memcpy(reinterpret_cast<uint8_t*>(info) + sizeof(BITMAPINFOHEADER), masks, sizeof(masks));
    }
    return s.height;
  }
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 16 &&
      h.biBitCount != 24 && h.biBitCount != 32)
    return 0;
  // With a depth given, the caller's own width and height are kept and only the size is worked
  // out: 10 pixels at 24 bits take 30 bytes, padded to 32 per row.
  h.biSizeImage = DibStride(h.biWidth, h.biBitCount) * static_cast<DWORD>(std::abs(h.biHeight));
  return s.height;
}

// The colour table GetDIBits writes for an index depth: the bitmap's own when it has that depth.
std::vector<RGBQUAD> TableFor(const Surface& s, int bpp) {
  // At another depth the bitmap's table does not fit, so the default colours for that depth are
  // used, 1 << bpp of them.
  if (BitsPerPixel(s.format) == bpp && !s.colors.empty()) return s.colors;
  const RGBQUAD* t = DefaultColors(bpp);
  return std::vector<RGBQUAD>(t, t + (1 << bpp));
}

}  // namespace

int WINAPI GetDIBits(HDC handle, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage) {
  BitmapObject* b = FindBitmap(bitmap);
  if (!b || !info || !FindDc(handle)) return 0;
  if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  int bpp = info->bmiHeader.biBitCount;
  // The table is written before the layout is read, so ReadDibLayout picks it up again and the
  // pixels are converted to the same colours the caller receives. It is also written when `bits`
  // is null.
  if (bpp != 0 && bpp <= 8 && usage == DIB_RGB_COLORS && info->bmiHeader.biBitCount) {
    std::vector<RGBQUAD> table = TableFor(b->surface, bpp);
    std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
    info->bmiHeader.biClrUsed = 0;
  }
  if (!bits) return DescribeBitmap(*b, info);
  // Tested after the null-bits case, so a mere query for the header does not use up a pending
  // failure.
  if (TakePixelReadFailure()) return 0;
  DibLayout layout;
  if (!ReadDibLayout(info, usage, FindDc(handle), &layout)) return 0;
  int first, count;
  const Surface& s = b->surface;
  if (!ScanRows(s.height, layout.height, layout.bottomUp, start, lines, &first, &count)) return 0;
  Surface view = DibSurface(layout, bits, count);
  // The band starts at row `first` of the bitmap but at row 0 of the view, since `bits` holds only
  // the requested scans.
  CopySurface(s, view, 0, first, 0, 0, std::min(view.width, s.width), count);
  // Counts only rows the bitmap really has: 10 scans of a 6-row bitmap from row 0 return 6.
  // ScanRows made sure that `first` is below the height, so the result is positive.
  return std::min(count, s.height - first);
}

int WINAPI SetDIBits(HDC handle, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                     const BITMAPINFO* info, UINT usage) {
  BitmapObject* b = FindBitmap(bitmap);
  DibLayout layout;
  if (!b || !bits || !ReadDibLayout(info, usage, FindDc(handle), &layout)) return 0;
  int first, count;
  Surface& s = b->surface;
  if (!ScanRows(s.height, layout.height, layout.bottomUp, start, lines, &first, &count)) return 0;
  Surface view = DibSurface(layout, bits, count);
  // Mirrors GetDIBits: row 0 of the view goes to row `first` of the bitmap, converted to the
  // bitmap's format and cut to the narrower width.
  CopySurface(view, s, 0, 0, 0, first, std::min(view.width, s.width), count);
  return std::min(count, s.height - first);
}

int WINAPI SetDIBitsToDevice(HDC handle, int x, int y, DWORD width, DWORD height, int srcX, int srcY,
                             UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                             UINT usage) {
  DcObject* dc = FindDc(handle);
  DibLayout layout;
  if (!dc || !bits || !ReadDibLayout(info, usage, dc, &layout) || lines == 0) return 0;
  int first, count;
  // There is no bitmap to compare with, so the DIB's height serves as both limits and only the
  // scan range is checked.
  if (!ScanRows(layout.height, layout.height, layout.bottomUp, startScan, lines, &first, &count)) return 0;
  // Limited before the cast, as a large DWORD would turn negative as an int.
  int w = static_cast<int>(std::min<DWORD>(width, 65536)), h = static_cast<int>(std::min<DWORD>(height, 65536));
  // Source rows are counted from the DIB's bottom row; `first` is the top row the band holds.
  int srcTop = layout.height - srcY - h;
  Surface view = DibSurface(layout, bits, count);
  Blit b;
  b.rop = 0xCC;
  // Subtracting `first` turns a DIB row into a row of the view, which begins at the band. The
  // value is negative when the wanted area starts above the band.
  SourceArea area{&view, srcX, srcTop - first, w, h, 0, false};
  if (!BlitToDc(*dc, x, y, w, h, area, b)) return 0;
  // The result is the number of wanted rows the band holds. If rows 70 to 89 are wanted and the
  // band has 60 to 79, this is 80 - 70 = 10; a band that misses the area gives 0.
  int overlap = std::min(srcTop + h, first + count) - std::max(srcTop, first);
  return std::max(overlap, 0);
}

int WINAPI StretchDIBits(HDC handle, int x, int y, int width, int height, int srcX, int srcY,
                         int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                         UINT usage, DWORD rop) {
  DcObject* dc = FindDc(handle);
  DibLayout layout;
  if (!dc || !ReadDibLayout(info, usage, dc, &layout)) return 0;
  Blit b;
  // The ternary raster operation is in bits 16 to 23 of the code: SRCCOPY, 0x00CC0020, gives 0xCC.
  b.rop = static_cast<uint8_t>(rop >> 16);
  b.stretchMode = dc->state.stretchMode;
  SourceArea area;
  // Declared outside the block below because `area` points at it until BlitToDc returns.
  Surface view;
  // Operations such as PATCOPY use no source, so they work with null bits.
  if (RopUsesSource(b.rop)) {
    if (!bits || srcWidth == 0 || srcHeight == 0) return 0;
    view = DibSurface(layout, bits, layout.height);
    // srcY counts from the bottom: in a 100-row DIB, srcY 0 with srcHeight 40 starts at top-down
    // row 60.
    area = SourceArea{&view, srcX, layout.height - srcY - srcHeight, srcWidth, srcHeight, 0, false};
  }
  if (!BlitToDc(*dc, x, y, width, height, area, b)) return 0;
  return srcHeight;
}

namespace {

// Finds the DIB section in a memory DC, and only at 8 bits or fewer, where pixels are indices into
// a colour table.
BitmapObject* SelectedDib(HDC handle) {
  DcObject* dc = FindDc(handle);
  BitmapObject* b = dc && dc->memory ? FindBitmap(dc->state.bitmap) : nullptr;
  return b && b->dib && BitsPerPixel(b->surface.format) <= 8 ? b : nullptr;
}

}  // namespace

UINT WINAPI GetDIBColorTable(HDC handle, UINT start, UINT count, RGBQUAD* colors) {
  BitmapObject* b = SelectedDib(handle);
  if (!b || !colors) return 0;
  const auto& table = b->surface.colors;
  if (start >= table.size()) return 0;
  // `start` is already below the table size, so the subtraction cannot wrap. In a 256-entry table,
  // start 250 and count 10 give 6 entries.
  UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
  std::copy_n(table.begin() + start, n, colors);
  return n;
}

UINT WINAPI SetDIBColorTable(HDC handle, UINT start, UINT count, const RGBQUAD* colors) {
  BitmapObject* b = SelectedDib(handle);
  if (!b || !colors) return 0;
  auto& table = b->surface.colors;
  if (start >= table.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
  // The pixels keep their indices, so changing the table recolours what they stand for without
  // rewriting them.
  std::copy_n(colors, n, table.begin() + start);
  return n;
}

namespace {

// Copies bitmap rows to or from the device-dependent layout (top-down, rows padded to 2 bytes).
LONG MoveBitmapBits(BitmapObject& b, LONG size, uint8_t* out, const uint8_t* in) {
  const Surface& s = b.surface;
  uint32_t stride = DdbStride(s.width, BitsPerPixel(s.format));
  LONG total = static_cast<LONG>(stride * static_cast<uint32_t>(s.height));
  // With neither buffer given, the call reports how many bytes the whole bitmap takes.
  if (!out && !in) return total;
  LONG n = std::min(size, total);
  if (n <= 0) return 0;
  // Rows of a DIB section are padded to 4 bytes and these to 2, so the shorter length is copied.
  // The pitch is negative for bottom-up sections, hence the sign change.
  size_t rowBytes = std::min<size_t>(stride, static_cast<size_t>(s.pitch < 0 ? -s.pitch : s.pitch));
  for (int y = 0; y < s.height && static_cast<LONG>(y * stride) < n; ++y) {
    // The last row may be partial: with a stride of 4 and 10 bytes to move, the rows take 4, 4 and
    // 2.
    size_t m = std::min<size_t>(rowBytes, static_cast<size_t>(n - static_cast<LONG>(y * stride)));
    // Row(y) counts from the top of the picture, so the caller's buffer is top-down even for a
    // bottom-up section.
    if (out) std::memcpy(out + y * stride, s.Row(y), m);
    else std::memcpy(s.Row(y), in + y * stride, m);
  }
  Damage(s, RECT{0, 0, s.width, s.height});
  return n;
}

}  // namespace

LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  BitmapObject* b = FindBitmap(bitmap);
  if (!b) return 0;
  return MoveBitmapBits(*b, size, static_cast<uint8_t*>(bits), nullptr);
}

LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  BitmapObject* b = FindBitmap(bitmap);
  if (!b || !bits) return 0;
  // Limited first so that the size stays positive as a LONG.
  return MoveBitmapBits(*b, static_cast<LONG>(std::min<DWORD>(size, 0x7FFFFFFF)), nullptr,
                        static_cast<const uint8_t*>(bits));
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
  DcObject* dc = FindDc(handle);
  if (!dc || !dc->Target()) return CLR_INVALID;
  POINT p = dc->ToSurface(x, y);
  // The clip lies within the surface bounds, so a point that passes is a valid pixel position for
  // the read below.
  if (!dc->DrawClip().Contains(p.x, p.y)) return CLR_INVALID;
  const Surface& s = *dc->Target();
  return PixelToColor(s, ReadPixel(s, p.x, p.y));
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color) {
  DcObject* dc = FindDc(handle);
  if (!dc || !dc->Target()) return CLR_INVALID;
  POINT p = dc->ToSurface(x, y);
  if (!dc->DrawClip().Contains(p.x, p.y)) return CLR_INVALID;
  const Surface& s = *dc->Target();
  uint32_t v = ColorToPixel(s, color & 0xFFFFFF);
  WritePixel(s, p.x, p.y, v);
  Damage(s, RECT{p.x, p.y, p.x + 1, p.y + 1});
  // Returns the colour as stored, which can differ from the requested one when the format has
  // fewer colours.
  return PixelToColor(s, v);
}

// A clipped pixel counts as failure, because SetPixel returns CLR_INVALID for it.
BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF color) {
  return SetPixel(dc, x, y, color) != CLR_INVALID;
}
