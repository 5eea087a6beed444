// CFrameWnd: creation with its view, layout, activation, titles, command routing to the active
// view, context help, and closing, which ends the application when the frame is its main window.
#include <cstring>

#include "afx_frame.h"
#include "afx_internal.h"
#include "afx_res.h"

// Runs a frame window from creation to closing. LoadFrame and Create carry a creation context to
// OnCreate, which makes the view and fits it to the client area; InitialUpdateFrame then picks the
// active view, has the views initialised and shows the frame. The active view is the shared state:
// focus, title, commands and the document asked on closing are all reached through it. A frame
// deletes itself once its window is destroyed, so it must be allocated with new and not touched
// after DestroyWindow.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BOOL AfxRegisterFrameClass(LPCSTR name, HICON icon) {
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASSA wc{};
  // A name already registered counts as success, and its first icon stays: the icon passed on a
  // later call is ignored.
  if (::GetClassInfoA(instance, name, &wc)) return TRUE;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  // Win32 takes a system colour plus one in place of a brush handle.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = name;
  return ::RegisterClassA(&wc) != 0;
}

CString AfxResourceLine(UINT id, int line) {
  char text[512] = "";
  if (!::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text)) return CString();
  const char* start = text;
  for (int i = 0; i < line; ++i) {
    start = std::strchr(start, '\n');
    if (!start) return CString();
    ++start;
  }
  const char* end = std::strchr(start, '\n');
  return end ? CString(start, static_cast<int>(end - start)) : CString(start);
}

CFrameWnd* CWnd::GetParentFrame() const {
  // GetParent answers the owner for an owned popup, so a dialog finds the frame that owns it.
  // Windows without a permanent object are stepped over.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* wnd = FromHandlePermanent(h);
    if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(wnd);
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  // A frame counts as its own starting point; any other window starts from its nearest parent
  // frame. The result is null when there is none.
  CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this))
                                                         : GetParentFrame();
  while (frame) {
    CFrameWnd* outer = frame->GetParentFrame();
    if (!outer) break;
    frame = outer;
  }
  return frame;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR, DWORD dwExStyle, CCreateContext* pContext) {
  m_strTitle = lpszWindowName;
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, 0, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_strTitle = AfxResourceLine(nIDResource, 0);
  LPCSTR cls = nullptr;  // PreCreateWindow's frame class
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(nIDResource), RT_GROUP_ICON);
  // Without an icon under the resource id, cls stays null and PreCreateWindow supplies the shared
  // frame class.
  if (HICON icon = ::LoadIconA(module, MAKEINTRESOURCEA(nIDResource))) {
    cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), icon);
  }
  return Create(cls, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    if (!AfxRegisterFrameClass(kAfxFrameClass, nullptr)) return FALSE;
    cs.lpszClass = kAfxFrameClass;
  }
  // Any frame that shows its document in the title shows the document's name first.
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  return TRUE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // Answering -1 to WM_CREATE makes Windows destroy the window, so a view that can't be made fails
  // the whole frame.
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (!OnCreateClient(lpcs, context)) return -1;
  // CreateView gives the view an empty rectangle; this gives it its first real size.
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  // The kind asked for is only CWnd, so a pane that is no CView is accepted; InitialUpdateFrame
  // checks before making it the active view.
  auto* view = static_cast<CWnd*>(AfxCreateObjectOf(pContext->m_pNewViewClass, RUNTIME_CLASS(CWnd)));
  if (!view) return nullptr;
  // A view that fails to be created deletes itself (PostNcDestroy).
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
  return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
  HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
  if (!pane) return;
  CRect client;
  GetClientRect(&client);
  ::MoveWindow(pane, client.left, client.top, client.Width(), client.Height(), TRUE);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimised frame has no useful client area, so the pane keeps its size until the frame is
  // restored.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  if (m_pViewActive) m_pViewActive->SetFocus();
  else CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // -1 lets the frame choose: the application's start-up show command when the main window is
  // first shown, otherwise restore if iconic, or a plain show.
  if (nCmdShow == -1) {
    CWinApp* app = AfxGetApp();
    bool first = app && app->m_pMainWnd == this && !IsWindowVisible();
    nCmdShow = first ? app->m_nCmdShow : (IsIconic() ? SW_RESTORE : SW_SHOW);
  }
  ShowWindow(nCmdShow);
  if (IsWindowVisible()) BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  if (!m_pViewActive) {
    CWnd* pane = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)));
    // No notice yet: the view is told of its activation below, after the initial update and once
    // the frame is shown.
    if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) SetActiveView(static_cast<CView*>(pane), FALSE);
  }
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  if (bMakeVisible) {
    ActivateFrame();
    if (m_pViewActive) m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
  }
  if (pDoc) pDoc->UpdateFrameCounts();
  // UpdateFrameCounts reaches only frames holding a view of pDoc; this covers a null document or a
  // pane that is not one of its views.
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (old == pViewNew) return;
  // Set before the notices go out, so handlers asking the frame already see the new view.
  m_pViewActive = pViewNew;
  if (!bNotify) return;
  if (old) old->OnActivateView(FALSE, pViewNew, old);
  if (pViewNew) {
    pViewNew->OnActivateView(TRUE, pViewNew, old);
    pViewNew->SetFocus();
  }
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  // Built from m_strTitle each time, not from the window's text, so document names don't pile up.
  // With "Editor" and a document "Notes", a prefixing frame shows "Notes - Editor", others "Editor
  // - Notes".
  CString title = m_strTitle;
  if (bAddToTitle && doc && !doc->GetTitle().IsEmpty()) {
    if (title.IsEmpty()) title = doc->GetTitle();
    else if (GetStyle() & FWS_PREFIXTITLE) title = doc->GetTitle() + " - " + m_strTitle;
    else title = m_strTitle + " - " + doc->GetTitle();
  }
  CString shown;
  GetWindowText(shown);
  // Setting an unchanged text would repaint the caption for nothing.
  if (shown != title) SetWindowText(title);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (and through it its document) first, then the frame, then the application.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  // The document can refuse, and must be asked before anything is destroyed.
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // With an active document CanCloseFrame has already asked; without one, the application asks
    // about the rest.
    if (!doc && !app->SaveAllModified()) return;
    // Closing every document may destroy this frame (and delete it): only the application is
    // touched afterwards.
    app->CloseAllDocuments(FALSE);
    // A cleared main window pointer means this frame is gone, so no member may be used from here
    // on.
    if (!app->m_pMainWnd) return;
  }
  if (doc && doc->m_bAutoDelete) {
    bool otherFrame = false;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (doc->GetNextView(pos)->GetParentFrame() != this) otherFrame = true;
    // No other frame shows the document, so it closes too. OnCloseDocument destroys the frames of
    // its views, this one included, hence the return without DestroyWindow.
    if (!otherFrame) {
      doc->OnCloseDocument();
      return;
    }
    doc->PreCloseFrame(this);
  }
  DestroyWindow();
}

