// The image library's calls, the library loaded at the first of them rather than with the program.
//
// The library needs thirty others (the codecs it was built with); loading and binding them all
// takes about 12 ms, which the program would otherwise spend before its first line, ahead of its
// window's opening. Each call here passes straight to the library's own, bound at its first use.
// A call the program starts making needs a line here: the link fails without one.
#include <dlfcn.h>
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "freeimage_api.h"

namespace {

// Without its image library the program cannot run: it stops as when the system's loader could not
// find the library at its start.
[[noreturn]] void Missing() {
  // dlerror describes the latest dl failure and forgets it once read, so callers come here
  // straight after the failed dlopen or dlsym, with no other dl call between.
  std::fprintf(stderr, "%s: error while loading shared libraries: %s\n", program_invocation_short_name,
               dlerror());
  // Never returning is what lets Library and Real hand out their pointers without a null case.
  std::abort();
}

// The static is initialised once, even when several threads make their first calls together: the
// others wait for the loading. The handle is never closed, so function addresses taken from it
// stay valid.
void* Library() {
  static void* const library = [] {
    // RTLD_NOW resolves the functions at once, so an unresolved one fails here and not in the
    // middle of a later call. RTLD_LOCAL keeps the library's names out of the lookup for other
    // modules.
    void* l = dlopen("libfreeimage.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!l) Missing();
    return l;
  }();
  return library;
}

// The library's own definition of a call: looked up in the library, never the forwarding one here.
template <typename Function>
Function Real(const char* name) {
  // Searching through the handle matters: the forwarding functions below bear the same names, and
  // finding one of those would make it call itself without end.
  void* symbol = dlsym(Library(), name);
  if (!symbol) Missing();
  Function real;
  // The bytes are copied because C++ does not promise a cast between object and function pointers;
  // both have the same size on this platform.
  std::memcpy(&real, &symbol, sizeof real);  // an object pointer that holds a function's address
  return real;
}

}  // namespace

// Each use expands to its own lambda with its own static, so dlsym runs once for each forwarding
// function and later calls only read the stored pointer. The type comes from the header's
// declaration and the string from the same name: FreeImage_GetWidth gives a pointer of that
// function's type, looked up as "FreeImage_GetWidth". A misspelt name therefore fails to compile.
#define TARVO_REAL(name)                                   \
  ([] {                                                    \
    static const auto real = Real<decltype(&name)>(#name); \
    return real;                                           \
  }())

FIBITMAP* DLL_CALLCONV FreeImage_Allocate(int width, int height, int bpp, unsigned red_mask,
                                          unsigned green_mask, unsigned blue_mask) {
  // The library's result goes back unchanged, so a null for a failed allocation still reaches the
  // caller; only a missing library or function stops the program.
  return TARVO_REAL(FreeImage_Allocate)(width, height, bpp, red_mask, green_mask, blue_mask);
}
// The copy is a separate bitmap, and needs its own FreeImage_Unload.
FIBITMAP* DLL_CALLCONV FreeImage_Clone(FIBITMAP* dib) { return TARVO_REAL(FreeImage_Clone)(dib); }
void DLL_CALLCONV FreeImage_CloseMemory(FIMEMORY* stream) { TARVO_REAL(FreeImage_CloseMemory)(stream); }
FIBITMAP* DLL_CALLCONV FreeImage_ConvertFromRawBitsEx(BOOL copySource, BYTE* bits, FREE_IMAGE_TYPE type,
                                                      int width, int height, int pitch, unsigned bpp,
                                                      unsigned red_mask, unsigned green_mask,
                                                      unsigned blue_mask, BOOL topdown) {
  // With copySource FALSE the bitmap uses the caller's bits in place, so they must outlive it.
  return TARVO_REAL(FreeImage_ConvertFromRawBitsEx)(copySource, bits, type, width, height, pitch, bpp,
                                                    red_mask, green_mask, blue_mask, topdown);
}
// The conversions return a new bitmap and leave the source alone: the caller still has both to
// unload.
FIBITMAP* DLL_CALLCONV FreeImage_ConvertTo24Bits(FIBITMAP* dib) {
  return TARVO_REAL(FreeImage_ConvertTo24Bits)(dib);
}
FIBITMAP* DLL_CALLCONV FreeImage_ConvertTo32Bits(FIBITMAP* dib) {
  return TARVO_REAL(FreeImage_ConvertTo32Bits)(dib);
}
FIBITMAP* DLL_CALLCONV FreeImage_ConvertTo8Bits(FIBITMAP* dib) {
  return TARVO_REAL(FreeImage_ConvertTo8Bits)(dib);
}
BOOL DLL_CALLCONV FreeImage_FIFSupportsReading(FREE_IMAGE_FORMAT fif) {
  return TARVO_REAL(FreeImage_FIFSupportsReading)(fif);
}
unsigned DLL_CALLCONV FreeImage_GetBPP(FIBITMAP* dib) { return TARVO_REAL(FreeImage_GetBPP)(dib); }
BOOL DLL_CALLCONV FreeImage_GetBackgroundColor(FIBITMAP* dib, RGBQUAD* bkcolor) {
  return TARVO_REAL(FreeImage_GetBackgroundColor)(dib, bkcolor);
}
BYTE* DLL_CALLCONV FreeImage_GetBits(FIBITMAP* dib) { return TARVO_REAL(FreeImage_GetBits)(dib); }
// Judges by the file name's extension alone, whereas FreeImage_GetFileType reads the start of the
// file.
FREE_IMAGE_FORMAT DLL_CALLCONV FreeImage_GetFIFFromFilename(const char* filename) {
  return TARVO_REAL(FreeImage_GetFIFFromFilename)(filename);
}
FREE_IMAGE_FORMAT DLL_CALLCONV FreeImage_GetFileType(const char* filename, int size) {
  return TARVO_REAL(FreeImage_GetFileType)(filename, size);
}
// The library reads through the callbacks in io, handing them the handle as it is, so both must
// stay usable during the call.
FREE_IMAGE_FORMAT DLL_CALLCONV FreeImage_GetFileTypeFromHandle(FreeImageIO* io, fi_handle handle, int size) {
  return TARVO_REAL(FreeImage_GetFileTypeFromHandle)(io, handle, size);
}
FREE_IMAGE_FORMAT DLL_CALLCONV FreeImage_GetFileTypeFromMemory(FIMEMORY* stream, int size) {
  return TARVO_REAL(FreeImage_GetFileTypeFromMemory)(stream, size);
}
unsigned DLL_CALLCONV FreeImage_GetHeight(FIBITMAP* dib) { return TARVO_REAL(FreeImage_GetHeight)(dib); }
FREE_IMAGE_TYPE DLL_CALLCONV FreeImage_GetImageType(FIBITMAP* dib) {
  return TARVO_REAL(FreeImage_GetImageType)(dib);
}
BITMAPINFO* DLL_CALLCONV FreeImage_GetInfo(FIBITMAP* dib) { return TARVO_REAL(FreeImage_GetInfo)(dib); }
// Points into the bitmap itself, and is null for one without a palette, such as a 24-bit picture.
RGBQUAD* DLL_CALLCONV FreeImage_GetPalette(FIBITMAP* dib) { return TARVO_REAL(FreeImage_GetPalette)(dib); }
// Rows are padded to four bytes, so this can exceed width times pixel size: 3 pixels of 24 bits
// take 9 bytes and give a pitch of 12.
unsigned DLL_CALLCONV FreeImage_GetPitch(FIBITMAP* dib) { return TARVO_REAL(FreeImage_GetPitch)(dib); }
BOOL DLL_CALLCONV FreeImage_GetPixelColor(FIBITMAP* dib, unsigned x, unsigned y, RGBQUAD* value) {
  return TARVO_REAL(FreeImage_GetPixelColor)(dib, x, y, value);
}
BOOL DLL_CALLCONV FreeImage_GetPixelIndex(FIBITMAP* dib, unsigned x, unsigned y, BYTE* value) {
  return TARVO_REAL(FreeImage_GetPixelIndex)(dib, x, y, value);
}
// Scanlines count from the bottom of the picture: 0 is the lowest row.
BYTE* DLL_CALLCONV FreeImage_GetScanLine(FIBITMAP* dib, int scanline) {
  return TARVO_REAL(FreeImage_GetScanLine)(dib, scanline);
}
unsigned DLL_CALLCONV FreeImage_GetTransparencyCount(FIBITMAP* dib) {
  return TARVO_REAL(FreeImage_GetTransparencyCount)(dib);
}
BYTE* DLL_CALLCONV FreeImage_GetTransparencyTable(FIBITMAP* dib) {
  return TARVO_REAL(FreeImage_GetTransparencyTable)(dib);
}
unsigned DLL_CALLCONV FreeImage_GetWidth(FIBITMAP* dib) { return TARVO_REAL(FreeImage_GetWidth)(dib); }
BOOL DLL_CALLCONV FreeImage_HasBackgroundColor(FIBITMAP* dib) {
  return TARVO_REAL(FreeImage_HasBackgroundColor)(dib);
}
BOOL DLL_CALLCONV FreeImage_IsTransparent(FIBITMAP* dib) { return TARVO_REAL(FreeImage_IsTransparent)(dib); }
FIBITMAP* DLL_CALLCONV FreeImage_Load(FREE_IMAGE_FORMAT fif, const char* filename, int flags) {
  return TARVO_REAL(FreeImage_Load)(fif, filename, flags);
}
// The handle is read during this call, and the resulting bitmap belongs to the caller.
FIBITMAP* DLL_CALLCONV FreeImage_LoadFromHandle(FREE_IMAGE_FORMAT fif, FreeImageIO* io, fi_handle handle,
                                                int flags) {
  return TARVO_REAL(FreeImage_LoadFromHandle)(fif, io, handle, flags);
}
FIBITMAP* DLL_CALLCONV FreeImage_LoadFromMemory(FREE_IMAGE_FORMAT fif, FIMEMORY* stream, int flags) {
  return TARVO_REAL(FreeImage_LoadFromMemory)(fif, stream, flags);
}
// The stream reads the caller's buffer without copying it, so the data must stay until
// FreeImage_CloseMemory.
FIMEMORY* DLL_CALLCONV FreeImage_OpenMemory(BYTE* data, DWORD size_in_bytes) {
  return TARVO_REAL(FreeImage_OpenMemory)(data, size_in_bytes);
}
BOOL DLL_CALLCONV FreeImage_Save(FREE_IMAGE_FORMAT fif, FIBITMAP* dib, const char* filename, int flags) {
  return TARVO_REAL(FreeImage_Save)(fif, dib, filename, flags);
}
BOOL DLL_CALLCONV FreeImage_SetBackgroundColor(FIBITMAP* dib, RGBQUAD* bkcolor) {
  return TARVO_REAL(FreeImage_SetBackgroundColor)(dib, bkcolor);
}
BOOL DLL_CALLCONV FreeImage_SetPixelColor(FIBITMAP* dib, unsigned x, unsigned y, RGBQUAD* value) {
  return TARVO_REAL(FreeImage_SetPixelColor)(dib, x, y, value);
}
BOOL DLL_CALLCONV FreeImage_SetPixelIndex(FIBITMAP* dib, unsigned x, unsigned y, BYTE* value) {
  return TARVO_REAL(FreeImage_SetPixelIndex)(dib, x, y, value);
}
void DLL_CALLCONV FreeImage_SetTransparencyTable(FIBITMAP* dib, BYTE* table, int count) {
  TARVO_REAL(FreeImage_SetTransparencyTable)(dib, table, count);
}
// After this, pointers got from FreeImage_GetBits, FreeImage_GetScanLine or FreeImage_GetPalette
// for the same bitmap are no longer valid.
void DLL_CALLCONV FreeImage_Unload(FIBITMAP* dib) { TARVO_REAL(FreeImage_Unload)(dib); }
