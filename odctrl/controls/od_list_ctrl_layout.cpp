// CODListCtrl's layout and look: the theme section "ODListCtrl", the fonts and row height, the
// header, insert-row and item rectangles, both scroll positions, and the painting, font, size and
// border messages.
#include <algorithm>

#include "od_list_ctrl.h"
#include "od_theme.h"

namespace {

constexpr char kListCtrlSection[] = "ODListCtrl";
// The theme's twelve colour keys, in the order of the list's colours, with the system colour each
// stands for before any theme.
struct ColourKey {
  const char* key;
  int system;
};
// The index ties each key to the same slot of ClassLook::colours and m_colors, so a new order here
// would mix up the colours.
constexpr ColourKey kColourKeys[12] = {
    {"ColorBackground", COLOR_WINDOW},          {"ColorBkSelected", COLOR_HIGHLIGHT},
    {"ColorBkSelectedNoFocus", COLOR_BTNFACE},  {"ColorText", COLOR_WINDOWTEXT},
    {"ColorTextSelected", COLOR_HIGHLIGHTTEXT}, {"ColorTextSelectedNoFocus", COLOR_WINDOWTEXT},
    {"ColorGrid", COLOR_BTNFACE},               {"Color3DFace", COLOR_BTNFACE},
    {"Color3DLight", COLOR_3DLIGHT},            {"Color3DShadow", COLOR_BTNSHADOW},
    {"Color3DHilight", COLOR_BTNHIGHLIGHT},     {"Color3DDarkShadow", COLOR_3DDKSHADOW},
};

// The class-wide look: thirteen colours (the last, the tree lines, has no key) and picture ids.
struct ClassLook {
  std::array<COLORREF, 13> colours{};
  // An id of 0 means no picture.
  int background = 0, topLeft = 0, top = 0, left = 0;
  ClassLook() {
    for (size_t i = 0; i < 12; ++i) colours[i] = ::GetSysColor(kColourKeys[i].system);
    // Without a key this slot is left alone by LoadThemeSettings and keeps the system colour taken
    // here.
    colours[12] = ::GetSysColor(COLOR_BTNSHADOW);
  }
};

// The look is built at the first call and then shared by all lists in the module.
ClassLook& Look() {
  static ClassLook look;
  return look;
}

// Loads a theme picture into `picture` (empty for id 0 or a failed load).
void LoadPicture(CTWMemBitmap* picture, int id) {
  // The old picture goes first, so an id of 0 or a failed load leaves it empty rather than stale.
  picture->Free();
  HBITMAP bitmap = id ? ODLoadImage(id, "TWImage") : nullptr;
  if (!bitmap) return;
  picture->CreateFromBitmap(bitmap);
  ::DeleteObject(bitmap);
}

// Asks a list to bring its scroll bars up to date with its rows.
UINT ScrollBarsMessage() {
  // Registering gives a message number unique to this string, so it cannot clash with the
  // control's own WM_USER messages. The static keeps it to one registration.
  static const UINT message = ::RegisterWindowMessageA("ODListCtrlScrollBars");
  return message;
}

}  // namespace

// Each present value is handed in as the fallback for its key, so a key the theme lacks keeps its
// earlier value. This changes only the shared look; a list takes it over in ApplyTheme or
// ReapplyTheme.
void CODListCtrl::LoadThemeSettings() {
  ClassLook& look = Look();
  for (size_t i = 0; i < 12; ++i)
    look.colours[i] = static_cast<COLORREF>(ODGetColor(kListCtrlSection, kColourKeys[i].key, static_cast<int>(look.colours[i])));
  look.background = ODGetInt(kListCtrlSection, "BkImageID", look.background);
  look.topLeft = ODGetInt(kListCtrlSection, "TopLeftImageID", look.topLeft);
  look.top = ODGetInt(kListCtrlSection, "TopImageID", look.top);
  look.left = ODGetInt(kListCtrlSection, "LeftImageID", look.left);
}

void CODListCtrl::ApplyTheme() { m_colors = Look().colours; }

void CODListCtrl::ReapplyTheme() {
  ApplyTheme();
  const ClassLook& look = Look();
  LoadPicture(&m_background, look.background);
  // The edge pictures are drawn keyed on the library's key colour.
  const std::pair<CTWMemBitmap*, int> edges[] = {{m_edgeTopLeft.get(), look.topLeft}, {m_edgeLeft.get(), look.left},
                                                  {m_edgeTop.get(), look.top}};
  for (const auto& [picture, id] : edges) {
    LoadPicture(picture, id);
    // A width of 0 means that no picture was loaded, so there is nothing to key.
    if (picture->GetWidth() > 0) picture->SetKeyColor(RGB(255, 0, 255));
  }
  PaletteChanged();
}

