// CODProgressCtrl: a progress bar that keeps its own range and position and paints itself in one
// of four looks (gradient, bar picture, blocks, growing picture), optionally as an endless snake,
// with a caption over it in one colour on the bar and another beside it.
#pragma once

#include <string>

#include "afx_ctrl.h"
#include "od_block_skin.h"
#include "od_border.h"
#include "od_gradient.h"
#include "od_image.h"
#include "od_mem_dc.h"
#include "od_tooltip.h"

class CODProgressCtrl : public CProgressCtrl {
  DECLARE_DYNAMIC(CODProgressCtrl)

 public:
  enum Colour { kBackground, kText, kTextOnBar, kBarStart, kBarEnd, kColours };
  enum BkMode { kBkColour = 0, kBkImage = 1, kBkParent = 2 };
  enum PrgMode { kGradient = 0, kBarImage = 1, kBlocks = 2, kGrowImage = 3 };
  // Own style bits.
  enum : DWORD {
    kVertical = 0x4, kCaptionStartX = 0x10, kCaptionEndX = 0x20, kCaptionStartY = 0x40, kCaptionEndY = 0x80,
    kPercent = 0x100, kValue = 0x200, kNumberBits = 0x300, kFollowBar = 0x1000, kReversed = 0x4000, kSnake = 0x8000
  };
  enum : UINT { kBlockTimer = 1, kBkTimer = 3, kBarTimer = 4, kGrowTimer = 5 };
  // The theme's picture descriptions.
  enum Picture { kBkImg, kVertBkImg, kBarImg, kVertBarImg, kGrowImg, kVertGrowImg, kPictures };

  CODProgressCtrl();
  ~CODProgressCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

  // Range and position (each change asks OnPosChanging and repaints); setters answer the old value.
  void SetRange(short a, short b);
  void GetRange(int& lower, int& upper) const;
  int GetPos() const { return m_nPos; }
  int SetPos(int pos);
  int OffsetPos(int delta);
  int SetStep(int step);
  int StepIt();
  int GetSnakeTail() const { return m_nSnakeTail; }

  void SetOwnStyle(DWORD remove, DWORD add);
  DWORD GetOwnStyle() const { return m_dwOwnStyle; }
  void SetTipFormat(DWORD format);
  void SetTextAngle(int degrees);
  std::string SetBarText(LPCSTR text);
  std::string SetTipText(LPCSTR text);
  std::string SetTipText(LPCSTR text, DWORD format);
  /// -1 for an index outside 0-4.
  COLORREF SetColor(COLORREF colour, int index);
  COLORREF GetColor(int index) const;
  int SetBkMode(int mode);
  int SetPrgMode(int mode);
  int GetBkMode() const { return m_nBkMode; }
  int GetPrgMode() const { return m_nPrgMode; }
  void SetFont(const LOGFONTA& font);
  void GetFont(LOGFONTA* font) const;
  /// The region becomes the painting's clip (null: none); the control keeps it.
  void SetWindowRegion(HRGN region);

  /// The caption drawn on the bar and the tooltip's text.
  std::string GetCaption() const { return Format(m_strBar, m_dwOwnStyle); }
  std::string GetTipCaption() const { return Format(m_strTip, m_dwTipFormat); }
  CODBlockSkin& GetBlockSkin() { return m_blocks; }
  CODTooltip& GetTooltip() { return m_tooltip; }
  BOOL IsHover() const { return m_bHover; }

  static void LoadThemeSettings();
  static COLORREF s_colours[kColours];
  static int s_nBkMode, s_nPrgMode, s_nBorderWidth;
  static COLORREF s_crBorder;
  static std::string s_pictures[kPictures];

 protected:
  virtual void ApplyTheme();
  virtual void OnPosChanged(int pos);
  virtual BOOL OnPosChanging(int oldPos, int newPos);
  virtual void DrawBar(CDC* dc, RECT* rect);
  virtual void DrawBorder(CDC* dc, RECT* rect);
  virtual void DrawBackground(CDC* dc, RECT* rect);

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnTimer(UINT_PTR id);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

 private:
  void Attach();
  void ChooseFont();
  void ChangePos(int pos, BOOL forced);
  void SnakeTo(int value);
  int Clamp(int value) const;
  int Percent() const;
  double Fraction(int pos) const;
  std::string Format(const std::string& base, DWORD bits) const;
  void LoadPicture(CODImage& image, BOOL wanted, Picture horizontal);
  void InvalidateParentArea();
  void Repaint();
  // Painting helpers.
  RECT BarRect(const RECT& rect, double from, double to) const;
  void DrawBarImage(CDC* dc, const RECT& rect, double fraction);
  void DrawGrowImage(CDC* dc, const RECT& rect, double fraction);
  void DrawCaption(CDC* dc, const RECT& rect, const RECT& bar);
  void DrawCaptionText(CDC* dc, POINT at, const std::string& text, COLORREF colour, HRGN clip);
  POINT CaptionPlace(CDC* dc, const RECT& rect, const RECT& bar, const std::string& text);

  CODGradientFill m_gradient;
  CODBlockSkin m_blocks;
  CODBorder m_border;
  CODBkSnapshot m_snapshot;

  COLORREF m_colours[kColours];
  BOOL m_colourSet[kColours] = {};
  int m_nBkMode;
  BOOL m_bBkModeSet = FALSE;
  int m_nPrgMode;
  BOOL m_bPrgModeSet = FALSE;
  COLORREF m_crBorder;
  int m_nBorderWidth;
  std::string m_pictures[kPictures];

  LOGFONTA m_font{};
  int m_nTextAngle = 0;
  DWORD m_dwOwnStyle = kNumberBits;
  DWORD m_dwTipFormat = kValue;
  HRGN m_hClipRegion = nullptr;
  std::string m_strTip, m_strBar;
  int m_nPos = 0, m_nLower = 0, m_nUpper = 100, m_nStep = 1, m_nSnakeTail = 0, m_nSnakeLength = 40;
  CODImage m_bkImage, m_barImage, m_growImage;
  CODTooltip m_tooltip;
  BOOL m_bHover = FALSE;
  BOOL m_bAttached = FALSE;
};
