// The caption buttons of skinned windows.
#include "widgets/tw_caption_buttons.h"

#include "widgets/tw_skin_env.h"

// Keeps up to kMaxButtons caption buttons that are plain rectangles in the owner's window, not
// windows of their own. Adding a button loads its strip and leaves its rectangle at the origin, so
// Layout has to run before hit testing or drawing means anything. The mouse handlers share one
// pressed flag, change a button's state and invalidate its rectangle; Draw then uses that state as
// the frame index. ExcludeFromClip and Draw form a pair on the same DC, joined by the saved DC
// number.
BOOL CTWCaptionButtonSet::AddButton(UINT commandId, LPCSTR section, LPCSTR key, CWnd* owner, int hitCode) {
  if (m_nCount >= kMaxButtons) return FALSE;
  Button& b = m_buttons[m_nCount];
  if (!TWSkinLoadPicture(section, key, nullptr, b.picture)) return FALSE;
  SIZE size{};
  b.picture.GetSize(&size);
  b.nCommand = commandId;
  b.rect = RECT{0, 0, size.cx / 4, size.cy};
  b.bVisible = TRUE;
  b.bUseAlternate = FALSE;
  b.nState = kNormal;
  b.nHitCode = hitCode;
  m_pOwner = owner;
  ++m_nCount;
  return TRUE;
}

// Hidden buttons keep their place in the row. With widths of 20 and a spacing of 1, x = 100 puts
// the buttons at 100, 121 and 142.
void CTWCaptionButtonSet::Layout(int x, int y) {
  for (int i = 0; i < m_nCount; ++i) {
    RECT& r = m_buttons[i].rect;
    OffsetRect(&r, x - r.left, y - r.top);
    x += (r.right - r.left) + m_nSpacing;
  }
}

void CTWCaptionButtonSet::GetBounds(RECT* bounds) const {
  if (!bounds) return;
  if (m_nCount == 0) {
    SetRectEmpty(bounds);
    return;
  }
  // Relies on the left-to-right order Layout gives, and counts hidden buttons too.
  const RECT& first = m_buttons[0].rect;
  const RECT& last = m_buttons[m_nCount - 1].rect;
  *bounds = RECT{first.left, first.top, last.right, last.bottom};
}

int CTWCaptionButtonSet::IndexAt(POINT point) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_buttons[i].bVisible && PtInRect(&m_buttons[i].rect, point)) return i;
  return -1;
}

int CTWCaptionButtonSet::HitTest(POINT point) const {
  int i = IndexAt(point);
  return i < 0 ? -2 : m_buttons[i].nHitCode;
}

void CTWCaptionButtonSet::Repaint(int index) const {
  if (m_pOwner && m_pOwner->GetSafeHwnd()) ::InvalidateRect(m_pOwner->m_hWnd, &m_buttons[index].rect, FALSE);
}

BOOL CTWCaptionButtonSet::OnLButtonDown(POINT point) {
  int i = IndexAt(point);
  if (i < 0) return FALSE;
  // The flag belongs to the whole set, so while it is set OnMouseMove shows whichever button is
  // under the point as pressed.
  m_bPressed = TRUE;
  m_buttons[i].nState = kPressed;
  Repaint(i);
  return TRUE;
}

BOOL CTWCaptionButtonSet::OnMouseMove(POINT point) {
  int over = IndexAt(point);
  for (int i = 0; i < m_nCount; ++i) {
    int state = i == over ? (m_bPressed ? kPressed : kHover) : kNormal;
    // Unchanged buttons are skipped, so moving within one button causes no repaint.
    if (m_buttons[i].nState == state) continue;
    m_buttons[i].nState = state;
    Repaint(i);
  }
  return over >= 0;
}

BOOL CTWCaptionButtonSet::OnLButtonUp(POINT point) {
  m_bPressed = FALSE;
  int i = IndexAt(point);
  if (i < 0) return FALSE;
  m_buttons[i].nState = kNormal;
  Repaint(i);
  // Posted, not sent, so the command runs after this mouse handler has returned.
  if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->PostMessage(WM_COMMAND, m_buttons[i].nCommand, 0);
  return TRUE;
}

void CTWCaptionButtonSet::ExcludeFromClip(CDC* dc) {
  m_nSavedDC = dc->SaveDC();
  for (int i = 0; i < m_nCount; ++i) {
    const RECT& r = m_buttons[i].rect;
    if (m_buttons[i].bVisible) ::ExcludeClipRect(dc->GetSafeHdc(), r.left, r.top, r.right, r.bottom);
  }
}

void CTWCaptionButtonSet::Draw(CDC* dc) {
  // The clip must be restored first, or the areas cut out by ExcludeFromClip would swallow the
  // buttons; -1 means nothing was saved.
  if (m_nSavedDC != -1) {
    dc->RestoreDC(m_nSavedDC);
    m_nSavedDC = -1;
  }
  for (int i = 0; i < m_nCount; ++i) {
    Button& b = m_buttons[i];
    if (!b.bVisible) continue;
    CTWBitmap& strip = b.bUseAlternate ? b.alternate : b.picture;
    int w = b.rect.right - b.rect.left, h = b.rect.bottom - b.rect.top;
    // Frames lie side by side: with w = 20, kPressed (2) reads from x = 40.
    POINT source{b.nState * w, 0};
    strip.Draw(dc, b.rect.left, b.rect.top, w, h, 0, &source, nullptr, SIZE{w, h});
  }
}

void CTWCaptionButtonSet::ShowButton(int showCommand, int index) {
  // Changes only the flag; the caller has to repaint.
  if (Valid(index)) m_buttons[index].bVisible = showCommand == SW_SHOW;
}

int CTWCaptionButtonSet::GetState(int index) const { return Valid(index) ? m_buttons[index].nState : -1; }

void CTWCaptionButtonSet::SetState(int state, int index) {
  if (Valid(index)) m_buttons[index].nState = state;
}

void CTWCaptionButtonSet::SetAlternateBitmap(HBITMAP bitmap, int index) {
  if (!Valid(index)) return;
  m_buttons[index].alternate.DeleteObject();
  if (bitmap) m_buttons[index].alternate.Attach(bitmap);
}

BOOL CTWCaptionButtonSet::LoadAlternateBitmap(LPCSTR path, int index) {
  return Valid(index) && m_buttons[index].alternate.LoadFromFile(path, false, 0, 0);
}

void CTWCaptionButtonSet::UseAlternate(BOOL use, int index) {
  // Without an alternate picture the flag stays as it was.
  if (Valid(index) && m_buttons[index].alternate.GetSafeHandle()) m_buttons[index].bUseAlternate = use;
}

RECT CTWCaptionButtonSet::GetButtonRect(int index) const { return Valid(index) ? m_buttons[index].rect : RECT{}; }

void CTWCaptionButtonSet::RemoveAll() {
  for (int i = 0; i < m_nCount; ++i) {
    m_buttons[i].picture.DeleteObject();
    m_buttons[i].alternate.DeleteObject();
    m_buttons[i].bUseAlternate = FALSE;
  }
  m_nCount = 0;
  m_bPressed = FALSE;
}
