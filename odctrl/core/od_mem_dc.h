// CODBkSnapshot, a copy of the parent's pixels under a control taken once for a see-through
// background, and CODMemDC, a device context that buffers drawing and copies it out at its end.
#pragma once

#include "afx_gdi.h"
#include "mem_bitmap.h"

class CODBkSnapshot : public CTWMemBitmap {
 public:
  CODBkSnapshot() = default;
  ~CODBkSnapshot() override { Reset(); }

  /// Copies the parent's pixels of the rectangle's size from `source`; drops any copy held.
  void Capture(CDC* parentDC, const RECT& size, POINT source);
  /// Draws the copy at the client rectangle's top-left, capturing first when none is held (the
  /// window rectangle in the parent's coordinates names where). 0 when a DC is missing.
  BOOL Draw(CDC* dc, CDC* parentDC, const RECT& client, const RECT& windowInParent);
  void Reset();
  BOOL IsCaptured() const { return m_bCaptured; }

 private:
  BOOL m_bCaptured = FALSE;
};

class CODMemDC : public CDC {
 public:
  /// Buffers drawing to `target` over `rect` (null: the target's clip box); with `copy` the
  /// target's present pixels are taken in first. A printing target is drawn on directly.
  CODMemDC(CDC* target, const RECT* rect = nullptr, BOOL copy = FALSE);
  ~CODMemDC() override;
  CODMemDC(const CODMemDC&) = delete;
  CODMemDC& operator=(const CODMemDC&) = delete;

  BOOL IsBuffering() const { return m_bMemory; }
  const RECT& GetRect() const { return m_rect; }

 private:
  CBitmap m_bitmap;
  HGDIOBJ m_hOldBitmap = nullptr;
  CDC* m_pTarget;
  RECT m_rect{};
  BOOL m_bMemory;
};
