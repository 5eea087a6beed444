// The gallery's window: each owner-drawn control of the library in a panel of its own, drawn in
// the look of the theme in place, following the theme-change broadcast.
#pragma once

#include <memory>
#include <string>

#include "afx_wnd.h"
#include "gallery_page.h"
#include "od_border.h"
#include "od_gradient.h"
#include "od_image.h"
#include "od_drawn_menu.h"
#include "od_ncmgr_wnd.h"
#include "od_tooltip.h"
#include "od_txt_mov.h"

namespace tarvo::odgallery {

class GalleryTheme;

// A non-client manager window showing its background picture, as the scrolling controls do.
class CPictureNcWnd : public CODNcMgrWnd {
 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CGalleryWnd : public CWnd {
 public:
  static constexpr int kWidth = 640, kHeight = 480;
  static constexpr UINT kSpinnerTimer = 1, kPhaseTimer = 2, kMarqueeTimer = 3, kGifTimer = 4;
  static constexpr UINT kPageId = 200;  // the child id of the page shown

  explicit CGalleryWnd(GalleryTheme* theme) : m_pTheme(theme) {}
  BOOL Make();
  /// Shows the page of that name (see GalleryPages); false when there is none or it fails.
  BOOL ShowPage(const std::string& name);
  /// Ctrl+PageDown and Ctrl+PageUp turn the pages wherever the focus is; true when `msg` did.
  BOOL TurnsPage(const MSG& msg);
  /// Where each panel lies in the client area (for tests and screenshots).
  static RECT PanelRect(int panel);
  enum Panel { kImages, kBorder, kNcWindow, kGradients, kTexts, kPanels };
  /// The menu's items drawn in the panel as the popup shows them; where the marquee and tip go.
  static RECT MenuRect();
  static RECT MarqueeRect();
  static RECT TipToolRect();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT create);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnTimer(UINT_PTR id);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void LoadLook();
  void LoadImage(LPCSTR key, CODImage* image);
  void DrawTitle(CDC* dc, int panel, LPCSTR title);
  void DrawImages(CDC* dc);
  void DrawBorder(CDC* dc);
  void DrawGradients(CDC* dc);
  void DrawTexts(CDC* dc);
  void DrawMenu(CDC* dc);
  void ShowSampleTip();
  BOOL ShowPage(size_t index);

  GalleryTheme* m_pTheme;
  COLORREF m_crBackground = RGB(255, 255, 255);
  CODImage m_button, m_stretched, m_spinner, m_tile;
  CODImage m_gif;  // frames of their own delays
  CODBorder m_border;
  CODGradientFill m_twoStops, m_threeStops, m_moving, m_scaled;
  int m_nPhase = 0;
  CPictureNcWnd m_ncWnd;
  CODTooltip m_tip;
  CODTxtMov m_marquee;
  CODDrawnMenu m_menu;
  size_t m_nPage = 0;
  std::unique_ptr<CGalleryPage> m_page;  // the page shown over the first one, if any
};

}  // namespace tarvo::odgallery
