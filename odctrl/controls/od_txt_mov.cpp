/*
 * Lays out rows of text cells and draws them in a host window, with the whole block scrolling
 * vertically and each row horizontally. Layout measures the cells, then drawing runs from block to
 * row to cell, painting block and row twice so that text leaving on one side comes in on the
 * other. The same path without a DC only invalidates the rows' places. Motion comes from a timer
 * on the host or from a worker callback; both end in Advance, which moves the atomic offsets and
 * asks the host to repaint. Hover is found during painting, since only then are the moving cells'
 * places known.
 */
#include "od_txt_mov.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "od_theme.h"

// Defaults shared by all objects, each of which copies them when constructed. A COLORREF holds
// blue in the high byte, so 0xFF0000 is blue and 0x0000FF red.
COLORREF CODTxtMov::s_colours[kColours] = {0x000000, 0x000000, 0xFF0000, 0x0000FF, 0x800080};

namespace {

// Parallel to s_colours: LoadDefaults pairs the two by index, so their order must stay the same.
constexpr const char* kColourKeys[CODTxtMov::kColours] = {"TxtMovNormalColor", "TxtMovFocusColor",
                                                          "TxtMovLinkerColor", "TxtMovLinkerFocusColor",
                                                          "TxtMovVisitedColor"};

}  // namespace

CODTxtMov::CODTxtMov() : m_font(ODDefaultFont(-14)) { std::copy(s_colours, s_colours + kColours, m_colours); }

CODTxtMov::CODTxtMov(CWnd* host, UINT timerId, BOOL repaint)
    : m_pHost(host), m_bRepaint(repaint), m_nTimerId(timerId) {
  std::copy(s_colours, s_colours + kColours, m_colours);
  // A positive lfHeight gives the height of the character cell, a negative one that of the
  // characters alone.
  m_font.lfHeight = 12;
  lstrcpyA(m_font.lfFaceName, "宋体");
}

// The worker's callback uses this object, so it has to be stopped before the members go; the
// second Stop covers a worker that StartMoving did not reach.
CODTxtMov::~CODTxtMov() {
  if (m_bMoving) StartMoving(FALSE);
  m_worker.Stop();
}

// Changes only the shared defaults. Existing objects keep their copies until ApplyDefaults, which
// passes over colours set through SetColor.
void CODTxtMov::LoadDefaults() {
  for (int i = 0; i < kColours; ++i)
    s_colours[i] = static_cast<COLORREF>(ODGetColor("ODTxtMov", kColourKeys[i], static_cast<int>(s_colours[i])));
}

void CODTxtMov::ApplyDefaults() {
  for (int i = 0; i < kColours; ++i)
    if (!m_colourSet[i]) m_colours[i] = s_colours[i];
}

// Only stores the values. StartMoving(FALSE) kills the timer by the current host and id, so stop
// the motion before attaching elsewhere.
void CODTxtMov::Attach(CWnd* host, UINT timerId, BOOL repaint) {
  m_pHost = host;
  m_nTimerId = timerId;
  m_bRepaint = repaint;
}

// Reads the handle through m_pHost, so the CWnd object must still exist even if its window has
// been destroyed.
bool CODTxtMov::HostAlive() const { return m_pHost && ::IsWindow(m_pHost->GetSafeHwnd()); }

COLORREF CODTxtMov::SetColor(int index, COLORREF colour) {
  if (index < 0 || index >= kColours) return static_cast<COLORREF>(-1);
  m_colourSet[index] = TRUE;
  const COLORREF old = std::exchange(m_colours[index], colour);
  Invalidate();
  return old;
}

COLORREF CODTxtMov::GetColor(int index) const {
  return index < 0 || index >= kColours ? static_cast<COLORREF>(-1) : m_colours[index];
}

