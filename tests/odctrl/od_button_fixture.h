// What the button's tests share: two themes of known colours over our theme library, a parent
// window at (100, 100) on the screen that records what its buttons tell it, and reading pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "od_button.h"
#include "od_test_pictures.h"
#include "od_theme.h"
#include "od_theme_ids.h"
#include "test_env.h"
#include "user_events.h"
#include "win_time.h"
#include "window_pixel.h"

namespace tarvo::test {

// One theme's "ODButton" colours, in the order of the button's colour indices.
struct ButtonTheme {
  const char* name;
  COLORREF colours[CODButton::kColours];
};

// Colours that survive every surface exactly, and differ from each other and between the themes.
inline constexpr ButtonTheme kThemeA{
    "A",
    {RGB(200, 0, 0), RGB(255, 255, 0), RGB(0, 0, 200), RGB(255, 255, 255), RGB(0, 200, 0), RGB(0, 0, 0),
     RGB(255, 0, 255), RGB(0, 255, 255), RGB(128, 0, 128), RGB(0, 128, 0), RGB(0, 0, 128), RGB(128, 0, 0),
     RGB(0, 128, 128), RGB(128, 128, 0), RGB(64, 64, 64)}};
inline constexpr ButtonTheme kThemeB{
    "B",
    {RGB(0, 160, 160), RGB(0, 0, 96), RGB(240, 200, 0), RGB(96, 0, 0), RGB(160, 0, 160), RGB(0, 96, 0),
     RGB(32, 32, 32), RGB(248, 248, 248), RGB(8, 8, 8), RGB(0, 64, 0), RGB(64, 0, 0), RGB(0, 0, 64),
     RGB(64, 64, 0), RGB(0, 64, 64), RGB(64, 0, 64)}};
inline constexpr COLORREF kParentColour = RGB(16, 96, 48);
inline constexpr COLORREF kDisabledText = RGB(128, 128, 128);

// A top-level window that records every WM_COMMAND it hears (with the sender's check state as its
// handlers see it) and the menu-notify message.
class RecordingParent : public CWnd {
 public:
  static constexpr UINT kMenuNotify = WM_APP + 7;
  struct Note {
    HWND from;
    WORD code;
    WORD id;
    int checkAtNote;
  };
  std::vector<Note> notes;
  std::vector<std::pair<WPARAM, LPARAM>> menuNotes;

