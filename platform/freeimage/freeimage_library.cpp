// The FreeImage entries the program calls, each forwarding to the library loaded at the first
// call (or by Preload). They are hidden, so the library's own calls and a module that links it
// still reach the library itself.
#define FREEIMAGE_LIB  // declarations without their export attribute: ours are hidden
#include <FreeImage.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "freeimage_library.h"

namespace {

constexpr char kLibrary[] = "libfreeimage.so.3";

// Every entry: its result, name, parameters and the arguments that pass them on.
#define TARVO_FREEIMAGE_ENTRIES(X)                                                                     \
  X(FIBITMAP*, Allocate, (int w, int h, int bpp, unsigned r, unsigned g, unsigned b), (w, h, bpp, r, g, b)) \
  X(FIBITMAP*, Clone, (FIBITMAP* dib), (dib))                                                           \
  X(void, CloseMemory, (FIMEMORY* stream), (stream))                                                    \
  X(FIBITMAP*, ConvertFromRawBitsEx,                                                                    \
    (BOOL copy, BYTE* bits, FREE_IMAGE_TYPE type, int w, int h, int pitch, unsigned bpp, unsigned r,    \
     unsigned g, unsigned b, BOOL topdown),                                                             \
    (copy, bits, type, w, h, pitch, bpp, r, g, b, topdown))                                             \
  X(FIBITMAP*, ConvertTo24Bits, (FIBITMAP* dib), (dib))                                                 \
  X(FIBITMAP*, ConvertTo32Bits, (FIBITMAP* dib), (dib))                                                 \
  X(FIBITMAP*, ConvertTo8Bits, (FIBITMAP* dib), (dib))                                                  \
  X(BOOL, FIFSupportsReading, (FREE_IMAGE_FORMAT fif), (fif))                                           \
  X(unsigned, GetBPP, (FIBITMAP* dib), (dib))                                                           \
  X(BOOL, GetBackgroundColor, (FIBITMAP* dib, RGBQUAD* colour), (dib, colour))                          \
  X(BYTE*, GetBits, (FIBITMAP* dib), (dib))                                                             \
  X(FREE_IMAGE_FORMAT, GetFIFFromFilename, (const char* name), (name))                                  \
  X(FREE_IMAGE_FORMAT, GetFileType, (const char* name, int size), (name, size))                         \
  X(FREE_IMAGE_FORMAT, GetFileTypeFromHandle, (FreeImageIO* io, fi_handle h, int size), (io, h, size))  \
  X(FREE_IMAGE_FORMAT, GetFileTypeFromMemory, (FIMEMORY* stream, int size), (stream, size))             \
  X(unsigned, GetHeight, (FIBITMAP* dib), (dib))                                                        \
  X(FREE_IMAGE_TYPE, GetImageType, (FIBITMAP* dib), (dib))                                              \
  X(BITMAPINFO*, GetInfo, (FIBITMAP* dib), (dib))                                                       \
  X(RGBQUAD*, GetPalette, (FIBITMAP* dib), (dib))                                                       \
  X(unsigned, GetPitch, (FIBITMAP* dib), (dib))                                                         \
  X(BOOL, GetPixelColor, (FIBITMAP* dib, unsigned x, unsigned y, RGBQUAD* v), (dib, x, y, v))           \
  X(BOOL, GetPixelIndex, (FIBITMAP* dib, unsigned x, unsigned y, BYTE* v), (dib, x, y, v))              \
  X(BYTE*, GetScanLine, (FIBITMAP* dib, int line), (dib, line))                                         \
  X(unsigned, GetTransparencyCount, (FIBITMAP* dib), (dib))                                             \
  X(BYTE*, GetTransparencyTable, (FIBITMAP* dib), (dib))                                                \
  X(unsigned, GetWidth, (FIBITMAP* dib), (dib))                                                         \
  X(BOOL, HasBackgroundColor, (FIBITMAP* dib), (dib))                                                   \
  X(BOOL, IsTransparent, (FIBITMAP* dib), (dib))                                                        \
  X(FIBITMAP*, Load, (FREE_IMAGE_FORMAT fif, const char* name, int flags), (fif, name, flags))          \
  X(FIBITMAP*, LoadFromHandle, (FREE_IMAGE_FORMAT fif, FreeImageIO* io, fi_handle h, int flags),        \
    (fif, io, h, flags))                                                                                \
  X(FIBITMAP*, LoadFromMemory, (FREE_IMAGE_FORMAT fif, FIMEMORY* stream, int flags), (fif, stream, flags)) \
  X(FIMEMORY*, OpenMemory, (BYTE* data, DWORD size), (data, size))                                      \
  X(BOOL, Save, (FREE_IMAGE_FORMAT fif, FIBITMAP* dib, const char* name, int flags), (fif, dib, name, flags)) \
  X(BOOL, SetBackgroundColor, (FIBITMAP* dib, RGBQUAD* colour), (dib, colour))                          \
  X(BOOL, SetPixelColor, (FIBITMAP* dib, unsigned x, unsigned y, RGBQUAD* v), (dib, x, y, v))           \
  X(BOOL, SetPixelIndex, (FIBITMAP* dib, unsigned x, unsigned y, BYTE* v), (dib, x, y, v))              \
  X(void, SetTransparencyTable, (FIBITMAP* dib, BYTE* table, int count), (dib, table, count))           \
  X(void, Unload, (FIBITMAP* dib), (dib))

struct Library {
#define TARVO_FREEIMAGE_POINTER(result, name, parameters, arguments) decltype(&::FreeImage_##name) name = nullptr;
  TARVO_FREEIMAGE_ENTRIES(TARVO_FREEIMAGE_POINTER)
#undef TARVO_FREEIMAGE_POINTER
};

// The library's entries; every one null when it or one of them is missing (an install without the
// library: then no picture decodes, as with a file FreeImage cannot read).
Library Open() {
  Library library;
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "platform: %s\n", dlerror());
    return library;
  }
  bool complete = true;
