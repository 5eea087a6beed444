// The table's data for the lower pane and the currency dialog: pane data and notices, the task
// list and progress, the table information and the players' status words.
#include "table_panes.h"

#include <cstring>

#include "resource_ids.h"

// A rejected record leaves the earlier data and flag in place. The bytes are copied whole and need
// not end in a zero, so ChatLinePrompt reads them with a bounded length.
void CTablePanes::OnPaneData(const BYTE* data, size_t size) {
  PaneDataRecord r;
  if (!ParseRecord(data, size, &r) || r.answer == 0) return;
  std::memcpy(m_paneData, r.data, sizeof m_paneData);
  m_hasPaneData = true;
}

void CTablePanes::OnPaneNotice(const BYTE* data, size_t size) {
  PaneNoticeRecord r;
  if (!ParseRecord(data, size, &r) || r.answer == 0) return;
  // An empty text still replaces the stored notice, but is not shown.
  m_paneNotice = r.text;
  if (!m_paneNotice.empty()) m_sink.ShowNotice(m_paneNotice);
}

void CTablePanes::OnTaskList(const BYTE* data, size_t size) {
  TaskListRecord r;
  if (!ParseRecord(data, size, &r) || r.answer == 0) return;
  m_taskHeader = r.header;
  m_taskValue = r.value;
  // Tasks are appended while header and value are replaced: a record of 3 tasks after one of 5
  // leaves 8.
  m_tasks.insert(m_tasks.end(), r.tasks.begin(), r.tasks.end());
}

void CTablePanes::OnTaskProgress(const BYTE* data, size_t size) {
  TaskProgressRecord r;
  if (!ParseRecord(data, size, &r) || r.answer == 0) return;
  m_taskData = true;
  if (r.a != 0) {
    // The lock guards only m_taskProgress, which the lower pane's timer reads. It is released
    // before the sink is called, so the sink may call TaskProgressValue without deadlock.
    std::lock_guard<std::mutex> hold(m_lock);
    m_taskProgress = r.b;
  }
  m_taskProgressSet = true;
  m_taskState = r.a;
  m_sink.TaskProgress(r.a, r.b, r.c);
}

void CTablePanes::OnTaskTexts(const BYTE* data, size_t size) {
  RecordHeader header;
  if (!ReadRecordHeader(data, size, &header) || header.bodyLength == 0) return;
  TaskTextsRecord r;
  if (!ParseRecord(data, size, &r)) return;
  // New texts reset the state and the shown progress to 0, but m_taskProgress keeps its count.
  m_taskState = 0;
  m_taskTexts[0] = r.first;
  m_taskTexts[1] = r.second;
  m_sink.TaskProgress(0, 0, 0);
  m_taskData = true;
}

void CTablePanes::OnTableNotice(const BYTE* data, size_t size, bool watching) {
  TableNoticeRecord r;
  if (!ParseRecord(data, size, &r) || r.answer == 0) return;
  m_tableNotice = r.text;
  if (watching) m_sink.RedrawNotice();
}

void CTablePanes::OnTableInfo(const BYTE* data, size_t size) {
  TableInfoRecord r;
  if (!ParseRecord(data, size, &r)) return;
  m_shop = r.title;
  m_tableValue = r.tableValue;
  m_tableFlag = r.tableFlag;
  m_seatBase = r.seatBase;
  // A zero in the first seat means the values are still unfilled, so they are set once. A base of
  // 5 gives every seat 5; a later base of 8 changes only m_seatBase.
  if (m_seatValues[0] == 0 && m_seatBase >= 1) {
    for (LONG& v : m_seatValues) v = m_seatBase;
  }
}

void CTablePanes::SetTableValues(LONG value, LONG flag, LONG base) {
  m_tableValue = value;
  if (value == 0) return;
  m_tableFlag = flag;
  m_seatBase = base;
}

LONG CTablePanes::TaskProgressValue() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_taskProgress;
}

void CTablePanes::AdvanceTaskProgress() {
  std::lock_guard<std::mutex> hold(m_lock);
  ++m_taskProgress;
}

// Every button but the help one gets the second task text. The result refers to a member, so a
// later record can change it.
const std::string& CTablePanes::PageTemplate(UINT button) const {
  return button == IDC_LOWER_OPEN_PAGE221 ? m_shop : m_taskTexts[1];
}

// Rewrites the caller's status words in place. The value replaces the whole word, the dropped bit
// included, and one redraw serves all entries.
void CTablePanes::OnSeatValues(const BYTE* data, size_t size, const std::string names[kSeatCount],
                               DWORD statusWords[kSeatCount]) {
  SeatValuesRecord r;
  if (!ParseRecord(data, size, &r)) return;
  bool changed = false;
  for (const auto& e : r.entries)
    changed |= SetStatusWords(e.name, names, statusWords, [&](DWORD) { return e.value; });
  if (changed) m_sink.RedrawSeats();
}

// Sets the words of the seats the name names; true when any of them changed.
bool CTablePanes::SetStatusWords(const std::string& name, const std::string names[kSeatCount],
                                 DWORD statusWords[kSeatCount], const std::function<DWORD(DWORD)>& word) {
  bool changed = false;
  for (int s = 0; s < kSeatCount; ++s) {
    // Without the empty test, an empty name would match every vacant seat. The loop does not stop
    // at a match, so seats sharing a name all change.
    if (names[s].empty() || names[s] != name) continue;
    const DWORD now = word(statusWords[s]);
    changed |= now != statusWords[s];
    statusWords[s] = now;
  }
  return changed;
}

void CTablePanes::MarkSeatDropped(const std::string& name, const std::string names[kSeatCount],
                                  DWORD statusWords[kSeatCount]) {
  // A word of 1 becomes 5; a repeated notice leaves 5 as it is and causes no redraw.
  if (SetStatusWords(name, names, statusWords, [](DWORD w) { return w | kStatusDropped; })) m_sink.RedrawSeats();
}

void CTablePanes::MarkSeatReturned(const std::string& name, const std::string names[kSeatCount],
                                   DWORD statusWords[kSeatCount]) {
  if (SetStatusWords(name, names, statusWords, [](DWORD w) { return w & ~kStatusDropped; })) m_sink.RedrawSeats();
}

// Splits the line at its first full-width colon. The speaker stands between the first '>' and the
// last '<' before it: at positions 2 and 6, substr(3, 3) gives a three-byte name. An empty name
// yields no prompt.
std::string CTablePanes::ChatLinePrompt(const std::string& line) const {
  static const std::string kColon = "：";
  if (!m_hasPaneData) return {};
  const size_t colon = line.find(kColon);
  if (colon == std::string::npos) return {};
  const std::string head = line.substr(0, colon);
  const std::string tail = line.substr(colon + kColon.size());
  const size_t open = head.find('>'), close = head.rfind('<');
  if (open == std::string::npos || close == std::string::npos || close <= open + 1) return {};
  const std::string speaker = head.substr(open + 1, close - open - 1);
  const std::string pane(reinterpret_cast<const char*>(m_paneData),
                         strnlen(reinterpret_cast<const char*>(m_paneData), sizeof m_paneData));
  if (pane.find(speaker) == std::string::npos) return {};
  // Whatever precedes the last '>' is dropped as markup; a tail without one is kept whole.
  const size_t textAt = tail.rfind('>');
  return speaker + ":" + (textAt == std::string::npos ? tail : tail.substr(textAt + 1));
}
