// CDownView: the pane under the board in the frame's chat area: the chat control with its member
// pane, the web page, the daily-task panel with its countdown, its buttons and its balloon.
#pragma once

#include <memory>
#include <string>

#include "afx.h"
#include "balloon_wnd.h"
#include "chat_pane_host.h"
#include "widgets/cool_button.h"
#include "pictures.h"
#include "tw_bitmap.h"

class CTablePanes;
class CUpView;

// The chat control's notices to the board view: a plain text, and a line someone said at the table.
inline constexpr UINT kMsgChatText = 1135, kMsgChatLine = 0x470;

/// The pane notice's window: the server's text, word-wrapped, until a click puts it away.
class CPaneNoticeWnd : public CWnd {
 public:
  BOOL Create(CWnd* parent, UINT id);
  void ShowText(const std::string& text, const CRect& where);
  const std::string& Text() const { return m_text; }

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  std::string m_text;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};

class CDownView : public CDialog {
  DECLARE_DYNCREATE(CDownView)
 public:
  enum : UINT_PTR { kCountdownTimer = 1 };
  // The task panel's layout: its height, the text's margin, the web page's height over the chat.
  static constexpr int kTaskAreaHeight = 90, kTextMargin = 8, kWebHeight = 100;
  static constexpr COLORREF kPaneColour = RGB(60, 36, 20);  // where no picture or child covers
  static constexpr int kButtonWidth = 80, kButtonHeight = 22;
  static constexpr int kNoticeWidth = 240, kNoticeHeight = 180;

  CDownView();
  ~CDownView() override;

  /// The modeless pane as a child of `parent` from its template.
  BOOL Create(CWnd* parent);

  /// Mode 0: the help button alone; 1 and 2: one of the two task buttons (by the board view's task
  /// kind); mode 1 also puts task `number` into the balloon and, when it is not 0, starts the
  /// countdown with `seconds`.
  void ShowTaskPanel(LONG mode, LONG number, LONG seconds);
  /// Stops the task countdown (the window is closing).
  void StopTaskCountdown() { m_bCountdownRunning = 0; }
  /// The task text the panel shows now; for a watcher, the table's notice when there is one.
  std::string TaskText() const;
  /// The pane notice in the notice window, at the left where the chat begins.
  void ShowNotice(const std::string& text);
  const CPaneNoticeWnd& Notice() const { return m_notice; }

  CVERaraDo& Chat() { return m_chat; }
  CWnd* WebControl() const { return m_pWeb.get(); }
  CBalloonWndEx* Balloon() const { return m_pBalloon.get(); }
  const CSkinPicture& Countdown() const { return m_countdown; }
  bool CountdownRunning() const { return m_bCountdownRunning != 0; }
  const CRect& TaskRect() const { return m_rcTaskPanel; }
  const CRect& TextRect() const { return m_rcTaskText; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnTimer(UINT_PTR id);
  void OnMouseMove(UINT flags, CPoint point);
  void OnOpenPage219();
  void OnOpenPage220();
  void OnOpenPage221();
  DECLARE_MESSAGE_MAP()

 private:
  /// The pane's controls: FALSE when the chat control could not be made (the rest is then left
  /// out); a web page or balloon that cannot be made is reported and left out.
  BOOL InitPanes();
  /// The chat control made and set up, logged in with the member pane's columns; false when it
  /// could not be made.
  bool InitChat();
  void InitWebControl();
  void InitTaskPanel();
  void LoginChat();
  void FillCurrency();
  void OpenPage(UINT button);
  void StartCountdown(LONG seconds);
  /// The countdown reached zero: the next task's time, or the end of the day's tasks.
  void NextTask();
  void SetBalloonTasks(int number);
  void DrawTaskPanel(CDC& dc);
  CRect CountdownRect() const;

  CVERaraDo m_chat;
  std::unique_ptr<CWnd> m_pWeb;
  DWORD m_bPageOpen = 0;
  CRect m_rcTaskPanel;
  CTWBitmap m_bmpTask;
  CSkinPicture m_countdown;
  CCoolButton m_buttons[3];  // 220, 219, 221
  CPaneNoticeWnd m_notice;
  std::unique_ptr<CBalloonWndEx> m_pBalloon;
  CRect m_rcTaskText;
  DWORD m_bCountdownRunning = 0;
  // The countdown's timer is set once for the pane's life (once per run of the program).
  bool m_bTimerSet = false;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CDialog::Create;
};

/// The board view's table data, when the board view is at a table.
CTablePanes* BoardPanes();
