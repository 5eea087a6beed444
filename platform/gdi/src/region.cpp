// Regions over pixman's region32, and the rasterisers of ellipses, rounded rectangles and polygons.
#include "region.h"

#include <algorithm>
#include <cmath>

namespace tarvo::gdi {

// Wraps pixman regions and turns shapes into them by scanning pixel rows. The ellipse, rounded
// rectangle and polygon builders collect boxes one row high, covering pixels whose centres lie
// inside, and hand them to SetBoxes, which unites them. Boxes are half-open, so right and bottom
// edges are excluded. The pixman value must stay initialised between calls, which is why methods
// that replace it finish the old one and initialise it again.
Region::Region(const RECT& rect) {
  // SetRect finishes the old value first, so there must be a valid one to finish.
  pixman_region32_init(&r_);
  SetRect(rect);
}

void Region::SetRect(const RECT& rect) {
  RECT n = Normalized(rect);
  pixman_region32_fini(&r_);
  if (IsEmptyRect(n)) {
    pixman_region32_init(&r_);
  } else {
    pixman_region32_init_rect(&r_, n.left, n.top, static_cast<unsigned>(n.right - n.left),
                              static_cast<unsigned>(n.bottom - n.top));
  }
}

// Sorts the caller's vector in place, so its order is lost. An empty vector leaves an empty
// region.
void Region::SetBoxes(std::vector<pixman_box32_t>& boxes) {
  pixman_region32_fini(&r_);
  pixman_region32_init(&r_);
  // Boxes of one row at a time are disjoint by construction; the union sorts them out.
  std::sort(boxes.begin(), boxes.end(), [](const pixman_box32_t& a, const pixman_box32_t& b) {
    return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1;
  });
  for (const auto& b : boxes) {
    // A box with negative width or height would turn into a huge size in the unsigned casts below.
    if (b.x1 < b.x2 && b.y1 < b.y2)
      pixman_region32_union_rect(&r_, &r_, b.x1, b.y1, static_cast<unsigned>(b.x2 - b.x1),
                                 static_cast<unsigned>(b.y2 - b.y1));
  }
}

void Region::IntersectRect(const RECT& rect) {
  RECT n = Normalized(rect);
  if (IsEmptyRect(n)) {
    Clear();
    return;
  }
  pixman_region32_intersect_rect(&r_, &r_, n.left, n.top, static_cast<unsigned>(n.right - n.left),
                                 static_cast<unsigned>(n.bottom - n.top));
}

bool Region::Contains(int x, int y) const {
  return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&r_), x, y, nullptr);
}

RECT Region::Bounds() const {
  // An empty region reports all zeros, whatever extents pixman holds for it.
  if (Empty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&r_));
  return RECT{b->x1, b->y1, b->x2, b->y2};
}

int Region::Complexity() const {
  int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&r_));
  // Decided by the number of boxes pixman stores, so an L shape is already COMPLEXREGION.
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Normalized(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Rectangles that miss each other give crossed edges: [0, 10) and [20, 30) yield left 20, right
  // 10. Such results become all zeros.
  if (IsEmptyRect(r)) r = RECT{0, 0, 0, 0};
  return r;
}

namespace {

// Pixels of row y whose centres lie inside the ellipse of the box (l, t, r, b): [x0, x1).
bool EllipseSpan(double l, double t, double r, double b, int y, int* x0, int* x1) {
  double a = (r - l) / 2, c = (b - t) / 2;
  if (a <= 0 || c <= 0) return false;
  // dy is the distance of the row's centre from the middle, as a fraction of the half height. For
  // a 4 x 4 box at the origin, row 0 has dy = -0.75 and half = 1.32, which gives the span [1, 3).
  double cx = (l + r) / 2, cy = (t + b) / 2, dy = (y + 0.5 - cy) / c;
  if (dy * dy >= 1) return false;
  double half = a * std::sqrt(1 - dy * dy);
  *x0 = static_cast<int>(std::ceil(cx - half - 0.5));
  *x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
  return *x0 < *x1;
}

}  // namespace

