// What the plain and the skinned message box share: button sets, default button, measuring and
// laying out the text, the countdown, and the answers tests script.
#include <algorithm>
#include <cstdio>

#include "afx_res.h"
#include "resource_ids.h"
#include "widgets/tw_msg_box_dlg.h"

namespace {

// Holds the logic that both message box dialogs run on their own controls. SetUpButtons comes
// first, as it fills the results and the button count that SetDefaultButton, Layout and Shown
// read; SetDefaultButton in turn picks the result used on timeout. StartCountdown then starts the
// timer that drives Tick. The box ends through Press, Tick or Answer, each of which stores the
// outcome in m_nResult.
constexpr UINT_PTR kCountdownTimer = 1;
constexpr int kMargin = 8;
constexpr int kIconSize = 32;

// One row of the table: slots beyond count hold 0 and a null key, which callers use to recognise
// an unused button.
struct ButtonSet {
  int count;
  int results[3];
  UINT captions[3];
  const char* keys[3];
};

// By the style's MB_TYPEMASK bits, MB_OK to MB_RETRYCANCEL; values above are shown as OK boxes.
const ButtonSet& ButtonSetOf(UINT style) {
  // The style's type value is the index, so the rows must stay in the numeric order of the MB_
  // constants.
  static const ButtonSet kSets[] = {
      /* MB_OK */ {1, {IDOK, 0, 0}, {IDS_TW_MB_OK, 0, 0}, {"IDOK"}},
      /* MB_OKCANCEL */
      {2, {IDOK, IDCANCEL, 0}, {IDS_TW_MB_OK, IDS_TW_MB_CANCEL, 0}, {"IDOK", "IDCANCEL"}},
      /* MB_ABORTRETRYIGNORE */
      {3, {IDABORT, IDRETRY, IDIGNORE}, {IDS_TW_MB_ABORT, IDS_TW_MB_RETRY, IDS_TW_MB_IGNORE},
       {"IDABORT", "IDRETRY", "IDIGNORE"}},
      /* MB_YESNOCANCEL */
      {3, {IDYES, IDNO, IDCANCEL}, {IDS_TW_MB_YES, IDS_TW_MB_NO, IDS_TW_MB_CANCEL},
       {"IDYES", "IDNO", "IDCANCEL"}},
      /* MB_YESNO */ {2, {IDYES, IDNO, 0}, {IDS_TW_MB_YES, IDS_TW_MB_NO, 0}, {"IDYES", "IDNO"}},
      /* MB_RETRYCANCEL */
      {2, {IDRETRY, IDCANCEL, 0}, {IDS_TW_MB_RETRY, IDS_TW_MB_CANCEL, 0}, {"IDRETRY", "IDCANCEL"}},
  };
  static_assert(std::size(kSets) == MB_RETRYCANCEL + 1);
  UINT type = style & MB_TYPEMASK;
  return kSets[type < std::size(kSets) ? type : 0];
}

// Tells the first byte of a two-byte character. The cast matters where char is signed, since such
// bytes would otherwise be negative and never reach 0x80.
bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

}  // namespace

std::vector<std::string> TWMsgBoxLines(const char* text) {
  // Starts with one empty line, so null or empty text still yields a line. "a\r\n\r\nb" gives "a",
  // "" and "b".
  std::vector<std::string> lines(1);
  for (const char* p = text ? text : ""; *p;) {
    if (*p == '\r' || *p == '\n') {
      char other = *p == '\r' ? '\n' : '\r';
      // A pair of different break characters is one break, while two equal ones are two.
      p += p[1] == other ? 2 : 1;
      lines.emplace_back();
    } else if (*p == '\\' && p[1] == 'n') {
      // A backslash followed by the letter n, as two literal characters, also breaks the line.
      p += 2;
      lines.emplace_back();
    } else if (IsLead(*p) && p[1]) {
      // Both bytes are copied together, because the second may have the value of a backslash and
      // would otherwise be taken for the start of a break. A lone lead byte at the end falls to
      // the branch below.
      lines.back().append(p, 2);
      p += 2;
    } else {
      lines.back() += *p++;
    }
  }
  return lines;
}

CTWMsgBoxCore::CTWMsgBoxCore(BOOL wantText, LPCSTR text, UINT style, int seconds)
    : m_strText(text ? text : ""),
      m_nStyle(style & ~kTWMsgBoxSecondField),
      m_nSeconds(seconds),
      m_bSecondField((style & kTWMsgBoxSecondField) != 0),
      m_bWantText(wantText) {}

