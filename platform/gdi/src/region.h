// A value type over pixman's region32, and the rasterisers that build regions from shapes.
#pragma once

#include <pixman.h>

#include <vector>

#include "win_gdi.h"

namespace tarvo::gdi {

class Region {
 public:
  Region() { pixman_region32_init(&r_); }
  explicit Region(const RECT& rect);
  Region(const Region& other) {
    pixman_region32_init(&r_);
    pixman_region32_copy(&r_, &other.r_);
  }
  Region& operator=(const Region& other) {
    if (this != &other) pixman_region32_copy(&r_, &other.r_);
    return *this;
  }
  ~Region() { pixman_region32_fini(&r_); }

  // Replaces the region with the union of row-banded boxes (any order, overlaps allowed).
  void SetBoxes(std::vector<pixman_box32_t>& boxes);
  void SetRect(const RECT& rect);
  void Clear() { pixman_region32_clear(&r_); }
  void Intersect(const Region& other) { pixman_region32_intersect(&r_, &r_, &other.r_); }
  void Unite(const Region& other) { pixman_region32_union(&r_, &r_, &other.r_); }
  void Subtract(const Region& other) { pixman_region32_subtract(&r_, &r_, &other.r_); }
  void IntersectRect(const RECT& rect);
  void Translate(int dx, int dy) { pixman_region32_translate(&r_, dx, dy); }
  bool Empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&r_)); }
  bool Contains(int x, int y) const;
  RECT Bounds() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;
  const pixman_box32_t* Boxes(int* count) const {
    return pixman_region32_rectangles(const_cast<pixman_region32_t*>(&r_), count);
  }
  bool Equals(const Region& other) const {
    return pixman_region32_equal(const_cast<pixman_region32_t*>(&r_),
                                 const_cast<pixman_region32_t*>(&other.r_));
  }
  pixman_region32_t* Raw() { return &r_; }

 private:
  pixman_region32_t r_;
};

// A rectangle with left <= right and top <= bottom.
RECT Normalized(const RECT& rect);
RECT Intersection(const RECT& a, const RECT& b);
inline bool IsEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Regions of shapes, pixels counted by their centres; all rectangles are normalised first.
Region EllipseRegion(const RECT& rect);
// Rounded corners of `cw` x `ch` (the ellipse of each corner).
Region RoundRectRegion(const RECT& rect, int cw, int ch);
Region PolygonRegion(const POINT* points, int count, int fillMode);
// The region shrunk by `w` pixels horizontally and `h` vertically (what stays of it when every
// pixel within that distance of its outside is taken away).
Region Eroded(const Region& region, int w, int h);

}  // namespace tarvo::gdi
