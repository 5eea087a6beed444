// CODListCtrl's rows: the display order and its inverse, the selection and the caret, visible
// rows, copying the selection, and the wildcard match that selects rows by their text.
#include <algorithm>
#include <cstring>

#include "od_list_ctrl.h"
#include "win_memory.h"

// Returns the display order, rebuilding it first when the tree has changed. Code that alters nodes
// just sets m_treeDirty, so several changes in a row cost one walk at the next call. m_order holds
// item numbers by row. A rebuild also marks the inverse map stale, since RowMap derives it from
// this order.
const std::vector<int>& CODListCtrl::Order() {
  if (m_treeDirty) {
    m_treeDirty = false;
    m_order.clear();
    WalkRows(&m_root);
    m_orderDirty = true;
  }
  return m_order;
}

// Brings m_rowOfItem, the inverse of m_order, up to date. Order() has to run first because a tree
// rebuild sets m_orderDirty. Items without a row, such as those in collapsed branches, keep -2.
// With five items and the order 3, 0, 4 the map becomes 1, -2, -2, 0, 2.
void CODListCtrl::RowMap() {
  Order();
  if (!m_orderDirty) return;
  m_orderDirty = false;
  m_rowOfItem.assign(m_items.size(), -2);
  for (size_t row = 0; row < m_order.size(); ++row) m_rowOfItem[static_cast<size_t>(m_order[row])] = static_cast<int>(row);
}

int CODListCtrl::GetRowCount() {
  return IsVirtual() ? m_virtualCount : static_cast<int>(Order().size());
}

// A virtual list has no order of its own, so there item and row are the same number. The insert
// row maps to itself, and -2 stands for an item that does not exist or has no row.
int CODListCtrl::ItemToRow(int item) {
  if (item == kInsertRow) return kInsertRow;
  if (IsVirtual()) return item >= 0 && item < m_virtualCount ? item : -2;
  RowMap();
  return item >= 0 && item < static_cast<int>(m_rowOfItem.size()) ? m_rowOfItem[static_cast<size_t>(item)] : -2;
}

// The insert row and the "no caret" value pass through unchanged, so m_caretRow can be handed in
// without a test. Other rows outside the list give -2.
int CODListCtrl::RowToItem(int row) {
  if (row == kInsertRow || row == kNoCaret) return row;
  if (IsVirtual()) return row >= 0 && row < m_virtualCount ? row : -2;
  const std::vector<int>& order = Order();
  return row >= 0 && row < static_cast<int>(order.size()) ? order[static_cast<size_t>(row)] : -2;
}

BOOL CODListCtrl::SetDisplayOrder(const int* items, int count) {
  if (!items || IsVirtual() || count != GetRowCount()) return FALSE;
  // An order naming an item twice, or one that does not exist, would lose rows: refused.
  std::vector<bool> seen(m_items.size());
  for (int i = 0; i < count; ++i) {
    if (items[i] < 0 || items[i] >= static_cast<int>(m_items.size()) || seen[static_cast<size_t>(items[i])]) return FALSE;
    seen[static_cast<size_t>(items[i])] = true;
  }
  // The caret is remembered as an item, because its row number means something else once the order
  // is replaced. Its state bit stays on the same record, so only m_caretRow needs setting
  // afterwards.
  const int caretItem = RowToItem(m_caretRow);
  // In a tree this order lasts only until the next walk, which fills m_order afresh from the
  // nodes.
  m_order.assign(items, items + count);
  OrderChanged();
  if (caretItem >= 0) m_caretRow = ItemToRow(caretItem);
  Relayout();
  return TRUE;
}

BOOL CODListCtrl::MoveRowUp(int row) {
  // GetRowCount also brings m_order up to date, which the swap below relies on. Row 0 has nothing
  // above it and is refused.
  if (IsVirtual() || row < 1 || row >= GetRowCount()) return FALSE;
  std::swap(m_order[static_cast<size_t>(row)], m_order[static_cast<size_t>(row - 1)]);
  OrderChanged();
  // The caret follows its item, whichever of the two swapped rows it was on.
  if (m_caretRow == row) m_caretRow = row - 1;
  else if (m_caretRow == row - 1) m_caretRow = row;
  Relayout();
  return TRUE;
}

