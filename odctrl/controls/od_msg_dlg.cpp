// CODMsgDlg: the button groups and the theme's captions for them, the template it runs from, its
// layout of icon, text and button row, the countdown and the results.
#include "od_msg_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "afx_app.h"
#include "od_theme.h"

IMPLEMENT_DYNAMIC(CODMsgDlg, CODDialog)

CODMsgDlg::Settings CODMsgDlg::s_look;

namespace {

constexpr char kMsgDlgSection[] = "ODMsgDlg";
// The order must follow the string constants, because entry i is read into strings[i] and the code
// then looks it up by constant.
constexpr const char* kStringKeys[CODMsgDlg::kStrings] = {
    "MB_ICONWARNING",   "MB_ICONINFORMATION", "MB_ICONQUESTION", "MB_ICONSTOP",   "MB_ABORTRETRYIGNORE",
    "MB_OKCANCEL",      "MB_RETRYCANCEL",     "MB_YESNO",        "MB_YESNOCANCEL", "MB_OK"};
constexpr int kMargin = 10;

// Each result belongs to the caption at the same position. The theme can replace the captions, but
// not the results.
struct Group {
  int theme;  // the theme string naming its captions
  int count;
  const char* captions[3];
  int results[3];
};
// By the style's MB_TYPEMASK bits, MB_OK to MB_RETRYCANCEL; any value above is MB_OK.
const Group kGroups[] = {
    {CODMsgDlg::kOk, 1, {"确定"}, {IDOK}},
    {CODMsgDlg::kOkCancel, 2, {"确定", "取消"}, {IDOK, IDCANCEL}},
    {CODMsgDlg::kAbortRetryIgnore, 3, {"放弃", "重试", "忽略"}, {IDABORT, IDRETRY, IDIGNORE}},
    {CODMsgDlg::kYesNoCancel, 3, {"是", "否", "取消"}, {IDYES, IDNO, IDCANCEL}},
    {CODMsgDlg::kYesNo, 2, {"是", "否"}, {IDYES, IDNO}},
    {CODMsgDlg::kRetryCancel, 2, {"重试", "取消"}, {IDRETRY, IDCANCEL}},
};
// ChooseButtons indexes the table by the style's type bits, so a missing row would shift or lose a
// group.
static_assert(std::size(kGroups) == MB_RETRYCANCEL + 1);

// A caption field of the theme: spaces trimmed, then at most 15 bytes of whole characters.
std::string CaptionField(const char* field) {
  std::string text(field);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  size_t whole = 0;
  while (whole < text.size()) {
    // A byte from 0x80 up is taken as the first of a two-byte character. After 14 plain bytes such
    // a character would reach 16, so the text stops at 14 instead of keeping half of it.
    const size_t step = static_cast<unsigned char>(text[whole]) >= 0x80 ? 2 : 1;
    if (whole + step > CODMsgDlg::kFieldSize - 1) break;
    whole += step;
  }
  // A lone lead byte at the end counts as two and puts `whole` one past the text, hence the
  // minimum.
  return text.substr(0, std::min(whole, text.size()));
}

}  // namespace

// Each present value is passed as the default for its key. Dialogs already built are not affected,
// as each holds its own copy in m_look.
void CODMsgDlg::LoadThemeSettings() {
  s_look.imageId = ODGetInt(kMsgDlgSection, "ImageID", s_look.imageId);
  s_look.textId = ODGetInt(kMsgDlgSection, "TextID", s_look.textId);
  s_look.dialogId = ODGetInt(kMsgDlgSection, "DialogID", s_look.dialogId);
  for (int i = 0; i < kButtons; ++i)
    s_look.buttonIds[i] = ODGetInt(kMsgDlgSection, ("Btn" + std::to_string(i + 1) + "ID").c_str(), s_look.buttonIds[i]);
  for (int i = 0; i < kStrings; ++i) {
    // Read into a separate buffer because the present string is itself the default argument, and
    // would otherwise be source and target at once.
    char value[kSpecSize];
    ODGetString(kMsgDlgSection, kStringKeys[i], s_look.strings[i], value, sizeof value);
    std::memcpy(s_look.strings[i], value, sizeof value);
  }
}

CODMsgDlg::CODMsgDlg(LPCSTR text, LPCSTR title, UINT style, int countdown, BOOL movingText, CWnd* parent)
    : m_look(s_look),
      m_strTitle(title ? title : ""),
      m_strText(text ? text : ""),
      m_nStyle(style),
      m_nCountdown(countdown),
      m_nRemaining(countdown),
      m_bMovingText(movingText) {
  ChooseButtons();
  if (m_look.dialogId > 0) {
    // The dialog owns the template and frees it in its destructor, so it stays valid throughout
    // DoModal. If loading fails the pointer stays null, and DoModal reports that.
    m_pTemplate = ODLoadDialogTemplate(m_look.dialogId);
    if (m_pTemplate) InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_pTemplate), parent);
  }
}

CODMsgDlg::~CODMsgDlg() { delete[] m_pTemplate; }

