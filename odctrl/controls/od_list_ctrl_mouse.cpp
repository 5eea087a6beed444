// CODListCtrl's mouse: hit testing, clicks that move the caret and the selection or toggle a tree
// branch, a second click on the caret cell that starts an edit, and hovering over cell text.
#include "od_list_ctrl.h"

// Finds the row by adding up spans from the top row, then the column by adding up widths from
// -m_scrollX, then the parts of that cell. A point outside all rows keeps the row kNoCaret; one to
// the right of the last column has a row but no position or parts.
CODListCtrl::HitInfo CODListCtrl::HitTestPoint(POINT point) {
  HitInfo hit;
  if (point.x < m_rcClient.left || point.x >= m_rcClient.right) return hit;
  if ((OwnStyle() & ODLCS_INSERTROW) && ::PtInRect(&m_rcInsert, point)) {
    hit.row = kInsertRow;
  } else {
    const int rows = GetRowCount(), top = GetRowTop(m_topRow);
    if (point.y < top || point.y >= top + ItemAreaHeight()) return hit;
    // With the top at 40 and spans of 17, a point at y 60 passes the first row, which ends at 57,
    // and falls in the second, which ends at 74.
    for (int row = m_topRow, y = top; row < rows && y <= point.y; ++row) {
      y += RowSpan(row);
      if (point.y < y) hit.row = row;
    }
    if (hit.row == kNoCaret) return hit;
  }
  const int item = RowToItem(hit.row);
  for (int position = 0, x = -m_scrollX; position < GetShownColumnCount(); ++position) {
    const int column = GetColumnFromHeaderPosition(position);
    x += m_columns[static_cast<size_t>(column)].width;
    if (point.x >= x) continue;
    hit.position = position;
    RECT cell{}, part{};
    if (!GetSubItemRect(item, column, 0, &cell)) break;
    if (point.x < cell.left) {
      // The tree indent; its last square holds the button of a row with children.
      hit.parts |= ODLCHT_INDENT;
      // The button is as wide as a row is high: with the cell starting at 51 and a row height of
      // 17 it covers x 34 to 50.
      if (point.x >= cell.left - m_rowHeight && (GetRowState(hit.row) & (ODLCIS_COLLAPSED | ODLCIS_EXPANDED)))
        hit.parts |= ODLCHT_TREEBUTTON;
      break;
    }
    if (point.y >= cell.bottom) break;  // the preview area below the cells
    hit.parts |= ODLCHT_CELL;
    if (GetSubItemRect(item, column, 1, &part) && ::PtInRect(&part, point)) hit.parts |= ODLCHT_IMAGE;
    if (GetSubItemRect(item, column, 2, &part) && ::PtInRect(&part, point)) hit.parts |= ODLCHT_CHECK;
    // Only x is compared, so the text part counts over the full height of the cell.
    if (GetSubItemRect(item, column, 3, &part) && point.x >= part.left && point.x < part.right) hit.parts |= ODLCHT_TEXT;
    break;
  }
  return hit;
}

// data carries the key flags, x, y and the hit parts, in that order. The node is filled in only
// for real items, not for the insert row or empty space.
LRESULT CODListCtrl::NotifyMouse(int code, WPARAM flags, POINT point, const HitInfo& hit) {
  NM_ODLISTCTRL record{};
  record.hdr.code = static_cast<UINT>(code);
  record.data[0] = static_cast<int>(flags);
  record.data[1] = point.x;
  record.data[2] = point.y;
  record.data[3] = static_cast<int>(hit.parts);
  record.item = RowToItem(hit.row);
  record.column = GetColumnFromHeaderPosition(hit.position);
  record.node = record.item >= 0 ? GetItemNode(record.item) : nullptr;
  return NotifyParent(&record.hdr);
}