// Moving a row down is moving the next one up. The last row fails there, because row + 1 is then
// outside the list.
BOOL CODListCtrl::MoveRowDown(int row) {
  return row >= 0 && MoveRowUp(row + 1);
}

UINT CODListCtrl::GetRowState(int row, UINT mask) {
  ODLCRECORD* record = GetItemRecord(RowToItem(row));
  return record ? record->state & mask : 0;
}

BOOL CODListCtrl::SetRowState(int row, UINT bits, UINT mask) {
  const int item = RowToItem(row);
  ODLCRECORD* record = item >= -1 ? GetItemRecord(item) : nullptr;
  if (!record) return FALSE;
  // Only bits named in mask change. With state 5, bits 2 and mask 3 the result is (5 & ~3) | 2 =
  // 6.
  record->state = (record->state & ~mask) | (bits & mask);
  // The selection is also kept as a set, so a change of the selected bit has to reach m_selection
  // too.
  if (mask & ODLCIS_SELECTED) MarkSelected(item, (bits & ODLCIS_SELECTED) != 0);
  RepaintRow(row);
  return TRUE;
}

// Keeps m_selection and the record's selected bit in step. For a virtual list only the set is
// kept, since its records come from a cache and may leave it. Nothing is repainted or notified
// here; that is left to the callers.
void CODListCtrl::MarkSelected(int item, bool selected) {
  if (selected) m_selection.insert(item);
  else m_selection.erase(item);
  if (!IsVirtual()) {
    if (ODLCRECORD* record = GetItemRecord(item)) {
      if (selected) record->state |= ODLCIS_SELECTED;
      else record->state &= ~ODLCIS_SELECTED;
    }
  }
}

// Steps through the selection in item order, not row order. Start with -2 and pass each result
// back in: with -1, 3 and 7 selected the calls give -1, 3, 7 and then -2 for the end. Starting at
// -2 rather than -1 is what lets the insert row be found.
int CODListCtrl::GetNextSelected(int item) {
  auto it = m_selection.upper_bound(item < -2 ? -2 : item);
  return it == m_selection.end() ? -2 : *it;
}

int CODListCtrl::GetSelected(int* items, int max) {
  int count = 0;
  for (auto it = m_selection.begin(); it != m_selection.end() && count < max; ++it) items[count++] = *it;
  return count;
}

void CODListCtrl::ClearSelection() {
  std::set<int> selected;
  // The set is emptied before the loop, so that MarkSelected's erase cannot disturb the iteration.
  selected.swap(m_selection);
  for (int item : selected) {
    MarkSelected(item, false);
    RepaintRow(ItemToRow(item));
  }
}

// Goes over rows, so items hidden in collapsed branches and the insert row keep their selection.
void CODListCtrl::InvertSelection() {
  const int rows = GetRowCount();
  for (int row = 0; row < rows; ++row) {
    const int item = RowToItem(row);
    MarkSelected(item, !IsSelected(item));
  }
  if (m_caretRow >= -1) SetCaret(m_caretRow, m_caretColumn);
  if (m_hWnd) Invalidate(FALSE);
}

void CODListCtrl::SelectAll() {
  if (GetRowCount() == 0) return;
  // Once nothing is selected, inverting selects every row.
  ClearSelection();
  InvertSelection();
}

// Selects the rows whose text in the given column matches the pattern and returns how many
// matched. Rows that were already selected count as well. A null pattern returns before the old
// selection is cleared, while a pattern that matches nothing still clears it unless add is set.
int CODListCtrl::SelectMatching(LPCSTR pattern, int column, BOOL add) {
  if (!pattern) return 0;
  if (!add) ClearSelection();
  int matched = 0;
  for (int row = 0; row < GetRowCount(); ++row) {
    const int item = RowToItem(row);
    ODLCRECORD* record = GetItemRecord(item);
    std::string text;
    if (!record || !record->cells.CellText(column, &text) || !MatchWildcard(pattern, text.c_str())) continue;
    MarkSelected(item, true);
    ++matched;
  }
  if (m_hWnd) Invalidate(FALSE);
  return matched;
}

