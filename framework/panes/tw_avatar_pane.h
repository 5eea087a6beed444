// CTWAvatarPane: a pane that hosts the platform's avatar control (CTWAvatar, a 150 x 190 figure)
// inside a frame that keeps the figure's interesting part in view at any pane size.
#pragma once

#include "afx.h"

// The avatar control's fixed size.
constexpr int kAvatarWidth = 150;
constexpr int kAvatarHeight = 190;
// The description block the control is handed.
constexpr int kAvatarDescriptionSize = 116;

// The dispatch wrapper of the avatar control.
class CTWAvatar : public CWnd {
  DECLARE_DYNCREATE(CTWAvatar)

 public:
  /// Makes the avatar control as this window; 0 when it is not registered or fails to start.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

  LONG Refresh(SHORT* unused);                                    // 1
  LONG SetDescription(LONG* block, LONG size);                    // 8
  LONG SetStatusPicture(SHORT x, SHORT y, SHORT w, SHORT h, LONG* bitmap);  // 10
  LONG SetOption12(LONG value);                                   // 12
  LONG SetState(LONG state);                                      // 14
  LONG SetVisiblePart(LONG x, LONG y, LONG w, LONG h);            // 18
  LONG Show();                                                    // 19
  LONG SetOption20(LONG value);                                   // 20
  LONG Render(LONG dc, LONG x, LONG y, LONG sx, LONG sy, LONG w, LONG h, LONG a, LONG b);        // 23
  LONG RenderHandle(LONG dc, LONG x, LONG y, LONG sx, LONG sy, LONG w, LONG h, LONG a, LONG b);  // 24
  LONG Method38();
  void Method39(LONG a, LONG b, LONG c);
  void Method40(LPCSTR a, LPCSTR b, LPCSTR c);
};

class CTWAvatarPane : public CWnd {
 public:
  CTWAvatarPane();
  ~CTWAvatarPane() override;

  /// Pane, frame and control under the parent (ids baseId + 27000, 27010, 27020), the avatar
  /// set and all shown. 0 at the first window that cannot be made.
  BOOL Create(LPCSTR description, int state, CWnd* parent, UINT baseId, int border);
  /// Hands the control the description (a zero-terminated text, or null) and the state.
  BOOL SetAvatar(LPCSTR description, int state);
  void SetState(int state);
  /// Level -1 moves the pane to (x, y); 0 sizes it w x h; 1-12 the fixed sizes.
  void SetSizeLevel(int x, int y, int level, int w, int h);
  CSize GetSize() const { return CSize(m_nWidth, m_nHeight); }
  void RefreshControl();
  void ShowControl();
  /// Renders the figure into the DC at (x, y) for a picture of w x h (0: 71 x 96).
  BOOL RenderTo(CDC* dc, int x, int y, int w, int h);
  BOOL RenderToHandle(HDC dc, int x, int y, int w, int h);
  LONG Method38();
  void Method39(LONG a, LONG b, LONG c);
  void Method40(LPCSTR a, LPCSTR b, LPCSTR c);
  void DrawStatusBitmap(int state);

  /// The pane size of a level for the border width (level 0 gives w x h).
  static CSize LevelSize(int level, int border, int w, int h);
  /// Where the 150 x 190 control stands in a frame of w x h.
  static CPoint ControlOffset(int w, int h);
  /// The render offsets for a picture of w x h.
  static CPoint RenderOffset(int w, int h);
  /// The border width all panes share.
  static int GetBorderWidth();

  CWnd m_wndFrame;
  CTWAvatar m_wndControl;
  int m_nSizeLevel = 0;
  int m_nWidth = 150, m_nHeight = 150;
  BOOL m_bControlShown = FALSE;
  int m_nControlX = 0, m_nControlY = 0;
  int m_nState = 0;
  int m_nFrameWidth = 0, m_nFrameHeight = 0;

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  bool HasControl() const { return ::IsWindow(m_wndControl.GetSafeHwnd()) != FALSE; }
  // Renders through the control's member for a DC object or for a raw handle.
  BOOL Render(bool rawHandle, HDC dc, int x, int y, int w, int h);
  int m_nRenderWidth = 0, m_nRenderHeight = 0;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};
