// The watcher assignment driven by clicks: the mode radios enabling the list and the rules, the
// members' and own group's rules keeping their watchers allowed (refusals -1 and -2 with their
// messages, once per action), the buttons, a double click, sorting by a column and its title mark;
// and the watcher command around it: the list from the member pane's watchers, what OK sends.
#include <cstring>

#include "assign_watcher_dlg.h"
#include "dialog_env.h"
#include "game_table_support.h"
#include "table_seats.h"

using namespace tarvo::test;

namespace {

WatcherEntry Entry(const char* name, const char* nick, const char* group, DWORD member, DWORD allowed) {
  WatcherEntry e;
  std::strcpy(e.name, name);
  std::strcpy(e.nickname, nick);
  std::strcpy(e.group, group);
  e.member = member;
  e.allowed = allowed;
  return e;
}

class WatcherDialog : public GameDialogTest {
 protected:
  void SetUp() override {
    GameDialogTest::SetUp();
    settings.mode = WatcherSettings::kModeChosen;
    settings.ownGroup = "青龙";
    settings.watchers = {Entry("cat", "猫", "青龙", 0, 0), Entry("ann", "安", "青龙", 1, 0),
                         Entry("dan", "丹", "", 1, 1), Entry("bob", "鲍勃", "白虎", 0, 1)};
  }
  using Dialog = Scripted<CAssignWatcherDlg>;
  static HWND List(Dialog& d) { return ::GetDlgItem(d.m_hWnd, IDC_WATCH_LIST); }
  static bool Enabled(Dialog& d, int id) { return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, id)) != FALSE; }
  // Column 0 of every row: "是" for allowed, "否" for not.
  static std::string AllowedColumn(Dialog& d) {
    std::string out;
    for (int row = 0; row < RowCount(List(d)); ++row) out += CellText(List(d), row, 0) == "是" ? 'Y' : 'n';
    return out;
  }
  std::vector<DWORD> Allowed() const {
    std::vector<DWORD> out;
    for (const WatcherEntry& e : settings.watchers) out.push_back(e.allowed);
    return out;
  }

  WatcherSettings settings;
};

}  // namespace

TEST_F(WatcherDialog, ShowsEveryWatcherAndTheModesEnableTheList) {
  settings.mode = WatcherSettings::kModeNone;
  settings.ownGroup = "";
  settings.ownGroupAllowed = 1;
  Dialog d(&settings);
  std::vector<std::string> row1, titles;
  d.steps = {
      [&](Dialog& d) {
        for (int c = 0; c < 5; ++c) row1.push_back(CellText(List(d), 1, c));
        for (int c = 0; c < 5; ++c) titles.push_back(ColumnTitle(List(d), c));
        EXPECT_EQ(SendMessageA(List(d), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & 0x21, 0x21);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_WATCH_MODE_NONE), BST_CHECKED);
        for (int id : {IDC_WATCH_MEMBERS, IDC_WATCH_OWN_GROUP, IDC_WATCH_LIST, IDC_WATCH_TOGGLE})
          EXPECT_FALSE(Enabled(d, id)) << id;
        ClickItem(d.m_hWnd, IDC_WATCH_MODE_CHOSEN);
      },
      [&](Dialog& d) {
        EXPECT_EQ(settings.mode, WatcherSettings::kModeChosen);
        for (int id : {IDC_WATCH_MEMBERS, IDC_WATCH_LIST, IDC_WATCH_LIST_LABEL, IDC_WATCH_TOGGLE})
          EXPECT_TRUE(Enabled(d, id)) << id;
        EXPECT_FALSE(Enabled(d, IDC_WATCH_OWN_GROUP));  // no own group
        ClickItem(d.m_hWnd, IDC_WATCH_MODE_ALL);
      },
      [&](Dialog& d) {
        EXPECT_EQ(settings.mode, WatcherSettings::kModeAll);
        EXPECT_FALSE(Enabled(d, IDC_WATCH_LIST));
        ClickItem(d.m_hWnd, IDOK);
      },
  };
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(row1, (std::vector<std::string>{"否", "ann", "安", "会员", "青龙"}));
  EXPECT_EQ(titles, (std::vector<std::string>{"看棋", "用户名", "昵称", "会员", "帮派"}));
  EXPECT_EQ(settings.ownGroupAllowed, 0u);  // cleared: there is no own group to allow
}