LRESULT CODListCtrl::OnLButtonDown(WPARAM flags, LPARAM lParam) {
  SetFocus();
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const HitInfo hit = HitTestPoint(point);
  const int item = RowToItem(hit.row);
  // A click on the tree button only toggles the branch: caret and selection stay, and no
  // ODLCN_BUTTONDOWN is sent. A nonzero answer to ODLCN_TREETOGGLING keeps the branch as it is.
  if (IsTree() && (hit.parts & ODLCHT_TREEBUTTON) && item >= 0) {
    const int column = GetColumnFromHeaderPosition(hit.position);
    if (NotifyItem(ODLCN_TREETOGGLING, item, column, 0, 0) == 0) {
      Expand(GetItemNode(item), 2);
      NotifyItem(ODLCN_TREETOGGLED, item, column, 0, 0);
    }
    return 0;
  }
  const bool cellCaret = (OwnStyle() & ODLCS_CELLCARET) != 0;
  // Without the cell caret style, or on a column that refuses the caret, the caret stands for the
  // whole row (-1).
  const int column = cellCaret && CanTakeCaret(hit.position) ? hit.position : -1;
  if (item >= -1) {
    // The old caret is kept because SelectRange moves it; the comparison below needs both.
    const int row = hit.row, oldRow = m_caretRow, oldColumn = m_caretColumn;
    const bool shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
    if (m_anchorRow < kInsertRow || m_anchorRow >= GetRowCount()) m_anchorRow = row;
    m_caretColumn = column;
    if (!shift && !ctrl) {
      SelectRange(row, row, TRUE, FALSE, FALSE, TRUE);
      m_anchorRow = row;
      // Only a click that finds the caret already on this place starts an edit, so the first click
      // just moves it there.
      if (m_caretRow == oldRow && m_caretColumn == oldColumn && (m_caretRow == kInsertRow || cellCaret))
        BeginEdit(m_caretRow, m_caretColumn, 1);
    } else if (shift && ctrl) {
      SelectRange(row, m_anchorRow, TRUE, TRUE, FALSE, TRUE);
      // With Ctrl the clicked row becomes the new anchor; Shift alone keeps the old one, so
      // further Shift clicks span from the same row.
      m_anchorRow = row;
    } else if (ctrl) {
      SelectRange(row, row, TRUE, TRUE, TRUE, TRUE);
      m_anchorRow = row;
    } else {
      SelectRange(row, m_anchorRow, TRUE, FALSE, FALSE, TRUE);
    }
  } else {
    ClearSelection();
  }
  // The parent is told last, when caret and selection already show the result of the click.
  if (NotifyMouse(ODLCN_BUTTONDOWN, flags, point, hit) != 0) return Default();
  return 0;
}

LRESULT CODListCtrl::OnLButtonDblClk(WPARAM flags, LPARAM lParam) {
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const HitInfo hit = HitTestPoint(point);
  // A nonzero answer stops the toggle below. ODLCN_TREETOGGLING is not sent on this path, so this
  // is where a parent can prevent it.
  if (NotifyMouse(ODLCN_DBLCLK, flags, point, hit) != 0) return Default();
  const int item = RowToItem(hit.row);
  ODLCNODE* node = IsTree() && item >= 0 ? GetItemNode(item) : nullptr;
  if (node && node->firstChild) {
    Expand(node, 2);
    NotifyItem(ODLCN_TREETOGGLED, item, GetColumnFromHeaderPosition(hit.position), 0, 0);
  }
  return 0;
}

LRESULT CODListCtrl::OnRButtonDown(WPARAM flags, LPARAM lParam) {
  SetFocus();
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const HitInfo hit = HitTestPoint(point);
  const int item = RowToItem(hit.row);
  // A right click on a row that is already selected leaves a multiple selection whole, so a menu
  // can act on all of it. With Shift or Ctrl held the selection is not touched either.
  if (item >= -1 && !(flags & (MK_SHIFT | MK_CONTROL)) && !IsSelected(item)) {
    SelectRange(hit.row, hit.row, TRUE, FALSE, FALSE, TRUE);
    m_anchorRow = hit.row;
  }
  if (NotifyMouse(ODLCN_RBUTTONDOWN, flags, point, hit) != 0) return Default();
  return 0;
}

LRESULT CODListCtrl::OnMouseMove(WPARAM flags, LPARAM lParam) {
  const UINT held = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL;
  // Hovering counts only while the list has the focus, no button, Shift or Ctrl is held and no
  // edit is open. These cheap tests come before the hit test, as the message arrives often.
  if (!m_focus || (flags & held) || !(OwnStyle() & ODLCS_CELLHOVER) || m_editor) return Default();
  const HitInfo hit = HitTestPoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  const int item = RowToItem(hit.row);
  if (item < -1 || !(hit.parts & ODLCHT_TEXT)) return Default();
  char text[256] = {};
  ODLCITEM cell;
  cell.mask = ODLCIF_TEXT | ODLCIF_STATE;
  cell.item = item;
  cell.subItem = GetColumnFromHeaderPosition(hit.position);
  cell.text = text;
  cell.textSize = sizeof text;
  // Cells with empty text are passed over, and `cell.text` points to the local buffer, which is
  // gone once this method returns.
  if (GetItem(&cell) && text[0]) OnCellHover(&cell);
  return Default();
}
