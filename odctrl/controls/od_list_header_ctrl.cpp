// CODListHeaderCtrl: the list's header, passing a right press to the list's parent.
#include "od_list_header_ctrl.h"

#include "od_list_ctrl.h"

// Turns a right press on the header into an ODLCN_HEADERRCLICK notification from the list, naming
// the column under the pointer; a nonzero answer ends the handling there, and zero lets the base
// class have the press.
IMPLEMENT_DYNCREATE(CODListHeaderCtrl, CODHeaderCtrl)

LRESULT CODListHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RBUTTONDOWN) return OnRButtonDown(wParam, lParam);
  return CODHeaderCtrl::WindowProc(message, wParam, lParam);
}

LRESULT CODListHeaderCtrl::OnRButtonDown(WPARAM wParam, LPARAM lParam) {
  auto* list = dynamic_cast<CODListCtrl*>(GetParent());
  if (!list) return CODHeaderCtrl::WindowProc(WM_RBUTTONDOWN, wParam, lParam);
  HDHITTESTINFO hit{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1};
  const int index = static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // A press that hits no item is still reported, as column -1.
  const int column = index >= 0 ? GetColumnId(index) : -1;
  if (const LRESULT answer = list->NotifyItem(ODLCN_HEADERRCLICK, -2, column, 0, 0)) return answer;
  return CODHeaderCtrl::WindowProc(WM_RBUTTONDOWN, wParam, lParam);
}
