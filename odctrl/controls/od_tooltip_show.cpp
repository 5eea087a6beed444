// CODTooltip's tips coming and going: the mouse relayed by the owner, the show and pop timers,
// the tip's size and place on the screen, and its shape.
#include <algorithm>

#include "afx_res.h"
#include "od_resource.h"
#include "od_tooltip.h"

namespace {

// Bit 0 of a direction chooses the side and bit 1 above or below, which is why Show can flip one
// axis with ^= 1 or ^= 2 and leave the other alone.
bool Mirrored(UINT direction) { return direction == 0 || direction == 2; }  // the body lies to the left
bool Above(UINT direction) { return direction == 0 || direction == 1; }

}  // namespace

BOOL CODTooltip::PreTranslateMessage(MSG* msg) {
  RelayEvent(msg);
  return CWnd::PreTranslateMessage(msg);
}

// Feeds the tip from the owner's messages. A click or key hides the tip but leaves m_nShown on its
// tool, so without kFollow small moves inside that tool do not bring it back.
void CODTooltip::RelayEvent(const MSG* msg) {
  if (!msg || !GetSafeHwnd() || !m_pOwner) return;
  switch (msg->message) {
    case WM_MOUSEMOVE: OnMouseMove(msg); break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      Hide();
      break;
    default: break;
  }
}

// Tests the window's whole rectangle, not its region, so the cut corners and the free space beside
// the anchor count as over the tip.
bool CODTooltip::CursorOverTip() const {
  if (!IsWindowVisible()) return false;
  POINT cursor;
  GetCursorPos(&cursor);
  CRect window;
  GetWindowRect(&window);
  return window.PtInRect(cursor) != FALSE;
}

