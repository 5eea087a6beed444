// The dialog class "#32770": DefDlgProc's handling of focus, the default button, closing,
// fonts and colours; the default control colours.
#include "dialog_internal.h"

namespace tarvo::user {
namespace {

// Messages whose answer is the dialog procedure's own return value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // The WM_CTLCOLOR* messages have consecutive numbers, so one range test covers them; their
  // answer is the brush itself.
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
         message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
         message == WM_QUERYDRAGICON;
}

bool Within(HWND dialog, HWND control) { return control && IsChild(dialog, control); }

// Activation: the dialog gives the focus back to the control that last had it.
void Activated(HWND dialog, DialogInfo& info, bool active) {
  // A focus outside the dialog does not overwrite the control saved earlier.
  if (!active) {
    HWND focus = GetFocus();
    if (Within(dialog, focus)) info.savedFocus = focus;
    return;
  }
  // The saved control may be null or destroyed by now; the search from null then starts at the
  // first tab stop.
  HWND target = Within(dialog, info.savedFocus) ? info.savedFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target) DialogSetFocus(dialog, target);
}

// Sets the dialog's default button: the old one loses the default look, the new one gets it.
void SetDefId(HWND dialog, DialogInfo& info, WORD id) {
  // DlgCode is asked before each restyle, so an id that belongs to something other than a push
  // button is recorded but its control keeps its style. An id of 0 leaves the dialog without a
  // default button.
  HWND old = info.defId ? GetDlgItem(dialog, info.defId) : nullptr;
  if (old && (DlgCode(old, nullptr) & DLGC_DEFPUSHBUTTON)) Send(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  info.defId = id;
  HWND now = id ? GetDlgItem(dialog, id) : nullptr;
  if (now && (DlgCode(now, nullptr) & DLGC_UNDEFPUSHBUTTON)) Send(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void NextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  HWND target;
  // A nonzero low word means wParam is the control's handle; otherwise wParam is the direction,
  // nonzero for the previous tab stop.
  if (LOWORD(lParam)) {
    target = reinterpret_cast<HWND>(wParam);
  } else {
    HWND focus = GetFocus();
    // With the focus elsewhere the search starts from null, giving the first tab stop going
    // forward and the last going back.
    target = GetNextDlgTabItem(dialog, Within(dialog, focus) ? focus : nullptr, wParam != 0);
  }
  if (Within(dialog, target)) DialogSetFocus(dialog, target);
}

void Close(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  // A disabled cancel button blocks closing. With no such button the command is still posted,
  // carrying a null handle.
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return;
  }
  // Posted rather than sent, so WM_CLOSE returns before the dialog procedure sees the command.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

LRESULT EraseDialog(HWND dialog, HDC dc) {
  // Sent to the dialog itself, so its procedure can supply the background brush before the default
  // is used. The brush is only borrowed here and is not deleted.
  auto brush = reinterpret_cast<HBRUSH>(Send(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                             reinterpret_cast<LPARAM>(dialog)));
  if (!brush) return DefWindowProcA(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT r;
  GetClientRect(dialog, &r);
  FillRect(dc, &r, brush);
  return 1;
}

// What the dialog does by default with a message its procedure left alone.
LRESULT DefaultDialog(HWND dialog, DialogInfo& info, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return EraseDialog(dialog, reinterpret_cast<HDC>(wParam));
    case WM_ACTIVATE:
      Activated(dialog, info, LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_SETFOCUS: Activated(dialog, info, true); return 0;
    case WM_CLOSE: Close(dialog); return 0;
    // Zero tells PressDefault that there is no default button, and it falls back to IDOK.
    case DM_GETDEFID: return info.defId ? MAKELRESULT(info.defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: SetDefId(dialog, info, static_cast<WORD>(wParam)); return TRUE;
    case WM_NEXTDLGCTL: NextControl(dialog, wParam, lParam); return 0;
    case WM_SETFONT: info.font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(info.font);
    case WM_NCDESTROY:
      if (info.ownsFont) DeleteObject(info.font);
      info.ownsFont = false;
      return DefWindowProcA(dialog, message, wParam, lParam);
    default: return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

// All the work is in DefDlgProcA, which calls the application's dialog procedure first. That
// procedure declines a message by returning 0; calling DefDlgProcA from it would enter it again
// with the same message.
LRESULT CALLBACK DialogClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(dialog, message, wParam, lParam);
}

}  // namespace

// Edit controls and list boxes get the window colour, everything else the button face. The brush
// belongs to the system, so callers must not delete it.
HBRUSH DefaultCtlColor(HDC dc, UINT message) {
  bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
  return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

UINT DlgCode(HWND control, const MSG* msg) {
  return static_cast<UINT>(Send(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

void RegisterDialogClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = DialogClassProc;
  // Reserves the window bytes behind DWLP_DLGPROC and DWLP_MSGRESULT, which DefDlgProcA reads.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  // A class background given as a system colour is its index plus one, which keeps index 0
  // distinct from a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = WC_DIALOG;
  RegisterClassExA(&wc);
}

}  // namespace tarvo::user

using namespace tarvo::user;

LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // This shared reference keeps the state alive to the end of the call, even if the procedure
  // destroys the dialog and a nested WM_NCDESTROY drops the state.
  auto info = DialogOf(dialog);
  if (!info) return DefWindowProcA(dialog, message, wParam, lParam);
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  if (proc) {
    INT_PTR handled = proc(dialog, message, wParam, lParam);
    if (handled) {
      if (AnswersDirectly(message)) return handled;
      // For other messages a nonzero return only means "handled", and the real result is in
      // DWLP_MSGRESULT. The window is checked first because the procedure may have destroyed it.
      return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
    }
  }
  if (!IsWindow(dialog)) return 0;
  LRESULT result = DefaultDialog(dialog, *info, message, wParam, lParam);
  // Dropped only after DefaultDialog, which still reads the font's ownership from the state.
  if (message == WM_NCDESTROY) ForgetDialog(dialog);
  return result;
}
