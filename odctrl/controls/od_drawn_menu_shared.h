// What the owner-drawn menu's files share: the class-wide image list, its command table, every
// submenu the class made, and toolbar resources read as their header.
#pragma once

#include <vector>

#include "afx_imagelist.h"
#include "windows.h"

namespace tarvo::odmenu {

CImageList*& SharedList();
/// The command owning each image of the shared list (three entries for an image with variants).
std::vector<UINT_PTR>& SharedIdTable();
/// The table's entry of an image no command owns any more.
inline constexpr UINT_PTR kRetiredImage = ~UINT_PTR{0};
std::vector<HMENU>& AllSubmenus();

struct ToolbarHeader {
  int width = 0, height = 0;
  std::vector<UINT> ids;  // 0: a separator
};
/// The toolbar resource (type 241) of that id: u16 version, u16 image width and height, u16 count,
/// then count u16 command ids.
bool ReadToolbarResource(UINT id, ToolbarHeader* out);
/// The image index of a command's button (separators have none), or -1.
int ToolbarButtonImage(const ToolbarHeader& toolbar, UINT_PTR command);

}  // namespace tarvo::odmenu
