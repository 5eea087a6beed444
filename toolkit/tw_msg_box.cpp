// The own message boxes' entries, shown for now through the platform's message box.
#include "tw_msg_box.h"

#include "afx.h"

namespace {

BOOL CALLBACK CancelMode(HWND window, LPARAM) {
  // Posted, not sent, so a busy child cannot hold up the enumeration; returning TRUE carries it on
  // to the next window.
  PostMessageA(window, WM_CANCELMODE, 0, 0);
  return TRUE;
}

}  // namespace

void CancelModesOfMainWindow() {
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd()) EnumChildWindows(main->GetSafeHwnd(), CancelMode, 0);
}

int TWMessageBoxEx(LPCSTR text, UINT style, UINT) {
  // Only bit 31 of the style is dropped, so 0x80000004 reaches the platform as 4. The third
  // argument has no effect.
  return MessageBoxA(nullptr, text, nullptr, style & 0x7FFFFFFFu);
}

int TWMessageBox(UINT id, UINT style, UINT seconds) {
  char text[1024] = "";
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return TWMessageBoxEx(text, style, seconds);
}

int TWMessageBoxText(LPCSTR text, UINT style, UINT seconds, char** entered) {
  CancelModesOfMainWindow();
  // Cleared before the box opens, so a caller that passes a pointer always gets null back, not an
  // uninitialised value.
  if (entered) *entered = nullptr;
  return TWMessageBoxEx(text, style, seconds);
}

int TWMessageBoxExAfterEnum(LPCSTR text, UINT style, UINT seconds) {
  CancelModesOfMainWindow();
  return TWMessageBoxEx(text, style, seconds);
}

int TWMessageBoxAfterEnum(UINT id, UINT style, UINT seconds) {
  CancelModesOfMainWindow();
  return TWMessageBox(id, style, seconds);
}
