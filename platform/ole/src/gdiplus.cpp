// GDI+ over the image library and our GDI: bitmaps decoded like picture objects, drawn with
// AlphaBlend when they carry transparency and StretchBlt otherwise.
#include "gdiplus.h"

#include <atomic>
#include <vector>

#include "picture_decode.h"

namespace Gdiplus {

namespace {

// Decodes images from a stream or a file into a GDI bitmap that the Image owns, and copies parts
// of it onto a device context. The file constructor wraps the file's bytes in a stream, so both
// ways of loading meet in Decode, which refuses to work until GdiplusStartup has raised the shared
// count of starts. Constructors return nothing, so a failed load shows in status_ and in the
// missing bitmap, which Draw checks for. The DrawImage overloads only work out rectangles and
// leave the drawing to Draw.
std::atomic<int> g_starts{0};
// Tokens begin at 1 because GdiplusShutdown ignores 0.
std::atomic<ULONG_PTR> g_nextToken{1};

}  // namespace

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input || input->GdiplusVersion != 1) return InvalidParameter;
  // Without the background thread the caller must hook notifications, which nothing here needs.
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  if (output) *output = {};
  *token = g_nextToken++;
  ++g_starts;
  return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token) {
  if (token == 0) return;
  int starts = g_starts.load();
  // A failed exchange reloads starts, so the test for > 0 is made again on the fresh value. A
  // plain decrement could take the count below zero when two threads give back the last start
  // together.
  while (starts > 0 && !g_starts.compare_exchange_weak(starts, starts - 1)) {
  }
}

Image::~Image() {
  if (bitmap_) DeleteObject(bitmap_);
}

void Image::Decode(IStream* stream) {
  // Tested before the stream, so a missing start-up is reported even when there is no stream.
  if (g_starts.load() <= 0) {
    status_ = GdiplusNotInitialized;
    return;
  }
  if (!stream) {
    status_ = InvalidParameter;
    return;
  }
  std::vector<BYTE> data;
  int w = 0, h = 0;
  // The bitmap is assigned inside the condition: when reading fails the decoder does not run, and
  // the size is set only once a bitmap exists.
  if (!tarvo::ole::ReadStream(stream, 0, &data) ||
      !(bitmap_ = tarvo::ole::DecodePicture(data, &w, &h, &transparent_))) {
    status_ = UnknownImageFormat;
    return;
  }
  width_ = static_cast<UINT>(w), height_ = static_cast<UINT>(h);
}

Bitmap::Bitmap(IStream* stream, BOOL) { Decode(stream); }

Bitmap::Bitmap(const WCHAR* filename, BOOL) {
  char path[MAX_PATH];
  // The length -1 converts up to and including the terminator; the result is 0 when the path does
  // not fit the buffer. Decode(nullptr) then only sets the fitting error status.
  if (!filename || !WideCharToMultiByte(CP_ACP, 0, filename, -1, path, sizeof path, nullptr, nullptr)) {
    Decode(nullptr);
    return;
  }
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Fail(g_starts.load() > 0 ? FileNotFound : GdiplusNotInitialized);
    return;
  }
  // The file's bytes go through the same stream path as a resource's.
  IStream* stream = nullptr;
  const DWORD size = GetFileSize(file, nullptr);
  // A movable block of 0 bytes has no memory to lock, so an empty file asks for 1 byte.
  HGLOBAL block = size != INVALID_FILE_SIZE ? GlobalAlloc(GMEM_MOVEABLE, size ? size : 1) : nullptr;
  DWORD read = 0;
  const bool ok = block && ReadFile(file, GlobalLock(block), size, &read, nullptr) && read == size;
  if (block) GlobalUnlock(block);
  CloseHandle(file);
  // TRUE hands the block to the stream, which frees it at its last Release. In the other branch no
  // stream took it, so it must be freed there.
  if (ok && CreateStreamOnHGlobal(block, TRUE, &stream) == S_OK) {
    Decode(stream);
    stream->Release();
  } else {
    if (block) GlobalFree(block);
    Decode(nullptr);
  }
}

Status Graphics::Draw(Image* image, INT x, INT y, INT width, INT height, INT srcX, INT srcY, INT srcW, INT srcH) {
  if (!dc_ || !image || !image->bitmap_ || width <= 0 || height <= 0 || srcW <= 0 || srcH <= 0)
    return status_ = InvalidParameter;
  HDC source = CreateCompatibleDC(dc_);
  // The old bitmap must go back before DeleteDC, since the image's bitmap should not stay selected
  // in a context that is being destroyed.
  HGDIOBJ old = SelectObject(source, image->bitmap_);
  BOOL ok;
  if (image->transparent_) {
    // The constant alpha of 255 changes nothing, leaving each pixel's own alpha to decide.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ok = AlphaBlend(dc_, x, y, width, height, source, srcX, srcY, srcW, srcH, blend);
  } else {
    // The stretch mode belongs to the caller's context and is put back after the copy.
    const int oldMode = SetStretchBltMode(dc_, COLORONCOLOR);
    ok = StretchBlt(dc_, x, y, width, height, source, srcX, srcY, srcW, srcH, SRCCOPY);
    SetStretchBltMode(dc_, oldMode);
  }
  SelectObject(source, old);
  DeleteDC(source);
  return status_ = ok ? Ok : Win32Error;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  // Draw checks for null as well, but the size is read from the image before that.
  if (!image) return status_ = InvalidParameter;
  const INT w = static_cast<INT>(image->GetWidth()), h = static_cast<INT>(image->GetHeight());
  return Draw(image, x, y, w, h, 0, 0, w, h);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  if (!image) return status_ = InvalidParameter;
  return Draw(image, x, y, width, height, 0, 0, static_cast<INT>(image->GetWidth()),
              static_cast<INT>(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit) {
  if (srcUnit != UnitPixel) return status_ = InvalidParameter;
  // The source size serves as the target size too, so this form does not scale: a 16 x 16 part at
  // (32, 0) is drawn 16 x 16 at (x, y).
  return Draw(image, x, y, srcWidth, srcHeight, srcX, srcY, srcWidth, srcHeight);
}

}  // namespace Gdiplus
