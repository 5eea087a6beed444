// CTWImageButton: an owner-drawn push button that spreads a four-frame picture over its face and
// draws its text, and optionally an icon, on it.
#pragma once

#include "afx.h"

class CTWMemBitmap;

/// A push button painted whole in WM_PAINT: the picture's frame for the state (normal, hover,
/// pressed, disabled) stretched by repeating its middle, then the icon and the text.
class CTWImageButton : public CButton {
 public:
  enum TextState { kNormal, kHover, kPressed, kDisabled, kFocused, kTextStates };

  CTWImageButton() = default;
  ~CTWImageButton() override = default;

  BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  /// Borrows a strip of four frames (normal, hover, pressed, disabled); the button takes the
  /// picture's height.
  void SetImage(HBITMAP picture);
  /// Borrows an icon drawn left of the text with its key colour transparent (NULL: none).
  void SetIconBitmap(CTWMemBitmap* icon);
  void SetTextColor(TextState state, COLORREF colour);
  COLORREF GetTextColor(TextState state) const { return m_textColours[state]; }
  void SetBackColor(COLORREF colour) { m_backColour = colour; }
  void SetTextFormat(UINT format) { m_textFormat = format; }
  void SetTextOffset(int offset) { m_textOffset = offset; }
  void SetIconOffset(int offset) { m_iconOffset = offset; }
  BOOL IsHover() const { return m_hover; }
  BOOL IsPressed() const { return m_pressed; }

  /// All painting is in WM_PAINT.
  void DrawItem(LPDRAWITEMSTRUCT) override {}

 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnCaptureChanged(CWnd* wnd);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

 private:
  int Frame() const;
  COLORREF TextColour() const;

  COLORREF m_textColours[kTextStates] = {0, 0, 0, 0, RGB(0xFF, 0, 0)};
  COLORREF m_backColour = RGB(0xFF, 0xFF, 0xFF);
  UINT m_textFormat = DT_CENTER;
  int m_textOffset = 0;
  int m_iconOffset = 0;
  BOOL m_hover = FALSE;
  BOOL m_pressed = FALSE;
  BOOL m_captured = FALSE;
  HBITMAP m_picture = nullptr;
  CTWMemBitmap* m_icon = nullptr;
};
