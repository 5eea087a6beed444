// CUpView: the layout on resize, painting through the board's drawing, the seat panels, the turn
// indicator and clock beside the running seat, and the drawing the game asks for.
#include <algorithm>

#include "board_paint.h"
#include "game_app.h"
#include "jump_doc.h"
#include "prompt_dlg.h"
#include "resource_ids.h"
#include "up_view.h"

namespace {
// The run-log line of the first board on the screen (scripts wait for it).
constexpr char kBoardPaintedLine[] = "[CUpView] board painted";
constexpr int kSideButtonWiden = 12;
constexpr int kLossRounds = 5, kLossFrames = 7;
constexpr DWORD kLossFrameMs = 100;
constexpr int kFirstHintSeconds = 20;
// The game buttons by row of their column; those sharing a row share its place.
constexpr int kButtonRows[][3] = {
    {IDC_GAME_START, IDC_GAME_SPARE3, 0},
    {IDC_GAME_SAVE_LAYOUT, IDC_GAME_SPARE2, IDC_GAME_GIVE_UP},
    {IDC_GAME_LOAD_LAYOUT, IDC_GAME_SPARE1, IDC_GAME_LEAVE_REQUEST},
    {IDC_GAME_SPARE4, 0, 0},
};
}  // namespace

void CUpView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  SetScrollSizes(MM_TEXT, CSize(cx, cy));
  m_paint->LayOut(cx, cy);
  LayoutButtons(cx, cy);
  if (m_prompt && ::IsWindow(m_prompt->m_hWnd)) {
    // The strip opens there from now on; while open it moves at once, keeping its size.
    m_prompt->MoveTo(cx - kPromptWidth, 0);
    m_prompt->SetWindowPos(nullptr, cx - kPromptWidth, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!m_session) return;
  m_paint->RebuildBackBuffer(CRect(0, 0, cx, cy), PaintFactsOf(m_session->Table(), GetDocument()));
  PlaceSeatPanels();
  if (m_session->Table().InPlay()) PlaceSeatLabels();
  // The whole board moved and changed its scale, not only the area the new size uncovered.
  Invalidate(TRUE);
}

