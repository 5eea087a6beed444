// CDialog: modal runs in the window system's modal loop, modeless creation, the dialog procedure
// that starts OnInitDialog, and the default OK and Cancel.
#include <cstring>

#include "afx_app.h"
#include "afx_dlg.h"
#include "user_events.h"

namespace {

// The modal loop offers each message to the windows from its own up to its top-level window,
// as the application's loop does outside a dialog.
bool PreTranslateInModalLoop(MSG* msg, int code) {
  return code == MSGF_DIALOGBOX && CWnd::WalkPreTranslateTree(nullptr, msg);
}

// The style, x and y of a template in either form: the extended one starts with its version (1)
// and 0xFFFF, and has the help id and extended style before its style.
bool TemplateHead(const BYTE* bytes, DWORD size, DWORD* style, short* x, short* y) {
  auto word = [&](DWORD at) { WORD w; std::memcpy(&w, bytes + at, 2); return w; };
  bool extended = size >= 4 && word(0) == 1 && word(2) == 0xFFFF;
  DWORD styleAt = extended ? 12 : 0, xAt = extended ? 18 : 10;
  if (size < xAt + 4) return false;
  std::memcpy(style, bytes + styleAt, 4);
  *x = static_cast<short>(word(xAt));
  *y = static_cast<short>(word(xAt + 2));
  return true;
}

}  // namespace

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CDialog))) return static_cast<CDialog*>(wnd)->OnInitDialog();
  return TRUE;
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {
  if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

HWND CDialog::OwnerWindow() const {
  if (m_pParentWnd) return m_pParentWnd->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  return main && main != this ? main->m_hWnd : nullptr;
}

INT_PTR CDialog::DoModal() {
  if (!m_lpDialogTemplate && !m_lpszTemplateName) return -1;
  tarvo::user::MessageFilter previous = tarvo::user::SetMessageFilter(PreTranslateInModalLoop);
  AfxHookWindowCreate(this);
  INT_PTR result;
  if (m_lpDialogTemplate) {
    result = ::DialogBoxIndirectParamA(AfxGetResourceHandle(), m_lpDialogTemplate, OwnerWindow(), AfxDlgProc, 0);
  } else {
    HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    result = ::DialogBoxParamA(module, m_lpszTemplateName, OwnerWindow(), AfxDlgProc, 0);
  }
  AfxUnhookWindowCreate();
  tarvo::user::SetMessageFilter(previous);
  return result;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp)
    m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
  m_pParentWnd = pParentWnd;
  HINSTANCE module = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogParamA(module, lpszTemplateName, OwnerWindow(), AfxDlgProc, 0);
  // A dialog that never existed sent no WM_NCDESTROY: the object cleans up here instead.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  return hWnd != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpDialogTemplate, OwnerWindow(), AfxDlgProc, 0);
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  return hWnd != nullptr;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = lpDialogTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hWnd) return FALSE;
  if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
  return ::IsDialogMessageA(m_hWnd, pMsg);
}

BOOL CDialog::CheckAutoCenter() {
  if (GetStyle() & WS_CHILD) return FALSE;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(m_lpDialogTemplate);
  DWORD size = m_lpDialogTemplate ? 64 : 0;
  if (!bytes && m_lpszTemplateName) {
    HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC found = ::FindResourceA(module, m_lpszTemplateName, RT_DIALOG);
    if (!found) return FALSE;
    bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
    size = ::SizeofResource(module, found);
  }
  DWORD style = 0;
  short x = 0, y = 0;
  if (!bytes || !TemplateHead(bytes, size, &style, &x, &y)) return FALSE;
  return !(style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) && x == 0 && y == 0;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  // Centred first, so that a dialog that places itself in OnInitDialog stays where it put itself.
  if (CheckAutoCenter()) CenterWindow();
  return Default();  // the dialog procedure: OnInitDialog
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM) {
  OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
  return Default();
}
