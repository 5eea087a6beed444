// The entries of message maps: window messages (ON_WM_*), commands, control notifications,
// WM_NOTIFY, user and registered messages, and reflected notifications. Handlers are named
// bare, as in ON_COMMAND(ID_FILE_OPEN, OnFileOpen); each entry calls them with the platform's
// handler signature.
#pragma once

// Being macros, these helpers are expanded only inside a message map, so CPoint, CWnd and CDC must
// be declared where the map is written, not here. The cast keeps the low 32 bits, where the
// platform packs x and y as two 16-bit halves.
#define AFX_PT(lp) CPoint(static_cast<DWORD>(lp))
// Unsigned result: 0x0003FFFE gives 65534 here and 3 from AFX_HI. Entries whose value can be
// negative cast again to SHORT, which turns 65534 into -2.
#define AFX_LO(x) static_cast<UINT>(LOWORD(static_cast<DWORD>(x)))
#define AFX_HI(x) static_cast<UINT>(HIWORD(static_cast<DWORD>(x)))
// Takes a WPARAM or LPARAM that carries a window handle and gives the handler a CWnd pointer
// instead.
#define AFX_WND(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

// ---- Window messages ----
#define ON_WM_CREATE() \
  AFX_MSG_ENTRY(WM_CREATE, c_.result = self_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c_.lParam)))
// Entries for void handlers leave c_.result as it was and still return TRUE, so the search of the
// map ends here. Only entries that assign c_.result let the handler choose the message's answer.
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, self_->OnDestroy())
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, self_->OnNcDestroy())
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, self_->OnPaint())
#define ON_WM_ERASEBKGND() \
  AFX_MSG_ENTRY(WM_ERASEBKGND, c_.result = self_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam))))
#define ON_WM_SIZE() \
  AFX_MSG_ENTRY(WM_SIZE, self_->OnSize(static_cast<UINT>(c_.wParam), static_cast<SHORT>(AFX_LO(c_.lParam)), static_cast<SHORT>(AFX_HI(c_.lParam))))
// The SHORT casts keep positions left of or above the origin: lParam 0xFFF6000A arrives as x = 10,
// y = -10, not y = 65526.
#define ON_WM_MOVE() \
  AFX_MSG_ENTRY(WM_MOVE, self_->OnMove(static_cast<SHORT>(AFX_LO(c_.lParam)), static_cast<SHORT>(AFX_HI(c_.lParam))))
// The timer id keeps its full pointer width, since a timer may be identified by an address.
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, self_->OnTimer(static_cast<UINT_PTR>(c_.wParam)))
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, self_->OnClose())
#define ON_WM_SHOWWINDOW() \
  AFX_MSG_ENTRY(WM_SHOWWINDOW, self_->OnShowWindow(static_cast<BOOL>(c_.wParam), static_cast<UINT>(c_.lParam)))
// The low word is the activation state and the high word is nonzero when the window is minimized.
// The window passed is the other one, losing or gaining activation.
#define ON_WM_ACTIVATE()                                                                  \
  AFX_MSG_ENTRY(WM_ACTIVATE, self_->OnActivate(AFX_LO(c_.wParam), AFX_WND(c_.lParam), \
                                               static_cast<BOOL>(AFX_HI(c_.wParam))))
#define ON_WM_ACTIVATEAPP() \
  AFX_MSG_ENTRY(WM_ACTIVATEAPP, self_->OnActivateApp(static_cast<BOOL>(c_.wParam), static_cast<DWORD>(c_.lParam)))
#define ON_WM_NCACTIVATE() \
  AFX_MSG_ENTRY(WM_NCACTIVATE, c_.result = self_->OnNcActivate(static_cast<BOOL>(c_.wParam)))
// The handler answers by editing the rectangles in place. When the first argument is FALSE, lParam
// points to a single RECT, so only rgrc[0], which lies at the same address, may be touched.
#define ON_WM_NCCALCSIZE()                                             \
  AFX_MSG_ENTRY(WM_NCCALCSIZE, self_->OnNcCalcSize(static_cast<BOOL>(c_.wParam), \
                                                   reinterpret_cast<NCCALCSIZE_PARAMS*>(c_.lParam)))
