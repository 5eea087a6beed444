// What the combo tests share: a parent window that writes down each notification of the combo,
// the message pump of the program (with its pre-translation), and the injected clicks and keys.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "afx_wnd.h"
#include "od_combo_base.h"
#include "od_test_pictures.h"
#include "user_events.h"

namespace tarvo::test {

inline constexpr int kComboId = 31;

// A top-level window at the screen's origin, 400 x 400, that writes down the code of each
// WM_COMMAND from the combo, with the window it named.
class ComboParent : public CWnd {
 public:
  std::vector<UINT> codes;
  HWND from = nullptr;
  BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr); }
  std::vector<UINT> Heard() { return std::exchange(codes, {}); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && LOWORD(wParam) == kComboId) {
      codes.push_back(HIWORD(wParam));
      from = reinterpret_cast<HWND>(lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Handles what waits as the program's loop does: each message first offered to its window's
// PreTranslateMessage and its parents'.
inline void PumpAll() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

inline void ClickAt(POINT p) {
  tarvo::user::InjectMouseMove(p.x, p.y);
  tarvo::user::InjectClick(p.x, p.y);
  PumpAll();
}

inline void Press(int key) {
  tarvo::user::InjectKey(key, true);
  tarvo::user::InjectKey(key, false);
  PumpAll();
}

// Alt held over `key`.
inline void AltPress(int key) {
  tarvo::user::InjectKey(VK_MENU, true);
  Press(key);
  tarvo::user::InjectKey(VK_MENU, false);
  PumpAll();
}

inline void Type(const char* text) {
  for (const char* c = text; *c; ++c) tarvo::user::InjectChar(static_cast<BYTE>(*c));
  PumpAll();
}

// The middle of a window's rectangle on the screen.
inline POINT Middle(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline RECT ScreenRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

}  // namespace tarvo::test
