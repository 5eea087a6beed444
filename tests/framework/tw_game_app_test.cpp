// The application base: start-up with its run log, the demonstration table, the player table
// from an enter reply, and the table's lookups.
#include "resource_ids.h"
#include "tw_game_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "od_theme.h"
#include "test_env.h"
#include "windows_path.h"

namespace {

using tarvo::test::MakeTempDir;
using tarvo::test::Lines;
using tarvo::test::ReadFile;
using tarvo::test::Windows;

// A Thursday morning, as the run log writes it: 2024-3-7:9-5-30.
constexpr SYSTEMTIME kMorning{2024, 3, 4, 7, 9, 5, 30, 0};

// The application with its protected steps reachable and its hooks recorded.
class TestApp : public CTWGameApp {
 public:
  using CTWGameApp::TakeEnterReply;
  // Keeps the addresses as they arrive, not the contents, so a test can tell that the hook got the
  // reply's own data.
  struct Hook {
    int mode;
    const void* blob1;
    const void* blob2;
    int length1;
    int length2;
  };
  std::vector<Hook> hooks;      // OnEnterGameDataEx
  int plainHookCalls = 0;       // OnEnterGameData
  void OnEnterGameData(int, const void*, const void*) override { ++plainHookCalls; }
  void OnEnterGameDataEx(int mode, const void* b1, const void* b2, int l1, int l2) override {
    hooks.push_back({mode, b1, b2, l1, l2});
  }
};

// A host folder as the platform writes it.
void SetProfilePath(const char* game, const std::string* value) {
  HKEY key;
  std::string name = std::string("Software\\Tessarwind\\Game\\") + game;
  // A failed ASSERT returns from this helper only; the calling test would run on.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  // A null value deletes "Path", which is how tests set up a missing path and clean up afterwards.
  // The stored length counts the terminating zero, as REG_SZ data should.
  if (value)
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                   static_cast<DWORD>(value->size() + 1));
  else
    RegDeleteValueA(key, "Path");
  RegCloseKey(key);
}


using Strings = std::vector<std::string>;

// Start-up depends on process-wide state: clock, command line, launch record, registry and
// resource handle. SetUp fixes the inputs before a test builds its application, and TearDown
// undoes what would reach the next test.
class GameApp : public testing::Test {
 protected:
  void SetUp() override {
    // With a virtual clock the log's time stamps can be compared exactly, and they move when a
    // test advances it.
    tarvo::clock::UseVirtual(kMorning);
    const char* argv[] = {"Tarvo"};
    // The program name alone, with the launch record cleared below, leads start-up to the
    // demonstration table.
    tarvo::process::SetCommandLine(1, argv);
    g_LaunchRecord = TW_LAUNCH_REC{};
    folder_ = MakeTempDir("install");
    std::string path = Windows(folder_);  // without the final backslash: one is added
    SetProfilePath("Demo", &path);
  }
  void TearDown() override {
    SetProfilePath("Demo", nullptr);
    // Start-up may have made a loaded library the resource source. It is freed only when it
    // differs from the program's own module, and the handle has to be read before it is reset
    // below.
    HINSTANCE res = AfxGetResourceHandle();
    if (res != AfxGetInstanceHandle()) FreeLibrary(res);
    AfxSetResourceHandle(nullptr);
    tarvo::modules::SetProgramPath(nullptr);
    tarvo::user::ResetMessageBoxes();
  }
  // The log lies in the install folder and is named after the game, so changing m_strGameName
  // changes the file to read.
  std::string LogOf(const char* game) { return ReadFile(folder_ + "/" + game + ".log"); }

  std::string folder_;
};

