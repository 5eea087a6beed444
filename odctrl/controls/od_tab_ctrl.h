// CODTabCtrl: a skinned base for tab controls. It fills the control with the theme's tab
// background and hands the pane and each tab to virtual drawing operations a derived class fills
// in; the system's scroll arrows become the library's spin with the theme's arrow pictures.
#pragma once

#include "afx_ctrl.h"
#include "od_image.h"
#include "od_spin_button_ctrl.h"

class CODTabCtrl : public CTabCtrl {
  DECLARE_DYNAMIC(CODTabCtrl)

 public:
  // The colours a derived class draws with.
  enum Colour { kBorder, kSelTab, kBackTab, kTabText, kBackTabText, kColours };

  explicit CODTabCtrl(int mode = 0);
  ~CODTabCtrl() override;

  /// Made by us rather than subclassed: the window becomes the library's here.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

  // The drawing a derived class does: each tab (item state 1 for the selected one), its border,
  // and the pane.
  void DrawItem(LPDRAWITEMSTRUCT) override {}
  virtual void DrawPane(LPDRAWITEMSTRUCT) {}
  virtual void DrawItemBorder(LPDRAWITEMSTRUCT) {}
  virtual COLORREF GetTabBkColor() { return ::GetSysColor(COLOR_BTNFACE); }
  virtual COLORREF GetTabTextColor() { return ::GetSysColor(COLOR_WINDOWTEXT); }

  /// 0 to 2 (nonzero makes the tabs owner-drawn fixed); 1, or 0 for another value.
  BOOL SetMode(int mode);
  int GetMode() const { return m_mode; }
  void SetHotItem(int index);
  int GetHotItem() const { return m_hotItem; }
  // Each returns the colour it replaces; a colour set here outlives theme changes.
  COLORREF SetBorderColor(COLORREF colour) { return SetColour(kBorder, colour); }
  COLORREF SetSelTabColor(COLORREF colour) { return SetColour(kSelTab, colour); }
  COLORREF SetBackTabColor(COLORREF colour) { return SetColour(kBackTab, colour); }
  COLORREF SetTabTextColor(COLORREF colour) { return SetColour(kTabText, colour); }
  COLORREF SetBackTabTextColor(COLORREF colour) { return SetColour(kBackTabText, colour); }
  COLORREF GetColour(Colour which) const { return m_colours[which]; }
  void SetLogFont(const LOGFONT* font, BOOL redraw);
  void GetLogFont(LOGFONT* font) const;
  /// The background: two frames across, one per state (back tab, selected tab).
  void SetBkBitmap(HBITMAP bitmap);
  void LoadBkImage(int id);
  CODImage* GetBkImage() { return &m_background; }
  int GetBkImageId() const { return m_bkImageId; }

  CODSpinButtonCtrl* GetSpin() { return m_spinFound ? &m_spin : nullptr; }

  static void LoadThemeSettings();
  void ApplyTheme();

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF SetColour(Colour which, COLORREF colour);
  void ApplyOwnerDrawStyle();
  // Subclasses the system's scroll arrows with the spin, once they exist.
  void TakeOverSpin();
  void ApplySpinLook();
  void PaintTabs(CDC* dc, DRAWITEMSTRUCT* record);

  int m_hotItem = -1;
  int m_mode = 0;
  COLORREF m_colours[kColours] = {};
  BOOL m_colourSet[kColours] = {};
  int m_bkImageId = 0;
  CODImage m_background;
  BOOL m_spinFound = FALSE;
  CODSpinButtonCtrl m_spin;
  LOGFONT m_font{};
};
