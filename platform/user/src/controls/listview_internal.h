// The list view's state and what its sources share: rows, columns, geometry and notifications.
#pragma once

#include <string>
#include <vector>

#include "control_base.h"
#include "win_commctrl.h"

namespace tarvo::user {

struct ListRow {
  std::vector<std::string> texts;  // column 0 is the item's own text
  LPARAM param = 0;
  UINT state = 0;
  int image = -1;
};

struct ListColumn {
  int format = LVCFMT_LEFT;
  int subItem = 0;
};

struct ListState {
  std::vector<ListRow> rows;
  std::vector<ListColumn> columns;  // widths and headings live in the header
  HWND header = nullptr;
  HFONT font = nullptr;
  HIMAGELIST images[3] = {};
  DWORD exStyle = 0;
  COLORREF back = CLR_NONE;  // CLR_NONE: the window colour
  COLORREF text = CLR_DEFAULT;
  COLORREF textBack = CLR_NONE;
  int top = 0;           // first row shown
  int rowHeight = 0;     // 0 until measured
  int selectionMark = -1;
  bool focused = false;
  int pressedRow = -2;   // row under the last press (-1 none), until the button comes up
  bool rightPressed = false;
};

// Geometry (client coordinates).
int RowHeight(HWND list, ListState& s);
int HeaderHeight(const ListState& s);
int ColumnCount(const ListState& s);
int ColumnWidth(const ListState& s, int column);
int ColumnLeft(const ListState& s, int column);
RECT RowRect(HWND list, ListState& s, int row);
RECT CellRect(HWND list, ListState& s, int row, int column);
int RowsPerPage(HWND list, ListState& s);
LVHITTESTINFO HitTest(HWND list, ListState& s, POINT p);
void PlaceHeader(HWND list, ListState& s);

// Notifications to the parent.
LRESULT NotifyList(HWND list, UINT code, int item, int subItem = 0, POINT at = {}, UINT newState = 0,
                   UINT oldState = 0, UINT changed = 0);
// Changes a row's state bits under the mask with LVN_ITEMCHANGING/CHANGED; false when refused.
bool SetRowState(HWND list, ListState& s, int row, UINT state, UINT mask);
// The next row for LVM_GETNEXTITEM, or -1.
int NextRow(const ListState& s, int start, UINT flags);
void EnsureRowVisible(HWND list, ListState& s, int row);
// A row selected and focused alone, with the selection mark on it (a click or a key).
void SelectOnly(HWND list, ListState& s, int row);

void PaintList(HWND list, ListState& s);
LRESULT ListMouse(HWND list, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListKey(HWND list, ListState& s, WPARAM key);

}  // namespace tarvo::user
