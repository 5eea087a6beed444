// CPanAnchorWnd: the round anchor of middle-button panning. Each tick scrolls its owner by a tenth
// of the cursor's distance from the anchor, with a cursor showing the direction; a press of any
// button or key ends it.
#include <cstdlib>

#include "od_scroll_ctrl.h"

BEGIN_MESSAGE_MAP(CPanAnchorWnd, CWnd)
  ON_WM_TIMER()
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CPanAnchorWnd::Create(CPoint anchor, CODScrollCtrl* owner) {
  static const char* const kClass = "ODPanAnchorWnd";
  WNDCLASSA wc{};
  if (!GetClassInfoA(AfxGetInstanceHandle(), kClass, &wc)) {
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_SIZEALL);
    wc.lpszClassName = kClass;
    if (!AfxRegisterClass(&wc)) return FALSE;
  }
  m_anchor = anchor;
  m_pOwner = owner;
  const int half = kSize / 2;
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClass, "", WS_POPUP, anchor.x - half, anchor.y - half, kSize, kSize,
                owner ? owner->GetTopLevelParent()->m_hWnd : nullptr, nullptr))
    return FALSE;
  SetWindowRgn(CreateEllipticRgn(0, 0, kSize + 1, kSize + 1), FALSE);
  SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetCapture();
  m_hOldCursor = ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEALL));
  SetTimer(kTimer, kInterval);
  return TRUE;
}

void CPanAnchorWnd::OnTimer(UINT_PTR id) {
  if (id != kTimer || !m_pOwner) return;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  const CSize offset(cursor.x - m_anchor.x, cursor.y - m_anchor.y);
  BOOL hasH = FALSE, hasV = FALSE;
  m_pOwner->CheckScrollBars(hasH, hasV);
  // The cursor points where the owner moves: up, down, left, right or a diagonal, or all ways.
  const int sx = hasH && std::abs(offset.cx) > kSize / 2 ? (offset.cx > 0 ? 1 : -1) : 0;
  const int sy = hasV && std::abs(offset.cy) > kSize / 2 ? (offset.cy > 0 ? 1 : -1) : 0;
  LPCSTR shape = IDC_SIZEALL;
  if (sx && sy) shape = sx == sy ? IDC_SIZENWSE : IDC_SIZENESW;
  else if (sx) shape = IDC_SIZEWE;
  else if (sy) shape = IDC_SIZENS;
  m_hCursor = ::LoadCursorA(nullptr, shape);
  ::SetCursor(m_hCursor);
  const CSize by = m_pOwner->GetWheelScrollDistance(offset, hasH, hasV);
  if (m_pOwner->OnScrollBy(by, TRUE)) m_pOwner->UpdateWindow();
}

void CPanAnchorWnd::OnPaint() {
  CPaintDC dc(this);
  CBrush face(GetSysColor(COLOR_WINDOW)), mark(GetSysColor(COLOR_WINDOWTEXT));
  CPen edge(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  CPen* oldPen = dc.SelectObject(&edge);
  CBrush* oldBrush = dc.SelectObject(&face);
  dc.Ellipse(0, 0, kSize, kSize);
  dc.SelectObject(&mark);
  const int c = kSize / 2;
  dc.Ellipse(c - 3, c - 3, c + 4, c + 4);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

LRESULT CPanAnchorWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                     message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  if (press && m_hWnd) {
    End();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CPanAnchorWnd::End() { DestroyWindow(); }

// Its timer and capture went with the window.
void CPanAnchorWnd::PostNcDestroy() {
  ::SetCursor(m_hOldCursor ? m_hOldCursor : ::LoadCursorA(nullptr, IDC_ARROW));
  if (m_pOwner) m_pOwner->AnchorClosed(this);
  delete this;
}
