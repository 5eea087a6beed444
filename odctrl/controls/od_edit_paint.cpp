// CODEdit on the screen: where each byte index lies, which one is under a point, scrolling the
// caret into view, and painting the background, text or password pictures, caret and border.
#include <algorithm>

#include "gdi_scope.h"
#include "od_edit.h"

namespace {

// The edit's font, made for one drawing or measuring pass.
class SelectedFont : public tarvo::gdi_scope::SelectedObject {
 public:
  SelectedFont(HDC dc, const LOGFONTA& font) : SelectedObject(dc, CreateFontIndirectA(&font)) {}
};

// Counts bytes, not characters, and answers 0 for an empty or negative run without touching the
// DC.
int Width(HDC dc, const char* text, int count) {
  if (count <= 0) return 0;
  SIZE size{};
  GetTextExtentPoint32A(dc, text, count, &size);
  return size.cx;
}

}  // namespace

// The client area less the border: where background and text go.
RECT CODEdit::TextArea() const {
  // GetClientRect puts left and top at 0, so the result starts at the border width itself. A 100
  // by 20 client with a border of 1 gives (1,1)-(99,19). A negative border width counts as none.
  RECT r{};
  ::GetClientRect(m_hWnd, &r);
  const int width = std::max(m_values[kBorderWidth], 0);
  InflateRect(&r, -width, -width);
  return r;
}

// The x of a byte index inside the text area, before scrolling.
int CODEdit::CaretX(int index) const {
  // A password shows one equal cell per byte, so a double-byte character takes two cells. With an
  // 8-pixel picture, spacing 1 and caret width 1 a cell is 8 + 2 + 1 = 11, and index 3 lies at 2 +
  // 33 = 35.
  if (IsPassword()) {
    if (m_values[kUsePasswordImage] && !m_passwordImage.IsEmpty())
      return m_nTextLeft + index * (m_passwordImage.GetSize().cx + 2 * m_nPasswordImageSpacing + m_values[kCaretWidth]);
    HDC dc = ::GetDC(nullptr);
    int width = 0;
    {
      // The inner block ends the font object's life before the DC it is selected into is released.
      SelectedFont font(dc, m_font);
      width = Width(dc, &m_chPassword, 1);
    }
    ::ReleaseDC(nullptr, dc);
    return m_nTextLeft + index * width;
  }
  HDC dc = ::GetDC(nullptr);
  int width = 0;
  {
    SelectedFont font(dc, m_font);
    // The whole run up to `index` is measured at once, so the index must stand on a character
    // boundary.
    width = Width(dc, m_text.c_str(), index);
  }
  ::ReleaseDC(nullptr, dc);
  return m_nTextLeft + width;
}

// The byte index before the character under x (inside the text area); a point inside a
// double-byte character lands before it.
int CODEdit::HitTest(int x) const {
  // Returns the first character whose right edge lies past x. With 8-pixel characters, a left
  // margin of 2 and no scroll the edges are 10, 18 and so on, so x = 12 gives index 1. Left of the
  // text it gives 0, past the last edge the text's length. The caller subtracts the text area's
  // left first. Each step measures the text from its start again.
  const int length = static_cast<int>(m_text.size());
  for (int at = 0; at < length; at += std::max(CharLenAt(at), 1)) {
    const int end = at + std::max(CharLenAt(at), 1);
    if (CaretX(end) - m_nScrollX > x) return at;
  }
  return length;
}

void CODEdit::ScrollToCaret() {
  if (!GetSafeHwnd()) return;
  const RECT area = TextArea();
  // CaretX already includes the left margin, so taking it off here leaves that much room at the
  // right for the caret itself.
  const int visible = area.right - area.left - m_nTextLeft;
  const int x = CaretX(m_nCaret);
  // Text that fits again, after a deletion for example, goes back to no scroll, so nothing stays
  // hidden at the left.
  if (CaretX(static_cast<int>(m_text.size())) <= visible) {
    m_nScrollX = 0;
    return;
  }
  // Scrolls by the least that shows the caret. With visible = 98, a caret at 120 sets the scroll
  // to 22; moving it back to 10 then sets the scroll to 8, which puts the caret at the left
  // margin.
  if (x - m_nScrollX > visible) m_nScrollX = x - visible;
  else if (x - m_nScrollX < m_nTextLeft) m_nScrollX = std::max(x - m_nTextLeft, 0);
}

