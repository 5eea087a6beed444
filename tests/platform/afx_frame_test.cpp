// The document/view classes and the application's start-up road: a single-document template
// makes document, frame and view by run-time class, commands route view -> document -> frame ->
// application, context help asks the clicked window for its help, the view paints through
// OnDraw, and AfxWinMain runs InitInstance, the message loop and ExitInstance until the main frame
// closes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "afx.h"
#include "user_events.h"
#include "user_recorder.h"

using namespace tarvo::test;

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
 public:
  ~CTestDoc() override { Log().push_back("~doc"); }
  BOOL OnNewDocument() override {
    Log().push_back("new doc");
    return CDocument::OnNewDocument();
  }

 protected:
  void OnDocCommand() { Log().push_back("doc 1001"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
  ON_COMMAND(1001, OnDocCommand)
END_MESSAGE_MAP()

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)
 public:
  ~CTestView() override { Log().push_back("~view"); }
  void OnDraw(CDC* dc) override {
    Log().push_back("draw");
    dc->FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0));
  }
  void OnInitialUpdate() override {
    Log().push_back("initial update");
    CView::OnInitialUpdate();
  }

 protected:
  void OnViewCommand() { Log().push_back("view 1000"); }
  void OnKeyDown(UINT key, UINT, UINT) { Log().push_back("view key " + std::to_string(key)); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
  ON_COMMAND(1000, OnViewCommand)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)
 public:
  ~CTestFrame() override { Log().push_back("~frame"); }
  // Eats the F1 key on its way to any window of the frame.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
      Log().push_back("frame ate F1");
      return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(msg);
  }

 protected:
  void OnFrameCommand() { Log().push_back("frame 1002"); }
  void OnClose() {
    Log().push_back("close");
    CFrameWnd::OnClose();
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
  ON_COMMAND(1002, OnFrameCommand)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

// The application: a single-document template opened at start-up; the test scripts the rest.
class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("FrameTest") {}
  BOOL failInit = FALSE;
  std::function<void(CTestApp&)> afterStart;
  int idles = 0;
  BOOL closeWhenIdle = FALSE;

  BOOL InitInstance() override {
    Log().push_back("init");
    AddDocTemplate(new CSingleDocTemplate(101, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                          RUNTIME_CLASS(CTestView)));
    OnFileNew();
    if (afterStart) afterStart(*this);
    return !failInit;
  }
  int ExitInstance() override {
    Log().push_back("exit");
    return CWinApp::ExitInstance() + 40;
  }
  void WinHelp(DWORD_PTR data, UINT command) override {
    Log().push_back("help " + std::to_string(data) + " " + std::to_string(command));
  }
  BOOL OnIdle(LONG count) override {
    ++idles;
    if (closeWhenIdle && m_pMainWnd) {
      closeWhenIdle = FALSE;
      m_pMainWnd->PostMessage(WM_CLOSE);
    }
    return CWinApp::OnIdle(count);
  }

 protected:
  void OnAppCommand() { Log().push_back("app 1003"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(1003, OnAppCommand)
END_MESSAGE_MAP()

struct AfxFrame : testing::Test {
  void SetUp() override { Log().clear(); }
  void TearDown() override {
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  static CTestFrame* Frame(CTestApp& app) { return static_cast<CTestFrame*>(app.m_pMainWnd); }
};

}  // namespace

TEST_F(AfxFrame, TheTemplateMakesDocumentFrameAndViewByRunTimeClass) {
  CTestApp app;
  app.InitInstance();
  CTestFrame* frame = Frame(app);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(AfxGetMainWnd(), frame);
  EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CTestFrame)));
  EXPECT_TRUE(frame->IsWindowVisible());
  auto* view = static_cast<CTestView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CTestView)));
  EXPECT_EQ(view->GetParent(), frame);
  EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  EXPECT_EQ(view->GetParentFrame(), frame);
  CDocument* doc = view->GetDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CTestDoc)));
  EXPECT_EQ(frame->GetActiveDocument(), doc);
  EXPECT_EQ(doc->GetTitle(), "Untitled");
  EXPECT_EQ(Log(), (std::vector<std::string>{"init", "new doc", "initial update"}));

  // The view fills the frame's client area and follows its size.
  CRect client, pane;
  frame->GetClientRect(&client);
  view->GetWindowRect(&pane);
  frame->ScreenToClient(&pane);
  EXPECT_EQ(pane, client);
  frame->MoveWindow(10, 10, 300, 200);
  frame->GetClientRect(&client);
  view->GetWindowRect(&pane);
  frame->ScreenToClient(&pane);
  EXPECT_EQ(pane, client);

  // The document's title joins the frame's.
  doc->SetTitle("Game");
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, "Game");
}

