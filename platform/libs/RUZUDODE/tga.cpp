// RUZUDODE.dll's TGA entries, over FreeImage: a session per picture holding its size, depth,
// palette, pixels and alpha as the entries hand them out.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "image_libs.h"
#include "module_imaging.h"

#include "freeimage_api.h"

namespace im = tarvo::imaging;

// Decodes a TGA picture once and keeps it in the forms the accessors hand out. LoadTgaFromMem
// checks the header and lets FreeImage decode the data, then Fill copies the result, turned
// top-down, into a TgaPicture on the heap, so neither the source bytes nor the FreeImage bitmap is
// needed later. The accessors take that picture as an opaque handle, answer 0 or null for a null
// one, and lend pointers into its vectors, which hold until CloseTGAHandle.
#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Length of the fixed TGA header; shorter data is refused before its fields are read.
constexpr size_t kHeaderSize = 18;

struct TgaPicture {
  int width = 0, height = 0, depth = 0;
  std::vector<RGBQUAD> palette;
  // One byte per pixel at depth 8, otherwise three, even where depth says 16 or 32.
  std::vector<BYTE> data;   // indices, or B, G, R
  std::vector<BYTE> alpha;  // empty when opaque
  std::vector<BYTE> bgra;   // for the bitmap
};

// The header's own size fields, checked before the decoder sees the data.
bool HeaderFits(const BYTE* p, size_t size) {
  if (size < kHeaderSize) return false;
  // Sizes are stored low byte first: bytes 64 and 1 give 64 + 256 = 320.
  const int width = p[12] | p[13] << 8, height = p[14] | p[15] << 8;
  return width > 0 && height > 0 && uint64_t(width) * uint64_t(height) <= im::kMaxPixels;
}

// `mapEntries`: the length of the file's colour map, which the palette is cut to (the decoder
// always gives 256 entries).
bool Fill(FIBITMAP* loaded, int mapEntries, TgaPicture* t) {
  t->width = static_cast<int>(FreeImage_GetWidth(loaded));
  t->height = static_cast<int>(FreeImage_GetHeight(loaded));
  t->depth = static_cast<int>(FreeImage_GetBPP(loaded));
  // Tested again because these sizes come from the decoder and the buffers below are sized from
  // them.
  if (t->width <= 0 || t->height <= 0 || uint64_t(t->width) * uint64_t(t->height) > im::kMaxPixels) return false;
  const size_t pixels = size_t(t->width) * t->height;
  const bool indexed = t->depth <= 8;
  if (indexed) {
    const RGBQUAD* palette = FreeImage_GetPalette(loaded);
    // A map of 16 entries cuts the decoder's 256 to 16; a picture without a colour map passes 0
    // and ends up with no palette.
    const unsigned entries = std::min<unsigned>(static_cast<unsigned>(mapEntries), FreeImage_GetColorsUsed(loaded));
    if (palette) t->palette.assign(palette, palette + entries);
    if (t->depth != 8) return false;  // TGA colour maps are indexed by bytes
    t->data.resize(pixels);
    // Copies width bytes per row, leaving out the padding that ends the library's rows.
    for (int y = 0; y < t->height; ++y)  // the library's rows run bottom-up
      std::memcpy(&t->data[size_t(y) * t->width], FreeImage_GetScanLine(loaded, t->height - 1 - y), t->width);
  }
  // This is a second bitmap with its own release below; `loaded` stays the caller's to unload.
  FIBITMAP* rgba = FreeImage_ConvertTo32Bits(loaded);
  if (!rgba) return false;
  // Asked of the original, since the 32-bit copy has an alpha byte whatever the source had.
  const bool transparent = FreeImage_IsTransparent(loaded) != FALSE;
  t->bgra.resize(pixels * 4);
  // For indexed pictures data already holds the indices and must not be overwritten with colours.
  if (!indexed) t->data.resize(pixels * 3);
  if (transparent) t->alpha.resize(pixels);
  for (int y = 0; y < t->height; ++y) {
    const BYTE* from = FreeImage_GetScanLine(rgba, t->height - 1 - y);
    for (int x = 0; x < t->width; ++x, from += 4) {
      const size_t i = size_t(y) * t->width + x;
      std::memcpy(&t->bgra[i * 4], from, 3);
      // Opaque pictures get 255, not the converted byte, so the bitmap's alpha does not depend on
      // the conversion.
      t->bgra[i * 4 + 3] = transparent ? from[3] : 255;
      if (!indexed) std::memcpy(&t->data[i * 3], from, 3);
      if (transparent) t->alpha[i] = from[3];
    }
  }
  FreeImage_Unload(rgba);
  return true;
}

const TgaPicture* Of(TWTGAHANDLE handle) { return static_cast<const TgaPicture*>(handle); }

}  // namespace

