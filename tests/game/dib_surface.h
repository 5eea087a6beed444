// A drawing surface for the game's picture tests: a memory DC over a top-down 32-bit DIB whose
// pixels are read as COLORREF.
#pragma once

#include <cstdint>

#include "png_file.h"
#include "windows.h"

class DibSurface {
 public:
  DibSurface(int w, int h, COLORREF fill) : w_(w), h_(h) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    old_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < w * h; ++i) bits_[i] = Raw(fill);
  }
  ~DibSurface() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  HDC dc() const { return dc_; }
  int w() const { return w_; }
  int h() const { return h_; }
  const uint32_t* bits() const { return bits_; }
  COLORREF At(int x, int y) const {
    const uint32_t v = bits_[y * w_ + x];
    return RGB(v >> 16 & 255, v >> 8 & 255, v & 255);
  }
  /// A colour as the DIB stores it.
  static uint32_t Raw(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  uint32_t* bits_;
};

/// The window as the screen shows it, with its frame, written as a PNG file; false when it cannot.
inline bool ShootWindow(HWND window, const char* path) {
  RECT r;
  GetWindowRect(window, &r);
  DibSurface shot(r.right - r.left, r.bottom - r.top, 0);
  HDC screen = GetWindowDC(window);
  BitBlt(shot.dc(), 0, 0, shot.w(), shot.h(), screen, 0, 0, SRCCOPY);
  ReleaseDC(window, screen);
  return pngfile::Write(path, shot.w(), shot.h(), shot.bits());
}

