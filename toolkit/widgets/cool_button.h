// CCoolButton: the skinned dialogs' button. One frame of a four-frame strip per state (normal,
// hover, pressed, disabled), a hover and a press sound, and its command sent to the parent itself.
#pragma once

#include "afx.h"
#include "tw_bitmap.h"

class CCoolButton : public CButton {
  DECLARE_DYNAMIC(CCoolButton)

 public:
  /// What the button shows.
  enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

  CCoolButton() = default;
  ~CCoolButton() override;

  /// The strip the skin INI names under `key` of `section` (else of "TWDLG", else
  /// "dlgbutton.bmp"); "anything, name" is a masked strip of 5 frames. The item id becomes the
  /// command. True when the strip was loaded.
  BOOL LoadSkin(CWnd* parent, UINT id, LPCSTR section, LPCSTR key, UINT hoverSound, UINT pressSound,
                BOOL subclass);
  /// A strip of 4 frames from a bitmap resource of the current resource module.
  BOOL SubclassAndLoad(CWnd* parent, UINT id, LPCSTR resource, UINT hoverSound, UINT pressSound, BOOL subclass);
  /// The same, with a fifth frame that shapes the button when `masked`.
  BOOL LoadMaskedStrip(CWnd* parent, UINT id, LPCSTR resource, BOOL masked, UINT hoverSound, UINT pressSound,
                       BOOL subclass);
  /// A strip of 4 frames from a bitmap resource of a module.
  BOOL LoadModuleStrip(CWnd* parent, UINT id, HMODULE module, WORD resource, UINT hoverSound, UINT pressSound,
                       BOOL subclass);
  /// A strip of 4 frames from a picture file; no sounds.
  BOOL LoadFileStrip(CWnd* parent, UINT id, LPCSTR path, BOOL subclass);
  /// The same, drawn over the parent's background with the strip's pixel (0, 0) transparent
  /// when `keyed` (the button is subclassed when it has no window yet).
  BOOL LoadFileStripKeyed(CWnd* parent, UINT id, LPCSTR path, BOOL keyed);

  /// The alternate picture is drawn instead of the strip while it is switched on.
  void SetAltPicture(HBITMAP bitmap);
  BOOL LoadAltPicture(LPCSTR resource);
  BOOL LoadAltPictureFile(LPCSTR path);
  void UseAltPicture(BOOL use);

  /// Blinks a hovered button between its hover and normal frames every 300 ms.
  void SetHoverTimer(int id);

  /// Whether the mouse is over the visible part of this button.
  BOOL IsCursorOver();

  /// The state last drawn, -1 before the first drawing.
  int GetLastState() const { return m_nLastState; }
  UINT GetCommandId() const { return m_nCommandId; }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point);
  void OnCaptureChanged(CWnd* wnd);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  bool Prepare(CWnd* parent, UINT id, BOOL subclass);
  BOOL FitToStrip(BOOL masked, UINT hoverSound, UINT pressSound);
  int CurrentState();
  void DrawFrame(CDC* dc, int frame);
  void UpdateHover();
  void Repaint();

  UINT m_nCommandId = 0;
  CTWBitmap m_strip;
  CTWBitmap m_alt;
  BOOL m_bUseAlt = FALSE;
  int m_nLastState = -1;
  UINT m_nHoverSound = 0;
  UINT m_nPressSound = 0;
  BOOL m_bKeyed = FALSE;
  COLORREF m_crKey = 0;
  BOOL m_bMaskedStrip = FALSE;
  int m_nHoverTimer = -1;
  UINT m_nBlinkPhase = 1;
};
