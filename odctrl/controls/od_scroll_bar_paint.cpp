// CODScrollBarCtrl's layout, hit test and drawing: flat parts in the bar's colours, or pieces of a
// skin picture stretched into place.
#include <algorithm>

#include "od_buffer_dc.h"
#include "od_scroll_bar.h"

namespace {

// Lets the layout code work on one axis: from and to run along the bar, while the other axis
// always spans the client. A horizontal client of 200 by 16 with from 16 and to 60 gives {16, 0,
// 60, 16}.
RECT Along(bool horizontal, const RECT& client, int from, int to) {
  return horizontal ? RECT{from, client.top, to, client.bottom} : RECT{client.left, from, client.right, to};
}

}  // namespace

// Measures everything afresh on each call, so GetPartRect and HitTest follow a resize or a new
// position without any cached geometry to refresh. Before the window exists the client is empty
// and the track has length 0.
CODScrollBarCtrl::Layout CODScrollBarCtrl::ComputeLayout() const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  Layout l{};
  l.start = m_bHorizontal ? client.left : client.top;
  l.end = m_bHorizontal ? client.right : client.bottom;
  l.trackStart = l.start + m_nBarThickness;
  // In a bar shorter than its two arrows the track collapses to length 0 instead of going
  // negative: length 20 with thickness 16 would end the track at 4, so it ends at 16.
  l.trackEnd = std::max(l.trackStart, l.end - m_nBarThickness);
  const int track = l.trackEnd - l.trackStart;
  l.thumbLength = ComputeThumbLength(track);
  const bool dragging = m_bThumbDragged;
  // During a drag the thumb follows the track position, which may differ from m_nPos until the
  // drag ends.
  const int pos = dragging ? m_nTrackPos : m_nPos;
  // A page covering the whole range leaves no positions to move through: the thumb rests at the
  // track's start instead of dividing by zero.
  const double fraction = m_nMaxPos > m_nMinPos
                              ? std::clamp(static_cast<double>(pos - m_nMinPos) / (m_nMaxPos - m_nMinPos), 0.0, 1.0)
                              : 0.0;
  // The thumb travels over the track less its own length. With a 200 pixel bar, thickness 16 and
  // thumb 40, the track is 168 and the travel 128, so position 50 of 0..100 puts the thumb at 16 +
  // 64 = 80. A thumb longer than the track has no travel and stays at the track's start.
  l.thumbStart = l.trackStart + static_cast<int>(std::max(0, track - l.thumbLength) * fraction);
  return l;
}

int CODScrollBarCtrl::ComputeThumbLength(int trackLength) const {
  // The system's thumb width stands for any mode other than the two below. m_nThumbSize is pixels
  // in the fixed mode and a percentage of the track in the proportional one: 30 on a track of 168
  // gives 50.4, cut to 50.
  int length = GetSystemMetrics(SM_CXHTHUMB);
  if (m_nThumbMode == kThumbFixed) length = m_nThumbSize;
  else if (m_nThumbMode == kThumbProportional)
    length = static_cast<int>(static_cast<float>(trackLength) * m_nThumbSize * 0.01f);
  // The minimum applies in every mode, so a small percentage still leaves a thumb that can be
  // grabbed.
  return std::max(length, m_nMinThumbLength);
}

// The page areas are what the thumb leaves of the track, so either is empty when the thumb touches
// that end. Any part without a case of its own, the background included, gets the whole client.
RECT CODScrollBarCtrl::GetPartRect(int part) const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  const Layout l = ComputeLayout();
  switch (part) {
    case kFirstArrow: return Along(m_bHorizontal, client, l.start, l.trackStart);
    // Measured back from the bar's end and not from trackEnd, so the arrow keeps its full
    // thickness even when the track has collapsed.
    case kSecondArrow: return Along(m_bHorizontal, client, l.end - m_nBarThickness, l.end);
    case kPageBefore: return Along(m_bHorizontal, client, l.trackStart, l.thumbStart);
    case kPageAfter: return Along(m_bHorizontal, client, l.thumbStart + l.thumbLength, l.trackEnd);
    case kThumb: return Along(m_bHorizontal, client, l.thumbStart, l.thumbStart + l.thumbLength);
    default: return client;
  }
}

