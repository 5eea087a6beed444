// shdocvw.dll: the web-browser control. No page is rendered here: the control keeps the address
// it was sent and shows it; with a person at a display it hands the address to the user's own
// browser; its closing event goes to the parent when raised.
#include <cstring>
#include <string>

#include "user_events.h"
#include "win_webbrowser.h"
#include "windows.h"

namespace {

constexpr int kMargin = 6;

// Pages of the browser itself ("about:blank", which a host sends to clear the control) and
// empty addresses stay inside the control.
bool OpensOutside(const std::string& address) {
  return !address.empty() && _strnicmp(address.c_str(), "about:", 6) != 0;
}

void Navigate(HWND browser, LPCSTR address) {
  std::string text = address ? address : "";
  SetWindowTextA(browser, text.c_str());
  InvalidateRect(browser, nullptr, TRUE);
  if (OpensOutside(text) && tarvo::user::PersonPresent())
    ShellExecuteA(browser, "open", text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT RaiseClosing(HWND browser) {
  HWND parent = GetParent(browser);
  if (!parent) return FALSE;
  NMWBWINDOWCLOSING nm{};
  nm.hdr = NMHDR{browser, static_cast<UINT_PTR>(GetDlgCtrlID(browser)), WBN_WINDOWCLOSING};
  nm.dispid = DISPID_WINDOWCLOSING;
  SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  return nm.cancel ? TRUE : FALSE;
}

void Paint(HWND browser) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(browser, &ps);
  RECT r;
  GetClientRect(browser, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  char address[2048] = "";
  int length = GetWindowTextA(browser, address, sizeof address);
  InflateRect(&r, -kMargin, -kMargin);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, address, length, &r, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(browser, &ps);
}

LRESULT CALLBACK BrowserProc(HWND browser, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WBM_NAVIGATE: Navigate(browser, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WBM_RAISECLOSING: return RaiseClosing(browser);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(browser); return 0;
    default: return DefWindowProcA(browser, message, wParam, lParam);
  }
}

// Loading the module makes the control available to every window of the program.
__attribute__((constructor)) void RegisterBrowserClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = BrowserProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_WEBBROWSERA;
  RegisterClassExA(&wc);
}

__attribute__((destructor)) void UnregisterBrowserClass() { UnregisterClassA(WC_WEBBROWSERA, nullptr); }

}  // namespace
