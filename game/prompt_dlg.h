// The prompt window: a strip at the top of the board that slides open, scrolls each queued server
// prompt up through itself and slides shut when nothing is left.
#pragma once

#include <deque>
#include <memory>

#include "afx_dlg.h"
#include "afx_gdi.h"
#include "resource_ids.h"
#include "windows.h"

class CPromptDlg : public CDialog {
 public:
  static constexpr int kTextBytes = 1024;  // a record's text, its terminator included
  // Timers: waiting for a text, opening, closing, scrolling.
  enum : UINT_PTR { kWaitTimer = 1, kOpenTimer = 2, kCloseTimer = 3, kScrollTimer = 4 };

  CPromptDlg();
  ~CPromptDlg() override;

  /// Makes the window (closed) at (x, y) of the parent; it opens to width x height.
  BOOL Create(CWnd* parent, int x, int y, int width, int height);
  /// Queues `length` bytes of text; a text longer than a record is cut to it.
  void AddMessage(LPCSTR text, int length);
  void AddMessage(LPCSTR text);
  void SetBackColor(COLORREF colour) { m_crBack = colour; }
  void SetTextColor(COLORREF colour) { m_crText = colour; }
  /// Where the prompt window is to be when open, after the parent resized.
  void MoveTo(int x, int y) { m_nX = x, m_nY = y; }

  LPCSTR CurrentText() const { return m_szText; }
  int QueuedCount();

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  struct Message {
    char text[kTextBytes];
    UINT width;
    UINT height;
  };
  int SlideHeight() const;
  bool TakeNext();
  void Scroll();
  void Slide(int direction);

  int m_nX = 0, m_nY = 0, m_nHeight = 0, m_nWidth = 0;
  int m_nStep = 0;
  int m_nAccel = 1, m_nSpeed = 1;
  float m_fOffset = 0;
  std::deque<std::unique_ptr<Message>> m_queue;
  CRITICAL_SECTION m_lock;
  CDC m_memDC;
  CBitmap m_bitmap;
  HGDIOBJ m_hOldBitmap = nullptr;  // a handle: the wrapper SelectObject gives is temporary
  COLORREF m_crBack = RGB(0, 0, 255);
  COLORREF m_crText = RGB(255, 0, 0);
  char m_szText[kTextBytes] = {};
  UINT m_nTextWidth = 0, m_nTextHeight = 0;
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CDialog::Create;
};
