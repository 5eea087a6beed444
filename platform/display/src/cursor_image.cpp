// A cursor as a person's display shows it: straight alpha, from the cursor drawn over black and
// over white, which covers monochrome masks, keyed colour images and per-pixel alpha alike.
#include <algorithm>

#include "display.h"
#include "win_gdi.h"
#include "win_gdi_text.h"

namespace tarvo::display {
namespace {

// The cursor drawn at its own size over a filled background, as 0xAARRGGBB pixels.
std::vector<uint32_t> DrawnOver(HCURSOR cursor, int width, int height, COLORREF background) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<uint32_t> pixels;
  if (!target) return pixels;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  DrawIconEx(dc, 0, 0, cursor, width, height, 0, nullptr, DI_NORMAL);
  const auto* p = static_cast<const uint32_t*>(bits);
  pixels.assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(target);
  return pixels;
}

}  // namespace

std::optional<CursorImage> ImageOfCursor(HCURSOR cursor) {
  ICONINFO icon{};
  if (!cursor || !GetIconInfo(cursor, &icon)) return std::nullopt;
  BITMAP mask{};
  GetObjectA(icon.hbmMask, sizeof mask, &mask);
  const int width = mask.bmWidth;
  const int height = icon.hbmColor ? mask.bmHeight : mask.bmHeight / 2;  // a monochrome mask holds both planes
  if (icon.hbmColor) DeleteObject(icon.hbmColor);
  DeleteObject(icon.hbmMask);
  if (width <= 0 || height <= 0) return std::nullopt;

  std::vector<uint32_t> black = DrawnOver(cursor, width, height, RGB(0, 0, 0));
  std::vector<uint32_t> white = DrawnOver(cursor, width, height, RGB(255, 255, 255));
  if (black.empty() || white.empty()) return std::nullopt;
  CursorImage out;
  out.hotSpot = POINT{static_cast<LONG>(icon.xHotspot), static_cast<LONG>(icon.yHotspot)};
  out.image.width = width;
  out.image.height = height;
  out.image.pixels.resize(black.size());
  for (size_t i = 0; i < black.size(); ++i) {
    // Over black a pixel shows alpha * colour, over white that plus (1 - alpha) * 255. A pixel
    // that inverts the screen comes out brighter over black: it is shown opaque.
    int alpha = 255;
    for (int shift : {0, 8, 16}) {
      int b = (black[i] >> shift) & 0xFF, w = (white[i] >> shift) & 0xFF;
      alpha = std::min(alpha, 255 - std::max(0, w - b));
    }
    uint32_t pixel = static_cast<uint32_t>(alpha) << 24;
    for (int shift : {0, 8, 16}) {
      int b = (black[i] >> shift) & 0xFF;
      int colour = alpha ? std::min(255, b * 255 / alpha) : 0;
      pixel |= static_cast<uint32_t>(colour) << shift;
    }
    out.image.pixels[i] = pixel;
  }
  return out;
}

}  // namespace tarvo::display
