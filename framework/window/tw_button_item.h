// CTWButtonItem: a windowless push button drawn from a picture strip (caption and splitter buttons).
#pragma once

#include "afx.h"

class CTWPicture;
class CTWPicturePack;
class CTWSpliteGrid;

// Declared by one value "command,anchor,(left,top,right,bottom),picture"; placed inside a
// container by its anchor; draws frame 0 normal, 1 hover, 2 pressed, 3 disabled of its strip.
class CTWButtonItem {
 public:
  // Anchors: the declared rectangle is relative to this point of the container.
  enum Anchor : BYTE { kCentre, kLT, kRT, kLB, kRB, kCL, kCT, kCR, kCB };
  // Mouse states.
  enum State : BYTE { kNormal = 0, kPressed = 1, kPressedOutside = 2, kHover = 3 };

  CTWButtonItem() = default;
  virtual ~CTWButtonItem() = default;
  CTWButtonItem(const CTWButtonItem&) = delete;
  /// Takes another button's declaration and pictures' strip; the rest starts afresh.
  CTWButtonItem& operator=(const CTWButtonItem& other);

  /// A new button from its declaration, or null when the value does not make one.
  static CTWButtonItem* Parse(LPCSTR value, CTWPicturePack& pack);

  void SetChannelPicture(CTWPicture* picture) { m_pChannel = picture; }
  void SetOtherPicture(CTWPicture* picture) { m_pOther = picture; }
  void SetVisible(int visible, int redraw);
  void SetEnabled(int enabled, int redraw);
  void SetUseOther(int useOther, int redraw);
  void SetOwner(CTWSpliteGrid* owner) { m_pOwner = owner; }
  void SetTips(LPCSTR tip, LPCSTR otherTip);

  /// Places the button inside the container by its anchor.
  void Layout(const RECT& container);
  /// Draws the frame of the current state at the button's rectangle moved by (-dx, -dy).
  void Draw(CTWPicture* canvas, int dx, int dy);
  int HitTest(int x, int y) const;
  int HitTestPoint(POINT point) const { return HitTest(point.x, point.y); }

  /// 1 when the press was taken (the button is pressed and holds the capture).
  int OnLButtonDown(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnMouseMove(int x, int y);

  const RECT& GetRect() const { return m_rect; }
  const RECT& GetDeclRect() const { return m_rcDecl; }
  int GetCommand() const { return m_nCommand; }
  int GetAnchor() const { return m_nAnchor; }
  int GetState() const { return m_nState; }
  int IsVisible() const { return m_bVisible; }
  int IsEnabled() const { return m_bEnabled; }
  int IsUseOther() const { return m_bUseOther; }
  LPCSTR GetTip() const { return m_strTip; }
  CTWPicture* GetPicture() const { return m_pPicture; }
  CTWSpliteGrid* GetOwner() const { return m_pOwner; }

 private:
  void SetState(BYTE state);
  void Redraw();
  bool Live() const;

  RECT m_rect{};
  RECT m_rcDecl{};
  CTWSpliteGrid* m_pOwner = nullptr;
  int m_nCommand = 0;
  BYTE m_nAnchor = kCentre;
  BYTE m_bVisible = 1;
  BYTE m_bEnabled = 1;
  BYTE m_nState = kNormal;
  CTWPicture* m_pPicture = nullptr;
  CTWPicture* m_pChannel = nullptr;
  CTWPicture* m_pOther = nullptr;
  int m_bUseOther = 0;
  CString m_strTip;
  CString m_strOtherTip;
};
