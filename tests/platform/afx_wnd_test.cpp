// Window objects: run-time classes and dynamic creation by name, message-map dispatch with the
// default handling underneath, commands and notifications from child controls, reflection,
// subclassing, the handle maps and PostNcDestroy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx.h"
#include "gdi_surface.h"
#include "user_events.h"
#include "user_recorder.h"

using namespace tarvo::test;

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

UINT g_pingMessage = 0;

// A window object over the recording class: what it does not handle reaches the recorder.
class CProbeWnd : public CWnd {
  DECLARE_DYNCREATE(CProbeWnd)
 public:
  BOOL Make(CWnd* parent = nullptr, UINT id = 0, DWORD style = WS_OVERLAPPED | WS_VISIBLE,
            RECT r = {100, 100, 300, 250}) {
    return CreateEx(0, Recorder::Class(), "probe", style, r, parent, id);
  }
  int sizes = 0;
  CSize lastSize;
  CPoint lastClick;

 protected:
  int OnCreate(LPCREATESTRUCT cs) {
    Calls().push_back(std::string("create ") + cs->lpszName);
    return CWnd::OnCreate(cs);
  }
  void OnSize(UINT type, int cx, int cy) {
    ++sizes;
    lastSize = CSize(cx, cy);
  }
  void OnLButtonDown(UINT, CPoint p) {
    lastClick = p;
    Default();
  }
  LRESULT OnUser(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  LRESULT OnPing(WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); }
  void OnOk() { Calls().push_back("BN_CLICKED 101"); }
  void OnDigit(UINT id) { Calls().push_back("digit " + std::to_string(id)); }
  void OnListClick(NMHDR* h, LRESULT* result) {
    Calls().push_back("NM -2 from " + std::to_string(h->idFrom));
    *result = 77;
  }
  void OnEditChange() { Calls().push_back("EN_CHANGE at parent"); }
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type) {
    Calls().push_back("parent colour " + std::to_string(type));
    return CWnd::OnCtlColor(dc, wnd, type);
  }

  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CProbeWnd, CWnd)

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_USER + 1, OnUser)
  ON_REGISTERED_MESSAGE(g_pingMessage, OnPing)
  ON_BN_CLICKED(101, OnOk)
  ON_COMMAND_RANGE(200, 209, OnDigit)
  ON_NOTIFY(-2, 300, OnListClick)
  ON_EN_CHANGE(400, OnEditChange)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A derived class whose own entry replaces one of the base's; the others still apply.