const CODTxtRow* CODTxtMov::GetRow(int row) const {
  return row >= 0 && row < GetRowCount() ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

// Generates a setter and getter pair per row field. The setter returns the old value, or none for
// a bad row, and does not repaint.
#define OD_ROW_FIELD(Setter, Getter, type, field, none)                        \
  type CODTxtMov::Setter(int row, type value) {                                 \
    if (row < 0 || row >= GetRowCount()) return none;                           \
    return std::exchange(m_rows[static_cast<size_t>(row)].field, value);        \
  }                                                                             \
  type CODTxtMov::Getter(int row) const { return GetRow(row) ? GetRow(row)->field : none; }
OD_ROW_FIELD(SetRowPos, GetRowPos, int, nPos, -1)
OD_ROW_FIELD(SetRowMovingPos, GetRowMovingPos, float, fMovingPos, -1.0f)
OD_ROW_FIELD(SetRowMaxOffset, GetRowMaxOffset, int, nMaxOffset, -1)
OD_ROW_FIELD(SetRowAlign, GetRowAlign, int, nAlign, -1)
#undef OD_ROW_FIELD

BOOL CODTxtMov::SetCell(int row, int cell, const CODTxtCell& value) {
  if (row < 0 || row >= GetRowCount()) return FALSE;
  auto& cells = m_rows[static_cast<size_t>(row)].cells;
  if (cell < 0 || cell >= static_cast<int>(cells.size())) return FALSE;
  CODTxtCell& target = cells[static_cast<size_t>(cell)];
  target = value;
  // The state follows from href and not from the value passed in, so replacing a cell also forgets
  // that it was visited or hovered.
  target.nState = target.href.empty() ? CODTxtCell::kPlain : CODTxtCell::kLink;
  return TRUE;
}

const CODTxtCell* CODTxtMov::GetCell(int row, int cell) const {
  const CODTxtRow* r = GetRow(row);
  if (!r || cell < 0 || cell >= static_cast<int>(r->cells.size())) return nullptr;
  return &r->cells[static_cast<size_t>(cell)];
}

void CODTxtMov::SetAllRowsAlign(int align) {
  m_nDefaultAlign = align;
  for (CODTxtRow& row : m_rows) row.nAlign = align;
}

int CODTxtMov::SetInterval(int interval) {
  const int old = std::exchange(m_nInterval, interval);
  // The timer and the worker get the interval when they start, so a new one needs a restart. Zero
  // is stored but leaves a running motion at its old pace.
  if (interval != 0 && interval != old && m_bMoving) {
    StartMoving(FALSE);
    StartMoving(TRUE);
  }
  return old;
}

float CODTxtMov::GetRowOffset(int row) const {
  // Bounded by m_nRowOffsets and not the row count, because the array is only resized by Layout; a
  // row added since then reads as 0.
  return row >= 0 && static_cast<size_t>(row) < m_nRowOffsets ? m_rowOffsets[static_cast<size_t>(row)].load() : 0;
}

// ---- layout and drawing ----

void CODTxtMov::Layout(CDC* dc) {
  m_rowWidths.assign(m_rows.size(), 0);
  m_rowHeights.assign(m_rows.size(), 0);
  m_nTotalHeight = 0;
  // The new array starts at zero, so a changed row count sends all rows back to their start, while
  // an unchanged one keeps their offsets from paint to paint.
  if (m_nRowOffsets != m_rows.size()) {
    m_rowOffsets = std::make_unique<std::atomic<float>[]>(m_rows.size());
    m_nRowOffsets = m_rows.size();
  }
  for (size_t r = 0; r < m_rows.size(); ++r) {
    UINT width = 0, height = 0;
    for (const CODTxtCell& cell : m_rows[r].cells) {
      LOGFONTA font = cell.font ? *cell.font : m_font;
      // Underlining depends on the state alone and overrides the cell's own font. DrawCells builds
      // its font the same way; if they differed, the measured widths would no longer fit.
      font.lfUnderline = static_cast<BYTE>(!(cell.nState & CODTxtCell::kPlain));
      CFont made;
      made.CreateFontIndirect(&font);
      HGDIOBJ old = ::SelectObject(*dc, made);
      SIZE size{};
      ::GetTextExtentPoint32A(*dc, cell.text.data(), static_cast<int>(cell.text.size()), &size);
      ::SelectObject(*dc, old);
      // A negative nPos moves the cell left when drawn but takes nothing off the row's width.
      width += static_cast<UINT>(std::max(0, cell.nPos) + size.cx);
      height = std::max(height, static_cast<UINT>(size.cy));
    }
    m_rowWidths[r] = width;
    m_rowHeights[r] = height;
    m_nTotalHeight += static_cast<int>(height) + m_rows[r].nPos;
  }
}

SIZE CODTxtMov::Measure(CDC* dc) {
  if (!dc) return SIZE{0, 0};
  Layout(dc);
  UINT widest = 0;
  for (UINT w : m_rowWidths) widest = std::max(widest, w);
  return SIZE{static_cast<LONG>(widest), m_nTotalHeight};
}

// With a DC this paints and remembers the rectangle for Invalidate. Without one it only
// invalidates, and measures on a screen DC if the row count no longer matches the last layout.
void CODTxtMov::Draw(CDC* dc, RECT* rect) {
  if (!rect) return;
  CDC screen;
  if (dc) {
    m_rcLast = *rect;
    dc->SetBkMode(TRANSPARENT);
    Layout(dc);
  } else if (m_rowWidths.size() != m_rows.size()) {
    screen.CreateCompatibleDC(nullptr);
    Layout(&screen);
  }
  const int height = std::max(static_cast<int>(rect->bottom - rect->top), m_nTotalHeight);
  float offset = m_fBlockOffset.load();
  // The pattern repeats after height plus gap, so jumping back to 0 there is hardly visible. For a
  // rectangle of 100, text of 60 and a gap of 20 the period is 120: at offset 30 the copies start
  // at 30 and -90.
  if (std::fabs(offset) > static_cast<float>(height + m_nBlockGap)) m_fBlockOffset = offset = 0;
  const int top = rect->top + static_cast<int>(offset);
  DrawBlock(dc, *rect, top);
  DrawBlock(dc, *rect, offset >= 0 ? top - height - m_nBlockGap : top + height + m_nBlockGap);
}

void CODTxtMov::DrawBlock(CDC* dc, const RECT& rect, int top) {
  // Negative when the text is taller than the rectangle, and centring then starts above its top.
  // With 100 and 60, centring adds 20 and bottom alignment 40.
  const int spare = static_cast<int>(rect.bottom - rect.top) - m_nTotalHeight;
  if (m_nBlockAlign == 1) top += spare / 2;
  else if (m_nBlockAlign == 2) top += spare;
  for (size_t r = 0; r < m_rows.size(); ++r) {
    top += m_rows[r].nPos;
    const int height = static_cast<int>(m_rowHeights[r]);
    // Rows out of sight are skipped, yet their height still counts for the rows below.
    if (top < rect.bottom && top + height > rect.top) DrawRow(dc, rect, r, top);
    top += height;
  }
}

void CODTxtMov::DrawRow(CDC* dc, const RECT& rect, size_t row, int top) {
  const CODTxtRow& r = m_rows[row];
  // The same wrap as in Draw, sideways: for a rectangle of 200, a row of 150 and nMaxOffset 50 the
  // period is 250, so at offset -80 the second copy follows 250 to the right of the first.
  const int width = std::max(static_cast<int>(rect.right - rect.left), static_cast<int>(m_rowWidths[row]));
  float offset = m_rowOffsets[row].load();
  if (std::fabs(offset) > static_cast<float>(r.nMaxOffset + width)) m_rowOffsets[row] = offset = 0;
  int left = rect.left;
  const int spare = static_cast<int>(rect.right - rect.left) - static_cast<int>(m_rowWidths[row]);
  if (r.nAlign == 1) left += spare / 2;
  else if (r.nAlign == 2) left += spare;
  left += static_cast<int>(offset);
  if (!dc) {
    // Only the row's places are invalidated, without erasing.
    if (HostAlive()) {
      // The full width is taken, as both copies of the row move within it.
      RECT area{rect.left, top, rect.right, top + static_cast<int>(m_rowHeights[row])};
      ::InvalidateRect(m_pHost->GetSafeHwnd(), &area, FALSE);
    }
    return;
  }
  DrawCells(dc, rect, row, left, top);
  DrawCells(dc, rect, row, offset >= 0 ? left - width - r.nMaxOffset : left + width + r.nMaxOffset, top);
}

void CODTxtMov::DrawCells(CDC* dc, const RECT& rect, size_t row, int left, int top) {
  int x = left;
  for (size_t c = 0; c < m_rows[row].cells.size(); ++c) {
    CODTxtCell& cell = m_rows[row].cells[c];
    x += cell.nPos;
    LOGFONTA font = cell.font ? *cell.font : m_font;
    const bool link = !(cell.nState & CODTxtCell::kPlain);
    font.lfUnderline = static_cast<BYTE>(link);
    CFont made;
    made.CreateFontIndirect(&font);
    CFont* oldFont = dc->SelectObject(&made);
    const CSize size = dc->GetTextExtent(cell.text.c_str(), static_cast<int>(cell.text.size()));
    RECT place{x, top, x + size.cx, top + size.cy};
    x += size.cx;
    // x has already moved on, so the following cells keep their places. The skipped cell keeps its
    // old rcLast and hover state.
    if (place.right <= rect.left || place.left >= rect.right) {
      dc->SelectObject(oldFont);
      continue;
    }
    cell.rcLast = place;
    // Compares the place just computed with the point HitTest left behind, so the result fits the
    // text as painted, even in motion.
    if (m_bTrack) {
      if (PtInRect(&place, m_ptHover)) {
        cell.nState |= CODTxtCell::kHovered;
        m_nHoverRow = static_cast<int>(row);
        m_nHoverCell = static_cast<int>(c);
      } else {
        cell.nState &= ~CODTxtCell::kHovered;
      }
    }
    // A cell colour of -1 means not set and falls back to the control's. Visited is tested last
    // and so wins over hover.
    COLORREF colour;
    if (cell.nState & CODTxtCell::kHovered)
      colour = cell.crFocus != static_cast<COLORREF>(-1) ? cell.crFocus : m_colours[link ? kLinkFocus : kFocus];
    else
      colour = cell.crText != static_cast<COLORREF>(-1) ? cell.crText : m_colours[link ? kLink : kNormal];
    if (cell.nState & CODTxtCell::kVisited)
      colour = cell.crVisited != static_cast<COLORREF>(-1) ? cell.crVisited : m_colours[kVisited];
    const COLORREF oldColour = dc->SetTextColor(colour);
    dc->DrawText(cell.text.c_str(), static_cast<int>(cell.text.size()), &place, DT_SINGLELINE | DT_NOCLIP);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
  }
}

// ---- hover ----

void CODTxtMov::HitTest(BOOL track, POINT point) {
  // UpdateWindow paints before it returns, so the hover row and cell are ready for GetHoverString
  // right after this call, provided the host's paint handler calls Draw with a DC.
  m_nHoverRow = m_nHoverCell = -1;
  m_ptHover = point;
  m_bTrack = track;
  if (HostAlive()) {
    m_pHost->Invalidate(FALSE);
    m_pHost->UpdateWindow();
  }
}

BOOL CODTxtMov::GetHoverString(std::string* out, int which) const {
  // With nothing hovered both indices are -1 and GetCell returns null, so out stays untouched.
  const CODTxtCell* cell = GetCell(m_nHoverRow, m_nHoverCell);
  if (!cell || !out) return FALSE;
  *out = which == 0 ? cell->text : which == 1 ? cell->href : cell->tip;
  return TRUE;
}

void CODTxtMov::MarkVisited() {
  if (m_nHoverRow < 0 || m_nHoverRow >= GetRowCount()) return;
  auto& cells = m_rows[static_cast<size_t>(m_nHoverRow)].cells;
  if (m_nHoverCell < 0 || m_nHoverCell >= static_cast<int>(cells.size())) return;
  CODTxtCell& cell = cells[static_cast<size_t>(m_nHoverCell)];
  // The assignment drops kLink and kHovered together. Without kPlain the cell is still underlined,
  // and a second call finds no kLink and does nothing.
  if (cell.nState & CODTxtCell::kLink) cell.nState = CODTxtCell::kVisited;
}

// ---- motion ----

void CODTxtMov::SetMoving(BOOL on) {
  // Compared as truth values, since any nonzero BOOL means on; an equal request must not restart
  // the timer.
  if ((on != FALSE) == (m_bMoving != FALSE)) return;
  StartMoving(on);
}

void CODTxtMov::StartMoving(BOOL on) {
  // With a host timer the window receives WM_TIMER and has to call MoveLoop. m_bMoving becomes
  // true only if the timer was really created.
  if (m_bHostTimer && HostAlive()) {
    if (on)
      m_bMoving = ::SetTimer(m_pHost->GetSafeHwnd(), m_nTimerId, static_cast<UINT>(m_nInterval), nullptr) != 0;
    else
      ::KillTimer(m_pHost->GetSafeHwnd(), m_nTimerId), m_bMoving = FALSE;
    return;
  }
  // Stopped first in either case, so at most one callback runs. The interval is captured by value
  // and raised to at least 1.
  m_worker.Stop();
  const DWORD interval = static_cast<DWORD>(std::max(1, m_nInterval));
  m_bMoving = on && m_worker.Start(
                        [this, interval] {
                          Advance();
                          return interval;
                        },
                        false, interval);
}

void CODTxtMov::MoveLoop() {
  // Does nothing while the worker drives the motion, so a stray call from the host cannot advance
  // the text twice.
  if (m_bHostTimer && HostAlive()) Advance();
}

void CODTxtMov::Advance() {
  // Invalidated before and after the step: the first call covers the places the rows leave, the
  // second those they reach.
  if (m_bRepaint) Invalidate();
  // Rows added since the last Layout have no offset yet, hence the second bound. Fractions add up
  // in the float while drawing truncates, so a speed of 0.25 moves one pixel every four ticks.
  for (size_t r = 0; r < m_rows.size() && r < m_nRowOffsets; ++r)
    m_rowOffsets[r] = m_rowOffsets[r].load() + m_rows[r].fMovingPos;
  m_fBlockOffset = m_fBlockOffset.load() + m_fBlockSpeed;
  if (m_bRepaint) Invalidate();
  Update();
}

void CODTxtMov::Invalidate() {
  if (!HostAlive()) return;
  // Works from the rectangle of the last paint with a DC, and passes a copy so that m_rcLast
  // itself is not handed out.
  RECT last = m_rcLast;
  Draw(nullptr, &last);
}

void CODTxtMov::Update() {
  if (!HostAlive()) return;
  // Without m_bRepaint nothing was invalidated, so the host is sent WM_NCPAINT directly and has to
  // draw the text in its handler.
  if (m_bRepaint)
    m_pHost->UpdateWindow();
  else
    m_pHost->SendMessage(WM_NCPAINT, 0, 0);
}
