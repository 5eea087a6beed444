// Picture data read from a stream and decoded by the image library into a top-down 32-bit DIB.
#include "picture_decode.h"

#include "freeimage_api.h"

namespace tarvo::ole {

namespace {

// Pictures larger than this are refused rather than allocated.
constexpr LONG kMaxPictureBytes = 256 * 1024 * 1024;
constexpr int kMaxSide = 16384;

}  // namespace

// The rest of the stream (or `size` bytes of it) from its position.
bool ReadStream(IStream* stream, LONG size, std::vector<BYTE>* data) {
  if (size <= 0) {
    STATSTG stat{};
    LARGE_INTEGER zero{};
    ULARGE_INTEGER here{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &here)))
      return false;
    if (stat.cbSize.QuadPart < here.QuadPart || stat.cbSize.QuadPart - here.QuadPart > kMaxPictureBytes) return false;
    size = static_cast<LONG>(stat.cbSize.QuadPart - here.QuadPart);
  }
  if (size <= 0 || size > kMaxPictureBytes) return false;
  data->resize(static_cast<size_t>(size));
  ULONG read = 0;
  return SUCCEEDED(stream->Read(data->data(), static_cast<ULONG>(size), &read)) && read == static_cast<ULONG>(size);
}

// A top-down 32-bit DIB section of the decoded picture, alpha premultiplied when it has
// transparency; NULL when the data is no picture.
HBITMAP DecodePicture(std::vector<BYTE>& data, int* width, int* height, bool* transparent) {
  FIMEMORY* memory = FreeImage_OpenMemory(data.data(), static_cast<DWORD>(data.size()));
  if (!memory) return nullptr;
  FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory, 0);
  FIBITMAP* loaded = format == FIF_UNKNOWN ? nullptr : FreeImage_LoadFromMemory(format, memory, 0);
  FreeImage_CloseMemory(memory);
  if (!loaded) return nullptr;
  *transparent = FreeImage_IsTransparent(loaded) != FALSE;
  FIBITMAP* rgba = FreeImage_ConvertTo32Bits(loaded);
  FreeImage_Unload(loaded);
  if (!rgba) return nullptr;
  int w = static_cast<int>(FreeImage_GetWidth(rgba)), h = static_cast<int>(FreeImage_GetHeight(rgba));
  HBITMAP bitmap = nullptr;
  if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int y = 0; bitmap && y < h; ++y) {
      // The library's rows run bottom-up, in the platform's B, G, R, A order.
      const BYTE* from = FreeImage_GetScanLine(rgba, h - 1 - y);
      BYTE* to = static_cast<BYTE*>(bits) + static_cast<size_t>(y) * w * 4;
      for (int x = 0; x < w; ++x, from += 4, to += 4) {
        BYTE a = *transparent ? from[3] : 255;
        to[0] = static_cast<BYTE>(from[0] * a / 255);
        to[1] = static_cast<BYTE>(from[1] * a / 255);
        to[2] = static_cast<BYTE>(from[2] * a / 255);
        to[3] = *transparent ? a : 0;
      }
    }
  }
  FreeImage_Unload(rgba);
  *width = w, *height = h;
  return bitmap;
}

}  // namespace tarvo::ole
