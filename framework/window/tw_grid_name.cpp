// CTWNameGrid: the grid that docks child windows on its sides, in the order they were listed.
#include "tw_grid.h"

#include <new>

// Docks child windows in the grid's rectangle by cutting a strip off the remaining free area for
// each one in list order. AddChild decides that order, Layout walks it, and OnShowChanged shows or
// hides the same windows. The grid owns the Child records but not the CWnd objects, which must
// outlive their entries; an entry whose window handle is no longer valid is passed over.
CTWNameGrid::CTWNameGrid() { m_nType = 2; }

CTWNameGrid::~CTWNameGrid() { m_arrWnds.DeleteAll(); }

void CTWNameGrid::OnShowChanged() {
  for (int i = 0; i < m_arrWnds.GetCount(); ++i) {
    CWnd* wnd = m_arrWnds.GetAt(i)->pWnd;
    if (wnd && ::IsWindow(wnd->GetSafeHwnd())) wnd->ShowWindow(m_bVisible ? SW_SHOW : SW_HIDE);
  }
}

void CTWNameGrid::OnLButtonDown(int, int) {
  if (g_pGridHost) g_pGridHost->m_pActiveGrid = this;
}

int CTWNameGrid::AddChild(CWnd* wnd, DWORD flags, const RECT* limits) {
  // A listed window keeps its old flags and limits. The first entry gives index 0, so a 0 result
  // alone does not mean failure.
  for (int i = 0; i < m_arrWnds.GetCount(); ++i)
    if (m_arrWnds.GetAt(i)->pWnd == wnd) return i;
  auto* child = new (std::nothrow) Child{wnd, flags, limits ? *limits : RECT{}};
  if (!child) return 0;
  const int count = m_arrWnds.GetCount();
  const DWORD side = flags & 0xFF;
  if (side >= kDockLeft && side <= kDockBottom) {
    // Sided windows go before the first unlimited one, so limited docks take their share first.
    int at = count;
    for (int i = 0; i < count; ++i) {
      if (!(m_arrWnds.GetAt(i)->dwFlags & (kLimitWidth | kLimitHeight))) {
        at = i;
        break;
      }
    }
    m_arrWnds.InsertAt(at, child);
  } else {
    m_arrWnds.Add(child);
  }
  // An unchanged count means the list did not take the record, so it is still owned here.
  if (m_arrWnds.GetCount() == count) {
    delete child;
    return 0;
  }
  // A grid already laid out places the newcomer now: its own size need not change for that.
  if (!IsRectEmpty(&m_rect)) Layout();
  return m_arrWnds.GetCount();
}

void CTWNameGrid::RemoveChild(CWnd* wnd) {
  for (int i = 0; i < m_arrWnds.GetCount(); ++i) {
    if (m_arrWnds.GetAt(i)->pWnd != wnd) continue;
    // Only the record goes: the window is not touched, and the others keep their places until the
    // next Layout.
    delete m_arrWnds.GetAt(i);
    m_arrWnds.RemoveAt(i);
    return;
  }
}

void CTWNameGrid::Layout() {
  RECT free = m_rect;
  for (int i = 0; i < m_arrWnds.GetCount(); ++i) {
    const Child& child = *m_arrWnds.GetAt(i);
    if (!child.pWnd || !::IsWindow(child.pWnd->GetSafeHwnd())) continue;
    // Once the area is used up, later windows shrink to nothing.
    if (IsRectEmpty(&free)) {
      child.pWnd->MoveWindow(0, 0, 0, 0, FALSE);
      continue;
    }
    int w = free.right - free.left, h = free.bottom - free.top;
    const int limitW = child.rcLimit.right - child.rcLimit.left;
    const int limitH = child.rcLimit.bottom - child.rcLimit.top;
    // A limit can only reduce the size. Without kLimitWidth a left or right dock takes the full
    // free width and leaves nothing.
    if ((child.dwFlags & kLimitWidth) && limitW < w) w = limitW;
    if ((child.dwFlags & kLimitHeight) && limitH < h) h = limitH;
    switch (child.dwFlags & 0xFF) {
      case kDockLeft:
        child.pWnd->MoveWindow(free.left, free.top, w, free.bottom - free.top, TRUE);
        // With 800 x 600 free, a left dock limited to 200 gets 200 x 600; a top dock limited to 50
        // then gets 600 x 50 at (200,0).
        free.left += w;
        break;
      case kDockTop:
        child.pWnd->MoveWindow(free.left, free.top, free.right - free.left, h, TRUE);
        free.top += h;
        break;
      case kDockRight:
        child.pWnd->MoveWindow(free.right - w, free.top, w, free.bottom - free.top, TRUE);
        free.right -= w;
        break;
      case kDockBottom:
        child.pWnd->MoveWindow(free.left, free.bottom - h, free.right - free.left, h, TRUE);
        free.bottom -= h;
        break;
      default:
        child.pWnd->MoveWindow(&free, TRUE);
        // Empties the free area, so windows listed after a filling one get zero size.
        free.right = free.left;
        break;
    }
  }
}
