// CUpView: creation, the session's start at the table, the controls and timers, the commands of a
// game and what the view is for the routing.
#include "up_view.h"

#include "assign_watcher_dlg.h"
#include "board_paint.h"
#include "afx_commdlg.h"
#include "callback_socket.h"
#include "down_view.h"
#include "game_app.h"
#include "jump_doc.h"
#include "launch_record.h"
#include "main_frame.h"
#include "prompt_dlg.h"
#include "resource_ids.h"
#include "sound_player.h"
#include "wire_ids.h"

// Hosts one game in a form view and connects the session to the window, timers and commands.
// OnInitialUpdate starts the session first, then builds the controls from its seats and player
// count, and only then starts the timers. From there OnTimer, the command handlers and the chat
// message pass their work to the session's table or panes. Settings come in from the document
// before the start, and the layout path goes back to it in OnDestroy. Since a session may be
// absent, the handlers test m_session before using it.
CUpView* g_pUpView = nullptr;

namespace {
// The chat line the lower pane hands the view while pane data is set.
constexpr UINT kBlinkMs = 300, kWatcherMs = 30000, kSecondMs = 1000;
constexpr COLORREF kTurnBlinkMask = RGB(255, 0, 255);
// Pairs of description and pattern separated by bars, with a double bar at the end, as CFileDialog
// expects.
constexpr char kLayoutFilter[] = "Map files(*.kxs)|*.kxs|All files(*.*)|*.*||";
}  // namespace

IMPLEMENT_DYNCREATE(CUpView, CFormView)

BEGIN_MESSAGE_MAP(CUpView, CFormView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_SETCURSOR()
  ON_WM_NCCALCSIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(kMsgChatLine, OnChatLine)
  ON_COMMAND(IDC_GAME_SAVE_LAYOUT, OnSaveLayout)
  ON_COMMAND(IDC_GAME_LOAD_LAYOUT, OnLoadLayout)
  ON_COMMAND(IDC_GAME_START, OnNewGame)
  ON_COMMAND(IDC_GAME_GIVE_UP, OnGiveUp)
  ON_COMMAND(IDC_GAME_LEAVE_REQUEST, OnRequestLeave)
  ON_COMMAND(IDC_GAME_SHOW_PANE, OnShowCurrency)
  ON_COMMAND(IDC_GAME_DIRECTION, OnToggleDirection)
  ON_COMMAND(IDC_GAME_SHOP, OnOpenShop)
  ON_COMMAND(IDC_GAME_ASSIGN_WATCHERS, OnAssignWatcher)
  ON_COMMAND(IDC_GAME_OPEN_HISTORY, OnOpenHistory)
END_MESSAGE_MAP()

CUpView::CUpView() : CFormView(IDD_GAME_FORM), m_paint(std::make_unique<CBoardPaint>()) {}

CUpView::~CUpView() {
  if (m_hHand) ::DestroyCursor(m_hHand);
  // Both global pointers are cleared only while they still name this view, so a newer view that
  // has registered itself is not unhooked.
  if (g_pUpView == this) g_pUpView = nullptr;
  if (auto* game = dynamic_cast<CGameApp*>(AfxGetApp()); game && game->m_pUpView == this)
    game->m_pUpView = nullptr;
}

// Null while no document is attached; the cast itself checks no type.
CJumpDoc* CUpView::GetDocument() const { return static_cast<CJumpDoc*>(m_pDocument); }

bool CUpView::Closing() const { return GetDocument() && GetDocument()->m_bClosing; }

int CUpView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFormView::OnCreate(lpcs) == -1) return -1;
  // The board is drawn straight onto the view: never over the buttons, panels and clocks.
  ModifyStyle(0, WS_CLIPCHILDREN);
  // The two classes the view's children are made of (registered once for the program).
  AfxRegisterWndClass(0);
  AfxRegisterWndClass(CS_DBLCLKS);
  return 0;
}

