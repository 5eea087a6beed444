// Dialogs: building one from its template, the modal loop, EndDialog and the dialog class's
// default handling.
#include <optional>
#include <unordered_map>
#include <utility>

#include "dialog_internal.h"
#include "dialog_template.h"
#include "user_events.h"
#include "win_gdi_text.h"
#include "win_modules.h"

namespace tarvo::user {
namespace {

// Turns a parsed template into a window with its controls and keeps a shared DialogInfo per dialog
// handle, in a map guarded by Lock(), where the functions here meet. The creation calls parse a
// template from a resource or from memory and hand it to BuildDialog; the DialogBox pair then
// enters RunModal, while the CreateDialog pair returns the window. BuildDialog settles the font
// and base units first, because pixel sizes derive from them, then makes the frame, stores the
// record, adds the controls and sends WM_INITDIALOG. EndDialog marks the record and wakes the
// loop, and RunModal destroys the window.
std::unordered_map<HWND, std::shared_ptr<DialogInfo>>& Dialogs() {
  static auto* dialogs = new std::unordered_map<HWND, std::shared_ptr<DialogInfo>>;
  return *dialogs;
}

// Rounds to the nearest whole number, halves away from zero: 7 * 6 / 4 is 10.5 and gives 11, and
// -7 gives -11. The product is formed in long long so that it cannot overflow.
int Scale(int value, int numerator, int denominator) {
  long long v = static_cast<long long>(value) * numerator;
  return static_cast<int>((v >= 0 ? v + denominator / 2 : v - denominator / 2) / denominator);
}

bool IsDialogClass(HWND window) {
  auto w = Find(window);
  return w && (w->cls->atom == 0x8002 || w->cls->info.cbWndExtra >= DLGWINDOWEXTRA);
}

// The base units of a font: the average width of the Latin letters and the line height.
void BaseUnits(HFONT font, int* x, int* y) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  // The 52 letters are averaged with rounding: a width of 338 gives 338 / 26 = 13, then (13 + 1) /
  // 2 = 7 for the true 6.5. The floor of 1 below keeps a failed measurement from scaling a dialog
  // to nothing.
  GetTextExtentPoint32A(dc, kLetters, 52, &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  *x = std::max(1, static_cast<int>((extent.cx / 26 + 1) / 2));
  *y = std::max(1, static_cast<int>(tm.tmHeight));
}

HFONT TemplateFont(const DialogTemplate& t) {
  LOGFONTA lf{};
  // Points become pixels at 96 per inch, so 8 points give 11. The minus sign asks for that
  // character height rather than a cell height.
  lf.lfHeight = -Scale(t.pointSize, 96, 72);
  lf.lfWeight = t.extended && t.weight ? t.weight : FW_NORMAL;
  lf.lfItalic = t.italic;
  lf.lfCharSet = t.extended ? t.charset : DEFAULT_CHARSET;
  // Cut to leave room for the terminating zero, which the zeroed LOGFONTA already holds.
  std::string face = t.face.substr(0, LF_FACESIZE - 1);
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return CreateFontIndirectA(&lf);
}

RECT Pixels(const DialogInfo& info, int x, int y, int cx, int cy) {
  // A horizontal unit is a quarter of baseX, a vertical one an eighth of baseY: with a base of 6
  // by 13, 50 by 14 units become 75 by 23 pixels. Sizes are scaled apart from positions, so equal
  // controls stay equal wherever they stand.
  int left = Scale(x, info.baseX, 4), top = Scale(y, info.baseY, 8);
  return RECT{left, top, left + Scale(cx, info.baseX, 4), top + Scale(cy, info.baseY, 8)};
}

// Where the dialog's window goes: its template position from the owner's client origin (the
// screen with DS_ABSALIGN), or centred over the owner (the work area) with DS_CENTER.
RECT Placement(const DialogTemplate& t, const DialogInfo& info, HWND owner, DWORD style, DWORD exStyle,
               bool menu) {
  RECT client = Pixels(info, t.x, t.y, t.cx, t.cy);
  RECT r = client;
  AdjustWindowRectEx(&r, style, menu, exStyle);
  // AdjustWindowRectEx grew the rectangle outwards; this shifts it back so that the window's
  // corner, not the client area's, lies at the template position.
  OffsetRect(&r, client.left - r.left, client.top - r.top);
  // No dialog is larger than the screen: a window's pixels are kept whole, and a template's
  // size is only a wish.
  r.right = r.left + std::clamp(static_cast<int>(r.right - r.left), 0, GetSystemMetrics(SM_CXSCREEN));
  r.bottom = r.top + std::clamp(static_cast<int>(r.bottom - r.top), 0, GetSystemMetrics(SM_CYSCREEN));
  // A child's position is already relative to its parent's client area, so centring and screen
  // offsets don't apply.
  if (style & WS_CHILD) return r;
  if (t.style & DS_CENTER) {
    RECT area{};
    if (owner) GetWindowRect(owner, &area);
    else SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    int left = area.left + (area.right - area.left - w) / 2, top = area.top + (area.bottom - area.top - h) / 2;
    return RECT{left, top, left + w, top + h};
  }
  if (owner && !(t.style & DS_ABSALIGN)) {
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    OffsetRect(&r, origin.x, origin.y);
  }
  return r;
}

// The creation data and title of an item as CreateWindowExA takes them: an ordinal title is the
// byte 0xFF and the ordinal (it names an icon or bitmap resource for a static control).
std::string ItemTitle(const TemplateName& title) {
  if (!title.present) return "";
  if (!title.isOrdinal) return title.text;
  // The ordinal goes low byte first: 0x0102 becomes FF 02 01.
  return std::string{'\xFF', static_cast<char>(title.ordinal & 0xFF), static_cast<char>(title.ordinal >> 8)};
}

// Moves a control to the bottom of its siblings without messages: template order is tab order.
void PlaceLast(HWND control) {
  auto w = Find(control);
  if (!w) return;
  auto p = Find(w->parent);
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!p) return;
  std::erase(p->children, control);
  p->children.push_back(control);
}

bool CreateItems(HWND dialog, const DialogTemplate& t, const DialogInfo& info, HINSTANCE instance) {
  for (const DialogItemTemplate& item : t.items) {
    std::string className = item.className.isOrdinal
                                ? (PredefinedClass(item.className.ordinal) ? PredefinedClass(item.className.ordinal) : "")
                                : item.className.text;
    std::string title = ItemTitle(item.title);
    RECT r = Pixels(info, item.x, item.y, item.cx, item.cy);
    LPVOID data = item.data.empty() ? nullptr : const_cast<uint8_t*>(item.data.data());
    HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, className.c_str(), title.c_str(),
                                   (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, data);
    if (!control) {
      // Without DS_NOFAILCREATE one failed control makes BuildDialog destroy the whole dialog;
      // with it the control is left out.
      if (!(t.style & DS_NOFAILCREATE)) return false;
      continue;
    }
    PlaceLast(control);
    if (t.hasFont) Send(control, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
    bool isButton = className.size() == 6 && UpperAscii(className.c_str()) == "BUTTON";
    // The first default push button wins. BuildDialog has stored info in the map already, so
    // DialogOf returns the same record and the new defId shows in the next round's test.
    if (isButton && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && !info.defId)
      DialogOf(dialog)->defId = static_cast<WORD>(item.id);
  }
  return true;
}

// Windows of the template's own class or the dialog class, hidden until WM_INITDIALOG is done.
HWND CreateFrame(const DialogTemplate& t, DialogInfo& info, HINSTANCE instance, HWND owner, LPARAM param,
                 HMENU menu) {
  DWORD style = t.style & ~WS_VISIBLE, exStyle = t.exStyle;
  if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (t.style & DS_CONTROL) {
    // The dialog is to sit inside another one, so it loses its caption, and WS_EX_CONTROLPARENT
    // lets Tab reach its controls.
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  RECT r = Placement(t, info, owner, style, exStyle, menu != nullptr);
  std::string className = t.className.present && !t.className.isOrdinal ? t.className.text : "";
  // className has to outlive cls, which may point into it. An ordinal class is passed as an atom,
  // and a template without a class gets the standard dialog class.
  LPCSTR cls = className.empty() ? (t.className.isOrdinal ? MAKEINTATOM(t.className.ordinal) : WC_DIALOG)
                                 : className.c_str();
  return CreateWindowExA(exStyle, cls, t.title.c_str(), style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, owner, menu, instance, reinterpret_cast<LPVOID>(param));
}

}  // namespace

// A dialog-class window that didn't come from BuildDialog gets its record on first request, with
// the system font's units; other windows give null. The shared pointer keeps a record usable after
// ForgetDialog, which RunModal relies on to read the result once the window is gone.
std::shared_ptr<DialogInfo> DialogOf(HWND dialog) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto it = Dialogs().find(dialog);
  if (it != Dialogs().end()) return it->second;
  if (!IsDialogClass(dialog)) return nullptr;
  auto info = std::make_shared<DialogInfo>();
  info->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  BaseUnits(info->font, &info->baseX, &info->baseY);
  Dialogs()[dialog] = info;
  return info;
}

void ForgetDialog(HWND dialog) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Dialogs().erase(dialog);
}

