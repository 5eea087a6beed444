// The blink button: a masked strip of frames advanced on timer 1 while visible, drawn over the
// parent's own picture of the area beneath it.
#include "blink_button.h"

namespace {

// Paints of all blink buttons: redrawing the parent can paint another blink button, which must
// not start its own redraw of the parent in the middle.
LONG volatile g_painting = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CBlinkButton, CStatic)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CBlinkButton::Create(CWnd* parent, UINT id, UINT bitmapId, int frameWidth, int frameHeight, COLORREF mask,
                          UINT intervalMs) {
  return Init(parent, id, TRUE, bitmapId, frameWidth, frameHeight, mask, intervalMs);
}

BOOL CBlinkButton::Init(CWnd* parent, UINT id, BOOL subclass, UINT bitmapId, int frameWidth, int frameHeight,
                        COLORREF mask, UINT intervalMs) {
  CBitmap strip;
  if (!strip.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId)))) return FALSE;
  m_frames.DeleteImageList();
  if (!m_frames.Create(frameWidth, frameHeight, ILC_COLOR8 | ILC_MASK, 0, 1)) return FALSE;
  m_frames.Add(&strip, mask);
  m_frames.SetBkColor(mask);
  if (subclass && !SubclassDlgItem(id, parent)) return FALSE;
  if (!m_hWnd) return FALSE;
  SetWindowPos(nullptr, 0, 0, frameWidth, frameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetTimer(kTimer, intervalMs, nullptr);
  m_frame = 0;
  return TRUE;
}

void CBlinkButton::SetHidden(BOOL hidden) {
  m_hidden = hidden;
  if (m_hWnd) Invalidate();
}

void CBlinkButton::OnTimer(UINT_PTR id) {
  if (id != kTimer) {
    CStatic::OnTimer(id);
    return;
  }
  if (!IsWindowVisible()) return;
  int count = m_frames.GetImageCount();
  m_frame = count > 0 ? (m_frame + 1) % count : 0;
  Invalidate();
}

void CBlinkButton::OnPaint() {
  if (InterlockedIncrement(&g_painting) != 1) {
    // A nested paint draws nothing, but it is validated: left invalid it would come back at once.
    Validate();
    InterlockedDecrement(&g_painting);
    return;
  }
  // The parent's picture under the button first, so the transparent parts show it.
  if (CWnd* parent = GetParent()) {
    CRect area;
    GetWindowRect(&area);
    parent->ScreenToClient(&area);
    parent->RedrawWindow(&area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  Validate();
  if (!m_hidden && m_frames.GetSafeHandle()) {
    CWindowDC dc(this);
    m_frames.Draw(&dc, m_frame, CPoint(0, 0), ILD_TRANSPARENT);
  }
  InterlockedDecrement(&g_painting);
}

void CBlinkButton::Validate() {
  // Through a paint of its own, which also ends a pending frame paint.
  PAINTSTRUCT paint;
  ::BeginPaint(m_hWnd, &paint);
  ::EndPaint(m_hWnd, &paint);
}

void CBlinkButton::OnDestroy() {
  KillTimer(kTimer);
  CStatic::OnDestroy();
}
