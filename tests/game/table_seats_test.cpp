// Who sits where: lobby seats to board seats, the enter data, the watchers' permissions, and the
// table data kept for the lower pane.
#include <gtest/gtest.h>

#include "game_table_support.h"
#include "registry_values.h"
#include "table_panes.h"
#include "table_seats.h"

using namespace gametest;

namespace {

// MapLobbySeats answers in the order it was asked: entry i of its result is the board seat of
// lobby entry i. For {3, 1} lobby 3 gets board 2 and lobby 1 gets board 0, because two players
// always sit opposite each other on board seats 0 and 2.
TEST(SeatMapping, LobbySeatsToBoardSeats) {
  struct Case {
    std::vector<int> lobby;
    std::vector<int> board;
    // The reverse of the board list, indexed by board seat. For lobby {3, 2, 0} the board is {1,
    // 2, 0}, so board 0 holds lobby 0, board 1 holds lobby 3 and board 2 holds lobby 2.
    std::vector<int> lobbyOf;  // three players
  } cases[] = {
      {{0, 1, 2, 3}, {0, 1, 2, 3}, {}},
      {{3, 1}, {2, 0}, {}},
      {{0, 2}, {0, 2}, {}},
      {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}},
      {{1, 2, 3}, {0, 1, 2}, {1, 2, 3}},
      {{0, 1, 3}, {1, 0, 2}, {1, 0, 3}},  // lobby 1 and 3 sit opposite: board 0 and 2
      {{3, 2, 0}, {1, 2, 0}, {0, 3, 2}},
      // Collisions: two players on one side of the lobby, two entries of one lobby seat.
      {{0, 1}, {0, 2}, {}},
      {{3, 2}, {2, 0}, {}},
      {{1, 1, 2, 3}, {1, 0, 2, 3}, {}},
      {{0, 0, 2}, {0, 1, 2}, {0, 0, 2}},
      {{0, 0, 0, 0, 0}, {0, 1, 2, 3, -1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lobby));
    // No case expects -9, so a slot the mapping failed to write shows up in the comparison.
    int lobbyOf[3] = {-9, -9, -9};
    EXPECT_EQ(MapLobbySeats(c.lobby, lobbyOf), c.board);
    // An empty list marks a case without three players, where the output array is not compared.
    if (!c.lobbyOf.empty()) {
      EXPECT_EQ(std::vector<int>(lobbyOf, lobbyOf + 3), c.lobbyOf);
    }
  }
}

TEST(SeatMapping, AssignSeatsNamesWatchersAndMatchMode) {
  // The lobby seat comes first, then the two names and the value. The entry at lobby seat 5 is a
  // watcher, so the table counts two players although three are passed in.
  std::vector<SeatPlayer> players{{1, "ann", "Ann", 5}, {3, "bo", "Bo", 6}, {5, "cy", "Cy", 7}};
  SeatAssignment two = AssignSeats(players, 3, false);
  EXPECT_EQ(two.playerCount, 2);
  // The own lobby seat is 3. With lobby 1 at board 0, it lands on board 2, and "Bo" and his value
  // 6 are found at that index.
  EXPECT_EQ(two.ownSeat, 2);
  EXPECT_EQ(two.tableState, kTablePlaying);
  EXPECT_EQ(two.names[0], "ann");
  EXPECT_EQ(two.secondNames[2], "Bo");
  EXPECT_EQ(two.values[2], 6);
  // A game of two leaves board seats 1 and 3 free.
  EXPECT_FALSE(two.taken[1]);

  // Lobby seat 5 watches the player at lobby seat 1: board seat 0.
  SeatAssignment watcher = AssignSeats(players, 5, false);
  EXPECT_EQ(watcher.tableState, kTableWatching);
  EXPECT_EQ(watcher.ownSeat, 0);

  // Lobby 1 and 3 are opposite and take board 0 and 2, which leaves board 1 for the own lobby seat
  // 0.
  std::vector<SeatPlayer> three{{0, "a", "A", 0}, {1, "b", "B", 0}, {3, "c", "C", 0}};
  SeatAssignment match = AssignSeats(three, 0, true);
  EXPECT_EQ(match.ownSeat, 1);
  EXPECT_EQ(match.names[1], "a");
  // Match mode hides both name lists for the other seats, and gives the unoccupied seat 3 the same
  // name. The own seat alone keeps its real name.
  EXPECT_EQ(match.names[0], kMatchPlayerName);
  EXPECT_EQ(match.secondNames[2], kMatchPlayerName);
  EXPECT_EQ(match.names[3], kMatchPlayerName);
  EXPECT_EQ(AssignSeats(three, 0, false).names[3], kEmptySeatName);
}

