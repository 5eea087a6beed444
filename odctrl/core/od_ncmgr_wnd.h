// CODNcMgrWnd: the base window of the library's composite and scrolling controls: a themed
// one-pixel border over the standard one, a redraw switch that reaches a container's scroll bars,
// and an optional background picture.
#pragma once

#include "afx_gdi.h"
#include "afx_wnd.h"
#include "mem_bitmap.h"

/// What the scroll container offers the windows it holds: its two scroll bars (0 horizontal,
/// 1 vertical), or null for one it does not have.
class CODScrollBarHost {
 public:
  virtual ~CODScrollBarHost() = default;
  virtual CWnd* GetScrollBar(int which) = 0;
};

class CODNcMgrWnd : public CWnd {
  DECLARE_DYNAMIC(CODNcMgrWnd)

 public:
  CODNcMgrWnd();
  ~CODNcMgrWnd() override;

  /// The colour counts as set from now on (a theme change leaves it); repainted when it changed.
  void SetBorderColor(COLORREF colour, BOOL redraw);
  COLORREF GetBorderColor() const { return m_crBorder; }
  virtual void SetRedraw(BOOL redraw);
  BOOL GetRedraw() const { return m_bRedraw; }
  BOOL SetBkBitmap(BOOL deleteAfter, HBITMAP bitmap, UINT drawMode, BOOL redraw);
  /// A BITMAP resource of the library's resource module.
  BOOL SetBkBitmap(UINT resourceId, UINT drawMode, BOOL redraw);
  /// A picture resource of a type name (null: the library's type name of `typeIndex`).
  BOOL SetBkBitmap(UINT resourceId, LPCSTR typeName, int typeIndex, WORD language, UINT drawMode, BOOL redraw);
  BOOL SetBkBitmap(LPCSTR fileName, UINT drawMode, BOOL redraw);
  void DrawBorderBitmap(CDC* dc, RECT* rect);
  BOOL HasBkBitmap() const { return m_background.GetBits() != nullptr; }

  static void LoadThemeSettings();
  static BOOL IsParentSBContainer(CWnd* parent);
  static COLORREF s_crBorder;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT create);
  void OnNcPaint();
  void ApplyTheme();
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_crBorder;
  BOOL m_bColorSet = FALSE;
  BOOL m_bRedraw = TRUE;
  CTWMemBitmap m_background;
  UINT m_nBkDrawMode = 0;
};
