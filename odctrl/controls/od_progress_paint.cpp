// CODProgressCtrl's painting: the background, the bar in its look, the border, and the caption
// drawn once on the bar and once beside it, each through its own clip.
#include <algorithm>
#include <cmath>

#include "od_progress.h"

namespace {

// Draws the whole control in one pass: OnPaint hands a memory DC to DrawBackground, DrawBar and
// DrawBorder in that order, so the border lies on top. DrawBar turns the position and the snake's
// tail into fractions, picks one of the looks and finishes with the caption. BarRect is the shared
// geometry: it maps fractions to pixels for the four directions, and the picture looks and the
// caption's clips rest on it.
constexpr double kPi = 3.14159265358979323846;

int Span(const RECT& r, bool vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }

}  // namespace

void CODProgressCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  if (!paint.RectVisible(&client)) return;
  // Selecting copies the region, so the control goes on owning its handle.
  if (m_hClipRegion) paint.SelectClipRgn(CRgn::FromHandle(m_hClipRegion));
  CODMemDC dc(&paint, &client);
  RECT inner = client;
  ::InflateRect(&inner, -m_nBorderWidth, -m_nBorderWidth);
  DrawBackground(&dc, &inner);
  DrawBar(&dc, &inner);
  DrawBorder(&dc, &client);
}

// Claims the erase as done, since OnPaint covers the background and a separate erase would
// flicker.
BOOL CODProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CODProgressCtrl::DrawBackground(CDC* dc, RECT* rect) {
  if (m_nBkMode == kBkParent) {
    if (CWnd* parent = GetParent()) {
      CRect inParent;
      GetWindowRect(&inParent);
      parent->ScreenToClient(&inParent);
      // The same inset as in OnPaint, so that the parent's area matches the inner rectangle in
      // size and place.
      inParent.DeflateRect(m_nBorderWidth, m_nBorderWidth);
      CClientDC parentDC(parent);
      m_snapshot.Draw(dc, &parentDC, *rect, inParent);
      return;
    }
  }
  if (m_nBkMode == kBkImage && !m_bkImage.IsEmpty()) {
    m_bkImage.Draw(dc, rect, 0);
    return;
  }
  dc->FillSolidRect(rect, m_colours[kBackground]);
}

void CODProgressCtrl::DrawBorder(CDC* dc, RECT* rect) { m_border.DrawBorder(dc, rect, m_bHover); }

// The part of the bar between two fractions of it, measured from its start side (the left, or
// the bottom of a vertical bar; the other end when reversed).
RECT CODProgressCtrl::BarRect(const RECT& r, double from, double to) const {
  const bool vertical = m_dwOwnStyle & kVertical;
  const int span = Span(r, vertical);
  // With a span of 200, fractions 0.25 and 0.5 give a = 50 and b = 100: left + 50 to left + 100,
  // or right - 100 to right - 50 when reversed.
  const int a = static_cast<int>(from * span), b = static_cast<int>(to * span);
  if (vertical)
    return (m_dwOwnStyle & kReversed) ? RECT{r.left, r.top + a, r.right, r.top + b}
                                      : RECT{r.left, r.bottom - b, r.right, r.bottom - a};
  return (m_dwOwnStyle & kReversed) ? RECT{r.right - b, r.top, r.right - a, r.bottom}
                                    : RECT{r.left + a, r.top, r.left + b, r.bottom};
}

