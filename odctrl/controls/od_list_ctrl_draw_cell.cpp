// CODListCtrl's cells: the descriptor a cell is drawn from, and its parts (image, check box,
// label) left to right, or the parent's drawing of an owner-drawn cell.
#include <algorithm>
#include <cstring>

#include "od_list_ctrl.h"

// Paints one cell by flattening its record into an ODLCITEM and then drawing image, check box and
// label from left to right. CellOf sets a mask bit for a part just when the cell has it, and
// DrawCell and its helpers go by that mask. The image and check helpers return the width they
// took, which DrawCell adds to its left edge before it calls the next one. The descriptor's text
// points into the caller's buffer, so that buffer must outlive it. An owner-drawn cell goes to the
// parent instead.
ODLCITEM CODListCtrl::CellOf(int item, const ODLCRECORD& record, int column, char* text, int size) const {
  ODLCITEM d;
  d.mask = ODLCIF_STATE | ODLCIF_USERVALUE | ODLCIF_LEVEL;
  d.item = item;
  d.subItem = column;
  d.state = record.state;
  d.userValue = record.userValue;
  d.level = record.level;
  d.rowColor = record.rowColor;
  d.previewHeight = record.previewHeight;
  ODLCCELL cell;
  std::string_view view;
  // A column without a cell still yields the row's fields, but with the part bits clear no image,
  // check box or label is drawn.
  if (!record.cells.CellView(column, &cell, &view)) return d;
  d.image = cell.image;
  d.image2 = cell.image2;
  d.check = cell.check;
  d.textColor = cell.color;
  if (cell.image >= 0) d.mask |= ODLCIF_IMAGE;
  if (cell.image2 >= 0) d.mask |= ODLCIF_IMAGE2;
  if (cell.check >= 0) d.mask |= ODLCIF_CHECK;
  if (cell.color >= 0) d.mask |= ODLCIF_TEXTCOLOR;
  if (cell.length >= 0 && text && size > 0) {
    // One byte is kept for the terminator, so a 256-byte buffer takes at most 255 bytes of text
    // and a longer one is cut.
    const size_t n = std::min(view.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, view.data(), n);
    text[n] = '\0';
    d.text = text;
    d.textSize = static_cast<int>(n);
    d.mask |= ODLCIF_TEXT;
  }
  return d;
}

int CODListCtrl::DrawCell(CDC* cdc, const RECT& rect, const ODLCITEM& cell) {
  // Either the item's state or the style of the whole list hands the cell over. The parent's
  // answer is not read, and the width reported is 0.
  if ((cell.state & ODLCIS_OWNERDRAW) || (OwnStyle() & ODLCS_OWNERDRAW)) {
    NM_ODLCDRAWCELL note{{}, cell, cdc->GetSafeHdc(), rect};
    note.hdr.code = static_cast<UINT>(ODLCN_DRAWCELL);
    NotifyParent(&note.hdr);
    return 0;
  }
  int left = rect.left;
  int used = DrawCellImage(cdc, left, rect.top, rect.right, rect.bottom, cell);
  // The gap is added only after a part that took room: an image 16 wide with a gap of 3 moves left
  // by 19. Zero with the image bit set means the image could not be drawn, and the rest of the
  // cell is left out; zero without the bit just means no room is reserved.
  if (used) left += used + m_cellGap;
  else if (cell.mask & ODLCIF_IMAGE) return 0;
  used = DrawCellCheck(cdc, left, rect.top, rect.right, rect.bottom, cell);
  if (used) left += used + m_cellGap;
  else if (cell.mask & ODLCIF_CHECK) return 0;
  return DrawCellText(cdc, left, rect.top, rect.right, rect.bottom, cell);
}