TEST_F(GameApp, StartsWithTheDemonstrationTableAndLogsStartAndEnd) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(std::string(app.m_strPath), Windows(folder_) + "\\");
  EXPECT_STREQ(app.m_pszRegistryKey, "Tessarwind\\Game");
  EXPECT_STREQ(app.m_pszProfileName, "Demo");
  EXPECT_EQ(app.m_bPlatform, 0);
  EXPECT_STREQ(app.m_pszUserName, "aaa");
  EXPECT_STREQ(app.m_pszNickName, "bbb");
  EXPECT_EQ(app.m_nScreenWidth, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(app.m_nScreenHeight, GetSystemMetrics(SM_CYSCREEN));
  // The demonstration table has no enter reply behind it, so neither hook runs.
  EXPECT_TRUE(app.hooks.empty());
  EXPECT_EQ(app.plainHookCalls, 0);

  const Strings names = {"Tarvo01", "Tarvo02", "Tarvo03", "Tarvo04"};
  const Strings nicks = {"青龙", "白虎", "朱雀", "玄武"};
  // ASSERT, because GetPlayer gives null past the end and the loop below uses its result without a
  // check.
  ASSERT_EQ(app.m_arrPlayers.GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const CTWPlayer* p = app.GetPlayer(i);
    EXPECT_EQ(p->m_pszName, names[i]);
    EXPECT_EQ(p->m_pszNickName, nicks[i]);
    EXPECT_EQ(p->m_nSeat, i);
    EXPECT_EQ(p->m_nValue, i);
    // Seats count from 0 but chairs from 1: the player in seat 0 has chair 1.
    EXPECT_EQ(p->m_byChair, i + 1);
  }

  // No "Demo_Res.dll" anywhere: its check says so and start-up goes on.
  auto shown = tarvo::user::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Demo_Res.dll not found !");
  // The log begins with an empty line, hence the first empty string.
  EXPECT_EQ(Lines(LogOf("Demo")), (Strings{"", "2024-3-7:9-5-30,启动程序", "Resource dll not find!"}));

  // 65,000 ms is one minute and five seconds, so 9-5-30 becomes 9-6-35 in the end line; the stamps
  // carry no leading zeros.
  tarvo::clock::Advance(65'000);
  app.ExitInstance();
  EXPECT_EQ(app.m_arrPlayers.GetCount(), 0);
  EXPECT_EQ(Lines(LogOf("Demo")), (Strings{"", "2024-3-7:9-5-30,启动程序", "Resource dll not find!",
                                          "2024-3-7:9-6-35,结束程序"}));
}

TEST_F(GameApp, WithItsResourceLibraryTheLogHoldsOnlyTheStartLine) {
  std::string path = Windows(folder_) + "\\";  // already ends in a backslash
  SetProfilePath("tarvo", &path);
  tarvo::modules::SetProgramPath((tarvo::test::InstallDir() + "/Tarvo").c_str());
  TestApp app;
  // Must be set before InitInstance, which picks both the registry key and the log's name by it.
  app.m_strGameName = "tarvo";
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(std::string(app.m_strPath), path);
  // No box is expected; one that does appear fails the test with its own text.
  for (const auto& box : tarvo::user::ShownMessageBoxes()) ADD_FAILURE() << box.text;
  EXPECT_EQ(Lines(LogOf("tarvo")), (Strings{"", "2024-3-7:9-5-30,启动程序"}));
  app.WriteLogId(IDS_CODE_PAGE);  // a string of the resource library, now the resource source
  EXPECT_EQ(Lines(LogOf("tarvo")).back(), "936");
  app.ExitInstance();
  // TearDown clears just the "Demo" value, so this test removes the one it added.
  SetProfilePath("tarvo", nullptr);
}

TEST_F(GameApp, WithoutAProfilePathTheProgramsFolderIsTheInstallFolder) {
  // Removes the value SetUp wrote, so start-up has to fall back to the program's path.
  SetProfilePath("Demo", nullptr);
  std::string program = MakeTempDir("program") + "/Tarvo";
  tarvo::modules::SetProgramPath(program.c_str());
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  // Both temporary folders share a parent, so the expected path is built by replacing the last
  // part of folder_ with "program".
  EXPECT_EQ(std::string(app.m_strPath), Windows(folder_.substr(0, folder_.rfind('/'))) + "\\program\\");
  // The three lines are the empty one, the start line and the missing resource library; finding
  // them here shows that the log follows the fallback folder.
  EXPECT_EQ(Lines(ReadFile(program.substr(0, program.rfind('/')) + "/Demo.log")).size(), 3u);
  app.ExitInstance();
}

TEST_F(GameApp, ALaunchRecordStopsStartUpAtTheEnterStep) {
  const char* argv[] = {"Tarvo", "2", "Zhang", "Nick", "10.0.0.1", "8001", "key", "127.0.0.1",
                        "9100", "", "127.0.0.1", "9200", "Room", "17"};
  // The count of 14 includes the program name.
  tarvo::process::SetCommandLine(14, argv);
  TestApp app;
  EXPECT_FALSE(app.InitInstance());
  // The flag is already set although start-up failed, so it tells how the program was launched,
  // not whether the table was entered.
  EXPECT_EQ(app.m_bPlatform, 1);
  EXPECT_EQ(app.m_arrPlayers.GetCount(), 0);
  EXPECT_TRUE(app.hooks.empty());
  // Called after the failed start as well, since it writes the end line.
  app.ExitInstance();
  Strings lines = Lines(LogOf("Demo"));
  ASSERT_EQ(lines.size(), 6u);
  // The failed connect may wait on the clock for a while: the end line's time is not fixed.
  EXPECT_TRUE(lines.back().ends_with(",结束程序")) << lines.back();
  lines.pop_back();
  // The step that failed writes its line first, then InitInstance reports that it gave up.
  EXPECT_EQ(lines, (Strings{"", "2024-3-7:9-5-30,启动程序", "Resource dll not find!",
                            "[ReadPlayerList] enter game channel fail!",
                            "[InitInstance] read player list fail!"}));
}

TEST_F(GameApp, WithOwnerDrawnControlsTheSharedSkinIsLoadedOrStartUpStops) {
  const std::string share = MakeTempDir("share");
  const std::string sharePath = Windows(share);
  SetProfilePath("Share", &sharePath);
  const std::string library = Windows(tarvo::test::BinaryDir() + "/tests/imaging_modules/Imaging.dll");
  // With no skin named, the file for game "Demo" is Demo_skn.ini; its ResFile entry gives the
  // library to load. blue.ini below has the same form but names a library that is not there.
  tarvo::test::WriteFile(share + "/odctrls/Demo_skn.ini", "[Resource]\nResFile=" + library + "\n");
  tarvo::test::WriteFile(share + "/odctrls/blue.ini", "[Resource]\nResFile=none.dll\n");
  {
    TestApp app;
    app.m_bUseODCtrl = 1;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_STREQ(app.m_pszProfileName, "Demo");  // the shared key was read only for the skin
    EXPECT_NE(ODGetThemeModule(), nullptr);
    EXPECT_EQ(Lines(LogOf("Demo")).back(), "Resource dll not find!");
    app.ExitInstance();
    ODExit();
  }
  // Clears the boxes of the first start, so that the last box read below belongs to the second.
  tarvo::user::ResetMessageBoxes();
  TestApp app;
  app.m_bUseODCtrl = 1;
  app.m_strCtrlSkin = "blue.ini";  // a named skin whose library is missing
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(tarvo::user::ShownMessageBoxes().back().text, "无法找到资源文件，初始化自绘控件类库失败！");
  // The resource library check comes before the skin and does not stop start-up, so both lines
  // appear. Nothing of the first run is left, because opening the log starts it again.
  EXPECT_EQ(Lines(LogOf("Demo")),
            (Strings{"", "2024-3-7:9-5-30,启动程序", "Resource dll not find!", "odres dll not find!"}));
  // This value too is outside what TearDown clears.
  SetProfilePath("Share", nullptr);
}

TEST_F(GameApp, LinesBeforeTheLogIsOpenedAreLostAndOpeningStartsItAnew) {
  TestApp app;
  // InitInstance is not run here, so the folder is set by hand, with the final backslash that
  // start-up would add.
  app.m_strPath = (Windows(folder_) + "\\").c_str();
  app.WriteLog("too early");
  // Closing a log that was not opened has to do no harm and leave no file content.
  app.CloseLog();
  EXPECT_EQ(LogOf("Demo"), "");
  app.OpenLog();
  app.WriteLog("[Test] one");
  // One second separates the two openings, so the stamp 9-5-31 proves that the start line comes
  // from the second.
  tarvo::clock::Advance(1000);
  // Opened again without a close in between: "[Test] one" is gone afterwards.
  app.OpenLog();
  app.WriteLog("[Test] two");
  EXPECT_EQ(Lines(LogOf("Demo")), (Strings{"", "2024-3-7:9-5-31,启动程序", "[Test] two"}));
}

TEST_F(GameApp, WithoutAFrameObjectShowGameWindowSaysSo) {
  TestApp app;
  app.m_strPath = (Windows(folder_) + "\\").c_str();
  app.OpenLog();
  EXPECT_EQ(app.ShowGameWindow(), 0);
  EXPECT_EQ(Lines(LogOf("Demo")).back(), "[ShowGameWindow] create mainfram fail!");
}

TEST_F(GameApp, TheDemonstrationTableSeatsNoMoreThanItsFourRows) {
  // The counts lie on both sides of the four rows: 2 chairs seat two players, 6 and 8 seat four,
  // and 0 gives an empty table that still counts as success.
  for (int chairs : {0, 1, 2, 4, 6, 8}) {
    TestApp app;
    app.m_nChairCount = chairs;
    ASSERT_TRUE(app.ReadPlayerList()) << chairs;
    const int seated = std::min(chairs, 4);
    ASSERT_EQ(app.m_arrPlayers.GetCount(), seated) << chairs;
    for (int i = 0; i < seated; ++i) EXPECT_EQ(app.GetPlayer(i)->m_nSeat, i) << chairs;
    app.ExitInstance();
  }
}

// An enter reply's entries: {seat, account name} each, nickname "n" + name, value 100 + position.
std::vector<TW_PLAYER_ENTRY> Entries(const std::vector<std::pair<int, std::string>>& rows) {
  // The player table keeps pointers into these entries, so the caller must hold the returned
  // vector unchanged for as long as the application uses it.
  std::vector<TW_PLAYER_ENTRY> entries(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    TW_PLAYER_ENTRY& e = entries[i];
    e = TW_PLAYER_ENTRY{};
    e.Seat = static_cast<DWORD>(rows[i].first);
    // The entry was zeroed and the last byte is left out of the copy, so a name that is too long
    // is cut but still terminated.
    std::strncpy(e.UserName, rows[i].second.c_str(), sizeof e.UserName - 1);
    if (!rows[i].second.empty())
      std::strncpy(e.NickName, ("n" + rows[i].second).c_str(), sizeof e.NickName - 1);
    // A different value for each position, 100, 101 and so on, shows up a row taken from the wrong
    // entry.
    e.Value = static_cast<LONG>(100 + i);
  }
  return entries;
}

// The order runs backwards from the own entry and wraps at the start. With the own record at
// position 1 of three, position 0 follows and then 2; with it at position 0 of four, the rest are
// 3, 2, 1.
TEST(PlayerTable, TheOwnRecordComesFirstThenTheOthersBackwardsThroughTheReply) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> rows;
    // A seat beyond the four chairs marks a watcher: 5 is 5-4=1, so the player in seat 1 becomes
    // the own record and m_bWatcher is set.
    int launchSeat;
    std::vector<int> order;  // reply positions, table order
    int watcher;
  } cases[] = {
      {"three, own second", {{0, "a"}, {1, "b"}, {2, "c"}}, 1, {1, 0, 2}, 0},
      {"four, own first", {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}, 0, {0, 3, 2, 1}, 0},
      {"empty name skipped", {{0, "a"}, {1, ""}, {2, "c"}}, 2, {2, 0}, 0},
      {"watcher of seat 1", {{0, "a"}, {1, "b"}}, 5, {1, 0}, 1},
      {"alone", {{3, "a"}}, 3, {0}, 0},
      {"last own match wins", {{1, "a"}, {1, "b"}, {0, "c"}}, 1, {1, 0, 2}, 0},
  };
  for (const Case& c : cases) {
    std::vector<TW_PLAYER_ENTRY> entries = Entries(c.rows);
    TW_LAUNCH_REC record{};
    record.Seat = static_cast<DWORD>(c.launchSeat);
    std::strcpy(record.UserName, "me");
    std::strcpy(record.NickName, "mine");
    record.LaunchMode = 1;
    const char blob[] = "blob";
    // The length 4 covers the letters of "blob" without its terminating zero. The second blob is
    // absent, so the hook must see length 0 and null.
    TW_ENTER_RESULT reply{static_cast<int>(entries.size()), entries.data(), 4, blob, 0, nullptr};
    TestApp app;
    ASSERT_EQ(app.TakeEnterReply(record, reply), 1) << c.what;
    EXPECT_EQ(app.m_bWatcher, c.watcher) << c.what;
    // Compares addresses, not text: the application points into the launch record, which therefore
    // has to outlive its use there.
    EXPECT_EQ(app.m_pszUserName, record.UserName) << c.what;
    EXPECT_EQ(app.m_pszNickName, record.NickName) << c.what;
    EXPECT_EQ(g_pPlayerEntries, entries.data()) << c.what;
    ASSERT_EQ(app.m_arrPlayers.GetCount(), static_cast<int>(c.order.size())) << c.what;
    for (size_t j = 0; j < c.order.size(); ++j) {
      const CTWPlayer* p = app.GetPlayer(static_cast<int>(j));
      const TW_PLAYER_ENTRY& e = entries[c.order[j]];
      EXPECT_EQ(p->m_pszName, e.UserName) << c.what << " " << j;  // points into the reply
      EXPECT_EQ(p->m_pszNickName, e.NickName) << c.what << " " << j;
      EXPECT_EQ(p->m_nSeat, static_cast<int>(e.Seat)) << c.what << " " << j;
      EXPECT_EQ(p->m_nValue, e.Value) << c.what << " " << j;
      // The chair follows the position in the reply, not in the table: in "three, own second" the
      // first table entry has chair 2.
      EXPECT_EQ(p->m_byChair, c.order[j] + 1) << c.what << " " << j;
    }
    // An accepted reply calls both hooks, once each.
    EXPECT_EQ(app.plainHookCalls, 1) << c.what;
    ASSERT_EQ(app.hooks.size(), 1u) << c.what;
    EXPECT_EQ(app.hooks[0].mode, 1);
    EXPECT_EQ(app.hooks[0].blob1, blob);
    EXPECT_EQ(app.hooks[0].blob2, nullptr);
    EXPECT_EQ(app.hooks[0].length1, 4);
    EXPECT_EQ(app.hooks[0].length2, 0);
    app.ExitInstance();
  }
}

