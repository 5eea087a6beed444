// Pictures and small windows the owner-drawn tests draw with: bitmaps made pixel by pixel, and a
// top-level window that hands its timer ticks to a callback.
#pragma once

#include <functional>
#include <vector>

#include "../platform/gdi_canvas.h"
#include "afx_wnd.h"
#include "windows.h"

namespace tarvo::test {

// Colours that come through the 16-bit pictures unchanged.
inline constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                          kYellow = RGB(255, 255, 0), kCyan = RGB(0, 255, 255), kMagenta = RGB(255, 0, 255),
                          kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(128, 128, 128);

// A 32-bit bitmap whose pixel (x, y) is colour(x, y); the caller deletes it.
inline HBITMAP MakeBitmap(int width, int height, const std::function<COLORREF(int, int)>& colour) {
  DibInfo info = MakeDibInfo(width, -height, 32);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      pixels[y * width + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  return bitmap;
}

// A shown top-level window; `onTimer` hears each WM_TIMER's id.
class TimerWnd : public CWnd {
 public:
  std::function<void(UINT_PTR)> onTimer;
  BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && onTimer) {
      onTimer(wParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Handles every message waiting on this thread (timers that are due among them).
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace tarvo::test