class CDerivedProbe : public CProbeWnd {
  DECLARE_DYNAMIC(CDerivedProbe)
 protected:
  void OnSize(UINT type, int cx, int cy) {
    Calls().push_back("derived size");
    CProbeWnd::OnSize(type, cx, cy);
  }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(CDerivedProbe, CProbeWnd)

BEGIN_MESSAGE_MAP(CDerivedProbe, CProbeWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

// A control that handles its own notifications (reflected by the parent).
class CReflectingChild : public CWnd {
 public:
  BOOL Make(CWnd* parent, UINT id) {
    return CreateEx(0, Recorder::Class(), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), parent, id);
  }
  BOOL passOn = FALSE;
  HBRUSH brush = nullptr;

 protected:
  BOOL OnClicked() {
    Calls().push_back("child clicked");
    return !passOn;
  }
  void OnReflectedNotify(NMHDR*, LRESULT* result) {
    Calls().push_back("child NM -2");
    *result = 5;
  }
  HBRUSH CtlColor(CDC*, UINT type) {
    Calls().push_back("child colour " + std::to_string(type));
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
  ON_NOTIFY_REFLECT(-2, OnReflectedNotify)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

// Counts its own deletion (PostNcDestroy).
class CHeapWnd : public CProbeWnd {
 public:
  static int deleted;
  ~CHeapWnd() override { ++deleted; }

 protected:
  void PostNcDestroy() override { delete this; }
};
int CHeapWnd::deleted = 0;

// Rewrites the window it is about to be made as: its own class, a thin border for the caption,
// a tool window, another width and title; or refuses to be made.
class CRestyledWnd : public CWnd {
 public:
  BOOL refuse = FALSE;
  DWORD createdStyle = 0;
  std::string createdTitle;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    if (refuse) return FALSE;
    cs.lpszClass = Recorder::Class("Restyled");
    cs.style = (cs.style & ~static_cast<LONG>(WS_CAPTION)) | WS_BORDER;
    cs.dwExStyle |= WS_EX_TOOLWINDOW;
    cs.cx = 77;
    cs.lpszName = "restyled";
    return CWnd::PreCreateWindow(cs);
  }

 protected:
  int OnCreate(LPCREATESTRUCT cs) {
    createdStyle = static_cast<DWORD>(cs->style);
    createdTitle = cs->lpszName;
    return CWnd::OnCreate(cs);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRestyledWnd, CWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

struct AfxWnd : testing::Test {
  void SetUp() override {
    Calls().clear();
    Recorder::Clear();
    Recorder::Answer() = nullptr;
  }
  void TearDown() override {
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
    CWnd::DeleteTempMap();
  }
  static LPARAM Hwnd(const CWnd& w) { return reinterpret_cast<LPARAM>(w.m_hWnd); }
};

}  // namespace

TEST_F(AfxWnd, RunTimeClassesCreateObjectsByName) {
  CRuntimeClass* cls = CRuntimeClass::FromName("CProbeWnd");
  ASSERT_EQ(cls, RUNTIME_CLASS(CProbeWnd));
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CWnd));
  CObject* made = CRuntimeClass::CreateObject("CProbeWnd");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CDerivedProbe)));
  EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CProbeWnd");
  delete made;

  // Known but not creatable, unknown, and the framework's own classes.
  EXPECT_NE(CRuntimeClass::FromName("CDerivedProbe"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CDerivedProbe"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("cprobewnd"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CFrameWnd"), RUNTIME_CLASS(CFrameWnd));
  EXPECT_TRUE(RUNTIME_CLASS(CSingleDocTemplate)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_TRUE(RUNTIME_CLASS(CBitmap)->IsDerivedFrom(RUNTIME_CLASS(CGdiObject)));
}

TEST_F(AfxWnd, MessagesReachTheMapBeforeTheWindowsOwnProcedure) {
  g_pingMessage = RegisterWindowMessageA("AfxWndTest.Ping");
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.Make());
  // Attached before its first message: the map saw WM_CREATE and WM_SIZE; the recorder (the
  // class's procedure, reached through Default) saw WM_CREATE but not WM_SIZE.
  EXPECT_EQ(Calls(), std::vector<std::string>{"create probe"});
  EXPECT_EQ(wnd.sizes, 1);
  CRect client;
  wnd.GetClientRect(&client);
  EXPECT_EQ(wnd.lastSize, client.Size());
  EXPECT_GT(client.Width(), 0);
  auto seen = Recorder::For(wnd.m_hWnd);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().message, WM_GETMINMAXINFO);
  bool create = false, size = false;
  for (const Seen& s : seen) create |= s.message == WM_CREATE, size |= s.message == WM_SIZE;
  EXPECT_TRUE(create);
  EXPECT_FALSE(size);

  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 40, 2), 42);
  EXPECT_EQ(wnd.SendMessage(g_pingMessage, 21), 42);
  // Unmapped messages get the default handling of the class's procedure.
  Recorder::Clear();
  wnd.SendMessage(WM_USER + 2, 1, 2);
  ExpectSequence(Recorder::For(wnd.m_hWnd), {{WM_USER + 2, kWParam | kLParam, 1, 2}}, "default handling");

  // Input injected at the top reaches the handler in client coordinates, and Default() passes it on.
  Recorder::Clear();
  POINT at{30, 40};
  wnd.ClientToScreen(&at);
  tarvo::user::InjectClick(at.x, at.y);
  Pump();
  EXPECT_EQ(wnd.lastClick, CPoint(30, 40));
  bool down = false;
  for (const Seen& s : Recorder::For(wnd.m_hWnd)) down |= s.message == WM_LBUTTONDOWN;
  EXPECT_TRUE(down);
}

