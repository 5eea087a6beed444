// CDownView: the pane's making (the chat control and its login, the web page, the task panel's
// pictures, buttons and balloon), its layout, drawing and the web-page buttons.
#include "down_view.h"

#include "control_call.h"
#include "currency_dlg.h"
#include "game_app.h"
#include "launch_record.h"
#include "resource_ids.h"
#include "up_view.h"
#include "web_macros.h"
#include "win_webbrowser.h"

// Builds and runs a child dialog that stacks a task panel, a web page and a chat control.
// InitPanes makes them in a fixed order and ends with OnSize, which sets the rectangles that
// painting and the countdown use. Table data is fetched through BoardPanes when it is needed, and
// null there means there is no board session. The web page and balloon are optional: a null m_pWeb
// or m_pBalloon tells the later methods that one is absent.
IMPLEMENT_DYNCREATE(CDownView, CDialog)

BEGIN_MESSAGE_MAP(CDownView, CDialog)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_COMMAND(IDC_LOWER_OPEN_PAGE219, OnOpenPage219)
  ON_COMMAND(IDC_LOWER_OPEN_PAGE220, OnOpenPage220)
  ON_COMMAND(IDC_LOWER_OPEN_PAGE221, OnOpenPage221)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CPaneNoticeWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kTaskTextColour = RGB(252, 206, 30);
constexpr int kNoticeMargin = 6;
// The three arrays run in parallel, and ShowTaskPanel picks by index: 0 and 1 are the task
// buttons, 2 the one shown in mode 0. Reordering one array alone would pair a caption or picture
// with another button's command.
constexpr UINT kButtonIds[3] = {IDC_LOWER_OPEN_PAGE220, IDC_LOWER_OPEN_PAGE219, IDC_LOWER_OPEN_PAGE221};
// The captions are drawn in the buttons' strips; the window texts name them too.
const char* const kButtonCaptions[3] = {"领取任务", "查看任务", "活动详情"};
constexpr UINT kButtonStrips[3] = {IDB_LOWER_PAGE220, IDB_LOWER_PAGE219, IDB_LOWER_PAGE221};

}  // namespace

// Null until the board view exists and has a session, so callers test the result. A non-null
// result also means that g_pUpView and its session can be used without another test.
CTablePanes* BoardPanes() {
  return g_pUpView && g_pUpView->Session() ? &g_pUpView->Session()->Panes() : nullptr;
}

BOOL CPaneNoticeWnd::Create(CWnd* parent, UINT id) {
  return CWnd::Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), parent, id);
}

void CPaneNoticeWnd::ShowText(const std::string& text, const CRect& where) {
  m_text = text;
  SetWindowPos(&CWnd::wndTop, where.left, where.top, where.Width(), where.Height(), SWP_SHOWWINDOW);
  Invalidate(FALSE);
}

void CPaneNoticeWnd::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, CDownView::kPaneColour);
  CBrush frame(kTaskTextColour);
  dc.FrameRect(&r, &frame);
  CWnd* parent = GetParent();
  CFont* font = parent ? parent->GetFont() : nullptr;
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kTaskTextColour);
  r.DeflateRect(kNoticeMargin, kNoticeMargin);
  dc.DrawText(m_text.c_str(), &r, DT_LEFT | DT_WORDBREAK);
  if (oldFont) dc.SelectObject(oldFont);
}

// Only hides the window: m_text keeps its value, and the next ShowText brings the same window
// back.
void CPaneNoticeWnd::OnLButtonUp(UINT, CPoint) { ShowWindow(SW_HIDE); }

CDownView::CDownView() = default;

