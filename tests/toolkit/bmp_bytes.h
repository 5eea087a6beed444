// BMP data built in the tests: 24-bit pictures from a grid of colours, as a packed DIB or a file.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "windows.h"

namespace tarvo::test {

using ColorGrid = std::vector<std::vector<COLORREF>>;

template <typename T>
void Put(std::string& s, T v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// A packed DIB (info header, 24-bit bottom-up rows) of the grid.
inline std::string PackedDib24(const ColorGrid& rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  const int stride = (3 * w + 3) & ~3;
  std::string s;
  Put(s, BITMAPINFOHEADER{40, w, h, 1, 24, BI_RGB, DWORD(stride * h), 0, 0, 0, 0});
  for (int y = h - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < w; ++x) {
      COLORREF c = rows[y][x];
      row[3 * x] = char(GetBValue(c)), row[3 * x + 1] = char(GetGValue(c)),
              row[3 * x + 2] = char(GetRValue(c));
    }
    s += row;
  }
  return s;
}

// A .bmp file: the file header, then the packed DIB.
inline std::string BmpFile(const std::string& dib) {
  std::string s;
  Put(s, BITMAPFILEHEADER{0x4D42, DWORD(14 + dib.size()), 0, 0, DWORD(14 + 40)});
  return s + dib;
}

}  // namespace tarvo::test
