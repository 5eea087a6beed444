// The items of a scene's layers: the base CTWSceneItem, still pictures, running effects and buttons.
#pragma once

#include <string>

#include "tw_effect_instance.h"
#include "tw_picture.h"
#include "tw_ptr_array.h"

class CTWEffectMgr;
class CTWGameGrid;

/// A point of an item's path: where (an anchor and offsets) and how long the move there takes.
struct TWWaypoint {
  BYTE anchor;
  short x;
  short y;
  DWORD time;  // ms from the previous waypoint; 0 for the first
};

class CTWSceneItem {
 public:
  enum Kind : BYTE { kPicture = 0, kEffect = 1, kButton = 2 };

  explicit CTWSceneItem(BYTE kind) : m_byKind(kind) {}
  /// Leaves the game grid's item-name table.
  virtual ~CTWSceneItem();
  CTWSceneItem(const CTWSceneItem&) = delete;
  CTWSceneItem& operator=(const CTWSceneItem&) = delete;

  /// Reads the item from its value (behind the kind letter), draw text and name text. 1 or 0.
  virtual int LoadData(LPCSTR value, LPCSTR draw, LPCSTR name, CTWEffectMgr* manager) = 0;
  virtual void Draw(CTWPicture* canvas, int originX, int originY) = 0;
  virtual void OnVisibleChanged(int redraw) = 0;
  virtual void MoveBy(int dx, int dy, DWORD time) = 0;
  virtual void MoveTo(int anchor, int x, int y, DWORD time) = 0;
  /// Replaces the path by the list's waypoints; with `adopt` the records are taken from the list.
  virtual void SetPath(CTWPtrArray<TWWaypoint>* list, int adopt, int fromCurrent, DWORD backTime) = 0;
  virtual void SetPathPoints(const TWWaypoint* points, int count, int fromCurrent, DWORD backTime) = 0;
  /// Advances the item; the rectangle (window coordinates) to redraw.
  virtual RECT Tick(int originX, int originY) = 0;
  /// 1 when the item takes the click.
  virtual int OnLButtonDown(int x, int y) = 0;
  /// `keys`: 1 left button down, 2 right button down, 4 the grid is the active one.
  virtual void OnMouseMove(int x, int y, UINT keys) = 0;
  /// The area waiting to be redrawn, emptied.
  virtual RECT TakeDirtyRect();

  /// Reads "anchor,x,y,rest"; the rest, or null when the position is rejected.
  LPCSTR ParsePosition(LPCSTR text);
  /// Reads "[visible,]name" and enters the name; whether the item got a name.
  int ParseName(LPCSTR text);
  void SetVisible(int visible, int redraw);
  /// The item's top-left corner for an origin; false for an anchor that names no point.
  bool TopLeft(int originX, int originY, POINT* at) const;
  /// The game grid the item belongs to (the host's), or null.
  static CTWGameGrid* Grid();
  /// Where a still item (picture, button) lies in window coordinates; empty for an invalid anchor.
  virtual RECT ItemRect() const { return RECT{}; }

  BYTE m_byKind;
  BYTE m_byDiscard = 0;  // once hidden: 0 kept, 1 taken out of its layer, 2 or more also deleted
  BYTE m_bVisible = 1;
  BYTE m_byAnchor = 0;
  short m_x = 0;
  short m_y = 0;
  RECT m_rcDirty{};
  LPCSTR m_pszName = nullptr;  // the grid's copy

 protected:
  // A still item's moves: the offsets (and anchor) change at once; a visible item redraws its
  // old and new rectangles.
  void JumpBy(int dx, int dy);
  void JumpTo(int anchor, int x, int y);
};

/// One line of the host's run log, `format` holding one %s for `text`.
void SceneLog(LPCSTR format, LPCSTR text);

class CTWPictureItem : public CTWSceneItem {
 public:
  CTWPictureItem() : CTWSceneItem(kPicture) {}