int CODListCtrl::SelectByUserValue(LPARAM value, BOOL add) {
  if (!add) ClearSelection();
  int matched = 0;
  for (int row = 0; row < GetRowCount(); ++row) {
    const int item = RowToItem(row);
    ODLCRECORD* record = GetItemRecord(item);
    if (!record || record->userValue > value) continue;
    MarkSelected(item, true);
    ++matched;
  }
  if (m_hWnd) Invalidate(FALSE);
  return matched;
}

BOOL CODListCtrl::SelectItem(int item, BOOL add) {
  return SelectItems(&item, 1, add);
}

BOOL CODListCtrl::SelectItems(const int* items, int count, BOOL add) {
  if (!items || count < 0) return FALSE;
  if (!add) ClearSelection();
  BOOL any = FALSE;
  for (int i = 0; i < count; ++i) {
    // Numbers out of range are skipped, not treated as an error; -1, the insert row, is allowed.
    // The result is TRUE when at least one number was valid. Without add the old selection is gone
    // even if none was.
    if (items[i] < -1 || items[i] >= GetItemCount()) continue;
    MarkSelected(items[i], true);
    RepaintRow(ItemToRow(items[i]));
    any = TRUE;
  }
  return any;
}

// Changes one row's selection, asking the owner first when notify is set. A row already in the
// wanted state sends no notification. Repainting is left to the caller.
void CODListCtrl::SelectOne(int row, bool select, bool toggle, bool notify) {
  const int item = RowToItem(row);
  if (item < -1) return;
  const bool was = IsSelected(item);
  const bool now = toggle ? !was : select;
  if (now == was) return;
  const UINT kept = GetRowState(row) & ~ODLCIS_SELECTED;
  const UINT newState = now ? kept | ODLCIS_SELECTED : kept;
  // A nonzero answer vetoes the change. The owner is shown the state the row would get, before
  // anything has been altered.
  if (notify && NotifyItem(ODLCN_SELCHANGING, item, m_caretColumn, newState, 0) != 0) return;
  MarkSelected(item, now);
  if (notify) NotifyItem(ODLCN_SELCHANGED, item, m_caretColumn, newState, 0);
}

void CODListCtrl::SelectRange(int first, int last, BOOL select, BOOL keepOthers, BOOL toggle, BOOL notify) {
  const int rows = GetRowCount();
  if (first < -1 || first >= rows || last < -1 || last >= rows) return;
  if (OwnStyle() & ODLCS_SINGLESEL) {
    last = first;
    keepOthers = FALSE;
    if (select) {
      // Runs over a copy, because MarkSelected erases from m_selection. These rows are deselected
      // without notifying the owner.
      for (int item : std::set<int>(m_selection)) MarkSelected(item, false);
      if (m_hWnd) Invalidate(FALSE);
    }
  }
  // The caret goes to the row passed as first, so this has to precede the swap. A range from 8 up
  // to 3 puts the caret on 8 and then selects 3 to 8.
  SetCaretBits(first);
  if (first > last) std::swap(first, last);
  if (select)
    for (int row = first; row <= last; ++row) SelectOne(row, true, toggle != FALSE, notify != FALSE);
  for (int row = first; row <= last; ++row) RepaintRow(row);
  // Without select the call only moves the caret and repaints; the selection stays as it is.
  if (!select || keepOthers) return;
  for (int item : std::set<int>(m_selection)) {
    const int row = ItemToRow(item);
    if (row >= first && row <= last) continue;
    SelectOne(row, false, false, notify != FALSE);
    RepaintRow(row);
  }
}

// Moves the caret bit from the old row's record to the new one's. The old row is looked up through
// m_caretRow, so its bit must be cleared before that field is overwritten. Both rows are
// repainted, as both change their look.
void CODListCtrl::SetCaretBits(int row) {
  if (ODLCRECORD* old = m_caretRow >= -1 ? GetItemRecord(RowToItem(m_caretRow)) : nullptr) old->state &= ~ODLCIS_CARET;
  RepaintRow(m_caretRow);
  m_caretRow = row;
  if (ODLCRECORD* now = row >= -1 ? GetItemRecord(RowToItem(row)) : nullptr) now->state |= ODLCIS_CARET;
  RepaintRow(row);
}

