// CODCaption: the title bar of the skinned dialog, a part drawn inside its owner's non-client area:
// title images or a gradient, the system-menu icon, the close, maximise and minimise buttons and the
// moving title text; it hit-tests the buttons and gives the regions of its title images.
#pragma once

#include "afx_gdi.h"
#include "od_gradient.h"
#include "od_image.h"
#include "od_txt_mov.h"

class CODCaption {
 public:
  enum Picture { kStart, kCenter, kEnd, kSysMenu, kMinBtn, kMaxBtn, kExitBtn, kZoomBtn, kPictures };
  enum Place { kSysMenuPos, kMinBtnPos, kMaxBtnPos, kExitBtnPos, kTextPos, kPlaces };
  enum Hit { kHitNone = -1, kHitSysMenu = 0, kHitClose = 1, kHitMax = 2, kHitMin = 3 };
  enum Button { kClose = 0, kMax = 1, kMin = 2, kButtons = 3 };
  /// y of a position: centred in the bar; a negative y counts from the bar's bottom.
  static constexpr int kCentred = 65535;

  /// The look of a theme section, as its class reader found it.
  struct Settings {
    POINT places[kPlaces] = {{14, kCentred}, {2, kCentred}, {2, kCentred}, {4, kCentred}, {6, kCentred}};
    COLORREF textColour = 0xFFFFFF;
    COLORREF startColour = 0xFF0000;
    COLORREF endColour = 0xFF0000;
    int bkMode = 0;
    int align = 0;
    char move[128] = "0.0";
    char pictures[kPictures][128] = {};
    /// Reads the moving text's own class colours, then the caption keys of `section`.
    static void Read(LPCSTR section, Settings* out);
  };

  CODCaption();
  virtual ~CODCaption();
  CODCaption(const CODCaption&) = delete;
  CODCaption& operator=(const CODCaption&) = delete;

  /// Takes the values of `section` the caller did not set, reloads the pictures, restarts the title.
  virtual void LoadSettings(const Settings& section);
  /// The title becomes `text`, keeping the alignment and motion of the look.
  void SetTitle(LPCSTR text);

  void SetTitleColors(COLORREF start, COLORREF end);
  void GetTitleColors(COLORREF* start, COLORREF* end) const;
  int SetTitleBkMode(int mode);
  int GetTitleBkMode() const { return m_nBkMode; }
  /// index 0 close, 1 maximise, 2 minimise; anything else does nothing and gives 0.
  int SetButtonState(int index, int state);
  int GetButtonState(int index) const;
  BOOL SetInactive(BOOL on) { return std::exchange(m_bInactive, on); }
  BOOL GetInactive() const { return m_bInactive; }
  BOOL SetMaximized(BOOL on) { return std::exchange(m_bMaximized, on); }
  BOOL GetMaximized() const { return m_bMaximized; }
  BOOL SetMinimized(BOOL on) { return std::exchange(m_bMinimized, on); }
  BOOL GetMinimized() const { return m_bMinimized; }
  DWORD SetWindowStyle(DWORD style) { return std::exchange(m_dwStyle, style); }
  DWORD GetWindowStyle() const { return m_dwStyle; }

  int HitTest(const RECT& bar, POINT point) const;
  void Draw(CDC* dc, const RECT& bar);
  int GetRequiredWidth(CDC* dc);
  /// New regions the caller deletes; the transparent one is null when no title picture has a key.
  HRGN GetVisibleRegion(const RECT& bar);
  HRGN GetTransparentRegion(const RECT& bar);

  CODImage& GetPicture(int which) { return m_pictures[which]; }
  CODTxtMov& GetText() { return m_text; }
  const Settings& GetSettings() const { return m_look; }

 private:
  struct Layout {
    RECT sysMenu{}, close{}, max{}, min{};
    bool hasSysMenu = false, hasClose = false, hasMax = false, hasMin = false;
  };
  /// Where the buttons go; `shown` sizes maximise and minimise by the picture drawn in their place.
  Layout Place(const RECT& bar, bool shown) const;
  RECT PlaceAt(const RECT& bar, int left, const CODImage& picture, int place) const;
  const CODImage& MaxPicture(bool shown) const;
  const CODImage& MinPicture(bool shown) const;
  void DrawBackground(CDC* dc, const RECT& bar);
  void DrawButton(CDC* dc, const RECT& place, CODImage& picture, int state);
  void LoadTitlePictures();
  void RestartTitle();
  CODImage& Shown(int which);

  Settings m_look;
  BOOL m_bColoursSet = FALSE;
  BOOL m_bBkModeSet = FALSE;
  int m_nBkMode = 0;
  DWORD m_dwStyle = 0;
  int m_states[kButtons] = {};
  BOOL m_bInactive = FALSE;
  BOOL m_bMaximized = FALSE;
  BOOL m_bMinimized = FALSE;
  CODGradientFill m_gradient;
  CODImage m_pictures[kPictures];
  CODTxtMov m_text;
};