// The rows fail for separate reasons: no entries, only empty names, no player in the own seat (2
// is below four, so it is no watcher's seat either), and three players where four are required.
TEST(PlayerTable, RefusedRepliesLeaveTheTableEmptyAndSayWhy) {
  struct Case {
    std::vector<std::pair<int, std::string>> rows;
    int launchSeat;
    int noEmptyChair;
    const char* line;
  } cases[] = {
      {{}, 0, 0, "[ReadPlayerList] playercount = 0 fail!"},
      {{{0, ""}, {1, ""}}, 0, 0, "[ReadPlayerList] playercount = 0 fail!"},
      {{{0, "a"}, {1, "b"}}, 2, 0, "[ReadPlayerList] no find self seat fail!"},
      {{{0, "a"}, {1, "b"}, {2, "c"}}, 0, 4, "[ReadPlayerList] m_nNoEmptyChair != playercount fail!"},
  };
  // One folder serves the whole table of cases, since OpenLog starts the file again and the last
  // line then belongs to the current row.
  const std::string folder = MakeTempDir("refused");
  for (const Case& c : cases) {
    std::vector<TW_PLAYER_ENTRY> entries = Entries(c.rows);
    TW_LAUNCH_REC record{};
    record.Seat = static_cast<DWORD>(c.launchSeat);
    TW_ENTER_RESULT reply{static_cast<int>(entries.size()), entries.data(), 0, nullptr, 0, nullptr};
    TestApp app;
    app.m_nNoEmptyChair = c.noEmptyChair;
    app.m_strPath = (Windows(folder) + "\\").c_str();
    app.OpenLog();
    EXPECT_EQ(app.TakeEnterReply(record, reply), 0) << c.line;
    EXPECT_EQ(app.m_arrPlayers.GetCount(), 0) << c.line;
    // A refused reply must not reach the hook, or a game would set itself up without players.
    EXPECT_TRUE(app.hooks.empty()) << c.line;
    EXPECT_EQ(Lines(ReadFile(folder + "/Demo.log")).back(), c.line);
  }
  // The same table with the right number of chairs filled is taken.
  std::vector<TW_PLAYER_ENTRY> entries = Entries({{0, "a"}, {1, "b"}, {2, "c"}});
  TW_ENTER_RESULT reply{3, entries.data(), 0, nullptr, 0, nullptr};
  TestApp app;
  app.m_nNoEmptyChair = 3;
  EXPECT_EQ(app.TakeEnterReply(TW_LAUNCH_REC{}, reply), 1);
  app.ExitInstance();
}

