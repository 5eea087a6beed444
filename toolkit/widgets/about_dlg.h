// CTWAboutDlg: the plain About box with the program's icon and two lines of version text.
#pragma once

#include "afx_ctrl.h"
#include "afx_dlg.h"
#include "resource_ids.h"

class CTWAboutDlg : public CDialog {
 public:
  /// `iconId`: the icon resource of the resource library the box shows (none: the icon stays empty).
  explicit CTWAboutDlg(UINT iconId, CWnd* parent = nullptr);
  ~CTWAboutDlg() override;

  /// The two lines of text and the product named in the title, set before the box runs.
  void SetTexts(LPCSTR first, LPCSTR second, LPCSTR product);

  CString m_strText1;
  CString m_strText2;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  UINT m_nIconId;
  HICON m_hIcon = nullptr;
  CString m_strProduct;
};

/// What both About boxes show at start: the icon (loaded once into `icon`, which the box frees)
/// and the title string made with the product's name.
void ShowAboutIconAndTitle(CDialog& dialog, UINT iconId, HICON& icon, LPCSTR product);
