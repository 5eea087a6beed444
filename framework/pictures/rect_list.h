// RectList: the dirty areas of a redraw, as top-down bands of rectangles.
#pragma once

#include <vector>

#include "windows.h"

/// One band of a rectangle list: rows [top, bottom) and the rectangles within them; an empty
/// rectangle stands for the whole band.
struct RectBand {
  LONG top = 0;
  LONG bottom = 0;
  std::vector<RECT> rects;
};

/// Bands in top-down order; a null band is skipped.
struct RectList {
  std::vector<RectBand*> bands;
};
