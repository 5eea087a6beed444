// The table's data for the lower pane and the currency dialog: pane data and notices, the task
// list and progress, the table information and the players' status words.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "game_records.h"

/// What the lower pane is told when its data changes.
class CLowerPaneSink {
 public:
  virtual ~CLowerPaneSink() = default;
  /// Shows the pane notice in the notice window (when that window exists).
  virtual void ShowNotice(const std::string& text) = 0;
  virtual void TaskProgress(LONG a, LONG b, LONG c) = 0;
  /// Redraws the notice area (the table notice while watching).
  virtual void RedrawNotice() = 0;
  /// Status words changed: the back buffer is rebuilt and the view redrawn (by its next paint).
  virtual void RedrawSeats() = 0;
};

/// Bit of a seat's status word marking a dropped player.
inline constexpr DWORD kStatusDropped = 4;

/// The board view's store of table data. Handlers take whole records; a record that fails its
/// checks, or whose valid word is 0, changes nothing.
class CTablePanes {
 public:
  explicit CTablePanes(CLowerPaneSink& sink) : m_sink(sink) {}

  void OnPaneData(const BYTE* data, size_t size);
  void OnPaneNotice(const BYTE* data, size_t size);
  void OnTaskList(const BYTE* data, size_t size);
  void OnTaskProgress(const BYTE* data, size_t size);
  void OnTaskTexts(const BYTE* data, size_t size);
  /// watching: the table state is 3 (the notice area shows the table notice).
  void OnTableNotice(const BYTE* data, size_t size, bool watching);
  void OnTableInfo(const BYTE* data, size_t size);
  /// The enter data's table value, flag and per-seat base (the flag and base only with a value).
  void SetTableValues(LONG value, LONG flag, LONG base);
  /// 0x8000022B: each value becomes the status word of the seat whose name matches.
  void OnSeatValues(const BYTE* data, size_t size, const std::string names[kSeatCount],
                    DWORD statusWords[kSeatCount]);
  /// The platform's dropped and returned notices, naming the player (text at +8).
  void MarkSeatDropped(const std::string& name, const std::string names[kSeatCount],
                       DWORD statusWords[kSeatCount]);
  void MarkSeatReturned(const std::string& name, const std::string names[kSeatCount],
                        DWORD statusWords[kSeatCount]);

  /// A chat line (message 0x470) while pane data is set: when its speaker is found in the pane
  /// data, "speaker:text" for the prompt window's queue; else empty.
  std::string ChatLinePrompt(const std::string& line) const;

  bool HasPaneData() const { return m_hasPaneData; }
  const BYTE* PaneData() const { return m_paneData; }
  const std::string& PaneNotice() const { return m_paneNotice; }
  const std::string& TableNotice() const { return m_tableNotice; }
  const std::string& TaskHeader() const { return m_taskHeader; }
  LONG TaskValue() const { return m_taskValue; }
  const std::vector<TaskListRecord::Task>& Tasks() const { return m_tasks; }
  const std::string& TaskText(int i) const { return m_taskTexts[i & 1]; }
  LONG TaskState() const { return m_taskState; }
  bool HasTaskData() const { return m_taskData; }
  /// Read by the lower pane's timer: held under the view's lock.
  LONG TaskProgressValue() const;
  /// The lower pane's countdown reached the next task: the progress value goes one up, under the lock.
  void AdvanceTaskProgress();
  /// The lower pane found no task after the current one: every task of the day is done (3).
  void SetTaskState(LONG state) { m_taskState = state; }
  /// The web-page template of a lower-pane button: the second task text for the two task
  /// buttons, the shop address for the help button (221); empty when there is none.
  const std::string& PageTemplate(UINT button) const;
  const std::string& ShopAddress() const { return m_shop; }
  LONG TableValue() const { return m_tableValue; }
  LONG TableFlag() const { return m_tableFlag; }
  LONG SeatBase() const { return m_seatBase; }
  const LONG* SeatTableValues() const { return m_seatValues; }

 private:
  static bool SetStatusWords(const std::string& name, const std::string names[kSeatCount],
                             DWORD statusWords[kSeatCount], const std::function<DWORD(DWORD)>& word);

  CLowerPaneSink& m_sink;
  bool m_hasPaneData = false;
  BYTE m_paneData[20] = {};
  std::string m_paneNotice, m_tableNotice, m_taskHeader, m_taskTexts[2], m_shop;
  LONG m_taskValue = 0, m_taskState = 0;
  std::vector<TaskListRecord::Task> m_tasks;
  bool m_taskData = false, m_taskProgressSet = false;  // the two flags of a progress record
  mutable std::mutex m_lock;
  LONG m_taskProgress = 1;
  LONG m_tableValue = 0, m_tableFlag = 0, m_seatBase = 0;
  LONG m_seatValues[kSeatCount] = {};
};
