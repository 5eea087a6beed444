// CODDialog's frame: the non-client layout and painting, the caption buttons under the mouse, the
// window's state and the window region its pictures' see-through parts cut.
#include "od_dialog.h"

#include "od_mem_dc.h"

BEGIN_MESSAGE_MAP(CODDialog, CDialog)
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_NCACTIVATE()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCMOUSEMOVE()
  ON_WM_NCLBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_TIMER()
END_MESSAGE_MAP()

RECT CODDialog::CaptionStrip() const {
  CRect window;
  GetWindowRect(&window);
  return RECT{0, 0, window.Width(), m_nCaptionHeight};
}

void CODDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
  // Copied before Default, which overwrites rgrc[0] with the system's client area. The difference
  // is the system frame: a proposed 306 by 228 and a system client of 300 by 200 give 6 by 28,
  // which FitFrameToTemplate later takes off.
  const RECT proposed = params->rgrc[0];
  Default();
  m_nWndWidth = proposed.right - proposed.left;
  m_nWndHeight = proposed.bottom - proposed.top;
  const RECT& system = params->rgrc[0];
  m_systemFrame = SIZE{m_nWndWidth - (system.right - system.left), m_nWndHeight - (system.bottom - system.top)};
  int widths[4];  // left, top, right, bottom
  m_border.GetBorderWidths(widths);
  RECT& client = params->rgrc[0];
  // With neither a caption nor WS_BORDER, the client area the system worked out stays as it is.
  if (HasFullCaption()) {
    client = RECT{proposed.left + widths[0], proposed.top + m_nCaptionHeight, proposed.right - widths[2],
                  proposed.bottom - widths[3]};
  } else if (GetStyle() & WS_BORDER) {
    client = RECT{proposed.left + widths[0], proposed.top + widths[1], proposed.right - widths[2],
                  proposed.bottom - widths[3]};
  }
  // A window smaller than its frame would give a negative client size, so it is clamped to zero.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  SendMessage(WM_NCPAINT, 0, 0);
}

void CODDialog::OnNcPaint() {
  const bool caption = HasFullCaption();
  if (!caption && !(GetStyle() & WS_BORDER)) return;
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  const RECT all{0, 0, window.Width(), window.Height()};
  RECT strip = CaptionStrip();
  if (IsIconic()) {
    if (!caption) return;
    CODMemDC buffer(&dc, &strip);
    m_caption.Draw(&buffer, strip);
    return;
  }
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  // The client is moved into window coordinates, the system of a CWindowDC, and cut out of the
  // clip, so copying the full-size buffer does not cover what the client shows.
  client.OffsetRect(-window.left, -window.top);
  dc.ExcludeClipRect(&client);
  CODMemDC buffer(&dc, &all);
  RECT frame = all;
  m_border.DrawBorder(&buffer, &frame, 0);
  if (caption) m_caption.Draw(&buffer, strip);
}

// Default is not called because the system would draw its own caption over the skinned one; TRUE
// lets the activation change go ahead.
BOOL CODDialog::OnNcActivate(BOOL) { return TRUE; }

int CODDialog::CaptionHitAt(CPoint screen) const {
  CRect window;
  GetWindowRect(&window);
  const POINT point{screen.x - window.left, screen.y - window.top};
  return m_caption.HitTest(CaptionStrip(), point);
}

void CODDialog::OnNcLButtonDown(UINT, CPoint point) {
  if (!HasFullCaption()) return (void)Default();
  const int hit = CaptionHitAt(point);
  if (hit > CODCaption::kHitSysMenu) {
    // A hit code is the button's index plus one. State 0 is at rest, 1 is under the mouse and 2 is
    // pressed. Default is left out for a button, as the system would start its own caption
    // handling.
    m_caption.SetButtonState(hit - 1, 2);
    SendMessage(WM_NCPAINT, 0, 0);
  } else if (hit == CODCaption::kHitSysMenu) {
    SendMessage(WM_NCPAINT, 0, 0);
  } else if (!IsZoomed()) {
    Default();  // a maximised skinned dialog is not dragged
  }
}

