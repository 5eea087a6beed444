// CODScrollCtrl's scrolling: which bars the document needs, scrolling by code, by distance and by
// the wheel, its buffered paint, and middle-button panning with the anchor window.
#include <algorithm>

#include "od_buffer_dc.h"
#include "od_sb_container.h"
#include "od_scroll_ctrl.h"

// The area the window would have without its bars: a container shrinks the hosted window by the
// bars it shows.
CSize CODScrollCtrl::TrueClientSize(BOOL& hasH, BOOL& hasV) const {
  CRect client;
  GetClientRect(&client);
  CSize size(client.Width(), client.Height());
  CheckScrollBars(hasH, hasV);
  if (CSBContainerWnd* c = Container()) {
    // A horizontal bar costs height and a vertical one width: a client of 284 by 184 beside two 16
    // pixel bars gives 300 by 200.
    if (hasH) size.cy += c->GetHorizontalHeight();
    if (hasV) size.cx += c->GetVerticalWidth();
  }
  return size;
}

// The area the bars and the document share: the parent's answer to kQueryClientArea, else the
// window's own without its bars; false when there is none.
BOOL CODScrollCtrl::AreaToFill(CSize* area) const {
  RECT asked{};
  CWnd* parent = GetParent();
  // A nonzero answer means the parent filled in the rectangle. SendMessage returns only after the
  // parent has handled it, so passing the address of a local is sound. Only the size is used, not
  // the place.
  if (parent && parent->SendMessage(kQueryClientArea, 0, reinterpret_cast<LPARAM>(&asked))) {
    *area = CSize(asked.right - asked.left, asked.bottom - asked.top);
    return TRUE;
  }
  BOOL hasH = FALSE, hasV = FALSE;
  *area = TrueClientSize(hasH, hasV);
  return area->cx > 0 || area->cy > 0;
}

void CODScrollCtrl::UpdateBars() {
  // Showing or hiding a bar can resize the window, which comes back here through OnSize. The flag
  // stops that recursion, so every way out below must clear it.
  if (m_bInsideUpdate || !m_hWnd) return;
  m_bInsideUpdate = TRUE;
  CSize area;
  if (!AreaToFill(&area)) {
    ShowScrollBar(SB_BOTH, FALSE);
    m_bInsideUpdate = FALSE;
    return;
  }
  CSBContainerWnd* c = Container();
  const int barW = c ? c->GetVerticalWidth() : 0, barH = c ? c->GetHorizontalHeight() : 0;
  BOOL needH = m_totalDev.cx > area.cx, needV = m_totalDev.cy > area.cy;
  // One bar takes room from the other axis and may make it need a bar too.
  if (needH && !needV) needV = m_totalDev.cy > area.cy - barH;
  // With an area of 300 by 200, 16 pixel bars and a document of 290 by 250, the vertical bar
  // leaves 284 of width, so a horizontal bar is needed too. One test each way is enough, as both
  // are then on.
  if (needV && !needH) needH = m_totalDev.cx > area.cx - barW;
  const CSize visible(std::max(0, area.cx - (needV ? barW : 0)), std::max(0, area.cy - (needH ? barH : 0)));
  // Read before the bars are changed, since apply sets the position of an unneeded bar to 0 and
  // the old value is needed to move the contents.
  const CPoint pos = GetDeviceScrollPosition();
  auto apply = [&](int bar, BOOL need, int total, int page) {
    if (need) {
      // The range is inclusive, hence total - 1; with the page set, GetScrollLimit then comes to
      // total - page. For 1000 and 200 that is 800.
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE | SIF_RANGE, 0, total - 1, static_cast<UINT>(page), 0, 0};
      SetScrollInfo(bar, &info, TRUE);
    } else {
      SetScrollPos(bar, 0, FALSE);
    }
    ShowScrollBar(static_cast<UINT>(bar), need);
  };
  apply(SB_HORZ, needH, m_totalDev.cx, visible.cx);
  apply(SB_VERT, needV, m_totalDev.cy, visible.cy);
  // Keep the position inside the new limits.
  const CPoint kept(needH ? std::min<int>(pos.x, std::max(0, m_totalDev.cx - visible.cx)) : 0,
                    needV ? std::min<int>(pos.y, std::max(0, m_totalDev.cy - visible.cy)) : 0);
  // Growing the window can leave the position past the end: with a document of 1000 and a view
  // grown from 200 to 400, position 700 drops to 600 and the contents move down by 100.
  if (kept != pos) {
    SetScrollPos(SB_HORZ, kept.x);
    SetScrollPos(SB_VERT, kept.y);
    ScrollWindow(pos.x - kept.x, pos.y - kept.y);
  }
  m_bInsideUpdate = FALSE;
}

