// CTWBitmapButton2: loading its pictures and strips, drawing the state's picture or frame, and
// the focus that follows the mouse.
#include "widgets/tw_bitmap_button2.h"

#include <string>

#include "sound_player.h"
#include "widgets/strip_shape.h"
#include "widgets/tw_skin_env.h"

// Draws a button from separate state pictures or from one strip of frames, and uses the keyboard
// focus as its hover state. AutoLoad and UseStrip set the mode and frame size, from which DrawItem
// picks the part of the picture to draw. The mouse and focus handlers share m_bHoverArmed: while
// it is set, a move over the button may take the focus and the capture, but focus that arrives by
// another way is dropped. The flag must therefore be cleared before the button calls SetFocus on
// itself.
IMPLEMENT_DYNAMIC(CTWBitmapButton2, CButton)

BEGIN_MESSAGE_MAP(CTWBitmapButton2, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CTWBitmapButton2::~CTWBitmapButton2() { DeletePictures(); }

// The extra picture is not touched here; its own loaders replace it.
void CTWBitmapButton2::DeletePictures() {
  m_up.DeleteObject();
  m_down.DeleteObject();
  m_focus.DeleteObject();
  m_disabled.DeleteObject();
}

// Only the up picture is required. A later one that fails turns the result to FALSE, but the rest
// are still loaded.
BOOL CTWBitmapButton2::LoadBitmaps(LPCSTR up, LPCSTR down, LPCSTR focus, LPCSTR disabled) {
  DeletePictures();
  if (!m_up.LoadFromResource(up, true)) return FALSE;
  BOOL all = TRUE;
  if (down && !m_down.LoadFromResource(down, true)) all = FALSE;
  if (focus) {
    if (!m_focus.LoadFromResource(focus, true)) all = FALSE;
    // A button with a focus picture needs a down picture: the up one serves.
    if (!m_down.m_hObject && !m_down.LoadFromResource(up, true)) all = FALSE;
  }
  if (disabled && !m_disabled.LoadFromResource(disabled, true)) all = FALSE;
  return all;
}

BOOL CTWBitmapButton2::LoadBitmapIds(UINT up, UINT down, UINT focus, UINT disabled) {
  auto name = [](UINT id) { return id ? MAKEINTRESOURCEA(id) : nullptr; };
  return LoadBitmaps(MAKEINTRESOURCEA(up), name(down), name(focus), name(disabled));
}

BOOL CTWBitmapButton2::AutoLoad(UINT id, CWnd* parent, BOOL imageAndMask) {
  if (!SubclassDlgItem(id, parent)) return FALSE;
  CString text;
  GetWindowText(text);
  const std::string base(text);
  // A button with the text "OK" looks for OKU, OKD, OKF and OKX. The result is ignored because
  // only the up picture must exist, and GetSize checks that below.
  LoadBitmaps((base + "U").c_str(), (base + "D").c_str(), (base + "F").c_str(), (base + "X").c_str());
  SIZE size;
  if (!m_up.GetSize(&size)) return FALSE;
  m_nMode = imageAndMask ? kSeparateMasked : kSeparate;
  m_nFrameWidth = imageAndMask ? size.cx / 2 : size.cx;
  m_nFrameHeight = size.cy;
  SizeToContent();
  return TRUE;
}

BOOL CTWBitmapButton2::LoadStrip(UINT id, LPCSTR resource, CWnd* parent, UINT hoverSound, UINT pressSound,
                                 BOOL subclass, BOOL masked) {
  if (subclass && !SubclassDlgItem(id, parent)) return FALSE;
  // The whole strip lives in m_up. DrawItem prefers a loaded down, focus or disabled picture, so
  // those have to be empty for the strip to show in these states.
  m_up.DeleteObject();
  if (!m_up.LoadFromResource(resource, true)) return FALSE;
  return UseStrip(masked, hoverSound, pressSound);
}

BOOL CTWBitmapButton2::LoadSkinStrip(UINT id, LPCSTR section, LPCSTR key, CWnd* parent, UINT hoverSound,
                                     UINT pressSound, BOOL subclass, BOOL masked) {
  char value[261] = "";
  // Read before subclassing, so a skin without this entry leaves the dialog item as it was.
  if (!TWSkinReadString(section, key, "", value, sizeof value) || !value[0]) return FALSE;
  if (subclass && !SubclassDlgItem(id, parent)) return FALSE;
  const std::string path = std::string(g_szSkinFolder) + value;
  m_up.DeleteObject();
  if (!m_up.LoadFromFile(path.c_str(), true, 0, 0)) return FALSE;
  return UseStrip(masked, hoverSound, pressSound);
}

BOOL CTWBitmapButton2::UseStrip(BOOL masked, UINT hoverSound, UINT pressSound) {
  SIZE size;
  if (!m_up.GetSize(&size)) return FALSE;
  m_nMode = masked ? kStripMasked : kStrip;
  // The masked strip has a fifth frame that serves as the mask: 500 pixels give frames of 100, as
  // do 400 without it.
  m_nFrameWidth = size.cx / (masked ? 5 : 4);
  m_nFrameHeight = size.cy;
  SizeToContent();
  if (masked) SetShape();
  m_nHoverSound = hoverSound;
  m_nPressSound = pressSound;
  m_bSoundsEnabled = TRUE;
  return TRUE;
}

BOOL CTWBitmapButton2::ReloadStrip(int which, LPCSTR resource) {
  // Non-zero replaces the extra picture and keeps the button's size; zero replaces the strip and
  // fits the size and shape to it.
  if (which) {
    m_extra.DeleteObject();
    BOOL ok = m_extra.LoadFromResource(resource, true);
    Invalidate();
    return ok;
  }
  m_up.DeleteObject();
  SIZE size;
  if (!m_up.LoadFromResource(resource, true) || !m_up.GetSize(&size)) return FALSE;
  m_nFrameWidth = size.cx / 4;
  if (m_nMode & 4) m_nFrameWidth /= 2;
  // Overrides both divisions above, since this layout has five frames: a width of 500 gives 100.
  if (m_nMode == kStripMasked) m_nFrameWidth = size.cx / 5;
  m_nFrameHeight = size.cy;
  SizeToContent();
  if (m_nMode == kStripMasked) SetShape();
  Invalidate();
  return TRUE;
}

void CTWBitmapButton2::SizeToContent() {
  if (m_hWnd)
    SetWindowPos(nullptr, -1, -1, m_nFrameWidth, m_nFrameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

// The fifth frame's shape, grown one pixel to the right; the window owns it from now on.
void CTWBitmapButton2::SetShape() {
  HRGN shape = CreateStripShape(static_cast<HBITMAP>(m_up.m_hObject), m_nFrameWidth, m_nFrameHeight);
  // Without a window nobody takes the region over, so it has to be deleted here.
  if (!shape || !m_hWnd) {
    if (shape) DeleteObject(shape);
    return;
  }
  HRGN moved = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(moved, shape, nullptr, RGN_COPY);
  // A row covering pixels 10 to 19 becomes 11 to 20 in the copy, and the union covers 10 to 20.
  OffsetRgn(moved, 1, 0);
  CombineRgn(shape, shape, moved, RGN_OR);
  DeleteObject(moved);
  SetWindowRgn(shape, TRUE);
}

// Takes over the bitmap, which is deleted when the next extra picture replaces it, so the caller
// must not delete it.
void CTWBitmapButton2::SetExtraPicture(HBITMAP bitmap) {
  m_extra.DeleteObject();
  if (bitmap) m_extra.Attach(bitmap);
}

BOOL CTWBitmapButton2::LoadExtraPicture(UINT id) {
  m_extra.DeleteObject();
  return m_extra.LoadFromResource(id, true);
}

BOOL CTWBitmapButton2::LoadExtraPictureFile(LPCSTR path) {
  m_extra.DeleteObject();
  return m_extra.LoadFromFile(path, true, 0, 0);
}

BOOL CTWBitmapButton2::LoadSkinExtraPicture(LPCSTR section, LPCSTR key) {
  char value[261] = "";
  if (!TWSkinReadOwnString(section, key, "", value, sizeof value) || !value[0]) return FALSE;
  return LoadExtraPictureFile((std::string(g_szSkinFolder) + value).c_str());
}

void CTWBitmapButton2::ShowExtraPicture(BOOL show) {
  m_bShowExtra = show;
  if (m_hWnd) Invalidate();
}

// Asks the parent which visible child lies under the cursor, so a sibling covering the button
// counts as not over it. The cursor's present position is used, not the one in the message.
BOOL CTWBitmapButton2::IsCursorOver() const {
  CWnd* parent = GetParent();
  if (!parent) return FALSE;
  CPoint p;
  GetCursorPos(&p);
  parent->ScreenToClient(&p);
  CWnd* under = parent->ChildWindowFromPoint(p, CWP_SKIPINVISIBLE);
  return under && under->m_hWnd == m_hWnd;
}

void CTWBitmapButton2::DrawItem(LPDRAWITEMSTRUCT dis) {
  const UINT state = dis->itemState;
  CTWBitmap* picture = &m_up;
  if ((state & ODS_SELECTED) && m_down.m_hObject)
    picture = &m_down;
  else if ((state & ODS_FOCUS) && m_focus.m_hObject)
    picture = &m_focus;
  else if ((state & ODS_DISABLED) && m_disabled.m_hObject)
    picture = &m_disabled;
  // In the strip modes the frame offset below still applies, so the extra picture is then read as
  // a strip too.
  if (m_bShowExtra) picture = &m_extra;

  int offset = 0;
  if (state & ODS_SELECTED) {
    offset = 2 * m_nFrameWidth;
    // Arms the hover again, so the next move over the button with the left button up takes focus
    // and capture anew.
    m_bHoverArmed = TRUE;
  } else if (state & ODS_FOCUS) {
    offset = m_nFrameWidth;
  } else if (state & ODS_DISABLED) {
    offset = 3 * m_nFrameWidth;
  }

  CDC* dc = CDC::FromHandle(dis->hDC);
  const int x = dis->rcItem.left, y = dis->rcItem.top;
  const SIZE frame{m_nFrameWidth, m_nFrameHeight};
  const POINT origin{0, 0}, source{offset, 0};
  const POINT halfMask{m_nFrameWidth, 0}, fifth{4 * m_nFrameWidth, 0};
  // With frames 100 wide, a pressed strip button is drawn from x = 200. In the masked strip each
  // state uses the same mask at x = 400, while a separate masked picture has its mask at x = 100.
  switch (m_nMode) {
    case kSeparateMasked: picture->DrawAt(dc, x, y, TWBMP_MASKED, &origin, &halfMask, frame); break;
    case kStrip: picture->DrawAt(dc, x, y, 0, &source, nullptr, frame); break;
    case kStripMasked: picture->DrawAt(dc, x, y, TWBMP_MASKED, &source, &fifth, frame); break;
    default: picture->DrawAt(dc, x, y, 0); break;
  }
}

void CTWBitmapButton2::PlaySound(UINT id) const {
  if (m_bSoundsEnabled && id) g_soundPlayer.PlayGameSound(id);
}

void CTWBitmapButton2::OnMouseMove(UINT flags, CPoint) {
  Default();
  if (flags & MK_LBUTTON) return;
  if (IsCursorOver()) {
    if (!m_bHoverArmed) return;
    // Cleared before SetFocus, because OnSetFocus gives the focus away while the flag is set.
    m_bHoverArmed = FALSE;
    if (GetFocus() != this) PlaySound(m_nHoverSound);
    SetFocus();
    // With the capture, moves outside the button still arrive here, which is how the branch below
    // learns that the pointer has left.
    SetCapture();
  } else {
    if (GetCapture() == this) ReleaseCapture();
    ::SetFocus(nullptr);
    m_bHoverArmed = TRUE;
  }
}

void CTWBitmapButton2::OnLButtonDown(UINT, CPoint) {
  if (IsCursorOver() && m_bHoverArmed) {
    m_bHoverArmed = FALSE;
    if (GetFocus() == this) PlaySound(m_nPressSound);
    SetFocus();
    SetCapture();
  }
  // Runs last, so the standard press handling starts with focus and capture already settled.
  Default();
}

// The second press of a quick pair arrives as a double click; treating it as a press keeps it from
// being lost.
void CTWBitmapButton2::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CTWBitmapButton2::OnLButtonUp(UINT, CPoint) {
  // The standard handling sends the click, so it runs before the capture and focus are given up.
  Default();
  if (GetCapture() == this) ReleaseCapture();
  if (!IsCursorOver()) ::SetFocus(nullptr);
  // The capture is gone even if the pointer is still over the button; arming lets the next move
  // take it again.
  m_bHoverArmed = TRUE;
}

void CTWBitmapButton2::OnSetFocus(CWnd*) {
  // Still armed means the focus did not come from the button's own mouse handling, so it is
  // dropped and the standard handling never sees it.
  if (m_bHoverArmed) {
    ::SetFocus(nullptr);
    return;
  }
  Default();
}

void CTWBitmapButton2::OnKillFocus(CWnd*) {
  Default();
  // Whoever took the focus, the next move over the button can start a new hover.
  m_bHoverArmed = TRUE;
}