// The point is in screen coordinates, and the returned hit code decides how the platform treats
// the mouse there.
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, c_.result = self_->OnNcHitTest(AFX_PT(c_.lParam)))
#define ON_WM_NCPAINT() AFX_MSG_ENTRY(WM_NCPAINT, self_->OnNcPaint())
// Same unpacking as AFX_MOUSE, but with another meaning: here wParam is a hit-test code and the
// point is in screen coordinates, while client mouse messages carry key flags and client
// coordinates.
#define AFX_NCMOUSE(msg, fn) AFX_MSG_ENTRY(msg, self_->fn(static_cast<UINT>(c_.wParam), AFX_PT(c_.lParam)))
#define ON_WM_NCMOUSEMOVE() AFX_NCMOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() AFX_NCMOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_NCMOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_NCMOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_NCMOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCMBUTTONDOWN() AFX_NCMOUSE(WM_NCMBUTTONDOWN, OnNcMButtonDown)
// The structure belongs to the sender and comes already filled with defaults; the handler changes
// only the limits it cares about.
#define ON_WM_GETMINMAXINFO() \
  AFX_MSG_ENTRY(WM_GETMINMAXINFO, self_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c_.lParam)))
// wParam is passed whole, including the low four bits that the system uses itself. Handlers must
// mask before comparing: 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, self_->OnSysCommand(static_cast<UINT>(c_.wParam), c_.lParam))
#define ON_WM_CAPTURECHANGED() AFX_MSG_ENTRY(WM_CAPTURECHANGED, self_->OnCaptureChanged(AFX_WND(c_.lParam)))
// The low word is the hit-test code and the high word the mouse message that caused the call. A
// TRUE result stops further cursor handling.
#define ON_WM_SETCURSOR() \
  AFX_MSG_ENTRY(WM_SETCURSOR, c_.result = self_->OnSetCursor(AFX_WND(c_.wParam), AFX_LO(c_.lParam), AFX_HI(c_.lParam)))
#define ON_WM_MOUSEACTIVATE()                                                                      \
  AFX_MSG_ENTRY(WM_MOUSEACTIVATE, c_.result = self_->OnMouseActivate(AFX_WND(c_.wParam), AFX_LO(c_.lParam), \
                                                                     AFX_HI(c_.lParam)))
#define AFX_MOUSE(msg, fn) AFX_MSG_ENTRY(msg, self_->fn(static_cast<UINT>(c_.wParam), AFX_PT(c_.lParam)))
#define ON_WM_MOUSEMOVE() AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE(WM_MBUTTONUP, OnMButtonUp)
// The wheel distance is signed: wParam 0xFF880000 has the high word 0xFF88, which becomes -120,
// one notch towards the user. Unlike the AFX_MOUSE messages, the point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                       \
  AFX_MSG_ENTRY(WM_MOUSEWHEEL, c_.result = self_->OnMouseWheel(AFX_LO(c_.wParam),                 \
                                                               static_cast<short>(AFX_HI(c_.wParam)), \
                                                               AFX_PT(c_.lParam)))
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, self_->OnMouseLeave())
// Splits lParam into repeat count and flags: 0xC01E0001 gives count 1 and flags 0xC01E. The scan
// code is thus in the low byte of the flags, and the bits numbered 30 and 31 in lParam are bits 14
// and 15 there.
#define AFX_KEY(msg, fn)                                                               \
  AFX_MSG_ENTRY(msg, self_->fn(static_cast<UINT>(c_.wParam), AFX_LO(c_.lParam), AFX_HI(c_.lParam)))
#define ON_WM_KEYDOWN() AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY(WM_KEYUP, OnKeyUp)
// Here the first argument is a character code, not a virtual key code as in the key-down and
// key-up entries.
#define ON_WM_CHAR() AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSCHAR() AFX_KEY(WM_SYSCHAR, OnSysChar)
// The window passed is the one losing the focus; for ON_WM_KILLFOCUS it is the one receiving it.
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, self_->OnSetFocus(AFX_WND(c_.wParam)))
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, self_->OnKillFocus(AFX_WND(c_.wParam)))
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, c_.result = self_->OnGetDlgCode())
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, self_->OnEnable(static_cast<BOOL>(c_.wParam)))
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, self_->OnCancelMode())
// The position is read as a signed 16-bit number, so 0xFFFF arrives as -1. The platform sends a
// null lParam when the window's own scroll bar moved, not a scroll bar control.
#define AFX_SCROLL(msg, fn)                                                         \
  AFX_MSG_ENTRY(msg, self_->fn(AFX_LO(c_.wParam), static_cast<SHORT>(AFX_HI(c_.wParam)), \
                               reinterpret_cast<CScrollBar*>(AFX_WND(c_.lParam))))
