// CTWBitmapButton2: an owner-drawn push button shown as pictures (up, down, focus, disabled) or
// as frames of one strip, that takes the focus while the mouse is over it and plays a hover and a
// press sound.
#pragma once

#include "afx.h"
#include "tw_bitmap.h"

class CTWBitmapButton2 : public CButton {
  DECLARE_DYNAMIC(CTWBitmapButton2)

 public:
  /// How the pictures are laid out.
  enum : UINT {
    kSeparate = 1,        // one picture per state
    kStrip = 2,           // one strip of 4 frames: up, focus, down, disabled
    kSeparateMasked = 5,  // one picture per state, image left and mask right
    kStripMasked = 6,     // a strip of 5 frames, the fifth the shape and mask
  };

  CTWBitmapButton2() = default;
  ~CTWBitmapButton2() override;

  /// Loads the state pictures (only up required) from the current resource module. False when
  /// up fails (nothing else is tried) or any other given one fails.
  BOOL LoadBitmaps(LPCSTR up, LPCSTR down = nullptr, LPCSTR focus = nullptr, LPCSTR disabled = nullptr);
  /// The same with 16-bit ids, 0 for none.
  BOOL LoadBitmapIds(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
  /// Subclasses the dialog item and loads the pictures its text T names: T"U", T"D", T"F", T"X".
  /// With `imageAndMask` each picture holds its image and, to the right, its mask.
  BOOL AutoLoad(UINT id, CWnd* parent, BOOL imageAndMask = FALSE);
  /// A strip of 4 frames (5 when `masked`: the fifth shapes the button) from a resource.
  BOOL LoadStrip(UINT id, LPCSTR resource, CWnd* parent, UINT hoverSound, UINT pressSound, BOOL subclass,
                 BOOL masked);
  /// The same from the file the skin INI names (key of the section, else of "TWDLG").
  BOOL LoadSkinStrip(UINT id, LPCSTR section, LPCSTR key, CWnd* parent, UINT hoverSound, UINT pressSound,
                     BOOL subclass, BOOL masked);
  /// which != 0: the extra picture from a resource; 0: a new strip from a resource.
  BOOL ReloadStrip(int which, LPCSTR resource);
  /// Sizes the window to one frame.
  void SizeToContent();

  /// The extra picture replaces whatever the state shows while it is switched on.
  void SetExtraPicture(HBITMAP bitmap);
  BOOL LoadExtraPicture(UINT id);
  BOOL LoadExtraPictureFile(LPCSTR path);
  BOOL LoadSkinExtraPicture(LPCSTR section, LPCSTR key);
  void ShowExtraPicture(BOOL show);

  /// Whether the mouse is over this button (and no other visible sibling covers it there).
  BOOL IsCursorOver() const;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  UINT GetMode() const { return m_nMode; }
  SIZE GetFrameSize() const { return SIZE{m_nFrameWidth, m_nFrameHeight}; }

 protected:
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

 private:
  void DeletePictures();
  BOOL UseStrip(BOOL masked, UINT hoverSound, UINT pressSound);
  void SetShape();
  void PlaySound(UINT id) const;

  UINT m_nHoverSound = 0;
  UINT m_nPressSound = 0;
  BOOL m_bSoundsEnabled = FALSE;
  CTWBitmap m_up;
  CTWBitmap m_extra;
  BOOL m_bShowExtra = FALSE;
  CTWBitmap m_down, m_focus, m_disabled;
  BOOL m_bHoverArmed = TRUE;
  UINT m_nMode = kSeparate;
  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
};
