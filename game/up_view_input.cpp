// CUpView: the mouse on the board: the hit test turned back to the board, clicks, hover and the
// cursor it chooses.
#include "board_paint.h"
#include "resource_ids.h"
#include "up_view.h"

// The hand over a piece: the resource library keeps it as raw planes, XOR first, AND 128 bytes on.
HCURSOR CUpView::HandCursor() {
  if (m_hHand) return m_hHand;
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(IDR_TW_HAND_CURSOR), "HANDCURSOR");
  if (!found || ::SizeofResource(module, found) < 256) return nullptr;
  const auto* bits = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
  if (bits) m_hHand = ::CreateCursor(module, 6, 0, 32, 32, bits + 128, bits);
  return m_hHand;
}

BoardPoint CUpView::HitPoint(CPoint point) const {
  LONG x = -1, y = -1;
  if (!m_session || !m_paint->Geometry().HitTest(point.x, point.y, &x, &y)) return {-1, -1};
  const CGameTable& t = m_session->Table();
  TurnToBoard(t.Board().OwnSeat(), t.Doc().clockWise, x, y);
  return {static_cast<int>(x), static_cast<int>(y)};
}

void CUpView::OnLButtonDown(UINT, CPoint point) {
  if (m_session && !m_bStopped) m_session->Table().OnLButtonDown(HitPoint(point));
}

void CUpView::OnRButtonDown(UINT, CPoint) {
  if (m_session && !m_bStopped) m_session->Table().OnRButtonDown();
}

void CUpView::OnMouseMove(UINT, CPoint point) {
  if (!m_session || m_bStopped) return;
  CGameTable& table = m_session->Table();
  const BoardCursor before = table.CursorKind();
  table.OnMouseMove(HitPoint(point));
  // The cursor was chosen (WM_SETCURSOR) before this move was known: change it now, not at the
  // next move.
  if (table.CursorKind() != before) ShowCursorKind(table.CursorKind());
}

// The hover follows a button's release as it follows a move.
void CUpView::OnLButtonUp(UINT flags, CPoint point) { OnMouseMove(flags, point); }
void CUpView::OnRButtonUp(UINT flags, CPoint point) { OnMouseMove(flags, point); }

void CUpView::ShowCursorKind(BoardCursor kind) {
  HCURSOR cursor = kind == kCursorHand ? HandCursor() : nullptr;
  if (kind == kCursorNoEntry) cursor = ::LoadCursorA(nullptr, IDC_NO);
  ::SetCursor(cursor ? cursor : ::LoadCursorA(nullptr, IDC_ARROW));
}

BOOL CUpView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  const BoardCursor kind = m_session && nHitTest == HTCLIENT ? m_session->Table().CursorKind() : kCursorNone;
  if (kind == kCursorNone) return CFormView::OnSetCursor(pWnd, nHitTest, message);
  ShowCursorKind(kind);
  return TRUE;
}
