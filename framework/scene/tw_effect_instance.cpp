// CTWEffectInstance: advancing, drawing and hit-testing the sprites of one running effect.
#include "tw_effect_instance.h"

#include <algorithm>
#include <new>

#include "rect_values.h"
#include "tw_effect_draw.h"

namespace {

using tarvo::rects::Empty;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Frames are compared by address, not by content. The cell counts only when both sprites have one,
// because Compute clears hasCell but leaves the rectangle of an earlier tick in place.
bool SameSprite(const CTWEffectInstance::Sprite& a, const CTWEffectInstance::Sprite& b) {
  return a.x == b.x && a.y == b.y && a.frame == b.frame && a.level == b.level && a.hasCell == b.hasCell &&
         (!a.hasCell || SameRect(a.cell, b.cell));
}

}  // namespace

// An empty `into` has no position, so it is replaced and not stretched. A zeroed start joined with
// {50,60,80,90} gives {50,60,80,90}; stretching would give {0,0,80,90}.
void UnionInto(RECT* into, const RECT& rect) {
  if (Empty(rect)) return;
  if (Empty(*into)) {
    *into = rect;
    return;
  }
  into->left = std::min(into->left, rect.left);
  into->top = std::min(into->top, rect.top);
  into->right = std::max(into->right, rect.right);
  into->bottom = std::max(into->bottom, rect.bottom);
}

CTWEffectInstance::CTWEffectInstance(CTWEffectDef* def) { SetDefinition(def); }

CTWEffectInstance::~CTWEffectInstance() { delete[] m_pSprites; }

// The definition is borrowed and has to outlive its use here, since sprites point into its frames.
// The array has one sprite for each track present now; if it can't be allocated the count stays 0
// and Tick reports nothing. The effect is left stopped, while the notify target and callback are
// kept.
void CTWEffectInstance::SetDefinition(CTWEffectDef* def) {
  delete[] m_pSprites;
  m_pSprites = nullptr;
  m_nSprites = 0;
  m_pDef = def;
  const int tracks = def ? def->m_arrTracks.GetCount() : 0;
  if (tracks > 0 && (m_pSprites = new (std::nothrow) Sprite[tracks])) {
    m_nSprites = tracks;
    // Far off the area, so that the first tick reports the first sprite as changed.
    m_pSprites[0].x = -10000;
  }
  m_bRunning = 0;
  m_dwStart = 0;
  m_nCellCounter = -1;
}

// Starting again while running sets the clock back to 0 ms. The sprites keep their last state
// until the next Tick.
void CTWEffectInstance::Start() {
  if (!m_pDef) return;
  m_bRunning = 1;
  m_dwStart = GetTickCount();
}

// The sprites keep their frames, so Draw and HitTest still see them; of the readers here, only
// GetBounds looks at the running flag.
void CTWEffectInstance::Stop() {
  if (!m_pDef) return;
  m_bRunning = 0;
  m_dwStart = 0;
}

void CTWEffectInstance::SetNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  m_hNotify = window, m_nNotifyMsg = message, m_wNotify = wParam, m_lNotify = lParam;
}

void CTWEffectInstance::SetCallback(Callback callback, DWORD value1, DWORD value2) {
  m_pCallback = callback, m_dwValue1 = value1, m_dwValue2 = value2;
}

// The flag is cleared first, so the window and the callback find the effect stopped and may start
// it again. SendMessageA returns after the message has been handled, and Tick goes on reading
// members afterwards, so neither handler may delete the instance.
void CTWEffectInstance::OnFinished() {
  m_bRunning = 0;
  if (m_hNotify && m_nNotifyMsg) SendMessageA(m_hNotify, m_nNotifyMsg, m_wNotify, m_lNotify);
  if (m_pCallback) m_pCallback(this, m_dwValue1, m_dwValue2);
}

