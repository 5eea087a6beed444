// What the system controls share: their state in the window's first extra slot, notifying the
// parent, its colours, the control's font and text.
#pragma once

#include <string>

#include "dialog_internal.h"
#include "win_gdi_text.h"

namespace tarvo::user {

// A control's state object, kept in the first pointer-sized slot of its extra bytes; made at
// WM_NCCREATE and deleted at WM_NCDESTROY by the control's procedure.
template <class T>
T* ControlState(HWND control) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(control, 0));
}
template <class T>
T* MakeControlState(HWND control) {
  auto* state = new T;
  SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(state));
  return state;
}
template <class T>
void DropControlState(HWND control) {
  delete ControlState<T>(control);
  SetWindowLongPtrA(control, 0, 0);
}

// A window procedure kept in a property of a window the control subclasses.
inline HANDLE ProcToProp(LONG_PTR proc) { return reinterpret_cast<HANDLE>(proc); }
inline WNDPROC PropToProc(HANDLE handle) { return reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(handle)); }

// A window another control subclasses (a buddy, a tooltip's tool): the control that owns the
// subclass and the procedure the window had are kept in two properties of the window.
struct PropSubclass {
  const char* ownerProp;
  const char* procProp;
  WNDPROC proc;

  // Subclasses the window for `owner`, unless some control does already.
  void Hook(HWND window, HWND owner) const;
  // Undoes the owner's own subclass; the procedure goes back only when it is still ours.
  void Unhook(HWND window, HWND owner) const;
  // In the subclass procedure: the owner (or null) and the procedure to call on. A window being
  // destroyed (WM_NCDESTROY) is given back its procedure and loses the properties.
  WNDPROC Base(HWND window, UINT message, HWND* owner) const;
};

// Registers a system control class: global, with one pointer of extra bytes for its state.
void RegisterControlClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor = nullptr);

// WM_COMMAND to the parent with the control's id and the notification code.
void NotifyParent(HWND control, WORD code);
// The parent's brush for the control (WM_CTLCOLOR*), which also sets the DC's colours; the
// default brush when the parent gives none.
HBRUSH ControlBrush(HWND control, HDC dc, UINT message);
// The control's text.
std::string ControlText(HWND control);
DWORD ControlStyle(HWND control);
// A small push button with a solid arrow, as scroll bars, combo boxes and up-down controls show.
enum class Arrow { Up, Down, Left, Right };
void DrawArrowButton(HDC dc, RECT r, Arrow arrow, bool pressed, bool enabled);

// The height of a line of text in the font (the system font for none).
int FontHeight(HWND control, HFONT font);

// Selects the control's font (the system font when none was set) and returns the old one.
HGDIOBJ UseFont(HDC dc, HFONT font);

}  // namespace tarvo::user
