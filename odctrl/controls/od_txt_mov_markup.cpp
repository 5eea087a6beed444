// CODTxtMov's texts: plain lines with their links found, the row and cell mark-up read and written,
// and the rows in an archive.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "od_txt_mov.h"

namespace {

// The value of attribute `name` in an attribute text: the name must stand whole (at the start or
// after a blank or '<', followed by blanks and '='), so that "Pos" is not found inside "MovingPos".
bool FindAttribute(const std::string& attributes, const char* name, std::string* value) {
  // The search is case-sensitive, so "pos" does not match "Pos". When an attribute is given twice
  // the first one counts, and without a match value keeps what it held, so callers read it only
  // after true.
  const size_t length = std::strlen(name);
  for (size_t at = attributes.find(name); at != std::string::npos; at = attributes.find(name, at + 1)) {
    if (at > 0 && !std::isspace(static_cast<unsigned char>(attributes[at - 1])) && attributes[at - 1] != '<') continue;
    size_t p = at + length;
    while (p < attributes.size() && attributes[p] == ' ') ++p;
    if (p >= attributes.size() || attributes[p] != '=') continue;
    ++p;
    while (p < attributes.size() && attributes[p] == ' ') ++p;
    // A value ends at the next blank or at the end of the text. Quotes are not stripped, so they
    // would become part of the value.
    const size_t end = attributes.find(' ', p);
    *value = attributes.substr(p, end == std::string::npos ? std::string::npos : end - p);
    return true;
  }
  return false;
}

// "r,g,b" as a colour; anything but exactly three fields gives -1.
COLORREF ReadColour(const std::string& text) {
  int r = 0, g = 0, b = 0;
  char rest = 0;
  // The %c after the third number catches trailing text: "1,2,3" fills three fields and passes,
  // "1,2,3,4" fills four and "1,2" only two, and both give -1, the value of a cell that has no
  // colour of its own.
  if (std::sscanf(text.c_str(), "%d,%d,%d%c", &r, &g, &b, &rest) != 3) return static_cast<COLORREF>(-1);
  // Red sits in the low byte: "255,128,0" becomes 255 + 128 * 256 = 33023.
  return static_cast<COLORREF>(r | g << 8 | b << 16);
}

// The reverse of ReadColour: 33023 gives "255,128,0". Callers leave out -1 beforehand, as it would
// come out as a real colour.
std::string WriteColour(COLORREF colour) {
  return std::to_string(GetRValue(colour)) + "," + std::to_string(GetGValue(colour)) + "," +
         std::to_string(GetBValue(colour));
}

bool StartsLink(const std::string& line, size_t at) {
  if (line.size() - at < 5) return false;
  return _strnicmp(line.c_str() + at, "www.", 4) == 0 || _strnicmp(line.c_str() + at, "http", 4) == 0;
}

// A byte from 0x80 up ends the link too, so double-byte text written straight after an address
// stays out of it.
bool EndsWord(char c) { return c == ' ' || c == ',' || c == ')' || static_cast<unsigned char>(c) >= 0x80; }

// Lines at CR, LF, either pair of them, and the two characters backslash and "n".
std::vector<std::string> Lines(const std::string& text) {
  // Starting with one line means that empty text still gives one empty line, and a break at the
  // very end adds an empty last one.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A double-byte character is copied whole, because its second byte can equal a backslash in
    // some code pages and would be taken for the start of a break. The append moves past the first
    // byte, the loop past the second.
    if (static_cast<unsigned char>(c) >= 0x80 && i + 1 < text.size()) {
      lines.back().append(text, i++, 2);
    } else if (c == '\r' || c == '\n') {
      const char other = c == '\r' ? '\n' : '\r';
      // The other half of a pair is skipped, so CR LF makes one break, while two LF in a row make
      // two and leave an empty line between them.
      if (i + 1 < text.size() && text[i + 1] == other) ++i;
      lines.emplace_back();
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

// Call this after m_rows has its final size, since the offsets are allocated one per row. Atomics
// can't be copied or moved, so a new zeroed array replaces the old one instead of being resized.
void CODTxtMov::RowsReplaced() {
  m_rowWidths.clear();
  m_rowOffsets = std::make_unique<std::atomic<float>[]>(m_rows.size());
  m_nRowOffsets = m_rows.size();
  m_nHoverRow = m_nHoverCell = -1;
}

// The defaults are copied into the row when it is made, so changing the default speed later does
// not reach rows that already exist.
CODTxtRow CODTxtMov::PlainRow() const {
  CODTxtRow row;
  row.fMovingPos = m_fDefaultSpeed;
  row.nAlign = m_nDefaultAlign;
  return row;
}

// Takes the text literally: only LF starts a row, and neither mark-up nor links are looked for.
// Null counts as empty text and gives one row.
void CODTxtMov::SetText(LPCSTR text) {
  m_rows.clear();
  std::string all = text ? text : "";
  size_t start = 0;
  for (;;) {
    const size_t end = all.find('\n', start);
    CODTxtRow row = PlainRow();
    CODTxtCell cell;
    cell.text = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty line is kept as a single blank, so "a" followed by LF gives two rows, "a" and " ".
    if (cell.text.empty()) cell.text = " ";
    row.cells.push_back(cell);
    m_rows.push_back(std::move(row));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  RowsReplaced();
}

// Tries the text as mark-up first and falls back to plain lines when not one complete row was
// found. Tags are matched in capitals only, and text between rows is dropped.
void CODTxtMov::SetMarkup(LPCSTR text) {
  m_rows.clear();
  const std::string all = text ? text : "";
  for (size_t at = all.find("<TR"); at != std::string::npos;) {
    const size_t end = all.find("</TR>", at);
    if (end == std::string::npos) break;  // a row without its end ends the reading
    const std::string body = all.substr(at + 3, end - at - 3);
    const size_t close = body.find('>');
    // Without a closing bracket the whole body counts as attributes and the row stays without
    // cells.
    const std::string attributes = body.substr(0, close), cells = close == std::string::npos ? "" : body.substr(close + 1);
    CODTxtRow row = PlainRow();
    std::string value;
    if (FindAttribute(attributes, "Pos", &value)) row.nPos = std::atoi(value.c_str());
    // An unknown word leaves the default alignment from PlainRow. Unlike the attribute names,
    // these words match in either case.
    if (FindAttribute(attributes, "Align", &value)) {
      if (_stricmp(value.c_str(), "LEFT") == 0) row.nAlign = 0;
      else if (_stricmp(value.c_str(), "CENTER") == 0) row.nAlign = 1;
      else if (_stricmp(value.c_str(), "RIGHT") == 0) row.nAlign = 2;
    }
    if (FindAttribute(attributes, "MovingPos", &value)) row.fMovingPos = static_cast<float>(std::atof(value.c_str()));
    if (FindAttribute(attributes, "MaxOffset", &value)) row.nMaxOffset = std::atoi(value.c_str());
    for (size_t c = cells.find("<TD"); c != std::string::npos;) {
      const size_t cellEnd = cells.find("</TD>", c);
      if (cellEnd == std::string::npos) break;
      const std::string part = cells.substr(c + 3, cellEnd - c - 3);
      const size_t gt = part.find('>');
      const std::string cellAttributes = part.substr(0, gt);
      CODTxtCell cell;
      cell.text = gt == std::string::npos ? "" : part.substr(gt + 1);
      if (FindAttribute(cellAttributes, "Pos", &value)) cell.nPos = std::atoi(value.c_str());
      if (FindAttribute(cellAttributes, "href", &value)) cell.href = value;
      if (FindAttribute(cellAttributes, "ToolTip", &value)) cell.tip = value;
      if (FindAttribute(cellAttributes, "TextColor", &value)) cell.crText = ReadColour(value);
      if (FindAttribute(cellAttributes, "FocusColor", &value)) cell.crFocus = ReadColour(value);
      if (FindAttribute(cellAttributes, "VisitedColor", &value)) cell.crVisited = ReadColour(value);
      // The href alone decides whether a cell is a link, whatever its text looks like.
      cell.nState = cell.href.empty() ? CODTxtCell::kPlain : CODTxtCell::kLink;
      row.cells.push_back(std::move(cell));
      // The 5 is the length of the cell's end tag; the search goes on right behind it.
      c = cells.find("<TD", cellEnd + 5);
    }
    m_rows.push_back(std::move(row));
    at = all.find("<TR", end + 5);
  }
  // This also catches a first row that is never closed: the whole text, tags included, is then
  // shown as plain lines.
  if (m_rows.empty()) {
    // Plain lines, their words of "www." or "http" made links.
    for (const std::string& line : Lines(all)) {
      CODTxtRow row = PlainRow();
      std::string plain;
      for (size_t i = 0; i < line.size();) {
        if (!StartsLink(line, i)) {
          const size_t step = static_cast<unsigned char>(line[i]) >= 0x80 && i + 1 < line.size() ? 2 : 1;
          plain.append(line, i, step);
          i += step;
          continue;
        }
        // StartsLink has matched a letter here, so end moves at least one character and the loop
        // always advances.
        size_t end = i;
        while (end < line.size() && !EndsWord(line[end])) ++end;
        // The text before the link must go in first to keep the order; the exchange also empties
        // plain for what follows the link.
        if (!plain.empty()) row.cells.push_back(CODTxtCell{std::exchange(plain, "")});
        CODTxtCell link{line.substr(i, end - i), line.substr(i, end - i)};
        link.nState = CODTxtCell::kLink;
        row.cells.push_back(std::move(link));
        i = end;
      }
      if (!plain.empty()) row.cells.push_back(CODTxtCell{plain});
      if (row.cells.empty()) row.cells.push_back(CODTxtCell{" "});
      m_rows.push_back(std::move(row));
    }
  }
  RowsReplaced();
}

// Position, alignment, speed and offset are written for each row even when they equal the
// defaults, so reading them back does not depend on the defaults in force by then.
std::string CODTxtMov::GetMarkup() const {
  static const char* const kAlign[] = {"LEFT", "CENTER", "RIGHT"};
  std::string out;
  char number[32];
  for (const CODTxtRow& row : m_rows) {
    std::snprintf(number, sizeof number, "%g", static_cast<double>(row.fMovingPos));
    // An alignment outside 0 to 2 is written as LEFT, which keeps the index inside kAlign.
    out += "<TR Pos=" + std::to_string(row.nPos) + " Align=" + kAlign[row.nAlign >= 0 && row.nAlign < 3 ? row.nAlign : 0] +
           " MovingPos=" + number + " MaxOffset=" + std::to_string(row.nMaxOffset) + ">";
    for (const CODTxtCell& cell : row.cells) {
      out += "<TD Pos=" + std::to_string(cell.nPos);
      if (!cell.href.empty()) out += " href=" + cell.href;
      if (!cell.tip.empty()) out += " ToolTip=" + cell.tip;
      if (cell.crText != static_cast<COLORREF>(-1)) out += " TextColor=" + WriteColour(cell.crText);
      if (cell.crFocus != static_cast<COLORREF>(-1)) out += " FocusColor=" + WriteColour(cell.crFocus);
      if (cell.crVisited != static_cast<COLORREF>(-1)) out += " VisitedColor=" + WriteColour(cell.crVisited);
      out += ">" + cell.text + "</TD>";
    }
    out += "</TR>";
  }
  return out;
}

// Cells are joined without a separator and rows with LF, none after the last. A line that came in
// empty comes back as one blank.
std::string CODTxtMov::GetText() const {
  std::string out;
  for (size_t r = 0; r < m_rows.size(); ++r) {
    if (r) out += '\n';
    for (const CODTxtCell& cell : m_rows[r].cells) out += cell.text;
  }
  return out;
}

namespace {

// LoadCell must read the same fields in the same order and widths. Unlike the mark-up, the archive
// also keeps a cell's font and visited state; the hovered bit is masked out, as it only reflects
// where the mouse is now.
void StoreCell(CArchive& archive, const CODTxtCell& cell) {
  archive << CString(cell.text.c_str(), static_cast<int>(cell.text.size()))
          << CString(cell.href.c_str(), static_cast<int>(cell.href.size()))
          << CString(cell.tip.c_str(), static_cast<int>(cell.tip.size()));
  archive << static_cast<DWORD>(cell.crText) << static_cast<DWORD>(cell.crFocus)
          << static_cast<DWORD>(cell.crVisited) << static_cast<LONG>(cell.nPos)
          << static_cast<DWORD>(cell.nState & (CODTxtCell::kPlain | CODTxtCell::kLink | CODTxtCell::kVisited));
  // This byte tells LoadCell whether a LOGFONTA follows.
  archive << static_cast<BYTE>(cell.font ? 1 : 0);
  if (cell.font) archive.Write(cell.font.get(), sizeof(LOGFONTA));
}

// The length is passed along so that a zero byte inside the text does not cut it short.
std::string Text(const CString& text) { return std::string(text, static_cast<size_t>(text.GetLength())); }

CODTxtCell LoadCell(CArchive& archive) {
  CODTxtCell cell;
  CString text, href, tip;
  archive >> text >> href >> tip;
  cell.text = Text(text);
  cell.href = Text(href);
  cell.tip = Text(tip);
  DWORD crText = 0, crFocus = 0, crVisited = 0, state = 0;
  LONG pos = 0;
  BYTE hasFont = 0;
  archive >> crText >> crFocus >> crVisited >> pos >> state >> hasFont;
  cell.crText = crText;
  cell.crFocus = crFocus;
  cell.crVisited = crVisited;
  cell.nPos = static_cast<int>(pos);
  cell.nState = state;
  if (hasFont) {
    // Each cell gets a font object of its own, even if several shared one when they were stored.
    auto font = std::make_shared<LOGFONTA>();
    // Read reports a short count instead of throwing, unlike the >> operators, so the end of the
    // archive has to be raised here.
    if (archive.Read(font.get(), sizeof(LOGFONTA)) != sizeof(LOGFONTA))
      AfxThrowArchiveException(CArchiveException::endOfFile);
    // The name comes from raw bytes and may lack its terminator, so the last character is forced
    // to zero.
    font->lfFaceName[LF_FACESIZE - 1] = 0;
    cell.font = std::move(font);
  }
  return cell;
}

}  // namespace

void CODTxtMov::Serialize(CArchive& archive) {
  // The rows, count first, then each row's values and its cells, count first: every text, link
  // and tip as it stands, blanks and brackets included. A short archive throws as the framework's
  // do and leaves the rows as they were.
  if (archive.IsStoring()) {
    archive << static_cast<DWORD>(m_rows.size());
    for (const CODTxtRow& row : m_rows) {
      DWORD speed = 0;
      // The speed travels as its bit pattern and comes back exactly: 1.5 is stored as 0x3FC00000.
      std::memcpy(&speed, &row.fMovingPos, sizeof speed);
      archive << static_cast<LONG>(row.nPos) << static_cast<LONG>(row.nAlign) << speed
              << static_cast<LONG>(row.nMaxOffset) << static_cast<DWORD>(row.cells.size());
      for (const CODTxtCell& cell : row.cells) StoreCell(archive, cell);
    }
    return;
  }
  // Everything that can throw works on this local vector; m_rows is touched only by the move after
  // the last read.
  std::vector<CODTxtRow> rows;
  DWORD count = 0;
  archive >> count;
  for (DWORD r = 0; r < count; ++r) {
    CODTxtRow row;
    LONG pos = 0, align = 0, maxOffset = 0;
    DWORD speed = 0, cells = 0;
    archive >> pos >> align >> speed >> maxOffset >> cells;
    row.nPos = static_cast<int>(pos);
    row.nAlign = align >= 0 && align < 3 ? static_cast<int>(align) : 0;
    std::memcpy(&row.fMovingPos, &speed, sizeof speed);
    row.nMaxOffset = static_cast<int>(maxOffset);
    // Cells are added one at a time, not reserved from the count, so a count that is too large
    // runs into the end of the archive.
    for (DWORD c = 0; c < cells; ++c) row.cells.push_back(LoadCell(archive));
    rows.push_back(std::move(row));
  }
  m_rows = std::move(rows);
  RowsReplaced();
}