// The order of the tests matters: in a very short bar the parts overlap, and the arrows win over
// the thumb. Codes of a vertical bar are raised by kHitVertical, except the thumb's, which is the
// same for both orientations.
int CODScrollBarCtrl::HitTest(POINT point) const {
  const int base = m_bHorizontal ? 0 : kHitVertical;
  auto in = [&](int part) {
    const RECT r = GetPartRect(part);
    // PtInRect leaves out the right and bottom edges, so a pixel on the border of two neighbouring
    // parts belongs to only one of them.
    return PtInRect(&r, point) != FALSE;
  };
  if (in(kFirstArrow)) return base + kFirstArrow;
  if (in(kSecondArrow)) return base + kSecondArrow;
  if (in(kThumb)) return kHitThumb;
  RECT client{};
  GetClientRect(&client);
  const Layout l = ComputeLayout();
  const RECT track = Along(m_bHorizontal, client, l.trackStart, l.trackEnd);
  if (!PtInRect(&track, point)) return kHitNone;
  // The thumb has been ruled out above, so its start alone separates the two page areas: with a
  // thumb at 80..120, point 50 is before it and point 150 after it.
  return base + ((m_bHorizontal ? point.x : point.y) >= l.thumbStart ? kPageAfter : kPageBefore);
}

void CODScrollBarCtrl::OnPaint() {
  // Constructing the paint DC validates the update region; without it Windows would keep sending
  // WM_PAINT. The drawing itself goes through the client DC that Redraw opens, so the whole bar is
  // drawn and not just the invalid area.
  CPaintDC dc(this);
  Redraw();
}

void CODScrollBarCtrl::Redraw() {
  // Redraw can also be called outside WM_PAINT, so it checks for itself that there is a live
  // window, that the bar is shown and that drawing is not held back.
  if (!m_hWnd || !m_bVisible || !m_bRedraw || !::IsWindow(m_hWnd)) return;
  RECT client{};
  GetClientRect(&client);
  CClientDC target(this);
  CODBufferDC buffer;
  if (!buffer.Create(&target, client)) return;
  const UINT windowOff = IsWindowEnabled() ? 0 : kDisabled;
  // Shares the buffer by reference and turns a part's client rectangle into buffer coordinates, so
  // every part must be drawn before the buffer is flushed.
  auto draw = [&](int part, UINT state) {
    OD_SBPART record{&buffer, buffer.ToBuffer(GetPartRect(part)), part, state};
    DrawPart(&record);
  };
  // The background covers the whole client and must come first, as the other parts are painted
  // over it.
  OD_SBPART background{&buffer, buffer.ToBuffer(client), kBackground, windowOff};
  DrawPart(&background);
  // HitTest raises the codes of a vertical bar, so the stored hit is normalized before it serves
  // as a part number. Only a pressed page area is drawn separately; an idle one is just
  // background.
  if (m_bTrackPressed) draw(Normalize(m_nPressedHit), kPressed);
  // Pressed and hot exclude each other here, while disabled is added to either. A disabled window
  // disables both arrows whatever their own flags say.
  auto arrowState = [&](int part, BOOL pressed, BOOL enabled) {
    UINT state = windowOff | (enabled ? 0 : kDisabled);
    if (pressed) state |= kPressed;
    else if (m_nHotPart == part) state |= kHot;
    return state;
  };
  draw(kFirstArrow, arrowState(kFirstArrow, m_bFirstArrowPressed, m_bFirstArrowEnabled));
  draw(kSecondArrow, arrowState(kSecondArrow, m_bSecondArrowPressed, m_bSecondArrowEnabled));
  UINT thumb = windowOff | (m_bSecondArrowEnabled ? 0 : kDisabled);
  // A dragged thumb under the cursor carries both pressed and hot; DrawSkinPart tests pressed
  // first, so the drag look wins.
  if (m_bThumbDragged) thumb |= kPressed;
  if (m_nHotPart == kHitThumb) thumb |= kHot;
  draw(kThumb, thumb);
  buffer.Flush(TRUE);
}

void CODScrollBarCtrl::DrawPart(OD_SBPART* part) {
  if (HasSkin()) DrawSkinPart(*part);
  else DrawFlatPart(*part);
}

// Draws straight into the caller's DC with no buffer. State 0 is the normal look, and the bar's
// orientation plays no part because both skin tables hold the same size-box squares.
void CODScrollBarCtrl::DrawSizeBox(CDC* dc, const RECT& rect, int part) {
  OD_SBPART record{dc, rect, part, 0};
  DrawPart(&record);
}

// ---- Flat drawing ----

