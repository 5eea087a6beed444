// What the game's dialog tests share: the resource library as the resource module, the own
// message boxes forgotten, and the screen shot for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "afx_res.h"
#include "display.h"
#include "list_view_reader.h"
#include "resource_text.h"
#include "scripted_dialog.h"
#include "test_env.h"
#include "win_commctrl.h"
#include "win_user.h"
#include "windows.h"

namespace tarvo::test {

struct GameDialogTest : testing::Test {
  HMODULE resources = nullptr;
  void SetUp() override {
    resources = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources, nullptr);
    AfxSetResourceHandle(resources);
    tarvo::user::ResetMessageBoxes();
  }
  void TearDown() override {
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources);
  }
  // The texts of the message boxes shown so far.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : tarvo::user::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  static std::string String(UINT id) {
    char text[512] = "";
    LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
    return text;
  }
};

// The screen as a person sees it, written to $TARVO_TEST_SHOTS/<name>.ppm when that folder is set,
// for a person to look at.
inline void SaveShot(const std::string& name) {
  if (const char* folder = std::getenv("TARVO_TEST_SHOTS"))
    tarvo::display::WritePpm(tarvo::display::Snapshot(), std::string(folder) + "/" + name + ".ppm");
}

}  // namespace tarvo::test
