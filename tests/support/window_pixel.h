// Reading what a window shows: the colour of one pixel, read through the window's device context
// as a person's screen shows it (children and everything painted so far included).
#pragma once

#include "windows.h"

namespace tarvo::test {

// Which part of a window the coordinates are in: its client area, or the whole window from its
// top-left corner (frame and caption included).
enum class PixelArea { kClient, kWindow };

inline COLORREF WindowPixel(HWND window, int x, int y, PixelArea area = PixelArea::kClient) {
  HDC dc = area == PixelArea::kClient ? GetDC(window) : GetWindowDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

inline COLORREF WindowPixel(HWND window, POINT p, PixelArea area = PixelArea::kClient) {
  return WindowPixel(window, p.x, p.y, area);
}

}  // namespace tarvo::test
