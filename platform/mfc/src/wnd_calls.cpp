// CWnd's default creation parameters and the wrappers that do more than forward a call; the
// paint, client and window DCs; window classes registered by attributes.
#include <cstdio>

#include "afx_app.h"
#include "afx_res.h"
#include "afx_wnd.h"

// Supplies the CWnd operations that need logic around a Win32 call, the device contexts tied to a
// window, and window class registration. Registration looks a class up by name before adding it,
// so repeated requests reuse what is there. The window methods work directly on m_hWnd and keep no
// state of their own. Each DC class acquires its handle in the constructor, throws a resource
// exception when there is none, and gives the handle back in the destructor.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// Registers a class of DefWindowProcA under the name unless this instance has it; FALSE when
// registering fails.
BOOL EnsureClass(LPCSTR name, UINT style, HCURSOR cursor, HBRUSH brush, HICON icon) {
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASSA wc{};
  if (::GetClassInfoA(instance, name, &wc)) return TRUE;
  wc.style = style;
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = brush;
  wc.lpszClassName = name;
  return ::RegisterClassA(&wc) != 0;
}

}  // namespace

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // The name spells out the instance and all four attributes, so equal attributes lead back to the
  // same registered class. The buffer belongs to the thread and is overwritten by its next call;
  // copy the name to keep it longer.
  thread_local char name[128];
  std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()),
                nClassStyle, static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                static_cast<void*>(hIcon));
  if (!EnsureClass(name, nClassStyle, hCursor, hbrBackground, hIcon)) AfxThrowResourceException();
  return name;
}

BOOL AfxRegisterClass(WNDCLASSA* lpWndClass) {
  if (!lpWndClass || !lpWndClass->lpszClassName) return FALSE;
  WNDCLASSA present{};
  // A class already registered under this name counts as success, and the caller's other fields
  // are then ignored.
  if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &present)) return TRUE;
  return ::RegisterClassA(lpWndClass) != 0;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    // The framework's plain child class: double clicks and the arrow cursor.
    if (!EnsureClass("AfxWnd", CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr)) return FALSE;
    cs.lpszClass = "AfxWnd";
  }
  return TRUE;
}

// Changes the style word `index` (GWL_STYLE or GWL_EXSTYLE); with flags, the frame is told too.
static BOOL ModifyStyleWord(HWND hWnd, int index, DWORD remove, DWORD add, UINT nFlags) {
  auto style = static_cast<DWORD>(::GetWindowLongA(hWnd, index));
  // Removal comes before adding, so a bit in both masks ends up set: style 5, remove 1, add 3
  // gives 4 | 3 = 7.
  DWORD changed = (style & ~remove) | add;
  // FALSE means that nothing had to change; the frame is not told then, even with flags.
  if (changed == style) return FALSE;
  ::SetWindowLongA(hWnd, index, static_cast<LONG>(changed));
  if (nFlags)
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT nFlags) {
  return ModifyStyleWord(m_hWnd, GWL_STYLE, remove, add, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT nFlags) {
  return ModifyStyleWord(m_hWnd, GWL_EXSTYLE, remove, add, nFlags);
}

BOOL CWnd::SetWindowPos(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, AfxSafeHwnd(pInsertAfter), x, y, cx, cy, nFlags);
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND top = m_hWnd;
  // Climbs from a child to its parent and from any other window to its owner; `top` keeps the last
  // handle that was not null.
  for (HWND next = top; next;) {
    top = next;
    next = (::GetWindowLongA(top, GWL_STYLE) & WS_CHILD) ? ::GetParent(top) : ::GetWindow(top, GW_OWNER);
  }
  return FromHandle(top);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  RECT area{}, self{};
  ::GetWindowRect(m_hWnd, &self);
  HWND around = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
  bool child = (GetStyle() & WS_CHILD) != 0;
  if (child) {
    // A child is centred in its parent's client area, whatever alternate owner was passed. Its own
    // rectangle is mapped to the parent's coordinates, which SetWindowPos expects for a child.
    around = ::GetParent(m_hWnd);
    ::GetClientRect(around, &area);
    ::MapWindowPoints(nullptr, around, reinterpret_cast<LPPOINT>(&self), 2);
  } else {
    if (!around) around = ::GetWindow(m_hWnd, GW_OWNER);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // A hidden or minimized owner gives no useful position, so the work area stays the reference.
    if (around && ::IsWindowVisible(around) && !::IsIconic(around)) ::GetWindowRect(around, &area);
  }
  int w = self.right - self.left, h = self.bottom - self.top;
  // With an area from 0 to 800 and a width of 200, x is (0 + 800 - 200) / 2 = 300.
  int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
  if (!child) {
    // A top-level window stays within the work area.
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    if (x + w > work.right) x = work.right - w;
    if (y + h > work.bottom) y = work.bottom - h;
    // The left and top limits come last so that they win: a window larger than the work area keeps
    // its top left corner visible.
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowText(CString& text) const {
  int length = ::GetWindowTextLengthA(m_hWnd);
  LPSTR buffer = text.GetBufferSetLength(length);
  ::GetWindowTextA(m_hWnd, buffer, length + 1);
  // The reported length may exceed the text really copied; releasing the buffer sets the length
  // again from the terminator.
  text.ReleaseBuffer();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

HICON CWnd::SetIcon(HICON icon, BOOL bBig) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBig, reinterpret_cast<LPARAM>(icon)));
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageA(child, message, wParam, lParam);
    // Each window gets the message before its own descendants do.
    if (bDeep && ::GetWindow(child, GW_CHILD)) FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  if (!caption) caption = AfxGetApp() ? AfxGetApp()->m_pszAppName : "";
  return ::MessageBoxA(m_hWnd, text, caption, type);
}

// ---- Window DCs ----

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
  // When this throws, the destructor does not run, so EndPaint is not called for a failed
  // BeginPaint.
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(AfxSafeHwnd(pWnd)) {
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

// Detach hands over the handle and empties the object, so the base destructor has no DC left to
// delete after the release.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(AfxSafeHwnd(pWnd)) {
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
