// Calling forms of the entries of the three picture libraries (GIF, PNG, JPEG) that programs bind at run time.
#pragma once

#include "windows.h"

/// A decoding session of the GIF library.
typedef void* TWGIFHANDLE;

extern "C" {

// RUZUDODE.dll (GIF). Frames come as a bitmap and, when the frame has a transparent colour, a
// monochrome mask (white where transparent); the caller owns both.
typedef const BYTE* (*GetNextRawFrameDataFn)(TWGIFHANDLE handle);
typedef int (*GetGlobalColorIndexDataFn)(TWGIFHANDLE handle, RGBQUAD* colours, int count);
typedef BOOL (*GetGlobalColorIndexTotalFn)(TWGIFHANDLE handle, int* total);
typedef BOOL (*GetNextImageFn)(TWGIFHANDLE handle, HBITMAP* bitmap, HBITMAP* mask, int* width,
                               int* height, int* left, int* top, int* delay, int* disposal,
                               int* transparentIndex, int* frameIndex);
typedef BOOL (*GetImageSizeFn)(TWGIFHANDLE handle, int* width, int* height, int* frames);
typedef void (*CloseGifHandleFn)(TWGIFHANDLE handle);
typedef TWGIFHANDLE (*LoadGifFromMemFn)(const void* data, int size, int copy);
typedef TWGIFHANDLE (*LoadGifFileFn)(LPCSTR path);
typedef BOOL (*ResetFn)(TWGIFHANDLE handle);
typedef HBITMAP (*CreateCurrentBmpFn)(TWGIFHANDLE handle);

// RUZUDODE.dll (TGA). A session holds one decoded picture. Its data is top-down: for a picture of
// up to 8 bits per pixel one palette index a pixel, else blue, green, red (3 bytes) a pixel; the
// alpha data one byte a pixel, NULL when every pixel is opaque. The pointers live as long as the
// session; the bitmap (32 bits, top-down, alpha kept) belongs to the caller.
typedef void* TWTGAHANDLE;
typedef TWTGAHANDLE (*LoadTGAFileFn)(LPCSTR path);
typedef TWTGAHANDLE (*LoadTgaFromMemFn)(const void* data, int size);
typedef HBITMAP (*CreateBitmapFromTGAFn)(TWTGAHANDLE handle);
typedef void (*CloseTGAHandleFn)(TWTGAHANDLE handle);
typedef int (*GetTgaWidthFn)(TWTGAHANDLE handle);
typedef int (*GetTgaHeightFn)(TWTGAHANDLE handle);
typedef int (*GetTgaPalNumFn)(TWTGAHANDLE handle);
typedef int (*GetTgaPixelDepthFn)(TWTGAHANDLE handle);
typedef const BYTE* (*GetTgaGetImageDataFn)(TWTGAHANDLE handle);
typedef const RGBQUAD* (*GetTgaGetImagePalDataFn)(TWTGAHANDLE handle);
typedef const BYTE* (*GetTgaGetImageAlphaDataFn)(TWTGAHANDLE handle);

// DOREV.dll (JPEG). Pixel blocks are global memory of top-down rows.
typedef BOOL (*LoadJpgFileImageDataFn)(LPCSTR path, HGLOBAL* pixels, int* width, int* height,
                                       int* bitCount, int* stride, int maxWidth, int maxHeight);
typedef BOOL (*LoadJpgImageDataFromMemFn)(const void* data, int size, HGLOBAL* pixels, int* width,
                                          int* height, int* bitCount, int* stride, int maxWidth,
                                          int maxHeight);
typedef BOOL (*LoadJpgFileFn)(LPCSTR path, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height);
typedef BOOL (*LoadJpgFromMemFn)(const void* data, int size, HBITMAP* bitmap, HBITMAP* mask,
                                 int* width, int* height);
typedef BOOL (*WriteBitmapToJpegFn)(HBITMAP bitmap, LPCSTR path, int quality, int left, int top,
                                    int width, int height, BOOL progressive);
typedef BOOL (*WriteDibToJpegFn)(HGLOBAL dib, LPCSTR path, int quality);
typedef DWORD (*WriteDibToJpegMEMFn)(HGLOBAL dib, int quality, HGLOBAL* jpeg);
typedef void* (*GetPointerFromHandleLockFn)(HGLOBAL handle);
typedef BOOL (*UnLockDataHandleFn)(HGLOBAL handle);
typedef BOOL (*FreeDataHandleFn)(HGLOBAL handle);

// ZEVOR.dll (PNG).
typedef BOOL (*LoadPNGFileFn)(LPCSTR path, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height);
typedef BOOL (*LoadPNGFromMemFn)(const void* data, int size, HBITMAP* bitmap, HBITMAP* mask,
                                 int* width, int* height);
typedef DWORD (*WriteBmpToPNGMemFn)(HBITMAP bitmap, HGLOBAL* png);
typedef BOOL (*WriteBmpToPNGFileFn)(HBITMAP bitmap, LPCSTR path);
typedef DWORD (*WriteImageDataToPNGMemFn)(const void* pixels, int width, int height, int stride,
                                          int bitCount, BOOL topDown, HGLOBAL* png);

}  // extern "C"