TEST_F(AfxWnd, ADerivedMapOverridesOneEntryAndKeepsTheBases) {
  CDerivedProbe wnd;
  ASSERT_TRUE(wnd.CreateEx(0, Recorder::Class(), "derived", WS_POPUP, CRect(0, 0, 50, 40), nullptr, 0));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"create derived", "derived size"}));
  EXPECT_EQ(wnd.lastSize, CSize(50, 40));
  EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 1, 1), 2);
  EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CProbeWnd)));
}

TEST_F(AfxWnd, CommandsAndNotificationsFromChildrenReachTheParentsMap) {
  CProbeWnd parent;
  ASSERT_TRUE(parent.Make());
  HWND button = CreateWindowExA(0, Recorder::Class(), "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                reinterpret_cast<HMENU>(101), nullptr, nullptr);
  Calls().clear();
  EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), reinterpret_cast<LPARAM>(button)), 1);
  // A menu command (no control) in the range, and one nobody handles (default handling: 0).
  EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(204, 0), 0), 1);
  EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(210, 0), 0), 0);
  // Another notification code of the same control is not the BN_CLICKED entry.
  EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(101, BN_KILLFOCUS), reinterpret_cast<LPARAM>(button)), 0);

  NMHDR header{button, 300, static_cast<UINT>(-2)};
  SetWindowLongA(button, GWL_ID, 300);
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&header)), 77);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"BN_CLICKED 101", "digit 204", "NM -2 from 300"}));
}

TEST_F(AfxWnd, AChildHandlesItsReflectedNotificationsFirst) {
  CProbeWnd parent;
  ASSERT_TRUE(parent.Make());
  CReflectingChild child;
  ASSERT_TRUE(child.Make(&parent, 101));
  CReflectingChild edit;
  ASSERT_TRUE(edit.Make(&parent, 400));
  Calls().clear();

  // Handled by the child alone; with passOn the parent's entry runs too.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), Hwnd(child));
  child.passOn = TRUE;
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), Hwnd(child));
  // A notification the child has no reflected entry for goes to the parent.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(400, EN_CHANGE), Hwnd(edit));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"child clicked", "child clicked", "BN_CLICKED 101",
                                               "EN_CHANGE at parent"}));

  Calls().clear();
  NMHDR header{child.m_hWnd, 101, static_cast<UINT>(-2)};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 101, reinterpret_cast<LPARAM>(&header)), 5);
  EXPECT_EQ(Calls(), std::vector<std::string>{"child NM -2"});

  // Colours: the parent asks the child; a NULL brush falls back to the default handling.
  Calls().clear();
  HBRUSH gray = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  child.brush = gray;
  HDC dc = GetDC(child.m_hWnd);
  EXPECT_EQ(parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), Hwnd(child)),
            reinterpret_cast<LRESULT>(gray));
  child.brush = nullptr;
  parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), Hwnd(child));
  ReleaseDC(child.m_hWnd, dc);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"parent colour 3", "child colour 3", "parent colour 6",
                                               "child colour 6"}));
}

TEST_F(AfxWnd, SubclassingRoutesAnExistingWindowThroughTheMap) {
  HWND plain = CreateWindowExA(0, Recorder::Class(), "", WS_POPUP, 0, 0, 30, 30, nullptr, nullptr, nullptr, nullptr);
  LONG_PTR before = GetWindowLongPtrA(plain, GWLP_WNDPROC);
  CWnd* temporary = CWnd::FromHandle(plain);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_EQ(temporary->m_hWnd, plain);
  EXPECT_EQ(CWnd::FromHandle(plain), temporary);

  CProbeWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(plain));
  EXPECT_FALSE(CWnd().Attach(plain));  // one object per window
  EXPECT_EQ(CWnd::FromHandle(plain), &wnd);
  EXPECT_EQ(SendMessageA(plain, WM_USER + 1, 3, 4), 7);
  Recorder::Clear();
  SendMessageA(plain, WM_USER + 2, 0, 0);
  EXPECT_EQ(Recorder::For(plain).size(), 1u);  // the old procedure still does the default handling

  EXPECT_EQ(wnd.UnsubclassWindow(), plain);
  EXPECT_EQ(GetWindowLongPtrA(plain, GWLP_WNDPROC), before);
  EXPECT_EQ(SendMessageA(plain, WM_USER + 1, 3, 4), 0);
  DestroyWindow(plain);
}

