// CODScrollBarCtrl's values (range, page, position, thumb size) and its mouse, wheel, key and
// focus handling.
#include "od_scroll_bar.h"

#include <algorithm>

#include "od_theme.h"

// Keeps a scroll bar's numbers consistent and turns mouse, wheel and key input into scroll
// messages for the parent. The range and page are stored through m_nMaxPos, the last position the
// thumb can reach, so the setters recompute it together and clamp the position to it. A press is
// hit-tested and captured, then either repeats through the timers and Step or drags the thumb
// through OnMouseMove, until OnLButtonUp or OnCaptureChanged ends it. Apart from Home and End,
// input leaves m_nPos alone: the parent answers the message by setting it.
BEGIN_MESSAGE_MAP(CODScrollBarCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_TIMER()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEWHEEL()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
  ON_WM_KEYDOWN()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

DWORD CODScrollBarCtrl::s_dwFixedSliderSize = 0xFFFFFFFF;

CODScrollBarCtrl::CODScrollBarCtrl()
    : m_crTrack(GetSysColor(COLOR_SCROLLBAR)), m_crFace(GetSysColor(COLOR_BTNFACE)),
      m_crShadow(GetSysColor(COLOR_BTNSHADOW)) {
  ODRegisterControlClass("ODScrollBarCtrl", CS_HREDRAW | CS_VREDRAW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  ComputeSkinTable();
}

CODScrollBarCtrl::~CODScrollBarCtrl() { m_skin.Free(); }

BOOL CODScrollBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Set before the window exists, because messages sent during creation already reach the
  // handlers.
  m_bHorizontal = !(style & SBS_VERT);
  m_bVisible = (style & WS_VISIBLE) != 0;
  // WS_HSCROLL and WS_VSCROLL would make the system add its own scroll bars to this window.
  if (!CWnd::Create("ODScrollBarCtrl", nullptr, style & ~(WS_HSCROLL | WS_VSCROLL), rect, parent, id)) return FALSE;
  ApplyTheme();
  return TRUE;
}

void CODScrollBarCtrl::PreSubclassWindow() {
  // A bar taking over an existing window follows the theme like one it made itself.
  if (m_hWnd && !::GetPropA(m_hWnd, "ScrollBarEx")) {
    // The existing window's style and state supply what Create takes from its arguments.
    m_bHorizontal = !(GetStyle() & SBS_VERT);
    m_bVisible = IsWindowVisible();
    ApplyTheme();
  }
}

void CODScrollBarCtrl::LoadThemeSettings() {
  // 0xFFFFFFFF means no fixed thumb size. The value is shared; a bar takes it over only when its
  // ApplyTheme runs.
  s_dwFixedSliderSize = static_cast<DWORD>(ODGetInt("ScrollBarEx", "FixedSliderSize", static_cast<int>(0xFFFFFFFF)));
}

void CODScrollBarCtrl::ApplyTheme() {
  m_dwFixedSliderSize = s_dwFixedSliderSize;
  // A theme value of 24 gives a thumb 24 pixels long. Without a fixed size the present thumb stays
  // until the next range or page change recomputes it.
  if (m_dwFixedSliderSize != 0xFFFFFFFF) SetThumbSize(kThumbFixed, static_cast<int>(m_dwFixedSliderSize), FALSE);
  if (m_hWnd) ODMarkWindow(m_hWnd, kScrollBarExMark);
}

LRESULT CODScrollBarCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ODThemeChangeMessage()) {
    LoadThemeSettings();
    ApplyTheme();
    Redraw();
  } else if (message == WM_SETREDRAW) {
    // The default handling comes first, so that Redraw runs with drawing already switched;
    // returning its result below keeps it from running twice.
    const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
    m_bRedraw = static_cast<BOOL>(wParam);
    Redraw();  // switched back on: what changed meanwhile shows
    return result;
  } else if (message == WM_NCDESTROY) {
    // This is the last message the window gets, so the mark goes while the handle is still valid.
    ODUnmarkWindow(m_hWnd, kScrollBarExMark);
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- Values ----

void CODScrollBarCtrl::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
  m_nMinPos = minPos;
  if (maxPos <= minPos) {
    // An empty range has no page. For 0 to 0, m_nMaxPos becomes 1 and GetScrollRange still reports
    // 1 - 1 + 0 = 0.
    m_nPage = 0;
    m_nMaxPos = maxPos + 1;
    // With maxPos well below minPos the upper bound would fall under the lower one, which
    // std::clamp does not allow; the inner max prevents that.
    m_nPos = std::clamp(m_nPos, m_nMinPos, std::max(m_nMinPos, m_nMaxPos));
    ShowWindow(SW_HIDE);
    EnableWindow(FALSE);
  } else {
    // A range of 0 to 100 with a page of 10 ends at position 91, where the page covers 91 to 100.
    // If the page exceeds the range this falls below the minimum, and the next line then lets the
    // minimum win.
    m_nMaxPos = maxPos - m_nPage + 1;
    m_nPos = std::max(m_nMinPos, std::min(m_nPos, m_nMaxPos));
    // Also brings back a bar the caller had hidden.
    ShowWindow(SW_SHOW);
    EnableWindow(TRUE);
  }
  UpdateThumbSize();
  if (redraw) Redraw();
}

