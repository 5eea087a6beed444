// CODListCtrl's keyboard: the caret and selection by the arrow, page, Home and End keys, tree
// branches and the cell caret by Left and Right, and characters that start an edit.
#include <algorithm>

#include "od_list_ctrl.h"

namespace {

// GetKeyState sets the high bit while a key is down, which makes its SHORT result negative.
bool Held(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

// The parent hears of the key through ODLCN_KEYDOWN before the list acts. A nonzero answer skips
// the list's own handling and leaves m_typeToEdit FALSE, so the character that follows starts no
// edit.
LRESULT CODListCtrl::OnKeyDown(WPARAM key, LPARAM flags) {
  m_typeToEdit = FALSE;
  NM_ODLISTCTRL record{};
  record.hdr.code = static_cast<UINT>(ODLCN_KEYDOWN);
  record.data[0] = static_cast<int>(key);
  record.data[1] = static_cast<int>(flags);
  record.item = RowToItem(m_caretRow);
  record.column = m_caretColumn;
  if (ODLCRECORD* caret = record.item >= -1 ? GetItemRecord(record.item) : nullptr) record.value = caret->userValue;
  if (IsTree() && record.item >= 0) record.node = GetItemNode(record.item);
  if (NotifyParent(&record.hdr) != 0) return Default();
  const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT);
  // The highest place the caret may climb to is the insert row when the style has one, otherwise
  // row 0.
  const int lowest = (OwnStyle() & ODLCS_INSERTROW) ? kInsertRow : 0;
  switch (key) {
    case VK_ESCAPE: return Default();
    case VK_SPACE: SelectRange(m_caretRow, m_caretRow, TRUE, TRUE, ctrl, TRUE); return 0;
    case VK_UP:
      if (m_caretRow > lowest) {
        KeyCaretTo(m_caretRow - 1, ctrl, shift);
        EnsureVisible(RowToItem(m_caretRow), TRUE);
      }
      return 0;
    case VK_DOWN: {
      if (m_caretRow >= GetRowCount() - 1) return 0;
      int caret = m_caretRow;
      // Without a caret the first row below the insert row's place is the target.
      if (caret == kNoCaret && GetRowCount() > 0 && lowest == 0) caret = kInsertRow;
      // A target above the highest allowed place is refused, as when the list has no rows and no
      // insert row.
      if (caret + 1 < lowest) return 0;
      KeyCaretTo(caret + 1, ctrl, shift);
      EnsureVisible(RowToItem(m_caretRow), TRUE);
      return 0;
    }
    case VK_PRIOR:
    case VK_NEXT: KeyPage(key == VK_NEXT, ctrl, shift); return 0;
    case VK_HOME:
    case VK_END:
      KeyHomeEnd(key == VK_END, ctrl, shift);
      return Default();
    case VK_LEFT:
      if (KeyLeft()) return Default();
      return 0;
    case VK_RIGHT:
      if (KeyRight()) return Default();
      return 0;
    default:
      // Only keys not handled above let OnChar start an edit. Space and Escape leave the flag
      // FALSE, and so does any key pressed with Ctrl.
      m_typeToEdit = !ctrl;
      return Default();
  }
}

// Ctrl is tested first, so Ctrl+Shift acts like Ctrl alone. Shift leaves the anchor where it is,
// so repeated presses grow or shrink one range: with the anchor at 5, two steps down give 6 to 5,
// then 7 to 5.
void CODListCtrl::KeyCaretTo(int target, bool ctrl, bool shift) {
  // An anchor that no longer names a row counts as the target itself.
  if (m_anchorRow < kInsertRow || m_anchorRow >= GetRowCount()) m_anchorRow = target;
  if (ctrl) {
    SelectRange(target, target, FALSE, FALSE, FALSE, TRUE);
    m_anchorRow = m_caretRow;
  } else if (shift) {
    SelectRange(target, m_anchorRow, TRUE, FALSE, FALSE, TRUE);
  } else {
    SelectRange(target, target, TRUE, FALSE, FALSE, TRUE);
    m_anchorRow = m_caretRow;
  }
}

// The first press takes the caret to the edge of the visible page, and only a press with the caret
// already there scrolls. With top row 10 and 8 visible rows, Page Down goes to row 17.
void CODListCtrl::KeyPage(bool down, bool ctrl, bool shift) {
  if (GetRowCount() == 0) return;
  auto pageTarget = [&] { return down ? m_topRow + std::max(1, GetVisibleRowCount()) - 1 : m_topRow; };
  int target = pageTarget();
  if (m_caretRow == target) {
    SendMessage(WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP);
    // SendMessage has returned by now, so m_topRow is read again for the new page.
    target = pageTarget();
  }
  // A short list does not fill the page: with 3 rows and room for 10, target 9 becomes 2.
  target = std::min(target, GetRowCount() - 1);
  KeyCaretTo(target, ctrl, shift);
}

void CODListCtrl::KeyHomeEnd(bool end, bool ctrl, bool shift) {
  const int rows = GetRowCount();
  if (end ? (m_caretRow >= rows || rows == 0) : m_caretRow <= 0) return;
  SendMessage(WM_VSCROLL, end ? SB_BOTTOM : SB_TOP);
  const int target = end ? rows - 1 : 0;
  // With Shift a valid anchor stays, so End with 20 rows and the anchor at 5 covers 19 to 5.
  // Otherwise the range is the target row alone.
  if (!shift || m_anchorRow < kInsertRow || m_anchorRow >= rows) m_anchorRow = target;
  SelectRange(target, m_anchorRow, !ctrl, FALSE, FALSE, TRUE);
}

bool CODListCtrl::CanTakeCaret(int position) const {
  const int column = GetColumnFromHeaderPosition(position);
  return column >= 0 && !(GetColumnFlags(column) & ODLCCF_NOCARET);
}

// Columns flagged ODLCCF_NOCARET are stepped over: from position 1 going right, with 2 barred, the
// answer is 3. Starting from -1 tries position 0 first, and -2 means there was none.
int CODListCtrl::CaretPositionBeside(int from, int step) {
  for (int position = from + step; position >= 0 && position < GetShownColumnCount(); position += step)
    if (CanTakeCaret(position)) return position;
  return -2;
}

bool CODListCtrl::KeyLeft() {
  const int item = RowToItem(m_caretRow);
  if (IsTree() && m_caretColumn == -1 && item >= 0) {
    if (ODLCNODE* node = GetItemNode(item)) {
      if (node->expanded && node->firstChild) {
        Expand(node, 0);
        return true;
      }
      // Climbing stops below the root node, so a top-level row goes on to the insert row check.
      if (node->parent && node->parent != GetRootNode()) {
        KeyCaretTo(ItemToRow(node->parent->item), false, false);
        EnsureVisible(node->parent->item, TRUE);
        return true;
      }
      if (OwnStyle() & ODLCS_INSERTROW) {
        SelectRange(kInsertRow, kInsertRow, TRUE, FALSE, FALSE, TRUE);
        return true;
      }
    }
  }
  if (OwnStyle() & ODLCS_CELLCARET) {
    if (m_caretColumn >= 0) {
      const int position = CaretPositionBeside(m_caretColumn, -1);
      // With no cell further left the caret goes back to the whole row (-1), where the next Left
      // works on the tree branch.
      m_caretColumn = position < 0 ? -1 : position;
      if (m_caretColumn >= 0) EnsureColumnVisible(m_caretColumn);
      RedrawRows(m_caretRow, m_caretRow, FALSE);
    }
    return true;
  }
  SendMessage(WM_HSCROLL, SB_LINELEFT);
  return false;
}

bool CODListCtrl::KeyRight() {
  const int item = RowToItem(m_caretRow);
  ODLCNODE* node = IsTree() && m_caretColumn == -1 && item >= 0 ? GetItemNode(item) : nullptr;
  if (node && node->firstChild) {
    // The first press opens the branch and the next one moves to its first child.
    if (!node->expanded) {
      Expand(node, 1);
    } else {
      KeyCaretTo(ItemToRow(node->firstChild->item), false, false);
      EnsureVisible(node->firstChild->item, TRUE);
    }
    return true;
  }
  if (OwnStyle() & ODLCS_CELLCARET) {
    const int last = GetShownColumnCount() - 1;
    if (m_caretColumn >= last) {
      // This also pulls in a position beyond the last column, and gives -1 when no column is
      // shown.
      m_caretColumn = last;
    } else {
      const int position = CaretPositionBeside(m_caretColumn, 1);
      if (position >= 0) m_caretColumn = position;
    }
    if (m_caretColumn >= 0) EnsureColumnVisible(m_caretColumn);
    RedrawRows(m_caretRow, m_caretRow, FALSE);
    return true;
  }
  SendMessage(WM_HSCROLL, SB_LINERIGHT);
  return false;
}

LRESULT CODListCtrl::OnChar(WPARAM character, LPARAM) {
  const bool cellCaret = (OwnStyle() & ODLCS_CELLCARET) != 0;
  // On the insert row a caret column is enough, while other rows also need the ODLCS_CELLCARET
  // style. If BeginEdit declines, the character gets the default handling.
  if (m_typeToEdit && m_caretColumn != -1 && (m_caretRow == kInsertRow || cellCaret) &&
      BeginEdit(m_caretRow, m_caretColumn, static_cast<UINT>(character)))
    return 0;
  return Default();
}
