// The watcher assignment: which of the users watching the table may see the own pieces.
#pragma once

#include <vector>

#include "afx_ctrl.h"
#include "afx_dlg.h"
#include "resource_ids.h"

/// One watcher of the table (the list's item data).
struct WatcherEntry {
  char name[20] = "";
  char nickname[20] = "";
  char group[20] = "";
  DWORD member = 0;
  DWORD allowed = 0;  // 1: may see the own pieces
};

/// The watcher settings, changed in place by the dialog.
struct WatcherSettings {
  enum : DWORD { kModeNone = 0, kModeAll = 1, kModeChosen = 2 };
  DWORD mode = kModeNone;
  DWORD membersAllowed = 0;
  DWORD ownGroupAllowed = 0;
  CString ownGroup;
  std::vector<WatcherEntry> watchers;
};

class CAssignWatcherDlg : public CDialog {
 public:
  /// Results of changing an entry's allowed flag.
  enum : int { kRefusedMember = -1, kRefusedOwnGroup = -2 };

  explicit CAssignWatcherDlg(WatcherSettings* settings, CWnd* parent = nullptr);

  /// Sets an entry allowed or not (toggles it for -1) and rewrites its row: 0 done or unchanged,
  /// kRefusedMember or kRefusedOwnGroup when a rule keeps it allowed.
  int SetEntry(int row, int allowed);
  int GetSortColumn() const { return m_sortColumn; }
  BOOL IsSortAscending() const { return m_ascending; }

 protected:
  BOOL OnInitDialog() override;
  void OnMode(UINT id);
  void OnMembersAllowed();
  void OnOwnGroupAllowed();
  void OnToggleSelected();
  void OnNoneAllowed();
  void OnListDblClick(NMHDR* note, LRESULT* result);
  void OnColumnClick(NMHDR* note, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM self);
  static CString CellText(const WatcherEntry& entry, int column);
  void FillList();
  void EnableForMode();
  /// Sets every entry that `pick` chooses allowed.
  template <class Pick>
  void AllowAll(Pick pick);
  /// The message of the refusals an action met, once each.
  static void ShowRefusals(bool member, bool ownGroup);
  void WriteColumnTitles();
  BOOL IsChecked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

  WatcherSettings* m_settings;
  CListCtrl m_list;
  int m_sortColumn = -1;
  BOOL m_ascending = TRUE;
};

class CWatcherKeeper;
struct WatcherRecord;

/// The watcher command around the dialog. The list is made from the watchers the member pane
/// shows (name; nickname and group from its two further texts; a member when its value is not 0),
/// each allowed as the keeper last sent it.
void LoadWatchers(const CWatcherKeeper& keeper, const std::vector<WatcherRecord>& records,
                  WatcherSettings* settings);
/// After OK: the chosen mode is kept for the next start and taken by the keeper, each record's new
/// state comes from the list, and the changes are sent.
void ApplyWatchers(CWatcherKeeper& keeper, const WatcherSettings& settings, std::vector<WatcherRecord>& records);
/// LoadWatchers, the dialog, and ApplyWatchers on OK; the dialog's result.
INT_PTR RunWatcherAssignment(CWatcherKeeper& keeper, WatcherSettings& settings, std::vector<WatcherRecord>& records,
                             CWnd* parent);
