// The skinned About box: laid out inside the skin's frame when it starts.
#include "resource_ids.h"
#include "widgets/skin_about_dlg.h"

#include "afx_res.h"

// Runs an About box whose template is laid out without a frame and then fitted into the skin's.
// The caller supplies texts through SetTexts before the box runs; OnInitDialog sizes the window,
// shifts the controls, copies the texts into them and sets the icon and title. The icon handle
// belongs to the dialog and is released when the window or the object goes.
BEGIN_MESSAGE_MAP(CTWSkinAboutDlg, CTWSkinDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTWSkinAboutDlg::CTWSkinAboutDlg(UINT iconId, CWnd* parent)
    : CTWSkinDialog(IDD_TW_SKIN_ABOUT, parent), m_nIconId(iconId) {
  SetSkinSection("About");
}

CTWSkinAboutDlg::~CTWSkinAboutDlg() {
  // Covers an icon still held when OnDestroy has not run; OnDestroy clears the handle, so it is
  // not destroyed twice.
  if (m_hIcon) DestroyIcon(m_hIcon);
}

void CTWSkinAboutDlg::SetTexts(LPCSTR first, LPCSTR second, LPCSTR product) {
  m_strText1 = first ? first : "";
  m_strText2 = second ? second : "";
  m_strProduct = product ? product : "";
}

void CTWSkinAboutDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_TW_ABOUT_TEXT1, m_text1);
  DDX_Control(pDX, IDC_TW_ABOUT_TEXT2, m_text2);
  DDX_Text(pDX, IDC_TW_ABOUT_TEXT1, m_strText1);
  DDX_Text(pDX, IDC_TW_ABOUT_TEXT2, m_strText2);
}

BOOL CTWSkinAboutDlg::OnInitDialog() {
  CTWSkinDialog::OnInitDialog();
  m_btnOk.LoadSkin(this, IDOK, GetSkinSection(), "IDOK", 0, 0, TRUE);
  const int border = IsSkinned() ? GetBorderWidth() : 0;
  const int caption = IsSkinned() ? GetCaptionHeight() : 0;
  // Grows the box by the skin's frame: border 4 and caption 24 give 340 x 113. This precedes
  // GetInnerRect and CenterWindow, which work on the final size.
  SetWindowPos(nullptr, 0, 0, 332 + 2 * border, 85 + border + caption, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect inner;
  GetInnerRect(&inner);
  for (int id : {static_cast<int>(IDC_TW_ABOUT_ICON), static_cast<int>(IDC_TW_ABOUT_TEXT1),
                 static_cast<int>(IDC_TW_ABOUT_TEXT2), static_cast<int>(IDOK)}) {
    CWnd* item = GetDlgItem(id);
    if (!item) continue;
    CRect r;
    item->GetWindowRect(&r);
    ScreenToClient(&r);
    // MoveWindow takes client coordinates, hence the conversion above. With an inner area starting
    // at (4, 24), a control at (10, 8) moves to (14, 32).
    r.OffsetRect(inner.left, inner.top);
    item->MoveWindow(&r);
  }
  m_text1.SetTextColor(GetControlTextColor());
  m_text2.SetTextColor(GetControlTextColor());
  CenterWindow(GetParent());
  UpdateData(FALSE);
  ShowAboutIconAndTitle(*this, m_nIconId, m_hIcon, m_strProduct);
  return TRUE;
}

void CTWSkinAboutDlg::OnDestroy() {
  if (m_hIcon) DestroyIcon(m_hIcon);
  m_hIcon = nullptr;
  CTWSkinDialog::OnDestroy();
}
