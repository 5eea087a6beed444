/*
 * Two ways of keeping pixels off screen. The snapshot copies a parent's pixels on its first draw
 * and reuses that copy until it is reset or captured again. The memory DC sends drawing to a
 * bitmap and puts it on the target from its destructor, so the target must outlive it.
 */
#include "od_mem_dc.h"

void CODBkSnapshot::Capture(CDC* parentDC, const RECT& size, POINT source) {
  Reset();
  if (!parentDC) return;
  const int width = size.right - size.left, height = size.bottom - size.top;
  if (width <= 0 || height <= 0) return;
  CDC memory;
  CBitmap copy;
  if (!memory.CreateCompatibleDC(parentDC) || !copy.CreateCompatibleBitmap(parentDC, width, height)) return;
  CBitmap* old = memory.SelectObject(&copy);
  memory.BitBlt(0, 0, width, height, parentDC, source.x, source.y, SRCCOPY);
  // The bitmap leaves the memory DC before it is read and before its destructor runs, since GDI
  // will not delete a bitmap that is still selected.
  memory.SelectObject(old);
  m_bCaptured = CreateFromBitmap(copy);
}

BOOL CODBkSnapshot::Draw(CDC* dc, CDC* parentDC, const RECT& client, const RECT& windowInParent) {
  if (!dc || !parentDC) return FALSE;
  if (!m_bCaptured) Capture(parentDC, client, POINT{windowInParent.left, windowInParent.top});
  CTWMemBitmap::Draw(*dc, nullptr, client.left, client.top);
  return TRUE;
}

void CODBkSnapshot::Reset() {
  Free();
  m_bCaptured = FALSE;
}

CODMemDC::CODMemDC(CDC* target, const RECT* rect, BOOL copy) : m_pTarget(target), m_bMemory(!target->IsPrinting()) {
  if (rect)
    m_rect = *rect;
  else
    target->GetClipBox(&m_rect);
  if (!m_bMemory) {
    // Borrowed: the printer's handles are used as they are and let go at the end.
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
    m_bPrinting = TRUE;
    return;
  }
  CreateCompatibleDC(target);
  m_bitmap.CreateCompatibleBitmap(target, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
  m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap);
  // Lets callers keep the target's coordinates: for a rectangle starting at (10, 20), drawing at
  // (10, 20) lands on bitmap pixel (0, 0).
  SetWindowOrg(m_rect.left, m_rect.top);
  if (copy)
    BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, target, m_rect.left,
           m_rect.top, SRCCOPY);
}

CODMemDC::~CODMemDC() {
  if (m_bMemory) {
    m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this,
                      m_rect.left, m_rect.top, SRCCOPY);
    ::SelectObject(m_hDC, m_hOldBitmap);
  } else {
    // Cleared so that the base destructor does not delete the borrowed printer handles.
    m_hDC = m_hAttribDC = nullptr;
  }
  m_bitmap.DeleteObject();
}
