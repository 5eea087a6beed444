// Dialog templates read into plain records: the standard and the extended form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win_types.h"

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

// Reads a template of `size` bytes (the start DWORD-aligned: items align from it). Nothing when
// any field runs past the end.
std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* data, size_t size);

// The class a predefined ordinal stands for ("Button", "Edit", ...), or null.
const char* PredefinedClass(WORD ordinal);

}  // namespace tarvo::user