namespace {

void DrawArrow(CDC* dc, const RECT& r, int part, bool horizontal, bool disabled) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // The arrow scales with the shorter side but never drops below 2. In a 16 by 16 part the size is
  // 4 and the centre 8, so a first horizontal arrow has its tip at (6, 8) and its back corners at
  // (10, 4) and (10, 12).
  const int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  POINT p[3];
  const bool first = part == CODScrollBarCtrl::kFirstArrow;
  if (horizontal) {
    const int tip = first ? cx - size / 2 : cx + size / 2, back = first ? tip + size : tip - size;
    p[0] = {tip, cy}, p[1] = {back, cy - size}, p[2] = {back, cy + size};
  } else {
    const int tip = first ? cy - size / 2 : cy + size / 2, back = first ? tip + size : tip - size;
    p[0] = {cx, tip}, p[1] = {cx - size, back}, p[2] = {cx + size, back};
  }
  const COLORREF colour = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  CBrush brush(colour);
  CPen pen(PS_SOLID, 1, colour);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->Polygon(p, 3);
  // The old objects go back before the pen and brush are destroyed at the end of the function,
  // since GDI objects must not be deleted while selected in a DC.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

void DrawCheckered(CDC* dc, const RECT& r, COLORREF track) {
  WORD rows[8];
  // Neighbouring rows have complementary bits, which makes the one-pixel checkerboard. Each row is
  // a WORD because the bitmap's scan lines are word aligned, though only eight pixels are used.
  for (int i = 0; i < 8; ++i) rows[i] = static_cast<WORD>(i % 2 ? 0xAA : 0x55);
  CBitmap pattern;
  pattern.CreateBitmap(8, 8, 1, 1, rows);
  CBrush brush;
  brush.CreatePatternBrush(&pattern);
  // A monochrome pattern brush takes its colours from the DC: 0 bits use the text colour and 1
  // bits the background colour. Both are put back afterwards because the DC is the caller's.
  const COLORREF oldText = dc->SetTextColor(0x7F7F7F);
  const COLORREF oldBk = dc->SetBkColor(track);
  dc->FillRect(&r, &brush);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
}

}  // namespace

// Of the state flags, flat drawing uses pressed and disabled for the arrows and disabled for the
// thumb; hot changes nothing here.
void CODScrollBarCtrl::DrawFlatPart(const OD_SBPART& part) {
  CDC* dc = part.pDC;
  const RECT& r = part.rect;
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  switch (part.nPart) {
    case kBackground: dc->FillSolidRect(&r, m_crTrack); break;
    case kPageBefore: case kPageAfter: DrawCheckered(dc, r, m_crTrack); break;
    case kFirstArrow: case kSecondArrow:
      dc->FillSolidRect(&r, m_crFace);
      // Shadow on all four edges makes the pressed arrow look pushed in, against the raised look
      // of a highlight at top left.
      if (part.nState & kPressed) dc->Draw3dRect(&r, m_crShadow, m_crShadow);
      else dc->Draw3dRect(&r, highlight, m_crShadow);
      DrawArrow(dc, r, part.nPart, m_bHorizontal, part.nState & kDisabled);
      break;
    case kThumb: {
      dc->FillSolidRect(&r, m_crFace);
      dc->Draw3dRect(&r, highlight, m_crShadow);
      if (part.nState & kDisabled) break;
      // Four grips across the middle, two pixels wide and three apart.
      const int centre = m_bHorizontal ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
      for (int i = 0; i < 4; ++i) {
        // With the centre at 50 the grips start at 41, 46, 51 and 56, and the last ends at 58.
        const int at = centre - 9 + i * 5;
        RECT grip = m_bHorizontal ? RECT{at, r.top + 3, at + 2, r.bottom - 3} : RECT{r.left + 3, at, r.right - 3, at + 2};
        // Drops each grip that would stick out of the thumb or be too thin to show. A thumb of
        // length 10 keeps only the two inner grips, and one less than 8 pixels across has none.
        if (grip.right - grip.left >= 2 && grip.bottom - grip.top >= 2 && at >= (m_bHorizontal ? r.left : r.top) &&
            at + 2 <= (m_bHorizontal ? r.right : r.bottom))
          dc->Draw3dRect(&grip, highlight, m_crShadow);
      }
      break;
    }
    case kSizeBoxRight: case kSizeBoxLeft: dc->FillSolidRect(&r, m_crFace); break;
    default: break;
  }
}

// ---- Skin ----

void CODScrollBarCtrl::SetSkin(int arrowLength, int arrowThickness, int thumbEnd, int thumbThickness) {
  m_skinSizes[kArrowLength] = arrowLength;
  m_skinSizes[kArrowThickness] = arrowThickness;
  m_skinSizes[kThumbEnd] = thumbEnd;
  m_skinSizes[kThumbThickness] = thumbThickness;
  // The table is derived from the four sizes, so it must be rebuilt whenever they change, and only
  // after all of them are stored.
  ComputeSkinTable();
}

