// The dialog manager: tab and group order, IsDialogMessage's keys (Tab, arrows, Enter, Escape,
// mnemonics) and focus moves within a dialog.
#include "dialog_internal.h"

namespace tarvo::user {
namespace {

std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> list;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  return list;
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

bool Usable(HWND h) {
  DWORD s = StyleOf(h);
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

// The group holding `control`: from the WS_GROUP item at or before it to the next WS_GROUP item.
std::vector<HWND> GroupOf(const std::vector<HWND>& all, size_t at) {
  size_t start = at;
  while (start > 0 && !(StyleOf(all[start]) & WS_GROUP)) --start;
  size_t end = at + 1;
  while (end < all.size() && !(StyleOf(all[end]) & WS_GROUP)) ++end;
  return std::vector<HWND>(all.begin() + static_cast<ptrdiff_t>(start), all.begin() + static_cast<ptrdiff_t>(end));
}

// The next (or previous) usable item of `list` after `from`, wrapping; null when none.
HWND Cycle(const std::vector<HWND>& list, HWND from, bool previous, bool (*accept)(HWND)) {
  if (list.empty()) return nullptr;
  auto it = std::find(list.begin(), list.end(), from);
  size_t n = list.size();
  size_t at = it == list.end() ? (previous ? 0 : n - 1) : static_cast<size_t>(it - list.begin());
  for (size_t step = 1; step <= n; ++step) {
    size_t i = previous ? (at + n - step) % n : (at + step) % n;
    if (accept(list[i])) return list[i];
  }
  return nullptr;
}

bool TabStop(HWND h) { return Usable(h) && (StyleOf(h) & WS_TABSTOP); }

// The mnemonic of a control's text: the character after a single '&', upper-cased; 0 for none.
int Mnemonic(HWND control) {
  char text[256];
  GetWindowTextA(control, text, sizeof text);
  for (size_t i = 0; text[i]; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && text[i + 1]) {  // a double-byte character never holds a mnemonic
      ++i;
      continue;
    }
    if (c != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    int m = static_cast<unsigned char>(text[i + 1]);
    return m >= 'a' && m <= 'z' ? m - 'a' + 'A' : m;
  }
  return 0;
}

// A control whose mnemonic is `ch`, searched from after the focus around the dialog.
HWND FindMnemonic(HWND dialog, int ch, HWND focus) {
  if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
  auto all = Controls(dialog);
  static thread_local int wanted;
  wanted = ch;
  return Cycle(all, focus, false, [](HWND h) {
    if (!Usable(h)) return false;
    UINT code = DlgCode(h, nullptr);
    if ((code & DLGC_STATIC) && (StyleOf(h) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) return false;
    return (code & (DLGC_STATIC | DLGC_BUTTON)) && Mnemonic(h) == wanted;
  });
}

// A mnemonic's action: a label hands the focus to the next control, a push button is clicked, a
// check box or radio button takes the focus and is clicked.
void UseMnemonic(HWND dialog, HWND control) {
  UINT code = DlgCode(control, nullptr);
  if ((code & DLGC_STATIC) || !(code & DLGC_BUTTON)) {
    if (HWND next = GetNextDlgTabItem(dialog, control, FALSE)) DialogSetFocus(dialog, next);
    return;
  }
  if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) DialogSetFocus(dialog, control);
  Send(control, BM_CLICK, 0, 0);
}

// Enter: the focused push button, else the default button, else IDOK.
void PressDefault(HWND dialog, HWND focus) {
  WORD id = IDOK;
  HWND button = nullptr;
  if (focus && (DlgCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    button = focus;
    id = static_cast<WORD>(GetDlgCtrlID(focus));
  } else if (LRESULT def = Send(dialog, DM_GETDEFID, 0, 0); HIWORD(def) == DC_HASDEFID) {
    id = LOWORD(def);
    button = GetDlgItem(dialog, id);
  } else {
    button = GetDlgItem(dialog, IDOK);
  }
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  Send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void Arrow(HWND dialog, HWND focus, bool previous) {
  HWND next = GetNextDlgGroupItem(dialog, focus, previous);
  if (!next || next == focus) return;
  DialogSetFocus(dialog, next);
  // Arrows move the check among automatic radio buttons.
  if ((DlgCode(next, nullptr) & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
    Send(next, BM_CLICK, 0, 0);
}

// The keys the dialog manager takes for itself; false to let the message go on.
bool DialogKey(HWND dialog, MSG* msg) {
  HWND focus = GetFocus();
  if (!IsChild(dialog, focus)) focus = nullptr;
  UINT code = focus ? DlgCode(focus, msg) : 0;
  if (code & DLGC_WANTMESSAGE) return false;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        Send(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, FALSE);
        return true;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (!focus || (code & DLGC_WANTARROWS)) return false;
        Arrow(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        return true;
      case VK_RETURN: PressDefault(dialog, focus); return true;
      case VK_ESCAPE:
        Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
      default: return false;
    }
  }
  bool alt = msg->message == WM_SYSCHAR;
  if (!alt && (code & DLGC_WANTCHARS)) return false;
  int ch = static_cast<int>(msg->wParam & 0xFF);
  if (ch < 0x20) return false;
  HWND target = FindMnemonic(dialog, ch, focus);
  if (!target) {
    if (alt) return false;  // the window's own menu may want it
    MessageBeep(0);
    return true;
  }
  UseMnemonic(dialog, target);
  return true;
}

}  // namespace

void DialogSetFocus(HWND dialog, HWND control) {
  if (!control) return;
  UINT code = DlgCode(control, nullptr);
  if (code & DLGC_HASSETSEL) Send(control, EM_SETSEL, 0, -1);
  // A push button with the focus shows as the default; leaving, the default button takes it back.
  auto info = DialogOf(dialog);
  HWND def = info && info->defId ? GetDlgItem(dialog, info->defId) : nullptr;
  HWND old = GetFocus();
  if (old && old != control && IsChild(dialog, old) && old != def &&
      (DlgCode(old, nullptr) & DLGC_DEFPUSHBUTTON))
    Send(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (code & DLGC_UNDEFPUSHBUTTON) {
    if (def && def != control && (DlgCode(def, nullptr) & DLGC_DEFPUSHBUTTON)) Send(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    Send(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  } else if (!(code & DLGC_DEFPUSHBUTTON) && def && (DlgCode(def, nullptr) & DLGC_UNDEFPUSHBUTTON)) {
    Send(def, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
  SetFocus(control);
}

}  // namespace tarvo::user

using namespace tarvo::user;

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!FindOrFail(dialog)) return nullptr;
  auto all = Controls(dialog);
  if (control && std::find(all.begin(), all.end(), control) == all.end()) return nullptr;
  HWND next = Cycle(all, control, previous != FALSE, TabStop);
  return next ? next : control;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!FindOrFail(dialog)) return nullptr;
  auto all = Controls(dialog);
  auto it = std::find(all.begin(), all.end(), control);
  if (it == all.end()) return nullptr;
  auto group = GroupOf(all, static_cast<size_t>(it - all.begin()));
  HWND next = Cycle(group, control, previous != FALSE, Usable);
  return next ? next : control;
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (key && DialogKey(dialog, msg)) return TRUE;
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}
