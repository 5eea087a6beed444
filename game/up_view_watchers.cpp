// CUpView: the table's watchers as the lower view's member list shows them: the refresh every 30
// seconds by the watcher mode and the watcher command with its dialog.
#include "up_view.h"

#include "assign_watcher_dlg.h"
#include "down_view.h"
#include "game_app.h"
#include "platform_env.h"
#include "resource_ids.h"
#include "win_commctrl.h"

namespace {

// Column texts are read up to this many bytes.
constexpr int kCellBytes = 128;

// The member list's column with the given title, -1 when it has none.
int ColumnTitled(HWND list, const CString& title) {
  for (int c = 0;; ++c) {
    char text[kCellBytes] = "";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = sizeof text;
    if (!::SendMessageA(list, LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column))) return -1;
    if (title == text) return c;
  }
}

std::string CellText(HWND list, int row, int column) {
  if (column < 0) return {};
  char text[kCellBytes] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

}  // namespace

HWND CUpView::MemberList() const {
  CDownView* lower = GetGameApp()->m_pDownView;
  if (!lower || !::IsWindow(lower->m_hWnd) || !lower->Chat().GetSafeHwnd()) return nullptr;
  return ::FindWindowExA(lower->Chat().GetSafeHwnd(), nullptr, WC_LISTVIEWA, nullptr);
}

void CUpView::AddWatcherRecord(std::vector<WatcherRecord>& records, const std::string& name,
                               const std::string& text1, const std::string& text2, LONG value) {
  records.push_back(WatcherRecord{name, text1, text2, value});
}

// A watcher's row carries the watched seat's name in the extra column; a player's row leaves it
// empty. The member pane has no group and no member mark: the second text and the value stay
// empty.
bool CUpView::CollectWatchers(std::vector<WatcherRecord>* records) {
  records->clear();
  const HWND list = MemberList();
  if (!list) return false;
  const int name = ColumnTitled(list, ResourceString(IDS_CHAT_USER_NAME));
  if (name < 0) return false;
  const int nick = ColumnTitled(list, ResourceString(IDS_CHAT_NICK_NAME));
  const int mark = ColumnTitled(list, ResourceString(IDS_CHAT_EXTRA));
  if (mark < 0) return true;  // nobody watches
  const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    if (CellText(list, row, mark).empty()) continue;
    const std::string who = CellText(list, row, name);
    if (!who.empty()) AddWatcherRecord(*records, who, CellText(list, row, nick), "", 0);
  }
  return true;
}

void CUpView::RefreshWatchers() {
  CWatcherKeeper* keeper = m_session ? m_session->Watchers() : nullptr;
  if (!keeper || keeper->Mode() == CWatcherKeeper::kModeNone) return;
  std::vector<WatcherRecord> records;
  if (CollectWatchers(&records)) keeper->Refresh(records);
}

// Refused while the game waits or handles a message, as the settings dialog is.
void CUpView::OnAssignWatcher() {
  CWatcherKeeper* keeper = m_session ? m_session->Watchers() : nullptr;
  if (!keeper || m_bStopped || IsBusy()) return;
  std::vector<WatcherRecord> records;
  if (!CollectWatchers(&records)) {
    ReportFault(kWatcherListFaultText);
    return;
  }
  if (!m_watcherSettings) m_watcherSettings = std::make_unique<WatcherSettings>();
  RunWatcherAssignment(*keeper, *m_watcherSettings, records, this);
}
