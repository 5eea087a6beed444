// A grid host for tests: records what grids and button items ask of it, and passes the mouse on
// the way the game window does (capture, active grid, pressed button).
#pragma once

#include <string>
#include <vector>

#include "tw_button_item.h"
#include "tw_grid.h"

class GridHostDouble : public CTWGridHost {
 public:
  struct Redraw {
    RECT rc;
    const void* who;
  };

  GridHostDouble() { g_pGridHost = this; }
  ~GridHostDouble() override { g_pGridHost = nullptr; }

  void RedrawItem(CTWButtonItem* item, const RECT* rc) override { items.push_back({*rc, item}); }
  void SetCapture(CTWGrid* grid) override {
    captured = true;
    captureGrid = grid;
  }
  void SetToolTip(LPCSTR text, const RECT* rc) override { tips.push_back(text); }
  void InvalidateGridRect(RECT rc, CTWGrid* grid) override { grids.push_back({rc, grid}); }
  CTWGrid* GetCaptureGrid() override { return captured ? captureGrid : nullptr; }
  void RedrawRectList(RectList*) override {}
  void RedrawRect(RECT*) override {}
  CString GetPath() override { return ""; }
  void WriteLog(LPCSTR) override {}
  void OnSceneButtonClick(LPCSTR, CTWSceneButton*) override {}
  void OnItemCommand(int id) override { commands.push_back(id); }
  void OnSceneEffectClick(LPCSTR, CTWEffectItem*) override {}
  CTWPlayer* GetPlayer(int) override { return nullptr; }
  CTWPicture* GetAvatarPicture(LPCSTR) override { return nullptr; }
  CDC* GetDC() override { return nullptr; }
  void ReleaseDC(CDC*) override {}
  int GetAvatarWidth() override { return 150; }
  int GetAvatarHeight() override { return 190; }
  CTWPicture* CreateTextPicture(LPCSTR, LOGFONT*, COLORREF, int) override { return nullptr; }

  // The frame's routing of the mouse to the root grid, or to what holds the capture.
  void Down(CTWGrid* root, int x, int y) {
    m_pActiveGrid = nullptr;
    root->OnLButtonDown(x, y);
  }
  void Move(CTWGrid* root, int x, int y) {
    if (!captured) return root->OnMouseMove(x, y);
    if (IsLiveGrid(captureGrid) && captureGrid == m_pActiveGrid) return captureGrid->OnMouseMove(x, y);
    if (m_pPressedItem) m_pPressedItem->OnMouseMove(x, y);
  }
  void Up(int x, int y) {
    if (!captured) return;
    captured = false;
    if (IsLiveGrid(captureGrid) && captureGrid == m_pActiveGrid) {
      captureGrid->OnLButtonUp(x, y, 1);
    } else if (m_pPressedItem) {
      m_pPressedItem->OnLButtonUp(x, y);
    }
    captureGrid = nullptr;
  }

  bool captured = false;
  CTWGrid* captureGrid = nullptr;
  std::vector<Redraw> items;
  std::vector<Redraw> grids;
  std::vector<std::string> tips;
  std::vector<int> commands;
};