TEST(PlayerTable, LookupsByIndexNameAndSeat) {
  std::vector<TW_PLAYER_ENTRY> entries = Entries({{0, "Alpha"}, {1, "张三Ab"}, {3, "Gamma"}});
  TW_LAUNCH_REC record{};
  record.Seat = 3;  // own record first: Gamma, then 张三Ab, then Alpha
  TW_ENTER_RESULT reply{3, entries.data(), 0, nullptr, 0, nullptr};
  {  // one application object at a time
    TestApp app;
    ASSERT_EQ(app.TakeEnterReply(record, reply), 1);

    EXPECT_EQ(app.GetPlayer(-1), nullptr);
    EXPECT_EQ(app.GetPlayer(3), nullptr);
    // Letters match in either case, also after the double-byte characters in the next line, but
    // the whole name must match: "张三" alone finds nothing.
    EXPECT_EQ(app.FindPlayerIndex("gAMMA"), 0);
    EXPECT_EQ(app.FindPlayerIndex("张三aB"), 1);
    EXPECT_EQ(app.FindPlayerIndex("张三"), -1);
    EXPECT_EQ(app.FindPlayerIndex(nullptr), -1);
    EXPECT_EQ(app.FindPlayer("alpha"), app.GetPlayer(2));
    EXPECT_EQ(app.FindPlayer("nobody"), nullptr);

    // The argument counts seats onward from the own one, modulo the chair count, so 0 is the own
    // player, here in seat 3.
    EXPECT_EQ(app.GetPlayerBySeat(0), app.GetPlayer(0));
    EXPECT_EQ(app.GetPlayerBySeat(1), app.GetPlayer(2));  // seat (3 + 1) % 4 = 0
    EXPECT_EQ(app.GetPlayerBySeat(2), app.GetPlayer(1));  // seat 1
    EXPECT_EQ(app.GetPlayerBySeat(3), nullptr);           // seat 2 is empty
    EXPECT_EQ(app.GetPlayerBySeat(-2), app.GetPlayer(1));  // (3 - 2) % 4 = 1
    // Without chairs there is nothing to take the remainder by; the lookup has to give null
    // instead of dividing by zero.
    app.m_nChairCount = 0;
    EXPECT_EQ(app.GetPlayerBySeat(1), nullptr);
    app.ExitInstance();
  }
  // An empty table has no own seat to count from, so even offset 0 finds nobody.
  TestApp empty;
  EXPECT_EQ(empty.GetPlayerBySeat(0), nullptr);
}

