// The plain text popup: made on first use, re-laid out around its text on every show.
#include "resource_ids.h"
#include "widgets/text_popup_dlg.h"

#include <algorithm>

#include "afx_res.h"

namespace {

// Shows a wait message in a modeless dialog whose size follows its text. ShowText does the work:
// it creates the window on the first call, hides it, puts the text in through UpdateData, then
// works out the text, button and window sizes in that order, as each rests on the one before, and
// shows the result. By then OnInitDialog has saved the template's margins, before any control
// moves. Cancelling only sets a flag, which the next ShowText clears.
CString LoadText(UINT id) {
  // Stays empty when the string cannot be loaded; a longer string is cut to 1023 characters and
  // the terminator.
  char text[1024] = "";
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTWTextPopupDlg, CDialog)
  ON_BN_CLICKED(IDC_TW_POPUP_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CTWTextPopupDlg::CTWTextPopupDlg(LPCSTR text, BOOL cancel, CWnd* owner)
    : CDialog(IDD_TW_TEXT_POPUP, nullptr), m_bShowCancel(cancel), m_pOwner(owner) {
  if (text) ShowText(text, FALSE);
}

CTWTextPopupDlg::CTWTextPopupDlg(UINT textId, BOOL cancel, CWnd* owner)
    : CDialog(IDD_TW_TEXT_POPUP, nullptr), m_bShowCancel(cancel), m_pOwner(owner) {
  if (textId) ShowTextId(textId, FALSE);
}

CTWTextPopupDlg::~CTWTextPopupDlg() {
  if (m_bCreated && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CTWTextPopupDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_TW_POPUP_CANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_TW_POPUP_ICON, m_icon);
  DDX_Control(pDX, IDC_TW_POPUP_TEXT, m_textCtrl);
  DDX_Text(pDX, IDC_TW_POPUP_TEXT, m_strText);
}

BOOL CTWTextPopupDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the control members used below.
  CDialog::OnInitDialog();
  CRect client, button, icon;
  GetClientRect(&client);
  m_btnCancel.GetWindowRect(&button);
  ScreenToClient(&button);
  m_icon.GetWindowRect(&icon);
  ScreenToClient(&icon);
  m_nButtonMargin = client.bottom - button.bottom;
  m_nTopMargin = icon.top;
  m_icon.SetIcon(::LoadIconA(nullptr, IDI_ASTERISK));
  return TRUE;
}

void CTWTextPopupDlg::ShowTextId(UINT textId, BOOL cancel) { ShowText(LoadText(textId), cancel); }

void CTWTextPopupDlg::ShowText(LPCSTR text, BOOL cancel) {
  if (!m_bCreated) {
    if (!Create(IDD_TW_TEXT_POPUP, nullptr)) return;
    m_bCreated = TRUE;
  }
  m_bShowCancel = cancel;
  m_bCancelled = FALSE;
  ShowWindow(SW_HIDE);

  m_strText = text ? text : "";
  UpdateData(FALSE);
  CSize extent;
  {
    CClientDC dc(&m_textCtrl);
    // A fresh DC holds the system font, so the dialog's own font is selected first, or the text
    // would be measured in the wrong one.
    CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    extent = dc.GetTextExtent(m_strText);
    if (old) dc.SelectObject(old);
  }
  CRect textRect;
  m_textCtrl.GetWindowRect(&textRect);
  ScreenToClient(&textRect);
  textRect.right = textRect.left + extent.cx;
  textRect.bottom = textRect.top + extent.cy + 2;
  m_textCtrl.MoveWindow(&textRect);

  const bool caption = m_bTopMost || m_bShowCancel;
  // Must come before the measuring below, since the caption changes the frame height.
  ModifyStyle(caption ? 0 : WS_CAPTION, caption ? WS_CAPTION : 0, SWP_FRAMECHANGED);
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const int frame = window.Height() - client.Height();  // caption and borders as they now are
  const int width = textRect.right + 32;
  CRect icon;
  m_icon.GetWindowRect(&icon);
  ScreenToClient(&icon);
  const int contentBottom = std::max(textRect.bottom, icon.bottom);
  int height;
  if (m_bShowCancel) {
    CRect button;
    m_btnCancel.GetWindowRect(&button);
    ScreenToClient(&button);
    const int top = contentBottom + 8;
    const int left = (textRect.left + textRect.right - button.Width()) / 2;
    m_btnCancel.MoveWindow(left, top, button.Width(), button.Height());
    m_btnCancel.ShowWindow(SW_SHOW);
    // With content ending at 40, a button 23 high, a margin of 10 and a frame of 28, top is 48 and
    // the height 109.
    height = top + button.Height() + m_nButtonMargin + frame;
  } else {
    // A hidden button keeps no focus, or Enter would still press it.
    if (::GetFocus() == m_btnCancel.m_hWnd) ::SetFocus(nullptr);
    m_btnCancel.ShowWindow(SW_HIDE);
    height = contentBottom + m_nTopMargin + frame;
  }
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow(m_pOwner);
  ShowWindow(SW_SHOW);
  UpdateWindow();
}

void CTWTextPopupDlg::SetTopMost() {
  m_bTopMost = TRUE;
  // The caption follows at the next ShowText, which is where the style is set.
  if (m_bCreated) SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