// ---- painting ----

void CODEdit::OnPaint() {
  CPaintDC paint(this);
  RECT client{};
  GetClientRect(&client);
  // Declared after the paint DC, so it is destroyed first, while the DC it was made from still
  // exists.
  CODMemDC dc(&paint, &client);
  const RECT area = TextArea();
  // The order matters: the background must cover the area because WM_ERASEBKGND clears nothing,
  // and the text goes over it. The border takes the whole client rectangle, not the inner area.
  DrawBackground(&dc, area);
  DrawContent(&dc, area);
  DrawBorder(&dc, client);
}

void CODEdit::DrawBorder(CDC* dc, const RECT& rect) {
  RECT r = rect;
  m_border.DrawBorder(dc, &r, m_bMouseOver);
}

void CODEdit::DrawBackground(CDC* dc, const RECT& area) {
  const BOOL enabled = IsWindowEnabled();
  CWnd* parent = GetParent();
  // The see-through and pictured backgrounds each need something to draw. Without a parent, a
  // drawn snapshot or a loaded picture the code goes on to the solid fill, so the area does not
  // stay unpainted.
  if (m_values[kBackMode] == 2 && parent) {
    CClientDC parentDC(parent);
    RECT window{};
    GetWindowRect(&window);
    parent->ScreenToClient(&window);
    const int width = std::max(m_values[kBorderWidth], 0);
    // The same inset as TextArea, here in the parent's coordinates, so that the piece of the
    // parent matches the area being filled.
    InflateRect(&window, -width, -width);
    if (m_snapshot.Draw(dc, &parentDC, area, window)) return;
  }
  if (m_values[kBackMode] == 1 && !m_backImage.IsEmpty()) {
    RECT r = area;
    m_backImage.Draw(dc, &r, enabled ? 0 : 1);
    return;
  }
  dc->FillSolidRect(&area, static_cast<COLORREF>(m_values[enabled ? kBackColour : kDisabledBackColour]));
}

void CODEdit::TakeParentSnapshot(CDC* parentDC) {
  CWnd* parent = GetParent();
  if (m_values[kBackMode] != 2 || !parent || !parentDC || !GetSafeHwnd()) return;
  RECT window{};
  GetWindowRect(&window);
  parent->ScreenToClient(&window);
  const int width = std::max(m_values[kBorderWidth], 0);
  InflateRect(&window, -width, -width);
  // The size starts at 0,0 and the place in the parent travels separately. An edit at (50,30) of
  // 100 by 20 with a border of 1 passes 98 by 18 and the point (51,31).
  const RECT size{0, 0, window.right - window.left, window.bottom - window.top};
  m_snapshot.Capture(parentDC, size, POINT{window.left, window.top});
}

void CODEdit::DrawContent(CDC* dc, const RECT& area) {
  // The same test as in CaretX. The two must stay alike, or the caret and clicks would be reckoned
  // in other cells than those drawn.
  if (IsPassword() && m_values[kUsePasswordImage] && !m_passwordImage.IsEmpty()) DrawPasswordImages(dc, area);
  else DrawText(dc, area);
}