void CODListCtrl::SetTreeLines(BOOL on) {
  m_treeLines = on;
  // The setting may be made before the window exists; it then shows at the first paint.
  if (m_hWnd) Invalidate(FALSE);
}

// ---- fonts and row height ----

void CODListCtrl::MakeFonts() {
  // A CFont must let go of its old font before CreateFontIndirect can attach a new one.
  m_normalFont.DeleteObject();
  m_boldFont.DeleteObject();
  m_normalFont.CreateFontIndirect(&m_font);
  m_boldFont.CreateFontIndirect(&m_altFont);
}

// The height comes from the normal font, plus 2 pixels, plus 1 for the horizontal grid line, and
// is at least one more than the cell images. A font of 13 with no leading and a grid gives 16;
// images 16 high raise that to 17.
void CODListCtrl::MeasureRowHeight() {
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, m_normalFont.GetSafeHandle());
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  int height = metrics.tmHeight + metrics.tmExternalLeading + 2;
  if (OwnStyle() & ODLCS_HGRID) ++height;
  if (m_cellStrip && m_imageHeight > 0) height = std::max(height, m_imageHeight + 1);
  m_rowHeight = height;
}

void CODListCtrl::OnSetFont(HFONT font, BOOL redraw) {
  // A null handle or one that is not a font leaves the present fonts and row height as they are.
  if (!font || ::GetObjectType(font) != OBJ_FONT) return;
  ::GetObjectA(font, sizeof m_font, &m_font);
  m_altFont = m_font;
  m_altFont.lfWeight = FW_BOLD;
  MakeFonts();
  // The order matters: measuring selects the new m_normalFont, and the layout below uses the new
  // row height for the insert row.
  MeasureRowHeight();
  if (redraw) RecalcLayout(m_rcClient.right, m_rcClient.bottom);
}

// ---- layout and scrolling ----

void CODListCtrl::RecalcLayout(int width, int height) {
  m_rcClient = RECT{0, 0, width, height};
  RECT rest = m_rcClient;
  // The header fills this in through HDM_LAYOUT. Without a header window it stays zero and the
  // header rectangle is empty.
  WINDOWPOS place{};
  HDLAYOUT layout{&rest, &place};
  if (m_header.m_hWnd) m_header.SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  m_rcHeader = RECT{place.x, place.y, place.x + place.cx, place.y + place.cy};
  if (OwnStyle() & ODLCS_NOHEADER) m_rcHeader.bottom = m_rcHeader.top;
  m_rcItems = RECT{0, std::max<LONG>(m_rcHeader.bottom, 0), width, height};
  m_rcInsert = RECT{0, m_rcItems.top, width, m_rcItems.top};
  if (OwnStyle() & ODLCS_INSERTROW) {
    // The insert row is framed above and below: a row height of 17 and a frame of 3 make 23
    // pixels.
    m_rcInsert.bottom += m_rowHeight + 2 * ::GetSystemMetrics(SM_CYDLGFRAME);
    m_rcItems.top = m_rcInsert.bottom;
  }
  // In a window too low for the header and insert row the item area becomes empty instead of
  // negative.
  if (m_rcItems.bottom < m_rcItems.top) m_rcItems.bottom = m_rcItems.top;
  // Setting the scroll bars can show or hide one, which resizes the client area and comes back
  // here through WM_SIZE. The nested call refreshes the rectangles and stops, so the two do not
  // chase each other.
  if (m_inLayout) return;
  m_inLayout = true;
  // Setting the present positions again clamps them to the new size, places the header and updates
  // the bars. While m_inLayout is set they do not repaint; the single Invalidate below does.
  SetScrollPosition(0, m_scrollX);
  SetScrollPosition(1, m_topRow);
  m_inLayout = false;
  if (m_hWnd) Invalidate(FALSE);
}

void CODListCtrl::Relayout() {
  if (m_hWnd) RecalcLayout(m_rcClient.right, m_rcClient.bottom);
  else KeepTopRowInRange();
}

