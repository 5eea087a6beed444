// The picture loader: GIF, PNG, BMP or JPEG chosen by the data's leading bytes, and the binders and
// wrappers of the three picture libraries it uses.
#pragma once

#include "image_libs.h"
#include "windows.h"

/// A bitmap of the picture in `data` (GIF, PNG, BMP or JPEG by its leading bytes); NULL when it
/// cannot be read. The caller owns the bitmap; the data is only read.
HBITMAP LoadImageFromMem(const void* data, DWORD size);
/// The picture of a module's resource (FindResourceExA) or, without a module, of a file.
HBITMAP LoadImageFile(HMODULE module, LPCSTR nameOrPath, LPCSTR type, WORD language);
/// As LoadImageFromMem with the toolkit's own GIF decoder; only GIF and BMP.
HBITMAP LoadGifBmpFromMem(const void* data, DWORD size);
/// As LoadImageFile through LoadGifBmpFromMem.
HBITMAP LoadGifBmpFile(HMODULE module, LPCSTR nameOrPath, LPCSTR type, WORD language);

/// True when the library is usable; bound on first use, a failure remembered for the process.
bool BindGifTgaLibrary();
bool BindJpgLibrary();
bool BindPngLibrary();
/// Folder the three libraries are loaded from; empty (the default) means by bare name.
void SetImageLibraryFolder(LPCSTR folder);

// JPEG and PNG wrappers: each binds its library when needed, 0 when that fails, else the entry's result.
BOOL LoadJpgFileImageData(LPCSTR path, HGLOBAL* pixels, int* width, int* height, int* bitCount,
                          int* stride, int maxWidth, int maxHeight);
BOOL LoadJpgImageDataFromMem(const void* data, int size, HGLOBAL* pixels, int* width, int* height,
                             int* bitCount, int* stride, int maxWidth, int maxHeight);
BOOL LoadJpgFile(LPCSTR path, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height);
BOOL LoadJpgFromMem(const void* data, int size, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height);
BOOL WriteBitmapToJpeg(HBITMAP bitmap, LPCSTR path, int quality, int left, int top, int width,
                       int height, BOOL progressive);
BOOL WriteDibToJpeg(HGLOBAL dib, LPCSTR path, int quality);
DWORD WriteDibToJpegMEM(HGLOBAL dib, int quality, HGLOBAL* jpeg);
void* GetPointerFromHandleLock(HGLOBAL handle);
BOOL UnLockDataHandle(HGLOBAL handle);
BOOL FreeDataHandle(HGLOBAL handle);
BOOL LoadPNGFile(LPCSTR path, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height);
BOOL LoadPNGFromMem(const void* data, int size, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height);
DWORD WriteBmpToPNGMem(HBITMAP bitmap, HGLOBAL* png);
BOOL WriteBmpToPNGFile(HBITMAP bitmap, LPCSTR path);
DWORD WriteImageDataToPNGMem(const void* pixels, int width, int height, int stride, int bitCount,
                             BOOL topDown, HGLOBAL* png);

// TGA wrappers: each binds the GIF and TGA library when needed; 0 or NULL when that fails or the
// library lacks the entry, else the entry's result (see image_libs.h for the data's layout).
TWTGAHANDLE LoadTGAFile(LPCSTR path);
TWTGAHANDLE LoadTgaFromMem(const void* data, int size);
HBITMAP CreateBitmapFromTGA(TWTGAHANDLE handle);
void CloseTGAHandle(TWTGAHANDLE handle);
int GetTgaWidth(TWTGAHANDLE handle);
int GetTgaHeight(TWTGAHANDLE handle);
int GetTgaPalNum(TWTGAHANDLE handle);
int GetTgaPixelDepth(TWTGAHANDLE handle);
const BYTE* GetTgaGetImageData(TWTGAHANDLE handle);
const RGBQUAD* GetTgaGetImagePalData(TWTGAHANDLE handle);
const BYTE* GetTgaGetImageAlphaData(TWTGAHANDLE handle);

/// A session of the GIF library, closed with the object.
class CTWGifHandle {
 public:
  CTWGifHandle() = default;
  virtual ~CTWGifHandle();
  CTWGifHandle(const CTWGifHandle&) = delete;
  CTWGifHandle& operator=(const CTWGifHandle&) = delete;

  /// Binds the library and opens the data: 0 on success, 3 when binding or opening fails.
  int LoadGifFromMem(const void* data, int size, int flag);
  int LoadGifFile(LPCSTR path);
  // The others do not bind: 0 (or nothing) without the entry or a session.
  BOOL GetImageSize(int* width, int* height, int* frames);
  BOOL GetNextImage(HBITMAP* bitmap, HBITMAP* mask, int* width, int* height, int* left, int* top,
                    int* delay, int* disposal, int* transparentIndex, int* frameIndex);
  HBITMAP CreateCurrentBmp();
  BOOL GetGlobalColorIndexTotal(int* total);
  int GetGlobalColorIndexData(RGBQUAD* colours, int count);
  const BYTE* GetNextRawFrameData();
  BOOL Reset();

  TWGIFHANDLE m_hGif = nullptr;

 private:
  void Close();
};