int CODListCtrl::DrawCellImage(CDC* cdc, int left, int top, int right, int bottom, const ODLCITEM& cell) {
  // A column may reserve the image's room, so that cells without an image keep their labels in
  // line with the others.
  if (!(cell.mask & ODLCIF_IMAGE)) return (GetColumnFlags(cell.subItem) & ODLCCF_RESERVEIMAGE) ? m_imageWidth : 0;
  if (right - left < 1 || !m_cellStrip) return 0;
  // Which states draw the image selected (2) or highlighted (4), by the cell-image style.
  UINT variant = TWSTRIP_KEYED;
  const UINT state = cell.state;
  switch (m_imageStyle) {
    case 1: if (state & ODLCIS_SELECTED) variant |= TWSTRIP_HIGHLIGHTED; break;
    case 2: if (state & ODLCIS_CARET) variant |= TWSTRIP_SELECTED; break;
    case 3:
      if (state & ODLCIS_CARET) variant |= TWSTRIP_SELECTED;
      if (state & ODLCIS_SELECTED) variant |= TWSTRIP_HIGHLIGHTED;
      break;
    // For other style values the item's own state bits choose the variant, independent of
    // selection and caret.
    default:
      if (state & ODLCIS_IMAGEVAR2) variant |= TWSTRIP_SELECTED;
      if (state & ODLCIS_IMAGEVAR4) variant |= TWSTRIP_HIGHLIGHTED;
      break;
  }
  // Centres the image, one pixel lower than the exact middle: top 0, bottom 20 and height 16 give
  // 10 - 8 + 1 = 3.
  const int y = (top + bottom) / 2 - m_imageHeight / 2 + 1;
  m_cellStrip->DrawImage(cdc, cell.image, left, y, variant);
  // The second image goes over the first at the same place, so the width counts once.
  if (cell.mask & ODLCIF_IMAGE2) m_cellStrip->DrawImage(cdc, cell.image2, left, y, variant);
  return m_imageWidth;
}

namespace {

// The frame-control state of a check state, and whether it carries a red cross.
UINT CheckLook(int check, bool* cross) {
  *cross = check == 2 || check == 3 || check == 6 || check == 7;
  // From 0 to 7 the value works like bits: 1 is checked, 2 is the cross, 4 makes it a radio
  // button. So 7 is a checked radio button with a cross, and a value outside the range is a plain
  // empty box.
  switch (check) {
    case 1: case 3: return DFCS_BUTTONCHECK | DFCS_CHECKED;
    case 4: case 6: return DFCS_BUTTONRADIO;
    case 5: case 7: return DFCS_BUTTONRADIO | DFCS_CHECKED;
    default: return DFCS_BUTTONCHECK;
  }
}

}  // namespace

int CODListCtrl::DrawCellCheck(CDC* cdc, int left, int top, int right, int bottom, const ODLCITEM& cell) {
  if (!(cell.mask & ODLCIF_CHECK)) return (GetColumnFlags(cell.subItem) & ODLCCF_RESERVECHECK) ? m_checkWidth : 0;
  HDC dc = cdc->GetSafeHdc();
  const int y = (top + bottom) / 2 - m_checkHeight / 2;
  // With a filled strip the check value is an image index, and neither the system's frame nor the
  // cross is drawn.
  if (m_checkStrip && m_checkStrip->GetCount() > 0) {
    m_checkStrip->DrawImage(cdc, cell.check, left, y, TWSTRIP_KEYED);
    return m_checkWidth;
  }
  bool cross = false;
  RECT box{left, y, left + m_checkWidth, y + m_checkHeight};
  ::DrawFrameControl(dc, &box, DFC_BUTTON, CheckLook(cell.check, &cross) | m_checkFlags);
  if (cross) {
    // The cross on a radio button sits one pixel further right: a box from 10 to 23 gives 12 to 23
    // instead of 11 to 22.
    const int shift = cell.check >= 4 ? 1 : 0;
    RECT in{box.left + 1 + shift, box.top + 1, box.right - 1 + shift, box.bottom - 1};
    HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    // The old pen has to be selected back before DeleteObject, since GDI does not delete a pen
    // that a device context still holds.
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, in.left, in.top, nullptr);
    ::LineTo(dc, in.right, in.bottom);
    ::MoveToEx(dc, in.left, in.bottom, nullptr);
    ::LineTo(dc, in.right, in.top);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  return m_checkWidth;
}

int CODListCtrl::DrawCellText(CDC* cdc, int left, int top, int right, int bottom, const ODLCITEM& cell) {
  static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  const UINT align = GetColumnFlags(cell.subItem) & ODLCCF_ALIGNMASK;
  // The no-text value is turned away here, before the alignment bits serve as an index into
  // kAlign.
  if (align == ODLCCF_NOTEXT || !(cell.mask & ODLCIF_TEXT) || cell.textSize <= 0) return 0;
  HDC dc = cdc->GetSafeHdc();
  SIZE size{};
  ::GetTextExtentPoint32A(dc, cell.text, cell.textSize, &size);
  RECT label{left, top, right, bottom};
  ::DrawTextA(dc, cell.text, cell.textSize, &label, kAlign[align] | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The width is capped by the room: a text of 120 in a room of 80 reports 80, and a negative room
  // reports 0.
  return std::max(0, std::min(static_cast<int>(size.cx), right - left));
}
