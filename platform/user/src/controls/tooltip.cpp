// The tooltip control: tools (a window, or a rectangle of one) with their texts, fed the mouse
// by their windows (TTM_RELAYEVENT, or by subclassing with TTF_SUBCLASS); a tip shows after the
// pointer rests on a tool for the initial delay, hides when it leaves, on a click or after the
// automatic-pop delay, all on the one clock. Callback texts are asked for with TTN_GETDISPINFOA.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "control_base.h"
#include "win_commctrl.h"
#include "win_modules.h"

namespace tarvo::user {
namespace {

// Runs a small state machine over a list of tools, driven by mouse messages and three timers.
// Relay gets the mouse from TTM_RELAYEVENT or SubclassProc, ToolAt finds the tool and Hover makes
// it hot and starts the wait. The show timer then calls Show, the pop timer calls Pop, and the
// track timer polls through Track until the pointer is gone. The `hot` and `shown` fields are
// indexes into the tool list, so removing a tool has to adjust them.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kTrackTimer = 3;  // follows the pointer while a tool is hot
// Relayed messages do not tell when the pointer moves on to a window that relays nothing, so its
// place is checked ten times a second.
constexpr UINT kTrackEvery = 100;
constexpr int kMargin = 3;

// A tool is identified by `hwnd` and `id` together. With TTF_IDISHWND the id is itself a window
// handle and the whole of that window is the tool; otherwise `rect`, in client coordinates of
// `hwnd`, bounds it.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  std::string text;
  bool callback = false;
  LPARAM param = 0;
};

struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  UINT initial = 0;  // 0 until read from the double-click time
  UINT autopop = 0;
  UINT reshow = 0;
  int maxWidth = -1;
  COLORREF back = CLR_DEFAULT;
  COLORREF text = CLR_DEFAULT;
  HFONT font = nullptr;
  // Stays set after a click or the automatic pop, which is why the tip does not come back until
  // the pointer has left the tool.
  int hot = -1;     // the tool under the pointer
  // Either -1 or equal to `hot`: Show copies it from there, and a change of hot tool pops the tip.
  int shown = -1;   // the tool whose tip shows
  // Tick count of the last pop, 0 before the first; Hover uses it to choose the shorter wait.
  DWORD poppedAt = 0;
  // Kept so that a repaint need not ask the tool's window for a callback text again.
  std::string shownText;
};

// TTDT_AUTOMATIC: the three delays in their usual proportions; no time (0 or -1) gives the
// defaults, as an automatic-pop time of 0 would take every tip away at once.
void Defaults(TipState& s, int automatic) {
  // A double-click time of 500 ms gives 500 before showing, 5000 until the automatic pop and 100
  // between tips.
  UINT base = automatic > 0 ? static_cast<UINT>(automatic) : GetDoubleClickTime();
  s.initial = base;
  s.autopop = base * 10;
  s.reshow = base / 5;
}

bool IdIsWindow(const Tool& t) { return t.flags & TTF_IDISHWND; }

// The tool a TOOLINFO names, by its window and id.
int FindTool(const TipState& s, const TOOLINFOA* info) {
  if (!info) return -1;
  for (size_t i = 0; i < s.tools.size(); ++i)
    if (s.tools[i].hwnd == info->hwnd && s.tools[i].id == info->uId) return static_cast<int>(i);
  return -1;
}

