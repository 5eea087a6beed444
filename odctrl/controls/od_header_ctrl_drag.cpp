// CODHeaderCtrl under the mouse: divider drags held within each item's limits, column dragging
// with its picture and drop marker, and sharing the parent's width among the items.
#include <algorithm>
#include <cstdlib>

#include "od_header_ctrl.h"

namespace {

// Stands in for a record maximum of 0, which means no limit, so that the min and clamp arithmetic
// below has a finite upper bound to work with.
constexpr int kNoMaximum = 16384;

// The width limits of an item as its record gives them.
struct Limits {
  int minimum, maximum;
};

}  // namespace

// Turns an item index into its left-to-right place by searching the display order: with the order
// {2, 0, 1}, item 0 gives 1. An index that is not in the header gives -1.
int CODHeaderCtrl::OrderOf(int item) const {
  const std::vector<int> order = DisplayOrder();
  auto at = std::find(order.begin(), order.end(), item);
  return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

// The order a point drops at: the item's order, +1 right of its middle; -1 off the items.
int CODHeaderCtrl::PositionAt(POINT point) const {
  HDHITTESTINFO hit{point, 0, -1};
  ::SendMessageA(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  if (hit.iItem < 0) return -1;
  RECT r{};
  GetItemRect(hit.iItem, &r);
  // For an item at order 2 spanning 100 to 200, x = 150 gives 2 (the gap before it) and x = 151
  // gives 3 (the gap after it).
  return OrderOf(hit.iItem) + (point.x > (r.left + r.right) / 2 ? 1 : 0);
}

int CODHeaderCtrl::SetDropMarker(POINT point) { return SetDropMarker(PositionAt(point)); }

int CODHeaderCtrl::SetDropMarker(int position) {
  const std::vector<int> order = DisplayOrder();
  const int count = static_cast<int>(order.size());
  if (position < 0 || position > count) {
    // Destroying the window also deletes the object through PostNcDestroy, so the pointer is only
    // cleared here, not deleted.
    if (m_pDropWnd) m_pDropWnd->DestroyWindow();
    m_pDropWnd = nullptr;
    m_nDropPos = -1;
    return -1;
  }
  RECT client;
  GetClientRect(&client);
  if (!m_pDropWnd) {
    m_pDropWnd = new CODHeaderDropWnd(m_crDropMarker);
    m_pDropWnd->SetHeight(client.bottom);
    if (!m_pDropWnd->Create()) {
      delete m_pDropWnd;
      m_pDropWnd = nullptr;
    }
  }
  RECT r{};
  // The position after the last item has no item of its own, so it borrows the last one's
  // rectangle. With three items, position 1 marks the left edge of the second item and position 3
  // the right edge of the third.
  if (count > 0) GetItemRect(order[static_cast<size_t>(std::min(position, count - 1))], &r);
  POINT at{position < count ? r.left : r.right, client.bottom / 2};
  ClientToScreen(&at);
  if (m_pDropWnd) m_pDropWnd->MoveTo(at.x, at.y);
  // Kept even when no marker window could be made, because EndColumnDrag takes the drop position
  // from here.
  m_nDropPos = position;
  return position;
}

void CODHeaderCtrl::SetDropMarkerColor(COLORREF colour) {
  m_crDropMarker = colour;
  if (m_pDropWnd) m_pDropWnd->SetColor(colour);
}

COLORREF CODHeaderCtrl::GetDropMarkerColor() const {
  return m_pDropWnd ? m_crDropMarker : static_cast<COLORREF>(-1);
}

// ---- divider drags ----

// Holds the cursor where the pressed item's width stays within its limits (and, when the items
// share the parent's width, where the items after it keep their minimum widths).
void CODHeaderCtrl::ConfineDivider(int item) {
  OD_HEADERITEM record;
  GetItemEx(item, &record);
  int maximum = record.nMaxWidth > 0 ? record.nMaxWidth : kNoMaximum;
  if (m_nFitMode) {
    RECT parent{};
    if (CWnd* owner = GetParent()) owner->GetClientRect(&parent);
    int before = 0, minimumAfter = 0;
    bool after = false;
    // Items to the left keep their current widths, while those to the right count only with their
    // minimums, since they can shrink to make room.
    for (int index : DisplayOrder()) {
      if (index == item) {
        after = true;
        continue;
      }
      OD_HEADERITEM other;
      GetItemEx(index, &other);
      if (after) minimumAfter += other.nMinWidth;
      else before += ItemWidth(index);
    }
    // With a parent 500 wide, 200 taken before the item and minimums of 100 after it, the item may
    // grow to 200. The outer max keeps the upper bound from falling below the item's own minimum.
    maximum = std::max(record.nMinWidth, std::min(maximum, static_cast<int>(parent.right) - before - minimumAfter));
  }
  // The divider follows the cursor from where it was pressed.
  const int base = m_ptPress.x - ItemWidth(item);
  POINT low{base + record.nMinWidth, 0}, high{base + maximum, 0};
  ClientToScreen(&low);
  ClientToScreen(&high);
  // The right edge of a clip rectangle is exclusive, hence the extra pixel that keeps the maximum
  // width reachable.
  const RECT clip{low.x, 0, high.x + 1, GetSystemMetrics(SM_CYSCREEN)};
  ::ClipCursor(&clip);
}

// ---- column dragging ----

void CODHeaderCtrl::BeginColumnDrag() {
  NMHEADERA note{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), HDN_BEGINDRAG}, m_nPressed, 1, &m_pressedItem};
  const LRESULT refused = ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
  if (!refused) {
    RECT r{};
    GetItemRect(m_nPressed, &r);
    ClientToScreen(&r);
    m_pDragWnd = new CODHeaderDragWnd;
    // Without its window the drag runs on without a picture.
    if (!m_pDragWnd->Create(r, this, m_nPressed, m_pressedItem)) {
      delete m_pDragWnd;
      m_pDragWnd = nullptr;
    }
  }
  HWND owner = m_hDropTarget ? ::GetParent(m_hDropTarget) : nullptr;
  // Emptied first, so that with a missing or hidden target PtInRect fails throughout the drag. The
  // rectangle is read once per drag, not on each move.
  m_rcDropTarget = RECT{};
  if (m_hDropTarget && ::IsWindowVisible(m_hDropTarget) && (!owner || ::IsWindowVisible(owner)))
    ::GetWindowRect(m_hDropTarget, &m_rcDropTarget);
  SetCapture();
  m_bDragging = TRUE;
  m_nDragState = kDragOverHeader;
  m_nDropPos = -1;
}

