// The watcher assignment dialog: modes, the members' and own group's rules, the list of watchers
// with its buttons, double click and sorting.
#include "assign_watcher_dlg.h"

#include <cstring>

#include "platform_env.h"
#include "table_seats.h"
#include "tw_msg_box.h"

namespace {

// Edits who among the watchers is allowed, working on a WatcherSettings that the caller owns.
// RunWatcherAssignment fills it from the keeper and the records, runs the dialog on it, and passes
// the result back to the keeper on OK. Each list row carries a pointer to its entry in
// settings->watchers, so that vector must not grow or shrink while the dialog is open. Changes to
// an entry's flag go through SetEntry, which refuses to withdraw permission that the members' or
// own group's rule holds.
constexpr int kColumns = 5;
constexpr UINT kColumnTitles[kColumns] = {IDS_WATCH_COL_ALLOWED, IDS_WATCH_COL_NAME, IDS_WATCH_COL_NICK,
                                          IDS_WATCH_COL_MEMBER, IDS_WATCH_COL_GROUP};
constexpr int kColumnWidths[kColumns] = {60, 100, 120, 60, 60};
constexpr DWORD kListStyles = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;

// The comparison is limited to the array's size, so a group that fills the field without a
// terminator is not read past its end.
bool SameGroup(const WatcherEntry& entry, const CString& group) {
  return std::strncmp(entry.group, group, sizeof entry.group) == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAssignWatcherDlg, CDialog)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_WATCH_MODE_NONE, IDC_WATCH_MODE_CHOSEN, OnMode)
  ON_BN_CLICKED(IDC_WATCH_MEMBERS, OnMembersAllowed)
  ON_BN_CLICKED(IDC_WATCH_OWN_GROUP, OnOwnGroupAllowed)
  ON_BN_CLICKED(IDC_WATCH_TOGGLE, OnToggleSelected)
  ON_BN_CLICKED(IDC_WATCH_NONE_ALLOWED, OnNoneAllowed)
  ON_NOTIFY(NM_DBLCLK, IDC_WATCH_LIST, OnListDblClick)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_WATCH_LIST, OnColumnClick)
END_MESSAGE_MAP()

CAssignWatcherDlg::CAssignWatcherDlg(WatcherSettings* settings, CWnd* parent)
    : CDialog(IDD_ASSIGN_WATCHERS, parent), m_settings(settings) {}

BOOL CAssignWatcherDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_WATCH_LIST, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | kListStyles);
  for (int c = 0; c < kColumns; ++c) m_list.InsertColumn(c, ResourceString(kColumnTitles[c]), LVCFMT_LEFT, kColumnWidths[c]);
  // The rows must exist before the two rule handlers run below, because those find the entries
  // through the item data.
  FillList();
  // A stored mode above the last one selects the first radio button; the setting itself changes
  // when a button is clicked.
  const DWORD mode = m_settings->mode <= WatcherSettings::kModeChosen ? m_settings->mode : 0;
  CheckRadioButton(IDC_WATCH_MODE_NONE, IDC_WATCH_MODE_CHOSEN, IDC_WATCH_MODE_NONE + static_cast<int>(mode));
  EnableForMode();
  // In the other modes the boxes stay unchecked, and the handlers called below then store both
  // rules as off.
  if (mode == WatcherSettings::kModeChosen) {
    CheckDlgButton(IDC_WATCH_MEMBERS, m_settings->membersAllowed ? BST_CHECKED : BST_UNCHECKED);
    if (!m_settings->ownGroup.IsEmpty()) {
      CheckDlgButton(IDC_WATCH_OWN_GROUP, m_settings->ownGroupAllowed ? BST_CHECKED : BST_UNCHECKED);
    } else {
      GetDlgItem(IDC_WATCH_OWN_GROUP)->EnableWindow(FALSE);
      m_settings->ownGroupAllowed = 0;
    }
  }
  // CheckDlgButton sends no click notification, so the handlers are called directly to apply the
  // rules to the list.
  OnMembersAllowed();
  OnOwnGroupAllowed();
  return TRUE;
}

void CAssignWatcherDlg::FillList() {
  m_list.DeleteAllItems();
  int row = 0;
  for (WatcherEntry& e : m_settings->watchers) {
    m_list.InsertItem(row, CellText(e, 0));
    for (int c = 1; c < kColumns; ++c) m_list.SetItemText(row, c, CellText(e, c));
    // Sorting moves the item data along with its row, so the entry is still found when row numbers
    // no longer match the vector's order.
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(&e));
    ++row;
  }
}

