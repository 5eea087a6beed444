// CODBorder: a border of four widths and four colours, with eight pictures for its edges and corners.
#pragma once

#include "od_image.h"

class CODBorder {
 public:
  enum Part { kLeft, kRight, kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kParts };

  CODBorder();
  virtual ~CODBorder() = default;

  /// Stores left, top, right and bottom; the old ones go to `oldWidths` when given.
  void SetBorderWidths(const int widths[4], int oldWidths[4]);
  void GetBorderWidths(int widths[4]) const;
  /// The old colour, or -1 (nothing changed) for an index outside 0 to 3.
  COLORREF SetBorderColor(COLORREF colour, int index);
  COLORREF GetBorderColor(int index) const;
  virtual void DrawBorder(CDC* dc, RECT* rect, UINT flags);
  /// The keyed-out parts of the pictures where DrawBorder puts them, or null when there are none.
  HRGN CreateWindowRegion(RECT* rect);

  CODImage m_images[kParts];

 private:
  RECT PartRect(int part, const RECT& rect) const;

  COLORREF m_colors[4];
  int m_widths[4] = {2, 2, 2, 2};
};