  BOOL Make() {
    static HBRUSH brush = CreateSolidBrush(kParentColour);
    return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), brush), "",
                    WS_POPUP | WS_VISIBLE, 100, 100, 320, 200, nullptr, nullptr);
  }
  std::vector<WORD> CodesFrom(const CWnd& button) const {
    std::vector<WORD> codes;
    for (const Note& n : notes)
      if (n.from == button.m_hWnd) codes.push_back(n.code);
    return codes;
  }

 protected:
  // Noted as the parent's own handlers would see it: after the control's reflected handler ran.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const BOOL handled = CWnd::OnCommand(wParam, lParam);
    auto* from = reinterpret_cast<HWND>(lParam);
    const int check = from ? static_cast<int>(::SendMessageA(from, BM_GETCHECK, 0, 0)) : -1;
    notes.push_back(Note{from, HIWORD(wParam), LOWORD(wParam), check});
    return handled;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMenuNotify) menuNotes.emplace_back(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ODButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    ini_ = MakeTempDir("button") + "/theme.ini";
    WriteTheme(kThemeA);
    ASSERT_EQ(ODInit(("C:" + ini_).c_str(), 1), 1);
    ASSERT_TRUE(parent_.Make());
    ::SetActiveWindow(parent_.m_hWnd);
  }
  void TearDown() override {
    parent_.DestroyWindow();
    Pump();
    ODExit();
  }
  // The theme's colours over our theme library, whose check box and radio marks it names.
  void WriteTheme(const ButtonTheme& theme, const std::string& extra = "") {
    static const char* const keys[CODButton::kColours] = {
        "ColorBkIn", "ColorFgIn", "ColorBkOut", "ColorFgOut", "ColorBkFocus", "ColorFgFocus", "ColorSolidBorder",
        "Color3DTopLeft", "Color3DBottomRight", "ColorCheckFgIn", "ColorCheckFgOut", "ColorCheckFgFocus",
        "ColorRadioFgIn", "ColorRadioFgOut", "ColorRadioFgFocus"};
    std::string text = "[Resource]\nResFile=" + InstallDir() + "/odctrls/ODCtrlRes.dll\n[ODButton]\n";
    for (int i = 0; i < CODButton::kColours; ++i) text += std::string(keys[i]) + "=" + Colour(theme.colours[i]) + "\n";
    // Theme A marks its check boxes and radio buttons with our blue marks, theme B with the green.
    const bool a = &theme == &kThemeA;
    text += "ImageBtnChecked=" + std::to_string(a ? IDB_OD_BTN_CHECKED_BLUE : IDB_OD_BTN_CHECKED_GREEN) +
            "\nImageBtnUnchecked=" + std::to_string(a ? IDB_OD_BTN_UNCHECKED_BLUE : IDB_OD_BTN_UNCHECKED_GREEN) +
            "\nImageBtnRadioed=" + std::to_string(a ? IDB_OD_BTN_RADIOED_BLUE : IDB_OD_BTN_RADIOED_GREEN) +
            "\nImageBtnUnradioed=" + std::to_string(a ? IDB_OD_BTN_UNRADIOED_BLUE : IDB_OD_BTN_UNRADIOED_GREEN) +
            "\nTransBtnChecked=16711935\nTransBtnUnchecked=16711935\nTransBtnRadioed=16711935\n"
            "TransBtnUnradioed=16711935\n" + extra;
    WriteFile(ini_, text);
  }
  // Puts the theme in place as a theme change does: reloaded, and every control told.
  void ChangeTheme(const ButtonTheme& theme) {
    WriteTheme(theme);
    EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
    EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
    Pump();
  }
  // A button of the parent at (x, y) in its client area, 80 x 24.
  void Make(CODButton& button, DWORD style, int x, int y, UINT id, const char* caption = "Go") {
    ASSERT_TRUE(button.Create(caption, WS_CHILD | WS_VISIBLE | style, CRect(x, y, x + 80, y + 24), &parent_, id));
    Pump();
  }
  // Puts the windows in this order among their siblings, as a dialog's items are: the group and
  // tab walks follow it.
  static void InDialogOrder(std::initializer_list<CWnd*> windows) {
    for (CWnd* w : windows) w->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Screen point of a point of the parent's client area.
  static POINT Screen(int x, int y) { return POINT{100 + x, 100 + y}; }
  void MoveTo(int x, int y) {
    tarvo::user::InjectMouseMove(100 + x, 100 + y);
    Pump();
  }
  void MoveAway() { MoveTo(300, 190); }
  // A click at a point of the parent's client area, long enough after the last not to be a
  // double click.
  void Click(int x, int y) {
    tarvo::clock::Advance(1000);
    tarvo::user::InjectClick(100 + x, 100 + y);
    Pump();
  }
  // The pixel of a window's client area as it stands after painting.
  static COLORREF At(CWnd& window, int x, int y) {
    Pump();
    window.UpdateWindow();
    return WindowPixel(window.m_hWnd, x, y);
  }
  // Whether any pixel of the rectangle has the colour.
  static bool Shows(CWnd& window, const RECT& r, COLORREF colour) {
    Pump();
    window.UpdateWindow();
    HDC dc = ::GetDC(window.m_hWnd);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
      for (int x = r.left; x < r.right && !found; ++x) found = GetPixel(dc, x, y) == colour;
    ::ReleaseDC(window.m_hWnd, dc);
    return found;
  }

  std::string ini_;
  RecordingParent parent_;
};

}  // namespace tarvo::test
