// The helper library's window helpers.
#include "helpers_window.h"

#include <string>

#include "afx.h"

namespace {

// Where the window stands when it has just left the screen across `edge`.
POINT PastEdge(const RECT& r, TWSlideEdge edge) {
  // These metrics describe the primary monitor, so the edges are those of that screen.
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  switch (edge) {
    // A window 300 wide goes to x = -300, which puts its right side at 0; its top stays where it
    // was.
    case kSlideLeft: return {-(r.right - r.left), r.top};
    case kSlideTop: return {r.left, -(r.bottom - r.top)};
    case kSlideRight: return {screenW, r.top};
    // Serves kSlideBottom and any value outside the enum.
    default: return {r.left, screenH};
  }
}

// Moves a top-level window from `from` to `to` over `ms`, one position per tick of the clock.
BOOL Slide(HWND window, POINT from, POINT to, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps to 0 during the slide.
    const DWORD spent = GetTickCount() - start;
    // With ms = 0 this is true on the first pass, so MulDiv never divides by zero. The last step
    // uses `to` itself and leaves no rounding error.
    const bool done = spent >= ms;
    // The position follows the elapsed time, not a step count, so slow painting makes larger steps
    // and not a longer slide. From 100 to -300 over 200 ms, x after 50 ms is 100 - 400 * 50 / 200
    // = 0.
    const int x = done ? to.x : from.x + MulDiv(to.x - from.x, static_cast<int>(spent), static_cast<int>(ms));
    const int y = done ? to.y : from.y + MulDiv(to.y - from.y, static_cast<int>(spent), static_cast<int>(ms));
    if (!SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) return FALSE;
    // The loop does not return to a message loop between steps, so painting is asked for directly.
    UpdateWindow(window);
    UpdateWindow(GetDesktopWindow());
    if (done) return TRUE;
    Sleep(10);  // the next tick
  }
}

BOOL SlideAcross(HWND window, TWSlideEdge edge, DWORD ms, bool out) {
  RECT r{};
  if (!IsWindow(window) || !GetWindowRect(window, &r)) return FALSE;
  const POINT here{r.left, r.top}, past = PastEdge(r, edge);
  // Sliding in ends at the present position, so the caller places the window there first. Neither
  // direction shows or hides it.
  return out ? Slide(window, here, past, ms) : Slide(window, past, here, ms);
}

// The default value of an HKEY_LOCAL_MACHINE key; empty when missing.
std::string DefaultValue(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return {};
  char value[MAX_PATH * 2] = {};
  // One byte less than the buffer keeps a final NUL, since registry strings may be stored without
  // one.
  DWORD size = sizeof value - 1, type = 0;
  // A null value name reads the key's default value. One too long for the buffer fails and comes
  // back as empty.
  LONG result = RegQueryValueExA(handle, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(handle);
  return result == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) ? std::string(value) : std::string();
}

}  // namespace

BOOL SlideWindowOut(HWND window, TWSlideEdge edge, DWORD ms) { return SlideAcross(window, edge, ms, true); }

BOOL SlideWindowIn(HWND window, TWSlideEdge edge, DWORD ms) { return SlideAcross(window, edge, ms, false); }

BOOL LaunchMailClient() {
  // The default value here is the name of a client's subkey, and the command is looked up under
  // that subkey.
  const std::string client = DefaultValue("SOFTWARE\\Clients\\Mail");
  if (client.empty()) return FALSE;
  const std::string command = DefaultValue("SOFTWARE\\Clients\\Mail\\" + client + "\\shell\\open\\command");
  if (command.empty()) return FALSE;
  // Called without a buffer, the function returns the length it needs, NUL included; the second
  // call fills the text.
  std::string expanded(ExpandEnvironmentStringsA(command.c_str(), nullptr, 0), '\0');
  ExpandEnvironmentStringsA(command.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
  expanded.resize(expanded.size() - 1);
  // The program is the first word (quoted when it holds blanks); the rest are its parameters.
  size_t end = expanded[0] == '"' ? expanded.find('"', 1) : expanded.find(' ');
  // A command of "C:\My Mail\m.exe" /x, quoted as shown, gives the program C:\My Mail\m.exe and
  // the parameters /x.
  std::string program = expanded.substr(expanded[0] == '"' ? 1 : 0, end == std::string::npos ? std::string::npos
                                                                      : end - (expanded[0] == '"' ? 1 : 0));
  std::string parameters = end == std::string::npos ? "" : expanded.substr(end + 1);
  while (!parameters.empty() && parameters[0] == ' ') parameters.erase(0, 1);
  HINSTANCE result = ShellExecuteA(nullptr, "open", program.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                                   nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success by a value above 32; it is not a real instance handle.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

BOOL ChangeScreenResolution(int width, int height, int bitsPerPixel) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  // Starting from the current mode supplies the frequency that dmFields passes on below.
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return FALSE;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  if (ChangeDisplaySettingsA(&mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) return FALSE;
  // Any other result, including one that asks for a restart, returns FALSE.
  return ChangeDisplaySettingsA(&mode, CDS_UPDATEREGISTRY) == DISP_CHANGE_SUCCESSFUL;
}

int ShowMessageBoxWithIcon(HWND owner, LPCSTR text, LPCSTR caption, UINT style, LPCSTR icon, HINSTANCE module) {
  MSGBOXPARAMSA params{};
  params.cbSize = sizeof params;
  params.hwndOwner = owner;
  params.hInstance = module ? module : AfxGetResourceHandle();
  params.lpszText = text;
  params.lpszCaption = caption;
  // MB_USERICON lies inside MB_ICONMASK, so the caller's icon bits are cleared first and this one
  // set afterwards.
  params.dwStyle = (style & ~MB_ICONMASK) | MB_USERICON;
  params.lpszIcon = icon;
  return MessageBoxIndirectA(&params);
}

HICON GetShellFileInfo(LPCSTR path, BOOL small) {
  SHFILEINFOA info{};
  if (!SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_ICON | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON))) return nullptr;
  return info.hIcon;
}
