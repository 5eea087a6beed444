// What the control classes share: the owner-draw hand-back, and the messages of the list box,
// combo box, tooltip, progress bar and up-down controls by their platform numbers (the window
// system declares them too where it has them) with the tool record TTM_ADDTOOLA takes.
#pragma once

#include "afx_ctrl.h"
#include "windows.h"

// Hands an owner-draw message the parent reflected to the control's own handlers (DrawItem, and
// for list and combo boxes MeasureItem, CompareItem and DeleteItem); false for other messages.
template <class Control>
bool AfxOwnerDrawNotify(Control& control, UINT message, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = TRUE;
  if (message == WM_DRAWITEM) {
    control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  } else if constexpr (requires { control.MeasureItem(nullptr); }) {
    if (message == WM_MEASUREITEM) control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else if (message == WM_COMPAREITEM) result = control.CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
    else if (message == WM_DELETEITEM) control.DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
    else return false;
  } else {
    return false;
  }
  if (pResult) *pResult = result;
  return true;
}

#ifndef TTM_ACTIVATE
#define TTM_ACTIVATE (WM_USER + 1)
#endif
#ifndef TTM_SETDELAYTIME
#define TTM_SETDELAYTIME (WM_USER + 3)
#endif
#ifndef TTM_ADDTOOLA
#define TTM_ADDTOOLA (WM_USER + 4)
#endif
#ifndef TTM_DELTOOLA
#define TTM_DELTOOLA (WM_USER + 5)
#endif
#ifndef TTM_NEWTOOLRECTA
#define TTM_NEWTOOLRECTA (WM_USER + 6)
#endif
#ifndef TTM_RELAYEVENT
#define TTM_RELAYEVENT (WM_USER + 7)
#endif
#ifndef TTM_UPDATETIPTEXTA
#define TTM_UPDATETIPTEXTA (WM_USER + 12)
#endif
#ifndef TTM_GETTOOLCOUNT
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#endif
#ifndef TTM_SETTIPBKCOLOR
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#endif
#ifndef TTM_SETTIPTEXTCOLOR
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#endif
#ifndef TTM_SETMAXTIPWIDTH
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#endif
#ifndef TTM_POP
#define TTM_POP (WM_USER + 28)
#endif
#ifndef TTM_UPDATE
#define TTM_UPDATE (WM_USER + 29)
#endif
#ifndef PBM_SETRANGE
#define PBM_SETRANGE (WM_USER + 1)
#endif
#ifndef PBM_SETPOS
#define PBM_SETPOS (WM_USER + 2)
#endif
#ifndef PBM_DELTAPOS
#define PBM_DELTAPOS (WM_USER + 3)
#endif
#ifndef PBM_SETSTEP
#define PBM_SETSTEP (WM_USER + 4)
#endif
#ifndef PBM_STEPIT
#define PBM_STEPIT (WM_USER + 5)
#endif
#ifndef PBM_SETRANGE32
#define PBM_SETRANGE32 (WM_USER + 6)
#endif
#ifndef PBM_GETRANGE
#define PBM_GETRANGE (WM_USER + 7)
#endif
#ifndef PBM_GETPOS
#define PBM_GETPOS (WM_USER + 8)
#endif
#ifndef PBM_SETBARCOLOR
#define PBM_SETBARCOLOR (WM_USER + 9)
#endif
#ifndef UDM_SETRANGE
#define UDM_SETRANGE (WM_USER + 101)
#endif
#ifndef UDM_GETRANGE
#define UDM_GETRANGE (WM_USER + 102)
#endif
#ifndef UDM_SETPOS
#define UDM_SETPOS (WM_USER + 103)
#endif
#ifndef UDM_GETPOS
#define UDM_GETPOS (WM_USER + 104)
#endif
#ifndef UDM_SETBUDDY
#define UDM_SETBUDDY (WM_USER + 105)
#endif
#ifndef UDM_GETBUDDY
#define UDM_GETBUDDY (WM_USER + 106)
#endif
#ifndef UDM_SETBASE
#define UDM_SETBASE (WM_USER + 109)
#endif
#ifndef UDM_GETBASE
#define UDM_GETBASE (WM_USER + 110)
#endif
#ifndef UDM_SETRANGE32
#define UDM_SETRANGE32 (WM_USER + 111)
#endif
#ifndef UDM_GETRANGE32
#define UDM_GETRANGE32 (WM_USER + 112)
#endif
#ifndef UDM_SETPOS32
#define UDM_SETPOS32 (WM_USER + 113)
#endif
#ifndef UDM_GETPOS32
#define UDM_GETPOS32 (WM_USER + 114)
#endif
#ifndef PBM_SETBKCOLOR
#define PBM_SETBKCOLOR 0x2001u
#endif
#ifndef TTF_IDISHWND
#define TTF_IDISHWND 0x0001u
#endif
#ifndef TTF_SUBCLASS
#define TTF_SUBCLASS 0x0010u
#endif
#ifndef TTDT_AUTOMATIC
#define TTDT_AUTOMATIC 0
#endif
#ifndef TTS_ALWAYSTIP
#define TTS_ALWAYSTIP 0x01u
#endif
#ifndef LPSTR_TEXTCALLBACKA
#define LPSTR_TEXTCALLBACKA (reinterpret_cast<LPSTR>(-1))
#endif
#ifndef TOOLTIPS_CLASSA
#define TOOLTIPS_CLASSA "tooltips_class32"
#endif
#ifndef PROGRESS_CLASSA
#define PROGRESS_CLASSA "msctls_progress32"
#endif
#ifndef UPDOWN_CLASSA
#define UPDOWN_CLASSA "msctls_updown32"
#endif

// A tool of a tooltip (the platform's TOOLINFOA record).
struct AfxToolInfo {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;
  LPARAM lParam;
};