// Works from the definition and the elapsed time without touching the stored sprites, which lets
// DrawAt show any moment. On false the output may be partly written and must be dropped. The
// path's end is not asked for, so a path that has stopped does not end the track.
bool CTWEffectInstance::Compute(int i, DWORD elapsed, int x, int y, Sprite* sprite) const {
  const CTWEffectTrack* track = m_pDef->m_arrTracks.GetAt(i);
  int ended = 0;
  const int index = CTWEffectDef::FrameAt(track, elapsed, nullptr, &ended);
  if (ended || index < 0 || index >= track->frameCount || !track->frames[index].picture) return false;
  const TWEffectFrame& frame = track->frames[index];
  POINT path;
  CTWEffectDef::PathAt(&path, track, elapsed, nullptr);
  sprite->x = static_cast<short>(track->baseX + x + frame.dx + path.x);
  sprite->y = static_cast<short>(track->baseY + y + frame.dy + path.y);
  sprite->level = track->level & 0xFF;
  // Plain and keyed frames take the low byte of the track's level. Higher modes ask LevelAt, and
  // only for them can the end of the level end the track.
  if (frame.drawMode > kEffectKeyed) {
    sprite->level = static_cast<DWORD>(CTWEffectDef::LevelAt(track, elapsed, &ended));
    if (ended) return false;
  }
  sprite->frame = &frame;
  sprite->hasCell = false;
  // One field holds either a small number or the address of a RECT kept by the definition. Zero
  // and 1 to 499 are numbers; everything else is read as an address.
  const bool numbered = frame.source == 0 || (frame.source >= kFirstCell && frame.source <= kLastCell);
  if (!numbered) {
    // A frame cut by a rectangle shows that rectangle, as the definition draws it.
    sprite->hasCell = true;
    sprite->cell = *reinterpret_cast<const RECT*>(frame.source);
  } else if (track->cells) {
    const int cw = track->cells->width, ch = track->cells->height;
    // Only whole cells count: a picture 130 wide with cells of 32 has 4 columns. A picture smaller
    // than one cell gives 0 here and is shown whole.
    const int columns = frame.picture->GetWidth() / cw, rows = frame.picture->GetHeight() / ch;
    if (columns > 0 && rows > 0) {
      // The instance's counter goes before the frame's own cell, and a number outside the sheet
      // falls back to cell 0. With counter -1, source 6 and a sheet of 4 columns by 2 rows, cell
      // is 5: column 1, row 1 when counted along rows, column 2, row 1 when counted down columns.
      int cell = m_nCellCounter;
      if (cell < 0 && frame.source != 0) cell = static_cast<int>(frame.source - 1);
      if (cell < 0 || cell >= columns * rows) cell = 0;
      const int column = track->cells->rowMajor ? cell % columns : cell / rows;
      const int row = track->cells->rowMajor ? cell / columns : cell % rows;
      sprite->hasCell = true;
      sprite->cell = RECT{column * cw, row * ch, column * cw + cw, row * ch + ch};
    }
  }
  return true;
}

// Recomputes every sprite from the clock and joins the old and new rectangles of those that
// changed, so that the place a sprite left is redrawn too. Draw, HitTest and GetBounds use what is
// stored here.
RECT CTWEffectInstance::Tick(int x, int y) {
  RECT changed{};
  if (!m_pDef || !m_pSprites) return changed;
  // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0 and a count
  // of 0x10 give 32 ms.
  const DWORD elapsed = GetTickCount() - m_dwStart;
  int endedTracks = 0;
  for (int i = 0; i < m_nSprites; ++i) {
    Sprite& sprite = m_pSprites[i];
    const Sprite old = sprite;
    const RECT oldRect = SpriteRect(old);
    Sprite now = sprite;
    if (!Compute(i, elapsed, x, y, &now)) {
      // A null frame marks an ended track, and drawing and hit tests skip it. Its old area is
      // reported this once, as its rectangle is empty from the next tick on.
      sprite.frame = nullptr;
      ++endedTracks;
      UnionInto(&changed, oldRect);
      continue;
    }
    sprite = now;
    if (m_bChangesOnly && SameSprite(old, sprite)) continue;
    UnionInto(&changed, oldRect);
    UnionInto(&changed, SpriteRect(sprite));
  }
  if (endedTracks == m_nSprites) OnFinished();
  if (m_bChangesOnly) return changed;
  // With changes-only off, the result covers all that is shown now, whether it changed or not.
  RECT all{};
  for (int i = 0; i < m_nSprites; ++i) UnionInto(&all, SpriteRect(m_pSprites[i]));
  return all;
}

