// CODListView: the container and the list made at the first initial update, fitted to the view
// and given its focus.
#include "od_list_view.h"

IMPLEMENT_DYNCREATE(CODListView, CView)

BEGIN_MESSAGE_MAP(CODListView, CView)
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODListView::CODListView() = default;

CODListView::~CODListView() {
  // The list goes before the container that holds it.
  if (m_list.GetSafeHwnd()) m_list.DestroyWindow();
  if (m_container.GetSafeHwnd()) m_container.DestroyWindow();
}

BOOL CODListView::PreCreateWindow(CREATESTRUCT& cs) {
  const BOOL result = CView::PreCreateWindow(cs);
  m_dwListStyle = static_cast<DWORD>(cs.style) & 0xFFFF;
  return result;
}

void CODListView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (m_bCreated || &GetListCtrl() != &m_list) return;
  CRect client;
  GetClientRect(&client);
  if (!m_container.Create(WS_CHILD | WS_VISIBLE, client, this, 0) ||
      !m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | m_dwListStyle, client, &m_container, 0))
    AfxThrowMemoryException();
  m_container.SetHostedWnd(&m_list);
  m_bCreated = TRUE;
}

void CODListView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_bCreated && m_container.GetSafeHwnd()) m_container.MoveWindow(0, 0, cx, cy, TRUE);
}

void CODListView::OnSetFocus(CWnd*) {
  if (m_bCreated && m_list.GetSafeHwnd()) m_list.SetFocus();
}
