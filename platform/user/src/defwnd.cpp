// The default window procedure: what a window does with a message its own procedure passes on.
#include <cstring>

#include "user_internal.h"
#include "win_gdi_text.h"
#include "win_input.h"

namespace tarvo::user {
namespace {

LRESULT GetText(const Window& w, WPARAM size, LPSTR out) {
  if (!out || size == 0) return 0;
  std::lock_guard<std::recursive_mutex> g(Lock());
  size_t n = std::min<size_t>(w.text.size(), size - 1);
  std::memcpy(out, w.text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

void SetText(Window& w, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  w.text = text ? text : "";
}

// The context menu asked for by a key: the window answers with a place of its own choosing.
void AskForContextMenu(HWND window) {
  SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(-1, -1));
}

// WM_SIZE and WM_MOVE come from the position change, as the platform's default handling sends them.
void PositionChanged(HWND window, const WINDOWPOS& wp) {
  auto w = Find(window);
  if (!w) return;
  RECT c = w->client;
  if (!(wp.flags & kNoClientMove)) Send(window, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
  if (!(wp.flags & kNoClientSize) || (wp.flags & SWP_FRAMECHANGED)) {
    WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    if ((wp.flags & kNoClientSize) && kind == SIZE_RESTORED) return;
    Send(window, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
  }
}

// Messages a child passes to its parent first: the parent's non-zero answer stands.
bool AskParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto w = Find(window);
  if (!w || !(w->style & WS_CHILD)) return false;
  *result = Send(w->parent, message, wParam, lParam);
  return *result != 0;
}

}  // namespace

// The class cursor over the client area (none: the cursor stays as it is and the message goes
// on), the sizing arrows over the borders and the arrow over the rest of the frame.
LRESULT DefaultSetCursor(HWND window, WORD hitCode, WORD) {
  LPCSTR standard = IDC_ARROW;
  switch (static_cast<short>(hitCode)) {
    case HTCLIENT: {
      HCURSOR own = nullptr;
      if (auto w = Find(window)) {
        std::lock_guard<std::recursive_mutex> g(Lock());
        own = w->cls->info.hCursor;
      }
      if (!own) return FALSE;
      SetCursor(own);
      return TRUE;
    }
    case HTERROR:
    case HTNOWHERE: return FALSE;
    case HTLEFT:
    case HTRIGHT: standard = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: standard = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: standard = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: standard = IDC_SIZENESW; break;
    default: break;
  }
  SetCursor(LoadCursorA(nullptr, standard));
  return TRUE;
}

}  // namespace tarvo::user

using namespace tarvo::user;

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = Find(window);
  if (!w) return 0;
  LRESULT result = 0;
  if (DefNonClient(window, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetText(*w, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      SetText(*w, reinterpret_cast<LPCSTR>(lParam));
      if ((w->style & WS_CAPTION) == WS_CAPTION) {  // the title is in the frame, and only there
        HRGN none = CreateRectRgn(0, 0, 0, 0);
        RedrawWindow(window, nullptr, none, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        DeleteObject(none);
      }
      return TRUE;
    case WM_GETTEXT: return GetText(*w, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::recursive_mutex> g(Lock());
      return static_cast<LRESULT>(w->text.size());
    }
    case WM_WINDOWPOSCHANGED: PositionChanged(window, *reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) SetFocus(window);
      return 0;
    case WM_MOUSEACTIVATE:
      if (AskParent(window, message, wParam, lParam, &result)) return result;
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      if (AskParent(window, message, wParam, lParam, &result)) return result;
      // Asked about a child, the default leaves the choice to the child's own handling.
      if (reinterpret_cast<HWND>(wParam) != window) return FALSE;
      return DefaultSetCursor(window, LOWORD(lParam), HIWORD(lParam));
    case WM_MOUSEWHEEL:
      AskParent(window, message, wParam, lParam, &result);
      return 0;
    case WM_RBUTTONUP: {
      // The right button's release asks for the window's context menu, at the cursor's place.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(window, &at);
      SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(at.x, at.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      AskParent(window, message, wParam, lParam, &result);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000)) Send(Root(window), WM_SYSCOMMAND, SC_CLOSE, 0);
      // Shift+F10 asks for the context menu from the keyboard: no point, (-1, -1).
      if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) AskForContextMenu(window);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_APPS) AskForContextMenu(window);
      return 0;
    case WM_ERASEBKGND: return EraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: DefaultPaint(window); return 0;
    case WM_GETMINMAXINFO:
    case WM_PARENTNOTIFY:
    default: return 0;
  }
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallProc(proc, window, message, wParam, lParam);
}
