// The handle table of GDI objects, stock objects, pens, brushes, palettes, fonts and GetObject.
#include "objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "pixels.h"
#include "win_memory.h"

namespace tarvo::gdi {
namespace {

// Owns the GDI objects behind their handles and implements the calls that create, describe and
// delete them. Creators fill in a typed object and pass it to AddObject, which takes ownership and
// returns the handle; other calls get a plain pointer back from FindObject. DeleteObject checks
// that an object may go before DestroyObject removes it. The mutex guards the map, not the
// contents of the objects, and a found pointer is good only until its object is destroyed. Stock
// objects live in the same table, are built together on first use and carry a flag that protects
// them.
struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> objects;
  // Handles go up in steps of 4 (0x10000, 0x10004, ...) and are not reused, so a stale handle
  // finds nothing rather than a newer object.
  uintptr_t next = 0x10000;
};

Table& Objects() {
  static Table* table = new Table;  // outlives every static that might still delete objects
  return *table;
}

HGDIOBJ AddStock(std::unique_ptr<GdiObject> o) {
  // The flag is set before the object is published. It makes DeleteObject succeed without deleting
  // and SetPaletteEntries refuse.
  o->stock = true;
  return AddObject(std::move(o));
}

HGDIOBJ StockBrush(UINT style, COLORREF c) {
  auto b = std::make_unique<BrushObject>();
  b->log = LOGBRUSH{style, c, 0};
  return AddStock(std::move(b));
}

HGDIOBJ StockPen(UINT style, COLORREF c) {
  auto p = std::make_unique<PenObject>();
  p->log = LOGPEN{style, POINT{1, 0}, c};
  return AddStock(std::move(p));
}

HGDIOBJ StockFont(LONG height, LONG weight, BYTE charset, BYTE pitch, const char* face) {
  auto f = std::make_unique<FontObject>();
  f->log.lfHeight = height;
  f->log.lfWeight = weight;
  f->log.lfCharSet = charset;
  f->log.lfPitchAndFamily = pitch;
  // Copies at most LF_FACESIZE - 1 characters and does not write the last byte, so termination of
  // a long name relies on log starting out zeroed.
  std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
  return AddStock(std::move(f));
}

struct Stock {
  // Indexed directly by the stock object numbers. A number with no object, such as 9, stays null
  // and GetStockObject returns that null.
  HGDIOBJ objects[DEFAULT_GUI_FONT + 1]{};
  HGDIOBJ bitmap = nullptr;
  Stock() {
    objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    objects[NULL_PEN] = StockPen(PS_NULL, 0);
    objects[OEM_FIXED_FONT] = StockFont(12, FW_NORMAL, 255, 1, "Terminal");
    objects[ANSI_FIXED_FONT] = StockFont(12, FW_NORMAL, ANSI_CHARSET, 1, "Courier");
    objects[ANSI_VAR_FONT] = StockFont(12, FW_NORMAL, ANSI_CHARSET, 2, "MS Sans Serif");
    objects[SYSTEM_FONT] = StockFont(16, FW_BOLD, GB2312_CHARSET, 2, "System");
    objects[DEVICE_DEFAULT_FONT] = StockFont(16, FW_BOLD, GB2312_CHARSET, 2, "System");
    objects[SYSTEM_FIXED_FONT] = StockFont(16, FW_NORMAL, GB2312_CHARSET, 1, "Fixedsys");
    // A negative height asks for the character height, where the positive ones above give the cell
    // height including internal leading.
    objects[DEFAULT_GUI_FONT] = StockFont(-12, FW_NORMAL, GB2312_CHARSET, 0, "宋体");
    auto pal = std::make_unique<PaletteObject>();
    pal->entries.assign(DefaultPaletteEntries(), DefaultPaletteEntries() + 20);
    objects[DEFAULT_PALETTE] = AddStock(std::move(pal));
    // One pixel at 1 bit needs a 2-byte row, because device-dependent rows are padded to 16 bits.
    auto bm = MakeBitmap(PixelFormat::Index1, 1, 1, 2, false);
    bm->surface.monochrome = true;
    bitmap = AddStock(std::move(bm));
  }
};

Stock& Stocks() {
  // Built on the first call, and C++ makes concurrent first calls wait for the constructor. That
  // constructor must not call Stocks() itself.
  static Stock stock;
  return stock;
}

// Blocks of 1 MiB or more get their own pages: a 512 x 512 bitmap at 32 bits is exactly 1048576
// bytes and qualifies.
constexpr size_t kOwnPagesFrom = size_t{1} << 20;

}  // namespace

