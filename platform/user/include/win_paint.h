// Painting windows: update regions, WM_PAINT, window DCs, scrolling, window regions, layered windows.
#pragma once

#include "win_gdi.h"
#include "win_window.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing (WM_ERASEBKGND answered 0)
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// RedrawWindow flags.
#define RDW_INVALIDATE 0x0001u
#define RDW_INTERNALPAINT 0x0002u
#define RDW_ERASE 0x0004u
#define RDW_VALIDATE 0x0008u
#define RDW_NOINTERNALPAINT 0x0010u
#define RDW_NOERASE 0x0020u
#define RDW_NOCHILDREN 0x0040u
#define RDW_ALLCHILDREN 0x0080u
#define RDW_UPDATENOW 0x0100u
#define RDW_ERASENOW 0x0200u
#define RDW_FRAME 0x0400u
#define RDW_NOFRAME 0x0800u

// DrawFrameControl: kinds and the states of a button frame.
#define DFC_BUTTON 4u
#define DFCS_BUTTONCHECK 0x0000u
#define DFCS_BUTTONRADIO 0x0004u
#define DFCS_BUTTONPUSH 0x0010u
#define DFCS_INACTIVE 0x0100u
#define DFCS_PUSHED 0x0200u
#define DFCS_CHECKED 0x0400u
#define DFCS_FLAT 0x4000u
#define DFCS_MONO 0x8000u

// ScrollWindowEx flags.
#define SW_SCROLLCHILDREN 0x0001u
#define SW_INVALIDATE 0x0002u
#define SW_ERASE 0x0004u

// GetDCEx flags.
#define DCX_WINDOW 0x00000001u
#define DCX_CACHE 0x00000002u
#define DCX_NORESETATTRS 0x00000004u
#define DCX_CLIPCHILDREN 0x00000008u
#define DCX_CLIPSIBLINGS 0x00000010u
#define DCX_PARENTCLIP 0x00000020u
#define DCX_EXCLUDERGN 0x00000040u
#define DCX_INTERSECTRGN 0x00000080u
#define DCX_LOCKWINDOWUPDATE 0x00000400u

// Layered windows.
#define LWA_COLORKEY 0x00000001u
#define LWA_ALPHA 0x00000002u
#define ULW_COLORKEY 0x00000001u
#define ULW_ALPHA 0x00000002u
#define ULW_OPAQUE 0x00000004u

// Adds to the update region (client coordinates; NULL rect: the whole client area). A window
// without WS_CLIPCHILDREN passes the area on to its children. NULL window: every window.
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL WINAPI ValidateRect(HWND window, const RECT* rect);
BOOL WINAPI ValidateRgn(HWND window, HRGN region);
// TRUE when the update region is not empty; its bounding box in *rect.
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// The region's kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
int WINAPI GetUpdateRgn(HWND window, HRGN region, BOOL erase);
// Sends WM_NCPAINT and WM_ERASEBKGND as pending, validates and returns a DC clipped to what was
// invalid; EndPaint releases it.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
// Paints the window (and its children) now when it has something to paint.
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
HDC WINAPI GetDCEx(HWND window, HRGN clip, DWORD flags);
// The window a DC from GetDC, GetWindowDC, GetDCEx or BeginPaint draws for; null for any other DC.
HWND WINAPI WindowFromDC(HDC dc);
// Moves the client area's pixels and invalidates what is uncovered; a NULL rect moves children.
BOOL WINAPI ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip);
int WINAPI ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip,
                          HRGN update, LPRECT updateRect, UINT flags);
// One window at a time draws nothing while locked; unlocking repaints it. NULL unlocks.
BOOL WINAPI LockWindowUpdate(HWND window);
// The window takes the region (window coordinates) and deletes it when replaced or destroyed;
// hit testing, drawing and the screen follow it.
int WINAPI SetWindowRgn(HWND window, HRGN region, BOOL redraw);
int WINAPI GetWindowRgn(HWND window, HRGN region);
BOOL WINAPI SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
BOOL WINAPI GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
BOOL WINAPI UpdateLayeredWindow(HWND window, HDC screen, POINT* position, SIZE* size, HDC source,
                                POINT* sourcePosition, COLORREF key, BLENDFUNCTION* blend,
                                DWORD flags);
// A stock brush of the system colour (never deleted).
HBRUSH WINAPI GetSysColorBrush(int index);
// A button's frame in the system colours: a check box, a radio button or a push button
// (DFC_BUTTON); DFCS_CHECKED marks the box or the dot, DFCS_PUSHED sinks the push button,
// DFCS_FLAT and DFCS_MONO draw one-pixel frames. FALSE for another kind.
BOOL WINAPI DrawFrameControl(HDC dc, LPRECT rect, UINT kind, UINT state);
