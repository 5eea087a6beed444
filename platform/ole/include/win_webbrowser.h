// The web-browser control as the platform's browser module offers it to a dialog: a child window
// of class WC_WEBBROWSERA, registered when the module "shdocvw.dll" is loaded. It keeps the address
// it was sent (its window text); with a person at a display it opens that address in the user's
// browser (xdg-open). Its closing event reaches the parent as WM_NOTIFY WBN_WINDOWCLOSING.
#pragma once

#include "win_message.h"
#include "win_types.h"

#define WEBBROWSER_MODULEA "shdocvw.dll"
#define WC_WEBBROWSERA "Shell.Explorer"

// Navigates to the address lParam (LPCSTR); answers TRUE. The window text is the address.
#define WBM_NAVIGATE (WM_USER + 0x0101)
// Raises the closing event, as a page asking to close its window does (tests and hosts use it);
// answers TRUE when the parent cancelled it.
#define WBM_RAISECLOSING (WM_USER + 0x0102)

// The event's dispatch id on the platform, kept in the notification record.
#define DISPID_WINDOWCLOSING 263
#define WBN_WINDOWCLOSING (0u - 2263u)

// WM_NOTIFY WBN_WINDOWCLOSING, idFrom the control's id: the parent may set cancel.
struct NMWBWINDOWCLOSING {
  NMHDR hdr;
  LONG dispid;  // DISPID_WINDOWCLOSING
  BOOL isChildWindow;
  BOOL cancel;
};
