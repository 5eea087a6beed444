// CSBContainerWnd: creating its bars, laying them out beside the hosted window, the size box,
// relaying messages, the forwarders to its bars, and its theme.
#include "od_sb_container.h"

#include "od_resource.h"
#include "od_theme.h"

// Surrounds a hosted window with two scroll bar controls and passes their traffic on. OnCreate
// makes both bars hidden; RecalcLayout then shares the client area between the visible bars, the
// hosted window and the corner where the bars meet. Scroll and wheel messages go to the hosted
// window, while notifications and commands go to the parent. Size changes, new thicknesses and a
// new hosted window all lead to RecalcLayout, which does nothing until both bars exist.
IMPLEMENT_DYNCREATE(CSBContainerWnd, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CSBContainerWnd, CODNcMgrWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

int CSBContainerWnd::s_nScrollSize = 13;
int CSBContainerWnd::s_nScrollImageId = 0;
int CSBContainerWnd::s_nMinSliderSize = 8;

// Registers the window class here so that it is known before Create asks for it by name.
CSBContainerWnd::CSBContainerWnd() {
  ODRegisterControlClass("MFCSBContainerWnd", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                         reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

CSBContainerWnd::~CSBContainerWnd() = default;

BOOL CSBContainerWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  m_bCreatedBySelf = TRUE;
  return CWnd::Create("MFCSBContainerWnd", nullptr, style, rect, parent, id);
}

int CSBContainerWnd::OnCreate(LPCREATESTRUCT create) {
  if (CODNcMgrWnd::OnCreate(create) == -1) return -1;
  ODMarkWindow(m_hWnd, kSBContainerMark);
  // Both bars start hidden: the hosted window shows the ones it needs.
  if (!m_hBar.Create(WS_CHILD, CRect(0, 0, 0, 0), this, kHorizontalId) ||
      !m_vBar.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, kVerticalId))
    return -1;
  // Has to follow the creation of both bars, because it sets their thickness and skin and may lead
  // to a layout.
  ApplyTheme();
  return 0;
}

void CSBContainerWnd::LoadThemeSettings() {
  s_nScrollSize = ODGetInt("SBContainer", "ScrollSize", 13);
  s_nScrollImageId = ODGetInt("SBContainer", "ScrollImageID", 0);
  s_nMinSliderSize = ODGetInt("SBContainer", "MinSliderSize", 8);
}

void CSBContainerWnd::ApplyTheme() {
  CODNcMgrWnd::ApplyTheme();
  const int size = s_nScrollSize;
  HBITMAP skin = s_nScrollImageId ? ODLoadImage(s_nScrollImageId, "TWImage") : nullptr;
  for (CODScrollBarCtrl* bar : {&m_hBar, &m_vBar}) {
    bar->SetMinThumbLength(s_nMinSliderSize);
    bar->SetBarThickness(size);
    bar->SetSkin(size, size, size, size);
    bar->SetSkinBitmap(skin, FALSE);
  }
  // The bitmap belongs to this method and is deleted after both bars have been handed it.
  if (skin) DeleteObject(skin);
  m_nVThickness = m_nHThickness = size;
  SetScrollSizes(size, size);
}

LRESULT CSBContainerWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ODThemeChangeMessage() && m_hWnd) {
    // The statics must be read again before ApplyTheme uses them; the message then still goes on
    // to the base class.
    LoadThemeSettings();
    ApplyTheme();
    InvalidateRect(nullptr, TRUE);
  } else if (message == WM_NCDESTROY) {
    ODUnmarkWindow(m_hWnd, kSBContainerMark);
  }
  return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

// Stores the pointer without taking ownership; with null the bars are laid out alone.
void CSBContainerWnd::SetHostedWnd(CWnd* window) {
  m_pHosted = window;
  RecalcLayout();
}

CODScrollBarCtrl* CSBContainerWnd::GetScrollBarCtrl(int bar) {
  if (bar == kHorizontal) return &m_hBar;
  if (bar == kVertical) return &m_vBar;
  return nullptr;
}

// ---- Layout ----

void CSBContainerWnd::OnSize(UINT type, int cx, int cy) {
  Default();
  // While the stored width is still negative, the size is recorded without a layout.
  if (m_nLastWidth < 0) {
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    return;
  }
  m_nLastWidth = cx;
  m_nLastHeight = cy;
  RecalcLayout();
}

BOOL CSBContainerWnd::IsScrollBarVisible(int bar) {
  CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
  return b && b->GetSafeHwnd() && b->IsVisible();
}

