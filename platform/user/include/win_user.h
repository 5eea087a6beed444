// The window system's calls of the stand-in: messages, windows, input, the headless message box.
#pragma once

#include <string>
#include <vector>

#include "win_types.h"
#include "win_message.h"
#include "win_window.h"
#include "win_input.h"
#include "win_paint.h"
#include "win_dialog.h"
#include "win_controls.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040u
#define MB_ICONASTERISK MB_ICONINFORMATION
#define MB_ICONMASK 0x000000F0u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Shows a message box and returns the button chosen. Headless: the answer scripted by a test, else
// the first button of the style (the text is written to stderr).
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace tarvo::user {

// A message box as it was shown (texts in code page 936).
struct ShownMessageBox {
  std::string text;
  std::string caption;
  UINT style = 0;
};

// Queues the answer of the next message box (answers are used in the order queued).
void ScriptMessageBoxAnswer(int answer);
// Every message box shown so far, oldest first.
std::vector<ShownMessageBox> ShownMessageBoxes();
// Forgets the shown message boxes and the answers not yet used.
void ResetMessageBoxes();

}  // namespace tarvo::user
