// CTWGameGrid's scene file: the scene list, the pack, the [scene] keys, seats, layers and their items.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "ini_file.h"
#include "tw_game_grid.h"
#include "tw_scene_file.h"
#include "tw_seat_balloon.h"

namespace {

using tw_scene::Key;
using tw_scene::kValueSize;
using tw_scene::Value;

// Builds a scene from an ini document and tears it down again. LoadScene finds the document,
// clears the old scene and opens the picture pack; InitLoadScene then reads keys, seats and layers
// and lays them out. The pack has to be open before the layers are read, because items load their
// pictures and effects from m_effects. A malformed seat, layer or item is skipped, while a
// document or pack that won't open, or a refusal by OnInitLoadScene, fails the load. ClearScene
// frees what the readers made.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// The first non-blank letter of a text, upper-cased; 0 for none.
char FirstLetter(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  // toupper needs a value in the unsigned char range, so letters above 127 are cast first. At the
  // end of the text the terminator itself comes back as 0.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

}  // namespace

int CTWGameGrid::ReadSceneInfo(CIniFile& ini, LPCSTR section) {
  m_scenes.clear();
  const int count = tw_scene::Count(ini.GetInt(section, "scenecnt", 0));
  // A list of fewer than two scenes offers no choice and is left empty. The same test follows the
  // loop, since empty names are dropped: a count of 3 with one name filled in also ends up empty.
  if (count < 2) return 1;
  for (int i = 1; i <= count; ++i) {
    const std::string name = Value(ini, section, Key("SceneName%d", i).c_str());
    if (!name.empty()) m_scenes.push_back(name);
  }
  if (m_scenes.size() < 2) m_scenes.clear();
  return 1;
}

int CTWGameGrid::LoadScene(CIniFile* ini, LPCSTR name) {
  if (!g_pGridHost) return 0;
  const CString folder = g_pGridHost->GetPath();
  // Keeps a document loaded here alive until the function returns; `ini` merely points to it.
  std::unique_ptr<CIniFile> own;
  CString scenePath;
  if (name) {
    own = std::make_unique<CIniFile>();
    scenePath = folder + name + ".scn";
    // A missing scene file is noticed before anything is cleared, so the current scene stays as it
    // was.
    if (!own->LoadFile(scenePath)) return SceneLog("[LoadScene] load inifile %s failed!", scenePath), 0;
    ini = own.get();
  }
  if (!ini) return 0;
  // The first filled key wins, in the order "scene", "neverclose", "bk"; with none of them the
  // pack is called "picture".
  std::string pack = Value(*ini, "pack", "scene");
  if (pack.empty()) pack = Value(*ini, "pack", "neverclose");
  if (pack.empty()) pack = Value(*ini, "pack", "bk");
  if (pack.empty()) pack = "picture";
  const CString packPath = folder + pack.c_str();
  // Opening the pack frees every picture and effect of the old one, which the old scene's items
  // play: they go first, so that a pack that fails to open leaves an empty scene, not a stale one.
  ClearScene();
  if (m_effects.Open(packPath) != CTWPicturePack::kOpened)
    return SceneLog("[LoadScene] load scene packfile %s failed!", packPath), 0;
  if (!InitLoadScene(*ini)) return SceneLog("[LoadScene] InitLoadScene(%s) failed!", packPath), 0;
  // GetScenePicture reads the document again from this path, so it changes only after a load that
  // succeeded.
  m_strScenePath = name ? scenePath : CString(ini->GetPath());
  return 1;
}

int CTWGameGrid::InitLoadScene(CIniFile& ini) {
  // Needed for callers that come here directly; after LoadScene the scene is already empty and
  // this changes nothing.
  ClearScene();
  ReadSceneKeys(ini);
  ReadSeats(ini);
  ReadLayers(ini);
  // Positions depend on the seats just read, so layout comes after the readers and before the
  // hook, which then sees a placed scene.
  OnLayout();
  return OnInitLoadScene(ini) ? 1 : 0;
}

void CTWGameGrid::ReadSceneKeys(CIniFile& ini) {
  int a = 0, b = 0, c = 0;
  const std::string avatar = Value(ini, "scene", "avatasize");
  if (!avatar.empty()) {
    // Missing numbers stay 0: "60,80" sets width 60, height 80 and top 0.
    std::sscanf(avatar.c_str(), "%d,%d,%d", &a, &b, &c);
    m_nAvatarWidth = static_cast<short>(a), m_nAvatarHeight = static_cast<short>(b), m_nAvatarTop = static_cast<short>(c);
  }
  m_strNameFormat = Value(ini, "scene", "nameformat");
  if (m_strNameFormat.empty()) m_strNameFormat = "%s\n%n";
  // In the document a line break is written as a backslash and an n. The first such pair becomes a
  // real newline; the default format already holds one.
  const size_t newline = m_strNameFormat.find("\\n");
  if (newline != std::string::npos) m_strNameFormat.replace(newline, 2, "\n");
  char align[kValueSize] = "";
  a = b = 0;
  // "100,20,left" gives width 100, height 20 and left alignment, as only the first letter of the
  // third part counts. Without that part `align` stays empty and names are centred.
  std::sscanf(Value(ini, "scene", "namesize").c_str(), "%d,%d,%259s", &a, &b, align);
  m_nNameWidth = static_cast<short>(a), m_nNameHeight = static_cast<short>(b);
  m_bNameLeft = FirstLetter(align) == 'L';
  m_lfName = LOGFONT{};
  const std::string font = Value(ini, "scene", "textfont");
  // The form is face, height, then styles: "Arial,-12,B,I" sets height -12, weight 900 and italic.
  // Without a comma the font stays all zero.
  if (const size_t comma = font.find(','); comma != std::string::npos) {
    const std::string face = font.substr(0, comma);
    if (!face.empty()) {
      // Copies at most LF_FACESIZE - 1 characters; the zeroed struct supplies the terminator.
      std::strncpy(m_lfName.lfFaceName, face.c_str(), LF_FACESIZE - 1);
      m_lfName.lfHeight = std::atoi(font.c_str() + comma + 1);
    }
    // The search starts behind the first comma, so the first one it finds ends the height and is
    // followed by a style.
    for (size_t at = font.find(',', comma + 1); at != std::string::npos; at = font.find(',', at + 1)) {
      const char style = FirstLetter(font.c_str() + at + 1);
      if (style == 'B') m_lfName.lfWeight = 900;
      else if (style == 'I') m_lfName.lfItalic = 1;
    }
  }
  // Channels start at 255, so a missing or short value leaves them white. The mask below keeps the
  // low byte: 256 becomes 0.
  int r = 255, g = 255, bl = 255;
  std::sscanf(Value(ini, "scene", "namecolor").c_str(), "%d,%d,%d", &r, &g, &bl);
  m_crName = RGB(r & 0xFF, g & 0xFF, bl & 0xFF);
  m_bAvatarStretch = ini.GetInt("scene", "avataStretch", 0) != 0;
  // Without a usable name width, names take the avatar's width and align left, whatever "namesize"
  // asked for. This relies on "avatasize" having been read above.
  if (m_nNameWidth <= 0) m_nNameWidth = m_nAvatarWidth, m_bNameLeft = 1;
}

void CTWGameGrid::ReadSeats(CIniFile& ini) {
  const int seats = tw_scene::Count(ini.GetInt("scene", "avatacnt", 0));
  // "anchor,x,y" with anchors 0 to 8; false when the value ends the seat.
  const auto areaEntry = [](const std::string& v, SeatEntry* e) {
    const size_t comma = v.find(',');
    if (Blank(v) || comma == std::string::npos) return false;
    e->anchor = tw_scene::ReadAnchor(v.c_str(), false, false).code;
    e->x = 0, e->y = 0;
    std::sscanf(v.c_str() + comma + 1, "%d,%d", &e->x, &e->y);
    return true;
  };
  // Names and balloons may hang on an avatar: "A<n>" of a seat that exists, else the seat in turn.
  const auto seatAnchor = [this, seats](const std::string& v) {
    const tw_scene::Anchor a = tw_scene::ReadAnchor(v.c_str(), true, false);
    if (!a.seat) return a.code;
    // Seat numbers count from 1, anchor codes from kAnchorAvatar: "A2" in a scene of four seats
    // becomes 16 + 2 - 1 = 17.
    if (a.number >= 1 && a.number <= seats) return kAnchorAvatar + a.number - 1;
    return kAnchorAvatar + m_arrNames.GetCount();
  };
  // An empty value skips only its own part, but a malformed avatar or name ends the seat, so what
  // follows it for that number is not read.
  for (int i = 1; i <= seats; ++i) {
    const std::string avatar = Value(ini, "scene", Key("avata_%d", i).c_str());
    if (!avatar.empty()) {
      SeatEntry e{};
      if (!areaEntry(avatar, &e)) continue;
      AddOwned(m_arrAvatars, new (std::nothrow) SeatEntry(e));
    }
    const std::string name = Value(ini, "scene", Key("name_%d", i).c_str());
    if (!name.empty()) {
      if (Blank(name) || name.find(',') == std::string::npos) continue;
      SeatEntry e{seatAnchor(name), 0, 0};
      std::sscanf(name.c_str() + name.find(',') + 1, "%d,%d", &e.x, &e.y);
      AddOwned(m_arrNames, new (std::nothrow) SeatEntry(e));
    }
    const std::string balloon = Value(ini, "scene", Key("balloon_%d", i).c_str());
    if (balloon.empty() || Blank(balloon) || balloon.find(',') == std::string::npos) continue;
    int tail = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // After the anchor come the tail and two corners: "A1,2,-60,-80,60,-10" has tail 2 and a box
    // from -60,-80 to 60,-10 around avatar point 0. Numbers left out stay 0.
    std::sscanf(balloon.c_str() + balloon.find(',') + 1, "%d,%d,%d,%d,%d", &tail, &x1, &y1, &x2, &y2);
    const auto s = [](int v) { return static_cast<short>(v); };
    AddOwned(m_arrBalloons, new (std::nothrow) Balloon{s(tail), s(seatAnchor(balloon)), s(x1), s(y1), s(x2), s(y2), nullptr});
  }
}

void CTWGameGrid::ReadLayers(CIniFile& ini) {
  const int count = tw_scene::Count(ini.GetInt("scene", "laycnt", 0));
  for (int j = 1; j <= count; ++j) {
    const std::string section = Key("lay_%d", j);
    const int kind = tw_scene::LayerKind(Value(ini, section.c_str(), "style").c_str());
    // An unknown style takes no place in the list: if lay_2 is dropped, lay_3 ends up at index 1.
    if (kind < 0) continue;
    auto* layer = new (std::nothrow) Layer;
    if (layer) layer->kind = kind;
    if (!AddOwned(m_arrLayers, layer)) continue;
    // Avatar and name layers draw the seats and a hidden layer reads nothing, so items are loaded
    // for these three kinds only.
    if (kind == kLayerBackground || kind == kLayerObjects || kind == kLayerEffects)
      LoadSceneItems(ini, section.c_str(), layer);
  }
}

CTWSceneItem* CTWGameGrid::MakeItem(int kind, LPCSTR value, LPCSTR draw, LPCSTR name) {
  std::unique_ptr<CTWSceneItem> item;
  switch (kind) {
    case CTWSceneItem::kPicture: item.reset(new (std::nothrow) CTWPictureItem); break;
    case CTWSceneItem::kEffect: item.reset(new (std::nothrow) CTWEffectItem); break;
    case CTWSceneItem::kButton: item.reset(new (std::nothrow) CTWSceneButton); break;
    default: return nullptr;
  }
  const char* comma = std::strchr(value, ',');
  // What follows the first comma is the item's own data. If loading fails, the unique_ptr frees
  // the half-made item; otherwise the caller takes ownership.
  if (!item || !comma || !item->LoadData(comma + 1, draw, name, &m_effects)) return nullptr;
  return item.release();
}

void CTWGameGrid::LoadSceneItems(CIniFile& ini, LPCSTR section, Layer* layer) {
  const int count = tw_scene::Count(ini.GetInt(section, "itemcnt", 0));
  for (int i = 1; i <= count; ++i) {
    const std::string value = Value(ini, section, Key("item_%d", i).c_str());
    // A gap in the numbering is passed over and does not end the list.
    if (Blank(value) || value.find(',') == std::string::npos) continue;
    const int kind = tw_scene::ItemKind(value.c_str());
    // Checked before the item is made, so nothing is loaded for a layer that would refuse it.
    if (!tw_scene::LayerTakes(layer->kind, kind)) continue;
    const std::string draw = Value(ini, section, Key("item_draw_%d", i).c_str());
    const std::string name = Value(ini, section, Key("item_name_%d", i).c_str());
    CTWSceneItem* item = MakeItem(kind, value.c_str(), draw.c_str(), name.c_str());
    if (!item) continue;
    if (kind == CTWSceneItem::kButton) {
      // The cast holds because MakeItem picked the class by this same kind.
      auto* button = static_cast<CTWSceneButton*>(item);
      button->m_strTip = Value(ini, section, Key("item_tip_%d", i).c_str());
      button->m_strOtherTip = Value(ini, section, Key("item_othertip_%d", i).c_str());
    }
    AddOwned(layer->items, item);
  }
}

CTWSceneItem* CTWGameGrid::CreateSceneItem(CIniFile& ini, LPCSTR key) {
  if (!key) return nullptr;
  const std::string value = Value(ini, "sceneitem", key);
  if (Blank(value) || value.find(',') == std::string::npos) return nullptr;
  const int kind = tw_scene::ItemKind(value.c_str());
  // The further values share the key as a prefix: "door" goes with "door_draw", "door_name" and,
  // for a button, "door_tip" and "door_othertip".
  const std::string base = key;
  const std::string draw = Value(ini, "sceneitem", (base + "_draw").c_str());
  const std::string name = Value(ini, "sceneitem", (base + "_name").c_str());
  CTWSceneItem* item = MakeItem(kind, value.c_str(), draw.c_str(), name.c_str());
  if (item && kind == CTWSceneItem::kButton) {
    auto* button = static_cast<CTWSceneButton*>(item);
    button->m_strTip = Value(ini, "sceneitem", (base + "_tip").c_str());
    button->m_strOtherTip = Value(ini, "sceneitem", (base + "_othertip").c_str());
  }
  return item;
}

CTWPicture* CTWGameGrid::GetScenePicture(LPCSTR key) {
  CIniFile ini;
  // The document is loaded anew on each call, while the picture comes from the open pack and goes
  // when the pack is cleared.
  if (!key || m_strScenePath.IsEmpty() || !ini.LoadFile(m_strScenePath)) return nullptr;
  const std::string name = Value(ini, "scenepic", key);
  return name.empty() ? nullptr : m_effects.GetPicture(name.c_str());
}

int CTWGameGrid::AddItemToLayer(CTWSceneItem* item, int index, int visible) {
  if (!item || index < 0) return 0;
  const int kind = item->m_byKind;
  Layer* layer = m_arrLayers.GetAt(index);
  if (!layer) {
    // An index without a layer appends one at the end, whatever the number: with three layers,
    // index 9 creates layer 3. Its kind is chosen so that the item fits.
    if ((layer = new (std::nothrow) Layer)) layer->kind = kind == CTWSceneItem::kButton ? kLayerObjects : kLayerEffects;
    if (!AddOwned(m_arrLayers, layer)) return 0;
  }
  const int lk = layer->kind;
  const bool takes = kind == CTWSceneItem::kPicture   ? lk == kLayerBackground || lk == kLayerEffects
                     : kind == CTWSceneItem::kEffect ? lk == kLayerBackground || lk == kLayerObjects || lk == kLayerEffects
                                                      : lk == kLayerObjects;
  // On refusal the item still belongs to the caller; once added, it is deleted by ClearScene or
  // FinishItem.
  if (!takes) return 0;
  item->SetVisible(visible, 1);
  layer->items.Add(item);
  return 1;
}

void CTWGameGrid::CopyGridSettings(CTWGrid* grid) {
  if (!grid) return;
  // Takes over place, parent, name and look from a plain grid. Seats and layers are untouched and
  // no layout runs here, so points worked out for an earlier m_rect stay until OnLayout.
  m_nType = grid->m_nType;
  m_rect = grid->m_rect;
  m_bVisible = grid->m_bVisible;
  m_pParent = grid->m_pParent;
  m_strName = grid->m_strName;
  m_rcBorder = grid->m_rcBorder;
  for (int i = 0; i < kPieces; ++i) m_pPiece[i] = grid->m_pPiece[i];
  m_pBackPic = grid->m_pBackPic;
  m_pBackChn = grid->m_pBackChn;
  m_crBack = grid->m_crBack;
  m_nDrawMode = grid->m_nDrawMode;
}

// Leaves the pack open, as InitLoadScene calls this after LoadScene has opened the pack the new
// items need.
void CTWGameGrid::ClearScene() {
  m_arrAvatars.DeleteAll();
  m_arrNames.DeleteAll();
  m_arrAvatarPos.DeleteAll();
  m_arrNamePos.DeleteAll();
  for (int i = 0; i < m_arrBalloons.GetCount(); ++i) {
    Balloon* b = m_arrBalloons.GetAt(i);
    if (b->wnd) {
      // The window may already have gone with its parent, so it is destroyed only if it still
      // exists; the object is deleted either way. This has to come before DeleteAll drops the
      // entries holding the pointers.
      if (::IsWindow(b->wnd->m_hWnd)) b->wnd->DestroyWindow();
      delete b->wnd;
    }
  }
  m_arrBalloons.DeleteAll();
  for (int l = 0; l < m_arrLayers.GetCount(); ++l) m_arrLayers.GetAt(l)->items.DeleteAll();
  m_arrLayers.DeleteAll();
  // The pressed button was deleted with its layer, so the pointer must not survive.
  m_pPressedButton = nullptr;
  m_dwPressTime = 0;
  m_dirty.Clear();
}