TEST_F(AfxFrame, CommandsRouteFromViewToDocumentToFrameToApplication) {
  CTestApp app;
  app.InitInstance();
  CTestFrame* frame = Frame(app);
  ASSERT_NE(frame, nullptr);
  CView* view = frame->GetActiveView();
  // A child window inside the view sends its command to the frame, as a toolbar button would.
  HWND child = CreateWindowExA(0, Recorder::Class(), "", WS_CHILD, 0, 0, 5, 5, view->m_hWnd,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
  Log().clear();
  for (UINT id : {1000u, 1001u, 1002u, 1003u})
    EXPECT_EQ(::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0), 1) << id;
  EXPECT_EQ(::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(1004, 0), 0), 0);
  CWnd::FromHandle(child)->GetParentFrame()->SendMessage(WM_COMMAND, 1001);
  EXPECT_EQ(Log(), (std::vector<std::string>{"view 1000", "doc 1001", "frame 1002", "app 1003", "doc 1001"}));

  // Who would handle a command, without calling it.
  AFX_CMDHANDLERINFO info{};
  EXPECT_TRUE(frame->OnCmdMsg(1001, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, view->GetDocument());
  EXPECT_EQ(Log().size(), 5u);
}

// Context help: the command takes the mouse and keys until Escape (no help) or a click, which asks
// the window under it, then its parents, for a help context and gives the first to the application.
TEST_F(AfxFrame, ContextHelpAsksTheClickedWindowAndItsParentsForTheirHelp) {
  CTestApp app;
  app.InitInstance();
  CTestFrame* frame = Frame(app);
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 300, 200);
  frame->ShowWindow(SW_SHOW);
  CView* view = frame->GetActiveView();
  HWND answering = CreateWindowExA(0, Recorder::Class(), "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, view->m_hWnd,
                                   nullptr, nullptr, nullptr);
  HWND inner = CreateWindowExA(0, Recorder::Class(), "", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, answering, nullptr,
                               nullptr, nullptr);
  static HWND s_answering;
  static LPARAM s_asked;
  s_answering = answering;
  Recorder::Answer() = [](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_HELPHITTEST) return std::nullopt;
    if (h != s_answering) return 0;
    s_asked = l;
    return 0x20007;
  };
  // What a person does while the mode is on, a step a tick.
  static std::vector<std::function<void()>> s_steps;
  static BOOL s_inMode;
  static CTestFrame* s_frame;
  s_frame = frame;
  auto run = [&](std::vector<std::function<void()>> steps) {
    s_steps = std::move(steps);
    s_inMode = FALSE;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
      s_inMode |= s_frame->m_bHelpMode && GetCapture() == s_frame->m_hWnd;
      if (s_steps.empty()) return;
      s_steps.front()();
      s_steps.erase(s_steps.begin());
    });
    frame->UpdateWindow();
    Log().clear();
    frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(s_inMode);
    EXPECT_FALSE(frame->m_bHelpMode);
    EXPECT_NE(GetCapture(), frame->m_hWnd);
  };
  auto screen = [](HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    return p;
  };
  const POINT inInner = screen(inner, 2, 2), inView = screen(view->m_hWnd, 100, 100);
  // Escape: no help, and the keys before it reach no window.
  run({[] { tarvo::user::InjectKey(VK_F1, true); }, [] { tarvo::user::InjectKey(VK_ESCAPE, true); }});
  EXPECT_EQ(Log(), std::vector<std::string>{});
  // A click in the inner window: its parent answers, at its own client point.
  run({[&] { tarvo::user::InjectClick(inInner.x, inInner.y); }});
  EXPECT_EQ(Log(), (std::vector<std::string>{"help 131079 1"}));
  EXPECT_EQ(s_asked, MAKELPARAM(7, 7));
  // A click where no window has help: none is asked for.
  run({[&] { tarvo::user::InjectClick(inView.x, inView.y); }});
  EXPECT_EQ(Log(), std::vector<std::string>{});
  Recorder::Answer() = nullptr;
}

TEST_F(AfxFrame, TheViewPaintsThroughOnDraw) {
  CTestApp app;
  app.InitInstance();
  CView* view = Frame(app)->GetActiveView();
  ASSERT_NE(view, nullptr);
  Log().clear();
  view->Invalidate();
  view->UpdateWindow();
  EXPECT_EQ(Log(), std::vector<std::string>{"draw"});
  CClientDC dc(view);
  EXPECT_EQ(dc.GetPixel(3, 3), RGB(255, 0, 0));
  EXPECT_NE(dc.GetPixel(12, 12), RGB(255, 0, 0));
}

