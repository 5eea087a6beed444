// The cell string of a list item: finding, reading, writing and removing one column's segment.
#include "od_list_cells.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Keeps all cells of a list item in one string and edits it in place, one separator-terminated
// segment per column. Find walks the separators to a column's start, and reading, replacing and
// removing begin there; ReadNumbers decodes the five numbers and Format writes them back. CellView
// does the decoding for ParseCell and CellText. The separators and the indent are shared by the
// whole process, and the ready-made empty segment has to follow the cell separator.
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
  // Built on first use from the separator then in force. The initializer runs only once, so
  // SetSeparator has to replace the string itself.
  static std::string segment = MakeEmptySegment(g_separator);
  return segment;
}

// Reads a decimal number of the int range at p (a leading '-' allowed); null when none is there.
const char* ReadInt(const char* p, const char* end, int* value) {
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (p >= end || *p < '0' || *p > '9') return nullptr;
  long long number = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    number = number * 10 + (*p - '0');
    // Stopping here keeps the sum far from overflow however many digits follow. 2147483648 still
    // passes because it is the magnitude of the lowest int; once the sign is applied, the check
    // below refuses it when positive.
    if (number > 0x80000000LL) return nullptr;
  }
  number = negative ? -number : number;
  if (number > 0x7FFFFFFFLL) return nullptr;
  *value = static_cast<int>(number);
  return p;
}

// Reads "(a,b,c,d,e)" at `p`: the position after it, or null when it is not there whole.
const char* ReadNumbers(const char* p, const char* end, int values[5]) {
  if (p >= end || *p != '(') return nullptr;
  ++p;
  for (int i = 0; i < 5; ++i) {
    p = ReadInt(p, end, &values[i]);
    // A comma must follow the first four numbers and a closing bracket the fifth. On failure the
    // numbers already read stay in values.
    if (!p || p >= end || *p != (i < 4 ? ',' : ')')) return nullptr;
    ++p;
  }
  return p;
}

}  // namespace

void CODCellString::SetSeparator(char separator) {
  // Strings already built are not rewritten: they keep their old separator, while Find looks for
  // the new one.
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
  // An empty segment is 17 bytes, so 20 per column avoids regrowth. A negative count reserves
  // nothing and leaves the string empty.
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
  // A trailing separator opens no further column: two empty segments make 34 bytes, column 1
  // starts at 17, and column 2 would start at 34, the end, so it counts as missing.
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
      // With *size 5 the text "Hello" is cut to "Hell" and a zero byte. *size keeps the capacity
      // passed in, not the length copied.
      size_t length = std::min(view.size(), static_cast<size_t>(*size - 1));
      std::memcpy(text, view.data(), length);
      text[length] = '\0';
    }
  }
  // The AND is -1 only when all five numbers are -1. The outputs are already filled by then, even
  // when the answer is FALSE.
  return (read.image & read.image2 & read.check & read.color & read.length) == -1 ? FALSE : TRUE;
}

bool CODCellString::CellText(int column, std::string* text) const {
  ODLCCELL cell;
  std::string_view view;
  if (!CellView(column, &cell, &view) || cell.length < 0) return false;
  text->assign(view);
  return true;
}

// The view points into m_text and is good only until that string changes. Of the stored length
// only the sign counts: 0 or more means a text, possibly empty, and the separator gives its
// extent.
bool CODCellString::CellView(int column, ODLCCELL* cell, std::string_view* text) const {
  size_t start = Find(column);
  if (start == std::string::npos) return false;
  // The segment runs to its separator (or the string's end); its text follows the numbers.
  size_t separator = m_text.find(g_separator, start);
  if (separator == std::string::npos) separator = m_text.size();
  const char* begin = m_text.c_str() + start;
  const char* end = m_text.c_str() + separator;
  int v[5];
  const char* after = ReadNumbers(begin, end, v);
  if (!after) return false;
  *cell = ODLCCELL{v[0], v[1], v[2], v[3], v[4]};
  *text = v[4] >= 0 ? std::string_view(after, static_cast<size_t>(end - after)) : std::string_view();
  return true;
}

std::string CODCellString::Format(const ODLCCELL& cell, LPCSTR text) {
  char numbers[80];
  // cell.length is ignored: the length comes from the text itself, 0 for an empty one and -1 for
  // null.
  int length = text ? static_cast<int>(std::strlen(text)) : -1;
  std::snprintf(numbers, sizeof numbers, "(%d,%d,%d,%d,%d)", cell.image, cell.image2, cell.check, cell.color, length);
  std::string segment = numbers;
  if (text) segment += text;
  segment += g_separator;
  return segment;
}

// The column's old segment and those after it move up one column. A column just past the last is
// refused here, whereas InsertEmptyCell appends.
BOOL CODCellString::WriteCell(int column, const ODLCCELL& cell, LPCSTR text) {
  size_t start = Find(column);
  if (start == std::string::npos) return FALSE;
  m_text.insert(start, Format(cell, text));
  return TRUE;
}

BOOL CODCellString::ReplaceCell(int column, const ODLCCELL& cell, LPCSTR text) {
  size_t start = Find(column);
  if (start == std::string::npos) return FALSE;
  // Formatted before m_text changes, so the text may point into this same string.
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
  // Find answers npos for a negative column too, so that also appends.
  m_text.insert(start == std::string::npos ? m_text.size() : start, EmptySegment());
}
