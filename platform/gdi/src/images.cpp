// Bitmaps, icons and cursors from resources and files: packed DIBs, icon and cursor images, the
// group directories that choose among sizes, and the shared images of LR_SHARED.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "bounded_reader.h"
#include "icons.h"
#include "pixels.h"
#include "files_internal.h"
#include "res_format.h"
#include "win_files.h"
#include "win_modules.h"

namespace tarvo::gdi {
namespace {

using kernel::BoundedReader;

constexpr size_t kMaxFileBytes = 64u << 20;
constexpr int kMaxSide = 16384;

struct Span {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// A packed DIB's header normalised for the DIB calls: a 40-byte header, masks, colour table.
struct DibInfo {
  std::vector<uint8_t> info;
  size_t headerBytes = 0;  // what the header, masks and table take in the source
  int width = 0;
  int height = 0;  // as stored (negative for top-down)
  uint32_t stride = 0;
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
  BITMAPINFOHEADER& header() { return get()->bmiHeader; }
};

// Reads the header of a packed DIB; false for what is not a sound uncompressed DIB.
bool ReadDib(Span s, DibInfo* out) {
  BITMAPINFOHEADER h{};
  if (s.size < sizeof h) return false;
  std::memcpy(&h, s.data, sizeof h);
  const WORD bpp = h.biBitCount;
  bool depthOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
  bool compressionOk = h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32));
  if (h.biSize < sizeof h || h.biSize > s.size || !depthOk || !compressionOk) return false;
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide ||
      h.biHeight > 2 * kMaxSide || h.biClrUsed > 256)
    return false;
  const size_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
  const size_t entries = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << bpp) : h.biClrUsed;
  // Masks follow a 40-byte header, or sit inside a longer one at the same place.
  const size_t tableAt = h.biSize + (h.biSize == sizeof h ? masks : 0);
  if (tableAt + entries * 4 > s.size || sizeof h + masks > s.size) return false;
  out->info.assign(sizeof h + masks + entries * 4, 0);
  h.biSize = sizeof h;
  h.biSizeImage = 0;
  std::memcpy(out->info.data(), &h, sizeof h);
  std::memcpy(out->info.data() + sizeof h, s.data + sizeof h, masks);
  std::memcpy(out->info.data() + sizeof h + masks, s.data + tableAt, entries * 4);
  out->headerBytes = tableAt + entries * 4;
  out->width = h.biWidth;
  out->height = h.biHeight;
  out->stride = DibStride(h.biWidth, bpp);
  return true;
}

HBITMAP Stretched(HBITMAP source, int width, int height, int toWidth, int toHeight, bool mono) {
  HDC screen = GetDC(nullptr);
  HBITMAP out = mono ? NewMaskBitmap(toWidth, toHeight) : CreateCompatibleBitmap(screen, toWidth, toHeight);
  ReleaseDC(nullptr, screen);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ a = SelectObject(from, source), b = SelectObject(to, out);
  SetStretchBltMode(to, COLORONCOLOR);
  StretchBlt(to, 0, 0, toWidth, toHeight, from, 0, 0, width, height, SRCCOPY);
  SelectObject(from, a);
  SelectObject(to, b);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(source);
  return out;
}

// A bitmap of a DIB header and its rows: a device-dependent bitmap, a DIB section
// (LR_CREATEDIBSECTION) or a monochrome bitmap (LR_MONOCHROME), stretched to cx x cy if given.
HBITMAP BitmapOfDib(Span header, Span rows, int cx, int cy, UINT flags) {
  DibInfo dib;
  if (!ReadDib(header, &dib)) return nullptr;
  const int height = dib.height < 0 ? -dib.height : dib.height;
  if (uint64_t{dib.stride} * height > rows.size) return nullptr;
  HBITMAP bitmap = nullptr;
  HDC screen = GetDC(nullptr);
  if (flags & LR_CREATEDIBSECTION && !(flags & LR_MONOCHROME)) {
    void* bits = nullptr;
    bitmap = CreateDIBSection(screen, dib.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) std::memcpy(bits, rows.data, static_cast<size_t>(dib.stride) * height);
  } else {
    bitmap = flags & LR_MONOCHROME ? CreateBitmap(dib.width, height, 1, 1, nullptr)
                                   : CreateCompatibleBitmap(screen, dib.width, height);
    if (bitmap) SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), rows.data, dib.get(), DIB_RGB_COLORS);
  }
  ReleaseDC(nullptr, screen);
  if (bitmap && ((cx && cx != dib.width) || (cy && cy != height)))
    bitmap = Stretched(bitmap, dib.width, height, cx ? cx : dib.width, cy ? cy : height, flags & LR_MONOCHROME);
  return bitmap;
}

