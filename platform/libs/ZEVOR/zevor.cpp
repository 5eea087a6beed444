// ZEVOR.dll: the platform's PNG library, over libpng: decoding to a bitmap with a transparency
// mask, and encoding bitmaps and pixel rows to PNG files or memory.
#include <png.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "image_libs.h"
#include "module_imaging.h"

namespace im = tarvo::imaging;

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Decoded {
  std::vector<BYTE> bgra;
  int width = 0;
  int height = 0;
  bool alpha = false;  // the picture has an alpha channel or a transparent colour
};

bool Decode(const void* data, int size, Decoded* out) {
  if (!data || size <= 8) return false;
  // The first signature byte is not insisted on, as the toolkit's format choice does not look at it.
  std::vector<BYTE> bytes(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  bytes[0] = 0x89;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (uint64_t(image.width) * image.height > im::kMaxPixels || image.width == 0 || image.height == 0) {
    png_image_free(&image);
    return false;
  }
  out->alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->bgra.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out->bgra.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// PNG bytes of top-down rows (BGR or BGRA) in memory; empty on failure.
std::vector<BYTE> Encode(const BYTE* pixels, int width, int height, ptrdiff_t stride, bool alpha) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  std::vector<BYTE> out;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, static_cast<png_int_32>(stride), nullptr))
    return out;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, static_cast<png_int_32>(stride), nullptr))
    out.clear();
  return out;
}

// Bitmaps read back with their alpha bytes; a bitmap without alpha reads as 0 there, so all-zero
// alpha is taken as opaque.
std::vector<BYTE> EncodeBitmap(HBITMAP bitmap) {
  int w = 0, h = 0;
  std::vector<BYTE> bgra;
  if (!im::ReadBitmap(bitmap, &w, &h, &bgra)) return {};
  bool anyAlpha = false;
  for (size_t i = 3; i < bgra.size() && !anyAlpha; i += 4) anyAlpha = bgra[i] != 0;
  return Encode(bgra.data(), w, h, ptrdiff_t(w) * 4, anyAlpha);
}

}  // namespace

TW_EXPORT BOOL LoadPNGFromMem(const void* data, int size, HBITMAP* bitmap, HBITMAP* mask, int* width,
                              int* height) {
  Decoded d;
  if (!Decode(data, size, &d)) return FALSE;
  HBITMAP made = im::MakeBitmap32(d.width, d.height, d.bgra.data());
  if (!made) return FALSE;
  if (mask) {
    *mask = nullptr;
    if (d.alpha) {
      // Pixels less than half covered are the transparent ones.
      std::vector<bool> clear(size_t(d.width) * d.height);
      for (size_t i = 0; i < clear.size(); ++i) clear[i] = d.bgra[i * 4 + 3] < 128;
      *mask = im::MakeMask(d.width, d.height, clear);
    }
  }
  if (bitmap) *bitmap = made;
  if (width) *width = d.width;
  if (height) *height = d.height;
  return TRUE;
}

TW_EXPORT BOOL LoadPNGFile(LPCSTR path, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height) {
  std::vector<BYTE> bytes;
  if (!im::ReadWholeFile(path, &bytes) || bytes.size() > 0x7FFFFFFF) return FALSE;
  return LoadPNGFromMem(bytes.data(), static_cast<int>(bytes.size()), bitmap, mask, width, height);
}

TW_EXPORT DWORD WriteBmpToPNGMem(HBITMAP bitmap, HGLOBAL* png) {
  const std::vector<BYTE> bytes = EncodeBitmap(bitmap);
  if (!png || bytes.empty()) return 0;
  *png = im::ToGlobal(bytes.data(), bytes.size());
  return *png ? static_cast<DWORD>(bytes.size()) : 0;
}

TW_EXPORT BOOL WriteBmpToPNGFile(HBITMAP bitmap, LPCSTR path) {
  const std::vector<BYTE> bytes = EncodeBitmap(bitmap);
  return !bytes.empty() && im::WriteWholeFile(path, bytes.data(), bytes.size());
}

TW_EXPORT DWORD WriteImageDataToPNGMem(const void* pixels, int width, int height, int stride, int bitCount,
                                       BOOL topDown, HGLOBAL* png) {
  if (!pixels || !png || width <= 0 || height <= 0 || (bitCount != 24 && bitCount != 32)) return 0;
  if (uint64_t(width) * height > im::kMaxPixels || stride < width * (bitCount / 8)) return 0;
  // A negative step tells the library the rows are stored bottom-up from `pixels`.
  const std::vector<BYTE> bytes =
      Encode(static_cast<const BYTE*>(pixels), width, height, topDown ? stride : -stride, bitCount == 32);
  if (bytes.empty()) return 0;
  *png = im::ToGlobal(bytes.data(), bytes.size());
  return *png ? static_cast<DWORD>(bytes.size()) : 0;
}

// The forms above are the ones the toolkit binds.
static_assert(std::is_same_v<decltype(&LoadPNGFromMem), LoadPNGFromMemFn>);
static_assert(std::is_same_v<decltype(&LoadPNGFile), LoadPNGFileFn>);
static_assert(std::is_same_v<decltype(&WriteBmpToPNGMem), WriteBmpToPNGMemFn>);
static_assert(std::is_same_v<decltype(&WriteBmpToPNGFile), WriteBmpToPNGFileFn>);
static_assert(std::is_same_v<decltype(&WriteImageDataToPNGMem), WriteImageDataToPNGMemFn>);
