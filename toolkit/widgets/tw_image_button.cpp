// The image button: its face from a four-frame picture, its text and icon, and the hover and
// pressed states it follows with the mouse captured.
#include "tw_image_button.h"

#include "blit_helpers.h"
#include "mem_bitmap.h"

// Paints the whole button itself from three flags that the mouse handlers maintain: hover, pressed
// and captured. The first move over the button takes the capture, so moves outside it still arrive
// and can end the hover state. Each change invalidates the window, and OnPaint then asks Frame and
// TextColour what to show. The picture and the icon are only stored as pointers or handles, so
// they must outlive their use here.
BEGIN_MESSAGE_MAP(CTWImageButton, CButton)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CTWImageButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The low four bits hold the button type, a number and not separate flags, so the old type is
  // cleared before BS_OWNERDRAW goes in.
  return CButton::Create(caption, (style & ~0x0Fu) | BS_OWNERDRAW, rect, parent, id);
}

void CTWImageButton::PreSubclassWindow() {
  // Covers buttons that come from a dialog template and never pass through Create.
  ModifyStyle(0x0F, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
}

void CTWImageButton::SetImage(HBITMAP picture) {
  m_picture = picture;
  BITMAP info{};
  if (picture && ::GetObjectA(picture, sizeof info, &info) && m_hWnd) {
    CRect r;
    GetWindowRect(&r);
    // Only the height follows the picture; the width stays, because OnPaint spreads the frame
    // across it.
    SetWindowPos(nullptr, 0, 0, r.Width(), info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m_hWnd) Invalidate();
}

void CTWImageButton::SetIconBitmap(CTWMemBitmap* icon) {
  m_icon = icon;
  if (m_hWnd) Invalidate();
}

void CTWImageButton::SetTextColor(TextState state, COLORREF colour) {
  if (state >= 0 && state < kTextStates) m_textColours[state] = colour;
}

// Disabled outranks the rest, and a pressed button shows frame 2 only while the mouse is over it;
// dragged off, it shows frame 0.
int CTWImageButton::Frame() const {
  if (!IsWindowEnabled()) return 3;
  if (!m_hover) return 0;
  return m_pressed ? 2 : 1;
}

COLORREF CTWImageButton::TextColour() const {
  if (!IsWindowEnabled()) return m_textColours[kDisabled];
  // Focus outranks hover and pressed, so their colours appear only on a button without the focus.
  if (GetFocus() == this) return m_textColours[kFocused];
  if (!m_hover) return m_textColours[kNormal];
  return m_textColours[m_pressed ? kPressed : kHover];
}

void CTWImageButton::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  BITMAP info{};
  // At least 4 pixels are needed for a frame one pixel wide. A strip of 120 gives frames of 30,
  // and hover reads x from 30 to 60.
  if (m_picture && ::GetObjectA(m_picture, sizeof info, &info) && info.bmWidth >= 4) {
    const int width = info.bmWidth / 4;
    const RECT frame{Frame() * width, 0, (Frame() + 1) * width, info.bmHeight};
    DrawBitmapTiled(&dc, &client, m_picture, 5, &frame, 0);
  } else {
    dc.FillSolidRect(&client, m_backColour);
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(TextColour());
  CFont font;
  font.CreatePointFont(90, "宋体");
  CFont* oldFont = dc.SelectObject(&font);
  CRect text = client;
  if (m_icon) {
    text.left += m_iconOffset;
    m_icon->DrawKeyed(dc.m_hDC, nullptr, text.left, client.top);
  }
  // Adds to the icon offset when there is an icon: offsets of 6 and 20 start the text area at 26.
  text.left += m_textOffset;
  CString caption;
  GetWindowText(caption);
  dc.DrawText(caption, &text, m_textFormat | DT_SINGLELINE | DT_VCENTER);
  // The font must leave the DC before its destructor deletes it.
  dc.SelectObject(oldFont);
}

void CTWImageButton::OnMouseMove(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  const BOOL over = client.PtInRect(point);
  if (over && !m_captured) {
    SetCapture();
    m_captured = TRUE;
  }
  // While the button is held down the capture stays, so the release is seen even outside.
  if (!over && !m_pressed && GetCapture() == this) ReleaseCapture();
  if (over != m_hover) {
    m_hover = over;
    Invalidate();
  }
  CButton::OnMouseMove(flags, point);
}

void CTWImageButton::OnLButtonDown(UINT flags, CPoint point) {
  m_pressed = TRUE;
  CButton::OnLButtonDown(flags, point);
  Invalidate();
}

void CTWImageButton::OnLButtonUp(UINT flags, CPoint point) {
  // Cleared before the base call, because the default handling can notify the parent of the click
  // from inside it.
  m_pressed = FALSE;
  CButton::OnLButtonUp(flags, point);
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) {
    if (GetCapture() == this) ReleaseCapture();
    // With the capture gone, no further move outside would arrive to end the hover state.
    m_hover = FALSE;
  }
  Invalidate();
}

void CTWImageButton::OnCaptureChanged(CWnd* wnd) {
  // Once the capture is lost, the next move over the button may take it again.
  if (!wnd || wnd->m_hWnd != m_hWnd) m_captured = FALSE;
  CButton::OnCaptureChanged(wnd);
}

void CTWImageButton::OnSetFocus(CWnd* old) {
  CButton::OnSetFocus(old);
  Invalidate();
}

void CTWImageButton::OnKillFocus(CWnd* next) {
  CButton::OnKillFocus(next);
  Invalidate();
}
