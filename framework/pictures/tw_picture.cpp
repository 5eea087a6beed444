// CTWPicture: loading, depth normalisation, pixels and the clipped blit family.
#include "tw_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "picture_rows.h"
#include "rect_values.h"

namespace {

using tarvo::rects::Empty;
using tarvo::rects::Intersect;

// Holds one library bitmap and, for large allocated pictures, the separate pages under it. The
// loading methods drop the old picture, decode from a C file or a memory stream and finish in
// Normalise; a resource goes through LoadMemory. Allocate, CopyFrom, Attach and ConvertTo set the
// depth themselves and skip Normalise. Coordinates are top-down here while the library numbers its
// scan lines from the bottom, so the pixel methods flip the row. Clip, origin and rectangle list
// are only stored by their setters and take effect in the blits, except that FillRect also adds
// the origin.
COLORREF ToColorRef(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// The library's reading calls over a C file.
unsigned DLL_CALLCONV PictureFileRead(void* buffer, unsigned size, unsigned count, fi_handle file) {
  // fread returns whole items, not bytes, which is the count the library expects back from its
  // read call.
  return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<std::FILE*>(file)));
}
int DLL_CALLCONV PictureFileSeek(fi_handle file, long offset, int origin) {
  return std::fseek(static_cast<std::FILE*>(file), offset, origin);
}
long DLL_CALLCONV PictureFileTell(fi_handle file) { return std::ftell(static_cast<std::FILE*>(file)); }

// An allocated picture of this size and more keeps its pixels in pages of its own, which come from
// the system zeroed: the library would clear them itself, touching every page once before the
// first drawing does, and a window-sized picture is allocated at each resize.
constexpr size_t kOwnPagesFrom = size_t{1} << 20;

}  // namespace

CTWPicture::CTWPicture()
    : m_pBitmap(nullptr), m_pPixelPages(nullptr), m_hMemDC(nullptr), m_hSavedBitmap(nullptr), m_pDibBits(nullptr),
      m_rcClip{0, 0, 0, 0}, m_nOriginX(0), m_nOriginY(0), m_pRectList(nullptr) {}

void CTWPicture::Unload() {
  // The bitmap goes before the pages because its header may still point into them. Both pointers
  // are nulled, so a second call does nothing.
  if (m_pBitmap) FreeImage_Unload(m_pBitmap);
  m_pBitmap = nullptr;
  if (m_pPixelPages) VirtualFree(m_pPixelPages, 0, MEM_RELEASE);
  m_pPixelPages = nullptr;
}

int CTWPicture::GetWidth() const { return m_pBitmap ? static_cast<int>(FreeImage_GetWidth(m_pBitmap)) : 0; }
int CTWPicture::GetHeight() const { return m_pBitmap ? static_cast<int>(FreeImage_GetHeight(m_pBitmap)) : 0; }
int CTWPicture::GetBpp() const { return m_pBitmap ? static_cast<int>(FreeImage_GetBPP(m_pBitmap)) : 0; }

// Brings a freshly decoded picture to a depth the rest works with: 1 or 4 bits become 8, 16 bits
// become 24, and 8, 24 or more stay as they are. A null bitmap gives 0, so the loaders can pass a
// failed decode straight in.
BOOL CTWPicture::Normalise() {
  if (!m_pBitmap) return 0;
  const unsigned bpp = FreeImage_GetBPP(m_pBitmap);
  FIBITMAP* converted = nullptr;
  if (bpp < 8)
    converted = FreeImage_ConvertTo8Bits(m_pBitmap);
  else if (bpp > 8 && bpp < 24)
    converted = FreeImage_ConvertTo24Bits(m_pBitmap);
  else
    return 1;
  // The source is released only after the conversion has read it. If the conversion failed, the
  // picture ends up empty.
  Unload();
  m_pBitmap = converted;
  return m_pBitmap != nullptr;
}

BOOL CTWPicture::LoadFile(LPCSTR path) {
  Unload();
  if (!path || std::strlen(path) < 4) return 0;
  const std::string host = tarvo::path::ToHost(path);
  // One open for both the format's test and the decoding: the library's own calls open the file
  // once for each.
  std::FILE* file = fopen(path, "rb");
  if (!file) return 0;
  FreeImageIO io{PictureFileRead, nullptr, PictureFileSeek, PictureFileTell};
  FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&io, file, 0);
  // Some formats carry no signature to recognise, so the file name's extension is the second
  // chance.
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(host.c_str());
  // The format test has read from the file, so it is rewound before decoding starts.
  if (format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format) && std::fseek(file, 0, SEEK_SET) == 0)
    m_pBitmap = FreeImage_LoadFromHandle(format, &io, file, 0);
  std::fclose(file);
  return Normalise();
}