CDownView::~CDownView() {
  if (m_pWeb && ::IsWindow(m_pWeb->m_hWnd)) m_pWeb->DestroyWindow();
  if (m_pBalloon && ::IsWindow(m_pBalloon->m_hWnd)) m_pBalloon->DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

BOOL CDownView::Create(CWnd* parent) { return CDialog::Create(IDD_LOWER_VIEW, parent); }

BOOL CDownView::OnInitDialog() {
  CDialog::OnInitDialog();
  return InitPanes();
}

// Only a missing chat window stops the sequence. LoginChat needs the window InitChat made.
// InitWebControl has to run before InitTaskPanel, which may call ShowNotice, and that reads m_pWeb
// to find the notice's top. OnSize comes last because the controls are created without their final
// places and get them only there.
BOOL CDownView::InitPanes() {
  for (UINT id : {IDC_LOWER_HIDDEN2, IDC_LOWER_HIDDEN1})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
  if (!InitChat()) return FALSE;
  InitWebControl();
  LoginChat();
  InitTaskPanel();
  CRect r;
  GetClientRect(&r);
  OnSize(SIZE_RESTORED, r.Width(), r.Height());
  return TRUE;
}

bool CDownView::InitChat() {
  // The notice window lies over the chat: neither draws into the other.
  if (!m_chat.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this, IDC_LOWER_CHAT))
    return false;
  HWND board = g_pUpView ? g_pUpView->GetSafeHwnd() : nullptr;
  TryControlCall([&] {
    m_chat.SetNameButton(FALSE);
    m_chat.SecureDisplay();
    m_chat.SetVerticalLayout();
    m_chat.SetMemberWidth(150);
    m_chat.SetNotifyWindow(board, kMsgChatText, kMsgChatLine);
  });
  return true;
}

void CDownView::InitWebControl() {
  m_pWeb = std::make_unique<CWnd>();
  // The module has to be in the process before a window of its class can be created. Looking for
  // its handle first avoids adding a load reference when it is already there.
  const bool loaded = GetModuleHandleA(WEBBROWSER_MODULEA) || LoadLibraryA(WEBBROWSER_MODULEA);
  if (!loaded || !m_pWeb->Create(WC_WEBBROWSERA, "WTF", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_LOWER_WEB)) {
    // Null is how OnSize, OnPaint and ShowNotice learn that there is no web page: the chat then
    // starts at 90 instead of 190.
    m_pWeb.reset();
    ::MessageBoxA(m_hWnd, "Create WebCtrl Failed", nullptr, MB_OK);
    return;
  }
  m_pWeb->SendMessage(WBM_NAVIGATE, 0, reinterpret_cast<LPARAM>(""));
}

// The member pane's own row: a watcher's row carries the watched seat's name in the extra column,
// which is what marks it as a watcher's; a player's row has no extra column.
void CDownView::LoginChat() {
  const CTablePanes* panes = BoardPanes();
  const bool currency = panes && panes->TableValue() != 0;
  std::string watched;
  bool watching = false;
  if (g_pUpView && g_pUpView->Session()) {
    CGameTable& table = g_pUpView->Session()->Table();
    watching = table.Board().TableState() == kTableWatching;
    if (watching) watched = table.Doc().names[table.Board().OwnSeat() & 3];
  }
  // A refused login is reported, and the control is the chat pane all the same: the recording
  // and screenshot lines and the currency amounts still have their place.
  if (!m_chat.InitFromLaunchInfo(IDS_CHAT_ROOM, currency ? IDS_CHAT_CURRENCY : IDS_CHAT_TABLE,
                                 watching ? watched.c_str() : nullptr))
    ::MessageBoxA(m_hWnd, "SetMemberPaneHeader Failed!", nullptr, MB_OK);
  SetChatPane(&m_chat);
  FillCurrency();
}

// The currency amounts of the table in the currency dialog (when the frame made one) and in the
// member pane.
void CDownView::FillCurrency() {
  const CTablePanes* panes = BoardPanes();
  if (!panes) return;
  const TableDocument& doc = g_pUpView->Session()->Table().Doc();
  const CurrencyTableFacts facts = CurrencyFactsOf(*panes);
  // A null m_pCurrencyDlg and a dialog of another class both give null here, and the amounts then
  // go straight to the member pane.
  auto* dialog = dynamic_cast<CCurrencyDlg*>(GetGameApp()->m_pCurrencyDlg);
  if (dialog && ::IsWindow(dialog->m_hWnd)) {
    dialog->FillNames(doc);
    dialog->Refresh(doc, facts, &m_chat);
  } else {
    CCurrencyDlg::RefreshMemberPane(doc, facts, &m_chat);
  }
}