void CODScrollCtrl::OnSize(UINT type, int cx, int cy) {
  CODNcMgrWnd::OnSize(type, cx, cy);
  UpdateBars();
}

int CODScrollCtrl::TrackPos(int bar, UINT pos) const {
  // The message carries 16 bits; the bar knows the whole track position.
  if (CODScrollBarCtrl* b = GetScrollBarCtrl(bar)) return b->GetTrackPos();
  // The cast through SHORT restores the sign, so 0xFFFF becomes -1. This path serves the window's
  // own bars and cannot carry positions above 32767.
  return static_cast<int>(static_cast<SHORT>(pos));
}

void CODScrollCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  // 0xFF in the high byte matches no scroll code, so OnScroll leaves the vertical axis where it
  // is. OnVScroll does the same with the bytes swapped.
  OnScroll(MAKEWORD(code, 0xFF), static_cast<UINT>(code == SB_THUMBTRACK ? TrackPos(SB_HORZ, pos) : pos));
}

void CODScrollCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  OnScroll(MAKEWORD(0xFF, code), static_cast<UINT>(code == SB_THUMBTRACK ? TrackPos(SB_VERT, pos) : pos));
}

BOOL CODScrollCtrl::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll) {
  const CPoint from = GetDeviceScrollPosition();
  // One switch serves both axes because the horizontal codes, such as SB_LINELEFT and SB_LEFT,
  // have the same values as the vertical ones. Other codes, among them the end of a scroll, keep
  // the position.
  auto target = [&](UINT code, int now, int line, int page) {
    switch (code) {
      case SB_LINEUP: return now - line;
      case SB_LINEDOWN: return now + line;
      case SB_PAGEUP: return now - page;
      case SB_PAGEDOWN: return now + page;
      case SB_THUMBTRACK: return static_cast<int>(pos);
      case SB_TOP: return 0;
      // Deliberately past any limit; OnScrollBy cuts it back to the bar's last position.
      case SB_BOTTOM: return 0x7FFFFFFF;
      default: return now;
    }
  };
  const int x = target(LOBYTE(scrollCode), from.x, m_lineDev.cx, m_pageDev.cx);
  const int y = target(HIBYTE(scrollCode), from.y, m_lineDev.cy, m_pageDev.cy);
  // The difference is taken in 64 bits, because the SB_BOTTOM value less a negative position would
  // overflow an int, and is then brought back into int range.
  const CSize by(static_cast<int>(std::clamp<long long>(static_cast<long long>(x) - from.x, -0x7FFFFFFF, 0x7FFFFFFF)),
                 static_cast<int>(std::clamp<long long>(static_cast<long long>(y) - from.y, -0x7FFFFFFF, 0x7FFFFFFF)));
  const BOOL moved = OnScrollBy(by, doScroll);
  if (doScroll) {
    if (!moved) Invalidate(FALSE);
    // Paints at once instead of waiting for the queue to empty, so the contents keep up with a
    // dragged thumb.
    UpdateWindow();
  }
  return moved;
}

// Turns the distance into a clamped position on each axis that has a bar; the other axis keeps its
// position. FALSE means nothing would move, for instance at the limit. With doScroll FALSE it only
// answers that question and changes nothing.
BOOL CODScrollCtrl::OnScrollBy(CSize sizeScroll, BOOL doScroll) {
  BOOL hasH = FALSE, hasV = FALSE;
  CheckScrollBars(hasH, hasV);
  const CPoint from = GetDeviceScrollPosition();
  const long long x = hasH ? std::clamp<long long>(static_cast<long long>(from.x) + sizeScroll.cx, 0, GetScrollLimit(SB_HORZ)) : from.x;
  const long long y = hasV ? std::clamp<long long>(static_cast<long long>(from.y) + sizeScroll.cy, 0, GetScrollLimit(SB_VERT)) : from.y;
  if (x == from.x && y == from.y) return FALSE;
  if (doScroll) {
    // The positions are stored before the contents are moved, because the paint that follows takes
    // the document's origin from them.
    if (x != from.x) SetScrollPos(SB_HORZ, static_cast<int>(x));
    if (y != from.y) SetScrollPos(SB_VERT, static_cast<int>(y));
    ScrollWindow(from.x - static_cast<int>(x), from.y - static_cast<int>(y));
  }
  return TRUE;
}

