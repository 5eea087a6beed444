// What the system-control tests share: a recording parent window at (100, 100) on the screen, keys
// pressed through injected input, and the WM_COMMAND notifications the parent heard.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"

namespace tarvo::test {

struct ControlTest : testing::Test {
  HWND parent = nullptr;

  void SetUp() override {
    Recorder::Clear();
    Recorder::Answer() = nullptr;
    parent = CreateWindowExA(0, Recorder::Class(), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    Recorder::Answer() = nullptr;
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  }
  // A press and release of a key, with a modifier held around it.
  static void Key(int vk, int modifier = 0) {
    if (modifier) tarvo::user::InjectKey(modifier, true);
    tarvo::user::InjectKey(vk, true);
    tarvo::user::InjectKey(vk, false);
    if (modifier) tarvo::user::InjectKey(modifier, false);
    Pump();
  }
  static std::string Text(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
  }
  // The notification codes of WM_COMMAND the parent heard from one control, without `skip`.
  std::vector<WORD> Notes(HWND control, std::initializer_list<WORD> skip = {}) {
    std::vector<WORD> codes;
    for (const Seen& s : Recorder::For(parent)) {
      if (s.message != WM_COMMAND || reinterpret_cast<HWND>(s.lParam) != control) continue;
      WORD code = HIWORD(s.wParam);
      if (std::find(skip.begin(), skip.end(), code) == skip.end()) codes.push_back(code);
    }
    return codes;
  }
};

}  // namespace tarvo::test