PixelStorage& PixelStorage::operator=(PixelStorage&& other) noexcept {
  // Without this check a self-move would free the block it is meant to keep.
  if (this == &other) return *this;
  Free();
  // Emptying the source leaves one owner, so its destruction cannot release the block a second
  // time.
  bytes_ = std::exchange(other.bytes_, nullptr);
  size_ = std::exchange(other.size_, 0);
  ownPages_ = std::exchange(other.ownPages_, false);
  return *this;
}

bool PixelStorage::Allocate(size_t bytes) {
  Free();
  ownPages_ = bytes >= kOwnPagesFrom;
  // Both routes return zeroed memory, so new bitmaps start with all bits clear. Asking calloc for
  // at least one byte lets a zero-sized request succeed with a non-null pointer and size 0.
  void* block = ownPages_ ? VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                          : std::calloc(bytes ? bytes : 1, 1);
  bytes_ = static_cast<uint8_t*>(block);
  size_ = bytes_ ? bytes : 0;
  return bytes_ != nullptr;
}

void PixelStorage::Free() {
  // The flag picks the release that matches the allocation. VirtualFree with MEM_RELEASE requires
  // a size of 0 and gives back the whole reservation.
  if (ownPages_) VirtualFree(bytes_, 0, MEM_RELEASE);
  else std::free(bytes_);
  bytes_ = nullptr;
  size_ = 0;
  ownPages_ = false;
}

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
  Table& t = Objects();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

GdiObject* FindObject(HGDIOBJ handle) {
  Table& t = Objects();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  // The lock ends with this return, so the pointer is not protected against another thread
  // deleting the object.
  return it == t.objects.end() ? nullptr : it->second.get();
}

// Removes the entry without looking at the stock flag or selections; DeleteObject does those
// checks first.
bool DestroyObject(HGDIOBJ handle) {
  // Outlives the locked block, so the object's destructor runs with the mutex released and may use
  // the table itself.
  std::unique_ptr<GdiObject> doomed;
  Table& t = Objects();
  {
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
  return true;
}

HBITMAP StockBitmap() { return static_cast<HBITMAP>(Stocks().bitmap); }

uint32_t DdbStride(int width, int bitsPerPixel) {
  // Rounds up to whole 16-bit words: 3 pixels at 24 bits are 72 bits, or 5 words, so 10 bytes. The
  // 64-bit product keeps large widths from overflowing.
  return static_cast<uint32_t>(((static_cast<int64_t>(width) * bitsPerPixel + 15) / 16) * 2);
}

std::unique_ptr<BitmapObject> MakeBitmap(PixelFormat format, int width, int height, uint32_t stride,
                                         bool bottomUp) {
  // Beyond this a caller's size is nonsense; refuse it rather than try to allocate it.
  constexpr int64_t kMaxBytes = int64_t{1} << 30;
  if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return nullptr;
  // The limit itself is allowed: 16384 x 16384 at 4 bytes a pixel is exactly 1 GiB and passes.
  if (static_cast<int64_t>(stride) * height > kMaxBytes) return nullptr;
  auto bm = std::make_unique<BitmapObject>();
  if (!bm->storage.Allocate(static_cast<size_t>(stride) * height)) return nullptr;
  Surface& s = bm->surface;
  s.format = format;
  s.width = width;
  s.height = height;
  // A bottom-up bitmap has its top row last in memory and a negative pitch. With 3 rows of 8
  // bytes, top is at offset 16 and the next rows are at 8 and 0.
  s.pitch = bottomUp ? -static_cast<ptrdiff_t>(stride) : static_cast<ptrdiff_t>(stride);
  s.top = bm->storage.data() + (bottomUp ? static_cast<size_t>(stride) * (height - 1) : 0);
  int bpp = BitsPerPixel(format);
  // Indexed formats start with the default colours, 2 at 1 bit and 256 at 8 bits; deeper formats
  // need no table.
  if (bpp <= 8) s.colors.assign(DefaultColors(bpp), DefaultColors(bpp) + (1 << bpp));
  return bm;
}

}  // namespace tarvo::gdi

