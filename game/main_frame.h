// CMainFrame: the game window: the framework's skinned frame with the game's areas, caption
// commands, title, recorder binding, and the close and leave flow of a table.
#pragma once

#include "leave_flow.h"
#include "resource_ids.h"
#include "tw_game_wnd.h"
#include "tw_picture.h"

class CGameTable;
class CJumpDoc;
class CTWNameGrid;
class CUpView;

/// The frame's private message: ask the chat control again whether the window may close.
constexpr UINT WM_CLOSE_RETRY = 0x812C;
/// The frame's private message: a result code of the recorder (wParam), brought to the UI thread.
constexpr UINT WM_RECORD_EVENT = 0x812D;

class CMainFrame : public CTWGameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  /// The timer that posts WM_CLOSE_RETRY, and its interval: a chat control that refuses to close,
  /// or a busy board view, is asked again a little later, not in a loop.
  static constexpr UINT_PTR kCloseRetryTimer = 0x812C;
  static constexpr UINT kCloseRetryMs = 200;

  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  /// The board view lives in the game area, not over the client area.
  void RecalcLayout(BOOL) override {}
  /// The frame is shown once it is placed (PlaceFrame), not at the template's default size.
  void ActivateFrame(int) override {}

  // Hooks of the game window.
  CString GetGameInfoFile() override;
  CTWNameGrid* NewNameGrid(LPCSTR name) override;
  int OnCreateNameWnd(CTWNameGrid* grid, CIniFile& ini, LPCSTR section) override;
  int OnCreateSpliteGrid(CTWSpliteGrid* grid, CIniFile& ini, LPCSTR section) override;
  /// After every load of the layout (F4 too): the video button is the new one, and the views are
  /// docked in the new areas and shown.
  int OnLoadGameInfo(CIniFile& ini, CTWPicturePack& pack) override;
  void OnTreeDropped() override;
  /// The board view in the game area and the lower view in the chat area, each shown; a layout
  /// without the game area (the scene look) shows no board.
  void DockViews();
  void OnItemCommand(int id) override;
  void OnMaxRestore() override;
  void OnMinimize() override;
  void OpenHomePage() override;
  void ShowSettings() override;
  void TakeScreenshot() override;
  void StartVideo() override;
  /// The game's own About box: the plain one, with the game's icon.
  void ShowAbout() override;

  /// Ends a recording: state 0 with the recorder's final report, 2 silently (then a 500 ms pause
  /// so that the recorder's thread finishes before the window goes).
  void StopVideo(int state);
  /// The recorder's callback (user data: the frame): posts the code to the frame's window, since
  /// it is called on the recorder's capture thread for every code but the refusals.
  static void OnRecordEvent(void* userData, int code);
  /// Fills `path` (MAX_PATH bytes) with the first free name of today's videos, or leaves it
  /// empty (with a chat line) when all 1000 are taken.
  void MakeVideoFileName(char* path);
  /// A chat-pane line with the game's mark-up prefix; nothing without a chat pane.
  void AddChatLine(LPCSTR text);
  /// Shows an advert record of the table (the whole record, `size` bytes) in the advert pane when
  /// it is for the pane's position.
  void ShowAdvert(const BYTE* data, size_t size);
  /// The caption button of the video command with its stop picture, enabled with the recorder.
  void SetUpVideoButton();
  /// What the close request knows of the server and the table.
  LeaveFacts GatherLeaveFacts() const;

  DWORD m_bCloseGuard = 0;  // 1 while a close request is being handled
  CJumpDoc* m_pDoc = nullptr;
  CTWNameGrid* m_pGameArea = nullptr;
  CTWNameGrid* m_pChatArea = nullptr;
  char m_szVideoPath[MAX_PATH] = {};
  DWORD m_bRecording = 0;
  HMODULE m_hRecorder = nullptr;
  CTWButtonItem* m_pVideoButton = nullptr;
  DWORD m_dwWidth = 0;
  DWORD m_dwHeight = 0;
  CTWPicture m_picVideo;
  CTWPicture m_picStopVideo;

 protected:
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnSize(UINT type, int cx, int cy);
  void OnClose();
  void OnCloseRequest() { OnClose(); }
  void OnDestroy();
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaletteChanged(CWnd* focus);
  BOOL OnQueryNewPalette();
  void OnTimer(UINT_PTR id);
  LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnCloseRetry(WPARAM, LPARAM);
  LRESULT OnRecordResult(WPARAM code, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  /// The board view's game, or null before the view started its session.
  CGameTable* Table() const;
  void SetTitleFromLaunch();
  void CreateCurrencyDialog();
  void LoadButtonPicture(CTWPicture& picture, LPCSTR file);
  void SaveSize();
  /// Acts on the leave dialog's answer; true when the window is to close.
  bool OnLeaveAnswer(int button);
  /// The last step of a close: the window goes once the chat control allows it.
  void Leave();
  /// Whether the window may go now: the board view is not busy and the chat control allows it.
  bool MayCloseNow() const;
  /// The chat control answers whether the window may close (no chat control: it may).
  bool ChatMayClose() const;
  /// The lower view's task countdown stops (the table is being left).
  void StopTaskCountdown();
  /// A view moved to fill a named area of the frame.
  static void FitInto(const CTWNameGrid* area, CWnd* view);
  /// Frees the board's cells and lets the framework save the placement and close.
  void CloseNow();
  /// The frame leaves the recording mode: normal video button, not topmost.
  void LeaveRecordingMode();
  /// The screen rectangle recorded: the frame, as wide as the board view's pane when there is one.
  CRect RecordedRect() const;
};
