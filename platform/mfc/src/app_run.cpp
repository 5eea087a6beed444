// The application's start-up road (AfxWinMain), its message loop with idle work and
// pre-translation, and its document templates.
#include <cstring>

#include "afx_app.h"
#include "afx_menu.h"
#include "afx_frame.h"
#include "afx_gdi.h"
#include "afx_wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

// The command line after the program's name.
LPSTR ArgumentsOf(LPSTR line) {
  if (!line) return const_cast<LPSTR>("");
  bool quoted = false;
  while (*line && (quoted || (*line != ' ' && *line != '\t'))) {
    if (*line == '"') quoted = !quoted;
    ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

}  // namespace

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->m_hInstance = hInstance ? hInstance : AfxGetInstanceHandle();
  app->m_lpCmdLine = lpCmdLine ? lpCmdLine : ArgumentsOf(::GetCommandLineA());
  app->m_nCmdShow = nCmdShow;
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

int CWinApp::Run() {
  bool idle = true;
  LONG idleCount = 0;
  MSG peeked;
  for (;;) {
    while (idle && !::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE))
      if (!OnIdle(idleCount++)) idle = false;
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::PumpMessage() {
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

void CWinApp::WinHelp(DWORD_PTR, UINT) { AfxMessageBox("Failed to launch help.", MB_OK | MB_ICONEXCLAMATION); }

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) return TRUE;
  if (lCount == 1) {
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
  }
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  CWnd* main = m_pMainWnd;
  if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, pMsg)) return TRUE;
  // A message of a window outside the main window's tree (a modeless pop-up) still passes the
  // main window last.
  if (main && pMsg->hwnd) {
    CWnd* wnd = CWnd::FromHandle(pMsg->hwnd);
    if (wnd->GetTopLevelParent() != main) return main->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg) {
  if (pMsg->message == WM_PAINT || pMsg->message == 0x0118u /* the caret's blink */) return FALSE;
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    bool same = m_lastMouseMessage == pMsg->message && m_lastMouse.x == pMsg->pt.x && m_lastMouse.y == pMsg->pt.y;
    m_lastMouse = pMsg->pt;
    m_lastMouseMessage = pMsg->message;
    return !same;
  }
  return TRUE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) { m_templates.AddTail(pTemplate); }

void CWinApp::DeleteTemplates() {
  for (POSITION pos = m_templates.GetHeadPosition(); pos;) delete GetNextDocTemplate(pos);
  m_templates.RemoveAll();
}

void CWinApp::OnFileNew() {
  POSITION pos = GetFirstDocTemplatePosition();
  if (pos) GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::SaveAllModified() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::DoWaitCursor(int nCode) {
  if (nCode > 0) ++m_nWaitCursorCount;
  else if (nCode < 0 && m_nWaitCursorCount > 0) --m_nWaitCursorCount;
}