// The window whose mouse messages speak for the tool.
HWND ToolWindow(const Tool& t) { return IdIsWindow(t) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

// A tool's text as given: a string resource of `module` when it is an id.
std::string ResourceText(HINSTANCE module, LPCSTR text) {
  if (!IS_INTRESOURCE(text)) return text;
  char loaded[1024] = "";
  LoadStringA(module, static_cast<UINT>(reinterpret_cast<UINT_PTR>(text)), loaded, sizeof loaded);
  return loaded;
}

void SetText(Tool& t, const TOOLINFOA& info) {
  // The callback mark is a special pointer value, not a string, so it is tested before anything
  // reads through it.
  t.callback = info.lpszText == LPSTR_TEXTCALLBACKA;
  t.text.clear();
  if (t.callback || !info.lpszText) return;
  t.text = ResourceText(info.hinst, info.lpszText);
}

// Declared ahead because kToolSubclass needs its address while its body uses kToolSubclass.
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
const PropSubclass kToolSubclass{"tarvo.tooltip", "tarvo.tooltip.proc", SubclassProc};

// The header may be the first member of a larger structure, as in TextOf, so the receiver can fill
// in the rest through the same pointer.
LRESULT NotifyTool(HWND tip, const Tool& t, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = tip;
  hdr->idFrom = t.id;
  hdr->code = code;
  if (!IsWindow(t.hwnd)) return 0;
  return Send(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(hdr));
}

// The tool's text, asking its window for a callback text.
std::string TextOf(HWND tip, const Tool& t) {
  if (!t.callback) return t.text;
  // Zeroed, so a window that does not answer leaves an empty text, and Show then shows nothing.
  NMTTDISPINFOA info{};
  info.hinst = t.hinst;
  info.uFlags = t.flags;
  info.lParam = t.param;
  NotifyTool(tip, t, TTN_GETDISPINFOA, &info.hdr);
  // The window may answer in `szText` or by pointer. The last byte is set to zero in case it
  // filled the whole buffer.
  if (!info.lpszText || info.lpszText == LPSTR_TEXTCALLBACKA) {
    info.szText[sizeof info.szText - 1] = '\0';
    return info.szText;
  }
  // Uses the module from the answer, since the window may have changed it to name a string
  // resource of another.
  return ResourceText(info.hinst, info.lpszText);
}

UINT TextFormat(HWND tip, const TipState& s) {
  // The product is DT_NOPREFIX or 0. Measure and Paint both take their format from here, so the
  // text is drawn with the line breaks it was measured with.
  return DT_NOPREFIX * ((ControlStyle(tip) & TTS_NOPREFIX) != 0) | DT_EXPANDTABS |
         (s.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

SIZE Measure(HWND tip, const TipState& s, const std::string& text) {
  HDC dc = GetDC(tip);
  HGDIOBJ old = UseFont(dc, s.font);
  RECT r{0, 0, s.maxWidth >= 0 ? s.maxWidth : 0, 0};
  // DT_CALCRECT draws nothing and sets `r` to the text's extent; with a maximum width, the lines
  // wrap there and the height grows.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(tip, s) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(tip, dc);
  // A text of 60 by 13 gives a tip of 68 by 19. The extra 2 across matches Paint, which insets the
  // sides by one more than the margin.
  return SIZE{r.right - r.left + 2 * kMargin + 2, r.bottom - r.top + 2 * kMargin};
}

void Pop(HWND tip, TipState& s) {
  // Done even when no tip is up, so a click during the wait cancels it.
  KillTimer(tip, kShowTimer);
  if (s.shown < 0) return;
  int was = s.shown;
  // Cleared before the notification, so that a message sent back from its handler finds no tip
  // showing.
  s.shown = -1;
  KillTimer(tip, kPopTimer);
  ShowWindow(tip, SW_HIDE);
  s.poppedAt = GetTickCount();
  NMHDR hdr{};
  NotifyTool(tip, s.tools[static_cast<size_t>(was)], TTN_POP, &hdr);
}

// Shows the hot tool's tip below the pointer, kept on the screen; an empty text shows nothing.
void Show(HWND tip, TipState& s) {
  // A timer repeats until killed, and the wait should end only once.
  KillTimer(tip, kShowTimer);
  if (s.hot < 0 || !s.active) return;
  const Tool& t = s.tools[static_cast<size_t>(s.hot)];
  std::string text = TextOf(tip, t);
  if (text.empty() || s.hot < 0) return;
  s.shownText = text;
  s.shown = s.hot;
  NMHDR hdr{};
  NotifyTool(tip, t, TTN_SHOW, &hdr);
  SIZE size = Measure(tip, s, text);
  POINT at;
  GetCursorPos(&at);
  // Three quarters of the cursor's height below the pointer: 24 pixels for a cursor of 32.
  at.y += GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
  // On a screen 1920 wide, a tip of 200 wanted at 1800 moves to 1720. The inner max keeps the
  // upper limit from falling below 0 for a tip wider than the screen, which std::clamp requires.
  at.x = std::clamp(static_cast<int>(at.x), 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(size.cx)));
  at.y = std::clamp(static_cast<int>(at.y), 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(size.cy)));
  SetWindowPos(tip, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(tip, nullptr, TRUE);
  // Setting a running timer again restarts it, so a tip shown anew gets its full time.
  SetTimer(tip, kPopTimer, s.autopop, nullptr);
}

// The tool under a point of a window's client area, or -1.
int ToolAt(const TipState& s, HWND window, POINT p) {
  // Where tools overlap, the one added first wins.
  for (size_t i = 0; i < s.tools.size(); ++i) {
    const Tool& t = s.tools[i];
    if (IdIsWindow(t) ? ToolWindow(t) == window : (t.hwnd == window && PtInRect(&t.rect, p))) return static_cast<int>(i);
  }
  return -1;
}

void Leave(HWND tip, TipState& s) {
  s.hot = -1;
  KillTimer(tip, kTrackTimer);
  Pop(tip, s);
}

// The pointer rests on (or moved to) `tool`: start its wait, or show at once when a tip was up
// a moment ago.
void Hover(HWND tip, TipState& s, int tool) {
  if (tool == s.hot) return;
  // Comes before the reading of `poppedAt` below: going straight from a tool with its tip up to
  // another stamps the time now, so the next tip gets the short wait.
  Pop(tip, s);
  s.hot = tool;
  if (tool < 0) {
    KillTimer(tip, kTrackTimer);
    return;
  }
  SetTimer(tip, kTrackTimer, kTrackEvery, nullptr);
  // The unsigned difference stays right when the tick count wraps. With delays of 500 and 100, a
  // tip popped 60 ms ago means a wait of 100 rather than 500.
  bool recent = s.poppedAt && GetTickCount() - s.poppedAt < s.reshow;
  SetTimer(tip, kShowTimer, recent ? s.reshow : s.initial, nullptr);
}

void Relay(HWND tip, TipState& s, const MSG* msg) {
  if (!msg || !s.active) return;
  // Without TTS_ALWAYSTIP, tips wait for this thread to have an active window.
  if (!(ControlStyle(tip) & TTS_ALWAYSTIP) && !GetActiveWindow()) return;
  switch (msg->message) {
    case WM_MOUSEMOVE: {
      int tool = ToolAt(s, msg->hwnd, POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)});
      // Moving about within one tool does not restart its wait.
      if (tool != s.hot) Hover(tip, s, tool);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
      // Pop rather than Leave: the tool stays hot, so the next small movement does not bring the
      // tip back.
      Pop(tip, s);
      return;
    default: return;
  }
}

// Whether the pointer still is on the hot tool.
void Track(HWND tip, TipState& s) {
  // Polls the real cursor position instead of a message. The window under it must be the tool's
  // own, so a child window on top counts as having left; a rectangle tool also needs the point in
  // client coordinates.
  if (s.hot < 0) return Leave(tip, s);
  const Tool& t = s.tools[static_cast<size_t>(s.hot)];
  POINT p;
  GetCursorPos(&p);
  HWND under = WindowFromPoint(p);
  HWND window = ToolWindow(t);
  bool on = under == window;
  if (on && !IdIsWindow(t)) {
    ScreenToClient(window, &p);
    on = PtInRect(&t.rect, p);
  }
  if (!on) Leave(tip, s);
}

LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND tip;
  WNDPROC base = kToolSubclass.Base(window, message, &tip);
  if (!base) return DefWindowProcA(window, message, wParam, lParam);
  // Only client-area mouse messages fall in this range; WM_NCLBUTTONDOWN reaches Relay through
  // TTM_RELAYEVENT alone.
  if (auto* s = tip ? ControlState<TipState>(tip) : nullptr; s && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    // Time and point stay zero, as Relay reads only the window, the message and lParam.
    MSG msg{window, message, wParam, lParam, 0, {}};
    Relay(tip, *s, &msg);
  }
  // The tooltip only listens: the window's earlier procedure still gets the message, and its
  // result is the answer.
  return CallWindowProcA(base, window, message, wParam, lParam);
}

