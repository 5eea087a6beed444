// CODTxtMov: the library's text engine for labels, captions and menu items. Rows of cells (runs
// of text with their own colours, font, gap, link and tip) aligned and scrolled sideways as
// marquees, the block of rows scrolled up or down, both wrapping round; the cell under the mouse
// found while painting; moved by the host window's timer or a worker thread of its own.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "afx_archive.h"
#include "afx_gdi.h"
#include "afx_wnd.h"
#include "od_worker.h"

struct CODTxtCell {
  enum : UINT { kPlain = 0x1, kLink = 0x2, kHovered = 0x10, kVisited = 0x20 };
  std::string text, href, tip;
  COLORREF crText = static_cast<COLORREF>(-1), crFocus = static_cast<COLORREF>(-1),
           crVisited = static_cast<COLORREF>(-1);
  std::shared_ptr<LOGFONTA> font;  // none: the engine's font
  int nPos = 0;
  UINT nState = kPlain;
  RECT rcLast{};  // where it was drawn last
};

struct CODTxtRow {
  std::vector<CODTxtCell> cells;
  int nPos = 0;
  float fMovingPos = 0;
  int nMaxOffset = 0;
  int nAlign = 0;
};

class CODTxtMov {
 public:
  enum Colour { kNormal, kFocus, kLink, kLinkFocus, kVisited, kColours };

  CODTxtMov();
  CODTxtMov(CWnd* host, UINT timerId, BOOL repaint);
  virtual ~CODTxtMov();
  CODTxtMov(const CODTxtMov&) = delete;
  CODTxtMov& operator=(const CODTxtMov&) = delete;

  void Attach(CWnd* host, UINT timerId, BOOL repaint);
  void SetHostTimer(BOOL on) { m_bHostTimer = on; }
  BOOL GetHostTimer() const { return m_bHostTimer; }

  void SetText(LPCSTR text);
  void SetMarkup(LPCSTR text);
  /// The rows back as mark-up that SetMarkup reads into the same rows and cells.
  std::string GetMarkup() const;
  std::string GetText() const;
  SIZE Measure(CDC* dc);

  COLORREF SetColor(int index, COLORREF colour);
  COLORREF GetColor(int index) const;
  void SetFont(const LOGFONTA& font) { m_font = font; }
  const LOGFONTA& GetFont() const { return m_font; }

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  const CODTxtRow* GetRow(int row) const;
  int SetRowPos(int row, int pos);
  int GetRowPos(int row) const;
  float SetRowMovingPos(int row, float speed);
  float GetRowMovingPos(int row) const;
  int SetRowMaxOffset(int row, int offset);
  int GetRowMaxOffset(int row) const;
  int SetRowAlign(int row, int align);
  int GetRowAlign(int row) const;
  BOOL SetCell(int row, int cell, const CODTxtCell& value);
  const CODTxtCell* GetCell(int row, int cell) const;
  void SetAllRowsAlign(int align);
  float SetDefaultSpeed(float speed) { return std::exchange(m_fDefaultSpeed, speed); }
  int SetBlockAlign(int align) { return std::exchange(m_nBlockAlign, align); }
  int SetBlockGap(int gap) { return std::exchange(m_nBlockGap, gap); }
  float SetBlockSpeed(float speed) { return std::exchange(m_fBlockSpeed, speed); }
  int SetInterval(int interval);
  int GetInterval() const { return m_nInterval; }
  float GetRowOffset(int row) const;
  float GetBlockOffset() const { return m_fBlockOffset.load(); }

  void HitTest(BOOL track, POINT point);
  /// The hovered cell's text (0), link (1) or tip (2); 0 when no cell is hovered.
  BOOL GetHoverString(std::string* out, int which) const;
  void GetHover(int* row, int* cell) const {
    *row = m_nHoverRow;
    *cell = m_nHoverCell;
  }
  void MarkVisited();

  void SetMoving(BOOL on);
  BOOL IsMoving() const { return m_bMoving; }
  /// One step of the motion; the host's timer calls it.
  void Advance();
  virtual void ApplyDefaults();
  virtual void Draw(CDC* dc, RECT* rect);
  void Serialize(CArchive& archive);

  static void LoadDefaults();
  static COLORREF s_colours[kColours];

 protected:
  /// One step when the host's timer drives the motion; the worker's loop steps on its own.
  virtual void MoveLoop();
  virtual void StartMoving(BOOL on);
  virtual void Invalidate();
  virtual void Update();

 private:
  void Layout(CDC* dc);
  void DrawBlock(CDC* dc, const RECT& rect, int top);
  void DrawRow(CDC* dc, const RECT& rect, size_t row, int top);
  void DrawCells(CDC* dc, const RECT& rect, size_t row, int left, int top);
  bool HostAlive() const;
  CODTxtRow PlainRow() const;
  /// New rows: their widths, offsets and the hovered cell start afresh.
  void RowsReplaced();

  COLORREF m_colours[kColours];
  BOOL m_colourSet[kColours] = {};
  LOGFONTA m_font{};
  float m_fDefaultSpeed = 0;
  int m_nDefaultAlign = 0;
  int m_nBlockAlign = 0;
  int m_nBlockGap = 0;
  float m_fBlockSpeed = 0;
  int m_nInterval = 25;
  CWnd* m_pHost = nullptr;
  BOOL m_bHostTimer = TRUE;
  BOOL m_bRepaint = TRUE;
  UINT m_nTimerId = 0;
  int m_nHoverRow = -1, m_nHoverCell = -1;
  BOOL m_bTrack = FALSE;
  POINT m_ptHover{};
  BOOL m_bMoving = FALSE;
  RECT m_rcLast{};
  std::vector<UINT> m_rowWidths, m_rowHeights;
  int m_nTotalHeight = 0;
  std::atomic<float> m_fBlockOffset{0};
  std::unique_ptr<std::atomic<float>[]> m_rowOffsets;
  size_t m_nRowOffsets = 0;
  std::vector<CODTxtRow> m_rows;
  CODWorker m_worker;
};
