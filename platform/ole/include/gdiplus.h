// GDI+ as the game uses it: the library's start and end, bitmaps decoded from a stream or a
// UTF-16 path, and a Graphics over a DC that draws a picture whole or a part of it.
#pragma once

#include "win_ole.h"

namespace Gdiplus {

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  Win32Error = 7,
  FileNotFound = 10,
  UnknownImageFormat = 13,
  GdiplusNotInitialized = 18,
};

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };

struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};

/// Starts the library (counted: every start needs its shutdown); `token` names the start.
Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

/// A decoded picture; a failed load leaves an empty image whose last status says why.
class Image {
 public:
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  UINT GetWidth() const { return width_; }
  UINT GetHeight() const { return height_; }
  Status GetLastStatus() const { return status_; }

 protected:
  Image() = default;
  void Decode(IStream* stream);
  void Fail(Status status) { status_ = status; }

 private:
  friend class Graphics;
  HBITMAP bitmap_ = nullptr;  // top-down 32-bit, premultiplied when transparent
  UINT width_ = 0, height_ = 0;
  bool transparent_ = false;
  Status status_ = Ok;
};

class Bitmap : public Image {
 public:
  explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) {
    return new Bitmap(stream, useEmbeddedColorManagement);
  }
  static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) {
    return new Bitmap(filename, useEmbeddedColorManagement);
  }
};

/// Drawing on a DC: pictures through their alpha when they have one, else copied.
class Graphics {
 public:
  explicit Graphics(HDC dc) : dc_(dc), status_(dc ? Ok : InvalidParameter) {}
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  /// The part (srcX, srcY, srcWidth, srcHeight) of the image, unscaled, at (x, y).
  Status DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit);
  Status GetLastStatus() const { return status_; }

 private:
  Status Draw(Image* image, INT x, INT y, INT width, INT height, INT srcX, INT srcY, INT srcW, INT srcH);
  HDC dc_;
  Status status_;
};

}  // namespace Gdiplus
