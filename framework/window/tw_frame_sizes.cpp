// The game window's sizes and the steps of its maximise/restore cycle.
#include "tw_frame_sizes.h"

#include <algorithm>

namespace {

// Steps a frame through normal, large and maximum size and back, with a dragged size slotted in
// before or after large by its area. The current size alone tells where the cycle stands;
// FrameMemory, carried by the caller between calls, supplies the positions to return to. Placing a
// stored frame is separate and works from the screen's size.
bool Same(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
LONG Area(const SIZE& s) { return s.cx * s.cy; }
// Wider and not lower, or higher and not narrower.
bool Bigger(const SIZE& a, const SIZE& n) {
  // An unset custom size of 0 x 0 fails this, as does 900 x 500 against 800 x 600, so the cycle
  // skips both.
  return (a.cx > n.cx && a.cy >= n.cy) || (a.cy > n.cy && a.cx >= n.cx);
}

// A size at a point, kept on the work area.
FramePlace At(const FrameSizes& s, POINT at, SIZE size) {
  // The bound at 0 comes last, so a size wider than the work area starts at its left edge.
  LONG x = std::min(at.x, s.max.cx - size.cx), y = std::min(at.y, s.max.cy - size.cy);
  return {{std::max<LONG>(x, 0), std::max<LONG>(y, 0)}, size};
}

FramePlace Maximised(const FrameSizes& s) { return At(s, {0, 0}, s.max); }

FramePlace FromNormal(const FrameSizes& s, POINT now, FrameMemory* m) {
  m->normal_at = now;
  const bool custom = Bigger(m->custom, s.normal);
  if (Same(s.large, s.max)) return custom ? At(s, m->custom_at, m->custom) : Maximised(s);
  if (custom && Area(m->custom) < Area(s.large)) return At(s, m->custom_at, m->custom);
  // The large size grows equally round the normal window.
  return At(s, {now.x - (s.large.cx - s.normal.cx) / 2, now.y - (s.large.cy - s.normal.cy) / 2},
            s.large);
}

FramePlace FromMax(const FrameSizes& s, FrameMemory* m) {
  const POINT p = m->normal_at;
  // The initial -4000 fails here (-4000 + 800 is below 10), so on 1920 x 1080 the window is
  // centred at (560, 240).
  const bool onScreen = p.x + s.normal.cx >= 10 && p.x <= s.max.cx - 10 &&
                        p.y + s.normal.cy >= 10 && p.y <= s.max.cy - 10;
  if (!onScreen) m->normal_at = {(s.max.cx - s.normal.cx) / 2, (s.max.cy - s.normal.cy) / 2};
  return At(s, m->normal_at, s.normal);
}

}  // namespace

FrameSizes CalcFrameSizes(int w, int h) {
  FrameSizes s;
  if (w >= 800 && h >= 600) {
    s.normal = {800, 600};
    if (w >= 1024 && h >= 768) {
      s.large = {1024, 768};
      s.max = {w, h};
    } else {
      // 1920 x 700 gives 1024 x 700 for both, leaving no separate large step.
      s.max = s.large = {std::min(w, 1024), std::min(h, 768)};
    }
  } else {
    s.normal = s.max = s.large = {std::min(w, 800), std::min(h, 600)};
  }
  return s;
}

FramePlace NextFramePlace(const FrameSizes& s, const FramePlace& now, FrameMemory* m) {
  const SIZE size = now.size;
  const POINT at = now.at;
  const bool separate = !Same(s.normal, s.max);
  if (separate && Same(size, s.normal)) return FromNormal(s, at, m);
  if (separate && Same(size, s.max)) return FromMax(s, m);
  if (Same(size, s.large)) {
    m->large_at = at;
    if (Bigger(m->custom, s.normal) && Area(m->custom) > Area(s.large))
      return At(s, m->custom_at, m->custom);
    return Maximised(s);
  }
  // A size the user dragged becomes the custom size.
  m->custom = size;
  m->custom_at = at;
  if (!Bigger(size, s.normal)) return Maximised(s);
  // Until a large position is recorded, large_at is -4000 and At brings it to (0, 0).
  if (!Same(s.large, s.max) && Area(size) < Area(s.large)) return At(s, m->large_at, s.large);
  return Maximised(s);
}

FramePlace PlaceFrameOnScreen(const FrameSizes& s, const FramePlace& stored, int screenW, int screenH) {
  if (stored.size.cx < 1 || stored.size.cy < 1) return {{0, 0}, s.max};
  const LONG width = std::max(stored.size.cx, s.normal.cx);
  const LONG height = std::max(stored.size.cy, s.normal.cy);
  LONG left = stored.at.x, top = stored.at.y;
  // On a 1920 wide screen, a left of 1910 with width 800 becomes 1120, flush with the right edge.
  if (left > screenW - 20) left = screenW - width;
  if (top > screenH - 20) top = screenH - height;
  if (left + width < 20) left = 0;
  if (top + height < 20) top = 0;
  return {{left, top}, {width, height}};
}
