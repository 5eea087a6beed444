// What the combo tests share: a parent window that writes down each notification of the combo,
// the message pump of the program (with its pre-translation), and the injected clicks and keys.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "afx_wnd.h"
#include "od_combo_base.h"
#include "od_test_pictures.h"
#include "user_events.h"
#include "win_time.h"

namespace tarvo::test {

inline constexpr int kComboId = 31;

// A top-level window at the screen's origin, 400 x 400, that writes down the code of each
// WM_COMMAND from the combo, with the window it named, and the code of each WM_NOTIFY.
class ComboParent : public CWnd {
 public:
  std::vector<UINT> codes;
  std::vector<int> notes;
  int ncActive = -1;  // what the last WM_NCACTIVATE said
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
    if (message == WM_NCACTIVATE) ncActive = wParam ? 1 : 0;
    if (message == WM_NOTIFY) {
      notes.push_back(static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code));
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

// A click as a person makes it: the press handled before the release comes, far enough from the
// last click in time not to make a double click.
inline void ClickAt(POINT p) {
  tarvo::clock::Advance(1000);
  tarvo::user::InjectMouseMove(p.x, p.y);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, p.x, p.y);
  PumpAll();
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, p.x, p.y);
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

// A recording parent and a combo of kind `Combo` in it, made by Make with items `prefix` 0 onwards.
template <class Combo>
class ComboTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.Make());
    ::SetActiveWindow(parent_.m_hWnd);
  }
  void TearDown() override {
    combo_.DestroyWindow();
    parent_.DestroyWindow();
    PumpAll();
    ODExit();
  }
  void MakeAt(const RECT& rect, DWORD style, int count, const char* prefix) {
    ASSERT_TRUE(combo_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | style, rect, &parent_, kComboId));
    for (int i = 0; i < count; ++i) combo_.AddString((prefix + std::to_string(i)).c_str());
    PumpAll();
  }
  BOOL Shown() { return ::IsWindowVisible(combo_.GetDropDown()->m_hWnd); }
  std::string EditText() { return combo_.GetEdit()->GetText(); }

  // Under each theme of ours a new drop-down list of this kind shows the theme's face colour and
  // its drop button picture (the face in the theme's colour, the arrow white).
  void ExpectThemeLooks() {
    struct Theme { const char* name; COLORREF background, button; } themes[] = {
        {"blue", RGB(240, 243, 250), RGB(41, 89, 206)}, {"green", RGB(245, 250, 240), RGB(41, 142, 57)}};
    for (const Theme& t : themes) {
      SCOPED_TRACE(t.name);
      ASSERT_EQ(UseOurTheme(t.name), 1);
      Combo combo;
      ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST, CRect(10, 10, 160, 40), &parent_,
                               kComboId));
      combo.UpdateWindow();
      combo.GetButton()->UpdateWindow();
      HDC dc = ::GetDC(combo.m_hWnd);
      EXPECT_EQ(GetPixel(dc, 60, 3), t.background);
      ::ReleaseDC(combo.m_hWnd, dc);
      HDC button = ::GetDC(combo.GetButton()->m_hWnd);
      EXPECT_EQ(GetPixel(button, 3, 3), t.button);
      EXPECT_EQ(GetPixel(button, 9, 9), kWhite);
      ::ReleaseDC(combo.GetButton()->m_hWnd, button);
      combo.DestroyWindow();
      ODExit();
    }
  }

  ComboParent parent_;
  Combo combo_;
};

}  // namespace tarvo::test