void CODMsgDlg::ChooseButtons() {
  const UINT index = m_nStyle & MB_TYPEMASK;
  // A type beyond the table, such as 7, takes the MB_OK row.
  const Group& group = kGroups[index < std::size(kGroups) ? index : 0];
  m_nButtons = group.count;
  for (int i = 0; i < group.count; ++i) {
    m_captions[i] = group.captions[i];
    m_results[i] = group.results[i];
  }
  // A non-empty theme string replaces the built-in captions and sets the number of buttons as
  // well.
  const char* named = m_look.strings[group.theme];
  if (!*named) return;
  char storage[kButtons][kSpecSize] = {};
  char* fields[kButtons] = {storage[0], storage[1], storage[2], storage[3]};
  // Keeping the count between 1 and kButtons makes m_nButtons - 1 a valid index for the focus in
  // OnInitDialog.
  m_nButtons = std::clamp(SplitString(',', named, kButtons, kSpecSize, fields), 1, static_cast<int>(kButtons));
  for (int i = 0; i < m_nButtons; ++i) m_captions[i] = CaptionField(fields[i]);
}

INT_PTR CODMsgDlg::Show(LPCSTR text, LPCSTR title, UINT style, int countdown, BOOL movingText, CWnd* parent) {
  CODMsgDlg dialog(text, title, style, countdown, movingText, parent);
  return dialog.DoModal();
}

// Returns the former caption, or an empty string for a bad index. OnInitDialog copies the captions
// to the buttons, so a later change does not show.
std::string CODMsgDlg::SetButtonCaption(int index, LPCSTR text) {
  if (index < 0 || index >= kButtons) return "";
  return std::exchange(m_captions[index], text ? text : "");
}

std::string CODMsgDlg::GetButtonCaption(int index) const {
  return index < 0 || index >= kButtons ? "" : m_captions[index];
}

int CODMsgDlg::GetButtonResult(int index) const { return index < 0 || index >= kButtons ? -1 : m_results[index]; }

INT_PTR CODMsgDlg::DoModal() {
  // A template the theme does not hold is the same error as none named.
  if (m_look.dialogId <= 0 || !m_pTemplate) {
    AfxMessageBox("对话框资源错误");
    return -1;
  }
  // The missing-control flag is set by DoDataExchange while the dialog starts, so it can only be
  // read after this call.
  const INT_PTR result = CDialog::DoModal();
  // So is a template without a control the theme names (logged when it was found).
  if (!m_bMissingControl) return result;
  AfxMessageBox("对话框资源错误");
  return -1;
}

void CODMsgDlg::DoDataExchange(CDataExchange* dx) {
  CODDialog::DoDataExchange(dx);
  const int* b = m_look.buttonIds;
  // The flag is set before Fail, so that OnInitDialog and DoModal can still see why the exchange
  // was given up.
  m_bMissingControl = !HasThemeControls(kMsgDlgSection, {{"ImageID", m_look.imageId}, {"TextID", m_look.textId},
                                                         {"Btn1ID", b[0]}, {"Btn2ID", b[1]}, {"Btn3ID", b[2]},
                                                         {"Btn4ID", b[3]}});
  if (m_bMissingControl) dx->Fail();
  DDX_Control(dx, m_look.imageId, m_image);
  DDX_Control(dx, m_look.textId, m_text);
  for (int i = 0; i < kButtons; ++i) DDX_Control(dx, m_look.buttonIds[i], m_buttons[i]);
}

std::string CODMsgDlg::Title() const {
  if (!m_strTitle.empty()) return m_strTitle;
  const CWinApp* app = AfxGetApp();
  return app && app->m_pszAppName ? app->m_pszAppName : "";
}

BOOL CODMsgDlg::OnInitDialog() {
  CODDialog::OnInitDialog();
  // The buttons, image and text are not attached in this case, so nothing below may touch them.
  if (m_bMissingControl) {
    EndDialog(-1);
    return FALSE;
  }
  for (int i = 0; i < kButtons; ++i) {
    if (i < m_nButtons) {
      m_buttons[i].SetWindowText(m_captions[i].c_str());
    } else {
      m_buttons[i].ShowWindow(SW_HIDE);
      m_buttons[i].EnableWindow(FALSE);
    }
  }
  // MB_DEFBUTTON1 to MB_DEFBUTTON4 name the button by its index.
  const UINT defaults = (m_nStyle & MB_DEFBUTTON4) / MB_DEFBUTTON2;
  // A default beyond the last button falls on the last: index 3 with two buttons gives 1.
  const int focus = std::min(m_nButtons - 1, static_cast<int>(defaults));
  GotoDlgCtrl(&m_buttons[focus]);
  // Also the icon for a style that names none.
  int icon = kIconWarning;
  switch (m_nStyle & MB_ICONMASK) {
    case MB_ICONINFORMATION: icon = kIconInformation; break;
    case MB_ICONQUESTION: icon = kIconQuestion; break;
    case MB_ICONSTOP: icon = kIconStop; break;
    default: break;
  }
  m_image.SetImageDelay(kImageDelay);
  m_image.SetBkMode(CODStatic::kImage);
  m_image.SetBkImage(m_look.strings[icon]);
  if (m_nStyle & MB_SETFOREGROUND) SetForegroundWindow();
  // Below 1 there is no timer, and the dialog waits for the user.
  if (m_nCountdown >= 1) {
    SetWindowText(CountdownText().c_str());
    SetTimer(kCountdownTimer, 1000, nullptr);
  } else {
    SetWindowText(Title().c_str());
  }
  const SIZE client = LayOut();
  CRect window, inner;
  GetWindowRect(&window);
  GetClientRect(&inner);
  // LayOut returns a client size, so the frame and caption are added as the present difference
  // between window and client. Centring comes afterwards because it depends on the final size.
  SetWindowPos(nullptr, 0, 0, client.cx + window.Width() - inner.Width(), client.cy + window.Height() - inner.Height(),
               SWP_NOZORDER | SWP_NOMOVE);
  if (m_bMovingText) m_text.GetTxtMov().SetMoving(TRUE);
  CenterWindow(AfxGetMainWnd());
  return FALSE;  // the focus is set
}