void CSBContainerWnd::RecalcLayout() {
  if (!m_hWnd || !m_hBar.GetSafeHwnd() || !m_vBar.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const BOOL h = IsScrollBarVisible(kHorizontal), v = IsScrollBarVisible(kVertical);
  const BOOL left = (GetExStyle() & WS_EX_LEFTSCROLLBAR) != 0;
  CRect hosted = client;
  if (h) {
    // In a client of 200 by 100 with both bars 13 thick, this bar covers x 0 to 187 and y 87 to
    // 100, the vertical one x 187 to 200 and y 0 to 87, and the hosted window gets 187 by 87.
    CRect r(client.left, client.bottom - m_nHBarHeight, client.right - (v ? m_nVBarWidth : 0), client.bottom);
    if (left && v) r.OffsetRect(m_nVBarWidth, 0);
    m_hBar.MoveWindow(&r, TRUE);
    hosted.bottom -= m_nHBarHeight;
  }
  if (v) {
    CRect r(client.right - m_nVBarWidth, client.top, client.right, client.bottom - (h ? m_nHBarHeight : 0));
    // For a left-hand bar the offset is 13 - 200 = -187 in that example, which brings it to x 0 to
    // 13.
    if (left) r.OffsetRect(m_nVBarWidth - client.right, 0);
    m_vBar.MoveWindow(&r, TRUE);
    (left ? hosted.left : hosted.right) += left ? m_nVBarWidth : -m_nVBarWidth;
  }
  if (m_pHosted && m_pHosted->GetSafeHwnd()) {
    CRect now;
    m_pHosted->GetWindowRect(&now);
    ScreenToClient(&now);
    // Skipping an unchanged place spares the hosted window needless moves and repaints.
    if (now != hosted) m_pHosted->MoveWindow(&hosted, TRUE);
  }
  if (h && v) {
    CRect box;
    SizeBoxRect(&box);
    // No child window covers the corner, so the container has to repaint it itself.
    InvalidateRect(&box, FALSE);
  }
}

BOOL CSBContainerWnd::SizeBoxRect(RECT* rect) {
  // There is a corner only between two visible bars; otherwise rect is left as it was.
  if (!IsScrollBarVisible(kHorizontal) || !IsScrollBarVisible(kVertical)) return FALSE;
  CRect client;
  GetClientRect(&client);
  const BOOL left = (GetExStyle() & WS_EX_LEFTSCROLLBAR) != 0;
  const int x = left ? client.left : client.right - m_nVBarWidth;
  *rect = RECT{x, client.bottom - m_nHBarHeight, x + m_nVBarWidth, client.bottom};
  return TRUE;
}

void CSBContainerWnd::OnPaint() {
  // Constructed even with no corner to draw, since it validates the update region; without that
  // WM_PAINT would keep coming.
  CPaintDC dc(this);
  CRect box;
  if (SizeBoxRect(&box)) DrawSizeBox(&dc, &box);
}

void CSBContainerWnd::DrawSizeBox(CDC* dc, RECT* rect) {
  if (!m_vBar.GetSafeHwnd()) {
    dc->FillSolidRect(rect, 0x808080);
    return;
  }
  const BOOL left = (GetExStyle() & WS_EX_LEFTSCROLLBAR) != 0;
  m_vBar.DrawSizeBox(dc, *rect, left ? CODScrollBarCtrl::kSizeBoxLeft : CODScrollBarCtrl::kSizeBoxRight);
}

BOOL CSBContainerWnd::OnEraseBkgnd(CDC* dc) {
  // The hosted window covers the area, so erasing beneath it would just cause flicker.
  if (m_pHosted && m_pHosted->GetSafeHwnd()) return TRUE;
  return CODNcMgrWnd::OnEraseBkgnd(dc);
}

void CSBContainerWnd::SetScrollSizes(int verticalWidth, int horizontalHeight) {
  if (verticalWidth == m_nVBarWidth && horizontalHeight == m_nHBarHeight) return;
  m_nVBarWidth = verticalWidth;
  m_nHBarHeight = horizontalHeight;
  RecalcLayout();
}

// ---- Relaying ----

void CSBContainerWnd::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  // A zero lParam is how Windows marks a window's standard scroll bar, so the hosted window can
  // treat the message as coming from its own.
  if (m_pHosted && m_pHosted->GetSafeHwnd())
    m_pHosted->SendMessage(WM_HSCROLL, MAKEWPARAM(code, pos), 0);
  Default();
}

void CSBContainerWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  if (m_pHosted && m_pHosted->GetSafeHwnd())
    m_pHosted->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), 0);
  Default();
}

BOOL CSBContainerWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The parent's answer becomes the result, so a notification that expects a reply still works
  // through the container.
  if (CWnd* parent = GetParent()) {
    *result = parent->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
  }
  return CODNcMgrWnd::OnNotify(wParam, lParam, result);
}

BOOL CSBContainerWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_pHosted && GetParent()) {
    // The command counts as handled whatever the parent answers.
    GetParent()->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return CODNcMgrWnd::OnCommand(wParam, lParam);
}

BOOL CSBContainerWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // With Shift or Ctrl held, or without a hosted window, the wheel is left to default handling;
  // otherwise the point is passed on unchanged, since this message carries screen coordinates.
  if ((flags & (MK_SHIFT | MK_CONTROL)) || !m_pHosted || !m_pHosted->GetSafeHwnd())
    return static_cast<BOOL>(Default());
  return static_cast<BOOL>(m_pHosted->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(point.x, point.y)));
}
