// Helpers of the system controls.
#include "control_base.h"

namespace tarvo::user {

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
  std::lock_guard<std::recursive_mutex> g(Lock());
  return w->text;
}

DWORD ControlStyle(HWND control) { return static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)); }

HGDIOBJ UseFont(HDC dc, HFONT font) {
  return SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
}

}  // namespace tarvo::user
