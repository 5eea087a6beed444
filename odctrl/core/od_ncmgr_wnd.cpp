/*
 * Paints a one-pixel border over the standard frame and holds a private copy of a background
 * picture. The border colour comes from a static theme value until a caller sets one for the
 * window, after which theme changes pass it by. The picture setters end in the one that takes a
 * bitmap handle, which makes the copy. Creation marks the window so that theme broadcasts find it;
 * its destruction removes the mark.
 */
#include "od_ncmgr_wnd.h"

#include <cstring>

#include "od_resource.h"
#include "od_theme.h"

IMPLEMENT_DYNAMIC(CODNcMgrWnd, CWnd)

BEGIN_MESSAGE_MAP(CODNcMgrWnd, CWnd)
  ON_WM_NCPAINT()
  ON_WM_CREATE()
END_MESSAGE_MAP()

COLORREF CODNcMgrWnd::s_crBorder = 0xFF0000;

CODNcMgrWnd::CODNcMgrWnd() : m_crBorder(s_crBorder) {}

CODNcMgrWnd::~CODNcMgrWnd() { m_background.Free(); }

void CODNcMgrWnd::LoadThemeSettings() {
  // The present colour is the default, so a theme without this key keeps the colour loaded before
  // it.
  s_crBorder = static_cast<COLORREF>(ODGetInt("ODNcMgrWnd", "ColorBorder", static_cast<int>(s_crBorder)));
}

BOOL CODNcMgrWnd::IsParentSBContainer(CWnd* parent) {
  // Compares the exact runtime class name, so a class derived from the container under its own
  // name does not match.
  return parent && std::strcmp(parent->GetRuntimeClass()->m_lpszClassName, "CSBContainerWnd") == 0;
}

int CODNcMgrWnd::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  ApplyTheme();
  ODMarkWindow(m_hWnd, kODNcMgrWndMark);
  return 0;
}

void CODNcMgrWnd::ApplyTheme() {
  if (!m_bColorSet) m_crBorder = s_crBorder;
  // Posted, not sent: when called from OnCreate, the border is painted after creation has
  // returned.
  PostMessage(WM_NCPAINT, 0, 0);
}

void CODNcMgrWnd::SetBorderColor(COLORREF colour, BOOL redraw) {
  // Set before the comparison, so choosing the colour already in use still shields it from the
  // next theme change.
  m_bColorSet = TRUE;
  if (colour == m_crBorder) return;
  m_crBorder = colour;
  if (redraw && GetSafeHwnd()) SendMessage(WM_NCPAINT, 0, 0);
}

void CODNcMgrWnd::SetRedraw(BOOL redraw) {
  // Stored even without a window, because OnNcPaint checks this flag itself and skips the standard
  // frame painting too while it is off.
  m_bRedraw = redraw;
  if (!GetSafeHwnd()) return;
  SendMessage(WM_SETREDRAW, redraw, 0);
  CWnd* parent = GetParent();
  if (IsParentSBContainer(parent)) {
    if (auto* host = dynamic_cast<CODScrollBarHost*>(parent)) {
      for (int which : {0, 1})
        if (CWnd* bar = host->GetScrollBar(which); bar && bar->GetSafeHwnd()) bar->SendMessage(WM_SETREDRAW, redraw, 0);
    }
  }
  if (redraw) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

BOOL CODNcMgrWnd::SetBkBitmap(BOOL deleteAfter, HBITMAP bitmap, UINT drawMode, BOOL redraw) {
  m_background.Free();
  const BOOL copied = bitmap ? m_background.CreateFromBitmap(bitmap) : FALSE;
  m_nBkDrawMode = drawMode;
  if (redraw && GetSafeHwnd() && HasBkBitmap()) Invalidate(TRUE);
  // With deleteAfter the handle is used up whether or not the copy worked; the resource and file
  // overloads rely on this to release the bitmaps they make.
  if (deleteAfter && bitmap) DeleteObject(bitmap);
  return copied;
}

BOOL CODNcMgrWnd::SetBkBitmap(UINT resourceId, UINT drawMode, BOOL redraw) {
  HBITMAP bitmap = static_cast<HBITMAP>(
      ::LoadImageA(GetODResourceModule(), MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0, 0));
  return SetBkBitmap(TRUE, bitmap, drawMode, redraw);
}

BOOL CODNcMgrWnd::SetBkBitmap(UINT resourceId, LPCSTR typeName, int typeIndex, WORD language, UINT drawMode,
                              BOOL redraw) {
  CTWMemBitmap picture;
  LPCSTR type = typeName ? typeName : GetODResourceTypeName(typeIndex);
  HBITMAP bitmap = nullptr;
  if (type && picture.LoadFromImageFile(GetODResourceModule(), MAKEINTRESOURCEA(resourceId), type, language))
    bitmap = picture.CreateHBitmap();
  return SetBkBitmap(TRUE, bitmap, drawMode, redraw);
}

BOOL CODNcMgrWnd::SetBkBitmap(LPCSTR fileName, UINT drawMode, BOOL redraw) {
  CTWMemBitmap picture;
  HBITMAP bitmap = fileName && picture.LoadFromFile(fileName) ? picture.CreateHBitmap() : nullptr;
  return SetBkBitmap(TRUE, bitmap, drawMode, redraw);
}

void CODNcMgrWnd::DrawBorderBitmap(CDC* dc, RECT* rect) {
  if (!HasBkBitmap()) return;
  HBITMAP bitmap = m_background.CreateHBitmap();
  DrawBitmapInRect(dc, rect, bitmap, m_nBkDrawMode);
  DeleteObject(bitmap);
}

void CODNcMgrWnd::OnNcPaint() {
  if (!GetSafeHwnd() || !IsWindowVisible() || !m_bRedraw) return;
  // The standard painting goes first, otherwise it would cover the themed border.
  Default();
  if (!(GetStyle() & WS_BORDER)) return;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const int shaped = ::GetWindowRgn(m_hWnd, region);
  DeleteObject(region);
  if (shaped != ERROR) return;  // a shaped window keeps the standard border
  CRect window;
  GetWindowRect(&window);
  CWindowDC dc(this);
  CPen pen(PS_SOLID, 1, m_crBorder);
  CPen* oldPen = dc.SelectObject(&pen);
  // The hollow brush leaves the inside of the window untouched; in a window DC (0, 0) is the
  // window's own corner, so a 200 by 100 window is outlined from pixel 0 to 199 and 0 to 99.
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(0, 0, window.Width(), window.Height());
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

LRESULT CODNcMgrWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ODThemeChangeMessage()) {
    LoadThemeSettings();
    ApplyTheme();
    Invalidate(TRUE);
  } else if (message == WM_NCDESTROY) {
    // Unmarked before the base class handles the message, while the window handle is still
    // attached.
    ODUnmarkWindow(m_hWnd, kODNcMgrWndMark);
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}
