// CDownView's daily tasks: which button the panel shows, the countdown to the next task and the
// task list in the balloon.
#include "down_view.h"
#include "resource_ids.h"
#include "table_panes.h"

namespace {

// The task of the list with the given number, or null.
const TaskListRecord::Task* FindTask(const CTablePanes& panes, int number) {
  for (const TaskListRecord::Task& t : panes.Tasks())
    if (ReadDailyTask(t).number == number) return &t;
  return nullptr;
}

}  // namespace

void CDownView::ShowTaskPanel(LONG mode, LONG number, LONG seconds) {
  const CTablePanes* panes = BoardPanes();
  // The board view's task kind picks the task button: 0 the one that takes a task, else the one
  // that shows it.
  const int taskButton = panes && panes->TaskValue() != 0 ? 1 : 0;
  for (int i = 0; i < 3; ++i) {
    if (!m_buttons[i].m_hWnd) continue;
    const bool shown = mode == 0 ? i == 2 : i == taskButton;
    m_buttons[i].ShowWindow(shown ? SW_SHOW : SW_HIDE);
  }
  if (mode == 1) {
    SetBalloonTasks(number);
    if (number != 0) StartCountdown(seconds);
  }
  if (m_hWnd) InvalidateRect(&m_rcTaskPanel, FALSE);
}

void CDownView::SetBalloonTasks(int number) {
  const CTablePanes* panes = BoardPanes();
  if (!m_pBalloon || !panes) return;
  std::vector<DailyTask> tasks;
  if (number != 0)
    for (const TaskListRecord::Task& t : panes->Tasks()) tasks.push_back(ReadDailyTask(t));
  m_pBalloon->DrawTaskList(number, tasks, panes->TaskState());
}

void CDownView::StartCountdown(LONG seconds) {
  m_countdown.SetSeconds(seconds);
  if (!m_bTimerSet) m_bTimerSet = SetTimer(kCountdownTimer, 1000, nullptr) != 0;
  m_bCountdownRunning = 1;
}

void CDownView::OnTimer(UINT_PTR id) {
  if (id != kCountdownTimer || !m_bCountdownRunning) return;
  CClientDC dc(this);
  const CRect c = CountdownRect();
  // The digits have no background of their own: the panel goes back under them first.
  dc.IntersectClipRect(&c);
  if (m_bmpTask.GetSafeHandle()) m_bmpTask.Draw(&dc, 0, 0, m_rcTaskPanel.Width(), kTaskAreaHeight, TWBMP_STRETCH);
  else dc.FillSolidRect(&c, kPaneColour);
  dc.SetViewportOrg(c.left, c.top);
  if (!m_countdown.Tick(dc.GetSafeHdc())) return;
  NextTask();
}

void CDownView::NextTask() {
  CTablePanes* panes = BoardPanes();
  const LONG current = panes ? panes->TaskProgressValue() : 0;
  const TaskListRecord::Task* next = current != 0 ? FindTask(*panes, current + 1) : nullptr;
  if (next) {
    const TaskListRecord::Task* previous = FindTask(*panes, current);
    const int previousMinutes = previous ? ReadDailyTask(*previous).minutes : 0;
    m_countdown.SetSeconds((ReadDailyTask(*next).minutes - previousMinutes) * 60);
    SetBalloonTasks(current + 1);
    panes->AdvanceTaskProgress();
    return;
  }
  KillTimer(kCountdownTimer);
  m_bCountdownRunning = 0;
  SetBalloonTasks(0);
  if (panes) panes->SetTaskState(3);
  InvalidateRect(&m_rcTaskPanel, FALSE);
}
