// The balloon window: its stem geometry, text wrapping, the show and hide, the see-through window
// and its painting.
#include "balloon_wnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Shows a popup whose stem points at a position in the owner's client area, with either a plain
// text or the task list. ShowAt stores the request, chooses the stem's position, lets Layout wrap
// the lines and compute the geometry, then moves, shapes and shows the window. OnPaint draws from
// the stored lines and geometry, so both must be current before the window appears. DrawTaskList
// prepares the list's lines and shows the balloon again when the list is already open. Timers end
// the display or repeat a show that found no device context.
constexpr char kTaskTitle[] = "今日任务";
constexpr int kLineGap = 2;

typedef BOOL(WINAPI* SetLayeredFn)(HWND, COLORREF, BYTE, DWORD);

// Three positions a side, clockwise: 0-2 top (left, middle, right), 3-5 right (top, middle,
// bottom), 6-8 bottom (right, middle, left), 9-11 left (bottom, middle, top).
int AlongSide(int indexOnSide, int length, int stemWidth, int offset, bool reversed) {
  // The middle position is centred: length 100 and stem width 10 give 45.
  if (indexOnSide == 1) return (length - stemWidth) / 2;
  // Positions run clockwise, so on the bottom and left sides index 0 lies at the far end. With
  // length 100, stem width 10 and offset 15 it gives 15 on the top side but 75 on the bottom.
  const bool nearStart = (indexOnSide == 0) != reversed;
  return nearStart ? offset : length - offset - stemWidth;
}

std::string StateText(int taskNumber, int current, LONG state) {
  // The order of the tests matters: finished tasks stay finished when the rest has expired. With
  // current 2 and state 0, task 1 is done, task 2 is running and task 3 has not started.
  if (state == 3 || taskNumber < current) return "已完成";
  if (state == 2) return "已过期";
  if (current == 0) return "未完成";
  return taskNumber == current ? "进行中" : "未开始";
}

}  // namespace

DailyTask ReadDailyTask(const TaskListRecord::Task& task) {
  DailyTask d;
  uint32_t number = 0, minutes = 0;
  // Copying the bytes avoids relying on their alignment for an integer.
  std::memcpy(&number, task.bytes, 4);
  std::memcpy(&minutes, task.bytes + 4, 4);
  d.number = static_cast<int>(number);
  d.minutes = static_cast<int>(minutes);
  const char* prize = reinterpret_cast<const char*>(task.bytes + 8);
  // The prize text may fill the rest of the record without a terminator, so the search for its end
  // is bounded.
  d.prize.assign(prize, strnlen(prize, TaskListRecord::kTaskBytes - 8));
  return d;
}

bool CalcStemGeometry(int position, SIZE body, int stemWidth, int stemHeight, int stemOffset, StemGeometry* out) {
  // On failure *out is left as it was.
  if (position < 0 || position >= 12) return false;
  const int side = position / 3, index = position % 3;
  StemGeometry g;
  const bool horizontal = side == 0 || side == 2;  // the stem on the top or bottom side
  // The stem adds its height on one axis. A body of 200 by 80 with a stem height of 15 at position
  // 1 gives a window of 200 by 95, the body starting at y 15 and the tip at y 0.
  g.window = horizontal ? SIZE{body.cx, body.cy + stemHeight} : SIZE{body.cx + stemHeight, body.cy};
  const int bodyLeft = side == 3 ? stemHeight : 0, bodyTop = side == 0 ? stemHeight : 0;
  g.body = RECT{bodyLeft, bodyTop, bodyLeft + body.cx, bodyTop + body.cy};
  const int along = AlongSide(index, horizontal ? body.cx : body.cy, stemWidth, stemOffset, side >= 2);
  if (horizontal) {
    const int edge = side == 0 ? g.body.top : g.body.bottom;
    const int tip = side == 0 ? 0 : g.window.cy;
    // The first two points lie on the body's edge and the third is the tip; ShowAt relies on that
    // order.
    g.stem[0] = {along, edge};
    g.stem[1] = {along + stemWidth, edge};
    g.stem[2] = {along + stemWidth / 2, tip};
  } else {
    const int edge = side == 1 ? g.body.right : g.body.left;
    const int tip = side == 1 ? g.window.cx : 0;
    g.stem[0] = {edge, along};
    g.stem[1] = {edge, along + stemWidth};
    g.stem[2] = {tip, along + stemWidth / 2};
  }
  *out = g;
  return true;
}

int ChooseStemPosition(int areaWidth, int areaHeight, int x, int y) {
  // Multiplying instead of dividing avoids rounding: in a width of 300, x 120 compares 360 with
  // 300 and 600 and falls in the middle third.
  const int third = x * 3 < areaWidth ? 0 : x * 3 < areaWidth * 2 ? 1 : 2;
  // The bottom side is numbered from right to left, so the left third becomes 8 and the right
  // third 6. A target in the upper half gets its stem on top, with the body below it.
  return y * 2 < areaHeight ? third : 8 - third;
}

