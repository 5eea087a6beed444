// What the widget tests share: the widgets fixture module as the resource module, the skin
// fixtures, a skin INI of their own, a framework pump, and dialogs driven by a script of steps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afx.h"
#include "scripted_dialog.h"
#include "test_env.h"
#include "user_events.h"
#include "widgets/tw_skin_env.h"
#include "win_user.h"
#include "window_pixel.h"

namespace tarvo::test {

inline std::string WidgetsModulePath() { return tarvo::test::BinaryDir() + "/tests/widget_modules/Widgets.dll"; }
// The folder of the skin pictures (with its trailing slash, as skin folders are written).
inline std::string SkinFixtureFolder() {
  std::string dir = tarvo::test::TestData();
  return dir.substr(0, dir.rfind('/')) + "/fixtures/skin/";
}

// Handles what is queued, as the framework's loop does (PreTranslateMessage first).
inline void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}


// The widgets module is the resource module and the skin INI is a fresh file of the test's; the
// skin environment is emptied again afterwards.
struct WidgetTest : testing::Test {
  HMODULE module = nullptr;
  HINSTANCE previous = nullptr;
  std::string ini;

  void SetUp() override {
    module = LoadLibraryA(WidgetsModulePath().c_str());
    ASSERT_NE(module, nullptr);
    previous = AfxGetResourceHandle();
    AfxSetResourceHandle(module);
    static int run = 0;
    ini = MakeTempDir("widgets" + std::to_string(++run)) + "/skin.ini";
    TWSetSkinEnvironment(ini.c_str(), SkinFixtureFolder().c_str(), FALSE, nullptr);
    tarvo::user::ResetMessageBoxes();
  }
  void TearDown() override {
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
    PumpMessages();
    TWSetSkinEnvironment("", "", FALSE, nullptr);
    g_bSkinnedMessageBox = FALSE;
    AfxSetResourceHandle(previous);
    FreeLibrary(module);
  }
  void WriteSkin(const std::string& text) { WriteFile(ini, text); }
  void UseThemeModule() { TWSetSkinEnvironment(ini.c_str(), "", TRUE, module); }
};

}  // namespace tarvo::test
