// CTWCaptionButtonSet: the caption buttons of a skinned window, each drawn from a strip of four
// frames (normal, hover, pressed, a fourth), with its own hit code and command.
#pragma once

#include "afx.h"
#include "tw_bitmap.h"

class CTWCaptionButtonSet : public CObject {
 public:
  static constexpr int kMaxButtons = 15;
  enum State { kNormal = 0, kHover = 1, kPressed = 2, kFourth = 3 };

  CTWCaptionButtonSet() = default;

  /// Adds a button whose strip is the skin value `key` of `section` (the common section as the
  /// fallback); false when 15 exist or the picture does not load.
  BOOL AddButton(UINT commandId, LPCSTR section, LPCSTR key, CWnd* owner, int hitCode);
  void SetOwner(CWnd* owner) { m_pOwner = owner; }
  /// Places the buttons in a row from (x, y), each keeping its size.
  void Layout(int x, int y);
  /// From the first button's top-left to the last one's bottom-right; empty without buttons.
  void GetBounds(RECT* bounds) const;
  /// The hit code of the visible button under the client point, -2 when none.
  int HitTest(POINT point) const;
  /// Mouse events at a client point; true when a button took the event.
  BOOL OnLButtonDown(POINT point);
  BOOL OnLButtonUp(POINT point);
  BOOL OnMouseMove(POINT point);
  /// Saves the DC and keeps the visible buttons out of its clip (Draw restores it).
  void ExcludeFromClip(CDC* dc);
  /// Draws every visible button with the frame of its state.
  void Draw(CDC* dc);
  /// Visible exactly when the command is SW_SHOW.
  void ShowButton(int showCommand, int index);
  int GetState(int index) const;
  void SetState(int state, int index);
  /// The alternate strip (owned from then on), from a bitmap or a picture file.
  void SetAlternateBitmap(HBITMAP bitmap, int index);
  BOOL LoadAlternateBitmap(LPCSTR path, int index);
  /// Draws from the alternate strip while set; only when the button has one.
  void UseAlternate(BOOL use, int index);
  int GetCount() const { return m_nCount; }
  /// The button's rectangle in client coordinates (empty beyond the count).
  RECT GetButtonRect(int index) const;
  UINT GetCommand(int index) const { return Valid(index) ? m_buttons[index].nCommand : 0; }
  BOOL IsUsingAlternate(int index) const { return Valid(index) && m_buttons[index].bUseAlternate; }
  /// Frees every picture and forgets the buttons.
  void RemoveAll();

 private:
  struct Button {
    UINT nCommand = 0;
    CTWBitmap picture;
    BOOL bUseAlternate = FALSE;
    CTWBitmap alternate;
    RECT rect{};
    BOOL bVisible = TRUE;
    int nState = kNormal;
    int nHitCode = -2;
  };

  bool Valid(int index) const { return index >= 0 && index < m_nCount; }
  int IndexAt(POINT point) const;
  void Repaint(int index) const;

  int m_nSpacing = 1;
  CWnd* m_pOwner = nullptr;
  BOOL m_bPressed = FALSE;
  int m_nCount = 0;
  Button m_buttons[kMaxButtons];
  int m_nSavedDC = -1;
};
