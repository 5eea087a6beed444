// History files: the chained block written and read back byte for byte, its summary and its path.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "game_constants.h"
#include "history_file.h"
#include "registry_values.h"
#include "test_env.h"
#include "win_process.h"
#include "win_time.h"

namespace {

// The text is turned into unsigned bytes, so that values from 0x80 up compare and combine without
// a sign.
std::vector<BYTE> FileBytes(const std::string& path) {
  std::string s = tarvo::test::ReadFile(path);
  return std::vector<BYTE>(s.begin(), s.end());
}

// Reads a little-endian word; the bytes 04 00 00 00 give 4. The caller makes sure that at + 3 lies
// within the data.
uint32_t WordAt(const std::vector<BYTE>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A game of four seats: three moves and a pass, a start board with pieces of every owner.
struct PlayedGame {
  CGameRecord record;
  HistoryContext context;
  LONG board[kBoardCells] = {};

  // The order matters: the start board is set before the clock moves, and each advance is charged
  // to the next selection or move recorded. The advances add up to 4 + 3 + 5 = 12 seconds, which
  // the summary shows as 00:00:12.
  PlayedGame() {
    record.Reset();
    // Every fifth cell gets a piece, with the owner in the hundreds and a code from 1 to 12 below:
    // cell 0 holds 1, cell 5 holds 106, cell 10 holds 211 and cell 15 holds 304.
    for (int i = 0; i < kBoardCells; ++i) board[i] = i % 5 == 0 ? 100 * (i % 4) + 1 + i % 12 : 0;
    // The 37 is an offset added to the cells in memory. Cell 0 is stored as 1 + 37 = 38, and
    // GetStartCell takes the offset off again.
    record.SetStartBoard(board, 37);
    tarvo::clock::Advance(4000);
    record.NoteSelection();
    tarvo::clock::Advance(3000);
    record.RecordMove(6, 11, 6, 10, true);
    tarvo::clock::Advance(5000);
    record.RecordMove(10, 5, 10, 6, false);
    // Four times -1 is a pass. It and the give-up below take an entry each, so the game counts
    // four steps.
    record.RecordMove(-1, -1, -1, -1, false);
    record.RecordGiveUp();
    const char* names[4] = {"东方", "west", "north", "south"};
    for (int s = 0; s < 4; ++s) context.names[s] = names[s];
    context.playerCount = 4;
    context.ownSeat = 0;
    context.firstMover = 1;
    context.ruleA = 1;
    context.ruleKind = 1;
    context.gameValues[0] = 1;
    context.roomText = "room";
    context.roomNumber = 7;
  }
};

TEST(HistoryChain, ZerosChainToTheConstantAndBack) {
  std::vector<BYTE> bytes(kHistoryFileBytes, 0);
  bytes[100] = 0;
  ChainHistory(bytes.data(), bytes.size());
  // Bytes up to 100 stay plain. From 101 on, zeros turn into an alternation: the constant at 101,
  // zero at 102, the constant again at 103.
  for (size_t i = 0; i <= 100; ++i) ASSERT_EQ(bytes[i], 0) << i;
  for (size_t i = 101; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], i % 2 ? kHistoryChainByte : 0) << i;
  UnchainHistory(bytes.data(), bytes.size());
  EXPECT_EQ(bytes, std::vector<BYTE>(kHistoryFileBytes, 0));
  // Any bytes come back as they were.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 31 + 7);
  // The fill i * 31 + 7, cut to a byte, runs through all 256 values before it repeats, because 31
  // is odd: 7, 38, 69 and so on.
  std::vector<BYTE> plain = bytes;
  ChainHistory(bytes.data(), bytes.size());
  // Without this check, two functions that did nothing would pass the round trip.
  EXPECT_NE(bytes, plain);
  UnchainHistory(bytes.data(), bytes.size());
  EXPECT_EQ(bytes, plain);
}

TEST(HistoryFile, WrittenAndReadBackByteForByte) {
  PlayedGame game;
  HistoryBlock block = MakeHistoryBlock(game.record, game.context);
  std::string dir = tarvo::test::MakeTempDir("history");
  std::string path = dir + "/game.kxh";
  ASSERT_TRUE(WriteHistoryFile(path.c_str(), block));
  std::vector<BYTE> bytes = FileBytes(path);
  // Stops the test here on a wrong size, before the fixed offsets below index the data.
  ASSERT_EQ(bytes.size(), kHistoryFileBytes);

  // The fields at their offsets, once unchained; bytes up to 100 are plain.
  std::vector<BYTE> plain = bytes;
  // Works on a copy, since the chained bytes are needed again for the comparison with the second
  // file.
  UnchainHistory(plain.data(), plain.size());
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + 8), std::string("TW\xEA\x03\xCE\x07\xC6\x02", 8));
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char written[26];
  asctime_r(&local, written);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&plain[8])), written);
  // The 25 characters include the newline that asctime_r appends. With the terminator the date
  // fills bytes 8 to 33, clear of the summary at 36.
  EXPECT_EQ(std::strlen(written), 25u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&plain[36])),
            "win.  by 东方(room7). time 00:00:12. rule SMS. step 4");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&plain[100])), "东方");
  // Names take 20 bytes each from offset 100, so seat 3 starts at 100 + 3 * 20 = 160 and the
  // player count follows at 180.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&plain[160])), "south");
  EXPECT_EQ(WordAt(plain, 180), 4u);
  EXPECT_EQ(WordAt(plain, 188), 1u);
  EXPECT_EQ(WordAt(plain, 192), 1u);
  EXPECT_EQ(WordAt(plain, 200), 4u);
  // Each entry is four bytes, one per coordinate. The pass appears as 0xFF, the give-up as 0xFE,
  // and the unused fifth entry is zero.
  EXPECT_EQ(std::vector<BYTE>(plain.begin() + 204, plain.begin() + 224),
            (std::vector<BYTE>{6, 11, 6, 10, 10, 5, 10, 6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFE, 0xFE, 0, 0, 0, 0}));
  // Rows and columns: 17 * 17 gives the 289 cells of the board that follows.
  EXPECT_EQ(WordAt(plain, 4204), 17u);
  EXPECT_EQ(WordAt(plain, 4208), 17u);
  // The start board without the cell store's offset.
  for (int i = 0; i < kBoardCells; ++i) ASSERT_EQ(static_cast<LONG>(WordAt(plain, 4212 + 4 * i)), game.board[i]);

  // Read back and written again: the same bytes.
  HistoryBlock read;
  ASSERT_TRUE(ReadHistoryFile(path.c_str(), &read));
  EXPECT_EQ(read.moveCount, 4u);
  EXPECT_TRUE(read.moves[3].IsGiveUp());
  std::string again = dir + "/again.kxh";
  ASSERT_TRUE(WriteHistoryFile(again.c_str(), read));
  // Comparing whole files also covers the fields that were not checked by offset above.
  EXPECT_EQ(FileBytes(again), bytes);
  // The record in memory keeps the offset for its own start board.
  EXPECT_EQ(game.record.Block().startBoard[0], game.board[0] + 37);
  EXPECT_EQ(game.record.GetStartCell(0), game.board[0]);
}

