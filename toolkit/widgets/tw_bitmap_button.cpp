// The four-state picture button: loading its pictures, drawing the one for the state, and the
// hover-as-focus behaviour with its sounds.
#include "tw_bitmap_button.h"

#include "sound_player.h"
#include "tw_skin_env.h"

namespace {

// Process-wide: nothing in the system sets the sounds, so an owner does through SetSounds.
UINT g_hoverSound = 0;
UINT g_clickSound = 0;
BOOL g_soundsOn = FALSE;

}  // namespace

BEGIN_MESSAGE_MAP(CTWBitmapButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CTWBitmapButton::SetSounds(UINT hoverSound, UINT clickSound) {
  g_hoverSound = hoverSound;
  g_clickSound = clickSound;
}

void CTWBitmapButton::SetSoundsOn(BOOL on) { g_soundsOn = on; }
BOOL CTWBitmapButton::SoundsOn() { return g_soundsOn; }

void CTWBitmapButton::PlaySoundId(UINT id) {
  if (g_soundsOn && id) g_soundPlayer.PlayGameSound(id);
}

// ---- Loading ----

BOOL CTWBitmapButton::LoadImages(LPCSTR normal, LPCSTR selected, LPCSTR focused, LPCSTR disabled) {
  for (CTWBitmap* picture : {&m_normal, &m_selected, &m_focused, &m_disabled}) picture->DeleteObject();
  if (!normal || !m_normal.LoadFromResource(normal, true)) return FALSE;
  BOOL ok = TRUE;
  if (selected && !m_selected.LoadFromResource(selected, true)) ok = FALSE;
  if (focused) {
    if (!m_focused.LoadFromResource(focused, true)) ok = FALSE;
    // A focused picture without a selected one: pressing shows the normal picture.
    if (!m_selected.m_hObject) m_selected.LoadFromResource(normal, true);
  }
  if (disabled && !m_disabled.LoadFromResource(disabled, true)) ok = FALSE;
  m_layout = kSeparate;
  SIZE size{};
  m_normal.GetSize(&size);
  m_frameWidth = size.cx;
  m_frameHeight = size.cy;
  return ok;
}

BOOL CTWBitmapButton::AutoLoad(UINT id, CWnd* parent, BOOL masked) {
  if (!SubclassDlgItem(id, parent)) return FALSE;
  CString text;
  GetWindowText(text);
  CString names[4] = {text + "U", text + "D", text + "F", text + "X"};
  // Only the normal picture must be there; the other states fall back to it when drawn.
  LoadImages(names[0], names[1], names[2], names[3]);
  if (!m_normal.m_hObject) {
    // The item goes back to what its template made it.
    UnsubclassWindow();
    return FALSE;
  }
  if (masked) {
    m_layout = kSeparate | kMasked;
    m_frameWidth /= 2;
  }
  return Attach(id, parent, FALSE);
}

void CTWBitmapButton::UseStrip(BOOL masked) {
  SIZE size{};
  m_normal.GetSize(&size);
  m_layout = masked ? kStrip | kMasked : kStrip;
  m_frameWidth = size.cx / (masked ? 8 : 4);
  m_frameHeight = size.cy;
}

BOOL CTWBitmapButton::LoadStrip(UINT id, LPCSTR resource, CWnd* parent, BOOL masked) {
  m_normal.DeleteObject();
  if (!resource || !m_normal.LoadFromResource(resource, true)) return FALSE;
  UseStrip(masked);
  return Attach(id, parent, TRUE);
}

BOOL CTWBitmapButton::SubclassAndSkin(UINT id, LPCSTR section, LPCSTR key, CWnd* parent, BOOL subclass, BOOL masked) {
  char value[MAX_PATH] = "";
  if (!TWSkinReadString(section, key, "", value, sizeof value)) return FALSE;
  CString path = g_szSkinFolder;
  path += value;
  m_normal.DeleteObject();
  if (!m_normal.LoadFromFile(path, true, 0, 0)) return FALSE;
  UseStrip(masked);
  return Attach(id, parent, subclass);
}

BOOL CTWBitmapButton::Attach(UINT id, CWnd* parent, BOOL subclass) {
  if (subclass && !m_hWnd && !SubclassDlgItem(id, parent)) return FALSE;
  if (!m_hWnd) return FALSE;
  ModifyStyle(0x0F, BS_OWNERDRAW);
  SetWindowPos(nullptr, 0, 0, m_frameWidth, m_frameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
  return TRUE;
}

void CTWBitmapButton::SetOverlay(HBITMAP overlay) {
  m_overlay.DeleteObject();
  if (overlay) m_overlay.Attach(overlay);
  m_overlayOn = overlay != nullptr;
  if (m_hWnd) Invalidate();
}

BOOL CTWBitmapButton::LoadOverlay(LPCSTR path) {
  CTWBitmap picture;
  if (!path || !picture.LoadFromFile(path, true, 0, 0)) return FALSE;
  SetOverlay(static_cast<HBITMAP>(picture.Detach()));
  return TRUE;
}

// ---- Drawing ----

void CTWBitmapButton::DrawItem(LPDRAWITEMSTRUCT draw) {
  CDC* dc = CDC::FromHandle(draw->hDC);
  const UINT state = draw->itemState;
  const UINT flags = (m_layout & kMasked) ? static_cast<UINT>(TWBMP_MASKED) : 0u;
  if (m_overlayOn && m_overlay.m_hObject) {
    m_overlay.DrawAt(dc, 0, 0, flags);
    return;
  }
  const int frame = (state & ODS_SELECTED) ? 2 : (state & ODS_FOCUS) ? 0 : (state & ODS_DISABLED) ? 3 : 1;
  if (m_layout & kStrip) {
    // A masked strip holds each frame as its image and, to the right, its mask.
    const int step = (m_layout & kMasked) ? 2 : 1;
    const POINT image{frame * step * m_frameWidth, 0};
    const POINT mask{image.x + m_frameWidth, 0};
    m_normal.DrawAt(dc, 0, 0, flags, &image, &mask, SIZE{m_frameWidth, m_frameHeight});
    return;
  }
  CTWBitmap* picture = frame == 2 ? &m_selected : frame == 0 ? &m_focused : frame == 3 ? &m_disabled : &m_normal;
  if (!picture->m_hObject) picture = &m_normal;
  picture->DrawAt(dc, 0, 0, flags);
}

// ---- Mouse and focus ----

bool CTWBitmapButton::PointerOver(CPoint client) const {
  CWnd* parent = GetParent();
  if (!parent) return false;
  CPoint at = client;
  ClientToScreen(&at);
  parent->ScreenToClient(&at);
  CWnd* child = parent->ChildWindowFromPoint(at);
  return child && child->m_hWnd == m_hWnd;
}

void CTWBitmapButton::DropFocus() {
  if (GetFocus() == this) {
    if (CWnd* parent = GetParent()) parent->SetFocus();
  }
  m_armed = TRUE;
}

void CTWBitmapButton::OnMouseMove(UINT flags, CPoint point) {
  if (!(flags & MK_LBUTTON)) {
    if (PointerOver(point)) {
      if (m_armed) {
        m_armed = FALSE;
        if (GetFocus() != this) PlaySoundId(g_hoverSound);
        SetFocus();
        SetCapture();
      }
    } else {
      if (GetCapture() == this) ReleaseCapture();
      DropFocus();
    }
  }
  CButton::OnMouseMove(flags, point);
}

void CTWBitmapButton::OnLButtonDown(UINT flags, CPoint point) {
  if (GetFocus() == this) PlaySoundId(g_clickSound);
  CButton::OnLButtonDown(flags, point);
}

void CTWBitmapButton::OnLButtonUp(UINT flags, CPoint point) {
  // The button's own handling first: it sends the click while the button still has the focus.
  CButton::OnLButtonUp(flags, point);
  if (!m_hWnd) return;  // the click closed the button's dialog
  if (GetCapture() == this) ReleaseCapture();
  if (!PointerOver(point)) DropFocus();
}

void CTWBitmapButton::OnSetFocus(CWnd* old) {
  CButton::OnSetFocus(old);
  // The focus is the hover state: one given by the keyboard goes straight back.
  if (m_armed) {
    if (old && old->m_hWnd && ::IsWindow(old->m_hWnd)) old->SetFocus();
    else if (CWnd* parent = GetParent()) parent->SetFocus();
  }
}

void CTWBitmapButton::OnKillFocus(CWnd* next) {
  m_armed = TRUE;
  CButton::OnKillFocus(next);
}