std::vector<std::string> WrapText(CDC& dc, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\r') {
      ++i;
      continue;
    }
    if (text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    // Both bytes of a double-byte character stay together; a lead byte at the very end counts as a
    // single character.
    const size_t n = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    const std::string longer = line + text.substr(i, n);
    // A character wider than the whole width still gets a line of its own, without an empty line
    // before it.
    if (!line.empty() && dc.GetTextExtent(longer.c_str(), static_cast<int>(longer.size())).cx > width) {
      lines.push_back(line);
      line = text.substr(i, n);
    } else {
      line = longer;
    }
    i += n;
  }
  // Empty text yields one empty line, while a final line break adds none.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

BEGIN_MESSAGE_MAP(CBalloonWndEx, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CBalloonWndEx::~CBalloonWndEx() {
  if (m_hWnd) DestroyWindow();
}

BOOL CBalloonWndEx::Create(CWnd* owner) {
  m_pOwner = owner;
  LPCSTR cls = AfxRegisterWndClass(0, LoadCursorA(nullptr, IDC_ARROW), nullptr);
  if (!CreateEx(0, cls, "", WS_POPUP | WS_SYSMENU, 0, 0, 0, 0, owner ? owner->GetSafeHwnd() : nullptr, nullptr))
    return FALSE;
  // The handle checks let Create run again without creating fonts on objects that already hold
  // one.
  if (!m_textFont.GetSafeHandle())
    m_textFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  if (!m_titleFont.GetSafeHandle())
    m_titleFont.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "新宋体");
  if (!m_listFont.GetSafeHandle())
    m_listFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  return TRUE;
}

void CBalloonWndEx::SetTransparency(int percent) {
  if (percent >= 0 && percent <= 100) m_nTransparency = percent;
}

int CBalloonWndEx::MakeLayered(int percent) {
  ModifyStyleEx(0, WS_EX_LAYERED);
  HMODULE user = GetModuleHandleA("User32.DLL");
  auto setLayered = user ? tarvo::modules::EntryAs<SetLayeredFn>(GetProcAddress(user, "SetLayeredWindowAttributes")) : nullptr;
  if (!setLayered) return 0;
  // The value works as opacity: 100 gives 255, fully opaque, and 50 gives 127.
  setLayered(m_hWnd, 0, static_cast<BYTE>(percent * 255 / 100), LWA_ALPHA);
  return 1;
}

void CBalloonWndEx::DrawTaskList(int number, const std::vector<DailyTask>& tasks, LONG state) {
  m_taskLines.clear();
  if (number == 0 && state != 3) {
    if (m_bVisible && m_nContent == kTaskList) Hide();  // nothing left to show
    return;
  }
  m_taskLines.push_back(kTaskTitle);
  char line[1100];
  for (const DailyTask& t : tasks) {
    std::snprintf(line, sizeof line, "任务%d:累计游戏时长%d分钟", t.number, t.minutes);
    m_taskLines.push_back(line);
    std::snprintf(line, sizeof line, "奖品:%s", t.prize.c_str());
    m_taskLines.push_back(line);
    m_taskLines.push_back("状态:" + StateText(t.number, number, state));
  }
  // New lines can change the size, so an open list is laid out again at its stored target.
  // Otherwise the lines wait for the next ShowAt with kTaskList.
  if (m_bVisible && m_nContent == kTaskList) ShowAt(m_strText.c_str(), m_area.cx, m_area.cy, m_target.x, m_target.y, kTaskList);
}