// The column is a position among the shown columns, not a column number, and any negative value is
// stored as -1. A column flagged ODLCCF_NOCARET refuses the caret and leaves it where it was.
BOOL CODListCtrl::SetCaret(int row, int column) {
  if (row < kNoCaret || row >= GetRowCount() || column >= GetShownColumnCount()) return FALSE;
  if (column >= 0 && (GetColumnFlags(GetColumnFromHeaderPosition(column)) & ODLCCF_NOCARET)) return FALSE;
  SetCaretBits(row);
  m_caretColumn = column < 0 ? -1 : column;
  return TRUE;
}

int CODListCtrl::GetCaret(int* column) const {
  if (column) *column = m_caretColumn;
  return m_caretRow;
}

// Takes the caret off and returns the node it was on, so that a caller can put it back after
// reordering. The result is null when there was no caret, when it was on the insert row, or when
// the item has no node.
ODLCNODE* CODListCtrl::ClearCaret() {
  const int item = m_caretRow >= 0 ? RowToItem(m_caretRow) : -2;
  ODLCNODE* node = GetItemNode(item);
  SetCaretBits(kNoCaret);
  return node;
}

// The height of one row including its preview text. Rows can therefore differ in height while
// previews are on, which is why the paging code adds up spans instead of dividing by m_rowHeight.
int CODListCtrl::RowSpan(int row) {
  ODLCRECORD* record = m_preview ? GetItemRecord(RowToItem(row)) : nullptr;
  return m_rowHeight + (record ? std::max(0, record->previewHeight) : 0);
}

int CODListCtrl::ItemAreaHeight() const {
  // While the item rectangle is still empty, the whole client area stands in for it.
  if (m_rcItems.bottom > m_rcItems.top) return m_rcItems.bottom - m_rcItems.top;
  return m_rcClient.bottom - m_rcClient.top;
}

// Counts rows that fit whole. With an area of 50 and rows of 20 the result is 2, as the third row
// would end at 60.
int CODListCtrl::GetVisibleRowCount() {
  const int rows = GetRowCount(), height = ItemAreaHeight();
  int used = 0, count = 0;
  for (int row = m_topRow; row < rows; ++row) {
    used += RowSpan(row);
    if (used > height) break;
    ++count;
  }
  return count;
}

BOOL CODListCtrl::IsItemVisible(int item) {
  const int row = ItemToRow(item);
  return row >= m_topRow && row < m_topRow + GetVisibleRowCount();
}

BOOL CODListCtrl::EnsureVisible(int item, BOOL partial) {
  const int row = ItemToRow(item);
  // The insert row counts as visible without scrolling; an item without a row gives FALSE.
  if (row < 0) return row == kInsertRow;
  if (row < m_topRow) {
    SetTopRow(row);
    return TRUE;
  }
  const int height = ItemAreaHeight();
  int bottom = 0;
  for (int r = m_topRow; r <= row && bottom <= height; ++r) bottom += RowSpan(r);
  if (bottom <= height || (partial && bottom - RowSpan(row) < height)) return TRUE;
  // The lowest top row under which this row still fits whole.
  int top = row, used = RowSpan(row);
  while (top > 0 && used + RowSpan(top - 1) <= height) used += RowSpan(--top);
  SetTopRow(top);
  return TRUE;
}

void CODListCtrl::SetTopRow(int row) {
  SetScrollPosition(1, row);
  if (m_hWnd) Invalidate(FALSE);
}

void CODListCtrl::KeepTopRowInRange() {
  const int rows = GetRowCount(), height = ItemAreaHeight();
  int fit = 0, used = 0;
  for (int row = rows - 1; row >= 0; --row) {
    used += RowSpan(row);
    if (used > height) break;
    ++fit;
  }
  // The last page decides how far down the top row may go. With 10 rows of 20 in an area of 50,
  // two fit, so the top row is at most 8. Taking at least one for fit keeps the last row reachable
  // when it is taller than the area.
  m_topRow = std::clamp(m_topRow, 0, std::max(0, rows - std::max(1, fit)));
}

void CODListCtrl::PageUp() {
  // Moves by at least one row, so that paging still advances when not even one row fits whole.
  SetTopRow(m_topRow - std::max(1, GetVisibleRowCount()));
}

void CODListCtrl::PageDown() {
  SetTopRow(m_topRow + std::max(1, GetVisibleRowCount()));
}

