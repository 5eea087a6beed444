// CODCaption's painting: the bar's background, its buttons and title text, the width it needs, and the
// regions its title pictures cover or leave open.
#include "od_caption.h"

#include "od_mem_dc.h"

namespace {

// Start at the left, end at the right, the centre tiled between them, all `height` high at `top`.
void TitleRects(const RECT& bar, const CODImage* pictures, int top[3], RECT out[3]) {
  // Takes the pictures in the order kStart, kCenter, kEnd. In a bar from 0 to 300 with ends 40 and
  // 60 wide, the centre gets 40 to 240.
  const SIZE start = pictures[0].GetSize(), centre = pictures[1].GetSize(), end = pictures[2].GetSize();
  out[0] = RECT{bar.left, top[0], bar.left + start.cx, top[0] + start.cy};
  out[2] = RECT{bar.right - end.cx, top[2], bar.right, top[2] + end.cy};
  out[1] = RECT{out[0].right, top[1], out[2].left, top[1] + centre.cy};
}

// Takes ownership of `part`: it either becomes the total or is merged into it and deleted. A null
// part is skipped, so callers can pass on a failed or empty result.
void AddRegion(HRGN* total, HRGN part) {
  if (!part) return;
  if (!*total) {
    *total = part;
    return;
  }
  CombineRgn(*total, *total, part, RGN_OR);
  DeleteObject(part);
}

}  // namespace

void CODCaption::DrawBackground(CDC* dc, const RECT& bar) {
  // Any mode other than 1 also ends here, since LoadTitlePictures then leaves the start picture
  // empty.
  if (m_nBkMode == 0 || m_pictures[kStart].IsEmpty()) {
    RECT area = bar;
    m_gradient.Fill(dc, &area, 0, -1, 0);
    return;
  }
  const int state = m_bInactive ? 1 : 0;
  int top[3] = {bar.top, bar.top, bar.top};
  RECT places[3];
  TitleRects(bar, m_pictures, top, places);
  // Set before drawing so the centre repeats across its rectangle; the two region methods set it
  // again for the same reason.
  m_pictures[kCenter].SetDrawMode(CODImage::kTiled);
  m_pictures[kStart].Draw(dc, &places[0], state);
  m_pictures[kEnd].Draw(dc, &places[2], state);
  m_pictures[kCenter].Draw(dc, &places[1], state);
}

void CODCaption::DrawButton(CDC* dc, const RECT& place, CODImage& picture, int state) {
  // Button strips hold normal, hover, pressed and inactive; an inactive bar shows the last at rest.
  const int shown = m_bInactive && state == 0 ? 3 : state;
  RECT at = place;
  picture.Draw(dc, &at, shown);
}

void CODCaption::Draw(CDC* dc, const RECT& bar) {
  if (!dc || IsRectEmpty(&bar)) return;
  DrawBackground(dc, bar);
  // Laid out by the pictures really shown, so a zoom picture of another width gets its own room.
  const Layout at = Place(bar, true);
  if (at.hasSysMenu) {
    RECT icon = at.sysMenu;
    m_pictures[kSysMenu].Draw(dc, &icon, m_bInactive ? 1 : 0);
  }
  if (at.hasClose) DrawButton(dc, at.close, m_pictures[kExitBtn], m_states[kClose]);
  if (at.hasMax) DrawButton(dc, at.max, Shown(kMaxBtn), m_states[kMax]);
  if (at.hasMin) DrawButton(dc, at.min, Shown(kMinBtn), m_states[kMin]);
  int right = bar.right;
  // The title ends at the leftmost button present. With the icon ending at 30, a text offset of 6
  // and the minimise button starting at 230, it gets 36 to 230.
  for (const auto& [has, rect] : {std::pair{at.hasClose, at.close}, {at.hasMax, at.max}, {at.hasMin, at.min}})
    if (has) right = std::min(right, static_cast<int>(rect.left));
  RECT text{(at.hasSysMenu ? at.sysMenu.right : bar.left) + m_look.places[kTextPos].x, bar.top, right, bar.bottom};
  // Buttons that leave no room for the title end the painting here, before a buffer is made.
  if (IsRectEmpty(&text)) return;
  CODMemDC buffer(dc, &text, TRUE);
  m_text.Draw(&buffer, &text);
}

// Adds up offsets and widths by the style bits. A text 100 wide at offset 6, with an icon 16 wide
// at 14 and a close button 20 wide at 4, needs 160.
int CODCaption::GetRequiredWidth(CDC* dc) {
  int width = m_look.places[kTextPos].x + m_text.Measure(dc).cx;
  if (m_dwStyle & WS_SYSMENU)
    width += m_look.places[kSysMenuPos].x + m_pictures[kSysMenu].GetSize().cx + m_look.places[kExitBtnPos].x +
             m_pictures[kExitBtn].GetSize().cx;
  if (m_dwStyle & WS_MAXIMIZEBOX) width += m_look.places[kMaxBtnPos].x + MaxPicture(true).GetSize().cx;
  if (m_dwStyle & WS_MINIMIZEBOX) width += m_look.places[kMinBtnPos].x + MinPicture(true).GetSize().cx;
  return width;
}

HRGN CODCaption::GetVisibleRegion(const RECT& bar) {
  // A gradient bar, or one without a centre picture, is visible as a whole.
  if (m_nBkMode == 0 || m_pictures[kCenter].IsEmpty()) return CreateRectRgnIndirect(&bar);
  int top[3];
  for (int i = 0; i < 3; ++i) top[i] = bar.top + (bar.bottom - bar.top - m_pictures[i].GetSize().cy) / 2;
  RECT places[3];
  TitleRects(bar, m_pictures, top, places);
  m_pictures[kCenter].SetDrawMode(CODImage::kTiled);
  HRGN total = nullptr;
  // Frame 0, the active look, shapes the region even when the bar is inactive.
  for (int i = 0; i < 3; ++i) AddRegion(&total, m_pictures[i].GetRegion(&places[i], 0));
  // The caller gets an empty region rather than null when no picture gave one.
  return total ? total : CreateRectRgn(0, 0, 0, 0);
}

HRGN CODCaption::GetTransparentRegion(const RECT& bar) {
  if (m_nBkMode == 0 || m_pictures[kCenter].IsEmpty()) return nullptr;
  // The same tops as in DrawBackground, so the open areas fall where the pictures are painted.
  int top[3] = {bar.top, bar.top, bar.top};
  RECT places[3];
  TitleRects(bar, m_pictures, top, places);
  m_pictures[kCenter].SetDrawMode(CODImage::kTiled);
  HRGN total = nullptr;
  for (int i = 0; i < 3; ++i) AddRegion(&total, m_pictures[i].GetTransparentRegion(&places[i], 0));
  return total;
}