CString CAssignWatcherDlg::CellText(const WatcherEntry& e, int column) {
  // The length is bounded by the array, so a full field without a terminator is shown correctly.
  const auto field = [](const char (&text)[20]) { return CString(text, static_cast<int>(strnlen(text, 20))); };
  switch (column) {
    case 0: return ResourceString(e.allowed ? IDS_WATCH_ALLOWED : IDS_WATCH_NOT_ALLOWED);
    case 1: return field(e.name);
    case 2: return field(e.nickname);
    case 3: return e.member ? ResourceString(IDS_WATCH_COL_MEMBER) : CString();
    default: return field(e.group);
  }
}

void CAssignWatcherDlg::OnMode(UINT id) {
  // The radio buttons' ids must be consecutive and in the order of the modes: the third gives 2,
  // kModeChosen.
  m_settings->mode = id - IDC_WATCH_MODE_NONE;
  EnableForMode();
}

void CAssignWatcherDlg::EnableForMode() {
  const BOOL chosen = m_settings->mode == WatcherSettings::kModeChosen;
  for (int id : {IDC_WATCH_MEMBERS, IDC_WATCH_LIST, IDC_WATCH_LIST_LABEL, IDC_WATCH_TOGGLE})
    GetDlgItem(id)->EnableWindow(chosen);
  // An empty own group would equal the empty group of watchers who have none, so its rule cannot
  // be switched on.
  GetDlgItem(IDC_WATCH_OWN_GROUP)->EnableWindow(chosen && !m_settings->ownGroup.IsEmpty());
}

template <class Pick>
void CAssignWatcherDlg::AllowAll(Pick pick) {
  // The result of SetEntry can be ignored, since it refuses nothing when the new value is 1.
  for (int row = 0; row < m_list.GetItemCount(); ++row)
    if (pick(*reinterpret_cast<WatcherEntry*>(m_list.GetItemData(row)))) SetEntry(row, 1);
}

void CAssignWatcherDlg::OnMembersAllowed() {
  m_settings->membersAllowed = IsChecked(IDC_WATCH_MEMBERS);
  // Clearing the box withdraws nothing: the members stay allowed but can now be changed one by
  // one.
  if (m_settings->membersAllowed) AllowAll([](const WatcherEntry& e) { return e.member != 0; });
}

void CAssignWatcherDlg::OnOwnGroupAllowed() {
  m_settings->ownGroupAllowed = IsChecked(IDC_WATCH_OWN_GROUP);
  const CString group = m_settings->ownGroup;
  if (m_settings->ownGroupAllowed) AllowAll([&](const WatcherEntry& e) { return SameGroup(e, group); });
}

int CAssignWatcherDlg::SetEntry(int row, int allowed) {
  auto* e = reinterpret_cast<WatcherEntry*>(m_list.GetItemData(row));
  if (!e) return 0;
  // A negative argument flips the flag; others count as 0 or 1.
  const DWORD value = allowed < 0 ? !e->allowed : allowed != 0;
  // Tested before the rules, so clearing an entry that is already not allowed is no refusal.
  if (value == e->allowed) return 0;
  // An entry held by both rules reports the member rule, as it is tested first.
  if (!value && m_settings->membersAllowed && e->member) return kRefusedMember;
  if (!value && m_settings->ownGroupAllowed && SameGroup(*e, m_settings->ownGroup)) return kRefusedOwnGroup;
  e->allowed = value;
  m_list.SetItemText(row, 0, CellText(*e, 0));
  return 0;
}

void CAssignWatcherDlg::ShowRefusals(bool member, bool ownGroup) {
  if (member) TWMessageBoxAfterEnum(IDS_WATCH_KEEP_MEMBERS, 0, 0);
  if (ownGroup) TWMessageBoxAfterEnum(IDS_WATCH_KEEP_GROUP, 0, 0);
}

void CAssignWatcherDlg::OnToggleSelected() {
  // Refusals are gathered over the whole selection, so several refused rows give one message for
  // each rule.
  bool member = false, ownGroup = false;
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED)) {
    const int r = SetEntry(row, -1);
    member |= r == kRefusedMember;
    ownGroup |= r == kRefusedOwnGroup;
  }
  ShowRefusals(member, ownGroup);
}

