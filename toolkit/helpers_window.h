// The helper library's window helpers: sliding a window off or onto an edge of the screen, and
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
