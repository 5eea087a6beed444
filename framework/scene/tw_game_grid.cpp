// CTWGameGrid: seat positions, drawing of layers, avatars and names, mouse routing, the tick, item names.
#include "tw_game_grid.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "tw_game_app.h"
#include "tw_seat_balloon.h"

namespace {

// Places a scene's seats, draws seats and items, passes the mouse to items and advances them on a
// tick. OnLayout turns seat entries into points relative to the area, and drawing and balloons
// read those points, so it has to run again when entries or size change. Layers split at
// kLayerObjects: DrawContent paints up to the first overlay layer, DrawOverlayLayers continues
// from there in window coordinates. Tick gathers changed rectangles in m_dirty for the host to
// redraw. Names live in a sorted index that points to items without owning them.
bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Replaces the first `what` of `text` by `with`.
void ReplaceFirst(std::string* text, const char* what, const char* with) {
  const size_t at = text->find(what);
  // A null `with` removes the marker and puts nothing in its place.
  if (at != std::string::npos) text->replace(at, std::strlen(what), with ? with : "");
}

}  // namespace

CTWGameGrid::CTWGameGrid() = default;

CTWGameGrid::~CTWGameGrid() {
  // Items go before the pack closes, since they play pictures and effects that the pack owns.
  ClearScene();
  m_effects.Close();
}

int CTWGameGrid::OnCreate() {
  m_dwTickStamp = GetTickCount();
  return 1;
}

// Codes outside 1 to 8 count as 0. No seat arrays are passed on, so this can be used while the
// avatar points are still being built.
POINT CTWGameGrid::AreaPoint(int code, int w, int h) {
  return CTWGameApp::AnchorPoint(code >= 1 && code <= 8 ? code : 0, w, h, nullptr, 0, nullptr, 0);
}

// Ranges are tested from the top down: 50 is name point 2 (50 - 48), 18 is avatar point 2 (18 -
// 16), 9 to 15 name nothing, and a negative code counts as 0. `*point` is left untouched when the
// result is false.
bool CTWGameGrid::AnchorPoint(int code, POINT* point) const {
  if (code >= kAnchorName) {
    const POINT* p = m_arrNamePos.GetAt(code - kAnchorName);
    if (!p) return false;
    *point = *p;
    return true;
  }
  if (code >= kAnchorAvatar) {
    const POINT* p = m_arrAvatarPos.GetAt(code - kAnchorAvatar);
    if (!p) return false;
    *point = *p;
    return true;
  }
  if (code > 8) return false;
  *point = AreaPoint(code < 0 ? 0 : code, Width(), Height());
  return true;
}

POINT CTWGameGrid::GetAnchorPoint(int code) const {
  // The members hold pointers to single POINTs, while the shared function wants plain arrays with
  // a count, hence the copies.
  std::vector<POINT> avatars, names;
  for (int i = 0; i < m_arrAvatarPos.GetCount(); ++i) avatars.push_back(*m_arrAvatarPos.GetAt(i));
  for (int i = 0; i < m_arrNamePos.GetCount(); ++i) names.push_back(*m_arrNamePos.GetAt(i));
  return CTWGameApp::AnchorPoint(code, Width(), Height(), avatars.data(), static_cast<int>(avatars.size()),
                                 names.data(), static_cast<int>(names.size()));
}

// Avatar points must be rebuilt before name points, because a name may hang on an avatar: anchor
// 17 with offset 0,40 lands 40 pixels below avatar point 1.
void CTWGameGrid::OnLayout() {
  const int w = Width(), h = Height();
  m_arrAvatarPos.DeleteAll();
  m_arrNamePos.DeleteAll();
  for (int i = 0; i < m_arrAvatars.GetCount(); ++i) {
    const SeatEntry* e = m_arrAvatars.GetAt(i);
    const POINT ref = AreaPoint(e->anchor >= 1 && e->anchor <= 8 ? e->anchor : 0, w, h);
    AddOwned(m_arrAvatarPos, new (std::nothrow) POINT{ref.x + e->x, ref.y + e->y});
  }
  for (int i = 0; i < m_arrNames.GetCount(); ++i) {
    const SeatEntry* e = m_arrNames.GetAt(i);
    POINT ref = AreaPoint(e->anchor >= 1 && e->anchor <= 8 ? e->anchor : 0, w, h);
    // An avatar code past the end of the list keeps the area's point for code 0.
    if (e->anchor >= kAnchorAvatar && e->anchor - kAnchorAvatar < m_arrAvatarPos.GetCount())
      ref = *m_arrAvatarPos.GetAt(e->anchor - kAnchorAvatar);
    AddOwned(m_arrNamePos, new (std::nothrow) POINT{ref.x + e->x, ref.y + e->y});
  }
  // Items in overlays have moved with the area: what they had pending no longer applies.
  for (int l = 0; l < m_arrLayers.GetCount(); ++l) {
    Layer* layer = m_arrLayers.GetAt(l);
    if (layer->kind < kLayerObjects) continue;
    for (int i = layer->items.GetCount() - 1; i >= 0; --i) layer->items.GetAt(i)->TakeDirtyRect();
  }
}

