// CODListCtrl's items: inserting, deleting, reading and changing items and their cells, and the
// records of a virtual list, asked of the parent and kept in the attribute cache.
#include <algorithm>
#include <cstring>
#include <new>

#include "od_list_ctrl.h"

namespace {

// The item state bits that selection, caret and tree operations keep to themselves.
constexpr UINT kOwnStateBits = ODLCIS_CARET | ODLCIS_SELECTED | ODLCIS_COLLAPSED | ODLCIS_EXPANDED;
// These fields belong to one cell, the others to the whole row. SetItem demands a valid column
// only when one of them is named.
constexpr UINT kCellMask = ODLCIF_TEXT | ODLCIF_TEXTCOLOR | ODLCIF_IMAGE | ODLCIF_CHECK | ODLCIF_IMAGE2;

}  // namespace

// Merges the fields named in the mask into a record. A cell is rewritten as a whole, so its old
// numbers and text are read first and the named ones replaced. If that fails, the row's fields are
// still untouched.
bool CODListCtrl::SetItemFields(ODLCRECORD* record, const ODLCITEM& d) {
  if (d.mask & kCellMask) {
    ODLCCELL cell;
    std::string text;
    bool hasText = record->cells.CellText(d.subItem, &text);
    record->cells.ParseCell(d.subItem, &cell, nullptr, nullptr);
    if (d.mask & ODLCIF_TEXTCOLOR) cell.color = d.textColor;
    if (d.mask & ODLCIF_IMAGE) cell.image = d.image;
    if (d.mask & ODLCIF_CHECK) cell.check = d.check;
    if (d.mask & ODLCIF_IMAGE2) cell.image2 = d.image2;
    if (d.mask & ODLCIF_TEXT) {
      // A null text with the text bit set removes the cell's text; without the bit the old text,
      // copied above, is written back.
      hasText = d.text != nullptr;
      if (hasText) text = d.text;
    }
    if (!record->cells.ReplaceCell(d.subItem, cell, hasText ? text.c_str() : nullptr)) return false;
  }
  if (d.mask & ODLCIF_ROWCOLOR) record->rowColor = d.rowColor;
  if (d.mask & ODLCIF_PREVIEW) record->previewHeight = d.previewHeight;
  // A caller's state cannot change these bits: a selected item given only ODLCIS_READONLY ends up
  // selected and read-only.
  if (d.mask & ODLCIF_STATE) record->state = (record->state & kOwnStateBits) | (d.state & ~kOwnStateBits);
  if (d.mask & ODLCIF_USERVALUE) record->userValue = d.userValue;
  if (d.mask & ODLCIF_LEVEL) record->level = d.level;
  return true;
}

int CODListCtrl::GetItemCount() const {
  // A virtual list holds no records of its own, so its count is the one given to SetItemCount.
  return IsVirtual() ? m_virtualCount : static_cast<int>(m_items.size());
}

