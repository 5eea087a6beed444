// Reading and clicking a list view as a person sees it: its column titles, cell texts and rows.
#pragma once

#include <string>

#include "scripted_dialog.h"
#include "user_events.h"
#include "win_commctrl.h"
#include "windows.h"

namespace tarvo::test {

inline std::string CellText(HWND list, int row, int column) {
  char text[256] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

inline std::string ColumnTitle(HWND list, int column) {
  char text[256] = "";
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT;
  c.pszText = text;
  c.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
  return text;
}

inline int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

inline int ColumnCount(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  return static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
}

// A row's texts, column by column, joined by "|".
inline std::string RowTexts(HWND list, int row) {
  std::string texts;
  for (int c = 0; c < ColumnCount(list); ++c) texts += (c ? "|" : "") + CellText(list, row, c);
  return texts;
}

// The screen point of a row (in its second column, so that the whole row is hit).
inline POINT RowPoint(HWND list, int row) {
  RECT r{};
  r.top = 1;
  SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  return p;
}

inline void ClickRow(HWND list, int row) {
  POINT p = RowPoint(list, row);
  tarvo::user::InjectClick(p.x, p.y);
}

inline void ClickHeading(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  RECT r{};
  SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  POINT p = CentreOf(r);
  ClientToScreen(header, &p);
  tarvo::user::InjectClick(p.x, p.y);
}

}  // namespace tarvo::test
