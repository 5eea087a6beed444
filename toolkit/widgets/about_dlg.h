// CTWAboutDlg: the plain About box with the program's icon and two lines of version text.
#pragma once

#include "afx_ctrl.h"
#include "afx_dlg.h"

/// Dialog resources of the About boxes in the resource library.
enum : UINT {
  IDD_TW_ABOUT = 29890,
  IDC_TW_ABOUT_TEXT1 = 29891,
  IDC_TW_ABOUT_TEXT2 = 29892,
  IDC_TW_ABOUT_ICON = 29893,
  IDS_TW_ABOUT_TITLE = 29933,  // "关于%s", with the product name
};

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