// Counts the rows that fit completely from `top` on. Heights are summed row by row because RowSpan
// may differ between rows: in 100 pixels, spans of 17 give 5 rows, since the sixth would reach
// 102.
int CODListCtrl::RowsOnPage(int top) {
  const int rows = GetRowCount(), height = m_rcItems.bottom - m_rcItems.top;
  int used = 0, count = 0;
  for (int row = std::max(top, 0); row < rows; ++row) {
    used += RowSpan(row);
    if (used > height) break;
    ++count;
  }
  return count;
}

void CODListCtrl::ScrollBarsLater() {
  if (!m_hWnd || m_scrollBarsDue) return;
  // However many changes come in a row, one message is posted until DrawingMessage clears the
  // flag. A failed post leaves it clear, so the next change tries again.
  m_scrollBarsDue = ::PostMessageA(m_hWnd, ScrollBarsMessage(), 0, 0) != FALSE;
}

void CODListCtrl::UpdateScrollBars() {
  if (!m_hWnd) return;
  const int width = m_rcItems.right - m_rcItems.left;
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // When the columns fit, the range stays 0 to 0, which hides the horizontal bar.
  if (m_totalWidth > width) {
    // The range is inclusive, hence the -1. A total of 500 in a width of 300 gives a maximum of
    // 499 and a page of 300, so the thumb stops at 200, the same limit SetScrollPosition clamps
    // to.
    info.nMax = m_totalWidth - 1;
    info.nPage = static_cast<UINT>(width);
    info.nPos = m_scrollX;
  }
  SetScrollInfo(SB_HORZ, &info, TRUE);
  info = SCROLLINFO{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(GetRowCount() - 1, 0), 0, m_topRow, 0};
  info.nPage = static_cast<UINT>(RowsOnPage(m_topRow));
  SetScrollInfo(SB_VERT, &info, TRUE);
}

