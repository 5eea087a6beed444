// people.dll: the platform's people icons, 32 by 32: a figure (head and shoulders) in one colour per
// index. GetIcon hands out an icon the library keeps for its lifetime.
#include <cstdint>
#include <mutex>

#include "windows.h"

#define PEOPLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kSize = 32;
// One figure per colour, in the order of the platform's list.
constexpr COLORREF kColours[] = {
    RGB(200, 60, 50),  RGB(50, 120, 200), RGB(60, 160, 70),  RGB(220, 170, 40),
    RGB(150, 70, 170), RGB(40, 170, 170), RGB(230, 120, 40), RGB(120, 120, 120),
    RGB(180, 40, 110), RGB(90, 90, 200),  RGB(120, 170, 40), RGB(160, 110, 60),
    RGB(70, 70, 70),   RGB(230, 90, 130), RGB(30, 110, 110), RGB(200, 200, 60)};
constexpr int kCount = static_cast<int>(sizeof kColours / sizeof kColours[0]);

std::mutex g_lock;
HICON g_icons[kCount] = {};

// Inside the figure: a round head over the curve of the shoulders.
bool InFigure(int x, int y) {
  const int hx = x - 16, hy = y - 10, sx = x - 16, sy = y - 31;
  return hx * hx + hy * hy <= 36 || (y >= 18 && sx * sx * 100 + sy * sy * 121 <= 12100);
}

HICON MakeIcon(COLORREF colour) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!image || !bits) return nullptr;
  // The mask: 1 (the screen stays) around the figure, 0 under it; rows of 4 bytes.
  BYTE mask[kSize * 4] = {};
  auto* pixels = static_cast<uint32_t*>(bits);
  const uint32_t bgra = 0xFF000000u | (uint32_t{GetRValue(colour)} << 16) |
                        (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool in = InFigure(x, y);
      pixels[y * kSize + x] = in ? bgra : 0;
      BYTE& m = mask[y * 4 + x / 8];
      const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      m = in ? static_cast<BYTE>(m & ~bit) : static_cast<BYTE>(m | bit);
    }
  HBITMAP maskBitmap = CreateBitmap(kSize, kSize, 1, 1, mask);
  ICONINFO icon{TRUE, 0, 0, maskBitmap, image};
  HICON made = maskBitmap ? CreateIconIndirect(&icon) : nullptr;
  if (maskBitmap) DeleteObject(maskBitmap);
  DeleteObject(image);
  return made;
}

}  // namespace

// The icon of `index` (0 to 15), kept by the library; null for any other index.
PEOPLE_EXPORT HICON GetIcon(int index) {
  if (index < 0 || index >= kCount) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_icons[index]) g_icons[index] = MakeIcon(kColours[index]);
  return g_icons[index];
}
