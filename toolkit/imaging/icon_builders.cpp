// Icons and cursors built by the toolkit: an animated cursor resource, icons from .ico data and
// from 16-bit bitmaps, a grey copy of an icon, and an icon written to (or added to) an .ico file.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afx_res.h"
#include "dib_helpers.h"
#include "gdi_scope.h"
#include "icon_file.h"
#include "icon_helpers.h"

using tarvo::gdi_scope::IconBitmaps;
using tarvo::gdi_scope::SelectedBitmap;

namespace {

// The bitmaps GetIconInfo hands out, deleted when they go.
// A DIB header and rows from GetBitmapDIB, freed when it goes.
struct OwnedDib {
  BITMAPINFO* info = nullptr;
  BYTE* bits = nullptr;
  // Use one object per bitmap: reading again would replace the pointers without freeing the
  // earlier arrays.
  bool Read(HBITMAP bitmap) { return GetBitmapDIB(bitmap, &info, &bits); }
  // Header and rows are two separate BYTE arrays, hence the cast back before delete[]. After a
  // read that left both pointers NULL this does nothing.
  ~OwnedDib() {
    delete[] reinterpret_cast<BYTE*>(info);
    delete[] bits;
  }
};

// The .ico image of an icon: its colour rows and mask rows. A monochrome icon keeps both in its
// mask (AND rows over XOR rows): bottom-up, the XOR rows come first, as the image wants them.
bool IconImage(HICON icon, std::string* image) {
  IconBitmaps icon_bitmaps(icon);
  if (!icon_bitmaps.ok || !icon_bitmaps.info.hbmMask) return false;
  OwnedDib mask;
  if (!mask.Read(icon_bitmaps.info.hbmMask)) return false;
  if (icon_bitmaps.info.hbmColor) {
    // Declared inside the branch, so the colour rows live until the image is built and are freed
    // before the return completes.
    OwnedDib color;
    if (!color.Read(icon_bitmaps.info.hbmColor)) return false;
    *image = tarvo::imaging::BuildIcoImage(color.info, color.bits, mask.info, mask.bits);
    return true;
  }
  // A 32 x 32 monochrome icon has a mask bitmap 64 rows high, so `half` is 32. The header is cut
  // to that height because it then describes either half.
  const LONG half = mask.info->bmiHeader.biHeight / 2;
  mask.info->bmiHeader.biHeight = half;
  // Bytes in the XOR half, and so the offset of the AND rows: at 32 pixels wide, 4 bytes × 32 rows
  // = 128.
  const size_t xorBytes = size_t{DibSectionRowBytes(mask.info->bmiHeader.biWidth, 1)} * size_t(half);
  *image = tarvo::imaging::BuildIcoImage(mask.info, mask.bits, mask.info, mask.bits + xorBytes);
  return true;
}

std::string ReadAll(HANDLE file, bool* ok) {
  std::string bytes;
  DWORD size = GetFileSize(file, nullptr), got = 0;
  *ok = size != 0xFFFFFFFFu && size < (64u << 20);
  // An empty file counts as success and gives an empty string; a short read clears `ok`.
  if (*ok && size) {
    bytes.resize(size);
    *ok = ReadFile(file, bytes.data(), size, &got, nullptr) && got == size;
  }
  return bytes;
}

// A write that succeeds but stores fewer bytes counts as failure.
bool WriteAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

HCURSOR LoadAniCursor(WORD id) {
  // Only the resource module is searched; there is no lookup through other modules as
  // AfxFindResourceHandle would do.
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "ANICURSORS");
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  auto* data = static_cast<BYTE*>(loaded ? LockResource(loaded) : nullptr);
  if (!data) return nullptr;
  // FALSE asks for a cursor rather than an icon. The resource memory belongs to the module and
  // needs no freeing.
  return CreateIconFromResource(data, SizeofResource(module, found), FALSE, 0x30000);
}

HICON CreateIconFromIcoData(const BYTE* data, DWORD size) {
  std::vector<tarvo::imaging::IcoImage> images;
  if (!tarvo::imaging::ReadIco(data, size, &images) || images.empty()) return nullptr;
  // Only the first image is used, whatever sizes the others have.
  const tarvo::imaging::IcoImage& first = images[0];
  BITMAPINFOHEADER h;
  // Copied out because the image may start at an address not aligned for the header.
  std::memcpy(&h, first.data, sizeof h);
  auto* image = const_cast<BYTE*>(first.data);
  // An .ico header counts colour and mask rows together, so a biHeight of 64 means an icon 32
  // high. Passing the image's own size keeps it from being scaled.
  HICON icon = CreateIconFromResourceEx(image, first.size, TRUE, 0x30000, h.biWidth, h.biHeight / 2, 0);
  // The second try lets the system choose the size; 16-bit images do not get it.
  if (!icon && h.biBitCount != 16) icon = CreateIconFromResource(image, first.size, TRUE, 0x30000);
  return icon;
}

