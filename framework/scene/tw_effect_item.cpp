// CTWEffectItem: a scene item that plays an effect, optionally moving along a timed path.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "tw_effect_mgr.h"
#include "tw_game_grid.h"
#include "tw_scene_item.h"

namespace {

// Without a grid no anchor is valid, so drawing and timed moves do nothing. The point itself is
// not needed.
bool ValidAnchor(int anchor) {
  CTWGameGrid* grid = CTWSceneItem::Grid();
  POINT ref;
  return grid && grid->AnchorPoint(anchor, &ref);
}

}  // namespace

// The instance lets go of its sprites, which point into the definition's frames, before an owned
// definition is deleted. Definitions borrowed from the manager are not in m_pOwnDef and stay with
// it.
CTWEffectItem::~CTWEffectItem() {
  ClearPath();
  m_instance.SetDefinition(nullptr);
  delete m_pOwnDef;
}

// Takes ownership. The instance is switched over before the old definition is deleted, so it never
// holds a deleted one; `def` must not be the definition already owned.
void CTWEffectItem::AdoptDefinition(CTWEffectDef* def) {
  m_instance.SetDefinition(def);
  delete m_pOwnDef;
  m_pOwnDef = def;
}

// ParsePosition reads the placement and returns the rest of the value, which is the effect's name.
// The definition stays the manager's. The item's name comes last, so a bad name returns 0 with the
// definition already set.
int CTWEffectItem::LoadData(LPCSTR value, LPCSTR, LPCSTR name, CTWEffectMgr* manager) {
  LPCSTR effect = ParsePosition(value);
  if (!effect) return SceneLog("[LoadData] item error ( %s )!", value), 0;
  CTWEffectDef* def = manager ? manager->GetEffect(effect) : nullptr;
  if (!def) return SceneLog("[LoadData] effect name error ( %s )!", effect), 0;
  m_instance.SetDefinition(def);
  if (!ParseName(name)) return SceneLog("[LoadData] item name error ( %s )!", value), 0;
  return 1;
}

void CTWEffectItem::Draw(CTWPicture* canvas, int, int) {
  if (m_bVisible && ValidAnchor(m_byAnchor)) m_instance.Draw(canvas);
}

// Expects m_bVisible to hold the new state already. Showing plays the effect from its beginning.
void CTWEffectItem::OnVisibleChanged(int redraw) {
  if (m_bVisible) return m_instance.Start();
  // Taken before Stop, because the bounds of a stopped instance are empty and the old picture
  // would not be redrawn.
  if (redraw) m_rcDirty = m_instance.GetBounds();
  m_instance.Stop();
}

// The item's position is left alone, so a cancelled move stays where the last tick put it.
void CTWEffectItem::ClearPath() {
  m_arrPath.DeleteAll();
  m_dwPathStart = 0;
  m_byPathState = kNoPath;
}

// `time` is the length of the move from the previous waypoint to this one; on a path's first
// waypoint it has no effect.
bool CTWEffectItem::AddWaypoint(BYTE anchor, int x, int y, DWORD time) {
  return AddOwned(m_arrPath, new (std::nothrow) TWWaypoint{anchor, static_cast<short>(x), static_cast<short>(y), time});
}

void CTWEffectItem::StartPath(int count) {
  // Every tick count is a start, the top bit's half of the cycle and 0 included: the state says
  // whether a path runs.
  if (count < 2) return;
  // Reached only with two or more waypoints; fewer make no segment, and the state stays at
  // kNoPath.
  m_dwPathStart = GetTickCount();
  m_byPathState = kPathRunning;
}

void CTWEffectItem::Jump(int anchor, int x, int y) {
  CTWGameGrid* grid = Grid();
  if (!grid) return;
  // The old bounds are taken before the position changes. The instance is then ticked at once, so
  // its sprites already stand at the new place, and the joined area waits in m_rcDirty for the
  // next Tick.
  RECT dirty = m_instance.GetBounds();
  m_byAnchor = static_cast<BYTE>(anchor), m_x = static_cast<short>(x), m_y = static_cast<short>(y);
  POINT at;
  if (TopLeft(grid->m_rect.left, grid->m_rect.top, &at)) UnionInto(&dirty, m_instance.Tick(at.x, at.y));
  UnionInto(&dirty, m_instance.GetBounds());
  UnionInto(&m_rcDirty, dirty);
}

