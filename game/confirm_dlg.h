// CConfirmDlg: the three-way leave question of a close request during a game.
#pragma once

#include "afx_dlg.h"

/// Modal: Yes (IDYES, 6) proposes ending by agreement, No (IDNO, 7) leaves at once, Cancel
/// (IDCANCEL, 2) stays. The texts are the template's.
class CConfirmDlg : public CDialog {
 public:
  explicit CConfirmDlg(CWnd* parent = nullptr);

 protected:
  void OnYes() { EndDialog(IDYES); }
  void OnNo() { EndDialog(IDNO); }
  DECLARE_MESSAGE_MAP()
};
