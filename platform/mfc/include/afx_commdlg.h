// The framework's common dialogs: file names (open and save) and colours, over the window
// system's common dialogs (scripted in tests).
#pragma once

#include "afx_dlg.h"

// The base of the common dialogs: run by the window system, not from a template.
class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd* pParentWnd) : CDialog(static_cast<LPCSTR>(nullptr), pParentWnd) {}

 protected:
  // The window the dialog belongs to: the parent, else the main window.
  HWND OwnerForDialog() const;
};

// Asks for a file to open or a name to save under. The filter is pairs of a description and
// patterns, each part ended by '|' ("Layouts (*.lay)|*.lay||").
class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  // IDOK with a name chosen, IDCANCEL otherwise.
  INT_PTR DoModal() override;

  // The chosen file's full path, its name with and without the extension, and the extension.
  CString GetPathName() const { return CString(m_ofn.lpstrFile); }
  CString GetFileName() const { return CString(m_szFileTitle); }
  CString GetFileTitle() const;
  CString GetFileExt() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

  OPENFILENAMEA m_ofn{};

 protected:
  BOOL m_bOpenFileDialog;
  CString m_strFilter;  // the filter with its parts ended by NUL, as the window system reads it
  CString m_strDefExt;
  char m_szFileTitle[64] = "";
  char m_szFileName[MAX_PATH] = "";
};

// Asks for a colour, starting from the one given; the sixteen custom colours are kept for the
// process's next colour dialogs.
class CColorDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  // IDOK with a colour chosen, IDCANCEL otherwise.
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr);
  static COLORREF* GetSavedCustomColors();

  CHOOSECOLORA m_cc{};
};
