/*
 * Keeps the module that library resources are loaded from and offers helpers for painting a bitmap
 * and reading hexadecimal text. The module is a process-wide value, looked up on first use unless
 * it was set before.
 */
#include "od_resource.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "afx_res.h"

namespace {

HMODULE g_resourceModule = nullptr;

constexpr LPCSTR kTypeNames[] = {"ODRES_BITMAP", "ODRES_GIF", "ODRES_JPEG", "ODRES_PNG"};

}  // namespace

HMODULE SetODResourceModule(HMODULE module) {
  HMODULE previous = g_resourceModule;
  g_resourceModule = module;
  return previous;
}

HMODULE GetODResourceModule() {
  // Once remembered, later changes of the framework's handle go unnoticed; setting the module to
  // null makes the next call look it up again.
  if (!g_resourceModule) g_resourceModule = AfxGetResourceHandle();
  return g_resourceModule;
}

LPCSTR GetODResourceTypeName(int index) {
  return index >= 0 && index < 4 ? kTypeNames[index] : nullptr;
}

void DrawBitmapInRect(CDC* dc, const RECT* rect, HBITMAP bitmap, UINT mode) {
  if (!dc || !rect || !bitmap) return;
  BITMAP info{};
  if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  CDC source;
  if (!source.CreateCompatibleDC(dc)) return;
  HGDIOBJ old = SelectObject(source, bitmap);
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  // Edge tiles are cut to fit: a 40-pixel bitmap across 100 pixels is drawn 40, 40 and 20 wide.
  if (mode == 3) {
    for (int y = rect->top; y < rect->bottom; y += info.bmHeight)
      for (int x = rect->left; x < rect->right; x += info.bmWidth)
        dc->BitBlt(x, y, std::min<int>(info.bmWidth, rect->right - x), std::min<int>(info.bmHeight, rect->bottom - y),
                   &source, 0, 0, SRCCOPY);
  } else if (mode == 1) {
    dc->BitBlt(rect->left, rect->top, std::min<int>(info.bmWidth, width), std::min<int>(info.bmHeight, height),
               &source, 0, 0, SRCCOPY);
  } else {
    dc->StretchBlt(rect->left, rect->top, width, height, &source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  }
  // Deselected so that the caller, who still owns the bitmap, can delete it.
  SelectObject(source, old);
}

int HexToInt(char* text) {
  if (!text) return 0;
  const size_t length = std::strlen(text);
  unsigned value = 0, place = 1;
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  // Works from the last digit: "1F" gives 15 + 1 * 16 = 31, and "1G" gives 16. Beyond eight digits
  // the place wraps to 0, so the last eight decide the value.
  for (size_t i = length; i-- > 0; place *= 16) {
    const char c = text[i];
    if (c >= '0' && c <= '9') value += (c - '0') * place;
    else if (c >= 'A' && c <= 'F') value += (c - 'A' + 10) * place;
  }
  return static_cast<int>(value);
}
