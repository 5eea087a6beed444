// The table's watchers as the player's program sees them: a watcher's chat control joining the
// table's chat server shows in the player's member list, the 30-second refresh allowing it by the
// watcher mode, the watcher button's dialog sending the player's choice, and the fault of a member
// list that cannot be read.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "assign_watcher_dlg.h"
#include "chat_login.h"
#include "chat_side.h"
#include "dialog_person.h"
#include "game_messages.h"
#include "jump_doc.h"
#include "list_view_reader.h"
#include "lower_view_fixture.h"
#include "registry_values.h"
#include "resource_ids.h"
#include "table_seats.h"
#include "user_events.h"
#include "wire.h"

using gametest::PumpFor;
using tarvo::testserver::Record;

namespace {

constexpr char kWatcherCaption[] = "旁观设置";

class WatchersTest : public gametest::DownViewTest {
 protected:
  void SetUp() override {
    DownViewTest::SetUp();
    ServeChat();
  }
  void TearDown() override {
    watcher_.reset();
    host_window_.reset();
    CWatcherKeeper::WriteMode(CWatcherKeeper::kModeNone);
    DownViewTest::TearDown();
  }
  // The chat control of a watcher's program, logged in from its own launch record: its extra
  // column names the seat it watches.
  void JoinWatcher(const char* user, const char* nick, const char* watched) {
    const TW_LAUNCH_REC player = g_LaunchRecord;
    std::strcpy(g_LaunchRecord.UserName, user);
    std::strcpy(g_LaunchRecord.NickName, nick);
    host_window_ = std::make_unique<tarvo::test::HostWindow>();
    watcher_ = std::make_unique<CVERaraDo>();
    ASSERT_TRUE(watcher_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200),
                                 &host_window_->window, 1));
    ASSERT_TRUE(watcher_->InitFromLaunchInfo(IDS_CHAT_ROOM, IDS_CHAT_TABLE, watched));
    g_LaunchRecord = player;
  }
  HWND MemberList() {
    return FindWindowExA(Lower()->Chat().GetSafeHwnd(), nullptr, WC_LISTVIEWA, nullptr);
  }
  int Members() { return tarvo::test::RowCount(MemberList()); }
  // The records of `id` the table has had from the player so far.
  std::vector<Record> From(uint32_t id) {
    std::vector<Record> found;
    for (const Record& r : conn_->Records())
      if (r.id == id) found.push_back(r);
    return found;
  }
  static WatcherPermitRecord Permit(const Record& r) {
    const std::string bytes = tarvo::testserver::Frame(r.id, r.body, r.result);
    WatcherPermitRecord permit;
    EXPECT_TRUE(ParseRecord(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &permit));
    return permit;
  }
  void ClickButton(int id) {
    CWnd* button = g_pUpView->GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsWindowVisible()) << id;
    ASSERT_TRUE(button->IsWindowEnabled()) << id;
    CRect r;
    button->GetWindowRect(&r);
    tarvo::user::InjectClick(r.CenterPoint().x, r.CenterPoint().y);
  }

  std::unique_ptr<tarvo::test::HostWindow> host_window_;
  std::unique_ptr<CVERaraDo> watcher_;
};

}  // namespace

// A watcher who joins the table's chat shows in the player's member list with the watched seat's
// name in the extra column, and the board view reads it as the one watcher of the table.
TEST_F(WatchersTest, AWatcherJoiningShowsInThePlayersMemberList) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NE(MemberList(), nullptr);
  std::vector<WatcherRecord> records;
  ASSERT_TRUE(g_pUpView->CollectWatchers(&records));
  EXPECT_TRUE(records.empty());  // the player alone

  ASSERT_NO_FATAL_FAILURE(JoinWatcher("li", "李四", "south"));
  ASSERT_TRUE(Until([&] { return Members() == 2; }));
  EXPECT_EQ(tarvo::test::RowTexts(MemberList(), 0), "south|南方|Room|12|");
  EXPECT_EQ(tarvo::test::RowTexts(MemberList(), 1), "li|李四|Room|12|south");
  EXPECT_EQ(tarvo::test::ColumnTitle(MemberList(), 4), Res(IDS_CHAT_EXTRA));
  ASSERT_TRUE(g_pUpView->CollectWatchers(&records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "li");
  EXPECT_EQ(records[0].text1, "李四");
  EXPECT_EQ(records[0].text2, "");
  EXPECT_EQ(records[0].value, 0);
  Lower()->UpdateWindow();
  if (const char* path = std::getenv("TARVO_WATCH_PNG")) Shoot(path);

  // The watcher's program ends: its row goes, and there is nobody to read.
  watcher_.reset();
  ASSERT_TRUE(Until([&] { return Members() == 1; }));
  ASSERT_TRUE(g_pUpView->CollectWatchers(&records));
  EXPECT_TRUE(records.empty());
}

