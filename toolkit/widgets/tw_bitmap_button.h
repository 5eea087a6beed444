// CTWBitmapButton: a four-state picture push button, its pictures from resources or the skin.
#pragma once

#include "afx.h"
#include "tw_bitmap.h"

/// An owner-drawn push button showing a picture per state (normal, selected, focused, disabled),
/// or an overlay picture instead of all of them. The keyboard focus is its hover state: the
/// pointer coming over it takes the focus (with the hover sound), leaving gives it away.
class CTWBitmapButton : public CButton {
 public:
  /// Picture layouts: separate pictures, one strip of four frames, each with its mask to the right.
  enum Layout { kSeparate = 1, kStrip = 2, kMasked = 4 };

  CTWBitmapButton() = default;
  ~CTWBitmapButton() override = default;

  /// The normal picture is required; the others are optional (NULL: none). A focused picture
  /// without a selected one makes the normal picture the selected one. False when a named
  /// picture fails to load.
  BOOL LoadImages(LPCSTR normal, LPCSTR selected = nullptr, LPCSTR focused = nullptr, LPCSTR disabled = nullptr);
  /// Subclasses the dialog item; its pictures are the resources named by its text followed by
  /// "U", "D", "F" and "X"; with `masked` each holds its mask in its right half. The button
  /// takes the size of one picture.
  BOOL AutoLoad(UINT id, CWnd* parent, BOOL masked = FALSE);
  /// One bitmap resource of four frames side by side (with `masked`: four frames, then their
  /// four masks); subclasses the dialog item and sizes it to one frame.
  BOOL LoadStrip(UINT id, LPCSTR resource, CWnd* parent, BOOL masked = FALSE);
  /// A strip of four frames (eight halves with `masked`) from the file the skin names: the skin
  /// folder followed by the value of `key` in `section`, else in the common section "TWDLG".
  BOOL SubclassAndSkin(UINT id, LPCSTR section, LPCSTR key, CWnd* parent, BOOL subclass = TRUE, BOOL masked = FALSE);
  /// Replaces the pictures while the flag is set (NULL clears it) and repaints.
  void SetOverlay(HBITMAP overlay);
  /// The overlay picture from a .bmp file.
  BOOL LoadOverlay(LPCSTR path);

  /// The process-wide sounds (ids of the sound player's game sounds; 0 for none) and switch.
  static void SetSounds(UINT hoverSound, UINT clickSound);
  static void SetSoundsOn(BOOL on);
  static BOOL SoundsOn();

  int GetLayout() const { return m_layout; }
  CSize GetFrameSize() const { return CSize(m_frameWidth, m_frameHeight); }
  BOOL IsArmed() const { return m_armed; }

  void DrawItem(LPDRAWITEMSTRUCT draw) override;

 protected:
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

  /// Subclasses the item when asked, makes it owner-drawn and sizes it to one frame.
  BOOL Attach(UINT id, CWnd* parent, BOOL subclass);
  /// The layout and frame size of a strip picture in m_normal.
  void UseStrip(BOOL masked);
  bool PointerOver(CPoint client) const;
  void DropFocus();
  static void PlaySoundId(UINT id);

  CTWBitmap m_normal;
  CTWBitmap m_overlay;
  CTWBitmap m_selected;
  CTWBitmap m_focused;
  CTWBitmap m_disabled;
  BOOL m_overlayOn = FALSE;
  BOOL m_armed = TRUE;
  int m_layout = kSeparate;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
};
