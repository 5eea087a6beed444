// CODListCtrl's painting: the paint message through an off-screen buffer, the item area with its
// background, insert row, rows, grid, focus rectangle and empty-list text, and the tree's buttons
// and dotted lines.
#include <algorithm>

#include "gdi_scope.h"
#include "od_list_ctrl.h"

using tarvo::gdi_scope::TempBitmap;

namespace {

// Indexes of the list's colours.
enum { kBack, kSelBack, kSelBackNoFocus, kText, kSelText, kSelTextNoFocus, kGrid, kFace, kShadow = 9, kTreeLine = 12 };

// LineTo leaves out the end point, so callers pass one past the last pixel: from cx - 2 to cx + 3
// draws five pixels.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
}

// An opaque text call without text fills the rectangle in the background colour, which spares
// making a brush. The colour stays set in the device context afterwards.
void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  ::SetBkColor(dc, colour);
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// Every other point of a line, in one colour.
struct Dots {
  HDC dc;
  COLORREF colour;
  // Counts the points visited, not those drawn; starting at 0 makes the first point a dot.
  int count = 0;
};

// LineDDA calls this for each point, and the low bit of the count picks points 0, 2, 4 and so on.
void DotAt(int x, int y, LPARAM data) {
  auto* dots = reinterpret_cast<Dots*>(data);
  if ((dots->count++ & 1) == 0) ::SetPixelV(dots->dc, x, y, dots->colour);
}

void DottedLine(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
  // May live on the stack, because LineDDA makes all its calls before it returns.
  Dots dots{dc, colour};
  ::LineDDA(x1, y1, x2, y2, DotAt, reinterpret_cast<LPARAM>(&dots));
}

// The last line of a grid (origin + k * step) at or before v.
int GridStart(int v, int origin, int step) {
  int q = (v - origin) / step;
  // Division rounds towards zero, so a negative remainder needs one more step back: v = -5 with
  // origin 0 and step 20 gives q = 0, then -1, and the result -20. The step must be above 0.
  if ((v - origin) % step < 0) --q;
  return origin + q * step;
}

}  // namespace

void CODListCtrl::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  // Painting is skipped for a hidden window, but EndPaint below still runs to close what
  // BeginPaint opened.
  if (dc && ::IsWindowVisible(m_hWnd)) {
    // The header and an open editor paint themselves.
    for (HWND child : {m_header.m_hWnd, m_editor}) {
      RECT r;
      if (!child || !::IsWindowVisible(child) || !::GetWindowRect(child, &r)) continue;
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    // Taken after the children are cut out, so the buffer is no larger than the box round what is
    // left to paint.
    RECT box;
    ::GetClipBox(dc, &box);
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (!m_buffered) {
      DrawItems(CDC::FromHandle(dc));
    } else if (w > 0 && h > 0) {
      // The buffer covers just the clip box. Moving its window origin to the box's corner lets
      // DrawItems use client coordinates in both branches; the origin goes back to 0 before the
      // copy, which reads from the buffer's own corner.
      TempBitmap buffer(dc, w, h);
      ::SetWindowOrgEx(buffer.dc(), box.left, box.top, nullptr);
      DrawItems(CDC::FromHandle(buffer.dc()));
      ::SetWindowOrgEx(buffer.dc(), 0, 0, nullptr);
      ::BitBlt(dc, box.left, box.top, w, h, buffer.dc(), 0, 0, SRCCOPY);
    }
  }
  ::EndPaint(m_hWnd, &paint);
}

void CODListCtrl::DrawItems(CDC* cdc) {
  HDC dc = cdc->GetSafeHdc();
  // RestoreDC at the end undoes the clipping, font, pen and text mode set from here on. It must
  // run before the grid pen is deleted, as a pen should not be deleted while selected.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.bottom);
  ::SelectObject(dc, m_normalFont.GetSafeHandle());
  HPEN grid = ::CreatePen(m_gridStyle, 1, m_colors[kGrid]);
  ::SelectObject(dc, grid);
  ::SetBkMode(dc, TRANSPARENT);
  // Kept in a member because RowBackground and DrawRow read it for the rest of this paint.
  m_paintDisabled = m_hWnd && (CWnd::GetStyle() & WS_DISABLED);
  DrawBackground(cdc, m_rcClient, m_paintDisabled ? m_colors[kFace] : m_colors[kBack]);
  // Rows and grid follow m_positions, so a changed header order has to be read before any of them
  // is drawn.
  if (m_headerOrderDirty) {
    SuspendLayout();
    SyncHeaderOrder();
    ResumeLayout();
  }
  RECT clip;
  ::GetClipBox(dc, &clip);
  if (OwnStyle() & ODLCS_INSERTROW) {
    // Reaches at least to the client's right edge even if the columns end earlier: a total width
    // of 300 scrolled by 50 in a client 400 wide gives 400, not 250.
    RECT row{-m_scrollX, m_rcInsert.top, std::max<LONG>(m_rcClient.right, m_totalWidth - m_scrollX), m_rcInsert.bottom};
    DrawRow(cdc, row, clip, kInsertRow, &m_insertRow, FALSE);
    if (m_caretRow == kInsertRow && m_caretColumn < 0) DrawFocus(cdc, row);
  }
  if (GetRowCount() == 0) {
    DrawEmptyText(cdc);
    DrawGrid(cdc, m_rcItems.top);
  } else {
    DrawRowsFrom(cdc, clip);
  }
  // Comes after the rows, whose fills would otherwise cover the lines.
  DrawTreeLines(cdc);
  ::RestoreDC(dc, saved);
  ::DeleteObject(grid);
}

