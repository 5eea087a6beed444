// The list view in report mode: columns (through its header), rows with sub-item texts, item
// data, images and states, sorting, finding, the next item, scrolling into view, extended
// styles, owner-drawn rows, and the NM_ and LVN_ notifications. Other views show as a report.
#include <algorithm>
#include <cstring>

#include "listview_internal.h"
#include "win_text.h"

namespace tarvo::user {
namespace {

// Keeps the rows and columns of a report list and answers the messages that read or change them.
// ListViewProc finds the window's ListState and hands messages to WindowMessage, which deals with
// the window's own and leaves the LVM_ requests to ListMessage. Texts, data and images are written
// straight into rows, while state bits go through SetRowState, which asks the parent first and
// tells it afterwards. Notifications are sent synchronously, so the parent can call back into the
// list in mid-operation. The header holds headings and widths, s.columns holds formats and
// sub-items, and both must keep the same order.
bool ValidRow(const ListState& s, int row) { return row >= 0 && row < static_cast<int>(s.rows.size()); }

// Cuts the text to the caller's buffer and always ends what it writes: with a size of 4, "Hello"
// becomes "Hel" and a terminator. A null buffer or a size of 0 or less writes nothing.
void CopyOut(const std::string& text, LPSTR out, int size) {
  if (!out || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

void InvalidateRow(HWND list, ListState& s, int row) {
  RECT r = RowRect(list, s, row);
  RECT client;
  GetClientRect(list, &client);
  // The row is widened to the client's right edge, so the area beyond the last column is repainted
  // as well.
  r.right = client.right;
  InvalidateRect(list, &r, TRUE);
}

// Makes room for the sub-item on demand: asking for 3 in a row with one text leaves four, the new
// ones empty. sub must not be negative, and the reference holds only until the row's texts grow
// again.
std::string& TextOf(ListRow& row, int sub) {
  if (static_cast<int>(row.texts.size()) <= sub) row.texts.resize(static_cast<size_t>(sub) + 1);
  return row.texts[static_cast<size_t>(sub)];
}

// Writes an LVITEM's fields into a row (without state changes, which notify).
void Apply(ListRow& row, const LVITEMA& item) {
  // A sub-item has nothing but a text, so the other fields are ignored for it. Callers turn
  // negative sub-items away first, since those would be taken for the row itself here.
  if (item.iSubItem > 0) {
    if ((item.mask & LVIF_TEXT) && item.pszText) TextOf(row, item.iSubItem) = item.pszText;
    return;
  }
  if ((item.mask & LVIF_TEXT) && item.pszText) TextOf(row, 0) = item.pszText;
  if (item.mask & LVIF_PARAM) row.param = item.lParam;
  if (item.mask & LVIF_IMAGE) row.image = item.iImage;
}

int InsertRow(HWND list, ListState& s, const LVITEMA* item) {
  if (!item || item->iSubItem != 0 || item->iItem < 0) return -1;
  ListRow row;
  Apply(row, *item);
  int at = std::min(item->iItem, static_cast<int>(s.rows.size()));
  DWORD style = ControlStyle(list);
  // In a sorted list the requested position is ignored. The scan relies on the rows already being
  // in order and stops at the first one that belongs after the new text, so equal texts keep their
  // order of insertion: "C" goes to index 1 between "B" and "D".
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool down = style & LVS_SORTDESCENDING;
    const std::string& text = TextOf(row, 0);
    at = 0;
    while (at < static_cast<int>(s.rows.size())) {
      int cmp = lstrcmpiA(TextOf(s.rows[static_cast<size_t>(at)], 0).c_str(), text.c_str());
      if (down ? cmp < 0 : cmp > 0) break;
      ++at;
    }
  }
  s.rows.insert(s.rows.begin() + at, row);
  // The mark follows its row, which has just moved down by one if it stood at or after the new
  // one.
  if (s.selectionMark >= at) ++s.selectionMark;
  // The state is applied only once the row is in the list, because SetRowState works by index and
  // sends notifications about it.
  if ((item->mask & LVIF_STATE) && item->stateMask) SetRowState(list, s, at, item->state, item->stateMask);
  NotifyList(list, LVN_INSERTITEM, at);
  InvalidateRect(list, nullptr, TRUE);
  return at;
}

bool DeleteRow(HWND list, ListState& s, int row) {
  if (!ValidRow(s, row)) return false;
  // Sent before the erase, so the parent still gets the row's item data in lParam and can free
  // what belongs to it.
  NotifyList(list, LVN_DELETEITEM, row);
  s.rows.erase(s.rows.begin() + row);
  if (s.selectionMark == row) s.selectionMark = -1;
  else if (s.selectionMark > row) --s.selectionMark;
  // Keeps the top on an existing row when rows at the end go; an empty list ends at 0.
  s.top = std::max(0, std::min(s.top, static_cast<int>(s.rows.size()) - 1));
  InvalidateRect(list, nullptr, TRUE);
  return true;
}

void DeleteAll(HWND list, ListState& s) {
  // A parent that answers TRUE wants no LVN_DELETEITEM for each row.
  bool each = !NotifyList(list, LVN_DELETEALLITEMS, -1);
  // The rows stay in place until the loop is done, so each notification can carry its row's item
  // data.
  if (each)
    for (int i = 0; i < static_cast<int>(s.rows.size()); ++i) NotifyList(list, LVN_DELETEITEM, i);
  s.rows.clear();
  s.top = 0;
  s.selectionMark = -1;
  InvalidateRect(list, nullptr, TRUE);
}

LRESULT GetItem(const ListState& s, LVITEMA* item) {
  if (!item || !ValidRow(s, item->iItem)) return FALSE;
  const ListRow& row = s.rows[static_cast<size_t>(item->iItem)];
  if (item->mask & LVIF_TEXT) {
    // A row stores only as many texts as were set, so a sub-item beyond them reads as empty rather
    // than failing.
    size_t sub = static_cast<size_t>(std::max(0, item->iSubItem));
    CopyOut(sub < row.texts.size() ? row.texts[sub] : "", item->pszText, item->cchTextMax);
  }
  if (item->iSubItem == 0) {
    if (item->mask & LVIF_PARAM) item->lParam = row.param;
    if (item->mask & LVIF_IMAGE) item->iImage = row.image;
    // Only the bits the caller asked for in stateMask are returned; the others read as 0.
    if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  }
  return TRUE;
}

LRESULT SetItem(HWND list, ListState& s, const LVITEMA* item) {
  if (!item || !ValidRow(s, item->iItem) || item->iSubItem < 0) return FALSE;
  Apply(s.rows[static_cast<size_t>(item->iItem)], *item);
  // Apply leaves the state out on purpose; it has to pass through SetRowState so that the parent
  // is asked and the focus and selection rules hold.
  if (item->iSubItem == 0 && (item->mask & LVIF_STATE)) SetRowState(list, s, item->iItem, item->state, item->stateMask);
  InvalidateRow(list, s, item->iItem);
  return TRUE;
}

// Every row (-1) or one row takes the state under the mask.
LRESULT SetState(HWND list, ListState& s, int row, const LVITEMA* item) {
  if (!item) return FALSE;
  if (row == -1) {
    for (int i = 0; i < static_cast<int>(s.rows.size()); ++i) SetRowState(list, s, i, item->state, item->stateMask);
    return TRUE;
  }
  return ValidRow(s, row) && SetRowState(list, s, row, item->state, item->stateMask);
}

int Find(const ListState& s, int start, const LVFINDINFOA* info) {
  if (!info) return -1;
  int count = static_cast<int>(s.rows.size());
  // The start row itself is not the first candidate, and -1 begins at row 0. From row 3 of 5 the
  // search looks at row 4 only; with LVFI_WRAP it goes 4, 0, 1, 2, 3, so the start row comes last.
  int from = start + 1;
  int total = (info->flags & LVFI_WRAP) ? count : count - std::max(0, from);
  for (int n = 0; n < total; ++n) {
    int i = (std::max(0, from) + n) % std::max(1, count);
    const ListRow& row = s.rows[static_cast<size_t>(i)];
    // A search by item data takes precedence: texts are not compared at all when LVFI_PARAM is
    // set.
    if (info->flags & LVFI_PARAM) {
      if (row.param == info->lParam) return i;
      continue;
    }
    if ((info->flags & (LVFI_STRING | LVFI_PARTIAL)) && info->psz) {
      const std::string text = row.texts.empty() ? "" : row.texts[0];
      size_t length = std::strlen(info->psz);
      bool partial = info->flags & LVFI_PARTIAL;
      // A partial match compares just the beginning of the row's text, cut to the length searched
      // for; both forms ignore case.
      if (partial ? (text.size() >= length && lstrcmpiA(text.substr(0, length).c_str(), info->psz) == 0)
                  : lstrcmpiA(text.c_str(), info->psz) == 0)
        return i;
    }
  }
  return -1;
}

// Sorts rows by the caller's comparison of their item data (LVM_SORTITEMSEX: of their indexes).
void Sort(HWND list, ListState& s, PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex) {
  if (!compare) return;
  // Indexes are sorted instead of rows, so the rows stay where they are while the caller's
  // comparison runs. The indexes handed to an LVM_SORTITEMSEX callback therefore keep meaning the
  // same rows until the sort is over.
  std::vector<size_t> order(s.rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    LPARAM x = byIndex ? static_cast<LPARAM>(a) : s.rows[a].param;
    LPARAM y = byIndex ? static_cast<LPARAM>(b) : s.rows[b].param;
    return compare(x, y, sortParam) < 0;
  });
  std::vector<ListRow> sorted;
  sorted.reserve(s.rows.size());
  int mark = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    // order[i] is the old index of the row that lands at i, so the mark can be carried over: with
    // the order 2, 0, 1 a mark on row 0 becomes 1. States need no such step, as they move inside
    // their rows.
    if (static_cast<int>(order[i]) == s.selectionMark) mark = static_cast<int>(i);
    sorted.push_back(std::move(s.rows[order[i]]));
  }
  s.rows = std::move(sorted);
  s.selectionMark = mark;
  InvalidateRect(list, nullptr, TRUE);
}

LRESULT InsertColumn(HWND list, ListState& s, int index, const LVCOLUMNA* column) {
  if (!column || index < 0) return -1;
  index = std::min(index, ColumnCount(s));
  ListColumn c;
  if (column->mask & LVCF_FMT) c.format = column->fmt;
  // Without LVCF_SUBITEM the column shows the sub-item that equals its position after the cap
  // above.
  c.subItem = (column->mask & LVCF_SUBITEM) ? column->iSubItem : index;
  HDITEMA h{};
  h.mask = HDI_WIDTH | HDI_FORMAT | ((column->mask & LVCF_TEXT) && column->pszText ? HDI_TEXT : 0);
  h.cxy = (column->mask & LVCF_WIDTH) ? column->cx : 0;
  h.fmt = HDF_STRING | (c.format & LVCFMT_JUSTIFYMASK);
  h.pszText = column->pszText;
  // The header goes first: if it refuses the column, s.columns stays untouched and the two still
  // match index for index.
  if (Send(s.header, HDM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h)) < 0) return -1;
  s.columns.insert(s.columns.begin() + index, c);
  InvalidateRect(list, nullptr, TRUE);
  return index;
}

