// The chat control's member pane as a list window of the platform's.
#include "chat_members.h"

#include <cstring>

#include "win_commctrl.h"

namespace tarvo::chat {
namespace {

// Limits both a parsed column table and the columns PutMember may add to the pane.
constexpr int kMaxColumns = 16;
constexpr COLORREF kInk = RGB(0x20, 0x20, 0x20);

// A text of at most `width` bytes at `at`, cut at its terminator.
std::string Field(const CHAR* at, DWORD width) { return std::string(at, strnlen(at, width)); }

LRESULT Send(HWND list, UINT message, WPARAM wParam, const void* lParam) {
  return SendMessageA(list, message, wParam, reinterpret_cast<LPARAM>(lParam));
}

}  // namespace

// Builds the list aside and hands it over only when the whole table fits. The table's own size
// field is not compared with size here; ParseJoin is what reads it.
bool ParseColumns(const CHAR* table, DWORD size, std::vector<Column>* columns) {
  DWORD count = 0;
  if (!table || size < 8) return false;
  std::memcpy(&count, table + 4, 4);
  // The sum is done in 64 bits so that a huge count cannot wrap. Three columns need 8 + 12 = 20
  // bytes before the first title.
  if (count > kMaxColumns || 8 + 4ull * count > size) return false;
  std::vector<Column> parsed;
  DWORD at = 8 + 4 * count;
  for (DWORD i = 0; i < count; ++i) {
    DWORD width;
    std::memcpy(&width, table + 8 + 4 * i, 4);
    // Since at never passes size, comparing with the remainder avoids the overflow that at + width
    // could have.
    if (width > size - at) return false;
    parsed.push_back({Field(table + at, width), width});
    at += width;
  }
  *columns = std::move(parsed);
  return true;
}

// Stops at the first field that does not fit, so cell i always belongs to column i. Widths 16, 16
// and 8 with a 36-byte row give two cells, as only 4 bytes remain for the third.
std::vector<std::string> ParseRow(const CHAR* row, DWORD size, const std::vector<Column>& columns) {
  std::vector<std::string> cells;
  DWORD at = 0;
  for (const Column& c : columns) {
    if (!row || c.width > size - at) break;
    cells.push_back(Field(row + at, c.width));
    at += c.width;
  }
  return cells;
}

// The table's leading size tells where the row begins: in a 120-byte join with table size 84, the
// row is the last 36 bytes. A short row still succeeds, with fewer cells.
bool ParseJoin(const std::string& join, std::vector<Column>* columns, std::vector<std::string>* cells) {
  DWORD tableSize = 0;
  if (join.size() < 4) return false;
  std::memcpy(&tableSize, join.data(), 4);
  if (tableSize > join.size() || !ParseColumns(join.data(), tableSize, columns)) return false;
  *cells = ParseRow(join.data() + tableSize, static_cast<DWORD>(join.size() - tableSize), *columns);
  return true;
}

// The list starts with no extent; it takes up room once Place is called.
bool MemberList::Create(HWND control) {
  m_list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, 0, 0,
                           control, nullptr, nullptr, nullptr);
  if (!m_list) return false;
  SendMessageA(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageA(m_list, LVM_SETTEXTCOLOR, 0, kInk);
  SendMessageA(m_list, LVM_SETBKCOLOR, 0, RGB(0xFF, 0xFF, 0xFF));
  return true;
}

void MemberList::Place(const RECT& area) const {
  if (m_list)
    MoveWindow(m_list, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void MemberList::SetColumns(const std::vector<Column>& columns) {
  if (!m_list) return;
  SendMessageA(m_list, LVM_DELETEALLITEMS, 0, 0);
  // Deletes the first column until the list reports that none is left.
  while (SendMessageA(m_list, LVM_DELETECOLUMN, 0, 0)) {
  }
  // Must be emptied along with the list's columns, because AddColumn takes the next index from its
  // size.
  m_columns.clear();
  for (const Column& c : columns) AddColumn(c);
}

void MemberList::AddColumn(const Column& column) {
  LVCOLUMNA lvc{};
  lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  lvc.pszText = const_cast<LPSTR>(column.title.c_str());
  // A 16-byte field becomes 48 pixels wide.
  lvc.cx = static_cast<int>(column.width) * kPixelsPerByte;
  lvc.iSubItem = static_cast<int>(m_columns.size());
  Send(m_list, LVM_INSERTCOLUMNA, m_columns.size(), &lvc);
  m_columns.push_back(column);
}

// Needs an exact match; when titles repeat, the first column wins, and -1 means there is none.
int MemberList::ColumnOf(const std::string& title) const {
  for (size_t i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].title == title) return static_cast<int>(i);
  return -1;
}

void MemberList::SetRow(int row, const std::vector<std::string>& cells) const {
  // Starts at 1 because column 0 is the item's own text, set when the row is inserted. Cells
  // beyond the last column are ignored.
  for (size_t c = 1; c < cells.size() && c < m_columns.size(); ++c) {
    LVITEMA item{};
    item.iSubItem = static_cast<int>(c);
    item.pszText = const_cast<LPSTR>(cells[c].c_str());
    Send(m_list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), &item);
  }
}

void MemberList::AddRow(const std::vector<std::string>& cells) {
  if (!m_list || cells.empty()) return;
  LVITEMA item{};
  // The zeroed lParam is stored with the row and marks it as the control's own, which is how
  // DropMembers knows to keep it.
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = static_cast<int>(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<LPSTR>(cells[0].c_str());
  const int row = static_cast<int>(Send(m_list, LVM_INSERTITEMA, 0, &item));
  if (row >= 0) SetRow(row, cells);
}

void MemberList::PutMember(DWORD member, const std::vector<Column>& columns, const std::vector<std::string>& cells) {
  // Member 0 would match the control's own rows, and DropMember would delete them. Without columns
  // there would be no placed[0] to insert.
  if (!m_list || member == 0 || m_columns.empty()) return;
  DropMember(member);
  // Holds one cell per pane column, blank where the member sends nothing. If the pane has A and B
  // and the join has B and C, B's cell lands at index 1 and C becomes a new column at index 2.
  std::vector<std::string> placed(m_columns.size());
  for (size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
    int at = ColumnOf(columns[i].title);
    if (at < 0 && m_columns.size() < kMaxColumns) {
      AddColumn(columns[i]);
      // Keeps placed as long as m_columns after a column is added. Once the pane is full, a cell
      // with an unknown title is left out.
      placed.emplace_back();
      at = static_cast<int>(m_columns.size()) - 1;
    }
    if (at >= 0) placed[static_cast<size_t>(at)] = cells[i];
  }
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = static_cast<int>(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<LPSTR>(placed[0].c_str());
  item.lParam = static_cast<LPARAM>(member);
  const int row = static_cast<int>(Send(m_list, LVM_INSERTITEMA, 0, &item));
  if (row >= 0) SetRow(row, placed);
}

void MemberList::DropMember(DWORD member) {
  LVFINDINFOA find{};
  find.flags = LVFI_PARAM;
  find.lParam = static_cast<LPARAM>(member);
  // Searches from the top again after each deletion, as row indexes shift, until no row carries
  // this member number.
  for (int row; (row = static_cast<int>(Send(m_list, LVM_FINDITEMA, static_cast<WPARAM>(-1), &find))) >= 0;)
    SendMessageA(m_list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

void MemberList::DropMembers() {
  if (!m_list) return;
  // Goes from the last row up, so a deletion does not move the rows still to be looked at.
  for (int row = static_cast<int>(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)) - 1; row >= 0; --row) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (Send(m_list, LVM_GETITEMA, 0, &item) && item.lParam != 0)
      SendMessageA(m_list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  }
}

}  // namespace tarvo::chat