#define TARVO_FREEIMAGE_BIND(result, name, parameters, arguments)                                \
  if (void* symbol = dlsym(handle, "FreeImage_" #name)) {                                        \
    std::memcpy(&library.name, &symbol, sizeof symbol); /* an object pointer holding a function */ \
  } else {                                                                                       \
    std::fprintf(stderr, "platform: %s has no FreeImage_%s\n", kLibrary, #name);                  \
    complete = false;                                                                            \
  }
  TARVO_FREEIMAGE_ENTRIES(TARVO_FREEIMAGE_BIND)
#undef TARVO_FREEIMAGE_BIND
  return complete ? library : Library{};
}

// A missing library answers as FreeImage answers a picture it cannot read: null, zero, FALSE.
template <class Result> Result Nothing() { return Result(); }

const Library& Entries() {
  static const Library library = Open();  // a second caller waits for the first's loading
  return library;
}

}  // namespace

namespace tarvo::freeimage {

void Preload() {
  static std::thread* worker = nullptr;
  if (worker) return;
  // Registered before the thread starts, so that it runs after whatever the loading registers.
  std::atexit([] { worker->join(); });
  worker = new std::thread([] { Entries(); });
}

}  // namespace tarvo::freeimage

#define TARVO_FREEIMAGE_DEFINE(result, name, parameters, arguments)                    \
  extern "C" __attribute__((visibility("hidden"))) result FreeImage_##name parameters { \
    const auto entry = Entries().name;                                                 \
    if (!entry) return Nothing<result>();                                              \
    return entry arguments;                                                            \
  }
TARVO_FREEIMAGE_ENTRIES(TARVO_FREEIMAGE_DEFINE)
#undef TARVO_FREEIMAGE_DEFINE
