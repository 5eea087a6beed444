// The avatar pane: pane, frame and the 150 x 190 avatar control, the control placed in the frame so
// that the figure's face stays in view at every pane size, and its rendering into pictures.
#include "tw_avatar_pane.h"

#include <cstdlib>
#include <cstring>

#include "resource_ids.h"

// Shows an avatar control of fixed size through a smaller frame window, which clips it. A size
// change reaches OnSize, which fits the frame inside the border, moves the control by
// ControlOffset and redraws the status picture for the stored state. Create makes pane, frame and
// control in that order, and HasControl guards the calls to the control, so the pane's methods can
// run before it exists. The border width is one value shared by all panes, so creating a pane
// changes what the others use at their next resize or paint.
IMPLEMENT_DYNCREATE(CTWAvatar, CWnd)

namespace {

const CLSID kAvatarControlClass = {0x26174E2F, 0x0B86, 0x4D78, {0x81, 0x2B, 0xA8, 0x06, 0x3C, 0xBF, 0x43, 0x33}};

// The border width all panes share: the last Create sets it.
int g_nAvatarBorder = 2;

// The status picture of a state: the first flag set decides; 0 for none.
UINT StatusBitmapId(int state) {
  // The order is the priority: 0x42 gives the leaving picture although 0x02 is set too, and 0x06
  // gives away. Either bit of 0x30 is enough for watching.
  if (state & 0x40) return IDB_STATUS_LEAVING;
  if (state & 0x04) return IDB_STATUS_AWAY;
  if (state & 0x30) return IDB_STATUS_WATCHING;
  if (state & 0x02) return IDB_STATUS_READY;
  return 0;
}

const BYTE kArgsNone[] = VTS_NONE;
const BYTE kArgsLong[] = VTS_I4;

}  // namespace

// ---- CTWAvatar ----