void CODListCtrl::DrawRowsFrom(CDC* cdc, const RECT& clip) {
  HDC dc = cdc->GetSafeHdc();
  const int rows = GetRowCount();
  int y = m_rcItems.top;
  for (int row = m_topRow; row < rows && y < m_rcItems.bottom; ++row) {
    const int item = RowToItem(row);
    ODLCRECORD* record = GetItemRecord(item);
    if (!record) break;
    // A negative preview height counts as none, so y cannot be pulled back by it.
    const int preview = m_preview ? std::max(record->previewHeight, 0) : 0;
    const int indent = record->level > 0 ? record->level * m_rowHeight : 0;
    RECT rect{-m_scrollX, y, m_totalWidth - m_scrollX + indent, y + m_rowHeight};
    // A row wholly above the clip box is not drawn, but y still moves on by its full height to
    // place the rows after it.
    if (y + m_rowHeight + preview > clip.top) {
      // The row's index decides odd or even, not its place in the window, so the stripes stay with
      // their rows when the list scrolls.
      DrawRow(cdc, rect, clip, row, record, row & 1);
      if (preview > 0) {
        // The list only reserves the preview's strip below the row; the parent gets the device
        // context and the rectangle and does the drawing.
        NM_ODLCPREVIEW note{{}, item, record->state, record->userValue, record->level, dc,
                            RECT{rect.left, rect.bottom, rect.right, rect.bottom + preview}};
        note.hdr.code = static_cast<UINT>(ODLCN_PREVIEW);
        NotifyParent(&note.hdr);
      }
      // Drawn after the preview, on the last pixel line of row and preview together: y = 100,
      // height 20 and preview 30 put it at 149.
      if (OwnStyle() & ODLCS_HGRID) Line(dc, m_rcClient.left, y + m_rowHeight + preview - 1, m_rcClient.right, y + m_rowHeight + preview - 1);
      // The whole row is framed unless cells carry the caret and one is chosen; in that case
      // DrawRow frames the cell.
      if (row == m_caretRow && (!(OwnStyle() & ODLCS_CELLCARET) || m_caretColumn < 0)) DrawFocus(cdc, rect);
    }
    y += m_rowHeight + preview;
  }
  // y is now the bottom of the last row reached, where the grid goes on into the empty space.
  DrawGrid(cdc, y);
}

void CODListCtrl::DrawGrid(CDC* cdc, int lastRowBottom) {
  HDC dc = cdc->GetSafeHdc();
  const DWORD style = OwnStyle();
  // The height test also keeps the loop below from standing still on a step of 0.
  if ((style & ODLCS_HGRID) && (style & ODLCS_OWNERDRAW) && m_rowHeight > 0) {
    // Continues the rows' own spacing: a last bottom of 100 and a height of 20 give lines at 119,
    // 139 and so on.
    for (int y = lastRowBottom + m_rowHeight - 1; y < m_rcItems.bottom; y += m_rowHeight)
      Line(dc, m_rcClient.left, y, m_rcClient.right, y);
  }
  if (style & ODLCS_VGRID) {
    // Starts at 1 and includes the count, because each line is the last pixel column of the cell
    // before position p; the final one closes the last column.
    for (int p = 1; p <= GetShownColumnCount(); ++p) {
      const int x = CellLeft(p) - 1;
      Line(dc, x, m_rcItems.top, x, m_rcItems.bottom);
    }
  }
}

