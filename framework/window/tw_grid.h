// The grid tree of the game window (CTWGrid, CTWNameGrid) and the host interface grids draw through.
#pragma once

#include "afx.h"
#include "rect_list.h"
#include "tw_picture.h"
#include "tw_ptr_array.h"

class CIniFile;
class CTWButtonItem;
class CTWGameGrid;
class CTWPicturePack;
class CTWEffectItem;
class CTWPlayer;
class CTWSceneButton;
class CTWGridHost;

// The one grid host of the program, set when the game window is created.
extern CTWGridHost* g_pGridHost;

// A windowless layout node of the game window's client area: a rectangle in the frame's client
// coordinates, an optional background from its INI section, and child grids it draws itself.
class CTWGrid {
 public:
  // Background modes of m_nDrawMode.
  enum DrawMode { kDrawNone = 0, kDrawSolid = 1, kDrawTiled = 2, kDrawStretched = 3, kDrawCentred = 4 };
  // Border pieces of m_pPiece, clockwise from the left-top corner.
  enum Piece { kLeftTop, kTop, kRightTop, kRight, kRightBottom, kBottom, kLeftBottom, kLeft, kPieces };

  CTWGrid();
  virtual ~CTWGrid();
  CTWGrid(const CTWGrid&) = delete;
  CTWGrid& operator=(const CTWGrid&) = delete;

  virtual int OnCreate() = 0;
  /// Draws what the grid shows over its background (children included); 1 when it drew.
  virtual int DrawContent(CTWPicture* canvas) = 0;
  virtual void OnLayout() = 0;
  virtual void OnShowChanged() = 0;
  virtual void DrawBackground(CTWPicture* canvas);
  virtual void OnLButtonDown(int x, int y) = 0;
  /// flag 1; (-1000, -1000, 1) when the capture was lost.
  virtual void OnLButtonUp(int x, int y, int flag) = 0;
  virtual void OnLButtonDblClk(int x, int y) = 0;
  virtual void OnMouseMove(int x, int y) = 0;
  virtual void DrawTopLayer(CTWPicture* canvas) = 0;
  virtual void OnMouseWheel(int delta) = 0;
  /// Two spare hooks for derived grids; nothing in the framework calls them.
  virtual void OnGridHook1(int a, int b) = 0;
  virtual void OnGridHook2(int a, int b) = 0;
  virtual void OnBeforeInvalidate() = 0;
  /// A button item of this grid was clicked: hide or show side 1 (left/top) or 2 (right/bottom).
  virtual void ToggleSide(int side) = 0;

  /// Stores parent and names, registers with the host, then OnCreate.
  int Create(LPCSTR section, LPCSTR name, CTWGrid* parent);
  /// The background keys "bkp_*" of the grid's section, pictures from the pack.
  void LoadBackground(CIniFile& ini, CTWPicturePack& pack);
  /// Background and content clipped to the grid; 1 when the content drew.
  int Draw(CTWPicture* canvas, int flag);
  void SetRect(const RECT& rect);
  void SetVisible(int visible);
  /// Asks the host to redraw the grid, or `part` given relative to the grid's top-left corner.
  void Invalidate(const RECT* part = nullptr);
  /// Deletes every child grid.
  void DeleteChildren();
  /// A key of the layout file, cut to 259 characters; empty when absent.
  static CString ReadKey(CIniFile& ini, LPCSTR section, LPCSTR key);

  int Width() const { return m_rect.right - m_rect.left; }
  int Height() const { return m_rect.bottom - m_rect.top; }

  int m_nType = 0;
  RECT m_rect{};
  int m_bVisible = 0;
  CTWGrid* m_pParent = nullptr;
  CString m_strSection;
  CString m_strName;
  RECT m_rcBorder{};
  CTWPtrArray<CTWGrid> m_arrChildren{10};
  CTWPicture* m_pPiece[kPieces] = {};
  CTWPicture* m_pBackPic = nullptr;
  CTWPicture* m_pBackChn = nullptr;
  COLORREF m_crBack = 0;
  int m_nDrawMode = kDrawNone;

 private:
  void DrawPicture(CTWPicture* canvas);
  void DrawPieces(CTWPicture* canvas);
};

