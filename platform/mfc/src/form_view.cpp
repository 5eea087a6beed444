// CFormView: a view made from a dialog template of the resource module.
#include "afx_dlg.h"
#include "afx_frame.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       void* pContext) {
  CREATESTRUCT cs{};
  cs.style = static_cast<LONG>(dwStyle ? dwStyle : AFX_WS_DEFAULT_VIEW);
  if (!PreCreateWindow(cs)) return FALSE;
  HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogParamA(module, m_lpszTemplateName, AfxSafeHwnd(pParentWnd), AfxDlgProc,
                                   reinterpret_cast<LPARAM>(pContext));
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  if (!hWnd) return FALSE;
  // The template's style, with the border the view asked for.
  ModifyStyle(WS_BORDER | WS_CAPTION, static_cast<DWORD>(cs.style) & (WS_BORDER | WS_CAPTION));
  ModifyStyleEx(WS_EX_CLIENTEDGE, cs.dwExStyle & WS_EX_CLIENTEDGE);
  SetDlgCtrlID(static_cast<int>(nID));
  CRect size;
  GetWindowRect(&size);
  SetScrollSizes(MM_TEXT, size.Size());
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (cs.style & WS_VISIBLE) ShowWindow(SW_SHOWNORMAL);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  if (CScrollView::PreTranslateMessage(pMsg)) return TRUE;
  // The dialog manager would take the frames' accelerator keys: the frames see them first.
  for (CFrameWnd* frame = GetParentFrame(); frame; frame = frame->GetParentFrame())
    if (frame->PreTranslateMessage(pMsg)) return TRUE;
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !::GetWindow(m_hWnd, GW_CHILD)) return FALSE;
  if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
  return ::IsDialogMessageA(m_hWnd, pMsg);
}
