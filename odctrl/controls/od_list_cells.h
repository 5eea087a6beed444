// CODCellString: the text in which a list item keeps all its cells, one segment per column:
// "(image,image2,check,colour,length)text" and the separator, -1 for what is absent.
#pragma once

#include <string>
#include <string_view>

#include "windows.h"

/// The numbers of one cell; -1 marks an absent one.
struct ODLCCELL {
  int image = -1;
  int image2 = -1;
  int check = -1;
  int color = -1;
  int length = -1;  // the text's byte length, -1 without a text
};

class CODCellString {
 public:
  /// The process-wide cell separator ('|' by default); a change rebuilds the empty segment.
  static void SetSeparator(char separator);
  static char GetSeparator();
  /// The empty segment every new cell starts as.
  static const std::string& EmptySegment();
  /// The process-wide row-text settings: the separator between a row's columns (tab by default)
  /// and the indent repeated once per tree level (two blanks by default).
  static void SetRowSeparator(char separator);
  static char GetRowSeparator();
  static void SetIndent(LPCSTR indent);
  static const std::string& GetIndent();

  /// The string becomes `count` empty segments; 1.
  BOOL MakeEmptyCells(int count);
  /// Reads a column's numbers, and its text when it has one (at most size-1 bytes; *size becomes
  /// -1 without one). 0 when the segment is missing or holds only -1 numbers; the outputs are
  /// then left as they are when it is missing.
  BOOL ParseCell(int column, ODLCCELL* cell, LPSTR text, int* size) const;
  /// The whole text of a column's cell; false when the segment is missing or has no text.
  bool CellText(int column, std::string* text) const;
  /// A column's numbers and a view of its text (empty without one), without copying; false when
  /// the segment is missing.
  bool CellView(int column, ODLCCELL* cell, std::string_view* text) const;
  /// Writes a new segment before the column's (a null text writes none); 0 when it is missing.
  BOOL WriteCell(int column, const ODLCCELL& cell, LPCSTR text);
  /// Writes the column's segment anew; 0 when it is missing.
  BOOL ReplaceCell(int column, const ODLCCELL& cell, LPCSTR text);
  /// Removes the column's segment with its separator.
  BOOL DeleteCell(int column);
  /// Inserts an empty segment at the column (appends when the string has fewer).
  void InsertEmptyCell(int column);

  /// Room for `extra` more bytes, so that adding them cannot fail.
  void Reserve(size_t extra) { m_text.reserve(m_text.size() + extra); }
  const std::string& str() const { return m_text; }
  void assign(const std::string& text) { m_text = text; }

 private:
  // The offset of a column's segment, or npos when the string has fewer.
  size_t Find(int column) const;
  // The offset just past a segment's separator (or the string's end).
  size_t SegmentEnd(size_t start) const;
  static std::string Format(const ODLCCELL& cell, LPCSTR text);

  std::string m_text;
};