void CODHeaderCtrl::TrackColumnDrag(POINT screen) {
  if (m_pDragWnd) m_pDragWnd->CentreOn(screen);
  POINT client = screen;
  ScreenToClient(&client);
  HDHITTESTINFO hit{client, 0, -1};
  HitTest(&hit);
  // Only a point over an item yields a position. The other branches leave -1, which removes the
  // marker and makes a release there move nothing.
  int position = -1;
  LPCSTR cursor = IDC_ARROW;
  HCURSOR own = nullptr;
  if (hit.iItem >= 0) {
    m_nDragState = kDragOverHeader;
    position = PositionAt(client);
  } else if (m_dwExtraStyle & kNoTakeOff) {
    m_nDragState = kDragRefused;
    cursor = IDC_NO;
  } else if (PtInRect(&m_rcDropTarget, screen)) {
    m_nDragState = kDragOverTarget;
  } else {
    m_nDragState = kDragOutside;
    cursor = IDC_NO;
    if (m_nDragCursorId) own = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nDragCursorId));
  }
  ::SetCursor(own ? own : ::LoadCursorA(nullptr, cursor));
  // The gaps on either side of the dragged item would both leave it in place: for an item pressed
  // at order 2, positions 2 and 3 count as no drop.
  if (position == m_nPressedOrder || position == m_nPressedOrder + 1) position = -1;
  if (position != m_nDropPos) SetDropMarker(position);
}

