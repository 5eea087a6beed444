// The Edit control's view: text boundaries and lines, layout, hit testing, scrolling to the caret
// and painting (selection, password characters, the caret bar).
#include <algorithm>

#include "edit_internal.h"

namespace tarvo::user {
namespace {

// Positions here are byte offsets into s.text, and lines are split afresh from the text on each
// call, never cached. PositionOf turns an offset into a client point and PositionAt turns a point
// back into an offset. Both, like DrawLine, take the line's left edge from AlignedLeft and measure
// what Shown returns, so the caret, hit testing and painting agree on where a character stands.
// ShowCaretAt is the one function that changes the state: it moves firstLine and scrollX until the
// caret is in view, and the others read them.
constexpr int kMargin = 1;

// True for the first byte of a two-byte character. The test only holds at a character boundary,
// because a second byte can fall in the same range.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// What shows for a piece of text: the text, or one password character per character.
std::string Shown(const EditState& s, const std::string& piece) {
  if (!s.passwordChar) return piece;
  std::string out;
  for (size_t i = 0; i < piece.size(); i = NextBoundary(piece, i)) out.push_back(s.passwordChar);
  return out;
}

int Width(HDC dc, const std::string& text) {
  SIZE size{};
  if (!text.empty()) GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// A DC of the edit with its font, for measuring.
struct MeasureDC {
  HWND edit;
  HDC dc;
  HGDIOBJ old;
  // Members are initialised in declaration order, so dc already exists when UseFont selects the
  // font into it.
  MeasureDC(HWND e, const EditState& s) : edit(e), dc(GetDC(e)), old(UseFont(dc, s.font)) {}
  ~MeasureDC() {
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
  }
};

int AlignedLeft(HWND edit, HDC dc, const EditState& s, const std::string& line) {
  DWORD style = ControlStyle(edit);
  // Centring and right alignment apply to single-line edits only; other text starts at the margin.
  if (style & ES_MULTILINE || !(style & (ES_CENTER | ES_RIGHT))) return kMargin - s.scrollX;
  RECT r;
  GetClientRect(edit, &r);
  // In a client 100 wide, text 40 wide leaves 100 - 2 - 40 = 58 free: right-aligned it starts at 1
  // + 58 = 59, centred at 1 + 29 = 30, before scrolling.
  int free = r.right - 2 * kMargin - Width(dc, Shown(s, line));
  return kMargin + ((style & ES_RIGHT) ? free : free / 2) - s.scrollX;
}

}  // namespace

size_t NextBoundary(const std::string& text, size_t pos) {
  if (pos >= text.size()) return text.size();
  // CR LF is one step, so stepping by boundaries never stops between the two.
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  // A lead byte with nothing after it counts as a single character, which keeps the result within
  // the text.
  if (IsLead(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) return pos + 2;
  return pos + 1;
}

size_t PrevBoundary(const std::string& text, size_t pos) {
  size_t prev = 0;
  // Boundaries can only be told going forward, so this walks from the start and keeps the last one
  // before pos. For the bytes 61 81 41 and pos 3 it visits 0 and 1 and returns 1.
  for (size_t i = 0; i < pos && i < text.size();) {
    prev = i;
    i = NextBoundary(text, i);
  }
  return std::min(prev, pos);
}

std::vector<EditLine> SplitLines(const std::string& text) {
  std::vector<EditLine> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    // The line ends before its CR LF or lone LF: "a\r\nb" gives {0, 1} and {3, 4}.
    size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
    lines.push_back({start, end});
    start = i + 1;
  }
  // The last line is added even when it is empty, so there is at least one line for LineOf and
  // PositionAt to index.
  lines.push_back({start, text.size()});
  return lines;
}

size_t LineOf(const std::vector<EditLine>& lines, size_t pos) {
  for (size_t i = lines.size(); i-- > 0;)
    if (pos >= lines[i].start) return i;
  return 0;
}

int LineHeight(HWND edit, const EditState& s) {
  MeasureDC m(edit, s);
  TEXTMETRICA tm{};
  GetTextMetricsA(m.dc, &tm);
  // At least 1, because PositionAt and ShowCaretAt divide by it.
  return std::max(1, static_cast<int>(tm.tmHeight));
}

POINT PositionOf(HWND edit, const EditState& s, size_t pos) {
  auto lines = SplitLines(s.text);
  size_t line = LineOf(lines, pos);
  MeasureDC m(edit, s);
  std::string whole = s.text.substr(lines[line].start, lines[line].end - lines[line].start);
  // An offset inside the line break is cut back to the line's end, so it shows just after the last
  // character.
  std::string before = s.text.substr(lines[line].start, std::min(pos, lines[line].end) - lines[line].start);
  int y = kMargin + (static_cast<int>(line) - static_cast<int>(s.firstLine)) * LineHeight(edit, s);
  return POINT{AlignedLeft(edit, m.dc, s, whole) + Width(m.dc, Shown(s, before)), y};
}

size_t PositionAt(HWND edit, const EditState& s, POINT p) {
  auto lines = SplitLines(s.text);
  int height = LineHeight(edit, s);
  long long row = static_cast<long long>(s.firstLine) + (p.y - kMargin) / height;
  // Division rounds towards zero, so a point slightly above the margin would still land on
  // firstLine; this picks the line above instead, which the clamp below limits.
  if (p.y < kMargin) row = static_cast<long long>(s.firstLine) - 1;
  size_t line = static_cast<size_t>(std::clamp<long long>(row, 0, static_cast<long long>(lines.size()) - 1));
  MeasureDC m(edit, s);
  const EditLine& l = lines[line];
  std::string whole = s.text.substr(l.start, l.end - l.start);
  int x = p.x - AlignedLeft(edit, m.dc, s, whole);
  size_t best = l.start;
  int before = 0;
  for (size_t i = l.start; i < l.end;) {
    size_t next = NextBoundary(s.text, i);
    // The whole run up to next is measured, as PositionOf does, not one character at a time. With
    // edges at 10 and 18, an x below 14 picks the left one.
    int after = Width(m.dc, Shown(s, s.text.substr(l.start, next - l.start)));
    if (x < (before + after) / 2) return i;  // nearer the left edge of this character
    best = next;
    before = after;
    i = next;
  }
  return best;
}

void ShowCaretAt(HWND edit, EditState& s) {
  RECT r;
  GetClientRect(edit, &r);
  bool multi = ControlStyle(edit) & ES_MULTILINE;
  if (multi) {
    auto lines = SplitLines(s.text);
    size_t line = LineOf(lines, s.caret);
    size_t visible = static_cast<size_t>(std::max(1, (r.bottom - 2 * kMargin) / LineHeight(edit, s)));
    if (line < s.firstLine) s.firstLine = line;
    else if (line >= s.firstLine + visible) s.firstLine = line - visible + 1;
  }
  POINT at = PositionOf(edit, s, s.caret);
  // Leaves one pixel inside the right margin for the caret.
  int right = r.right - kMargin - 1;
  if (at.x > right) s.scrollX += at.x - right;
  else if (at.x < kMargin) s.scrollX = std::max(0, s.scrollX - (kMargin - at.x));
  // Measured again because scrollX may just have changed.
  at = PositionOf(edit, s, s.caret);
  if (s.focused) SetCaretPos(at.x, at.y);
  InvalidateRect(edit, nullptr, FALSE);
}

namespace {

// One line with its selected part on the highlight colours.
void DrawLine(HWND edit, HDC dc, const EditState& s, const EditLine& l, int y, size_t selFrom, size_t selTo) {
  std::string whole = s.text.substr(l.start, l.end - l.start);
  int x = AlignedLeft(edit, dc, s, whole);
  // Clamping gives a line outside the selection an empty middle part, so it is drawn plain.
  size_t a = std::clamp(selFrom, l.start, l.end), b = std::clamp(selTo, l.start, l.end);
  std::string parts[3] = {s.text.substr(l.start, a - l.start), s.text.substr(a, b - a), s.text.substr(b, l.end - b)};
  // Kept so that the part after the selection returns to the colours the caller had set.
  COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
  for (int i = 0; i < 3; ++i) {
    std::string shown = Shown(s, parts[i]);
    if (i == 1) {
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
      SetBkMode(dc, OPAQUE);
    }
    if (!shown.empty()) TextOutA(dc, x, y, shown.c_str(), static_cast<int>(shown.size()));
    x += Width(dc, shown);
    if (i == 1) {
      SetTextColor(dc, text);
      SetBkColor(dc, back);
      SetBkMode(dc, TRANSPARENT);
    }
  }
}

}  // namespace

void PaintEdit(HWND edit, const EditState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(edit, &ps);
  RECT r;
  GetClientRect(edit, &r);
  DWORD style = ControlStyle(edit);
  bool grey = (style & ES_READONLY) || !IsWindowEnabled(edit);
  HBRUSH brush = ControlBrush(edit, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &r, brush);
  if (!IsWindowEnabled(edit)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldFont = UseFont(dc, s.font);
  SetBkMode(dc, TRANSPARENT);
  bool showSel = s.focused || (style & ES_NOHIDESEL);
  // With the selection hidden both ends are 0, an empty range that DrawLine highlights nowhere.
  size_t selFrom = showSel ? std::min(s.anchor, s.caret) : 0, selTo = showSel ? std::max(s.anchor, s.caret) : 0;
  auto lines = SplitLines(s.text);
  int height = LineHeight(edit, s);
  for (size_t i = s.firstLine; i < lines.size(); ++i) {
    int y = kMargin + static_cast<int>(i - s.firstLine) * height;
    if (y >= r.bottom) break;
    DrawLine(edit, dc, s, lines[i], y, selFrom, selTo);
  }
  // The caret is part of the control's own picture, so repainting never leaves half of it.
  CaretState caret = Caret();
  if (s.focused && caret.window == edit && caret.shown) {
    RECT bar{caret.pos.x, caret.pos.y, caret.pos.x + std::max(1, static_cast<int>(caret.size.cx)),
             caret.pos.y + caret.size.cy};
    InvertRect(dc, &bar);
  }
  SelectObject(dc, oldFont);
  EndPaint(edit, &ps);
}

}  // namespace tarvo::user
