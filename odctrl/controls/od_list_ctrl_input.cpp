// CODListCtrl's input messages: focus, settings and palette, the scroll messages and the wheel,
// the header's notifications (sort, fit, column drag), and scroll-bar calls routed to a
// scroll-bar container parent.
#include <algorithm>

#include "afx_gdi.h"
#include "od_list_ctrl.h"
#include "od_list_drag_list_box.h"
#include "od_ncmgr_wnd.h"
#include "od_sb_container.h"

namespace {

// Posted to the list once the header has taken a dragged column's new order.
constexpr UINT kSyncHeaderOrder = WM_APP + 0x1C9;

}  // namespace

// TRUE means the message is finished and *result holds its answer. FALSE leaves the message to the
// caller, even where something was done here, as for WM_SETCURSOR and WM_QUERYNEWPALETTE.
BOOL CODListCtrl::OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
      return FALSE;
    case WM_SETFOCUS:
      *result = Default();
      m_focus = TRUE;
      Invalidate(FALSE);
      return TRUE;
    case WM_KILLFOCUS: {
      *result = Default();
      HWND gets = reinterpret_cast<HWND>(wParam);
      // Focus that moves to a child, such as the in-place editor, still counts as the list's.
      // EndEdit looks again when the editor closes.
      if (!gets || !::IsChild(m_hWnd, gets)) m_focus = FALSE;
      NM_ODLISTCTRL record{};
      record.hdr.code = static_cast<UINT>(ODLCN_KILLFOCUS);
      record.value = static_cast<LPARAM>(reinterpret_cast<UINT_PTR>(gets));
      record.item = -2;
      record.column = -1;
      NotifyParent(&record.hdr);
      // The parent may have destroyed the list while it handled the notification, so the window is
      // checked before it is used.
      if (::IsWindow(m_hWnd)) Invalidate(FALSE);
      return TRUE;
    }
    case WM_SETTINGCHANGE:
      *result = Default();
      m_wheelLines = ReadWheelScrollLines();
      return TRUE;
    case WM_QUERYNEWPALETTE:
      Invalidate(FALSE);
      return FALSE;
    case WM_PALETTECHANGED:
      *result = Default();
      // wParam names the window that changed the palette; the list does not repaint for its own
      // change.
      if (reinterpret_cast<HWND>(wParam) != m_hWnd) Invalidate(FALSE);
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      *result = Default();
      if (!m_hScrollBar) ShowScrollBar(SB_HORZ, FALSE);
      return TRUE;
    case WM_GETDLGCODE: *result = DLGC_WANTARROWS; return TRUE;
    case WM_KEYDOWN: *result = OnKeyDown(wParam, lParam); return TRUE;
    case WM_CHAR: *result = OnChar(wParam, lParam); return TRUE;
    case WM_LBUTTONDOWN: *result = OnLButtonDown(wParam, lParam); return TRUE;
    case WM_LBUTTONDBLCLK: *result = OnLButtonDblClk(wParam, lParam); return TRUE;
    case WM_RBUTTONDOWN: *result = OnRButtonDown(wParam, lParam); return TRUE;
    case WM_MOUSEMOVE: *result = OnMouseMove(wParam, lParam); return TRUE;
    case WM_MOUSEWHEEL: *result = OnMouseWheel(wParam, lParam); return TRUE;
    case WM_HSCROLL: OnHScroll(LOWORD(wParam)); *result = 0; return TRUE;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam)); *result = 0; return TRUE;
    case kSyncHeaderOrder: {
      // The extra width leaves the column that was first for the one that is first now.
      const LayoutSuspended extraOff(*this);
      SyncHeaderOrder();
      Invalidate(FALSE);
      *result = 0;
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Only the list's own header is handled here; notifications from other children go back to
      // the caller.
      if (!header || !m_header.m_hWnd || header->hwndFrom != m_header.m_hWnd) return FALSE;
      *result = OnHeaderNotify(header);
      return TRUE;
    }
    default: return FALSE;
  }
}

// Called before scrolling, sorting and column changes, because an editor is placed once, by the
// rectangle its cell had at opening. With no result record passed, EndEdit reads the text from the
// editor's window.
void CODListCtrl::CommitOpenEdit() {
  if (m_editor) EndEdit(TRUE, nullptr);
}

// ---- Scrolling ----

void CODListCtrl::OnHScroll(UINT code) {
  CommitOpenEdit();
  // A line step is an eighth of the visible width: 50 for an area 400 wide.
  const int width = m_rcItems.right - m_rcItems.left, step = width >> 3;
  const int extent = m_totalWidth, pos = m_scrollX;
  int target = pos;
  switch (code) {
    case SB_LINELEFT: target = pos < step ? 0 : pos - step; break;
    // The last step is shortened to end flush right. With extent 1000, width 400 and position 580
    // only 20 remain, less than the step of 50, so the target is 600.
    case SB_LINERIGHT: target = extent - width - pos >= step ? pos + step : extent - width; break;
    case SB_PAGELEFT: target = std::max(0, pos - width); break;
    case SB_PAGERIGHT: target = pos + width <= extent ? pos + width : extent; break;
    case SB_THUMBPOSITION:
    // Only the scroll code is passed in, so the thumb's place is asked of the bar.
    case SB_THUMBTRACK: target = GetScrollPosition(0, TRUE); break;
    case SB_LEFT: target = 0; break;
    case SB_RIGHT: target = extent; break;
    // Other codes, such as SB_ENDSCROLL, move nothing, though an open edit has been committed by
    // then.
    default: return;
  }
  SetScrollPosition(0, target);
}

