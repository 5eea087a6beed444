// PNG files through FreeImage, for a person to look at what a test drew.
#include "png_file.h"

#include "freeimage_api.h"

namespace pngfile {

bool Write(const std::string& path, int w, int h, const uint32_t* pixels) {
  FIBITMAP* b = FreeImage_Allocate(w, h, 24);
  if (!b) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = pixels[y * w + x];
      RGBQUAD q{static_cast<BYTE>(v & 255), static_cast<BYTE>(v >> 8 & 255),
                static_cast<BYTE>(v >> 16 & 255), 0};
      FreeImage_SetPixelColor(b, x, h - 1 - y, &q);
    }
  const bool saved = FreeImage_Save(FIF_PNG, b, path.c_str(), 0);
  FreeImage_Unload(b);
  return saved;
}

}  // namespace pngfile