void CAssignWatcherDlg::OnNoneAllowed() {
  bool member = false, ownGroup = false;
  // Entries under a rule stay allowed: of five allowed watchers, two of them members with that
  // rule on, three lose permission and one message appears.
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    const int r = SetEntry(row, 0);
    member |= r == kRefusedMember;
    ownGroup |= r == kRefusedOwnGroup;
  }
  ShowRefusals(member, ownGroup);
}

void CAssignWatcherDlg::OnListDblClick(NMHDR* note, LRESULT* result) {
  const int row = reinterpret_cast<NMITEMACTIVATE*>(note)->iItem;
  // A double click beside the rows reports item -1.
  if (row >= 0) {
    const int r = SetEntry(row, -1);
    ShowRefusals(r == kRefusedMember, r == kRefusedOwnGroup);
  }
  *result = 0;
}

void CAssignWatcherDlg::OnColumnClick(NMHDR* note, LRESULT* result) {
  const int column = reinterpret_cast<NMLISTVIEW*>(note)->iSubItem;
  // A second click on the same column reverses the order; another column starts ascending. Both
  // fields must be set before SortItems, since CompareRows reads them.
  m_ascending = column == m_sortColumn ? !m_ascending : TRUE;
  m_sortColumn = column;
  m_list.SortItems(&CAssignWatcherDlg::CompareRows, reinterpret_cast<DWORD_PTR>(this));
  WriteColumnTitles();
  *result = 0;
}

int CALLBACK CAssignWatcherDlg::CompareRows(LPARAM a, LPARAM b, LPARAM self) {
  auto* dlg = reinterpret_cast<CAssignWatcherDlg*>(self);
  // The arguments are the rows' item data. The displayed texts are compared byte by byte, and the
  // temporary strings live until strcmp has returned.
  const int order = std::strcmp(CellText(*reinterpret_cast<WatcherEntry*>(a), dlg->m_sortColumn),
                                CellText(*reinterpret_cast<WatcherEntry*>(b), dlg->m_sortColumn));
  return dlg->m_ascending ? order : -order;
}

void CAssignWatcherDlg::WriteColumnTitles() {
  for (int c = 0; c < kColumns; ++c) {
    // Starting from the resource text each time removes the arrow left by the previous sort.
    CString title = ResourceString(kColumnTitles[c]);
    if (c == m_sortColumn) title += m_ascending ? "(↑)" : "(↓)";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(title));
    m_list.SetColumn(c, &column);
  }
}

void LoadWatchers(const CWatcherKeeper& keeper, const std::vector<WatcherRecord>& records,
                  WatcherSettings* settings) {
  settings->mode = keeper.Mode();
  settings->watchers.clear();
  for (const WatcherRecord& r : records) {
    WatcherEntry e;
    // lstrcpynA cuts and terminates, so a name of 25 bytes keeps 19; the keeper is asked below
    // with the full name.
    lstrcpynA(e.name, r.name.c_str(), sizeof e.name);
    lstrcpynA(e.nickname, r.text1.c_str(), sizeof e.nickname);
    lstrcpynA(e.group, r.text2.c_str(), sizeof e.group);
    e.member = r.value != 0;
    e.allowed = keeper.IsAllowed(r.name);
    settings->watchers.push_back(e);
  }
}

void ApplyWatchers(CWatcherKeeper& keeper, const WatcherSettings& settings, std::vector<WatcherRecord>& records) {
  CWatcherKeeper::WriteMode(settings.mode);
  keeper.SetMode(settings.mode);
  // Records and entries are paired by index, which works because LoadWatchers keeps the records'
  // order and sorting rearranges just the rows.
  for (size_t i = 0; i < records.size() && i < settings.watchers.size(); ++i) {
    records[i].allowedBefore = keeper.IsAllowed(records[i].name);
    records[i].allowedAfter = settings.watchers[i].allowed != 0;
  }
  keeper.ApplyChanges(records);
}

INT_PTR RunWatcherAssignment(CWatcherKeeper& keeper, WatcherSettings& settings, std::vector<WatcherRecord>& records,
                             CWnd* parent) {
  LoadWatchers(keeper, records, &settings);
  CAssignWatcherDlg dialog(&settings, parent);
  const INT_PTR result = dialog.DoModal();
  // Any other result leaves the keeper alone, though edits already made remain in settings.
  if (result == IDOK) ApplyWatchers(keeper, settings, records);
  return result;
}