void CDownView::InitTaskPanel() {
  m_bmpTask.LoadFromResource(IDB_TASK_PANEL, false);
  m_countdown.Load(IDP_COUNTDOWN_DIGITS, IDP_COUNTDOWN_COLON, "PNG", AfxGetResourceHandle());
  for (int i = 0; i < 3; ++i)
    if (m_buttons[i].Create(kButtonCaptions[i], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                            CRect(0, 0, kButtonWidth, kButtonHeight), this, kButtonIds[i]))
      m_buttons[i].SubclassAndLoad(this, kButtonIds[i], MAKEINTRESOURCEA(kButtonStrips[i]), 0, 0, FALSE);
  // The buttons are created visible, so this call is what hides the two task buttons: mode 0
  // leaves only index 2 in view. It starts no countdown and leaves the balloon alone.
  ShowTaskPanel(0, 0, 0);
  // The notice the table sent on entering came before this pane was made.
  if (m_notice.Create(this, IDC_LOWER_NOTICE))
    if (const CTablePanes* panes = BoardPanes(); panes && !panes->PaneNotice().empty()) ShowNotice(panes->PaneNotice());
  m_pBalloon = std::make_unique<CBalloonWndEx>();
  if (!m_pBalloon->Create(this)) {
    m_pBalloon.reset();
    ::MessageBoxA(m_hWnd, "CBalloonWndEx分配内存失败，或者创建失败 ! ", nullptr, MB_OK);
    return;
  }
  m_pBalloon->SetTextColor(0x282828);
  m_pBalloon->SetTransparency(80);
  m_pBalloon->SetStemSize(12, 8);
}

// With cx 240 and cy 400 the buttons share one place at x 80, y 66 (90 - 2 - 22), the web page
// takes 90 to 190 and the chat starts at 190 with height 210. With cy 150 the chat's height would
// be -40 and is held at 0.
void CDownView::OnSize(UINT, int cx, int cy) {
  m_rcTaskPanel = CRect(0, 0, cx, kTaskAreaHeight);
  m_rcTaskText = m_rcTaskPanel;
  m_rcTaskText.DeflateRect(kTextMargin, kTextMargin);
  const int buttonTop = m_rcTaskPanel.bottom - 2 - kButtonHeight;
  for (CCoolButton& b : m_buttons)
    if (b.m_hWnd) b.MoveWindow((cx - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight, TRUE);
  int top = kTaskAreaHeight;
  if (m_pWeb) {
    m_pWeb->MoveWindow(0, top, cx, kWebHeight, TRUE);
    top += kWebHeight;
  }
  if (m_chat.m_hWnd) m_chat.MoveWindow(0, top, cx, std::max(0, cy - top), TRUE);
  Invalidate(FALSE);
}

// The bottom is 90 - 2 - 22 - 5 = 61, five pixels above the buttons; digits 60 wide in a panel of
// 240 start at 90. DrawTaskPanel and OnTimer share this rectangle, so the ticking digits land
// where the full paint put them.
CRect CDownView::CountdownRect() const {
  const int bottom = m_rcTaskPanel.bottom - 2 - kButtonHeight - 5;
  const int left = (m_rcTaskPanel.Width() - m_countdown.Width()) / 2;
  return CRect(left, bottom - m_countdown.Height(), left + m_countdown.Width(), bottom);
}

void CDownView::OnPaint() {
  CPaintDC paint(this);
  CDC mem;
  mem.CreateCompatibleDC(&paint);
  CBitmap back;
  // Made compatible with the paint DC, not with mem: a new memory DC holds a monochrome bitmap,
  // and the panel would lose its colours. The width is at least 1 because the panel can be empty.
  back.CreateCompatibleBitmap(&paint, std::max(1, m_rcTaskPanel.Width()), kTaskAreaHeight);
  CBitmap* old = mem.SelectObject(&back);
  DrawTaskPanel(mem);
  paint.BitBlt(0, 0, m_rcTaskPanel.Width(), kTaskAreaHeight, &mem, 0, 0, SRCCOPY);
  // back is destroyed before mem when the method ends, and a bitmap still selected into a DC
  // cannot be deleted.
  mem.SelectObject(old);
  // What the web page and chat control do not cover (all of it without them) gets the
  // pane's colour, so nothing of an earlier layout stays on the screen.
  for (CWnd* child : {static_cast<CWnd*>(m_pWeb.get()), static_cast<CWnd*>(&m_chat)}) {
    if (!child || !child->m_hWnd || !child->IsWindowVisible()) continue;
    CRect r;
    child->GetWindowRect(&r);
    ScreenToClient(&r);
    paint.ExcludeClipRect(&r);
  }
  CRect client;
  GetClientRect(&client);
  client.top = kTaskAreaHeight;
  if (!client.IsRectEmpty()) paint.FillSolidRect(&client, kPaneColour);
}

void CDownView::DrawTaskPanel(CDC& dc) {
  if (m_bmpTask.GetSafeHandle()) m_bmpTask.Draw(&dc, 0, 0, m_rcTaskPanel.Width(), kTaskAreaHeight, TWBMP_STRETCH);
  else dc.FillSolidRect(&m_rcTaskPanel, kPaneColour);
  if (m_bCountdownRunning) {
    const CRect c = CountdownRect();
    const POINT origin = dc.SetViewportOrg(c.left, c.top);
    m_countdown.Draw(dc.GetSafeHdc());
    // The text below uses panel coordinates, so the origin moved for the digits has to be put back
    // first.
    dc.SetViewportOrg(origin.x, origin.y);
  }
  CFont* font = GetFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kTaskTextColour);
  CRect text = m_rcTaskText;
  dc.DrawText(TaskText().c_str(), &text, DT_CENTER | DT_WORDBREAK);
  if (oldFont) dc.SelectObject(oldFont);
}