LRESULT GetColumn(const ListState& s, int index, LVCOLUMNA* column) {
  if (!column || index < 0 || index >= ColumnCount(s)) return FALSE;
  HDITEMA h{};
  h.mask = HDI_WIDTH | ((column->mask & LVCF_TEXT) ? HDI_TEXT : 0);
  h.pszText = column->pszText;
  h.cchTextMax = column->cchTextMax;
  // The header writes the heading straight into the caller's buffer and returns the width in h;
  // format and sub-item come from the list's own record.
  Send(s.header, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
  if (column->mask & LVCF_WIDTH) column->cx = h.cxy;
  if (column->mask & LVCF_FMT) column->fmt = s.columns[static_cast<size_t>(index)].format;
  if (column->mask & LVCF_SUBITEM) column->iSubItem = s.columns[static_cast<size_t>(index)].subItem;
  if (column->mask & LVCF_ORDER) column->iOrder = index;
  return TRUE;
}

LRESULT SetColumnWidth(HWND list, ListState& s, int index, int width) {
  if (index < 0 || index >= ColumnCount(s)) return FALSE;
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    HDC dc = GetDC(list);
    HGDIOBJ old = UseFont(dc, s.font);
    // Texts are looked up by the column's sub-item, which may differ from its position after
    // columns were inserted or deleted.
    size_t sub = static_cast<size_t>(s.columns[static_cast<size_t>(index)].subItem);
    width = 0;
    for (const ListRow& row : s.rows) {
      SIZE size{};
      if (sub < row.texts.size() && !row.texts[sub].empty())
        GetTextExtentPoint32A(dc, row.texts[sub].c_str(), static_cast<int>(row.texts[sub].size()), &size);
      // Adds 6 pixels to each text, so a widest text of 40 gives a column of 46.
      width = std::max(width, static_cast<int>(size.cx) + 6);
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
  }
  HDITEMA h{};
  h.mask = HDI_WIDTH;
  h.cxy = width;
  // The width is stored only in the header, so there is no second copy to keep in step.
  Send(s.header, HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&h));
  InvalidateRect(list, nullptr, TRUE);
  return TRUE;
}

