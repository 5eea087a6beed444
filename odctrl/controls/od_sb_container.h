// CSBContainerWnd: the window that hosts a scrolling window beside two of the library's scroll
// bars (so the theme reaches them), lays them out and relays scrolling, notifications and the
// wheel between the bars, the hosted window and its own parent.
#pragma once

#include "od_ncmgr_wnd.h"
#include "od_scroll_bar.h"

class CSBContainerWnd : public CODNcMgrWnd, public CODScrollBarHost {
  DECLARE_DYNCREATE(CSBContainerWnd)

 public:
  // Bar indexes: the horizontal bar, the vertical bar, both.
  enum : int { kHorizontal = SB_HORZ, kVertical = SB_VERT, kBoth = SB_BOTH };
  enum : UINT { kHorizontalId = 1, kVerticalId = 2 };

  CSBContainerWnd();
  ~CSBContainerWnd() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  /// The window the container lays out beside its bars (one of its children), or null.
  void SetHostedWnd(CWnd* window);
  CWnd* GetHostedWnd() const { return m_pHosted; }

  /// The horizontal or the vertical bar; null for other indexes.
  CWnd* GetScrollBar(int bar) override { return GetScrollBarCtrl(bar); }
  CODScrollBarCtrl* GetScrollBarCtrl(int bar);
  /// Paints the square where both bars meet (the vertical bar's size-box part).
  virtual void DrawSizeBox(CDC* dc, RECT* rect);

  BOOL ShowScrollBar(int bar, BOOL show);
  BOOL IsScrollBarVisible(int bar);
  void SetScrollSizes(int verticalWidth, int horizontalHeight);
  int GetVerticalWidth() const { return m_nVBarWidth; }
  int GetHorizontalHeight() const { return m_nHBarHeight; }

  // Forwarders to bar 0, 1, or (3) both.
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  int GetScrollPos(int bar);
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int bar, LPINT minPos, LPINT maxPos);
  void SetPage(int bar, int page, BOOL redraw = TRUE);
  int GetPage(int bar);
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
  BOOL EnableScrollBar(int bar, UINT arrows);
  void SetThumbSize(int bar, int mode, int size);
  void SetMinThumbLength(int bar, int pixels);
  void SetBarThickness(int bar, int pixels);
  BOOL SetSkinBitmap(int bar, HBITMAP bitmap);
  BOOL SetSkinBitmap(int bar, UINT resourceId);
  BOOL SetSkinBitmap(int bar, UINT resourceId, LPCSTR type);
  BOOL SetSkinBitmap(int bar, LPCSTR fileName);
  void SetSkin(int bar, int arrowLength, int arrowThickness, int thumbEnd, int thumbThickness);
  void SetColors(int bar, COLORREF track, COLORREF face, COLORREF shadow);
  void SetBarRedraw(int bar, BOOL redraw);

  static void LoadThemeSettings();
  void ApplyTheme();
  static int s_nScrollSize, s_nScrollImageId, s_nMinSliderSize;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT create);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  template <typename Fn>
  void ForBars(int bar, Fn fn);
  void RecalcLayout();
  BOOL SizeBoxRect(RECT* rect);

  CWnd* m_pHosted = nullptr;
  CODScrollBarCtrl m_hBar, m_vBar;
  int m_nVBarWidth = 13, m_nHBarHeight = 13;
  int m_nVThickness = 13, m_nHThickness = 13;
  int m_nLastWidth = -1, m_nLastHeight = -1;
  BOOL m_bCreatedBySelf = FALSE;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CODNcMgrWnd::Create;
};