void Paint(HWND tip, const TipState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tip, &ps);
  RECT r;
  GetClientRect(tip, &r);
  HBRUSH back = CreateSolidBrush(s.back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s.back);
  FillRect(dc, &r, back);
  DeleteObject(back);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ old = UseFont(dc, s.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, s.text == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s.text);
  InflateRect(&r, -kMargin - 1, -kMargin);
  DrawTextA(dc, s.shownText.c_str(), static_cast<int>(s.shownText.size()), &r, TextFormat(tip, s));
  SelectObject(dc, old);
  EndPaint(tip, &ps);
}

LRESULT AddTool(HWND tip, TipState& s, const TOOLINFOA* info) {
  if (!info) return FALSE;
  // A tool already known by window and id is overwritten in place, not doubled; TTM_SETTOOLINFOA
  // relies on this.
  int at = FindTool(s, info);
  if (at < 0) {
    s.tools.emplace_back();
    at = static_cast<int>(s.tools.size()) - 1;
  }
  // Taken after emplace_back, which may move the whole list.
  Tool& t = s.tools[static_cast<size_t>(at)];
  t.flags = info->uFlags;
  t.hwnd = info->hwnd;
  t.id = info->uId;
  t.rect = info->rect;
  t.hinst = info->hinst;
  // A caller with a smaller structure has no such member, so it is not read.
  t.param = info->cbSize >= sizeof(TOOLINFOA) ? info->lParam : 0;
  SetText(t, *info);
  if (t.flags & TTF_SUBCLASS) kToolSubclass.Hook(ToolWindow(t), tip);
  return TRUE;
}