// Bar 0 scrolls sideways in pixels and bar 1 scrolls down in rows. Positions out of range are
// corrected, not refused; FALSE only means an unknown bar.
BOOL CODListCtrl::SetScrollPosition(int bar, int position) {
  if (bar != 0 && bar != 1) return FALSE;
  bool moved;
  if (bar == 0) {
    const int width = m_rcItems.right - m_rcItems.left;
    position = std::clamp(position, 0, std::max(0, m_totalWidth - width));
    moved = position != m_scrollX;
    m_scrollX = position;
    // The header moves with the columns and always reaches the right edge.
    if (m_header.m_hWnd)
      m_header.SetWindowPos(nullptr, -m_scrollX, m_rcHeader.top, std::max(m_totalWidth, width),
                            m_rcHeader.bottom - m_rcHeader.top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const int old = m_topRow;
    // The raw value is stored first because KeepTopRowInRange works on m_topRow itself; comparing
    // with the old value then tells whether anything moved.
    m_topRow = position;
    KeepTopRowInRange();
    moved = m_topRow != old;
  }
  // This runs even when nothing moved, because the range or page may have changed, as after a
  // resize.
  UpdateScrollBars();
  if (moved && m_hWnd && !m_inLayout) {
    // The header is a window of its own and is left out; the insert row scrolls sideways with the
    // cells and is included.
    RECT area{0, m_rcInsert.top, m_rcClient.right, m_rcClient.bottom};
    ::InvalidateRect(m_hWnd, &area, FALSE);
    if (::IsWindowVisible(m_hWnd)) ::UpdateWindow(m_hWnd);
  }
  return TRUE;
}

int CODListCtrl::GetScrollPosition(int bar, BOOL tracking) {
  if (tracking && m_hWnd) {
    // While the thumb is dragged, SIF_TRACKPOS gives its full 32-bit position, where the scroll
    // message carries only 16 bits. If the query fails, the stored position is returned.
    SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    if (GetScrollInfo(bar == 0 ? SB_HORZ : SB_VERT, &info, SIF_TRACKPOS)) return info.nTrackPos;
  }
  return bar == 0 ? m_scrollX : m_topRow;
}

// The result is in client pixels and may be negative. Widths 100, 50 and 80 with a scroll of 30
// put position 2 at 120; a position past the last gives the right edge of the columns.
int CODListCtrl::CellLeft(int position) const {
  int left = -m_scrollX;
  for (int p = 0; p < position && p < GetShownColumnCount(); ++p)
    left += m_columns[static_cast<size_t>(m_positions[static_cast<size_t>(p)])].width;
  return left;
}

void CODListCtrl::EnsureColumnVisible(int position) {
  if (position < 0 || position >= GetShownColumnCount()) return;
  // Adding m_scrollX back gives the place within the whole row, independent of scrolling.
  const int left = CellLeft(position) + m_scrollX;
  const int right = left + m_columns[static_cast<size_t>(m_positions[static_cast<size_t>(position)])].width;
  const int width = m_rcItems.right - m_rcItems.left;
  // A column that is partly hidden is brought to the left edge as far as the clamp allows. A
  // column from 250 to 350 in a width of 300 asks for 250, but with a total of 500 the list stops
  // at 200.
  if (left < m_scrollX || right > m_scrollX + width) SetScrollPosition(0, left);
}

// -2 for both means no row at all, and -2 for `last` alone means just the row `first`. Two
// different rows redraw the whole item area, not only the rows between them.
void CODListCtrl::RedrawRows(int first, int last, BOOL update) {
  if (!m_hWnd || (first == -2 && last == -2)) return;
  if (first == last || last == -2) {
    const int top = GetRowTop(first);
    RECT band{-m_scrollX, top, m_rcClient.right, top + (first == kInsertRow ? m_rowHeight : RowSpan(first))};
    if (first == kInsertRow) band = m_rcInsert;
    ::InvalidateRect(m_hWnd, &band, FALSE);
  } else {
    ::InvalidateRect(m_hWnd, &m_rcItems, FALSE);
  }
  if (update) ::UpdateWindow(m_hWnd);
}

int CODListCtrl::AutoSizeColumn(int headerItem) {
  if (!m_header.m_hWnd || headerItem < 0 || headerItem >= m_header.GetItemCount()) return -1;
  const int column = m_header.GetColumnId(headerItem);
  const int position = GetHeaderPosition(column);
  // A column without a position is not shown and is not measured.
  if (position < 0) return -1;
  const UINT flags = m_columns[static_cast<size_t>(column)].flags;
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, m_normalFont.GetSafeHandle());
  int widest = 0;
  for (int row = 0; row < GetRowCount(); ++row) {
    const int item = RowToItem(row);
    ODLCRECORD* record = GetItemRecord(item);
    if (!record) continue;
    char text[256];
    const ODLCITEM cell = CellOf(item, *record, column, text, sizeof text);
    // The width adds gap, indent, image, check box, text and a closing gap. At level 2, with row
    // height 17, gap 3, a 16-pixel image and text of 60, that is 3 + 34 + 19 + 60 + 3 = 119.
    int width = m_cellGap;
    if (position == 0 && record->level > 0) width += record->level * m_rowHeight;
    // A column that reserves the image or check space counts it even for cells that have none,
    // here and in the next line.
    if (cell.image >= 0 || (flags & ODLCCF_RESERVEIMAGE)) width += m_imageWidth + m_cellGap;
    if (cell.check >= 0 || (flags & ODLCCF_RESERVECHECK)) width += m_checkWidth + m_cellGap;
    ::SelectObject(dc, ((record->state & ODLCIS_ALTFONT) ? m_boldFont : m_normalFont).GetSafeHandle());
    SIZE size{};
    if (cell.mask & ODLCIF_TEXT) ::GetTextExtentPoint32A(dc, text, cell.textSize, &size);
    widest = std::max(widest, width + static_cast<int>(size.cx) + m_cellGap);
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  SetColumnWidth(column, widest);
  // The width is read back, so the caller gets what SetColumnWidth really left.
  return GetColumnWidth(column);
}

// ---- the first column's extra width ----

void CODListCtrl::SetFirstColumnExtra(int pixels) {
  // The old extra must come off before m_firstExtra changes, or the wrong amount would be taken
  // away. A column of 100 shown as 120 goes back to 100, then to 130 for a new extra of 30.
  SuspendLayout();
  m_firstExtra = std::max(pixels, 0);
  ResumeLayout();
  Relayout();
}

void CODListCtrl::SuspendLayout() {
  // Calls nest, and only the outermost one takes the extra width off.
  if (m_layoutSuspends++ > 0 || !m_extraApplied) return;
  m_extraApplied = false;
  if (m_positions.empty()) return;
  const int column = m_positions.front();
  Column& first = m_columns[static_cast<size_t>(column)];
  // The column keeps at least 20 pixels, so the total below changes by the real difference, not by
  // m_firstExtra.
  const int width = std::max(first.width - m_firstExtra, 20);
  m_totalWidth += width - first.width;
  first.width = width;
  SetHeaderWidth(column, width);
}

void CODListCtrl::ResumeLayout() {
  // Inner calls only count down. With no suspension open the call goes on and applies an extra
  // that is still due.
  if (m_layoutSuspends > 0 && --m_layoutSuspends > 0) return;
  if (m_extraApplied || m_firstExtra <= 0 || m_positions.empty()) return;
  m_extraApplied = true;
  // The first column is looked up afresh, so after a reorder during the suspension the extra goes
  // to the new first column.
  const int column = m_positions.front();
  Column& first = m_columns[static_cast<size_t>(column)];
  first.width += m_firstExtra;
  m_totalWidth += m_firstExtra;
  SetHeaderWidth(column, first.width);
}

// The header's order may already differ from the positions (a drag it has just taken).
void CODListCtrl::SetHeaderWidth(int column, int width) {
  // The item is found by its column id, which holds in whatever order the header shows its items.
  const int index = HeaderItemOf(column);
  if (index < 0) return;
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  item.cxy = width;
  m_header.SetItem(index, &item);
}

int CODListCtrl::HeaderItemOf(int column) const {
  if (!m_header.m_hWnd) return -1;
  for (int index = 0; index < m_header.GetItemCount(); ++index)
    if (m_header.GetColumnId(index) == column) return index;
  return -1;
}

// ---- preview areas ----

int CODListCtrl::GetLinesHeight(CFont* font, int lines) {
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, (font ? font : &m_normalFont)->GetSafeHandle());
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return (metrics.tmHeight + metrics.tmExternalLeading) * lines;
}