// ---- drawing ----

int CTWGameGrid::DrawContent(CTWPicture* canvas) {
  // With the origin at the area's corner, everything below draws in area coordinates, which is why
  // items get the offset 0, 0 here.
  canvas->SetOrigin(m_rect.left, m_rect.top);
  int drew = 0;
  for (int l = 0; l < m_arrLayers.GetCount(); ++l) {
    Layer* layer = m_arrLayers.GetAt(l);
    // This stops at the first overlay layer and does not skip it: a background layer listed after
    // an overlay is left to DrawOverlayLayers, which keeps the stacking order.
    if (layer->kind >= kLayerObjects) break;
    if (layer->kind == kLayerBackground) {
      for (int i = 0; i < layer->items.GetCount(); ++i) layer->items.GetAt(i)->Draw(canvas, 0, 0);
    } else if (layer->kind != kLayerNames) {
      if (m_arrAvatars.GetCount() > 0) DrawAvatars(canvas);
      if (layer->kind == kLayerAvatarsNames) DrawNames(canvas);
    } else {
      DrawNames(canvas);
    }
    OnLayerDrawn(layer, l, canvas);
    drew = 1;
  }
  canvas->SetOrigin(0, 0);
  return drew;
}

void CTWGameGrid::DrawAvatars(CTWPicture* canvas) {
  // A box of 10 pixels or less in either direction turns avatars off.
  if (!g_pGridHost || m_nAvatarWidth <= 10 || m_nAvatarHeight <= 10) return;
  const int fullW = g_pGridHost->GetAvatarWidth(), fullH = g_pGridHost->GetAvatarHeight();
  const int w = std::min<int>(m_nAvatarWidth, fullW), h = std::min<int>(m_nAvatarHeight, fullH);
  // Cuts a window out of the host's avatar, centred across and starting at m_nAvatarTop, but held
  // inside the picture. A 100x120 avatar with a 60x80 box and top 50 gives top = min(50, 40) = 40
  // and the window 20,40 to 80,120.
  const int top = std::max(0, std::min<int>(m_nAvatarTop, fullH - h));
  const RECT shown{(fullW - w) / 2, top, (fullW - w) / 2 + w, top + h};
  for (int i = 0; i < m_arrAvatars.GetCount() && i < m_arrAvatarPos.GetCount(); ++i) {
    CTWPlayer* player = g_pGridHost->GetPlayer(i);
    if (!player || player->m_byChair == 0) continue;
    CTWPicture* picture = g_pGridHost->GetAvatarPicture(player->m_pszName);
    if (!picture) continue;
    const POINT* at = m_arrAvatarPos.GetAt(i);
    const int x = at->x - m_nAvatarWidth / 2, y = at->y - m_nAvatarHeight / 2;
    // Chair state 1 is drawn opaque, other nonzero states at half strength; state 0 was skipped
    // above.
    const int level = player->m_byChair == 1 ? 255 : 128;
    const auto blit = [&](const CTWPicture* pic, const RECT* src) {
      if (level == 255) canvas->BlitKeyed(pic, src, x, y);
      else canvas->BlitKeyedAlpha(pic, src, x, y, level);
    };
    // Stretching scales the whole picture to w x h, where the other branch cuts out the `shown`
    // window.
    if (m_bAvatarStretch && (picture->GetWidth() != w || picture->GetHeight() != h)) {
      CTWPicture stretched;
      const RECT all{0, 0, w, h};
      if (!stretched.Allocate(w, h, 24)) continue;
      stretched.StretchBlit(picture, nullptr, &all);
      stretched.SetBackgroundColor(g_pGridHost->m_crTrans);
      blit(&stretched, nullptr);
    } else {
      blit(picture, &shown);
    }
  }
}