void CODScrollBarCtrl::GetScrollRange(LPINT minPos, LPINT maxPos) const {
  if (minPos) *minPos = m_nMinPos;
  // Reverses the sum in SetScrollRange: 91 - 1 + 10 gives 100 again.
  if (maxPos) *maxPos = m_nMaxPos - 1 + m_nPage;
}

void CODScrollBarCtrl::SetPage(int page, BOOL redraw) {
  // Shifts the last position by the page's change, so the range's maximum stays put: with 0 to 99,
  // going from page 10 to 25 turns 90 into 75, and 75 - 1 + 25 is still 99.
  m_nMaxPos += m_nPage - page;
  m_nPage = page;
  m_nPos = std::max(m_nMinPos, std::min(m_nPos, m_nMaxPos));
  UpdateThumbSize();
  if (redraw) Redraw();
}

int CODScrollBarCtrl::SetScrollPos(int pos, BOOL redraw) {
  const int old = m_nPos;
  // No message goes to the parent, so its scroll handler can call this without being called again.
  m_nPos = std::max(m_nMinPos, std::min(pos, m_nMaxPos));
  if (redraw) Redraw();
  return old;
}

int CODScrollBarCtrl::SetTrackPos(int pos, BOOL) {
  const int old = m_nTrackPos;
  // m_nPos is not touched; the track position is a separate value until the parent sets the
  // position.
  m_nTrackPos = std::max(m_nMinPos, std::min(pos, m_nMaxPos));
  Redraw();  // the thumb follows at once, whatever the caller asked
  return old;
}

void CODScrollBarCtrl::UpdateThumbSize() {
  if (m_dwFixedSliderSize != 0xFFFFFFFF) {
    m_nThumbMode = kThumbFixed;
    m_nThumbSize = static_cast<short>(m_dwFixedSliderSize);
    return;
  }
  // The page against the whole range (its maximum less its minimum, plus one), in percent.
  const long long range = static_cast<long long>(m_nMaxPos) - 1 + m_nPage - m_nMinPos + 1;
  m_nThumbMode = kThumbProportional;
  // Page 25 on 0 to 99 gives 25 * 100 / 100 = 25 percent, rounded down where it does not divide
  // evenly. 100LL widens the product before it can overflow, and a page larger than the range is
  // capped at 100.
  m_nThumbSize = static_cast<short>(range > 0 ? std::min<long long>(100, m_nPage * 100LL / range) : 100);
}

void CODScrollBarCtrl::SetThumbSize(int mode, int size, BOOL redraw) {
  // Unless the theme fixes the size, the next range or page change overwrites both values through
  // UpdateThumbSize.
  m_nThumbMode = mode;
  m_nThumbSize = static_cast<short>(size);
  if (redraw) Redraw();
}

BOOL CODScrollBarCtrl::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
  if (!info) return FALSE;
  BOOL applied = FALSE;
  // The order matters: the range is computed with the old page, SetPage then corrects the last
  // position, and only after that can the new position be clamped to the final limits.
  if (info->fMask & SIF_RANGE) SetScrollRange(info->nMin, info->nMax, FALSE), applied = TRUE;
  if (info->fMask & SIF_PAGE) SetPage(static_cast<int>(info->nPage), FALSE), applied = TRUE;
  if (info->fMask & SIF_POS) SetScrollPos(info->nPos, FALSE), applied = TRUE;
  if (info->fMask & SIF_TRACKPOS) SetTrackPos(info->nTrackPos, FALSE), applied = TRUE;
  if (applied && redraw) Redraw();
  return applied;
}