// Every button takes the save button's size; the game buttons stand in one column beside the
// board, the others at the right bottom.
void CUpView::LayoutButtons(int cx, int cy) {
  CWnd* save = GetDlgItem(IDC_GAME_SAVE_LAYOUT);
  if (!save) return;
  CRect r;
  save->GetWindowRect(&r);
  const CSize button = r.Size();
  for (int row = 0; row < 4; ++row) {
    const POINT at = GameButtonOrigin(m_paint->Geometry(), row + 1, button);
    for (int id : kButtonRows[row])
      if (CWnd* b = id ? GetDlgItem(id) : nullptr)
        b->SetWindowPos(nullptr, at.x, at.y, button.cx, button.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const CSize wide(button.cx + kSideButtonWiden, button.cy);
  for (int i = 0; i < static_cast<int>(std::size(kSideButtons)); ++i)
    if (CWnd* b = GetDlgItem(kSideButtons[i])) {
      const RECT place = SideButtonRect(cx, cy, button, i);
      b->SetWindowPos(nullptr, place.left, place.top, wide.cx, wide.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Each seat's panel at its place around the board, showing the seat's status word.
void CUpView::PlaceSeatPanels() {
  const CGameTable& table = m_session->Table();
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (!m_panels[seat]) continue;
    const SeatPlace place =
        SeatPlaceOf(seat, table.Board().OwnSeat(), table.Doc().playerCount, table.Doc().clockWise);
    if (place.side < 0) continue;
    const POINT at = SeatPanelOrigin(m_paint->Geometry(), place.gx, place.gy, place.side);
    m_panels[seat]->SetSizeLevel(at.x, at.y, -1, 0, 0);
    m_panels[seat]->DrawStatusBitmap(static_cast<int>(table.Doc().statusWords[seat]));
  }
}

void CUpView::PlaceSeatLabels() {
  if (!m_session) return;
  const CGameTable& table = m_session->Table();
  const int running = table.Turns().GetRunningSeat();
  const int own = table.Board().OwnSeat();
  const SeatPlace place = SeatPlaceOf(running, own, table.Doc().playerCount, table.Doc().clockWise);
  if (place.side >= 0) {
    // Along the panel's edge the seat's texts leave free: below the top seat's panel, above the
    // others'; the clock 2 pixels to the right of the indicator.
    const POINT panel = SeatPanelOrigin(m_paint->Geometry(), place.gx, place.gy, place.side);
    const CSize size = CTWAvatarPane::LevelSize(kSeatPanelLevel, kSeatPanelBorder, 0, 0);
    CRect indicator(0, 0, 16, 16), clock(0, 0, 0, 0);
    if (::IsWindow(m_turnIndicator.m_hWnd)) m_turnIndicator.GetWindowRect(&indicator);
    if (::IsWindow(m_clock.m_hWnd)) m_clock.GetWindowRect(&clock);
    const int height = std::max(indicator.Height(), clock.Height());
    const int y = place.side == 2 ? panel.y + size.cy + 2 : panel.y - 2 - height;
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (::IsWindow(m_turnIndicator.m_hWnd)) m_turnIndicator.SetWindowPos(nullptr, panel.x, y, 0, 0, flags);
    if (::IsWindow(m_clock.m_hWnd)) m_clock.SetWindowPos(nullptr, panel.x + indicator.Width() + 2, y, 0, 0, flags);
  }
  if (table.Doc().matchMode && running != own) HideMoveClock();
  if (table.InPlay() && table.Board().TableState() == kTablePlaying) {
    ShowButton(IDC_GAME_GIVE_UP, running == own);
    ShowButton(IDC_GAME_LEAVE_REQUEST, running == own);
  }
}

// The child windows the board is not drawn over: the prompt strip and the seat panels.
static std::vector<RECT> ExcludedAreas(CWnd& view, CWnd* prompt, const std::unique_ptr<CTWAvatarPane>* panels) {
  std::vector<RECT> areas;
  auto add = [&](CWnd* w) {
    if (!w || !::IsWindow(w->m_hWnd) || !w->IsWindowVisible()) return;
    CRect r;
    w->GetWindowRect(&r);
    view.ScreenToClient(&r);
    areas.push_back(r);
  };
  add(prompt);
  for (int seat = 0; seat < kSeatCount; ++seat) add(panels[seat].get());
  return areas;
}

BOOL CUpView::OnEraseBkgnd(CDC* pDC) {
  if (!m_session || !m_paint->BackBuffer()) return CFormView::OnEraseBkgnd(pDC);
  m_paint->EraseCopy(pDC->GetSafeHdc(), ExcludedAreas(*this, m_prompt.get(), m_panels),
                     PaintFactsOf(m_session->Table(), GetDocument()));
  return TRUE;
}

void CUpView::OnPaint() {
  if (m_bSeatsChanged && !m_bStopped) {
    m_bSeatsChanged = false;
    RebuildBackBuffer();
  }
  CPaintDC dc(this);
  if (m_bStopped || Closing() || !m_session || !m_paint->BackBuffer()) return;
  CGameTable& table = m_session->Table();
  m_paint->DrawBoard(dc.GetSafeHdc(), PaintFactsOf(table, GetDocument()),
                     ExcludedAreas(*this, m_prompt.get(), m_panels));
  if (!m_bFirstPaint) return;
  m_bFirstPaint = false;
  if (auto* app = dynamic_cast<CTWGameApp*>(AfxGetApp())) app->WriteLog(kBoardPaintedLine);
  if (m_bFirstPaintHint && !table.InPlay() && table.Board().TableState() == kTablePlaying &&
      !table.FrontFlag()) {
    m_bFirstPaintHint = false;
    PlaySound(IDW_FIRST_PAINT);
    const HWND self = m_hWnd;
    ShowMessage(IDS_GAME_FIRST_HINT, {}, MB_OK, kFirstHintSeconds);
    // The program may have closed while the box was up: then this view is gone.
    if (!::IsWindow(self)) return;
    RedrawBoard();
  }
}

// ---- Drawing the game asks for, straight onto the window ----
void CUpView::RedrawPoint(BoardPoint point) {
  if (m_bStopped || !m_session || !m_paint->BackBuffer()) return;
  CClientDC dc(this);
  m_paint->DrawPoint(dc.GetSafeHdc(), PaintFactsOf(m_session->Table(), GetDocument()), point.x, point.y);
}

void CUpView::ClearPoint(BoardPoint point) {
  if (m_bStopped || !m_session || !m_paint->BackBuffer()) return;
  CClientDC dc(this);
  m_paint->BlitPoint(dc.GetSafeHdc(), PaintFactsOf(m_session->Table(), GetDocument()), point.x, point.y);
}

void CUpView::DrawPiece(BoardPoint point, LONG value) {
  if (m_bStopped || !m_session || !m_paint->BackBuffer()) return;
  CClientDC dc(this);
  m_paint->DrawPointValue(dc.GetSafeHdc(), PaintFactsOf(m_session->Table(), GetDocument()), point.x,
                          point.y, value);
}

void CUpView::DrawMark(BoardPoint point, Mark mark) {
  if (m_bStopped || !m_session || !m_paint->BackBuffer() || point.x < 0) return;
  CClientDC dc(this);
  m_paint->DrawMark(dc.GetSafeHdc(), PaintFactsOf(m_session->Table(), GetDocument()), point, mark);
}

void CUpView::RedrawBoard() {
  if (m_bStopped || !::IsWindow(m_hWnd)) return;
  Invalidate(FALSE);
  UpdateWindow();
}

void CUpView::RedrawCaption() {
  if (m_bStopped || !m_session || !m_paint->BackBuffer()) return;
  CClientDC dc(this);
  m_paint->DrawCaptions(dc.GetSafeHdc(), PaintFactsOf(m_session->Table(), GetDocument()));
}

// A server may send status words by the thousand: they are drawn together by the next paint.
void CUpView::RedrawSeats() {
  if (!m_session || !::IsWindow(m_hWnd)) return;
  m_bSeatsChanged = true;
  Invalidate(TRUE);
}

void CUpView::RebuildBackBuffer() {
  if (!m_session || !::IsWindow(m_hWnd)) return;
  CRect client;
  GetClientRect(&client);
  m_paint->RebuildBackBuffer(client, PaintFactsOf(m_session->Table(), GetDocument()));
  PlaceSeatPanels();
}

void CUpView::RebuildAndRedraw() {
  if (!m_session || !::IsWindow(m_hWnd)) return;
  RebuildBackBuffer();
  Invalidate(TRUE);
  UpdateWindow();
}

void CUpView::AnimateSeatOut(BoardPoint centre) {
  if (m_bStopped || !m_session || !m_paint->BackBuffer()) return;
  for (int round = 0; round < kLossRounds; ++round) {
    for (int frame = 0; frame < kLossFrames; ++frame) {
      const BoardPaintFacts facts = PaintFactsOf(m_session->Table(), GetDocument());
      {
        CClientDC dc(this);
        m_paint->DrawLossFrame(dc.GetSafeHdc(), facts, centre, frame);
      }
      Wait(kLossFrameMs);
      if (m_bStopped) return;
      CClientDC dc(this);
      m_paint->RestoreArea(dc.GetSafeHdc(), facts, m_paint->LossRect(facts, centre));
    }
  }
}

POINT CUpView::PointCentre(BoardPoint point) const {
  LONG x = point.x, y = point.y;
  if (m_session) {
    const CGameTable& t = m_session->Table();
    TurnToScreen(t.Board().OwnSeat(), t.Doc().clockWise, x, y);
  }
  const RECT r = m_paint->Geometry().PointRect(x, y);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
