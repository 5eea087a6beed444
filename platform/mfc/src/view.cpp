// CView (drawn through OnDraw, tied to its document) and CScrollView (a moving origin over a
// larger area).
#include <algorithm>

#include "afx_frame.h"
#include "afx_internal.h"

// A view shows a document in a child window: it joins the document while its window is created,
// repaints when updated, offers commands to itself and then to the document, and deletes itself
// after its window is gone. Painting goes through OnPrepareDC and then OnDraw, which lets
// CScrollView shift the origin without the drawing code knowing. Scroll bar messages, resizing and
// new sizes all end in ScrollToPosition, which keeps the position within range.
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    // Without a class from the caller the framework's frame class is used; if it cannot be
    // registered, creation stops here.
    if (!AfxRegisterFrameClass(kAfxFrameClass, nullptr)) return FALSE;
    cs.lpszClass = kAfxFrameClass;
  }
  // The view's edge is the client edge, not a border.
  if (cs.style & WS_BORDER) {
    cs.style &= ~static_cast<LONG>(WS_BORDER);
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
  }
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // The creation parameter is taken to be a CCreateContext, so whoever creates a view must pass
  // one or null.
  auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd* frame = GetParentFrame();
  // The frame must let go of the view here, because PostNcDestroy deletes the object soon after.
  if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

// Views must be allocated with new and not deleted again by their owner. CWnd::CreateEx also ends
// here when creation fails, so the pointer is dead after a failed create.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // When the base class refuses activation, the frame's active view stays as it was.
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  // A click makes the view its frame's active view, the first to see commands.
  CFrameWnd* frame = GetParentFrame();
  if (frame) frame->SetActiveView(this);
  return result;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

// A null sender excludes no view and carries no hint, so everything is redrawn.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  // Focus is taken only if the view lacks it, which avoids needless focus messages.
  if (bActivate && pActivateView == this && ::GetFocus() != m_hWnd) SetFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- CScrollView ----

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_total = CSize(std::max(0, static_cast<int>(sizeTotal.cx)), std::max(0, static_cast<int>(sizeTotal.cy)));
  m_page = sizePage;
  m_line = sizeLine;
  // Zero sizes get defaults, the page before the line because the line derives from it: a total of
  // 1000 gives a page of 100 and a line of 10.
  if (m_page.cx == 0) m_page.cx = m_total.cx / 10;
  if (m_page.cy == 0) m_page.cy = m_total.cy / 10;
  if (m_line.cx == 0) m_line.cx = m_page.cx / 10;
  if (m_line.cy == 0) m_line.cy = m_page.cy / 10;
  // The old position may lie outside the new sizes, so it is clamped again.
  if (m_hWnd) ScrollToPosition(m_pos);
}

void CScrollView::ScrollToPosition(POINT pt) {
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  CPoint to(std::clamp(static_cast<int>(pt.x), 0, std::max(0, m_total.cx - client.Width())),
            std::clamp(static_cast<int>(pt.y), 0, std::max(0, m_total.cy - client.Height())));
  // Old minus new, as the content moves against the position: with a total of 1000 and a client of
  // 300, asking for 900 from 100 stops at 700 and shifts the content by -600.
  CSize moved = m_pos - to;
  m_pos = to;
  if (m_hWnd && (moved.cx || moved.cy)) ScrollWindow(moved.cx, moved.cy);
}

void CScrollView::OnPrepareDC(CDC* pDC) {
  pDC->SetMapMode(m_nMapMode);
  // At a vertical position of 700 in MM_TEXT, logical y 750 lands on client y 50.
  pDC->SetViewportOrg(-m_pos.x, -m_pos.y);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  ScrollToPosition(m_pos);  // a larger client may leave less to scroll
}

// Returns the wanted position without limiting it, relying on ScrollToPosition for that. SB_BOTTOM
// can thus answer the full total, which is cut back to the last full client area.
int CScrollView::Step(int bar, UINT code, UINT pos) const {
  int current = bar == 0 ? m_pos.x : m_pos.y;
  int page = bar == 0 ? m_page.cx : m_page.cy, line = bar == 0 ? m_line.cx : m_line.cy;
  switch (code) {
    case 0: return current - line;   // SB_LINEUP
    case 1: return current + line;   // SB_LINEDOWN
    case 2: return current - page;   // SB_PAGEUP
    case 3: return current + page;   // SB_PAGEDOWN
    case 4:                          // SB_THUMBPOSITION
    case 5: return static_cast<int>(pos);  // SB_THUMBTRACK
    case 6: return 0;                // SB_TOP
    case 7: return bar == 0 ? m_total.cx : m_total.cy;  // SB_BOTTOM
    // Other codes, such as the end of scrolling, leave the position alone.
    default: return current;
  }
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ScrollToPosition(CPoint(Step(0, nSBCode, nPos), m_pos.y)); }

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ScrollToPosition(CPoint(m_pos.x, Step(1, nSBCode, nPos))); }