void CODListCtrl::OnVScroll(UINT code) {
  CommitOpenEdit();
  const int rows = GetRowCount(), top = m_topRow, page = GetVisibleRowCount();
  const int height = ItemAreaHeight();
  // The first row of a page that ends with `last`.
  auto pageStart = [&](int last) {
    // Collects rows upward while their spans fit. With a height of 100 and spans of 30, last row 9
    // takes 9, 8 and 7, and the page starts at 7.
    int first = last, used = 0;
    while (first >= 0 && used + RowSpan(first) <= height) used += RowSpan(first--);
    return first + 1;
  };
  int target = top;
  switch (code) {
    case SB_LINEUP: if (top >= 1) target = top - 1; break;
    // Stops once the last row is in view: with 10 rows, top 6 and a page of 4, the top stays.
    case SB_LINEDOWN: if (top + page < rows) target = top + 1; break;
    // The page that ends with the current top row is moved up by one more row, so that row ends up
    // just below the view. With three rows to a page, top 9 gives 7 - 1 = 6, which shows 6, 7 and
    // 8.
    case SB_PAGEUP: target = std::max(0, pageStart(top) - 1); break;
    case SB_PAGEDOWN: target = top + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: target = GetScrollPosition(1, TRUE); break;  // 32 bits: the message has 16
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = rows > 0 ? pageStart(rows - 1) : 0; break;
    default: return;
  }
  if (target != top) SetScrollPosition(1, target);
}

LRESULT CODListCtrl::OnMouseWheel(WPARAM wParam, LPARAM) {
  // The cast to short keeps the sign: a notch towards the user is -120, not 65416.
  const int delta = static_cast<short>(HIWORD(wParam));
  const bool pages = m_wheelLines == WHEEL_PAGESCROLL;
  // Multiplying before dividing lets part of a notch count: at 3 lines a notch, a delta of 40
  // gives one line, while 30 gives none.
  const int count = pages ? delta / WHEEL_DELTA : delta * static_cast<int>(m_wheelLines) / WHEEL_DELTA;
  const UINT up = pages ? SB_PAGEUP : SB_LINEUP, down = pages ? SB_PAGEDOWN : SB_LINEDOWN;
  // Each step is posted as a scroll message and so runs through OnVScroll, with its commit of an
  // open edit and its limits.
  for (int i = 0; i < std::abs(count); ++i) PostMessage(WM_VSCROLL, count > 0 ? up : down, 0);
  return 1;
}

// ---- The header's notifications ----

LRESULT CODListCtrl::OnHeaderNotify(NMHDR* header) {
  auto* note = reinterpret_cast<NMHEADERA*>(header);
  // The header counts items its own way, so the index is turned into the list's column number; -1
  // means the notification names no item.
  const int column = note->iItem >= 0 ? m_header.GetColumnId(note->iItem) : -1;
  switch (header->code) {
    case HDN_ITEMCLICKA: {
      CommitOpenEdit();
      // A non-zero answer from the parent keeps the list from sorting.
      if (NotifyItem(ODLCN_COLUMNCLICK, -2, column, 0, 0) != 0) return 0;
      if (OwnStyle() & (ODLCS_VIRTUAL | ODLCS_NOSORTHEADER)) return 0;
      // A second click on the header's sort item turns its direction.
      BOOL ascending = TRUE;
      // The flag holds the old direction and is negated below. Clearing it for a different item
      // therefore makes the first click on a column sort ascending.
      if (m_header.GetSortState(&ascending) != note->iItem) ascending = FALSE;
      SortByColumn(column, !ascending);
      return 0;
    }
    case HDN_DIVIDERDBLCLICKA: {
      CommitOpenEdit();
      if (NotifyItem(ODLCN_DIVIDERDBLCLK, -2, column, 0, 0) != 0) return 0;
      // A list without items keeps the width it has.
      if (IsVirtual() || (GetColumnFlags(column) & ODLCCF_NOFIT) || GetItemCount() == 0) return 0;
      AutoSizeColumn(note->iItem);
      return 0;
    }
    case HDN_ITEMCHANGEDA:
      // A divider dragged by the user: the column takes the header item's new width. The total is
      // counted again, since the list's own width changes come here too, half done.
      if (note->pitem && (note->pitem->mask & HDI_WIDTH) && column >= 0 && column < GetColumnCount() &&
          note->pitem->cxy != m_columns[static_cast<size_t>(column)].width) {
        // Reached only when the width differs from the stored one, so a change the list has
        // already recorded causes no second layout.
        m_columns[static_cast<size_t>(column)].width = note->pitem->cxy;
        m_totalWidth = 0;
        // Only displayed columns count towards the total, hence the walk over m_positions.
        for (int shown : m_positions) m_totalWidth += m_columns[static_cast<size_t>(shown)].width;
        Relayout();
      }
      return 0;
    case HDN_BEGINDRAG: CommitOpenEdit(); return 0;
    case HDN_ENDDRAG: return OnHeaderDragEnd(column);
    default: return CWnd::WindowProc(WM_NOTIFY, static_cast<WPARAM>(header->idFrom), reinterpret_cast<LPARAM>(header));
  }
}