void CODDialog::OnNcMouseMove(UINT, CPoint point) {
  if (!HasFullCaption()) return (void)Default();
  const int hit = CaptionHitAt(point);
  bool changed = false;
  for (int button = 0; button < CODCaption::kButtons; ++button) {
    const int state = m_caption.GetButtonState(button);
    int next = state;
    if (button == hit - 1) next = state == 0 ? 1 : state;  // a pressed button stays pressed
    else next = 0;
    if (next != state) m_caption.SetButtonState(button, next), changed = true;
  }
  // Repainting just on a change keeps the frame from flickering with each mouse message.
  if (changed) SendMessage(WM_NCPAINT, 0, 0);
  if (hit <= CODCaption::kHitSysMenu) Default();
}

void CODDialog::OnNcLButtonUp(UINT, CPoint point) {
  if (!HasFullCaption()) return (void)Default();
  const int hit = CaptionHitAt(point);
  switch (hit) {
    // Posted, not sent, so this handler finishes with the window still there before the dialog
    // handles the close.
    case CODCaption::kHitClose: PostMessage(WM_CLOSE, 0, 0); break;
    case CODCaption::kHitMax:
      ShowWindow(IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
      // Read again after ShowWindow, so the caption shows the state the window really reached.
      m_caption.SetMaximized(IsZoomed());
      break;
    case CODCaption::kHitMin:
      ShowWindow(IsIconic() ? SW_RESTORE : SW_MINIMIZE);
      m_caption.SetMinimized(IsIconic());
      break;
    case CODCaption::kHitNone: Default(); break;
    default: break;
  }
  if (hit > CODCaption::kHitSysMenu) m_caption.SetButtonState(hit - 1, 0);
  SendMessage(WM_NCPAINT, 0, 0);
}

BOOL CODDialog::ResetCaptionButtons() {
  BOOL changed = FALSE;
  for (int button = 0; button < CODCaption::kButtons; ++button)
    if (m_caption.GetButtonState(button) != 0) m_caption.SetButtonState(button, 0), changed = TRUE;
  return changed;
}

void CODDialog::OnMouseMove(UINT, CPoint) {
  // The mouse moving over the client has left the caption, so a button still lit or pressed goes
  // back to rest here.
  if (ResetCaptionButtons()) SendMessage(WM_NCPAINT, 0, 0);
  Default();
}

void CODDialog::OnSize(UINT type, int, int) {
  Default();
  m_caption.SetMinimized(type == SIZE_MINIMIZED);
  m_caption.SetMaximized(type == SIZE_MAXIMIZED);
  SendMessage(WM_NCPAINT, 0, 0);
  UpdateRegion();
}

void CODDialog::UpdateRegion() {
  const bool caption = HasFullCaption();
  if (!caption && !(GetStyle() & WS_BORDER)) return;
  CRect window;
  GetWindowRect(&window);
  RECT all{0, 0, window.Width(), window.Height()};
  // Starts with the full window rectangle and subtracts the see-through parts. The helper regions
  // are deleted here, while `shape` is not, since the system owns it after SetWindowRgn.
  HRGN shape = CreateRectRgnIndirect(&all);
  HRGN cut = m_border.CreateWindowRegion(&all);
  if (cut && caption) {
    // The corners' see-through parts count only below the caption, which shapes its own strip.
    HRGN below = CreateRectRgn(0, m_nCaptionHeight, all.right, all.bottom);
    CombineRgn(cut, cut, below, RGN_AND);
    DeleteObject(below);
  }
  if (cut) CombineRgn(shape, shape, cut, RGN_DIFF), DeleteObject(cut);
  if (caption) {
    if (HRGN clear = m_caption.GetTransparentRegion(CaptionStrip())) {
      CombineRgn(shape, shape, clear, RGN_DIFF);
      DeleteObject(clear);
    }
  }
  SetWindowRgn(shape, TRUE);
}