TEST_F(AfxWnd, SubclassDlgItemFindsTheChildById) {
  CProbeWnd parent;
  ASSERT_TRUE(parent.Make());
  CreateWindowExA(0, Recorder::Class(), "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                  reinterpret_cast<HMENU>(55), nullptr, nullptr);
  CProbeWnd item;
  EXPECT_FALSE(item.SubclassDlgItem(56, &parent));
  ASSERT_TRUE(item.SubclassDlgItem(55, &parent));
  EXPECT_EQ(item.GetDlgCtrlID(), 55);
  EXPECT_EQ(item.GetParent(), &parent);
}

TEST_F(AfxWnd, AHeapWindowDeletesItselfAfterItsLastMessage) {
  CHeapWnd::deleted = 0;
  auto* wnd = new CHeapWnd;
  ASSERT_TRUE(wnd->Make());
  HWND h = wnd->m_hWnd;
  DestroyWindow(h);
  EXPECT_EQ(CHeapWnd::deleted, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);

  // A refused creation (no such class) never had a window: the object still cleans up.
  auto* failed = new CHeapWnd;
  EXPECT_FALSE(failed->CreateEx(0, "NoSuchClass", "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  EXPECT_EQ(CHeapWnd::deleted, 2);
}

TEST_F(AfxWnd, AWindowObjectGoingAwayTakesItsWindow) {
  HWND h;
  {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.Make());
    h = wnd.m_hWnd;
  }
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST_F(AfxWnd, RegisteredClassesAreSharedByAttributes) {
  LPCSTR name = AfxRegisterWndClass(CS_DBLCLKS);
  std::string first = name;
  EXPECT_EQ(first.rfind("Afx:", 0), 0u);
  EXPECT_EQ(AfxRegisterWndClass(CS_DBLCLKS), first);
  EXPECT_NE(AfxRegisterWndClass(0), first);
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(AfxGetInstanceHandle(), first.c_str(), &wc));
  EXPECT_EQ(wc.style, CS_DBLCLKS);

  CProbeWnd wnd;  // a plain CWnd::Create with no class gets the framework's own
  CProbeWnd parent;
  ASSERT_TRUE(parent.Make());
  ASSERT_TRUE(wnd.Create(nullptr, "child", WS_VISIBLE, CRect(1, 2, 11, 22), &parent, 9));
  EXPECT_TRUE(wnd.GetStyle() & WS_CHILD);
  EXPECT_EQ(wnd.GetDlgCtrlID(), 9);
}

TEST_F(AfxWnd, AClassRegisteredAsGivenKeepsItsFirstRegistration) {
  WNDCLASSA wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = AfxGetInstanceHandle();
  wc.lpszClassName = "AfxRegisterClassProbe";
  EXPECT_TRUE(AfxRegisterClass(&wc));
  wc.style = CS_DBLCLKS;  // a second registration of the name is answered by the first
  EXPECT_TRUE(AfxRegisterClass(&wc));
  WNDCLASSA present{};
  ASSERT_TRUE(GetClassInfoA(AfxGetInstanceHandle(), "AfxRegisterClassProbe", &present));
  EXPECT_EQ(present.style, static_cast<UINT>(CS_SAVEBITS));
  wc.lpszClassName = nullptr;
  EXPECT_FALSE(AfxRegisterClass(&wc));
  EXPECT_FALSE(AfxRegisterClass(nullptr));
}

TEST_F(AfxWnd, ThrownExceptionsAreTheFrameworksObjects) {
  try {
    AfxThrowResourceException();
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CResourceException)));
    char text[64];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    e->Delete();
  }
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    e->Delete();  // the shared instance is not deleted
  }
}

