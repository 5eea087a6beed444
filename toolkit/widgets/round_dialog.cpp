// The round dialog: its non-client frame of ten pictures, its close button and its hit testing.
#include "widgets/round_dialog.h"

#include "blit_helpers.h"
#include "tw_bitmap.h"

namespace {

// Draws a picture with the frame's transparent colour left out.
void DrawKeyed(HDC dc, HBITMAP bitmap, int x, int y) {
  // Pixels of kTransparent are left as the window already shows them, so a corner picture can have
  // a curved outline.
  if (bitmap) DrawKeyedBitmap(bitmap, CRoundDialog::kTransparent, 1, dc, x, y, 0, 0, FALSE);
}

void Fill(CDC* dc, const CRect& r, HBITMAP bitmap, int mode) {
  // The emptiness test covers windows narrower than their corners: with corners 20 wide and a
  // window 30 wide, the top edge would run from 20 to 10 and is skipped.
  if (bitmap && !r.IsRectEmpty()) DrawBitmapTiled(dc, r, bitmap, mode, nullptr, 0);
}

constexpr int kFillTiled = 3;
constexpr int kFillThreeAcross = 4;

}  // namespace

// Handlers that call Default let the standard processing follow. Those for WM_NCCALCSIZE and
// WM_NCPAINT do not, so the system neither reserves nor draws a frame of its own.
BEGIN_MESSAGE_MAP(CRoundDialog, CDialog)
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCLBUTTONUP()
  ON_WM_NCMOUSEMOVE()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_NCRBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CRoundDialog::~CRoundDialog() { DeleteFrameBitmaps(); }

// Handles and sizes are cleared together, so a second call does nothing and OnNcCalcSize then
// reserves no frame. OnDestroy and the destructor can therefore both call it.
void CRoundDialog::DeleteFrameBitmaps() {
  for (int i = 0; i < kParts; ++i) {
    if (m_hBitmaps[i]) DeleteObject(m_hBitmaps[i]);
    m_hBitmaps[i] = nullptr;
    m_sizes[i] = SIZE{0, 0};
  }
}

// The background and the close strip count too: one missing picture turns off frame painting and
// the close button's hit area.
BOOL CRoundDialog::HasFrame() const {
  for (HBITMAP b : m_hBitmaps)
    if (!b) return FALSE;
  return TRUE;
}

// The old set goes first, and a failure at any index also frees the pictures loaded before it.
// Resource numbers must follow Part: with firstId 100, the top left corner is 100 and the close
// strip 109. New sizes change the client area only at the next WM_NCCALCSIZE.
BOOL CRoundDialog::LoadFrameBitmaps(UINT firstId, LPCSTR type, HMODULE module) {
  DeleteFrameBitmaps();
  for (int i = 0; i < kParts; ++i) {
    LPCSTR name = MAKEINTRESOURCEA(firstId + i);
    HBITMAP b = nullptr;
    if (!type) {
      b = LoadBitmapA(module, name);
    } else if (HRSRC found = FindResourceA(module, name, type)) {
      // A picture stored under a type of its own: a packed DIB.
      CTWBitmap picture;
      // Detach hands the bitmap over to m_hBitmaps, so it outlives the local picture. A failed
      // conversion leaves b null, which ends the load below.
      if (picture.CreateFromDib(LockResource(LoadResource(module, found)), SizeofResource(module, found)))
        b = static_cast<HBITMAP>(picture.Detach());
    }
    if (!b) {
      DeleteFrameBitmaps();
      return FALSE;
    }
    m_hBitmaps[i] = b;
    BITMAP info{};
    GetObjectA(b, sizeof info, &info);
    m_sizes[i] = SIZE{info.bmWidth, info.bmHeight};
  }
  return TRUE;
}

BOOL CRoundDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so pictures loaded by now get their
  // room around the client area.
  ModifyStyle(WS_SYSMENU | WS_BORDER, 0, SWP_FRAMECHANGED);
  return TRUE;
}

void CRoundDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
  // The first rectangle arrives as the proposed window and leaves as the client area.
  RECT& r = params->rgrc[0];
  r.left += m_sizes[kLeft].cx;
  r.top += m_sizes[kTop].cy;
  r.right -= m_sizes[kRight].cx;
  r.bottom -= m_sizes[kBottom].cy;
  // Keeps the client area from turning inside out: a window 10 wide with sides of 8 gives left 8
  // and right 2, and right becomes 8.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
}

// The strip holds four equal frames side by side. With a 64 x 16 strip, a right side of 6, a top
// of 24 and a window 300 wide, the button is 16 wide at x = 300 - 6 - 4 - 16 = 274 and y = (24 -
// 16) / 2 = 4.
CRect CRoundDialog::GetCloseRect() const {
  CRect window;
  GetWindowRect(&window);
  const int fw = m_sizes[kCloseStrip].cx / 4, fh = m_sizes[kCloseStrip].cy;
  const int x = window.Width() - m_sizes[kRight].cx - 4 - fw;
  const int y = (m_sizes[kTop].cy - fh) / 2;
  return CRect(x, y, x + fw, y + fh);
}

// Besides answering WM_NCPAINT, this is called directly by the mouse and size handlers to show a
// changed state. Coordinates start at the window's top left corner, not the client area's.
void CRoundDialog::OnNcPaint() {
  if (!m_hWnd || !HasFrame()) return;
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  const int w = window.Width(), h = window.Height();
  const SIZE* s = m_sizes;
  DrawKeyed(dc, m_hBitmaps[kTopLeft], 0, 0);
  Fill(&dc, CRect(s[kTopLeft].cx, 0, w - s[kTopRight].cx, s[kTop].cy), m_hBitmaps[kTop], kFillThreeAcross);
  DrawKeyed(dc, m_hBitmaps[kTopRight], w - s[kTopRight].cx, 0);
  Fill(&dc, CRect(0, s[kTopLeft].cy, s[kLeft].cx, h - s[kBottomLeft].cy), m_hBitmaps[kLeft], kFillTiled);
  Fill(&dc, CRect(w - s[kRight].cx, s[kTopRight].cy, w, h - s[kBottomRight].cy), m_hBitmaps[kRight], kFillTiled);
  Fill(&dc, CRect(s[kBottomLeft].cx, h - s[kBottom].cy, w - s[kBottomRight].cx, h), m_hBitmaps[kBottom],
       kFillThreeAcross);
  DrawKeyed(dc, m_hBitmaps[kBottomLeft], 0, h - s[kBottomLeft].cy);
  DrawKeyed(dc, m_hBitmaps[kBottomRight], w - s[kBottomRight].cx, h - s[kBottomRight].cy);

  if (m_bDrawCaption) {
    // Declared outside the branch that creates it, so the font still exists until the old one is
    // selected back into the DC.
    CFont temporary;
    CFont* font = m_pCaptionFont;
    if (!font) {
      temporary.CreatePointFont(90, "宋体");
      font = &temporary;
    }
    CString text;
    GetWindowText(text);
    CFont* old = dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crCaption);
    CRect caption(s[kTopLeft].cx + 6, 0, w - s[kTopRight].cx, s[kTop].cy);
    dc.DrawText(text, caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
  }

  CRect close = GetCloseRect();
  // Pressed wins over hovered. The number picks the frame: with a button 16 wide, pressed copies
  // from x = 32 in the strip.
  const int frame = m_bClosePressed ? 2 : (m_bCloseHover ? 1 : 0);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  HGDIOBJ old = SelectObject(mem, m_hBitmaps[kCloseStrip]);
  dc.BitBlt(close.left, close.top, close.Width(), close.Height(), &mem, frame * close.Width(), 0, SRCCOPY);
  // The strip must leave the memory DC, because a bitmap can be selected into only one DC at a
  // time and cannot be deleted while selected.
  SelectObject(mem, old);
}

