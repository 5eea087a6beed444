// CUpView: the board view window, the form over the board that owns the table's game session and
// carries out what the game asks of its view: drawing, sounds, message boxes, buttons, clocks.
#pragma once

#include <memory>

#include "afx.h"
#include "board_geometry.h"
#include "table_session.h"
#include "turn_order.h"
#include "tw_avatar_pane.h"
#include "widgets/blink_button.h"
#include "widgets/countdown_static.h"
#include "widgets/text_popup_dlg.h"

class CJumpDoc;
class CBoardPaint;
class CPromptDlg;
struct WatcherSettings;

/// The fault text of a watcher command that cannot read the member list.
inline constexpr char kWatcherListFaultText[] = "获取用户信息失败";

// The view's timers, besides the move clock's (kTimerMoveClock).
enum : UINT_PTR {
  kTimerSelectionBlink = 1998,
  kTimerLastMoveBlink = 1999,
  kTimerKeepAlive = 2000,
  kTimerWatchers = 2001,
  kTimerMatchStart = 2002,
};
/// Every timer of the view, for stopping them all.
inline constexpr UINT_PTR kViewTimers[] = {kTimerMoveClock, kTimerSelectionBlink, kTimerLastMoveBlink,
                                           kTimerKeepAlive, kTimerWatchers, kTimerMatchStart};

// The view's own child controls (not in its form's template).
enum : UINT {
  kMoveClockId = 3102,
  kTurnIndicatorId = 3103,
  kSeatPanelBaseId = 3110,  // + seat; the panes take their own ids from it
};
// The prompt strip at the top right of the view, when open.
inline constexpr int kPromptWidth = 300, kPromptHeight = 25;
// The seat panels' size: level 3 with a border of 2 (64 x 88).
inline constexpr int kSeatPanelLevel = 3, kSeatPanelBorder = 2;