int CODListCtrl::GetWrappedTextHeight(CFont* font, LPCSTR text) {
  if (!text) return 0;
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, (font ? font : &m_normalFont)->GetSafeHandle());
  // The text wraps at the width of all columns together, so the height goes out of date when that
  // changes. DT_CALCRECT only measures and moves the bottom edge.
  RECT area{0, 0, m_totalWidth, 0};
  ::DrawTextA(dc, text, -1, &area, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return area.bottom - area.top;
}

// ---- messages ----

void CODListCtrl::OnNcPaint() {
  if (!(CWnd::GetStyle() & WS_BORDER)) return;
  HDC dc = ::GetWindowDC(m_hWnd);
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  // A window DC has its origin at the window's corner, so the screen rectangle is shifted to 0, 0.
  RECT frame{0, 0, window.right - window.left, window.bottom - window.top};
  ::DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  ::ReleaseDC(m_hWnd, dc);
}

// True means the message is dealt with and *result is set; false leaves it to the caller.
bool CODListCtrl::DrawingMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == ScrollBarsMessage()) {
    // Clearing the flag before the update lets a change made meanwhile post a new request.
    m_scrollBarsDue = false;
    UpdateScrollBars();
    *result = 0;
    return true;
  }
  if (message == ODThemeChangeMessage()) {
    // The shared look must be read before ReapplyTheme copies it into this list.
    LoadThemeSettings();
    ReapplyTheme();
    Invalidate(FALSE);
    *result = CWnd::WindowProc(message, wParam, lParam);
    return true;
  }
  switch (message) {
    case WM_PAINT: OnPaint(); *result = 0; return true;
    case WM_ERASEBKGND: *result = 1; return true;  // the paint covers everything
    case WM_SETFONT:
      *result = CWnd::WindowProc(message, wParam, lParam);
      // The base class handles the message first; LOWORD of lParam is the redraw flag.
      OnSetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam));
      return true;
    case WM_NCCALCSIZE:
      *result = CWnd::WindowProc(message, wParam, lParam);
      // A border takes the width of the sunken edge drawn over it, not the plain border's pixel.
      if (CWnd::GetStyle() & WS_BORDER) {
        // With either form of the message lParam starts with the rectangle to shrink, so one cast
        // serves both.
        auto* client = reinterpret_cast<RECT*>(lParam);
        ::InflateRect(client, -(::GetSystemMetrics(SM_CXEDGE) - ::GetSystemMetrics(SM_CXBORDER)),
                      -(::GetSystemMetrics(SM_CYEDGE) - ::GetSystemMetrics(SM_CYBORDER)));
      }
      return true;
    case WM_NCPAINT:
      *result = CWnd::WindowProc(message, wParam, lParam);
      // The sunken edge is drawn after the default border so that it ends up on top.
      OnNcPaint();
      return true;
    case WM_SIZE:
      // An open edit is ended before the rectangles it was placed by change.
      if (m_editor) EndEdit(TRUE, nullptr);
      *result = CWnd::WindowProc(message, wParam, lParam);
      RecalcLayout(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return true;
    default: return false;
  }
}