TW_EXPORT TWTGAHANDLE LoadTgaFromMem(const void* data, int size) {
  if (!data || size <= 0 || !HeaderFits(static_cast<const BYTE*>(data), static_cast<size_t>(size))) return nullptr;
  FIMEMORY* memory = FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(data)), static_cast<DWORD>(size));
  if (!memory) return nullptr;
  FIBITMAP* loaded = FreeImage_LoadFromMemory(FIF_TARGA, memory, 0);
  // The decoded bitmap does not depend on the stream, so the stream can go before the result is
  // even checked.
  FreeImage_CloseMemory(memory);
  if (!loaded) return nullptr;
  auto* t = new TgaPicture;
  const BYTE* header = static_cast<const BYTE*>(data);
  // Byte 1 tells whether there is a colour map, and bytes 5 and 6 hold its length, low byte first.
  const int mapEntries = header[1] == 1 ? header[5] | header[6] << 8 : 0;
  const bool ok = Fill(loaded, mapEntries, t);
  // Fill has copied what it needs, so the bitmap is released on success and failure alike.
  FreeImage_Unload(loaded);
  if (!ok) {
    delete t;
    return nullptr;
  }
  return t;
}

TW_EXPORT TWTGAHANDLE LoadTGAFile(LPCSTR path) {
  std::vector<BYTE> bytes;
  // Keeps the length within the int that LoadTgaFromMem takes.
  if (!im::ReadWholeFile(path, &bytes) || bytes.size() > 0x7FFFFFFF) return nullptr;
  return LoadTgaFromMem(bytes.data(), static_cast<int>(bytes.size()));
}

// Deleting a null handle does nothing; pointers lent by the accessors end here.
TW_EXPORT void CloseTGAHandle(TWTGAHANDLE handle) { delete Of(handle); }

// Makes a new bitmap on each call, from the kept BGRA pixels.
TW_EXPORT HBITMAP CreateBitmapFromTGA(TWTGAHANDLE handle) {
  const TgaPicture* t = Of(handle);
  return t ? im::MakeBitmap32(t->width, t->height, t->bgra.data()) : nullptr;
}

TW_EXPORT int GetTgaWidth(TWTGAHANDLE handle) { return Of(handle) ? Of(handle)->width : 0; }
TW_EXPORT int GetTgaHeight(TWTGAHANDLE handle) { return Of(handle) ? Of(handle)->height : 0; }
// Gives 0 also for pictures without a colour map, such as grey ones.
TW_EXPORT int GetTgaPalNum(TWTGAHANDLE handle) {
  return Of(handle) ? static_cast<int>(Of(handle)->palette.size()) : 0;
}
TW_EXPORT int GetTgaPixelDepth(TWTGAHANDLE handle) { return Of(handle) ? Of(handle)->depth : 0; }

// Rows are top-down without padding; GetTgaPixelDepth tells indices (8) from B, G, R triples.
TW_EXPORT const BYTE* GetTgaGetImageData(TWTGAHANDLE handle) {
  return Of(handle) ? Of(handle)->data.data() : nullptr;
}
TW_EXPORT const RGBQUAD* GetTgaGetImagePalData(TWTGAHANDLE handle) {
  const TgaPicture* t = Of(handle);
  // Tested explicitly because data() of an empty vector need not be null.
  return t && !t->palette.empty() ? t->palette.data() : nullptr;
}
// One byte per pixel in the same order as the image data; null means the picture is opaque.
TW_EXPORT const BYTE* GetTgaGetImageAlphaData(TWTGAHANDLE handle) {
  const TgaPicture* t = Of(handle);
  return t && !t->alpha.empty() ? t->alpha.data() : nullptr;
}

// The forms above are the ones the toolkit binds.
static_assert(std::is_same_v<decltype(&LoadTGAFile), LoadTGAFileFn>);
// Ties each entry to its declared type, so a mismatch shows when building and not at a call.
static_assert(std::is_same_v<decltype(&LoadTgaFromMem), LoadTgaFromMemFn>);
static_assert(std::is_same_v<decltype(&CreateBitmapFromTGA), CreateBitmapFromTGAFn>);
static_assert(std::is_same_v<decltype(&CloseTGAHandle), CloseTGAHandleFn>);
static_assert(std::is_same_v<decltype(&GetTgaWidth), GetTgaWidthFn>);
static_assert(std::is_same_v<decltype(&GetTgaHeight), GetTgaHeightFn>);
static_assert(std::is_same_v<decltype(&GetTgaPalNum), GetTgaPalNumFn>);
static_assert(std::is_same_v<decltype(&GetTgaPixelDepth), GetTgaPixelDepthFn>);
static_assert(std::is_same_v<decltype(&GetTgaGetImageData), GetTgaGetImageDataFn>);
static_assert(std::is_same_v<decltype(&GetTgaGetImagePalData), GetTgaGetImagePalDataFn>);
static_assert(std::is_same_v<decltype(&GetTgaGetImageAlphaData), GetTgaGetImageAlphaDataFn>);
