// What the game's dialog tests share: the resource library as the resource module, the own
// message boxes forgotten, and reading and clicking list views as a person sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "afx_res.h"
#include "display.h"
#include "scripted_dialog.h"
#include "test_env.h"
#include "win_commctrl.h"
#include "win_user.h"
#include "windows.h"

namespace tarvo::test {

struct GameDialogTest : testing::Test {
  HMODULE resources = nullptr;
  void SetUp() override {
    resources = LoadLibraryA((InstallDir() + "/Tarvo_Res.dll").c_str());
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

inline std::string CellText(HWND list, int row, int column) {
  char text[256] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

inline std::string ColumnTitle(HWND list, int column) {
  char text[256] = "";
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT;
  c.pszText = text;
  c.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
  return text;
}

inline int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// The screen point of a row (in its second column, so that the whole row is hit).
inline POINT RowPoint(HWND list, int row) {
  RECT r{};
  r.top = 1;
  SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  return p;
}

inline void ClickRow(HWND list, int row) {
  POINT p = RowPoint(list, row);
  tarvo::user::InjectClick(p.x, p.y);
}

inline void ClickHeading(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  RECT r{};
  SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  POINT p = CentreOf(r);
  ClientToScreen(header, &p);
  tarvo::user::InjectClick(p.x, p.y);
}

}  // namespace tarvo::test
