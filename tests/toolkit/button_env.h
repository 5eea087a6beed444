// What the bitmap button tests share: the buttons fixture module as the resource module (strips,
// state pictures, two sounds), its folder as the skin folder with a skin INI of the test's own, a
// parent window of a known colour that records the commands it hears, and input helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx.h"
#include "gdi_surface.h"
#include "media_record.h"
#include "sound_player.h"
#include "test_env.h"
#include "user_events.h"
#include "widget_env.h"
#include "widgets/tw_skin_env.h"
#include "window_pixel.h"

namespace tarvo::test {

// The fixture pictures' frame colours.
inline constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                          kGrey = RGB(128, 128, 128), kBackground = RGB(10, 20, 30);
inline constexpr UINT kHoverSound = 501, kPressSound = 502;

// A parent of the background colour that keeps the commands it hears.
class CCommandParent : public CWnd {
 public:
  std::vector<WPARAM> commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(wParam);
    return CWnd::OnCommand(wParam, lParam);
  }
};

struct ButtonTest : testing::Test {
  static constexpr int kParentX = 100, kParentY = 100;
  HMODULE module = nullptr;
  HBRUSH brush = nullptr;
  std::string ini;
  CCommandParent parent;

  static std::string Folder() {
    std::string dir = tarvo::test::TestData();
    return dir.substr(0, dir.rfind('/')) + "/fixtures/buttons/";
  }

  void SetUp() override {
    module = LoadLibraryA((tarvo::test::BinaryDir() + "/tests/button_modules/Buttons.dll").c_str());
    ASSERT_NE(module, nullptr);
    AfxSetResourceHandle(module);
    static int run = 0;
    ini = MakeTempDir("buttons" + std::to_string(++run)) + "/skin.ini";
    TWSetSkinEnvironment(ini.c_str(), Folder().c_str(), FALSE, nullptr);
    g_soundPlayer.m_bEnabled = TRUE;
    brush = CreateSolidBrush(kBackground);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, nullptr, brush), "parent",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(kParentX, kParentY, kParentX + 400, kParentY + 300),
                                nullptr, 0));
    parent.UpdateWindow();
    tarvo::user::InjectMouseMove(0, 0);
    Pump();
    PlaySoundA(nullptr, nullptr, 0);
    tarvo::media::ClearPlayed();
  }
  void TearDown() override {
    tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, 0, 0);
    tarvo::user::InjectMouseMove(0, 0);
    Pump();
    parent.DestroyWindow();
    Pump();
    DeleteObject(brush);
    PlaySoundA(nullptr, nullptr, 0);
    TWSetSkinEnvironment("", "", FALSE, nullptr);
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(module);
  }

  void WriteSkin(const std::string& text) { WriteFile(ini, text); }

  // An owner-drawn button child of the parent, for the loaders to subclass.
  HWND MakeItem(UINT id, CRect rect = CRect(20, 20, 120, 60), DWORD style = 0) {
    return CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | style, rect.left, rect.top,
                           rect.Width(), rect.Height(), parent.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }

  static void Pump() { PumpMessages(); }
  // A point of a window's client area on the screen.
  static CPoint OnScreen(const CWnd& wnd, CPoint p) {
    wnd.ClientToScreen(&p);
    return p;
  }
  static void MoveTo(CPoint p) {
    tarvo::user::InjectMouseMove(p.x, p.y);
    Pump();
  }
  static void Press(CPoint p, bool down) {
    tarvo::user::InjectMouseButton(tarvo::user::Button::Left, down, p.x, p.y);
    Pump();
  }
  // What the screen shows at a client point of a window (after any pending painting).
  static COLORREF Shown(CWnd& wnd, int x, int y) {
    wnd.UpdateWindow();
    return WindowPixel(wnd.m_hWnd, x, y);
  }
  // What the parent's window surface holds at a point of its client area, children included.
  COLORREF OnParent(int x, int y) {
    parent.UpdateWindow();
    tarvo::gdi::Surface* surface = tarvo::user::WindowSurface(parent.m_hWnd);
    if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return CLR_INVALID;
    const uint8_t* p = surface->Row(y) + 4 * x;
    return RGB(p[2], p[1], p[0]);
  }
  // The sounds played since the last call, as "#id".
  static std::vector<std::string> Sounds() {
    std::vector<std::string> ids;
    for (const auto& played : tarvo::media::PlayedSounds()) ids.push_back(played.what);
    tarvo::media::ClearPlayed();
    return ids;
  }
  static std::vector<std::string> Heard(std::initializer_list<UINT> ids) {
    std::vector<std::string> out;
    for (UINT id : ids) out.push_back("#" + std::to_string(id));
    return out;
  }
  // The bounding box of a window's region; empty when it has none.
  static CRect RegionBox(const CWnd& wnd) {
    CRect box;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    if (wnd.GetWindowRgn(rgn) != ERROR) GetRgnBox(rgn, &box);
    DeleteObject(rgn);
    return box;
  }
  CRect InParent(const CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
  }
};

}  // namespace tarvo::test
