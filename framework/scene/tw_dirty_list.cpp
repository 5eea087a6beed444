// TWDirtyList: rectangles added without overlap, then cut into bands for the host's redraw.
#include "tw_dirty_list.h"
#include "rect_values.h"

#include <algorithm>

namespace {

using tarvo::rects::Empty;
using tarvo::rects::Intersect;

// The pieces of `r` outside `cut` (up to four), appended to `out`.
void Subtract(const RECT& r, const RECT& cut, std::vector<RECT>* out) {
  const RECT i = Intersect(r, cut);
  if (Empty(i)) return out->push_back(r);
  if (r.top < i.top) out->push_back(RECT{r.left, r.top, r.right, i.top});
  if (i.bottom < r.bottom) out->push_back(RECT{r.left, i.bottom, r.right, r.bottom});
  if (r.left < i.left) out->push_back(RECT{r.left, i.top, i.left, i.bottom});
  if (i.right < r.right) out->push_back(RECT{i.right, i.top, r.right, i.bottom});
}

}  // namespace

void TWDirtyList::Add(const RECT& rect, const RECT& bounds) {
  const RECT clipped = Intersect(rect, bounds);
  if (tarvo::rects::Empty(clipped)) return;
  std::vector<RECT> pieces{clipped}, next;
  for (const RECT& listed : m_pieces) {
    next.clear();
    for (const RECT& p : pieces) Subtract(p, listed, &next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  m_pieces.insert(m_pieces.end(), pieces.begin(), pieces.end());
  m_built = false;
}

void TWDirtyList::Clear() {
  m_pieces.clear();
  m_built = false;
}

const RectList& TWDirtyList::List() {
  if (m_built) return m_list;
  // Every distinct top and bottom edge cuts the area into slabs; a slab's rectangles are the
  // pieces crossing it, side by side, and slabs with the same rectangles are joined.
  std::vector<LONG> edges;
  for (const RECT& p : m_pieces) edges.push_back(p.top), edges.push_back(p.bottom);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  m_bands.clear();
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    RectBand band{edges[e], edges[e + 1], {}};
    for (const RECT& p : m_pieces)
      if (p.top <= band.top && p.bottom >= band.bottom) band.rects.push_back(RECT{p.left, band.top, p.right, band.bottom});
    if (band.rects.empty()) continue;
    std::sort(band.rects.begin(), band.rects.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    // Pieces that touch side by side become one.
    std::vector<RECT> joined;
    for (const RECT& r : band.rects) {
      if (!joined.empty() && joined.back().right == r.left) joined.back().right = r.right;
      else joined.push_back(r);
    }
    band.rects = joined;
    RectBand* last = m_bands.empty() ? nullptr : &m_bands.back();
    const auto sameColumns = [&](const RectBand& a) {
      if (a.bottom != band.top || a.rects.size() != band.rects.size()) return false;
      for (size_t i = 0; i < a.rects.size(); ++i)
        if (a.rects[i].left != band.rects[i].left || a.rects[i].right != band.rects[i].right) return false;
      return true;
    };
    if (last && sameColumns(*last)) {
      last->bottom = band.bottom;
      for (RECT& r : last->rects) r.bottom = band.bottom;
    } else {
      m_bands.push_back(band);
    }
  }
  m_list.bands.clear();
  for (RectBand& band : m_bands) m_list.bands.push_back(&band);
  m_built = true;
  return m_list;
}
