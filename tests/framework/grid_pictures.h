// Small pictures for the grid tests: drawn pixel by pixel into BMP files, and read back as rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "test_env.h"
#include "tw_picture.h"
#include "win_files.h"

namespace gridtest {

using PixelFn = std::function<COLORREF(int x, int y)>;

// The BMP bytes of a 24-bit picture of w x h whose pixel (x, y) top-down is fn(x, y).
inline std::string BmpBytes(int w, int h, const PixelFn& fn, const std::string& scratch) {
  FIBITMAP* b = FreeImage_Allocate(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = fn(x, y);
      RGBQUAD q{GetBValue(c), GetGValue(c), GetRValue(c), 0};
      FreeImage_SetPixelColor(b, x, h - 1 - y, &q);
    }
  FreeImage_Save(FIF_BMP, b, scratch.c_str(), 0);
  FreeImage_Unload(b);
  return tarvo::test::ReadFile(scratch);
}

// Colours the tests draw in; kKey is the transparent colour.
inline constexpr COLORREF kRed = RGB(200, 0, 0), kBlue = RGB(0, 0, 200), kGrey = RGB(90, 90, 90),
                          kKey = RGB(255, 0, 255);

// Writes the picture as dir/name (host path) and returns its bytes.
inline std::string WriteBmp(const std::string& dir, const std::string& name, int w, int h,
                            const PixelFn& fn) {
  return BmpBytes(w, h, fn, dir + "/" + name);
}

inline PixelFn Solid(COLORREF c) {
  return [c](int, int) { return c; };
}

// The Windows path of a host path.
inline std::string Win(const std::string& host) { return tarvo::path::FromHost(host); }

// The rows of a picture's pixels top-down.
inline std::vector<std::vector<COLORREF>> Rows(const CTWPicture& p, const RECT& r) {
  std::vector<std::vector<COLORREF>> rows;
  for (int y = r.top; y < r.bottom; ++y) {
    rows.emplace_back();
    for (int x = r.left; x < r.right; ++x) rows.back().push_back(p.GetPixel(x, y));
  }
  return rows;
}

}  // namespace gridtest
