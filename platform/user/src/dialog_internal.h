// What the dialog sources and the system controls share: each dialog's state, focus moves within
// a dialog, the default control colours, and the system classes.
#pragma once

#include <memory>

#include "user_internal.h"
#include "win_controls.h"
#include "win_dialog.h"

namespace tarvo::user {

// What a dialog keeps besides its window: its font and base units, default button, the control
// to give the focus back to, and how a modal run ends.
struct DialogInfo {
  HFONT font = nullptr;
  bool ownsFont = false;
  int baseX = 0;  // dialog base units of the font (pixels per 4 and 8 dialog units)
  int baseY = 0;
  WORD defId = 0;
  HWND savedFocus = nullptr;
  DWORD templateStyle = 0;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // enabled again when the dialog ends
};

// The dialog's state (made on first use for a window of the dialog class); null for other windows.
std::shared_ptr<DialogInfo> DialogOf(HWND dialog);
// Drops the state of a dialog that is going away.
void ForgetDialog(HWND dialog);
// Moves the focus within a dialog as the dialog manager does: an edit control gets its whole text
// selected, a push button shows as the default while it has the focus.
void DialogSetFocus(HWND dialog, HWND control);
// The default brush (and text colours set on the DC) for a WM_CTLCOLOR* message.
HBRUSH DefaultCtlColor(HDC dc, UINT message);
// The window's WM_GETDLGCODE answer for the message (null: none).
UINT DlgCode(HWND control, const MSG* msg);

struct DialogTemplate;
// Builds a dialog from a template: the frame, its font, the controls, WM_INITDIALOG. `modal` leaves
// it hidden for RunModal, which shows it, runs the nested pump until EndDialog and destroys it.
HWND BuildDialog(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                 bool modal);
INT_PTR RunModal(HWND dialog, HWND owner);

// Registers the predefined and common control classes once; FindClass calls it.
void EnsureSystemClasses();
void RegisterDialogClass();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterHeaderClass();
void RegisterListViewClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterToolTipClass();
void RegisterProgressClass();
void RegisterUpDownClass();
void RegisterTabClass();
void RegisterMenuClass();

}  // namespace tarvo::user
