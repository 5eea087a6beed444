// CODListCtrl's columns: defined in column-index order, shown through the header at positions,
// each with its width limits; every item keeps one cell segment per defined column.
#include <algorithm>
#include <new>

#include "od_list_ctrl.h"

namespace {

// The header item's format for a column's flags.
int HeaderFormat(UINT flags) {
  // The masked bits index this table directly, so the mask must not yield more than 3; the fourth
  // entry makes that last value align left like 0.
  static const int kAlign[] = {HDF_LEFT, HDF_RIGHT, HDF_CENTER, HDF_LEFT};
  int format = kAlign[flags & ODLCCF_ALIGNMASK];
  if (flags & ODLCCF_HEADERTITLE) format |= HDF_STRING;
  if (flags & ODLCCF_HEADERIMAGE) format |= HDF_IMAGE;
  return format;
}

// The header tip of a column: the format with its one "%s" standing for the title and "%%" for a
// percent sign; nothing else of the format is read, so a caller's text cannot reach printf.
std::string TipText(const std::string& format, const std::string& title) {
  std::string tip;
  bool used = false;
  for (size_t at = 0; at < format.size(); ++at) {
    if (format[at] == '%' && at + 1 < format.size()) {
      const char next = format[at + 1];
      // A second "%s" fails this test and is copied as it stands, as is a "%" before any other
      // character: "%s/%s" with the title "Size" gives "Size/%s".
      if (next == '%' || (next == 's' && !used)) {
        tip += next == '%' ? std::string("%") : title;
        used = used || next == 's';
        // Steps over the second character of the pair; the loop's own increment then passes the
        // "%".
        ++at;
        continue;
      }
    }
    tip += format[at];
  }
  return tip;
}

// A negative width asks for the default, which still has to meet the limits. The maximum is
// applied last, so it wins over a larger minimum, and a maximum of 0 or less means no upper limit:
// 500 with limits 20 and 200 gives 200, with limits 20 and 0 it stays 500.
int ClampWidth(int width, int minWidth, int maxWidth) {
  if (width < 0) width = CODListCtrl::kDefaultColumnWidth;
  if (width < minWidth) width = minWidth;
  if (maxWidth > 0 && width > maxWidth) width = maxWidth;
  return width;
}

}  // namespace

