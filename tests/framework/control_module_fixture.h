// The platform's controls as the game window meets them: the control files of a chosen release in
// the platform's shared folder (whose version the client reads), the controls registered by their
// own modules, a visible parent window to host them, and the calls each control recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "afx.h"
#include "test_env.h"
#include "test_registry.h"
#include "win_olectl.h"
#include "window_pixel.h"

namespace tarvo::test {

// The style the program creates its game window with.
inline constexpr DWORD kGameFrameStyle =
    WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME;

// Which release of a control file the shared folder holds.
enum class Release { kCurrent, kOld, kMissing };

inline std::string SharedFolder() {
  static const std::string folder = MakeTempDir("share");
  return folder;
}

// Puts the release of `file` into the shared folder and names the folder in the registry.
inline void InstallSharedFile(const char* file, Release release) {
  namespace fs = std::filesystem;
  const fs::path target = fs::path(SharedFolder()) / file;
  fs::remove(target);
  if (release != Release::kMissing) {
    const fs::path from = fs::path(release == Release::kOld ? BinaryDir() + "/old_controls" : InstallDir()) / file;
    fs::copy_file(from, target);
  }
  SetRegistryText("Software\\Tessarwind\\Game\\Share", "Path", SharedFolder().c_str());
}

// Registers a control module of the install folder as its own DllRegisterServer does.
inline void RegisterControl(const char* file) {
  ASSERT_EQ(tarvo::ole::RegisterServerModule((InstallDir() + "/" + file).c_str()), S_OK) << file;
}

inline void UnregisterControl(const char* file) {
  HMODULE module = LoadLibraryA((InstallDir() + "/" + file).c_str());
  ASSERT_NE(module, nullptr) << file;
  auto unregister = reinterpret_cast<LPFNREGISTERSERVER>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "DllUnregisterServer")));
  ASSERT_NE(unregister, nullptr) << file;
  unregister();
}

// The calls a control recorded, as "id(args)" ("id=value" for a property put).
inline std::vector<std::string> CallsOf(const CWnd& control) {
  std::vector<std::string> calls;
  for (const tarvo::ole::ControlCall& c : tarvo::ole::ControlCalls(control.GetSafeHwnd()))
    calls.push_back(std::to_string(c.id) + ((c.flags & DISPATCH_PROPERTYPUT) ? "=" + c.args : "(" + c.args + ")"));
  return calls;
}

// The members a control was called with, in order.
inline std::vector<DISPID> IdsOf(const CWnd& control) {
  std::vector<DISPID> ids;
  for (const tarvo::ole::ControlCall& c : tarvo::ole::ControlCalls(control.GetSafeHwnd())) ids.push_back(c.id);
  return ids;
}

// A visible top-level window that hosts the controls of a test.
struct HostWindow {
  HostWindow(int width = 400, int height = 300) {
    window.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                    nullptr, nullptr);
  }
  ~HostWindow() { window.DestroyWindow(); }
  CWnd window;
};

// Handles what is queued.
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Handles what is queued as the application's loop does: PreTranslateMessage first.
inline void PumpAsTheApp() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!AfxGetApp()->PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

// The colour a window shows at a client point, after its pending painting.
inline COLORREF Shown(CWnd& window, int x, int y) {
  window.UpdateWindow();
  return WindowPixel(window.m_hWnd, x, y);
}

}  // namespace tarvo::test