// An icon or cursor of one image: a DIB of twice the height (colour rows, then mask rows).
HICON IconOfImage(Span image, bool isIcon, POINT hot, int cx, int cy, bool shared) {
  DibInfo dib;
  if (image.size >= 8 && std::memcmp(image.data, "\x89PNG", 4) == 0) return nullptr;
  if (!ReadDib(image, &dib) || dib.height < 2) return nullptr;
  const int width = dib.width, height = dib.height / 2;
  const uint32_t maskStride = DibStride(width, 1);
  const uint64_t colorBytes = uint64_t{dib.stride} * height;
  if (dib.headerBytes + colorBytes + uint64_t{maskStride} * height > image.size) return nullptr;
  dib.header().biHeight = height;
  uint32_t* bits = nullptr;
  HBITMAP color = NewColorBitmap(width, height, &bits);
  HBITMAP mask = NewMaskBitmap(width, height);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD table[2];
  } maskInfo{{sizeof(BITMAPINFOHEADER), width, height, 1, 1, BI_RGB, 0, 0, 0, 0, 0},
             {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  HDC screen = GetDC(nullptr);
  SetDIBits(screen, color, 0, static_cast<UINT>(height), image.data + dib.headerBytes, dib.get(), DIB_RGB_COLORS);
  SetDIBits(screen, mask, 0, static_cast<UINT>(height), image.data + dib.headerBytes + colorBytes,
            reinterpret_cast<BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if ((cx && cx != width) || (cy && cy != height)) {
    int w = cx ? cx : width, h = cy ? cy : height;
    hot = POINT{hot.x * w / width, hot.y * h / height};
    HBITMAP scaled = NewColorBitmap(w, h, nullptr);
    if (!scaled) {
      DeleteObject(color);
      DeleteObject(mask);
      return nullptr;
    }
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ a = SelectObject(from, color), b = SelectObject(to, scaled);
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, w, h, from, 0, 0, width, height, SRCCOPY);
    SelectObject(from, a);
    SelectObject(to, b);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(color);
    color = scaled;
    mask = Stretched(mask, width, height, w, h, true);
  }
  if (!color || !mask) {
    if (color) DeleteObject(color);
    if (mask) DeleteObject(mask);
    return nullptr;
  }
  return AddIcon(isIcon, hot, mask, color, shared);
}

// One entry of an icon or cursor directory.
struct Entry {
  int width = 0;
  int height = 0;
  int bpp = 0;
  uint32_t bytes = 0;
  uint32_t where = 0;  // resource id (groups) or file offset (files)
  POINT hot{};         // cursor files
};

// Reads a directory (group resource, or .ico/.cur file) of the given type (1 icon, 2 cursor).
std::vector<Entry> ReadDirectory(Span s, int type, bool file) {
  BoundedReader r(s.data, s.size);
  std::vector<Entry> entries;
  uint16_t reserved = r.U16(), kind = r.U16(), count = r.U16();
  if (r.Failed() || reserved != 0 || kind != type) return entries;
  for (int i = 0; i < count && !r.Failed(); ++i) {
    Entry e;
    if (type == 2 && !file) {  // cursor group: 16-bit sizes, the height doubled
      e.width = r.U16();
      e.height = r.U16() / 2;
      r.U16();
      e.bpp = r.U16();
    } else {
      uint16_t size = r.U16();  // width and height bytes; 0 stands for 256
      e.width = size & 0xFF;
      e.height = size >> 8;
      r.Skip(2);
      uint16_t planes = r.U16(), bpp = r.U16();
      e.bpp = type == 1 ? bpp : 0;
      e.hot = POINT{planes, bpp};
      if (e.width == 0) e.width = 256;
      if (e.height == 0) e.height = 256;
    }
    e.bytes = r.U32();
    e.where = file ? r.U32() : r.U16();
    if (!r.Failed()) entries.push_back(e);
  }
  return entries;
}

// The entry nearest the wanted size (0: the first entry's), the deepest colour among equals.
const Entry* Pick(const std::vector<Entry>& entries, int cx, int cy) {
  if (entries.empty()) return nullptr;
  if (!cx) cx = entries[0].width;
  if (!cy) cy = entries[0].height;
  const Entry* best = nullptr;
  int bestDistance = 0;
  for (const Entry& e : entries) {
    int d = std::abs(e.width - cx) + std::abs(e.height - cy);
    if (!best || d < bestDistance || (d == bestDistance && e.bpp > best->bpp)) best = &e, bestDistance = d;
  }
  return best;
}

Span ResourceData(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return {};
  HGLOBAL data = LoadResource(module, found);
  return Span{static_cast<const uint8_t*>(LockResource(data)), SizeofResource(module, found)};
}

// A picture file mapped rather than read: the rows are read once, from the system's cache, with
// no copy of the file in fresh pages (a board-sized bitmap file is half a megabyte of them).
kernel::MappedBytes MapWholeFile(LPCSTR path) {
  const int fd = open(path::ToHost(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(files::ErrorFromErrno(errno));
    return {};
  }
  struct stat st {};
  kernel::MappedBytes bytes;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kMaxFileBytes)
    bytes = kernel::MappedBytes::Map(fd, 0, static_cast<uint64_t>(st.st_size));
  close(fd);
  return bytes;
}

// The first frame of an animated cursor: the .cur (or .ico) file in the first "icon" chunk of
// its "fram" list. Empty for anything else.
//   "RIFF" u32 size "ACON", then chunks {4-byte id, u32 size, data padded to even}: "anih",
//   optional "rate" and "seq ", and "LIST" u32 size "fram" {"icon" u32 size, file}...
Span FirstAniFrame(Span s) {
  auto is = [&](size_t at, const char* tag) { return at + 4 <= s.size && std::memcmp(s.data + at, tag, 4) == 0; };
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data + at, 4);
    return v;
  };
  if (!is(0, "RIFF") || !is(8, "ACON")) return {};
  size_t end = static_cast<size_t>(std::min<uint64_t>(s.size, uint64_t{u32(4)} + 8));
  for (size_t at = 12; at + 8 <= end;) {
    const size_t size = u32(at + 4), body = at + 8;
    if (size > end - body) return {};
    if (is(at, "icon")) return Span{s.data + body, size};
    if (is(at, "LIST") && size >= 4 && is(body, "fram")) {
      end = body + size;
      at = body + 4;
      continue;
    }
    at = body + size + (size & 1);
  }
  return {};
}

