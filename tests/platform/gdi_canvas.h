// Small drawing surfaces for the GDI tests: a memory DC over a top-down DIB section, and colours.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi_surface.h"
#include "windows.h"

namespace tarvo::test {

// The plain colours the drawing tests paint with.
inline constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0),
                          kBlue = RGB(0, 0, 255);

// A BITMAPINFO with room for a colour table or bit-field masks.
struct DibInfo {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

inline DibInfo MakeDibInfo(int width, int height, int bpp, DWORD compression = BI_RGB) {
  DibInfo info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bpp);
  info.header.biCompression = compression;
  return info;
}

inline void SetMasks(DibInfo& info, DWORD r, DWORD g, DWORD b) {
  DWORD masks[3] = {r, g, b};
  std::memcpy(info.colors, masks, sizeof(masks));
}

// Restores the blit engine's own choice at the end of a test that switches its paths or the width
// of their row kernels, however the test ends.
struct KernelWidth {
  KernelWidth() = default;
  KernelWidth(const KernelWidth&) = delete;
  KernelWidth& operator=(const KernelWidth&) = delete;
  ~KernelWidth() {
    tarvo::gdi::UseFastPaths(true);
    tarvo::gdi::UseWideKernels(true);
  }
};

// A memory DC with a 32-bit top-down DIB section selected; pixels read as 0x00RRGGBB.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0)) : w_(width), h_(height) {
    DibInfo info = MakeDibInfo(width, -height, 32);
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    old_ = SelectObject(dc_, bitmap_);
    Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return w_; }
  int height() const { return h_; }
  uint32_t& Raw(int x, int y) { return bits_[y * w_ + x]; }
  // The pixel as a COLORREF.
  COLORREF At(int x, int y) const {
    uint32_t v = bits_[y * w_ + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  void Fill(COLORREF c) {
    uint32_t v = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    for (int i = 0; i < w_ * h_; ++i) bits_[i] = v;
  }
  // How many pixels have the colour.
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += At(x, y) == c;
    return n;
  }
  // True when exactly the pixels of `r` have colour `in` and all others `out`.
  ::testing::AssertionResult RectIs(const RECT& r, COLORREF in, COLORREF out) const {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        COLORREF want = inside ? in : out;
        if (At(x, y) != want)
          return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << std::hex
                                               << At(x, y) << ", expected " << want;
      }
    return ::testing::AssertionSuccess();
  }

 private:
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

}  // namespace tarvo::test