void CODListCtrl::RowsChanged(int first) {
  // A new row never puts the top row out of range; what changed shows only when it starts on
  // the page or above it.
  if (m_hWnd && (first - m_topRow) * std::max(1, m_rowHeight) <= ItemAreaHeight()) Invalidate(FALSE);
  ScrollBarsLater();
}

void CODListCtrl::RepaintRow(int row) {
  // Only a row on the page shows a change.
  if (!m_hWnd || row < -1 || (row >= 0 && row < m_topRow)) return;
  // m_rowHeight is the least a row can take, so this may repaint for a row pushed off the page by
  // previews but does not miss one that shows. With height 20, area 100 and top row 10, row 15
  // still repaints and row 16 does not.
  if (row >= 0 && (row - m_topRow) * std::max(1, m_rowHeight) > ItemAreaHeight()) return;
  Invalidate(FALSE);
}

BOOL CODListCtrl::CopySelectionToClipboard() {
  std::string text;
  const int rows = GetRowCount();
  // Starts at -1 so that a selected insert row is copied as well, ahead of the others. The rest
  // follow in display order.
  for (int row = -1; row < rows; ++row) {
    const int item = RowToItem(row);
    if (IsSelected(item)) text += static_cast<LPCSTR>(GetRowText(item, CODCellString::GetRowSeparator()));
  }
  if (!::OpenClipboard(m_hWnd)) return FALSE;
  BOOL done = FALSE;
  if (::EmptyClipboard()) {
    // CF_TEXT data must be a movable global block ending in a zero, hence the extra byte. With
    // nothing selected the block holds just that zero.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (char* data = block ? static_cast<char*>(::GlobalLock(block)) : nullptr) {
      std::memcpy(data, text.c_str(), text.size() + 1);
      ::GlobalUnlock(block);
      // Once SetClipboardData succeeds the system owns the block, so it is freed only on failure.
      done = ::SetClipboardData(CF_TEXT, block) != nullptr;
      if (!done) ::GlobalFree(block);
    }
  }
  ::CloseClipboard();
  return done;
}

namespace {

// The length of the character at p: 2 for a lead byte followed by a trail byte, else 1.
size_t CharLength(const unsigned char* p) { return p[0] >= 0x81 && p[1] >= 0x40 ? 2 : 1; }

// Characters compare without regard to the case of single-byte letters; a double-byte pair is
// never lower-cased, since its trail byte may fall among the letters.
bool SameChar(const unsigned char* a, size_t la, const unsigned char* b, size_t lb) {
  if (la != lb) return false;
  if (la == 2) return a[0] == b[0] && a[1] == b[1];
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return lower(a[0]) == lower(b[0]);
}

}  // namespace

// Matches the whole text against a pattern in which '*' takes any run of characters, even none,
// and '?' takes exactly one, which may be a double-byte pair. Null counts as empty. Tracing "*ab"
// on "aab": the star first takes nothing, 'a' matches, 'b' fails on the second 'a'; the star then
// takes one character and "ab" matches the rest.
BOOL CODListCtrl::MatchWildcard(LPCSTR pattern, LPCSTR text) {
  // Greedy with backtracking to the last '*': when a later part fails, that star takes one more
  // character of the text and the rest is tried again.
  auto p = reinterpret_cast<const unsigned char*>(pattern ? pattern : "");
  auto t = reinterpret_cast<const unsigned char*>(text ? text : "");
  const unsigned char *starP = nullptr, *starT = nullptr;
  while (*t) {
    const size_t lt = CharLength(t);
    // Tested before the comparison, so a '*' in the pattern is never taken as a literal character.
    if (*p == '*') {
      starP = ++p;
      starT = t;
      continue;
    }
    if (*p && (*p == '?' || SameChar(p, CharLength(p), t, lt))) {
      p += *p == '?' ? 1 : CharLength(p);
      t += lt;
      continue;
    }
    // Without an earlier star there is nothing to retry, so the first mismatch decides.
    if (!starP) return FALSE;
    p = starP;
    // Advances by a whole character, so that a retry cannot start on the trail byte of a pair.
    starT += CharLength(starT);
    t = starT;
  }
  while (*p == '*') ++p;
  // The text is used up; only trailing stars may be left over in the pattern.
  return *p == 0;
}
