// What the control classes share: the owner-draw hand-back.
#pragma once

#include "afx_ctrl.h"
#include "windows.h"

// Hands an owner-draw message the parent reflected to the control's own handlers (DrawItem, and
// for list and combo boxes MeasureItem, CompareItem and DeleteItem); false for other messages.
template <class Control>
bool AfxOwnerDrawNotify(Control& control, UINT message, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = TRUE;
  if (message == WM_DRAWITEM) {
    control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  } else if constexpr (requires { control.MeasureItem(nullptr); }) {
    if (message == WM_MEASUREITEM) control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else if (message == WM_COMPAREITEM) result = control.CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
    else if (message == WM_DELETEITEM) control.DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
    else return false;
  } else {
    return false;
  }
  if (pResult) *pResult = result;
  return true;
}
