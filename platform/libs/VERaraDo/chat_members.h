// The chat control's member pane: a report-style list window whose columns come from the header
// call and whose rows are the own row, the score and currency rows, and the other members' rows
// that the chat server hands over.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace tarvo::chat {

struct Column {
  std::string title;
  DWORD width;  // bytes of the column's field
};

// The column table of a header call: u32 size | u32 count | u32 width per column | each title in a
// field of its width. False (columns untouched) when it does not hold together in `size` bytes.
bool ParseColumns(const CHAR* table, DWORD size, std::vector<Column>* columns);
// A row of fields of the columns' widths; a field the row does not hold whole is left out.
std::vector<std::string> ParseRow(const CHAR* row, DWORD size, const std::vector<Column>& columns);
// A member's join as the chat server hands it over: its column table, then its row. False when the
// table does not hold together.
bool ParseJoin(const std::string& join, std::vector<Column>* columns, std::vector<std::string>* cells);

class MemberList {
 public:
  // Pixels per byte of a column's field.
  static constexpr int kPixelsPerByte = 3;

  // The list window as a child of the control's window.
  bool Create(HWND control);
  HWND Window() const { return m_list; }
  void Place(const RECT& area) const;

  // New columns: every row goes.
  void SetColumns(const std::vector<Column>& columns);
  const std::vector<Column>& Columns() const { return m_columns; }
  // A row of the control's own (member 0), at the end.
  void AddRow(const std::vector<std::string>& cells);
  // Another member's row, put in place of its earlier one; each cell goes to the column of the
  // same title, a column this pane lacks is added (a watcher's mark among them).
  void PutMember(DWORD member, const std::vector<Column>& columns, const std::vector<std::string>& cells);
  void DropMember(DWORD member);
  // Every other member's row goes (the chat server is gone).
  void DropMembers();

 private:
  int ColumnOf(const std::string& title) const;
  void AddColumn(const Column& column);
  void SetRow(int row, const std::vector<std::string>& cells) const;

  HWND m_list = nullptr;
  std::vector<Column> m_columns;
};

}  // namespace tarvo::chat
