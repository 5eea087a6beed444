// CTWSpliteGrid: a grid split between two child grids by a bar that drags, hides sides and remembers.
#pragma once

#include "tw_grid.h"

class CTWButtonItem;

// Two children side by side (or stacked: "left" then means top, "right" bottom) with a bar between
// them. The split ratio, the sides' visibility and a forced collapse live in the profile section
// "GD_<name>" between runs.
class CTWSpliteGrid : public CTWGrid {
 public:
  enum : BYTE { kHideNone = 0, kHideLeft = 1, kHideRight = 2, kHideBoth = 3 };
  enum : BYTE { kKeepNone = 0, kKeepLeft = 1, kKeepRight = 2 };

  CTWSpliteGrid();
  ~CTWSpliteGrid() override;

  int OnCreate() override { return 1; }
  int DrawContent(CTWPicture* canvas) override;
  void OnLayout() override;
  void OnShowChanged() override;
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int, int, int) override {}
  void OnLButtonDblClk(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void DrawTopLayer(CTWPicture* canvas) override;
  void OnMouseWheel(int delta) override;
  void OnGridHook1(int, int) override {}
  void OnGridHook2(int, int) override {}
  void OnBeforeInvalidate() override { LayoutButtons(); }
  /// Side 1 hides or shows the left child, side 2 the right one.
  void ToggleSide(int side) override;
  /// Draws the bar's active part; (0, 0) is the grid's top-left corner.
  virtual void DrawSlider(CTWPicture* canvas);

  /// The two sides, owned from now on (deleted with the splitter; not among m_arrChildren).
  void SetChildren(CTWGrid* left, CTWGrid* right);
  /// The splitter's keys from its section, pictures from the pack, then LoadState. Always 1.
  int LoadInfo(CIniFile& ini, CTWPicturePack& pack);
  /// The remembered state from the profile.
  void LoadState();
  /// Hide-button states from the sides' visibility, and their places on the bar.
  void LayoutButtons();
  CTWButtonItem* GetLeftButton() const { return FindButton(1); }
  CTWButtonItem* GetRightButton() const { return FindButton(2); }

  /// The bar's strip, and its active part, in frame client coordinates.
  RECT BarRect() const;
  RECT ActiveBarRect() const;
  /// Moves the bar by delta pixels along its axis; 1 when something changed.
  int MoveSplit(int delta);

  CTWGrid* m_pLeft = nullptr;
  CTWGrid* m_pRight = nullptr;
  BYTE m_bStacked = 0;
  BYTE m_bDrag = 1;
  BYTE m_nHideMode = kHideBoth;
  BYTE m_bForceHide = 0;
  int m_nSplitPos = 0;
  BYTE m_nBarSize = 4;
  BYTE m_nBarMode = 0;
  BYTE m_nKeepStart = 0;
  BYTE m_nKeepEnd = 0;
  COLORREF m_crBar = 0;
  CTWPicture* m_pStartPic = nullptr;
  CTWPicture* m_pEndPic = nullptr;
  CTWPicture* m_pMiddlePic = nullptr;
  CTWPtrArray<CTWButtonItem> m_arrButtons{10};
  short m_nLeftWeight = 0;
  short m_nRightWeight = 0;
  short m_nTotalWeight = 0;
  short m_nKeepLength = 0;
  short m_nMinLeft = 60;
  short m_nMinRight = 60;
  BYTE m_bLeftShow = 1;
  BYTE m_bRightShow = 1;
  BYTE m_nKeepWidth = kKeepNone;
  int m_nPressX = 0;
  int m_nPressY = 0;

 private:
  int Extent() const { return m_bStacked ? Height() : Width(); }
  CTWButtonItem* FindButton(int command) const;
  CString ProfileSection() const;
  void SaveState();
  void ReadBar(CIniFile& ini, LPCSTR section, CTWPicturePack& pack);
  void ReadButtons(CIniFile& ini, LPCSTR section, CTWPicturePack& pack);
  /// Sets the bar at pos and the children on either side of it; the weights follow.
  void SetSplit(int pos);
  /// One child takes the whole grid less the bar (at the far end for the left child).
  void GiveAll(CTWGrid* child, bool left);
  /// Arranges the children by the weights, collapsing a side when the grid is too small.
  void ArrangeByWeights();
  /// The left size from the weights with the minimums and keepWidth applied.
  int LeftFromWeights() const;
  void CollapseLeft();
  void CollapseRight();
  void SetChildRect(CTWGrid* child, RECT rect);
  bool Shown(const CTWGrid* child) const { return child && child->m_bVisible; }
  int ChildSize(const CTWGrid* child) const;
  void DrawBarPictures(CTWPicture* canvas, RECT part);
  HCURSOR SizingCursor() const;
};