// On a failed start m_bStopped is set before anything is closed, so a timer message handled
// meanwhile does nothing. No controls or timers have been made at that point.
void CUpView::OnInitialUpdate() {
  ShowWaitPopup();
  g_pUpView = this;
  m_bStopped = false;
  if (!StartSession()) {
    m_bStopped = true;
    CloseWaitPopup();
    CloseGame();
    ReportFault("服务器连接失败");
    return;
  }
  CreateControls();
  CRect client;
  GetClientRect(&client);
  // Called by hand with the current client size, because creating the child controls sends this
  // view no size message.
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  m_paint->LoadBitmaps(AfxGetResourceHandle());
  CTableSession& s = *m_session;
  SetDlgItemTextA(IDC_GAME_DIRECTION, s.Table().Doc().clockWise ? "变成逆时针走棋" : "变成顺时针走棋");
  static const char* const kRuleKinds[] = {"STD", "SMS", "QMQ"};
  const int kind = s.Table().Doc().ruleKind;
  // The range test guards the index into the three names: kind 1 gives the title "rule SMS ", and
  // any other number leaves the title as it was.
  if (CJumpDoc* doc = GetDocument(); doc && kind >= 0 && kind <= 2)
    doc->SetTitle((std::string("rule ") + kRuleKinds[kind] + " ").c_str());
  StartTimers();
  // The board's background picture, and the prompt strip at the top right.
  if (auto* app = dynamic_cast<CTWGameApp*>(AfxGetApp())) {
    std::string logo = static_cast<LPCSTR>(app->m_strPath);  // the install folder ends in "\"
    if (!logo.empty() && logo.back() != '\\') logo += '\\';
    m_paint->LoadLogo((logo + "theme\\logo_0.bmp").c_str());
  }
  m_prompt = std::make_unique<CPromptDlg>();
  // A strip that could not be created is dropped; OnChatLine tests m_prompt and then shows no
  // prompt.
  if (!m_prompt->Create(this, client.right - kPromptWidth, 0, kPromptWidth, kPromptHeight)) m_prompt.reset();
  CloseWaitPopup();
  RebuildAndRedraw();  // with the logo now loaded
}

// The players as the framework's table holds them, the own lobby seat as the launch record
// names it (a watcher's past the chairs) and the enter data the game kept.
bool CUpView::StartSession() {
  auto* app = dynamic_cast<CTWGameApp*>(AfxGetApp());
  if (!app) return false;
  std::vector<SeatPlayer> players;
  // The table is read up to the first null player. Null names become empty text, because a
  // std::string must not be built from a null pointer.
  for (int i = 0; CTWPlayer* p = app->GetPlayer(i); ++i)
    players.push_back({p->m_nSeat, p->m_pszName ? p->m_pszName : "",
                       p->m_pszNickName ? p->m_pszNickName : "", p->m_nValue});
  const BYTE* enter = nullptr;
  size_t enterSize = 0;
  if (auto* game = dynamic_cast<CGameApp*>(app)) {
    enter = static_cast<const BYTE*>(game->m_pEnterBlock1);
    // Length and pointer go together: without a block the size is 0, and ReadEnterData then keeps
    // its defaults.
    enterSize = enter ? game->m_dwEnterLength1 : 0;
    game->m_pUpView = this;
  }
  // The view serves the session in three roles: effects, lower pane sink and routing host.
  // TakeSettings must run between this line and Start, as it writes into the session's document
  // and Start sends the look permission from the agreeLook found there.
  m_session = std::make_unique<CTableSession>(GetGameSocket(), *this, *this, *this);
  TakeSettings();
  return m_session->Start(players, app->m_pszUserName ? app->m_pszUserName : "",
                          static_cast<int>(g_LaunchRecord.Seat), enter, enterSize,
                          g_LaunchRecord.LaunchMode == 1);
}

