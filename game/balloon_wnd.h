// The lower view's speech balloon: a rounded body with a stem pointing at a spot, showing a
// wrapped text or the daily-task list, see-through, closing after its show time or on a click.
#pragma once

#include <string>
#include <vector>

#include "afx.h"
#include "game_records.h"

/// One daily task as the task list record carries it:
///   0 number u32 | 4 minutes of play u32 | 8 prize text[1024]
struct DailyTask {
  int number = 0;
  int minutes = 0;
  std::string prize;
};
DailyTask ReadDailyTask(const TaskListRecord::Task& task);

/// Where the stem sits (positions 0 to 11, three on each side, clockwise from the top side's left
/// end) and the window it makes around a body of the given size: the body's place and the stem's
/// two base points and tip, in window coordinates.
struct StemGeometry {
  SIZE window{};
  RECT body{};
  POINT stem[3]{};  // base, base, tip
};
/// False for a position of 12 or more (the geometry is left as it is).
bool CalcStemGeometry(int position, SIZE body, int stemWidth, int stemHeight, int stemOffset, StemGeometry* out);
/// The stem position for a target in an area: the body goes below a target in the upper half
/// (stem on its top side), above one in the lower half; the stem sits near the body's left end,
/// in its middle or near its right end as the target lies in the area's left, middle or right third.
int ChooseStemPosition(int areaWidth, int areaHeight, int x, int y);

/// The lines of a text that fit `width` in the DC's font: cut at line ends and between characters,
/// never inside a double-byte character; a character wider than the width stands alone.
std::vector<std::string> WrapText(CDC& dc, const std::string& text, int width);

class CBalloonWndEx : public CWnd {
 public:
  enum Content { kText = 0, kTaskList = 1 };
  enum : UINT_PTR { kHideTimer = 1, kRetryTimer = 2 };

  CBalloonWndEx() = default;
  ~CBalloonWndEx() override;

  /// The window, owned by the owner view's window, and its fonts.
  BOOL Create(CWnd* owner);
  void SetShowTime(UINT ms) { m_nShowTime = ms; }
  /// Shows the content with the stem's tip at (x, y) of the owner's client area.
  void ShowAt(LPCSTR text, int areaWidth, int areaHeight, int x, int y, int content);
  void Hide();
  /// 0 to 100 per cent; larger values are ignored.
  void SetTransparency(int percent);
  /// Makes the window layered with alpha = percent * 255 / 100; 1 when the platform has it.
  int MakeLayered(int percent);
  void SetTextColor(COLORREF colour) { m_crText = colour; }
  void SetStemSize(int width, int height) { m_nStemWidth = width, m_nStemHeight = height; }
  /// The daily-task list the task-list content shows, with task `number` under way (0: none,
  /// the list is emptied); `state` is the board view's task state (2 the day is over, 3 all done).
  void DrawTaskList(int number, const std::vector<DailyTask>& tasks, LONG state);

  BOOL IsShown() const { return m_bVisible; }
  int GetStemPosition() const { return m_nStemPos; }
  const std::vector<std::string>& Lines() const { return m_lines; }

 protected:
  void OnPaint();
  void OnTimer(UINT_PTR id);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void Layout(CDC& dc);
  void ApplyShape();

  CWnd* m_pOwner = nullptr;
  CFont m_textFont, m_titleFont, m_listFont;
  std::string m_strText;
  std::vector<std::string> m_lines;      // what the body shows
  std::vector<std::string> m_taskLines;  // the task list, first line its title
  StemGeometry m_geometry;
  BOOL m_bVisible = FALSE;
  int m_nTransparency = 100;
  int m_nContent = kText;
  UINT m_nShowTime = 2000;
  COLORREF m_crBack = RGB(0x3C, 0x3C, 0x3C);
  COLORREF m_crText = RGB(0, 0, 0);
  COLORREF m_crBorder = RGB(0xDC, 0xDC, 0xDC);
  int m_nTextWidth = 260, m_nListWidth = 280;  // the body's width for a text and the task list
  int m_nMinWidth = 20, m_nMinHeight = 20;
  int m_nStemWidth = 12, m_nStemHeight = 16;
  int m_nMarginX = 8, m_nMarginY = 8;
  int m_nCornerWidth = 12, m_nCornerHeight = 12;
  int m_nStemOffset = 25;
  int m_nStemPos = 2;
  POINT m_target{};
  SIZE m_area{};
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};
