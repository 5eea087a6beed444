// The plain and the skinned own message box.
#include "resource_ids.h"
#include "widgets/tw_msg_box_dlg.h"

#include "afx_res.h"
#include "widgets/tw_skin_env.h"

namespace {

// Posted when the box is to take an answer at once (a scripted one, or the default button when
// no person is at the screen).
constexpr UINT kAnswerNow = WM_APP + 0x141;

// Gives an empty text when the string does not load, and cuts longer ones at 1023 characters.
CString TextOfString(UINT id) {
  char text[1024] = "";
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return CString(text);
}

void ShowIconControl(CStatic& icon, HICON system) {
  icon.SetIcon(system);
  icon.ShowWindow(SW_SHOW);
}

}  // namespace

// ---- CTWPlainMsgBox ----

IMPLEMENT_DYNAMIC(CTWPlainMsgBox, CDialog)

BEGIN_MESSAGE_MAP(CTWPlainMsgBox, CDialog)
  ON_BN_CLICKED(IDC_TW_MSG_BOX_BUTTON1, OnButton1)
  ON_BN_CLICKED(IDC_TW_MSG_BOX_BUTTON2, EndWithResult)
  ON_BN_CLICKED(IDC_TW_MSG_BOX_BUTTON3, OnButton3)
  ON_WM_TIMER()
  ON_MESSAGE(kAnswerNow, OnAnswerNow)
END_MESSAGE_MAP()

CTWPlainMsgBox::CTWPlainMsgBox(BOOL wantText, LPCSTR text, UINT style, int seconds)
    : CDialog(IDD_TW_PLAIN_MSG_BOX), m_box(wantText, text, style, seconds) {}
// The short constructors pass FALSE for wantText, so these boxes have no entry field.
CTWPlainMsgBox::CTWPlainMsgBox(LPCSTR text, UINT style, int seconds) : CTWPlainMsgBox(FALSE, text, style, seconds) {}
CTWPlainMsgBox::CTWPlainMsgBox(UINT stringId, UINT style, int seconds)
    : CTWPlainMsgBox(FALSE, TextOfString(stringId), style, seconds) {}

// The base class calls this from OnInitDialog, to attach and fill the controls, and again from
// OnOK, to read the fields back.
void CTWPlainMsgBox::DoDataExchange(CDataExchange* pDX) { m_box.Exchange(pDX, m_text); }

void CTWPlainMsgBox::OnSetFont(CFont* pFont) {
  // The font arrives before OnInitDialog runs, where Layout measures the text with it.
  m_box.m_pFont = pFont;
  CDialog::OnSetFont(pFont);
}

BOOL CTWPlainMsgBox::OnInitDialog() {
  // Must come first: it runs DoDataExchange, which attaches m_text and fills in the message.
  CDialog::OnInitDialog();
  m_icon.SubclassDlgItem(IDC_TW_MSG_BOX_ICON, this);
  m_countdown.SubclassDlgItem(IDC_TW_MSG_BOX_COUNTDOWN, this);
  m_button1.SubclassDlgItem(IDC_TW_MSG_BOX_BUTTON1, this);
  m_button2.SubclassDlgItem(IDC_TW_MSG_BOX_BUTTON2, this);
  m_button3.SubclassDlgItem(IDC_TW_MSG_BOX_BUTTON3, this);
  ShowIconControl(m_icon, CTWMsgBoxCore::SystemIcon(m_box.m_nStyle));
  // The order counts from here on: the button set decides the default button and the row's width,
  // and the size must be final before the box is centred.
  m_box.SetUpButtons(*this, m_buttons);
  m_box.SetDefaultButton(*this, m_buttons);
  SIZE client = m_box.Layout(*this, true, POINT{0, 0}, m_buttons);
  // Layout returns a client size; the window also needs its frame and caption, added here for a
  // box without a menu.
  CRect frame(0, 0, client.cx, client.cy);
  ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_box.StartCountdown(*this);
  CenterWindow();
  // Posted so that the answer is handled only after initialisation has returned.
  if (int answer = m_box.Shown(*this)) PostMessage(kAnswerNow, static_cast<WPARAM>(answer));
  return FALSE;  // the focus is on the default button
}

// The three handlers pass the button's position, which Press turns into the result of the current
// set.
void CTWPlainMsgBox::OnButton1() { m_box.Press(*this, 0); }
void CTWPlainMsgBox::EndWithResult() { m_box.Press(*this, 1); }
void CTWPlainMsgBox::OnButton3() { m_box.Press(*this, 2); }

void CTWPlainMsgBox::OnTimer(UINT_PTR id) {
  Default();
  // Comes last because it may end the dialog.
  m_box.Tick(*this);
}

LRESULT CTWPlainMsgBox::OnAnswerNow(WPARAM wParam, LPARAM) {
  m_box.Answer(*this, static_cast<int>(wParam));
  return 0;
}

// ---- CTWMsgBox ----

IMPLEMENT_DYNAMIC(CTWMsgBox, CTWSkinDialog)

BEGIN_MESSAGE_MAP(CTWMsgBox, CTWSkinDialog)
  ON_BN_CLICKED(IDC_TW_MSG_BOX_BUTTON1, OnButton1)
  ON_BN_CLICKED(IDC_TW_MSG_BOX_BUTTON2, EndWithResult)
  ON_BN_CLICKED(IDC_TW_MSG_BOX_BUTTON3, OnButton3)
  ON_WM_TIMER()
  ON_MESSAGE(kAnswerNow, OnAnswerNow)
END_MESSAGE_MAP()