BOOL CODScrollBarCtrl::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
  if (!info) return FALSE;
  // The mask argument decides what is filled in, not the mask the caller left in the structure;
  // fields outside it keep their values.
  info->fMask = mask;
  if (mask & SIF_RANGE) GetScrollRange(&info->nMin, &info->nMax);
  if (mask & SIF_PAGE) info->nPage = static_cast<UINT>(m_nPage);
  if (mask & SIF_POS) info->nPos = GetScrollPos();
  if (mask & SIF_TRACKPOS) info->nTrackPos = m_nTrackPos;
  return TRUE;
}

BOOL CODScrollBarCtrl::EnableScrollBar(UINT arrows) {
  if (arrows > ESB_DISABLE_BOTH) return FALSE;
  // Both flags are set anew each time: ESB_DISABLE_LTUP alone switches the first arrow off and the
  // second back on. The window itself stays enabled or disabled as it was.
  m_bFirstArrowEnabled = !(arrows & ESB_DISABLE_LTUP);
  m_bSecondArrowEnabled = !(arrows & ESB_DISABLE_RTDN);
  Redraw();
  return TRUE;
}

BOOL CODScrollBarCtrl::EnableWindow(BOOL enable) {
  if (!m_hWnd) return FALSE;
  const BOOL result = CWnd::EnableWindow(enable);
  Redraw();
  return result;
}

BOOL CODScrollBarCtrl::ShowWindow(int show) {
  // Recorded even without a window; Create later sets the flag again from its style.
  m_bVisible = show != SW_HIDE;
  return m_hWnd ? CWnd::ShowWindow(show) : FALSE;
}

void CODScrollBarCtrl::SetTrackColor(COLORREF colour, BOOL redraw) {
  m_crTrack = colour;
  if (redraw && m_hWnd) Redraw();
}

void CODScrollBarCtrl::SetFaceColor(COLORREF colour, BOOL redraw) {
  m_crFace = colour;
  if (redraw && m_hWnd) Redraw();
}

void CODScrollBarCtrl::SetShadowColor(COLORREF colour, BOOL redraw) {
  m_crShadow = colour;
  if (redraw && m_hWnd) Redraw();
}

void CODScrollBarCtrl::SetColors(COLORREF track, COLORREF face, COLORREF shadow, BOOL redraw) {
  m_crTrack = track;
  m_crFace = face;
  m_crShadow = shadow;
  if (redraw && m_hWnd) Redraw();
}

BOOL CODScrollBarCtrl::SetSkinBitmap(HBITMAP bitmap, BOOL redraw) {
  // The old picture goes first, so a null or failed bitmap leaves the bar without a skin.
  m_skin.Free();
  const BOOL copied = bitmap ? m_skin.CreateFromBitmap(bitmap) : FALSE;
  if (redraw && m_hWnd) Redraw();
  return copied;
}

// ---- Mouse ----

void CODScrollBarCtrl::Notify(UINT code, int pos) {
  CWnd* parent = GetParent();
  if (!parent) return;
  // Only the low 16 bits of the position fit: 70000 arrives as 4464, so a parent with longer
  // ranges must ask the bar for the value. The lParam is 0, as from a window's standard bar.
  const WPARAM wParam = (static_cast<WPARAM>(static_cast<WORD>(pos)) << 16) | code;
  parent->SendMessage(m_bHorizontal ? WM_HSCROLL : WM_VSCROLL, wParam, 0);
}

