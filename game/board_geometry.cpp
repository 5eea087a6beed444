// The pixel geometry of the board's points.
#include "board_geometry.h"

// The height alone sets the size. A view of 800 x 600 gives a half-spacing of 17, an extent of 561
// and the origin (119, 19).
BoardGeometry BoardGeometry::ForClient(int cx, int cy) {
  const int half = cy / 34;
  const int extent = 33 * half;
  return {(cx - extent) / 2, (cy - extent) / 2, half, half, extent, extent};
}

// Starting w / 2 early centres the point's own grid cell in a rectangle two cells wide, so
// neighbouring rectangles meet without a gap.
RECT BoardGeometry::PointRect(int sx, int sy) const {
  RECT r;
  r.left = X + 2 * w * sx - w / 2;
  r.top = Y + 2 * h * sy - h / 2;
  r.right = r.left + 2 * w;
  r.bottom = r.top + 2 * h;
  return r;
}

BOOL BoardGeometry::HitTest(int px, int py, LONG* sx, LONG* sy) const {
  // A view too small for a board has spacings of 0: nothing is on it.
  if (w <= 0 || h <= 0) return FALSE;
  // These limits also keep the divisions below within 0 to 16; without the lower ones, a slightly
  // negative offset would round to 0.
  if (px < X - w / 2 || px >= X + w / 2 + W || py < Y - h / 2 || py >= Y + h / 2 + H) return FALSE;
  *sx = (px - X + w / 2) / (2 * w);
  *sy = (py - Y + h / 2) / (2 * h);
  return TRUE;
}

BOOL BlitPoint(HDC dc, HDC backBuffer, const BoardGeometry& geometry, int seat, BOOL clockWise,
               int x, int y) {
  LONG sx = x, sy = y;
  TurnToScreen(seat, clockWise, sx, sy);
  const RECT r = geometry.PointRect(sx, sy);
  return BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, backBuffer, r.left, r.top,
                SRCCOPY);
}
