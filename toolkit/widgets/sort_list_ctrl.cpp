// The sortable list: profile, columns, rows, sorting, type-ahead, clicks and owner-drawn rows.
#include "sort_list_ctrl.h"

#include <algorithm>


namespace {

// Item values ordered as numbers; a difference would overflow for values far apart.
int CompareValues(DWORD_PTR a, DWORD_PTR b, int) { return (a > b) - (a < b); }

}  // namespace

// WM_DESTROY, WM_SIZE, WM_PAINT and WM_KEYDOWN still reach the control through Default; the
// handlers add their work before or after it. The reflected notifications are those the control
// sends to its parent, handed back to the list.
BEGIN_MESSAGE_MAP(CSortListCtrl, CListCtrl)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClick)
  ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnHeadingClick)
END_MESSAGE_MAP()

CSortListCtrl::CSortListCtrl(LPCSTR name) : m_section("Settings"), m_compare(CompareValues) {
  if (name && *name) {
    m_section += "\\";
    m_section += name;
  }
  if (CWinApp* app = AfxGetApp()) {
    m_sortColumn = static_cast<int>(app->GetProfileInt(m_section, "Sort", 0));
    m_reverse = static_cast<int>(app->GetProfileInt(m_section, "SortReverse", 0)) != 0;
  }
}

BOOL CSortListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  // The view type is a multi-bit field, so it is cleared before the report type is set; OR alone
  // could combine two types.
  cs.style = (cs.style & ~LVS_TYPEMASK) | LVS_REPORT | LVS_OWNERDRAWFIXED;
  return CListCtrl::PreCreateWindow(cs);
}

void CSortListCtrl::PreSubclassWindow() {
  // A list from a dialog template becomes an owner-drawn report whatever its template said.
  ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_OWNERDRAWFIXED);
  CListCtrl::PreSubclassWindow();
}

// ---- Profile ----

void CSortListCtrl::SaveProfile() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  app->WriteProfileInt(m_section, "Sort", m_sortColumn);
  app->WriteProfileInt(m_section, "SortReverse", m_reverse ? 1 : 0);
  // Each width is stored under its heading, where InsertColumn looks it up. A column without a
  // heading has no entry name and is skipped, and columns sharing a heading share one entry, the
  // last one written staying.
  for (int c = 0; c < m_columnCount; ++c) {
    CString heading = GetColumnHeading(c);
    if (!heading.IsEmpty()) app->WriteProfileInt(m_section, heading, GetColumnWidth(c));
  }
}

void CSortListCtrl::OnDestroy() {
  // Saved before Default, while the control can still be asked for its headings and widths.
  SaveProfile();
  Default();
}

void CSortListCtrl::OnSize(UINT, int cx, int) {
  // OnPaint and InvalidateItem use this width to reach past the last column.
  m_clientWidth = cx;
  Default();
}

// ---- Columns ----

BOOL CSortListCtrl::InsertColumnId(int index, UINT headingId, int width) {
  char heading[1024] = {};
  LoadStringA(AfxGetResourceHandle(), headingId, heading, sizeof heading);
  return InsertColumn(index, heading, width);
}

BOOL CSortListCtrl::InsertColumn(int index, LPCSTR heading, int width) {
  // A saved width takes precedence over the argument: with 120 stored under the heading, a call
  // asking for 80 makes the column 120 wide.
  if (CWinApp* app = AfxGetApp()) width = static_cast<int>(app->GetProfileInt(m_section, heading, width));
  if (CListCtrl::InsertColumn(index, heading, LVCFMT_LEFT, width) < 0) return FALSE;
  // The count bounds every loop over columns and the sort column check, so columns must be added
  // and deleted through this class to keep it right.
  ++m_columnCount;
  return TRUE;
}

CString CSortListCtrl::GetColumnHeading(int index) const {
  char heading[1024] = {};
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT;
  column.pszText = heading;
  column.cchTextMax = sizeof heading;
  if (!GetColumn(index, &column)) return CString();
  return CString(heading);
}

int CSortListCtrl::FindColumn(LPCSTR heading) const {
  if (!heading) return -1;
  for (int c = 0; c < m_columnCount; ++c)
    if (GetColumnHeading(c) == heading) return c;
  return -1;
}

BOOL CSortListCtrl::DeleteColumn(int index) {
  if (!CListCtrl::DeleteColumn(index)) return FALSE;
  --m_columnCount;
  return TRUE;
}

// ---- Rows ----

int CSortListCtrl::AddItem(DWORD_PTR value, BOOL resort, BOOL fillTexts) {
  return AddRow(false, 0, value, resort, fillTexts);
}

int CSortListCtrl::AddItemWithImage(int image, DWORD_PTR value, BOOL resort, BOOL fillTexts) {
  return AddRow(true, image, value, resort, fillTexts);
}

