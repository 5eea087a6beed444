// Fuzz target: icon and cursor images, and bitmap, icon and cursor files of any content, through
// the image loaders; whatever loads is drawn onto a small canvas.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "windows.h"

namespace {

void Draw(HICON icon) {
  if (!icon) return;
  static HDC dc = [] {
    HDC made = CreateCompatibleDC(nullptr);
    SelectObject(made, CreateBitmap(16, 16, 1, 32, nullptr));
    return made;
  }();
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  DrawIconEx(dc, 1, 1, icon, 7, 5, 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  for (BOOL icon : {TRUE, FALSE}) {
    Draw(CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(size), icon, 0x30000, 0, 0, 0));
    Draw(CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(size), icon, 0x30000, 9, 9, 0));
  }
  static const std::string path = "/tmp/tarvo_fuzz_image_" + std::to_string(getpid());
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fwrite(data, 1, size, f);
    fclose(f);
  }
  if (HANDLE b = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)) DeleteObject(b);
  Draw(static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
  Draw(static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 16, 16, LR_LOADFROMFILE)));
  unlink(path.c_str());
  return 0;
}