BOOL CODScrollCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  BOOL hasH = FALSE, hasV = FALSE;
  CheckScrollBars(hasH, hasV);
  if (!hasH && !hasV) return FALSE;
  const int lines = GetMouseScrollLines();
  // The wheel drives the vertical axis when it has a bar, and the horizontal one only when it is
  // the sole bar.
  const LONG page = hasV ? m_pageDev.cy : m_pageDev.cx, line = hasV ? m_lineDev.cy : m_lineDev.cx;
  int distance;
  if (lines == -1) {
    distance = delta > 0 ? -page : page;
  } else {
    // Turning the wheel away from the user gives a positive delta and must scroll up, hence the
    // minus. Three lines a notch and a line of 20 make 60 for a delta of -120; MulDiv rounds, so
    // half a notch is 1.5 lines, taken as 2, or 40.
    distance = MulDiv(-delta, lines, WHEEL_DELTA) * line;
    // One message never moves more than a page, so a fast turn does not skip contents unseen.
    distance = std::clamp<int>(distance, -page, page);
  }
  const BOOL moved = OnScrollBy(hasV ? CSize(0, distance) : CSize(distance, 0), TRUE);
  if (moved) UpdateWindow();
  return moved;
}

CSize CODScrollCtrl::GetWheelScrollDistance(CSize distance, BOOL horizontal, BOOL vertical) {
  return CSize(horizontal ? distance.cx / 10 : 0, vertical ? distance.cy / 10 : 0);
}

void CODScrollCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CODBufferDC buffer;
  if (!buffer.Create(&dc, client)) return;
  const CPoint pos = GetDeviceScrollPosition();
  // Shifts the origin so that OnDraw can draw in document coordinates: at position 100, document
  // row 100 lands on the top row of the client.
  buffer.SetViewportOrg(-pos.x, -pos.y);
  OnDraw(&buffer);
  // The origin goes back to 0 before the flush, or the copy to the window would be shifted by the
  // scroll position.
  buffer.SetViewportOrg(0, 0);
  buffer.Flush(TRUE);
}

// ---- Panning ----

void CODScrollCtrl::OnMButtonDown(UINT flags, CPoint point) {
  // With Shift or Ctrl held, or without a wheel, the click gets only its default handling and does
  // not start or stop panning.
  if ((flags & (MK_SHIFT | MK_CONTROL)) || !GetSystemMetrics(SM_MOUSEWHEELPRESENT)) {
    Default();
    return;
  }
  // A second middle click ends the panning in progress instead of starting another.
  if (m_pAnchor) {
    m_pAnchor->DestroyWindow();  // deletes itself
    m_pAnchor = nullptr;
    return;
  }
  BOOL hasH = FALSE, hasV = FALSE;
  CheckScrollBars(hasH, hasV);
  Default();
  // A click on a window that can scroll opens the anchor there; panning follows the cursor.
  if (!hasH && !hasV) return;
  // The anchor is placed by screen coordinates, while the mouse message carries client ones.
  ClientToScreen(&point);
  auto* anchor = new CPanAnchorWnd;
  // Once its window exists the anchor deletes itself with it. If creation fails there is no window
  // to trigger that, so the object is deleted here.
  if (anchor->Create(point, this)) m_pAnchor = anchor;
  else delete anchor;
}

LRESULT CODScrollCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A key ends panning and does nothing else.
  if (m_pAnchor && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
    m_pAnchor->DestroyWindow();
    return 0;
  }
  return CODNcMgrWnd::WindowProc(message, wParam, lParam);
}

void CODScrollCtrl::AnchorClosed(CPanAnchorWnd* anchor) {
  // The comparison keeps a late call from an old anchor from clearing the pointer to a newer one.
  if (m_pAnchor == anchor) m_pAnchor = nullptr;
}

void CODScrollCtrl::OnDestroy() {
  // The anchor works on this window through its owner pointer, so it is closed while the window
  // still exists. Clearing the pointer keeps the destructor from using an anchor that has deleted
  // itself.
  if (m_pAnchor) m_pAnchor->DestroyWindow();
  m_pAnchor = nullptr;
  Default();
}
