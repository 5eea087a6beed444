// The shape of a button from the fifth frame of its picture strip.
#include "widgets/strip_shape.h"

#include "region_helpers.h"

HRGN CreateStripShape(HBITMAP strip, int frameWidth, int frameHeight) {
  HRGN pixels = CreateRegionFromBitmap16(strip, -1, -1);
  if (!pixels) return nullptr;
  OffsetRgn(pixels, -4 * frameWidth, 0);
  HRGN shape = CreateRectRgn(0, 0, frameWidth, frameHeight);
  CombineRgn(shape, shape, pixels, RGN_AND);
  DeleteObject(pixels);
  return shape;
}
