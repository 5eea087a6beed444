// CODWaitDlg: its theme section, its controls from the template, the layout of picture, text,
// progress bar and button, the progress bar's motion and the cancel message to its owner.
#include "od_wait_dlg.h"

#include <algorithm>
#include <cstring>

#include "od_theme.h"

// Runs a small waiting window: a picture beside a text, a progress bar kept moving by a timer, and
// a button that cancels. Theme values are read into the shared s_look, and each dialog works on
// its own copy, m_look. The window must exist before Show, which stores the texts, lays out the
// controls and starts the timer; its ticks reach StepProgress through WindowProc. A press of the
// button records the cancel, posts a message to the owner and hides the window, which can then be
// shown again.
IMPLEMENT_DYNAMIC(CODWaitDlg, CODDialog)

CODWaitDlg::Settings CODWaitDlg::s_look;

namespace {

constexpr char kWaitDlgSection[] = "ODWaitDlg";
constexpr int kMargin = 10;

SIZE SizeOf(CWnd& window) {
  CRect r;
  window.GetWindowRect(&r);
  return SIZE{r.Width(), r.Height()};
}

}  // namespace

void CODWaitDlg::LoadThemeSettings() {
  s_look.imageId = ODGetInt(kWaitDlgSection, "ImageID", s_look.imageId);
  s_look.textId = ODGetInt(kWaitDlgSection, "TextID", s_look.textId);
  s_look.dialogId = ODGetInt(kWaitDlgSection, "DialogID", s_look.dialogId);
  s_look.buttonId = ODGetInt(kWaitDlgSection, "BtnID", s_look.buttonId);
  s_look.progressId = ODGetInt(kWaitDlgSection, "ProgressID", s_look.progressId);
  // The text is read into a separate buffer because s_look.image is itself an argument of the
  // call. The copy moves all kSpecSize bytes, so image must be at least that long.
  char value[kSpecSize];
  ODGetString(kWaitDlgSection, "Image", s_look.image, value, sizeof value);
  std::memcpy(s_look.image, value, sizeof value);
  s_look.mode = ODGetInt(kWaitDlgSection, "Mode", s_look.mode);
}

CODWaitDlg::CODWaitDlg() : m_look(s_look) {}

CODWaitDlg::~CODWaitDlg() = default;

void CODWaitDlg::DoDataExchange(CDataExchange* dx) {
  CODDialog::DoDataExchange(dx);
  m_bMissingControl = !HasThemeControls(kWaitDlgSection, {{"ImageID", m_look.imageId}, {"TextID", m_look.textId},
                                                          {"ProgressID", m_look.progressId},
                                                          {"BtnID", m_look.buttonId}});
  // Fail leaves by an exception, so the bindings below run only when all four controls exist.
  // OnInitDialog tests the flag afterwards.
  if (m_bMissingControl) dx->Fail();
  DDX_Control(dx, m_look.imageId, m_image);
  DDX_Control(dx, m_look.textId, m_text);
  DDX_Control(dx, m_look.progressId, m_progress);
  DDX_Control(dx, m_look.buttonId, m_button);
}

void CODWaitDlg::ApplyTheme() {
  CODDialog::ApplyTheme();
  const int mode = m_look.mode;
  m_look = s_look;
  // A mode chosen through SetProgressMode outlives a change of theme; the other settings are taken
  // anew.
  if (m_bModeSet) m_look.mode = mode;
  // Before the window exists there is no picture control to fill; OnInitDialog loads the image
  // then.
  if (m_image.GetSafeHwnd()) LoadImage();
}

void CODWaitDlg::LoadImage() {
  m_image.SetImageDelay(kImageDelay);
  m_image.SetBkMode(CODStatic::kImage);
  m_image.SetBkImage(m_look.image);
}

BOOL CODWaitDlg::OnInitDialog() {
  // WS_CAPTION contains the WS_BORDER bit, and ModifyStyle removes before it adds, so both
  // branches end with a border.
  if (m_bCaption) ModifyStyle(WS_BORDER, WS_CAPTION);
  else ModifyStyle(WS_CAPTION, WS_BORDER);
  CODDialog::OnInitDialog();
  if (m_bMissingControl) {
    DestroyWindow();  // the creation fails
    return FALSE;
  }
  m_button.SetWindowText(m_strButton.c_str());
  LoadImage();
  m_progress.SetRange32(0, 100);
  m_progress.SetPos(0);
  m_progress.SetBarText("Waiting...");  // the caption drawn over the bar
  m_progress.ModifyStyle(0, 0x300);
  m_progress.SetStep(m_look.mode == kWrapDown ? -1 : 1);
  return TRUE;
}

int CODWaitDlg::SetProgressMode(int mode) {
  const int old = std::exchange(m_look.mode, mode);
  m_bModeSet = TRUE;
  if (old != mode && GetSafeHwnd()) Invalidate();
  return old;
}

