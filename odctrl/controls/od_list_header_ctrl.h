// CODListHeaderCtrl: the header a CODListCtrl embeds, the library's header under a type of the
// list's own so that the list can answer what happens on its header.
#pragma once

#include "od_header_ctrl.h"

class CODListHeaderCtrl : public CODHeaderCtrl {
  DECLARE_DYNCREATE(CODListHeaderCtrl)

 public:
  CODListHeaderCtrl() = default;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // A right press tells the list's parent which column it fell on; its answer stands.
  LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
};
