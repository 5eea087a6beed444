// CTWSpliteGrid: the bar's rectangle and drawing, and the mouse on the bar (drag, wheel, buttons).
#include <algorithm>

#include "rect_values.h"
#include "tw_button_item.h"
#include "tw_splitter_grid.h"

using tarvo::rects::Inside;

// Places, paints and drives the bar between the two children. The strip follows from m_rect and
// m_nSplitPos, and ActiveBarRect trims it to the part that is painted and answers the mouse. A
// press inside a shown child goes to that child; a press on the active part goes to the buttons
// first and otherwise starts a drag by storing the point and taking the capture. Captured moves
// and the wheel both end in MoveSplit, which shifts the bar, collapses a side or brings a hidden
// one back.
RECT CTWSpliteGrid::BarRect() const {
  const RECT& r = m_rect;
  if (m_bStacked) return RECT{r.left, r.top + m_nSplitPos, r.right, r.top + m_nSplitPos + m_nBarSize};
  return RECT{r.left + m_nSplitPos, r.top, r.left + m_nSplitPos + m_nBarSize, r.bottom};
}

RECT CTWSpliteGrid::ActiveBarRect() const {
  RECT bar = BarRect();
  LONG& start = m_bStacked ? bar.left : bar.top;
  LONG& end = m_bStacked ? bar.right : bar.bottom;
  const LONG length = end - start;
  // A fixed length takes precedence over the two end margins and is centred: a bar from 100 to 300
  // with length 80 becomes 160 to 240. A bar no longer than that stays whole.
  if (m_nKeepLength != 0) {
    if (length > m_nKeepLength) {
      start += (length - m_nKeepLength) / 2;
      end = start + m_nKeepLength;
    }
  } else {
    start += m_nKeepStart;
    end -= m_nKeepEnd;
  }
  return bar;
}

HCURSOR CTWSpliteGrid::SizingCursor() const {
  if (!g_pGridHost) return nullptr;
  return m_bStacked ? g_pGridHost->m_hSizeNS : g_pGridHost->m_hSizeWE;
}

int CTWSpliteGrid::DrawContent(CTWPicture* canvas) {
  int drew = 0;
  if (m_pLeft) drew |= m_pLeft->Draw(canvas, 1);
  if (m_pRight) drew |= m_pRight->Draw(canvas, 1);
  canvas->SetOrigin(m_rect.left, m_rect.top);
  DrawSlider(canvas);
  canvas->SetOrigin(0, 0);
  return drew;
}

void CTWSpliteGrid::DrawSlider(CTWPicture* canvas) {
  if (m_nBarSize == 0) return;
  RECT part = ActiveBarRect();
  // DrawContent has moved the canvas origin to the grid's corner, so the frame coordinates must
  // lose that offset or it would count twice.
  OffsetRect(&part, -m_rect.left, -m_rect.top);
  // End margins larger than the bar turn the rectangle inside out, which IsRectEmpty reports as
  // empty too.
  if (IsRectEmpty(&part)) return;
  // This test also guarantees DrawBarPictures a middle picture, which it uses without a null
  // check.
  if (m_nBarMode == 0 || !m_pMiddlePic) {
    canvas->FillRect(part.left, part.top, part.right - part.left, part.bottom - part.top, m_crBar);
    return;
  }
  DrawBarPictures(canvas, part);
}

// The bar from its pictures: start, end, then the middle repeated between them. Along the bar the
// pictures keep their length; across it they are stretched when they are not the bar's thickness.
void CTWSpliteGrid::DrawBarPictures(CTWPicture* canvas, RECT part) {
  const bool across = m_bStacked;  // a stacked splitter's bar runs across the grid, left to right
  const int thick = m_nBarSize;
  auto len = [&](const CTWPicture* p) { return across ? p->GetWidth() : p->GetHeight(); };
  auto width = [&](const CTWPicture* p) { return across ? p->GetHeight() : p->GetWidth(); };
  LONG& start = across ? part.left : part.top;
  LONG& end = across ? part.right : part.bottom;
  const LONG side = across ? part.top : part.left;
  // One copy of `pic` (its first `length` pixels along the bar) at `at` along the bar.
  auto put = [&](const CTWPicture* pic, LONG at, int length) {
    const RECT src = across ? RECT{0, 0, length, pic->GetHeight()} : RECT{0, 0, pic->GetWidth(), length};
    if (width(pic) == thick) {
      canvas->BlitKeyed(pic, &src, across ? at : side, across ? side : at);
      return;
    }
    const RECT dst = across ? RECT{at, side, at + length, side + thick} : RECT{side, at, side + thick, at + length};
    canvas->StretchBlit(pic, &src, &dst);
  };
  if (m_pStartPic && len(m_pStartPic) > 0) {
    put(m_pStartPic, start, len(m_pStartPic));
    start += len(m_pStartPic);
  }
  if (m_pEndPic && len(m_pEndPic) > 0) {
    put(m_pEndPic, end - len(m_pEndPic), len(m_pEndPic));
    end -= len(m_pEndPic);
  }
  const int step = len(m_pMiddlePic);
  if (step < 1) return;
  // The last copy is cut to fit: a gap of 25 with a step of 10 gets pieces of 10, 10 and 5.
  for (LONG at = start; at < end; at += step) put(m_pMiddlePic, at, std::min<LONG>(step, end - at));
}