void CFrameWnd::PostNcDestroy() { delete this; }

namespace {

// The first help context of the window under the point (screen coordinates) or of its parents,
// up to the frame; 0 when none has one.
DWORD_PTR HelpContextAt(HWND frame, POINT screen) {
  for (HWND w = ::WindowFromPoint(screen); w; w = ::GetParent(w)) {
    POINT client = screen;
    ::ScreenToClient(w, &client);
    // Each window gets the point in its own client coordinates. The first non-zero answer wins, so
    // a control's context comes before that of the dialog or frame around it.
    if (const LRESULT context = ::SendMessageA(w, WM_HELPHITTEST, 0, MAKELPARAM(client.x, client.y)))
      return static_cast<DWORD_PTR>(context);
    if (w == frame) break;
  }
  return 0;
}

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

}  // namespace

void CFrameWnd::OnContextHelp() {
  if (m_bHelpMode) return;
  m_bHelpMode = TRUE;
  HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_HELP));
  SetCapture();
  HWND focus = ::SetFocus(m_hWnd);  // the keys come here: Escape leaves
  DWORD_PTR context = 0;
  MSG msg;
  // A modal loop: it also ends when another window takes the capture or m_bHelpMode is cleared
  // during dispatch.
  while (m_bHelpMode && ::GetCapture() == m_hWnd) {
    // WM_QUIT is posted again so that the outer message loop sees it and ends as well.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN) {
      POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      // Client clicks carry coordinates relative to msg.hwnd, non-client clicks screen
      // coordinates; only the former need converting.
      if (msg.message == WM_LBUTTONDOWN) ::ClientToScreen(msg.hwnd, &at);
      context = HelpContextAt(m_hWnd, at);
      break;
    }
    if (IsInput(msg.message)) continue;  // the mode's own: no window acts on them
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  m_bHelpMode = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::SetCursor(previous);
  // The window that had the focus may have been destroyed while messages were dispatched.
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  if (context)
    if (CWinApp* app = AfxGetApp()) app->WinHelp(context, HELP_CONTEXT);
}
