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

#ifndef LB_ADDSTRING
#define LB_ADDSTRING 0x0180u
#endif
#ifndef LB_INSERTSTRING
#define LB_INSERTSTRING 0x0181u
#endif
#ifndef LB_DELETESTRING
#define LB_DELETESTRING 0x0182u
#endif
#ifndef LB_RESETCONTENT
#define LB_RESETCONTENT 0x0184u
#endif
#ifndef LB_SETSEL
#define LB_SETSEL 0x0185u
#endif
#ifndef LB_SETCURSEL
#define LB_SETCURSEL 0x0186u
#endif
#ifndef LB_GETSEL
#define LB_GETSEL 0x0187u
#endif
#ifndef LB_GETCURSEL
#define LB_GETCURSEL 0x0188u
#endif
#ifndef LB_GETTEXT
#define LB_GETTEXT 0x0189u
#endif
#ifndef LB_GETTEXTLEN
#define LB_GETTEXTLEN 0x018Au
#endif
#ifndef LB_GETCOUNT
#define LB_GETCOUNT 0x018Bu
#endif
#ifndef LB_SELECTSTRING
#define LB_SELECTSTRING 0x018Cu
#endif
#ifndef LB_GETTOPINDEX
#define LB_GETTOPINDEX 0x018Eu
#endif
#ifndef LB_FINDSTRING
#define LB_FINDSTRING 0x018Fu
#endif
#ifndef LB_GETSELCOUNT
#define LB_GETSELCOUNT 0x0190u
#endif
#ifndef LB_SETTOPINDEX
#define LB_SETTOPINDEX 0x0197u
#endif
#ifndef LB_GETITEMRECT
#define LB_GETITEMRECT 0x0198u
#endif
#ifndef LB_GETITEMDATA
#define LB_GETITEMDATA 0x0199u
#endif
#ifndef LB_SETITEMDATA
#define LB_SETITEMDATA 0x019Au
#endif
#ifndef LB_SETITEMHEIGHT
#define LB_SETITEMHEIGHT 0x01A0u
#endif
#ifndef LB_GETITEMHEIGHT
#define LB_GETITEMHEIGHT 0x01A1u
#endif
#ifndef LB_FINDSTRINGEXACT
#define LB_FINDSTRINGEXACT 0x01A2u
#endif
#ifndef CB_GETEDITSEL
#define CB_GETEDITSEL 0x0140u
#endif
#ifndef CB_LIMITTEXT
#define CB_LIMITTEXT 0x0141u
#endif
#ifndef CB_SETEDITSEL
#define CB_SETEDITSEL 0x0142u
#endif
#ifndef CB_ADDSTRING
#define CB_ADDSTRING 0x0143u
#endif
#ifndef CB_DELETESTRING
#define CB_DELETESTRING 0x0144u
#endif
#ifndef CB_GETCOUNT
#define CB_GETCOUNT 0x0146u
#endif
#ifndef CB_GETCURSEL
#define CB_GETCURSEL 0x0147u
#endif
#ifndef CB_GETLBTEXT
#define CB_GETLBTEXT 0x0148u
#endif
#ifndef CB_GETLBTEXTLEN
#define CB_GETLBTEXTLEN 0x0149u
#endif
#ifndef CB_INSERTSTRING
#define CB_INSERTSTRING 0x014Au
#endif
#ifndef CB_RESETCONTENT
#define CB_RESETCONTENT 0x014Bu
#endif
#ifndef CB_FINDSTRING
#define CB_FINDSTRING 0x014Cu
#endif
#ifndef CB_SELECTSTRING
#define CB_SELECTSTRING 0x014Du
#endif
#ifndef CB_SETCURSEL
#define CB_SETCURSEL 0x014Eu
#endif
#ifndef CB_SHOWDROPDOWN
#define CB_SHOWDROPDOWN 0x014Fu
#endif
#ifndef CB_GETITEMDATA
#define CB_GETITEMDATA 0x0150u
#endif
#ifndef CB_SETITEMDATA
#define CB_SETITEMDATA 0x0151u
#endif
#ifndef CB_SETITEMHEIGHT
#define CB_SETITEMHEIGHT 0x0153u
#endif
#ifndef CB_GETITEMHEIGHT
#define CB_GETITEMHEIGHT 0x0154u
#endif
#ifndef CB_GETDROPPEDSTATE
#define CB_GETDROPPEDSTATE 0x0157u
#endif
#ifndef CB_FINDSTRINGEXACT
#define CB_FINDSTRINGEXACT 0x0158u
#endif
#ifndef CB_GETTOPINDEX
#define CB_GETTOPINDEX 0x015Bu
#endif
#ifndef CB_SETTOPINDEX
#define CB_SETTOPINDEX 0x015Cu
#endif
#ifndef CB_SETDROPPEDWIDTH
#define CB_SETDROPPEDWIDTH 0x0160u
#endif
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
