// The cell string of a list item: finding, reading, writing and removing one column's segment.
#include "od_list_cells.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char g_separator = '|';
char g_rowSeparator = '\t';

std::string& IndentStore() {
  static std::string indent = "  ";
  return indent;
}

std::string MakeEmptySegment(char separator) {
  char segment[32];
  std::snprintf(segment, sizeof segment, "(-1,-1,-1,-1,-1)%c", separator);
  return segment;
}

std::string& EmptySegmentStore() {
  static std::string segment = MakeEmptySegment(g_separator);
  return segment;
}

// Reads "(a,b,c,d,e)" at `p`; false when it is not there whole.
bool ReadNumbers(const char* p, const char* end, int values[5]) {
  if (p >= end || *p != '(') return false;
  ++p;
  for (int i = 0; i < 5; ++i) {
    char* next = nullptr;
    long value = std::strtol(p, &next, 10);
    if (next == p || next >= end) return false;
    values[i] = static_cast<int>(value);
    p = next;
    if (*p != (i < 4 ? ',' : ')')) return false;
    ++p;
  }
  return true;
}

}  // namespace

void CODCellString::SetSeparator(char separator) {
  g_separator = separator;
  EmptySegmentStore() = MakeEmptySegment(separator);
}

char CODCellString::GetSeparator() { return g_separator; }

const std::string& CODCellString::EmptySegment() { return EmptySegmentStore(); }

void CODCellString::SetRowSeparator(char separator) { g_rowSeparator = separator; }
char CODCellString::GetRowSeparator() { return g_rowSeparator; }
void CODCellString::SetIndent(LPCSTR indent) { IndentStore() = indent ? indent : ""; }
const std::string& CODCellString::GetIndent() { return IndentStore(); }

BOOL CODCellString::MakeEmptyCells(int count) {
  const std::string& empty = EmptySegment();
  m_text.clear();
  m_text.reserve(static_cast<size_t>(count > 0 ? count : 0) * 20);
  for (int i = 0; i < count; ++i) m_text += empty;
  return TRUE;
}

size_t CODCellString::Find(int column) const {
  if (column < 0) return std::string::npos;
  size_t pos = 0;
  for (int i = 0; i < column; ++i) {
    pos = m_text.find(g_separator, pos);
    if (pos == std::string::npos) return pos;
    ++pos;
  }
  return pos < m_text.size() ? pos : std::string::npos;
}

size_t CODCellString::SegmentEnd(size_t start) const {
  size_t sep = m_text.find(g_separator, start);
  return sep == std::string::npos ? m_text.size() : sep + 1;
}

BOOL CODCellString::ParseCell(int column, ODLCCELL* cell, LPSTR text, int* size) const {
  ODLCCELL read;
  std::string_view view;
  if (!CellView(column, &read, &view)) return FALSE;
  if (cell) *cell = read;
  if (size) {
    if (read.length < 0) {
      *size = -1;
    } else if (text && *size > 0) {
      size_t length = std::min(view.size(), static_cast<size_t>(*size - 1));
      std::memcpy(text, view.data(), length);
      text[length] = '\0';
    }
  }
  return (read.image & read.image2 & read.check & read.color & read.length) == -1 ? FALSE : TRUE;
}

bool CODCellString::CellText(int column, std::string* text) const {
  ODLCCELL cell;
  std::string_view view;
  if (!CellView(column, &cell, &view) || cell.length < 0) return false;
  text->assign(view);
  return true;
}

bool CODCellString::CellView(int column, ODLCCELL* cell, std::string_view* text) const {
  size_t start = Find(column);
  if (start == std::string::npos) return false;
  const char* begin = m_text.c_str() + start;
  const char* end = m_text.c_str() + SegmentEnd(start);
  int v[5];
  if (!ReadNumbers(begin, end, v)) return false;
  *cell = ODLCCELL{v[0], v[1], v[2], v[3], v[4]};
  *text = std::string_view();
  if (v[4] >= 0) {
    const char* from = static_cast<const char*>(std::memchr(begin, ')', static_cast<size_t>(end - begin))) + 1;
    const char* stop = static_cast<const char*>(std::memchr(from, g_separator, static_cast<size_t>(end - from)));
    *text = std::string_view(from, static_cast<size_t>((stop ? stop : end) - from));
  }
  return true;
}

std::string CODCellString::Format(const ODLCCELL& cell, LPCSTR text) {
  char numbers[80];
  int length = text ? static_cast<int>(std::strlen(text)) : -1;
  std::snprintf(numbers, sizeof numbers, "(%d,%d,%d,%d,%d)", cell.image, cell.image2, cell.check, cell.color, length);
  std::string segment = numbers;
  if (text) segment += text;
  segment += g_separator;
  return segment;
}

BOOL CODCellString::WriteCell(int column, const ODLCCELL& cell, LPCSTR text) {
  size_t start = Find(column);
  if (start == std::string::npos) return FALSE;
  m_text.insert(start, Format(cell, text));
  return TRUE;
}

BOOL CODCellString::ReplaceCell(int column, const ODLCCELL& cell, LPCSTR text) {
  size_t start = Find(column);
  if (start == std::string::npos) return FALSE;
  std::string segment = Format(cell, text);
  m_text.replace(start, SegmentEnd(start) - start, segment);
  return TRUE;
}

BOOL CODCellString::DeleteCell(int column) {
  size_t start = Find(column);
  if (start == std::string::npos) return FALSE;
  m_text.erase(start, SegmentEnd(start) - start);
  return TRUE;
}

void CODCellString::InsertEmptyCell(int column) {
  size_t start = Find(column);
  m_text.insert(start == std::string::npos ? m_text.size() : start, EmptySegment());
}
