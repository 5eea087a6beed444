// CBlinkButton: a picture control that shows the frames of a bitmap strip in turn on a timer.
#pragma once

#include "afx.h"

/// A blinking or animated marker: the frames of a masked strip, one after another while the control
/// is visible.
class CBlinkButton : public CStatic {
 public:
  CBlinkButton() = default;
  ~CBlinkButton() override = default;

  /// Takes over the parent's dialog item `id` and starts blinking; false when the strip or the
  /// item is missing.
  BOOL Create(CWnd* parent, UINT id, UINT bitmapId, int frameWidth, int frameHeight, COLORREF mask, UINT intervalMs);
  /// Loads the strip (frames of frameWidth x frameHeight, `mask` transparent), subclasses the item
  /// when asked, sizes the window to one frame keeping its top-left and starts the timer at frame 0.
  BOOL Init(CWnd* parent, UINT id, BOOL subclass, UINT bitmapId, int frameWidth, int frameHeight, COLORREF mask,
            UINT intervalMs);
  /// While hidden the frames still advance but none is drawn.
  void SetHidden(BOOL hidden);
  BOOL IsHidden() const { return m_hidden; }
  int GetFrame() const { return m_frame; }
  int GetFrameCount() const { return m_frames.GetImageCount(); }

 protected:
  void OnTimer(UINT_PTR id);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc) { return TRUE; }
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr UINT_PTR kTimer = 1;

  void Validate();

  CImageList m_frames;
  int m_frame = 0;
  BOOL m_hidden = FALSE;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CStatic::Create;
};