// Codes 1 to 8 go clockwise from the top left corner, and 0 or less means the centre. Halves are
// cut to whole numbers (101/2=50, 51/2=25), and the far edges are the full 101 and 51.
TEST(AnchorPoint, CodesGiveCornersEdgesCentreAndListedPoints) {
  const POINT avatars[] = {{11, 12}, {13, 14}};
  const POINT names[] = {{21, 22}};
  struct Case {
    // Avatar points start at code 16 and name points at 48, so 17 is the second avatar. A code
    // past the end of its list, such as 18 with two avatars, gives -10000,-10000, as do the unused
    // codes 9 and 15.
    int index;
    POINT expected;
  } cases[] = {
      {-3, {50, 25}}, {0, {50, 25}}, {1, {0, 0}},   {2, {50, 0}},   {3, {101, 0}},
      {4, {101, 25}}, {5, {101, 51}}, {6, {50, 51}}, {7, {0, 51}},  {8, {0, 25}},
      {9, {-10000, -10000}}, {15, {-10000, -10000}}, {16, {11, 12}}, {17, {13, 14}},
      {18, {-10000, -10000}}, {47, {-10000, -10000}}, {48, {21, 22}}, {49, {-10000, -10000}},
  };
  for (const Case& c : cases) {
    POINT p = CTWGameApp::AnchorPoint(c.index, 101, 51, avatars, 2, names, 1);
    EXPECT_EQ(p.x, c.expected.x) << c.index;
    EXPECT_EQ(p.y, c.expected.y) << c.index;
  }
}

