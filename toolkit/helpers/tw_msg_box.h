// The program's own message boxes: the entries every failure and question of the system goes
// through.
#pragma once

#include <windows.h>

/// Shows `text` with the MB_ button set, icon and default button of `style`; closes itself after
/// `seconds` when not 0. Returns the answer (IDOK ... IDNO), the time-out result, or -1 when the box
/// cannot be shown.
int TWMessageBoxEx(LPCSTR text, UINT style, UINT seconds);
/// As TWMessageBoxEx, with the text of string `id` of the resource library.
int TWMessageBox(UINT id, UINT style, UINT seconds);
/// As TWMessageBoxEx, asking for a line of text (style bit 31: the second field) when `entered` is
/// not null; *entered then receives a malloc'ed copy of what was typed (null when empty).
int TWMessageBoxText(LPCSTR text, UINT style, UINT seconds, char** entered);
/// Cancels the modes (captures, open menus) of the main window's children, then TWMessageBoxEx.
int TWMessageBoxExAfterEnum(LPCSTR text, UINT style, UINT seconds);
/// Cancels the modes of the main window's children, then TWMessageBox.
int TWMessageBoxAfterEnum(UINT id, UINT style, UINT seconds);
/// Posts WM_CANCELMODE to every child window (all levels) of the current thread's main window.
void CancelModesOfMainWindow();
