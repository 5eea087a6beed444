// Dialogs: CDialog (modal and modeless, from a template of the resource module) and dialog data
// exchange (CDataExchange with the DDX_ and DDV_ functions).
#pragma once

#include "afx_wnd.h"

// One run of a window's DoDataExchange: loading the controls from the members (FALSE) or saving
// and validating the controls' values into them (TRUE).
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  // The control with the id, remembered as the one a failure puts the focus back on. Throws
  // CNotSupportedException* when the window has no such control.
  HWND PrepareCtrl(int nIDC);
  // As PrepareCtrl, for an edit control (whose text a failure selects).
  HWND PrepareEditCtrl(int nIDC);
  // Ends the exchange: when saving, the focus goes to the last control prepared (its text
  // selected when it is an edit control); throws CUserException*.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

// The text of control nIDC and the value: as it stands, or as a signed or unsigned decimal number.
// A number that does not parse is refused with a message box (and the exchange fails).
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
// A check box's state (0, 1, or 2 for the third state).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio button in the group that begins with control nIDC (-1: none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Binds the control object to control nIDC of the dialog (subclassed) the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// On saving, refuses a text longer than nChars; on loading, limits the last edit control to it.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
// On saving, refuses a value outside minVal..maxVal.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);

// The dialog procedure of the framework's dialogs: WM_INITDIALOG runs CDialog::OnInitDialog;
// everything else is left to the window object's message map and the dialog's default handling.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A dialog window object. Its template is a dialog resource found through the resource handle
// (by id or name) or a template in memory. DoModal runs it in the window system's modal loop,
// where the messages still pass the windows' PreTranslateMessage; Create makes it modeless.
class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Runs the dialog until EndDialog; answers its result, or -1 when it cannot be made.
  virtual INT_PTR DoModal();
  // Makes the dialog modeless (owned by the parent, else the main window); FALSE on failure.
  using CWnd::Create;  // takes more arguments than these two, as afx_ctrl.h's controls
  virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
  // Makes DoModal run the template in memory.
  BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

  // Ends a modal run with the result (a modeless dialog is hidden).
  void EndDialog(int nResult);
  void NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }
  // The default button's id in the low word and DC_HASDEFID in the high word, or 0.
  DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }
  void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

  // Loads the controls (UpdateData(FALSE)); TRUE lets the dialog give the focus to its first
  // control.
  virtual BOOL OnInitDialog();
  // The dialog's font, before the controls are made (templates with a font only).
  virtual void OnSetFont(CFont* pFont) {}
  // IDOK: saves and validates the controls, then ends with IDOK; a failure keeps the dialog open.
  virtual void OnOK();
  // IDCANCEL: ends with IDCANCEL.
  virtual void OnCancel();
  // Keys for the dialog and its controls go through the dialog manager.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  LPCSTR m_lpszTemplateName = nullptr;
  LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  LRESULT HandleInitDialog(WPARAM, LPARAM);
  LRESULT HandleSetFont(WPARAM wParam, LPARAM);
  // Whether the dialog is centred over its owner when it starts: a pop-up whose template sets no
  // position (0, 0) and none of DS_CENTER, DS_CENTERMOUSE and DS_ABSALIGN.
  BOOL CheckAutoCenter();

  DECLARE_MESSAGE_MAP()

 private:
  HWND OwnerWindow() const;
};