void CODScrollBarCtrl::OnLButtonDown(UINT, CPoint point) {
  if (!IsWindowEnabled()) return;
  Default();
  SetFocus();
  // The raw code is kept because Step compares it with a fresh HitTest; the normalized one makes a
  // vertical 31 the same as a horizontal 1.
  m_nPressedHit = HitTest(point);
  const int hit = Normalize(m_nPressedHit);
  BOOL repeat = FALSE;
  if ((hit == kFirstArrow && m_bFirstArrowEnabled) || (hit == kSecondArrow && m_bSecondArrowEnabled)) {
    (hit == kFirstArrow ? m_bFirstArrowPressed : m_bSecondArrowPressed) = TRUE;
    repeat = TRUE;
  } else if (hit == kPageBefore || hit == kPageAfter) {
    m_bTrackPressed = TRUE;
    repeat = TRUE;
  } else if (hit == kHitThumb) {
    m_bThumbDragged = TRUE;
    m_nTrackPos = m_nPos;
    const Layout layout = ComputeLayout();
    // Remembers where the thumb was gripped, so that it does not jump to the pointer: a press at
    // 60 on a thumb starting at 50 keeps 10.
    m_nDragOffset = static_cast<short>((m_bHorizontal ? point.x : point.y) - layout.thumbStart);
  } else {
    // A disabled arrow ends up here too, so it takes no capture and sends nothing.
    m_nPressedHit = kHitNone;
  }
  if (m_nPressedHit != kHitNone) {
    SetCapture();
    m_bCaptured = TRUE;
  }
  if (repeat) {
    // Started before the first step, because Step sends to the parent synchronously; if the press
    // is lost in there, StopRepeat finds this timer and kills it.
    SetTimer(kDelayTimer, kRepeatDelay);
    Step();
  }
  Redraw();
}

// One step of a held arrow or page area, while the mouse stays over it.
void CODScrollBarCtrl::Step() {
  // A timer tick carries no pointer position, so it is read here.
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  const BOOL over = HitTest(cursor) == m_nPressedHit;
  const int hit = Normalize(m_nPressedHit);
  if (hit == kFirstArrow) m_bFirstArrowPressed = over;
  if (hit == kSecondArrow) m_bSecondArrowPressed = over;
  if (hit == kPageBefore || hit == kPageAfter) m_bTrackPressed = over;
  // Hit codes 0 to 3 equal SB_LINEUP, SB_LINEDOWN, SB_PAGEUP and SB_PAGEDOWN, so they are sent as
  // they are. Off the part nothing is sent, but the timer runs on and stepping resumes when the
  // pointer returns.
  if (over && hit >= kFirstArrow && hit <= kPageAfter) Notify(static_cast<UINT>(hit), GetScrollPos());
  Redraw();
}

void CODScrollBarCtrl::OnTimer(UINT_PTR id) {
  if (id == kDelayTimer) {
    // Windows timers repeat, so the delay timer is stopped by hand before the faster one takes
    // over.
    KillTimer(kDelayTimer);
    m_nRepeatMode = 1;
    SetTimer(kRepeatTimer, kRepeatInterval);
  } else if (id == kRepeatTimer) {
    Step();
  } else if (id == kBlinkTimer) {
    m_bBlink = !m_bBlink;
    Redraw();
  } else {
    Default();
  }
}

void CODScrollBarCtrl::StopRepeat() {
  KillTimer(kDelayTimer);
  KillTimer(kRepeatTimer);
  m_nRepeatMode = 0;
}

void CODScrollBarCtrl::OnMouseMove(UINT, CPoint point) {
  if (m_bCaptured) {
    // Held arrows and page areas are followed by Step, not by mouse moves.
    if (!m_bThumbDragged) return;
    const Layout layout = ComputeLayout();
    // Scales pixels to positions: a track from 18 to 118 with a thumb of 20 leaves 80 pixels; for
    // positions 0 to 75, a pointer at 68 gripped at 10 is 40 along, and 40 / 80 * 75 gives 37
    // after truncation.
    const int room = layout.trackEnd - layout.trackStart - layout.thumbLength;
    const int span = m_nMaxPos - m_nMinPos;
    const int along = (m_bHorizontal ? point.x : point.y) - layout.trackStart - m_nDragOffset;
    // No room to move the thumb, or no positions to move through: the track stays at the minimum.
    const double moved = room > 0 && span > 0 ? static_cast<double>(along) / room * span : 0.0;
    m_nTrackPos = std::clamp(m_nMinPos + static_cast<int>(moved), m_nMinPos, std::max(m_nMinPos, m_nMaxPos));
    m_nDragPos = m_nTrackPos;
    Notify(SB_THUMBTRACK, m_nTrackPos);
    Redraw();
    return;
  }
  if (!m_bHot) {
    // A leave request serves once, so m_bHot notes that it is pending and OnMouseLeave clears it
    // for the next entry.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    m_bHot = TRUE;
  }
  const int hot = Normalize(HitTest(point));
  if (hot != m_nHotPart) {
    m_nHotPart = hot;
    Redraw();
  }
}