// With watcher mode 1 a new watcher is allowed at the next 30-second refresh: one 562 with flag 1
// names it, and the look permission follows; a later refresh has nothing to change.
TEST_F(WatchersTest, WithModeOneAWatcherIsAllowedAtTheNextRefresh) {
  CWatcherKeeper::WriteMode(CWatcherKeeper::kModeAll);
  const DWORD refused = 0;
  WriteTWRegistryValue("Game\\Tarvo\\Settings", "AgreeLook", REG_DWORD, reinterpret_cast<const BYTE*>(&refused),
                       sizeof refused);
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NE(g_pJumpDoc, nullptr);
  EXPECT_EQ(g_pJumpDoc->m_bAgreeLook, 0u);  // sent at the start as the player left it
  ASSERT_NO_FATAL_FAILURE(JoinWatcher("li", "李四", "south"));
  ASSERT_TRUE(Until([&] { return Members() == 2; }));
  const size_t looksAtStart = From(GM_FULL_BOARD).size();
  PumpFor(29000);
  EXPECT_TRUE(From(MSG_WATCHER_PERMIT).empty());

  PumpFor(1500);
  ASSERT_TRUE(Until([&] { return From(GM_FULL_BOARD).size() > looksAtStart; }));
  const std::vector<Record> permits = From(MSG_WATCHER_PERMIT);
  ASSERT_EQ(permits.size(), 1u);
  const WatcherPermitRecord permit = Permit(permits[0]);
  EXPECT_EQ(permit.allowed, 1);
  EXPECT_EQ(permit.names, std::vector<std::string>{"li"});
  // The look permission comes after the 562, for the own seat with watchers allowed.
  const std::vector<Record> all = conn_->Records();
  size_t permitAt = 0, lookAt = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].id == MSG_WATCHER_PERMIT) permitAt = i;
    if (all[i].id == GM_FULL_BOARD) lookAt = i;
  }
  EXPECT_GT(lookAt, permitAt);
  EXPECT_EQ(all[lookAt].result, kLookAllowedBit | 0u);
  // What went out is the document's AgreeLook, kept for the next start.
  EXPECT_EQ(g_pJumpDoc->m_bAgreeLook, 1u);
  EXPECT_EQ(g_pJumpDoc->m_bAgreeLookChanged, 1u);

  PumpFor(30500);
  EXPECT_EQ(From(MSG_WATCHER_PERMIT).size(), 1u);
}

// The watcher button opens the dialog with the watchers of the member list; the player allows one
// by a double click and OK: the mode is kept in the registry, the table hears the choice, and the
// next refresh does not take it back.
TEST_F(WatchersTest, TheWatcherButtonSendsWhatThePlayerChose) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(JoinWatcher("li", "李四", "south"));
  ASSERT_TRUE(Until([&] { return Members() == 2; }));
  const size_t looksAtStart = From(GM_FULL_BOARD).size();
  std::string listed;  // the list's first row as the dialog shows it
  {
    gametest::DialogPerson person(
        kWatcherCaption, {gametest::DialogPerson::Click(IDC_WATCH_MODE_CHOSEN),
                          [&](HWND dialog) {
                            const HWND list = GetDlgItem(dialog, IDC_WATCH_LIST);
                            listed = tarvo::test::RowTexts(list, 0);
                            tarvo::test::ClickRow(list, 0);  // twice: a double click
                            tarvo::test::ClickRow(list, 0);
                          },
                          gametest::DialogPerson::Click(IDOK)});
    ClickButton(IDC_GAME_ASSIGN_WATCHERS);
    ASSERT_TRUE(Until([&] { return From(MSG_WATCHER_PERMIT).size() == 1; }));
  }
  EXPECT_EQ(listed, Res(IDS_WATCH_NOT_ALLOWED) + "|li|李四||");
  EXPECT_EQ(CWatcherKeeper::ReadMode(), WatcherSettings::kModeChosen);
  const WatcherPermitRecord permit = Permit(From(MSG_WATCHER_PERMIT)[0]);
  EXPECT_EQ(permit.allowed, 1);
  EXPECT_EQ(permit.names, std::vector<std::string>{"li"});
  ASSERT_TRUE(Until([&] { return From(GM_FULL_BOARD).size() > looksAtStart; }));
  EXPECT_EQ(From(GM_FULL_BOARD).back().result, kLookAllowedBit | 0u);

  // The refresh of the chosen mode leaves the player's choice as it is.
  PumpFor(30500);
  EXPECT_EQ(From(MSG_WATCHER_PERMIT).size(), 1u);
}

// Without a member list to read (no chat control) the watcher button reports the fault and sends
// nothing; no dialog comes up.
TEST_F(WatchersTest, AMemberListThatCannotBeReadIsAFault) {
  tarvo::test::UnregisterControl("VERaraDo.dll");
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(MemberList(), nullptr);
  gametest::DialogPerson person(kWatcherCaption, {gametest::DialogPerson::Click(IDCANCEL)});
  ClickButton(IDC_GAME_ASSIGN_WATCHERS);
  PumpFor(500);
  EXPECT_EQ(person.shown, 0);
  EXPECT_EQ(app_.FaultCount(kFaultBoardC), 1);
  EXPECT_TRUE(From(MSG_WATCHER_PERMIT).empty());
  std::vector<WatcherRecord> records;
  EXPECT_FALSE(g_pUpView->CollectWatchers(&records));
}
