// CODScrollCtrl: document and page sizes, which bars it needs, scrolling by code, by distance and
// by the wheel, its buffered paint, and its scroll-bar calls routed to a container's bars.
#include "od_scroll_ctrl.h"

#include <algorithm>

#include "od_buffer_dc.h"
#include "od_sb_container.h"
#include "od_theme.h"

// Lets MFC create the window from its runtime class, which needs the default constructor.
IMPLEMENT_DYNCREATE(CODScrollCtrl, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODScrollCtrl, CODNcMgrWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_MBUTTONDOWN()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

int GetMouseScrollLines() {
  // The initializer runs on the first call only, so a later change of the system setting is not
  // seen by this process. The page setting becomes -1, which OnMouseWheel checks for before it
  // multiplies by the line count.
  static const int lines = [] {
    UINT value = 0;
    if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &value, 0)) return 3;
    return value == WHEEL_PAGESCROLL ? -1 : static_cast<int>(value);
  }();
  return lines;
}

CODScrollCtrl::CODScrollCtrl() = default;

CODScrollCtrl::~CODScrollCtrl() {
  // The anchor object deletes itself when its window is destroyed, so there is no delete here.
  // OnDestroy normally leaves the pointer null before this runs.
  if (m_pAnchor && m_pAnchor->GetSafeHwnd()) m_pAnchor->DestroyWindow();
}

BOOL CODScrollCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The class has to be registered before the window is created from it. CS_DBLCLKS makes Windows
  // send double-click messages, and a system colour index plus one is the form a window class
  // accepts in place of a brush.
  ODRegisterControlClass(GetWndClassName(), CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  return CWnd::Create(GetWndClassName(), nullptr, style, rect, parent, id);
}

// Looks the parent up on every call, so nothing goes stale when the window is moved to another
// parent. Null, also when there is no window yet, sends the callers to the window's own bars.
CSBContainerWnd* CODScrollCtrl::Container() const {
  CWnd* parent = m_hWnd ? GetParent() : nullptr;
  return IsParentSBContainer(parent) ? dynamic_cast<CSBContainerWnd*>(parent) : nullptr;
}

CODScrollBarCtrl* CODScrollCtrl::GetScrollBarCtrl(int bar) const {
  CSBContainerWnd* container = Container();
  return container ? container->GetScrollBarCtrl(bar) : nullptr;
}

void CODScrollCtrl::SetRedraw(BOOL redraw) {
  CODNcMgrWnd::SetRedraw(redraw);
  // The container's bars are separate windows, so holding back this window's drawing does not
  // reach them; they are told separately.
  if (CSBContainerWnd* container = Container()) container->SetBarRedraw(SB_BOTH, redraw);
}

// ---- Scroll-bar calls: the container's bars, else the window's own ----

BOOL CODScrollCtrl::EnableScrollBar(int bar, UINT arrows) {
  if (CSBContainerWnd* c = Container()) return c->EnableScrollBar(bar, arrows);
  return ::EnableScrollBar(m_hWnd, static_cast<UINT>(bar), arrows);
}

BOOL CODScrollCtrl::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
  if (CSBContainerWnd* c = Container()) return c->GetScrollInfo(bar, info, mask);
  if (!info) return FALSE;
  // The mask argument replaces whatever fMask held, but the caller must still fill in cbSize, as
  // Windows requires and GetScrollLimit does.
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}

BOOL CODScrollCtrl::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  if (CSBContainerWnd* c = Container()) return c->SetScrollInfo(bar, info, redraw);
  ::SetScrollInfo(m_hWnd, bar, info, redraw);
  // The Windows call returns the thumb position and not success, so a position of 0 must not be
  // passed on as failure.
  return TRUE;
}

int CODScrollCtrl::GetScrollPos(int bar) const {
  if (CSBContainerWnd* c = Container()) return c->GetScrollPos(bar);
  return ::GetScrollPos(m_hWnd, bar);
}

int CODScrollCtrl::SetScrollPos(int bar, int pos, BOOL redraw) {
  if (CSBContainerWnd* c = Container()) return c->SetScrollPos(bar, pos, redraw);
  return ::SetScrollPos(m_hWnd, bar, pos, redraw);
}

void CODScrollCtrl::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const {
  // Returning the void call ends the method here, so the window's own bars are left alone when
  // there is a container.
  if (CSBContainerWnd* c = Container()) return c->GetScrollRange(bar, minPos, maxPos);
  ::GetScrollRange(m_hWnd, bar, minPos, maxPos);
}

void CODScrollCtrl::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
  if (CSBContainerWnd* c = Container()) return c->SetScrollRange(bar, minPos, maxPos, redraw);
  ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}

void CODScrollCtrl::ShowScrollBar(UINT bar, BOOL show) {
  if (CSBContainerWnd* c = Container()) {
    c->ShowScrollBar(static_cast<int>(bar), show);
    return;
  }
  ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show);
}