void CTWEffectItem::MoveBy(int dx, int dy, DWORD time) {
  if (dx == 0 && dy == 0) return;
  if (time == 0) return Jump(m_byAnchor, m_x + dx, m_y + dy);
  ClearPath();
  AddWaypoint(m_byAnchor, m_x, m_y, 0);
  AddWaypoint(m_byAnchor, m_x + dx, m_y + dy, time);
  StartPath(m_arrPath.GetCount());
}

// A move without time is carried out only while the item is visible. A timed one replaces any
// current path with a single segment from the present position.
void CTWEffectItem::MoveTo(int anchor, int x, int y, DWORD time) {
  if (anchor == m_byAnchor && x == m_x && y == m_y) return;
  if (!ValidAnchor(anchor)) return;
  if (time == 0) {
    if (m_bVisible) Jump(anchor, x, y);
    return;
  }
  ClearPath();
  AddWaypoint(m_byAnchor, m_x, m_y, 0);
  AddWaypoint(static_cast<BYTE>(anchor), x, y, time);
  StartPath(m_arrPath.GetCount());
}

// With `adopt` the points change owner: valid ones go into this path, others are deleted. Without
// it they are copied and the list is untouched. Two valid points with `fromCurrent` and a
// `backTime` of 500 make four waypoints, so three segments, the last leading back in 500 ms.
void CTWEffectItem::SetPath(CTWPtrArray<TWWaypoint>* list, int adopt, int fromCurrent, DWORD backTime) {
  const BYTE anchor = m_byAnchor;
  const short x = m_x, y = m_y;
  ClearPath();
  if (fromCurrent) AddWaypoint(anchor, x, y, 0);
  for (int i = 0; list && i < list->GetCount(); ++i) {
    TWWaypoint* point = list->GetAt(i);
    const bool valid = point && ValidAnchor(point->anchor);
    if (!adopt) {
      if (valid) AddWaypoint(point->anchor, point->x, point->y, point->time);
      continue;
    }
    if (valid) AddOwned(m_arrPath, point);
    else delete point;
  }
  // The points now belong to the path or are gone, so the list must forget them.
  if (list && adopt) list->RemoveAll();
  if (backTime > 0) AddWaypoint(anchor, x, y, backTime);
  StartPath(m_arrPath.GetCount());
}

// Builds the same path as SetPath from a plain array, which is always copied and stays the
// caller's.
void CTWEffectItem::SetPathPoints(const TWWaypoint* points, int count, int fromCurrent, DWORD backTime) {
  const BYTE anchor = m_byAnchor;
  const short x = m_x, y = m_y;
  ClearPath();
  if (fromCurrent) AddWaypoint(anchor, x, y, 0);
  for (int i = 0; points && i < count; ++i)
    if (ValidAnchor(points[i].anchor)) AddWaypoint(points[i].anchor, points[i].x, points[i].y, points[i].time);
  if (backTime > 0) AddWaypoint(anchor, x, y, backTime);
  StartPath(m_arrPath.GetCount());
}

// The pending dirty area is handed out in every case, even for a hidden item. While a path runs
// the item stays visible even if its effect has ended; the running flag is tested only without a
// path.
RECT CTWEffectItem::Tick(int originX, int originY) {
  if (!m_bVisible) return TakeDirtyRect();
  RECT changed = TakeDirtyRect();
  if (m_arrPath.GetCount() == 0 || m_byPathState == kNoPath) {
    if (!m_instance.IsRunning()) {
      // A one-shot effect that ended: the layer's tick applies the discard mode.
      m_bVisible = 0;
      m_instance.Stop();
      return changed;
    }
    POINT at;
    if (TopLeft(originX, originY, &at)) UnionInto(&changed, m_instance.Tick(at.x, at.y));
    return changed;
  }
  // The final position was drawn in the tick before. This tick only returns to the state without a
  // path, and the next one plays the effect in place.
  if (m_byPathState == kPathEnded) {
    m_dwPathStart = 0;
    m_byPathState = kNoPath;
    return changed;
  }
  UnionInto(&changed, TickPath(originX, originY));
  return changed;
}

