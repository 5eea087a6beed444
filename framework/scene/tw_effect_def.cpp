// CTWEffectDef: which frame, path point and level a track shows at a time, and drawing a whole effect.
#include "tw_effect_def.h"

#include <algorithm>
#include <new>

#include "random.h"
#include "tw_effect_draw.h"

// Works out what an effect looks like at time t and draws it. For each track Draw asks FrameAt for
// the frame, PathAt for the offset, LevelAt for the strength and SourceRect for the part of the
// picture, then blits in track order, so later tracks land on top of earlier ones. The three time
// lookups keep no state between calls and can be asked for any t. A track's stopMode names the one
// thing that stops instead of looping: 1 the frames, 2 the path, 4 the level.
CTWEffectTrack::~CTWEffectTrack() {
  delete[] path;
  delete cells;
  delete[] frames;
}

CTWEffectDef::~CTWEffectDef() {
  m_arrTracks.DeleteAll();
  m_arrRects.DeleteAll();
  m_names.clear();
}

// Gives -1 when there is no frame to show. ended is only ever set to 1, never cleared, here and in
// PathAt and LevelAt, so the caller has to start it at 0.
int CTWEffectDef::FrameAt(const CTWEffectTrack* track, DWORD t, int* rest, int* ended) {
  if (!track || track->frameCount <= 0) return -1;
  if (track->frameCount == 1 || track->frameTime == 0) {
    if (rest) *rest = static_cast<int>(t);
    return 0;
  }
  const DWORD total = static_cast<DWORD>(track->frameTime);
  if (track->stopMode == 1 && t >= total) {
    if (ended) *ended = 1;
    if (rest) *rest = static_cast<int>(t - total);
    return track->frameCount - 1;
  }
  // Loops over the whole run. With durations 100, 50 and 150 and a frameTime of 300, t = 420 gives
  // r = 120, which is frame 1 with a rest of 20. A frame of no duration is passed over, since its
  // end never exceeds r.
  const DWORD r = t % total;
  DWORD start = 0;
  for (int i = 0; i < track->frameCount; ++i) {
    const DWORD end = start + static_cast<DWORD>(std::max<int>(track->frames[i].duration, 0));
    if (end > r) {
      if (rest) *rest = static_cast<int>(r - start);
      return i;
    }
    start = end;
  }
  if (rest) *rest = static_cast<int>(t - total);
  // Reached when the durations add up to less than frameTime; the last frame fills the gap.
  return track->frameCount - 1;
}

void CTWEffectDef::PathAt(POINT* point, const CTWEffectTrack* track, DWORD t, int* ended) {
  *point = POINT{0, 0};
  if (!track || track->pathMode == 0 || track->pathCount < 2 || !track->path) return;
  const TWPathPoint* pts = track->path;
  const int last = track->pathCount - 1;
  if (track->stopMode == 2 && track->pathTime != 0 && t >= static_cast<DWORD>(track->pathTime)) {
    if (ended) *ended = 1;
    *point = POINT{pts[last].x, pts[last].y};
    return;
  }
  // A path whose points take no time at all stays on its first point.
  if (track->pathTime <= 0) {
    *point = POINT{pts[0].x, pts[0].y};
    return;
  }
  const long long r = t % static_cast<DWORD>(track->pathTime);
  long long start = 0;
  int i = 0;
  // Stops at last at the latest, so time beyond the summed durations rests on the final point.
  for (; i < last; ++i) {
    if (start + pts[i].duration > r) break;
    start += pts[i].duration;
  }
  *point = POINT{pts[i].x, pts[i].y};
  // Bit 1 of pathMode glides between points; without it the track jumps. From (0, 0) to (50, 20)
  // in 100, a rest of 25 gives (12, 5), as the division drops the fraction. The final point has no
  // successor to glide to.
  if ((track->pathMode & 1) && pts[i].duration > 0 && i < last) {
    const long long rest = r - start;
    point->x += static_cast<LONG>((pts[i + 1].x - pts[i].x) * rest / pts[i].duration);
    point->y += static_cast<LONG>((pts[i + 1].y - pts[i].y) * rest / pts[i].duration);
  }
}

// Mode 0 is a constant, 1 rises, 2 falls and 3 goes up and back. In modes 1 to 3 the level field
// is no level but the time per step, which is why 0 has to leave before the division.
int CTWEffectDef::LevelAt(const CTWEffectTrack* track, DWORD t, int* ended) {
  if (!track) return 0;
  const int mode = track->levelMode & 3;
  if (mode == 0) return track->level;
  if (track->level == 0) return 0;
  const DWORD steps = t / track->level;
  const int low = track->levelLow, high = track->levelHigh;
  const int range = high - low;
  // A level that has nowhere to go stays low.
  if (range <= 0) return low;
  if (mode == 3) {
    if (track->stopMode == 4 && steps >= static_cast<DWORD>(2 * range)) {
      if (ended) *ended = 1;
      return low;
    }
    // Folds the upper half of the cycle back down. With low 10 and high 14 the cycle has 8 steps;
    // step 6 gives 16, which becomes 28 - 16 = 12.
    int v = static_cast<int>(steps % static_cast<DWORD>(2 * range)) + low;
    if (v > high) v = 2 * high - v;
    return v;
  }
  if (track->stopMode == 4 && steps >= static_cast<DWORD>(range)) {
    if (ended) *ended = 1;
    return mode == 1 ? high : low;
  }
  // While looping, the far end is not reached: low 10 and high 14 rise as 10, 11, 12, 13 and then
  // 10 again. Only a stopped level rests on it.
  const int r = static_cast<int>(steps % static_cast<DWORD>(range));
  return mode == 1 ? low + r : high - r;
}

