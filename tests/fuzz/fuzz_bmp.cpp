// Fuzzes BMP data from memory: the input as BMP file data, and past its first 14 bytes as the
// packed DIB a resource bitmap is made from. Every row a loaded picture has was inside the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bmp_memory.h"
#include "tw_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  if (HBITMAP b = LoadBmpFromMem(data, static_cast<DWORD>(size))) DeleteObject(b);
  if (size > 14) {
    // Aligned as a resource's data would be.
    std::vector<DWORD> dib((size - 14 + 3) / 4);
    std::memcpy(dib.data(), data + 14, size - 14);
    CTWBitmap picture;
    picture.CreateFromDib(dib.data(), static_cast<DWORD>(size - 14));
  }
  return 0;
}
