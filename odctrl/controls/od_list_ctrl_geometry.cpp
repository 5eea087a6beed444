// CODListCtrl's geometry of rows and cells: where a row starts, and the parts of a cell (image,
// check box, label) after the tree indent and the cell gap.
#include "od_list_ctrl.h"

// Computes where rows and the parts of a cell lie, relative to the item area and the horizontal
// scroll position. GetRowTop sums row spans outward from m_topRow, and GetSubItemRect combines
// that with the widths of the columns displayed before the cell's. Part 0 is the whole cell, 1 the
// image, 2 the check box, and higher parts the label.
int CODListCtrl::GetRowTop(int row) {
  if (row == kInsertRow) return m_rcInsert.top;
  int y = m_rcItems.top;
  // Spans can differ, so they are summed. With top row 5 and spans of 20, row 7 starts 40 below
  // the area's top and row 3 starts 40 above it.
  if (row >= m_topRow) {
    for (int r = m_topRow; r < row; ++r) y += RowSpan(r);
  } else {
    for (int r = row; r < m_topRow; ++r) y -= RowSpan(r);
  }
  return y;
}

BOOL CODListCtrl::GetSubItemRect(int item, int column, int part, RECT* rect) {
  const int row = ItemToRow(item);
  const int position = GetHeaderPosition(column);
  ODLCRECORD* record = row >= -1 ? GetItemRecord(item) : nullptr;
  if (!rect || !record || position < 0 || part < 0 || part > 4) return FALSE;
  int left = -m_scrollX;
  for (int p = 0; p < position; ++p) left += m_columns[static_cast<size_t>(m_positions[static_cast<size_t>(p)])].width;
  const int width = m_columns[static_cast<size_t>(column)].width;
  RECT cell{left, GetRowTop(row), left + width, GetRowTop(row) + m_rowHeight};
  // Only the column displayed first is indented: level 2 with a row height of 18 moves its left
  // edge by 36, while the right edge stays.
  if (position == 0 && record->level > 0) cell.left += record->level * m_rowHeight;
  if (part == 0) {
    *rect = cell;
    return TRUE;
  }
  ODLCCELL numbers;
  record->cells.ParseCell(column, &numbers, nullptr, nullptr);
  const UINT flags = m_columns[static_cast<size_t>(column)].flags;
  const bool image = numbers.image >= 0 || (flags & ODLCCF_RESERVEIMAGE);
  const bool check = numbers.check >= 0 || (flags & ODLCCF_RESERVECHECK);
  int x = cell.left;
  RECT box = cell;
  if (image) {
    box.left = x + m_cellGap;
    box.right = box.left + m_imageWidth;
    x = box.right;
  }
  if (part == 1) {
    *rect = box;
    // The rectangle is filled in even for a cell without an image; FALSE then says that the place
    // is empty.
    return numbers.image >= 0;
  }
  if (check) {
    box.left = x + m_cellGap;
    box.right = box.left + m_checkWidth;
    x = box.right;
  }
  if (part == 2) {
    *rect = box;
    return numbers.check >= 0;
  }
  *rect = RECT{x + m_cellGap, cell.top, cell.right - m_cellGap, cell.bottom};
  // In a column too narrow for its parts the label shrinks to zero width instead of turning inside
  // out.
  if (rect->right < rect->left) rect->right = rect->left;
  return TRUE;
}
