// CODScrollBarCtrl: the library's own scroll-bar window, drawn flat or from a skin picture, that
// keeps a range, a page, a position and a track position and tells its parent what the person did
// with WM_HSCROLL / WM_VSCROLL and the standard SB_ codes; the parent moves the position.
#pragma once

#include "afx_gdi.h"
#include "afx_wnd.h"
#include "mem_bitmap.h"

/// What DrawPart is handed: the buffer to draw into, the part's rectangle, its code and state.
struct OD_SBPART {
  CDC* pDC;
  RECT rect;
  int nPart;
  UINT nState;  // CODScrollBarCtrl::kPressed | kHot | kDisabled
};

class CODScrollBarCtrl : public CWnd {
 public:
  // Parts as drawn.
  enum : int { kFirstArrow = 0, kSecondArrow = 1, kPageBefore = 2, kPageAfter = 3, kThumb = 5,
               kSizeBoxRight = 6, kSizeBoxLeft = 7, kBackground = 8 };
  // Hit codes of a horizontal bar (a vertical one answers 30 to 33 for 0 to 3; the thumb is 10).
  enum : int { kHitNone = -1, kHitThumb = 10, kHitVertical = 30 };
  static constexpr UINT kPressed = 1, kHot = 2, kDisabled = 4;
  enum : int { kThumbFixed = 1, kThumbProportional = 2 };
  enum : UINT_PTR { kRepeatTimer = 3, kDelayTimer = 5, kBlinkTimer = 6 };
  enum : UINT { kRepeatDelay = 430, kRepeatInterval = 50 };
  // The WM_COMMAND code sent to the parent when the bar loses the focus.
  enum : UINT { kNotifyKillFocus = 10 };
  // Skin layout sizes, in the order SetSkin takes them.
  enum { kArrowLength, kArrowThickness, kThumbEnd, kThumbThickness, kSkinSizes };

  CODScrollBarCtrl();
  ~CODScrollBarCtrl() override;

  /// SBS_VERT makes a vertical bar; WS_HSCROLL and WS_VSCROLL are taken out of the style.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
  /// The minimum and the range's maximum (the last position + page - 1).
  void GetScrollRange(LPINT minPos, LPINT maxPos) const;
  void SetPage(int page, BOOL redraw = TRUE);
  int GetPage() const { return m_nPage; }
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  int GetScrollPos() const { return m_nPos > m_nMinPos ? m_nPos : m_nMinPos; }
  int SetTrackPos(int pos, BOOL redraw = TRUE);
  int GetTrackPos() const { return m_nTrackPos; }
  int GetMaxPos() const { return m_nMaxPos; }
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
  /// ESB_ENABLE_BOTH to ESB_DISABLE_BOTH; 0 for any other code.
  BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL ShowWindow(int show);
  BOOL IsVisible() const { return m_bVisible; }
  void SetRedraw(BOOL redraw) { m_bRedraw = redraw; }
  BOOL IsHorizontal() const { return m_bHorizontal; }

  /// kThumbFixed: `size` pixels; kThumbProportional: `size` percent of the track.
  void SetThumbSize(int mode, int size, BOOL redraw = TRUE);
  void SetMinThumbLength(int pixels) { m_nMinThumbLength = pixels; }
  int GetMinThumbLength() const { return m_nMinThumbLength; }
  void SetBarThickness(int pixels) { m_nBarThickness = pixels; }
  int GetBarThickness() const { return m_nBarThickness; }
  void SetTrackColor(COLORREF colour, BOOL redraw = TRUE);
  void SetFaceColor(COLORREF colour, BOOL redraw = TRUE);
  void SetShadowColor(COLORREF colour, BOOL redraw = TRUE);
  void SetColors(COLORREF track, COLORREF face, COLORREF shadow, BOOL redraw = TRUE);
  /// The skin picture (copied; null drops it) and the four layout sizes of its pieces.
  BOOL SetSkinBitmap(HBITMAP bitmap, BOOL redraw = TRUE);
  void SetSkin(int arrowLength, int arrowThickness, int thumbEnd, int thumbThickness);
  BOOL HasSkin() const { return m_skin.GetBits() != nullptr; }

  /// Draws every part into a buffer and shows it (when created, visible and redraw is on).
  void Redraw();
  /// The hit code of a client point.
  int HitTest(POINT point) const;
  /// A part's rectangle in the present layout (parts 0, 1, 2, 3 and 5).
  RECT GetPartRect(int part) const;
  /// Draws part 6 or 7, the square between two bars, for the scroll container.
  void DrawSizeBox(CDC* dc, const RECT& rect, int part);

  static void LoadThemeSettings();
  void ApplyTheme();
  static DWORD s_dwFixedSliderSize;

 protected:
  virtual void DrawPart(OD_SBPART* part);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PreSubclassWindow() override;

  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnTimer(UINT_PTR id);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnSetFocus(CWnd*) {}
  void OnKillFocus(CWnd* next);
  UINT OnGetDlgCode();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnCaptureChanged(CWnd* window);
  DECLARE_MESSAGE_MAP()

 private:
  struct Layout {
    int start, end;            // the client rectangle along the bar's length
    int trackStart, trackEnd;  // between the arrows
    int thumbStart, thumbLength;
  };
  Layout ComputeLayout() const;
  int ComputeThumbLength(int trackLength) const;
  void UpdateThumbSize();
  void Notify(UINT code, int pos);
  void Step();
  void StopRepeat();
  static int Normalize(int hit) { return hit >= kHitVertical ? hit - kHitVertical : hit; }
  void DrawFlatPart(const OD_SBPART& part);
  void DrawSkinPart(const OD_SBPART& part);
  void ComputeSkinTable();

  BOOL m_bVisible = TRUE;
  int m_nThumbMode = kThumbProportional;
  short m_nThumbSize = 0;
  COLORREF m_crTrack, m_crFace, m_crShadow;
  BOOL m_bTrackPressed = FALSE;
  int m_nDragPos = 0;
  BOOL m_bHorizontal = TRUE;
  int m_nMinPos = 0, m_nMaxPos = 101, m_nPage = 10, m_nPos = 0, m_nTrackPos = 0;
  BOOL m_bFirstArrowEnabled = TRUE, m_bSecondArrowEnabled = TRUE;
  BOOL m_bFirstArrowPressed = FALSE, m_bSecondArrowPressed = FALSE, m_bThumbDragged = FALSE;
  BOOL m_bCaptured = FALSE, m_bHot = FALSE;
  int m_nHotPart = kHitNone;
  int m_nPressedHit = kHitNone;
  short m_nDragOffset = 0;
  int m_nRepeatMode = 0;
  BOOL m_bFocus = FALSE, m_bBlink = FALSE;
  DWORD m_dwFixedSliderSize = 0xFFFFFFFF;
  int m_nMinThumbLength = 8;
  int m_nBarThickness = 18;
  BOOL m_bRedraw = TRUE;
  CTWMemBitmap m_skin;
  int m_skinSizes[kSkinSizes] = {11, 11, 11, 11};
  // Source rectangles per orientation (0 horizontal, 1 vertical), state (normal, hot, pressed)
  // and slot: the part codes 0 to 8, then the thumb's middle and far end (slot 5 its near end).
  enum { kSlotThumbMiddle = 9, kSlotThumbFarEnd = 10, kSkinSlots = 11 };
  RECT m_skinRects[2][3][kSkinSlots] = {};
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};