void CDownView::ShowNotice(const std::string& text) {
  // Nothing is kept when the window is not made yet: InitTaskPanel reads the notice from the panes
  // once it is.
  if (!m_notice.m_hWnd) return;
  const int top = kTaskAreaHeight + (m_pWeb ? kWebHeight : 0);
  m_notice.ShowText(text, CRect(0, top, kNoticeWidth, top + kNoticeHeight));
}

std::string CDownView::TaskText() const {
  const CTablePanes* panes = BoardPanes();
  if (!panes) return "";
  // A watcher has no tasks of its own: the panel is where the table's notice is shown.
  const bool watching = g_pUpView->Session()->Table().Board().TableState() == kTableWatching;
  if (watching && !panes->TableNotice().empty()) return panes->TableNotice();
  // This test stands before the switch: states from 4 up give the header, and so does a table
  // without task data, whatever its state.
  if (!panes->HasTaskData() || panes->TaskState() >= 4) return panes->TaskHeader();
  switch (panes->TaskState()) {
    case 0: return panes->TaskText(0);
    case 1: return "离下次奖励还需游戏:";
    case 2: return "今天的活动已经结束,详情请关注论坛!";
    case 3: return "恭喜您，您今天的任务已经做完啦!";
    default: return panes->TaskHeader();
  }
}

void CDownView::OnMouseMove(UINT flags, CPoint point) {
  CDialog::OnMouseMove(flags, point);
  const CTablePanes* panes = BoardPanes();
  // IsShown keeps further mouse moves from restarting a balloon that is already in view.
  if (!m_pBalloon || !panes || !panes->HasTaskData() || m_pBalloon->IsShown()) return;
  CRect client;
  GetClientRect(&client);
  m_pBalloon->SetShowTime(10000);
  m_pBalloon->ShowAt(TaskText().c_str(), client.Width(), client.Height(), 50, 30, CBalloonWndEx::kText);
}

void CDownView::OnOpenPage219() { OpenPage(IDC_LOWER_OPEN_PAGE219); }
void CDownView::OnOpenPage220() { OpenPage(IDC_LOWER_OPEN_PAGE220); }
void CDownView::OnOpenPage221() { OpenPage(IDC_LOWER_OPEN_PAGE221); }

void CDownView::OpenPage(UINT button) {
  const CTablePanes* panes = BoardPanes();
  if (!panes || panes->PageTemplate(button).empty()) return;
  const std::string address = ExpandUrlMacros(panes->PageTemplate(button));
  if (address.empty()) return;
  ShellExecuteA(m_hWnd, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  m_bPageOpen = 1;
}