#define ON_WM_HSCROLL() AFX_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL(WM_VSCROLL, OnVScroll)
// Sent before the change takes effect, so edits to the structure alter the outcome; by
// ON_WM_WINDOWPOSCHANGED the move or resize is done.
#define ON_WM_WINDOWPOSCHANGING() \
  AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, self_->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c_.lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
  AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, self_->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c_.lParam)))
// The cast to int restores the negative index that tells the two cases apart: GWL_STYLE is -16 and
// GWL_EXSTYLE is -20.
#define ON_WM_STYLECHANGED()                                                 \
  AFX_MSG_ENTRY(WM_STYLECHANGED, self_->OnStyleChanged(static_cast<int>(c_.wParam), \
                                                       reinterpret_cast<STYLESTRUCT*>(c_.lParam)))
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, self_->OnSysColorChange())
// A menu asked for from the keyboard comes with lParam -1, that is the point (-1, -1), so a
// handler must pick its own position then.
#define ON_WM_CONTEXTMENU() AFX_MSG_ENTRY(WM_CONTEXTMENU, self_->OnContextMenu(AFX_WND(c_.wParam), AFX_PT(c_.lParam)))
// The data is valid only during the call; a handler that needs it later must copy it.
#define ON_WM_COPYDATA()                                                       \
  AFX_MSG_ENTRY(WM_COPYDATA, c_.result = self_->OnCopyData(AFX_WND(c_.wParam), \
                                                           reinterpret_cast<COPYDATASTRUCT*>(c_.lParam)))
#define ON_WM_QUERYNEWPALETTE() AFX_MSG_ENTRY(WM_QUERYNEWPALETTE, c_.result = self_->OnQueryNewPalette())
// The window passed is the one that changed the palette. A handler should compare it with its own
// window before realizing a palette, or the two can keep triggering each other.
#define ON_WM_PALETTECHANGED() AFX_MSG_ENTRY(WM_PALETTECHANGED, self_->OnPaletteChanged(AFX_WND(c_.wParam)))
// Every WM_CTLCOLOR* message, with its control type (CTLCOLOR_*).
#define ON_WM_CTLCOLOR()                                                                          \
  AFX_MSG_ENTRY(WM_CTLCOLOR, c_.result = reinterpret_cast<LRESULT>(self_->OnCtlColor(            \
                                 CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam)), AFX_WND(c_.lParam), AfxCtlColorType())))

// ---- User, registered and other messages: LRESULT handler(WPARAM, LPARAM) ----
#define ON_MESSAGE(message, memberFxn) \
  AFX_MSG_ENTRY(message, c_.result = self_->memberFxn(c_.wParam, c_.lParam))
// A registered id is known only at run time, so the entry stores the variable's address, with
// 0xC000, the start of the registered range, as its message number. The variable must be a UINT
// that outlives the static table.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  AFX_ENTRY(0xC000u, 0, 0, 0, &nMessageVariable, c_.result = self_->memberFxn(c_.wParam, c_.lParam); return TRUE)

// ---- Commands (menus, accelerators, controls' WM_COMMAND) ----
#define ON_COMMAND(id, memberFxn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, self_->memberFxn(); return TRUE)
// BOOL handler(UINT id): FALSE lets the route go on.
#define ON_COMMAND_EX(id, memberFxn) \
  AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, return self_->memberFxn(c_.nID))
// Both ends are included, as the single-id forms show by passing the same id twice: 100 to 109
// covers ten commands. The handler gets the id to tell them apart.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, self_->memberFxn(c_.nID); return TRUE)
// The code must match as well as the id. Code 0 equals CN_COMMAND, so such an entry is identical
// to an ON_COMMAND entry for that id.
#define ON_CONTROL(code, id, memberFxn) AFX_ENTRY(WM_COMMAND, code, id, id, nullptr, self_->memberFxn(); return TRUE)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  AFX_ENTRY(WM_COMMAND, code, id, idLast, nullptr, self_->memberFxn(c_.nID); return TRUE)

// ---- WM_NOTIFY: void handler(NMHDR*, LRESULT*) ----
#define AFX_NOTIFY_ARGS static_cast<AFX_NOTIFY*>(c_.pExtra)->pNMHDR, static_cast<AFX_NOTIFY*>(c_.pExtra)->pResult
// The handler leaves its answer through the LRESULT pointer taken from AFX_NOTIFY; c_.result is
// not used on this path.
#define ON_NOTIFY(code, id, memberFxn) AFX_ENTRY(WM_NOTIFY, code, id, id, nullptr, self_->memberFxn(AFX_NOTIFY_ARGS); return TRUE)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) \
  AFX_ENTRY(WM_NOTIFY, code, id, idLast, nullptr, self_->memberFxn(c_.nID, AFX_NOTIFY_ARGS); return TRUE)
