// CODBufferDC: an off-screen device context over a rectangle of a target, copied back when flushed.
#pragma once

#include "afx_gdi.h"

class CODBufferDC : public CDC {
 public:
  CODBufferDC() = default;
  ~CODBufferDC() override;

  /// A buffer of the rectangle's size compatible with the target; only when none is held.
  BOOL Create(CDC* target, RECT rect);
  /// With copyBack the buffer goes to the target at the rectangle; then it is dropped.
  void Flush(BOOL copyBack);
  /// The target's pixels under the rectangle into the buffer.
  void LoadBackground();
  void SetRect(const RECT& rect) { m_rect = rect; }
  const RECT& GetRect() const { return m_rect; }
  BOOL IsCreated() const { return m_bCreated; }
  RECT ToBuffer(const RECT& r) const {
    return RECT{r.left - m_rect.left, r.top - m_rect.top, r.right - m_rect.left, r.bottom - m_rect.top};
  }
  POINT ToBuffer(POINT p) const { return POINT{p.x - m_rect.left, p.y - m_rect.top}; }

 private:
  BOOL m_bCreated = FALSE;
  RECT m_rect{};
  CBitmap m_bitmap;
  HGDIOBJ m_hOldBitmap = nullptr;
  CDC* m_pTarget = nullptr;
};