void CODListCtrl::DrawEmptyText(CDC* cdc) {
  if (m_emptyText.empty()) return;
  HDC dc = cdc->GetSafeHdc();
  RECT band{m_rcItems.left, m_rcItems.top + 2, m_rcItems.right, m_rcItems.top + 2 + m_rowHeight};
  ::SetTextColor(dc, m_colors[kText]);
  ::DrawTextA(dc, m_emptyText.c_str(), static_cast<int>(m_emptyText.size()), &band, DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void CODListCtrl::DrawFocus(CDC* cdc, RECT rect) {
  // An open editor takes the place of the frame, and an unfocused list shows none.
  if (!m_focus || m_editor) return;
  // The rectangle is a copy, shrunk here so that the frame does not cover the grid lines at the
  // bottom and right.
  if (OwnStyle() & ODLCS_HGRID) --rect.bottom;
  if (OwnStyle() & ODLCS_VGRID) --rect.right;
  // The pen's gaps show the background the frame is drawn on.
  ::SetBkColor(cdc->GetSafeHdc(), ::GetPixel(cdc->GetSafeHdc(), rect.left + 1, rect.top + 1));
  CODHeaderCtrl::DrawFocusFrame(cdc, rect, m_focusColor, m_focusStyle);
}

// An index outside the palette, negative ones included, means no colour of its own and gives the
// fallback.
COLORREF CODListCtrl::PaletteOr(int index, COLORREF otherwise) const {
  return index >= 0 && index < static_cast<int>(m_palette.size()) ? m_palette[static_cast<size_t>(index)] : otherwise;
}

// Each later choice overrides the one before: the plain background, then palette entry 0 for odd
// rows in the alternating style, then the row's own colour.
COLORREF CODListCtrl::RowBackground(BOOL odd, const ODLCRECORD* record) const {
  COLORREF colour = m_paintDisabled ? m_colors[kFace] : m_colors[kBack];
  if ((OwnStyle() & ODLCS_ALTROWS) && odd) colour = PaletteOr(0, colour);
  return PaletteOr(record->rowColor, colour);
}

void CODListCtrl::DrawRow(CDC* cdc, const RECT& rect, const RECT& clip, int row, ODLCRECORD* record, BOOL odd) {
  HDC dc = cdc->GetSafeHdc();
  const bool selected = (record->state & ODLCIS_SELECTED) != 0;
  // Without the focus a selection is shown only if the style asks for it; otherwise the row is
  // drawn as unselected.
  const bool showSelected = selected && (m_focus || (OwnStyle() & ODLCS_SHOWSELALWAYS));
  // Kept apart from the selection colour, since the caret cell below is filled with it.
  const COLORREF own = RowBackground(odd, record);  // the insert row comes as even
  const COLORREF plain = m_paintDisabled ? m_colors[kFace] : m_colors[kBack];
  COLORREF back = own;
  if (showSelected) back = m_focus ? m_colors[kSelBack] : m_colors[kSelBackNoFocus];
  // A row of the plain colour stands on the background already painted (over a picture, the
  // picture shows through); the insert row is always filled.
  if (row == kInsertRow || back != plain) {
    RECT fill;
    if (::IntersectRect(&fill, &rect, &clip)) Fill(dc, fill, back);
  }
  ::SelectObject(dc, ((record->state & ODLCIS_ALTFONT) ? m_boldFont : m_normalFont).GetSafeHandle());
  const COLORREF selText = m_focus ? m_colors[kSelText] : m_colors[kSelTextNoFocus];
  const int item = row == kInsertRow ? kInsertRow : RowToItem(row);
  const bool cellCaret = (OwnStyle() & ODLCS_CELLCARET) || row == kInsertRow;
  for (int p = 0, left = rect.left; p < GetShownColumnCount() && left < clip.right; ++p) {
    const int column = m_positions[static_cast<size_t>(p)];
    RECT cell{left, rect.top, left + m_columns[static_cast<size_t>(column)].width, rect.bottom};
    // The next column starts from the full cell, so this must come before the indent, which
    // narrows the first cell alone. Level 2 with rows 20 high starts that cell 40 further right.
    left = cell.right;
    if (p == 0 && record->level > 0) cell.left += record->level * m_rowHeight;
    if (cell.right <= clip.left) continue;
    // A fresh buffer for each cell, so whatever the returned item points to in it must be used
    // within this pass of the loop.
    char text[256];
    const ODLCITEM d = CellOf(item, *record, column, text, sizeof text);
    COLORREF colour = PaletteOr(d.textColor, m_colors[kText]);
    // The selection's text colour wins unless the style lets cells keep their own and this cell
    // has one.
    if (showSelected && !((OwnStyle() & ODLCS_OWNTEXTCOLOR) && d.textColor >= 0)) colour = selText;
    const bool caret = cellCaret && m_caretRow == row && m_caretColumn == p;
    if (caret) {
      // The caret cell goes back to the row's unselected look, so it stands out within a selected
      // row.
      Fill(dc, cell, own);
      colour = m_colors[kText];
    }
    // The button fills the square that the last indent level leaves directly left of the cell,
    // which is why level 0 has none.
    if (p == 0 && record->level > 0 && (record->state & (ODLCIS_COLLAPSED | ODLCIS_EXPANDED)))
      DrawTreeButton(cdc, cell.left - m_rowHeight, cell.top, cell.left, cell.top + m_rowHeight, (record->state & ODLCIS_EXPANDED) != 0);
    ::SetTextColor(dc, colour);
    DrawCell(cdc, RECT{cell.left + m_cellGap, cell.top, cell.right - m_cellGap, cell.bottom}, d);
    if (caret) DrawFocus(cdc, cell);
  }
}

// Draws the button in a square as wide as it is high at the left of the area and returns that
// square's right edge, where further content can begin.
int CODListCtrl::DrawTreeButton(CDC* cdc, int left, int top, int right, int bottom, BOOL expanded) {
  if (right < left) return right;
  HDC dc = cdc->GetSafeHdc();
  const int cx = left + (bottom - top) / 2, cy = (top + bottom) / 2;
  // Two fills make a box with a border one pixel wide: 9 pixels across in the border colour, then
  // 7 inside. In a square from 0 to 20 the centre is 10 and the box covers 6 to 14.
  Fill(dc, RECT{cx - 4, cy - 4, cx + 5, cy + 5}, m_colors[kShadow]);
  Fill(dc, RECT{cx - 3, cy - 3, cx + 4, cy + 4}, m_colors[kBack]);
  HPEN pen = ::CreatePen(PS_SOLID, 1, m_colors[kText]);
  HGDIOBJ old = ::SelectObject(dc, pen);
  Line(dc, cx - 2, cy, cx + 3, cy);
  // The horizontal stroke is always there; the upright one turns the minus into a plus for a
  // collapsed node.
  if (!expanded) Line(dc, cx, cy - 2, cx, cy + 3);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  return left + (bottom - top);
}

void CODListCtrl::DrawTreeLines(CDC* cdc) {
  if (!(OwnStyle() & ODLCS_TREESORT) || !m_treeLines) return;
  HDC dc = cdc->GetSafeHdc();
  const COLORREF colour = m_colors[kTreeLine];
  const int rows = GetRowCount(), half = m_rowHeight / 2;
  int y = m_rcItems.top;
  for (int row = m_topRow; row < rows && y < m_rcItems.bottom; ++row) {
    ODLCRECORD* record = GetItemRecord(RowToItem(row));
    if (!record) break;
    const int span = RowSpan(row);
    if (record->level > 0) {
      const int cellLeft = -m_scrollX + record->level * m_rowHeight;
      // The middle of the square left of the cell, the same centre that DrawRow's button has.
      const int mx = cellLeft - half, my = y + half;
      DottedLine(dc, colour, mx, my, cellLeft, my);
      if (record->node && record->node->nextSibling) {
        const int sibling = ItemToRow(record->node->nextSibling->item);
        // The upright line runs to the bottom of the item area unless the next sibling begins
        // above it; then it ends at the middle of the sibling's row, where that row's own branch
        // starts.
        int end = m_rcItems.bottom;
        if (sibling > row && sibling < m_topRow + rows) {
          const int top = GetRowTop(sibling);
          if (top < m_rcItems.bottom) end = top + half;
        }
        DottedLine(dc, colour, mx, my, mx, end);
      }
    }
    // The span is added for level 0 rows too, as they draw nothing but take up space.
    y += span;
  }
}

void CODListCtrl::DrawBackground(CDC* cdc, const RECT& rect, COLORREF colour) {
  HDC dc = cdc->GetSafeHdc();
  const int w = m_background.GetWidth(), h = m_background.GetHeight();
  // Without a usable picture the colour fills the area and the edge pictures are not drawn either.
  if (w <= 0 || h <= 0) {
    Fill(dc, rect, colour);
    return;
  }
  // Tiles on a grid of the picture's size that scrolls with the columns.
  for (int y = GridStart(rect.top, 0, h); y < rect.bottom; y += h)
    for (int x = GridStart(rect.left, -m_scrollX, w); x < rect.right; x += w) m_background.Draw(dc, nullptr, x, y);
  if (m_edgeLeft->GetWidth() > 0) {
    // The step is at least 1, so a picture reporting no height cannot hold the loop in place.
    for (int y = m_rcItems.top; y < m_rcItems.bottom; y += std::max(1, m_edgeLeft->GetHeight()))
      m_edgeLeft->DrawKeyed(dc, nullptr, m_rcItems.left, y);
  }
  if (m_edgeTop->GetWidth() > 0) {
    for (int x = m_rcItems.left; x < m_rcItems.right; x += std::max(1, m_edgeTop->GetWidth()))
      m_edgeTop->DrawKeyed(dc, nullptr, x, m_rcItems.top);
  }
  // Drawn last, so the corner picture lies over the place where the left and top edges meet.
  if (m_edgeTopLeft->GetWidth() > 0) m_edgeTopLeft->DrawKeyed(dc, nullptr, m_rcItems.left, m_rcItems.top);
}
