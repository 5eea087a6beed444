// The scene-item base (position, name, visibility, dirty rect) and the still picture item.
#include "tw_scene_item.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tw_effect_mgr.h"
#include "tw_game_grid.h"
#include "tw_scene_file.h"

namespace {

// Seat anchors end where the next range begins.
constexpr int kMaxAvatarSeat = kAnchorName - kAnchorAvatar, kMaxNameSeat = 256 - kAnchorName;

}  // namespace

void SceneLog(LPCSTR format, LPCSTR text) {
  if (!g_pGridHost) return;
  char line[600];
  // Text from a scene file must go in as the argument, not as the format, so that a percent sign
  // in it is printed as it is. Lines are cut to 599 characters.
  std::snprintf(line, sizeof line, format, text ? text : "");
  g_pGridHost->WriteLog(line);
}

// The grid is looked up at each call and not stored in the item, so callers must check for null
// each time.
CTWGameGrid* CTWSceneItem::Grid() { return g_pGridHost ? g_pGridHost->m_pGameGrid : nullptr; }

CTWSceneItem::~CTWSceneItem() {
  // ParseName gave the grid this item's address along with the name, so the entry has to go before
  // the object does.
  if (CTWGameGrid* grid = Grid()) grid->RemoveName(this);
}

RECT CTWSceneItem::TakeDirtyRect() {
  const RECT rc = m_rcDirty;
  m_rcDirty = RECT{};
  return rc;
}

// "A3,10,-5,door" sets anchor kAnchorAvatar + 2 and offsets 10 and -5, and returns "door". The
// fields are written only after the seat and all three commas are checked, so a rejected text
// leaves the old position.
LPCSTR CTWSceneItem::ParsePosition(LPCSTR text) {
  if (!text) return nullptr;
  const tw_scene::Anchor anchor = tw_scene::ReadAnchor(text, true, true);
  int code = anchor.code;
  if (anchor.seat) {
    // Seats count from 1 in the text and from 0 in the codes. The limits keep an avatar code below
    // kAnchorName and a name code within a byte.
    const int most = anchor.seat == 'A' ? kMaxAvatarSeat : kMaxNameSeat;
    if (anchor.number < 1 || anchor.number > most) return nullptr;
    code = (anchor.seat == 'A' ? kAnchorAvatar : kAnchorName) + anchor.number - 1;
  }
  const char* x = std::strchr(text, ',');
  const char* y = x ? std::strchr(x + 1, ',') : nullptr;
  const char* rest = y ? std::strchr(y + 1, ',') : nullptr;
  if (!rest) return nullptr;
  m_byAnchor = static_cast<BYTE>(code);
  m_x = static_cast<short>(std::atoi(x + 1));
  m_y = static_cast<short>(std::atoi(y + 1));
  return rest + 1;
}

int CTWSceneItem::ParseName(LPCSTR text) {
  if (!text) return 0;
  const char* name = text;
  if (const char* comma = std::strchr(text, ',')) {
    // "0,door" hides the item and names it "door", while "door" alone leaves visibility as it is.
    // Text before the comma that is no number reads as 0 and hides too. This reaches the virtual
    // OnVisibleChanged, so LoadData must set up the pictures first.
    SetVisible(std::atoi(text) != 0, 1);
    name = comma + 1;
  }
  CTWGameGrid* grid = Grid();
  m_pszName = grid ? grid->SetName(name, this) : nullptr;
  return m_pszName != nullptr;
}

void CTWSceneItem::SetVisible(int visible, int redraw) {
  // The flag is stored before the call because OnVisibleChanged may read it.
  m_bVisible = visible ? 1 : 0;
  OnVisibleChanged(redraw);
}

bool CTWSceneItem::TopLeft(int originX, int originY, POINT* at) const {
  CTWGameGrid* grid = Grid();
  POINT ref;
  // On failure the output point is left unset. Otherwise origin (100,50), anchor point (300,200)
  // and offsets (-10,5) give (390,255).
  if (!grid || !grid->AnchorPoint(m_byAnchor, &ref)) return false;
  *at = POINT{originX + ref.x + m_x, originY + ref.y + m_y};
  return true;
}

void CTWSceneItem::JumpBy(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  JumpTo(m_byAnchor, m_x + dx, m_y + dy);
}

