// The helper library's window and display helpers: sliding a window off or onto an edge of the
// screen, the display mode, a message box with an icon of a module, a file's shell icon, and
// starting the default mail program.
#pragma once

#include "windows.h"

/// The screen edge a window slides across.
enum TWSlideEdge { kSlideLeft, kSlideTop, kSlideRight, kSlideBottom };

/// Moves the window from where it is until it is just past `edge` of the screen, over `ms`
/// milliseconds, repositioning it at every tick and updating it and the desktop.
BOOL SlideWindowOut(HWND window, TWSlideEdge edge, DWORD ms);
/// Moves the window from just past `edge` of the screen to where it is now, over `ms` milliseconds.
BOOL SlideWindowIn(HWND window, TWSlideEdge edge, DWORD ms);

/// Starts the default mail program named under HKEY_LOCAL_MACHINE "SOFTWARE\Clients\Mail" with its
/// open command (environment references expanded); FALSE when none is set or it cannot start.
BOOL LaunchMailClient();

/// Switches the display to `width` x `height` at `bitsPerPixel` on its current frequency: the mode
/// is tested first, then set and kept (CDS_UPDATEREGISTRY). TRUE when the display took it.
BOOL ChangeScreenResolution(int width, int height, int bitsPerPixel);

/// A message box showing the icon resource `icon` of `module` (the current resource module when
/// NULL) beside `text`; returns the button chosen, 0 when the box could not be shown.
int ShowMessageBoxWithIcon(HWND owner, LPCSTR text, LPCSTR caption, UINT style, LPCSTR icon,
                           HINSTANCE module = nullptr);

/// The shell's icon of the file at `path`, small (16 x 16) or large (32 x 32); the caller destroys
/// it. NULL when the file is missing.
HICON GetShellFileInfo(LPCSTR path, BOOL small);
