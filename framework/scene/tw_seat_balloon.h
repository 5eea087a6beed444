// CTWSeatBalloonWnd: the see-through speech bubble a seat shows beside the game area when its player chats.
#pragma once

#include <string>

#include "afx.h"

class CTWSeatBalloonWnd : public CWnd {
 public:
  enum : UINT_PTR { kHideTimer = 1, kRetryTimer = 2 };

  // The settings from the show time to the line gap, in one block (CopySettings).
  struct Settings {
    int showTime = 2000;
    int frameWidth = 1;
    COLORREF frameColour = 0x3C3C3C;
    COLORREF textColour = 0;
    COLORREF fillColour = 0xFFDEA8;
    int maxWidth = 150;
    int maxHeight = -1;
    int minWidth = 20;
    int minHeight = 20;
    int stemWidth = 12;
    int stemInset = 16;
    int marginX = 8;
    int marginY = 8;
    int cornerWidth = 12;
    int cornerHeight = 12;
    int shadowDy = 0;
    int shadowDx = 0;
    int shadowDarkness = 25;
    int lineGap = 2;
  };

  CTWSeatBalloonWnd() = default;
  ~CTWSeatBalloonWnd() override;

  BOOL Create(CWnd* owner);
  void SetShowTime(int ms) { m_set.showTime = ms; }
  void SetFrame(COLORREF colour, int width) { m_set.frameColour = colour, m_set.frameWidth = width; }
  void SetStem(int width, int inset);
  void SetMinSize(int w, int h);
  int SetMaxSize(int w, int h);
  void SetMargins(int x, int y);
  void SetCorner(int w, int h);
  void SetShadow(int dx, int dy, int darkness);
  void SetAlpha(UINT percent);
  void SelectFont(int which);
  void SetFont(CFont* font);
  void SetClickHides(int flag) { m_bClickHides = flag; }
  void CopySettings(const Settings& settings) { m_set = settings; }
  const Settings& GetSettings() const { return m_set; }

  /// Shows `text` with the body's corner `tail` at (x1, y1) and the stem pointing at (x2, y2),
  /// both in the owner's client coordinates.
  void Show(LPCSTR text, int x1, int y1, int x2, int y2, int tail);
  /// Moves a shown balloon to new points.
  void Follow(int x1, int y1, int x2, int y2, int tail);
  void Hide();
  int SetLayeredAlpha(int percent);
  void DrawWrappedText(CDC* dc, LPCSTR text, int left, int top, int right, int bottom, int gap);

  int IsShown() const { return m_bShown; }
  int IsSingleLine() const { return m_bSingleLine; }
  const std::string& GetText() const { return m_strText; }
  SIZE GetBodySize() const { return SIZE{m_nBodyWidth, m_nBodyHeight}; }
  POINT GetBodyOrigin() const { return m_ptBody; }
  POINT GetWindowOrigin() const { return m_ptWindow; }
  const RECT& GetTextRect() const { return m_rcText; }
  int GetStemPosition() const { return m_nStemPos; }
  /// Where the stem sits for a target against a body (positions 0 to 11, see the .cpp).
  static int StemPosition(POINT target, const RECT& body);

 protected:
  void OnPaint();
  void OnTimer(UINT_PTR id);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  bool Measure(CDC& dc);
  void PlaceBody();
  void MakeRegions();
  void PassClick(UINT message, UINT flags, CPoint point);
  void MakeWorkingFont(const LOGFONT& lf);

  int m_bClickHides = 1;
  int m_bShown = 0;
  int m_nAlpha = 70;
  CFont m_fontWork, m_fontSmall, m_fontLarge;
  int m_nTail = 0;
  HRGN m_hBody = nullptr;
  HRGN m_hShadow = nullptr;
  CWnd* m_pOwner = nullptr;
  int m_bSingleLine = 1;
  std::string m_strText;
  Settings m_set;
  POINT m_ptBody{}, m_ptFirst{}, m_ptTarget{}, m_ptWindow{};
  int m_nBodyWidth = 0, m_nBodyHeight = 0;
  RECT m_rcText{};
  int m_nStemPos = 7;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};