// The player's settings the game reads, from the document (the auto-saved layout among them).
void CUpView::TakeSettings() {
  const CJumpDoc* doc = GetDocument();
  if (!doc) return;
  TableDocument& t = m_session->Table().Doc();
  t.clockWise = doc->m_bClockWise ? TRUE : FALSE;
  t.autoSave = doc->m_bAutoSave != 0;
  t.hintWin = doc->m_bHintWin != 0;
  t.agreeLook = doc->m_bAgreeLook;
  t.arrayFile = static_cast<LPCSTR>(doc->m_strArrayFile);
}

void CUpView::CreateControls() {
  const CRect hidden(0, 0, 1, 1);
  // Made without WS_VISIBLE and one pixel large, and before m_clock.Create, which is given the
  // same control id. The turn indicator below follows the same order.
  CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kMoveClockId)), nullptr, nullptr);
  m_clock.Create(this, kMoveClockId, "COUNTDOWN", &m_nClockPause, 0, 0, 1, FALSE, 2, 0, 11);
  CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTurnIndicatorId)), nullptr, nullptr);
  m_turnIndicator.Create(this, kTurnIndicatorId, IDB_TURN_BLINK, 16, 16, kTurnBlinkMask, kBlinkMs);
  const CBoard& board = m_session->Table().Board();
  const int players = m_session->Table().Doc().playerCount;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    // A negative side means the seat has no place on the board for this player count, so it gets
    // no panel.
    if (SeatPlaceOf(seat, board.OwnSeat(), players, TRUE).side < 0) continue;
    auto panel = std::make_unique<CTWAvatarPane>();
    // Ownership moves to m_panels only after a successful Create; a failed panel is destroyed here
    // and its entry is left as it was.
    if (panel->Create(nullptr, 0, this, kSeatPanelBaseId + seat, kSeatPanelBorder)) m_panels[seat] = std::move(panel);
  }
}

void CUpView::StartTimers() {
  const CJumpDoc* doc = GetDocument();
  // Kept in seconds and multiplied for SetTimer: the fallback of 120 gives 120000 ms.
  const DWORD idle = doc ? doc->m_dwIdleSecond : 120;
  SetTimer(kTimerSelectionBlink, kBlinkMs, nullptr);
  SetTimer(kTimerLastMoveBlink, kBlinkMs, nullptr);
  SetTimer(kTimerKeepAlive, idle * kSecondMs, nullptr);
  SetTimer(kTimerMoveClock, kClockTimerMs, nullptr);
  // The watchers' button and their timer go together: only a player at the table, not someone
  // watching, grants permissions.
  const bool playing = m_session->Table().Board().TableState() == kTablePlaying;
  ShowButton(IDC_GAME_ASSIGN_WATCHERS, playing);
  if (playing) SetTimer(kTimerWatchers, kWatcherMs, nullptr);
  const bool match = m_session->Table().Doc().matchMode;
  ShowButton(IDC_GAME_SHOW_PANE, !match);
  // The one-second match timer runs only in match mode and drives OnMatchSecond.
  if (match) SetTimer(kTimerMatchStart, kSecondMs, nullptr);
}

void CUpView::OnTimer(UINT_PTR id) {
  // Messages already queued can still arrive while the game is stopping or the document closing,
  // so the state is tested at each tick.
  if (m_bStopped || Closing() || !m_session) return;
  CGameTable& table = m_session->Table();
  switch (id) {
    case kTimerMoveClock:
      table.Turns().OnClockTimer();
      break;
    case kTimerSelectionBlink:
      // A negative x means that no point is selected. The piece is drawn and cleared on alternate
      // ticks; GetBoardCell takes the row (y) before the column (x).
      if (table.Selected().x < 0) break;
      m_bSelectionBlinkOn = !m_bSelectionBlinkOn;
      if (m_bSelectionBlinkOn)
        DrawPiece(table.Selected(), table.Board().GetBoardCell(table.Selected().y, table.Selected().x));
      else
        ClearPoint(table.Selected());
      break;
    case kTimerLastMoveBlink:
      // The last move's mark rests while a point is selected, so the two do not blink together.
      if (table.Selected().x >= 0 || table.LastTo().x < 0) break;
      m_bLastMoveBlinkOn = !m_bLastMoveBlinkOn;
      if (m_bLastMoveBlinkOn) DrawMark(table.LastTo(), Mark::kLastTo);
      else RedrawPoint(table.LastTo());
      break;
    case kTimerKeepAlive:
      // Sent only over an open link; a tick on a closed one is simply skipped.
      if (m_session->Link().IsOpen()) m_session->Link().Send(BuildRecord(KeepAliveRecord{}));
      break;
    case kTimerWatchers:
      RefreshWatchers();
      break;
    case kTimerMatchStart:
      table.OnMatchSecond();
      break;
    default:
      CFormView::OnTimer(id);
  }
}