// Returns the row's index, or -1 when the insertion fails. Texts are filled before sorting,
// because the index from InsertItem is valid only until the rows move.
int CSortListCtrl::AddRow(bool top, int image, DWORD_PTR value, BOOL resort, BOOL fillTexts) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | (top ? LVIF_IMAGE : 0);
  item.iItem = top ? 0 : GetItemCount();
  item.pszText = const_cast<char*>("");
  item.iImage = image;
  item.lParam = static_cast<LPARAM>(value);
  int row = CListCtrl::InsertItem(&item);
  if (row < 0) return -1;
  CString text;
  for (int c = 0; fillTexts && c < m_columnCount; ++c) {
    // A row put at the top with its image takes the texts meant for a new arrival.
    if (top) GetCellTextForInsert(value, c, text);
    else GetCellText(value, c, text);
    SetItemText(row, c, text);
  }
  if (!resort) return row;
  Sort();
  // Sorting may have moved the row, so it is looked up by value. If several rows hold the same
  // value, the first of them is returned.
  return FindItemByData(value);
}

BOOL CSortListCtrl::RemoveItem(DWORD_PTR value) {
  int row = FindItemByData(value);
  return row >= 0 && DeleteItem(row);
}

BOOL CSortListCtrl::DeleteItem(int row) {
  if (!CListCtrl::DeleteItem(row)) return FALSE;
  // The rows below move up, so the whole client area is repainted, including the strip OnPaint
  // draws beside the columns.
  Invalidate();
  return TRUE;
}

int CSortListCtrl::FindItemByData(DWORD_PTR value) const {
  LVFINDINFOA find{};
  find.flags = LVFI_PARAM;
  find.lParam = static_cast<LPARAM>(value);
  return FindItem(&find, -1);
}

// Looks only at the rows in view; a selection scrolled out of sight gives -1. With 25 rows, top
// row 10 and 20 rows per page, it checks 10 to 24. A selected row with the focus ends the search
// at once, otherwise the first selected one is returned.
int CSortListCtrl::GetCurrentRow() const {
  int count = GetItemCount();
  int top = GetTopIndex();
  int last = std::min(count, top + GetCountPerPage());
  int selected = -1;
  for (int row = top; row < last; ++row) {
    UINT state = GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED);
    if (state == (LVIS_SELECTED | LVIS_FOCUSED)) return row;
    if ((state & LVIS_SELECTED) && selected < 0) selected = row;
  }
  return selected;
}

// ---- Sorting ----

int CALLBACK CSortListCtrl::CompareRows(LPARAM a, LPARAM b, LPARAM self) {
  auto* list = reinterpret_cast<CSortListCtrl*>(self);
  int order = list->m_compare(static_cast<DWORD_PTR>(a), static_cast<DWORD_PTR>(b), list->m_sortColumn);
  // Reversed by its sign: negating the owner's result would overflow on INT_MIN.
  int sign = (order > 0) - (order < 0);
  return list->m_reverse ? -sign : sign;
}

void CSortListCtrl::Sort() {
  // Rejects a saved sort column that does not exist yet: with column 5 in the profile and three
  // columns inserted, the rows stay in their order.
  if (!m_compare || m_sortColumn < 0 || m_sortColumn >= m_columnCount || !m_hWnd) return;
  SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(this));
}

// A mapped column outside the list, such as -1 from FindColumn for an unknown heading, is ignored.
// Repeating the current column without permission to reverse does not even sort again. Moving to
// another column keeps the present direction.
void CSortListCtrl::SortOnColumn(int column) {
  column = MapSortColumn(column);
  if (column < 0 || column >= m_columnCount) return;
  if (column == m_sortColumn) {
    if (!m_allowReverse) return;
    m_reverse = !m_reverse;
  } else {
    m_sortColumn = column;
  }
  Sort();
}

// ---- Images and repainting ----

void CSortListCtrl::SetImageList(CImageList* images) {
  // The pointer is kept for drawing, so the image list must live as long as this control uses it.
  m_images = images;
  CListCtrl::SetImageList(images, LVSIL_SMALL);
}

BOOL CSortListCtrl::CreateImageList(int cx, int cy, UINT flags, int grow) {
  m_ownImages.DeleteImageList();
  if (!m_ownImages.Create(cx, cy, flags, 0, grow)) return FALSE;
  SetImageList(&m_ownImages);
  return TRUE;
}

void CSortListCtrl::InvalidateItem(int row) {
  CRect rect;
  if (row < 0 || !GetItemRect(row, &rect, LVIR_BOUNDS)) return;
  // Widened to the client edge so that the strip right of the columns is repainted with the row.
  rect.right = std::max(static_cast<int>(rect.right), m_clientWidth);
  InvalidateRect(&rect);
}

void CSortListCtrl::SetGridLines(BOOL horizontal, BOOL vertical, COLORREF colour) {
  m_horizontalLines = horizontal;
  m_verticalLines = vertical;
  m_gridColour = colour;
  // The settings may be made before the window exists; they then show at its first painting.
  if (m_hWnd) Invalidate();
}
