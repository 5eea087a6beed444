// CRoundDialog: a dialog without the system frame that paints a frame of ten bitmaps in its
// non-client area, with a caption, its own close button, and optionally rounded corners.
#pragma once

#include "afx_dlg.h"

class CRoundDialog : public CDialog {
 public:
  /// The frame's pictures, in the order the resources are numbered.
  enum Part {
    kTopLeft, kTop, kTopRight, kLeft, kRight, kBottomLeft, kBottom, kBottomRight, kBackground, kCloseStrip,
    kParts
  };
  static constexpr COLORREF kTransparent = RGB(255, 0, 255);

  CRoundDialog() = default;
  explicit CRoundDialog(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
  ~CRoundDialog() override;

  /// Paints the frame (and the caption when it draws one) into the window DC.
  virtual void OnNcPaint();

  /// The ten pictures as resources firstId ... firstId + 9 of type `type` (NULL: bitmaps) of the
  /// module; false (none kept) unless every one loads.
  BOOL LoadFrameBitmaps(UINT firstId, LPCSTR type, HMODULE module);
  /// Clips the window to a rounded rectangle with a w x h corner ellipse (both at least 1), or
  /// removes the clipping.
  void SetRoundCorners(int w, int h);

  HBITMAP GetFrameBitmap(int part) const { return m_hBitmaps[part]; }
  SIZE GetFrameSize(int part) const { return m_sizes[part]; }
  /// Where the close button stands, in window coordinates.
  CRect GetCloseRect() const;
  BOOL IsCloseHovered() const { return m_bCloseHover; }
  BOOL IsClosePressed() const { return m_bClosePressed; }

 protected:
  BOOL OnInitDialog() override;
  void OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  LRESULT OnNcHitTest(CPoint point);
  void OnNcLButtonDown(UINT hit, CPoint point);
  void OnNcLButtonUp(UINT hit, CPoint point);
  void OnNcMouseMove(UINT hit, CPoint point);
  void OnNcLButtonDblClk(UINT hit, CPoint point);
  void OnNcRButtonDown(UINT hit, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

  /// Frees the ten pictures.
  void DeleteFrameBitmaps();
  BOOL HasFrame() const;

  HBITMAP m_hBitmaps[kParts]{};
  SIZE m_sizes[kParts]{};
  BOOL m_bCloseHover = FALSE;
  BOOL m_bClosePressed = FALSE;
  BOOL m_bDrawCaption = TRUE;
  CFont* m_pCaptionFont = nullptr;
  COLORREF m_crCaption = 0;
};