// Defines a column without showing it: no position is added to m_positions until ShowColumn is
// called. An index out of range is pulled to the nearest end, so 99 in a list of three columns
// gives 3. Returns the index used, or -1.
int CODListCtrl::InsertColumn(int column, const ODLCCOLUMN* d) {
  if (!d) return -1;
  column = std::clamp(column, 0, GetColumnCount());
  Column record;
  record.flags = d->flags;
  record.minWidth = d->minWidth;
  record.maxWidth = d->maxWidth;
  // Two defaults stand behind each other: a negative width takes the list's m_defaultWidth, and if
  // that is negative too, ClampWidth falls back to kDefaultColumnWidth.
  record.width = ClampWidth(d->width < 0 ? m_defaultWidth : d->width, d->minWidth, d->maxWidth);
  record.image = d->image;
  record.title = d->title ? d->title : "";
  // Every row's new segment is given room first, so that running out of memory changes nothing.
  try {
    m_columns.reserve(m_columns.size() + 1);
    const size_t segment = CODCellString::EmptySegment().size();
    for (ODLCRECORD& item : m_items) item.cells.Reserve(segment);
    m_insertRow.cells.Reserve(segment);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  m_columns.insert(m_columns.begin() + column, std::move(record));
  // Header ids and m_positions both hold column indexes, so both must shift together: inserting at
  // 1 turns shown columns {2, 0, 1} into {3, 0, 2}.
  RenumberHeaderColumns(column, 1);
  for (int& shown : m_positions)
    if (shown >= column) ++shown;
  for (ODLCRECORD& item : m_items) item.cells.InsertEmptyCell(column);
  m_insertRow.cells.InsertEmptyCell(column);
  ClearCachedAttr(-2);
  RefillColumnChooser();
  return column;
}

// Puts a defined but hidden column into the header and returns the header's item index, which can
// differ from the position; without a header window it returns the position. A column already
// shown gives -1.
int CODListCtrl::ShowColumn(int column, int position) {
  if (column < 0 || column >= GetColumnCount() || IsColumnShown(column)) return -1;
  const LayoutSuspended extraOff(*this);  // the extra goes to whichever column is first after
  position = std::clamp(position, 0, GetShownColumnCount());
  const Column& record = m_columns[static_cast<size_t>(column)];
  int index = position;
  if (m_header.m_hWnd) {
    HDITEMA item{};
    item.mask = HDI_WIDTH | HDI_FORMAT | HDI_ORDER;
    item.cxy = record.width;
    item.fmt = HeaderFormat(record.flags);
    item.iOrder = position;
    if (record.flags & ODLCCF_HEADERIMAGE) {
      item.mask |= HDI_IMAGE;
      item.iImage = record.image;
    }
    if (record.flags & ODLCCF_HEADERTITLE) {
      item.mask |= HDI_TEXT;
      item.pszText = const_cast<LPSTR>(record.title.c_str());
    }
    index = m_header.InsertItem(position, &item);
    // Leaves before m_positions and m_totalWidth are touched, so a refused insertion keeps the
    // list and the header in step.
    if (index < 0) return -1;
  }
  m_positions.insert(m_positions.begin() + position, column);
  // Must follow the insertion into m_positions, since it finds the header item through the
  // column's position. It also gives the item its column id, which RenumberHeaderColumns and
  // SyncHeaderOrder read back.
  WriteHeaderRecord(column);
  m_totalWidth += record.width;
  Relayout();
  return index;
}

BOOL CODListCtrl::HideColumn(int column) {
  const int position = GetHeaderPosition(column);
  if (position < 0) return FALSE;
  const LayoutSuspended extraOff(*this);
  // The header drops the sort mark with its item, and a mark on a later item moves with it.
  if (m_header.m_hWnd) m_header.DeleteItem(HeaderIndex(position));
  // Only the position goes; the column's definition and every item's cell stay, so ShowColumn can
  // bring it back.
  m_positions.erase(m_positions.begin() + position);
  m_totalWidth -= m_columns[static_cast<size_t>(column)].width;
  // The caret column is a position, not a column index. When the last shown column goes it moves
  // one to the left, and with none left it becomes -1, which the painting treats as a caret on the
  // whole row.
  if (m_caretColumn >= GetShownColumnCount()) m_caretColumn = GetShownColumnCount() - 1;
  Relayout();
  return TRUE;
}

BOOL CODListCtrl::DeleteColumn(int column) {
  if (column < 0 || column >= GetColumnCount()) return FALSE;
  // Has to come first: hiding needs the column's old index and its width, which the erase below
  // takes away. For a column already hidden it does nothing.
  HideColumn(column);
  m_columns.erase(m_columns.begin() + column);
  for (ODLCRECORD& item : m_items) item.cells.DeleteCell(column);
  m_insertRow.cells.DeleteCell(column);
  ClearCachedAttr(-2);
  // The deleted column's own header item is already gone, so just the ids above it drop by one.
  // Deleting 1 from shown columns {2, 0, 1} leaves {2, 0} after hiding and {1, 0} after this and
  // the loop below.
  RenumberHeaderColumns(column + 1, -1);
  for (int& shown : m_positions)
    if (shown > column) --shown;
  RefillColumnChooser();
  return TRUE;
}

// Takes the last column each time, so no remaining column changes its index on the way.
void CODListCtrl::DeleteAllColumns() {
  while (GetColumnCount() > 0) DeleteColumn(GetColumnCount() - 1);
}

void CODListCtrl::RenumberHeaderColumns(int from, int delta) {
  if (!m_header.m_hWnd) return;
  for (int index = 0; index < m_header.GetItemCount(); ++index) {
    const int id = m_header.GetColumnId(index);
    if (id >= from) m_header.SetColumnId(index, id + delta);
  }
}

// Translates a display position to the header's item index. Dragging changes an item's order but
// not its index, so the two must not be mixed in calls to the header.
int CODListCtrl::HeaderIndex(int position) const {
  return m_header.m_hWnd ? static_cast<int>(::SendMessageA(m_header.m_hWnd, HDM_ORDERTOINDEX, static_cast<WPARAM>(position), 0))
                         : position;
}

void CODListCtrl::WriteHeaderRecord(int column) {
  const int position = GetHeaderPosition(column);
  if (position < 0 || !m_header.m_hWnd) return;
  const Column& record = m_columns[static_cast<size_t>(column)];
  OD_HEADERITEM item;
  // Reads the whole record before changing it, so that the fields not set here keep their values
  // when it is written back.
  m_header.GetItemEx(HeaderIndex(position), &item);
  item.nColumnId = column;
  item.nMinWidth = record.minWidth;
  item.nMaxWidth = record.maxWidth;
  item.strTip = (record.flags & ODLCCF_HEADERTIP) ? TipText(m_headerTipFormat, record.title) : std::string();
  m_header.SetItemRecord(HeaderIndex(position), item);
}

void CODListCtrl::SyncHeaderOrder() {
  // Cleared before the early returns, so a failed read is not tried again at each paint.
  m_headerOrderDirty = false;
  if (!m_header.m_hWnd) return;
  const int count = m_header.GetItemCount();
  std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
  if (count <= 0 || !m_header.GetOrderArray(order.data(), count)) return;
  std::vector<int> positions;
  // The array holds item indexes in display order, and the ids turn them into columns: order {2,
  // 0, 1} over items with ids 4, 5, 6 gives {6, 4, 5}.
  for (int index : order) {
    positions.push_back(m_header.GetColumnId(index));
  }
  // A differing count means that header and list do not describe the same columns, and the old
  // positions are then kept.
  if (positions.size() == m_positions.size()) m_positions.swap(positions);
}

int CODListCtrl::GetColumnWidth(int column) const {
  if (column < 0 || column >= GetColumnCount()) return -1;
  // The first shown column's extra width is never part of what it reports.
  const int extra = m_extraApplied && GetHeaderPosition(column) == 0 ? m_firstExtra : 0;
  return m_columns[static_cast<size_t>(column)].width - extra;
}

BOOL CODListCtrl::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= GetColumnCount()) return FALSE;
  const LayoutSuspended extraOff(*this);  // the width given is the column's own
  Column& record = m_columns[static_cast<size_t>(column)];
  width = ClampWidth(width, record.minWidth, record.maxWidth);
  const int position = GetHeaderPosition(column);
  if (position >= 0) {
    // Needs the old width, so it comes before the record is changed; going from 80 to 100 adds 20.
    // Hidden columns have no part in the total.
    m_totalWidth += width - record.width;
    if (m_header.m_hWnd) {
      HDITEMA item{};
      item.mask = HDI_WIDTH;
      item.cxy = width;
      m_header.SetItem(HeaderIndex(position), &item);
    }
  }
  record.width = width;
  Relayout();
  return TRUE;
}

