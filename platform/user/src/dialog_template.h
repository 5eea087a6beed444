// Dialog templates read into plain records: the standard and the extended form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win_types.h"
#include "win_window.h"

namespace tarvo::user {

// A menu, class or title field: absent, an ordinal, or a text (code page 936).
struct TemplateName {
  bool present = false;
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::string text;
};

struct DialogItemTemplate {
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  TemplateName className;  // ordinals 0x80..0x85 name the predefined classes
  TemplateName title;
  std::vector<uint8_t> data;  // creation data, handed to the control (WORD size first)
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;
  TemplateName className;
  std::string title;
  bool hasFont = false;  // DS_SETFONT (or DS_SHELLFONT) with its font fields
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::string face;
  std::vector<DialogItemTemplate> items;
};

// A visible control of a predefined class for a template built in code; its place and size are in
// dialog units (none: the dialog's procedure places it in pixels).
inline DialogItemTemplate ControlItem(const char* cls, const std::string& title, DWORD style, DWORD id,
                                      short x = 0, short y = 0, short cx = 0, short cy = 0) {
  DialogItemTemplate item;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.id = id;
  item.x = x, item.y = y, item.cx = cx, item.cy = cy;
  item.className = TemplateName{true, false, 0, cls};
  item.title = TemplateName{true, false, 0, title};
  return item;
}

// Reads a template of `size` bytes (the start DWORD-aligned: items align from it). Nothing when
// any field runs past the end.
std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* data, size_t size);

// The class a predefined ordinal stands for ("Button", "Edit", ...), or null.
const char* PredefinedClass(WORD ordinal);

}  // namespace tarvo::user