void CODProgressCtrl::DrawBar(CDC* dc, RECT* rect) {
  const bool vertical = m_dwOwnStyle & kVertical, reversed = m_dwOwnStyle & kReversed;
  m_gradient.SetDirection(vertical ? (reversed ? CODGradientFill::kTopToBottom : CODGradientFill::kBottomToTop)
                                   : (reversed ? CODGradientFill::kRightToLeft : CODGradientFill::kLeftToRight));
  const double fraction = Fraction(m_nPos);
  // The tail shapes the gradient and the rectangle used for the caption; the other looks get the
  // head's fraction alone and draw from the start.
  const double tail = (m_dwOwnStyle & kSnake) ? Fraction(m_nSnakeTail) : 0.0;
  RECT bar = BarRect(*rect, tail, fraction);
  // A picture look without a loaded picture ends in the gradient branch.
  if (m_nPrgMode == kBarImage && !m_barImage.IsEmpty()) {
    DrawBarImage(dc, *rect, fraction);
  } else if (m_nPrgMode == kGrowImage && !m_growImage.IsEmpty()) {
    DrawGrowImage(dc, *rect, fraction);
  } else if (m_nPrgMode == kBlocks) {
    m_blocks.Draw(dc, *rect, static_cast<int>(fraction * Span(*rect, vertical)));
  } else {
    m_gradient.SetColors(m_colours[kBarStart], m_colours[kBarEnd]);
    const int span = Span(*rect, vertical);
    const int from = static_cast<int>(tail * span);
    m_gradient.Fill(dc, rect, from, static_cast<int>(fraction * span), 0);
  }
  DrawCaption(dc, *rect, bar);
}

void CODProgressCtrl::DrawBarImage(CDC* dc, const RECT& rect, double fraction) {
  if (!m_bkImage.IsEmpty()) m_bkImage.Draw(dc, const_cast<RECT*>(&rect), 0);
  const SIZE size = m_barImage.GetSize();
  const bool vertical = m_dwOwnStyle & kVertical;
  // The marker's leading edge stands 2 pixels beyond the position.
  const RECT head = BarRect(rect, 0, fraction);
  RECT marker{};
  if (vertical) {
    const int x = rect.left + (rect.right - rect.left - size.cx) / 2;
    const int lead = (m_dwOwnStyle & kReversed) ? head.bottom + 2 : head.top - 2;
    marker = (m_dwOwnStyle & kReversed) ? RECT{x, lead - size.cy, x + size.cx, lead}
                                        : RECT{x, lead, x + size.cx, lead + size.cy};
  } else {
    const int y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
    // With a bar from 0 to 200 at one half and a picture 20 wide, the lead is 102 and the marker
    // covers 82 to 102; reversed, the lead is 98 and it covers 98 to 118. At the very start it
    // covers -18 to 2, so it slides in gradually.
    const int lead = (m_dwOwnStyle & kReversed) ? head.left - 2 : head.right + 2;
    marker = (m_dwOwnStyle & kReversed) ? RECT{lead, y, lead + size.cx, y + size.cy}
                                        : RECT{lead - size.cx, y, lead, y + size.cy};
  }
  m_barImage.Draw(dc, &marker, 0);
}

// The growing picture is stretched over the whole bar and shown as far as the position.
void CODProgressCtrl::DrawGrowImage(CDC* dc, const RECT& rect, double fraction) {
  const RECT shown = BarRect(rect, 0, fraction);
  if (shown.right <= shown.left || shown.bottom <= shown.top) return;
  // The clip, not the stretching, follows the position, so the picture keeps its scale while it is
  // uncovered. The saved DC lets the clip be undone.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&shown);
  const int mode = m_growImage.SetDrawMode(CODImage::kStretched);
  m_growImage.Draw(dc, const_cast<RECT*>(&rect), 0);
  m_growImage.SetDrawMode(mode);
  dc->RestoreDC(saved);
}

