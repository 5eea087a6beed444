// Menu objects as the menu sources share them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "user_internal.h"
#include "win_menu.h"

namespace tarvo::user {

struct MenuItem {
  UINT type = MF_STRING;  // MF_STRING, MF_SEPARATOR, MF_OWNERDRAW (with MF_POPUP for submenus)
  UINT state = 0;         // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT
  UINT_PTR id = 0;
  HMENU submenu = nullptr;
  std::string text;
  ULONG_PTR data = 0;  // owner-drawn items: their data
};

struct Menu {
  bool popup = false;
  HWND systemOf = nullptr;  // the window whose system menu this is
  std::vector<MenuItem> items;
};

// A menu by handle (null when it is not a menu).
std::shared_ptr<Menu> FindMenu(HMENU menu);

}  // namespace tarvo::user
