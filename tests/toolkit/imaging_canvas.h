// Tiny 32-bit canvases for the imaging tests: a top-down DIB section in a memory DC whose pixels a
// test sets and reads as COLORREF values, and bitmaps made from a grid of colours.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "windows.h"

namespace tarvo::test {
// Its own namespace in the mangled names: tests/platform/gdi_canvas.h has another Canvas, and the
// toolkit's test program links files of both.
inline namespace imaging {

inline COLORREF PixelToColor(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
inline uint32_t ColorToPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A DIB section of `bits` per pixel (top-down), owned, with its bits pointer.
inline HBITMAP MakeDib(int w, int h, int bits, void** pixels) {
  struct {
    BITMAPINFOHEADER h;
    DWORD masks[3];
  } info{};
  info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, static_cast<WORD>(bits),
                            static_cast<DWORD>(bits == 16 ? BI_BITFIELDS : BI_RGB), 0, 0, 0, 0, 0};
  info.masks[0] = 0xF800, info.masks[1] = 0x07E0, info.masks[2] = 0x001F;
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, pixels, nullptr, 0);
}

// A 32-bit canvas selected into its own memory DC.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = RGB(0, 0, 0)) : w_(w), h_(h) {
    bitmap_ = MakeDib(w, h, 32, reinterpret_cast<void**>(&bits_));
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  // The bitmap, deselected so that it can go into another DC (Select puts it back).
  HBITMAP Release() {
    SelectObject(dc_, old_);
    return bitmap_;
  }
  void Select() { SelectObject(dc_, bitmap_); }
  int width() const { return w_; }
  int height() const { return h_; }
  void Fill(COLORREF c) {
    for (int i = 0; i < w_ * h_; ++i) bits_[i] = ColorToPixel(c);
  }
  void Set(int x, int y, COLORREF c) { bits_[y * w_ + x] = ColorToPixel(c); }
  COLORREF Get(int x, int y) const { return PixelToColor(bits_[y * w_ + x]); }
  // Sets a grid of colours, row by row.
  void SetRows(std::initializer_list<std::initializer_list<COLORREF>> rows) {
    int y = 0;
    for (auto& row : rows) {
      int x = 0;
      for (COLORREF c : row) Set(x++, y, c);
      ++y;
    }
  }

 private:
  int w_, h_;
  HBITMAP bitmap_;
  uint32_t* bits_ = nullptr;
  HDC dc_;
  HGDIOBJ old_;
};

// The rectangles of a region, in the order GetRegionData lists them.
inline std::vector<RECT> RegionRects(HRGN region) {
  DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<BYTE> data(size);
  if (!size || !GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data()))) return {};
  const auto* rgn = reinterpret_cast<const RGNDATA*>(data.data());
  std::vector<RECT> rects(rgn->rdh.nCount);
  std::memcpy(rects.data(), rgn->Buffer, rects.size() * sizeof(RECT));
  return rects;
}

}  // namespace imaging
}  // namespace tarvo::test
