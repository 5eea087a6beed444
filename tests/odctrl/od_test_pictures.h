// Pictures and small windows the owner-drawn tests draw with: bitmaps made pixel by pixel, colours
// as a theme writes them, a window's pixels, a top-level window that hands its timer ticks to a
// callback, and a timer that acts while a menu is tracked.
#pragma once

#include <functional>
#include <string>
#include <ostream>
#include <vector>

#include "../platform/gdi_canvas.h"
#include "afx_wnd.h"
#include "od_theme.h"
#include "test_env.h"
#include "window_pixel.h"
#include "windows.h"

// Rectangles in a failed comparison print as their corners.
inline void PrintTo(const CRect& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace tarvo::test {

// Colours that come through the 16-bit pictures unchanged, with gdi_canvas.h's black, white, red
// and blue.
inline constexpr COLORREF kGreen = RGB(0, 255, 0), kYellow = RGB(255, 255, 0), kCyan = RGB(0, 255, 255),
                          kMagenta = RGB(255, 0, 255), kGrey = RGB(128, 128, 128);

// Where the tests that inject input put their top-level parent on the screen.
inline constexpr int kParentLeft = 100, kParentTop = 100;

// A colour as a theme's INI file writes it: "#r#g#b".
inline std::string Colour(COLORREF c) {
  return "#" + std::to_string(GetRValue(c)) + "#" + std::to_string(GetGValue(c)) + "#" + std::to_string(GetBValue(c));
}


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

// Starts the library on one of the themes of ours ("blue", "green") from the install folder, its
// INI naming the resource library there, as the program does; ODInit's result.
inline int UseOurTheme(const std::string& name) {
  const std::string folder = InstallDir() + "/odctrls";
  std::string ini = ReadFile(folder + "/" + name + ".ini");
  const std::string bare = "ResFile=ODCtrlRes.dll";
  if (const size_t at = ini.find(bare); at != std::string::npos)
    ini.replace(at, bare.size(), "ResFile=" + folder + "/ODCtrlRes.dll");
  const std::string path = WriteFile(MakeTempDir("theme-" + name) + "/theme.ini", ini);
  return ODInit(("C:" + path).c_str(), 1);
}

// What FireWhileModal runs: the test's action while a modal loop (a tracked menu) holds the thread.
inline std::function<void()>& WhileModal() {
  static std::function<void()> action;
  return action;
}
// A one-shot thread timer's callback (SetTimer(nullptr, 0, ms, FireWhileModal)) that runs WhileModal().
inline void CALLBACK FireWhileModal(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (WhileModal()) WhileModal()();
}

// Handles every message waiting on this thread (timers that are due among them).
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace tarvo::test
