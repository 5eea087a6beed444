// The framework's main window: creation, placement, closing and the lobby's show/hide message.
#include "tw_game_wnd.h"

#include <algorithm>

#include "callback_socket.h"
#include "platform_env.h"
#include "tw_game_app.h"

// Runs the main frame from creation to closing. OnCreate gives it a style without a caption, works
// out the three sizes, starts the one-second timer and registers the lobby's message; PlaceFrame
// needs those sizes, so it must come after creation. OnClose stores the rectangle that PlaceFrame
// reads back. Each tick goes either to OnSecondTick or towards the keep-alive, depending on the
// application's m_bPlatform.
UINT g_nLobbyFindGameMsg = 0;
int g_nSecondCount = 0;

namespace {

constexpr DWORD kFrameStyle =
    WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
constexpr char kPlacement[] = "MainFrame";

CTWGameApp* App() { return static_cast<CTWGameApp*>(AfxGetApp()); }

}  // namespace

IMPLEMENT_DYNCREATE(CTWGameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CTWGameWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_REGISTERED_MESSAGE(g_nLobbyFindGameMsg, OnLobbyFindGame)
END_MESSAGE_MAP()

BOOL CTWGameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.hMenu = nullptr;
  cs.lpszName = App()->m_strTitle;
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return TRUE;
}

int CTWGameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  // This replaces the whole style, so a bit that is not in kFrameStyle is lost, a caption
  // included. WS_VISIBLE is not among them either; PlaceFrame does the showing.
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(kFrameStyle));
  CalcFrameSizes();
  SetTimer(kSecondTimer, 1000, nullptr);
  // The message map holds the address of this variable, not its value, so the number may be filled
  // in after the map was built.
  g_nLobbyFindGameMsg = RegisterWindowMessageA("TW_LOBBYFINDGAME_MESSAGE_ID");
  SetWindowLongA(m_hWnd, GWL_USERDATA, kLobbyGameWindowData);
  return 0;
}

void CTWGameWnd::CalcFrameSizes() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const LONG w = work.right - work.left, h = work.bottom - work.top;
  if (w >= 800 && h >= 600) {
    m_szNormal = {800, 600};
    if (w >= 1024 && h >= 768) {
      m_szLarge = {1024, 768};
      m_szMax = {w, h};
    } else {
      // On a work area of 1280 x 720, large and maximum are both 1024 x 720, while normal stays
      // 800 x 600.
      m_szMax = m_szLarge = {std::min<LONG>(w, 1024), std::min<LONG>(h, 768)};
    }
  } else {
    m_szNormal = m_szMax = m_szLarge = {std::min<LONG>(w, 800), std::min<LONG>(h, 600)};
  }
}

void CTWGameWnd::PlaceFrame() {
  CWinApp* app = AfxGetApp();
  int left = static_cast<int>(app->GetProfileInt(kPlacement, "left", 0));
  int top = static_cast<int>(app->GetProfileInt(kPlacement, "top", 0));
  int width = static_cast<int>(app->GetProfileInt(kPlacement, "width", 0));
  int height = static_cast<int>(app->GetProfileInt(kPlacement, "height", 0));
  if (width >= 1 && height >= 1) {
    const int screenW = App()->m_nScreenWidth, screenH = App()->m_nScreenHeight;
    width = std::max(width, static_cast<int>(m_szNormal.cx));
    height = std::max(height, static_cast<int>(m_szNormal.cy));
    // With a width of 800 on a screen 1920 wide, a remembered left of 1910 is beyond 1900 and
    // becomes 1120.
    if (left > screenW - 20) left = screenW - width;
    if (top > screenH - 20) top = screenH - height;
    if (left + width < 20) left = 0;
    if (top + height < 20) top = 0;
  } else {
    left = top = 0;
    width = m_szMax.cx;
    height = m_szMax.cy;
  }
  MoveWindow(left, top, width, height);
  ShowWindow(SW_SHOW);
  UpdateWindow();
}

void CTWGameWnd::OnTimer(UINT_PTR id) {
  Default();
  if (id != kSecondTimer) return;
  ++g_nSecondCount;
  if (!App()->m_bPlatform) {
    if (g_nSecondCount >= 60) g_nSecondCount = 0;
    OnSecondTick();
  } else if (g_nSecondCount >= static_cast<int>(GetIdleSecond())) {
    g_nSecondCount = 0;
    GetGameSocket().SendMessage513();
  }
}

void CTWGameWnd::OnClose() {
  // The rectangle must be read before the base handler runs, because that destroys the window.
  RECT r{};
  GetWindowRect(&r);
  CWinApp* app = AfxGetApp();
  app->WriteProfileInt(kPlacement, "left", r.left);
  app->WriteProfileInt(kPlacement, "top", r.top);
  app->WriteProfileInt(kPlacement, "width", r.right - r.left);
  app->WriteProfileInt(kPlacement, "height", r.bottom - r.top);
  CFrameWnd::OnClose();
}

LRESULT CTWGameWnd::OnLobbyFindGame(WPARAM, LPARAM lParam) {
  if (lParam == 0) ShowWindow(SW_HIDE);
  else if (lParam == 1) ShowWindow(SW_SHOW);
  return 0;
}
