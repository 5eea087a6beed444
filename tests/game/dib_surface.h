// A drawing surface for the game's picture tests: a memory DC over a top-down 32-bit DIB whose
// pixels are read as COLORREF.
#pragma once

#include <cstdint>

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
