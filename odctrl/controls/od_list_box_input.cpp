// CODListBox under the person's hands and on the screen: creation, mouse and key selection with
// their notifications, scrolling, and painting the items.
#include <algorithm>
#include <cstring>

#include "od_list_box.h"
#include "od_theme.h"

// Turns mouse and key messages into selection changes, tells the parent about them, and paints the
// visible items. Mouse handlers find the item with ItemFromPoint, change the selected bits and ask
// for a repaint; clicks then notify the parent, while hovering does not. Keys move the selection
// from the first selected item and scroll the new one into view. OnDraw reads the same bits and
// the hot item, working in document coordinates whereas GetItemRect answers in client coordinates.
BEGIN_MESSAGE_MAP(CODListBox, CODScrollCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_SETFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

int CODListBox::OnCreate(LPCREATESTRUCT create) {
  if (CODNcMgrWnd::OnCreate(create) == -1) return -1;
  ApplyTheme();
  CRect client;
  GetClientRect(&client);
  m_client = CSize(client.Width(), client.Height());
  m_line = CSize(kLineSize, kLineSize);
  m_nItemHeight = kDefaultItemHeight;
  if (GetStyle() & LBS_OWNERDRAWFIXED) {
    // The owner's answer holds: a fixed-height owner-drawn list keeps the height it was given.
    MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()), 0, 0, static_cast<UINT>(m_nItemHeight), 0};
    // The structure goes out holding the default height, so a parent that ignores the message
    // leaves it unchanged; an answer of 0 is disregarded too.
    if (CWnd* owner = GetParent()) owner->SendMessage(WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    if (measure.itemHeight > 0) m_nItemHeight = static_cast<int>(measure.itemHeight);
  }
  SetScrollSizes(MM_TEXT, CSize(m_nHorizontalExtent, 0), m_client, m_line);
  m_font = ODDefaultFont(-12);
  ODMarkWindow(m_hWnd, kODListBoxMark);
  return 0;
}

void CODListBox::OnDestroy() {
  m_items.clear();
  CODScrollCtrl::OnDestroy();
}

void CODListBox::OnSize(UINT type, int cx, int cy) {
  // The base class handles the new size first; the scroll sizes are then worked out from the
  // resulting client area.
  CODScrollCtrl::OnSize(type, cx, cy);
  UpdateScrollSizes();
}

void CODListBox::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  CODScrollCtrl::OnHScroll(code, pos, bar);
}

void CODListBox::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  CODScrollCtrl::OnVScroll(code, pos, bar);
}

void CODListBox::OnSetFocus(CWnd*) {
  Default();
  Repaint();
}

BOOL CODListBox::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  // TRUE ends the handling here, so no other cursor replaces the arrow.
  return TRUE;
}

// ---- Mouse ----

void CODListBox::OnLButtonDown(UINT flags, CPoint point) {
  Default();
  SetFocus();
  const int item = ItemFromPoint(point.x, point.y);
  if (item < 0) {
    Repaint();
    return;
  }
  const DWORD style = GetStyle();
  Item& it = *m_items[item];
  // With LBS_MULTIPLESEL every click toggles one item and Shift and Control play no part, as this
  // test comes first.
  if (style & LBS_MULTIPLESEL) {
    it.dwState ^= kSelected;
  } else if ((style & LBS_EXTENDEDSEL) && (flags & MK_CONTROL)) {
    it.dwState ^= kSelected;
    m_nAnchorItem = item;
  } else if ((style & LBS_EXTENDEDSEL) && (flags & MK_SHIFT)) {
    ClearSelection();
    // The anchor is not moved, so successive Shift clicks span from the same item. With the anchor
    // at 3, a click on 6 selects 3 to 6, and one on 1 then selects 1 to 3. Without an anchor the
    // range starts at item 0.
    const int anchor = m_nAnchorItem >= 0 ? m_nAnchorItem : 0;
    for (int i = std::min(anchor, item); i <= std::max(anchor, item); ++i) m_items[i]->dwState |= kSelected;
  } else {
    ClearSelection();
    it.dwState |= kSelected;
    if (style & LBS_EXTENDEDSEL) m_nAnchorItem = item;
  }
  // Both codes go out after the selection bits are final, so the parent can query them. The item
  // reference is not used from here on, since the parent may delete the item while handling them.
  Notify(kNotifyItemClick);
  Notify(LBN_SELCHANGE);
  Repaint();
}

void CODListBox::OnLButtonUp(UINT, CPoint) { Default(); }

void CODListBox::OnLButtonDblClk(UINT, CPoint) {
  Notify(LBN_DBLCLK);
  Default();
}