void CBalloonWndEx::ShowAt(LPCSTR text, int areaWidth, int areaHeight, int x, int y, int content) {
  if (!m_hWnd) return;  // not created (its creation failed): the view goes on without it
  // The request is stored before the device context is asked for, because the retry timer repeats
  // it from these members.
  m_strText = text ? text : "";
  m_area = SIZE{areaWidth, areaHeight};
  m_target = POINT{x, y};
  m_nContent = content;
  CDC* dc = GetDC();
  if (!dc) {  // no surface yet: the same show once more shortly
    SetTimer(kRetryTimer, 50, nullptr);
    if (m_nShowTime > 0) SetTimer(kHideTimer, m_nShowTime, nullptr);
    return;
  }
  ShowWindow(SW_HIDE);
  MakeLayered(m_nTransparency);
  // Layout passes this position to CalcStemGeometry, so it must be chosen first.
  m_nStemPos = ChooseStemPosition(areaWidth, areaHeight, x, y);
  Layout(*dc);
  ReleaseDC(dc);
  // The tip has to land on the target: target (150, 40) with the tip at (100, 0) puts the corner
  // at (50, 40). A popup is placed in screen coordinates, hence the conversion.
  POINT corner{x - m_geometry.stem[2].x, y - m_geometry.stem[2].y};
  if (m_pOwner) m_pOwner->ClientToScreen(&corner);
  SetWindowPos(nullptr, corner.x, corner.y, m_geometry.window.cx, m_geometry.window.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyShape();
  ShowWindow(SW_SHOWNOACTIVATE);
  Invalidate();
  m_bVisible = TRUE;
  // A show time of 0 or less leaves the balloon up until it is clicked or hidden by a call.
  if (m_nShowTime > 0) SetTimer(kHideTimer, m_nShowTime, nullptr);
}

void CBalloonWndEx::Layout(CDC& dc) {
  const bool list = m_nContent == kTaskList;
  // The font must be selected before wrapping, since WrapText measures with whatever the context
  // holds.
  CFont* old = dc.SelectObject(list ? &m_listFont : &m_textFont);
  const int inner = (list ? m_nListWidth : m_nTextWidth) - 2 * m_nMarginX;
  m_lines.clear();
  for (const std::string& part : list ? m_taskLines : std::vector<std::string>{m_strText})
    for (std::string& l : WrapText(dc, part, inner)) m_lines.push_back(std::move(l));
  TEXTMETRICA tm{};
  dc.GetTextMetrics(&tm);
  int widest = 0;
  for (const std::string& l : m_lines)
    widest = std::max<int>(widest, dc.GetTextExtent(l.c_str(), static_cast<int>(l.size())).cx);
  dc.SelectObject(old);
  SIZE body{std::max(m_nMinWidth, widest + 2 * m_nMarginX),
            std::max(m_nMinHeight, static_cast<int>(m_lines.size()) * (tm.tmHeight + kLineGap) + 2 * m_nMarginY)};
  // The stem must fit between the corners of its side.
  body.cx = std::max<LONG>(body.cx, 2 * m_nStemOffset + m_nStemWidth);
  body.cy = std::max<LONG>(body.cy, m_nCornerHeight + m_nStemWidth);
  CalcStemGeometry(m_nStemPos, body, m_nStemWidth, m_nStemHeight, m_nStemOffset, &m_geometry);
}

void CBalloonWndEx::ApplyShape() {
  const RECT& b = m_geometry.body;
  // A region leaves out its right and bottom edges, hence the added 1. OnPaint builds the same
  // shape, so its border follows the window's outline.
  HRGN shape = CreateRoundRectRgn(b.left, b.top, b.right + 1, b.bottom + 1, m_nCornerWidth, m_nCornerHeight);
  HRGN stem = CreatePolygonRgn(m_geometry.stem, 3, WINDING);
  CombineRgn(shape, shape, stem, RGN_OR);
  // CombineRgn has copied the stem into the shape, so its own region can go.
  DeleteObject(stem);
  ::SetWindowRgn(m_hWnd, shape, TRUE);  // the window owns the region now
}

void CBalloonWndEx::Hide() {
  m_strText.clear();
  m_lines.clear();
  m_geometry = StemGeometry{};
  if (m_hWnd) {
    KillTimer(kHideTimer);
    ShowWindow(SW_HIDE);
  }
  m_bVisible = FALSE;
}

void CBalloonWndEx::OnTimer(UINT_PTR id) {
  if (id == kHideTimer) {
    Hide();
  } else if (id == kRetryTimer) {
    // Stopped before the new attempt, because ShowAt sets this timer again if it still gets no
    // device context.
    KillTimer(kRetryTimer);
    const std::string text = m_strText;
    ShowAt(text.c_str(), m_area.cx, m_area.cy, m_target.x, m_target.y, m_nContent);
  }
}

void CBalloonWndEx::OnLButtonUp(UINT, CPoint) { Hide(); }

void CBalloonWndEx::OnRButtonUp(UINT, CPoint) { Hide(); }

void CBalloonWndEx::OnPaint() {
  CPaintDC dc(this);
  const RECT& b = m_geometry.body;
  CRgn shape, stem;
  shape.CreateRoundRectRgn(b.left, b.top, b.right + 1, b.bottom + 1, m_nCornerWidth, m_nCornerHeight);
  stem.CreatePolygonRgn(m_geometry.stem, 3, WINDING);
  shape.CombineRgn(&shape, &stem, RGN_OR);
  CBrush back(m_crBack), border(m_crBorder);
  dc.FillRgn(&shape, &back);
  dc.FrameRgn(&shape, &border, 1, 1);
  CFont* old = dc.SelectObject(m_nContent == kTaskList ? &m_listFont : &m_textFont);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  TEXTMETRICA tm{};
  dc.GetTextMetrics(&tm);
  int y = b.top + m_nMarginY;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    // The title is the list's first line. Its spacing uses the list font's height, as Layout
    // assumed when it sized the body.
    const bool title = m_nContent == kTaskList && i == 0;
    if (title) dc.SelectObject(&m_titleFont);
    dc.TextOut(b.left + m_nMarginX, y, m_lines[i].c_str(), static_cast<int>(m_lines[i].size()));
    if (title) dc.SelectObject(&m_listFont);
    y += tm.tmHeight + kLineGap;
  }
  // The member fonts must not stay selected when the paint context is released.
  dc.SelectObject(old);
}
