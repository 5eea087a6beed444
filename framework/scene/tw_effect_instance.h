// CTWEffectInstance: one running copy of an effect definition, a sprite per track, on the one clock.
#pragma once

#include "tw_effect_def.h"

class CTWEffectInstance {
 public:
  /// Called with the instance and the two values when every track has ended.
  using Callback = void (*)(CTWEffectInstance* instance, DWORD value1, DWORD value2);

  // What one track shows now.
  struct Sprite {
    short x = 0;
    short y = 0;
    const TWEffectFrame* frame = nullptr;
    DWORD level = 0;
    bool hasCell = false;
    RECT cell{};  // the source cell when hasCell
  };

  explicit CTWEffectInstance(CTWEffectDef* def = nullptr);
  virtual ~CTWEffectInstance();
  CTWEffectInstance(const CTWEffectInstance&) = delete;
  CTWEffectInstance& operator=(const CTWEffectInstance&) = delete;

  /// Runs when every track has ended: stops, then sends the end message and calls the callback.
  virtual void OnFinished();

  void SetDefinition(CTWEffectDef* def);
  CTWEffectDef* GetDefinition() const { return m_pDef; }
  void Start();
  void Stop();
  int IsRunning() const { return m_bRunning; }
  void SetCellCounter(int n) { m_nCellCounter = n; }
  void SetNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void SetCallback(Callback callback, DWORD value1, DWORD value2);
  void SetChangesOnly(int on) { m_bChangesOnly = on; }

  /// Advances every sprite to now with the effect placed at (x, y); the area to redraw.
  RECT Tick(int x, int y);
  /// Draws every sprite that shows a frame.
  void Draw(CTWPicture* canvas);
  /// Draws frame `index` of every track that has that many, at (x, y).
  void DrawFrame(int x, int y, CTWPicture* canvas, int index, int level, const RECT* source);
  /// Draws the effect as it stands `time` ms after its start (0: now) at (x, y), without keeping it.
  void DrawAt(int x, int y, CTWPicture* canvas, DWORD time);
  /// As DrawAt with a given frame index, path offset, level and cell where they are not negative.
  void DrawAt(int x, int y, CTWPicture* canvas, DWORD time, int frame, const POINT* path, int level, int cell);
  /// The union of the sprites' rectangles while running; else empty.
  RECT GetBounds() const;
  /// 1 when a sprite shows a visible pixel at (x, y).
  int HitTest(int x, int y) const;

  int SpriteCount() const { return m_nSprites; }
  const Sprite& GetSprite(int i) const { return m_pSprites[i]; }

 private:
  // The sprite of track `i` at `elapsed` placed at (x, y), as `Tick` computes it; false when the
  // track has ended there.
  bool Compute(int i, DWORD elapsed, int x, int y, Sprite* sprite) const;
  static RECT SpriteRect(const Sprite& s);
  static void DrawSprite(CTWPicture* canvas, const Sprite& s);
  static bool SpriteHit(const Sprite& s, int x, int y);

  CTWEffectDef* m_pDef = nullptr;
  int m_bRunning = 0;
  DWORD m_dwStart = 0;
  int m_nCellCounter = -1;
  HWND m_hNotify = nullptr;
  UINT m_nNotifyMsg = 0;
  WPARAM m_wNotify = 0;
  LPARAM m_lNotify = 0;
  Callback m_pCallback = nullptr;
  DWORD m_dwValue1 = 0;
  DWORD m_dwValue2 = 0;
  Sprite* m_pSprites = nullptr;
  int m_nSprites = 0;
  int m_bChangesOnly = 1;
};

/// Grows `into` by `rect` (an empty rect adds nothing).
void UnionInto(RECT* into, const RECT& rect);