using namespace tarvo::gdi;

HGDIOBJ WINAPI GetStockObject(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  return Stocks().objects[index];
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  GdiObject* o = FindObject(handle);
  // The order of the checks matters: device contexts are refused, stock objects report success
  // untouched, and an object still selected somewhere is kept, so that no DC is left pointing at
  // freed memory.
  if (!o || o->kind == Kind::Dc) return FALSE;
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;
  return DestroyObject(handle) ? TRUE : FALSE;
}

namespace {

BITMAP BitmapInfo(const BitmapObject& b) {
  const Surface& s = b.surface;
  int bpp = BitsPerPixel(s.format);
  BITMAP bm{};
  bm.bmWidth = s.width;
  bm.bmHeight = s.height;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(bpp);
  bm.bmWidthBytes = static_cast<LONG>(b.dib ? DibStride(s.width, bpp) : DdbStride(s.width, bpp));
  // Points at the start of storage, not at the top row, so for a bottom-up section it is the
  // bottom row. Device-dependent bitmaps report null, which Premultiplied in icons.cpp uses to
  // tell them apart.
  bm.bmBits = b.dib ? const_cast<uint8_t*>(b.storage.data()) : nullptr;
  return bm;
}

int GetBitmapObject(const BitmapObject& b, int size, void* buffer) {
  // The buffer size chooses the answer: a DIB section fills a DIBSECTION if there is room and
  // otherwise just the BITMAP part, as for other bitmaps.
  if (b.dib && size >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = BitmapInfo(b);
    ds.dsBmih = b.header;
    ds.dsBmih.biSizeImage = static_cast<DWORD>(b.storage.size());
    std::memcpy(ds.dsBitfields, b.masks, sizeof(ds.dsBitfields));
    std::memcpy(buffer, &ds, sizeof(ds));
    return sizeof(DIBSECTION);
  }
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP bm = BitmapInfo(b);
  std::memcpy(buffer, &bm, sizeof(bm));
  return sizeof(BITMAP);
}

template <class T>
int CopyOut(const T& value, int size, void* buffer) {
  // Caps the copy at the structure's size, so a larger buffer keeps its remaining bytes, and
  // returns the number of bytes written.
  int n = std::min(size, static_cast<int>(sizeof(T)));
  std::memcpy(buffer, &value, static_cast<size_t>(n));
  return n;
}

}  // namespace

