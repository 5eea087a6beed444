/*
 * Drawing goes into a memory bitmap whose origin stands for the rectangle's top left corner, and
 * Flush copies it to the target in one step. The destructor flushes with a copy, so the target
 * must outlive the buffer unless Flush(FALSE) dropped it earlier.
 */
#include "od_buffer_dc.h"

CODBufferDC::~CODBufferDC() { Flush(TRUE); }

BOOL CODBufferDC::Create(CDC* target, RECT rect) {
  if (m_bCreated || !target) return FALSE;
  if (!CreateCompatibleDC(target)) return FALSE;
  if (!m_bitmap.CreateCompatibleBitmap(target, rect.right - rect.left, rect.bottom - rect.top)) {
    DeleteDC();
    return FALSE;
  }
  m_hOldBitmap = ::SelectObject(GetSafeHdc(), m_bitmap);
  m_pTarget = target;
  m_rect = rect;
  m_bCreated = TRUE;
  return TRUE;
}

void CODBufferDC::Flush(BOOL copyBack) {
  if (!m_bCreated) return;
  if (copyBack && m_pTarget)
    m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this, 0,
                      0, SRCCOPY);
  ::SelectObject(GetSafeHdc(), m_hOldBitmap);
  m_bitmap.DeleteObject();
  DeleteDC();
  m_bCreated = FALSE;
}

// Call this before painting only part of the buffer, since Flush copies the whole rectangle back.
void CODBufferDC::LoadBackground() {
  if (!m_bCreated || !m_pTarget) return;
  BitBlt(0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_pTarget, m_rect.left, m_rect.top,
         SRCCOPY);
}