BOOL CTWAvatar::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       void*) {
  return CreateControl(kAvatarControlClass, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

LONG CTWAvatar::Refresh(SHORT* unused) {
  // VTS_PI2 passes the pointer itself, so the null that SetAvatar hands over reaches the control
  // as a null pointer.
  static const BYTE kParams[] = VTS_PI2;
  LONG result = 0;
  InvokeHelper(1, DISPATCH_METHOD, VT_I4, &result, kParams, unused);
  return result;
}

LONG CTWAvatar::SetDescription(LONG* block, LONG size) {
  // The text travels as a pointer to LONG because the member takes that type; size counts bytes,
  // not LONGs.
  static const BYTE kParams[] = VTS_PI4 VTS_I4;
  LONG result = 0;
  InvokeHelper(8, DISPATCH_METHOD, VT_I4, &result, kParams, block, size);
  return result;
}

LONG CTWAvatar::SetStatusPicture(SHORT x, SHORT y, SHORT w, SHORT h, LONG* bitmap) {
  static const BYTE kParams[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_PI4;
  LONG result = 0;
  InvokeHelper(10, DISPATCH_METHOD, VT_I4, &result, kParams, x, y, w, h, bitmap);
  return result;
}

LONG CTWAvatar::SetOption12(LONG value) {
  LONG result = 0;
  InvokeHelper(12, DISPATCH_METHOD, VT_I4, &result, kArgsLong, value);
  return result;
}

LONG CTWAvatar::SetState(LONG state) {
  LONG result = 0;
  InvokeHelper(14, DISPATCH_METHOD, VT_I4, &result, kArgsLong, state);
  return result;
}

LONG CTWAvatar::SetVisiblePart(LONG x, LONG y, LONG w, LONG h) {
  static const BYTE kParams[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4;
  LONG result = 0;
  InvokeHelper(18, DISPATCH_METHOD, VT_I4, &result, kParams, x, y, w, h);
  return result;
}

LONG CTWAvatar::Show() {
  LONG result = 0;
  InvokeHelper(19, DISPATCH_METHOD, VT_I4, &result, kArgsNone);
  return result;
}

LONG CTWAvatar::SetOption20(LONG value) {
  LONG result = 0;
  InvokeHelper(20, DISPATCH_METHOD, VT_I4, &result, kArgsLong, value);
  return result;
}

LONG CTWAvatar::Render(LONG dc, LONG x, LONG y, LONG sx, LONG sy, LONG w, LONG h, LONG a, LONG b) {
  static const BYTE kParams[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
  LONG result = 0;
  InvokeHelper(23, DISPATCH_METHOD, VT_I4, &result, kParams, dc, x, y, sx, sy, w, h, a, b);
  return result;
}

LONG CTWAvatar::RenderHandle(LONG dc, LONG x, LONG y, LONG sx, LONG sy, LONG w, LONG h, LONG a, LONG b) {
  static const BYTE kParams[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
  LONG result = 0;
  InvokeHelper(24, DISPATCH_METHOD, VT_I4, &result, kParams, dc, x, y, sx, sy, w, h, a, b);
  return result;
}

LONG CTWAvatar::Method38() {
  LONG result = 0;
  InvokeHelper(38, DISPATCH_METHOD, VT_I4, &result, kArgsNone);
  return result;
}

void CTWAvatar::Method39(LONG a, LONG b, LONG c) {
  static const BYTE kParams[] = VTS_I4 VTS_I4 VTS_I4;
  InvokeHelper(39, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, a, b, c);
}

void CTWAvatar::Method40(LPCSTR a, LPCSTR b, LPCSTR c) {
  static const BYTE kParams[] = VTS_BSTR VTS_BSTR VTS_BSTR;
  InvokeHelper(40, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, a, b, c);
}

// ---- CTWAvatarPane ----

BEGIN_MESSAGE_MAP(CTWAvatarPane, CWnd)
  ON_WM_SIZE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CTWAvatarPane::CTWAvatarPane() { g_nAvatarBorder = 2; }

// The windows go while the frame and control members still exist, since members are destroyed only
// after this body.
CTWAvatarPane::~CTWAvatarPane() { DestroyWindow(); }

int CTWAvatarPane::GetBorderWidth() { return g_nAvatarBorder; }

BOOL CTWAvatarPane::Create(LPCSTR description, int state, CWnd* parent, UINT baseId, int border) {
  if (!parent || !::IsWindow(parent->GetSafeHwnd())) return FALSE;
  // Level 3 and the size below agree with LevelSize(3): border 2 gives 64 x 88. The windows
  // themselves start at 150 x 150, and SetSizeLevel brings them to the stored size.
  m_nSizeLevel = 3;
  g_nAvatarBorder = border;
  m_nWidth = 2 * border + 60;
  m_nHeight = 2 * border + 84;
  // MFC returns a static buffer that the next call overwrites. The calls have the same arguments
  // and so the same name, which keeps both pointers right.
  LPCSTR paneClass = AfxRegisterWndClass(0);
  LPCSTR frameClass = AfxRegisterWndClass(0);
  AfxRegisterWndClass(0);
  if (!CWnd::Create(paneClass, "", WS_CHILD, CRect(0, 0, 150, 150), parent, baseId + 27000)) return FALSE;
  if (!m_wndFrame.Create(frameClass, "", WS_CHILD, CRect(border, border, 150 - border, 150 - border), this,
                         baseId + 27010))
    return FALSE;
  // The same as the frame's inner side, 150 - 2 * border: 146 for a border of 2. OnSize later
  // gives the control its full size.
  const int side = (75 - border) * 2;
  if (!m_wndControl.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, side, side), &m_wndFrame, baseId + 27020))
    return FALSE;
  // Set while the pane and frame are still hidden, so the windows appear with the avatar already
  // handed over.
  SetAvatar(description, state);
  ShowWindow(SW_SHOW);
  m_wndFrame.ShowWindow(SW_SHOW);
  m_wndControl.ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CTWAvatarPane::SetAvatar(LPCSTR description, int state) {
  if (!HasControl()) return TRUE;
  // A description longer than the block is cut to it, terminator included.
  LONG block[kAvatarDescriptionSize / sizeof(LONG)] = {};
  // At most 115 bytes are copied into the zeroed block, so a terminator always remains. A null
  // description sends a block of zeros.
  if (description) std::memcpy(block, description, strnlen(description, kAvatarDescriptionSize - 1));
  m_wndControl.SetDescription(block, kAvatarDescriptionSize);
  m_wndControl.SetOption20(1);
  m_wndControl.SetOption12(1);
  m_wndControl.Refresh(nullptr);
  SetState(state);
  return TRUE;
}

void CTWAvatarPane::SetState(int state) {
  // Kept even without a control, because OnSize draws the status picture from it. This method does
  // not redraw that picture itself.
  m_nState = state;
  if (HasControl()) m_wndControl.SetState(state);
}

CSize CTWAvatarPane::LevelSize(int level, int border, int w, int h) {
  static const int kHeights[] = {84, 98, 112, 126, 140, 154, 168, 182, 190, 190};
  if (level == 0) return CSize(w, h);
  if (level == 1) return CSize(54, 72);
  if (level == 2) return CSize(71, 96);
  // Only levels 3 to 12 may reach this line, as the table has ten heights; SetSizeLevel checks the
  // range. Level 5 with border 2 gives 60 + 20 + 4 = 84 wide and 112 + 4 = 116 high. Levels 1 and
  // 2 leave the border out.
  return CSize(60 + 10 * (level - 3) + 2 * border, kHeights[level - 3] + 2 * border);
}

void CTWAvatarPane::SetSizeLevel(int x, int y, int level, int w, int h) {
  if (level != -1) {
    // OnSize reads the level: at 0 it takes the pane's size from the window, at other levels it
    // leaves the stored size alone.
    m_nSizeLevel = level;
    // Levels no caller uses add the border to the current size again.
    const CSize size = level >= 0 && level <= 12 ? LevelSize(level, g_nAvatarBorder, w, h)
                                                 : CSize(m_nWidth + 2 * g_nAvatarBorder, m_nHeight + 2 * g_nAvatarBorder);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
  }
  // The move sends WM_SIZE when the size changes, and OnSize then places frame and control.
  MoveWindow(x, y, m_nWidth, m_nHeight);
}

void CTWAvatarPane::RefreshControl() {
  // A control at (-45, -27) has its visible part starting at (45, 27), hence the absolute values.
  // The size passed is the pane's, border included.
  if (HasControl()) m_wndControl.SetVisiblePart(std::abs(m_nControlX), std::abs(m_nControlY), m_nWidth, m_nHeight);
}

void CTWAvatarPane::ShowControl() {
  if (!HasControl() || m_bControlShown) return;
  // Set before the call, so Show is tried once per pane: if it throws, a later ShowControl does
  // nothing.
  m_bControlShown = TRUE;
  m_wndControl.Show();
}

CPoint CTWAvatarPane::ControlOffset(int w, int h) {
  // A negative y hides the top of the figure. A frame of 60 x 84 gives (-45, -27). Integer
  // division cuts toward zero, so y stays at -27 up to a height of 89 and steps to -11 at 90.
  int y;
  if (h < 55) y = h / 2 - 54;
  else if (h < 79) y = -27;
  else if (h < 90) y = -(27 + (78 - h) * 5 / 61);
  else if (h < 145) y = -(11 + (78 - h) * 5 / 61);
  else if (h < 190) y = (h - 144) / 2 - 8;
  else y = (h - 190) / 2;
  return CPoint((w - kAvatarWidth) / 2, y);
}

CPoint CTWAvatarPane::RenderOffset(int w, int h) {
  // Differs from ControlOffset from a height of 90 on. The default picture of 71 x 96 gives x =
  // -79 / 2 = -39 and y = -(27 - 90 / 61) = -26.
  int y;
  if (h < 55) y = h / 2 - 54;
  else if (h < 79) y = -27;
  else if (h < 145) y = -(27 + (78 - h) * 5 / 61);
  else if (h > 190) y = (h - 190) / 2;
  else y = (h - 144) / 2 - 22;
  return CPoint((w - kAvatarWidth) / 2, y);
}

BOOL CTWAvatarPane::RenderTo(CDC* dc, int x, int y, int w, int h) {
  return Render(false, dc ? dc->GetSafeHdc() : nullptr, x, y, w, h);
}

BOOL CTWAvatarPane::RenderToHandle(HDC dc, int x, int y, int w, int h) { return Render(true, dc, x, y, w, h); }

BOOL CTWAvatarPane::Render(bool rawHandle, HDC dc, int x, int y, int w, int h) {
  // Each side has its own default, so a zero width leaves a given height as it is.
  if (w == 0) w = 71;
  if (h == 0) h = 96;
  const CPoint offset = RenderOffset(w, h);
  m_nRenderWidth = w;
  m_nRenderHeight = h;
  if (!HasControl()) return TRUE;
  // Device-context handles of the stand-in are small numbers: they fit the control's argument.
  const LONG handle = static_cast<LONG>(reinterpret_cast<UINT_PTR>(dc));
  // The offsets are passed as positive distances into the figure, 39 and 26 for the default size.
  // The two members take the same arguments, and their results are dropped.
  if (rawHandle) m_wndControl.RenderHandle(handle, x, y, std::abs(offset.x), std::abs(offset.y), w, h, 0, 0);
  else m_wndControl.Render(handle, x, y, std::abs(offset.x), std::abs(offset.y), w, h, 0, 0);
  return TRUE;
}

LONG CTWAvatarPane::Method38() { return HasControl() ? m_wndControl.Method38() : 0; }

void CTWAvatarPane::Method39(LONG a, LONG b, LONG c) {
  if (HasControl()) m_wndControl.Method39(a, b, c);
}

void CTWAvatarPane::Method40(LPCSTR a, LPCSTR b, LPCSTR c) {
  if (HasControl()) m_wndControl.Method40(a, b, c);
}

void CTWAvatarPane::DrawStatusBitmap(int state) {
  if (!HasControl()) return;
  const UINT id = StatusBitmapId(state);
  // No flag set: the control gets a handle of 0 with a 14 x 14 area. The handle is passed by
  // address, so it needs a variable.
  if (!id) {
    LONG none = 0;
    m_wndControl.SetStatusPicture(0, 0, 14, 14, &none);
    return;
  }
  // The bitmap may lie in another module than the program, so MFC is asked which one holds it.
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_BITMAP);
  HBITMAP picture = LoadBitmapA(module, MAKEINTRESOURCEA(id));
  BITMAP info{};
  if (!picture || !GetObjectA(picture, sizeof info, &info)) {
    if (picture) DeleteObject(picture);
    return;
  }
  // Bottom right corner of the visible part, in the control's coordinates. A negative offset is
  // the part cut off at the left or top and is added back: frame width 60, picture width 14 and
  // offset -45 give x = 60 - 14 + 45 = 91.
  int x = m_nFrameWidth - info.bmWidth - (m_nControlX < 0 ? m_nControlX : 0);
  int y = m_nFrameHeight - info.bmHeight - (m_nControlY < 0 ? m_nControlY : 0);
  // Handles of the stand-in are small numbers: they fit the control's 32-bit argument.
  LONG handle = static_cast<LONG>(reinterpret_cast<UINT_PTR>(picture));
  m_wndControl.SetStatusPicture(static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(info.bmWidth),
                                static_cast<SHORT>(info.bmHeight), &handle);
  // The picture is still owned here, so its handle is good only until SetStatusPicture returns.
  DeleteObject(picture);
}

void CTWAvatarPane::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  const int border = g_nAvatarBorder;
  // WM_SIZE can arrive while Create is still making the windows, so frame and control are each
  // tested first.
  if (::IsWindow(m_wndFrame.GetSafeHwnd())) {
    if (m_nSizeLevel == 0) {
      m_nWidth = cx;
      m_nHeight = cy;
    }
    m_nFrameWidth = cx - 2 * border;
    m_nFrameHeight = cy - 2 * border;
    m_wndFrame.MoveWindow(border, border, m_nFrameWidth, m_nFrameHeight);
  } else {
    m_nFrameWidth = cx;
    m_nFrameHeight = cy;
  }
  if (!HasControl()) return;
  // A pane of 64 x 88 with border 2 has a frame of 60 x 84. The offsets must be stored before
  // DrawStatusBitmap, which reads them together with the frame size.
  const CPoint at = ControlOffset(m_nFrameWidth, m_nFrameHeight);
  m_nControlX = at.x;
  m_nControlY = at.y;
  m_wndControl.MoveWindow(at.x, at.y, kAvatarWidth, kAvatarHeight);
  DrawStatusBitmap(m_nState);
}

void CTWAvatarPane::OnPaint() {
  // Needed even if nothing were drawn: it validates the window, and without that WM_PAINT would
  // keep coming.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Without a border the edge is drawn outside the window, so that none of it shows.
  if (g_nAvatarBorder < 1) client.InflateRect(3, 3);
  dc.DrawEdge(&client, EDGE_BUMP, BF_RECT);
}