class CUpView : public CFormView,
                public CViewEffects,
                public CLowerPaneSink,
                public CRoutingHost {
  DECLARE_DYNCREATE(CUpView)
 public:
  CUpView();
  ~CUpView() override;

  CJumpDoc* GetDocument() const;
  /// The session at the table (seats from the application's player table, then the game's
  /// callbacks on the program's game socket), the controls, pictures and timers. When the table
  /// cannot be taken, drawing stops, the game closes and the fault is reported.
  void OnInitialUpdate() override;

  /// Null until OnInitialUpdate started it.
  CTableSession* Session() { return m_session.get(); }
  /// The strip that scrolls the server's prompts and the table's chat lines; null before it exists.
  CPromptDlg* PromptWindow() { return m_prompt.get(); }
  /// The client point at the centre of board point (x, y) as the own seat sees it turned.
  POINT PointCentre(BoardPoint point) const;
  /// Drawing and timer work stopped (the game connection ended or the table failed).
  bool IsStopped() const { return m_bStopped; }
  /// The game is inside a nested message loop it started (a message box, an animation's pause, a
  /// send waiting for its reply) or handling a received message: destroying the view now would
  /// pull the table from under the code that runs it, so a close should wait until this is false.
  bool IsBusy();
  const CBoardPaint& Paint() const { return *m_paint; }
  CCountdownStatic& MoveClock() { return m_clock; }
  CBlinkButton& TurnIndicator() { return m_turnIndicator; }
  CTWAvatarPane* SeatPanel(int seat) { return m_panels[seat & 3].get(); }

  // CViewEffects
  void PlaySound(UINT id) override;
  int ShowMessage(UINT id, const std::vector<std::string>& args, UINT style, int closeSeconds) override;
  int ShowText(const std::string& text, UINT style, int closeSeconds) override;
  std::string ChooseHistoryPath(const std::string& proposedName) override;
  /// The open dialog of histories: the path of an existing file, empty when cancelled.
  std::string ChooseHistoryToOpen();
  void ShowWaitPopup() override;
  void CloseWaitPopup() override;
  void ShowButton(int id, bool shown) override;
  void ShowTurnIndicator(bool shown) override;
  void HideMoveClock() override;
  void ShowClock(int seconds) override;
  void PlaceSeatLabels() override;
  void BringToFront() override;
  void RefreshLowerPane() override;
  void RefreshLowerClock() override;
  void RedrawPoint(BoardPoint point) override;
  void ClearPoint(BoardPoint point) override;
  void DrawPiece(BoardPoint point, LONG value) override;
  void DrawMark(BoardPoint point, Mark mark) override;
  void RedrawBoard() override;
  void RedrawCaption() override;
  void Wait(DWORD ms) override;
  void AnimateSeatOut(BoardPoint centre) override;
  void StopVideo() override;
  void CloseGame() override;
  void ReportFault(const std::string& text) override;
  void AgreeLookSent(bool flag) override;

  // CLowerPaneSink
  void ShowNotice(const std::string& text) override;
  void TaskProgress(LONG a, LONG b, LONG c) override;
  void RedrawNotice() override;
  void RedrawSeats() override;

  // CRoutingHost
  bool ViewExists() override;
  void OnAdvert(const BYTE* data, size_t size) override;
  void OnSkinData(const std::string& section) override;
  void RefreshCurrency() override;

  /// The settings dialog, its outcome applied: the board redrawn, a rule change proposed.
  void ShowSettings();

  /// The watchers the lower view's member list shows, one record each (AddWatcherRecord); false
  /// when there is no list to read.
  bool CollectWatchers(std::vector<WatcherRecord>* records);
  /// With a watcher mode other than 0: who watches now, allowed by the mode, the changes sent.
  void RefreshWatchers();

  /// A resource string with each "%s" replaced by the next argument (missing ones empty).
  static std::string FormatText(const std::string& format, const std::vector<std::string>& args);

 protected:
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnSize(UINT nType, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnChatLine(WPARAM, LPARAM text);
  void OnSaveLayout();
  void OnLoadLayout();
  void OnNewGame();
  void OnGiveUp();
  void OnRequestLeave();
  void OnShowCurrency();
  void OnToggleDirection();
  void OnOpenShop();
  void OnAssignWatcher();
  void OnOpenHistory();

 private:
  bool StartSession();
  void TakeSettings();
  void CreateControls();
  void StartTimers();
  void LayoutButtons(int cx, int cy);
  void PlaceSeatPanels();
  /// The back buffer made anew for the client size and the panels placed.
  void RebuildBackBuffer();
  /// The back buffer made anew for the client size, the panels placed, everything repainted.
  void RebuildAndRedraw();
  void OnMatchTick();
  /// The lower view's member list (the chat control's list window), null without one.
  HWND MemberList() const;
  static void AddWatcherRecord(std::vector<WatcherRecord>& records, const std::string& name,
                               const std::string& text1, const std::string& text2, LONG value);
  /// The board point under a client point, (-1, -1) off the board.
  BoardPoint HitPoint(CPoint point) const;
  bool Closing() const;
  HCURSOR HandCursor();
  /// The hand over an own piece or a reachable point, "no entry", else the arrow.
  void ShowCursorKind(BoardCursor kind);

  std::unique_ptr<CTableSession> m_session;
  std::unique_ptr<CBoardPaint> m_paint;
  std::unique_ptr<CTWTextPopupDlg> m_waitPopup;
  std::unique_ptr<CPromptDlg> m_prompt;
  std::unique_ptr<WatcherSettings> m_watcherSettings;  // the watcher dialog's, kept between runs
  std::unique_ptr<CTWAvatarPane> m_panels[kSeatCount];
  CCountdownStatic m_clock;
  CBlinkButton m_turnIndicator;
  UINT m_nClockPause = 1;  // the clock control stands: the move clock's timer sets its time
  HCURSOR m_hHand = nullptr;
  bool m_bStopped = false;
  bool m_bFirstPaint = true;
  bool m_bFirstPaintHint = true;
  bool m_bSelectionBlinkOn = false;
  bool m_bLastMoveBlinkOn = false;
  bool m_bBoardLogged = false;
  // Seats' status words changed since the last paint: the next paint rebuilds the back buffer.
  bool m_bSeatsChanged = false;

  DECLARE_MESSAGE_MAP()
};

/// The one board view, while it exists.
extern CUpView* g_pUpView;