bool SaveIconFile(HICON icon, LPCSTR path, bool append) {
  std::string image;
  // The image is built before the file is opened, since CREATE_ALWAYS would already have emptied
  // an existing file when the icon turned out unusable.
  if (!path || !IconImage(icon, &image)) return false;
  HANDLE file = CreateFileA(path, append ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE, 0, nullptr,
                            append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  // OPEN_ALWAYS creates a missing file, which reads as empty, so appending to a new path starts
  // from the same input as a plain save.
  const std::string existing = append ? ReadAll(file, &ok) : std::string();
  std::string out;
  // The steps stop at the first failure, so contents that cannot be extended are not overwritten.
  // Reading moved the file pointer, hence the rewind; SetEndOfFile cuts off old bytes beyond the
  // new end.
  ok = ok && tarvo::imaging::AddIcoImage(existing, image, &out) &&
       SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && WriteAll(file, out) && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

HICON MakeGrayIcon(HICON icon) {
  IconBitmaps parts(icon);
  int width = 0, height = 0;
  // A monochrome icon has no colour bitmap and gives NULL.
  if (!parts.ok || !parts.info.hbmColor || !GetBitmapSize(parts.info.hbmColor, &width, &height)) return nullptr;
  tarvo::gdi_scope::ScreenDC screen;
  // Made from the screen DC because a bitmap compatible with a fresh memory DC would be
  // monochrome.
  tarvo::gdi_scope::TempBitmap gray(screen.dc(), width, height);
  SelectedBitmap color(parts.info.hbmColor);
  if (!gray.ok() || !color.ok()) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = GetPixel(color.dc(), x, y);
      // Weighted brightness, truncated: RGB(200, 100, 50) gives 59.8 + 58.7 + 5.7 = 124.2, so 124.
      const int g = static_cast<int>(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c));
      // Black stays black, which pixels under the transparent part of the mask need so that the
      // background shows unchanged.
      SetPixel(gray.dc(), x, y, (c & 0xFFFFFF) ? RGB(g, g, g) : RGB(0, 0, 0));
    }
  }
  // The original mask is reused, so the shape stays the same. CreateIconIndirect copies the
  // bitmaps, so the ones held here can be freed on return.
  ICONINFO made{TRUE, parts.info.xHotspot, parts.info.yHotspot, parts.info.hbmMask, gray.bitmap()};
  return CreateIconIndirect(&made);
}

HICON IconFromBitmap16(HBITMAP bitmap) {
  BITMAP b{};
  if (!bitmap || !GetObjectA(bitmap, sizeof b, &b) || b.bmBitsPixel != 16 || b.bmWidth <= 0 || b.bmHeight <= 0)
    return nullptr;
  const int width = b.bmWidth, height = b.bmHeight;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSectionCopy(width, height, 16, &bits);  // top-down RGB 5-6-5
  // The blit lets GDI convert the pixels, so the words read below are 5-6-5 even when the source
  // is laid out as 5-5-5.
  if (!color || !CopyBitmapInto(color, bitmap, nullptr, nullptr, nullptr)) {
    if (color) DeleteObject(color);
    return nullptr;
  }
  // The mask's rows are whole 16-bit words, most significant bit first.
  const size_t maskStride = (static_cast<size_t>(width) + 15) / 16 * 2;
  // All zero means fully opaque to start with. A width of 20 gives (20 + 15) / 16 × 2 = 4 bytes
  // per row.
  std::vector<BYTE> maskBits(maskStride * static_cast<size_t>(height), 0);
  const size_t stride = DibSectionRowBytes(width, 16);
  auto* rows = static_cast<BYTE*>(bits);
  // The top-left pixel's colour is the transparent one; it comes first because the section is
  // top-down.
  WORD key;
  std::memcpy(&key, rows, 2);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<WORD*>(rows + stride * static_cast<size_t>(y));
    for (int x = 0; x < width; ++x) {
      if (row[x] != key) continue;
      // Transparent pixels need colour 0 as well as a mask bit: the colour is XORed onto the
      // background, and anything else would tint it.
      row[x] = 0;
      // For x = 10 this sets 0x80 >> 2 = 0x20 in the row's second byte.
      maskBits[maskStride * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
  HBITMAP mask = CreateBitmap(width, height, 1, 1, maskBits.data());
  ICONINFO info{TRUE, static_cast<DWORD>(width / 2), static_cast<DWORD>(height / 2), mask, color};
  HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
  // The icon holds its own copies, so both bitmaps are deleted whether or not it was made.
  if (mask) DeleteObject(mask);
  DeleteObject(color);
  return icon;
}