TEST_F(WatcherDialog, TheRulesKeepMembersAndTheOwnGroupAllowed) {
  settings.membersAllowed = 1;
  Dialog d(&settings);
  std::string start;
  d.steps = {
      [&](Dialog& d) {
        start = AllowedColumn(d);  // the members' rule applied at the start: ann allowed too
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_WATCH_MEMBERS), BST_CHECKED);
        ClickItem(d.m_hWnd, IDC_WATCH_NONE_ALLOWED);
      },
      [&](Dialog& d) {
        EXPECT_EQ(AllowedColumn(d), "nYYn");
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{String(IDS_WATCH_KEEP_MEMBERS)});  // once
        ClickItem(d.m_hWnd, IDC_WATCH_OWN_GROUP);
      },
      [&](Dialog& d) {
        EXPECT_EQ(settings.ownGroupAllowed, 1u);
        EXPECT_EQ(AllowedColumn(d), "YYYn");  // cat joins as one of the own group
        tarvo::user::ResetMessageBoxes();
        ClickItem(d.m_hWnd, IDC_WATCH_NONE_ALLOWED);
      },
      [&](Dialog& d) {
        EXPECT_EQ(AllowedColumn(d), "YYYn");
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{String(IDS_WATCH_KEEP_MEMBERS), String(IDS_WATCH_KEEP_GROUP)}));
        ClickItem(d.m_hWnd, IDC_WATCH_MEMBERS);  // off: members may be refused again
      },
      [&](Dialog& d) {
        tarvo::user::ResetMessageBoxes();
        ClickItem(d.m_hWnd, IDC_WATCH_NONE_ALLOWED);
      },
      [&](Dialog& d) {
        EXPECT_EQ(AllowedColumn(d), "YYnn");  // dan refused; ann and cat stay as the own group
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{String(IDS_WATCH_KEEP_GROUP)});
        ClickItem(d.m_hWnd, IDOK);
      },
  };
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(start, "nYYY");
  EXPECT_EQ(Allowed(), (std::vector<DWORD>{1, 1, 0, 0}));
  EXPECT_EQ(settings.membersAllowed, 0u);
}

TEST_F(WatcherDialog, TheToggleButtonAndADoubleClickChangeTheirRows) {
  settings.membersAllowed = 1;
  Dialog d(&settings);
  d.steps = {
      [&](Dialog& d) {
        ClickRow(List(d), 3);  // bob: allowed, no rule
      },
      [&](Dialog& d) {
        ClickItem(d.m_hWnd, IDC_WATCH_TOGGLE);
      },
      [&](Dialog& d) {
        EXPECT_EQ(AllowedColumn(d), "nYYn");
        ClickRow(List(d), 0);  // cat, twice: a double click
        ClickRow(List(d), 0);
      },
      [&](Dialog& d) {
        EXPECT_EQ(AllowedColumn(d), "YYYn");
        EXPECT_TRUE(BoxTexts().empty());
        ClickRow(List(d), 2);  // dan, a member: refused
        ClickRow(List(d), 2);
      },
      [&](Dialog& d) {
        EXPECT_EQ(AllowedColumn(d), "YYYn");
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{String(IDS_WATCH_KEEP_MEMBERS)});
        ClickItem(d.m_hWnd, IDCANCEL);
      },
  };
  EXPECT_EQ(d.DoModal(), IDCANCEL);
}

