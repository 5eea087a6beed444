// CODHeaderCtrl: the library's skinned column header over the common header control. It paints
// every item over a themed background, keeps a record per item (width limits, tip, the owner's
// column id), shows one sort arrow, bounds divider drags and runs its own column dragging with a
// floating picture of the item (CODHeaderDragWnd) and a drop marker (CODHeaderDropWnd).
#pragma once

#include <string>
#include <vector>

#include "afx_ctrl.h"
#include "afx_gdi.h"
#include "mem_bitmap.h"

/// What the header keeps of each item besides the common control's own fields.
struct OD_HEADERITEM {
  enum : UINT {
    kFitContent = 0x1,   // the width follows the content
    kFitWithArrow = 0x2,  // that content width makes room for the sort arrow
    kFixedWidth = 0x4,   // cannot be resized: minimum = maximum = the current width
  };
  UINT nFlags = 0;
  int nMinWidth = 0;
  int nMaxWidth = 0;  // 0: none
  std::string strTip;
  int nColumnId = 0;
  LPARAM lUser = 0;
};

class CODHeaderCtrl : public CHeaderCtrl {
  DECLARE_DYNCREATE(CODHeaderCtrl)
 public:
  // SetProperty codes.
  enum { kPropMargin = 1, kPropArrowSize, kPropWidenByBorders, kPropDragCursor, kPropDropTarget, kPropToolTips,
         kPropFitToWidth };
  // Drag states (GetDragState).
  enum { kDragOutside = -1, kDragOverHeader = 0, kDragOverTarget = 1, kDragRefused = 2 };
  // The header's own extra style word.
  enum : DWORD { kNoTakeOff = 0x10 };
  // Background drawing modes: stretched over the client, or tiled at its size.
  enum { kBackStretch = 2, kBackTile = 3 };
  // The one tool id every item's tip answers to.
  static constexpr UINT_PTR kTipToolId = 0xFF37ED5D;

  CODHeaderCtrl();
  ~CODHeaderCtrl() override;

  /// Codes 1-7 (see the enum); 1 and a repaint when the code is known, else 0.
  int SetProperty(int code, int value);
  BOOL GetItemEx(int index, OD_HEADERITEM* record) const;
  BOOL SetItemEx(int index, const OD_HEADERITEM& record);
  BOOL SetItemRecord(int index, const OD_HEADERITEM& record);
  int GetColumnId(int index) const;
  BOOL SetColumnId(int index, int id);
  BOOL SetItemLimits(int index, int minimum, int maximum);
  int GetContentWidth(int index, BOOL withArrow);

  void SetSortState(int item, BOOL ascending);
  /// The sort item (-1 none) and, when asked, its direction.
  int GetSortState(BOOL* ascending = nullptr) const;
  int GetDragState() const { return m_nDragState; }
  /// The marker at the order under a client point (+1 right of the item's middle).
  int SetDropMarker(POINT point);
  /// The marker before the item at an order (count: after the last); outside 0..count removes it.
  int SetDropMarker(int position);
  int GetDropMarkerPos() const { return m_nDropPos; }

  int GetHeight() const;
  void SetHeight(int height) { m_nFixedHeight = height; }
  void SetDropMarkerColor(COLORREF colour);
  COLORREF GetDropMarkerColor() const;
  COLORREF SetTextColor(COLORREF colour, BOOL redraw = TRUE);
  COLORREF GetTextColor() const { return m_crText; }
  /// Light -1 leaves the light line out.
  void SetDividerColors(COLORREF dark, COLORREF light, BOOL redraw = TRUE);
  void SetExtraStyle(DWORD style) { m_dwExtraStyle = style; }
  DWORD GetExtraStyle() const { return m_dwExtraStyle; }
  void SetBufferedPaint(BOOL on) { m_bBuffered = on; }
  BOOL GetBufferedPaint() const { return m_bBuffered; }

  /// Takes a copy of the bitmap (deleted afterwards when asked); null clears the picture.
  BOOL SetBackgroundImage(BOOL deleteAfter, HBITMAP bitmap, int mode, BOOL redraw = TRUE);
  BOOL SetBackgroundImage(UINT bitmapId, int mode, BOOL redraw = TRUE);
  BOOL SetBackgroundImage(UINT pictureId, LPCSTR type, int mode, BOOL redraw = TRUE);
  BOOL SetBackgroundImage(LPCSTR file, int mode, BOOL redraw = TRUE);
  BOOL SetLeftShadowImage(BOOL deleteAfter, HBITMAP bitmap, BOOL redraw = TRUE);
  void SetRedraw(BOOL on) { m_bRedraw = on; }

  /// Shares the client width of the parent among the items after `item` (-1: all of them).
  void FitToWidth(int item = -1);

