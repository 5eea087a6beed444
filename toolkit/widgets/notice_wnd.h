// CNoticeWnd: short notices shown as bubbles that rise from the middle of the parent window and
// fade out, one after another; CNoticeItem is one bubble.
#pragma once

#include "afx_ctrl.h"
#include "afx_gdi.h"
#include "afx_string.h"
#include "afx_wnd.h"

/// One bubble: a rounded box with a line of text, blended onto the parent as it rises.
class CNoticeItem {
 public:
  CNoticeItem() = default;
  virtual ~CNoticeItem();
  CNoticeItem(const CNoticeItem&) = delete;
  CNoticeItem& operator=(const CNoticeItem&) = delete;

  /// Starts rising over `parent`. Percentages are of the parent's free height (0 picks the
  /// defaults 20 and 70), `centreX` 0 the middle of the parent, `duration` 0 3000 ms. False for
  /// an empty text, a parent that is not a window, or when the drawing objects cannot be made.
  BOOL Start(LPCSTR text, CWnd* parent, int endPercent, int startPercent, int centreX, int duration,
             CFont* font, COLORREF textColor, COLORREF bubbleColor);
  /// One step of the rise: the area to repaint is added to `dirty`. The bubble turns idle after
  /// its last step.
  void Step(CRect* dirty);
  /// Whether the next bubble may start: this one is idle or has left its own height behind.
  BOOL HasRisenEnough() const;
  /// Blends the bubble onto `dc` (the parent's) at its current place.
  void Draw(CDC* dc);

  BOOL IsIdle() const { return m_bIdle; }
  const CRect& GetRect() const { return m_rcCurrent; }
  int GetStep() const { return m_nStep; }
  int GetStepCount() const { return m_nSteps; }
  BYTE GetAlpha() const;

 private:
  void Release();

  CString m_strText;
  BOOL m_bIdle = TRUE;
  CRect m_rcCurrent;
  CRect m_rcPrevious;
  CRect m_rcStart;
  CWnd* m_pParent = nullptr;
  int m_nEnd = 0;
  int m_nStart = 0;
  int m_nCentreX = 0;
  int m_nDuration = 0;
  CFont m_font;
  double m_dRise = 0;
  double m_dFade = 0;
  int m_nSteps = 0;
  int m_nStep = 0;
  CDC m_memDC;
  COLORREF m_crText = 0;
  COLORREF m_crBubble = 0;
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  BLENDFUNCTION m_blend{AC_SRC_OVER, 0, 128, 0};
  CPen m_pen;
  CBrush m_brush;
};

/// A queue of notices shown as bubbles over the parent, which paints them by calling
/// PaintBubbles from its own painting.
class CNoticeWnd : public CStatic {
 public:
  static constexpr int kBubbles = 10;
  static constexpr int kQueue = 10;
  static constexpr UINT_PTR kTimerId = 13528;

  CNoticeWnd();
  ~CNoticeWnd() override = default;

  /// Queues a text; false for a null or empty text or a full queue.
  BOOL ShowNotice(LPCSTR text);
  /// Queues a string of the resources; false when it is missing or empty.
  BOOL ShowNoticeId(UINT id);
  /// Queues a text (cut to 255 bytes) unless it is null or empty or the ring is full; starts it
  /// when it may.
  BOOL AddNotice(LPCSTR text);

  void SetPlacement(int startPercent, int endPercent, int centreX);
  void SetFont(CFont* font);
  void SetBubbleColor(COLORREF color) { m_crBubble = color; }
  void SetTextColor(COLORREF color) { m_crText = color; }
  void SetDuration(int milliseconds) { m_nDuration = milliseconds; }

  BOOL IsAnimating() const;
  /// Every rising bubble draws itself into the parent's DC.
  void PaintBubbles(CDC* dc);

  const CNoticeItem& GetBubble(int index) const { return m_bubbles[index]; }

 protected:
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void PumpQueue();
  BOOL StartBubble(LPCSTR text);
  void MakeFont();

  CNoticeItem m_bubbles[kBubbles];
  int m_nNextBubble = 0;
  char m_queue[kQueue][256]{};
  int m_nWrite = 0;
  int m_nRead = 0;
  int m_nStartPercent = 0;
  int m_nEndPercent = 0;
  int m_nCentreX = 0;
  int m_nDuration = 0;
  COLORREF m_crText = static_cast<COLORREF>(-1);
  COLORREF m_crBubble = static_cast<COLORREF>(-1);
  CFont m_font;
};