void CODHeaderCtrl::EndColumnDrag(BOOL notify) {
  // Copied before the notification and the cleanup, as SetDropMarker(-1) below resets the member.
  // It is -1 when there is nowhere to drop, and the parent is still told so through iOrder.
  const int position = m_nDropPos;
  if (notify) {
    m_pressedItem.mask |= HDI_ORDER;
    m_pressedItem.iOrder = position;
    NMHEADERA note{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), HDN_ENDDRAG}, m_nPressed, 1, &m_pressedItem};
    const LRESULT refused = ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
    if (!refused && position >= 0) {
      std::vector<int> order = DisplayOrder();
      const int from = OrderOf(m_nPressed);
      if (from >= 0) {
        order.erase(order.begin() + from);
        // The position counts gaps with the item still in place, so it shifts by one once an item
        // to its left is erased. Moving item 1 of {0, 1, 2, 3} to position 3 inserts at 2 and
        // gives {0, 2, 1, 3}.
        order.insert(order.begin() + (position > from ? position - 1 : position), m_nPressed);
        SetOrderArray(static_cast<int>(order.size()), order.data());
      }
    }
  }
  if (m_pDragWnd) m_pDragWnd->DestroyWindow();
  m_pDragWnd = nullptr;
  // The state is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once.
  m_bDragging = FALSE;
  m_bButtonDown = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  SetDropMarker(-1);
  Invalidate();
}

// ---- mouse messages ----

LRESULT CODHeaderCtrl::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  m_ptPress = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  HDHITTESTINFO hit{m_ptPress, 0, -1};
  HitTest(&hit);
  m_nPressed = hit.iItem;
  m_nPressedFlags = hit.flags;
  if (!ValidIndex(m_nPressed)) return Default();
  m_nPressedOrder = OrderOf(m_nPressed);
  m_bPressedResizable = !(m_records[static_cast<size_t>(m_nPressed)].nFlags & OD_HEADERITEM::kFixedWidth);
  // Filled afresh on each press, since EndColumnDrag adds the order to the mask. The text lives in
  // a member buffer because the drag notifications and the picture use this item after the handler
  // returns.
  m_pressedItem = HDITEMA{};
  m_pressedItem.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH | HDI_BITMAP | HDI_IMAGE | HDI_LPARAM;
  m_pressedItem.pszText = m_szPressedText;
  m_pressedItem.cchTextMax = sizeof m_szPressedText;
  GetItem(m_nPressed, &m_pressedItem);
  if (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
    // Returning without Default keeps the press from the common control, so it starts no resizing
    // of a fixed-width item.
    if (!m_bPressedResizable) return 0;
    ConfineDivider(m_nPressed);
    m_bDividerDrag = TRUE;
    return Default();
  }
  // This only arms a column drag; OnMouseMove starts it once the mouse has moved far enough.
  m_bButtonDown = TRUE;
  return Default();
}

LRESULT CODHeaderCtrl::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The threshold is half the system drag size: if that is 4, a move of 3 pixels starts the drag.
  if (!m_bDragging && m_bButtonDown && (GetStyle() & HDS_DRAGDROP) && ValidIndex(m_nPressed) &&
      (std::abs(p.x - m_ptPress.x) > GetSystemMetrics(SM_CXDRAG) / 2 ||
       std::abs(p.y - m_ptPress.y) > GetSystemMetrics(SM_CYDRAG) / 2))
    BeginColumnDrag();
  // During a column drag the moves are kept from the common control.
  if (!m_bDragging) return Default();
  ClientToScreen(&p);
  TrackColumnDrag(p);
  return 0;
}