// A sprite without a frame or picture gives an empty rectangle, which UnionInto ignores and
// SpriteHit rejects.
RECT CTWEffectInstance::SpriteRect(const Sprite& s) {
  if (!s.frame || !s.frame->picture) return RECT{};
  const int w = s.hasCell ? s.cell.right - s.cell.left : s.frame->picture->GetWidth();
  const int h = s.hasCell ? s.cell.bottom - s.cell.top : s.frame->picture->GetHeight();
  return RECT{s.x, s.y, s.x + w, s.y + h};
}

// The sprite must have a frame. A channel picture takes precedence over the draw mode, and the
// level is then not used.
void CTWEffectInstance::DrawSprite(CTWPicture* canvas, const Sprite& s) {
  const TWEffectFrame& f = *s.frame;
  const RECT* src = s.hasCell ? &s.cell : nullptr;
  const int level = static_cast<int>(s.level);
  if (f.channel) return DrawThroughChannel(canvas, f.channel, f.picture, src, s.x, s.y);
  switch (f.drawMode) {
    case 1: canvas->BlitKeyed(f.picture, src, s.x, s.y); break;
    case 2: canvas->BlitKeyedAlpha(f.picture, src, s.x, s.y, level); break;
    case 3: canvas->BlitAdd(f.picture, src, s.x, s.y, level); break;
    case 4: canvas->BlitAlpha(f.picture, src, s.x, s.y, level); break;
    default: canvas->Blit(f.picture, src, s.x, s.y); break;
  }
}

void CTWEffectInstance::Draw(CTWPicture* canvas) {
  if (!canvas) return;
  for (int i = 0; i < m_nSprites; ++i)
    if (m_pSprites[i].frame) DrawSprite(canvas, m_pSprites[i]);
}

// Uses neither clock nor path: only the base and frame offsets place the picture. The frame's own
// cell or rectangle is ignored too, so without `source` the whole picture is drawn.
void CTWEffectInstance::DrawFrame(int x, int y, CTWPicture* canvas, int index, int level, const RECT* source) {
  if (!m_pDef || !canvas || index < 0) return;
  for (int i = 0; i < m_pDef->m_arrTracks.GetCount(); ++i) {
    const CTWEffectTrack* track = m_pDef->m_arrTracks.GetAt(i);
    if (index >= track->frameCount || !track->frames[index].picture) continue;
    const TWEffectFrame& f = track->frames[index];
    Sprite s;
    s.x = static_cast<short>(x + track->baseX + f.dx), s.y = static_cast<short>(y + track->baseY + f.dy);
    s.frame = &f, s.level = static_cast<DWORD>(level);
    if (source) s.hasCell = true, s.cell = *source;
    DrawSprite(canvas, s);
  }
}

void CTWEffectInstance::DrawAt(int x, int y, CTWPicture* canvas, DWORD time) {
  DrawAt(x, y, canvas, time, -1, nullptr, -1, -1);
}

