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
#include "win_commctrl.h"
#include "win_menu.h"
#include "win_commdlg.h"
#include "win_display.h"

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
#define MB_USERICON 0x00000080u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Shows a modal message box (the owner disabled meanwhile) with the style's buttons, icon and
// default button, and returns the button chosen. Without a person at a display: the answer
// scripted by a test, else the default button (the text is then written to stderr).
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

typedef void(CALLBACK* MSGBOXCALLBACK)(struct tagHELPINFO* help);
typedef struct tagMSGBOXPARAMSA {
  UINT cbSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpszText;
  LPCSTR lpszCaption;
  DWORD dwStyle;
  LPCSTR lpszIcon;  // with MB_USERICON: the icon resource of hInstance
  DWORD_PTR dwContextHelpId;
  MSGBOXCALLBACK lpfnMsgBoxCallback;
  DWORD dwLanguageId;
} MSGBOXPARAMSA, *LPMSGBOXPARAMSA;
typedef const MSGBOXPARAMSA* LPCMSGBOXPARAMSA;

// MessageBoxA with the parameters in a record; MB_USERICON shows the icon resource lpszIcon of
// hInstance. 0 for a record of the wrong size.
int WINAPI MessageBoxIndirectA(LPCMSGBOXPARAMSA params);

namespace tarvo::user {

// A message box as it was shown (texts in code page 936).
struct ShownMessageBox {
  std::string text;
  std::string caption;
  UINT style = 0;
  std::vector<int> buttons;  // their ids, left to right
  int defaultButton = 0;
  UINT icon = 0;             // MB_ICON* of the style, 0 for none
  int answer = 0;            // what the box returned
};

// Queues the answer of the next message box (answers are used in the order queued).
void ScriptMessageBoxAnswer(int answer);
// Every message box shown so far, oldest first.
std::vector<ShownMessageBox> ShownMessageBoxes();
// Forgets the shown message boxes and the answers not yet used.
void ResetMessageBoxes();
// For message boxes the program draws itself, so that tests script and read them alike: the
// answer to give at once (the next scripted one, else, without a person at the screen, the
// default button, told on stderr; 0 means wait for the person), and the record of a box shown.
int TakeMessageBoxAnswer(const ShownMessageBox& shown);
void RecordMessageBox(const ShownMessageBox& shown);

}  // namespace tarvo::user
