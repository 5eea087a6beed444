// System metrics and colours of the classic scheme, the work area, rectangles, registered messages.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "user_events.h"
#include "win_gdi.h"
#include "win_gdi_text.h"
#include "win_registry.h"
#include "user_internal.h"

namespace tarvo::user {
namespace {

SIZE g_screen{1024, 768};
UINT g_taskBarEdge = ABE_BOTTOM;
int g_taskBarThickness = 0;  // none

// The strip along the chosen edge: 30 thick at the right of a 1024x768 screen gives {994, 0, 1024,
// 768}. Thickness 0 gives an empty strip, so callers test for a bar first.
RECT TaskBarRect() {
  SIZE s = ScreenSize();
  const int t = g_taskBarThickness;
  switch (g_taskBarEdge) {
    case ABE_LEFT: return RECT{0, 0, t, s.cy};
    case ABE_TOP: return RECT{0, 0, s.cx, t};
    case ABE_RIGHT: return RECT{s.cx - t, 0, s.cx, s.cy};
    default: return RECT{0, s.cy - t, s.cx, s.cy};
  }
}

// The classic scheme's colours, by index, until SetSysColors changes one.
std::atomic<COLORREF> g_sysColors[] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(180, 180, 180), RGB(0, 0, 255),     RGB(16, 132, 208),
    RGB(181, 181, 181),
};

// TARVO_HOME wins when set and not empty, then HOME, then /tmp. Processes agree on message ids
// only if they arrive at the same folder. A folder that cannot be made is not reported here;
// opening the file then fails.
std::string AtomFile() {
  const char* home = std::getenv("TARVO_HOME");
  std::string folder = home && *home ? home : std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.local/share/tarvo";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder + "/registered-messages";
}

// Finds or appends the name in the shared list (one name per line, under an exclusive lock);
// its line number gives the id. 0 when the list cannot be used or is full.
UINT SharedMessageId(const std::string& upper) {
  int fd = open(AtomFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  // The lock covers both the search and the append, so two processes registering the same new name
  // cannot each add a line for it.
  flock(fd, LOCK_EX);
  std::string all;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
  UINT index = 0, id = 0;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    if (all.compare(start, end - start, upper) == 0) {
      // The third line has index 2 and gives 0xC002. Ids depend on position, so lines must not be
      // removed or reordered while programs use them.
      id = 0xC000 + index;
      break;
    }
    ++index;
    start = end + 1;
  }
  // At most 0x4000 names fit, which keeps ids within 0xC000 to 0xFFFF, the range Windows sets
  // aside for registered messages. Reading to the end has left the file offset there, so the write
  // appends.
  if (!id && index < 0x4000) {
    std::string line = upper + "\n";
    if (write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) id = 0xC000 + index;
  }
  flock(fd, LOCK_UN);
  close(fd);
  return id;
}

}  // namespace

SIZE ScreenSize() { return g_screen; }

// The new size is stored before the desktop window is resized, so anything asking for ScreenSize
// meanwhile gets the new one.
void SetScreenSize(int width, int height) {
  g_screen = SIZE{width, height};
  ResizeDesktop(g_screen);
}

// An unknown edge falls back to the bottom, and a thickness of zero or less means no task bar.
void SetTaskBar(UINT edge, int thickness) {
  g_taskBarEdge = edge <= ABE_BOTTOM ? edge : ABE_BOTTOM;
  g_taskBarThickness = thickness > 0 ? thickness : 0;
}

}  // namespace tarvo::user

using namespace tarvo::user;

// Derived sizes call back into this function so that they follow their parts: on a 1024x768 screen
// a maximised window is 1032 by 776, its 4-pixel frame hanging over each side. Indexes not listed
// give 0.
int WINAPI GetSystemMetrics(int index) {
  SIZE s = ScreenSize();
  switch (index) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return s.cx;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return s.cy;
    case SM_CXFULLSCREEN: return s.cx;
    case SM_CYFULLSCREEN: return s.cy - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXMAXIMIZED: return s.cx + 2 * GetSystemMetrics(SM_CXFRAME);
    case SM_CYMAXIMIZED: return s.cy + 2 * GetSystemMetrics(SM_CYFRAME);
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: case SM_CYMENU: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: return 1;
    default: return 0;
  }
}

// An index out of range gives 0, which is also black, so the result alone does not tell the two
// apart.
DWORD WINAPI GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(g_sysColors))) return 0;
  return g_sysColors[index].load(std::memory_order_relaxed);
}

// Indexes out of range are skipped and the call still succeeds. Each colour is stored atomically
// but the set is not, so another thread may briefly see old and new colours mixed.
BOOL WINAPI SetSysColors(int count, const INT* indexes, const COLORREF* colours) {
  if (count < 0 || (count && (!indexes || !colours))) return FALSE;
  for (int i = 0; i < count; ++i)
    if (indexes[i] >= 0 && indexes[i] < static_cast<int>(std::size(g_sysColors))) g_sysColors[indexes[i]] = colours[i];
  // Posted after the last store, so a window handling the message reads the new colours.
  PostMessageA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

namespace {

// The system's fonts are the CJK face of the screen at 9 points, as the stand-in draws them.
LOGFONTA SystemFont() {
  LOGFONTA font{};
  // A negative height asks for the character height without internal leading; 9 points at 96 dots
  // per inch are 9 * 96 / 72 = 12 pixels.
  font.lfHeight = -12;
  font.lfWeight = 400;
  font.lfCharSet = 134;  // GB2312_CHARSET
  std::strcpy(font.lfFaceName, "宋体");
  return font;
}

// The person's setting as the system keeps it: text under HKCU "Control Panel\Desktop", 3 without
// one; "-1" (WHEEL_PAGESCROLL) scrolls a page per notch.
UINT WheelScrollLines() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return 3;
  char text[16] = {};
  // One byte is held back so that the text stays terminated even if the stored value is not. A
  // value too long for the buffer makes the query fail, and 3 is used.
  DWORD size = sizeof(text) - 1, type = 0;
  const LONG read = RegQueryValueExA(key, "WheelScrollLines", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ || !*text) return 3;
  // For "-1" the cast gives 0xFFFFFFFF, the value of WHEEL_PAGESCROLL.
  return static_cast<UINT>(std::strtol(text, nullptr, 10));
}

}  // namespace

BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, PVOID data, UINT) {
  if (action == SPI_GETWORKAREA && data) {
    // The whole screen less the task bar, when there is one.
    SIZE s = ScreenSize();
    RECT area{0, 0, s.cx, s.cy};
    // Only the side with the bar moves in: a bar 28 thick at the bottom of a 1024x768 screen
    // leaves {0, 0, 1024, 740}.
    if (g_taskBarThickness > 0) {
      RECT bar = TaskBarRect();
      if (g_taskBarEdge == ABE_LEFT) area.left = bar.right;
      else if (g_taskBarEdge == ABE_TOP) area.top = bar.bottom;
      else if (g_taskBarEdge == ABE_RIGHT) area.right = bar.left;
      else area.bottom = bar.top;
    }
    *static_cast<RECT*>(data) = area;
    return TRUE;
  }
  if (action == SPI_GETICONTITLELOGFONT && data && param >= sizeof(LOGFONTA)) {
    LOGFONTA* font = static_cast<LOGFONTA*>(data);
    *font = LOGFONTA{};
    font->lfHeight = -12;
    font->lfWeight = 400;
    font->lfCharSet = 134;  // GB2312_CHARSET
    std::strcpy(font->lfFaceName, "宋体");
    return TRUE;
  }
  if (action == SPI_GETICONTITLELOGFONT && data && param >= sizeof(LOGFONTA)) {
    *static_cast<LOGFONTA*>(data) = SystemFont();
    return TRUE;
  }
  // The size is taken from `param` alone; the caller's cbSize is not read and gets overwritten
  // with the rest.
  if (action == SPI_GETNONCLIENTMETRICS && data && param >= sizeof(NONCLIENTMETRICSA)) {
    auto* metrics = static_cast<NONCLIENTMETRICSA*>(data);
    const LOGFONTA font = SystemFont();
    *metrics = NONCLIENTMETRICSA{sizeof(NONCLIENTMETRICSA), 1, GetSystemMetrics(SM_CXVSCROLL),
                                 GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYCAPTION),
                                 GetSystemMetrics(SM_CYCAPTION), font, GetSystemMetrics(SM_CYCAPTION),
                                 GetSystemMetrics(SM_CYCAPTION), font, GetSystemMetrics(SM_CYMENU),
                                 GetSystemMetrics(SM_CYMENU), font, font, font};
    // Only the main caption is bold; the small caption, menu, status and message fonts keep weight
    // 400.
    metrics->lfCaptionFont.lfWeight = 700;
    return TRUE;
  }
  if (action == SPI_GETWHEELSCROLLLINES && data) {
    *static_cast<UINT*>(data) = WheelScrollLines();
    return TRUE;
  }
  // Reached by actions not handled above and by handled ones whose buffer is null or too small.
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Answers only the query for the task bar's position, and gives 0 when there is no bar. It shares
// TaskBarRect with the work area, so the two agree.
UINT_PTR WINAPI SHAppBarMessage(DWORD message, PAPPBARDATA data) {
  if (message != ABM_GETTASKBARPOS || !data || g_taskBarThickness <= 0) return 0;
  data->uEdge = g_taskBarEdge;
  data->rc = TaskBarRect();
  return 1;
}

// Names are compared upper-cased, so "MyMsg" and "MYMSG" get the same id. The first request in a
// process goes to the shared file and later ones to the map.
UINT WINAPI RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex lock;
  static std::unordered_map<std::string, UINT> known;
  std::string upper = UpperAscii(name);
  std::lock_guard<std::mutex> g(lock);
  auto it = known.find(upper);
  if (it != known.end()) return it->second;
  UINT id = SharedMessageId(upper);
  // A failure is not remembered, so the next call tries the file again.
  if (id) known[upper] = id;
  return id;
}

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT to, const RECT* from) {
  if (!to || !from) return FALSE;
  *to = *from;
  return TRUE;
}

// A null pointer counts as empty, and so does a rectangle whose edges have crossed.
BOOL WINAPI IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

// Right and bottom are outside: {0, 0, 10, 10} holds (9, 9) but not (10, 10).
BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

// Negative amounts shrink and may cross the edges: {0, 0, 10, 10} by -6 becomes {6, 6, 4, 4},
// which IsRectEmpty calls empty.
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Worked out in a local first, so `out` may be one of the inputs. Rectangles that only touch do
  // not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} meet at left 10, right 10, which is empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(out);
    return FALSE;
  }
  *out = r;
  return TRUE;
}

BOOL WINAPI UnionRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // An empty rectangle adds nothing, wherever it lies, so the other one is the result. If both are
  // empty the answer is FALSE.
  if (IsRectEmpty(a)) return CopyRect(out, b) && !IsRectEmpty(b);
  if (IsRectEmpty(b)) return CopyRect(out, a);
  *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}

// Compares coordinates, so two empty rectangles at different places are not equal; a null pointer
// equals nothing, not even another null.
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}