  int LoadData(LPCSTR value, LPCSTR draw, LPCSTR name, CTWEffectMgr* manager) override;
  void Draw(CTWPicture* canvas, int originX, int originY) override;
  void OnVisibleChanged(int redraw) override;
  void MoveBy(int dx, int dy, DWORD time) override;
  void MoveTo(int anchor, int x, int y, DWORD time) override;
  void SetPath(CTWPtrArray<TWWaypoint>* list, int adopt, int fromCurrent, DWORD backTime) override;
  void SetPathPoints(const TWWaypoint*, int, int, DWORD) override {}
  RECT Tick(int originX, int originY) override { return TakeDirtyRect(); }
  int OnLButtonDown(int, int) override { return 0; }
  void OnMouseMove(int, int, UINT) override {}

  RECT ItemRect() const override;

  BYTE m_byMode = 0;
  BYTE m_byLevel = 128;
  CTWPicture* m_pPicture = nullptr;
  CTWPicture* m_pChannel = nullptr;
};

class CTWEffectItem : public CTWSceneItem {
 public:
  CTWEffectItem() : CTWSceneItem(kEffect) {}
  ~CTWEffectItem() override;

  int LoadData(LPCSTR value, LPCSTR draw, LPCSTR name, CTWEffectMgr* manager) override;
  void Draw(CTWPicture* canvas, int originX, int originY) override;
  void OnVisibleChanged(int redraw) override;
  void MoveBy(int dx, int dy, DWORD time) override;
  void MoveTo(int anchor, int x, int y, DWORD time) override;
  void SetPath(CTWPtrArray<TWWaypoint>* list, int adopt, int fromCurrent, DWORD backTime) override;
  void SetPathPoints(const TWWaypoint* points, int count, int fromCurrent, DWORD backTime) override;
  RECT Tick(int originX, int originY) override;
  int OnLButtonDown(int x, int y) override;
  void OnMouseMove(int, int, UINT) override {}

  /// Plays a definition that the item owns from now on (a text effect's).
  void AdoptDefinition(CTWEffectDef* def);

  // Where the path stands; its start is a whole tick count, compared by wrapping subtraction.
  enum PathState : BYTE { kNoPath = 0, kPathRunning = 1, kPathEnded = 2 };

  CTWPtrArray<TWWaypoint> m_arrPath{10};
  DWORD m_dwPathStart = 0;  // the tick count when the path was set (any value: the state tells)
  BYTE m_byPathState = kNoPath;
  CTWEffectInstance m_instance;

 private:
  void ClearPath();
  bool AddWaypoint(BYTE anchor, int x, int y, DWORD time);
  void StartPath(int count);
  void Jump(int anchor, int x, int y);
  RECT TickPath(int originX, int originY);

  CTWEffectDef* m_pOwnDef = nullptr;
};

class CTWSceneButton : public CTWSceneItem {
 public:
  CTWSceneButton() : CTWSceneItem(kButton) {}

  int LoadData(LPCSTR value, LPCSTR draw, LPCSTR name, CTWEffectMgr* manager) override;
  void Draw(CTWPicture* canvas, int originX, int originY) override;
  void OnVisibleChanged(int redraw) override;
  void MoveBy(int dx, int dy, DWORD time) override;
  void MoveTo(int anchor, int x, int y, DWORD time) override;
  void SetPath(CTWPtrArray<TWWaypoint>* list, int adopt, int fromCurrent, DWORD backTime) override;
  void SetPathPoints(const TWWaypoint*, int, int, DWORD) override {}
  RECT Tick(int originX, int originY) override;
  int OnLButtonDown(int x, int y) override;
  void OnMouseMove(int x, int y, UINT keys) override;

  void SetEnabled(int enabled);
  /// The current frame's rectangle: the frame width by the strip's height.
  RECT ItemRect() const override;

  CTWPicture* m_pPicture = nullptr;
  CTWPicture* m_pOther = nullptr;
  CTWPicture* m_pChannel = nullptr;
  BYTE m_bUseOther = 0;
  BYTE m_byFrameWidth = 0;
  BYTE m_byHoverFrame = 1;
  BYTE m_byDisabledFrame = 3;
  BYTE m_bEnabled = 1;
  BYTE m_byClickFrames = 2;
  BYTE m_byFrameCount = 4;
  BYTE m_byFrame = 0;
  DWORD m_dwPressTime = 0;
  DWORD m_dwHoverTime = 0;
  std::string m_strTip;
  std::string m_strOtherTip;
};

/// Deletes the records of an adopted path list and empties it (items that keep no path).
void DropAdoptedPath(CTWPtrArray<TWWaypoint>* list, int adopt);