// An icon or cursor of the image of a .ico or .cur file nearest cx x cy.
HICON IconOfFile(Span all, bool icon, int cx, int cy, bool shared) {
  std::vector<Entry> entries = ReadDirectory(all, icon ? 1 : 2, true);
  const Entry* e = Pick(entries, cx, cy);
  if (!e || e->where > all.size || e->bytes > all.size - e->where) return nullptr;
  return IconOfImage(Span{all.data + e->where, e->bytes}, icon, e->hot, cx, cy, shared);
}

HANDLE FromFile(LPCSTR path, UINT type, int cx, int cy, UINT flags) {
  const kernel::MappedBytes bytes = MapWholeFile(path);
  Span all{bytes.data(), bytes.size()};
  if (type == IMAGE_BITMAP) {
    BITMAPFILEHEADER f{};
    if (bytes.size() < sizeof f) return nullptr;
    std::memcpy(&f, bytes.data(), sizeof f);
    if (f.bfType != 0x4D42 || f.bfOffBits < sizeof f || f.bfOffBits > bytes.size()) return nullptr;
    return BitmapOfDib(Span{all.data + sizeof f, f.bfOffBits - sizeof f},
                       Span{all.data + f.bfOffBits, all.size - f.bfOffBits}, cx, cy, flags);
  }
  return IconOfFile(all, type == IMAGE_ICON, cx, cy, false);
}