TEST_F(WatcherDialog, AColumnClickSortsAndASecondOneReverses) {
  Dialog d(&settings);
  std::vector<std::string> names, titles;
  const auto take = [&](Dialog& d) {
    std::string column;
    for (int row = 0; row < RowCount(List(d)); ++row) column += CellText(List(d), row, 1) + " ";
    names.push_back(column);
    titles.push_back(ColumnTitle(List(d), 1) + "|" + ColumnTitle(List(d), 4));
  };
  d.steps = {
      [&](Dialog& d) { ClickHeading(List(d), 1); },
      [&](Dialog& d) {
        take(d);
        ClickHeading(List(d), 1);
      },
      [&](Dialog& d) {
        take(d);
        ClickHeading(List(d), 4);
      },
      [&](Dialog& d) {
        take(d);
        SaveShot("watchers");
        EXPECT_EQ(d.GetSortColumn(), 4);
        EXPECT_TRUE(d.IsSortAscending());
        ClickItem(d.m_hWnd, IDOK);
      },
  };
  EXPECT_EQ(d.DoModal(), IDOK);
  // Groups byte-wise: "" before 白虎 (B0D7) before 青龙 (C7E0); equal groups keep no set order.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "ann bob cat dan ");
  EXPECT_EQ(names[1], "dan cat bob ann ");
  EXPECT_EQ(names[2].substr(0, 8), "dan bob ");
  EXPECT_EQ(titles, (std::vector<std::string>{"用户名(↑)|帮派", "用户名(↓)|帮派", "用户名|帮派(↑)"}));
}

TEST_F(WatcherDialog, TheCommandSendsWhatTheDialogChanged) {
  gametest::FakeLink link;
  CWatcherKeeper keeper(link, 2, kTablePlaying);
  std::vector<WatcherRecord> records = {{"kim", "金", "青龙", 1}, {"lee", "李", "", 0}};
  WatcherSettings kept;
  LoadWatchers(keeper, records, &kept);
  ASSERT_EQ(kept.watchers.size(), 2u);
  EXPECT_STREQ(kept.watchers[0].nickname, "金");
  EXPECT_STREQ(kept.watchers[0].group, "青龙");
  EXPECT_EQ(kept.watchers[0].member, 1u);
  EXPECT_EQ(kept.watchers[1].allowed, 0u);

  Dialog d(&kept);
  d.steps = {
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDC_WATCH_MODE_CHOSEN); },
      [&](Dialog& d) {
        ClickRow(List(d), 1);  // lee, twice: allowed
        ClickRow(List(d), 1);
      },
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDOK); },
  };
  ASSERT_EQ(d.DoModal(), IDOK);
  ApplyWatchers(keeper, kept, records);
  EXPECT_EQ(CWatcherKeeper::ReadMode(), WatcherSettings::kModeChosen);
  EXPECT_EQ(keeper.Mode(), WatcherSettings::kModeChosen);
  ASSERT_EQ(link.SentWith(MSG_WATCHER_PERMIT).size(), 1u);
  WatcherPermitRecord permit;
  const auto sent = link.SentWith(MSG_WATCHER_PERMIT)[0];
  ASSERT_TRUE(ParseRecord(sent.data(), sent.size(), &permit));
  EXPECT_EQ(permit.allowed, 1);
  EXPECT_EQ(permit.names, std::vector<std::string>{"lee"});
  EXPECT_EQ(link.SentWith(GM_FULL_BOARD).size(), 1u);  // the look permission follows
  EXPECT_TRUE(keeper.IsAllowed("lee"));

  // The next time the list shows lee allowed; none allowed, then OK, refuses him again.
  LoadWatchers(keeper, records, &kept);
  EXPECT_EQ(kept.watchers[1].allowed, 1u);
  Dialog again(&kept);
  again.steps = {
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDC_WATCH_NONE_ALLOWED); },
      [&](Dialog& d) { ClickItem(d.m_hWnd, IDOK); },
  };
  ASSERT_EQ(again.DoModal(), IDOK);
  ApplyWatchers(keeper, kept, records);
  ASSERT_EQ(link.SentWith(MSG_WATCHER_PERMIT).size(), 2u);
  const auto refused = link.SentWith(MSG_WATCHER_PERMIT)[1];
  ASSERT_TRUE(ParseRecord(refused.data(), refused.size(), &permit));
  EXPECT_EQ(permit.allowed, 0);
  EXPECT_EQ(permit.names, std::vector<std::string>{"lee"});
  CWatcherKeeper::WriteMode(0);
}