BOOL CTWPicture::LoadMemory(const void* data, DWORD size) {
  Unload();
  if (!data || size == 0) return 0;
  // The library's memory stream is read-only here; it only takes a non-const pointer.
  FIMEMORY* stream = FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(data)), size);
  if (!stream) return 0;
  // There is no name to fall back on here, so data without a recognisable signature is refused.
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream, 0);
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
    FreeImage_CloseMemory(stream);
    return 0;
  }
  m_pBitmap = FreeImage_LoadFromMemory(format, stream, 0);
  FreeImage_CloseMemory(stream);
  return Normalise();
}

BOOL CTWPicture::LoadResource(HMODULE module, LPCSTR name, LPCSTR type, WORD language) {
  if (!module) return LoadFile(name);
  Unload();
  HRSRC resource = FindResourceExA(module, type, name, language);
  if (!resource) return 0;
  const DWORD size = SizeofResource(module, resource);
  // The global qualifier is needed: inside the class the plain name would find this method instead
  // of the system call.
  HGLOBAL block = ::LoadResource(module, resource);
  const void* bytes = block ? LockResource(block) : nullptr;
  return bytes ? LoadMemory(bytes, size) : 0;
}

BOOL CTWPicture::Allocate(int width, int height, int bpp) {
  Unload();
  m_rcClip = RECT{0, 0, 0, 0};
  if (width <= 0 || height <= 0) return 0;
  // Rows are padded to whole 32-bit units: 101 pixels at 24 bits are 2424 bits, which round up to
  // 76 units, or 304 bytes.
  const size_t pitch = (static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32 * 4;
  const size_t bytes = pitch * static_cast<size_t>(height);
  // Dividing back by the height detects a product that overflowed. A 512 by 512 picture at 32 bits
  // is exactly 1048576 bytes and already gets its own pages.
  if ((bpp == 24 || bpp == 32) && bytes / static_cast<size_t>(height) == pitch && bytes >= kOwnPagesFrom) {
    m_pPixelPages = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (m_pPixelPages)
      m_pBitmap = FreeImage_ConvertFromRawBitsEx(FALSE, static_cast<BYTE*>(m_pPixelPages), FIT_BITMAP, width, height,
                                                 static_cast<int>(pitch), static_cast<unsigned>(bpp), FI_RGBA_RED_MASK,
                                                 FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE);
    // Releases the pages when no bitmap could be made over them.
    if (!m_pBitmap) Unload();
    return m_pBitmap != nullptr;
  }
  m_pBitmap = FreeImage_Allocate(width, height, bpp, 0, 0, 0);
  return m_pBitmap != nullptr;
}

// The old picture is unloaded before `bitmap` is read, so `bitmap` must not be the one this
// picture holds. A depth other than 8, 24 or 32 works only when the bitmap already has it.
BOOL CTWPicture::CopyFrom(FIBITMAP* bitmap, int bpp) {
  Unload();
  if (!bitmap) return 0;
  if (static_cast<int>(FreeImage_GetBPP(bitmap)) == bpp)
    m_pBitmap = FreeImage_Clone(bitmap);
  else if (bpp == 8)
    m_pBitmap = FreeImage_ConvertTo8Bits(bitmap);
  else if (bpp == 24)
    m_pBitmap = FreeImage_ConvertTo24Bits(bitmap);
  else if (bpp == 32)
    m_pBitmap = FreeImage_ConvertTo32Bits(bitmap);
  return m_pBitmap != nullptr;
}

BOOL CTWPicture::Attach(FIBITMAP* bitmap, int bpp) {
  // Checked before unloading, so a refusal keeps the current picture and leaves the bitmap with
  // the caller.
  if (!bitmap || static_cast<int>(FreeImage_GetBPP(bitmap)) != bpp) return 0;
  Unload();
  m_pBitmap = bitmap;
  return 1;
}

BOOL CTWPicture::ConvertTo(int bpp) {
  if (!m_pBitmap || GetBpp() == bpp) return 0;
  FIBITMAP* converted = nullptr;
  if (bpp == 8)
    converted = FreeImage_ConvertTo8Bits(m_pBitmap);
  else if (bpp == 24)
    converted = FreeImage_ConvertTo24Bits(m_pBitmap);
  else if (bpp == 32)
    converted = FreeImage_ConvertTo32Bits(m_pBitmap);
  // An unsupported depth also arrives here as null, and the old picture stays in place.
  if (!converted) return 0;
  Unload();
  m_pBitmap = converted;
  return 1;
}

void CTWPicture::SetClipRect(const RECT* rect) {
  m_rcClip = RECT{0, 0, 0, 0};
  if (!rect) return;
  // The clip is in picture coordinates and is not moved by the origin. A rectangle wholly outside
  // the picture leaves the empty clip, which the blits take as no clipping.
  const RECT r = Intersect(*rect, RECT{0, 0, GetWidth(), GetHeight()});
  if (!Empty(r)) m_rcClip = r;
}

void CTWPicture::SetRectList(RectList* list) {
  m_pRectList = list;
  m_rcClip = RECT{0, 0, 0, 0};
}

BOOL CTWPicture::GetBackgroundColor(COLORREF* colour) const {
  RGBQUAD q{};
  if (!m_pBitmap || !FreeImage_HasBackgroundColor(m_pBitmap) || !FreeImage_GetBackgroundColor(m_pBitmap, &q))
    return 0;
  if (colour) *colour = ToColorRef(q);
  return 1;
}

void CTWPicture::SetBackgroundColor(COLORREF colour) {
  if (!m_pBitmap) return;
  RGBQUAD q{GetBValue(colour), GetGValue(colour), GetRValue(colour), 1};
  FreeImage_SetBackgroundColor(m_pBitmap, &q);
}

// On an empty picture GetPixel gives 0 and SetBackgroundColor then does nothing.
void CTWPicture::SetBackgroundFromTopLeft() { SetBackgroundColor(GetPixel(0, 0)); }

COLORREF CTWPicture::GetPixel(int x, int y) const {
  if (!m_pBitmap || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return 0;
  const unsigned bpp = FreeImage_GetBPP(m_pBitmap);
  const unsigned line = static_cast<unsigned>(GetHeight() - 1 - y);
  if (bpp < 16) {
    BYTE index = 0;
    const RGBQUAD* pal = FreeImage_GetPalette(m_pBitmap);
    // The index is checked against the palette size of the depth, 256 entries at 8 bits, before it
    // is used.
    if (!pal || !FreeImage_GetPixelIndex(m_pBitmap, x, line, &index) || index >= (1u << bpp)) return 0;
    return ToColorRef(pal[index]);
  }
  RGBQUAD q{};
  return FreeImage_GetPixelColor(m_pBitmap, x, line, &q) ? ToColorRef(q) : 0;
}

void CTWPicture::FillRect(int x, int y, int width, int height, COLORREF colour) {
  if (!m_pBitmap || FreeImage_GetImageType(m_pBitmap) != FIT_BITMAP || GetBpp() <= 16) return;
  x += m_nOriginX;
  y += m_nOriginY;
  // Clipping to the picture keeps the raw writes below in bounds: x -5 with width 20 fills columns
  // 0 to 14.
  const RECT r = Intersect(RECT{x, y, x + width, y + height}, RECT{0, 0, GetWidth(), GetHeight()});
  if (Empty(r)) return;
  const int step = GetBpp() / 8;
  // Bytes lie in memory as blue, green, red. The fourth, used only at 32 bits, is the top byte of
  // `colour`, which is 0 for a value made by RGB.
  const BYTE pixel[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour),
                         static_cast<BYTE>(colour >> 24)};
  // The first row pixel by pixel, the others copied from it whole.
  const size_t bytes = static_cast<size_t>(r.right - r.left) * step;
  BYTE* first = FreeImage_GetScanLine(m_pBitmap, GetHeight() - 1 - r.top) + r.left * step;
  for (size_t i = 0; i < bytes; ++i) first[i] = pixel[i % step];
  for (int row = r.top + 1; row < r.bottom; ++row)
    std::memcpy(FreeImage_GetScanLine(m_pBitmap, GetHeight() - 1 - row) + r.left * step, first, bytes);
}
