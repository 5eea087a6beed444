// The plain About box: its icon, title and texts, set up when it starts.
#include "resource_ids.h"
#include "widgets/about_dlg.h"

#include "afx_res.h"

CTWAboutDlg::CTWAboutDlg(UINT iconId, CWnd* parent) : CDialog(IDD_TW_ABOUT, parent), m_nIconId(iconId) {}

CTWAboutDlg::~CTWAboutDlg() {
  if (m_hIcon) DestroyIcon(m_hIcon);
}

void CTWAboutDlg::SetTexts(LPCSTR first, LPCSTR second, LPCSTR product) {
  // A null text becomes an empty string. The texts must be set before the box runs, because the
  // controls are filled from them once, at its start.
  m_strText1 = first ? first : "";
  m_strText2 = second ? second : "";
  m_strProduct = product ? product : "";
}

void ShowAboutIconAndTitle(CDialog& dialog, UINT iconId, HICON& icon, LPCSTR product) {
  if (iconId && !icon) icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId));
  if (icon) dialog.SendDlgItemMessage(IDC_TW_ABOUT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon));
  char format[256] = "";
  // Without the title string the dialog keeps the caption of its template. The product is the only
  // argument, so the string may hold just one text placeholder.
  if (LoadStringA(AfxGetResourceHandle(), IDS_TW_ABOUT_TITLE, format, sizeof format) > 0) {
    CString title;
    title.Format(format, product);
    dialog.SetWindowText(title);
  }
}

void CTWAboutDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_TW_ABOUT_TEXT1, m_strText1);
  DDX_Text(pDX, IDC_TW_ABOUT_TEXT2, m_strText2);
}

BOOL CTWAboutDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which moves the two texts into their controls.
  CDialog::OnInitDialog();
  ShowAboutIconAndTitle(*this, m_nIconId, m_hIcon, m_strProduct);
  return TRUE;
}
