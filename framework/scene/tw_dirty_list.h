// TWDirtyList: the areas a tick must redraw, kept as disjoint top-down bands of rectangles.
#pragma once

#include <vector>

#include "rect_list.h"

class TWDirtyList {
 public:
  TWDirtyList() = default;
  TWDirtyList(const TWDirtyList&) = delete;
  TWDirtyList& operator=(const TWDirtyList&) = delete;

  /// Adds the part of `rect` inside `bounds` that is not listed yet.
  void Add(const RECT& rect, const RECT& bounds);
  void Clear();
  bool Empty() const { return m_pieces.empty(); }
  /// The bands: sorted by top, disjoint, covering exactly what was added.
  const RectList& List();
  const std::vector<RECT>& Pieces() const { return m_pieces; }

 private:
  std::vector<RECT> m_pieces;  // disjoint
  std::vector<RectBand> m_bands;
  RectList m_list;
  bool m_built = false;
};