CTWMsgBox::CTWMsgBox(BOOL wantText, LPCSTR text, UINT style, int seconds)
    : CTWSkinDialog(IDD_TW_MSG_BOX), m_box(wantText, text, style, seconds) {
  // Set before the window exists, since OnInitDialog reads the section for the button strips and
  // the icon.
  SetSkinSection("MsgBox");
}
CTWMsgBox::CTWMsgBox(LPCSTR text, UINT style, int seconds) : CTWMsgBox(FALSE, text, style, seconds) {}
CTWMsgBox::CTWMsgBox(UINT stringId, UINT style, int seconds) : CTWMsgBox(FALSE, TextOfString(stringId), style, seconds) {}

CTWMsgBox::~CTWMsgBox() {
  // Only the skin icon is kept in m_hIcon and destroyed here; the shared system icon goes straight
  // to the control.
  if (m_hIcon) DestroyIcon(m_hIcon);
}

void CTWMsgBox::DoDataExchange(CDataExchange* pDX) { m_box.Exchange(pDX, m_text); }

void CTWMsgBox::OnSetFont(CFont* pFont) {
  m_box.m_pFont = pFont;
  CTWSkinDialog::OnSetFont(pFont);
}

// The icon of the style from the box's own section: a theme-module icon resource or an icon
// file of the skin folder, at 64 x 64; nothing when the key is empty or the icon does not load.
void CTWMsgBox::LoadSkinIcon() {
  const char* key;
  switch (m_box.m_nStyle & MB_ICONMASK) {
    case MB_ICONHAND: key = "ICONHAND"; break;
    case MB_ICONQUESTION: key = "ICONQUESTION"; break;
    case MB_ICONEXCLAMATION: key = "ICONEXCLAMATION"; break;
    case MB_ICONASTERISK: key = "ICONASTERISK"; break;
    // A style without icon bits has its own key, different from the one for MB_ICONEXCLAMATION.
    default: key = "IDI_EXCLAMATION"; break;
  }
  m_hIcon = TWSkinLoadIcon(GetSkinSection(), key);
}

// Follows the plain box's steps, but attaches the buttons through their skin, may replace the icon
// control by a drawn icon, and makes room for the skin's frame inside the window.
BOOL CTWMsgBox::OnInitDialog() {
  CTWSkinDialog::OnInitDialog();
  m_icon.SubclassDlgItem(IDC_TW_MSG_BOX_ICON, this);
  m_countdown.SubclassDlgItem(IDC_TW_MSG_BOX_COUNTDOWN, this);
  // Each button of the set is skinned from its key; a strip that does not load leaves the
  // button's own fallback.
  const char* keys[3];
  CTWMsgBoxCore::ButtonSkinKeys(m_box.m_nStyle, keys);
  CCoolButton* buttons[3] = {&m_button1, &m_button2, &m_button3};
  for (int i = 0; i < 3; ++i) {
    const UINT id = IDC_TW_MSG_BOX_BUTTON1 + i;
    // Keys are null for buttons the set does not use, so those get no strip.
    if (keys[i]) buttons[i]->LoadSkin(this, id, GetSkinSection(), keys[i], 0, 0, TRUE);
    // Attaches a button only if LoadSkin has not done so, because a window can be subclassed by
    // one object only. Unused buttons need this too, as SetUpButtons hides them through their
    // objects.
    if (!buttons[i]->GetSafeHwnd()) buttons[i]->SubclassDlgItem(id, this);
  }
  LoadSkinIcon();
  // Layout still moves the hidden control, which OnDrawForeground passes on with the skin icon.
  if (m_hIcon) m_icon.ShowWindow(SW_HIDE);
  else ShowIconControl(m_icon, CTWMsgBoxCore::SystemIcon(m_box.m_nStyle));
  m_box.SetUpButtons(*this, m_buttons);
  m_box.SetDefaultButton(*this, m_buttons);
  const int border = GetBorderWidth();
  // With a frame picture the content starts below the drawn caption, otherwise just inside the
  // border.
  const int top = IsSkinned() && GetFramePicture().GetSafeHandle() ? GetCaptionHeight() : border;
  SIZE client = m_box.Layout(*this, true, POINT{border, top}, m_buttons);
  // Frame and caption are added by hand: content of 300 x 120 with a border of 4 and a top of 28
  // makes a window of 308 x 152.
  SetWindowPos(nullptr, 0, 0, client.cx + 2 * border, client.cy + top + border,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_text.SetTextColor(GetControlTextColor());
  GetCaptionButtons().ShowButton(SW_HIDE, 0);  // Esc and the close button do not answer
  m_box.StartCountdown(*this);
  CenterWindow();
  // As in the plain box, 0 means that the box waits for the user or the countdown.
  if (int answer = m_box.Shown(*this)) PostMessage(kAnswerNow, static_cast<WPARAM>(answer));
  return FALSE;
}

void CTWMsgBox::OnDrawForeground(CDC* dc) { DrawIconAt(dc, m_hIcon, m_icon); }

void CTWMsgBox::OnButton1() { m_box.Press(*this, 0); }
void CTWMsgBox::EndWithResult() { m_box.Press(*this, 1); }
void CTWMsgBox::OnButton3() { m_box.Press(*this, 2); }

void CTWMsgBox::OnTimer(UINT_PTR id) {
  Default();
  m_box.Tick(*this);
}

LRESULT CTWMsgBox::OnAnswerNow(WPARAM wParam, LPARAM) {
  // The message carries the answer in wParam, as OnInitDialog posted it.
  m_box.Answer(*this, static_cast<int>(wParam));
  return 0;
}