void DelTool(HWND tip, TipState& s, int index) {
  if (index < 0) return;
  // Must come before the erase, as Pop still looks the tool up by index to send TTN_POP.
  if (s.shown == index || s.hot == index) Leave(tip, s);
  HWND window = ToolWindow(s.tools[static_cast<size_t>(index)]);
  s.tools.erase(s.tools.begin() + index);
  // Later tools move down one place: deleting tool 1 turns a hot 3 into 2. An equal index cannot
  // occur, since Leave has set both to -1.
  for (int* i : {&s.hot, &s.shown})
    if (*i > index) --*i;
  // Several tools can share one window, so its hook goes only with the last of them.
  bool stillUsed = std::any_of(s.tools.begin(), s.tools.end(), [&](const Tool& t) { return ToolWindow(t) == window; });
  if (!stillUsed) kToolSubclass.Unhook(window, tip);
}

void FillInfo(const Tool& t, TOOLINFOA* out) {
  out->uFlags = t.flags;
  out->hwnd = t.hwnd;
  out->uId = t.id;
  out->rect = t.rect;
  out->hinst = t.hinst;
  if (out->cbSize >= sizeof(TOOLINFOA)) out->lParam = t.param;
  if (out->lpszText && out->lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(out->lpszText))
    std::memcpy(out->lpszText, t.text.c_str(), t.text.size() + 1);
}

bool NamesTool(UINT message) {
  switch (message) {
    case TTM_ADDTOOLA:
    case TTM_DELTOOLA:
    case TTM_NEWTOOLRECTA:
    case TTM_UPDATETIPTEXTA:
    case TTM_GETTOOLINFOA:
    case TTM_SETTOOLINFOA:
    case TTM_GETTEXTA:
    case TTM_GETCURRENTTOOLA: return true;
    default: return false;
  }
}

// The messages whose lParam is a TOOLINFOA.
LRESULT ToolMessage(HWND tip, TipState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  // Comes before FindTool, which reads through lParam; for other messages that need not be a
  // pointer to a TOOLINFOA.
  if (!NamesTool(message)) return DefWindowProcA(tip, message, wParam, lParam);
  auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
  // A null pointer gives -1 as well, so a valid index below also means `info` can be read.
  int index = FindTool(s, info);
  switch (message) {
    case TTM_ADDTOOLA: return AddTool(tip, s, info);
    case TTM_DELTOOLA: DelTool(tip, s, index); return 0;
    case TTM_NEWTOOLRECTA:
      if (index >= 0) s.tools[static_cast<size_t>(index)].rect = info->rect;
      return 0;
    case TTM_UPDATETIPTEXTA:
      if (index < 0) return 0;
      SetText(s.tools[static_cast<size_t>(index)], *info);
      if (index == s.shown) Show(tip, s);
      return 0;
    case TTM_GETTOOLINFOA:
      if (index < 0) return FALSE;
      FillInfo(s.tools[static_cast<size_t>(index)], info);
      return TRUE;
    case TTM_SETTOOLINFOA: return index >= 0 ? AddTool(tip, s, info) : 0;
    case TTM_GETTEXTA:
      if (index >= 0 && info->lpszText) std::memcpy(info->lpszText, s.tools[static_cast<size_t>(index)].text.c_str(),
                                                    s.tools[static_cast<size_t>(index)].text.size() + 1);
      return 0;
    case TTM_GETCURRENTTOOLA:
      if (s.shown < 0) return FALSE;
      // A null pointer just asks whether a tip is showing.
      if (info) FillInfo(s.tools[static_cast<size_t>(s.shown)], info);
      return TRUE;
    default: return DefWindowProcA(tip, message, wParam, lParam);
  }
}

