// Fuzz target: picture data of any content through the BMP reader, the loader (BMP into DIB
// sections; the picture library modules are not built here, so their formats fail cleanly) and
// the toolkit's GIF decoder.
#include <cstddef>
#include <cstdint>

#include "bmp_reader.h"
#include "gif_decoder.h"
#include "picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarvo::bmp::View view;
  if (tarvo::bmp::Read(data, size, &view)) {
    // Every row the view promises lies inside the data.
    volatile BYTE sink = 0;
    if (view.rows) sink = view.bits[view.rows * view.rowBytes - 1];
    (void)sink;
  }
  if (HBITMAP bitmap = LoadImageFromMem(data, static_cast<DWORD>(size))) DeleteObject(bitmap);
  if (HBITMAP bitmap = LoadGifBmpFromMem(data, static_cast<DWORD>(size))) DeleteObject(bitmap);
  for (bool withHeader : {true, false}) {
    CTWGifDecoder gif;
    if (!gif.Open(data, size, withHeader)) continue;
    TWGifFrame frame;
    for (int i = 0; i < 8 && gif.GetNextImage(&frame) == 1; ++i) {
      if (frame.indices.size() != size_t(frame.width) * frame.height) __builtin_trap();
    }
  }
  return 0;
}