TEST(PtrArray, GrowsByItsStepAndInsertsAtTheFront) {
  int values[25];
  // With a step of 10, 25 elements pass the marks at 10 and 20, so the earlier pointers must
  // survive more than one growth.
  CTWPtrArray<int> array(10);
  // Just the addresses matter; the integers are not read, so they need no values.
  for (int& v : values) array.Add(&v);
  ASSERT_EQ(array.GetCount(), 25);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(array.GetAt(i), &values[i]);
  EXPECT_EQ(array.GetAt(25), nullptr);
  EXPECT_EQ(array.GetAt(-1), nullptr);
  int front = 0;
  array.InsertFront(&front);
  EXPECT_EQ(array.GetAt(0), &front);
  EXPECT_EQ(array.GetAt(1), &values[0]);
  EXPECT_EQ(array.GetAt(25), &values[24]);
  // Empties the array without deleting the elements, which are local variables here.
  array.RemoveAll();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetAt(0), nullptr);
}

TEST(PtrArray, InsertsRemovesFindsAndDeletesItsElements) {
  int a = 1, b = 2, c = 3;
  CTWPtrArray<int> array(2);
  // The contents go from c to a, c and then a, b, c; with a step of 2 the third insertion also has
  // to grow the array.
  array.InsertAt(5, &c);  // past the end: appended
  array.InsertAt(0, &a);
  array.InsertAt(1, &b);
  ASSERT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array.GetAt(0), &a);
  EXPECT_EQ(array.GetAt(1), &b);
  EXPECT_EQ(array.GetAt(2), &c);
  EXPECT_EQ(array.Find(&c), 2);
  array.RemoveAt(1);
  // An index past the end is ignored: the count goes from 3 to 2 by the first removal alone.
  array.RemoveAt(7);
  EXPECT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.GetAt(1), &c);
  EXPECT_EQ(array.Find(&b), -1);

  struct Counted {
    // Each object holds a pointer to one shared counter, which its destructor raises, so deletions
    // can be counted after the objects are gone.
    explicit Counted(int* gone) : gone(gone) {}
    ~Counted() { ++*gone; }
    int* gone;
  };
  int gone = 0;
  CTWPtrArray<Counted> owned;
  for (int i = 0; i < 3; ++i) owned.Add(new Counted(&gone));
  // Unlike RemoveAll this deletes the elements as well, so it suits arrays whose elements came
  // from new and have no other owner.
  owned.DeleteAll();
  EXPECT_EQ(gone, 3);
  EXPECT_EQ(owned.GetCount(), 0);
}

}  // namespace
