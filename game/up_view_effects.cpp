// CUpView: what the game asks of its view besides drawing: sounds, the own message boxes, the wait
// popup, the form's buttons, the clock and turn indicator, the pause between animation steps,
// closing the game, faults, and the lower view's task panel and notice area.
#include "afx_commdlg.h"
#include "down_view.h"
#include "game_app.h"
#include "history_file.h"
#include "jump_doc.h"
#include "main_frame.h"
#include "resource_ids.h"
#include "sound_player.h"
#include "tw_msg_box.h"
#include "up_view.h"

namespace {
// The view's message boxes and pauses running now. Kept outside the view (there is one for the
// program's life): a loop must not write into a view that was destroyed while it ran.
int g_nestedLoops = 0;
class NestedLoop {
 public:
  NestedLoop() { ++g_nestedLoops; }
  ~NestedLoop() { --g_nestedLoops; }
  NestedLoop(const NestedLoop&) = delete;
  NestedLoop& operator=(const NestedLoop&) = delete;
};
}  // namespace

bool CUpView::IsBusy() {
  if (g_nestedLoops > 0) return true;
  return m_session && (m_session->Link().GetWaitDepth() > 0 || m_session->Link().IsDispatching());
}

void CUpView::PlaySound(UINT id) { g_soundPlayer.PlayGameSound(id); }

std::string CUpView::FormatText(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(format[i]);
    if (c >= 0x80 && i + 1 < format.size()) {  // a double-byte character is never a "%s"
      out += format.substr(i++, 2);
    } else if (c == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next < args.size()) out += args[next];
      ++next;
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int CUpView::ShowMessage(UINT id, const std::vector<std::string>& args, UINT style, int closeSeconds) {
  const NestedLoop loop;
  if (args.empty()) return TWMessageBoxAfterEnum(id, style, static_cast<UINT>(closeSeconds));
  char format[1024] = "";
  ::LoadStringA(AfxGetResourceHandle(), id, format, sizeof format);
  return ShowText(FormatText(format, args), style, closeSeconds);
}

int CUpView::ShowText(const std::string& text, UINT style, int closeSeconds) {
  const NestedLoop loop;
  return TWMessageBoxExAfterEnum(text.c_str(), style, static_cast<UINT>(closeSeconds));
}

std::string CUpView::ChooseHistoryPath(const std::string& proposedName) {
  const NestedLoop loop;
  CFileDialog dialog(FALSE, "KXH", proposedName.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                     kHistoryFilter, this);
  if (dialog.DoModal() != IDOK) return {};
  return static_cast<LPCSTR>(dialog.GetPathName());
}

std::string CUpView::ChooseHistoryToOpen() {
  const NestedLoop loop;
  CFileDialog dialog(TRUE, "KXH", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kHistoryFilter, this);
  if (dialog.DoModal() != IDOK) return {};
  return static_cast<LPCSTR>(dialog.GetPathName());
}

void CUpView::ShowWaitPopup() {
  if (!m_waitPopup) m_waitPopup = std::make_unique<CTWTextPopupDlg>(IDS_GAME_WAIT, FALSE, this);
}

void CUpView::CloseWaitPopup() {
  if (!m_waitPopup) return;
  if (::IsWindow(m_waitPopup->m_hWnd)) m_waitPopup->DestroyWindow();
  m_waitPopup.reset();
}

void CUpView::ShowButton(int id, bool shown) {
  if (CWnd* button = GetDlgItem(id)) {
    button->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    button->EnableWindow(shown);
  }
}

void CUpView::ShowTurnIndicator(bool shown) {
  if (::IsWindow(m_turnIndicator.m_hWnd)) m_turnIndicator.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CUpView::HideMoveClock() {
  if (::IsWindow(m_clock.m_hWnd)) m_clock.Stop();
}

void CUpView::ShowClock(int seconds) {
  if (!::IsWindow(m_clock.m_hWnd)) return;
  m_clock.SetTime(seconds);
  m_clock.ShowWindow(SW_SHOW);
}

void CUpView::BringToFront() {
  CWnd* main = AfxGetMainWnd();
  if (!main || !::IsWindow(main->m_hWnd)) return;
  if (main->IsIconic()) main->ShowWindow(SW_RESTORE);
  main->SetForegroundWindow();
}

// The lower view shows no totals or clocks of its own: what they would show stays in the table's
// document.
void CUpView::RefreshLowerPane() {}
void CUpView::RefreshLowerClock() {}

void CUpView::Wait(DWORD ms) {
  const NestedLoop loop;
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    const DWORD passed = GetTickCount() - start;
    if (passed >= ms) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - passed, QS_ALLINPUT);
  }
}

void CUpView::StopVideo() {
  if (CMainFrame* frame = GetGameApp()->m_pMainFrame) frame->StopVideo(0);
}

void CUpView::CloseGame() {
  m_bStopped = true;
  if (m_hWnd)
    for (UINT_PTR id : kViewTimers) KillTimer(id);
  if (CJumpDoc* doc = GetDocument()) doc->m_bClosing = 1;
  if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->m_hWnd)) main->PostMessage(WM_CLOSE);
}

// The view's fault codes by what failed.
void CUpView::ReportFault(const std::string& text) {
  auto* game = dynamic_cast<CGameApp*>(AfxGetApp());
  if (!game) return;
  const DWORD code = text == kCellStoreFaultText     ? kFaultBoardB
                     : text == kWatcherListFaultText ? kFaultBoardC
                                                     : kFaultBoardA;
  game->ReportFault(code, text.c_str());
}

// ---- CLowerPaneSink: the task panel and the notice area are the lower view's ----
void CUpView::ShowNotice(const std::string& text) {
  if (CDownView* lower = GetGameApp()->m_pDownView; lower && ::IsWindow(lower->m_hWnd)) lower->ShowNotice(text);
}
void CUpView::TaskProgress(LONG a, LONG b, LONG c) {
  if (CDownView* lower = GetGameApp()->m_pDownView; lower && ::IsWindow(lower->m_hWnd)) lower->ShowTaskPanel(a, b, c);
}
void CUpView::RedrawNotice() {
  if (CDownView* lower = GetGameApp()->m_pDownView; lower && ::IsWindow(lower->m_hWnd)) lower->Invalidate(FALSE);
}

// The look permission sent is the document's AgreeLook, kept for the next start.
void CUpView::AgreeLookSent(bool flag) {
  if (CJumpDoc* doc = GetDocument()) {
    doc->m_bAgreeLook = flag ? 1 : 0;
    doc->m_bAgreeLookChanged = 1;
  }
}