TEST(SeatMapping, EnterDataTakesOnlyWhatTheBlockHolds) {
  std::vector<DWORD> words{1, 0, 9, 2, 45, 0, 1, 60, 0, 100, 0, 3, 20};
  // Reads only the first n bytes of the same words, so each check below differs just in how much
  // of the block is present.
  auto bytes = [&](size_t n) {
    return EnterData(ReadEnterData(reinterpret_cast<const BYTE*>(words.data()), n));
  };
  // The whole block of 13 words. The values are spread out with zeros and a 9 between them, so a
  // field read from the wrong word would mostly give a wrong number.
  EnterData all = bytes(words.size() * 4);
  EXPECT_EQ(all.ruleA, 1u);
  EXPECT_EQ(all.ruleKind, 2u);
  EXPECT_EQ(all.secondsPerMove, 45);
  EXPECT_TRUE(all.matchMode);
  EXPECT_EQ(all.autoStartDelay, 60);
  EXPECT_EQ(all.tableValue, 100);
  EXPECT_EQ(all.tableFlag, 3);
  EXPECT_EQ(all.seatBase, 20);
  // Sixteen bytes are four words. The rule kind in word 3 is still inside, while the seconds in
  // word 4 and the delay in word 7 fall outside and keep their defaults of 30 and 180.
  EnterData shortBlock = bytes(16);
  EXPECT_EQ(shortBlock.ruleKind, 2u);
  EXPECT_EQ(shortBlock.secondsPerMove, 30);
  EXPECT_EQ(shortBlock.autoStartDelay, 180);
  EXPECT_EQ(bytes(4).ruleB, 0u);
  // A null pointer with length 0 is valid input and leaves the rule at 0.
  EXPECT_EQ(ReadEnterData(nullptr, 0).ruleA, 0u);
}