void CODListBox::OnMouseMove(UINT, CPoint point) {
  const int item = ItemFromPoint(point.x, point.y);
  // Mouse moves within one item end here, which spares a repaint for each of them. Leaving the
  // items makes the hot item -1 but keeps the selection.
  if (item == m_nHotItem) return;
  m_nHotItem = item;
  // The selection follows the mouse, silently; a list of several selections keeps them.
  if (item >= 0 && !(GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) {
    ClearSelection();
    m_items[item]->dwState |= kSelected;
  }
  Repaint();
}

// ---- Keys ----

void CODListBox::OnKeyDown(UINT key, UINT, UINT) {
  Default();
  // Shift and Control come before clicks that extend a selection; they leave it as it is.
  if (GetCount() == 0 || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return;
  const int first = GetCurSel();
  ClearSelection();
  int next = first;
  // Both arrows wrap round. With five items, Up from item 0 or from no selection goes to 4, and
  // Down from item 4 or from none goes to 0. Any other key keeps next at the first selected item,
  // so a multiple selection shrinks to that one.
  if (key == VK_UP) next = first <= 0 ? GetCount() - 1 : first - 1;
  else if (key == VK_DOWN) next = first < 0 || first >= GetCount() - 1 ? 0 : first + 1;
  if (next < 0) {
    Repaint();
    return;
  }
  m_items[next]->dwState |= kSelected;
  m_nHotItem = next;
  ScrollIntoView(next, first);
  // A key that leaves the selection on the same first item, such as an arrow in a list of one,
  // tells the parent nothing.
  if (next != first) Notify(LBN_SELCHANGE);
  Repaint();
}

// The first item shows the top, the last its own place; others move two rows the way they went.
void CODListBox::ScrollIntoView(int index, int previous) {
  RECT r{};
  GetItemRect(index, &r);
  CRect client;
  GetClientRect(&client);
  // A row that is wholly visible never causes scrolling.
  if (r.top >= 0 && r.bottom <= client.bottom) return;
  const CPoint pos = GetDeviceScrollPosition();
  // For a row in the middle, with 12-pixel rows and y = 36, going down leads to 60 and going up to
  // 12.
  int y = pos.y;
  if (index == 0) y = 0;
  else if (index == GetCount() - 1) y = GetItemHeight(index) * index;
  else y += (index > previous ? 2 : -2) * GetItemHeight(index);
  ScrollToDevicePosition(CPoint(pos.x, y));
}

// ---- Painting ----

void CODListBox::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  const CPoint pos = GetDeviceScrollPosition();
  CRect area = client;
  // Moves the client rectangle to the part of the document now showing, so the fill covers exactly
  // what is visible.
  area.OffsetRect(pos);
  dc->FillSolidRect(&area, m_colours[kNormalBk]);
  dc->SetBkMode(TRANSPARENT);
  CFont font;
  font.CreateFontIndirect(&m_font);
  CFont* oldFont = dc->SelectObject(&font);
  IMAGEINFO info{};
  // Images in a list share one size, so the first one's measurements serve for all. With no list
  // or an empty one this is false and no room is kept for images.
  const BOOL images = m_images.GetSafeHandle() && m_images.GetImageInfo(0, &info);
  const int imageWidth = images ? info.rcImage.right - info.rcImage.left : 0;
  // Starts at the first visible item, so rows scrolled off the top cost nothing; the max turns an
  // empty list's -1 into 0.
  for (int i = std::max(GetTopIndex(), 0); i < GetCount(); ++i) {
    RECT r{};
    GetItemRect(i, &r);
    if (r.top >= client.bottom) break;
    CRect cell(r);
    cell.OffsetRect(pos);  // the buffer is drawn in document coordinates
    const Item& item = *m_items[i];
    // The hovered item, and any other selected one, in the selection's colours.
    const BOOL lit = i == m_nHotItem || (item.dwState & kSelected);
    dc->FillSolidRect(&cell, m_colours[lit ? kSelBk : kNormalBk]);
    int textLeft = cell.left + 2;
    if (images && (item.nFlags & kHasImage) && item.nImage >= 0) {
      const int top = cell.top + (cell.Height() - (info.rcImage.bottom - info.rcImage.top)) / 2;
      // The selected look depends on the item's own bit, not on lit, so an item that is merely
      // hovered keeps its normal image.
      m_images.Draw(dc, item.nImage, CPoint(cell.left + m_nImageIndent, top),
                    (item.dwState & kSelected) ? ILD_SELECTED : ILD_NORMAL);
      textLeft = cell.left + m_nImageIndent + imageWidth + 2;
    }
    // Only the text is skipped; the row's background and image are already painted.
    if (!item.text) continue;
    dc->SetTextColor(m_colours[lit ? kSelText : kNormalText]);
    CRect text(textLeft, cell.top, cell.right, cell.bottom);
    dc->DrawText(item.text->c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  }
  // The local font must be out of the DC before its destructor deletes it at the end of this
  // method.
  dc->SelectObject(oldFont);
}
