// CTWWaitDlg: the skinned box that asks the user to wait: an icon, one line of text and, when
// asked for, a cancel button; the owner polls whether it was cancelled.
#pragma once

#include "resource_ids.h"
#include "widgets/cool_button.h"
#include "widgets/hyperlink_static.h"
#include "widgets/tw_skin_dialog.h"

class CTWWaitDlg : public CTWSkinDialog {
 public:
  /// The skin section is "TWDLG_" and `section` ("Wait" when null). A non-null text (non-zero id)
  /// is shown at once, without the cancel button.
  CTWWaitDlg(LPCSTR text, BOOL cancel, CWnd* owner, LPCSTR section = nullptr);
  CTWWaitDlg(UINT textId, BOOL cancel, CWnd* owner, LPCSTR section = nullptr);
  ~CTWWaitDlg() override;

  /// Shows the box (made on first use) with the text, sized around it and centred on the owner;
  /// the caption shows when it is topmost, has the cancel button or `forceCaption` asks for it.
  void SetText(LPCSTR text, BOOL showCancel, BOOL forceCaption);
  void SetTextId(UINT textId, BOOL showCancel, BOOL forceCaption);
  /// Keeps the box above other windows.
  void SetTopMost();

  /// Set by the cancel button, the close button or Esc; cleared by every SetText.
  BOOL IsCancelled() const { return m_bCancelled; }
  BOOL IsCreated() const { return m_bCreated; }
  HICON GetSkinIcon() const { return m_hIcon; }

  void OnDrawForeground(CDC* dc) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSetFont(CFont* font) override { m_pFont = font; }
  // Only marks the box cancelled: the owner decides when it goes.
  void OnCancel() override { m_bCancelled = TRUE; }
  // Enter does not close it.
  void OnOK() override {}
  void OnCancelCommand() { OnCancel(); }
  DECLARE_MESSAGE_MAP()

 private:
  void Init(CWnd* owner, LPCSTR section);
  void LoadSkinIcon();
  void Layout(CSize text);

  CStatic m_icon;
  CCoolButton m_btnCancel;
  CHyperLinkStatic m_textCtrl;
  CString m_strText;
  BOOL m_bShowCancel = FALSE;
  BOOL m_bCancelled = FALSE;
  BOOL m_bCreated = FALSE;
  HICON m_hIcon = nullptr;
  CWnd* m_pOwner = nullptr;
  CFont* m_pFont = nullptr;
  BOOL m_bTopMost = FALSE;
};
