// The history's text move list, and the history and its list saved together.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "history_file.h"
#include "resource_ids.h"
#include "test_env.h"
#include "win_time.h"

namespace {

// Checks the text move list built from a recorded game and its context, then the saving of the
// history with that list beside it. The fixture gives each test the same four players and a blank
// diagram of dots. Tests change the record or context and compare parts of the text they get back.
std::string Diagram(size_t size) { return std::string(size, '.'); }

std::string g_diagram;
// Stands in for the resource strings. The diagram comes from g_diagram, so a test can change its
// size between lists; an unknown id gives an empty string.
std::string Texts(UINT id) {
  static const std::map<UINT, std::string> texts = {
      {IDS_HISTORY_TITLE, "棋谱"},   {IDS_HISTORY_PROGRAM, "Tarvo"},     {IDS_HISTORY_SEATS, "座位"},
      {IDS_HISTORY_SEAT_COLOURS, "红黄蓝绿"}, {IDS_HISTORY_PLAYERS, "人数"}, {IDS_HISTORY_RULES, "规则"},
      {IDS_HISTORY_TIME, "时间"},    {IDS_HISTORY_SUMMARY, "结果"},
      {IDS_HISTORY_PIECE_NAMES, "司军师旅团营连工旗排雷炸"}};
  if (id == IDS_HISTORY_BOARD_DIAGRAM) return g_diagram;
  auto it = texts.find(id);
  return it == texts.end() ? std::string() : it->second;
}

struct ListFixture : testing::Test {
  void SetUp() override {
    // Set again for each test because one of them leaves a shorter diagram in the global.
    g_diagram = Diagram(2700);
    record.Reset();
    for (int s = 0; s < 4; ++s) context.names[s] = std::string("p") + static_cast<char>('0' + s);
    context.playerCount = 4;
    context.ownSeat = 0;
    context.firstMover = 1;
    context.gameValues[0] = context.gameValues[2] = 1;
    context.gameValues[1] = context.gameValues[3] = -1;
  }
  // The block is made anew on each call, so changes to the record or context since the last list
  // show up.
  std::string List() {
    HistoryBlock block = MakeHistoryBlock(record, context);
    return MoveListText(record, context, block, Texts);
  }
  CGameRecord record;
  HistoryContext context;
};

TEST_F(ListFixture, HeadSeatsAndCounts) {
  context.ruleA = 1;
  std::string list = List();
  // Seats are listed 2, 0, 1, 3, each with its own character of the colour string. Values of 1
  // read "win", those of -1 stay blank, and the star marks the first mover, not the own seat.
  EXPECT_EQ(list.substr(0, list.find("时间")),
            "棋谱\n"
            "Tarvo.1998.710\n"
            "座位\n"
            "蓝 : p2                      win\n"
            "红 : p0                      win\n"
            "黄*: p1                      (first move)\n"
            "绿 : p3                      \n"
            "人数 : 4\n"
            "规则 : 10\n");
  // The player who broke off is marked.
  context.serverClosed = true;
  // The seat is found by matching this text to a player name, here seat 3.
  context.serverText = "p3";
  EXPECT_NE(List().find("绿 : p3                      break\n"), std::string::npos);
}

TEST_F(ListFixture, MovesTurnedToTheOwnView) {
  // The 4 seconds before the selection and the 65 from there to the move become 00:04-01:05.
  tarvo::clock::Advance(4000);
  record.NoteSelection();
  tarvo::clock::Advance(65000);
  record.RecordMove(4, 11, 4, 10, true);
  // Four coordinates of -1 are listed as a pass.
  record.RecordMove(-1, -1, -1, -1, false);
  record.RecordGiveUp();
  std::string list = List();
  size_t at = list.find("1. ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(list.substr(at),
            "1. P5-N5      (00:04-01:05)\n"
            "2. Pass       (00:00-00:00)\n"
            "3. GiveUp     (00:00-00:00)\n");
  // Row 8 is K and row 16 W; seat 2 sees the board turned, with ClockWise off also mirrored.
  record.Reset();
  record.RecordMove(8, 8, 8, 16, false);
  // Turning takes row 16 to row 0, letter A, while rows and columns of 8 stay put.
  context.ownSeat = 2;
  list = List();
  EXPECT_NE(list.find("1. K9-A9 "), std::string::npos) << list;
  context.ownSeat = 0;
  context.clockWise = FALSE;
  record.Reset();
  record.RecordMove(4, 11, 4, 10, false);
  // Mirroring takes column 4 to 16 - 4 = 12, written from one as 13.
  EXPECT_NE(List().find("1. P13-N13 "), std::string::npos);
}

TEST_F(ListFixture, StartBoardDrawnIntoTheDiagram) {
  LONG board[kBoardCells] = {};
  // Cells are indexed row * 17 + column and hold seat * 100 + code; code 5 picks the fifth piece
  // name.
  board[11 * 17 + 6] = 5;           // own piece at (6, 11)
  board[0 * 17 + 8] = 200 + 9;      // seat 2's flag at (8, 0)
  board[3 * 17 + 3] = 300 + 13;     // a covered piece: no name
  record.SetStartBoard(board, 21);
  std::string list = List();
  size_t start = list.find("结果 : ");
  start = list.find('\n', start) + 1;
  std::string diagram = list.substr(start, 2700);
  std::string expected = Diagram(2700);
  // Point (x, y) is drawn at 154 + 4x + 150y, so (6, 11) lands at 1828.
  expected.replace(154 + 4 * 6 + 150 * 11, 2, std::string("团"));
  expected.replace(154 + 4 * 8, 2, std::string("旗"));
  EXPECT_EQ(diagram, expected);
  // A diagram too short for a point keeps its length: the piece is left out.
  g_diagram = Diagram(1000);
  list = List();
  start = list.find('\n', list.find("结果 : ")) + 1;
  diagram = list.substr(start, list.find('\n', start) - start);
  expected = Diagram(1000);
  // Offset 186 still fits in 1000 characters, but 1828 does not.
  expected.replace(154 + 4 * 8, 2, std::string("旗"));
  EXPECT_EQ(diagram, expected);
}

TEST_F(ListFixture, SaveWritesBothFilesAndClearsTheCount) {
  record.RecordMove(6, 11, 6, 10, false);
  std::string dir = tarvo::test::MakeTempDir("save");
  std::string path = dir + "/game.kxh";
  ASSERT_TRUE(SaveHistory(path.c_str(), record, context, Texts));
  EXPECT_EQ(record.GetMoveCount(), 0);
  HistoryBlock read;
  ASSERT_TRUE(ReadHistoryFile(path.c_str(), &read));
  EXPECT_EQ(read.moveCount, 1u);
  std::string list = tarvo::test::ReadFile(path + ".TXT");
  EXPECT_NE(list.find("1. P7-N7 "), std::string::npos);
  // A history that cannot be created writes nothing and keeps the count.
  record.RecordMove(6, 11, 6, 10, false);
  std::string missing = dir + "/no/such/folder/game.kxh";
  EXPECT_FALSE(SaveHistory(missing.c_str(), record, context, Texts));
  // The count is 1, not 2, because the successful save had cleared the first move.
  EXPECT_EQ(record.GetMoveCount(), 1);
  EXPECT_EQ(tarvo::test::ReadFile(missing + ".TXT"), "");
}

}  // namespace
