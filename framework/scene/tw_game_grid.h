// CTWGameGrid: the "game" area's grid: the scene's seats, avatars, names, balloons and item layers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tw_dirty_list.h"
#include "tw_effect_mgr.h"
#include "tw_grid.h"
#include "tw_scene_item.h"
#include "tw_tool_wnd.h"

class CTWSeatBalloonWnd;

// Layer kinds of a scene; kinds below kLayerObjects are drawn into the area's background.
enum : int {
  kLayerBackground = 0,
  kLayerAvatars = 1,
  kLayerAvatarsNames = 2,
  kLayerNames = 3,
  kLayerObjects = 4,
  kLayerEffects = 5,
  kLayerHidden = 6
};
// Anchor codes: the seat avatars' and names' positions begin at these.
constexpr int kAnchorAvatar = 16, kAnchorName = 48;

// It tells the tool pane where the seats are, so that popups land on the avatars.
class CTWGameGrid : public CTWGrid, public TWToolSeats {
 public:
  struct Balloon {
    short tail;
    short anchor;
    short x1, y1, x2, y2;
    CTWSeatBalloonWnd* wnd;  // made when the seat first speaks
  };
  struct SeatEntry {
    int anchor;
    int x;
    int y;
  };
  struct Layer {
    int kind;
    CTWPtrArray<CTWSceneItem> items{10};
  };
  struct NameEntry {
    CTWSceneItem* item;
    std::string name;
  };

  CTWGameGrid();
  ~CTWGameGrid() override;

  int OnCreate() override;
  int DrawContent(CTWPicture* canvas) override;
  void OnLayout() override;
  void OnShowChanged() override {}
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int, int, int) override {}
  void OnLButtonDblClk(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void DrawTopLayer(CTWPicture* canvas) override { DrawOverlay(canvas, m_rect); }
  void OnMouseWheel(int) override {}
  void OnGridHook1(int, int) override {}
  void OnGridHook2(int, int) override {}
  void OnBeforeInvalidate() override {}
  void ToggleSide(int) override {}

  // The game's hooks.
  virtual int OnGridHook3(int, int, int) { return 0; }
  /// After each layer is drawn (background kinds and overlays).
  virtual void OnLayerDrawn(Layer*, int, CTWPicture*) {}
  /// Offers a click to the layer's items, last first; 1 when one took it.
  virtual int OnLayerLButtonDown(Layer* layer, int index, int x, int y);
  virtual void OnLayerMouseMove(Layer*, int, int, int, UINT) {}
  virtual int OnLayerLButtonDblClk(Layer*, int, int, int) { return 0; }
  /// Whether the loaded scene may stand; 0 fails the load.
  virtual int OnInitLoadScene(CIniFile&) { return 1; }
  /// Another discard mode for an effect item whose effect ended; 0 keeps the item's own.
  virtual int OnItemFinished(CTWSceneItem*) { return 0; }
  virtual void OnGridHook4(int, int, int, int) {}

  // The scene file.
  int ReadSceneInfo(CIniFile& ini, LPCSTR section);
  int LoadScene(CIniFile* ini, LPCSTR name);
  int InitLoadScene(CIniFile& ini);
  void LoadSceneItems(CIniFile& ini, LPCSTR section, Layer* layer);
  /// A new item from the value of `key` in the section "sceneitem", not placed on a layer.
  CTWSceneItem* CreateSceneItem(CIniFile& ini, LPCSTR key);
  /// The picture the section "scenepic" of the scene names by `key`.
  CTWPicture* GetScenePicture(LPCSTR key);
  int AddItemToLayer(CTWSceneItem* item, int index, int visible);
  void CopyGridSettings(CTWGrid* grid);

  // Items by name.
  LPCSTR SetName(LPCSTR name, CTWSceneItem* item);
  void RemoveName(CTWSceneItem* item);
  CTWSceneItem* FindItem(LPCSTR name) const;
  void ShowItem(LPCSTR name, int visible);
  int IsItemShown(LPCSTR name) const;

  // The 30 ms tick in its three forms.
  void Tick();
  void PrepareLayers();
  void RefreshLayers();

  void ShowSeatText(LPCSTR text, int seat);
  /// The overlay layers clipped to a rectangle, or to the dirty list.
  void DrawOverlay(CTWPicture* canvas, const RECT& rect);
  void DrawOverlayList(CTWPicture* canvas, RectList* list = nullptr);

  /// The point an anchor code names, relative to the grid's top-left corner; false when it names none.
  bool AnchorPoint(int code, POINT* point) const;
  /// The reference point of the codes 0 to 8 in an area of w x h.
  static POINT AreaPoint(int code, int w, int h);
  // What the tool pane asks of the seats to place its popups: an anchor code's point relative to
  // the area ((-10000, -10000) when it names nothing), the avatar box, the area in the window.
  POINT GetAnchorPoint(int code) const override;
  SIZE GetAvatarBox() const override { return SIZE{m_nAvatarWidth, m_nAvatarHeight}; }
  RECT GetAreaRect() const override { return m_rect; }

  int LayerCount() const { return m_arrLayers.GetCount(); }
  Layer* GetLayer(int i) const { return m_arrLayers.GetAt(i); }
  const RectList& DirtyList() { return m_dirty.List(); }

  CString m_strScenePath;
  CTWPtrArray<Balloon> m_arrBalloons{10};
  COLORREF m_crName = RGB(255, 255, 255);
  std::string m_strNameFormat = "%s\n%n";
  short m_nAvatarWidth = 0, m_nAvatarHeight = 0, m_nAvatarTop = 0;
  BYTE m_bAvatarStretch = 0;
  short m_nNameWidth = 0, m_nNameHeight = 0;
  BYTE m_bNameLeft = 0;
  LOGFONT m_lfName{};
  CTWPtrArray<SeatEntry> m_arrAvatars{10};
  CTWPtrArray<SeatEntry> m_arrNames{10};
  CTWPtrArray<POINT> m_arrAvatarPos{10};
  CTWPtrArray<POINT> m_arrNamePos{10};
  CTWEffectMgr m_effects;
  std::vector<std::string> m_scenes;
  DWORD m_dwTickStamp = 0;
  DWORD m_dwClickInterval = 80;
  DWORD m_dwPressTime = 0;
  CTWSceneButton* m_pPressedButton = nullptr;

 private:
  void ClearScene();
  void ReadSceneKeys(CIniFile& ini);
  void ReadSeats(CIniFile& ini);
  void ReadLayers(CIniFile& ini);
  CTWSceneItem* MakeItem(int kind, LPCSTR value, LPCSTR draw, LPCSTR name);
  void DrawAvatars(CTWPicture* canvas);
  void DrawNames(CTWPicture* canvas);
  void DrawOverlayLayers(CTWPicture* canvas);
  void ForgetExpiredPress();
  void TickLayers(bool collect);
  void FinishItem(Layer* layer, int index, CTWSceneItem* item);

  CTWPtrArray<Layer> m_arrLayers{10};
  std::vector<std::unique_ptr<NameEntry>> m_names;
  TWDirtyList m_dirty;
};