void CODScrollCtrl::CheckScrollBars(BOOL& hasHorizontal, BOOL& hasVertical) const {
  if (CSBContainerWnd* c = Container()) {
    hasHorizontal = c->IsScrollBarVisible(SB_HORZ);
    hasVertical = c->IsScrollBarVisible(SB_VERT);
    return;
  }
  // For the window's own bars Windows keeps the shown state in the style bits, which ShowScrollBar
  // changes.
  hasHorizontal = (GetStyle() & WS_HSCROLL) != 0;
  hasVertical = (GetStyle() & WS_VSCROLL) != 0;
}

int CODScrollCtrl::GetScrollLimit(int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE)) return 0;
  // A range of 0..999 with page 200 gives 999 - 199 = 800, the position at which the last page
  // just fills the view. Pages of 0 and 1 take nothing off, and a page larger than the range gives
  // 0.
  return std::max(0, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

// ---- Sizes and positions ----

void CODScrollCtrl::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line) {
  const int oldMode = m_nMapMode;
  m_nMapMode = mapMode;
  m_totalLog = total;
  m_pageLog = page;
  m_lineLog = line;
  // Converts a logical size to pixels through a screen DC set to the mapping mode; in MM_TEXT the
  // units already agree. The absolute values are needed because in the metric modes the y axis
  // points up, which makes converted heights negative.
  auto device = [&](SIZE s) {
    CPoint p(s.cx, s.cy);
    if (m_hWnd && mapMode != MM_TEXT) {
      CWindowDC dc(nullptr);
      dc.SetMapMode(mapMode);
      dc.LPtoDP(&p);
    }
    return CSize(std::abs(p.x), std::abs(p.y));
  };
  m_totalDev = device(total);
  m_pageDev = device(page);
  m_lineDev = device(line);
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  // Without a window only the sizes are stored; the bars are set up when OnSize calls UpdateBars.
  if (!m_hWnd) return;
  UpdateBars();
  // A new mapping mode changes the scale of everything drawn, so the whole window is repainted and
  // not only what scrolling uncovers.
  if (oldMode != m_nMapMode) Invalidate(TRUE);
}

void CODScrollCtrl::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const {
  mapMode = m_nMapMode;
  total = m_totalDev;
  page = m_pageDev;
  line = m_lineDev;
}

CPoint CODScrollCtrl::GetDeviceScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

// The stand-in maps only MM_TEXT, where logical and device units agree.
CPoint CODScrollCtrl::GetScrollPosition() const { return GetDeviceScrollPosition(); }

void CODScrollCtrl::ScrollToPosition(POINT pt) { ScrollToDevicePosition(pt); }

void CODScrollCtrl::ScrollToDevicePosition(POINT pt) {
  const CPoint old = GetDeviceScrollPosition();
  BOOL hasH = FALSE, hasV = FALSE;
  CheckScrollBars(hasH, hasV);
  // Each coordinate is held between 0 and the bar's limit, and an axis without a bar always goes
  // to 0.
  const int x = hasH ? std::clamp(static_cast<int>(pt.x), 0, GetScrollLimit(SB_HORZ)) : 0;
  const int y = hasV ? std::clamp(static_cast<int>(pt.y), 0, GetScrollLimit(SB_VERT)) : 0;
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  // The contents move opposite to the position: going from 100 to 130 shifts them by -30. The
  // positions are set first because OnPaint reads them to place the document.
  if (x != old.x || y != old.y) ScrollWindow(old.x - x, old.y - y);
}

// Works in client coordinates, so the DC's origin must be at the client's corner. With a client of
// 300 by 200 and an unscrolled document of 250 by 150, it fills 250..300 over the full height,
// then 0..250 from 150 down.
void CODScrollCtrl::FillOutsideRect(CDC* dc, CBrush* brush) {
  CRect client;
  GetClientRect(&client);
  const CPoint pos = GetDeviceScrollPosition();
  const int right = m_totalDev.cx - pos.x, bottom = m_totalDev.cy - pos.y;
  if (right < client.right) {
    CRect r(std::max(0, right), client.top, client.right, client.bottom);
    dc->FillRect(&r, brush);
  }
  if (bottom < client.bottom) {
    // Stops at the document's right edge, so the corner already covered by the right strip is not
    // filled twice.
    CRect r(client.left, std::max(0, bottom), std::min<int>(client.right, std::max(0, right)), client.bottom);
    dc->FillRect(&r, brush);
  }
}

void CODScrollCtrl::ResizeParentToFit(BOOL shrinkOnly) {
  CWnd* frame = GetParent();
  if (!frame) return;
  CRect now, client;
  frame->GetWindowRect(&now);
  GetClientRect(&client);
  // The frame changes by the difference between document and client, which leaves its borders as
  // they are. A 400 wide document in a 500 wide client narrows the frame by 100; a 600 wide one
  // would widen it by 100, which shrinkOnly suppresses.
  const int dx = m_totalDev.cx - client.Width(), dy = m_totalDev.cy - client.Height();
  const int w = now.Width() + (shrinkOnly ? std::min(dx, 0) : dx);
  const int h = now.Height() + (shrinkOnly ? std::min(dy, 0) : dy);
  frame->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