TEST(SeatMapping, TheTableTakesItsSeats) {
  RecordingView view;
  FakeLink link;
  CGameTable table(view, link);
  std::vector<SeatPlayer> players{{0, "ann", "Ann", 0}, {1, "bo", "Bo", 0}, {3, "cy", "Cy", 0}};
  // Five words are just enough to carry the seconds per move, 40, in the last one.
  std::vector<DWORD> words{1, 0, 0, 0, 40};
  EnterData enter = ReadEnterData(reinterpret_cast<const BYTE*>(words.data()), words.size() * 4);
  // An assignment without players is refused, and the same table still accepts a proper one
  // afterwards.
  EXPECT_FALSE(table.AssignPlayers(AssignSeats({}, 0, false), enter, false));
  ASSERT_TRUE(table.AssignPlayers(AssignSeats(players, 3, false), enter, false));
  EXPECT_EQ(table.Board().OwnSeat(), 2);
  EXPECT_EQ(table.Doc().playerCount, 3);
  // "ann" sits at lobby 0 but at board 1, since lobby 1 and 3 take the opposite seats. The
  // document is indexed by board seat, and lobbySeats leads back: board 0 came from lobby 1.
  EXPECT_EQ(table.Doc().names[1], "ann");
  EXPECT_EQ(table.Doc().lobbySeats[0], 1);
  // Seat 3 is empty in a game of three, yet its clock is loaded with the 40 seconds too.
  EXPECT_EQ(table.Turns().GetClock(3), 40);
  EXPECT_EQ(table.Board().GetBoardCell(5, 10), 205);  // the own layout in the own arm

  EXPECT_EQ(CWatcherKeeper::ReadMode(), 0u);
  CWatcherKeeper::WriteMode(1);
  EXPECT_EQ(CWatcherKeeper::ReadMode(), 1u);
  // A mode stored as a text is no mode: its bytes are not taken for a number.
  WriteTWRegistryValue("Game\\Tarvo\\Settings", "AssignWatcherMode", REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
  EXPECT_EQ(CWatcherKeeper::ReadMode(), 0u);
  // The mode lives in the registry, outside the objects of this test, so it is put back to 0.
  CWatcherKeeper::WriteMode(0);
}

// Builds the watcher list a refresh takes, giving just the name of each record.
std::vector<WatcherRecord> Watchers(std::initializer_list<const char*> names) {
  std::vector<WatcherRecord> records;
  for (const char* n : names) records.push_back({n});
  return records;
}

TEST(Watchers, ModeAllAllowsNewWatchersOnceWithTheLookPermission) {
  FakeLink link;
  CWatcherKeeper keeper(link, 2, kTablePlaying);
  auto records = Watchers({"kim", "lee"});
  keeper.Refresh(records);  // mode 0: nothing
  EXPECT_TRUE(link.sent.empty());

  keeper.SetMode(CWatcherKeeper::kModeAll);
  keeper.Refresh(records);
  // One refresh makes two records: a single permit naming both watchers, then the look permission.
  ASSERT_EQ(link.sent.size(), 2u);
  WatcherPermitRecord permit;
  ASSERT_TRUE(ParseRecord(link.sent[0].data(), link.sent[0].size(), &permit));
  EXPECT_EQ(permit.allowed, 1);
  EXPECT_EQ(permit.names, (std::vector<std::string>{"kim", "lee"}));
  EXPECT_EQ(FakeLink::Id(link.sent[1]), GM_FULL_BOARD);
  // The first word after the record's head is little-endian: byte 8 holds the own seat, 2, and
  // byte 11 the top bit, 0x80. Bytes 9 and 10 are not looked at.
  EXPECT_EQ(link.sent[1][8] | link.sent[1][11] << 24, int(2 | 0x80000000));
  EXPECT_TRUE(keeper.IsAllowed("kim"));
  EXPECT_TRUE(keeper.LookSent());

  // Nothing changed: nothing sent at the next refresh; a new watcher alone goes out.
  records = Watchers({"kim", "lee", "max"});
  keeper.Refresh(records);
  // Two more records make four. The permit among them names "max" alone, because the keeper
  // remembers whom it has already allowed.
  ASSERT_EQ(link.sent.size(), 4u);
  ASSERT_TRUE(ParseRecord(link.sent[2].data(), link.sent[2].size(), &permit));
  EXPECT_EQ(permit.names, (std::vector<std::string>{"max"}));
}

TEST(Watchers, SpecialPlayersAndTheNamedWatcher) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\Share\\SpecialPlayers",
                            0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Each special player is a DWORD value under the player's name. Only 1 counts: a 2, or no value
  // at all, does not make a player special.
  DWORD one = 1, two = 2;
  RegSetValueExA(key, "vip", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
  RegSetValueExA(key, "odd", 0, REG_DWORD, reinterpret_cast<BYTE*>(&two), 4);
  RegCloseKey(key);
  EXPECT_TRUE(IsSpecialPlayer("vip"));
  EXPECT_FALSE(IsSpecialPlayer("odd"));
  EXPECT_FALSE(IsSpecialPlayer("nobody"));

  FakeLink link;
  CWatcherKeeper keeper(link, 0, kTablePlaying);
  // In mode 2 not everyone is let in: "odd" stays out, while "vip" enters by the registry and
  // "pal" by name.
  keeper.SetMode(2);
  keeper.AllowSpecialPlayers(true);
  keeper.AllowNamedWatcher(true, "pal");
  auto records = Watchers({"vip", "odd", "pal"});
  keeper.Refresh(records);
  EXPECT_TRUE(keeper.IsAllowed("vip"));
  EXPECT_FALSE(keeper.IsAllowed("odd"));
  EXPECT_TRUE(keeper.IsAllowed("pal"));

  // Withdrawn, the named watcher keeps what it was given: a refresh only grants.
  const size_t sent = link.sent.size();
  keeper.AllowNamedWatcher(false, "");
  keeper.Refresh(records);
  EXPECT_EQ(link.sent.size(), sent);
  EXPECT_TRUE(keeper.IsAllowed("pal"));

  // A watcher sends no look permission.
  FakeLink watching;
  CWatcherKeeper quiet(watching, 0, kTableWatching);
  quiet.SendLookPermission(true);
  EXPECT_TRUE(watching.sent.empty());
}

// Writes every call as one line into a single list, so a test can compare both what reached the
// pane and in which order.
class RecordingPane : public CLowerPaneSink {
 public:
  void ShowNotice(const std::string& text) override { calls.push_back("notice " + text); }
  void TaskProgress(LONG a, LONG b, LONG c) override {
    calls.push_back("task " + std::to_string(a) + " " + std::to_string(b) + " " +
                    std::to_string(c));
  }
  void RedrawNotice() override { calls.push_back("redraw notice"); }
  void RedrawSeats() override { calls.push_back("redraw seats"); }
  std::vector<std::string> calls;
};

TEST(TablePanes, DataKeptOnlyFromValidRecords) {
  RecordingPane pane;
  CTablePanes panes(pane);
  PaneNoticeRecord notice;
  std::strcpy(notice.text, "hello");
  // Each BuildRecord result is a temporary that lives until the end of the statement, so the
  // pointer holds for the call. The second one only supplies the length.
  panes.OnPaneNotice(BuildRecord(notice).data(), BuildRecord(notice).size());  // valid word 0
  EXPECT_TRUE(panes.PaneNotice().empty());
  notice.answer = 1;
  panes.OnPaneNotice(BuildRecord(notice).data(), BuildRecord(notice).size());
  EXPECT_EQ(panes.PaneNotice(), "hello");

  TaskProgressRecord progress;
  progress.answer = 1;
  progress.a = 2;
  progress.b = 40;
  progress.c = 9;
  auto bytes = BuildRecord(progress);
  panes.OnTaskProgress(bytes.data(), bytes.size());
  // The middle number is kept as the progress value and the first as the state, while the pane is
  // handed all three.
  EXPECT_EQ(panes.TaskProgressValue(), 40);
  EXPECT_EQ(panes.TaskState(), 2);

  TableNoticeRecord table;
  table.answer = 1;
  std::strcpy(table.text, "rules");
  bytes = BuildRecord(table);
  panes.OnTableNotice(bytes.data(), bytes.size(), false);
  panes.OnTableNotice(bytes.data(), bytes.size(), true);
  EXPECT_EQ(panes.TableNotice(), "rules");
  // The full log: the refused notice left no line, and the two deliveries of the table notice led
  // to one redraw.
  EXPECT_EQ(pane.calls, (std::vector<std::string>{"notice hello", "task 2 40 9", "redraw notice"}));

  TaskListRecord tasks;
  tasks.tasks.resize(1);
  bytes = BuildRecord(tasks);
  panes.OnTaskList(bytes.data(), bytes.size());  // valid word 0
  EXPECT_TRUE(panes.Tasks().empty());
  tasks.answer = 1;
  bytes = BuildRecord(tasks);
  panes.OnTaskList(bytes.data(), bytes.size());
  EXPECT_EQ(panes.Tasks().size(), 1u);

  // The enter data's flag and base count only with a table value.
  panes.SetTableValues(0, 1, 9);
  EXPECT_EQ(panes.TableFlag(), 0);
  EXPECT_EQ(panes.SeatBase(), 0);
  panes.SetTableValues(50, 1, 9);
  EXPECT_EQ(panes.TableFlag(), 1);
  EXPECT_EQ(panes.SeatBase(), 9);

  TableInfoRecord info;
  info.seatBase = 15;
  bytes = BuildRecord(info);
  panes.OnTableInfo(bytes.data(), bytes.size());
  EXPECT_TRUE(panes.ShopAddress().empty());
  EXPECT_EQ(panes.SeatTableValues()[3], 15);

  // Names and status are the caller's arrays, both indexed by board seat. The pane data finds a
  // seat by its name and writes the status at the same index, so "bo" changes status[2].
  std::string names[kSeatCount] = {"ann", "", "bo", ""};
  DWORD status[kSeatCount] = {};
  SeatValuesRecord values;
  values.entries.resize(2);
  std::strcpy(values.entries[0].name, "bo");
  values.entries[0].value = 3;
  bytes = BuildRecord(values);
  panes.OnSeatValues(bytes.data(), bytes.size(), names, status);
  EXPECT_EQ(status[2], 3u);
  EXPECT_EQ(status[1], 0u);  // an empty name matches no empty seat
  panes.MarkSeatDropped("ann", names, status);
  EXPECT_EQ(status[0], kStatusDropped);
  panes.MarkSeatReturned("ann", names, status);
  EXPECT_EQ(status[0], 0u);
}

TEST(TablePanes, ChatLinesOfThePaneDataSpeakerGoToThePrompt) {
  RecordingPane pane;
  CTablePanes panes(pane);
  const std::string line = "\r\n<s=10,c=#0#0#FF,b>kim<b>：<c=#0>good move";
  EXPECT_EQ(panes.ChatLinePrompt(line), "");  // no pane data yet
  PaneDataRecord data;
  data.answer = 1;
  // Seven bytes, without a terminator: the names are separated by commas.
  std::memcpy(data.data, "kim,lee", 7);
  auto bytes = BuildRecord(data);
  panes.OnPaneData(bytes.data(), bytes.size());
  // The prompt drops the line break and the tags, and puts a plain colon in place of the
  // full-width one.
  EXPECT_EQ(panes.ChatLinePrompt(line), "kim:good move");
  EXPECT_EQ(panes.ChatLinePrompt("<b>kim<b> good move"), "");  // no full-width colon
  EXPECT_EQ(panes.ChatLinePrompt("<b>max<b>：hi"), "");        // not in the pane data
}

}  // namespace
