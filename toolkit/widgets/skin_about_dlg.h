// CTWSkinAboutDlg: the skinned About box: the program's icon, two lines of version text whose
// addresses are links, and a skinned OK button.
#pragma once

#include "widgets/about_dlg.h"
#include "widgets/cool_button.h"
#include "widgets/hyperlink_static.h"
#include "widgets/tw_skin_dialog.h"

class CTWSkinAboutDlg : public CTWSkinDialog {
 public:
  explicit CTWSkinAboutDlg(UINT iconId, CWnd* parent = nullptr);
  ~CTWSkinAboutDlg() override;

  /// The two lines of text and the product named in the title, set before the box runs.
  void SetTexts(LPCSTR first, LPCSTR second, LPCSTR product);

  CString m_strText1;
  CString m_strText2;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CCoolButton m_btnOk;
  CHyperLinkStatic m_text1;
  CHyperLinkStatic m_text2;
  UINT m_nIconId;
  HICON m_hIcon = nullptr;
  CString m_strProduct;
};
