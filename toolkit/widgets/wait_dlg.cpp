// The skinned wait box: made on first use, laid out around its one line of text on every show.
#include "resource_ids.h"
#include "widgets/wait_dlg.h"

#include <algorithm>

#include "afx_res.h"
#include "widgets/tw_skin_env.h"

// Runs a modeless box that is resized each time its text changes. Both constructors pass the owner
// and skin section to Init and may then call SetText, which creates the window if there is none;
// OnInitDialog then loads the cancel button and the icon from that section. SetText fills the
// controls, measures the line and lets Layout place everything before the box is shown. Both
// button commands only set a flag, so the window lives until the destructor.
BEGIN_MESSAGE_MAP(CTWWaitDlg, CTWSkinDialog)
  ON_COMMAND(IDC_TW_POPUP_CANCEL, OnCancelCommand)
  ON_COMMAND(IDC_TW_SKIN_CLOSE, OnCancelCommand)
END_MESSAGE_MAP()

CTWWaitDlg::CTWWaitDlg(LPCSTR text, BOOL cancel, CWnd* owner, LPCSTR section) : CTWSkinDialog(IDD_TW_WAIT) {
  // Init must come before SetText, since creating the window reads the skin section and centring
  // reads the owner.
  Init(owner, section);
  m_bShowCancel = cancel;
  if (text) SetText(text, FALSE, FALSE);
}

CTWWaitDlg::CTWWaitDlg(UINT textId, BOOL cancel, CWnd* owner, LPCSTR section) : CTWSkinDialog(IDD_TW_WAIT) {
  Init(owner, section);
  m_bShowCancel = cancel;
  if (textId) SetTextId(textId, FALSE, FALSE);
}

void CTWWaitDlg::Init(CWnd* owner, LPCSTR section) {
  m_pOwner = owner;
  SetSkinSection(section ? section : "Wait");
}

CTWWaitDlg::~CTWWaitDlg() {
  // The window goes first, so nothing can still draw m_hIcon once the icon is destroyed.
  if (m_bCreated && ::IsWindow(m_hWnd)) DestroyWindow();
  if (m_hIcon) DestroyIcon(m_hIcon);
}

void CTWWaitDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_TW_POPUP_ICON, m_icon);
  DDX_Control(pDX, IDC_TW_POPUP_TEXT, m_textCtrl);
  DDX_Text(pDX, IDC_TW_POPUP_TEXT, m_strText);
}

BOOL CTWWaitDlg::OnInitDialog() {
  CTWSkinDialog::OnInitDialog();
  m_textCtrl.SetTextColor(GetControlTextColor());
  m_btnCancel.LoadSkin(this, IDC_TW_POPUP_CANCEL, GetSkinSection(), "IDCANCEL", 0, 0, TRUE);
  LoadSkinIcon();
  return TRUE;
}

void CTWWaitDlg::LoadSkinIcon() {
  // TWSkinLoadIcon hands over ownership, so a former icon is freed here before its handle is
  // overwritten.
  if (m_hIcon) DestroyIcon(m_hIcon);
  m_hIcon = TWSkinLoadIcon(GetSkinSection(), "Icon");
}

void CTWWaitDlg::OnDrawForeground(CDC* dc) { DrawIconAt(dc, m_hIcon, m_icon); }

void CTWWaitDlg::SetTextId(UINT textId, BOOL showCancel, BOOL forceCaption) {
  // Starts empty, so an id without a string gives an empty line; longer strings are cut to 1023
  // bytes.
  char text[1024] = "";
  LoadStringA(AfxGetResourceHandle(), textId, text, sizeof text);
  SetText(text, showCancel, forceCaption);
}

void CTWWaitDlg::SetText(LPCSTR text, BOOL showCancel, BOOL forceCaption) {
  m_bShowCancel = showCancel;
  m_bCancelled = FALSE;
  ShowTitle(m_bTopMost || showCancel || forceCaption);
  if (!m_bCreated) {
    if (!Create(IDD_TW_WAIT, nullptr)) return;
    // Set only after a successful Create, so after a failure the next SetText tries again.
    m_bCreated = TRUE;
  }
  ShowWindow(SW_HIDE);
  m_strText = text ? text : "";
  UpdateData(FALSE);
  CSize extent;
  {
    CClientDC dc(this);
    // Measures with the dialog's own font; the DC's default font would give a width that does not
    // match the drawn text.
    CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    extent = dc.GetTextExtent(m_strText);
    if (old) dc.SelectObject(old);
  }
  Layout(extent);
  CenterWindow(m_pOwner);
  ShowWindow(SW_SHOW);
  // RDW_UPDATENOW paints before returning, so the box is complete even if the caller then works on
  // without serving messages.
  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CTWWaitDlg::Layout(CSize text) {
  CRect window, inner;
  GetWindowRect(&window);
  GetInnerRect(&inner);
  // The frame is taken as equally thick on the sides and the bottom; what height remains is the
  // caption. A 210 x 130 window with a 200 x 100 inner area gives side 5 and caption 20.
  const int side = std::max(0, (window.Width() - inner.Width()) / 2);
  const int caption = std::max(0, window.Height() - inner.Height() - 2 * side);
  CRect button;
  m_btnCancel.GetWindowRect(&button);
  // The 56 is 48 left of the text and 8 right of it: a text 300 wide with side 5 gives 366, while
  // one 120 wide gets the minimum, 210.
  const int width = std::max(static_cast<int>(text.cx) + 56, 200) + 2 * side;
  int height = 48 + 2 * side + (m_bTopMost ? caption : 0);
  if (m_bShowCancel) height = button.Height() + 56 + caption + 2 * side;
  GetCaptionButtons().ShowButton(SW_HIDE, 0);
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

  // Read again because the resize changed the inner area the controls are placed in.
  GetInnerRect(&inner);
  CRect icon;
  m_icon.GetWindowRect(&icon);
  m_icon.MoveWindow(inner.left + 8, inner.top + 8, icon.Width(), icon.Height());
  m_icon.ShowWindow(m_hIcon ? SW_HIDE : SW_SHOW);  // a skin icon is drawn there instead
  m_textCtrl.MoveWindow(inner.left + 48, inner.top + 8 + (32 - text.cy) / 2, text.cx, icon.Height());
  if (m_bShowCancel) {
    m_btnCancel.MoveWindow(inner.left + (inner.Width() - button.Width()) / 2, inner.top + 48, button.Width(),
                           button.Height());
    m_btnCancel.ShowWindow(SW_SHOW);
  } else {
    // Focus leaves the button before it is hidden, or keystrokes would still go to an invisible
    // control.
    if (::GetFocus() == m_btnCancel.m_hWnd) ::SetFocus(nullptr);
    m_btnCancel.ShowWindow(SW_HIDE);
  }
}

void CTWWaitDlg::SetTopMost() {
  m_bTopMost = TRUE;
  if (m_bCreated) SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