TEST_F(AfxWnd, WhatPreCreateWindowChangesIsTheWindowThatIsMade) {
  CRestyledWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "asked", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(10, 10, 60, 60), nullptr, 0));
  char cls[32] = "";
  GetClassNameA(wnd.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "Restyled");
  EXPECT_EQ(wnd.GetStyle() & WS_CAPTION, static_cast<DWORD>(WS_BORDER));
  EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOOLWINDOW);
  CRect r;
  wnd.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 77);
  EXPECT_EQ(r.Height(), 50);
  char title[16] = "";
  wnd.GetWindowText(title, sizeof title);
  EXPECT_STREQ(title, "restyled");
  // Its own handlers see the creation as changed.
  EXPECT_EQ(wnd.createdStyle & WS_CAPTION, static_cast<DWORD>(WS_BORDER));
  EXPECT_EQ(wnd.createdTitle, "restyled");

  // Refused: no window.
  CRestyledWnd refused;
  refused.refuse = TRUE;
  EXPECT_FALSE(refused.CreateEx(0, nullptr, "no", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0));
  EXPECT_EQ(refused.m_hWnd, nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "no"), nullptr);

  // Without a class the base names the framework's own, registered by then.
  CWnd plain;
  CREATESTRUCT cs{};
  ASSERT_TRUE(plain.PreCreateWindow(cs));
  ASSERT_NE(cs.lpszClass, nullptr);
  WNDCLASSA wc{};
  EXPECT_TRUE(GetClassInfoA(AfxGetInstanceHandle(), cs.lpszClass, &wc));
}

TEST_F(AfxWnd, AWindowDCDrawsInWindowCoordinatesOverTheFrame) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, Recorder::Class(), "framed", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE,
                           CRect(50, 60, 250, 210), nullptr, 0));
  Pump();
  CRect window, client;
  wnd.GetWindowRect(&window);
  wnd.GetClientRect(&client);
  wnd.ClientToScreen(&client);
  const CPoint inset(client.left - window.left, client.top - window.top);
  ASSERT_GT(inset.x, 0);
  ASSERT_GT(inset.y, inset.x);  // the caption above the client area
  const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), green = RGB(0, 150, 0);
  {
    CWindowDC dc(&wnd);
    dc.FillSolidRect(0, 0, 3, 3, red);
    dc.SetPixel(inset.x, inset.y, blue);
    dc.FillSolidRect(window.Width() - 2, window.Height() - 2, 5, 5, green);  // clipped to the window
  }
  tarvo::gdi::Surface* surface = tarvo::user::WindowSurface(wnd.m_hWnd);
  ASSERT_NE(surface, nullptr);
  auto at = [&](int x, int y) {
    uint32_t p = reinterpret_cast<const uint32_t*>(surface->Row(y))[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  EXPECT_EQ(at(0, 0), red);
  EXPECT_EQ(at(2, 2), red);
  EXPECT_NE(at(3, 3), red);
  EXPECT_EQ(at(window.Width() - 1, window.Height() - 1), green);
  EXPECT_NE(at(window.Width() - 3, window.Height() - 3), green);
  // The client area's first pixel is where the window DC put it.
  CClientDC clientDc(&wnd);
  EXPECT_EQ(clientDc.GetPixel(0, 0), blue);

  // A child's window DC starts at its own border, wherever the child stands.
  CProbeWnd child;
  ASSERT_TRUE(child.CreateEx(0, Recorder::Class(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(30, 20, 90, 70), &wnd, 1));
  Pump();
  {
    CWindowDC dc(&child);
    dc.SetPixel(0, 0, red);
    dc.SetPixel(59, 49, green);
    dc.SetPixel(60, 50, blue);  // outside the child: clipped
  }
  EXPECT_EQ(at(inset.x + 30, inset.y + 20), red);
  EXPECT_EQ(at(inset.x + 89, inset.y + 69), green);
  EXPECT_NE(at(inset.x + 90, inset.y + 70), blue);
}