// The skin picture, one column per state (normal, hot, pressed), from the top: the vertical bar's
// two arrows (thickness wide, length high), the horizontal bar's two (length wide, thickness
// high), the vertical and the horizontal track, the vertical thumb's near end, middle and far end
// (thumb thickness across, end size along), the horizontal thumb's three, and the two size-box
// squares side by side.
void CODScrollBarCtrl::ComputeSkinTable() {
  const int a = m_skinSizes[kArrowLength], t = m_skinSizes[kArrowThickness];
  const int e = m_skinSizes[kThumbEnd], k = m_skinSizes[kThumbThickness];
  // A negative left edge marks a slot without a picture, which DrawSkinPart skips.
  for (auto& orientation : m_skinRects)
    for (auto& state : orientation)
      for (RECT& slot : state) slot = RECT{-1, -1, -1, -1};
  // Each offset is the previous one plus the height of the rows before it. With a 17, t 16, e 5
  // and k 14 they are vTrack 66, hTrack 83, vThumb 99, hThumb 114 and sizeBox 156.
  const int vTrack = 2 * a + 2 * t, hTrack = vTrack + a, vThumb = hTrack + t, hThumb = vThumb + 3 * e;
  const int sizeBox = hThumb + 3 * k;
  for (int s = 0; s < 3; ++s) {
    RECT* h = m_skinRects[0][s];
    RECT* v = m_skinRects[1][s];
    // The state picks the column, whose width depends on the piece: with a 17 and t 16, the hot
    // vertical arrow is {16, 0, 32, 17} and the hot horizontal one {17, 34, 34, 50}.
    v[kFirstArrow] = {s * t, 0, s * t + t, a};
    v[kSecondArrow] = {s * t, a, s * t + t, 2 * a};
    h[kFirstArrow] = {s * a, 2 * a, s * a + a, 2 * a + t};
    h[kSecondArrow] = {s * a, 2 * a + t, s * a + a, 2 * a + 2 * t};
    v[kPageBefore] = v[kPageAfter] = v[kBackground] = {s * t, vTrack, s * t + t, vTrack + a};
    h[kPageBefore] = h[kPageAfter] = h[kBackground] = {s * a, hTrack, s * a + a, hTrack + t};
    v[kThumb] = {s * k, vThumb, s * k + k, vThumb + e};
    v[kSlotThumbMiddle] = {s * k, vThumb + e, s * k + k, vThumb + 2 * e};
    v[kSlotThumbFarEnd] = {s * k, vThumb + 2 * e, s * k + k, vThumb + 3 * e};
    h[kThumb] = {s * e, hThumb, s * e + e, hThumb + k};
    h[kSlotThumbMiddle] = {s * e, hThumb + k, s * e + e, hThumb + 2 * k};
    h[kSlotThumbFarEnd] = {s * e, hThumb + 2 * k, s * e + e, hThumb + 3 * k};
    // The size boxes have a single look, so the same squares go into every state and both
    // orientations.
    for (RECT* table : {h, v}) {
      table[kSizeBoxRight] = {0, sizeBox, t, sizeBox + t};
      table[kSizeBoxLeft] = {t, sizeBox, 2 * t, sizeBox + t};
    }
  }
}

void CODScrollBarCtrl::DrawSkinPart(const OD_SBPART& part) {
  // The picture has no disabled column, so a disabled part uses the normal one even when it is
  // also pressed or hot.
  const int state = (part.nState & kDisabled) ? 0 : (part.nState & kPressed) ? 2 : (part.nState & kHot) ? 1 : 0;
  const RECT* table = m_skinRects[m_bHorizontal ? 0 : 1][state];
  // The range test must come before the table is read, as the part number is used as an index.
  if (part.nPart < 0 || part.nPart >= kSkinSlots || table[part.nPart].left < 0) return;
  // COLORONCOLOR drops surplus pixels when a piece is shrunk instead of combining them, which
  // keeps its colours intact.
  const HDC dc = part.pDC->GetSafeHdc();
  ::SetStretchBltMode(dc, COLORONCOLOR);
  if (part.nPart != kThumb) {
    m_skin.DrawStretched(dc, &table[part.nPart], &part.rect);
    return;
  }
  // The thumb's ends keep their size; the middle stretches between them.
  const RECT& r = part.rect;
  // On a thumb too short for both ends they share its length: with an end size of 5 and a thumb of
  // 6, each end gets 3 and the middle is empty.
  const int end = std::min(m_skinSizes[kThumbEnd], (m_bHorizontal ? r.right - r.left : r.bottom - r.top) / 2);
  RECT nearEnd = r, middle = r, farEnd = r;
  if (m_bHorizontal) {
    nearEnd.right = middle.left = r.left + end;
    farEnd.left = middle.right = r.right - end;
  } else {
    nearEnd.bottom = middle.top = r.top + end;
    farEnd.top = middle.bottom = r.bottom - end;
  }
  m_skin.DrawStretched(dc, &table[kThumb], &nearEnd);
  m_skin.DrawStretched(dc, &table[kSlotThumbMiddle], &middle);
  m_skin.DrawStretched(dc, &table[kSlotThumbFarEnd], &farEnd);
}
