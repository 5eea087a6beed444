// CODStatic: the library's label. Its text is laid out and drawn by the moving text (rows, coloured
// cells, links, marquees) over a gradient, a theme picture or the parent's own pixels, inside a
// themed border; a click on a link opens it through the shell and marks it visited.
#pragma once

#include <string>

#include "afx_ctrl.h"
#include "od_border.h"
#include "od_gradient.h"
#include "od_image.h"
#include "od_mem_dc.h"
#include "od_theme.h"
#include "od_tooltip.h"
#include "od_txt_mov.h"

class CODStatic : public CStatic, public CODGradientFill, public CODBorder {
  DECLARE_DYNAMIC(CODStatic)

 public:
  enum BkMode { kGradient = 0, kImage = 1, kTransparent = 2 };
  enum : UINT { kTextTimer = 1, kImageTimer = 2 };
  enum { kImageSpecSize = 128 };

  CODStatic();
  ~CODStatic() override;

  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) override;

  // Setters return the old value, count the value as the caller's own (a theme change keeps it)
  // and repaint.
  COLORREF SetBorderColor(COLORREF colour);
  int SetBorderWidth(int width);
  /// end -1: the same as start.
  COLORREF SetBkStartColor(COLORREF colour);
  COLORREF SetBkEndColor(COLORREF colour);
  void SetBkColors(COLORREF start, COLORREF end);
  int SetBkMode(int mode);
  int SetStopOnFocus(int stop);
  /// A theme picture value (see ODLoadImageFromSpec), cut to 128 characters.
  std::string SetBkImage(LPCSTR spec);
  /// The picture's time per frame in milliseconds, kept for every picture it loads from now on
  /// (-1: each picture's own); a playing picture starts again at it. Answers the old value.
  int SetImageDelay(int delay);
  const CODImage& GetBkImage() const { return m_bkImage; }
  /// The handles become the control's; the old one is destroyed.
  void SetNormalCursor(HCURSOR cursor);
  void SetFocusCursor(HCURSOR cursor);
  std::string SetTipText(LPCSTR text);
  void SetMargins(const RECT& margins);

  COLORREF GetBorderColor() const { return m_crBorder; }
  int GetBorderWidth() const { return m_nBorderWidth; }
  COLORREF GetBkStartColor() const { return m_crBkStart; }
  COLORREF GetBkEndColor() const { return m_crBkEnd; }
  int GetBkMode() const { return m_nBkMode; }
  int GetStopOnFocus() const { return m_nStopOnFocus; }
  const std::string& GetTipText() const { return m_strTip; }
  const std::string& GetCurrentTip() const { return m_strCurTip; }
  BOOL IsHover() const { return m_bHover; }

  // The text engine's colours (0-4), font and text.
  COLORREF SetTextColor(int index, COLORREF colour) { return m_txtMov.SetColor(index, colour); }
  void SetTextFont(const LOGFONTA& font);
  void SetText(LPCSTR text) { SetWindowText(text); }
  CODTxtMov& GetTxtMov() { return m_txtMov; }
  CODTooltip& GetTooltip() { return m_tooltip; }
  /// kind 1: the laid-out text; kind 0: the background picture's size (image mode). The window
  /// grows or shrinks to it plus margins and border, keeping its top-left corner; the new size.
  SIZE SizeToContent(int kind);

  /// Sends (record.send) or posts the record's message to every descendant static of `root`.
  static void Broadcast(HWND root, const OD_BROADCAST& record);
  static void LoadThemeSettings();

  // Class-wide values of the theme section "ODStatic".
  static COLORREF s_crBorder;
  static int s_nBorderWidth;
  static COLORREF s_crBkStart, s_crBkEnd;
  static int s_nStopOnFocus, s_nBkMode, s_nNormalCursor, s_nFocusCursor;
  static std::string s_strBkImg;

 protected:
  virtual void ApplyTheme();
  using CODBorder::DrawBorder;
  virtual void DrawBorder(CDC* dc, RECT* rect);
  virtual void DrawText(CDC* dc, RECT* rect);
  virtual void DrawBackground(CDC* dc, RECT* rect);

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void Attach();
  void ChooseFont();
  void ApplyBkMode();
  void InvalidateParentArea();
  void TrackLinkUnderCursor(CPoint point);
  void ShowCursor(HCURSOR cursor);
  HCURSOR ThemeFocusCursor();
  void DestroyCursors();
  RECT InnerRect() const;
  RECT ParentRect() const;

  CODBkSnapshot m_snapshot;
  HCURSOR m_hFocusCursor = nullptr;
  HCURSOR m_hNormalCursor = nullptr;
  // The theme's link cursor, loaded once when no focus cursor is set and kept while it may be
  // the current cursor.
  HCURSOR m_hThemeFocusCursor = nullptr;

  COLORREF m_crBorder;
  BOOL m_bBorderColorSet = FALSE;
  int m_nBorderWidth;
  BOOL m_bBorderWidthSet = FALSE;
  COLORREF m_crBkStart;
  BOOL m_bBkStartSet = FALSE;
  COLORREF m_crBkEnd;
  BOOL m_bBkEndSet = FALSE;
  int m_nBkMode;
  BOOL m_bBkModeSet = FALSE;
  int m_nStopOnFocus;
  BOOL m_bStopOnFocusSet = FALSE;
  std::string m_strBkImg;
  int m_nImageDelay = -1;
  BOOL m_bBkImgSet = FALSE;
  int m_nNormalCursor;
  BOOL m_bNormalCursorSet = FALSE;
  int m_nFocusCursor;
  BOOL m_bFocusCursorSet = FALSE;

  CODTooltip m_tooltip;
  CODTxtMov m_txtMov;
  CODImage m_bkImage;
  std::string m_strTip;
  RECT m_rcMargins{0, 0, 0, 0};
  BOOL m_bHover = FALSE;
  BOOL m_bMovingBeforeHover = FALSE;
  std::string m_strCurTip;
  BOOL m_bAttached = FALSE;
};