// In m_nPending and m_nShown, zero and up is a tool's index, -1 is none and -2 is a direct tip. A
// new tool becomes pending here, OnShowTimer shows it and OnPaint makes it the shown one.
void CODTooltip::OnMouseMove(const MSG* msg) {
  POINT screen{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
  ::ClientToScreen(msg->hwnd, &screen);
  // Windows also sends WM_MOUSEMOVE when windows appear or vanish under a resting cursor. Without
  // this test the tip's own appearance could hide it.
  if (screen.x == m_last.x && screen.y == m_last.y) return;
  if (m_nPending == -2 || m_nShown == -2) return;  // a direct tip stays until hidden
  // GetActiveWindow looks only at the calling thread, so it is null while another program is
  // active.
  if (!(m_nStyle & kWhenInactive) && !::GetActiveWindow()) return;
  m_last = screen;
  const int hit = HitTest(screen);
  // Taken before any Hide, since it decides below between the full delay and an immediate switch
  // from one tool's tip to the next.
  const bool visible = IsWindowVisible() != FALSE;
  if (hit < 0) {
    // Over the tip itself HitTest finds the tip's window, not a tool, so the stay flag has to be
    // checked before this counts as leaving.
    if (CursorOverTip() && (m_current.nBehaviour & kStayOverTip)) return;
    Hide();
    m_nPending = m_nShown = -1;
    return;
  }
  if (hit != m_nShown) {
    Hide();
    m_nPending = hit;
    if (!visible)
      SetTimer(kShowTimer, m_nInitial, nullptr);
    else
      OnShowTimer();
    return;
  }
  if (visible && (m_current.nBehaviour & kStayOverTip)) return;
  if (m_current.nBehaviour & kFollow) {
    Hide();
    m_nPending = hit;
    SetTimer(kShowTimer, m_nInitial, nullptr);
    return;
  }
  Hide();
}

int CODTooltip::HitTest(POINT screen) const {
  HWND owner = m_pOwner->GetSafeHwnd();
  HWND window = ::WindowFromPoint(screen);
  if (window == owner) {
    POINT client = screen;
    ::ScreenToClient(owner, &client);
    // WindowFromPoint passes over disabled windows and reports the owner instead, so the owner's
    // children are searched again, with disabled ones included if kDisabledChildren is set.
    const UINT skip = CWP_SKIPINVISIBLE | ((m_nStyle & kDisabledChildren) ? 0 : CWP_SKIPDISABLED);
    window = ::ChildWindowFromPointEx(owner, client, skip);
  }
  if (!window) return -1;
  POINT inWindow = screen;
  ::ScreenToClient(window, &inWindow);
  // The first match wins, so of overlapping tools the one registered earlier is found. An empty
  // rectangle covers the tool's whole window; others are in that window's client coordinates.
  for (int i = 0; i < GetToolCount(); ++i) {
    const OD_TOOLINFO& tool = m_tools[static_cast<size_t>(i)];
    if (tool.hWnd == window && (IsRectEmpty(&tool.rect) || PtInRect(&tool.rect, inWindow))) return i;
  }
  return -1;
}

void CODTooltip::OnTimer(UINT_PTR id) {
  if (id == kShowTimer) {
    OnShowTimer();
  } else if (id == kPopTimer) {
    // Returning without Hide leaves the timer running, so the check repeats every m_nAutoPop until
    // the cursor has left the tip.
    if (CursorOverTip() && (m_current.nBehaviour & kNoPopOverTip)) return;
    Hide();
  }
}

// Runs from the timer and directly from OnMouseMove. The opening Hide kills the show timer, making
// it fire once, and leaves m_nPending alone.
void CODTooltip::OnShowTimer() {
  Hide();
  if (m_nPending != -2) {
    // Tools may have changed during the delay; an index that HitTest has just returned is sure to
    // be valid for m_tools.
    if (m_nPending < 0 || HitTest(m_last) != m_nPending) return;
    POINT cursor;
    GetCursorPos(&cursor);
    // The cursor may have left without a relayed message, so the tip appears only if it still
    // rests at the last known point.
    if (cursor.x != m_last.x || cursor.y != m_last.y) return;
    // A direct tip before this one gives its handles back; the tool's stay the registry's.
    ReleaseDirectTip();
    // A copy, because ApplyDefaults and the notify handler change m_current and the registered
    // tool must keep its own values.
    m_current = m_tools[static_cast<size_t>(m_nPending)];
  }
  POINT anchor = m_last;
  if (GetDirection(m_nPending) >= 2) anchor.y += 20;
  Show(anchor);
  if (m_nAutoPop && !(m_current.nBehaviour & kNoPop)) SetTimer(kPopTimer, m_nAutoPop, nullptr);
}

// Also kills both timers, so callers must set a timer after this call, not before. Only a direct
// tip's -2 is cleared from m_nShown, which lets OnMouseMove work again.
void CODTooltip::Hide() {
  if (!GetSafeHwnd()) return;
  KillTimer(kShowTimer);
  KillTimer(kPopTimer);
  if (m_nShown == -2) m_nShown = -1;
  ShowWindow(SW_HIDE);
}

// m_bDirectOwns tells whether m_current owns its icon and bitmap. It is false for a tool's tip,
// whose handles must survive for the next showing.
void CODTooltip::ReleaseDirectTip() {
  if (!m_bDirectOwns) return;
  if (m_current.hIcon) DestroyIcon(m_current.hIcon);
  if (m_current.hBitmap) DeleteObject(m_current.hBitmap);
  m_current.hIcon = nullptr;
  m_current.hBitmap = nullptr;
  m_bDirectOwns = FALSE;
}

// The point is in the owner's client coordinates. The tip takes over the icon and destroys it when
// replaced or at window destruction, so the caller must not pass the icon of the previous direct
// tip again.
void CODTooltip::ShowTipAt(POINT point, LPCSTR text, HICON icon) {
  if (!GetSafeHwnd() || !m_pOwner) return;
  Hide();
  // The direct tip this one replaces gives its handles back now, not at the window's end.
  ReleaseDirectTip();
  m_current = OD_TOOLINFO{};
  m_current.hWnd = m_pOwner->GetSafeHwnd();
  m_current.text = text ? text : "";
  m_current.hIcon = icon;
  m_bDirectOwns = TRUE;
  m_nPending = -2;
  POINT screen = point;
  m_pOwner->ClientToScreen(&screen);
  m_last = screen;
  Show(screen);
  if (m_nAutoPop && !(m_current.nBehaviour & kNoPop)) SetTimer(kPopTimer, m_nAutoPop, nullptr);
}

void CODTooltip::ShowTipAt(POINT point, UINT textId, UINT iconId) {
  char text[1024] = {};
  LoadStringA(GetODResourceModule(), textId, text, sizeof text);
  // Loaded without LR_SHARED, the icon is a private copy, which suits the DestroyIcon in
  // ReleaseDirectTip.
  HICON icon = iconId ? static_cast<HICON>(LoadImageA(GetODResourceModule(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, 0, 0, 0))
                      : nullptr;
  ShowTipAt(point, text, icon);
}

// A mask bit marks a group of fields the tip set itself; groups without their bit come from the
// control. The effect and its parameter share one bit.
void CODTooltip::ApplyDefaults(OD_TOOLINFO* tip) const {
  if (!(tip->nMask & kMaskStyle)) tip->nStyle = m_nStyle;
  if (!(tip->nMask & kMaskEffect)) {
    tip->nEffect = m_nEffect;
    tip->nEffectParam = m_nEffectParam;
  }
  if (!(tip->nMask & kMaskColours)) {
    tip->crBegin = m_colours[kColourBegin];
    tip->crMid = m_colours[kColourMid];
    tip->crEnd = m_colours[kColourEnd];
  }
  if (!(tip->nMask & kMaskDirection)) tip->nDirection = m_nDirection;
  if (!(tip->nMask & kMaskBehaviour)) tip->nBehaviour = m_nBehaviour;
}

SIZE CODTooltip::IconSize(HICON icon) const {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return SIZE{0, 0};
  // GetIconInfo creates new bitmaps that the caller must delete, or each tip would leak two. An
  // icon's hotspot is its centre, so 16 doubled gives a width of 32.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return SIZE{static_cast<LONG>(info.xHotspot * 2), static_cast<LONG>(info.yHotspot * 2)};
}

// The order matters: defaults and handler settle the content, the content gives the size, the size
// the place, and the place the final direction that MakeShape and PaintContent read.
void CODTooltip::Show(POINT anchor) {
  if (!m_bEnabled) return;
  ApplyDefaults(&m_current);
  if (m_hNotify) {
    OD_TOOLINFO copy = m_current;
    ::MapWindowPoints(copy.hWnd, m_pOwner->GetSafeHwnd(), reinterpret_cast<POINT*>(&copy.rect), 2);
    // The handler gets a copy with the tool's rectangle in owner coordinates, and a pointer to the
    // anchor, which it can move. Its changes are taken over afterwards, except the rectangle.
    NM_ODTOOLTIP record{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), kNotifyShow}, &anchor, &copy};
    ::SendMessageA(m_hNotify, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
    copy.rect = m_current.rect;
    m_current = copy;
  }
  // Tested after the handler, which can thus supply the text late or suppress the tip by emptying
  // it.
  if (!m_current.hIcon && m_current.text.empty()) return;
  // Sizes: the text measured by the mark-up engine on a memory DC of the screen.
  CDC measure;
  measure.CreateCompatibleDC(nullptr);
  m_textSize = ParseMarkup(&measure, RECT{0, 0, 0, 0}, m_current.text.c_str(), TRUE);
  m_iconSize = IconSize(m_current.hIcon);
  const int marginX = m_metrics[kMarginX], marginY = m_metrics[kMarginY];
  int contentWidth = m_iconSize.cx + m_textSize.cx;
  if (m_iconSize.cx && m_textSize.cx) contentWidth += marginX;
  const int contentHeight = std::max(m_iconSize.cy, m_textSize.cy);
  // With an icon of 32 by 32, text of 100 by 16, margins of 8 and an anchor height of 20, this
  // gives 156 by 68 before the shadow.
  int width = contentWidth + 2 * marginX, height = contentHeight + 2 * marginY + m_metrics[kAnchorHeight];
  if (m_current.nStyle & kShadow) {
    width += m_metrics[kShadowX];
    height += m_metrics[kShadowY];
  }
  if (m_current.nEffect >= 7 && m_current.nEffect <= 15) PreparePattern(width, height);
  RECT place = RECT{0, 0, width, height};
  const UINT direction = m_current.nDirection & 3;
  m_nEffectiveDirection = direction;
  HDC screen = ::GetDC(nullptr);
  const int screenWidth = GetDeviceCaps(screen, HORZRES), screenHeight = GetDeviceCaps(screen, VERTRES);
  ::ReleaseDC(nullptr, screen);
  const int offset = m_metrics[kAnchorOffset];
  auto across = [&](UINT d) {
    if (Mirrored(d)) {
      place.right = std::min<LONG>(anchor.x + offset, screenWidth);
      place.left = place.right - width;
    } else {
      place.left = anchor.x < offset ? 0 : anchor.x - offset;
      place.right = place.left + width;
    }
    return place.left >= 0 && place.right <= screenWidth;
  };
  auto down = [&](UINT d) {
    if (Above(d)) {
      place.bottom = std::min<LONG>(anchor.y, screenHeight);
      place.top = place.bottom - height;
    } else {
      place.top = std::max<LONG>(anchor.y, 0);
      place.bottom = place.top + height;
    }
    return place.top >= 0 && place.bottom <= screenHeight;
  };
  // Each lambda sets its side of place even when it reports a misfit. With anchor.x 50, offset 10
  // and width 200, direction 0 gives left -140, so bit 0 flips and the tip spans 40 to 240. If
  // neither side fits, the second stands.
  if (!across(m_nEffectiveDirection)) across(m_nEffectiveDirection ^= 1);
  if (!down(m_nEffectiveDirection)) down(m_nEffectiveDirection ^= 2);
  // The width includes the shadow strip on the right, so the shift puts the body's own right edge
  // at the anchor plus offset.
  if ((m_current.nStyle & kShadow) && Mirrored(m_nEffectiveDirection))
    OffsetRect(&place, m_metrics[kShadowX], m_metrics[kShadowY]);
  SetWindowPos(nullptr, place.left, place.top, width + 2, height + 2,
               SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
  // Must follow the last change to place, or the triangle would point beside the anchor.
  POINT tipInWindow{anchor.x - place.left, anchor.y - place.top};
  RECT shape{0, 0, width, height};
  MakeShape(&shape);
  // The anchor's tip is the anchor point itself.
  if (m_current.nStyle & kBalloon) {
    const RECT& body = shape;
    const int edge = Above(m_nEffectiveDirection) ? body.bottom : body.top;
    // Unless place was clamped, start has the same x as the anchor, so one side of the triangle is
    // vertical and the other slants by kAnchorWidth.
    const int start = Mirrored(m_nEffectiveDirection) ? body.right - offset : body.left + offset;
    const int end = Mirrored(m_nEffectiveDirection) ? start - m_metrics[kAnchorWidth] : start + m_metrics[kAnchorWidth];
    POINT triangle[3] = {{start, edge}, {end, edge}, tipInWindow};
    CRgn anchorRgn;
    anchorRgn.CreatePolygonRgn(triangle, 3, WINDING);
    // Merging the triangle into m_body lets the fill's clip and the frame follow one outline.
    m_body.CombineRgn(&m_body, &anchorRgn, RGN_OR);
  }
  CRgn window;
  window.CreateRectRgn(0, 0, 0, 0);
  window.CopyRgn(&m_body);
  if (m_current.nStyle & kShadow) {
    m_shadow.DeleteObject();
    m_shadow.CreateRectRgn(0, 0, 0, 0);
    m_shadow.CopyRgn(&m_body);
    m_shadow.OffsetRgn(m_metrics[kShadowX], m_metrics[kShadowY]);
    window.CombineRgn(&window, &m_shadow, RGN_OR);
  }
  // SetWindowRgn takes ownership of the region, hence Detach and the separate copy; m_body must
  // stay usable for painting.
  SetWindowRgn(static_cast<HRGN>(window.Detach()), TRUE);
  Invalidate(FALSE);
}

// Shrinks the rectangle to the body without shadow and anchor strip and leaves it so for the
// caller, which attaches the triangle to its edge.
void CODTooltip::MakeShape(RECT* rect) {
  if (m_current.nStyle & kShadow) {
    rect->right -= m_metrics[kShadowX];
    rect->bottom -= m_metrics[kShadowY];
  }
  if (Above(m_nEffectiveDirection))
    rect->bottom -= m_metrics[kAnchorHeight];
  else
    rect->top += m_metrics[kAnchorHeight];
  // A CRgn must be empty before a new region is created in it, and this one still holds the last
  // tip's shape.
  m_body.DeleteObject();
  if (m_current.nStyle & kRounded)
    m_body.CreateRoundRectRgn(rect->left, rect->top, rect->right, rect->bottom, m_metrics[kCornerWidth],
                              m_metrics[kCornerHeight]);
  else
    m_body.CreateRectRgnIndirect(rect);
}

void CODTooltip::OnDestroy() {
  KillTimer(kShowTimer);
  KillTimer(kPopTimer);
  ReleaseDirectTip();
  CWnd::OnDestroy();
}

void CODTooltip::OnKillFocus(CWnd* newWindow) {
  CWnd::OnKillFocus(newWindow);
  Hide();
}

// Erasing would wipe the pixels that OnPaint copies as the ground for the shadow.
BOOL CODTooltip::OnEraseBkgnd(CDC*) { return FALSE; }
