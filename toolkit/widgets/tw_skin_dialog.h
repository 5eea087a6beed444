// CTWSkinDialog: the base of the toolkit's skinned dialogs. Without a system frame it draws its
// own from the skin (a nine-grid frame picture, the caption text, caption buttons), cuts its
// window region from the picture's transparent colour and does its own hit testing for the
// resize borders, caption dragging and the caption buttons. An empty skin section leaves a plain
// CDialog.
#pragma once

#include "afx.h"
#include "resource_ids.h"
#include "tw_bitmap.h"
#include "widgets/tw_caption_buttons.h"

/// The user data a created skinned dialog carries (GWL_USERDATA).
inline constexpr LONG kTWSkinDialogMark = 10011;
/// WM_COPYDATA requests: hide the dialog, show it again.
inline constexpr ULONG_PTR kTWSkinHideRequest = 0xEBEBEB00;
inline constexpr ULONG_PTR kTWSkinShowRequest = 0xEBEBEB01;

class CTWSkinDialog : public CDialog {
  DECLARE_DYNAMIC(CTWSkinDialog)
 public:
  /// The hit-test rectangles, in this order.
  enum HitRect {
    kTopLeftA, kTopLeftB, kBottomLeftA, kBottomLeftB, kTopRightA, kTopRightB, kBottomRightA, kBottomRightB,
    kLeft, kRight, kTop, kBottom, kCaption, kIcon, kHitRectCount
  };

  explicit CTWSkinDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CTWSkinDialog() override;

  /// The skin section becomes "TWDLG_" followed by the name.
  void SetSkinSection(LPCSTR name);
  LPCSTR GetSkinSection() const { return m_szSection; }
  BOOL IsSkinned() const { return m_szSection[0] != '\0'; }
  void ShowTitle(BOOL show) { m_bShowTitle = show; }
  /// The client rectangle less the border and the caption (the plain client rectangle when
  /// unskinned).
  void GetInnerRect(RECT* rect) const;
  INT_PTR DoModal() override;
  /// An etched frame around a dialog item with the item's text in a gap near its left edge.
  void DrawGroupBox(CDC* dc, int itemId, COLORREF text, COLORREF light, COLORREF dark);

  /// A new region for the current window size, or none.
  virtual HRGN BuildWindowRegion();
  virtual void OnDrawBackground(CDC* dc) {}
  virtual void OnDrawForeground(CDC* dc) {}
  /// Draws a skin icon at 32 x 32 where the control stands (nothing without icon or control).
  void DrawIconAt(CDC* dc, HICON icon, CWnd& control);

  // What the skin gave, for the derived dialogs.
  int GetBorderWidth() const { return m_nBorderWidth; }
  int GetCaptionHeight() const { return m_nCaptionHeight; }
  COLORREF GetControlTextColor() const { return m_crCtrlText; }
  CTWCaptionButtonSet& GetCaptionButtons() { return m_captionButtons; }
  const RECT& GetHitRect(HitRect which) const { return m_rcHit[which]; }
  BOOL IsInModalRun() const { return m_bInModal; }
  const CTWBitmap& GetFramePicture() const { return m_bmpFrame; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
  void OnNcPaint();
  void OnPaint();
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void OnSize(UINT type, int cx, int cy);
  void OnWindowPosChanged(WINDOWPOS* pos);
  LRESULT OnNcHitTest(CPoint point);
  void OnNcLButtonDown(UINT hit, CPoint point);
  void OnNcMouseMove(UINT hit, CPoint point);
  void OnNcLButtonUp(UINT hit, CPoint point);
  void OnNcLButtonDblClk(UINT hit, CPoint point);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
  void OnSkinClose();
  void OnSkinMaximize();
  DECLARE_MESSAGE_MAP()

 private:
  int ReadSkin();
  bool LoadFramePictures();
  void ReadRegionSource(LPCSTR pictureKey);
  bool AddCaptionButtons();
  void LayoutCaptionButtons();
  void DrawFrame(CDC* dc);
  void DrawTitle(CDC* dc);
  void ToggleMaximized();
  void ReleaseLook();

  RECT m_rcHit[kHitRectCount]{};
  BOOL m_bVisibleBeforeHide = TRUE;
  CTWBitmap m_bmpFrame;
  CTWBitmap m_bmpFrameInactive;
  int m_nCellWidth = 0;
  int m_nCellHeight = 0;
  HBRUSH m_hCtrlBrush = nullptr;
  BOOL m_bShowTitle = TRUE;
  CFont m_fontTitle;
  COLORREF m_crTitle = 0xFFFFFF;
  BOOL m_bShapedFrame = TRUE;
  BOOL m_bResizable = FALSE;
  COLORREF m_crCtrlText = 0xFFFFFF;
  char m_szSection[256] = "";
  CTWCaptionButtonSet m_captionButtons;
  int m_nBorderWidth = 4;
  int m_nCaptionHeight = 20;
  BOOL m_bInModal = FALSE;
  int m_nMaxButtonIndex = 0;
  BOOL m_bMaxButton = FALSE;
  HRGN m_hRegionSource = nullptr;  // borrowed from the process-wide region cache
};