void CTWGameGrid::DrawNames(CTWPicture* canvas) {
  if (!g_pGridHost) return;
  for (int i = 0; i < m_arrNames.GetCount() && i < m_arrNamePos.GetCount(); ++i) {
    CTWPlayer* player = g_pGridHost->GetPlayer(i);
    if (!player || player->m_byChair == 0) continue;
    std::string text = m_strNameFormat;
    ReplaceFirst(&text, "%s", player->m_pszName);
    ReplaceFirst(&text, "%n", player->m_pszNickName);
    // Each line is a keyed text picture under the last, so the area's clip and origin hold.
    const POINT* at = m_arrNamePos.GetAt(i);
    const int left = at->x - m_nNameWidth / 2;
    int y = at->y;
    size_t start = 0;
    // The `<=` lets the part after the last newline through. For "ab\nc" the first pass takes "ab"
    // and sets start to 3, the second takes "c" and sets start to 5, past the size of 4.
    while (start <= text.size()) {
      const size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      // An empty line yields no picture and adds no height, so the lines after it move up.
      std::unique_ptr<CTWPicture> picture(
          line.empty() ? nullptr : g_pGridHost->CreateTextPicture(line.c_str(), &m_lfName, m_crName, 1));
      if (picture) {
        // Centring in the name box: a text 60 wide in a box of 100 starts 20 pixels right of its
        // left edge.
        const int x = m_bNameLeft ? left : left + (m_nNameWidth - picture->GetWidth()) / 2;
        canvas->BlitKeyed(picture.get(), nullptr, x, y);
        y += picture->GetHeight();
      }
      start = end + 1;
    }
  }
}

void CTWGameGrid::DrawOverlayLayers(CTWPicture* canvas) {
  int l = 0;
  while (l < m_arrLayers.GetCount() && m_arrLayers.GetAt(l)->kind < kLayerObjects) ++l;
  for (; l < m_arrLayers.GetCount(); ++l) {
    Layer* layer = m_arrLayers.GetAt(l);
    // Hidden layers are not drawn, yet TickLayers still advances their items.
    if (layer->kind == kLayerHidden) continue;
    for (int i = 0; i < layer->items.GetCount(); ++i) layer->items.GetAt(i)->Draw(canvas, m_rect.left, m_rect.top);
    OnLayerDrawn(layer, l, canvas);
  }
}

void CTWGameGrid::DrawOverlay(CTWPicture* canvas, const RECT& rect) {
  if (!m_bVisible || !canvas) return;
  canvas->SetClipRect(&rect);
  DrawOverlayLayers(canvas);
  canvas->SetClipRect(nullptr);
}

void CTWGameGrid::DrawOverlayList(CTWPicture* canvas, RectList* list) {
  if (!m_bVisible || !canvas) return;
  // Without a list, the rectangles of the latest Tick are used; they stay in m_dirty until the
  // next Tick clears them.
  canvas->SetRectList(list ? list : const_cast<RectList*>(&m_dirty.List()));
  DrawOverlayLayers(canvas);
  canvas->SetRectList(nullptr);
}

// ---- the mouse ----

int CTWGameGrid::OnLayerLButtonDown(Layer* layer, int, int x, int y) {
  // Later items are drawn over earlier ones, so the search runs backwards to offer the click to
  // the topmost first.
  for (int i = layer->items.GetCount() - 1; i >= 0; --i)
    if (layer->items.GetAt(i)->OnLButtonDown(x, y)) return 1;
  return 0;
}

void CTWGameGrid::OnLButtonDown(int x, int y) {
  // The grid becomes active even if no item takes the click; OnMouseMove reports this as flag 4.
  if (g_pGridHost) g_pGridHost->m_pActiveGrid = this;
  for (int l = m_arrLayers.GetCount() - 1; l >= 0; --l) {
    Layer* layer = m_arrLayers.GetAt(l);
    if (layer->kind == kLayerObjects && OnLayerLButtonDown(layer, l, x, y)) return;
  }
}

