// Display modes: the modes the stand-in's one display offers, and changing to one of them, which
// resizes the screen the window system and GDI draw on.
#include <array>
#include <cstring>
#include <mutex>

#include "gdi_surface.h"
#include "user_events.h"
#include "win_gdi.h"
#include "win_process.h"
#include "win_user.h"

namespace tarvo::user {
namespace {

// Sizes are in pixels and bits is the colour depth. TellOwnWindow receives its address through an
// LPARAM, so the object must outlive the EnumWindows call.
struct Mode {
  DWORD width, height, bits;
};

// The modes on offer are every size with every depth, 5 * 2 = 10, numbered 0 to 9 by
// EnumDisplaySettingsA.
constexpr std::array<SIZE, 5> kSizes{{{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}}};
constexpr std::array<DWORD, 2> kDepths{16, 32};
constexpr DWORD kFrequency = 60;

Mode CurrentMode() {
  HDC screen = GetDC(nullptr);
  Mode m{static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)), static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)),
         static_cast<DWORD>(GetDeviceCaps(screen, BITSPIXEL))};
  ReleaseDC(nullptr, screen);
  return m;
}

// The mode the program found at start, which a null change returns to.
Mode StartMode() {
  // The static is filled on the first call only, so that call has to come before ConfigureScreen
  // first changes the screen. Both entry points below see to this.
  static const Mode start = CurrentMode();
  return start;
}

void Fill(const Mode& m, DEVMODEA* out) {
  std::memset(out, 0, sizeof *out);
  std::strcpy(reinterpret_cast<char*>(out->dmDeviceName), "DISPLAY");
  out->dmSize = sizeof *out;
  out->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  out->dmBitsPerPel = m.bits;
  out->dmPelsWidth = m.width;
  out->dmPelsHeight = m.height;
  out->dmDisplayFrequency = kFrequency;
}

// The size found at start counts as listed even when it is not in kSizes, so a null change can
// return to it. The depth must still be one of kDepths.
bool Listed(const Mode& m) {
  bool size = false;
  for (SIZE s : kSizes) size |= static_cast<DWORD>(s.cx) == m.width && static_cast<DWORD>(s.cy) == m.height;
  Mode start = StartMode();
  size |= m.width == start.width && m.height == start.height;
  bool depth = false;
  for (DWORD d : kDepths) depth |= d == m.bits;
  return size && depth;
}

BOOL CALLBACK TellOwnWindow(HWND window, LPARAM mode) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  auto* m = reinterpret_cast<const Mode*>(mode);
  // The depth travels in wParam and the size in lParam, width in the low word: 1024 x 768 gives
  // 0x03000400.
  SendMessageA(window, WM_DISPLAYCHANGE, m->bits, MAKELPARAM(m->width, m->height));
  return TRUE;
}

}  // namespace
}  // namespace tarvo::user

using namespace tarvo::user;

BOOL WINAPI EnumDisplaySettingsA(LPCSTR device, DWORD index, LPDEVMODEA mode) {
  if (device || !mode) return FALSE;
  // Called for its side effect: it records the start mode before any change can happen.
  StartMode();
  if (index == ENUM_CURRENT_SETTINGS || index == ENUM_REGISTRY_SETTINGS) {
    Fill(CurrentMode(), mode);
    return TRUE;
  }
  if (index >= kSizes.size() * kDepths.size()) return FALSE;
  // The depth varies fastest: index 3 gives size 3 / 2 = 1 (800 x 600) and depth 3 % 2 = 1 (32
  // bits).
  SIZE s = kSizes[index / kDepths.size()];
  Fill(Mode{static_cast<DWORD>(s.cx), static_cast<DWORD>(s.cy), kDepths[index % kDepths.size()]}, mode);
  return TRUE;
}

LONG WINAPI ChangeDisplaySettingsA(LPDEVMODEA mode, DWORD flags) {
  if (flags & ~(CDS_UPDATEREGISTRY | CDS_TEST | CDS_FULLSCREEN)) return DISP_CHANGE_BADFLAGS;
  // Fields that dmFields does not flag keep their current value, so a caller may change the depth
  // alone.
  Mode target = mode ? CurrentMode() : StartMode();
  if (mode) {
    if (mode->dmFields & DM_PELSWIDTH) target.width = mode->dmPelsWidth;
    if (mode->dmFields & DM_PELSHEIGHT) target.height = mode->dmPelsHeight;
    if (mode->dmFields & DM_BITSPERPEL) target.bits = mode->dmBitsPerPel;
    // Frequencies 0 and 1 mean the display's default, so they pass along with kFrequency.
    if ((mode->dmFields & DM_DISPLAYFREQUENCY) && mode->dmDisplayFrequency > 1 &&
        mode->dmDisplayFrequency != kFrequency) {
      return DISP_CHANGE_BADMODE;
    }
  }
  if (!Listed(target)) return DISP_CHANGE_BADMODE;
  // A test stops here, after the same checks as a real change but before anything is resized.
  if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
  // Asking for the mode already set succeeds without a resize and without WM_DISPLAYCHANGE.
  Mode now = CurrentMode();
  if (now.width == target.width && now.height == target.height && now.bits == target.bits) {
    return DISP_CHANGE_SUCCESSFUL;
  }
  tarvo::gdi::ConfigureScreen(static_cast<int>(target.width), static_cast<int>(target.height),
                              static_cast<int>(target.bits));
  SetScreenSize(static_cast<int>(target.width), static_cast<int>(target.height));
  // The windows are told last, so a handler that asks for the screen size already gets the new
  // one.
  EnumWindows(TellOwnWindow, reinterpret_cast<LPARAM>(&target));
  return DISP_CHANGE_SUCCESSFUL;
}