LRESULT CODHeaderCtrl::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  ::ClipCursor(nullptr);
  if (m_bDragging) {
    EndColumnDrag(TRUE);
    return 0;
  }
  const BOOL divider = m_bDividerDrag;
  m_bDividerDrag = FALSE;
  m_bButtonDown = FALSE;
  if (ValidIndex(m_nPressed) && !divider) {
    RECT r{};
    GetItemRect(m_nPressed, &r);
    InvalidateRect(&r, FALSE);
  }
  const LRESULT result = Default();
  // Runs after Default so that the common control has finished its own handling of the release
  // before the widths are shared out.
  if (divider && m_nFitMode) FitToWidth(m_nPressed);
  return result;
}

// ---- sharing the parent's width ----

void CODHeaderCtrl::FitToWidth(int item) {
  CWnd* parent = GetParent();
  if (!m_hWnd || !parent) return;
  RECT client{};
  parent->GetClientRect(&client);
  if (client.right <= 0) return;
  const std::vector<int> order = DisplayOrder();
  std::vector<int> widths, fitted;
  std::vector<Limits> limits;
  int sumMinimum = 0;
  for (int index : order) {
    OD_HEADERITEM record;
    GetItemEx(index, &record);
    limits.push_back({record.nMinWidth, record.nMaxWidth > 0 ? record.nMaxWidth : kNoMaximum});
    widths.push_back(ItemWidth(index));
    sumMinimum += record.nMinWidth;
  }
  // The items never get less than their minimums together: minimums of 360 in a client 300 wide
  // make the target 360, wider than the parent.
  const int target = std::max(static_cast<int>(client.right), sumMinimum);
  int room = target;
  const int given = item >= 0 ? OrderOf(item) : -1;
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    const auto k = static_cast<size_t>(i);
    // Items up to the given one keep their widths and use up room; the rest share what remains. If
    // the given item is last or absent, nothing after it could absorb the change, so all items
    // share.
    if (given >= 0 && given < static_cast<int>(order.size()) - 1 && i <= given) {
      if (i == given) {
        int minimumAfter = 0;
        for (size_t j = k + 1; j < order.size(); ++j) minimumAfter += limits[j].minimum;
        widths[k] = std::clamp(widths[k], limits[k].minimum, std::max(limits[k].minimum, limits[k].maximum));
        // Leaves the following items at least their minimums: with room 300 and 80 needed after
        // it, the item is cut to 220, though not below its own minimum.
        widths[k] = std::max(limits[k].minimum, std::min(widths[k], room - minimumAfter));
      }
      room -= widths[k];
    } else {
      fitted.push_back(i);
    }
  }
  int sum = 0;
  for (int i : fitted) sum += widths[static_cast<size_t>(i)];
  int total = 0;
  for (int i : fitted) {
    const auto k = static_cast<size_t>(i);
    // Shares follow the present widths: 100 and 200 in a room of 450 become 150 and 300. If all
    // widths are zero, the room is split equally.
    const int share = sum > 0 ? widths[k] * room / sum : room / static_cast<int>(fitted.size());
    widths[k] = std::clamp(share, limits[k].minimum, std::max(limits[k].minimum, limits[k].maximum));
    total += widths[k];
  }
  // What rounding and the limits left over goes one pixel at a time.
  for (bool changed = true; total != room && changed;) {
    // A pass that changes nothing means every item is at its limit, which ends the loop even if
    // the total still misses the room. Three widths of 50 in a room of 100 become 33 each, and the
    // first then gets the missing pixel.
    changed = false;
    for (int i : fitted) {
      if (total == room) break;
      const auto k = static_cast<size_t>(i);
      if (total < room && widths[k] < limits[k].maximum) {
        ++widths[k];
        ++total;
        changed = true;
      } else if (total > room && widths[k] > limits[k].minimum) {
        --widths[k];
        --total;
        changed = true;
      }
    }
  }
  for (size_t k = 0; k < order.size(); ++k)
    if (widths[k] != ItemWidth(order[k])) SetItemWidth(order[k], widths[k]);
}