void CTWGameGrid::OnLButtonDblClk(int x, int y) {
  if (g_pGridHost) g_pGridHost->m_pActiveGrid = this;
  for (int l = m_arrLayers.GetCount() - 1; l >= 0; --l) {
    Layer* layer = m_arrLayers.GetAt(l);
    if (layer->kind == kLayerObjects && OnLayerLButtonDblClk(layer, l, x, y)) return;
  }
}

void CTWGameGrid::OnMouseMove(int x, int y) {
  // Flags are 1 for the left button, 2 for the right and 4 for the active grid, so a left drag
  // that began here arrives as 5. Unlike a click, the move goes to each item of the object layers,
  // wherever the pointer is.
  UINT keys = 0;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= 1;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= 2;
  if (g_pGridHost && g_pGridHost->m_pActiveGrid == this) keys |= 4;
  for (int l = m_arrLayers.GetCount() - 1; l >= 0; --l) {
    Layer* layer = m_arrLayers.GetAt(l);
    if (layer->kind != kLayerObjects) continue;
    for (int i = layer->items.GetCount() - 1; i >= 0; --i) layer->items.GetAt(i)->OnMouseMove(x, y, keys);
    OnLayerMouseMove(layer, l, x, y, keys);
  }
}

// ---- the tick ----

void CTWGameGrid::ForgetExpiredPress() {
  // A press time of 0 means no press is being timed. The unsigned subtraction survives the wrap of
  // GetTickCount: from 0xFFFFFF00 to 0x100 it still gives 512 ms.
  if (m_pPressedButton && m_dwPressTime && GetTickCount() - m_dwPressTime > 3000) {
    m_pPressedButton = nullptr;
    m_dwPressTime = 0;
  }
}

void CTWGameGrid::FinishItem(Layer* layer, int index, CTWSceneItem* item) {
  // Mode 0 keeps the item on its layer, 1 takes it off without deleting it, and higher values
  // delete it too. OnItemFinished can override the item's mode for effects only.
  int mode = item->m_byDiscard;
  if (item->m_byKind == CTWSceneItem::kEffect) {
    if (const int other = OnItemFinished(item)) mode = other;
  }
  if (mode == 0) return;
  layer->items.RemoveAt(index);
  // The pressed button must be forgotten before the delete, or the pointer would outlive its item.
  if (m_pPressedButton == item) m_pPressedButton = nullptr, m_dwPressTime = 0;
  if (mode > 1) delete item;
}

void CTWGameGrid::TickLayers(bool collect) {
  for (int l = 0; l < m_arrLayers.GetCount(); ++l) {
    Layer* layer = m_arrLayers.GetAt(l);
    if (layer->kind < kLayerObjects) continue;
    // Running backwards lets FinishItem remove item i without shifting those still to be visited.
    for (int i = layer->items.GetCount() - 1; i >= 0; --i) {
      CTWSceneItem* item = layer->items.GetAt(i);
      // The pending rectangle is taken even when nothing is collected, so it does not turn up in a
      // later tick.
      const RECT pending = item->TakeDirtyRect();
      if (collect) m_dirty.Add(pending, m_rect);
      const RECT changed = item->Tick(m_rect.left, m_rect.top);
      if (collect) m_dirty.Add(changed, m_rect);
      // An item that has just vanished but still reports a change stays for another tick, so the
      // place it left gets redrawn before it goes.
      if (IsEmpty(changed) && !item->m_bVisible && item->m_byDiscard) FinishItem(layer, i, item);
    }
  }
}

void CTWGameGrid::Tick() {
  ForgetExpiredPress();
  // Cleared at the start, not after the redraw request, so that DrawOverlayList can still read the
  // list afterwards.
  m_dirty.Clear();
  TickLayers(true);
  if (!m_dirty.Empty() && g_pGridHost) g_pGridHost->RedrawRectList(const_cast<RectList*>(&m_dirty.List()));
}

void CTWGameGrid::PrepareLayers() {
  ForgetExpiredPress();
  // Items advance and finished ones are discarded as in Tick, but m_dirty is not filled and no
  // redraw is asked for.
  TickLayers(false);
}