HANDLE FromModule(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_BITMAP) {
    Span dib = ResourceData(module, name, RT_BITMAP);
    DibInfo header;
    if (!ReadDib(dib, &header)) return nullptr;
    return BitmapOfDib(dib, Span{dib.data + header.headerBytes, dib.size - header.headerBytes}, cx, cy, flags);
  }
  const bool icon = type == IMAGE_ICON;
  Span group = ResourceData(module, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
  const Entry* e = nullptr;
  std::vector<Entry> entries = ReadDirectory(group, icon ? 1 : 2, false);
  if (!(e = Pick(entries, cx, cy))) return nullptr;
  Span image = ResourceData(module, MAKEINTRESOURCEA(e->where), icon ? RT_ICON : RT_CURSOR);
  return CreateIconFromResourceEx(const_cast<BYTE*>(image.data), static_cast<DWORD>(image.size), icon,
                                  0x30000, cx, cy, flags);
}

std::string NameKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) {
    std::string key = "#";
    key += std::to_string(reinterpret_cast<uintptr_t>(name));
    return key;
  }
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace
}  // namespace tarvo::gdi

using namespace tarvo::gdi;

HICON WINAPI CreateIconFromResourceEx(BYTE* bits, DWORD size, BOOL icon, DWORD version, int cx,
                                      int cy, UINT flags) {
  if (!bits || version != 0x30000) return nullptr;
  Span image{bits, size};
  // Animated cursors show their first frame.
  if (Span frame = FirstAniFrame(image); frame.data) {
    const bool shared = (flags & LR_SHARED) != 0;
    HICON first = IconOfFile(frame, false, cx, cy, shared);
    return first ? first : IconOfFile(frame, true, cx, cy, shared);
  }
  POINT hot{};
  if (!icon) {  // a cursor image starts with its hot spot
    if (size < 4) return nullptr;
    hot = POINT{bits[0] | bits[1] << 8, bits[2] | bits[3] << 8};
    image = Span{bits + 4, size - 4};
  }
  return IconOfImage(image, icon != FALSE, hot, cx, cy, (flags & LR_SHARED) != 0);
}

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!name || type > IMAGE_CURSOR || cx < 0 || cy < 0) return nullptr;
  if (type != IMAGE_BITMAP && (flags & LR_DEFAULTSIZE)) {
    if (!cx) cx = kIconSize;
    if (!cy) cy = kIconSize;
  }
  if (flags & LR_LOADFROMFILE) return FromFile(name, type, cx, cy, flags & ~LR_SHARED);
  if (!instance) {
    if (type == IMAGE_CURSOR) return StandardCursor(name);
    if (type == IMAGE_ICON) return StandardIcon(name);
    return nullptr;
  }
  if (!(flags & LR_SHARED)) return FromModule(instance, name, type, cx, cy, flags);
  static std::mutex lock;
  static std::map<std::tuple<HINSTANCE, std::string, UINT, int, int>, HANDLE> shared;
  std::lock_guard<std::mutex> guard(lock);
  auto key = std::make_tuple(instance, NameKey(name), type, cx, cy);
  if (auto it = shared.find(key); it != shared.end()) return it->second;
  HANDLE made = FromModule(instance, name, type, cx, cy, flags);
  if (made) shared.emplace(key, made);
  return made;
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  if (!instance) return nullptr;  // the system's own bitmaps are not offered
  return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  return static_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  return static_cast<HCURSOR>(LoadImageA(instance, name, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}
