// Rectangle arithmetic on values, for drawing code that clips many rectangles: no call into the
// window system, and results returned rather than written through pointers.
#pragma once

#include <algorithm>

#include "windows.h"

namespace tarvo::rects {

inline bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// May be empty (see Empty); its edges are then meaningless.
inline RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Left and top edges inside, right and bottom outside.
inline bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace tarvo::rects