void CTWSceneItem::JumpTo(int anchor, int x, int y) {
  CTWGameGrid* grid = Grid();
  POINT ref;
  // The new anchor is looked up before anything changes, so one that names no point leaves the
  // item where it was.
  if ((anchor == m_byAnchor && x == m_x && y == m_y) || !grid || !grid->AnchorPoint(anchor, &ref)) return;
  // The old rectangle must be taken before the fields change, since ItemRect computes from them;
  // without it the old image would stay on screen.
  RECT dirty = ItemRect();
  m_byAnchor = static_cast<BYTE>(anchor), m_x = static_cast<short>(x), m_y = static_cast<short>(y);
  if (!m_bVisible) return;
  UnionInto(&dirty, ItemRect());
  m_rcDirty = dirty;
}

void DropAdoptedPath(CTWPtrArray<TWWaypoint>* list, int adopt) {
  // Without adoption the records remain the caller's.
  if (list && adopt) list->DeleteAll();
}

// ---- the still picture ----

int CTWPictureItem::LoadData(LPCSTR value, LPCSTR draw, LPCSTR name, CTWEffectMgr* manager) {
  LPCSTR picture = ParsePosition(value);
  if (!picture || !manager || !(m_pPicture = manager->GetPicture(picture))) return 0;
  // Mode and level start from the current values, so a short draw text keeps the rest: "2" alone
  // gives mode 2 at level 128.
  int mode = m_byMode, level = m_byLevel;
  char channel[260] = "";
  std::sscanf(draw ? draw : "", "%d,%d,%259s", &mode, &level, channel);
  m_byMode = static_cast<BYTE>(mode), m_byLevel = static_cast<BYTE>(level);
  if (channel[0]) m_pChannel = manager->GetPicture(channel);
  COLORREF key;
  // Both modes draw with a key colour. One is set only if the picture has none, so an existing key
  // is kept.
  if ((m_byMode == 1 || m_byMode == 3) && !m_pPicture->GetBackgroundColor(&key)) m_pPicture->SetBackgroundFromTopLeft();
  if (!ParseName(name)) {
    SceneLog("[LoadData] item name error ( %s )!", value);
    return 0;
  }
  return 1;
}

RECT CTWPictureItem::ItemRect() const {
  CTWGameGrid* grid = Grid();
  POINT at;
  if (!grid || !m_pPicture || !TopLeft(grid->m_rect.left, grid->m_rect.top, &at)) return RECT{};
  return RECT{at.x, at.y, at.x + m_pPicture->GetWidth(), at.y + m_pPicture->GetHeight()};
}

void CTWPictureItem::Draw(CTWPicture* canvas, int originX, int originY) {
  POINT at;
  if (!m_bVisible || !m_pPicture || !TopLeft(originX, originY, &at)) return;
  // A channel picture overrides the mode. The level counts only in modes 2, 3 and 4; other modes
  // draw keyed.
  if (m_pChannel) canvas->BlitChannel(m_pChannel, m_pPicture, nullptr, at.x, at.y);
  else if (m_byMode == 2) canvas->BlitAlpha(m_pPicture, nullptr, at.x, at.y, m_byLevel);
  else if (m_byMode == 3) canvas->BlitKeyedAlpha(m_pPicture, nullptr, at.x, at.y, m_byLevel);
  else if (m_byMode == 4) canvas->BlitAdd(m_pPicture, nullptr, at.x, at.y, m_byLevel);
  else canvas->BlitKeyed(m_pPicture, nullptr, at.x, at.y);
}

void CTWPictureItem::OnVisibleChanged(int redraw) {
  // Hiding needs the redraw as much as showing, to repaint what lay beneath; ItemRect ignores the
  // visible flag for that.
  if (redraw) m_rcDirty = ItemRect();
}

void CTWPictureItem::MoveBy(int dx, int dy, DWORD) { JumpBy(dx, dy); }

void CTWPictureItem::MoveTo(int anchor, int x, int y, DWORD) { JumpTo(anchor, x, y); }

void CTWPictureItem::SetPath(CTWPtrArray<TWWaypoint>* list, int adopt, int, DWORD) { DropAdoptedPath(list, adopt); }
