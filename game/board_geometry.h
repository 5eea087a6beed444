// Where the board's points lie in the view: the pixel rectangle of a point and the hit test of a
// click, and copying a point from the view's back buffer.
#pragma once

#include "board.h"
#include "windows.h"

/// The board's place in the view: origin (X, Y), point half-spacings w and h, extent W x H.
struct BoardGeometry {
  int X = 0;
  int Y = 0;
  int w = 0;
  int h = 0;
  int W = 0;
  int H = 0;

  /// The board laid out in a view of cx x cy pixels: square points of half-spacing cy / 34,
  /// the 33 half-spacings of the board centred.
  static BoardGeometry ForClient(int cx, int cy);
  /// The pixel rectangle of screen grid point (sx, sy).
  RECT PointRect(int sx, int sy) const;
  /// The screen grid point of a click at (px, py); FALSE when the click is off the board (always
  /// for a board of no size).
  BOOL HitTest(int px, int py, LONG* sx, LONG* sy) const;
};

/// Copies the rectangle of board point (x, y), turned to the screen for own seat `seat`, from
/// the back buffer to dc.
BOOL BlitPoint(HDC dc, HDC backBuffer, const BoardGeometry& geometry, int seat, BOOL clockWise,
               int x, int y);