void CTWGameGrid::RefreshLayers() {
  ForgetExpiredPress();
  for (int l = 0; l < m_arrLayers.GetCount(); ++l) {
    Layer* layer = m_arrLayers.GetAt(l);
    if (layer->kind < kLayerObjects) continue;
    // Only the items' own Tick runs: pending rectangles are not taken and finished items stay
    // until TickLayers next runs.
    for (int i = layer->items.GetCount() - 1; i >= 0; --i) layer->items.GetAt(i)->Tick(m_rect.left, m_rect.top);
  }
}

// ---- item names ----

LPCSTR CTWGameGrid::SetName(LPCSTR name, CTWSceneItem* item) {
  if (!name || !*name) return nullptr;
  auto entry = std::make_unique<NameEntry>(NameEntry{item, name});
  const auto less = [](const std::unique_ptr<NameEntry>& e, const char* n) { return std::strcmp(e->name.c_str(), n) < 0; };
  const auto at = std::lower_bound(m_names.begin(), m_names.end(), name, less);
  // A name already in use is logged but still accepted. The new entry goes in front of the old
  // one, so FindItem returns the newest item, and removing that one brings the older back.
  if (at != m_names.end() && (*at)->name == name && (*at)->item && g_pGridHost) {
    std::string line = "[SetName]  que item name( " + std::string(name) + " )!";
    g_pGridHost->WriteLog(line.c_str());
  }
  // The text belongs to a heap-allocated entry, so this pointer stays valid while the vector grows
  // or shifts, until RemoveName erases the entry.
  LPCSTR copy = entry->name.c_str();
  m_names.insert(at, std::move(entry));
  return copy;
}

void CTWGameGrid::RemoveName(CTWSceneItem* item) {
  // The index is sorted by name, so finding an item means a linear walk. Only its first entry
  // goes.
  for (auto it = m_names.begin(); it != m_names.end(); ++it) {
    if ((*it)->item == item) {
      m_names.erase(it);
      return;
    }
  }
}

CTWSceneItem* CTWGameGrid::FindItem(LPCSTR name) const {
  if (!name) return nullptr;
  const auto less = [](const std::unique_ptr<NameEntry>& e, const char* n) { return std::strcmp(e->name.c_str(), n) < 0; };
  const auto at = std::lower_bound(m_names.begin(), m_names.end(), name, less);
  return at != m_names.end() && (*at)->name == name ? (*at)->item : nullptr;
}

void CTWGameGrid::ShowItem(LPCSTR name, int visible) {
  if (CTWSceneItem* item = FindItem(name)) item->SetVisible(visible, 1);
}

int CTWGameGrid::IsItemShown(LPCSTR name) const {
  const CTWSceneItem* item = FindItem(name);
  return item ? item->m_bVisible : 0;
}

// ---- seat balloons ----

void CTWGameGrid::ShowSeatText(LPCSTR text, int seat) {
  if (!text) return;
  std::string trimmed = text;
  const size_t first = trimmed.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return;
  // For "  hi \n" first is 2 and the last kept position 3, giving length 3 - 2 + 1 = 2.
  trimmed = trimmed.substr(first, trimmed.find_last_not_of(" \t\r\n") - first + 1);
  Balloon* entry = m_arrBalloons.GetAt(seat);
  POINT at;
  if (!entry || !g_pGridHost || !AnchorPoint(entry->anchor, &at)) return;
  // The balloon lives in the window's client coordinates, the anchor in the area's.
  at.x += m_rect.left, at.y += m_rect.top;
  if (!entry->wnd) {
    auto wnd = std::make_unique<CTWSeatBalloonWnd>();
    // The window is handed to the entry only once created; after a failure entry->wnd stays null
    // and the next text tries again.
    if (!wnd->Create(AfxGetMainWnd())) return;
    wnd->SetShowTime(g_pGridHost->m_nBalloonTime);
    entry->wnd = wnd.release();
  }
  CTWSeatBalloonWnd* wnd = entry->wnd;
  wnd->SetStem(16, 8);
  wnd->SetMinSize(70, 45);
  wnd->SetMaxSize(126, 100);
  wnd->SetAlpha(60);
  wnd->SelectFont(0);
  // Both corners are offsets from the same anchor: at 200,150 the entry -60,-80,60,-10 spans
  // 140,70 to 260,140.
  wnd->Show(trimmed.c_str(), at.x + entry->x1, at.y + entry->y1, at.x + entry->x2, at.y + entry->y2, entry->tail);
}