// The grid that docks ordinary child windows (panes, the game's views) inside its rectangle.
class CTWNameGrid : public CTWGrid {
 public:
  // Dock sides (low byte of the flags) and limit bits.
  enum : DWORD { kDockLeft = 1, kDockTop = 2, kDockRight = 3, kDockBottom = 4, kDockFill = 0 };
  enum : DWORD { kLimitWidth = 0x100, kLimitHeight = 0x200 };

  struct Child {
    CWnd* pWnd;
    DWORD dwFlags;
    RECT rcLimit;
  };

  CTWNameGrid();
  ~CTWNameGrid() override;

  int OnCreate() override { return 1; }
  int DrawContent(CTWPicture*) override { return 0; }
  void OnLayout() override { Layout(); }
  void OnShowChanged() override;
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int, int, int) override {}
  void OnLButtonDblClk(int, int) override {}
  void OnMouseMove(int, int) override {}
  void DrawTopLayer(CTWPicture*) override {}
  void OnMouseWheel(int) override {}
  void OnGridHook1(int, int) override {}
  void OnGridHook2(int, int) override {}
  void OnBeforeInvalidate() override {}
  void ToggleSide(int) override {}

  /// Docks a window: its index when already listed, else the new count; 0 when memory ran out.
  /// A grid that has its place already lays its windows out again.
  int AddChild(CWnd* wnd, DWORD flags, const RECT* limits);
  void RemoveChild(CWnd* wnd);
  /// Places the docked windows in list order, each taking its side of what is left.
  void Layout();

  CTWPtrArray<Child> m_arrWnds{10};
};

// The services grids and button items need from their window; the game window implements them.
class CTWGridHost {
 public:
  CTWGridHost();
  virtual ~CTWGridHost();

  /// Redraws one button item's rectangle from the back image.
  virtual void RedrawItem(CTWButtonItem* item, const RECT* rc) = 0;
  /// Captures the mouse for a grid; a button item captures with null, and the host then passes
  /// the mouse to m_pPressedItem.
  virtual void SetCapture(CTWGrid* grid) = 0;
  virtual void SetToolTip(LPCSTR text, const RECT* rc) = 0;
  /// Redraws rc (frame client coordinates) through the grid tree on behalf of `grid`.
  virtual void InvalidateGridRect(RECT rc, CTWGrid* grid) = 0;
  virtual CTWGrid* GetCaptureGrid() = 0;
  /// Redraws the game grid's dirty list: back image, the game grid's layers, then the window.
  virtual void RedrawRectList(RectList* list) = 0;
  /// As RedrawRectList for one rectangle, clipped in place to the game grid.
  virtual void RedrawRect(RECT* rc) = 0;
  virtual CString GetPath() = 0;
  virtual void WriteLog(LPCSTR text) = 0;
  virtual void OnSceneButtonClick(LPCSTR name, CTWSceneButton* button) = 0;
  /// A caption button's command id after a click.
  virtual void OnItemCommand(int id) = 0;
  virtual void OnSceneEffectClick(LPCSTR name, CTWEffectItem* item) = 0;
  virtual CTWPlayer* GetPlayer(int index) = 0;
  /// The cached avatar picture of a player (150 x 190, 24 bits), or null.
  virtual CTWPicture* GetAvatarPicture(LPCSTR name) = 0;
  virtual CDC* GetDC() = 0;
  virtual void ReleaseDC(CDC* dc) = 0;
  virtual int GetAvatarWidth() = 0;
  virtual int GetAvatarHeight() = 0;
  /// A new 24-bit picture of the text on the transparent colour (the caller owns it), or null.
  virtual CTWPicture* CreateTextPicture(LPCSTR text, LOGFONT* font, COLORREF colour,
                                        int horizontal) = 0;

  /// 1 when `grid` is a live registered grid (remembered pointers are checked before a call).
  int IsLiveGrid(const CTWGrid* grid) const;

  CTWGameGrid* m_pGameGrid = nullptr;
  HCURSOR m_hArrow = nullptr;
  HCURSOR m_hSizeNS = nullptr;
  HCURSOR m_hSizeWE = nullptr;
  COLORREF m_crTrans = RGB(255, 0, 255);
  CTWButtonItem* m_pPressedItem = nullptr;
  CTWGrid* m_pActiveGrid = nullptr;
  CTWPtrArray<CTWGrid> m_arrGrids{10};
  int m_nBalloonTime = 5000;
  int m_bBalloon = 0;
};
