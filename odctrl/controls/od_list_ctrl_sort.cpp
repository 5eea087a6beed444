// CODListCtrl's text side: row text, comparing cells and items, sorting rows and tree branches,
// finding items, the common list messages it answers, and the column state kept in the profile.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "afx_app.h"
#include "od_list_ctrl.h"

namespace {

// Case-sensitive comparison in byte order: a double-byte character compares as its lead byte
// and then its trail byte, which is the order of the code page.
int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  int result = n ? std::memcmp(a.data(), b.data(), n) : 0;
  // When one text is the beginning of the other, the shorter comes first: "ab" before "abc".
  if (result == 0) result = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
  // memcmp promises only the sign, so the result is brought to -1, 0 or 1.
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Compared rather than subtracted, since a difference of two ints can overflow.
int CompareNumbers(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// Builds one line of text from the shown columns in header order, ending in a newline. An unknown
// item gives an empty string without one. CopySelectionToClipboard joins these lines.
CString CODListCtrl::GetRowText(int item, char separator) {
  ODLCRECORD* record = GetItemRecord(item);
  if (!record) return CString();
  std::string row;
  for (int position = 0; position < GetShownColumnCount(); ++position) {
    if (position > 0) row += separator;
    if (position == 0 && IsTree() && record->level >= 1) {
      // The first column shows the tree shape: one indent per level below the first, then '-' for
      // an item with children or a blank for one without. An item of level 3 gets two indents.
      for (int i = 1; i < record->level; ++i) row += CODCellString::GetIndent();
      row += record->node && record->node->firstChild ? '-' : ' ';
    }
    ODLCCELL cell;
    std::string_view text;
    // A cell that cannot be read is left empty, but its separator is already written, so the later
    // columns keep their places.
    if (!record->cells.CellView(m_positions[static_cast<size_t>(position)], &cell, &text)) continue;
    if (cell.length >= 0) {
      std::string copy(text);
      // A separator inside the cell's own text would look like a column break, so it becomes a
      // blank.
      std::replace(copy.begin(), copy.end(), separator, ' ');
      row += copy;
    } else if (cell.image >= 0 || cell.check >= 0) {
      // A cell without text is written as its image number or, lacking an image, its check number.
      row += std::to_string(cell.image >= 0 ? cell.image : cell.check);
    }
  }
  row += '\n';
  return CString(row.c_str());
}

int CODListCtrl::CompareCells(int item1, int column1, int item2, int column2) {
  // A function set by the owner replaces the built-in comparison completely and receives item and
  // column numbers, not text.
  if (m_compare) return m_compare(item1, column1, item2, column2, m_compareData);
  ODLCCELL a, b;
  std::string_view textA, textB;
  // A virtual record may leave the cache when the second is read: copy the first one's text.
  ODLCRECORD* first = GetItemRecord(item1);
  if (!first || !first->cells.CellView(column1, &a, &textA)) a = ODLCCELL{};
  std::string keptA;
  if (IsVirtual()) {
    keptA.assign(textA);
    textA = keptA;
  }
  ODLCRECORD* second = GetItemRecord(item2);
  if (!second || !second->cells.CellView(column2, &b, &textB)) b = ODLCCELL{};
  // Text decides as soon as either cell has some, then checks, then images. A cell without text
  // compares as an empty one, so it comes before any cell with text.
  if (a.length >= 0 || b.length >= 0) return CompareText(textA, textB);
  if (a.check >= 0 || b.check >= 0) return CompareNumbers(a.check, b.check);
  return CompareNumbers(a.image, b.image);
}

// Compares two descriptors instead of stored cells. Null text counts as empty, and only when both
// are empty do the check numbers decide, if either mask names them, or else the images.
int CODListCtrl::CompareItems(const ODLCITEM* item1, const ODLCITEM* item2) {
  const char* a = item1->text ? item1->text : "";
  const char* b = item2->text ? item2->text : "";
  if (!*a && !*b) {
    if ((item1->mask | item2->mask) & ODLCIF_CHECK) return CompareNumbers(item1->check, item2->check);
    return CompareNumbers(item1->image, item2->image);
  }
  return CompareText(a, b);
}

void CODListCtrl::SetCompareFunction(PFNODLCCOMPARE function, LPARAM userData) {
  m_compare = function;
  // Without a function the built-in order applies again and the user data is dropped.
  m_compareData = function ? userData : 0;
}

int CODListCtrl::SortCompare(int item, int pivot, int column, BOOL ascending) {
  const int result = CompareCells(item, column, pivot, column);
  return ascending ? result : -result;
}

// Quicksort of m_order between two rows, both included. Rows that compare equal may change places.
// The scans have no bounds test of their own, so the comparison must be consistent, with an item
// equal to itself. For values 3, 1, 2 the pivot is 1: the first pass swaps to 1, 3, 2 and the
// recursion on the last two gives 1, 2, 3.
void CODListCtrl::SortRange(int column, int first, int last, BOOL ascending) {
  std::vector<int>& order = m_order;
  // Kept as an item number and not as a row, because the swaps may move the pivot.
  const int pivot = order[static_cast<size_t>((first + last) / 2)];
  int i = first, j = last;
  while (i <= j) {
    while (SortCompare(order[static_cast<size_t>(i)], pivot, column, ascending) < 0) ++i;
    while (SortCompare(order[static_cast<size_t>(j)], pivot, column, ascending) > 0) --j;
    // The scans have crossed, so both sides are already separated and a swap would mix them again.
    if (j < i) break;
    if (j != i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    --j;
    ++i;
  }
  if (first < j) SortRange(column, first, j, ascending);
  if (i < last) SortRange(column, i, last, ascending);
}

// Sorts the children of a node by insertion: the list is detached and each child is linked back at
// its place. With deep set, every branch below is sorted as well. Only links change, so the caller
// has to rebuild the rows.
void CODListCtrl::SortItems(int column, ODLCNODE* node, BOOL ascending, BOOL deep) {
  ODLCNODE* child = node->firstChild;
  node->firstChild = nullptr;
  while (child) {
    // Read before the child is relinked, since that overwrites nextSibling.
    ODLCNODE* next = child->nextSibling;
    if (deep && child->firstChild) SortItems(column, child, ascending, deep);
    // A node can carry its own sort column, which goes before the requested one. Two siblings may
    // therefore be compared by different columns.
    const int own = child->sortColumn >= 0 ? child->sortColumn : column;
    ODLCNODE** link = &node->firstChild;
    for (; *link; link = &(*link)->nextSibling) {
      const int theirs = (*link)->sortColumn >= 0 ? (*link)->sortColumn : column;
      const int result = CompareCells(child->item, own, (*link)->item, theirs);
      if (ascending ? result <= 0 : result >= 0) break;
    }
    child->nextSibling = *link;
    *link = child;
    child = next;
  }
}

BOOL CODListCtrl::SortByColumn(int column, BOOL ascending) {
  if (IsVirtual() || !IsColumnShown(column)) return FALSE;
  // The header holds the sort column and direction, which GetSortColumn, Resort and TVI_SORT
  // insertion read back from it.
  if (m_header.m_hWnd) m_header.SetSortState(HeaderIndex(GetHeaderPosition(column)), ascending);
  if (HasTreeRows()) {
    // The caret is kept as a node while the rows are rebuilt, and put back through the node's item
    // number.
    ODLCNODE* caret = ClearCaret();
    SortItems(column, &m_root, ascending, TRUE);
    RebuildTreeRows();
    if (caret) SetCaret(ItemToRow(caret->item), m_caretColumn);
  } else {
    const int caretItem = m_caretRow >= 0 ? RowToItem(m_caretRow) : -2;
    // Also brings m_order up to date, which SortRange works on directly.
    const int rows = GetRowCount();
    if (rows == 0) return FALSE;
    SortRange(column, 0, rows - 1, ascending);
    OrderChanged();
    if (caretItem >= 0) {
      m_caretRow = ItemToRow(caretItem);
      EnsureVisible(caretItem, FALSE);
    }
  }
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

// Sorts again by the column the header shows as sorted. Returns FALSE when there is none.
BOOL CODListCtrl::Resort() {
  BOOL ascending = TRUE;
  const int column = GetSortColumn(&ascending);
  if (column < 0) return FALSE;
  return SortByColumn(column, ascending);
}

// Returns the sort column, or -1 without one or before the header window exists. The header
// answers with its own item index, which is turned into a column number here.
int CODListCtrl::GetSortColumn(BOOL* ascending) const {
  BOOL direction = TRUE;
  const int item = m_header.m_hWnd ? m_header.GetSortState(&direction) : -1;
  if (ascending) *ascending = direction;
  return item >= 0 ? m_header.GetColumnId(item) : -1;
}

namespace {

// Every criterion named in the flags has to hold. With no criterion flag set, any record that has
// the cell matches.
bool Matches(const ODLCRECORD& record, const ODLCFINDINFO& d, int column) {
  ODLCCELL cell;
  std::string_view text;
  if (!record.cells.CellView(column, &cell, &text)) return false;
  if (d.flags & ODLCFI_TEXT) {
    const std::string_view wanted = d.text ? d.text : "";
    // A cell without text never matches a text search, not even one for empty text.
    if (cell.length < 0) return false;
    // Partial means a match at the beginning: "ab" finds "abc" but not "cab".
    if (d.flags & ODLCFI_PARTIAL ? text.substr(0, wanted.size()) != wanted : text != wanted) return false;
  }
  if ((d.flags & ODLCFI_IMAGE) && (cell.image < 0 || cell.image != d.image)) return false;
  if ((d.flags & ODLCFI_CHECK) && (cell.check < 0 || cell.check != d.check)) return false;
  if ((d.flags & ODLCFI_USERVALUE) && record.userValue != d.userValue) return false;
  return true;
}

}  // namespace

// Searches from the row after start, or before it when going backward; start itself is not tested.
// The result is an item number, with -2 for no match. With 3 rows, start 1 and wrapping, it tries
// rows 2, -1 and 0 and then stops on reaching 1 again.
int CODListCtrl::FindItem(const ODLCFINDINFO* d, int column, int start) {
  if (IsVirtual()) return 0;
  if (!d) return -1;
  const int rows = GetRowCount();
  const bool back = (d->flags & ODLCFI_BACKWARD) != 0, wrap = (d->flags & ODLCFI_WRAP) != 0;
  int row = start;
  // One pass over the items and the insert row at most, wherever the start lies.
  for (int step = 0; step <= rows; ++step) {
    row += back ? -1 : 1;
    if (!back && row >= rows) {
      if (!wrap) return -2;
      // Going forward, wrapping resumes at the insert row, which counts as lying before row 0.
      row = -1;
    } else if (back && row < -1) {
      if (!wrap || rows == 0) return -2;
      row = rows - 1;
    }
    if (row == start) return -2;
    const int item = RowToItem(row);
    const ODLCRECORD* record = GetItemRecord(item);
    if (record && Matches(*record, *d, column)) return item;
  }
  return -2;
}

LRESULT CODListCtrl::OnFindItem(WPARAM start, const LVFINDINFOA* info) {
  if (!info) return -1;
  ODLCFINDINFO d;
  if (info->flags & LVFI_PARAM) d.flags |= ODLCFI_USERVALUE;
  if (info->flags & LVFI_PARTIAL) d.flags |= ODLCFI_PARTIAL;
  if (info->flags & LVFI_STRING) d.flags |= ODLCFI_TEXT;
  if (info->flags & LVFI_WRAP) d.flags |= ODLCFI_WRAP;
  d.text = info->psz;
  d.userValue = info->lParam;
  int from = static_cast<int>(start);
  // In the list message -1 means from the beginning. Here -1 is the insert row, so the place
  // before everything is -2.
  if (from == -1) from = -2;
  const int found = FindItem(&d, 0, from);
  return found < 0 ? -1 : found;
}

LRESULT CODListCtrl::OnGetItemText(int item, LVITEMA* lvitem) {
  if (!lvitem || !lvitem->pszText || item < 0 || lvitem->iSubItem < 0) return 0;
  if (lvitem->cchTextMax <= 0) return 0;
  CString text = GetItemText(item, lvitem->iSubItem);
  ::lstrcpynA(lvitem->pszText, text, lvitem->cchTextMax);
  // The length is that of the copy, not of the cell: "abcdef" in a buffer of 4 becomes "abc" and
  // returns 3.
  return static_cast<LRESULT>(std::strlen(lvitem->pszText));
}

LRESULT CODListCtrl::OnSetItemText(int item, const LVITEMA* lvitem) {
  if (!lvitem || !lvitem->pszText || item < 0 || lvitem->iSubItem < 0) return 0;
  return SetItemText(item, lvitem->iSubItem, lvitem->pszText);
}

// Writes the column count and the shown count, then the widths of all columns, then the shown
// columns in header order. Three columns of widths 100, 80 and 60, with column 2 shown before
// column 0, give "(3,2) 100 80 60 2 0". ApplyColumnState reads this same form.
CString CODListCtrl::FormatColumnState() {
  const LayoutSuspended extraOff(*this);  // the stored widths are the columns' own
  // m_positions is read below and must first take over any order changed in the header.
  if (m_headerOrderDirty) SyncHeaderOrder();
  std::string state = "(" + std::to_string(GetColumnCount()) + "," + std::to_string(GetShownColumnCount()) + ")";
  for (int column = 0; column < GetColumnCount(); ++column) state += " " + std::to_string(GetColumnWidth(column));
  for (int column : m_positions) state += " " + std::to_string(column);
  return CString(state.c_str());
}

BOOL CODListCtrl::SaveColumnState(LPCSTR section, LPCSTR entry) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  return app->WriteProfileStringA(section, entry, FormatColumnState());
}

BOOL CODListCtrl::LoadColumnState(LPCSTR section, LPCSTR entry) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  CString state = app->GetProfileStringA(section, entry, nullptr);
  // An empty string is refused there, so the columns stay as they are.
  return ApplyColumnState(state);
}

namespace {

// Reads "<lead><number>" at *p: the one character expected before it, then a base-10 number of
// the int range; false on anything else.
bool ReadField(const char** p, char lead, int* value) {
  if (**p != lead) return false;
  ++*p;
  // strtol would skip blanks and accept a plus sign, so the first character is checked beforehand.
  if (!(**p == '-' || (**p >= '0' && **p <= '9'))) return false;
  char* end = nullptr;
  // strtol sets errno only on overflow and does not clear it, so an old value would be mistaken
  // for a failure.
  errno = 0;
  long number = std::strtol(*p, &end, 10);
  if (errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return false;
  *value = static_cast<int>(number);
  *p = end;
  return true;
}

}  // namespace

BOOL CODListCtrl::ApplyColumnState(LPCSTR state) {
  // A stored string is checked whole before anything changes: its counts must fit the defined
  // columns, every width must lie in the column's limits' range and every shown column must be
  // a defined one, shown once.
  if (!state || !*state) return FALSE;
  const char* p = state;
  int defined = 0, shown = 0;
  if (!ReadField(&p, '(', &defined) || !ReadField(&p, ',', &shown) || *p++ != ')') return FALSE;
  // The counts are checked before the vectors are sized from them. A state saved with another
  // number of columns is refused.
  if (defined != GetColumnCount() || shown <= 0 || shown > defined) return FALSE;
  std::vector<int> widths(static_cast<size_t>(defined)), columns(static_cast<size_t>(shown));
  for (int& width : widths)
    if (!ReadField(&p, ' ', &width) || width < 0 || width > kMaxColumnWidth) return FALSE;
  std::vector<bool> seen(static_cast<size_t>(defined));
  for (int& column : columns) {
    if (!ReadField(&p, ' ', &column) || column < 0 || column >= defined || seen[static_cast<size_t>(column)]) return FALSE;
    seen[static_cast<size_t>(column)] = true;
  }
  const LayoutSuspended extraOff(*this);
  for (int column = 0; column < defined; ++column) SetColumnWidth(column, widths[static_cast<size_t>(column)]);
  for (int position = 0; position < shown; ++position) ShowColumn(columns[static_cast<size_t>(position)], position);
  SyncHeaderOrder();
  return TRUE;
}