Region EllipseRegion(const RECT& rect) {
  RECT n = Normalized(rect);
  std::vector<pixman_box32_t> boxes;
  for (int y = n.top; y < n.bottom; ++y) {
    int x0, x1;
    if (EllipseSpan(n.left, n.top, n.right, n.bottom, y, &x0, &x1)) boxes.push_back({x0, y, x1, y + 1});
  }
  Region region;
  region.SetBoxes(boxes);
  return region;
}

Region RoundRectRegion(const RECT& rect, int cw, int ch) {
  RECT n = Normalized(rect);
  // Limits each corner ellipse to the rectangle; at the full width and height the shape becomes an
  // ellipse.
  cw = std::min(std::abs(cw), static_cast<int>(n.right - n.left));
  ch = std::min(std::abs(ch), static_cast<int>(n.bottom - n.top));
  // Also catches empty rectangles, whose limited corner size is 0.
  if (cw < 2 || ch < 2) return Region(n);
  std::vector<pixman_box32_t> boxes;
  for (int y = n.top; y < n.bottom; ++y) {
    int x0 = n.left, x1 = n.right;
    // Rows of the top and bottom bands take their ends from the corner ellipses.
    bool topBand = y < n.top + ch / 2, bottomBand = y >= n.bottom - ch / 2;
    if (topBand || bottomBand) {
      // The ellipse box is ch high though only half of it is used: with rows 0 to 19 and ch = 8,
      // rows 0-3 use box 0-8 and rows 16-19 use box 12-20.
      int cy = topBand ? n.top : n.bottom - ch;
      int a0, a1, b0, b1;
      if (!EllipseSpan(n.left, cy, n.left + cw, cy + ch, y, &a0, &a1)) continue;
      if (!EllipseSpan(n.right - cw, cy, n.right, cy + ch, y, &b0, &b1)) continue;
      x0 = a0;
      x1 = b1;
    }
    boxes.push_back({x0, y, x1, y + 1});
  }
  Region region;
  region.SetBoxes(boxes);
  return region;
}

Region PolygonRegion(const POINT* points, int count, int fillMode) {
  Region region;
  if (!points || count < 3) return region;
  LONG top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  std::vector<pixman_box32_t> boxes;
  std::vector<std::pair<double, int>> crossings;
  for (int y = top; y < bottom; ++y) {
    // Vertices have whole coordinates, so a row centre never passes exactly through one.
    double yc = y + 0.5;
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      // Horizontal edges cross no row centre and would divide by zero below.
      if (a.y == b.y) continue;
      bool down = a.y < b.y;
      double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
      if (yc < y0 || yc >= y1) continue;
      // From (0, 0) to (4, 8), row 3 has yc = 3.5 and crosses at x = 1.75.
      double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      crossings.emplace_back(x, down ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      // With directions +1, +1, -1, -1, WINDING fills all three gaps, while the alternate rule
      // leaves the middle one out.
      bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Both ends round alike, so neighbouring spans neither overlap nor leave a gap: 1.75 starts
      // at pixel 2, because the centre of pixel 1 is at 1.5.
      int x0 = static_cast<int>(std::ceil(crossings[i].first - 0.5));
      int x1 = static_cast<int>(std::ceil(crossings[i + 1].first - 0.5));
      if (x0 < x1) boxes.push_back({x0, y, x1, y + 1});
    }
  }
  region.SetBoxes(boxes);
  return region;
}

Region Eroded(const Region& region, int w, int h) {
  Region out = region;
  // Each distance is tested, since a shift by w alone could step over a narrow hole. For [0, 10)
  // and w = 2 the shifts leave [2, 8). Copies start from the original region, so shifts do not add
  // up, and diagonal neighbours are not examined.
  for (int d = 1; d <= w; ++d) {
    Region left = region, right = region;
    left.Translate(-d, 0);
    right.Translate(d, 0);
    out.Intersect(left);
    out.Intersect(right);
  }
  for (int d = 1; d <= h; ++d) {
    Region up = region, down = region;
    up.Translate(0, -d);
    down.Translate(0, d);
    out.Intersect(up);
    out.Intersect(down);
  }
  return out;
}

}  // namespace tarvo::gdi