LRESULT CODListCtrl::OnHeaderDragEnd(int column) {
  // The answer to HDN_ENDDRAG decides what the header does: 0 lets it place the column itself, 1
  // prevents that.
  const int state = m_header.GetDragState();
  if (state == CODHeaderCtrl::kDragOverHeader || state == CODHeaderCtrl::kDragRefused) {
    // The header takes the new order after this answer; the positions follow it then.
    m_headerOrderDirty = true;
    PostMessage(kSyncHeaderOrder);
    return 0;
  }
  // The drop ended away from the header. With this style the column is hidden and the chooser
  // refilled to match; without it nothing changes.
  if (OwnStyle() & ODLCS_HIDEDRAGGED) {
    HideColumn(column);
    RefillColumnChooser();
  }
  return 1;
}

// ---- Scroll bars of a container parent ----

int CODListCtrl::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  CWnd* parent = m_hWnd ? GetParent() : nullptr;
  // The cast below is valid only because this check has passed; otherwise the bars are the
  // window's own.
  if (!CODNcMgrWnd::IsParentSBContainer(parent)) return m_hWnd ? ::SetScrollInfo(m_hWnd, bar, info, redraw) : 0;
  auto* container = static_cast<CSBContainerWnd*>(parent);
  const int result = container->SetScrollInfo(bar, info, redraw);
  // As a window's own bars do, the container's bar shows only while there is something to scroll.
  if (info && (info->fMask & (SIF_RANGE | SIF_PAGE)) == (SIF_RANGE | SIF_PAGE) && !(info->fMask & SIF_DISABLENOSCROLL)) {
    // Range 0 to 99 with a page of 20 needs the bar, since 100 > 20; with a page of 100, or of 0,
    // it is hidden.
    const bool needed = info->nMax - info->nMin + 1 > static_cast<int>(info->nPage) && info->nPage > 0;
    // Called only when the visibility changes, since ShowScrollBar may also repaint the header.
    if (needed != (container->IsScrollBarVisible(bar) != FALSE)) ShowScrollBar(bar, needed);
  }
  return result;
}

BOOL CODListCtrl::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
  CWnd* parent = m_hWnd ? GetParent() : nullptr;
  if (CODNcMgrWnd::IsParentSBContainer(parent))
    return static_cast<CSBContainerWnd*>(parent)->GetScrollInfo(bar, info, mask);
  if (!m_hWnd || !info) return FALSE;
  // The system call reads the wanted fields from the structure, while a container takes the mask
  // as an argument.
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}

BOOL CODListCtrl::ShowScrollBar(int bar, BOOL show) {
  CWnd* parent = m_hWnd ? GetParent() : nullptr;
  if (!CODNcMgrWnd::IsParentSBContainer(parent)) return m_hWnd ? ::ShowScrollBar(m_hWnd, bar, show) : FALSE;
  const BOOL done = static_cast<CSBContainerWnd*>(parent)->ShowScrollBar(bar, show);
  // The header spans the room the vertical bar leaves.
  if ((bar == SB_VERT || bar == SB_BOTH) && m_header.m_hWnd) m_header.Invalidate();
  return done;
}

// ---- Small settings ----

void CODListCtrl::RefillColumnChooser() {
  // The chooser is optional; without one there is nothing to refill.
  if (m_pChooser) m_pChooser->FillColumns();
}

void CODListCtrl::SetFocusRectStyle(COLORREF colour, int penStyle) {
  // Only stores the values; no repaint is started here.
  m_focusColor = colour;
  m_focusStyle = penStyle;
}

void CODListCtrl::DrawRectOutline(CDC* dc, const RECT& rect, int penStyle, COLORREF colour, int width) {
  // A null pen style or a colour of -1 stands for no outline.
  if (!dc || penStyle == PS_NULL || colour == static_cast<COLORREF>(-1)) return;
  CPen pen;
  if (!pen.CreatePen(penStyle, width, colour)) return;
  CPen* oldPen = dc->SelectObject(&pen);
  // Rectangle also fills with the current brush; the hollow one leaves what is already drawn
  // inside.
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(&rect);
  // Both old objects go back before the local pen is destroyed, so the device context is not left
  // with a deleted pen.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CODListCtrl::EnableHeaderDragDrop(BOOL on) {
  // The style sits on the header's window, so a call before the header exists has no effect and is
  // not remembered.
  if (!m_header.m_hWnd) return;
  if (on) m_header.ModifyStyle(0, HDS_DRAGDROP);
  else m_header.ModifyStyle(HDS_DRAGDROP, 0);
}