void CODScrollBarCtrl::OnLButtonUp(UINT, CPoint) {
  if (!m_bCaptured) return;
  const BOOL dragged = m_bThumbDragged;
  const int hit = m_nPressedHit;
  m_nPressedHit = kHitNone;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged would
  // otherwise take this for a lost press.
  m_bCaptured = FALSE;
  ReleaseCapture();
  StopRepeat();
  m_bFirstArrowPressed = m_bSecondArrowPressed = m_bThumbDragged = m_bTrackPressed = FALSE;
  Redraw();
  // The end of a press, as the standard bar tells it: where a drag ended, then that it ended.
  if (dragged) Notify(SB_THUMBPOSITION, m_nTrackPos);
  // After a drag the parent has already handled SB_THUMBPOSITION, so GetScrollPos reports whatever
  // position it set.
  if (hit != kHitNone) Notify(SB_ENDSCROLL, GetScrollPos());
}

void CODScrollBarCtrl::OnMouseLeave() {
  m_bHot = FALSE;
  m_nHotPart = kHitNone;
  Redraw();
}

void CODScrollBarCtrl::OnCaptureChanged(CWnd*) {
  Default();
  // Capture taken away mid-press (a window popping up): the press ends here, or the held arrow
  // would go on repeating after the button came up elsewhere.
  if (m_bCaptured && ::GetCapture() != m_hWnd) {
    // The press is dropped without SB_THUMBPOSITION or SB_ENDSCROLL; m_nPos stays where the parent
    // last put it.
    m_bCaptured = FALSE;
    m_nPressedHit = kHitNone;
    StopRepeat();
    m_bFirstArrowPressed = m_bSecondArrowPressed = m_bThumbDragged = m_bTrackPressed = FALSE;
  }
  Redraw();
}

BOOL CODScrollBarCtrl::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CODScrollBarCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  // The size of delta does not count: one wheel message is one page, and a delta of 0 sends
  // nothing.
  if (delta > 0) Notify(SB_PAGEUP, GetScrollPos());
  if (delta < 0) Notify(SB_PAGEDOWN, GetScrollPos());
  return TRUE;
}

// ---- Keys and focus ----

UINT CODScrollBarCtrl::OnGetDlgCode() {
  // Without DLGC_WANTARROWS a dialog would use the arrow keys to move between its controls.
  return DLGC_WANTARROWS | ((GetStyle() & WS_TABSTOP) ? DLGC_WANTTAB : 0);
}

void CODScrollBarCtrl::OnKeyDown(UINT key, UINT, UINT) {
  const int old = GetScrollPos();
  switch (key) {
    case VK_HOME:
      // Home and End move the bar themselves and tell the parent only if the position really
      // changed.
      SetScrollPos(m_nMinPos);
      if (GetScrollPos() != old) Notify(SB_TOP, GetScrollPos());
      return;
    case VK_END:
      SetScrollPos(m_nMaxPos);
      if (GetScrollPos() != old) Notify(SB_BOTTOM, GetScrollPos());
      return;
    // The other keys ask the parent to move, as a standard bar's keys do: the parent owns the position.
    case VK_PRIOR: Notify(SB_PAGEUP, old); return;
    case VK_NEXT: Notify(SB_PAGEDOWN, old); return;
    case VK_LEFT: case VK_UP: Notify(SB_LINEUP, old); return;
    case VK_RIGHT: case VK_DOWN: Notify(SB_LINEDOWN, old); return;
    default: Default();
  }
}

void CODScrollBarCtrl::OnKillFocus(CWnd*) {
  // The blink stops before the parent hears of the lost focus, through a WM_COMMAND with the bar's
  // id in the low word and kNotifyKillFocus in the high one.
  KillTimer(kBlinkTimer);
  m_bFocus = m_bBlink = FALSE;
  Redraw();
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kNotifyKillFocus), reinterpret_cast<LPARAM>(m_hWnd));
}
