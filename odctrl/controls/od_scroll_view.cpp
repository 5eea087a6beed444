// CODScrollView: the container and scroll control made at the first initial update, fitted to
// the view, given its focus, and answering its scroll calls.
#include "od_scroll_view.h"

IMPLEMENT_DYNCREATE(CODScrollView, CView)

BEGIN_MESSAGE_MAP(CODScrollView, CView)
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODScrollView::CODScrollView() = default;

CODScrollView::~CODScrollView() = default;

BOOL CODScrollView::PreCreateWindow(CREATESTRUCT& cs) {
  // The low word of the style is the control's (its own styles); the view keeps the rest.
  m_dwCtrlStyle = static_cast<DWORD>(cs.style) & 0xFFFF;
  return CView::PreCreateWindow(cs);
}

void CODScrollView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (m_bCreated) return;
  CRect client;
  GetClientRect(&client);
  if (!m_container.Create(WS_CHILD | WS_VISIBLE, client, this, 0) ||
      !m_ctrl.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | m_dwCtrlStyle, client, &m_container, 0))
    AfxThrowMemoryException();
  m_container.SetHostedWnd(&m_ctrl);
  m_bCreated = TRUE;
}

void CODScrollView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line) {
  m_ctrl.SetScrollSizes(mapMode, total, page, line);
}

void CODScrollView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_container.GetSafeHwnd()) m_container.MoveWindow(0, 0, cx, cy, TRUE);
}

void CODScrollView::OnSetFocus(CWnd*) {
  if (m_ctrl.GetSafeHwnd()) m_ctrl.SetFocus();
}
