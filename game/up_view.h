// CUpView: the board view window, the form over the board that owns the table's game session and
// carries out what the game asks of its view.
#pragma once

#include <memory>

#include "afx.h"
#include "table_session.h"

class CJumpDoc;

class CUpView : public CFormView,
                public CViewEffects,
                public CLowerPaneSink,
                public CRoutingHost {
  DECLARE_DYNCREATE(CUpView)
 public:
  CUpView();
  ~CUpView() override;

  CJumpDoc* GetDocument() const;
  /// The session at the table: seats from the application's player table, then the game's
  /// callbacks on the program's game socket. Nothing else is set up when that fails.
  void OnInitialUpdate() override;

  /// Null until OnInitialUpdate started it.
  CTableSession* Session() { return m_session.get(); }
  /// Where the advert records go (the main frame's advert pane); null drops them.
  void SetFrameHost(CRoutingHost* host) { m_pFrameHost = host; }

  // CViewEffects
  void PlaySound(UINT id) override;
  int ShowMessage(UINT id, const std::vector<std::string>& args, UINT style, int closeSeconds) override;
  int ShowText(const std::string& text, UINT style, int closeSeconds) override;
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
  void DrawPiece(BoardPoint point, LONG value) override;
  void DrawMark(BoardPoint point, Mark mark) override;
  void RedrawBoard() override;
  void RedrawCaption() override;
  void Wait(DWORD ms) override;
  void AnimateSeatOut(BoardPoint centre) override;
  void StopVideo() override;
  void CloseGame() override;
  void ReportFault(const std::string& text) override;

  // CLowerPaneSink
  void ShowNotice(const std::string& text) override;
  void TaskProgress(LONG a, LONG b, LONG c) override;
  void RedrawNotice() override;
  void RedrawSeats() override;

  // CRoutingHost
  bool ViewExists() override;
  void OnAdvert(const BYTE* data, size_t size) override;
  void OnSkinData(const std::string& text) override;
  void RefreshCurrency() override;

 private:
  bool StartSession();

  std::unique_ptr<CTableSession> m_session;
  CRoutingHost* m_pFrameHost = nullptr;
  bool m_bStopped = false;

  DECLARE_MESSAGE_MAP()
};

/// The one board view, while it exists.
extern CUpView* g_pUpView;
