// The platform environment's screen, people icons, status-bar and message-box helpers.
#include <mutex>

#include "platform_env.h"
#include "platform_env_internal.h"
#include "tw_msg_box.h"

namespace {

typedef HICON (*GetIconProc)(int index);

// "people.dll" of the platform's shared folder, bound on first use; a failure is not retried.
GetIconProc PeopleIcons() {
  static std::mutex lock;
  static bool tried = false;
  static GetIconProc getIcon = nullptr;
  std::lock_guard<std::mutex> hold(lock);
  if (tried) return getIcon;
  tried = true;
  const CString folder = platform_env::ReadShareProfile("", "Path");
  HMODULE module = folder.IsEmpty() ? nullptr : LoadLibraryA(folder + "\\people.dll");
  if (!module) return nullptr;
  getIcon = tarvo::modules::EntryAs<GetIconProc>(GetProcAddress(module, "GetIcon"));
  if (!getIcon) FreeLibrary(module);
  return getIcon;
}

HICON PeopleIcon(int index) {
  if (index < 0) return nullptr;
  GetIconProc getIcon = PeopleIcons();
  return getIcon ? getIcon(index) : nullptr;
}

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

void GetPeopleIcon(HDC dc, int x, int y, int index) {
  if (HICON icon = PeopleIcon(index)) DrawIconEx(dc, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
}

HICON CopyPeopleIcon(int index) {
  HICON icon = PeopleIcon(index);
  return icon ? CopyIcon(icon) : nullptr;
}

int GetFullScreenWidth() { return GetSystemMetrics(SM_CXFULLSCREEN); }

int GetFullScreenHeight() { return GetSystemMetrics(SM_CYFULLSCREEN); }

void SetStatusText(LPCSTR text) { SendToMainWindow(0, text); }

void SetStatusTextId(UINT id) { SendToMainWindow(id, nullptr); }

int ShowPlatformText(LPCSTR text, UINT style) { return TWMessageBoxEx(text, style, 0); }

int ShowPlatformMessage(UINT id, UINT style) { return TWMessageBox(id, style, 0); }
