// The advert area's pane.
#include "adv_area.h"

void CAdvArea::OnLayout() {
  CTWNameGrid::OnLayout();
  if (m_arrWnds.GetCount() == 0) return;
  CWnd* wnd = m_arrWnds.GetAt(0)->pWnd;
  if (!wnd || !::IsWindow(wnd->GetSafeHwnd())) return;
  const int width = Width() - 2, height = Height() - 2;
  wnd->MoveWindow(m_rect.left + 1, m_rect.top + 1, width, height, TRUE);
  // The window owns the region once it is set.
  HRGN round = CreateRoundRectRgn(0, 0, width + 1, height + 1, 3, 3);
  if (round && !wnd->SetWindowRgn(round, TRUE)) DeleteObject(round);
}
