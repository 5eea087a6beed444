// Helpers of the system controls.
#include "control_base.h"

#include <algorithm>

namespace tarvo::user {

// These helpers carry what the controls have in common: class registration with room for one state
// pointer, messages to the parent, fonts, arrow drawing and subclassing. For a subclassed window,
// Hook saves the previous procedure in a property before installing its own, Base looks it up
// while messages arrive, and Unhook or WM_NCDESTROY takes both properties away again. Functions
// that select objects into a DC put the old ones back, except UseFont, whose caller does so with
// the returned handle.
void RegisterControlClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(void*);
  wc.hCursor = cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassExA(&wc);
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  Send(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

HBRUSH ControlBrush(HWND control, HDC dc, UINT message) {
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(Send(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  return brush ? brush : DefaultCtlColor(dc, message);
}

std::string ControlText(HWND control) {
  auto w = Find(control);
  if (!w) return "";
  // The copy to return is made while the guard still holds the lock, so the caller gets a string
  // of its own.
  std::lock_guard<std::recursive_mutex> g(Lock());
  return w->text;
}

DWORD ControlStyle(HWND control) { return static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)); }

HGDIOBJ UseFont(HDC dc, HFONT font) {
  return SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
}

void PropSubclass::Hook(HWND window, HWND owner) const {
  // Hooking twice would save `proc` as its own base, and calling on would then never end.
  if (!window || GetPropA(window, procProp)) return;
  SetPropA(window, ownerProp, owner);
  // Both properties are in place before the procedure changes, so the first message to reach
  // `proc` already finds its base.
  SetPropA(window, procProp, ProcToProp(GetWindowLongPtrA(window, GWLP_WNDPROC)));
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

void PropSubclass::Unhook(HWND window, HWND owner) const {
  if (!window || !GetPropA(window, procProp) || GetPropA(window, ownerProp) != owner) return;
  WNDPROC base = PropToProc(RemovePropA(window, procProp));
  RemovePropA(window, ownerProp);
  if (GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(proc))
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
}

WNDPROC PropSubclass::Base(HWND window, UINT message, HWND* owner) const {
  *owner = static_cast<HWND>(GetPropA(window, ownerProp));
  WNDPROC base = PropToProc(GetPropA(window, procProp));
  // The base was read before its property goes, so the caller can still pass this last message on.
  if (base && message == WM_NCDESTROY) {
    RemovePropA(window, ownerProp);
    RemovePropA(window, procProp);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
  }
  return base;
}

int FontHeight(HWND control, HFONT font) {
  HDC dc = GetDC(control);
  HGDIOBJ old = UseFont(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return tm.tmHeight;
}

void DrawArrowButton(HDC dc, RECT r, Arrow arrow, bool pressed, bool enabled) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = r;
  DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
  // The arrow's half width is a quarter of the shorter side, at least 2. A 16 by 16 button at the
  // origin gives 4, so an unpressed Down arrow runs from (4,6) to (12,6) with its tip at (8,11).
  int n = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  POINT p[3];
  switch (arrow) {
    case Arrow::Up: p[0] = {cx - n, cy + n / 2}; p[1] = {cx + n, cy + n / 2}; p[2] = {cx, cy - n / 2 - 1}; break;
    case Arrow::Down: p[0] = {cx - n, cy - n / 2}; p[1] = {cx + n, cy - n / 2}; p[2] = {cx, cy + n / 2 + 1}; break;
    case Arrow::Left: p[0] = {cx + n / 2, cy - n}; p[1] = {cx + n / 2, cy + n}; p[2] = {cx - n / 2 - 1, cy}; break;
    case Arrow::Right: p[0] = {cx - n / 2, cy - n}; p[1] = {cx - n / 2, cy + n}; p[2] = {cx + n / 2 + 1, cy}; break;
  }
  int colour = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(colour));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, p, 3);
  // The pen has to leave the DC before it can be deleted; the system colour brush is not ours to
  // delete.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
}

}  // namespace tarvo::user
