// CMainFrame: recording the game window through the recorder library: start and stop, the file
// names, the recorder's results as chat-pane lines, and the frame's topmost mode meanwhile.
#include <cstdio>

#include "game_app.h"
#include "helpers_path.h"
#include "jump_doc.h"
#include "main_frame.h"
#include "recorder_api.h"
#include "tw_button_item.h"

namespace {

constexpr DWORD kStopPauseMs = 500;
constexpr int kMaxVideosADay = 1000;
// Shorter than a folder, a date, a counter and ".avi": no free name was found.
constexpr size_t kShortestVideoPath = 19;

}  // namespace

void CMainFrame::StartVideo() {
  if (!m_hRecorder) {
    AddChatLine("系统文件丢失，无法进行录像，请重装客户端后再试。");
    return;
  }
  if (!m_pVideoButton) return;
  if (m_bRecording) {
    StopVideo(rekkam::kStateIdle);
    return;
  }
  auto start = rekkam::Bind<rekkam::StartRecordFn>(GetProcAddress(m_hRecorder, rekkam::kStartRecord));
  if (!start) {
    GetGameApp()->ReportFault(kFaultVideo, "启动录像失败");
    AddChatLine("启动录像失败，请稍候再试。");
    return;
  }
  MakeVideoFileName(m_szVideoPath);
  if (strlen(m_szVideoPath) < kShortestVideoPath) return;
  SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  const CRect r = RecordedRect();
  if (!start(r.left, r.top, r.right, r.bottom, 1, 0, m_szVideoPath, &CMainFrame::OnRecordEvent, this)) {
    // The recorder brings the reason through the callback.
    SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return;
  }
  m_bRecording = 1;
  m_pVideoButton->SetUseOther(1, 1);
  m_pVideoButton->SetVisible(1, 1);
  AddChatLine("开始录像（录像中，界面为固定模式，如要进行其他操作，请先结束录像）。");
}

CRect CMainFrame::RecordedRect() const {
  CRect r;
  GetWindowRect(&r);
  const CWnd* view = GetGameApp()->m_pUpView;
  if (view && ::IsWindow(view->m_hWnd)) {
    CRect pane;
    view->GetWindowRect(&pane);
    if (pane.Width() > 0) r.right = r.left + pane.Width() + 16;
  }
  return r;
}

void CMainFrame::StopVideo(int state) {
  if (!m_bRecording) return;
  LeaveRecordingMode();
  if (m_hRecorder)
    if (auto stop = rekkam::Bind<rekkam::StopRecordFn>(GetProcAddress(m_hRecorder, rekkam::kStopRecord)))
      stop(state);
  if (state == rekkam::kStateSilent) Sleep(kStopPauseMs);
}

void CMainFrame::LeaveRecordingMode() {
  if (m_pVideoButton) m_pVideoButton->SetUseOther(0, 1);
  m_bRecording = 0;
  SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Called on the recorder's capture thread for most codes: the frame's window and the chat pane
// belong to the UI thread, so the code travels there as a posted message.
void CMainFrame::OnRecordEvent(void* userData, int code) {
  auto* frame = static_cast<CMainFrame*>(userData);
  HWND window = frame ? frame->m_hWnd : nullptr;
  if (window && ::IsWindow(window)) ::PostMessageA(window, WM_RECORD_EVENT, static_cast<WPARAM>(code), 0);
}

LRESULT CMainFrame::OnRecordResult(WPARAM wParam, LPARAM) {
  const int code = static_cast<int>(wParam);
  CString line;
  if (code == rekkam::kRecordSaved) line.Format("本盘游戏录像已完成,录像保存在%s", m_szVideoPath);
  else line.Format("本盘游戏录像失败(错误代码%d)，请稍候再试。", code);
  AddChatLine(line);
  if (m_bRecording) LeaveRecordingMode();
  return 0;
}

void CMainFrame::MakeVideoFileName(char* path) {
  path[0] = 0;
  CJumpDoc* doc = static_cast<CJumpDoc*>(GetActiveDocument());
  CString folder = doc ? doc->m_strVideoPath : CString();
  // An empty setting would name files at the root: the program's own video folder instead.
  if (folder.IsEmpty()) {
    folder = GetGameApp()->m_strPath;
    if (folder.IsEmpty()) {
      char program[MAX_PATH] = {};
      GetExeFolder(program);
      folder = program;
    }
    if (folder.Right(1) == "\\") folder = folder.Left(folder.GetLength() - 1);
    folder += "\\Video";
  }
  MakeDirectories(folder);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CString line;
  for (int counter = 1; counter <= kMaxVideosADay; ++counter) {
    const int length = std::snprintf(path, MAX_PATH, "%s\\%04d%02d%02d%04d.avi", static_cast<LPCSTR>(folder),
                                     now.wYear, now.wMonth, now.wDay, counter);
    // A name cut to the path's size is no video file, and perhaps one that exists.
    if (length < 0 || length >= MAX_PATH) {
      line.Format("录像文件夹%s的路径太长，请另选文件夹后再试。", static_cast<LPCSTR>(folder));
      break;
    }
    if (!FileExists(path)) return;
  }
  path[0] = 0;
  if (line.IsEmpty()) line.Format("请清理文件夹%s后再试。", static_cast<LPCSTR>(folder));
  AddChatLine(line);
}