// Builds a dialog from its template; `modal` leaves it hidden for the modal loop to show.
HWND BuildDialog(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                 bool modal) {
  auto info = std::make_shared<DialogInfo>();
  info->templateStyle = t.style;
  if (t.hasFont) {
    info->font = TemplateFont(t);
    // Marks a font made here as ours to delete; the stock font used as fallback must stay
    // unmarked.
    info->ownsFont = info->font != nullptr;
  }
  if (!info->font) info->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  BaseUnits(info->font, &info->baseX, &info->baseY);
  HMENU menu = nullptr;
  HWND dialog = CreateFrame(t, *info, instance, owner, param, menu);
  if (!dialog) {
    if (info->ownsFont) DeleteObject(info->font);
    return nullptr;
  }
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // Replaces a record that DialogOf may have made, with the system font, while the frame was
    // being created. It must be in place before the controls and WM_INITDIALOG, which look it up.
    Dialogs()[dialog] = info;
  }
  // Set once the frame exists, so the dialog procedure doesn't see the messages of its creation.
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (t.hasFont) Send(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
  if (!CreateItems(dialog, t, *info, instance)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT setFocus = Send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  // The handler of WM_INITDIALOG may have destroyed the dialog.
  if (!IsWindow(dialog)) return nullptr;
  if (setFocus && first) {
    info->savedFocus = first;
    // In a dialog that isn't active yet the first control is just remembered, so focus isn't taken
    // from another window.
    if (GetActiveWindow() == dialog) DialogSetFocus(dialog, first);
  }
  // EndDialog may have been called during WM_INITDIALOG, and such a dialog must not appear.
  if ((t.style & WS_VISIBLE) && !modal && !info->ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  return dialog;
}

// Finds a dialog template among the module's resources.
std::optional<DialogTemplate> TemplateResource(HINSTANCE instance, LPCSTR name) {
  HRSRC found = FindResourceA(instance, name, RT_DIALOG);
  if (!found) return std::nullopt;
  auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
  auto t = ParseDialogTemplate(bytes, SizeofResource(instance, found));
  if (!t) SetLastError(ERROR_INVALID_PARAMETER);  // a template cut short or malformed
  return t;
}

// A template in the caller's memory has no stated size: it is read as far as it goes, as the
// platform reads it (the caller vouches for it).
std::optional<DialogTemplate> TemplateInMemory(LPCDLGTEMPLATEA dialog) {
  constexpr size_t kTrusted = 1u << 20;
  return ParseDialogTemplate(reinterpret_cast<const uint8_t*>(dialog), kTrusted);
}

thread_local MessageFilter t_messageFilter = nullptr;

// Returns the previous filter, so a caller can put it back. The filter is kept per thread, like
// the message queue it looks at.
MessageFilter SetMessageFilter(MessageFilter filter) { return std::exchange(t_messageFilter, filter); }

INT_PTR RunModal(HWND dialog, HWND owner) {
  auto info = DialogOf(dialog);
  if (!info) return -1;
  // A dialog ended during WM_INITDIALOG skips the showing and the loop, and its result is returned
  // straight away.
  if (!info->ended) {
    // An owner that was disabled beforehand isn't recorded, so closing this dialog doesn't enable
    // it by mistake.
    if (owner && IsWindowEnabled(owner)) {
      EnableWindow(owner, FALSE);
      info->disabledOwner = owner;
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  bool idleMessages = owner && !(info->templateStyle & DS_NOIDLEMSG);
  while (!info->ended && IsWindow(dialog)) {
    MSG msg;
    // The owner hears WM_ENTERIDLE when the queue is empty, just before GetMessageA blocks.
    if (idleMessages && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
      Send(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must see it too
      break;
    }
    if (t_messageFilter && t_messageFilter(&msg, MSGF_DIALOGBOX)) continue;
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // Leaving through WM_QUIT or a destroyed window, without EndDialog, gives 0.
  INT_PTR result = info->ended ? info->result : 0;
  // EndDialog has normally done this and cleared the field; here it covers the other ways out. It
  // comes before DestroyWindow so that activation can return to the owner.
  if (info->disabledOwner && IsWindow(info->disabledOwner)) EnableWindow(info->disabledOwner, TRUE);
  info->disabledOwner = nullptr;
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

// Disabling a child window alone would leave the rest of its top-level window usable, so the root
// ancestor is taken. A dead handle counts as no owner.
HWND ModalOwner(HWND owner) {
  if (owner && IsWindow(owner)) return GetAncestor(owner, GA_ROOT);
  return nullptr;
}

}  // namespace tarvo::user

using namespace tarvo::user;

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog, HWND owner,
                                       DLGPROC proc, LPARAM param) {
  auto t = dialog ? TemplateInMemory(dialog) : std::nullopt;
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return BuildDialog(*t, instance, owner, proc, param, false);
}

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  auto t = TemplateResource(instance, name);
  if (!t) return nullptr;
  return BuildDialog(*t, instance, owner, proc, param, false);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog, HWND owner,
                                       DLGPROC proc, LPARAM param) {
  auto t = dialog ? TemplateInMemory(dialog) : std::nullopt;
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Replaced before the build, so the dialog is also placed relative to the top-level window.
  // CreateDialogIndirectParamA keeps the owner as given, since a child dialog needs its real
  // parent.
  owner = ModalOwner(owner);
  HWND window = BuildDialog(*t, instance, owner, proc, param, true);
  return window ? RunModal(window, owner) : -1;
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  auto t = TemplateResource(instance, name);
  if (!t) return -1;
  owner = ModalOwner(owner);
  HWND window = BuildDialog(*t, instance, owner, proc, param, true);
  return window ? RunModal(window, owner) : -1;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  auto info = FindOrFail(dialog) ? DialogOf(dialog) : nullptr;
  if (!info) return FALSE;
  // Recorded before anything below sends messages, so code reached from them already finds the
  // dialog ended.
  info->ended = true;
  info->result = result;
  // The owner comes back first, so that hiding the dialog hands activation to it.
  if (info->disabledOwner && IsWindow(info->disabledOwner)) EnableWindow(info->disabledOwner, TRUE);
  info->disabledOwner = nullptr;
  // The window is hidden, not destroyed: it may be ended from inside its own procedure, and
  // RunModal destroys it after the loop. A modeless dialog therefore stays alive, hidden.
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PostMessageA(dialog, WM_NULL, 0, 0);  // wakes a modal loop waiting for input
  return TRUE;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  auto info = FindOrFail(dialog) ? DialogOf(dialog) : nullptr;
  if (!info || !rect) return FALSE;
  // The four edges are converted one by one: with a base of 6 by 13, a left of 4 becomes 6 and a
  // top of 8 becomes 13.
  rect->left = Scale(rect->left, info->baseX, 4);
  rect->right = Scale(rect->right, info->baseX, 4);
  rect->top = Scale(rect->top, info->baseY, 8);
  rect->bottom = Scale(rect->bottom, info->baseY, 8);
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits() {
  // Measured once, on the first call, and kept; the horizontal unit is in the low word and the
  // vertical one in the high word.
  static const LONG units = [] {
    int x, y;
    BaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), &x, &y);
    return MAKELONG(x, y);
  }();
  return units;
}