TEST_F(AfxFrame, TheStartUpRoadRunsUntilTheMainFrameCloses) {
  Watchdog watchdog;
  CTestApp app;
  app.afterStart = [](CTestApp& a) {
    // Queued before the loop runs: a key the frame eats and one it lets through.
    HWND view = a.m_pMainWnd->GetDlgItem(AFX_IDW_PANE_FIRST)->m_hWnd;
    PostMessageA(view, WM_KEYDOWN, VK_F1, 0);
    PostMessageA(view, WM_KEYDOWN, 'A', 0);
    a.closeWhenIdle = TRUE;  // the close comes once the loop has nothing left to do
  };
  int code = AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW);
  EXPECT_EQ(code, 40);  // ExitInstance's answer over the quit code 0
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_GT(app.idles, 0);
  // The shown frame's view paints once the posted keys are handled, before the loop idles.
  EXPECT_EQ(Log(), (std::vector<std::string>{"init", "new doc", "initial update", "frame ate F1", "view key 65",
                                             "draw", "close", "~view", "~frame", "~doc", "exit"}));
}

TEST_F(AfxFrame, AFailedInitInstanceDestroysTheMainWindowAndExits) {
  CTestApp app;
  app.failInit = TRUE;
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW), 40);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  // The frame went (deleting itself); its document went with its last view.
  EXPECT_EQ(Log(), (std::vector<std::string>{"init", "new doc", "initial update", "~view", "~doc", "~frame",
                                             "exit"}));
}

TEST_F(AfxFrame, AFrameCreatedDirectlyIsTheMainWindowItsDestructionEnds) {
  CTestApp app;
  auto* frame = new CTestFrame;
  ASSERT_TRUE(frame->Create(nullptr, nullptr, WS_POPUP | WS_CLIPCHILDREN | WS_THICKFRAME, CRect(0, 0, 10, 10)));
  app.m_pMainWnd = frame;
  EXPECT_EQ(frame->GetActiveView(), nullptr);
  frame->DestroyWindow();
  EXPECT_EQ(Log(), std::vector<std::string>{"~frame"});
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
}

namespace {

// A scrolling view over a 400 x 300 area whose drawing marks the area's origin.
class CTestScrollView : public CScrollView {
  DECLARE_DYNCREATE(CTestScrollView)
 public:
  void OnDraw(CDC* dc) override { dc->FillSolidRect(100, 50, 4, 4, RGB(0, 200, 0)); }
};
IMPLEMENT_DYNCREATE(CTestScrollView, CScrollView)

}  // namespace

TEST_F(AfxFrame, AScrollViewMovesItsOriginWithinItsArea) {
  CTestApp app;
  auto* frame = new CTestFrame;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CTestScrollView);
  ASSERT_TRUE(frame->Create(nullptr, "scroll", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, nullptr, 0,
                            &context));
  auto* view = static_cast<CTestScrollView*>(CWnd::FromHandlePermanent(
      ::GetDlgItem(frame->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST))));
  ASSERT_NE(view, nullptr);
  CRect client;
  view->GetClientRect(&client);
  view->SetScrollSizes(MM_TEXT, CSize(400, 300), CSize(50, 40), CSize(10, 5));

  view->SendMessage(WM_VSCROLL, 1 /* SB_LINEDOWN */);
  view->SendMessage(WM_HSCROLL, 3 /* SB_PAGERIGHT */);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(50, 5));
  view->SendMessage(WM_VSCROLL, 7 /* SB_BOTTOM */);
  EXPECT_EQ(view->GetScrollPosition().y, 300 - client.Height());  // no further than the area's end
  view->SendMessage(WM_HSCROLL, MAKEWPARAM(5 /* SB_THUMBTRACK */, 90));
  EXPECT_EQ(view->GetScrollPosition().x, 90);
  view->ScrollToPosition(CPoint(-5, -5));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));

  // Drawing happens in area coordinates: scrolled by (90, 40), the mark is at (10, 10).
  view->ScrollToPosition(CPoint(90, 40));
  view->Invalidate();
  view->UpdateWindow();
  CClientDC dc(view);
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 200, 0));
  EXPECT_NE(dc.GetPixel(100, 50), RGB(0, 200, 0));
  frame->DestroyWindow();
}