void CTWEffectInstance::DrawAt(int x, int y, CTWPicture* canvas, DWORD time, int frame, const POINT* path,
                               int level, int cell) {
  if (!m_pDef || !canvas) return;
  // Zero stands for the current time, so the state at exactly 0 ms can't be asked for by number.
  const DWORD elapsed = time ? time : GetTickCount() - m_dwStart;
  for (int i = 0; i < m_pDef->m_arrTracks.GetCount(); ++i) {
    const CTWEffectTrack* track = m_pDef->m_arrTracks.GetAt(i);
    Sprite s;
    if (!Compute(i, elapsed, x, y, &s)) continue;
    // Only the picture and its draw settings are swapped; the position, level and cell still come
    // from the frame that the clock chose.
    if (frame >= 0 && frame < track->frameCount && track->frames[frame].picture) s.frame = &track->frames[frame];
    if (path) {
      POINT computed;
      CTWEffectDef::PathAt(&computed, track, elapsed, nullptr);
      // The position already contains the computed path offset, which is taken out before the
      // given one goes in: 110 with a computed 10 and a given 25 becomes 125.
      s.x = static_cast<short>(s.x - computed.x + path->x), s.y = static_cast<short>(s.y - computed.y + path->y);
    }
    if (level >= 0) s.level = static_cast<DWORD>(level);
    if (cell >= 0 && track->cells) {
      const int cw = track->cells->width, ch = track->cells->height;
      // At least one row and column, so that a picture smaller than a cell doesn't lead to a
      // division by zero below.
      const int rows = std::max(1, s.frame->picture->GetHeight() / ch);
      const int columns = std::max(1, s.frame->picture->GetWidth() / cw);
      const int column = track->cells->rowMajor ? cell % columns : cell / rows;
      const int row = track->cells->rowMajor ? cell / columns : cell % rows;
      s.hasCell = true, s.cell = RECT{column * cw, row * ch, column * cw + cw, row * ch + ch};
    }
    DrawSprite(canvas, s);
  }
}

RECT CTWEffectInstance::GetBounds() const {
  RECT all{};
  if (!m_bRunning) return all;
  for (int i = 0; i < m_nSprites; ++i) UnionInto(&all, SpriteRect(m_pSprites[i]));
  return all;
}

// The rectangle test also guards the frame pointer, since a sprite without a frame has an empty
// rectangle. Right and bottom edges lie outside.
bool CTWEffectInstance::SpriteHit(const Sprite& s, int x, int y) {
  const RECT r = SpriteRect(s);
  if (Empty(r) || x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
  const TWEffectFrame& f = *s.frame;
  // The point is first taken relative to the sprite, then moved into the sheet: x 105 on a sprite
  // at 100 with a cell starting at 64 reads column 69. For a channel only 32 wide it goes back to
  // 5.
  int px = x - s.x, py = y - s.y;
  if (s.hasCell) px += s.cell.left, py += s.cell.top;
  if (f.channel) {
    // A channel of the cell's own size is read without the cell's origin.
    if (s.hasCell && (px >= f.channel->GetWidth() || py >= f.channel->GetHeight())) px -= s.cell.left, py -= s.cell.top;
    // The channel's blue byte serves as the opacity, and 8 or less counts as invisible.
    return GetBValue(f.channel->GetPixel(px, py)) > 8;
  }
  if (px >= f.picture->GetWidth() || py >= f.picture->GetHeight()) return false;
  COLORREF key = 0;
  // Keyed modes need the picture's background colour; without one they are never hit.
  const bool keyed = f.picture->GetBackgroundColor(&key);
  const COLORREF pixel = f.picture->GetPixel(px, py);
  switch (f.drawMode) {
    case 1: return keyed && pixel != key;
    case 2: return s.level > 8 && keyed && pixel != key;
    // The colour is compared as one number with red in its lowest byte, so any green or blue
    // passes, while pure red must be above 8.
    case 3: return s.level > 8 && pixel > 8;
    case 4: return s.level > 8;
    default: return true;
  }
}

int CTWEffectInstance::HitTest(int x, int y) const {
  for (int i = 0; i < m_nSprites; ++i)
    if (m_pSprites[i].frame && SpriteHit(m_pSprites[i], x, y)) return 1;
  return 0;
}
