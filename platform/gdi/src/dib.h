// Reading a caller's DIB description (header, masks, colour table) into a surface over its bits.
#pragma once

#include "dc.h"

namespace tarvo::gdi {

struct DibLayout {
  PixelFormat format = PixelFormat::Bgra32;
  int width = 0;
  int height = 0;  // rows, positive
  bool bottomUp = true;
  uint32_t stride = 0;
  DWORD masks[3]{};
  std::vector<RGBQUAD> colors;  // 2^bpp entries for the index formats (missing ones black)
  UINT tableEntries = 0;        // entries the header says follow it
};

// The layout a BITMAPINFO describes; false for what is not a supported uncompressed DIB.
// With DIB_PAL_COLORS the table holds indices into the DC's palette.
bool ReadDibLayout(const BITMAPINFO* info, UINT usage, DcObject* dc, DibLayout* out);
// A surface over `rows` rows of DIB memory: row 0 is the top one of the rows held.
Surface DibSurface(const DibLayout& layout, const void* bits, int rows);

}  // namespace tarvo::gdi