void CODEdit::DrawText(CDC* cdc, const RECT& area) {
  HDC dc = cdc->GetSafeHdc();
  const int saved = SaveDC(dc);
  // Scrolled text starts left of the area and may end right of it; the clip keeps it off the
  // border.
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SelectedFont font(dc, m_font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  const int top = area.top + (area.bottom - area.top - metrics.tmHeight) / 2;
  const int left = area.left + m_nTextLeft - m_nScrollX;
  // One mask character per byte keeps every index into m_text good for `shown` too.
  const std::string shown = IsPassword() ? std::string(m_text.size(), m_chPassword) : m_text;
  const COLORREF text = static_cast<COLORREF>(m_values[IsWindowEnabled() ? kTextColour : kDisabledTextColour]);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  if (!HasSel()) {
    TextOutA(dc, left, top, shown.c_str(), static_cast<int>(shown.size()));
  } else {
    // The length may be negative, so only its size counts and m_nSelStart is taken as the left
    // end. Start 2 and length 3 in 8 bytes draw the runs 0-2, 2-5 and 5-8.
    const int start = m_nSelStart, end = m_nSelStart + std::abs(m_nSelLen);
    TextOutA(dc, left, top, shown.c_str(), start);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, static_cast<COLORREF>(m_values[kSelBackColour]));
    SetTextColor(dc, static_cast<COLORREF>(m_values[kSelTextColour]));
    // The run is placed by CaretX, the measure HitTest uses, so the highlight's edges fall where
    // the caret would stand.
    TextOutA(dc, area.left + CaretX(start) - m_nScrollX, top, shown.c_str() + start, end - start);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    TextOutA(dc, area.left + CaretX(end) - m_nScrollX, top, shown.c_str() + end, static_cast<int>(shown.size()) - end);
  }
  DrawCaret(dc, area.left + CaretX(m_nCaret) - m_nScrollX, top, metrics.tmHeight);
  RestoreDC(dc, saved);
}

void CODEdit::DrawPasswordImages(CDC* cdc, const RECT& area) {
  HDC dc = cdc->GetSafeHdc();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  const SIZE image = m_passwordImage.GetSize();
  // Must equal the cell width in CaretX. The strip for the caret comes first, then spacing,
  // picture and spacing.
  const int cell = m_values[kCaretWidth] + 2 * m_nPasswordImageSpacing + image.cx;
  const int top = area.top + (area.bottom - area.top - image.cy) / 2;
  // Without a selection both ends are -1, and no index passes the test in the loop.
  const int selFrom = HasSel() ? m_nSelStart : -1, selTo = HasSel() ? m_nSelStart + std::abs(m_nSelLen) : -1;
  for (int i = 0; i < static_cast<int>(m_text.size()); ++i) {
    const int left = area.left + m_nTextLeft + i * cell - m_nScrollX;
    if (i >= selFrom && i < selTo) cdc->FillSolidRect(left, area.top, cell, area.bottom - area.top,
                                                       static_cast<COLORREF>(m_values[kSelBackColour]));
    // With a caret width and spacing of 1, an 8-pixel picture and a margin of 2, byte 2 has its
    // cell at 24 and its picture from 26 to 34; the next cell starts at 35.
    RECT at{left + m_values[kCaretWidth] + m_nPasswordImageSpacing, top, 0, 0};
    at.right = at.left + image.cx;
    at.bottom = at.top + image.cy;
    m_passwordImage.Draw(cdc, &at, 0);
  }
  DrawCaret(dc, area.left + CaretX(m_nCaret) - m_nScrollX, top, image.cy);
  RestoreDC(dc, saved);
}

// The screen point under the caret's foot, where a menu asked for from the keyboard opens.
POINT CODEdit::CaretMenuPoint() const {
  const RECT area = TextArea();
  HDC dc = ::GetDC(nullptr);
  TEXTMETRICA metrics{};
  {
    SelectedFont font(dc, m_font);
    GetTextMetricsA(dc, &metrics);
  }
  ::ReleaseDC(nullptr, dc);
  // Repeats DrawText's vertical centring, so the point falls at the foot of the caret drawn with
  // the text.
  const int top = area.top + (area.bottom - area.top - metrics.tmHeight) / 2;
  POINT at{area.left + CaretX(m_nCaret) - m_nScrollX, top + metrics.tmHeight};
  ::ClientToScreen(m_hWnd, &at);
  return at;
}

// The caret, inverting what lies under it, while it shows.
void CODEdit::DrawCaret(HDC dc, int x, int top, int height) {
  if (!m_bCaretOn || !m_bFocused) return;
  HPEN pen = CreatePen(PS_SOLID, m_values[kCaretWidth], static_cast<COLORREF>(m_values[kCaretColour]));
  HGDIOBJ old = SelectObject(dc, pen);
  const int oldMode = SetROP2(dc, R2_NOT);
  MoveToEx(dc, x, top, nullptr);
  LineTo(dc, x, top + height);
  // The old mode and pen go back before the deletion, since GDI does not delete a pen that is
  // still selected.
  SetROP2(dc, oldMode);
  SelectObject(dc, old);
  DeleteObject(pen);
}
