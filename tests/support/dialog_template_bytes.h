// Dialog templates built in the tests and fuzz targets, in the standard in-memory form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "od_theme_ids.h"
#include "windows.h"

namespace tarvo::test {

// A dialog template in memory (the standard form, no font): a title and items of the system
// classes (0x80 button, 0x81 edit, 0x82 static, or 0 with `className`).
class TemplateBuilder {
 public:
  struct Item {
    DWORD style;
    int x, y, cx, cy, id, cls;
    const char* title;
    const char* className = nullptr;
  };
  static std::string Make(DWORD style, const char* title, const std::vector<Item>& items, int cx = 160, int cy = 80) {
    std::string t;
    auto u16 = [&](uint32_t v) { t.push_back(static_cast<char>(v & 0xFF)), t.push_back(static_cast<char>((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    auto text = [&](const char* s) {
      for (; *s; ++s) u16(static_cast<uint8_t>(*s));
      u16(0);
    };
    u32(style), u32(0);
    u16(static_cast<uint32_t>(items.size()));
    u16(10), u16(10), u16(static_cast<uint32_t>(cx)), u16(static_cast<uint32_t>(cy));
    u16(0), u16(0);
    text(title);
    for (const Item& item : items) {
      while (t.size() % 4) t.push_back(0);
      u32(WS_CHILD | WS_VISIBLE | item.style), u32(0);
      u16(static_cast<uint32_t>(item.x)), u16(static_cast<uint32_t>(item.y)), u16(static_cast<uint32_t>(item.cx));
      u16(static_cast<uint32_t>(item.cy)), u16(static_cast<uint32_t>(item.id));
      if (item.className) text(item.className);
      else u16(0xFFFF), u16(static_cast<uint32_t>(item.cls));
      text(item.title);
      u16(0);
    }
    return t;
  }
};

// The templates of the owner-drawn wait and message dialogs: picture, text, progress bar and a
// cancel button; picture, text and the four buttons.
inline std::string WaitTemplate() {
  return TemplateBuilder::Make(WS_POPUP, "",
                               {{0, 0, 0, 16, 16, IDC_OD_DLG_IMAGE, 0x82, ""},
                                {0, 20, 0, 100, 12, IDC_OD_DLG_TEXT, 0x82, ""},
                                {0, 0, 20, 150, 10, IDC_OD_DLG_PROGRESS, 0, "", "msctls_progress32"},
                                {WS_TABSTOP, 50, 40, 50, 16, IDCANCEL, 0x80, "Cancel"}});
}

inline std::string MessageTemplate() {
  return TemplateBuilder::Make(WS_POPUP | WS_CAPTION | WS_SYSMENU, "",
                               {{0, 0, 0, 16, 16, IDC_OD_DLG_IMAGE, 0x82, ""},
                                {0, 20, 0, 100, 12, IDC_OD_DLG_TEXT, 0x82, ""},
                                {WS_TABSTOP, 0, 40, 50, 16, IDOK, 0x80, ""},
                                {WS_TABSTOP, 55, 40, 50, 16, IDCANCEL, 0x80, ""},
                                {WS_TABSTOP, 110, 40, 50, 16, IDYES, 0x80, ""},
                                {WS_TABSTOP, 165, 40, 50, 16, IDNO, 0x80, ""}});
}

}  // namespace tarvo::test
