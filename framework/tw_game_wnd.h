// CTWGameWnd: the framework's main window: its frame, placement and the lobby's show/hide message.
#pragma once

#include "afx.h"

// The lobby's message "TW_LOBBYFINDGAME_MESSAGE_ID", registered when the game window is created.
extern UINT g_nLobbyFindGameMsg;
// Seconds counted by the game window's timer 1001 (towards the keep-alive, or round a minute).
extern int g_nSecondCount;
// The game window's timer of seconds (the keep-alive).
constexpr UINT_PTR kSecondTimer = 1001;
// The user data by which the lobby knows the game window.
constexpr LONG kLobbyGameWindowData = 65230;

// The game's main frame, a captionless popup that the game derives its own frame from.
class CTWGameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CTWGameWnd)
 public:
  CTWGameWnd() = default;

  /// The frame's defaults, no menu, the application's title, no client edge.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  /// Normal, large and maximum frame sizes from the work area.
  void CalcFrameSizes();
  /// Moves the frame where the profile "MainFrame" remembers it (kept on the screen and at least
  /// the normal size), else to (0, 0) at the maximum size; then shows and paints it.
  void PlaceFrame();

  /// Called every second by timer 1001 when the program runs without the platform.
  virtual void OnSecondTick() {}

  int OnCreate(LPCREATESTRUCT lpcs);
  /// 1001: counts seconds; on the platform sends the keep-alive every "IdleSecond" seconds.
  void OnTimer(UINT_PTR id);
  /// Remembers the frame's rectangle in the profile "MainFrame", then closes.
  void OnClose();
  /// The lobby's message: lParam 0 hides the window, 1 shows it, anything else does nothing.
  LRESULT OnLobbyFindGame(WPARAM wParam, LPARAM lParam);

  SIZE m_szNormal{};
  SIZE m_szMax{};
  SIZE m_szLarge{};

 protected:
  DECLARE_MESSAGE_MAP()
};