LRESULT ItemRect(HWND list, ListState& s, int row, RECT* out, bool subItem) {
  if (!out || !ValidRow(s, row)) return FALSE;
  if (subItem) {
    // The rectangle is input as well as output: here its top holds the column, and below its left
    // holds the LVIR_ code. Both have to be read before the result overwrites them.
    int column = out->top;
    if (column < 0 || column >= ColumnCount(s)) return FALSE;
    *out = column == 0 ? RowRect(list, s, row) : CellRect(list, s, row, column);
    return TRUE;
  }
  int code = out->left;
  *out = code == LVIR_BOUNDS || code == LVIR_SELECTBOUNDS ? RowRect(list, s, row) : CellRect(list, s, row, 0);
  return TRUE;
}

int SelectedCount(const ListState& s) {
  return static_cast<int>(std::count_if(s.rows.begin(), s.rows.end(), [](const ListRow& r) { return r.state & LVIS_SELECTED; }));
}

LRESULT ListMessage(HWND list, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  auto index = static_cast<int>(wParam);
  switch (message) {
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(s.rows.size());
    case LVM_INSERTITEMA: return InsertRow(list, s, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_DELETEITEM: return DeleteRow(list, s, index);
    case LVM_DELETEALLITEMS: DeleteAll(list, s); return TRUE;
    case LVM_GETITEMA: return GetItem(s, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA: return SetItem(list, s, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !ValidRow(s, index)) return 0;
      const ListRow& row = s.rows[static_cast<size_t>(index)];
      // The row comes from wParam, so the structure's own iItem is not looked at.
      size_t sub = static_cast<size_t>(std::max(0, item->iSubItem));
      CopyOut(sub < row.texts.size() ? row.texts[sub] : "", item->pszText, item->cchTextMax);
      return item->pszText ? static_cast<LRESULT>(std::strlen(item->pszText)) : 0;
    }
    case LVM_SETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !ValidRow(s, index) || item->iSubItem < 0) return FALSE;
      // A null text clears the cell here, whereas in Apply it leaves the old text alone.
      TextOf(s.rows[static_cast<size_t>(index)], item->iSubItem) = item->pszText ? item->pszText : "";
      InvalidateRow(list, s, index);
      return TRUE;
    }
    case LVM_SETITEMSTATE: return SetState(list, s, index, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_GETITEMSTATE: return ValidRow(s, index) ? s.rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETNEXTITEM: return NextRow(s, index, LOWORD(lParam));
    case LVM_FINDITEMA: return Find(s, index, reinterpret_cast<LVFINDINFOA*>(lParam));
    case LVM_SORTITEMS: Sort(list, s, reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), false); return TRUE;
    case LVM_SORTITEMSEX: Sort(list, s, reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), true); return TRUE;
    case LVM_ENSUREVISIBLE:
      if (!ValidRow(s, index)) return FALSE;
      EnsureRowVisible(list, s, index);
      return TRUE;
    case LVM_GETTOPINDEX: return s.top;
    case LVM_GETCOUNTPERPAGE: return RowsPerPage(list, s);
    case LVM_SCROLL: {
      // The distance arrives in pixels and is cut to whole rows: with a row height of 20, a
      // distance of 50 scrolls 2 rows.
      int rows = static_cast<int>(lParam) / RowHeight(list, s);
      s.top = std::clamp(s.top + rows, 0, std::max(0, static_cast<int>(s.rows.size()) - 1));
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETSELECTEDCOUNT: return SelectedCount(s);
    case LVM_GETSELECTIONMARK: return s.selectionMark;
    case LVM_SETSELECTIONMARK: {
      int old = s.selectionMark;
      s.selectionMark = static_cast<int>(lParam);
      return old;
    }
    case LVM_GETITEMRECT: return ItemRect(list, s, index, reinterpret_cast<RECT*>(lParam), false);
    case LVM_GETSUBITEMRECT: return ItemRect(list, s, index, reinterpret_cast<RECT*>(lParam), true);
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!hit) return -1;
      *hit = HitTest(list, s, hit->pt);
      return hit->iItem;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: InvalidateRect(list, nullptr, TRUE); return TRUE;
    case LVM_INSERTCOLUMNA: return InsertColumn(list, s, index, reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= ColumnCount(s)) return FALSE;
      // The header and s.columns lose the same index together. The rows keep their texts, because
      // the remaining columns still find theirs by sub-item.
      Send(s.header, HDM_DELETEITEM, wParam, 0);
      s.columns.erase(s.columns.begin() + index);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    case LVM_GETCOLUMNA: return GetColumn(s, index, reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_SETCOLUMNA: {
      auto* column = reinterpret_cast<LVCOLUMNA*>(lParam);
      if (!column || index < 0 || index >= ColumnCount(s)) return FALSE;
      if (column->mask & LVCF_FMT) s.columns[static_cast<size_t>(index)].format = column->fmt;
      HDITEMA h{};
      h.mask = ((column->mask & LVCF_TEXT) && column->pszText ? HDI_TEXT : 0) | ((column->mask & LVCF_WIDTH) ? HDI_WIDTH : 0);
      h.pszText = column->pszText;
      h.cxy = column->cx;
      Send(s.header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&h));
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: return index >= 0 && index < ColumnCount(s) ? ColumnWidth(s, index) : 0;
    // Going through short keeps the sign of a 16-bit value, so 0xFFFF arrives as -1, which is
    // LVSCW_AUTOSIZE.
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(list, s, index, static_cast<int>(static_cast<short>(LOWORD(lParam))));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s.header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s.exStyle;
      // A mask of 0 means all bits are replaced. Otherwise only the masked ones change: an old
      // style of 0x1 with mask and value 0x20 becomes 0x21.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      InvalidateRect(list, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s.exStyle;
    case LVM_SETIMAGELIST: {
      if (index < 0 || index > 2) return 0;
      HIMAGELIST old = s.images[index];
      s.images[index] = reinterpret_cast<HIMAGELIST>(lParam);
      // Setting the height to 0 drops the measured value, since the new images may need taller or
      // shorter rows. The old list goes back to the caller and is not destroyed here.
      s.rowHeight = 0;
      InvalidateRect(list, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: return index >= 0 && index <= 2 ? reinterpret_cast<LRESULT>(s.images[index]) : 0;
    case LVM_SETBKCOLOR: s.back = static_cast<COLORREF>(lParam); InvalidateRect(list, nullptr, TRUE); return TRUE;
    case LVM_GETBKCOLOR: return s.back == CLR_NONE ? GetSysColor(COLOR_WINDOW) : s.back;
    case LVM_SETTEXTCOLOR: s.text = static_cast<COLORREF>(lParam); InvalidateRect(list, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTCOLOR: return s.text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s.text;
    case LVM_SETTEXTBKCOLOR: s.textBack = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_GETTEXTBKCOLOR: return s.textBack;
    default: return DefWindowProcA(list, message, wParam, lParam);
  }
}

// The header's notifications become the list's: a heading click is LVN_COLUMNCLICK.
LRESULT HeaderNotify(HWND list, ListState& s, const NMHDR* hdr) {
  // Notifications from other child windows are ignored, since their structures need not be
  // NMHEADERA.
  if (!hdr || hdr->hwndFrom != s.header) return 0;
  auto* nm = reinterpret_cast<const NMHEADERA*>(hdr);
  if (hdr->code == HDN_ITEMCLICKA) NotifyList(list, LVN_COLUMNCLICK, -1, nm->iItem);
  else if (hdr->code == HDN_ITEMCHANGEDA) InvalidateRect(list, nullptr, TRUE);
  else if (hdr->code == HDN_DIVIDERDBLCLICKA) SetColumnWidth(list, s, nm->iItem, LVSCW_AUTOSIZE);
  return 0;
}

void Create(HWND list, ListState& s) {
  DWORD headerStyle = WS_CHILD | ((ControlStyle(list) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
  // The header starts with no size and without WS_VISIBLE; PlaceHeader takes care of it
  // afterwards. Columns can only be inserted once it exists.
  s.header = CreateWindowExA(0, WC_HEADERA, "", headerStyle, 0, 0, 0, 0, list, nullptr, nullptr, nullptr);
  PlaceHeader(list, s);
}

LRESULT WindowMessage(HWND list, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: Create(list, s); return 0;
    case WM_SIZE: PlaceHeader(list, s); return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      // The row height depends on the font and has to be measured again, and the header gets the
      // same font before it is placed.
      s.rowHeight = 0;
      if (s.header) Send(s.header, WM_SETFONT, wParam, FALSE);
      PlaceHeader(list, s);
      if (lParam) InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_STYLECHANGED: PlaceHeader(list, s); InvalidateRect(list, nullptr, TRUE); return 0;
    case WM_ENABLE: InvalidateRect(list, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Claims the background as erased, which leaves all painting to PaintList and avoids a flash
    // of blank background before it.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintList(list, s); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focused = message == WM_SETFOCUS;
      NotifyList(list, s.focused ? NM_SETFOCUS : NM_KILLFOCUS, -1);
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_CAPTURECHANGED: s.pressedRow = -2; return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK: return ListMouse(list, s, message, wParam, lParam);
    case WM_MOUSEWHEEL: {
      // Turning the wheel towards the user gives a negative delta, so the sign is flipped: one
      // notch of -120 moves the top 3 rows down.
      int lines = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
      s.top = std::clamp(s.top + lines, 0, std::max(0, static_cast<int>(s.rows.size()) - RowsPerPage(list, s)));
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    }
    case WM_KEYDOWN: return ListKey(list, s, wParam);
    case WM_NOTIFY: return HeaderNotify(list, s, reinterpret_cast<NMHDR*>(lParam));
    default: return ListMessage(list, s, message, wParam, lParam);
  }
}

LRESULT CALLBACK ListViewProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state has to exist before any other message needs it. Messages that reach the window
  // before WM_NCCREATE find none and get the default handling.
  if (message == WM_NCCREATE) MakeControlState<ListState>(list);
  auto* s = ControlState<ListState>(list);
  if (!s) return DefWindowProcA(list, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // Image lists stay with whoever made them (see docs/decisions.md).
    DropControlState<ListState>(list);
    // s points to nothing from here on, so the message must not go on to WindowMessage.
    return DefWindowProcA(list, message, wParam, lParam);
  }
  // The rows are cleared while the state and the window still exist, so the parent gets its delete
  // notifications and can free the item data.
  if (message == WM_DESTROY && !s->rows.empty()) DeleteAll(list, *s);
  return WindowMessage(list, *s, message, wParam, lParam);
}

}  // namespace

LRESULT NotifyList(HWND list, UINT code, int item, int subItem, POINT at, UINT newState, UINT oldState, UINT changed) {
  auto* s = ControlState<ListState>(list);
  // NMITEMACTIVATE begins with the same fields as NMLISTVIEW, so this one structure serves parents
  // that read either.
  NMITEMACTIVATE nm{};
  nm.hdr = NMHDR{list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), code};
  nm.iItem = item;
  nm.iSubItem = subItem;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.ptAction = at;
  // Item data is filled in for existing rows only; with an item of -1 lParam stays 0.
  if (s && ValidRow(*s, item)) nm.lParam = s->rows[static_cast<size_t>(item)].param;
  return Send(GetParent(list), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

bool SetRowState(HWND list, ListState& s, int row, UINT state, UINT mask) {
  if (!ValidRow(s, row)) return false;
  UINT old = s.rows[static_cast<size_t>(row)].state;
  // Bits outside the mask survive: focused (1) with state and mask both selected (2) gives 3.
  UINT now = (old & ~mask) | (state & mask);
  // An unchanged state counts as success and sends nothing.
  if (now == old) return true;
  // A parent that answers TRUE vetoes the change, and nothing has been written by then. Its
  // handler may also have deleted rows, which is why the index is checked again.
  if (NotifyList(list, LVN_ITEMCHANGING, row, 0, {}, now, old, LVIF_STATE)) return false;
  if (!ValidRow(s, row)) return false;
  // One row has the focus; a single-selection list has one selected row.
  if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
    for (int other = NextRow(s, -1, LVNI_FOCUSED); other >= 0; other = NextRow(s, other, LVNI_FOCUSED))
      if (other != row) SetRowState(list, s, other, 0, LVIS_FOCUSED);
  // The other rows give up the bit before this one takes it. The nested calls only clear bits, so
  // they never enter these loops themselves and the recursion stops after one level.
  if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (ControlStyle(list) & LVS_SINGLESEL))
    for (int other = NextRow(s, -1, LVNI_SELECTED); other >= 0; other = NextRow(s, other, LVNI_SELECTED))
      if (other != row) SetRowState(list, s, other, 0, LVIS_SELECTED);
  s.rows[static_cast<size_t>(row)].state = now;
  InvalidateRow(list, s, row);
  NotifyList(list, LVN_ITEMCHANGED, row, 0, {}, now, old, LVIF_STATE);
  return true;
}

// The start row is excluded, so passing the last result back in walks through all matches, and -1
// starts at the first row. Without focus or selection flags each row matches; with both, a row
// must have both.
int NextRow(const ListState& s, int start, UINT flags) {
  int count = static_cast<int>(s.rows.size());
  UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED);
  auto matches = [&](int i) {
    UINT st = s.rows[static_cast<size_t>(i)].state;
    return ((want & LVNI_FOCUSED) == 0 || (st & LVIS_FOCUSED)) && ((want & LVNI_SELECTED) == 0 || (st & LVIS_SELECTED));
  };
  if (flags & LVNI_ABOVE) {
    // Upwards the search begins just before the start row, and a start past the end is brought
    // back to the last row.
    for (int i = std::min(start, count) - 1; i >= 0; --i)
      if (matches(i)) return i;
    return -1;
  }
  for (int i = std::max(start + 1, 0); i < count; ++i)
    if (matches(i)) return i;
  return -1;
}

void EnsureRowVisible(HWND list, ListState& s, int row) {
  int page = RowsPerPage(list, s);
  if (row < s.top) s.top = row;
  else if (row >= s.top + page) s.top = row - page + 1;
  InvalidateRect(list, nullptr, TRUE);
}

void SelectOnly(HWND list, ListState& s, int row) {
  // Deselects the others explicitly, since SetRowState does so by itself only in a
  // single-selection list. A row that is already selected is left alone and causes no needless
  // notifications.
  for (int i = NextRow(s, -1, LVNI_SELECTED); i >= 0; i = NextRow(s, i, LVNI_SELECTED))
    if (i != row) SetRowState(list, s, i, 0, LVIS_SELECTED);
  SetRowState(list, s, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  s.selectionMark = row;
  EnsureRowVisible(list, s, row);
}

// CS_DBLCLKS is needed for Windows to send WM_LBUTTONDBLCLK, which WindowMessage passes on to
// ListMouse.
void RegisterListViewClass() { RegisterControlClass(WC_LISTVIEWA, ListViewProc, CS_DBLCLKS); }

}  // namespace tarvo::user
