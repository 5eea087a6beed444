// CCoolButton: loading its strip (skin, resource, module, file), the state it shows, hover and
// press sounds, the command it posts itself, and the hover blink.
#include "widgets/cool_button.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "helpers_draw.h"
#include "sound_player.h"
#include "widgets/strip_shape.h"
#include "widgets/tw_skin_env.h"

namespace {

constexpr UINT kHoverBlinkMs = 300;

void Play(UINT id) {
  // An id of 0 means no sound, and also leaves a sound that is already playing uncut.
  if (id) g_soundPlayer.PlayGameSound(id);
}

}  // namespace

IMPLEMENT_DYNAMIC(CCoolButton, CButton)

BEGIN_MESSAGE_MAP(CCoolButton, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_CAPTURECHANGED()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CCoolButton::~CCoolButton() {
  m_strip.DeleteObject();
  m_alt.DeleteObject();
}

// Common first step of the loaders. When subclassing fails, the old command id and strip stay as
// they were; otherwise the old strip is dropped so that the new one loads into an empty object.
bool CCoolButton::Prepare(CWnd* parent, UINT id, BOOL subclass) {
  if (subclass && !SubclassDlgItem(id, parent)) return false;
  m_nCommandId = id;
  m_strip.DeleteObject();
  return true;
}

BOOL CCoolButton::LoadSkin(CWnd* parent, UINT id, LPCSTR section, LPCSTR key, UINT hoverSound, UINT pressSound,
                           BOOL subclass) {
  if (!Prepare(parent, id, subclass)) return FALSE;
  char value[261] = "";
  TWSkinReadString(section, key, "dlgbutton.bmp", value, sizeof value);
  const char* comma = std::strchr(value, ',');
  BOOL masked = FALSE;
  if (TWIsThemeModuleMode()) {
    // "number" or "number, kind" of a picture of the theme module: a strip of 4 frames.
    const WORD number = static_cast<WORD>(std::atoi(value));
    // For "120, 2" the number is 120, since atoi stops at the comma, and the kind is 2. Here the
    // comma does not make the strip a masked one.
    const int kind = comma ? std::atoi(comma + 1) : 0;
    if (HBITMAP strip = LoadSkinPicture(g_hThemeModule, number, kind)) m_strip.Attach(strip);
  } else {
    const char* name = value;
    if (comma) {
      masked = TRUE;
      for (name = comma + 1; *name == ' ' || *name == '\t'; ++name) {
      }
    }
    m_strip.LoadFromFile((std::string(g_szSkinFolder) + name).c_str(), true, 0, 0);
  }
  // The loads above are not checked one by one: a strip that is not there shows up when FitToStrip
  // asks for its size.
  return FitToStrip(masked, hoverSound, pressSound);
}

BOOL CCoolButton::SubclassAndLoad(CWnd* parent, UINT id, LPCSTR resource, UINT hoverSound, UINT pressSound,
                                  BOOL subclass) {
  return LoadMaskedStrip(parent, id, resource, FALSE, hoverSound, pressSound, subclass);
}

BOOL CCoolButton::LoadMaskedStrip(CWnd* parent, UINT id, LPCSTR resource, BOOL masked, UINT hoverSound,
                                  UINT pressSound, BOOL subclass) {
  if (!Prepare(parent, id, subclass) || !m_strip.LoadFromResource(resource, true)) return FALSE;
  return FitToStrip(masked, hoverSound, pressSound);
}

BOOL CCoolButton::LoadModuleStrip(CWnd* parent, UINT id, HMODULE module, WORD resource, UINT hoverSound,
                                  UINT pressSound, BOOL subclass) {
  if (!Prepare(parent, id, subclass) || !m_strip.LoadModuleBitmap(module, MAKEINTRESOURCEA(resource), true))
    return FALSE;
  return FitToStrip(FALSE, hoverSound, pressSound);
}

BOOL CCoolButton::LoadFileStrip(CWnd* parent, UINT id, LPCSTR path, BOOL subclass) {
  if (!Prepare(parent, id, subclass) || !m_strip.LoadFromFile(path, true, 0, 0)) return FALSE;
  return FitToStrip(FALSE, 0, 0);
}

BOOL CCoolButton::LoadFileStripKeyed(CWnd* parent, UINT id, LPCSTR path, BOOL keyed) {
  if (!Prepare(parent, id, m_hWnd == nullptr) || !m_strip.LoadFromFile(path, true, 0, 0)) return FALSE;
  m_bKeyed = keyed;
  // The key colour can only be read while the strip is selected into a DC. It is deselected again
  // because a bitmap fits into one DC at a time and DrawFrame selects it later.
  if (keyed) {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&m_strip);
    m_crKey = mem.GetPixel(0, 0);
    mem.SelectObject(old);
  }
  return FitToStrip(FALSE, 0, 0);
}

