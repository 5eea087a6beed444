// The leave question's buttons.
#include "confirm_dlg.h"

#include "resource_ids.h"

// Ends the dialog with the clicked button's own ID; Cancel is left to CDialog.
BEGIN_MESSAGE_MAP(CConfirmDlg, CDialog)
  ON_BN_CLICKED(IDYES, OnYes)
  ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CConfirmDlg::CConfirmDlg(CWnd* parent) : CDialog(IDD_CONFIRM_LEAVE, parent) {}
