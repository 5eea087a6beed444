// CODListTipCtrl: a tip a list can show over a cell whose text does not fit: a layered popup the
// size of the whole text that fades in, and hands the mouse and keys it catches back to the
// windows beneath.
#pragma once

#include <string>

#include "afx_wnd.h"

/// Binds UpdateLayeredWindow and SetLayeredWindowAttributes of "USER32.DLL" once; whether the
/// first was found.
BOOL LoadLayeredWindowApi();

class CODListTipCtrl : public CWnd {
 public:
  static constexpr char kClassName[] = "MFCODListTipCtrl";
  enum : UINT_PTR { kFadeTimer = 1 };

  CODListTipCtrl();
  ~CODListTipCtrl() override;

  /// The popup over the owner's cells.
  BOOL Create(CWnd* owner);
  /// Shows the text over a cell (owner's client coordinates) when it does not fit there; 1 when
  /// shown. The rectangle shown last, an empty one, or no focus anywhere hides the tip.
  BOOL Show(const RECT& cell, LPCSTR text, CFont* font = nullptr);
  void Hide();
  BOOL PreTranslateMessage(MSG* msg) override;
  int GetAlpha() const { return m_nAlpha; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnTimer();
  void OnPaint();
  void OnMouseMove(POINT client);
  // A button press caught by the tip goes to the window under the cursor.
  void PassPress(const MSG& msg);
  int CellGap() const;

  CWnd* m_pOwner = nullptr;
  BOOL m_bLayered = FALSE;
  int m_nAlpha = 0;
  bool m_bHiding = false;
  RECT m_rcLast{};
  RECT m_rcClient{};  // the cell's part of the tip, in its client coordinates
  DWORD m_dwLastPress = 0;
  UINT m_nDblClickTime = 500;
  std::string m_text;
  HFONT m_font = nullptr;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};