// Captions have to be set before this runs, since the title's width can decide the dialog's width.
// Text and image are sized to their content first, and all positions follow from that.
SIZE CODMsgDlg::LayOut() {
  int total = 0, tallest = 0;
  for (int i = 0; i < m_nButtons; ++i) {
    CRect r;
    m_buttons[i].GetWindowRect(&r);
    // A margin is counted after each button, so two of 75 give 170.
    total += r.Width() + kMargin;
    tallest = std::max(tallest, r.Height());
  }
  m_image.SetBorderWidth(0);
  m_text.SetBorderWidth(0);
  m_text.SetText(m_strText.c_str());
  const SIZE image = m_image.SizeToContent(0), text = m_text.SizeToContent(1);
  const int body = std::max(image.cy, text.cy);
  m_image.SetWindowPos(nullptr, kMargin, kMargin, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Only a text lower than the icon is moved down to its middle; a taller one starts at the top
  // margin.
  const int textTop = kMargin + (m_bCentre && image.cy > text.cy ? (image.cy - text.cy) / 2 : 0);
  m_text.SetWindowPos(nullptr, kMargin + image.cx + kMargin, textTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // An icon of 32 and a text of 200 give 252, more than 170 for the buttons, and the last margin
  // makes 262.
  int width = std::max(total, image.cx + text.cx + 2 * kMargin) + kMargin;
  CClientDC dc(this);
  width = std::max(width, GetCaption().GetRequiredWidth(&dc));
  PlaceButtons(width, kMargin + body + kMargin, total);
  return SIZE{width, tallest + body + 3 * kMargin};
}

// With a width of 262 and a total of 170, centring puts the right end at (262 + 170 - 10) / 2 =
// 211. The row is 160 wide without its last margin, so 51 pixels stay free on each side.
void CODMsgDlg::PlaceButtons(int width, int top, int total) {
  // From the last to the first, 10 apart: centred, or ending 10 pixels from the right.
  int right = m_bCentre ? (width + total - kMargin) / 2 : width - kMargin;
  for (int i = m_nButtons - 1; i >= 0; --i) {
    CRect r;
    m_buttons[i].GetWindowRect(&r);
    m_buttons[i].SetWindowPos(nullptr, right - r.Width(), top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    right -= r.Width() + kMargin;
  }
}

std::string CODMsgDlg::CountdownText() const {
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%d ", m_nRemaining);
  return seconds + Title();
}

// The first caption cell is copied and only its text replaced, which keeps its other settings.
// Without such a cell the countdown still runs, but is not shown. The caption is outside the
// client area, hence WM_NCPAINT.
void CODMsgDlg::ShowCountdown() {
  const CODTxtCell* first = GetCaption().GetText().GetCell(0, 0);
  if (!first) return;
  CODTxtCell cell = *first;
  cell.text = CountdownText();
  GetCaption().GetText().SetCell(0, 0, cell);
  SendMessage(WM_NCPAINT, 0, 0);
}

LRESULT CODMsgDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kCountdownTimer) {
    // A countdown of 3 shows 3, 2 and 1, and the third tick ends the dialog with -1.
    if (--m_nRemaining <= 0) {
      KillTimer(kCountdownTimer);
      EndDialog(-1);
      return 0;
    }
    ShowCountdown();
  }
  return CODDialog::WindowProc(message, wParam, lParam);
}

BOOL CODMsgDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Only the buttons in use are matched; any other command goes to the base class.
  for (int i = 0; i < m_nButtons; ++i) {
    if (m_look.buttonIds[i] != id) continue;
    EndDialog(m_results[i]);
    return TRUE;
  }
  return CODDialog::OnCommand(wParam, lParam);
}

// Cancelling gives IDCANCEL for every button group, even one without a cancel button.
void CODMsgDlg::OnCancel() { EndDialog(IDCANCEL); }
