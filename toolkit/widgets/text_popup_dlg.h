// CTWTextPopupDlg: the plain popup that asks the user to wait: an icon, one line of text sized to
// fit, and a cancel button when asked for.
#pragma once

#include "afx_ctrl.h"
#include "afx_dlg.h"
#include "resource_ids.h"

class CTWTextPopupDlg : public CDialog {
 public:
  /// A non-null text (non-zero id) is shown at once, without the cancel button.
  CTWTextPopupDlg(LPCSTR text, BOOL cancel, CWnd* owner);
  CTWTextPopupDlg(UINT textId, BOOL cancel, CWnd* owner);
  ~CTWTextPopupDlg() override;

  /// Shows the popup (made on first use) with the text, with or without the cancel button,
  /// centred on the owner. Nothing when the dialog cannot be made.
  void ShowText(LPCSTR text, BOOL cancel);
  void ShowTextId(UINT textId, BOOL cancel);
  /// Keeps the popup above other windows; it then shows its caption.
  void SetTopMost();

  /// Set by the cancel button or Esc; the owner polls it. Cleared by ShowText.
  BOOL IsCancelled() const { return m_bCancelled; }
  BOOL IsCreated() const { return m_bCreated; }
  const CString& GetText() const { return m_strText; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSetFont(CFont* font) override { m_pFont = font; }
  // Only marks the popup cancelled: the owner decides when it goes.
  void OnCancel() override { m_bCancelled = TRUE; }
  // Enter does not close a popup its owner still shows.
  void OnOK() override {}
  void OnCancelButton() { OnCancel(); }
  DECLARE_MESSAGE_MAP()

 private:
  CButton m_btnCancel;
  CStatic m_icon;
  CStatic m_textCtrl;
  CString m_strText;
  BOOL m_bShowCancel = FALSE;
  BOOL m_bCancelled = FALSE;
  BOOL m_bCreated = FALSE;
  CWnd* m_pOwner = nullptr;
  CFont* m_pFont = nullptr;
  // From the template: the client height below the cancel button, and above the icon.
  int m_nButtonMargin = 0;
  int m_nTopMargin = 0;
  BOOL m_bTopMost = FALSE;
};