BOOL CRoundDialog::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  // Only the background picture is needed here, not the whole frame. Returning TRUE tells Windows
  // that the erasing is done.
  if (m_hBitmaps[kBackground]) Fill(dc, client, m_hBitmaps[kBackground], kFillThreeAcross);
  else dc->FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CRoundDialog::OnPaint() { CPaintDC dc(this); }  // the background is all there is

// Besides classifying the point, this keeps the hover and pressed flags up to date. The client
// area is tested first, then the close button, then the caption, because the button lies inside
// the caption strip.
LRESULT CRoundDialog::OnNcHitTest(CPoint point) {
  CRect window;
  GetWindowRect(&window);
  CPoint at(point.x - window.left, point.y - window.top);
  const BOOL hover = m_bCloseHover, pressed = m_bClosePressed;
  // A button released outside the window sends no WM_NCLBUTTONUP here, so the pressed flag is
  // dropped once the mouse button is found to be up.
  if (m_bClosePressed && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) m_bClosePressed = FALSE;
  CRect client(m_sizes[kLeft].cx, m_sizes[kTop].cy, window.Width() - m_sizes[kRight].cx,
               window.Height() - m_sizes[kBottom].cy);
  // The side and bottom edges keep this value, so they offer no sizing by the mouse.
  LRESULT hit = HTNOWHERE;
  m_bCloseHover = FALSE;
  if (client.PtInRect(at)) {
    hit = HTCLIENT;
  } else if (HasFrame() && GetCloseRect().PtInRect(at)) {
    hit = HTSYSMENU;
    m_bCloseHover = TRUE;
  } else if (at.y >= 0 && at.y < m_sizes[kTop].cy) {
    hit = HTCAPTION;
  }
  // Repaints only when a flag changed, since hit tests arrive with every mouse movement.
  if (hover != m_bCloseHover || pressed != m_bClosePressed) OnNcPaint();
  return hit;
}

void CRoundDialog::OnNcLButtonDown(UINT hit, CPoint point) {
  // The press is not passed to Default, which would treat HTSYSMENU as a click on the system menu.
  if (hit == HTSYSMENU) {
    m_bClosePressed = TRUE;
    OnNcPaint();
    return;
  }
  Default();
}

void CRoundDialog::OnNcLButtonUp(UINT hit, CPoint point) {
  // The flag is cleared and painted before OnCancel, which may end the dialog; nothing touches the
  // window after that call.
  m_bClosePressed = FALSE;
  OnNcPaint();
  if (hit == HTSYSMENU) {
    OnCancel();
    return;
  }
  Default();
}

void CRoundDialog::OnNcMouseMove(UINT, CPoint) {
  OnNcPaint();
  Default();
}

void CRoundDialog::OnNcLButtonDblClk(UINT hit, CPoint) {
  OnNcPaint();
  if (hit != HTSYSMENU) Default();  // no system menu to act on
}

void CRoundDialog::OnNcRButtonDown(UINT, CPoint) {
  OnNcPaint();
  Default();
}

void CRoundDialog::OnMouseMove(UINT, CPoint) {
  OnNcPaint();
  Default();
}

void CRoundDialog::OnLButtonDblClk(UINT, CPoint) {
  OnNcPaint();
  Default();
}

void CRoundDialog::OnSize(UINT, int, int) {
  OnNcPaint();
  Default();
}

void CRoundDialog::SetRoundCorners(int w, int h) {
  if (!m_hWnd) return;
  CRect window;
  GetWindowRect(&window);
  if (window.Width() <= 0) return;
  // CreateRoundRectRgn leaves out its right and bottom edges, hence the + 1: a 200 x 100 window
  // needs 201 and 101. After SetWindowRgn the system owns the region. It keeps the size of this
  // moment, so call again after resizing.
  if (w >= 1 && h >= 1)
    SetWindowRgn(CreateRoundRectRgn(0, 0, window.Width() + 1, window.Height() + 1, w, h), TRUE);
  else
    SetWindowRgn(nullptr, TRUE);
}

void CRoundDialog::OnDestroy() {
  // The dialog object may outlive its window; the pictures must be loaded again before the window
  // is created anew.
  DeleteFrameBitmaps();
  Default();
}