// One frame wide and the strip's height, at the old top-left; a masked strip shapes the window.
BOOL CCoolButton::FitToStrip(BOOL masked, UINT hoverSound, UINT pressSound) {
  m_nHoverSound = hoverSound;
  m_nPressSound = pressSound;
  SIZE size;
  if (!m_strip.GetSize(&size)) return FALSE;
  m_bMaskedStrip = masked;
  // A strip 400 pixels wide gives frames of 80 when masked (four states and the mask) and of 100
  // otherwise.
  const int frame = size.cx / (masked ? 5 : 4);
  if (m_hWnd) {
    SetWindowPos(nullptr, 0, 0, frame, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // After SetWindowRgn succeeds the system owns the region, so it must not be deleted here.
    if (masked)
      if (HRGN shape = CreateStripShape(static_cast<HBITMAP>(m_strip.m_hObject), frame, size.cy))
        SetWindowRgn(shape, FALSE);
  }
  return TRUE;
}

// The button takes ownership of the bitmap and deletes it with the next picture or in the
// destructor. Null just removes the picture, and nothing is drawn while the alternate is switched
// on without one.
void CCoolButton::SetAltPicture(HBITMAP bitmap) {
  m_alt.DeleteObject();
  if (bitmap) m_alt.Attach(bitmap);
}

BOOL CCoolButton::LoadAltPicture(LPCSTR resource) {
  m_alt.DeleteObject();
  return m_alt.LoadFromResource(resource, true);
}

BOOL CCoolButton::LoadAltPictureFile(LPCSTR path) {
  m_alt.DeleteObject();
  return m_alt.LoadFromFile(path, true, 0, 0);
}

void CCoolButton::UseAltPicture(BOOL use) {
  m_bUseAlt = use;
  if (m_hWnd) Invalidate();
}

void CCoolButton::SetHoverTimer(int id) {
  // -1 stands for no timer yet. The timer belongs to the button's window, which must exist by now.
  if (m_nHoverTimer != -1) KillTimer(static_cast<UINT_PTR>(m_nHoverTimer));
  m_nHoverTimer = id;
  SetTimer(static_cast<UINT_PTR>(id), kHoverBlinkMs);
}

BOOL CCoolButton::IsCursorOver() {
  CWnd* parent = GetParent();
  if (!parent) return FALSE;
  CPoint p;
  GetCursorPos(&p);
  CPoint inButton = p;
  ScreenToClient(&inButton);
  {
    CClientDC dc(this);
    // Fails where the window's region or a window on top clips the point away, so the cut-out
    // parts of a masked button do not count as hovered.
    if (!dc.PtVisible(inButton)) return FALSE;
  }
  parent->ScreenToClient(&p);
  // The parent is asked as well, so that a visible sibling found first at this point wins over the
  // button.
  CWnd* under = parent->ChildWindowFromPoint(p, CWP_SKIPINVISIBLE);
  return under && under->m_hWnd == m_hWnd;
}

// The result doubles as the index of the frame to draw. Disabled is tested first, so the mouse has
// no influence on a disabled button.
int CCoolButton::CurrentState() {
  if (GetStyle() & WS_DISABLED) return kDisabled;
  if (!IsCursorOver()) return kNormal;
  return (GetKeyState(VK_LBUTTON) & 0x8000) ? kPressed : kHover;
}

// Frame `frame` of the strip (or of the alternate picture) over the whole client area.
void CCoolButton::DrawFrame(CDC* dc, int frame) {
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  CTWBitmap& picture = m_bUseAlt ? m_alt : m_strip;
  if (!picture.m_hObject) return;
  // The client width is taken as the frame width: at 80 pixels, the pressed frame 2 starts at x
  // 160. The alternate picture is cut the same way, so it needs the strip's layout.
  const POINT source{frame * width, 0};
  const SIZE size{width, client.Height()};
  if (m_bKeyed) {
    // The parent's pixels under the button first, so the key colour shows them.
    if (CWnd* parent = GetParent()) {
      CRect inParent = client;
      MapWindowPoints(parent, &inParent);
      CClientDC parentDc(parent);
      dc->BitBlt(0, 0, width, client.Height(), &parentDc, inParent.left, inParent.top, SRCCOPY);
    }
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&picture);
    DrawTransparentBitmapOnDC(dc->m_hDC, client, &mem, source, m_crKey);
    mem.SelectObject(old);
  } else if (m_bMaskedStrip) {
    // The mask is the fifth frame, right after the four states: x 320 for a width of 80.
    const POINT mask{4 * width, 0};
    picture.DrawAt(dc, 0, 0, TWBMP_MASKED, &source, &mask, size);
  } else {
    picture.DrawAt(dc, 0, 0, 0, &source, nullptr, size);
  }
}

void CCoolButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  const int state = CurrentState();
  DrawFrame(CDC::FromHandle(dis->hDC), state);
  // The only place the drawn state is recorded. UpdateHover compares against it to decide whether
  // a sound and a repaint are due.
  m_nLastState = state;
}

void CCoolButton::Repaint() {
  Invalidate();
  // Paints at once, so DrawItem has recorded the new state before the next mouse message; a
  // delayed paint would let the same sound start again on each move.
  UpdateWindow();
}

// Every mouse handler comes through here. Entering with the button up plays the hover sound and
// repaints as kHover, and further moves then do nothing. Pressing plays the press sound, and
// releasing over the button plays the hover sound again, as the last state was kPressed.
void CCoolButton::UpdateHover() {
  if (GetStyle() & WS_DISABLED) {
    if (m_nLastState != kDisabled) Repaint();
    return;
  }
  if (IsCursorOver()) {
    // The capture keeps mouse moves coming after the cursor has left the button, which is how the
    // return to normal is noticed.
    if (GetCapture() != this) SetCapture();
    const bool down = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (!down && m_nLastState != kHover) {
      Play(m_nHoverSound);
      Repaint();
    } else if (down && m_nLastState != kPressed) {
      Play(m_nPressSound);
      Repaint();
    }
  } else {
    // Releasing sends WM_CAPTURECHANGED, which enters this method again. By then the capture is
    // gone, so the nested call only repaints, and the check below finds nothing left to do.
    if (GetCapture() == this) ReleaseCapture();
    if (m_nLastState != kNormal) Repaint();
  }
}

void CCoolButton::OnMouseMove(UINT, CPoint) {
  UpdateHover();
  Default();
}

void CCoolButton::OnCaptureChanged(CWnd*) {
  UpdateHover();
  Default();
}

void CCoolButton::OnLButtonDown(UINT, CPoint) {
  UpdateHover();
  Default();
}

void CCoolButton::OnLButtonDblClk(UINT, CPoint) {
  UpdateHover();
  Default();
}

// The command goes to the parent from here; the button's own click is not run.
void CCoolButton::OnLButtonUp(UINT, CPoint) {
  if (IsCursorOver()) {
    // Posted, so the parent acts on it after this handler has returned, even if it closes the
    // dialog. The zero high word reads as an ordinary click notification.
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, m_nCommandId, 0);
  }
  UpdateHover();
}

void CCoolButton::OnTimer(UINT_PTR id) {
  Default();
  if (static_cast<int>(id) != m_nHoverTimer) return;
  if ((GetStyle() & WS_DISABLED) || m_nLastState == kPressed || m_nLastState == kDisabled || !IsCursorOver())
    return;
  CClientDC dc(this);
  // The phase starts at 1 and flips between 1 and 0, which are the hover and normal frames.
  // Drawing directly leaves m_nLastState at kHover, so blinking sets off neither sounds nor
  // repaints.
  DrawFrame(&dc, static_cast<int>(m_nBlinkPhase));
  m_nBlinkPhase ^= 1;
}