// Where the caption's bottom centre stands: the middle, or against the bar's end, shifted by the
// alignment bits, for the caption turned by the text angle.
POINT CODProgressCtrl::CaptionPlace(CDC* dc, const RECT& rect, const RECT& bar, const std::string& text) {
  // Measures with the font now in the DC, so DrawCaption must have selected the turned font first.
  const SIZE size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  const double angle = m_nTextAngle * 10 * kPi / 1800;
  const double s = std::sin(angle), c = std::cos(angle);
  // The turned text's extent on the screen, and the step from its middle to its bottom centre.
  const int wide = static_cast<int>(std::abs(size.cx * c) + std::abs(size.cy * s));
  // A text of 60 by 12 turned by 90 degrees is 12 wide and 60 high, and its bottom centre lies 6
  // to the right of its middle; unturned, it lies 6 below.
  const int high = static_cast<int>(std::abs(size.cx * s) + std::abs(size.cy * c));
  const POINT toBottom{static_cast<int>(size.cy / 2.0 * s), static_cast<int>(size.cy / 2.0 * c)};
  POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  if (m_dwOwnStyle & kFollowBar) {
    if (m_dwOwnStyle & kVertical)
      middle.y = (m_dwOwnStyle & kReversed) ? bar.bottom - high / 2 : bar.top + high / 2;
    else
      middle.x = (m_dwOwnStyle & kReversed) ? bar.left + wide / 2 : bar.right - wide / 2;
  }
  // These bits override the place at the bar's end, and an end bit wins over a start bit of the
  // same axis.
  if (m_dwOwnStyle & kCaptionStartX) middle.x = rect.left + wide / 2;
  if (m_dwOwnStyle & kCaptionEndX) middle.x = rect.right - wide / 2;
  if (m_dwOwnStyle & kCaptionStartY) middle.y = rect.top + high / 2;
  if (m_dwOwnStyle & kCaptionEndY) middle.y = rect.bottom - high / 2;
  // Keeps the text inside the rectangle sideways. If it is too wide, say 60 in a bar from 0 to 50,
  // both bounds become 30 and the text starts at the left edge.
  middle.x = std::clamp(middle.x, rect.left + wide / 2, std::max(rect.left + wide / 2, rect.right - wide / 2));
  return POINT{middle.x + toBottom.x, middle.y + toBottom.y};
}

void CODProgressCtrl::DrawCaptionText(CDC* dc, POINT at, const std::string& text, COLORREF colour, HRGN clip) {
  const int saved = dc->SaveDC();
  // RGN_AND narrows the clip already in force instead of replacing it; RestoreDC brings back both
  // clip and colour.
  if (clip) dc->SelectClipRgn(CRgn::FromHandle(clip), RGN_AND);
  dc->SetTextColor(colour);
  dc->TextOut(at.x, at.y, text.c_str(), static_cast<int>(text.size()));
  dc->RestoreDC(saved);
}

void CODProgressCtrl::DrawCaption(CDC* dc, const RECT& rect, const RECT& bar) {
  const std::string text = GetCaption();
  if (text.empty()) return;
  LOGFONTA turned = m_font;
  // GDI counts these angles in tenths of a degree, and in its default graphics mode both fields
  // must be equal.
  turned.lfEscapement = turned.lfOrientation = m_nTextAngle * 10;
  CFont font;
  font.CreateFontIndirect(&turned);
  CFont* oldFont = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // CaptionPlace answers a bottom centre point, which fits this alignment alone.
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_BOTTOM);
  const POINT at = CaptionPlace(dc, rect, bar, text);
  if (m_dwOwnStyle & kFollowBar) {
    DrawCaptionText(dc, at, text, m_colours[kTextOnBar], nullptr);
  } else if (m_colours[kText] == m_colours[kTextOnBar]) {
    DrawCaptionText(dc, at, text, m_colours[kText], nullptr);
  } else {
    // Clip regions are in device units: the memory DC's origin is moved to the client's corner.
    POINT origin{};
    ::GetViewportOrgEx(dc->m_hDC, &origin);
    POINT window{};
    ::GetWindowOrgEx(dc->m_hDC, &window);
    // With a window origin of 10 and a viewport origin of 0, dx is -10, and x = 30 becomes device
    // 20.
    const int dx = origin.x - window.x, dy = origin.y - window.y;
    HRGN onBar = CreateRectRgn(bar.left + dx, bar.top + dy, bar.right + dx, bar.bottom + dy);
    HRGN beside = CreateRectRgn(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
    CombineRgn(beside, beside, onBar, RGN_DIFF);
    // Both passes write at the same point, so a letter crossing the bar's edge changes colour
    // exactly there.
    DrawCaptionText(dc, at, text, m_colours[kTextOnBar], onBar);
    DrawCaptionText(dc, at, text, m_colours[kText], beside);
    DeleteObject(onBar);
    DeleteObject(beside);
  }
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
  // The font must leave the DC before CFont's destructor deletes it.
  dc->SelectObject(oldFont);
}