void CTWSpliteGrid::DrawTopLayer(CTWPicture* canvas) {
  if (m_pLeft) m_pLeft->DrawTopLayer(canvas);
  if (m_pRight) m_pRight->DrawTopLayer(canvas);
  for (int i = 0; i < m_arrButtons.GetCount(); ++i) m_arrButtons.GetAt(i)->Draw(canvas, 0, 0);
}

void CTWSpliteGrid::OnLButtonDown(int x, int y) {
  for (CTWGrid* child : {m_pLeft, m_pRight}) {
    if (Shown(child) && Inside(child->m_rect, x, y)) return child->OnLButtonDown(x, y);
  }
  if (g_pGridHost) g_pGridHost->m_pActiveGrid = this;
  if (m_bForceHide || m_nBarSize == 0 || !Inside(ActiveBarRect(), x, y)) return;
  // Buttons come before the drag test, so they work on a bar that cannot be dragged.
  for (int i = 0; i < m_arrButtons.GetCount(); ++i)
    if (m_arrButtons.GetAt(i)->OnLButtonDown(x, y)) return;
  if (!m_bDrag) return;
  SetCursor(LoadCursor(nullptr, m_bStacked ? IDC_SIZENS : IDC_SIZEWE));
  m_nPressX = x;
  m_nPressY = y;
  if (g_pGridHost) g_pGridHost->SetCapture(this);
}

void CTWSpliteGrid::OnMouseMove(int x, int y) {
  if (g_pGridHost && g_pGridHost->GetCaptureGrid() == this) {
    const int delta = m_bStacked ? y - m_nPressY : x - m_nPressX;
    // The press point advances only after a change, so refused distance adds up. With the left
    // child at its minimum of 60 and a bar of 4, a pull of 10 does nothing, but a pull of 57
    // leaves 3 and collapses the side.
    if (delta != 0 && MoveSplit(delta)) {
      m_nPressX = x;
      m_nPressY = y;
    }
    return;
  }
  // Moves reach both shown children without a hit test, unlike presses.
  for (CTWGrid* child : {m_pLeft, m_pRight})
    if (Shown(child)) child->OnMouseMove(x, y);
  if (!m_bForceHide)
    for (int i = 0; i < m_arrButtons.GetCount(); ++i) m_arrButtons.GetAt(i)->OnMouseMove(x, y);
  if (!m_bDrag || m_nBarSize == 0 || !Inside(ActiveBarRect(), x, y)) return;
  for (int i = 0; i < m_arrButtons.GetCount(); ++i)
    if (m_arrButtons.GetAt(i)->HitTest(x, y)) return;
  SetCursor(SizingCursor());
}

void CTWSpliteGrid::OnLButtonDblClk(int x, int y) {
  for (CTWGrid* child : {m_pLeft, m_pRight}) {
    if (Shown(child) && Inside(child->m_rect, x, y)) return child->OnLButtonDblClk(x, y);
  }
  if (g_pGridHost) g_pGridHost->m_pActiveGrid = this;
  if (m_bForceHide || m_nBarSize == 0 || !Inside(ActiveBarRect(), x, y)) return;
  const int count = m_arrButtons.GetCount();
  if (count == 0) return;
  for (int i = 0; i < count; ++i)
    if (m_arrButtons.GetAt(i)->HitTest(x, y)) return;
  // With one side hidden, a double click brings it back. With both shown, a single button tells
  // which side to hide; two buttons leave that open, so nothing happens.
  const bool left = Shown(m_pLeft), right = Shown(m_pRight);
  if (left && right) {
    if (count == 1) ToggleSide(m_arrButtons.GetAt(0)->GetCommand());
  } else if (right) {
    ToggleSide(1);
  } else if (left) {
    ToggleSide(2);
  }
}

void CTWSpliteGrid::OnMouseWheel(int delta) {
  if (m_nBarSize == 0 || !m_bDrag) return;
  // The bar may have slid away from under the pointer, so a sizing cursor is put back to the
  // arrow.
  if (MoveSplit(delta / 2) && g_pGridHost && GetCursor() == SizingCursor())
    SetCursor(g_pGridHost->m_hArrow);
}

int CTWSpliteGrid::MoveSplit(int delta) {
  const bool left = Shown(m_pLeft), right = Shown(m_pRight);
  if (delta < 1) {
    if (!left) return 0;
    const int size = ChildSize(m_pLeft) + delta;
    // For a left child of 100, minimum 60 and bar 4: a delta of -30 leaves 70 and moves the bar,
    // -45 leaves 55 and is refused, -97 leaves 3 and collapses the side.
    if (right && size >= m_nMinLeft) {
      SetSplit(m_nSplitPos + delta);
    } else if (right && size < m_nBarSize) {
      m_bForceHide = 0;
      CollapseLeft();
    } else if (!right && -delta > m_nMinRight && size >= m_nMinLeft) {
      // The right side is hidden here: it returns once the pull exceeds its minimum while the left
      // child keeps its own.
      SetSplit(m_nSplitPos + delta);
      m_pRight->SetVisible(1);
    } else {
      return 0;
    }
  } else {
    // The mirror case: the right child shrinks, and a hidden left one may return.
    if (!right) return 0;
    const int size = ChildSize(m_pRight) - delta;
    if (left && size >= m_nMinRight) {
      SetSplit(m_nSplitPos + delta);
    } else if (left && size < m_nBarSize) {
      m_bForceHide = 0;
      CollapseRight();
    } else if (!left && delta > m_nMinLeft && size >= m_nMinRight) {
      SetSplit(m_nSplitPos + delta);
      m_pLeft->SetVisible(1);
    } else {
      return 0;
    }
  }
  Invalidate();
  return 1;
}