// Finds the current segment by taking the time of each passed one off the elapsed time. With
// segments of 200 and 300 ms, 350 ms leaves 150 in the second, which is half way.
RECT CTWEffectItem::TickPath(int originX, int originY) {
  CTWGameGrid* grid = Grid();
  if (!grid) return RECT{};
  DWORD elapsed = GetTickCount() - m_dwPathStart;  // right across the count's wrap
  const auto point = [grid](const TWWaypoint* w, POINT* p) {
    if (!grid->AnchorPoint(w->anchor, p)) return false;
    p->x += w->x, p->y += w->y;
    return true;
  };
  for (int i = 1; i < m_arrPath.GetCount(); ++i) {
    const TWWaypoint* from = m_arrPath.GetAt(i - 1);
    const TWWaypoint* to = m_arrPath.GetAt(i);
    // A segment of no time is passed at once.
    if (to->time == 0 || elapsed > to->time) {
      elapsed -= std::min(elapsed, to->time);
      continue;
    }
    POINT p, q, ref;
    // If an anchor can't be resolved, the path finishes at once at its last waypoint.
    if (!point(from, &p) || !point(to, &q) || !grid->AnchorPoint(to->anchor, &ref)) break;
    // The product is formed in 64 bits, as distance times milliseconds can exceed 32. The divisor
    // isn't 0 here, because segments of no time were skipped above.
    const LONG x = p.x + static_cast<LONG>(static_cast<long long>(q.x - p.x) * elapsed / to->time);
    const LONG y = p.y + static_cast<LONG>(static_cast<long long>(q.y - p.y) * elapsed / to->time);
    // The position is stored relative to the target's anchor even on the way there: x 350 towards
    // an anchor at 400 is kept as -50.
    m_byAnchor = to->anchor, m_x = static_cast<short>(x - ref.x), m_y = static_cast<short>(y - ref.y);
    return m_instance.Tick(originX + x, originY + y);
  }
  const TWWaypoint* last = m_arrPath.GetAt(m_arrPath.GetCount() - 1);
  m_byAnchor = last->anchor, m_x = last->x, m_y = last->y;
  m_byPathState = kPathEnded;
  POINT at;
  return TopLeft(originX, originY, &at) ? m_instance.Tick(at.x, at.y) : RECT{};
}

// Only a named item takes clicks, and only on a pixel that HitTest counts as visible. The click is
// used up even without a host to tell.
int CTWEffectItem::OnLButtonDown(int x, int y) {
  if (!m_bVisible || !m_instance.IsRunning() || !m_pszName || !m_instance.HitTest(x, y)) return 0;
  if (g_pGridHost) g_pGridHost->OnSceneEffectClick(m_pszName, this);
  return 1;
}

// The smart pointers free whatever was made when a later step fails. The finished item belongs to
// the caller and owns its definition, which in turn owns the text picture.
CTWEffectItem* CTWEffectDef::CreateTextEffectItem(LPCSTR text, LOGFONT* font, COLORREF colour, int time) {
  if (!g_pGridHost || !text) return nullptr;
  std::unique_ptr<CTWPicture> picture(g_pGridHost->CreateTextPicture(text, font, colour, 1));
  if (!picture) return nullptr;
  std::unique_ptr<CTWEffectDef> def(new (std::nothrow) CTWEffectDef);
  std::unique_ptr<CTWEffectTrack> track(new (std::nothrow) CTWEffectTrack);
  std::unique_ptr<CTWEffectItem> item(new (std::nothrow) CTWEffectItem);
  if (!def || !track || !item || !(track->frames = new (std::nothrow) TWEffectFrame[1])) return nullptr;
  // The definition's frame shows the picture, which the definition then keeps.
  track->frames[0] = TWEffectFrame{picture.get(), nullptr, 0, 0, 0, kEffectKeyed, 0};
  track->frameCount = 1;
  if (time != 0) {
    track->levelMode = 2, track->levelHigh = 255, track->levelLow = 0, track->stopMode = 4;
    // Milliseconds per step, rounded up so that a short time doesn't become 0: 1000 gives 1254 /
    // 255 = 4, so 255 steps take 1020 ms. The drawing mode has to be above 1, or Compute would
    // never ask for the level and the effect would not end with it.
    track->level = static_cast<WORD>((time + 254) / 255);
    track->frames[0].drawMode = 2;
  }
  if (!AddOwned(def->m_arrTracks, track.release())) return nullptr;
  def->m_pictures.push_back(std::move(picture));
  item->AdoptDefinition(def.release());
  if (!item->ParseName(";@_TEXT")) return nullptr;
  return item.release();
}