void CTWMsgBoxCore::Exchange(CDataExchange* pDX, CHyperLinkStatic& text) {
  // Runs both when the dialog is filled and when OnOK saves it; both fields are exchanged, whether
  // shown or not.
  DDX_Control(pDX, IDC_TW_MSG_BOX_TEXT, text);
  DDX_Text(pDX, IDC_TW_MSG_BOX_TEXT, m_strText);
  DDX_Text(pDX, IDC_TW_MSG_BOX_FIELD1, m_strField1);
  DDX_Text(pDX, IDC_TW_MSG_BOX_FIELD2, m_strField2);
}

HICON CTWMsgBoxCore::SystemIcon(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return LoadIconA(nullptr, IDI_HAND);
    case MB_ICONQUESTION: return LoadIconA(nullptr, IDI_QUESTION);
    case MB_ICONASTERISK: return LoadIconA(nullptr, IDI_ASTERISK);
    default: return LoadIconA(nullptr, IDI_EXCLAMATION);  // every box has an icon
  }
}

void CTWMsgBoxCore::ButtonSkinKeys(UINT style, const char* keys[3]) {
  const ButtonSet& set = ButtonSetOf(style);
  for (int i = 0; i < 3; ++i) keys[i] = set.keys[i];
}

// All three windows must exist already, since the unused ones are hidden through the same array.
void CTWMsgBoxCore::SetUpButtons(CDialog& dlg, CWnd* const buttons[3]) {
  const ButtonSet& set = ButtonSetOf(m_nStyle);
  m_nButtons = set.count;
  for (int i = 0; i < 3; ++i) {
    m_nResults[i] = set.results[i];
    bool shown = i < set.count;
    if (shown) {
      char caption[64] = "";
      // If the string does not load, the caption is empty; longer strings are cut at 63
      // characters.
      LoadStringA(AfxGetResourceHandle(), set.captions[i], caption, sizeof caption);
      buttons[i]->SetWindowText(caption);
    }
    buttons[i]->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  }
}

void CTWMsgBoxCore::SetDefaultButton(CDialog& dlg, CWnd* const buttons[3]) {
  // Stays -1 when the style names a button the set lacks. MB_YESNO with MB_DEFBUTTON2 gives 1 and
  // a timeout result of IDNO; with MB_DEFBUTTON3 it stays -1, so Yes gets the focus and IDYES is
  // the timeout result.
  int index = -1;
  switch (m_nStyle & MB_DEFMASK) {
    case MB_DEFBUTTON1: index = 0; break;
    case MB_DEFBUTTON2: index = m_nButtons >= 2 ? 1 : -1; break;
    case MB_DEFBUTTON3: index = m_nButtons >= 3 ? 2 : -1; break;
    default: break;
  }
  if (index >= 0) dlg.SetDefID(buttons[index]->GetDlgCtrlID());
  dlg.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(buttons[index >= 0 ? index : 0]->m_hWnd), TRUE);
  m_nTimeoutResult = m_nResults[index >= 0 ? index : 0];
}

// Moves the controls relative to origin and returns the size of the content without origin, so the
// caller adds its own borders.
SIZE CTWMsgBoxCore::Layout(CDialog& dlg, bool hasIcon, POINT origin, CWnd* const buttons[3]) {
  // The text block, measured line by line with the dialog's font.
  CClientDC dc(&dlg);
  CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
  int textW = 0, textH = 0;
  for (const std::string& line : TWMsgBoxLines(m_strText)) {
    // An empty line is measured as a space so that it keeps its height.
    const std::string& measured = line.empty() ? std::string(" ") : line;
    CSize size = dc.GetTextExtent(measured.c_str(), static_cast<int>(measured.size()));
    textW = std::max<int>(textW, size.cx);
    textH += size.cy + 2;
  }
  if (old) dc.SelectObject(old);

  const int iconW = hasIcon ? kIconSize : 0, iconH = hasIcon ? kIconSize : 0;
  const int textLeft = hasIcon ? iconW + 16 : kMargin;
  // Icon and text are centred on the taller of the two: text 18 high beside the 32 icon starts at
  // 8 + 7 = 15.
  const int tallest = std::max(iconH, textH);
  const int iconTop = kMargin + (tallest - iconH) / 2, textTop = kMargin + (tallest - textH) / 2;
  auto place = [&](int id, int x, int y, int w, int h) {
    if (CWnd* item = dlg.GetDlgItem(id)) item->MoveWindow(origin.x + x, origin.y + y, w, h, FALSE);
  };
  if (hasIcon) place(IDC_TW_MSG_BOX_ICON, kMargin, iconTop, kIconSize, kIconSize);
  place(IDC_TW_MSG_BOX_TEXT, textLeft, textTop, textW + 2, textH);
  int bottom = kMargin + tallest;

  // At most one field is shown, directly below the text, and only when text is wanted.
  const int field = m_bSecondField ? IDC_TW_MSG_BOX_FIELD2 : IDC_TW_MSG_BOX_FIELD1;
  for (int id : {IDC_TW_MSG_BOX_FIELD1, IDC_TW_MSG_BOX_FIELD2}) {
    CWnd* item = dlg.GetDlgItem(id);
    if (!item) continue;
    bool shown = m_bWantText && static_cast<int>(id) == field;
    item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    if (!shown) continue;
    CRect r;
    item->GetWindowRect(&r);
    place(id, textLeft, textTop + textH + 4, textW, r.Height());
    bottom = std::max(bottom, textTop + textH + 4 + r.Height());
  }

  CRect button;
  buttons[0]->GetWindowRect(&button);
  const int bw = button.Width(), bh = button.Height();
  const int buttonsTop = bottom + kMargin;
  // Smallest width that holds the row. Two buttons 75 wide need 85 * 2 + 54 = 224; in a client
  // width of 300 they start at (300 - 224) / 2 + 32 = 70 and at 155.
  const int minimum = (bw + 10) * m_nButtons + 54;
  const int clientW = std::max(textLeft + textW + kMargin, minimum);
  int x = (clientW - minimum) / 2 + 32;
  for (int i = 0; i < m_nButtons; ++i, x += bw + 10) place(buttons[i]->GetDlgCtrlID(), x, buttonsTop, bw, bh);
  if (CWnd* countdown = dlg.GetDlgItem(IDC_TW_MSG_BOX_COUNTDOWN)) {
    CRect r;
    countdown->GetWindowRect(&r);
    // The loop left x one step past the last button, so the gap is taken off again. The countdown
    // is centred between there and the right edge.
    const int lastRight = x - 10;
    place(IDC_TW_MSG_BOX_COUNTDOWN, (lastRight + clientW - r.Width()) / 2, buttonsTop + (bh - r.Height()) / 2,
          r.Width(), r.Height());
    countdown->ShowWindow(m_nSeconds ? SW_SHOW : SW_HIDE);
  }
  return SIZE{clientW, buttonsTop + bh + kMargin};
}