BOOL CODListCtrl::SetColumn(int column, const ODLCCOLUMN* d, BOOL notify) {
  if (!d || column < 0 || column >= GetColumnCount()) return FALSE;
  Column& record = m_columns[static_cast<size_t>(column)];
  // The new limits are stored before SetColumnWidth runs below, because it clamps against the
  // record.
  record.flags = d->flags;
  record.minWidth = d->minWidth;
  record.maxWidth = d->maxWidth;
  record.image = d->image;
  record.title = d->title ? d->title : "";
  const int position = GetHeaderPosition(column);
  if (position >= 0 && m_header.m_hWnd) {
    HDITEMA item{};
    // Text and image are written whatever the flags say; the format decides whether the header
    // shows them.
    item.mask = HDI_FORMAT | HDI_TEXT | HDI_IMAGE;
    item.fmt = HeaderFormat(record.flags);
    item.pszText = const_cast<LPSTR>(record.title.c_str());
    item.iImage = record.image;
    m_header.SetItem(HeaderIndex(position), &item);
  }
  WriteHeaderRecord(column);
  SetColumnWidth(column, d->width < 0 ? record.width : d->width);
  if (notify) NotifyItem(ODLCN_COLUMNCHANGED, -2, column, 0, 0);
  RefillColumnChooser();
  return TRUE;
}

BOOL CODListCtrl::GetColumn(int column, ODLCCOLUMN* d) const {
  if (!d || column < 0 || column >= GetColumnCount()) return FALSE;
  const Column& record = m_columns[static_cast<size_t>(column)];
  d->flags = record.flags;
  // Goes through GetColumnWidth, since the stored width may include the first column's extra.
  d->width = GetColumnWidth(column);
  d->minWidth = record.minWidth;
  d->maxWidth = record.maxWidth;
  d->image = record.image;
  // Points into the list's own string, so the caller must copy it before the title is replaced or
  // columns are inserted or deleted.
  d->title = record.title.c_str();
  return TRUE;
}

UINT CODListCtrl::GetColumnFlags(int column) const {
  return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<size_t>(column)].flags : 0;
}

int CODListCtrl::GetColumnFromHeaderPosition(int position) const {
  if (position < 0 || position >= GetShownColumnCount()) return -1;
  return m_positions[static_cast<size_t>(position)];
}

// A linear search of the shown columns; -1 stands for a hidden column as well as for an index that
// does not exist.
int CODListCtrl::GetHeaderPosition(int column) const {
  auto it = std::find(m_positions.begin(), m_positions.end(), column);
  return it == m_positions.end() ? -1 : static_cast<int>(it - m_positions.begin());
}

// A height below 1 is ignored and the old one stays, as the painting steps down the list by this
// value.
void CODListCtrl::SetRowHeight(int height) {
  if (height < 1) return;
  m_rowHeight = height;
  Relayout();
}
