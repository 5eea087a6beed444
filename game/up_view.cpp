// CUpView: creation, the session's start at the table, and what the view is for the routing.
#include "up_view.h"

#include "callback_socket.h"
#include "game_app.h"
#include "jump_doc.h"
#include "launch_record.h"
#include "resource_ids.h"

CUpView* g_pUpView = nullptr;

IMPLEMENT_DYNCREATE(CUpView, CFormView)

BEGIN_MESSAGE_MAP(CUpView, CFormView)
END_MESSAGE_MAP()

CUpView::CUpView() : CFormView(IDD_GAME_FORM) {}

CUpView::~CUpView() {
  if (g_pUpView == this) g_pUpView = nullptr;
}

CJumpDoc* CUpView::GetDocument() const { return static_cast<CJumpDoc*>(m_pDocument); }

void CUpView::OnInitialUpdate() {
  g_pUpView = this;
  m_bStopped = false;
  if (!StartSession()) {
    m_bStopped = true;
    CloseGame();
    ReportFault("服务器连接失败");
  }
}

// The players as the framework's table holds them, the own lobby seat as the launch record
// names it (a watcher's past the chairs) and the enter data the game kept.
bool CUpView::StartSession() {
  auto* app = dynamic_cast<CTWGameApp*>(AfxGetApp());
  if (!app) return false;
  std::vector<SeatPlayer> players;
  for (int i = 0; CTWPlayer* p = app->GetPlayer(i); ++i)
    players.push_back({p->m_nSeat, p->m_pszName ? p->m_pszName : "",
                       p->m_pszNickName ? p->m_pszNickName : "", p->m_nValue});
  const BYTE* enter = nullptr;
  size_t enterSize = 0;
  if (auto* game = dynamic_cast<CGameApp*>(app)) {
    enter = static_cast<const BYTE*>(game->m_pEnterBlock1);
    enterSize = enter ? game->m_dwEnterLength1 : 0;
    game->m_pUpView = this;
  }
  m_session = std::make_unique<CTableSession>(GetGameSocket(), *this, *this, *this);
  return m_session->Start(players, app->m_pszUserName ? app->m_pszUserName : "",
                          static_cast<int>(g_LaunchRecord.Seat), enter, enterSize,
                          g_LaunchRecord.LaunchMode == 1);
}

// ---- CViewEffects: filled in as the view's parts land ----
void CUpView::PlaySound(UINT) {}
int CUpView::ShowMessage(UINT, const std::vector<std::string>&, UINT, int) { return IDOK; }
int CUpView::ShowText(const std::string&, UINT, int) { return IDOK; }
void CUpView::ShowWaitPopup() {}
void CUpView::CloseWaitPopup() {}
void CUpView::ShowButton(int id, bool shown) {
  if (CWnd* button = GetDlgItem(id)) {
    button->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    button->EnableWindow(shown);
  }
}
void CUpView::ShowTurnIndicator(bool) {}
void CUpView::HideMoveClock() {}
void CUpView::ShowClock(int) {}
void CUpView::PlaceSeatLabels() {}
void CUpView::BringToFront() {}
void CUpView::RefreshLowerPane() {}
void CUpView::RefreshLowerClock() {}
void CUpView::RedrawPoint(BoardPoint) {}
void CUpView::DrawPiece(BoardPoint, LONG) {}
void CUpView::DrawMark(BoardPoint, Mark) {}
void CUpView::RedrawBoard() {}
void CUpView::RedrawCaption() {}
void CUpView::Wait(DWORD) {}
void CUpView::AnimateSeatOut(BoardPoint) {}
void CUpView::StopVideo() {}
void CUpView::CloseGame() { m_bStopped = true; }
void CUpView::ReportFault(const std::string&) {}

// ---- CLowerPaneSink ----
void CUpView::ShowNotice(const std::string&) {}
void CUpView::TaskProgress(LONG, LONG, LONG) {}
void CUpView::RedrawNotice() {}
void CUpView::RedrawSeats() {}

// ---- CRoutingHost ----
bool CUpView::ViewExists() { return ::IsWindow(m_hWnd) != FALSE; }
void CUpView::OnAdvert(const BYTE* data, size_t size) {
  if (m_pFrameHost) m_pFrameHost->OnAdvert(data, size);
}
void CUpView::OnSkinData(const std::string& text) {
  if (auto* game = dynamic_cast<CGameApp*>(AfxGetApp())) game->m_skinManager.HandleNetSkinData(text.c_str());
}
void CUpView::RefreshCurrency() {}