// The source field holds 0, a cell number counted from 1, or the address of a RECT, told apart by
// its range. False means there is no part to cut out, and Draw then passes null for the whole
// picture.
bool CTWEffectDef::SourceRect(const CTWEffectTrack* track, const TWEffectFrame& frame, int cell, RECT* rect) {
  const intptr_t source = frame.source;
  const bool numbered = source == 0 || (source >= kFirstCell && source <= kLastCell);
  if (!numbered) {
    *rect = *reinterpret_cast<const RECT*>(source);
    return true;
  }
  if (!track->cells || !frame.picture) return false;
  const int cw = track->cells->width, ch = track->cells->height;
  const int columns = frame.picture->GetWidth() / cw, rows = frame.picture->GetHeight() / ch;
  // A picture that holds no whole cell is drawn whole.
  if (columns <= 0 || rows <= 0) return false;
  int index = source != 0 ? static_cast<int>(source - 1) : cell;
  // A negative cell picks a random one on each call, so the track may change cell with every draw.
  if (index < 0) {
    static CRandom random;
    index = random.Next(columns * rows);
  }
  if (index >= columns * rows) index = 0;
  // With 4 columns and 3 rows, index 5 is column 1, row 1 in row order, but column 1, row 2 when
  // cells run down the columns.
  const int column = track->cells->rowMajor ? index % columns : index / rows;
  const int row = track->cells->rowMajor ? index / columns : index % rows;
  *rect = RECT{column * cw, row * ch, column * cw + cw, row * ch + ch};
  return true;
}

void CTWEffectDef::Draw(int x, int y, CTWPicture* canvas, DWORD t, int cell) {
  if (!canvas) return;
  for (int i = 0; i < m_arrTracks.GetCount(); ++i) {
    const CTWEffectTrack* track = m_arrTracks.GetAt(i);
    const int index = FrameAt(track, t, nullptr, nullptr);
    if (index < 0 || !track->frames[index].picture) continue;
    const TWEffectFrame& frame = track->frames[index];
    POINT path;
    PathAt(&path, track, t, nullptr);
    const int px = x + track->baseX + frame.dx + path.x, py = y + track->baseY + frame.dy + path.y;
    // Draw modes above kEffectKeyedLevel take the level that changes with time; the others get the
    // track's fixed value cut to 0 to 255.
    const int level = frame.drawMode > kEffectKeyedLevel ? LevelAt(track, t, nullptr) : (track->level & 0xFF);
    RECT source;
    const RECT* src = SourceRect(track, frame, cell, &source) ? &source : nullptr;
    // A channel takes precedence: drawMode and level are then ignored.
    if (frame.channel) {
      DrawThroughChannel(canvas, frame.channel, frame.picture, src, px, py);
      continue;
    }
    switch (frame.drawMode) {
      case kEffectKeyed: canvas->BlitKeyed(frame.picture, src, px, py); break;
      case kEffectKeyedLevel: canvas->BlitKeyedAlpha(frame.picture, src, px, py, level); break;
      case kEffectAdd: canvas->BlitAdd(frame.picture, src, px, py, level); break;
      default: canvas->Blit(frame.picture, src, px, py); break;
    }
  }
}

// The array keeps the heap copy, so the returned pointer must not be deleted by the caller. Null
// when memory runs out or the copy cannot be added.
RECT* CTWEffectDef::AddRect(const RECT& rect) {
  auto* copy = new (std::nothrow) RECT(rect);
  return AddOwned(m_arrRects, copy) ? copy : nullptr;
}

// Width and height are maximised separately, so frames of 40 x 10 and 20 x 30 give 40 x 30.
// Offsets and paths are not counted.
SIZE CTWEffectDef::GetFrameSize() const {
  SIZE size{0, 0};
  for (int i = 0; i < m_arrTracks.GetCount(); ++i) {
    const CTWEffectTrack* track = m_arrTracks.GetAt(i);
    for (int f = 0; f < track->frameCount; ++f) {
      const TWEffectFrame& frame = track->frames[f];
      if (!frame.picture) continue;
      LONG w = frame.picture->GetWidth(), h = frame.picture->GetHeight();
      const bool numbered = frame.source == 0 || (frame.source >= kFirstCell && frame.source <= kLastCell);
      if (!numbered) {
        const RECT* r = reinterpret_cast<const RECT*>(frame.source);
        w = r->right - r->left, h = r->bottom - r->top;
      } else if (track->cells) {
        w = track->cells->width, h = track->cells->height;
      }
      size.cx = std::max(size.cx, w);
      size.cy = std::max(size.cy, h);
    }
  }
  return size;
}

int CTWEffectDef::MaxFrameCount() const {
  int most = 0;
  for (int i = 0; i < m_arrTracks.GetCount(); ++i) most = std::max(most, m_arrTracks.GetAt(i)->frameCount);
  return most;
}

// Takes each track's pathTime as stored, without adding up the points; tracks without path points
// are left out.
int CTWEffectDef::MaxPathDuration() const {
  int most = 0;
  for (int i = 0; i < m_arrTracks.GetCount(); ++i) {
    const CTWEffectTrack* track = m_arrTracks.GetAt(i);
    if (track->pathCount > 0) most = std::max(most, track->pathTime);
  }
  return most;
}

int CTWEffectDef::UsesCells() const {
  for (int i = 0; i < m_arrTracks.GetCount(); ++i)
    if (m_arrTracks.GetAt(i)->cells) return 1;
  return 0;
}