// The handler takes the id first and returns BOOL; FALSE means not handled, so the search goes on.
#define ON_NOTIFY_EX(code, id, memberFxn) \
  AFX_ENTRY(WM_NOTIFY, code, id, id, nullptr, return self_->memberFxn(c_.nID, AFX_NOTIFY_ARGS))

// ---- Reflected notifications, handled by the control that sent them ----
#define ON_CONTROL_REFLECT(code, memberFxn) \
  AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, self_->memberFxn(); return TRUE)
// BOOL handler(): FALSE lets the parent handle the notification too.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, return self_->memberFxn())
// The id is 0 because the control handles its own notification, leaving only the code to match.
// The shifted message, 0xBC00 + 0x4E = 0xBC4E, keeps these entries apart from ON_NOTIFY entries
// for the control's own children.
#define ON_NOTIFY_REFLECT(code, memberFxn) \
  AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr, self_->memberFxn(AFX_NOTIFY_ARGS); return TRUE)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
  AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr, return self_->memberFxn(AFX_NOTIFY_ARGS))
// HBRUSH handler(CDC*, UINT ctlType); a NULL brush leaves the colours to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                            \
  AFX_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, nullptr,                               \
            HBRUSH b_ = self_->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam)), AfxCtlColorType()); \
            c_.result = reinterpret_cast<LRESULT>(b_); return b_ != nullptr)
// No scroll bar is passed, since the target is the control that scrolled. The entry returns TRUE
// whatever the handler does, unlike the reflected colour entry, which declines on a null brush.
#define ON_WM_HSCROLL_REFLECT()                                                                  \
  AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, self_->HScroll(AFX_LO(c_.wParam), static_cast<SHORT>(AFX_HI(c_.wParam))))
#define ON_WM_VSCROLL_REFLECT()                                                                  \
  AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, self_->VScroll(AFX_LO(c_.wParam), static_cast<SHORT>(AFX_HI(c_.wParam))))

// ---- Control notifications by name ----
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif
#ifndef BN_DOUBLECLICKED
// The guards let the platform headers' own definitions stand when they come first.
#define BN_DOUBLECLICKED 5
#endif
#ifndef BN_SETFOCUS
#define BN_SETFOCUS 6
#endif
#ifndef BN_KILLFOCUS
#define BN_KILLFOCUS 7
#endif
#ifndef STN_CLICKED
#define STN_CLICKED 0
#endif
#ifndef STN_DBLCLK
#define STN_DBLCLK 1
#endif
#ifndef EN_SETFOCUS
#define EN_SETFOCUS 0x0100
#endif
#ifndef EN_KILLFOCUS
#define EN_KILLFOCUS 0x0200
#endif
#ifndef EN_CHANGE
#define EN_CHANGE 0x0300
#endif
#ifndef LBN_SELCHANGE
// Codes repeat between control types: 1 is also STN_DBLCLK and CBN_SELCHANGE. Only the id in the
// entry ties a code to the right control.
#define LBN_SELCHANGE 1
#endif
#ifndef LBN_DBLCLK
#define LBN_DBLCLK 2
#endif
#ifndef CBN_SELCHANGE
#define CBN_SELCHANGE 1
#endif
#ifndef CBN_DBLCLK
#define CBN_DBLCLK 2
#endif
#ifndef CBN_SETFOCUS
#define CBN_SETFOCUS 3
#endif
#ifndef CBN_KILLFOCUS
#define CBN_KILLFOCUS 4
#endif
#ifndef CBN_EDITCHANGE
#define CBN_EDITCHANGE 5
#endif
#ifndef CBN_DROPDOWN
#define CBN_DROPDOWN 7
#endif
#ifndef CBN_CLOSEUP
#define CBN_CLOSEUP 8
#endif
#ifndef CBN_SELENDOK
#define CBN_SELENDOK 9
#endif
#ifndef CBN_SELENDCANCEL
#define CBN_SELENDCANCEL 10
#endif
// With code 0 this also answers a menu item or accelerator that has the button's id.
// ON_STN_CLICKED builds the same entry, so for one id the two cannot be told apart.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// Reports an accepted choice, while ON_CBN_CLOSEUP also fires when the list closes after a cancel.
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// Fires when the user edits the text, not when an item is picked from the list; ON_CBN_SELCHANGE
// covers that.
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