int WINAPI GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  GdiObject* o = FindObject(handle);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      // A null buffer asks for the size needed; the other kinds below answer likewise.
      if (!buffer) return b->dib ? sizeof(DIBSECTION) : sizeof(BITMAP);
      return GetBitmapObject(*b, size, buffer);
    }
    case Kind::Pen:
      if (!buffer) return sizeof(LOGPEN);
      return size < static_cast<int>(sizeof(LOGPEN)) ? 0 : CopyOut(static_cast<PenObject*>(o)->log, size, buffer);
    case Kind::Brush:
      if (!buffer) return sizeof(LOGBRUSH);
      return size < static_cast<int>(sizeof(LOGBRUSH)) ? 0 : CopyOut(static_cast<BrushObject*>(o)->log, size, buffer);
    case Kind::Font:
      if (!buffer) return sizeof(LOGFONTA);
      // Unlike pens and brushes, a font accepts a short buffer and fills it with the leading part
      // of the LOGFONTA.
      return CopyOut(static_cast<FontObject*>(o)->log, size, buffer);
    case Kind::Palette: {
      // A palette describes itself by its entry count alone, in a WORD; GetPaletteEntries reads
      // the colours.
      WORD count = static_cast<WORD>(static_cast<PaletteObject*>(o)->entries.size());
      if (!buffer) return sizeof(WORD);
      return size < static_cast<int>(sizeof(WORD)) ? 0 : CopyOut(count, size, buffer);
    }
    default: return 0;
  }
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  auto p = std::make_unique<PenObject>();
  // A negative width becomes 0, and the style is stored unchecked.
  p->log = LOGPEN{static_cast<UINT>(style), POINT{std::max(width, 0), 0}, color};
  return static_cast<HPEN>(AddObject(std::move(p)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<BrushObject>();
  b->log = LOGBRUSH{BS_SOLID, color, 0};
  return static_cast<HBRUSH>(AddObject(std::move(b)));
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_unique<BrushObject>();
  b->log = LOGBRUSH{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
  return static_cast<HBRUSH>(AddObject(std::move(b)));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
  BitmapObject* src = FindBitmap(bitmap);
  if (!src) return nullptr;
  const Surface& s = src->surface;
  auto b = std::make_unique<BrushObject>();
  b->log = LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
  // Rows are packed to whole bytes without alignment: 8 pixels at 1 bit take 1 byte here, but 2 in
  // a device-dependent bitmap.
  size_t rowBytes = (static_cast<size_t>(s.width) * BitsPerPixel(s.format) + 7) / 8;
  b->patternBits.resize(rowBytes * s.height);
  // Going through Row(y) puts the rows in top-down order even when the source is bottom-up.
  for (int y = 0; y < s.height; ++y) std::memcpy(&b->patternBits[rowBytes * y], s.Row(y), rowBytes);
  // Takes the size, format and colours from the bitmap, then points the surface at the brush's own
  // bytes. The bitmap can then change or be deleted without affecting the brush, but patternBits
  // must not be resized afterwards.
  b->pattern = s;
  b->pattern.onDamage = nullptr;
  b->pattern.top = b->patternBits.data();
  b->pattern.pitch = static_cast<ptrdiff_t>(rowBytes);
  return static_cast<HBRUSH>(AddObject(std::move(b)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // lbHatch holds a hatch number for this style and a bitmap handle for the pattern style.
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_NULL: {
      auto b = std::make_unique<BrushObject>();
      b->log = LOGBRUSH{BS_NULL, 0, 0};
      return static_cast<HBRUSH>(AddObject(std::move(b)));
    }
    default: return nullptr;
  }
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto f = std::make_unique<FontObject>();
  f->log = *font;
  // The caller's name may fill the whole array, so the last byte is forced to zero before anything
  // reads it as a string.
  f->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(AddObject(std::move(f)));
}

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return nullptr;
  auto p = std::make_unique<PaletteObject>();
  // Reads palNumEntries entries from the trailing array, so the caller's block must really hold
  // that many.
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(AddObject(std::move(p)));
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  PaletteObject* p = FindPalette(palette);
  if (!p) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  if (!entries) return size;
  // Rejecting a start past the end also keeps size - start from wrapping. With 256 entries, start
  // 250 and count 10 give 6 entries.
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  PaletteObject* p = FindPalette(palette);
  // Stock palettes are shared by all their users, so their entries cannot be changed.
  if (!p || p->stock || !entries) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  return n;
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  PaletteObject* p = FindPalette(palette);
  if (!p) return CLR_INVALID;
  std::vector<RGBQUAD> quads;
  // Reorders each entry into the blue, green, red layout NearestIndex takes. The list is rebuilt
  // on every call, so the cost grows with the palette's size.
  for (const auto& e : p->entries) quads.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  // The mask drops the top byte of the COLORREF, which can hold a palette flag rather than colour.
  return NearestIndex(quads.data(), quads.size(), color & 0xFFFFFF);
}