int CODListCtrl::InsertItem(const ODLCITEM* descriptor) {
  // The result is -1 for a null descriptor or a lack of memory, and -2 for a list that does not
  // take items this way.
  if (!descriptor) return -1;
  if (IsVirtual() || (m_style & ODLCS_TREESORT)) return -2;
  const int count = static_cast<int>(m_items.size());
  // Out-of-range positions are moved to the nearest end: in a list of 10, item 50 is appended as
  // 10 and item -1 becomes 0.
  const int index = std::clamp(descriptor->item, 0, count);
  // What can run out of memory happens first, so that a failure leaves the list as it was.
  ODLCRECORD record;
  try {
    ODRoomForOne(m_items);
    ODRoomForOne(m_order);
    ODRoomForOne(m_rowOfItem);
    record.cells.MakeEmptyCells(GetColumnCount());
    SetItemFields(&record, *descriptor);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  m_items.insert(m_items.begin() + index, std::move(record));
  std::vector<int>& order = m_order;
  // The display order can be shorter than the item array, so the row is capped by its length.
  const int row = std::min(index, static_cast<int>(order.size()));
  if (index == count && row == static_cast<int>(order.size())) {
    // Appended: nothing renumbers and the row map grows by one.
    order.push_back(index);
    if (!m_orderDirty) m_rowOfItem.push_back(row);
  } else {
    // Tree nodes carry their item's index and must follow the shift.
    for (size_t i = static_cast<size_t>(index) + 1; i < m_items.size(); ++i)
      if (m_items[i].node) m_items[i].node->item = static_cast<int>(i);
    // Display order: later items move up by one, the new one takes the row of its index.
    for (int& item : order)
      if (item >= index) ++item;
    // For example, index 2 in the order 3, 1, 2, 0 first gives 4, 1, 3, 0 and then, put in at row
    // 2, 4, 1, 2, 3, 0.
    order.insert(order.begin() + row, index);
    OrderChanged();
    // Selected items are held by number: inserting at 2 turns 1 and 4 into 1 and 5. If the highest
    // one lies below the index, nothing needs to move.
    if (!m_selection.empty() && *m_selection.rbegin() >= index) {
      std::set<int> selection;
      for (int item : m_selection) selection.insert(item >= index ? item + 1 : item);
      m_selection.swap(selection);
    }
  }
  // Caret and anchor are rows and compare with the row; the edit target is an item number and
  // compares with the index.
  if (m_caretRow >= row) ++m_caretRow;
  if (m_anchorRow >= row) ++m_anchorRow;
  if (m_editItem >= index) ++m_editItem;
  if (m_repaintOnChange) RowsChanged(row);
  return index;
}

int CODListCtrl::InsertItem(LPCSTR text) {
  return InsertItem(GetItemCount(), text);
}

int CODListCtrl::InsertItem(int index, LPCSTR text, int image, int check, UINT state) {
  ODLCITEM item;
  item.mask = ODLCIF_TEXT | ODLCIF_IMAGE | ODLCIF_CHECK | ODLCIF_STATE;
  item.item = index;
  // The cast is only for the descriptor's type; the insertion copies the text and does not write
  // to it.
  item.text = const_cast<LPSTR>(text);
  item.image = image;
  item.check = check;
  item.state = state;
  return InsertItem(&item);
}

// Erases the record and renumbers what refers to items by number: nodes, selection and edit
// target. Removing 3 turns the selection 2, 3, 5 into 2, 4. The display order, caret and anchor
// are left to the caller.
void CODListCtrl::RemoveItemRecord(int item) {
  m_items.erase(m_items.begin() + item);
  for (size_t i = static_cast<size_t>(item); i < m_items.size(); ++i)
    if (m_items[i].node) m_items[i].node->item = static_cast<int>(i);
  std::set<int> selection;
  for (int selected : m_selection)
    if (selected != item) selection.insert(selected > item ? selected - 1 : selected);
  m_selection.swap(selection);
  // With the target at -2, a later EndEdit stores nothing, so the text cannot land in a
  // neighbouring item.
  if (m_editItem == item) m_editItem = -2;
  else if (m_editItem > item) --m_editItem;
}

BOOL CODListCtrl::DeleteItem(int item) {
  if (IsVirtual() || item < 0 || item >= static_cast<int>(m_items.size())) return FALSE;
  // An item with a tree node is removed through the tree instead.
  if (ODLCNODE* node = m_items[static_cast<size_t>(item)].node) return DeleteTreeItem(node, FALSE);
  // Sent while the record still exists, so the parent can still use the user value it receives.
  NotifyItem(ODLCN_DELETEITEM, item, 0, m_items[static_cast<size_t>(item)].state,
             m_items[static_cast<size_t>(item)].userValue);
  if (item >= static_cast<int>(m_items.size())) return FALSE;  // the parent deleted it meanwhile
  // The row must be looked up before the removal shifts the item numbers.
  const int row = ItemToRow(item);
  RemoveItemRecord(item);
  auto& order = m_order;
  if (row >= 0) order.erase(order.begin() + row);
  for (int& entry : order)
    if (entry > item) --entry;
  OrderChanged();
  const int rows = static_cast<int>(order.size());
  // A caret below the removed row moves up with its item. If its own row goes, the number stays
  // and the next item inherits the caret, or the last row does when there is no next one.
  if (m_caretRow > row && row >= 0) --m_caretRow;
  if (m_caretRow >= rows) m_caretRow = rows > 0 ? rows - 1 : kNoCaret;
  if (m_anchorRow >= rows) m_anchorRow = m_caretRow;
  // The caret may now be on another item, whose state has to show it.
  if (m_caretRow >= 0) m_items[static_cast<size_t>(order[static_cast<size_t>(m_caretRow)])].state |= ODLCIS_CARET;
  Relayout();
  return TRUE;
}

BOOL CODListCtrl::DeleteAllItems() {
  if (IsVirtual()) return FALSE;
  if (IsTree() && m_root.firstChild) {
    DeleteTreeItem(&m_root, TRUE);
  } else {
    // The parent hears of each item before any record is cleared.
    for (int item = 0; item < static_cast<int>(m_items.size()); ++item)
      NotifyItem(ODLCN_DELETEITEM, item, 0, m_items[static_cast<size_t>(item)].state,
                 m_items[static_cast<size_t>(item)].userValue);
  }
  m_items.clear();
  m_selection.clear();
  m_order.clear();
  OrderChanged();
  m_caretRow = kNoCaret;
  m_anchorRow = kNoCaret;
  m_topRow = 0;
  if (m_hWnd) Invalidate(FALSE);
  ScrollBarsLater();
  return TRUE;
}

BOOL CODListCtrl::GetItem(ODLCITEM* d) {
  // Item -1 is accepted because it addresses the insert row.
  if (!d || d->item < -1 || d->item >= GetItemCount() || d->subItem >= GetColumnCount() || d->subItem < 0) return FALSE;
  ODLCRECORD* record = GetItemRecord(d->item);
  if (!record) return FALSE;
  ODLCCELL cell;
  const bool wantText = (d->mask & ODLCIF_TEXT) && d->text && d->textSize > 0;
  // At most 256 bytes are handed out, however large the caller's buffer is.
  int size = wantText ? std::min(d->textSize, 256) : 0;
  record->cells.ParseCell(d->subItem, &cell, wantText ? d->text : nullptr, &size);
  d->textColor = cell.color;
  d->image = cell.image;
  d->check = cell.check;
  d->image2 = cell.image2;
  d->rowColor = record->rowColor;
  d->previewHeight = record->previewHeight;
  d->state = record->state;
  d->userValue = record->userValue;
  d->level = record->level;
  // The mask is rewritten to say what the cell and row have, not what was asked for. The numbers
  // are filled in either way, with -1 for an absent image or check; text is read only on request.
  UINT mask = ODLCIF_STATE | ODLCIF_USERVALUE;
  if (wantText && cell.length >= 0) mask |= ODLCIF_TEXT;
  if (cell.color >= 0) mask |= ODLCIF_TEXTCOLOR;
  if (cell.image >= 0) mask |= ODLCIF_IMAGE;
  if (cell.check >= 0) mask |= ODLCIF_CHECK;
  if (cell.image2 >= 0) mask |= ODLCIF_IMAGE2;
  if (record->rowColor >= 0) mask |= ODLCIF_ROWCOLOR;
  if (record->previewHeight != 0) mask |= ODLCIF_PREVIEW;
  if (record->level >= 0) mask |= ODLCIF_LEVEL;
  // A cell without a text leaves an empty string, so the caller never reads old contents of its
  // buffer.
  if (wantText && cell.length < 0) d->text[0] = '\0';
  d->mask = mask;
  return TRUE;
}

BOOL CODListCtrl::SetItem(const ODLCITEM* d, BOOL redraw) {
  if (!d || IsVirtual() || d->item < -1 || d->item >= GetItemCount()) return FALSE;
  if ((d->mask & kCellMask) && (d->subItem < 0 || d->subItem >= GetColumnCount())) return FALSE;
  ODLCRECORD* record = GetItemRecord(d->item);
  if (!record || !SetItemFields(record, *d)) return FALSE;
  ClearCachedAttr(d->item);
  if (redraw && m_repaintOnChange) RepaintRow(d->item == -1 ? -1 : ItemToRow(d->item));
  return TRUE;
}

BOOL CODListCtrl::SetItemText(int item, int column, LPCSTR text) {
  ODLCITEM d;
  d.mask = ODLCIF_TEXT;
  d.item = item;
  d.subItem = column;
  d.text = const_cast<LPSTR>(text);
  return SetItem(&d);
}

CString CODListCtrl::GetItemText(int item, int column) {
  ODLCRECORD* record = item >= -1 && item < GetItemCount() ? GetItemRecord(item) : nullptr;
  std::string text;
  // Read into a string that grows, so the text is not subject to GetItem's 256-byte limit.
  if (record) record->cells.CellText(column, &text);
  return CString(text.c_str());
}

int CODListCtrl::GetItemImage(int item, int column) {
  ODLCITEM d;
  d.item = item;
  d.subItem = column;
  // No mask is needed, since GetItem fills in the numbers whatever was asked. A result of -1
  // covers both a failed read and a cell without an image.
  return GetItem(&d) ? d.image : -1;
}

BOOL CODListCtrl::SetItemImage(int item, int column, int image) {
  return SetCellNumber(item, column, ODLCIF_IMAGE, image);
}

int CODListCtrl::GetItemCheck(int item, int column) {
  ODLCITEM d;
  d.item = item;
  d.subItem = column;
  return GetItem(&d) ? d.check : -1;
}

BOOL CODListCtrl::SetItemCheck(int item, int column, int check) {
  return SetCellNumber(item, column, ODLCIF_CHECK, check);
}

BOOL CODListCtrl::SetCellNumber(int item, int column, UINT field, int value) {
  ODLCITEM d;
  d.mask = field;
  d.item = item;
  d.subItem = column;
  // Both fields get the value; the mask decides which one is stored.
  d.image = d.check = value;
  return SetItem(&d);
}

LPARAM CODListCtrl::GetItemUserValue(int item) {
  ODLCRECORD* record = item >= -1 && item < GetItemCount() ? GetItemRecord(item) : nullptr;
  return record ? record->userValue : 0;
}

BOOL CODListCtrl::SetItemUserValue(int item, LPARAM value) {
  ODLCITEM d;
  d.mask = ODLCIF_USERVALUE;
  d.item = item;
  d.userValue = value;
  return SetItem(&d, FALSE);
}

BOOL CODListCtrl::SetItemCount(int count) {
  if (!IsVirtual() || count < 0) return FALSE;
  m_virtualCount = count;
  if (m_caretRow >= count) m_caretRow = count > 0 ? count - 1 : kNoCaret;
  if (m_anchorRow >= count) m_anchorRow = m_caretRow;
  // The selection loses what no longer exists: a count of 10 drops item 10 and above and keeps 9.
  m_selection.erase(m_selection.lower_bound(count), m_selection.end());
  // Slots of vanished items get an id no item has, so a later larger count does not bring their
  // old contents back.
  for (CacheSlotEntry& slot : m_cache)
    if (slot.id >= count) slot.id = -2;
  OrderChanged();
  Relayout();
  return TRUE;
}

ODLCRECORD* CODListCtrl::GetItemRecord(int item) {
  if (item == kInsertRow) return &m_insertRow;
  if (!IsVirtual()) return item >= 0 && item < static_cast<int>(m_items.size()) ? &m_items[static_cast<size_t>(item)] : nullptr;
  if (item < 0 || item >= m_virtualCount) return nullptr;
  ODLCRECORD* record = GetCachedAttr(item);
  if (!record) {
    // The cells are emptied first, because QueryItemRecord skips the columns the parent does not
    // answer.
    record = SetCachedAttr(item);
    record->cells.MakeEmptyCells(GetColumnCount());
    QueryItemRecord(item, record);
  }
  // The list keeps the selection and the caret of virtual items itself.
  record->state &= ~(ODLCIS_SELECTED | ODLCIS_CARET);
  // Both bits are worked out anew on each call, since a cached record would otherwise keep an
  // earlier selection or caret.
  if (IsSelected(item)) record->state |= ODLCIS_SELECTED;
  // In a virtual list the row and the item number are taken as the same.
  if (m_caretRow >= 0 && m_caretRow == item) record->state |= ODLCIS_CARET;
  return record;
}

BOOL CODListCtrl::SetItemRecord(int item, const ODLCRECORD& record) {
  ODLCRECORD* target = IsVirtual() ? SetCachedAttr(item) : GetItemRecord(item);
  if (!target || (IsVirtual() && (item < 0 || item >= m_virtualCount))) return FALSE;
  *target = record;
  return TRUE;
}

BOOL CODListCtrl::QueryItemRecord(int item, ODLCRECORD* record) {
  // One request per column: each answer fills that column's cell and the row's fields it names.
  for (int column = 0; column < std::max(1, GetColumnCount()); ++column) {
    char text[256] = {};
    NM_ODLCGETITEM request{};
    request.hdr.code = static_cast<UINT>(ODLCN_GETITEM);
    request.item.item = item;
    request.item.subItem = column;
    request.item.text = text;
    request.item.textSize = sizeof text;
    NotifyParent(&request.hdr);
    // An empty mask counts as no answer and leaves that column as it is.
    if (request.item.mask == 0) continue;
    ODLCITEM answer = request.item;
    // The parent may have filled all 256 bytes, so the end is forced. The text is taken from this
    // buffer only, not from a pointer the parent puts in the request.
    text[sizeof text - 1] = '\0';
    answer.text = (answer.mask & ODLCIF_TEXT) ? text : nullptr;
    if (!(answer.mask & ODLCIF_TEXTCOLOR)) answer.textColor = -1;
    if (!(answer.mask & ODLCIF_IMAGE)) answer.image = -1;
    if (!(answer.mask & ODLCIF_CHECK)) answer.check = -1;
    if (!(answer.mask & ODLCIF_IMAGE2)) answer.image2 = -1;
    // With the gaps set to -1 and all cell bits on, the answer replaces the whole cell.
    answer.mask |= kCellMask;
    // Without columns one request still goes out for the row's fields, but there is no cell to
    // write.
    if (GetColumnCount() == 0) answer.mask &= ~kCellMask;
    SetItemFields(record, answer);
  }
  return TRUE;
}