TEST(HistoryFile, MoveTimesFollowTheClock) {
  PlayedGame game;
  EXPECT_EQ(game.record.GetTimes(0).selectSeconds, 4u);
  EXPECT_EQ(game.record.GetTimes(0).moveSeconds, 3u);
  // Without a pending selection the whole span is the move time.
  EXPECT_EQ(game.record.GetTimes(1).selectSeconds, 0u);
  EXPECT_EQ(game.record.GetTimes(1).moveSeconds, 5u);
}

TEST(HistoryFile, SummaryTexts) {
  PlayedGame game;
  // Three hours and 61 seconds after the start, which the summary must carry over into 03:01:01.
  DWORD now = game.record.GetStartTime() + 3 * 3600 + 61;
  HistoryContext& c = game.context;
  EXPECT_EQ(HistorySummary(c, game.record, now), "win.  by 东方(room7). time 03:01:01. rule SMS. step 4");
  // The sign of the own seat's value picks the first word: 1 is a win, 0 a draw, -1 a loss.
  c.gameValues[0] = 0;
  c.ruleKind = 2;
  EXPECT_EQ(HistorySummary(c, game.record, now).substr(0, 6), "draw. ");
  c.gameValues[0] = -1;
  // In this state "sp" stands in place of "by", and the room is left out.
  c.tableState = 3;
  c.ruleKind = 0;
  EXPECT_EQ(HistorySummary(c, game.record, now), "lose. sp 东方. time 03:01:01. rule STD. step 4");
  // The server's text with "break." replaces the result word, and the rest follows without a
  // space.
  c.serverClosed = true;
  c.serverText = "west";
  EXPECT_EQ(HistorySummary(c, game.record, now).substr(0, 16), "west break.sp 东");
  // The summary field holds 63 bytes of it.
  c.serverText = std::string(80, 'x');
  HistoryBlock block = MakeHistoryBlock(game.record, c);
  // The field runs from offset 36 to 100, so its 64 bytes hold 63 characters and the terminator.
  EXPECT_EQ(std::strlen(block.summary), 63u);
}

