// CODScrollCtrl: a scrolling window with a document size, line and page sizes and the wheel, whose
// scroll bars are a scroll container's when it is hosted in one (its own otherwise); and
// CPanAnchorWnd, the round anchor of middle-button panning.
#pragma once

#include "od_ncmgr_wnd.h"
#include "od_scroll_bar.h"

class CODScrollCtrl;

/// The wheel's lines per notch from the system, asked once; 3 when it gives none; -1 a page.
int GetMouseScrollLines();

class CPanAnchorWnd : public CWnd {
 public:
  enum : UINT_PTR { kTimer = 0xE000 };
  static constexpr UINT kInterval = 50;
  static constexpr int kSize = 32;

  /// Opens the anchor centred on a screen point; it scrolls `owner` until a button or key ends it.
  BOOL Create(CPoint anchor, CODScrollCtrl* owner);
  CPoint GetAnchor() const { return m_anchor; }

 protected:
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id);
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void End();
  CPoint m_anchor;
  CODScrollCtrl* m_pOwner = nullptr;
  HCURSOR m_hCursor = nullptr;
  HCURSOR m_hOldCursor = nullptr;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};

class CODScrollCtrl : public CODNcMgrWnd {
  DECLARE_DYNCREATE(CODScrollCtrl)

 public:
  /// The message by which the window asks its parent for the area it may fill (a RECT*).
  enum : UINT { kQueryClientArea = 0x368 };

  CODScrollCtrl();
  ~CODScrollCtrl() override;

  /// Creates the window with the class GetWndClassName names (registered when missing).
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void SetRedraw(BOOL redraw) override;
  /// The container's bar when the parent is a scroll container, else null (the window's own bars).
  virtual CODScrollBarCtrl* GetScrollBarCtrl(int bar) const;
  virtual LPCSTR GetWndClassName() const { return "ODScrollCtrl"; }
  /// A tenth of the distance on each axis.
  virtual CSize GetWheelScrollDistance(CSize distance, BOOL horizontal, BOOL vertical);
  /// Low byte the horizontal SB_ code, high byte the vertical one (0xFF: none).
  virtual BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE);
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL doScroll = TRUE);

  /// Page 0: a tenth of the total; line 0: a tenth of the page.
  void SetScrollSizes(int mapMode, SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
  CPoint GetScrollPosition() const;
  void ScrollToPosition(POINT pt);
  CPoint GetDeviceScrollPosition() const;
  void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const;
  void ScrollToDevicePosition(POINT pt);
  void FillOutsideRect(CDC* dc, CBrush* brush);
  void ResizeParentToFit(BOOL shrinkOnly = TRUE);
  CSize GetTotalSize() const { return m_totalLog; }
  /// The last position of a bar: its range's maximum less (page - 1).
  int GetScrollLimit(int bar);
  void CheckScrollBars(BOOL& hasHorizontal, BOOL& hasVertical) const;
  void UpdateBars();

  BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH);
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const;
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  void ShowScrollBar(UINT bar, BOOL show = TRUE);

  CPanAnchorWnd* GetPanAnchor() const { return m_pAnchor; }
  void AnchorClosed(CPanAnchorWnd* anchor);

 protected:
  virtual void OnDraw(CDC* dc) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnSize(UINT type, int cx, int cy);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnMButtonDown(UINT flags, CPoint point);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

  int m_nMapMode = 0;
  CSize m_totalLog, m_pageLog, m_lineLog;
  CSize m_totalDev, m_pageDev, m_lineDev;

 private:
  class CSBContainerWnd* Container() const;
  int TrackPos(int bar, UINT pos) const;
  CSize TrueClientSize(BOOL& hasH, BOOL& hasV) const;
  BOOL AreaToFill(CSize* area) const;

  BOOL m_bInsideUpdate = FALSE;
  CPanAnchorWnd* m_pAnchor = nullptr;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CODNcMgrWnd::Create;
};
