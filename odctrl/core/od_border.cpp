/*
 * Paints a frame inside a rectangle, first as plain strips of the set widths and then with the
 * pictures laid over them. PartRect places each picture by its own frame size, and both DrawBorder
 * and CreateWindowRegion use it, so the region with the keyed-out pixels matches what is painted.
 * The strip widths do not affect where the pictures go.
 */
#include "od_border.h"

#include <algorithm>

CODBorder::CODBorder()
    : m_colors{GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW),
               GetSysColor(COLOR_3DDKSHADOW)} {}

// The old widths are copied out before the new ones overwrite them. Either pointer may be null, so
// a null `widths` only reads.
void CODBorder::SetBorderWidths(const int widths[4], int oldWidths[4]) {
  if (oldWidths) std::copy(m_widths, m_widths + 4, oldWidths);
  if (widths) std::copy(widths, widths + 4, m_widths);
}

void CODBorder::GetBorderWidths(int widths[4]) const {
  if (widths) std::copy(m_widths, m_widths + 4, widths);
}

COLORREF CODBorder::SetBorderColor(COLORREF colour, int index) {
  if (index < 0 || index > 3) return static_cast<COLORREF>(-1);
  return std::exchange(m_colors[index], colour);
}

COLORREF CODBorder::GetBorderColor(int index) const {
  return index < 0 || index > 3 ? static_cast<COLORREF>(-1) : m_colors[index];
}

// Where DrawBorder puts each picture: edges along their side as thick as the picture's frame,
// corners in a frame-sized rectangle in their corner.
RECT CODBorder::PartRect(int part, const RECT& r) const {
  // In a rectangle from 0 to 100 across, a right-hand picture 8 pixels wide gets 92 to 100.
  const SIZE s = m_images[part].GetSize();
  switch (part) {
    case kLeft: return RECT{r.left, r.top, r.left + s.cx, r.bottom};
    case kRight: return RECT{r.right - s.cx, r.top, r.right, r.bottom};
    case kTop: return RECT{r.left, r.top, r.right, r.top + s.cy};
    case kBottom: return RECT{r.left, r.bottom - s.cy, r.right, r.bottom};
    case kTopLeft: return RECT{r.left, r.top, r.left + s.cx, r.top + s.cy};
    case kTopRight: return RECT{r.right - s.cx, r.top, r.right, r.top + s.cy};
    case kBottomLeft: return RECT{r.left, r.bottom - s.cy, r.left + s.cx, r.bottom};
    default: return RECT{r.right - s.cx, r.bottom - s.cy, r.right, r.bottom};
  }
}

void CODBorder::DrawBorder(CDC* dc, RECT* rect, UINT /*flags*/) {
  if (!dc || !rect) return;
  const int left = m_widths[0], top = m_widths[1], right = m_widths[2], bottom = m_widths[3];
  // Four zero widths turn off the whole border, pictures included.
  if (!left && !top && !right && !bottom) return;
  const RECT& r = *rect;
  dc->FillSolidRect(r.left, r.top, left, r.bottom - r.top, m_colors[0]);
  dc->FillSolidRect(r.right - right, r.top, right, r.bottom - r.top, m_colors[0]);
  dc->FillSolidRect(r.left, r.top, r.right - r.left, top, m_colors[0]);
  dc->FillSolidRect(r.left, r.bottom - bottom, r.right - r.left, bottom, m_colors[0]);
  // The enum lists edges before corners, so corner pictures land on top of the edge pictures'
  // ends.
  for (int part = kLeft; part < kParts; ++part) {
    CODImage& image = m_images[part];
    if (image.IsEmpty()) continue;
    RECT where = PartRect(part, r);
    // Edges repeat their picture; corners keep their own draw mode.
    const int mode = part <= kBottom ? image.SetDrawMode(CODImage::kTiled) : image.GetDrawMode();
    image.Draw(dc, &where, 0);
    // For a corner `mode` is the mode it already has, so this changes nothing.
    image.SetDrawMode(mode);
  }
}

// The caller owns the region returned.
HRGN CODBorder::CreateWindowRegion(RECT* rect) {
  if (!rect) return nullptr;
  HRGN result = nullptr;
  for (int part = kLeft; part < kParts; ++part) {
    CODImage& image = m_images[part];
    RECT where = PartRect(part, *rect);
    const int mode = part <= kBottom ? image.SetDrawMode(CODImage::kTiled) : image.GetDrawMode();
    HRGN clear = image.GetTransparentRegion(&where, 0);
    image.SetDrawMode(mode);
    if (!clear) continue;
    // The first region found becomes the result itself; later ones are merged into it and then
    // deleted.
    if (!result) {
      result = clear;
      continue;
    }
    CombineRgn(result, result, clear, RGN_OR);
    DeleteObject(clear);
  }
  return result;
}
