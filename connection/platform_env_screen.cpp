// The platform environment's screen, status-bar and message-box helpers.
#include "platform_env.h"
#include "tw_msg_box.h"

namespace {

// The framework's message that sets a frame's status text: wParam a string id, else lParam the
// text.
constexpr UINT kSetMessageString = 0x0362;

void SendToMainWindow(WPARAM id, LPCSTR text) {
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd())
    SendMessageA(main->GetSafeHwnd(), kSetMessageString, id, reinterpret_cast<LPARAM>(text));
}

}  // namespace

bool IsLowColourScreen() {
  HWND desktop = GetDesktopWindow();
  if (!desktop) return true;
  HDC dc = GetDC(desktop);
  if (!dc) return true;
  const int bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(desktop, dc);
  return bits <= 8;
}

int GetFullScreenWidth() { return GetSystemMetrics(SM_CXFULLSCREEN); }

int GetFullScreenHeight() { return GetSystemMetrics(SM_CYFULLSCREEN); }

void SetStatusText(LPCSTR text) { SendToMainWindow(0, text); }

void SetStatusTextId(UINT id) { SendToMainWindow(id, nullptr); }

int ShowPlatformText(LPCSTR text, UINT style) { return TWMessageBoxEx(text, style, 0); }

int ShowPlatformMessage(UINT id, UINT style) { return TWMessageBox(id, style, 0); }
