// The advert area's pane: a named grid whose one window fills it inside a rounded border.
#pragma once

#include "tw_grid.h"

/// The frame's "area_adv": after the docking layout its first window is moved to the pane shrunk
/// by a pixel on every side and given rounded corners; mouse input is left to the window.
class CAdvArea : public CTWNameGrid {
 public:
  void OnLayout() override;
  void OnLButtonDown(int, int) override {}
  void OnMouseMove(int, int) override {}
};