// A null text, caption or title keeps the previous one, while an empty button caption hides the
// button. An interval of 0 shows the window without a progress bar.
void CODWaitDlg::Show(LPCSTR text, LPCSTR buttonCaption, UINT interval, LPCSTR title) {
  if (!GetSafeHwnd()) return;
  if (text) m_strText = text;
  if (buttonCaption) m_strButton = buttonCaption;
  if (title) m_strTitle = title;
  m_bCancelled = FALSE;
  m_nInterval = interval;
  // LayOut reads the texts and m_nInterval, so they must be stored before it runs.
  LayOut();
  m_image.SetBkMode(CODStatic::kImage);  // plays the picture again
  if (m_nInterval) SetTimer(kProgressTimer, m_nInterval, nullptr);
  CenterWindow(GetDesktopWindow());
  ShowWindow(SW_SHOW);
  // Paints at once, so the window is visible even if the caller goes straight on to long work
  // without handling messages.
  UpdateWindow();
  m_button.SetFocus();
}

void CODWaitDlg::Hide() {
  if (!GetSafeHwnd()) return;
  ShowWindow(SW_HIDE);
  KillTimer(kProgressTimer);
}

// Works out the client size from the contents, then adds the frame. With a 32 by 32 image and a
// text of 200 by 16, the width is 32 + 200 + 10 plus two margins, 262, unless the button, bar or
// caption needs more.
void CODWaitDlg::LayOut() {
  const SIZE button = SizeOf(m_button);
  const bool hasButton = !m_strButton.empty();
  const int rowWidth = hasButton ? button.cx : 0, rowHeight = hasButton ? button.cy + 2 * kMargin : kMargin;
  m_image.SetBorderWidth(0);
  m_text.SetBorderWidth(0);
  m_text.SetText(m_strText.c_str());
  const SIZE image = m_image.SizeToContent(0), text = m_text.SizeToContent(1);
  const SIZE progress = SizeOf(m_progress);
  int width = std::max(static_cast<int>(rowWidth), image.cx + text.cx + kMargin);
  if (m_nInterval) width = std::max(width, static_cast<int>(progress.cx));
  width += 2 * kMargin;
  SetWindowText(m_strTitle.c_str());
  {
    CClientDC dc(this);
    width = std::max(width, GetCaption().GetRequiredWidth(&dc));
  }
  m_image.SetWindowPos(nullptr, kMargin, kMargin, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Only a text lower than the picture is centred: heights 32 and 16 give 10 + 8 = 18.
  const int textTop = kMargin + (m_bCentre && image.cy > text.cy ? (image.cy - text.cy) / 2 : 0);
  m_text.SetWindowPos(nullptr, kMargin + image.cx + kMargin, textTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  int top = kMargin + std::max(image.cy, text.cy) + kMargin;
  if (m_nInterval) {
    m_progress.SetWindowPos(nullptr, kMargin, top, width - 2 * kMargin, progress.cy, SWP_NOZORDER);
    m_progress.ShowWindow(SW_SHOW);
    top += progress.cy;
  } else {
    m_progress.ShowWindow(SW_HIDE);
    // Takes back the gap meant for the bar. For a picture 32 high, top falls from 52 to 42, and a
    // button then starts at 52.
    top -= kMargin;
  }
  if (hasButton) {
    m_button.SetWindowText(m_strButton.c_str());
    m_button.SetWindowPos(nullptr, (width - button.cx) / 2, top + kMargin, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_button.ShowWindow(SW_SHOW);
  } else {
    m_button.ShowWindow(SW_HIDE);
  }
  m_image.Invalidate();
  m_text.Invalidate();
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The difference between window and client size is the frame and caption, which SetWindowPos
  // counts in.
  SetWindowPos(nullptr, 0, 0, width + window.Width() - client.Width(),
               top + rowHeight + window.Height() - client.Height(), SWP_NOZORDER | SWP_NOMOVE);
}

// The wrapping modes jump to the far end before stepping, so with a range of 0 to 100 wrapping up
// goes from 100 to 1 and wrapping down from 0 to 99. Otherwise the step turns round at each end,
// 100 to 99 and 0 to 1, and the control remembers the direction between ticks.
void CODWaitDlg::StepProgress() {
  int lower = 0, upper = 0;
  m_progress.GetRange(lower, upper);
  const int at = m_progress.GetPos();
  if (m_look.mode == kWrapUp) {
    if (at >= upper) m_progress.SetPos(lower);
  } else if (m_look.mode == kWrapDown) {
    if (at <= lower) m_progress.SetPos(upper);
  } else {
    if (at >= upper) m_progress.SetStep(-1);
    if (at <= lower) m_progress.SetStep(1);
  }
  m_progress.StepIt();
}

LRESULT CODWaitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kProgressTimer) StepProgress();
  return CODDialog::WindowProc(message, wParam, lParam);
}

BOOL CODWaitDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != m_look.buttonId) return CODDialog::OnCommand(wParam, lParam);
  m_bCancelled = TRUE;
  // The parent is told when no notify window is set or its window is gone. The notify object
  // itself must still exist, since its handle is read here.
  CWnd* told = m_pNotifyWnd && ::IsWindow(m_pNotifyWnd->GetSafeHwnd()) ? m_pNotifyWnd : GetParent();
  // Posted, not sent, so the owner handles it after this call has hidden the window.
  if (told && told->GetSafeHwnd()) told->PostMessage(kCancelledMessage, 0, 0);
  Hide();
  return TRUE;
}