void CUpView::OnDestroy() {
  if (m_session) {
    if (CJumpDoc* doc = GetDocument())
      doc->m_strArrayFile = m_session->Table().Doc().arrayFile.c_str();
  }
  CFormView::OnDestroy();
  g_soundPlayer.StopMusic();
  // The window handle is still valid during WM_DESTROY, so timers can be stopped here. KillTimer
  // on an id that was not started, such as the match timer in an ordinary game, just fails.
  for (UINT_PTR id : kViewTimers) KillTimer(id);
  // IsWindow is asked first because the strip's object can outlive its window.
  if (m_prompt && ::IsWindow(m_prompt->m_hWnd)) m_prompt->DestroyWindow();
  m_waitPopup.reset();
}

// A hollow brush leaves the controls' background unpainted. As a stock object it is not to be
// deleted.
HBRUSH CUpView::OnCtlColor(CDC*, CWnd*, UINT) { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

// ---- The commands of a game ----
void CUpView::OnSaveLayout() {
  if (!m_session) return;
  CFileDialog dialog(FALSE, "KXS", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                     kLayoutFilter, this);
  // Cancelling the dialog leaves the table untouched. An existing file is overwritten only after
  // the dialog has asked.
  if (dialog.DoModal() == IDOK) m_session->Table().SaveLayout(static_cast<LPCSTR>(dialog.GetPathName()));
}

void CUpView::OnLoadLayout() {
  if (!m_session) return;
  // Unlike saving, loading requires a file that already exists.
  CFileDialog dialog(TRUE, "KXS", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kLayoutFilter, this);
  if (dialog.DoModal() == IDOK)
    m_session->Table().LoadLayoutFromPath(static_cast<LPCSTR>(dialog.GetPathName()), true);
}

void CUpView::OnNewGame() {
  if (m_session) m_session->Table().OnNewGame();
}
void CUpView::OnGiveUp() {
  if (m_session) m_session->Table().OnGiveUp();
}
void CUpView::OnRequestLeave() {
  if (m_session) m_session->Table().OnRequestLeave();
}

LRESULT CUpView::OnChatLine(WPARAM, LPARAM text) {
  // The text arrives as a pointer in the message and is read during this call, so the sender must
  // keep it valid until the handler returns. Before the pane data is set, lines are ignored. The
  // result is -1 on every path and tells the sender nothing about whether a prompt was shown.
  if (!m_session || !text || !m_session->Panes().HasPaneData()) return -1;
  const std::string prompt = m_session->Panes().ChatLinePrompt(reinterpret_cast<LPCSTR>(text));
  if (!prompt.empty() && m_prompt) m_prompt->AddMessage(prompt.c_str());
  return -1;
}

// ---- CRoutingHost ----
bool CUpView::ViewExists() { return ::IsWindow(m_hWnd) != FALSE; }
void CUpView::OnAdvert(const BYTE* data, size_t size) {
  // Without a main frame the advert is dropped; nothing is kept for later.
  if (CMainFrame* frame = GetGameApp()->m_pMainFrame) frame->ShowAdvert(data, size);
}
void CUpView::OnSkinData(const std::string& section) {
  // The cast yields null when the application is not a CGameApp, and the section is then ignored.
  if (auto* game = dynamic_cast<CGameApp*>(AfxGetApp())) game->m_skinManager.HandleNetSkinData(section.c_str());
}