void CTWMsgBoxCore::StartCountdown(CDialog& dlg) {
  if (!m_nSeconds) return;
  dlg.SetTimer(kCountdownTimer, 1000);
  char text[16];
  // Shows the full number at once, as the first tick comes only after a second.
  std::snprintf(text, sizeof text, "%d", m_nSeconds);
  dlg.SetDlgItemText(IDC_TW_MSG_BOX_COUNTDOWN, text);
}

// Records what the box shows and returns the answer to give; the dialogs treat 0 as no answer.
int CTWMsgBoxCore::Shown(CDialog& dlg) {
  m_shown.text = static_cast<LPCSTR>(m_strText);
  CString caption;
  dlg.GetWindowText(caption);
  m_shown.caption = static_cast<LPCSTR>(caption);
  m_shown.style = m_nStyle;
  m_shown.buttons.assign(m_nResults, m_nResults + m_nButtons);
  m_shown.defaultButton = m_nTimeoutResult;
  m_shown.icon = m_nStyle & MB_ICONMASK;
  m_bShown = true;
  return tarvo::user::TakeMessageBoxAnswer(m_shown);
}

void CTWMsgBoxCore::Press(CDialog& dlg, int index) {
  if (m_nSeconds) dlg.KillTimer(kCountdownTimer);
  // Kept apart from the dialog's own result, because with a text field each button ends the dialog
  // through OnOK and only m_nResult tells which it was.
  m_nResult = m_nResults[index];
  if (m_bWantText) dlg.OnOK();  // saves the fields, then ends with IDOK
  else dlg.EndDialog(m_nResult);
}

void CTWMsgBoxCore::Tick(CDialog& dlg) {
  // Ignores ticks when there is no countdown or it has already run out. From 3 the box shows 2, 1,
  // 0 and ends on the third tick.
  if (m_nSeconds <= 0) return;
  --m_nSeconds;
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_nSeconds);
  dlg.SetDlgItemText(IDC_TW_MSG_BOX_COUNTDOWN, text);
  if (m_nSeconds > 0) return;
  dlg.KillTimer(kCountdownTimer);
  if (GetCapture() == dlg.m_hWnd) ReleaseCapture();
  m_nResult = m_nTimeoutResult;
  // Ends without OnOK, so typed text is not copied into the field strings.
  dlg.EndDialog(m_nTimeoutResult);
}

// An answer that matches a button acts as a press of it; another value, such as IDCANCEL on an OK
// box, ends the dialog with that value.
void CTWMsgBoxCore::Answer(CDialog& dlg, int answer) {
  for (int i = 0; i < m_nButtons; ++i)
    if (m_nResults[i] == answer) return Press(dlg, i);
  if (m_nSeconds) dlg.KillTimer(kCountdownTimer);
  m_nResult = answer;
  dlg.EndDialog(answer);
}
