// The picture loader: the format by the leading bytes, BMP read here, the others by the libraries.
#include "picture_loader.h"

#include <cstring>
#include <vector>

#include "bmp_reader.h"
#include "gif_decoder.h"

namespace {

enum class Format { kGif, kPng, kBmp, kJpeg };

Format Sniff(const BYTE* p) {
  if (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0) return Format::kGif;
  // Byte 0 of the PNG signature is not looked at.
  if (std::memcmp(p + 1, "PNG\r\n", 5) == 0) return Format::kPng;
  if (p[0] == 'B' && p[1] == 'M') return Format::kBmp;
  return Format::kJpeg;
}

HBITMAP BmpToSection(const BYTE* data, size_t size) {
  tarvo::bmp::View view;
  if (!tarvo::bmp::Read(data, size, &view)) return nullptr;
  HDC screen = GetWindowDC(nullptr);
  if (!screen) return nullptr;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(view.info.data()),
                                     DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section && bits) std::memcpy(bits, view.bits, view.rowBytes * view.rows);
  ReleaseDC(nullptr, screen);
  return section;
}

// Copies `from` into `to` (both at least width x height) through two memory DCs.
bool CopyInto(HBITMAP to, HBITMAP from, int width, int height) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  bool ok = false;
  if (a && b) {
    HGDIOBJ oldA = SelectObject(a, to), oldB = SelectObject(b, from);
    ok = BitBlt(a, 0, 0, width, height, b, 0, 0, SRCCOPY) != 0;
    SelectObject(a, oldA);
    SelectObject(b, oldB);
  }
  if (a) DeleteDC(a);
  if (b) DeleteDC(b);
  return ok;
}

// A decoder's bitmap that came with a mask becomes a plain screen-compatible bitmap: the mask is
// dropped with the picture's transparency. Without a mask the decoder's bitmap is the result.
HBITMAP WithoutMask(HBITMAP bitmap, HBITMAP mask, int width, int height) {
  if (!mask) return bitmap;
  HDC screen = GetDC(nullptr);
  HBITMAP copy = screen ? CreateCompatibleBitmap(screen, width, height) : nullptr;
  if (copy && CopyInto(copy, bitmap, width, height)) {
    DeleteObject(bitmap);
    bitmap = copy;
  } else if (copy) {
    DeleteObject(copy);
  }
  if (screen) ReleaseDC(nullptr, screen);
  DeleteObject(mask);
  return bitmap;
}

// The bytes of a module's resource or of a file, handed to `load`.
template <typename Load>
HBITMAP FromResourceOrFile(HMODULE module, LPCSTR nameOrPath, LPCSTR type, WORD language, Load load) {
  if (module) {
    HRSRC resource = FindResourceExA(module, type, nameOrPath, language);
    if (!resource) return nullptr;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL block = LoadResource(module, resource);
    const void* bytes = block ? LockResource(block) : nullptr;
    return bytes ? load(bytes, size) : nullptr;
  }
  HANDLE file = CreateFileA(nameOrPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD size = SetFilePointer(file, 0, nullptr, FILE_END);
  HBITMAP result = nullptr;
  if (size != INVALID_SET_FILE_POINTER && SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0) {
    std::vector<BYTE> bytes(size);
    DWORD read = 0;
    if (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size) result = load(bytes.data(), size);
  }
  CloseHandle(file);
  return result;
}

}  // namespace

HBITMAP LoadImageFromMem(const void* data, DWORD size) {
  if (!data || size < 6) return nullptr;
  const BYTE* p = static_cast<const BYTE*>(data);
  HBITMAP bitmap = nullptr, mask = nullptr;
  int width = 0, height = 0;
  switch (Sniff(p)) {
    case Format::kBmp:
      return BmpToSection(p, size);
    case Format::kGif: {
      CTWGifHandle gif;
      if (gif.LoadGifFromMem(data, static_cast<int>(size), 1) != 0) return nullptr;
      if (!gif.GetNextImage(&bitmap, &mask, &width, &height, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
      break;
    }
    case Format::kPng:
      if (!LoadPNGFromMem(data, static_cast<int>(size), &bitmap, &mask, &width, &height)) return nullptr;
      break;
    case Format::kJpeg:
      if (!LoadJpgFromMem(data, static_cast<int>(size), &bitmap, &mask, &width, &height)) return nullptr;
      break;
  }
  return WithoutMask(bitmap, mask, width, height);
}

HBITMAP LoadImageFile(HMODULE module, LPCSTR nameOrPath, LPCSTR type, WORD language) {
  return FromResourceOrFile(module, nameOrPath, type, language,
                            [](const void* d, DWORD n) { return LoadImageFromMem(d, n); });
}

HBITMAP LoadGifBmpFromMem(const void* data, DWORD size) {
  if (!data || size < 6) return nullptr;
  const BYTE* p = static_cast<const BYTE*>(data);
  const Format format = Sniff(p);
  if (format == Format::kBmp) return BmpToSection(p, size);
  if (format != Format::kGif) return nullptr;
  CTWGifDecoder gif;
  TWGifFrame frame;
  if (!gif.Open(data, size, true) || gif.GetNextImage(&frame) != 1) return nullptr;
  // The frame's indices are the whole picture; a transparent index is dropped as the masks are.
  return gif.CreateCurrentBmp();
}

HBITMAP LoadGifBmpFile(HMODULE module, LPCSTR nameOrPath, LPCSTR type, WORD language) {
  return FromResourceOrFile(module, nameOrPath, type, language,
                            [](const void* d, DWORD n) { return LoadGifBmpFromMem(d, n); });
}