  void DrawItem(LPDRAWITEMSTRUCT) override {}
  /// One item's face inside `rect` (already inset by the margin); `index` -2 for an item not in
  /// the header (the sort arrow then never shows).
  virtual void DrawHeaderItem(CDC* dc, const RECT& rect, const HDITEMA& item, int index);
  /// A focus frame just inside `rect`: a 1-pixel outline of the pen style in the colour, the
  /// spaces of a broken style in the DC's background colour. The list draws its focus with it.
  static void DrawFocusFrame(CDC* dc, const RECT& rect, COLORREF colour, int penStyle);
  /// The background: picture or fill colour, with the left shadow.
  void DrawBackground(CDC* dc, const RECT& client);
  /// The item under a client point as a tool; -1 and nothing filled when there is none.
  virtual INT_PTR OnToolHitTest(POINT point, TOOLINFOA* info) const;
  /// Shows each item's tip text when the mouse rests on it (property 6).
  BOOL EnableToolTips(BOOL enable = TRUE);
  CToolTipCtrl* GetToolTips() { return m_tips.GetSafeHwnd() ? &m_tips : nullptr; }

  HFONT GetHeaderFont() const { return m_font; }
  int GetMargin() const { return m_nMargin; }

  static void LoadThemeSettings();
  static COLORREF s_crText, s_crDividerLight, s_crDividerDark;
  static int s_nHeaderImageId, s_nLeftShadowImageId;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
  void ApplyTheme(int mode);
  LRESULT OnLayout(LPARAM lParam);
  LRESULT OnNotifyTip(NMHDR* header);
  LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void PaintAll(CDC* dc, const RECT& client);
  void DrawSortArrow(CDC* dc, int x, int y, BOOL ascending);
  void SetFontFrom(HFONT font);
  int TextWidth(const char* text);

  LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
  void ConfineDivider(int item);
  void BeginColumnDrag();
  void TrackColumnDrag(POINT point);
  void EndColumnDrag(BOOL notify);
  int PositionAt(POINT point) const;
  void RelayToTips(UINT message, WPARAM wParam, LPARAM lParam);
  int OrderOf(int item) const;
  std::vector<int> DisplayOrder() const;
  void SetItemWidth(int index, int width);
  int ItemWidth(int index) const;
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_records.size()); }

  BOOL m_bBuffered = TRUE;
  int m_nMargin = 6;
  int m_nImageWidth = 0, m_nImageHeight = 0;
  int m_nArrowWidth = 8, m_nArrowHeight = 8;
  BOOL m_bWidenByBorders = FALSE;
  UINT m_nDragCursorId = 0;
  HWND m_hDropTarget = nullptr;
  RECT m_rcDropTarget{};

  int m_nDragState = kDragOverHeader;
  int m_nPressed = -1;
  int m_nPressedOrder = -1;
  BOOL m_bPressedResizable = TRUE;
  UINT m_nPressedFlags = 0;
  HDITEMA m_pressedItem{};
  char m_szPressedText[80] = {};

  DWORD m_dwExtraStyle = 0;
  std::string m_strTitle;

  int m_nFitMode = 0;
  int m_nDropPos = -1;
  COLORREF m_crDropMarker = RGB(255, 0, 0);
  class CODHeaderDropWnd* m_pDropWnd = nullptr;

  BOOL m_bButtonDown = FALSE;
  BOOL m_bDragging = FALSE;
  BOOL m_bDividerDrag = FALSE;
  class CODHeaderDragWnd* m_pDragWnd = nullptr;
  POINT m_ptPress{};

  // The item under the mouse as the last hit test saw it.
  POINT m_ptHit{};
  int m_nHitItem = -1;
  UINT m_nHitFlags = 0;
  BOOL m_bHitResizable = TRUE;

  // The tip window and the item whose tool it holds (-1 none).
  CToolTipCtrl m_tips;
  INT_PTR m_nTipItem = -1;

  BOOL m_bAscending = TRUE;
  int m_nSortItem = -1;
  std::vector<OD_HEADERITEM> m_records;

  COLORREF m_crArrowLight = 0x598096, m_crArrowDark = 0x00020A;
  COLORREF m_crBack = 0;
  COLORREF m_crText = 0, m_crDividerLight = 0, m_crDividerDark = 0;
  LOGFONTA m_logFont{};
  HFONT m_font = nullptr;  // made from m_logFont
  int m_nFixedHeight = -1;
  CTWMemBitmap m_background, m_leftShadow;
  int m_nBackMode = kBackTile;
  BOOL m_bRedraw = TRUE;
};

/// The floating picture of a dragged item; it deletes itself once its window is gone.
class CODHeaderDragWnd : public CWnd {
 public:
  CODHeaderDragWnd();
  /// A topmost popup over `rect` (screen) showing `item` as the header draws it.
  BOOL Create(const RECT& rect, CODHeaderCtrl* header, int index, const HDITEMA& item);
  /// Centres the window on a screen point.
  void CentreOn(POINT point);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 private:
  void Paint();
  CODHeaderCtrl* m_pHeader = nullptr;
  int m_nIndex = -1;
  HDITEMA m_item{};
  char m_szText[80] = {};
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};

/// The drop marker: a 12-pixel-wide band of one colour centred on a divider.
class CODHeaderDropWnd : public CWnd {
 public:
  explicit CODHeaderDropWnd(COLORREF colour);
  ~CODHeaderDropWnd() override;
  BOOL Create();
  void SetHeight(int height) { m_nHeight = height; }
  void MoveTo(int x, int y);
  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return m_crColour; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 private:
  COLORREF m_crColour;
  HBRUSH m_brush;
  int m_nHeight = 20;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};