LRESULT TipMessage(HWND tip, TipState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TTM_ACTIVATE:
      s.active = wParam != 0;
      // Clears the hot tool too, so after reactivation the next mouse move starts a fresh wait.
      if (!s.active) Leave(tip, s);
      return 0;
    case TTM_RELAYEVENT: Relay(tip, s, reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_SETDELAYTIME: {
      // Read as a signed 16-bit value, so 0xFFFF means -1, and a negative time restores that
      // delay's default.
      int ms = static_cast<int>(static_cast<short>(LOWORD(lParam)));
      if (wParam == TTDT_AUTOMATIC) Defaults(s, ms);
      else if (wParam == TTDT_INITIAL) s.initial = ms < 0 ? GetDoubleClickTime() : static_cast<UINT>(ms);
      else if (wParam == TTDT_AUTOPOP) s.autopop = ms < 0 ? GetDoubleClickTime() * 10 : static_cast<UINT>(ms);
      else if (wParam == TTDT_RESHOW) s.reshow = ms < 0 ? GetDoubleClickTime() / 5 : static_cast<UINT>(ms);
      return 0;
    }
    case TTM_GETDELAYTIME:
      // Any other selector, TTDT_AUTOMATIC included, is answered with the initial delay.
      return wParam == TTDT_AUTOPOP ? s.autopop : wParam == TTDT_RESHOW ? s.reshow : s.initial;
    case TTM_SETTIPBKCOLOR: s.back = static_cast<COLORREF>(wParam); InvalidateRect(tip, nullptr, TRUE); return 0;
    case TTM_SETTIPTEXTCOLOR: s.text = static_cast<COLORREF>(wParam); InvalidateRect(tip, nullptr, TRUE); return 0;
    case TTM_GETTIPBKCOLOR: return s.back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s.back;
    case TTM_GETTIPTEXTCOLOR: return s.text == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s.text;
    case TTM_SETMAXTIPWIDTH: {
      int old = s.maxWidth;
      s.maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return s.maxWidth;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s.tools.size());
    case TTM_POP: Pop(tip, s); return 0;
    case TTM_UPDATE:
      if (s.shown >= 0) Show(tip, s);
      return 0;
    default: return ToolMessage(tip, s, message, wParam, lParam);
  }
}

LRESULT WindowMessage(HWND tip, TipState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: Defaults(s, -1); return 0;
    case WM_DESTROY:
      // Takes the hooks off while the state still exists; WM_NCDESTROY, which drops it, comes
      // later.
      for (const Tool& t : s.tools) kToolSubclass.Unhook(ToolWindow(t), tip);
      return 0;
    case WM_TIMER:
      if (wParam == kShowTimer) Show(tip, s);
      else if (wParam == kPopTimer) Pop(tip, s);
      else if (wParam == kTrackTimer) Track(tip, s);
      return 0;
    // Lets the mouse through to the window below, so the tip does not get in the way of clicks
    // meant for it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(tip, s); return 0;
    default: return TipMessage(tip, s, message, wParam, lParam);
  }
}

LRESULT CALLBACK ToolTipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeControlState<TipState>(tip);
  auto* s = ControlState<TipState>(tip);
  if (!s) return DefWindowProcA(tip, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    DropControlState<TipState>(tip);
    return DefWindowProcA(tip, message, wParam, lParam);
  }
  return WindowMessage(tip, *s, message, wParam, lParam);
}

}  // namespace

void RegisterToolTipClass() { RegisterControlClass(TOOLTIPS_CLASSA, ToolTipProc, CS_SAVEBITS); }

}  // namespace tarvo::user
