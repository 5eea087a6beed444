// CGameApp::InitInstance: the game on the framework: GDI+, skins, the chat skin, file types, the
// document template and the views hung into the frame's areas.
#include "down_view.h"
#include "gdiplus.h"
#include "game_app.h"
#include "jump_doc.h"
#include "main_frame.h"
#include "platform_env.h"
#include "resource_ids.h"
#include "tw_grid.h"
#include "up_view.h"

BOOL CGameApp::InitInstance() {
  if (!CTWGameApp::InitInstance()) return FALSE;
  // Started once for the run and never shut down: pictures live as long as the program.
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  CWinApp::InitInstance();
  m_skinManager.Init("Tarvo", "Tarvo_skin_1");
  if (m_skinManager.LoadSkins()) m_strSkinFolder = m_skinManager.GetPath2();
  CJumpDoc::s_strSkinFolder = m_strSkinFolder;
  InstallChatSkin();
  const CString history = ResourceString(IDS_FILE_TYPE_HISTORY);
  const CString layout = ResourceString(IDS_FILE_TYPE_LAYOUT);
  RegisterFileTypes("KXH", "Tarvo", history, ".kxh", 0);
  RegisterFileTypes("KXS", "Tarvo", layout, ".kxs", 1);
  return OpenGameWindow();
}

BOOL CGameApp::OpenGameWindow() {
  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CJumpDoc),
                                        RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CUpView)));
  OnFileNew();
  // Without its window the program would run on with nothing to show or close.
  CMainFrame* frame = m_pMainFrame;
  if (!frame || !::IsWindow(frame->m_hWnd)) {
    WriteLog("[InitInstance] create mainfram fail!");
    return FALSE;
  }
  OpenLowerView(frame);
  frame->DockViews();
  frame->PlaceFrame();
  return TRUE;
}

void CGameApp::OpenLowerView(CMainFrame* frame) {
  auto* view = new CDownView;
  if (!view->Create(frame)) {
    delete view;
    WriteLog("[InitInstance] create downview fail!");
    return;
  }
  m_pDownView = view;
}