TEST(HistoryFile, RefusedFiles) {
  PlayedGame game;
  std::vector<BYTE> bytes(kHistoryFileBytes);
  RecordOut out(bytes.data(), bytes.size());
  const HistoryBlock made = MakeHistoryBlock(game.record, game.context);
  HistoryBlock::Fields(out, made);
  // The change is made before chaining, so its offsets are those of the plain fields. The size is
  // cut or extended afterwards, because chaining works on the full block.
  auto refused = [&](const char* what, auto change, size_t size) {
    std::vector<BYTE> b = bytes;
    change(b);
    ChainHistory(b.data(), b.size());
    b.resize(size);
    HistoryBlock block;
    EXPECT_FALSE(ParseHistoryFile(b.data(), b.size(), &block)) << what;
  };
  auto none = [](std::vector<BYTE>&) {};
  refused("short", none, kHistoryFileBytes - 1);
  refused("long", none, kHistoryFileBytes + 1);
  refused("layout file", [](std::vector<BYTE>& b) { b[2] = 0xE9; }, kHistoryFileBytes);
  refused("mark", [](std::vector<BYTE>& b) { b[0] = 'X'; }, kHistoryFileBytes);
  // 0x03E9 is 1001, one more than the 1000 four-byte entries that fit between offsets 204 and
  // 4204.
  refused("1001 moves", [](std::vector<BYTE>& b) { b[200] = 0xE9; b[201] = 0x03; }, kHistoryFileBytes);
  refused("18 rows", [](std::vector<BYTE>& b) { b[4204] = 18; }, kHistoryFileBytes);
  HistoryBlock block;
  EXPECT_FALSE(ReadHistoryFile("C:\\no\\such\\file.kxh", &block));
}

TEST(HistoryFile, AutoSavePathFollowsTheFolders) {
  auto set = [](const char* name, const char* value) {
    WriteTWRegistryValue("Game\\Tarvo", name, REG_SZ, reinterpret_cast<const BYTE*>(value),
                         static_cast<DWORD>(std::strlen(value) + 1));
  };
  SYSTEMTIME t;
  GetLocalTime(&t);
  char name[48];
  // The precision pads with zeros, so nine in the morning gives "09" and the name keeps 14 digits
  // before its extension.
  std::snprintf(name, sizeof name, "%.4d%.2d%.2d%.2d%.2d%.2d.KXH", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  // No folder at all: the current folder, not the root.
  EXPECT_EQ(AutoSaveHistoryPath(false), name);
  set("Path", "C:\\Tarvo");
  EXPECT_EQ(AutoSaveHistoryPath(false), std::string("C:\\Tarvo\\") + name);
  set("SavePath", "D:\\saved");
  set("SavePathSp", "D:\\watched");
  // SavePath goes before Path, and the argument true selects SavePathSp instead.
  EXPECT_EQ(AutoSaveHistoryPath(false), std::string("D:\\saved\\") + name);
  EXPECT_EQ(AutoSaveHistoryPath(true), std::string("D:\\watched\\") + name);
  set("SavePathSp", "");
  // An empty SavePathSp counts as not set and falls back to SavePath.
  EXPECT_EQ(AutoSaveHistoryPath(true), std::string("D:\\saved\\") + name);
  // The registry outlives the test, so the values are emptied for those that run after it.
  for (const char* v : {"Path", "SavePath", "SavePathSp"}) set(v, "");
}

TEST(HistoryFile, ReplayerStartsOnTheHistory) {
  EXPECT_EQ(ReplayerCommandLine("D:\\h\\a b.kxh"), "Tarvo_Local.exe \"D:\\h\\a b.kxh\"");
  // The 9 bytes are the eight characters of the folder and the terminator.
  WriteTWRegistryValue("Game\\Tarvo", "Path", REG_SZ, reinterpret_cast<const BYTE*>("C:\\Tarvo"), 9);
  EXPECT_EQ(ReplayerCommandLine("x.kxh"), "C:\\Tarvo\\Tarvo_Local.exe \"x.kxh\"");
  tarvo::process::StartRecording();
  EXPECT_TRUE(StartReplayer("D:\\h\\a b.kxh"));
  auto launches = tarvo::process::RecordedLaunches();
  tarvo::process::StopRecording();
  // Cleared before the assertion below, which would leave the test early and keep the folder set
  // for other tests.
  WriteTWRegistryValue("Game\\Tarvo", "Path", REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, "C:\\Tarvo\\Tarvo_Local.exe");
  // The path arrives as a single argument without quotes, although it contains a space.
  EXPECT_EQ(launches[0].arguments, std::vector<std::string>{"D:\\h\\a b.kxh"});
}

TEST(HistoryFile, ProposedNames) {
  HistoryContext c;
  for (int s = 0; s < 4; ++s) c.names[s] = std::string(1, static_cast<char>('a' + s));
  c.playerCount = 2;
  // Two players sit at seats 0 and 2, hence a and c. With four, the seats facing each other are
  // partners: 0 and 2 against 1 and 3.
  EXPECT_EQ(ProposedHistoryName(c), "a vs c");
  c.playerCount = 4;
  EXPECT_EQ(ProposedHistoryName(c), "a-c vs b-d");
  c.playerCount = 3;
  // Other player counts, such as three, get no proposed name.
  EXPECT_EQ(ProposedHistoryName(c), "");
}

}  // namespace
